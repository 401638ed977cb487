#include "app/cli/tests/RunCli.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using lumora::cli::testing::Result;
using lumora::cli::testing::RunCli;
using ::testing::HasSubstr;
using ::testing::Not;

fs::path Fixture(const char* relative) { return lumora::test::TestData(relative); }

using lumora::test::ReadFileBytes;

struct WebHelpCommand : ::testing::Test {
    const lumora::test::TempFolder temp;
    const fs::path folder = temp.Root();
};

TEST_F(WebHelpCommand, CompiledHelpToAFolderPrintsWhereIndexIs) {
    const fs::path out = folder / "out";
    const Result r = RunCli({"webhelp", Fixture("chm/merged/main.chm").string(), "-o", out.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("Open " + (out / "index.html").string()));
    for (const char* file : {"index.html", "whfiles/contentsdata.js", "whfiles/searchdata.js", "source/main.htm",
                             "source/merge/sub/subtopic.htm"})
        EXPECT_TRUE(fs::is_regular_file(out / file)) << file;
    EXPECT_THAT(ReadFileBytes(out / "index.html"), HasSubstr("<title>Main Fixture</title>"));  // the help's own title
    // Not on a terminal: one line per stage, no topic lines.
    EXPECT_THAT(r.err, HasSubstr("Writing the full-text search data..."));
    EXPECT_THAT(r.err, Not(HasSubstr("  * ")));
}

TEST_F(WebHelpCommand, ProjectGoesBesideItWithOptionsApplied) {
    fs::copy(Fixture("chm/plain"), folder / "plain", fs::copy_options::recursive);
    const Result r = RunCli({"webhelp", (folder / "plain/plain.hhp").string(), "--no-index", "--title", "Mine",
                             "--template", "xpblue", "--verbose"});
    ASSERT_EQ(r.code, 0) << r.err;
    const fs::path out = folder / "plain/WebHelp";
    EXPECT_TRUE(fs::is_regular_file(out / "source/topics/welcome.htm"));
    EXPECT_FALSE(fs::exists(out / "whindex.html"));
    EXPECT_THAT(ReadFileBytes(out / "index.html"), HasSubstr("<title>Mine</title>"));
    EXPECT_THAT(r.err, HasSubstr("  * "));  // --verbose: every topic
}

TEST_F(WebHelpCommand, AProjectWhoseIndexFileIsMissingIsBuiltAndSaysSo) {
    fs::copy(Fixture("chm/plain"), folder / "plain", fs::copy_options::recursive);
    fs::remove(folder / "plain/plain.hhk");
    const Result r = RunCli({"webhelp", (folder / "plain/plain.hhp").string(), "--quiet"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("warning: index file plain.hhk named by the project is not found"));
    EXPECT_TRUE(fs::is_regular_file(folder / "plain/WebHelp/whfiles/contentsdata.js"));
}

TEST_F(WebHelpCommand, QuietPrintsNoProgress) {
    const Result r = RunCli({"webhelp", Fixture("chm/plain/plain.chm").string(), "-o", (folder / "q").string(), "--quiet"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST_F(WebHelpCommand, BadUsageGivesTwo) {
    std::ofstream(folder / "notes.txt") << "x";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"webhelp"}, {"webhelp", (folder / "missing.chm").string()},
          {"webhelp", (folder / "notes.txt").string()},
          {"webhelp", Fixture("chm/plain/plain.chm").string(), "--template", "purple"},
          {"webhelp", Fixture("chm/plain/plain.chm").string(), "--quiet", "--verbose"}}) {
        const Result r = RunCli(args);
        EXPECT_EQ(r.code, 2) << args.back() << ": " << r.err;
    }
}

TEST_F(WebHelpCommand, DamagedCompiledHelpEndsEarlyWithTheReason) {
    std::string bytes = ReadFileBytes(Fixture("chm/plain/plain.chm"));
    const fs::path cut = folder / "cut.chm";
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, 60);
    const fs::path flipped = folder / "flipped.chm";
    for (std::size_t i = 0; i < bytes.size(); i += 97) bytes[i] = static_cast<char>(~bytes[i]);
    std::ofstream(flipped, std::ios::binary) << bytes;
    for (const fs::path& input : {cut, flipped}) {
        const Result r = RunCli({"webhelp", input.string(), "-o", (folder / "out").string()});
        EXPECT_EQ(r.code, 1) << input;
        EXPECT_THAT(r.err, HasSubstr("ended early")) << input;
    }
}

TEST_F(WebHelpCommand, OutputOntoTheInputIsRefusedAndTheInputKept) {
    fs::copy(Fixture("chm/plain"), folder / "plain", fs::copy_options::recursive);
    const fs::path chm = folder / "plain/plain.chm";
    const std::string before = ReadFileBytes(chm);
    Result r = RunCli({"webhelp", chm.string(), "-o", chm.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("is a file"));
    EXPECT_EQ(ReadFileBytes(chm), before);
    for (const fs::path& out : {folder / "plain", folder}) {
        r = RunCli({"webhelp", (folder / "plain/plain.hhp").string(), "-o", out.string()});
        EXPECT_EQ(r.code, 1) << out;
        EXPECT_THAT(r.err, HasSubstr("holds the project")) << out;
    }
    EXPECT_FALSE(fs::exists(folder / "plain/index.html"));
}

TEST_F(WebHelpCommand, APipeIsRefusedNotWaitedFor) {
    const fs::path pipe = folder / "pipe.chm";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const Result r = RunCli({"webhelp", pipe.string(), "-o", (folder / "out").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("not a regular file"));
}

TEST_F(WebHelpCommand, FilesThatCannotBeWrittenAreNamedAndFail) {
    const fs::path out = folder / "out";
    fs::create_directories(out);
    std::ofstream(out / "whfiles") << "a file where the folder belongs";
    const Result r = RunCli({"webhelp", Fixture("chm/plain/plain.chm").string(), "-o", out.string(), "--quiet"});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("not written: " + (out / "whfiles/contentsdata.js").string()));
    EXPECT_THAT(r.err, HasSubstr("whfiles/searchdata.js"));
    EXPECT_EQ(ReadFileBytes(out / "whfiles"), "a file where the folder belongs");
}

TEST_F(WebHelpCommand, NamesThatAreNotUtf8AreKeptAndLinksFollowed) {
    const fs::path odd = folder / "caf\xE9 help";  // Latin-1 bytes in the name
    fs::create_directories(odd);
    fs::copy_file(Fixture("chm/plain/plain.chm"), odd / "h.chm");
    Result r = RunCli({"webhelp", (odd / "h.chm").string(), "-o", (odd / "out").string(), "--quiet"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::is_regular_file(odd / "out/index.html"));
    EXPECT_TRUE(fs::is_regular_file(odd / "out/whfiles/contentsdata.js"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);  // nothing written elsewhere
    fs::create_symlink(Fixture("chm/plain/plain.chm"), folder / "link.chm");
    r = RunCli({"webhelp", (folder / "link.chm").string(), "-o", (folder / "out").string(), "--quiet"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::is_regular_file(folder / "out/whfiles/contentsdata.js"));
}

}  // namespace
