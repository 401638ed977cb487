/*
 * Runs the docx command on Word fixtures and checks its paragraph listing, its HTML export and its
 * failures. The listing is compared as exact tab-separated text, so a changed column or offset
 * shows up at once.
 */
#include "app/cli/tests/RunCli.h"
#include "testsupport/TestPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using lumora::cli::testing::Result;
using lumora::cli::testing::RunCli;

std::string WordFixture(const std::string& name) {
    return lumora::test::TestData(std::filesystem::path("word") / name).string();
}

TEST(DocxCommand, OneLinePerParagraphThenThePageCount) {
    const Result r = RunCli({"docx", WordFixture("numbering.docx"), "--paragraphs"});
    EXPECT_EQ(r.code, 0) << r.err;
    // The first two columns are where a paragraph starts and ends, counting one position for its
    // end: "Scope" has 5 letters and runs from 0 to 6, "Body text" has 9 and runs from 6 to 16.
    // The fifth column is the number label, empty for body text, which leaves two tabs together.
    EXPECT_THAT(r.out, ::testing::StartsWith("0\t6\t1\t4\t1.\tScope\n6\t16\t10\t0\t\tBody text\n"));
    EXPECT_THAT(r.out, ::testing::HasSubstr("\n93\t101\t3\t4\t1.1.a)\tDetails\n"));
    EXPECT_THAT(r.out, ::testing::EndsWith("\t10\t4\t1.1.a)\trestarted deep\npages: 1\n"));
    EXPECT_THAT(r.out, ::testing::HasSubstr("\t10\t4\t1.1\tlegal sub\n248\t263\t10\t3\t0)\tno start value\n"));
}

TEST(DocxCommand, SavesHtmlAndFailsClearly) {
    const auto folder = lumora::test::OutputFolder("cli-docx");
    const Result saved = RunCli({"docx", WordFixture("notes.docx"), "--save-html", (folder / "n.htm").string()});
    EXPECT_EQ(saved.code, 0) << saved.err;
    EXPECT_TRUE(std::filesystem::exists(folder / "n.htm"));
    EXPECT_TRUE(std::filesystem::exists(folder / "n_files" / "image1.png"));

    // A copy is used so that a command that did overwrite its input would not destroy the fixture.
    // copy_file throws if the target exists, so the folder must not hold an older self.docx.
    std::filesystem::copy_file(WordFixture("notes.docx"), folder / "self.docx");
    const Result onto = RunCli({"docx", (folder / "self.docx").string(), "--save-html", (folder / "self.docx").string()});
    EXPECT_EQ(onto.code, 1);
    EXPECT_THAT(onto.err, ::testing::HasSubstr("it is an input"));
    // The refusal must come before anything is written, so the input keeps its size.
    EXPECT_EQ(std::filesystem::file_size(folder / "self.docx"), std::filesystem::file_size(WordFixture("notes.docx")));

    const Result bad = RunCli({"docx", WordFixture("malformed.docx")});
    EXPECT_EQ(bad.code, 1);
    EXPECT_THAT(bad.err, ::testing::HasSubstr("lumora docx: "));
    EXPECT_THAT(bad.err, ::testing::HasSubstr("is not well-formed XML"));
    EXPECT_EQ(RunCli({"docx"}).code, 2);
}

}  // namespace
