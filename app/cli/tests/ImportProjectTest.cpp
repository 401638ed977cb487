// From a Word document or a type library to a help project and WebHelp:
// import-doc --project, typelib --project and webhelp FILE.docx|FILE.tlb, read
// back through `lumora project` and built with `lumora webhelp`.
#include "app/cli/tests/RunCli.h"
#include "testsupport/StrictXml.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using lumora::cli::testing::Result;
using lumora::cli::testing::RunCli;
using lumora::test::ReadFileBytes;

// Gives each test a folder named after the test itself, so that documents, projects and links of
// one test cannot meet those of another.
struct ImportProject : ::testing::Test {
    fs::path folder;
    void SetUp() override {
        folder = lumora::test::OutputFolder(fs::path("cli-import-project") /
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    // Takes a new name for the copy because output names are derived from it: Guide.docx leads to
    // a contents root called Guide and to a default folder Guide_WebHelp.
    fs::path Copied(const std::string& fixture, const std::string& name) const {
        fs::copy_file(lumora::test::TestData(fixture), folder / name);
        return folder / name;
    }
};

TEST_F(ImportProject, WordImportWritesAProjectThatTheProjectCommandAndWebHelpRead) {
    const fs::path doc = Copied("word/unnumbered.docx", "Guide.docx");
    // The test does not create P, so the command has to make the project's folder.
    const fs::path hhp = folder / "P" / "guide.hhp";
    const Result r = RunCli({"import-doc", doc.string(), "--level", "2", "--project", hhp.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("Project written to " + hhp.string()));
    // The topics go into the project's folder; every path is relative to it.
    EXPECT_TRUE(fs::exists(folder / "P" / "Getting_started.htm"));
    const std::string project = ReadFileBytes(hhp);
    // The bytes C3 A0 are the letter à in UTF-8, so the title is expected in that encoding. The
    // [FILES] entry is one string, which fixes the order of the topics too. Spaces in a title
    // become underscores, a name already taken gets a number (Getting_started_2.htm), and a title
    // that yields no usable name falls back to one such as outline_c105.htm.
    for (const char* line : {"Title=A Guide \xC3\xA0 la carte\r\n",  // the document's title property "Contents file=guide.hhc\r\n", "Default topic=Getting_started.htm\r\n",
                             "Language=0x409", "[FILES]\r\nGetting_started.htm\r\nInstall_and_set_up.htm\r\n"
                             "Getting_started_2.htm\r\noutline_c105.htm\r\n"})
        EXPECT_THAT(project, HasSubstr(line));

    const Result toc = RunCli({"project", hhp.string(), "--toc"});
    ASSERT_EQ(toc.code, 0) << toc.err;
    EXPECT_EQ(lumora::test::StrictXmlError(toc.out), "");
    // XPosition is the depth, and ImageNumber is 0 for an entry with children and -1 for one
    // without. With level 2, Getting started at depth 1 therefore has 0 and its child Install and
    // set up at depth 2 has -1. The root is named after the document file, not after its title
    // property, and has no page of its own.
    for (const char* item : {"XPosition=\"0\" ImageNumber=\"0\" Name=\"Guide\" Local=\"\"",
                             "XPosition=\"1\" ImageNumber=\"0\" Name=\"Getting started\" Local=\"Getting_started.htm\"",
                             "XPosition=\"2\" ImageNumber=\"-1\" Name=\"Install and set up\" Local=\"Install_and_set_up.htm\"",
                             "XPosition=\"1\" ImageNumber=\"-1\" Name=\"\xE6\xA6\x82\xE8\xA6\x81\" Local=\"outline_c105.htm\""})
        EXPECT_THAT(toc.out, HasSubstr(item));

    // The same import again adds nothing; the project keeps its bytes.
    const Result again = RunCli({"import-doc", doc.string(), "--level", "2", "--project", hhp.string()});
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_THAT(again.out, HasSubstr("lists every file already"));
    // Compared with the bytes read before the second import, so a mere rewrite with other line
    // ends or order would show.
    EXPECT_EQ(ReadFileBytes(hhp), project);

    // The project written by the import is the only input here, which proves that its relative
    // paths can be resolved by another command.
    const Result web = RunCli({"webhelp", hhp.string(), "-o", (folder / "web").string(), "--quiet"});
    ASSERT_EQ(web.code, 0) << web.err;
    EXPECT_TRUE(fs::exists(folder / "web" / "source" / "Install_and_set_up.htm"));
    EXPECT_THAT(ReadFileBytes(folder / "web" / "whfiles" / "contentsdata.js"), HasSubstr("Install and set up"));
}

TEST_F(ImportProject, ABareProjectNameGoesBesideTheTopicsAndTheTopicsStayInsideTheProject) {
    const fs::path doc = Copied("word/outline.docx", "outline.docx");
    // A project name without a folder is resolved against the folder of the topics, not the
    // current directory, so out.hhp ends up in outline.
    const Result bare = RunCli({"import-doc", doc.string(), "--project", "out.hhp"});
    ASSERT_EQ(bare.code, 0) << bare.err;
    EXPECT_TRUE(fs::exists(folder / "outline" / "out.hhp"));
    EXPECT_THAT(ReadFileBytes(folder / "outline" / "out.hhp"), HasSubstr("\r\noutline_1.htm\r\n"));

    // Topics outside the project's folder, a name that is no project, a link: refused before anything is written.
    fs::create_directories(folder / "sub");
    // The link dangles on purpose: elsewhere.hhp does not exist, so if it exists at the end,
    // something was written through the link.
    fs::create_symlink(folder / "elsewhere.hhp", folder / "link.hhp");
    // One case per rule: topics is a sibling of the project's folder sub, so no relative path
    // inside the project could reach them; then a wrong extension; then the link.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-o", (folder / "topics").string(), "--project", (folder / "sub" / "p.hhp").string()},
          std::vector<std::string>{"--project", (folder / "p.txt").string()},
          std::vector<std::string>{"--project", (folder / "link.hhp").string()}}) {
        // The document comes first and the case's options follow, so the last argument is the
        // project path in each case and can label a failure.
        std::vector<std::string> command{"import-doc", doc.string()};
        command.insert(command.end(), args.begin(), args.end());
        const Result refused = RunCli(command);
        EXPECT_EQ(refused.code, 2) << args.back() << refused.err;
        EXPECT_THAT(refused.err, HasSubstr("lumora import-doc: "));
    }
    EXPECT_FALSE(fs::exists(folder / "topics"));
    EXPECT_FALSE(fs::exists(folder / "elsewhere.hhp"));
}

TEST_F(ImportProject, TheFileListIsNeverWrittenThroughALinkOrOverATopic) {
    const fs::path doc = Copied("word/outline.docx", "outline.docx");
    const fs::path target = folder / "target.txt";
    // The temporary stream is closed at the end of the statement, so the content is on disk before
    // the command runs.
    std::ofstream(target) << "keep";
    // The output folder is made in advance because the link has to be waiting in it when the
    // import starts.
    fs::create_directories(folder / "outline");
    fs::create_symlink(target, folder / "outline" / "list.xml");
    const Result link = RunCli({"import-doc", doc.string(), "--xml", (folder / "outline" / "list.xml").string()});
    EXPECT_EQ(link.code, 2);
    EXPECT_THAT(link.err, HasSubstr("is a symbolic link"));
    EXPECT_EQ(ReadFileBytes(target), "keep");

    // The list is aimed at a page the import itself produces. Exit code 2 does not mean an empty
    // folder here: the topic must be on disk afterwards with its own text, not the list's XML.
    const fs::path topic = folder / "outline" / "outline_1.htm";
    const Result onto = RunCli({"import-doc", doc.string(), "--xml", topic.string()});
    EXPECT_EQ(onto.code, 2);
    EXPECT_THAT(onto.err, HasSubstr("is one of the topics"));
    EXPECT_THAT(ReadFileBytes(topic), HasSubstr("Intro body"));

    // The counterpart to the two refusals: a path that is neither a link nor a topic works, even
    // though the output folder already exists.
    const fs::path list = folder / "list.xml";
    ASSERT_EQ(RunCli({"import-doc", doc.string(), "--xml", list.string()}).code, 0);
    EXPECT_EQ(lumora::test::StrictXmlError(ReadFileBytes(list)), "");
}

TEST_F(ImportProject, TypeLibraryProjectGroupsTheTypesAndIndexesEveryName) {
    const fs::path lib = Copied("typelib/everything.tlb", "everything.tlb");
    const fs::path out = folder / "doc";
    const Result r = RunCli({"typelib", lib.string(), "-o", out.string(), "--project", "lib.hhp"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string project = ReadFileBytes(out / "lib.hhp");
    // Paths in the project are relative to its folder and use forward slashes. The default topic
    // is also the first entry under [FILES].
    EXPECT_THAT(project, HasSubstr("Default topic=pages/other_1.htm\r\n"));
    EXPECT_THAT(project, HasSubstr("Index file=lib.hhk\r\n"));
    EXPECT_THAT(project, HasSubstr("[FILES]\r\npages/other_1.htm\r\n"));

    const Result toc = RunCli({"project", (out / "lib.hhp").string(), "--toc"});
    ASSERT_EQ(toc.code, 0) << toc.err;
    // The library, then one book per kind, each type a page inside it.
    const std::size_t library = toc.out.find("XPosition=\"0\" ImageNumber=\"0\"");
    const std::size_t enums = toc.out.find("XPosition=\"1\" ImageNumber=\"0\" Name=\"Enums\"");
    const std::size_t interfaces = toc.out.find("Name=\"Interfaces\"");
    const std::size_t coclasses = toc.out.find("Name=\"CoClasses\"");
    ASSERT_NE(library, std::string::npos) << toc.out.substr(0, 600);
    EXPECT_LT(library, enums);
    EXPECT_LT(enums, interfaces);
    EXPECT_LT(interfaces, coclasses);
    EXPECT_THAT(toc.out, HasSubstr("XPosition=\"2\" ImageNumber=\"-1\" Name=\""));

    const Result index = RunCli({"project", (out / "lib.hhp").string(), "--index"});
    ASSERT_EQ(index.code, 0) << index.err;
    // The numbers in the page names are left open so that the test does not depend on how the
    // types are counted. An enum's member is indexed with a fragment that leads to its place on
    // the page, a type with the page alone.
    EXPECT_THAT(index.out, ::testing::ContainsRegex("Name=\"[^\"]+\" Local=\"pages/enum_[0-9]+.htm#fm0\""));
    EXPECT_THAT(index.out, ::testing::ContainsRegex("Local=\"pages/inter_[0-9]+.htm\""));
    EXPECT_THAT(index.out, Not(HasSubstr(out.string())));  // relative to the project
}

// A library whose names hold control characters (a type name with U+0001, a
// help string with U+000B, patched into a fixture) still gives a well-formed
// typelib.xml, and names without controls in its project.
TEST_F(ImportProject, ControlCharactersInALibrarysNamesLeaveTheXmlWellFormed) {
    // Single bytes are replaced in place, so the file keeps its length and the offsets inside the
    // binary stay valid. Position 2 of Shade is the a, and position 4 of the help string is the
    // space after Less.
    std::string bytes = ReadFileBytes(lumora::test::TestData("typelib/pages.tlb"));
    bytes[bytes.find("Shade") + 2] = '\x01';
    bytes[bytes.find("Less <than>") + 4] = '\x0b';
    // Binary mode keeps the library's bytes as they are on platforms that translate line ends.
    std::ofstream(folder / "controls.tlb", std::ios::binary) << bytes;
    const Result r = RunCli({"typelib", (folder / "controls.tlb").string(), "-o", (folder / "doc").string(), "--project", "c.hhp"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string tree = ReadFileBytes(folder / "doc" / "typelib.xml");
    EXPECT_EQ(lumora::test::StrictXmlError(tree), "");
    // In typelib.xml the control character becomes U+FFFD, the bytes EF BF BD. The literal is
    // split because d and e are hex digits and would otherwise be read as part of the last escape.
    EXPECT_THAT(tree, HasSubstr("name=\"Sh\xEF\xBF\xBD" "de\""));
    const Result toc = RunCli({"project", (folder / "doc" / "c.hhp").string(), "--toc"});
    ASSERT_EQ(toc.code, 0) << toc.err;
    EXPECT_EQ(lumora::test::StrictXmlError(toc.out), "");
    // In the project the character is dropped instead of replaced: Sh, U+0001, de becomes Shde.
    EXPECT_THAT(toc.out, HasSubstr("Name=\"Shde\""));
}

TEST_F(ImportProject, WebHelpStraightFromADocumentOrALibrary) {
    const fs::path doc = Copied("word/unnumbered.docx", "Guide.docx");
    const Result word = RunCli({"webhelp", doc.string(), "--level", "2", "--quiet", "--title", "The Guide"});
    ASSERT_EQ(word.code, 0) << word.err;
    // Without -o the result goes beside the document, in a folder made of its name and _WebHelp.
    const fs::path out = folder / "Guide_WebHelp";
    EXPECT_THAT(word.out, HasSubstr("Open " + (out / "index.html").string()));
    // The --title option wins over the title stored in the document.
    EXPECT_THAT(ReadFileBytes(out / "index.html"), HasSubstr("<title>The Guide</title>"));
    const std::string contents = ReadFileBytes(out / "whfiles" / "contentsdata.js");
    // The same file names as in the import with --project, so both routes name topics alike.
    for (const char* topic : {"Getting_started.htm", "Install_and_set_up.htm", "Getting_started_2.htm", "outline_c105.htm"})
        EXPECT_THAT(contents, HasSubstr(topic));
    EXPECT_THAT(ReadFileBytes(out / "whfiles" / "searchdata.js"), HasSubstr("install"));
    // Nothing of the scratch project is left beside the document.
    EXPECT_FALSE(fs::exists(folder / "Guide.hhp"));
    EXPECT_FALSE(fs::exists(folder / "Guide"));

    const fs::path lib = Copied("typelib/everything.tlb", "everything.tlb");
    const fs::path kept = folder / "kept";
    // With --keep-project the intermediate project stays in the folder given, named after the
    // library.
    const Result library = RunCli({"webhelp", lib.string(), "--keep-project", kept.string(), "--quiet"});
    ASSERT_EQ(library.code, 0) << library.err;
    EXPECT_TRUE(fs::exists(kept / "everything.hhp"));
    EXPECT_TRUE(fs::exists(folder / "everything_WebHelp" / "whfiles" / "indexdata.js"));
    // The pages subfolder of the project is kept below source, so relative links between pages
    // still hold.
    EXPECT_TRUE(fs::exists(folder / "everything_WebHelp" / "source" / "pages" / "other_1.htm"));

    // A document that cannot be opened fails with the message import-doc uses, although another
    // command was called.
    const Result damaged = RunCli({"webhelp", Copied("word/damaged.docx", "damaged.docx").string(), "--quiet"});
    EXPECT_EQ(damaged.code, 1);
    EXPECT_THAT(damaged.err, HasSubstr("Could not open the Word document"));
}

}  // namespace
