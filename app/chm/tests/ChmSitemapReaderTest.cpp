/*
 * Runs the sitemap reader over fixture archives and over small archives built on the spot, and
 * compares what lands in the XML with literal lists. Most tests go through Read, which fills a
 * fresh node, and then through ItemsOf and MergedFilesOf, which flatten the node into values that
 * gtest can compare and print. For built archives, Param, SitemapEntry, Sitemap and SystemFile
 * compose the stored texts, WriteUncompressedChm packs them, and WriteBytes puts the result into a
 * TempFolder, which must outlive the reads. Other tests call the text and path helpers directly,
 * or check the storage tree that CCHMFileRW reports.
 */
#include "app/chm/ChmSitemapReader.h"
#include "app/chm/ChmSystemInfo.h"
#include "app/chm/tests/ChmTestWriter.h"
#include "app/chm/tests/TestFiles.h"
#include "host/CCHMFileRW.h"
#include "host/CIndex.h"
#include "host/CTOC.h"
#include "platform/core/CodePage.h"

#include <gtest/gtest.h>

using namespace lumora::chm::testing;
using lumora::chm::ReadSitemapToXML;
using lumora::chm::SitemapKind;

namespace {

struct Item {
    int level;
    int image;  // contents only
    std::u16string name;
    std::u16string local;
    bool operator==(const Item&) const = default;
};

// gtest prints a failed comparison with this operator. The names are converted to UTF-8 because a
// narrow stream cannot take UTF-16 text.
std::ostream& operator<<(std::ostream& out, const Item& item) {
    return out << item.level << " " << item.image << " " << lumora::ToUtf8(item.name) << " -> " << lumora::ToUtf8(item.local);
}

// A node without a Topics element gives the same empty list as one whose Topics is empty. A test
// that cares about the difference has to look the element up itself, as the one for an unreadable
// file does.
std::vector<Item> ItemsOf(const CXML& node) {
    std::vector<Item> items;
    const CXML* topics = node.GetChildByTagName(u"Topics");
    if (!topics) return items;
    for (int i = 0; i < topics->GetChildCount(); ++i) {
        const CXML* item = topics->GetChildAt(i);
        // The -9 stands for a missing ImageNumber. It has to differ from -1, which contents
        // entries really carry, so every index item expected with -9 also asserts that the
        // attribute is absent.
        items.push_back({item->GetAttrInt(u"XPosition"), item->HasAttr(u"ImageNumber") ? item->GetAttrInt(u"ImageNumber") : -9,
                         item->GetAttr(u"Name").Str(), item->GetAttr(u"Local").Str()});
    }
    return items;
}

// As with ItemsOf, a missing list and an empty one both come back empty.
std::vector<std::u16string> MergedFilesOf(const CXML& node) {
    std::vector<std::u16string> files;
    if (const CXML* list = node.GetChildByTagName(u"MergedFiles"))
        for (int i = 0; i < list->GetChildCount(); ++i) files.push_back(list->GetChildAt(i)->GetAttr(u"FileName").Str());
    return files;
}

// The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
// value. On failure the path is reported and the test goes on with whatever the node holds.
// Callers may pass *Read(...) straight to ItemsOf: the temporary node lives to the end of the full
// expression and the strings are copied out.
std::unique_ptr<CXML> Read(const fs::path& chm, SitemapKind kind) {
    auto node = std::make_unique<CXML>();
    node->SetTagName(kind == SitemapKind::Contents ? u"TOC" : u"Index");
    EXPECT_TRUE(ReadSitemapToXML(U16(chm), kind, *node)) << chm;
    return node;
}

// The fixture covers nesting and headings. "Introduction" has no page of its own, so its local is
// empty, and its two children stand one level deeper; the index goes down to level 2 with "really
// first".
TEST(ChmSitemapReader, ContentsAndIndexOfAPlainFile) {
    const fs::path chm = Fixture("plain/plain.chm");
    EXPECT_EQ(ItemsOf(*Read(chm, SitemapKind::Contents)), (std::vector<Item>{
                  {0, -1, u"Welcome", u"topics/welcome.htm"},
                  {0, 0, u"Introduction", u""},
                  {1, -1, u"First steps", u"topics/intro/first.htm"},
                  {1, -1, u"Second steps", u"topics/intro/second.htm"},
                  {0, -1, u"An \"empty\" page", u"topics/empty.htm"},
              }));
    const auto index = Read(chm, SitemapKind::Index);
    EXPECT_EQ(ItemsOf(*index), (std::vector<Item>{
                  {0, -9, u"steps", u"topics/intro/first.htm"},
                  {1, -9, u"first", u"topics/intro/first.htm"},
                  {2, -9, u"really first", u"topics/intro/first.htm"},
                  {1, -9, u"second", u"topics/intro/second.htm"},
                  {0, -9, u"welcome", u"topics/welcome.htm"},
              }));
    // An archive that merges nothing gets no MergedFiles element at all, which MergedFilesOf alone
    // could not show.
    EXPECT_EQ(index->GetChildByTagName(u"MergedFiles"), nullptr);
}

// The two items of sub.chm must appear between the main file's own entries, before "Last", and
// with merge/sub/ before their locals. "Sub topic by link" is the main file's own entry; it only
// points into the other archive, and so it gets the same path.
TEST(ChmSitemapReader, MergedContentsStandWhereTheyAreMerged) {
    const fs::path chm = Fixture("merged/main.chm");
    const auto toc = Read(chm, SitemapKind::Contents);
    EXPECT_EQ(ItemsOf(*toc), (std::vector<Item>{
                  {0, 0, u"Main", u"main.htm"},
                  {1, -1, u"Sub topic by link", u"merge/sub/subtopic.htm"},
                  {0, 0, u"Sub topic", u"merge/sub/subtopic.htm"},
                  {1, -1, u"Deep", u"merge/sub/deeper/deep.htm"},
                  {0, -1, u"Last", u"last.htm"},
              }));
    EXPECT_EQ(MergedFilesOf(*toc), std::vector<std::u16string>{U16(Fixture("merged/sub.chm")).Str()});
    // The index has no merge point: the merged file's index follows the main one.
    const auto index = Read(chm, SitemapKind::Index);
    EXPECT_EQ(ItemsOf(*index), (std::vector<Item>{
                  {0, -9, u"main", u"main.htm"},
                  {0, -9, u"last", u"last.htm"},
                  {0, -9, u"sub", u"merge/sub/subtopic.htm"},
                  {0, -9, u"deep", u"merge/sub/deeper/deep.htm"},
              }));
    EXPECT_EQ(MergedFilesOf(*index), MergedFilesOf(*toc));
}

// Only main.chm is copied, so of the five contents items the two that come from sub.chm drop out
// and three stay. The link into sub.chm keeps its extraction path even though that archive is
// absent, and the list of merged files then holds the bare name instead of a full path.
TEST(ChmSitemapReader, AMergedFileThatIsNotBesideTheMainOneIsNamedOnly) {
    TempFolder box;
    fs::copy_file(Fixture("merged/main.chm"), box.Root() / "main.chm");
    const auto toc = Read(box.Root() / "main.chm", SitemapKind::Contents);
    EXPECT_EQ(ItemsOf(*toc).size(), 3u);
    EXPECT_EQ(ItemsOf(*toc)[1].local, u"merge/sub/subtopic.htm");
    EXPECT_EQ(MergedFilesOf(*toc), std::vector<std::u16string>{u"sub.chm"});
}

// The byte E9 at the end of the folder name is not valid UTF-8 by itself, so the path must survive
// the conversion to UTF-16 and back before sub.chm can be opened. Five items, not three, show that
// it was.
TEST(ChmSitemapReader, AMergedFileBesideTheMainOneIsFoundInAFolderNamedInLatin1) {
    TempFolder box;
    const fs::path odd = box.Root() / "caf\xE9";
    fs::create_directories(odd);
    fs::copy_file(Fixture("merged/main.chm"), odd / "main.chm");
    fs::copy_file(Fixture("merged/sub.chm"), odd / "sub.chm");
    const auto toc = Read(odd / "main.chm", SitemapKind::Contents);
    EXPECT_EQ(ItemsOf(*toc).size(), 5u);
    EXPECT_EQ(MergedFilesOf(*toc), std::vector<std::u16string>{U16(odd / "sub.chm").Str()});
}

// Each archive is checked through both its contents and its index, so the choice of code page has
// to hold for either kind of sitemap.
TEST(ChmSitemapReader, SitemapsWithoutACharsetAreReadInTheLanguagesCodePage) {
    const fs::path chm = Fixture("cjk/cjk.chm");
    EXPECT_EQ(ItemsOf(*Read(chm, SitemapKind::Contents)), (std::vector<Item>{
                  {0, 0, u"\u5f00\u59cb", u"start.htm"},
                  {1, -1, u"\u7b2c\u4e8c\u4e2a\u4e3b\u9898", u"topic2.htm"},
              }));
    EXPECT_EQ(ItemsOf(*Read(chm, SitemapKind::Index)), (std::vector<Item>{
                  {0, -9, u"\u5e2e\u52a9", u"start.htm"},
                  {1, -9, u"\u4e3b\u9898", u"topic2.htm"},
              }));
    // Traditional Chinese (0x7C04): Big5, whose bytes read as GBK would give other characters.
    const fs::path big5 = Fixture("big5/big5.chm");
    EXPECT_EQ(ItemsOf(*Read(big5, SitemapKind::Contents)), (std::vector<Item>{
                  {0, 0, u"開始", u"start.htm"},
                  {1, -1, u"說明主題", u"topic2.htm"},
              }));
    EXPECT_EQ(ItemsOf(*Read(big5, SitemapKind::Index)), (std::vector<Item>{{0, -9, u"關鍵字", u"topic2.htm"}}));
}

// Builds the bytes of a #SYSTEM file: a four-byte version, then records of a two-byte code, a
// two-byte length and the text with its closing NUL. The length counts that NUL, so "toc.hhc" is
// stored with length 8. Only the low length byte is filled in, which limits a text to 254
// characters.
std::string SystemFile(const std::string& contents, const std::string& index, const std::string& defaultTopic = {}) {
    // The explicit length is needed because construction from a plain C string would stop at the
    // first NUL.
    std::string bytes("\3\0\0\0", 4);  // version
    const auto record = [&](char code, const std::string& text) {
        bytes += std::string{code, '\0', static_cast<char>(text.size() + 1), '\0'} + text + '\0';
    };
    record(0, contents);
    record(1, index);
    // An empty default topic leaves its record out, whereas an empty contents or index name is
    // still written, as a record holding just the NUL.
    if (!defaultTopic.empty()) record(2, defaultTopic);
    return bytes;
}

std::string Sitemap(const std::string& items) { return "<HTML><BODY><UL>" + items + "</UL></BODY></HTML>"; }

// The LI is left open, so a UL that the caller appends after an entry nests below it.
std::string SitemapEntry(const std::string& params) { return "<LI><OBJECT type=\"text/sitemap\">" + params + "</OBJECT>"; }

// The value goes in unescaped and must therefore hold no double quote.
std::string Param(const std::string& name, const std::string& value) {
    return "<param name=\"" + name + "\" value=\"" + value + "\">";
}

// The stored topic is matched to a file without regard to case, slash direction or a leading
// slash, and the result takes the file's own spelling: "Sub\Page.htm#part" becomes
// "sub/page.htm#part" with its fragment kept. A missing page, a bare fragment and a web address
// name no stored file and give nothing.
TEST(ChmSitemapReader, TheContentsCarryTheDefaultTopicThatTheFileStores) {
    const struct {
        const char* defaultTopic;
        const char16_t* expected;  // empty: no attribute
    } cases[] = {{"Sub\\Page.htm#part", u"sub/page.htm#part"}, {"/sub/page.htm", u"sub/page.htm"},
                 {"missing.htm", u""},                        {"#part", u""},
                 {"http://example.org/", u""}};
    for (const auto& c : cases) {
        TempFolder box;
        WriteBytes(box.Root() / "help.chm",
                   WriteUncompressedChm({{"/#SYSTEM", SystemFile("toc.hhc", "", c.defaultTopic)},
                                         {"/toc.hhc", Sitemap(SitemapEntry(Param("Name", "first") + Param("Local", "a.htm")))},
                                         {"/a.htm", "a"},
                                         {"/sub/page.htm", "page"}}));
        const auto toc = Read(box.Root() / "help.chm", SitemapKind::Contents);
        EXPECT_EQ(toc->GetAttr(u"DefaultTopic"), c.expected) << c.defaultTopic;
        // The archive has no index, yet Read expects success here too: an absent index is not an
        // error.
        EXPECT_FALSE(Read(box.Root() / "help.chm", SitemapKind::Index)->HasAttr(u"DefaultTopic"));
    }
}

// Language 0 stands for an unknown language. Its expected value is asked for at run time, since
// the ANSI code page may differ between machines.
TEST(ChmSystemInfo, TextsAreInTheLanguagesCodePageElseTheAnsiOne) {
    const struct {
        DWORD languageId;
        unsigned codePage;
    } cases[] = {{0x0409, 1252}, {0x0411, 932}, {0x0804, 936}, {0x0404, 950}, {0x0419, 1251}, {0, lumora::codepage::AnsiCodePage()}};
    for (const auto& c : cases) {
        lumora::chm::ChmSystemInfo info;
        info.languageId = c.languageId;
        EXPECT_EQ(lumora::chm::TextCodePage(info), c.codePage) << std::hex << c.languageId;
    }
}

TEST(ChmSitemapReader, StoredNamesAreReadAsUtf8OrInTheLanguagesCodePage) {
    // chmcmd keeps a UTF-8 project's bytes; Microsoft's compiler writes the code page.
    EXPECT_EQ(lumora::chm::DecodeStoredText("\xD0\xA1\xD0\xBF\xD1\x80\xD0\xB0\xD0\xB2\xD0\xBA\xD0\xB0", 1251), u"Справка");
    // The byte D1 opens a two-byte UTF-8 sequence, but EF cannot continue one, so the text is not
    // UTF-8 and code page 1251 applies. The line before holds valid UTF-8 and must ignore that
    // code page.
    EXPECT_EQ(lumora::chm::DecodeStoredText("\xD1\xEF\xF0\xE0\xE2\xEA\xE0", 1251), u"Справка");
    EXPECT_EQ(lumora::chm::DecodeStoredText("\xC4nderung.htm", 1252), u"Änderung.htm");
    EXPECT_EQ(lumora::chm::DecodeStoredText("plain.hhc", 1252), u"plain.hhc");

    // The decoy /a.hhc is stored first. If the UTF-8 name from #SYSTEM did not match its file,
    // falling back on the first contents file would yield "other" and fail the test.
    TempFolder box;
    const std::string utf8Name = "\xD0\xBE\xD0\xB3\xD0\xBB.hhc";  // "огл.hhc"
    WriteBytes(box.Root() / "named.chm",
               WriteUncompressedChm({{"/#SYSTEM", SystemFile(utf8Name, "")},
                                     {"/a.hhc", Sitemap(SitemapEntry(Param("Name", "other") + Param("Local", "a.htm")))},
                                     {"/" + utf8Name, Sitemap(SitemapEntry(Param("Name", "named") + Param("Local", "b.htm")))}}));
    EXPECT_EQ(ItemsOf(*Read(box.Root() / "named.chm", SitemapKind::Contents)), (std::vector<Item>{{0, -1, u"named", u"b.htm"}}));
}

// The merge point stands between alpha and omega, so beta must come out between them. It is
// spelled Other.chm while the file on disk is other.chm, and the local takes the spelling on disk:
// "b\b.htm" becomes "merge/other/b/b.htm". The merge points name .hhc files, but an index read
// takes the other archive's index.
TEST(ChmSitemapReader, IndexMergePointsPlaceTheMergedIndexAndCyclesEnd) {
    TempFolder box;
    WriteBytes(box.Root() / "main.chm",
               WriteUncompressedChm({{"/#SYSTEM", SystemFile("main.hhc", "keys.hhk")},
                                     {"/keys.hhk", Sitemap(SitemapEntry(Param("Name", "alpha") + Param("Local", "a.htm")) +
                                                           SitemapEntry(Param("Merge", "Other.chm::/other.hhc")) +
                                                           SitemapEntry(Param("Name", "omega") + Param("Local", "/z.htm")))}}));
    // No #SYSTEM: its first .hhk serves; it merges the main file back, which is not followed.
    WriteBytes(box.Root() / "other.chm",
               WriteUncompressedChm({{"/other.hhk", Sitemap(SitemapEntry(Param("Name", "beta") + Param("Local", "b\\b.htm")) +
                                                            "<UL>" + SitemapEntry(Param("Merge", "main.chm::/main.hhc")) + "</UL>")}}));
    const auto index = Read(box.Root() / "main.chm", SitemapKind::Index);
    EXPECT_EQ(ItemsOf(*index), (std::vector<Item>{
                  {0, -9, u"alpha", u"a.htm"},
                  {0, -9, u"beta", u"merge/other/b/b.htm"},
                  {0, -9, u"omega", u"z.htm"},
              }));
    // The main file is merged back by other.chm but is not listed, as it is the file being read.
    EXPECT_EQ(MergedFilesOf(*index), std::vector<std::u16string>{U16(box.Root() / "other.chm").Str()});
}

// None of the 20000 files exists, so each is listed by name. No time limit is checked: comparing
// every new name with all earlier ones would take about 200 million comparisons and show up as a
// slow run.
TEST(ChmSitemapReader, ThousandsOfMergedFilesAreReadInLinearTime) {
    std::string items;
    for (int i = 0; i < 20000; ++i) items += SitemapEntry(Param("Merge", "m" + std::to_string(i) + ".chm::/t.hhc"));
    TempFolder box;
    WriteBytes(box.Root() / "many.chm", WriteUncompressedChm({{"/t.hhc", Sitemap(items)}, {"/t.hhk", Sitemap(items)}}));
    for (const SitemapKind kind : {SitemapKind::Contents, SitemapKind::Index}) {
        const auto node = Read(box.Root() / "many.chm", kind);
        EXPECT_EQ(MergedFilesOf(*node).size(), 20000u);
    }
}

// Both classes are entry points to the same reading, so their lists must agree with the reader's
// own; the contents are compared item by item, the index by its count.
TEST(ChmSitemapReader, TheContentsAndIndexObjectsReadCompiledHelp) {
    CXML toc, index;
    CTOC().GetTocDataFromCHMFile(U16(Fixture("merged/main.chm")), &toc, 1);
    CIndex().GetIndexDataFromCHMFile(U16(Fixture("merged/main.chm")), &index, 1);
    EXPECT_EQ(ItemsOf(toc), ItemsOf(*Read(Fixture("merged/main.chm"), SitemapKind::Contents)));
    EXPECT_EQ(ItemsOf(index).size(), 4u);
    EXPECT_EQ(MergedFilesOf(toc).size(), 1u);
}

// Even on failure the node gets an empty Topics element, so a caller can walk the result without
// checking for it first.
TEST(ChmSitemapReader, AnUnreadableFileGivesAnEmptyList) {
    CXML node;
    EXPECT_FALSE(ReadSitemapToXML(U16(Fixture("no-such.chm")), SitemapKind::Contents, node));
    ASSERT_NE(node.GetChildByTagName(u"Topics"), nullptr);
    EXPECT_EQ(node.GetChildByTagName(u"Topics")->GetChildCount(), 0);
}

TEST(ChmSitemapReader, ASitemapThatCannotBeReadIsAnErrorWithTheReason) {
    // The stored contents run past the end of the (cut) file; an index is not there at all.
    std::string bytes = WriteUncompressedChm({{"/a.htm", "a"}, {"/toc.hhc", std::string(1000, ' ')}});
    // The writer puts file bytes last and in the order given. After the single byte of a.htm come
    // the 1000 bytes of toc.hhc, so the cut leaves just 500 of them while the directory still
    // claims 1000.
    bytes.resize(bytes.size() - 500);
    TempFolder box;
    WriteBytes(box.Root() / "cut.chm", bytes);
    CXML contents;
    const lumora::Expected<void> read = lumora::chm::ReadSitemap(U16(box.Root() / "cut.chm"), SitemapKind::Contents, contents);
    ASSERT_FALSE(read);
    EXPECT_NE(read.GetError().message.find("its contents file /toc.hhc cannot be read"), std::string::npos)
        << read.GetError().message;
    EXPECT_EQ(ItemsOf(contents), std::vector<Item>{});
    CXML index;
    // Unlike the damaged contents, an index that the archive does not have reads as a success with
    // no items.
    EXPECT_TRUE(lumora::chm::ReadSitemap(U16(box.Root() / "cut.chm"), SitemapKind::Index, index));
    EXPECT_EQ(ItemsOf(index), std::vector<Item>{});
}

// A plain relative local gets the prefix, but one that names its archive ignores it:
// "other.chm::/b.htm" goes to merge/other/ even under the prefix merge/sub/. Naming the main
// archive itself adds no folder, and web addresses and drive paths pass through unchanged.
TEST(ChmSitemapReader, LocalsBecomePathsInTheExtractionFolder) {
    struct Case {
        const char16_t* local;
        const char16_t* prefix;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"topics\\a.htm", u"", u"topics/a.htm"},
        {u"/topics/a.htm#part", u"", u"topics/a.htm#part"},
        {u"a.htm", u"merge/sub/", u"merge/sub/a.htm"},
        {u"sub.chm::/a.htm", u"", u"merge/sub/a.htm"},
        {u"ms-its:Other.CHM::/x/b.htm", u"", u"merge/Other/x/b.htm"},
        {u"its:other.chm::/b.htm", u"", u"merge/other/b.htm"},
        {u"mk:@MSITStore:c:\\help\\other.chm::/b.htm", u"merge/sub/", u"merge/other/b.htm"},
        {u"main.chm::/own.htm", u"", u"own.htm"},
        {u"http://example.com/a.htm", u"", u"http://example.com/a.htm"},
        {u"Z:/shared/file.txt", u"", u"Z:/shared/file.txt"},
        {u"  ", u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lumora::chm::LocalForExtraction(c.local, c.prefix, u"main"), c.expected) << lumora::ToUtf8(c.local);
}

// Folders appear as nested elements, with Local holding the full stored path and a closing slash.
// The checks fix the Type values as 0 for a folder, 1 for the style sheet and 3 for a page.
TEST(ChmStorage, TheStorageTreeHasFoldersPagesAndFiles) {
    CCHMFileRW reader;
    ASSERT_TRUE(reader.OpenCHMFile(U16(Fixture("plain/plain.chm"))));
    CXML root;
    ASSERT_TRUE(reader.ReadAllStorageInfoToXML(&root));
    const CXML* topics = nullptr;
    // The folder is looked up by its path, so the test does not depend on the order of the root's
    // children.
    for (int i = 0; i < root.GetChildCount(); ++i)
        if (root.GetChildAt(i)->GetAttr(u"Local") == u"/topics/") topics = root.GetChildAt(i);
    ASSERT_NE(topics, nullptr);
    EXPECT_EQ(CString(topics->GetTagName()), u"Folder");
    EXPECT_EQ(topics->GetAttrInt(u"Type"), 0);
    ASSERT_EQ(topics->GetChildCount(), 3);  // empty.htm, intro/, welcome.htm
    const CXML* intro = topics->GetChildAt(1);
    EXPECT_EQ(intro->GetAttr(u"Local"), u"/topics/intro/");
    ASSERT_EQ(intro->GetChildCount(), 2);
    EXPECT_EQ(intro->GetChildAt(0)->GetAttr(u"Local"), u"/topics/intro/first.htm");
    EXPECT_EQ(intro->GetChildAt(0)->GetAttrInt(u"Type"), 3);
    EXPECT_EQ(intro->GetChildAt(0)->GetAttrInt(u"Size"), 99);
    for (int i = 0; i < root.GetChildCount(); ++i) {
        const CXML* item = root.GetChildAt(i);
        if (item->GetAttr(u"Local") == u"/style.css") {
            EXPECT_EQ(item->GetAttrInt(u"Type"), 1);
        }
        // The archive's internal files must not show up among the user's files.
        EXPECT_NE(item->GetAttr(u"Local"), u"/#SYSTEM");
    }
    // Once closed, the reader must report failure instead of an old tree.
    reader.CloseCHMFile();
    EXPECT_FALSE(reader.ReadAllStorageInfoToXML(&root));
}

}  // namespace
