#include "app/cli/tests/RunCli.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <sstream>

namespace {

using lumora::cli::testing::Result;
using lumora::cli::testing::RunCli;

TEST(Cli, HelpListsTheJobs) {
    const Result r = RunCli({"--help"});
    EXPECT_EQ(r.code, 0);
    for (const char* job : {"webhelp", "typelib", "import-doc", "gui"}) EXPECT_NE(r.out.find(job), std::string::npos) << job;
}

TEST(Cli, VersionAnswers) {
    const Result r = RunCli({"--version"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.rfind("lumora ", 0), 0u);
}

TEST(Cli, BadUsageExitsTwoWithOneLine) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"--bogus"}, {"no-such-job"}}) {
        const Result r = RunCli(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.out.empty());
        ASSERT_FALSE(r.err.empty());
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

TEST(Cli, StartUpPublishesTheTexts) {
    const Result r = RunCli({"--show-text", "690"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "Creating WebHelp...\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(RunCli({"--show-text", "99999"}).out, "\n") << "a missing entry is empty";
    EXPECT_EQ(RunCli({"--help"}).out.find("show-text"), std::string::npos) << "a debugging aid, not in the help";
std::string WordFixture(const std::string& name) {
    return std::string(std::getenv("LUMORA_SOURCE_DIR")) + "/testdata/word/" + name;
}

TEST(DocxCommand, OneLinePerParagraphThenThePageCount) {
    const Result r = RunCli({"docx", WordFixture("numbering.docx"), "--paragraphs"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, ::testing::StartsWith("0\t6\t1\t4\t1.\tScope\n6\t16\t10\t0\t\tBody text\n"));
    EXPECT_THAT(r.out, ::testing::HasSubstr("\n93\t101\t3\t4\t1.1.a)\tDetails\n"));
    EXPECT_THAT(r.out, ::testing::EndsWith("\t10\t4\t1.1\tlegal sub\n248\t263\t10\t3\t0)\tno start value\npages: 1\n"));
}

TEST(DocxCommand, SavesHtmlAndFailsClearly) {
    const char* binary = std::getenv("LUMORA_BINARY_DIR");
    const auto folder = std::filesystem::path(binary ? binary : std::filesystem::temp_directory_path().string()) / "test-output" / "cli-docx";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const Result saved = RunCli({"docx", WordFixture("notes.docx"), "--save-html", (folder / "n.htm").string()});
    EXPECT_EQ(saved.code, 0) << saved.err;
    EXPECT_TRUE(std::filesystem::exists(folder / "n.htm"));
    EXPECT_TRUE(std::filesystem::exists(folder / "n_files" / "image1.png"));

    const Result bad = RunCli({"docx", WordFixture("malformed.docx")});
    EXPECT_EQ(bad.code, 1);
    EXPECT_THAT(bad.err, ::testing::HasSubstr("lumora docx: "));
    EXPECT_THAT(bad.err, ::testing::HasSubstr("is not well-formed XML"));
    EXPECT_EQ(RunCli({"docx"}).code, 2);
}

}  // namespace
