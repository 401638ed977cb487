/*
 * Runs the webhelp command in-process through RunCli, on compiled help files and on help projects,
 * and checks the exit code, the messages and the files written. Tests that change their input or
 * rely on the default output place first copy the fixtures into a temporary folder. Exit code 0
 * covers builds that finish, if need be with warnings about what was left out; 1 covers output
 * that is refused or incomplete and input that cannot be read; 2 covers wrong usage. Several tests
 * change the current folder, which belongs to the whole process, and set it back before they end.
 */
#include "app/cli/tests/RunCli.h"
#include "testsupport/TempFolder.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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

// GoogleTest builds a new object for each test, so no test sees another's files. The order of the
// fields matters: members are initialised as declared, and folder is taken from temp.
struct WebHelpCommand : ::testing::Test {
    const lumora::test::TempFolder temp;
    const fs::path folder = temp.Root();
};

TEST_F(WebHelpCommand, CompiledHelpToAFolderPrintsWhereIndexIs) {
    const fs::path out = folder / "out";
    const Result r = RunCli({"webhelp", Fixture("chm/merged/main.chm").string(), "-o", out.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("Open " + (out / "index.html").string()));
    // Topics land under source, and those of a merged help file under source/merge and its base
    // name, here sub.
    for (const char* file : {"index.html", "whfiles/contentsdata.js", "whfiles/searchdata.js", "source/main.htm",
                             "source/merge/sub/subtopic.htm"})
        EXPECT_TRUE(fs::is_regular_file(out / file)) << file;
    EXPECT_THAT(ReadFileBytes(out / "index.html"), HasSubstr("<title>Main Fixture</title>"));  // the help's own title
    // Not on a terminal: one line per stage, no topic lines.
    EXPECT_THAT(r.err, HasSubstr("Writing the full-text search data..."));
    EXPECT_THAT(r.err, Not(HasSubstr("  * ")));
}

TEST_F(WebHelpCommand, ProjectGoesBesideItWithOptionsApplied) {
    // Works on a copy, because without -o the result is written inside the project's own folder
    // and would end up in the test data.
    fs::copy(Fixture("chm/plain"), folder / "plain", fs::copy_options::recursive);
    const Result r = RunCli({"webhelp", (folder / "plain/plain.hhp").string(), "--no-index", "--title", "Mine",
                             "--template", "xpblue", "--verbose"});
    ASSERT_EQ(r.code, 0) << r.err;
    // A project gets a subfolder named WebHelp, while a compiled file gets a folder that carries
    // its own name, as the next test shows.
    const fs::path out = folder / "plain/WebHelp";
    EXPECT_TRUE(fs::is_regular_file(out / "source/topics/welcome.htm"));
    EXPECT_FALSE(fs::exists(out / "whindex.html"));
    EXPECT_THAT(ReadFileBytes(out / "index.html"), HasSubstr("<title>Mine</title>"));
    EXPECT_THAT(r.err, HasSubstr("  * "));  // --verbose: every topic
}

TEST_F(WebHelpCommand, AnEmptyOutputFolderIsTheDefault) {
    fs::copy_file(Fixture("chm/plain/plain.chm"), folder / "plain.chm");
    // An empty folder counts as not given, so plain.chm leads to plain_WebHelp beside it. The
    // typelib command treats the same argument as wrong usage.
    const Result r = RunCli({"webhelp", (folder / "plain.chm").string(), "-o", "", "--quiet"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::is_regular_file(folder / "plain_WebHelp/index.html"));
}

TEST_F(WebHelpCommand, AProjectWhoseIndexFileIsMissingIsBuiltAndSaysSo) {
    fs::copy(Fixture("chm/plain"), folder / "plain", fs::copy_options::recursive);
    // The project file still names the index, so the build meets a reference to a file that is
    // gone.
    fs::remove(folder / "plain/plain.hhk");
    const Result r = RunCli({"webhelp", (folder / "plain/plain.hhp").string(), "--quiet"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The warning must come through although --quiet is set; that option silences progress, not
    // problems.
    EXPECT_THAT(r.err, HasSubstr("warning: index file plain.hhk named by the project is not found"));
    EXPECT_TRUE(fs::is_regular_file(folder / "plain/WebHelp/whfiles/contentsdata.js"));
}

TEST_F(WebHelpCommand, QuietPrintsNoProgress) {
    const Result r = RunCli({"webhelp", Fixture("chm/plain/plain.chm").string(), "-o", (folder / "q").string(), "--quiet"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST_F(WebHelpCommand, BadUsageGivesTwo) {
    // This file exists, so its refusal comes from its kind and not from being absent, unlike
    // missing.chm.
    std::ofstream(folder / "notes.txt") << "x";
    // Covers no input, a missing input, an unsupported kind, an unknown template and two options
    // that contradict each other.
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
    // Written before the loop below changes the bytes, so this file is cut short but otherwise
    // intact.
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, 60);
    const fs::path flipped = folder / "flipped.chm";
    // Inverts bytes 0, 97, 194 and so on. Byte 0 belongs to the signature, where the letter I
    // (0x49) becomes 0xB6, and the rest of the damage is spread over the whole file.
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
    // The output folder is the input file itself, so creating it as a folder cannot work and
    // writing to it would destroy the help.
    Result r = RunCli({"webhelp", chm.string(), "-o", chm.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("is a file"));
    EXPECT_EQ(ReadFileBytes(chm), before);
    // Both the project's folder and the one above it are refused, since the output would surround
    // or mix with the sources.
    for (const fs::path& out : {folder / "plain", folder}) {
        r = RunCli({"webhelp", (folder / "plain/plain.hhp").string(), "-o", out.string()});
        EXPECT_EQ(r.code, 1) << out;
        EXPECT_THAT(r.err, HasSubstr("holds the project")) << out;
    }
    EXPECT_FALSE(fs::exists(folder / "plain/index.html"));
}

// Every file of a folder tree and its bytes.
std::map<std::string, std::string> TreeBytes(const fs::path& root) {
    // The map is sorted by relative path, so two snapshots compare equal whatever order the file
    // system lists entries in. Folders are entered with a marker, so a new empty folder shows up
    // as a difference too.
    std::map<std::string, std::string> tree;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
        tree[fs::relative(e.path(), root).string()] = e.is_regular_file() ? ReadFileBytes(e.path()) : std::string("<folder>");
    return tree;
}

TEST_F(WebHelpCommand, NoSpellingOfTheProjectsFolderIsWrittenInto) {
    fs::copy(Fixture("chm/plain"), folder / "plain", fs::copy_options::recursive);
    const fs::path project = folder / "plain";
    fs::create_directory_symlink(project, folder / "link");
    // Created before the snapshot, because sub/.. can be resolved on disk only if sub exists.
    fs::create_directory(project / "sub");
    const std::map<std::string, std::string> before = TreeBytes(project);
    const fs::path cwd = fs::current_path();
    // The relative spellings below are resolved against the current folder. The loop uses EXPECT
    // and not ASSERT, so a failure still reaches the line that restores it.
    fs::current_path(project);
    // The list reaches the project's folder by dots, by a detour through sub and by a symbolic
    // link, with and without a final slash. It also names the parent and subfolders that hold
    // topics.
    for (const std::string& out : std::vector<std::string>{".", "./", "..", "sub/..", "./sub/../.", (folder / "link").string(), (folder / "link/").string(),
                                  "topics", "topics/intro", (folder / "link/topics").string()}) {
        const Result r = RunCli({"webhelp", "plain.hhp", "-o", out, "--quiet"});
        EXPECT_EQ(r.code, 1) << out;
        EXPECT_THAT(r.err, HasSubstr("choose a folder of its own")) << out;
    }
    fs::current_path(cwd);
    // Compares the whole tree, so a file written before the refusal would be noticed even if its
    // name is unexpected.
    EXPECT_EQ(TreeBytes(project), before);
    // A contents file kept in a folder of its own is the project's too.
    fs::create_directory(folder / "toc");
    fs::rename(project / "plain.hhc", folder / "toc/plain.hhc");
    std::string hhp = ReadFileBytes(project / "plain.hhp");
    // The replaced text is 23 characters long: 14 for the key with its equals sign and 9 for
    // plain.hhc.
    hhp.replace(hhp.find("Contents file=plain.hhc"), 23, "Contents file=../toc/plain.hhc");
    std::ofstream(project / "plain.hhp", std::ios::binary) << hhp;
    const Result r = RunCli({"webhelp", (project / "plain.hhp").string(), "-o", (folder / "toc").string(), "--quiet"});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("plain.hhc, a file of the project"));
    // A subfolder of the project that holds none of its files is allowed, so the rule is about the
    // project's files and not about everything below its folder.
    EXPECT_EQ(RunCli({"webhelp", (project / "plain.hhp").string(), "-o", (project / "sub").string(), "--quiet"}).code, 0);
}

TEST_F(WebHelpCommand, MergedFilesOutsideTheProjectAreLeftOutAndNamed) {
    // The project lies three levels down; a merged file may lie two levels above it at most.
    const fs::path project = folder / "a/b/c";
    fs::create_directories(project);
    for (const char* file : {"main.hhp", "main.htm", "last.htm", "main.hhk"}) fs::copy_file(Fixture("chm/merged") / file, project / file);
    // The contents are written anew with main.htm alone, so they do not refer to the merged file
    // that is not copied.
    std::ofstream(project / "main.hhc") << "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Main\">"
                                           "<param name=\"Local\" value=\"main.htm\"></OBJECT></UL>";
    fs::copy_file(Fixture("chm/merged/sub.chm"), folder / "far.chm");
    fs::copy_file(Fixture("chm/merged/sub.chm"), folder / "far2.chm");
    fs::copy_file(Fixture("chm/merged/sub.chm"), folder / "a/near.chm");
    // The link lies inside the project but its target does not, and the target is what must count.
    fs::create_symlink(folder / "far.chm", project / "linked.chm");
    std::string hhp = ReadFileBytes(project / "main.hhp");
    // Replaces the 7 characters of sub.chm with four lines: an absolute path, a relative one, the
    // link, and an accepted path with Windows separators.
    hhp.replace(hhp.find("sub.chm"), 7, (folder / "far.chm").string() + "\n../../../far2.chm\nlinked.chm\n..\\..\\near.chm");
    std::ofstream(project / "main.hhp", std::ios::binary) << hhp;
    const fs::path out = folder / "out";
    const Result r = RunCli({"webhelp", (project / "main.hhp").string(), "-o", out.string(), "--quiet"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The warning repeats the name as the project spells it, so its author can find the line.
    // Leaving the files out does not fail the build.
    for (const std::string& named : std::vector<std::string>{(folder / "far.chm").string(), "../../../far2.chm", "linked.chm"})
        EXPECT_THAT(r.err, HasSubstr("merged file " + named + " left out: it lies outside the project")) << named;
    EXPECT_FALSE(fs::exists(out / "source/merge/far"));
    EXPECT_FALSE(fs::exists(out / "source/merge/far2"));
    EXPECT_FALSE(fs::exists(out / "source/merge/linked"));
    EXPECT_TRUE(fs::is_regular_file(out / "source/merge/near/subtopic.htm"));
    // This text would match both far and far2, so neither may have reached the search data.
    EXPECT_THAT(ReadFileBytes(out / "whfiles/searchdata.js"), Not(HasSubstr("merge/far")));
}

TEST_F(WebHelpCommand, APipeIsRefusedNotWaitedFor) {
    const fs::path pipe = folder / "pipe.chm";
    // Reading from a pipe without a writer would wait forever, so the type has to be checked
    // before the file is opened.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const Result r = RunCli({"webhelp", pipe.string(), "-o", (folder / "out").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("not a regular file"));
}

TEST_F(WebHelpCommand, FilesThatCannotBeWrittenAreNamedAndFail) {
    const fs::path out = folder / "out";
    fs::create_directories(out);
    // With a plain file under this name, none of the data files that belong in the folder can be
    // created.
    std::ofstream(out / "whfiles") << "a file where the folder belongs";
    const Result r = RunCli({"webhelp", Fixture("chm/plain/plain.chm").string(), "-o", out.string(), "--quiet"});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("not written: " + (out / "whfiles/contentsdata.js").string()));
    EXPECT_THAT(r.err, HasSubstr("whfiles/searchdata.js"));
    // The file in the way is reported but not replaced.
    EXPECT_EQ(ReadFileBytes(out / "whfiles"), "a file where the folder belongs");
}

TEST_F(WebHelpCommand, AMergedFileThatCannotBeOpenedFailsTheBuildNamingIt) {
    fs::create_directories(folder / "help");
    fs::copy_file(Fixture("chm/merged/main.chm"), folder / "help/main.chm");
    const std::string sub = ReadFileBytes(Fixture("chm/merged/sub.chm"));
    // One of the current folder is not taken for the missing one.
    std::ofstream(folder / "sub.chm", std::ios::binary) << sub;
    // The current folder now holds an intact sub.chm as a decoy. A lookup relative to it, and not
    // to main.chm, would make the first round succeed.
    const fs::path cwd = fs::current_path();
    fs::current_path(folder);
    // An empty string stands for no file at all; the other two are a help file cut to 100 bytes
    // and plain text.
    for (const std::string& merged : {std::string(), sub.substr(0, 100), std::string("not a compiled help file")}) {
        // Takes away the file of the round before. In the first round there is nothing to remove,
        // which this call does not treat as an error.
        fs::remove(folder / "help/sub.chm");
        if (!merged.empty()) std::ofstream(folder / "help/sub.chm", std::ios::binary) << merged;
        const fs::path out = folder / "out";
        const Result r = RunCli({"webhelp", (folder / "help/main.chm").string(), "-o", out.string(), "--quiet"});
        EXPECT_EQ(r.code, 1) << merged.size();
        // A missing file and one that exists but cannot be read get different messages, so the
        // user knows whether to look for it or replace it.
        EXPECT_THAT(r.err, HasSubstr(merged.empty() ? "sub.chm is not found beside " + (folder / "help/main.chm").string()
                                                    : "sub.chm cannot be opened"))
            << merged.size();
        // The merged file's whole target folder is reported as unwritten, not its single topics.
        EXPECT_THAT(r.err, HasSubstr("not written: " + (out / "source/merge/sub").string())) << merged.size();
        EXPECT_TRUE(fs::is_regular_file(out / "source/main.htm"));  // the rest is written
        EXPECT_FALSE(fs::exists(out / "source/merge/sub/subtopic.htm"));
    }
    fs::current_path(cwd);
}

TEST_F(WebHelpCommand, ATopicThatCannotBeWrittenFailsTheBuildNamingIt) {
    fs::copy(Fixture("chm/plain"), folder / "plain", fs::copy_options::recursive);
    const fs::path out = folder / "out";
    // Makes a folder with the topic's name, so opening that path for writing fails.
    fs::create_directories(out / "source/topics/welcome.htm");
    const Result r = RunCli({"webhelp", (folder / "plain/plain.hhp").string(), "-o", out.string(), "--quiet"});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("not written: " + (out / "source/topics/welcome.htm").string()));
    // One topic that fails does not stop the others from being written.
    EXPECT_TRUE(fs::is_regular_file(out / "source/topics/intro/first.htm"));
}

// Topics whose names a browser reads as fragment, query or escape, or that a
// Windows project named in its code page, are copied, searched and reached.
TEST_F(WebHelpCommand, TopicsNamedWithMarksOrInTheProjectsCodePageAreCopiedAndReached) {
    const fs::path project = folder / "marks";
    fs::create_directories(project);
    const std::string cafe = "caf\xE9.htm";  // cp1252, as the contents name it
    // In an address, # starts a fragment, ? a query and % an escape, but in these file names they
    // are ordinary characters. The page a?b.htm links with a proper escape plus a real fragment,
    // while plain.htm uses the raw file name.
    const std::pair<std::string, std::string> pages[] = {
        {"a#b.htm", "hashword"}, {"a?b.htm", "queryword <a href=\"a%23b.htm#top\">h</a>"}, {"100%.htm", "percentword"},
        {cafe, "cafeword"}, {"plain.htm", "plainword <a href=\"a#b.htm\">x</a>"}};
    std::string contents = "<UL>";
    for (const auto& [name, body] : pages) {
        // The file on disk carries the same single byte E9 as the contents entry, so the project's
        // reference and the name agree byte for byte.
        std::ofstream(project / name, std::ios::binary) << "<html><head><title>T</title></head><body>" << body << "</body></html>";
        contents += "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"N\"><param name=\"Local\" value=\"" + name + "\"></OBJECT>";
    }
    std::ofstream(project / "m.hhc", std::ios::binary) << contents << "</UL>";
    // The language entry tells which code page the project's names are in; for US English that is
    // 1252, where E9 is an accented e.
    std::ofstream(project / "m.hhp", std::ios::binary) << "[OPTIONS]\r\nContents file=m.hhc\r\nLanguage=0x409 English\r\n";
    const fs::path out = folder / "out";
    const Result r = RunCli({"webhelp", (project / "m.hhp").string(), "-o", out.string(), "--quiet"});
    ASSERT_EQ(r.code, 0) << r.err;
    // Empty error output means that none of the five topics was reported as missing.
    EXPECT_EQ(r.err, "");
    const std::string data = ReadFileBytes(out / "whfiles/contentsdata.js");
    const std::string search = ReadFileBytes(out / "whfiles/searchdata.js");
    // Pairs the name of the copy on disk with the address in the data files. The copy keeps its
    // marks, while the address escapes them: 100%.htm becomes 100%25.htm. The byte E9 becomes the
    // UTF-8 pair C3 A9 in both.
    for (const auto& [copy, address] : std::vector<std::pair<std::string, std::string>>{
             {"a#b.htm", "a%23b.htm"}, {"a?b.htm", "a%3Fb.htm"}, {"100%.htm", "100%25.htm"}, {"caf\xC3\xA9.htm", "caf\xC3\xA9.htm"}}) {
        EXPECT_TRUE(fs::is_regular_file(out / "source" / copy)) << copy;
        EXPECT_THAT(data, HasSubstr("\"source/" + address + "\"")) << address;
        EXPECT_THAT(search, HasSubstr("\"source/" + address + "\"")) << address;
    }
    EXPECT_THAT(search, HasSubstr("cafeword"));
    // Links between the pages reach the copies; a real fragment stays one.
    EXPECT_THAT(ReadFileBytes(out / "source/plain.htm"), HasSubstr("href=\"a%23b.htm\""));
    EXPECT_THAT(ReadFileBytes(out / "source/a?b.htm"), HasSubstr("href=\"a%23b.htm#top\""));
    // A topic still not found is said.
    std::ofstream(project / "m.hhc", std::ios::app) << "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Local\" value=\"gone.htm#x\"></OBJECT></UL>";
    // Builds again into the same folder, now with a contents entry that leads nowhere. The warning
    // names the topic without its fragment, and the exit code stays 0.
    const Result again = RunCli({"webhelp", (project / "m.hhp").string(), "-o", out.string(), "--quiet"});
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_THAT(again.err, HasSubstr("warning: topic gone.htm left out: it is not found in the project"));
}

TEST_F(WebHelpCommand, NamesThatAreNotUtf8AreKeptAndLinksFollowed) {
    const fs::path odd = folder / "caf\xE9 help";  // Latin-1 bytes in the name
    fs::create_directories(odd);
    fs::copy_file(Fixture("chm/plain/plain.chm"), odd / "h.chm");
    Result r = RunCli({"webhelp", (odd / "h.chm").string(), "-o", (odd / "out").string(), "--quiet"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::is_regular_file(odd / "out/index.html"));
    EXPECT_TRUE(fs::is_regular_file(odd / "out/whfiles/contentsdata.js"));
    // The folder must hold the odd name and nothing else. Converting the name on the way would
    // create a second folder beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);  // nothing written elsewhere
    // A link given as the input itself is followed, unlike links inside a project that lead out of
    // it.
    fs::create_symlink(Fixture("chm/plain/plain.chm"), folder / "link.chm");
    r = RunCli({"webhelp", (folder / "link.chm").string(), "-o", (folder / "out").string(), "--quiet"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::is_regular_file(folder / "out/whfiles/contentsdata.js"));
}

}  // namespace

namespace {

// The plain project with two topics that links lead outside it: one a link to
// a page elsewhere, one in a linked folder. Both land one level above the
// project, where the pages of sibling projects may be shared.
fs::path ProjectWithTopicsLinkedOutside(const fs::path& folder) {
    // The project is copied one level down, so that elsewhere becomes its sibling and not a part
    // of it.
    fs::copy(Fixture("chm/plain"), folder / "proj", fs::copy_options::recursive);
    fs::create_directories(folder / "elsewhere");
    // Title and body hold words found nowhere else in the project, so a leak can be recognised in
    // the search data.
    std::ofstream(folder / "elsewhere/private.htm") << "<title>Private Title</title><body>leakedword</body>";
    fs::create_directory_symlink(folder / "elsewhere", folder / "proj/linked");
    fs::create_symlink(folder / "elsewhere/private.htm", folder / "proj/topics/alias.htm");
    // Appended lines join whichever section ends the project file, so plain.hhp has to end with
    // its list of files for these two to count as topics.
    std::ofstream(folder / "proj/plain.hhp", std::ios::app) << "linked\\private.htm\r\ntopics\\alias.htm\r\n";
    return folder / "proj/plain.hhp";
}

}  // namespace

TEST_F(WebHelpCommand, TopicsThatLinksLeadOutOfTheProjectReachNoOutput) {
    const fs::path project = ProjectWithTopicsLinkedOutside(folder);
    const fs::path out = folder / "out";
    const Result r = RunCli({"webhelp", project.string(), "-o", out.string(), "--quiet"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string search = ReadFileBytes(out / "whfiles/searchdata.js");
    // Shows that the search data was built at all; without this the checks for absent words would
    // pass on an empty file.
    EXPECT_THAT(search, HasSubstr("source/topics/welcome.htm"));
    // Looks for the text, the title and both file names, because a topic could leak its name even
    // if its body is left out.
    for (const char* leaked : {"leakedword", "Private Title", "private.htm", "alias.htm"}) EXPECT_THAT(search, Not(HasSubstr(leaked)));
    EXPECT_FALSE(fs::exists(out / "source/linked"));
    EXPECT_FALSE(fs::exists(out / "source/topics/alias.htm"));
    EXPECT_TRUE(fs::is_regular_file(out / "source/topics/welcome.htm"));
    // The project's own topic list applies the same decision.
    const Result topics = RunCli({"project", project.string(), "--topics"});
    EXPECT_THAT(topics.out, Not(HasSubstr("private.htm")));
    EXPECT_THAT(topics.out, Not(HasSubstr("alias.htm")));
}

// Without the search view no search data is built or written, without the
// index view no index data; what is left is the same as in a full build.
TEST_F(WebHelpCommand, LeftOutViewsLeaveOutTheirData) {
    const fs::path chm = Fixture("chm/merged/main.chm");
    fs::copy(Fixture("chm/plain"), folder / "plain", fs::copy_options::recursive);
    const fs::path project = folder / "plain/plain.hhp";
    // Compiled help and a project are both tried, so the options have to work for either kind of
    // input.
    for (const fs::path& input : {chm, project}) {
        const fs::path full = folder / "full", none = folder / "none";
        ASSERT_EQ(RunCli({"webhelp", input.string(), "-o", full.string(), "--quiet"}).code, 0);
        // Runs without --quiet on purpose: the checks below look for missing progress lines, and a
        // quiet run would print none anyway.
        const Result r = RunCli({"webhelp", input.string(), "-o", none.string(), "--no-search", "--no-index"});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_THAT(r.err, Not(HasSubstr("full-text search")));
        EXPECT_THAT(r.err, Not(HasSubstr("index data file")));
        // The full build must have these files, which proves that the names are right and that
        // their absence in the other build means something.
        for (const char* file : {"whfiles/searchdata.js", "whfiles/indexdata.js", "whsearch.html", "whindex.html"}) {
            EXPECT_TRUE(fs::exists(full / file)) << file;
            EXPECT_FALSE(fs::exists(none / file)) << file;
        }
        for (const char* file : {"whfiles/contentsdata.js", "whcontents.html"})
            EXPECT_EQ(ReadFileBytes(none / file), ReadFileBytes(full / file)) << file;
        // No page that is written refers to the data left out.
        for (const auto& entry : fs::recursive_directory_iterator(none)) {
            // Looks at the .html pages that make up the viewer; topics ending in .htm are passed
            // over here and compared below.
            if (!entry.is_regular_file() || entry.path().extension() != ".html") continue;
            const std::string page = ReadFileBytes(entry.path());
            EXPECT_THAT(page, Not(HasSubstr("searchdata.js"))) << entry.path();
            EXPECT_THAT(page, Not(HasSubstr("indexdata.js"))) << entry.path();
        }
        // The topics are the same.
        for (const auto& entry : fs::recursive_directory_iterator(full / "source")) {
            if (!entry.is_regular_file()) continue;
            // The path is taken relative to full and not to its source folder, so source/x.htm is
            // looked up as none/source/x.htm.
            EXPECT_EQ(ReadFileBytes(none / fs::relative(entry.path(), full)), ReadFileBytes(entry.path())) << entry.path();
        }
        // Both folders go before the second input is built, since files left from the first could
        // hide some that the second build fails to write.
        fs::remove_all(full);
        fs::remove_all(none);
    }
}
