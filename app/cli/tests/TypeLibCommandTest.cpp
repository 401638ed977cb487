/*
 * Runs the typelib command in-process through RunCli and checks its exit code, both output streams
 * and the files it leaves on disk. The plain tests cover the dump, libraries that cannot be loaded
 * and wrong usage. The tests that write documentation share a fixture that gives them a folder
 * under the temporary directory and removes it afterwards. Exit code 0 stands for success, 1 for a
 * job that failed and 2 for arguments that do not fit together.
 */
#include "app/cli/tests/RunCli.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using lumora::cli::testing::Result;
using lumora::cli::testing::RunCli;

std::string Fixture(const char* name) {
    return lumora::test::TestData(std::filesystem::path("typelib") / name).string();
}

TEST(TypeLibCommand, DumpPrintsTheLibrary) {
    // The C++ literal holds one backslash, so the argument ends in \2, which picks type library
    // resource 2 inside the DLL.
    const Result r = RunCli({"typelib", "--dump", Fixture("fixtures64.dll") + "\\2"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("library Imports\n"), std::string::npos);
    EXPECT_NE(r.out.find("interface IDerived : IDual {"), std::string::npos);
    EXPECT_TRUE(r.err.empty());
}

TEST(TypeLibCommand, UnreadableLibraryFailsWithTheHresultAndItsMessage) {
    // The two failures must stay distinguishable: a file that cannot be loaded and a library in an
    // old format give different HRESULTs, each with its own message.
    const Result missing = RunCli({"typelib", "--dump", Fixture("missing.tlb")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("0x80029C4A Error loading type library/DLL."), std::string::npos) << missing.err;
    const Result sltg = RunCli({"typelib", "--dump", Fixture("sltg.tlb")});
    EXPECT_EQ(sltg.code, 1);
    EXPECT_NE(sltg.err.find("0x80028019 Old format or invalid type library."), std::string::npos) << sltg.err;
    EXPECT_TRUE(sltg.out.empty());
}

TEST(TypeLibCommand, AnUnreadableLibrarySaysWhy) {
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("typelib-why-" + std::to_string(::getpid()));
    // Makes the working folder too, as the parent of a subfolder that merely looks like a library
    // by its extension.
    fs::create_directories(folder / "folder.tlb");
    // Opening a pipe that has no writer blocks, so the command must look at the file type before
    // it opens the file, or this test hangs.
    ASSERT_EQ(::mkfifo((folder / "pipe.tlb").c_str(), 0600), 0);
    // The first 300 bytes still show a type library, so the reason is damage and not a foreign
    // format. The temporary stream closes at the end of the statement, which puts the bytes on
    // disk before the command runs.
    std::ofstream(folder / "cut.tlb", std::ios::binary) << lumora::test::ReadFileBytes(Fixture("pages.tlb")).substr(0, 300);
    const std::string f = folder.string();
    // Pairs the argument with the reason expected in parentheses. With a resource suffix the
    // reason names the file alone: pages.tlb\2 is reported as pages.tlb having no library 2.
    const std::pair<std::string, std::string> cases[] = {
        {f + "/missing.tlb", "cannot read " + f + "/missing.tlb: No such file or directory"},
        {f + "/folder.tlb", "cannot read " + f + "/folder.tlb: a folder, not a regular file"},
        {f + "/pipe.tlb", "cannot read " + f + "/pipe.tlb: a named pipe, not a regular file"},
        {f + "/cut.tlb", f + "/cut.tlb is a damaged type library"},
        {Fixture("pages.idl"), Fixture("pages.idl") + " is not a type library"},
        {Fixture("pages.tlb") + "\\2", Fixture("pages.tlb") + " is one type library, with no library 2 in it"},
        {Fixture("fixtures64.dll") + "\\9", Fixture("fixtures64.dll") + " has no type library resource 9"},
    };
    for (const auto& [file, why] : cases) {
        // Dump and documentation must explain a failure alike, so the seven files make fourteen
        // runs.
        for (const std::vector<std::string>& args : {std::vector<std::string>{"typelib", "--dump", file},
                                                     std::vector<std::string>{"typelib", file, "-o", f + "/out"}}) {
            const Result r = RunCli(args);
            EXPECT_EQ(r.code, 1) << file;
            // The digits after 0x are left open here, because the reason is what tells these cases
            // apart.
            EXPECT_NE(r.err.find("cannot load " + file + ": 0x"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("(" + why + ")"), std::string::npos) << r.err;
        }
    }
    // Half of the runs above asked for this folder; a library that fails to load must not leave
    // even an empty one behind.
    EXPECT_FALSE(fs::exists(folder / "out"));
    fs::remove_all(folder);
}

TEST(TypeLibCommand, NeedsAFileAndAFolderOrTheDump) {
    // An empty folder is the default folder, which typelib has not.
    const Result empty = RunCli({"typelib", Fixture("pages.tlb"), "-o", ""});
    EXPECT_EQ(empty.code, 2);
    EXPECT_NE(empty.err.find("-o FOLDER (or --dump) is required: an empty FOLDER means the default"), std::string::npos) << empty.err;
    // A dump still needs a file, and a file still needs either a folder or the dump. Naming a
    // place for the tree with --xml does not stand in for -o.
    EXPECT_EQ(RunCli({"typelib", "--dump"}).code, 2);
    EXPECT_EQ(RunCli({"typelib"}).code, 2);
    EXPECT_EQ(RunCli({"typelib", Fixture("pages.tlb")}).code, 2);
    EXPECT_EQ(RunCli({"typelib", Fixture("pages.tlb"), "--xml", "tree.xml"}).code, 2);
    // The dump goes to standard output, so combining it with an output folder is refused as wrong
    // usage.
    EXPECT_EQ(RunCli({"typelib", "--dump", Fixture("pages.tlb"), "-o", "out"}).code, 2);
}

using lumora::test::ReadFileBytes;

// Names the folder after the process and the running test, so tests of this class can run side by
// side without sharing files.
class TypeLibDocumentation : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() / ("typelib-cli-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left. The folder is not
        // created here, which lets a test check that the command did not create it either.
        fs::remove_all(m_folder);
    }
    // GoogleTest calls this after a failed ASSERT as well, so the folder goes even when a test
    // stops halfway.
    void TearDown() override { fs::remove_all(m_folder); }
    fs::path m_folder;
};

TEST_F(TypeLibDocumentation, WritesPagesStyleSheetTreeAndContents) {
    const Result r = RunCli({"typelib", Fixture("fixtures64.dll") + "\\2", "-o", m_folder.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    EXPECT_TRUE(fs::exists(m_folder / "pages" / "other_1.htm"));
    EXPECT_NE(ReadFileBytes(m_folder / "css" / "comtlib.css").find(".membername"), std::string::npos);
    // Without --xml the tree is written into the output folder under this name.
    const std::string tree = ReadFileBytes(m_folder / "typelib.xml");
    EXPECT_NE(tree.find("<TypeLibInfo name=\"References across libraries\""), std::string::npos) << tree.substr(0, 400);
    EXPECT_NE(tree.find("basefolder=\"" + (m_folder / "pages").string() + "\""), std::string::npos);
    // The contents page links to every page, relative to itself.
    const std::string contents = ReadFileBytes(m_folder / "index.html");
    // Walks the files really written, so a page that the contents forget fails here. The check for
    // other_1.htm above keeps the loop from passing on an empty folder.
    for (const auto& page : fs::directory_iterator(m_folder / "pages")) {
        const std::string href = "href=\"pages/" + page.path().filename().string() + "\"";
        EXPECT_NE(contents.find(href), std::string::npos) << href;
    }
    EXPECT_NE(contents.find("<title>References across libraries</title>"), std::string::npos);
    EXPECT_NE(contents.find("<a href=\"pages/inter_"), std::string::npos);
}

TEST_F(TypeLibDocumentation, TreeGoesWhereAsked) {
    // Neither elsewhere nor doc exists yet, so the command has to create the parent folder of the
    // tree as well.
    const fs::path tree = m_folder / "elsewhere" / "tree.xml";
    const Result r = RunCli({"typelib", Fixture("pages.tlb"), "-o", (m_folder / "doc").string(), "--xml", tree.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(ReadFileBytes(tree).find("name=\"pages.tlb Type Library\""), std::string::npos);
    // The option moves the tree; it does not add a second copy.
    EXPECT_FALSE(fs::exists(m_folder / "doc" / "typelib.xml"));
}

TEST_F(TypeLibDocumentation, RefusesWhatIsNotALibraryAndWritesNothing) {
    const Result idl = RunCli({"typelib", Fixture("pages.idl"), "-o", m_folder.string()});
    EXPECT_EQ(idl.code, 1);
    EXPECT_NE(idl.err.find("cannot load"), std::string::npos) << idl.err;
    EXPECT_NE(idl.err.find("0x80029C4A Error loading type library/DLL."), std::string::npos) << idl.err;
    const Result sltg = RunCli({"typelib", Fixture("sltg.dll"), "-o", m_folder.string()});
    EXPECT_EQ(sltg.code, 1);
    EXPECT_NE(sltg.err.find("0x80028019"), std::string::npos) << sltg.err;
    // SetUp left no folder, so its absence shows that loading comes before any output is created.
    EXPECT_FALSE(fs::exists(m_folder));
}

TEST_F(TypeLibDocumentation, NeverOverwritesTheLibrary) {
    fs::create_directories(m_folder / "pages");
    // Puts the library exactly where the command would write one of its pages.
    const fs::path inside = m_folder / "pages" / "other_1.htm";
    fs::copy_file(Fixture("pages.tlb"), inside);
    const Result r = RunCli({"typelib", inside.string(), "-o", m_folder.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("would overwrite"), std::string::npos) << r.err;
    const fs::path tree = m_folder / "tree.xml";
    fs::copy_file(Fixture("pages.tlb"), tree);
    // Here the clash is with the --xml target, while the documentation folder itself is harmless.
    EXPECT_EQ(RunCli({"typelib", tree.string(), "-o", (m_folder / "doc").string(), "--xml", tree.string()}).code, 1);
    // A link in the output folder that leads to the library.
    const fs::path library = m_folder / "library.tlb";
    fs::copy_file(Fixture("pages.tlb"), library);
    fs::create_directories(m_folder / "linked" / "pages");
    // Writing this page would follow the link and destroy library.tlb, although the two paths
    // differ as text. Comparing spellings is therefore not enough.
    fs::create_symlink(library, m_folder / "linked" / "pages" / "other_1.htm");
    EXPECT_EQ(RunCli({"typelib", library.string(), "-o", (m_folder / "linked").string()}).code, 1);
    // The same clash with the library named through the link.
    EXPECT_EQ(RunCli({"typelib", (m_folder / "linked" / "pages" / "other_1.htm").string(), "-o",
                      (m_folder / "linked").string()}).code,
              1);
    // An exit code of 1 could also come after the damage is done, so the bytes are compared with
    // the untouched fixtures.
    EXPECT_EQ(ReadFileBytes(inside), ReadFileBytes(Fixture("pages.tlb")));
    EXPECT_EQ(ReadFileBytes(tree), ReadFileBytes(Fixture("pages.tlb")));
    EXPECT_EQ(ReadFileBytes(library), ReadFileBytes(Fixture("pages.tlb")));
}

TEST_F(TypeLibDocumentation, AFileInTheWayOfTheFolderIsAnError) {
    fs::create_directories(m_folder);
    // A regular file takes the name of the folder that the pages need.
    std::ofstream(m_folder / "pages") << "not a folder";
    const Result r = RunCli({"typelib", Fixture("pages.tlb"), "-o", m_folder.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("cannot create folder"), std::string::npos) << r.err;
}

TEST_F(TypeLibDocumentation, AFolderNameThatIsNotUtf8IsWrittenAsItIs) {
    // The bytes E9 and E0 are letters in Latin-1 but not valid UTF-8 here. File names on this
    // platform are plain bytes, so passing the name through a text conversion would create a
    // different folder.
    const fs::path latin1 = m_folder / "d\xe9j\xe0";
    const Result r = RunCli({"typelib", Fixture("pages.tlb"), "-o", latin1.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::is_regular_file(latin1 / "index.html"));
    EXPECT_TRUE(fs::is_regular_file(latin1 / "css" / "comtlib.css"));
}

}  // namespace
