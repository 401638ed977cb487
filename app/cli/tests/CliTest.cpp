/*
 * Checks the rules that hold across commands: exit codes, the shape of error messages, which
 * inputs are accepted and how file names are passed through. Each test hands argument lists to
 * RunCli and looks at the returned code, output and error text. Usage errors must give 2 and
 * failed jobs 1, each with a single line on the error stream. The tables of argument lists run the
 * same checks over several commands, so a new command can be covered by adding a row.
 */
#include "app/cli/tests/RunCli.h"
#include "testsupport/TestPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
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
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test.
    EXPECT_EQ(r.out.rfind("lumora ", 0), 0u);
}

TEST(Cli, BadUsageExitsTwoWithOneLine) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"--bogus"}, {"no-such-job"}}) {
        const Result r = RunCli(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.out.empty());
        // Has to stop the test here: for an empty text find gives npos and size() - 1 wraps round
        // to the same value, so the next check would pass with no message at all.
        ASSERT_FALSE(r.err.empty());
        // The first line break being the last character means exactly one line, properly ended.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

TEST(Cli, StartUpPublishesTheTexts) {
    const Result r = RunCli({"--show-text", "690"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "Creating WebHelp...\n");
    EXPECT_EQ(r.err, "");
    // An unknown number is not an error: the command prints the empty text and its line break.
    EXPECT_EQ(RunCli({"--show-text", "99999"}).out, "\n") << "a missing entry is empty";
    EXPECT_EQ(RunCli({"--help"}).out.find("show-text"), std::string::npos) << "a debugging aid, not in the help";
}

// A named pipe would block a reader that opens it and waits for a writer; a
// device would never end. Every command refuses both at once.
TEST(Cli, InputsMustBeRegularFiles) {
    // Nobody ever opens this pipe for writing, so a command that opened it for reading in the
    // usual way would hang the test instead of failing it.
    const std::filesystem::path pipe = std::filesystem::temp_directory_path() / ("cli-pipe-" + std::to_string(::getpid()));
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& input : {pipe.string(), std::string("/dev/zero")}) {
        // The first list spells out its type so that the compiler can deduce the type of the whole
        // table; the rows after it then need only braces. With two inputs and four commands this
        // makes eight runs.
        for (const std::vector<std::string>& args : {std::vector<std::string>{"chm", input, "--toc"},
                                                     {"docx", input, "--paragraphs"},
                                                     {"project", input},
                                                     {"typelib", "--dump", input}}) {
            SCOPED_TRACE(args[0] + " " + input);
            const Result r = RunCli(args);
            EXPECT_EQ(r.code, 1);
            EXPECT_THAT(r.err, ::testing::HasSubstr("not a regular file"));
            EXPECT_THAT(r.err, ::testing::HasSubstr(input));
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }
    std::filesystem::remove(pipe);
}

// Empty values and options that cannot go together are usage errors: one line, exit 2, nothing done.
TEST(Cli, EmptyValuesAndConflictingOptionsAreUsageErrors) {
    const std::string chm = lumora::test::TestData("chm/plain/plain.chm").string();
    // The project and docx rows name a compiled help file, which is the wrong kind for them. The
    // expected 2 must therefore come from the empty value, as a file that was opened and refused
    // would be a failed job with code 1.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"chm", chm, "--extract", ""},
                                                 {"chm", chm, "--cat", ""},
                                                 {"chm", ""},
                                                 {"project", chm, "--copy-to", ""},
                                                 {"docx", chm, "--save-html", ""},
                                                 {"typelib", ""},
                                                 {"chm", chm, "--cat", "/x.htm", "--toc"},
                                                 {"chm", chm, "--index", "--cat", "/x.htm"},
                                                 {"chm", chm, "--cat", "/x.htm", "--storage"},
                                                 {"chm", chm, "--cat", "/x.htm", "--extract", "out"}}) {
        // Each argument is quoted so that an empty one stays visible in the trace.
        std::string shown;
        for (const std::string& a : args) shown += "'" + a + "' ";
        SCOPED_TRACE(shown);
        const Result r = RunCli(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_THAT(r.err, ::testing::StartsWith("lumora: "));
    }
}

// Names in a legacy 8-bit encoding: inputs open and outputs go into exactly the folder named.
TEST(Cli, FileNamesThatAreNotUtf8) {
    namespace fs = std::filesystem;
    const fs::path testdata = lumora::test::TestData("");
    const fs::path root = fs::temp_directory_path() / ("cli-latin1-" + std::to_string(::getpid()));
    // A hex escape takes in every hex digit that follows, so in these names \xE9 must be followed
    // by something other than a digit or a letter from a to f. The byte alone is not valid UTF-8.
    const fs::path project = root / "proj\xE9";  // "proj" + e-acute in Latin-1
    // The root must exist before the copies, since neither fs::copy nor fs::copy_file creates
    // missing parent folders.
    fs::create_directories(root);
    fs::copy(testdata / "chm/plain", project, fs::copy_options::recursive);
    fs::copy_file(testdata / "chm/plain/plain.chm", root / "r\xE9sum\xE9.chm");
    fs::copy_file(testdata / "typelib/everything.tlb", root / "lib\xE9.tlb");

    Result r = RunCli({"chm", (root / "r\xE9sum\xE9.chm").string(), "--extract", (root / "out\xE9").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(root / "out\xE9/topics/intro/first.htm"));
    // Position 0 means that the summary begins with the path, its bytes unchanged.
    EXPECT_EQ(RunCli({"chm", (root / "r\xE9sum\xE9.chm")}).out.find((root / "r\xE9sum\xE9.chm").string()), 0u);

    r = RunCli({"project", (project / "plain.hhp").string(), "--copy-to", (root / "copy\xE9").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(root / "copy\xE9/topics/intro/first.htm"));
    r = RunCli({"project", (project / "plain.hhp").string(), "--topics"});
    // The listed topic path contains the project's folder, so the odd byte has to survive in
    // printed text as well as in opened names.
    EXPECT_THAT(r.out, ::testing::HasSubstr((project / "topics/intro/first.htm").string()));

    r = RunCli({"typelib", "--dump", (root / "lib\xE9.tlb").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(r.out.empty());
    // EF BF BD is U+FFFD in UTF-8, the character put in place of bytes that cannot be decoded.
    // Finding it in a name here would mean that an output went to a converted name beside the one
    // asked for.
    for (const fs::directory_entry& entry : fs::directory_iterator(root))
        EXPECT_EQ(entry.path().filename().string().find("\xEF\xBF\xBD"), std::string::npos) << "a name was changed: " << entry.path();
    fs::remove_all(root);
}

}  // namespace
