/*
 * Drives the chm command from its arguments to its exit code and its two output texts, using the
 * plain.chm fixture and the loose files kept beside it. Stored files are compared byte for byte
 * with those loose files, while listings are only searched for telling fragments. Failures are
 * expected to give code 1 with a reason, and a missing argument code 2. Tests that write use
 * temporary names containing the process id, so that runs side by side do not collide.
 */
#include "app/chm/tests/ChmTestWriter.h"
#include "app/cli/tests/RunCli.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using lumora::cli::testing::Result;
using lumora::cli::testing::RunCli;

std::string Fixture(const char* relative) { return lumora::test::TestData(fs::path("chm") / relative).string(); }

using lumora::test::ReadFileBytes;

TEST(ChmCommand, CatWritesOneStoredFile) {
    const Result r = RunCli({"chm", Fixture("plain/plain.chm"), "--cat", "topics/intro/first.htm"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, ReadFileBytes(Fixture("plain/topics/intro/first.htm")));
}

TEST(ChmCommand, PrintsContentsIndexAndStorageAsXml) {
    // The three options go together in one run and share one output. Each fragment is searched for
    // on its own, so the order of the sections is not checked.
    const Result r = RunCli({"chm", Fixture("plain/plain.chm"), "--toc", "--index", "--storage"});
    EXPECT_EQ(r.code, 0) << r.err;
    for (const char* text : {"<TOC DefaultTopic=\"topics/welcome.htm\">", "<Index>", "<CHMInfo>", "Name=\"First steps\" Local=\"topics/intro/first.htm\"",
                             "Name=\"really first\"", "Local=\"/topics/intro/\""})
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
}

TEST(ChmCommand, ExtractWritesTheContentFiles) {
    const fs::path out = fs::temp_directory_path() / ("chmcli-" + std::to_string(::getpid()));
    const Result r = RunCli({"chm", Fixture("plain/plain.chm"), "--extract", out.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadFileBytes((out / "style.css").string()), ReadFileBytes(Fixture("plain/style.css")));
    fs::remove_all(out);
}

TEST(ChmCommand, FailuresSayWhy) {
    Result r = RunCli({"chm", Fixture("no-such.chm")});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
    // The input is a contents file that exists and can be read, so the failure has to come from
    // its format and not from opening it.
    r = RunCli({"chm", Fixture("plain/plain.hhc")});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("not a compiled help file"), std::string::npos) << r.err;
    r = RunCli({"chm", Fixture("plain/plain.chm"), "--cat", "/no/such.htm"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("no such file"), std::string::npos) << r.err;
    // Leaving out the file is a usage error, hence 2 where the failed jobs around it give 1.
    EXPECT_EQ(RunCli({"chm"}).code, 2);
    // Folders cannot be created under /proc, not even by root, so this fails whatever rights the
    // test runs with.
    r = RunCli({"chm", Fixture("plain/plain.chm"), "--extract", "/proc/no-such/folder"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;  // one line, not one per file
    EXPECT_NE(r.err.find("cannot create folder /proc/no-such/folder"), std::string::npos) << r.err;
}

TEST(ChmCommand, ContentsThatCannotBeReadFailWithTheReason) {
    std::string bytes = lumora::chm::testing::WriteUncompressedChm({{"/toc.hhc", std::string(1000, ' ')}, {"/toc.hhk", "x"}});
    // Dropping 500 bytes is half the length of the 1000-byte contents entry, so the data ends
    // early although the file still starts as a help file should.
    bytes.resize(bytes.size() - 500);  // cuts the contents, leaves the index
    const fs::path file = fs::temp_directory_path() / ("chmcli-cut-" + std::to_string(::getpid()) + ".chm");
    std::ofstream(file, std::ios::binary) << bytes;
    // The index is asked for as well: with the contents damaged, --index is also expected to fail
    // with a reason and not to print a partial result.
    for (const char* option : {"--toc", "--index"}) {
        const Result r = RunCli({"chm", file.string(), option});
        EXPECT_EQ(r.code, 1) << option;
        EXPECT_NE(r.err.find("cannot be read"), std::string::npos) << option << ": " << r.err;
    }
    fs::remove(file);
}

TEST(ChmCommand, WithoutAnOptionItSummarises) {
    const Result r = RunCli({"chm", Fixture("plain/plain.chm")});
    EXPECT_EQ(r.code, 0);
    // The count belongs to the fixture, so adding a file to or removing one from plain.chm changes
    // this text.
    EXPECT_NE(r.out.find("9 content files"), std::string::npos) << r.out;
}

}  // namespace
