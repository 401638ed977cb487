// Writing help projects: sitemap files that read back as written, new
// projects made through the model, items added under a contents item, and
// contents that are never written outside the project or through a link.
#include "app/project/Sitemap.h"
#include "app/project/SitemapWriter.h"
#include "host/CHHPFile.h"
#include "host/CIndex.h"
#include "host/CProject.h"
#include "host/CTOC.h"
#include "host/CXML.h"
#include "platform/core/FileSystemPath.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using lumora::sitemap::ContentsItem;
using lumora::sitemap::IndexItem;
using lumora::test::ReadFileBytes;

// Flattens items to one line each, such as "1/10 Own image []", so a single string comparison
// covers level, image, name and target, and a failure prints both lists readably.
std::string ItemsText(const std::vector<ContentsItem>& items) {
    std::string text;
    for (const ContentsItem& item : items)
        text += std::to_string(item.level) + "/" + std::to_string(item.imageNumber) + " " + lumora::ToUtf8(item.name) + " [" +
                lumora::ToUtf8(item.local) + "]\n";
    return text;
}

TEST(SitemapWriter, ContentsAndIndexReadBackAsWritten) {
    // The items mix the cases a writer can lose: markup characters and quotes in a name, non-ASCII
    // text, a target with a space and a fragment, an empty target, a third level, and image
    // numbers both set and -1.
    const std::vector<ContentsItem> items{
        {0, 0, u"Book & <more> \"quoted\"", u"a.htm"},
        {1, -1, u"Caf\u00e9 \u6982\u8981", u"sub/b c.htm#x"},
        {1, 10, u"Own image", u""},
        {2, -1, u"Deeper", u"d.htm"},
        {0, -1, u"Page", u"e.htm"},
        {0, 4, u"Page with an image", u"f.htm"},
    };
    const std::string text = lumora::sitemap::WriteContents(items, {u"other.chm::/other.hhc"});
    const lumora::sitemap::Sitemap map = lumora::sitemap::Parse(text, 1252);
    EXPECT_EQ(map.codePage, 65001u);  // declared, so never read in a legacy code page
    EXPECT_EQ(ItemsText(lumora::sitemap::ContentsItems(map)), ItemsText(items));
    // The merged entry goes in with its "::/other.hhc" part and comes back as the file name alone.
    EXPECT_EQ(lumora::sitemap::MergedFiles(map), std::vector<std::u16string>{u"other.chm"});

    const std::vector<IndexItem> keywords{{0, u"alpha & beta", u"a.htm"}, {1, u"sub", u"b.htm#fm2"}, {0, u"see also", u""}};
    const std::vector<IndexItem> back = lumora::sitemap::IndexItems(lumora::sitemap::Parse(lumora::sitemap::WriteIndex(keywords), 0));
    // Must stop the test on a mismatch, since the loop below indexes keywords by the size of back.
    ASSERT_EQ(back.size(), keywords.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].level, keywords[i].level);
        EXPECT_EQ(back[i].name, keywords[i].name);
        EXPECT_EQ(back[i].local, keywords[i].local);
    }
}

// Indentation stops at a small depth: twice the levels, twice the bytes.
TEST(SitemapWriter, ADeepTreeStaysLinearInSize) {
    // Builds a single chain, each item one level below the one before, so depth grows with the
    // item count.
    const auto deep = [](int levels) {
        std::vector<ContentsItem> items;
        for (int level = 0; level < levels; ++level) items.push_back({level, -1, u"x", u"x.htm"});
        return items;
    };
    const std::string text = lumora::sitemap::WriteContents(deep(5000), {});
    // The limit is 2.1 times the smaller text, multiplied before dividing to stay in integers:
    // 1000 bytes would allow 2100. Indentation that followed the level without a cap would make
    // the size grow nearly fourfold.
    EXPECT_LT(lumora::sitemap::WriteContents(deep(10000), {}).size(), text.size() * 21 / 10);
    EXPECT_EQ(lumora::sitemap::ContentsItems(lumora::sitemap::Parse(text, 0)).size(), 5000u);
}

struct ProjectWrite : ::testing::Test {
    fs::path folder;
    void SetUp() override {
        // Each test gets a folder named after itself, so files of one test don't mix with
        // another's. The test info is null unless a test is running, which holds in SetUp.
        folder = lumora::test::OutputFolder(fs::path("project-write") / ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
};

// A "Topics" node of items as the contents take them.
std::unique_ptr<CXML> Topics(const std::vector<std::pair<int, const char16_t*>>& items) {
    auto topics = std::make_unique<CXML>();
    topics->SetTagName(u"Topics");
    // Each pair is a level and a name; the target is derived from the name, so "A" points to
    // "A.htm".
    for (const auto& [level, name] : items) {
        CXML* item = topics->AddChild(u"Item", u"");
        item->SetAttr(u"XPosition", level);
        item->SetAttr(u"ImageNumber", -1);
        item->SetAttr(u"Name", name);
        item->SetAttr(u"Local", CString(name) + u".htm");
    }
    return topics;
}

std::string TocText(CProject& project) {
    CXML toc;
    toc.SetTagName(u"TOC");
    project.GetTocData(&toc);
    std::string text;
    const CXML* topics = toc.GetChildByTagName(u"Topics");
    // Without a Topics child the loop doesn't run and the text stays empty.
    for (int i = 0; topics && i < topics->GetChildCount(); ++i) {
        const CXML& item = *topics->GetChildAt(i);
        text += std::to_string(item.GetAttrInt(u"XPosition")) + " " + lumora::ToUtf8(item.GetAttr(u"Name").View()) + "\n";
    }
    return text;
}

TEST_F(ProjectWrite, ANewProjectIsSavedAndReadBackWithItsOptionsFilesAndContents) {
    CProject project;
    ASSERT_EQ(project.Create(lumora::FromStdPath(folder / "new.hhp")), 0);
    project.GetTocObject()->InsertTopics(*Topics({{0, u"A"}, {1, u"A1"}, {0, u"B"}}));
    // Under A (item 0): after its own child, one level deeper; B's child at the end of B.
    project.GetTocObject()->InsertTopics(*Topics({{0, u"A2"}, {1, u"A2x"}}), 0);
    // The index counts items in the flat list: after the insertion above it reads A, A1, A2, A2x,
    // B, so B is item 4. The levels passed in are relative to the parent, which turns B1's 0 into
    // 1.
    project.GetTocObject()->InsertTopics(*Topics({{0, u"B1"}}), 4);
    project.GetIndexObject()->InsertTopics(*Topics({{0, u"k\u00e9y"}}));
    CStringArray files;
    files.Add(u"A.htm");
    files.Add(u"a.HTM");  // the same file
    files.Add(u"caf\u00e9.htm");
    EXPECT_EQ(project.GetHHPFile()->AddFiles(files), 2);
    project.GetHHPFile()->SetOption(u"Title", u"T\u00eftle");
    project.GetHHPFile()->SetOption(u"title", u"Title");  // replaces, whatever the case
    EXPECT_TRUE(project.IsModified());
    CString error;
    ASSERT_EQ(project.Save(&error), 0) << lumora::ToUtf8(error.View());
    EXPECT_FALSE(project.IsModified());
    const std::string hhp = ReadFileBytes(folder / "new.hhp");
    // Compares exact bytes: CRLF line ends, UTF-8 names, the later spelling of the title key, and
    // contents and index files named after the project.
    EXPECT_EQ(hhp, "[OPTIONS]\r\ntitle=Title\r\nContents file=new.hhc\r\nIndex file=new.hhk\r\n\r\n[FILES]\r\nA.htm\r\ncaf\xC3\xA9.htm\r\n");

    // A second object reads from disk, so nothing held in memory by the first can satisfy the
    // checks.
    CProject back;
    ASSERT_EQ(back.Open(lumora::FromStdPath(folder / "new.hhp")), 0);
    EXPECT_EQ(TocText(back), "0 A\n1 A1\n1 A2\n2 A2x\n0 B\n1 B1\n");
    EXPECT_EQ(TocText(back), TocText(project));
    CXML index;
    index.SetTagName(u"Index");
    back.GetIndexData(&index);
    EXPECT_EQ(lumora::ToUtf8(index.GetChildAt(0)->GetChildAt(0)->GetAttr(u"Name").View()), "k\xC3\xA9y");
    EXPECT_EQ(back.GetHHPFile()->GetFiles().GetSize(), 2);
}

TEST_F(ProjectWrite, ContentsInASubfolderKeepTheirPathsWhenSavedAgain) {
    fs::create_directories(folder / "toc");
    // The temporary stream closes at the end of the statement, so the file is complete before Open
    // reads it.
    std::ofstream(folder / "p.hhp") << "[OPTIONS]\r\nContents file=toc\\p.hhc\r\n";
    std::ofstream(folder / "toc" / "p.hhc") << lumora::sitemap::WriteContents({{0, -1, u"Here", u"here.htm"}}, {});
    CProject project;
    ASSERT_EQ(project.Open(lumora::FromStdPath(folder / "p.hhp")), 0);
    project.GetTocObject()->InsertTopics(*Topics({{0, u"More"}}));
    ASSERT_EQ(project.Save(), 0);
    CProject back;
    ASSERT_EQ(back.Open(lumora::FromStdPath(folder / "p.hhp")), 0);
    CXML toc;
    toc.SetTagName(u"TOC");
    back.GetTocData(&toc);
    const CXML* topics = toc.GetChildByTagName(u"Topics");
    ASSERT_EQ(topics->GetChildCount(), 2);
    // Targets in the file are relative to its own folder but read back relative to the project.
    // Writing the project-relative form on save would give "toc/toc/here.htm" here.
    EXPECT_EQ(lumora::ToUtf8(topics->GetChildAt(0)->GetAttr(u"Local").View()), "toc/here.htm");
}

// A project naming its contents outside its folder, or through a link, does
// not get that file written: Save fails and says so.
TEST_F(ProjectWrite, ContentsAreNeverWrittenOutsideTheProjectOrThroughALink) {
    fs::create_directories(folder / "p");
    std::ofstream(folder / "outside.hhc") << "keep";
    std::ofstream(folder / "target.hhc") << "keep";
    // The link itself lies inside the project folder, so a check of the named path alone would let
    // it through to target.hhc.
    fs::create_symlink(folder / "target.hhc", folder / "p" / "link.hhc");
    for (const char* named : {"..\\outside.hhc", "link.hhc"}) {
        // Opening the stream truncates p.hhp, so each round names just one contents file.
        std::ofstream(folder / "p" / "p.hhp") << "[OPTIONS]\r\nContents file=" << named << "\r\n";
        CProject project;
        ASSERT_EQ(project.Open(lumora::FromStdPath(folder / "p" / "p.hhp")), 0);
        project.GetTocObject()->InsertTopics(*Topics({{0, u"X"}}));
        CString error;
        EXPECT_NE(project.Save(&error), 0) << named;
        EXPECT_NE(lumora::ToUtf8(error.View()).find("it is not written"), std::string::npos) << lumora::ToUtf8(error.View());
    }
    // A failing result from Save isn't enough; the bytes show that neither file was touched before
    // the refusal.
    EXPECT_EQ(ReadFileBytes(folder / "outside.hhc"), "keep");
    EXPECT_EQ(ReadFileBytes(folder / "target.hhc"), "keep");
}

}  // namespace
