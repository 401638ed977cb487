/*
 * Runs the host classes for help projects against a small project written to a temporary folder
 * for each test. A test usually opens the project, takes the topics of its contents and index,
 * hands them to the manager as the topics in use, and then asks for the files used or copies them
 * to a target folder. Others read and save the map data, or spoil the project first to see what is
 * reported. The order matters: topics can be parsed only after a project is open, and what the
 * manager learned of the disk stays until it is reset.
 */
#include "app/project/tests/LinkChecker.h"
#include "app/project/tests/TestPrint.h"
#include "app/xml/XmlText.h"
#include "host/CDataBackboard.h"
#include "host/CHHPFile.h"
#include "host/CIndex.h"
#include "host/CProject.h"
#include "host/CProjectManager.h"
#include "host/CTOC.h"
#include "host/CXML.h"
#include "platform/core/tests/ScopedFileSizeLimit.h"
#include "testsupport/TestFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Names the contents file as Demo.HHC while the disk holds Demo.hhc, so opening depends on a
// lookup that ignores case. IDH_ORPHAN has an alias but no define, and other.chm is not written to
// disk.
const std::string kHhp =
    "[OPTIONS]\r\n"
    "Compatibility=1.1 or later\r\n"
    "Compiled file=demo.chm\r\n"
    "Contents file=Demo.HHC\r\n"
    "Index file=demo.hhk\r\n"
    "Default topic=intro.htm\r\n"
    "Language=0x409 English (United States)\r\n"
    "Title=Demo\r\n"
    "\r\n"
    "; keep this comment\r\n"
    "[WINDOWS]\r\n"
    "main=\"Demo\",\"Demo.HHC\",\"demo.hhk\",\"intro.htm\",,,,,,0x2520,,0x387e,,,,,,,,0\r\n"
    "\r\n"
    "[FILES]\r\n"
    "intro.htm\r\n"
    "pages\\Second.htm\r\n"
    "\r\n"
    "[MAP]\r\n"
    "#include ids.h\r\n"
    "#define IDH_INLINE 0x20\r\n"
    "\r\n"
    "[ALIAS]\r\n"
    "IDH_INTRO=intro.htm\r\n"
    "IDH_ORPHAN=gone.htm\r\n"
    "#include aliases.txt\r\n"
    "\r\n"
    "[MERGE FILES]\r\n"
    "other.chm\r\n"
    "\r\n"
    "[TEXT POPUPS]\r\n"
    "popups.txt\r\n";

// Covers the kinds of items a contents file may hold: a topic with a nested one, a merge entry
// without a topic, a topic whose page is missing, and topics inside a merged and an unmerged help
// file. The second page is spelled "Pages\second.htm", unlike the name on disk.
const std::string kContents =
    "<HTML><HEAD><meta name=\"GENERATOR\" content=\"Microsoft&reg; HTML Help Workshop 4.1\"></HEAD><BODY>\n"
    "<OBJECT type=\"text/site properties\"><param name=\"ImageType\" value=\"Folder\"></OBJECT>\n<UL>\n"
    "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Intro &amp; more\"><param name=\"Local\" value=\"intro.htm\"></OBJECT>\n"
    "<UL><LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Second\"><param name=\"Local\" value=\"Pages\\second.htm#part\"></OBJECT></UL>\n"
    "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Merge\" value=\"other.chm::/other.hhc\"></OBJECT>\n"
    "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Missing\"><param name=\"Local\" value=\"nowhere.htm\"></OBJECT>\n"
    "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Merged\"><param name=\"Local\" value=\"ms-its:Other.chm::/sub\\x.htm\"></OBJECT>\n"
    "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Elsewhere\"><param name=\"Local\" value=\"unmerged.chm::/y.htm\"></OBJECT>\n"
    "</UL></BODY></HTML>\n";

// A single keyword with two topics: the first Name is the keyword, and each later Name goes with
// the Local behind it. It is therefore read as two items, both called alpha.
const std::string kIndex =
    "<UL><LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"alpha\"><param name=\"Name\" value=\"Intro\">"
    "<param name=\"Local\" value=\"intro.htm\"><param name=\"Name\" value=\"Second\"><param name=\"Local\" value=\"pages/Second.htm\"></OBJECT></UL>";

// Gives each test its own project in m_dir, with m_root around it for files beside the project and
// for copy targets. Both are created before the test and removed after it.
class ProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        m_root = fs::temp_directory_path() / ("project_test_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        m_dir = m_root / "proj";
        Write("demo.hhp", kHhp);
        Write("Demo.hhc", kContents);
        Write("demo.hhk", kIndex);
        // Decimal, hexadecimal with a suffix, and parenthesized values, which are read as 100, 101
        // and 102. The last line is no define and must be ignored.
        Write("ids.h", "#define IDH_INTRO 100\n#define IDH_SECOND 0x65u\n#define IDH_NONE (102)\nint x;\n");
        Write("aliases.txt", "IDH_SECOND=pages\\Second.htm\n");
        // Each link tests one rule of the copy: a name in another case, a %20 escape, a web
        // address, a page one level above the project, a text file there that must not be taken, a
        // path of seven levels up that is beyond any allowed reach, and a second spelling of the
        // same image.
        Write("intro.htm",
              "<html><head><title>Intro</title><link rel=stylesheet href=\"css/Style.css\"></head><body>"
              "<img src=\"img/logo%20one.png\"><a href=\"pages/Second.htm#x\">next</a><a href=\"http://example.com/\">web</a>"
              "<a href=\"../outside.htm\">out</a><a href=\"../secret.txt\">s</a><img src=\"../../../../../../../etc/x.png\"><img src=\"IMG/Logo%20One.png\"><a href=\"mailto:a@b\">m</a></body></html>");
        Write("pages/Second.htm", "<body style=\"background: url('../img/bg.gif')\"><a href=\"third.htm\">3</a>"
                                  "<frame src=\"frame.htm\"></body>");
        // The image does not exist, which gives the project one link that is broken from the
        // start; a copy cannot mend it.
        Write("pages/third.htm", "<p>third <img src=\"../img/never.png\"></p>");
        Write("pages/frame.htm", "<p>frame</p>");
        Write("css/style.css", "body { background: url(\"../img/paper.png\") } @import 'more.css';");
        Write("css/more.css", "p { }");
        Write("img/logo one.png", "PNG");
        Write("img/bg.gif", "GIF");
        Write("img/paper.png", "PNG");
        Write("unused.htm", "<p>not in use</p>");
        // These lie beside the project's folder. The page brings its stylesheet along when copied,
        // while secret.txt is no web resource and must stay behind.
        std::ofstream(m_root / "outside.htm") << "<link href=\"outside.css\" rel=stylesheet>outside";
        std::ofstream(m_root / "outside.css") << "p {}";
        std::ofstream(m_root / "secret.txt") << "secret";
    }
    void TearDown() override { fs::remove_all(m_root); }

    // The path may start with "../" to reach beside the project, and missing folders are created.
    // Binary mode keeps "\r\n" as given, which the byte comparisons rely on.
    void Write(const std::string& relative, const std::string& bytes) {
        const fs::path path = m_dir / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string Read(const fs::path& path) { return lumora::test::ReadFileBytes(path); }
    CString ProjectFile() const { return CString(lumora::FromStdPath(m_dir / "demo.hhp").Str()); }
    // Opens the project `hhp` and takes the topics of its contents as the topics in use.
    void OpenWithContentsTopics(CProjectManager& manager, const char* hhp) {
        // A failed ASSERT leaves only this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_EQ(manager.OpenProject(CString(lumora::FromStdPath(m_dir / hhp).Str())), 0);
        CXML toc;
        manager.GetActiveProject()->GetTocData(&toc);
        manager.ParseTopicsList(toc.GetChildByTagName(u"Topics"));
    }

    fs::path m_root;
    fs::path m_dir;
};

// Items of a "Topics" node as "level image name -> local" lines.
std::vector<std::string> Lines(CXML* data, bool image) {
    std::vector<std::string> lines;
    const CXML* topics = data->GetChildByTagName(u"Topics");
    // Without a "Topics" node the result is an empty list, not a crash.
    for (int i = 0; topics && i < topics->GetChildCount(); ++i) {
        const CXML* item = topics->GetChildAt(i);
        std::string line = std::to_string(item->GetAttrInt(u"XPosition")) + " ";
        if (image) line += std::to_string(item->GetAttrInt(u"ImageNumber")) + " ";
        line += lumora::ToUtf8(item->GetAttr(u"Name").View()) + " -> " + lumora::ToUtf8(item->GetAttr(u"Local").View());
        lines.push_back(line);
    }
    return lines;
}

TEST_F(ProjectTest, ContentsIndexAndMergedFiles) {
    CProjectManager manager;
    ASSERT_EQ(manager.OpenProject(ProjectFile()), 0);
    CProject* project = manager.GetActiveProject();
    ASSERT_TRUE(project);
    EXPECT_EQ(manager.GetActiveProjectPath(), CString(lumora::FromStdPath(m_dir).Str() + u"/"));

    CXML toc;
    toc.SetTagName(u"TOC");
    project->GetTocData(&toc);
    // The merge entry is no topic and is absent here. The topic in Other.chm moves below
    // merge/other/ because that file is merged, whatever its case, while the one in unmerged.chm
    // keeps its address. Missing pages are listed all the same.
    EXPECT_EQ(Lines(&toc, true), (std::vector<std::string>{"0 0 Intro & more -> intro.htm", "1 -1 Second -> Pages\\second.htm#part",
                                                            "0 -1 Missing -> nowhere.htm", "0 -1 Merged -> merge/other/sub/x.htm",
                                                            "0 -1 Elsewhere -> unmerged.chm::/y.htm"}));
    const CXML* merged = toc.GetChildByTagName(u"MergedFiles");
    ASSERT_TRUE(merged);
    // other.chm is named both by [MERGE FILES] and by the contents, yet it is listed once, with
    // its full path, although no such file exists.
    ASSERT_EQ(merged->GetChildCount(), 1);
    EXPECT_EQ(merged->GetChildAt(0)->GetAttr(u"FileName"), CString(lumora::FromStdPath(m_dir / "other.chm").Str()));

    CXML index;
    index.SetTagName(u"Index");
    project->GetIndexData(&index);
    EXPECT_EQ(Lines(&index, false), (std::vector<std::string>{"0 alpha -> intro.htm", "0 alpha -> pages/Second.htm"}));

    CString path = CString(lumora::FromStdPath(m_dir / "pages" / "Second.htm").Str());
    // On success the call returns 1 and changes its argument in place. For a path outside the
    // project, or one that is relative already, it returns 0, and the outside path stays as it
    // was.
    EXPECT_EQ(project->AbsolutePathToRelativePath(path), 1);
    EXPECT_EQ(path, CString(u"pages/Second.htm"));
    CString outside = CString(lumora::FromStdPath(m_root / "outside.htm").Str());
    EXPECT_EQ(project->AbsolutePathToRelativePath(outside), 0);
    EXPECT_EQ(outside, CString(lumora::FromStdPath(m_root / "outside.htm").Str()));
    CString relative(u"intro.htm");
    EXPECT_EQ(project->AbsolutePathToRelativePath(relative), 0);

    // The fragment is dropped, '\' is accepted, and the result has the spelling on disk, not that
    // of the reference.
    EXPECT_EQ(project->ResolveTopicPath(u"PAGES\\SECOND.HTM#x"), CString(lumora::FromStdPath(m_dir / "pages" / "Second.htm").Str()));
    EXPECT_EQ(project->ResolveTopicPath(u"img/logo%20one.png"), CString(lumora::FromStdPath(m_dir / "img" / "logo one.png").Str()));
    // The page exists, but this lookup does not reach above the project's folder, so the answer is
    // empty, as it is for a web address.
    EXPECT_TRUE(project->ResolveTopicPath(u"../outside.htm").IsEmpty());
    EXPECT_TRUE(project->ResolveTopicPath(u"http://example.com/intro.htm").IsEmpty());
}

TEST_F(ProjectTest, ListsHandedOverToABuildAreReadAgainWhenAskedFor) {
    CProjectManager manager;
    ASSERT_EQ(manager.OpenProject(ProjectFile()), 0);
    CProject* project = manager.GetActiveProject();
    CXML before;
    project->GetIndexData(&before);
    project->HandOverListsToBuild();
    for (int round = 0; round < 2; ++round) {  // the first takes the list, the second reads it again
        CXML index;
        project->GetIndexData(&index);
        EXPECT_EQ(Lines(&index, false), Lines(&before, false));
    }
    // The list object can still be counted after its items were given away, because it holds the
    // items read from the file again.
    EXPECT_EQ(project->GetIndexObject()->GetItemCount(), 2);

    // An edited list is never given away: its edits are not in the file.
    CXML topics;
    CXML* added = topics.AddChild(u"Item", u"");
    added->SetAttr(u"XPosition", 0);
    added->SetAttr(u"ImageNumber", -1);
    added->SetAttr(u"Name", u"Added");
    added->SetAttr(u"Local", u"added.htm");
    project->GetTocObject()->InsertTopics(topics);
    CXML toc;
    project->GetTocData(&toc);
    // Emptying the file on disk shows where the list comes from: read again, it would hold no
    // topics, while the edited one keeps its five topics plus the added one.
    Write("Demo.hhc", "<UL></UL>");
    EXPECT_EQ(project->GetTocObject()->GetItemCount(), 6);
    CXML again;
    project->GetTocData(&again);
    EXPECT_EQ(Lines(&again, true), Lines(&toc, true));
    EXPECT_EQ(Lines(&toc, true).back(), "0 -1 Added -> added.htm");
}

TEST_F(ProjectTest, LargeIndexItemsKeepTheirOrderAndAddresses) {
    // Enough items for many pieces of the file and many tasks of the tree; each kind of Local at every position.
    Write("a#b.htm", "<p>hash</p>");
    std::string index = "<UL>";
    std::vector<std::string> expected;
    for (int i = 0; i < 30000; ++i) {
        // The left column is what the index says, the right what must come out. The '#' in
        // "a#b.htm" becomes %23 because a file of that whole name exists; in "intro.htm#s" it
        // stays the start of a fragment.
        static const char* const kLocals[][2] = {{"intro.htm#s", "intro.htm#s"},
                                                 {"ms-its:Other.chm::/sub\\x.htm", "merge/other/sub/x.htm"},
                                                 {"a#b.htm", "a%23b.htm"},
                                                 {"unmerged.chm::/y.htm", "unmerged.chm::/y.htm"}};
        const auto& local = kLocals[i % 4];
        const std::string name = "k" + std::to_string(i);
        index += "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"" + name + "\"><param name=\"Local\" value=\"" +
                 local[0] + "\"></OBJECT>";
        // The commented-out item opens a list that is not closed. If comments were not skipped,
        // every later item would sit a level too deep.
        if (i % 3 == 0) index += "<!-- <UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"gone\"></OBJECT> -->";
        // Even items open a nested list and odd ones close it, so the level is i % 2: k0 is at 0,
        // k1 at 1, k2 at 0 again.
        expected.push_back(std::to_string(i % 2) + " " + name + " -> " + local[1]);
        index += i % 2 ? "</UL>" : "<UL>";
    }
    Write("demo.hhk", index + "</UL>");
    CProjectManager manager;
    ASSERT_EQ(manager.OpenProject(ProjectFile()), 0);
    CXML data;
    data.SetTagName(u"Index");
    manager.GetActiveProject()->GetIndexData(&data);
    EXPECT_EQ(Lines(&data, false), expected);
}

TEST_F(ProjectTest, ContentsThatMergeThousandsOfFilesAreReadInLinearTime) {
    std::string contents = "<HTML><BODY><UL>";
    for (int i = 0; i < 20000; ++i)
        contents += "<LI><OBJECT type=\"text/sitemap\"><param name=\"Merge\" value=\"m" + std::to_string(i) + ".chm::/t.hhc\"></OBJECT>";
    // The one topic refers to the last merged file, in another case, so that a search through the
    // list for each name would have to go to its end.
    contents += "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Last\"><param name=\"Local\" value=\"M19999.CHM::/x.htm\">"
                "</OBJECT></UL></BODY></HTML>";
    Write("Demo.HHC", contents);
    CProjectManager manager;
    ASSERT_EQ(manager.OpenProject(ProjectFile()), 0);
    CXML toc;
    toc.SetTagName(u"TOC");
    manager.GetActiveProject()->GetTocData(&toc);
    // None of the 20000 merge entries appears as a topic; only the final item does.
    EXPECT_EQ(Lines(&toc, false), std::vector<std::string>{"0 Last -> merge/m19999/x.htm"});
    const CXML* merged = toc.GetChildByTagName(u"MergedFiles");
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->GetChildCount(), 20001);  // the project's other.chm, then the contents' files
}

// Thousands of topics over two lists, with repeats and empty ones: each page
// is taken once, in the order it first comes, and each missing one said once.
TEST_F(ProjectTest, ManyTopicsAreTakenOnceInTheOrderTheyFirstCome) {
    constexpr int kPages = 60;
    for (int k = 0; k < kPages; ++k) Write("many/p" + std::to_string(k) + ".htm", "<p>page</p>");
    CProjectManager manager;
    ASSERT_EQ(manager.OpenProject(ProjectFile()), 0);
    std::vector<std::string> pages, missing;
    // Builds one topic list, keeps what is expected of it in `pages` and `missing`, and hands it
    // to the manager. The expectations gather over both calls, so a page repeated in the second
    // list is not expected again.
    const auto take = [&](int count, const std::function<std::string(int)>& local) {
        CXML topics;
        for (int i = 0; i < count; ++i) {
            const std::string name = local(i);
            topics.AddChild(u"Item", u"")->SetAttr(u"Local", lumora::FromUtf8(name).c_str());
            // Pages p0 to p59 are on disk. A higher number or a "gone" name belongs with the
            // missing ones.
            const bool found = name.starts_with("many/p") && std::stoi(name.substr(6)) < kPages;
            std::vector<std::string>& list = found ? pages : missing;
            if (!name.empty() && std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
        }
        manager.ParseTopicsList(&topics);
    };
    // Multiples of 11 give an empty topic, other multiples of 13 a missing page. The rest step
    // through the pages by 7: i = 1 gives p7, i = 2 gives p14, and i = 9 wraps to p3.
    take(9000, [](int i) {
        if (i % 11 == 0) return std::string();
        if (i % 13 == 0) return "gone" + std::to_string(i % 7) + ".htm";
        return "many/p" + std::to_string(i * 7 % kPages) + ".htm";
    });
    // Numbers run up to 79, so that pages not on disk are mixed in: i = 0 gives p3, i = 6 gives
    // p69, which is missing, and i = 7 gives p0.
    take(5000, [](int i) { return "many/p" + std::to_string((i * 11 + 3) % (kPages + 20)) + ".htm"; });
    CStringArray files;
    manager.GetAllUsedHTMLTopicsFileName(files);
    std::vector<std::string> names;
    for (const CString& f : files) names.push_back(fs::relative(lumora::ToStdPath(f.View()), m_dir).generic_string());
    // The pages of [FILES] come behind those of the lists, so there may be more names than
    // expected pages. Without this check, the range taken below could run past the end.
    ASSERT_GE(names.size(), pages.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(pages.size())), pages);
    CStringArray said;
    manager.GetMissingTopics(said);
    std::vector<std::string> saidNames;
    for (const CString& local : said) saidNames.push_back(lumora::ToUtf8(local.View()));
    EXPECT_EQ(saidNames, missing);
}

TEST_F(ProjectTest, UsedTopicsAndCopyWithoutBrokenLinks) {
    CProjectManager manager;
    ASSERT_EQ(manager.OpenProject(ProjectFile()), 0);
    CXML toc, index, topics;
    manager.GetActiveProject()->GetTocData(&toc);
    manager.GetActiveProject()->GetIndexData(&index);
    for (CXML* data : {&toc, &index}) {
        const CXML* list = data->GetChildByTagName(u"Topics");
        for (int i = 0; i < list->GetChildCount(); ++i) topics.AddChild(list->GetChildAt(i)->Copy());
    }
    // Clears what the manager holds, so that the topics parsed next are the only ones in use.
    manager.ResetManager();
    manager.ParseTopicsList(&topics);
    CStringArray files;
    manager.GetAllUsedHTMLTopicsFileName(files);
    std::vector<std::string> names;
    for (const CString& f : files) names.push_back(fs::relative(lumora::ToStdPath(f.View()), m_dir).string());
    // The contents and the index spell the second page differently, but it is one file and is
    // listed once, by its name on disk.
    EXPECT_EQ(names, (std::vector<std::string>{"intro.htm", "pages/Second.htm"}));
    CStringArray missing;
    manager.GetMissingTopics(missing);
    // Only a page of the project itself can be missing. The topics in other.chm and unmerged.chm
    // are not reported.
    ASSERT_EQ(missing.GetSize(), 1);
    EXPECT_EQ(missing[0], CString(u"nowhere.htm"));

    const fs::path target = m_root / "out" / "source";
    const int copied = manager.CopyHelpElementsTo(CString(lumora::FromStdPath(target).Str()));
    EXPECT_GE(copied, 10);
    // A file is copied under each spelling that a link uses, since on a case-sensitive file system
    // "Pages/second.htm" and "pages/Second.htm" are two paths. Files reached only through other
    // pages or stylesheets, such as css/more.css, come along too.
    for (const char* expected : {"intro.htm", "pages/Second.htm", "Pages/second.htm", "pages/third.htm", "pages/frame.htm",
                                 "css/Style.css", "css/more.css", "img/logo one.png", "IMG/Logo One.png", "img/bg.gif",
                                 "img/paper.png"})
        EXPECT_TRUE(fs::exists(target / expected)) << expected;
    EXPECT_FALSE(fs::exists(target / "unused.htm"));
    // A shared page beside the project comes along into _parent/, with the link to it rewritten;
    // other files outside the project stay where they are.
    EXPECT_FALSE(fs::exists(m_root / "out" / "outside.htm"));
    EXPECT_TRUE(fs::exists(target / "_parent" / "outside.htm"));
    EXPECT_TRUE(fs::exists(target / "_parent" / "outside.css"));
    EXPECT_FALSE(fs::exists(target / "_parent" / "secret.txt"));
    EXPECT_FALSE(fs::exists(m_root / "out" / "secret.txt"));
    EXPECT_NE(Read(target / "intro.htm").find("href=\"_parent/outside.htm\""), std::string::npos);
    // A page whose links need no change is copied byte for byte.
    EXPECT_EQ(Read(target / "pages" / "frame.htm"), Read(m_dir / "pages" / "frame.htm"));
    // The filter lets everything through, so links that were broken in the source are reported too
    // and have to be listed below.
    const auto broken = lumora::project::testing::BrokenLocalLinks(target, [](const auto&, const auto&) { return true; });
    std::vector<std::string> brokenRefs;
    for (const auto& b : broken) brokenRefs.push_back(b.page + ": " + b.reference);
    std::sort(brokenRefs.begin(), brokenRefs.end());
    // Only the links that were broken in the project itself (the page is reached under both spellings of its folder).
    EXPECT_EQ(brokenRefs, (std::vector<std::string>{"Pages/third.htm: ../img/never.png", "intro.htm: ../../../../../../../etc/x.png",
                                                    "intro.htm: ../secret.txt", "pages/third.htm: ../img/never.png"}));
}

// A rewritten link escapes what would end the quotes or url(...) it stands in, and non-ASCII bytes.
TEST_F(ProjectTest, RewrittenLinksAreEscapedForWhereTheyStand) {
    Write("intro.htm", "<html><body><a href='../it%27s (1).htm'>q</a><a href=\"../\xC3\xA9t\xC3\xA9.htm\">e</a></body></html>");
    std::ofstream(m_root / "it's (1).htm") << "<p>quoted</p>";
    std::ofstream(m_root / "\xC3\xA9t\xC3\xA9.htm") << "<p>accented</p>";
    CProjectManager manager;
    ASSERT_EQ(manager.OpenProject(ProjectFile()), 0);
    CXML toc;
    manager.GetActiveProject()->GetTocData(&toc);
    manager.ParseTopicsList(toc.GetChildByTagName(u"Topics"));
    const fs::path target = m_root / "out";
    EXPECT_GT(manager.CopyHelpElementsTo(CString(lumora::FromStdPath(target).Str())), 0);
    EXPECT_TRUE(fs::exists(target / "_parent" / "it's (1).htm"));
    const std::string page = Read(target / "intro.htm");
    // The apostrophe would end the attribute's quotes and the parentheses would end a url(...), so
    // they become %27, %28 and %29, and the space %20.
    EXPECT_NE(page.find("href='_parent/it%27s%20%281%29.htm'"), std::string::npos) << page;
    // Each accented letter is two bytes in UTF-8 and gives two escapes, %C3%A9.
    EXPECT_NE(page.find("href=\"_parent/%C3%A9t%C3%A9.htm\""), std::string::npos) << page;
    for (const auto& broken : lumora::project::testing::BrokenLocalLinks(target, [](const auto&, const auto&) { return true; }))
        EXPECT_NE(broken.page, "intro.htm") << broken.reference;
}

TEST_F(ProjectTest, MapDataFromHeadersInlineDefinesAndAliases) {
    CProject project;
    ASSERT_EQ(project.Open(ProjectFile()), 0);
    const CXML* maps = project.GetHHPFile()->GetMapData();
    ASSERT_TRUE(maps);
    // Map files come in the order of [MAP], and inline defines stand under the project file's own
    // name. Values are written in decimal, so 0x65u gives 101 and 0x20 gives 32. IDH_SECOND gets
    // its topic from the included aliases.txt, IDH_NONE has no alias and an empty FILE, and
    // IDH_ORPHAN is left out because nothing defines it.
    EXPECT_EQ(lumora::xml::ToXmlText(*maps, {false, false}),
              "<MAP_DATA><MAP_FILE>" + (m_dir / "ids.h").string() +
                  "<IDH_INTRO ID=\"100\" FILE=\"intro.htm\"/><IDH_SECOND ID=\"101\" FILE=\"pages\\Second.htm\"/>"
                  "<IDH_NONE ID=\"102\" FILE=\"\"/></MAP_FILE><MAP_FILE>" + (m_dir / "demo.hhp").string() +
                  "<IDH_INLINE ID=\"32\" FILE=\"\"/></MAP_FILE></MAP_DATA>");
    CHHPFile* hhp = project.GetHHPFile();
    EXPECT_TRUE(hhp->MapFileExistInProject(CString(lumora::FromStdPath(m_dir / "ids.h").Str())));
    // The path is compared in normalized form, so "sub/.." drops out even though there is no
    // folder sub.
    EXPECT_TRUE(hhp->MapFileExistInProject(CString(lumora::FromStdPath(m_dir / "sub" / ".." / "ids.h").Str())));
    EXPECT_FALSE(hhp->MapFileExistInProject(CString(lumora::FromStdPath(m_dir / "other.h").Str())));
    CXML fresh;
    // A header that cannot be read gives 259 and adds nothing to the node passed in.
    EXPECT_EQ(hhp->ReadMapFileToXML(CString(lumora::FromStdPath(m_dir / "missing.h").Str()), &fresh), 259);
    EXPECT_EQ(fresh.GetChildCount(), 0);
}

TEST_F(ProjectTest, SavingUnchangedGivesTheSameBytesAndMapChangesTouchOnlyMapAndAlias) {
    CProject project;
    ASSERT_EQ(project.Open(ProjectFile()), 0);
    ASSERT_EQ(project.Save(), 0);
    EXPECT_EQ(Read(m_dir / "demo.hhp"), kHhp);

    CXML* maps = project.GetHHPFile()->GetMapData();
    // Changes IDH_NONE, the third define of ids.h. The topic is given as an absolute path and must
    // be saved relative to the project, with '\'.
    maps->GetChildAt(0)->GetChildAt(2)->SetAttr(u"FILE", CString(lumora::FromStdPath(m_dir / "pages" / "third.htm").Str()));
    auto added = std::make_unique<CXML>();
    added->SetTagName(u"MAP_FILE");
    added->SetValue(CString(lumora::FromStdPath(m_dir / "more.h").Str()));
    added->AddChild(u"IDH_MORE", u"")->SetAttr(u"ID", u"7");
    // release() gives up the node's ownership here, so the test must not delete it afterwards.
    project.HHP_AddIDMap(added.release());
    project.SetModified(1);
    ASSERT_EQ(project.Save(), 0);
    const std::string saved = Read(m_dir / "demo.hhp");
    // Only [MAP] and [ALIAS] differ from the original. The inline define is written in decimal,
    // the new header relative to the project, and the aliases in name order behind the include.
    // IDH_SECOND is not repeated, as aliases.txt already gives it, and IDH_ORPHAN is kept though
    // no header defines it.
    const std::string expected =
        kHhp.substr(0, kHhp.find("#include ids.h")) +
        "#include ids.h\r\n#define IDH_INLINE 32\r\n#include more.h\r\n\r\n[ALIAS]\r\n#include aliases.txt\r\n"
        "IDH_INTRO=intro.htm\r\nIDH_NONE=pages\\third.htm\r\nIDH_ORPHAN=gone.htm\r\n\r\n" +
        kHhp.substr(kHhp.find("[MERGE FILES]"));
    EXPECT_EQ(saved, expected);
    EXPECT_EQ(project.IsModified(), 0);

    // The saved project reads back with the same maps.
    CProject again;
    ASSERT_EQ(again.Open(ProjectFile()), 0);
    const CXML* mapFile = again.GetHHPFile()->GetMapData()->GetChildAt(0);
    EXPECT_EQ(mapFile->GetChildAt(2)->GetAttr(u"FILE"), CString(u"pages\\third.htm"));
    // The three are ids.h, the project file with its inline define, and more.h, which the test
    // itself does not write to disk.
    EXPECT_EQ(again.GetHHPFile()->GetMapData()->GetChildCount(), 3);
}

TEST_F(ProjectTest, AFailedSaveLeavesTheProjectAsItWas) {
    CProject project;
    ASSERT_EQ(project.Open(ProjectFile()), 0);
    project.GetHHPFile()->GetMapData()->GetChildAt(0)->GetChildAt(0)->SetAttr(u"FILE", u"other.htm");
    project.SetModified(1);
    CString error;
    {
        // The limit holds only inside this block. It has to be lifted before the checks below and
        // before other files are written.
        const lumora::testing::ScopedFileSizeLimit full(16);  // the disk fills up while the project is written
        EXPECT_EQ(project.Save(&error), 259);
    }
    EXPECT_NE(error.Find(u"demo.hhp"), -1);
    EXPECT_EQ(Read(m_dir / "demo.hhp"), kHhp);
    // The project still counts as modified, so the change is kept in memory and can be saved
    // later.
    EXPECT_EQ(project.IsModified(), 1);
}

// Notes the code of every notice in order, but only the data and the subject of the latest one. A
// notice without a hint is noted as 0.
class RecordingObserver : public CObserver {
public:
    int Update(CSubject* subject, void* hint) override {
        const auto* record = static_cast<tagSubjectHint*>(hint);
        codes.push_back(record ? static_cast<int>(record->dwCode) : 0);
        data = record ? record->pData : nullptr;
        last = subject;
        return 0;
    }
    std::vector<int> codes;
    void* data = nullptr;
    CSubject* last = nullptr;
};

TEST_F(ProjectTest, ObserversHearWhenMapDataIsReadAndCleared) {
    CHHPFile hhp;
    RecordingObserver observer;
    hhp.Attach(&observer);
    // Attached a second time on purpose: the single code expected after Open shows that an
    // observer is told once.
    hhp.Attach(&observer);
    ASSERT_EQ(hhp.Open(ProjectFile()), 0);
    // Code 37 comes when map data has been read and 38 when it is cleared. Reloading one header
    // gives 38 and then 37, closing the file 38 alone.
    EXPECT_EQ(observer.codes, std::vector<int>{37});
    EXPECT_EQ(observer.data, hhp.GetMapData());
    EXPECT_EQ(observer.last, &hhp);

    // A reloaded header keeps the topics assigned to names it still defines.
    CXML* ids = hhp.GetMapData()->GetChildAt(0);
    ids->GetChildAt(2)->SetAttr(u"FILE", u"kept.htm");
    Write("ids.h", "#define IDH_NONE 102\n#define IDH_NEW 103\n");
    hhp.UpdateMapFileData(CString(lumora::FromStdPath(m_dir / "ids.h").Str()));
    EXPECT_EQ(observer.codes, (std::vector<int>{37, 38, 37}));
    // The same node is filled again, so the pointer taken before the update stays valid. IDH_INTRO
    // and IDH_SECOND are gone, IDH_NONE keeps its assigned topic, and IDH_NEW is added.
    ASSERT_EQ(ids->GetChildCount(), 2);
    EXPECT_EQ(ids->GetChildAt(0)->GetAttr(u"FILE"), CString(u"kept.htm"));
    EXPECT_EQ(ids->GetChildAt(1)->GetAttr(u"ID"), CString(u"103"));

    hhp.Close();
    EXPECT_EQ(observer.codes, (std::vector<int>{37, 38, 37, 38}));
    hhp.Detach(&observer);
    ASSERT_EQ(hhp.Open(ProjectFile()), 0);
    // Opening would have added another 37; the count stays at four because the observer is
    // detached.
    EXPECT_EQ(observer.codes.size(), 4u);
}

TEST_F(ProjectTest, SitemapsInSubfoldersAndNamedByTheWindowOnly) {
    // There is no "Contents file" option; the sitemap is named only in the window's definition,
    // with '\' and in another case than on disk. The index field there is empty.
    Write("sub.hhp", "[OPTIONS]\nTitle=Sub\n\n[WINDOWS]\nmain=\"Sub\",\"Toc\\Sub.hhc\",,\"x.htm\"\n");
    Write("toc/sub.hhc", "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"P\"><param name=\"Local\" value=\"page.htm\">"
                         "</OBJECT><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"W\"><param name=\"URL\" value=\"http://w/\"></OBJECT></UL>");
    CProject project;
    ASSERT_EQ(project.Open(CString(lumora::FromStdPath(m_dir / "sub.hhp").Str())), 0);
    CXML toc;
    project.GetTocData(&toc);
    // Topics are relative to the folder of the sitemap, so "page.htm" becomes "toc/page.htm",
    // whether or not the page exists. A web address gets no prefix.
    EXPECT_EQ(Lines(&toc, false), (std::vector<std::string>{"0 P -> toc/page.htm", "0 W -> http://w/"}));
    EXPECT_EQ(toc.GetChildByTagName(u"MergedFiles"), nullptr);
    CXML index;
    project.GetIndexData(&index);
    // Without an index file there is still a "Topics" node, just an empty one, so callers need not
    // check for it.
    EXPECT_EQ(index.GetChildByTagName(u"Topics")->GetChildCount(), 0);
}

TEST_F(ProjectTest, FilesTheProjectNamesAreFoundWhereverTheyWereWritten) {
    using lumora::project::FindProjectFile;
    // Lies beside the project's folder, to be reached from it as "..\shared\common.h" in another
    // case.
    Write("../shared/Common.h", "#define X 1");
    struct Case {
        const char16_t* written;
        std::optional<fs::path> found;
    } cases[] = {
        {u"IDS.H", m_dir / "ids.h"},
        {u"\"ids.h\"", m_dir / "ids.h"},
        {u"C:\\Work\\Demo\\IDS.h", m_dir / "ids.h"},
        {u"\\\\server\\share\\ids.h", m_dir / "ids.h"},
        {u"..\\shared\\common.h", m_dir / ".." / "shared" / "Common.h"},
        {u"pages/../pages/second.htm", m_dir / "pages" / "Second.htm"},
        {u"C:\\Work\\none.h", std::nullopt},
        {u"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<fs::path> found = FindProjectFile(m_dir, c.written);
        // Both sides are normalized because a path that was found may still hold "..", which says
        // nothing about whether it is the right file.
        EXPECT_EQ(found ? std::optional<fs::path>(found->lexically_normal()) : std::nullopt,
                  c.found ? std::optional<fs::path>(c.found->lexically_normal()) : std::nullopt)
            << lumora::ToUtf8(c.written);
    }
}

TEST_F(ProjectTest, TopicListsTakenInTurnsGiveWhatOneListGives) {
    CProjectManager manager;
    ASSERT_EQ(manager.OpenProject(ProjectFile()), 0);
    CXML toc, index, both;
    manager.GetActiveProject()->GetTocData(&toc);
    manager.GetActiveProject()->GetIndexData(&index);
    for (CXML* data : {&toc, &index}) {
        const CXML* list = data->GetChildByTagName(u"Topics");
        for (int i = 0; i < list->GetChildCount(); ++i) both.AddChild(list->GetChildAt(i)->Copy());
    }
    // Puts the files in use and the missing topics into one list, so that a single comparison
    // covers the contents and the order of both.
    const auto used = [&] {
        CStringArray files, missing;
        manager.GetAllUsedHTMLTopicsFileName(files);
        manager.GetMissingTopics(missing);
        std::vector<CString> all(files.begin(), files.end());
        all.insert(all.end(), missing.begin(), missing.end());
        return all;
    };
    manager.ResetManager();
    manager.ParseTopicsList(&both);
    const std::vector<CString> together = used();
    // In turns, asked between them and with the first list again: the same, each once.
    manager.ResetManager();
    manager.ParseTopicsList(toc.GetChildByTagName(u"Topics"));
    // The answer is not needed here. Asking makes the manager work through the first list before
    // the second one arrives, which must not change the final result.
    used();
    manager.ParseTopicsList(index.GetChildByTagName(u"Topics"));
    manager.ParseTopicsList(toc.GetChildByTagName(u"Topics"));
    EXPECT_EQ(used(), together);
    // A reset forgets what the file system said: a page written since is found.
    CXML late;
    late.AddChild(u"Item", u"")->SetAttr(u"Local", u"Late.htm");
    manager.ParseTopicsList(&late);
    Write("late.htm", "<p>late</p>");
    // The folder was listed before the page was written, so the page still counts as missing and
    // stands last, spelled as the topic has it.
    EXPECT_EQ(used().back(), CString(u"Late.htm"));  // missing while the listing stands
    manager.ResetManager();
    manager.ParseTopicsList(&late);
    CStringArray files;
    manager.GetAllUsedHTMLTopicsFileName(files);
    ASSERT_GE(files.GetSize(), 1);  // the list's topics first, then [FILES]
    // After the reset the folder is read afresh. The file found has its name on disk, "late.htm",
    // not the topic's "Late.htm".
    EXPECT_EQ(lumora::ToStdPath(files[0].View()), m_dir / "late.htm");
}

TEST_F(ProjectTest, TopicsInThousandsOfMergedFilesAreToldApartInLinearTime) {
    // Each topic below merge/ once looked up every merged file on disk.
    std::string contents = "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"own\"><param name=\"Local\" value=\"intro.htm\">"
                           "</OBJECT>";
    // Each merged file is followed by a topic below merge/ that spells its name with a capital M,
    // so telling them apart has to ignore case. None of these pages exists on disk.
    for (int i = 0; i < 3000; ++i)
        contents += "<LI><OBJECT type=\"text/sitemap\"><param name=\"Merge\" value=\"m" + std::to_string(i) + ".chm::/t.hhc\"></OBJECT>"
                    "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"t\"><param name=\"Local\" value=\"merge/M" +
                    std::to_string(i) + "/x.htm\"></OBJECT>";
    Write("many.hhp", "[OPTIONS]\r\nContents file=many.hhc\r\n");
    Write("many.hhc", contents + "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"u\"><param name=\"Local\" value=\"merge/"
                                 "unmerged/y.htm\"></OBJECT></UL>");
    CProjectManager manager;
    ASSERT_NO_FATAL_FAILURE(OpenWithContentsTopics(manager, "many.hhp"));
    CStringArray files, missing;
    manager.GetAllUsedHTMLTopicsFileName(files);
    // Of about 3000 topics only intro.htm is a page of this project. Those inside merged files are
    // neither used files nor missing ones.
    ASSERT_EQ(files.GetSize(), 1);
    EXPECT_EQ(lumora::ToStdPath(files[0].View()).filename(), "intro.htm");
    manager.GetMissingTopics(missing);  // a merge/ path of no merged file is a topic like any other
    ASSERT_EQ(missing.GetSize(), 1);
    EXPECT_EQ(missing[0], CString(u"merge/unmerged/y.htm"));
    EXPECT_TRUE(manager.GetActiveProject()->IsMergedTopic(u"merge/m2999/x.htm"));
}

TEST_F(ProjectTest, WildcardFilesAndTopicsBesideTheProject) {
    // The patterns match in any case: the first finds the three pages, the second bg.gif. The
    // third names a folder that does not exist and simply matches nothing.
    Write("wild.hhp", "[OPTIONS]\r\nContents file=wild.hhc\r\n[FILES]\r\nPAGES\\*.HTM\r\nimg\\?g.gif\r\nnone\\*.htm\r\n");
    Write("wild.hhc", "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"O\"><param name=\"Local\" value=\"..\\outside.htm\"></OBJECT>"
                      "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"R\"><param name=\"Local\" value=\"/intro.htm\"></OBJECT>"
                      "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Q\"><param name=\"Local\" value=\"?q\"></OBJECT>"
                      "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"S\"><param name=\"Local\" value=\"//\"></OBJECT></UL>");
    CProjectManager manager;
    ASSERT_NO_FATAL_FAILURE(OpenWithContentsTopics(manager, "wild.hhp"));
    CStringArray files, missing;
    manager.GetAllUsedHTMLTopicsFileName(files);
    manager.GetMissingTopics(missing);
    std::vector<std::string> names;
    for (const CString& f : files) names.push_back(lumora::ToStdPath(f.View()).lexically_normal().lexically_relative(m_root).string());
    // "/intro.htm" is taken from the project's folder, while "?q" and "//" name no file and are
    // dropped without being reported missing. Matches of a wildcard come in name order, with the
    // capital S before the small letters. The image is no topic page, so it shows up only in the
    // copy below.
    EXPECT_EQ(names, (std::vector<std::string>{"outside.htm", "proj/intro.htm", "proj/pages/Second.htm", "proj/pages/frame.htm",
                                               "proj/pages/third.htm"}));
    EXPECT_EQ(missing.GetSize(), 0);
    const fs::path target = m_root / "out";
    manager.CopyHelpElementsTo(CString(lumora::FromStdPath(target).Str()));
    EXPECT_TRUE(fs::exists(target / "img" / "bg.gif"));
    EXPECT_TRUE(fs::exists(target / "_parent" / "outside.htm"));
    EXPECT_TRUE(fs::exists(target / "_parent" / "outside.css"));
}

TEST_F(ProjectTest, NamesTooLongForTheTargetRaiseTheFlag) {
    // With its extension the name has 244 characters, which is still within the 255 that common
    // file systems allow, so the file can exist in the project itself.
    const std::string longName(240, 'n');
    Write(longName + ".htm", "<p>long</p>");
    Write("demo.hhk", "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"n\"><param name=\"Local\" value=\"" +
                          longName + ".htm\"></OBJECT></UL>");
    CProjectManager manager;
    ASSERT_EQ(manager.OpenProject(ProjectFile()), 0);
    CXML index, topics;
    manager.GetActiveProject()->GetIndexData(&index);
    topics.AddChild(index.GetChildByTagName(u"Topics")->GetChildAt(0)->Copy());
    manager.ParseTopicsList(&topics);
    // A target so deep that the long name no longer fits into PATH_MAX.
    fs::path target = m_root / "out";
    while (target.native().size() < 3800) target /= std::string(200, 'd');
    // The flag belongs to an object shared by the whole process. It is cleared here so that only
    // this copy can raise it, and again at the end for the tests that follow.
    CDataBackboard::Instance()->SetFoundLongFilename(0);
    EXPECT_GT(manager.CopyHelpElementsTo(CString(lumora::FromStdPath(target).Str())), 0);
    EXPECT_EQ(CDataBackboard::Instance()->GetFoundLongFilename(), 1);
    // One name that does not fit does not stop the copy; the other files still arrive.
    EXPECT_TRUE(fs::exists(target / "intro.htm"));
    CDataBackboard::Instance()->SetFoundLongFilename(0);
}

// The topics in use plus the pages that the project's own topics list names.
void UseAllTopics(CProjectManager& manager) {
    // Both lists are joined into one before they are parsed, contents first, so pages are taken in
    // that order. Data without a "Topics" node is passed over.
    CXML toc, index, topics;
    manager.GetActiveProject()->GetTocData(&toc);
    manager.GetActiveProject()->GetIndexData(&index);
    for (CXML* data : {&toc, &index})
        if (const CXML* list = data->GetChildByTagName(u"Topics"))
            for (int i = 0; i < list->GetChildCount(); ++i) topics.AddChild(list->GetChildAt(i)->Copy());
    manager.ParseTopicsList(&topics);
}

std::string Joined(const std::vector<CString>& lines) {
    std::string text;
    for (const CString& line : lines) text += lumora::ToUtf8(line.View()) + "\n";
    return text;
}

// As a project unpacked from an archive may hold: links out of the project,
// to a folder and to a file; a link that stays inside is fine.
TEST_F(ProjectTest, CopyDecidesInsideTheProjectOnThePathWithLinksResolved) {
    fs::create_directories(m_root / "system");
    std::ofstream(m_root / "system" / "passwd") << "root:x:0:0";
    std::ofstream(m_root / "system" / "shadow") << "root:secret";
    // Two ways out of the project: a folder link, through which etc/shadow looks like a file
    // inside it, and a file link posing as a page. The third link, same.htm, points to a page of
    // the project and is allowed.
    fs::create_directory_symlink(m_root / "system", m_dir / "etc");
    fs::create_symlink(m_root / "system" / "passwd", m_dir / "notes.htm");
    fs::create_symlink("intro.htm", m_dir / "same.htm");
    Write("demo.hhk", "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"n\"><param name=\"Local\" value=\"notes.htm\">"
                      "<param name=\"Local\" value=\"etc/shadow\"><param name=\"Local\" value=\"same.htm\"></OBJECT></UL>");
    CProjectManager manager;
    ASSERT_EQ(manager.OpenProject(ProjectFile()), 0);
    UseAllTopics(manager);
    const HelpElementsReport report = manager.CopyHelpElements(CString(lumora::FromStdPath(m_root / "out").Str()));
    // `error` stays empty because the copy as a whole ran; files left out are enough to make
    // Succeeded() false.
    EXPECT_TRUE(report.error.IsEmpty());
    EXPECT_FALSE(report.Succeeded());
    const std::string leftOut = Joined(report.leftOut);
    EXPECT_NE(leftOut.find("notes.htm: a symbolic link leads it outside the project"), std::string::npos) << leftOut;
    EXPECT_NE(leftOut.find("shadow: a symbolic link leads it outside the project"), std::string::npos) << leftOut;
    EXPECT_FALSE(fs::exists(m_root / "out" / "notes.htm"));
    EXPECT_FALSE(fs::exists(m_root / "out" / "etc"));
    // The link is copied as the page it leads to, with the same rewritten links as the page
    // itself.
    EXPECT_EQ(Read(m_root / "out" / "same.htm"), Read(m_root / "out" / "intro.htm"));
    EXPECT_TRUE(fs::exists(m_root / "out" / "pages" / "third.htm"));
}

// Links that an earlier run or another tool left in the target are not followed out of it.
TEST_F(ProjectTest, CopyNeverWritesThroughLinksInTheTarget) {
    fs::create_directories(m_root / "victim");
    std::ofstream(m_root / "victim.htm") << "keep me";
    fs::create_directories(m_root / "out");
    // Both kinds of link stand where the copy wants to write: a folder it would put images in and
    // a page it would overwrite. Followed, they would change files outside the target.
    fs::create_directory_symlink(m_root / "victim", m_root / "out" / "img");
    fs::create_symlink(m_root / "victim.htm", m_root / "out" / "intro.htm");
    CProjectManager manager;
    ASSERT_EQ(manager.OpenProject(ProjectFile()), 0);
    UseAllTopics(manager);
    const HelpElementsReport report = manager.CopyHelpElements(CString(lumora::FromStdPath(m_root / "out").Str()));
    const std::string leftOut = Joined(report.leftOut);
    EXPECT_NE(leftOut.find("out/intro.htm: a symbolic link is in the way"), std::string::npos) << leftOut;
    // For the folder, the message names the link itself, not the images that would have gone below
    // it.
    EXPECT_NE(leftOut.find("out/img: a symbolic link is in the way"), std::string::npos) << leftOut;
    EXPECT_EQ(Read(m_root / "victim.htm"), "keep me");
    EXPECT_TRUE(fs::is_empty(m_root / "victim"));
    EXPECT_TRUE(fs::exists(m_root / "out" / "pages" / "Second.htm"));
    // The files that have no link in their way are still copied.
    EXPECT_GT(report.copied, 0);
}

// A topic that cannot be read is named, not counted as copied and not left out silently.
TEST_F(ProjectTest, CopyReportsAnUnreadableTopic) {
    // This page is reached through a link in pages/Second.htm, so the copy meets it while
    // following links, not in the topic lists.
    fs::permissions(m_dir / "pages" / "third.htm", fs::perms::none);
    // Root can read files whatever their permissions, so the failure tested here cannot be brought
    // about.
    if (::access((m_dir / "pages" / "third.htm").c_str(), R_OK) == 0) GTEST_SKIP() << "running as root: every file is readable";
    CProjectManager manager;
    ASSERT_EQ(manager.OpenProject(ProjectFile()), 0);
    UseAllTopics(manager);
    const HelpElementsReport report = manager.CopyHelpElements(CString(lumora::FromStdPath(m_root / "out").Str()));
    ASSERT_EQ(report.leftOut.size(), 1u) << Joined(report.leftOut);
    EXPECT_NE(Joined(report.leftOut).find("third.htm: Permission denied"), std::string::npos) << Joined(report.leftOut);
    EXPECT_FALSE(fs::exists(m_root / "out" / "pages" / "third.htm"));
}

// Files that cannot be written are named, not counted; a named pipe in the project does not block the copy.
TEST_F(ProjectTest, CopyReportsEveryFileItCouldNotWrite) {
    // Opening a pipe for reading waits for a writer, and there is none. If the copy opened it like
    // a page, this test would hang.
    ASSERT_EQ(::mkfifo((m_dir / "pages" / "pipe.htm").c_str(), 0600), 0);
    Write("pages/frame.htm", "<p>frame <a href=\"pipe.htm\">pipe</a></p>");
    CProjectManager manager;
    ASSERT_EQ(manager.OpenProject(ProjectFile()), 0);
    UseAllTopics(manager);
    HelpElementsReport report = manager.CopyHelpElements(CString(lumora::FromStdPath(m_root / "out").Str()));
    // The pipe is no regular file, so it is skipped without being reported, and the copy still
    // counts as a success.
    EXPECT_TRUE(report.Succeeded()) << Joined(report.leftOut);
    EXPECT_FALSE(fs::exists(m_root / "out" / "pages" / "pipe.htm"));
    const int copied = report.copied;
    EXPECT_GT(copied, 5);
    {
        // Even the smallest files of the project are three bytes long, so none of them fits under
        // a limit of one byte.
        const lumora::testing::ScopedFileSizeLimit full(1);  // every write fails, as on a full or read-only disk
        report = manager.CopyHelpElements(CString(lumora::FromStdPath(m_root / "again").Str()));
    }
    EXPECT_EQ(report.copied, 0);
    // Each file that the first copy wrote must now be named as left out: the two counts have to
    // add up, with nothing lost in between.
    EXPECT_EQ(report.leftOut.size(), static_cast<std::size_t>(copied)) << Joined(report.leftOut);
    EXPECT_NE(Joined(report.leftOut).find("cannot write"), std::string::npos);
    // The MFC-shaped call still gives the count.
    EXPECT_EQ(manager.CopyHelpElementsTo(CString(lumora::FromStdPath(m_root / "third").Str())), copied);
}

// Copied onto its own folder, a project stays byte for byte as it was (its
// rewritten links are not written over it); a target that holds an earlier
// copy is written over.
TEST_F(ProjectTest, CopyOntoTheProjectItselfLeavesItAsItWas) {
    CProjectManager manager;
    ASSERT_EQ(manager.OpenProject(ProjectFile()), 0);
    UseAllTopics(manager);
    const std::string intro = Read(m_dir / "intro.htm");
    const HelpElementsReport first = manager.CopyHelpElements(CString(lumora::FromStdPath(m_root / "out").Str()));
    // Makes sure that the copy does rewrite this page. Otherwise the final comparison with the
    // project's own page would prove nothing.
    ASSERT_NE(Read(m_root / "out" / "intro.htm"), intro);  // its link to the page beside the project is rewritten
    Write("intro.htm", intro + "<p>changed</p>");
    const HelpElementsReport again = manager.CopyHelpElements(CString(lumora::FromStdPath(m_root / "out").Str()));
    EXPECT_EQ(again.copied, first.copied);
    EXPECT_NE(Read(m_root / "out" / "intro.htm").find("changed"), std::string::npos);

    Write("intro.htm", intro);
    // Source and target are the same folder, so writing the rewritten page would damage the
    // project it is read from.
    const HelpElementsReport itself = manager.CopyHelpElements(CString(lumora::FromStdPath(m_dir).Str()));
    EXPECT_TRUE(itself.Succeeded()) << Joined(itself.leftOut);
    EXPECT_EQ(Read(m_dir / "intro.htm"), intro);
    EXPECT_EQ(itself.copied, first.copied);  // each file kept as it is counts as copied
}

// What is no project text fails to open instead of opening as an empty project.
TEST_F(ProjectTest, BinaryOrSectionlessFilesAreNoProjects) {
    std::string random(4096, '\0');
    // A fixed seed gives the same bytes in every run. The arithmetic is unsigned, so its overflow
    // wraps around as defined.
    unsigned state = 12345;
    for (char& c : random) c = static_cast<char>((state = state * 1103515245 + 12345) >> 16);
    const std::pair<std::string, std::string> cases[] = {
        {std::string(512, '\0'), "it holds binary data"},
        {random, "it holds binary data"},
        {"just some words\r\nand more\r\n", "it has no [OPTIONS], [FILES] or other section"},
    };
    for (const auto& [bytes, reason] : cases) {
        SCOPED_TRACE(reason);
        Write("bad.hhp", bytes);
        CProject project;
        CString error;
        EXPECT_EQ(project.Open(CString(lumora::FromStdPath(m_dir / "bad.hhp").Str()), &error), 259);
        // The message starts from the file's name and then gives the reason, so both parts are
        // checked.
        EXPECT_NE(error.Find(u"bad.hhp: not a help project file"), -1) << lumora::ToUtf8(error.View());
        EXPECT_NE(error.Find(CString(lumora::FromUtf8(reason))), -1) << lumora::ToUtf8(error.View());
    }
    // A file with nothing but a line end is accepted as an empty project; text without any
    // section, as above, is not.
    Write("empty.hhp", "\r\n");
    CProject empty;
    EXPECT_EQ(empty.Open(CString(lumora::FromStdPath(m_dir / "empty.hhp").Str())), 0);
}

// A contents or index file that is named but not found, or cannot be read, is said, not passed over.
TEST_F(ProjectTest, MissingContentsAndIndexFilesAreReported) {
    CProject project;
    ASSERT_EQ(project.Open(ProjectFile()), 0);
    EXPECT_TRUE(project.GetOpenWarnings().empty());
    // The contents file is now missing altogether, while a folder takes the index file's name. The
    // two failures must be told apart in the warnings.
    fs::remove(m_dir / "Demo.hhc");
    fs::remove(m_dir / "demo.hhk");
    fs::create_directory(m_dir / "demo.hhk");  // found, but no file to read
    // Neither failure keeps the project from opening. The warnings come in a fixed order, contents
    // before index.
    ASSERT_EQ(project.Open(ProjectFile()), 0);
    ASSERT_EQ(project.GetOpenWarnings().size(), 2u);
    EXPECT_EQ(project.GetOpenWarnings()[0], u"contents file Demo.HHC named by the project is not found");
    EXPECT_EQ(project.GetOpenWarnings()[1], CString(u"cannot read the index file " + lumora::FromStdPath(m_dir / "demo.hhk").Str()));
}

TEST_F(ProjectTest, UnreadableProjectSaysWhy) {
    CProjectManager manager;
    CString error;
    EXPECT_EQ(manager.OpenProject(CString(lumora::FromStdPath(m_dir / "none.hhp").Str()), &error), 259);
    // After a failed open there is no active project and its path is empty, so callers have to
    // check the pointer before using it.
    EXPECT_EQ(manager.GetActiveProject(), nullptr);
    EXPECT_TRUE(manager.GetActiveProjectPath().IsEmpty());
    EXPECT_NE(error.Find(u"none.hhp"), -1);
    // Without an open project the copy returns -1, which differs from a copy that ran and wrote no
    // file.
    EXPECT_EQ(manager.CopyHelpElementsTo(CString(lumora::FromStdPath(m_root / "out").Str())), -1);
}

TEST_F(ProjectTest, Utf16ProjectFileIsRefusedWithAReason) {
    // The length has to be given because the text holds zero bytes, at which a plain literal would
    // end: two bytes of byte order mark and nine characters of two bytes each make 20.
    std::ofstream(m_dir / "wide.hhp", std::ios::binary) << std::string("\xFF\xFE[\0O\0P\0T\0I\0O\0N\0S\0]\0", 20);
    CProjectManager manager;
    CString error;
    EXPECT_EQ(manager.OpenProject(CString(lumora::FromStdPath(m_dir / "wide.hhp").Str()), &error), 259);
    EXPECT_EQ(manager.GetActiveProject(), nullptr);
    // The reason must name the encoding. Every second byte here is zero, so a bare remark about
    // binary data would not tell the user what to change.
    EXPECT_NE(error.Find(u"UTF-16"), -1) << lumora::ToUtf8(error.View());
}

}  // namespace
