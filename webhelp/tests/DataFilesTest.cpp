// contentsdata.js and indexdata.js: the nesting of the contents, the start
// page, the icons collected, the index levels, and the escaping of every text.

#include "WebHelpTestSupport.h"

#include "webhelp/JavaScriptString.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

using namespace lumora::webhelp::testing;
using ::testing::HasSubstr;
using ::testing::Not;
using Access = CWebHelpHelperTestAccess;

namespace lumora::webhelp::testing {

// Runs the script with node and returns what it prints. Standard error is merged in, so a syntax
// error shows up in the compared text instead of vanishing. If the pipe can't be opened the result
// is empty.
std::string RunNode(const std::string& script) {
    TempFolder folder;
    const fs::path file = folder.Root() / "script.js";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before node reads it.
    std::ofstream(file) << script;
    const std::string command = "node " + file.string() + " 2>&1";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
        ::pclose(pipe);
    }
    return output;
}

}  // namespace lumora::webhelp::testing

namespace {

// Each test gets a new helper and folder. The two functions build a tree from the items, let the
// helper write it and return the text read back. Their file names are fixed, so a second call in
// one test overwrites the first file.
struct DataFilesTest : ::testing::Test {
    TempFolder folder;
    CWebHelpHelper helper;

    std::string Contents(std::initializer_list<Item> items) {
        const auto toc = MakeNode(u"TOC", items);
        const fs::path file = folder.Root() / "contentsdata.js";
        Access::OutputToc(helper, toc.get(), Text(file));
        return ReadUtf8Text(file);
    }
    std::string Index(std::initializer_list<Item> items) {
        const auto index = MakeNode(u"Index", items, false);
        const fs::path file = folder.Root() / "indexdata.js";
        Access::OutputIndex(helper, index.get(), Text(file));
        return ReadUtf8Text(file);
    }
};

TEST_F(DataFilesTest, ContentsNestByLevelWithTabsAndCommas) {
    // The last number of an item is its image, written plus one: 0, 1 and 2 become "1", "2" and
    // "3". B has no topic and gets null, and the bracket of A stays open until C returns to level
    // 0.
    EXPECT_EQ(Contents({{0, u"A", u"a.htm", 0}, {1, u"B", u"", 1}, {0, u"C", u"c\\c.htm", 2}}),
              "var ContentItems = [\r\n"
              "\t[\"A\", \"source/a.htm\", \"1\",\r\n"
              "\t\t[\"B\", null, \"2\"]\r\n"
              "\t],\r\n"
              "\t[\"C\", \"source/c/c.htm\", \"3\"]\r\n"
              "];\r\n\r\n"
              "var gInitURL = \"source/a.htm\"");
}

TEST_F(DataFilesTest, DeepItemsCloseEveryLevelAtTheEnd) {
    // Items given no image come out as "11", which is 10 plus one. Nothing follows C to lower the
    // level, so the end of the list must close both B and A.
    EXPECT_EQ(Contents({{0, u"A", u""}, {1, u"B", u""}, {2, u"C", u"c.htm"}}),
              "var ContentItems = [\r\n"
              "\t[\"A\", null, \"11\",\r\n"
              "\t\t[\"B\", null, \"11\",\r\n"
              "\t\t\t[\"C\", \"source/c.htm\", \"11\"]\r\n"
              "\t\t]\r\n"
              "\t]\r\n"
              "];\r\n\r\n"
              "var gInitURL = \"source/c.htm\"");
}

TEST_F(DataFilesTest, ALevelJumpOpensOneLevelAndTheFileStillLoads) {
    // The levels are 0, 2, 2, 0, 3. A jump of more than one may open only one array, or the
    // brackets would not match the items.
    const std::string js = Contents({{0, u"A", u""}, {2, u"B", u""}, {2, u"C", u""}, {0, u"D", u""}, {3, u"E", u""}});
    // B stands at position 2 but gets two tabs, the indent of a direct child of A.
    EXPECT_THAT(js, HasSubstr("\t[\"A\", null, \"11\",\r\n\t\t[\"B\""));
    // B and C are children of A; E of D: the tree holds exactly what was given.
    EXPECT_EQ(RunNode(js.substr(0, js.find("var gInitURL")) +
                      "\nconsole.log(JSON.stringify(ContentItems.map(i => [i[0], i.slice(3).map(c => c[0])])));"),
              "[[\"A\",[\"B\",\"C\"]],[\"D\",[\"E\"]]]\n");
}

// One item per level, each inside the one before.
std::unique_ptr<CXML> DeepNode(const WCHAR* tag, int levels) {
    // In the XML all items are siblings under Topics. The nesting comes from XPosition alone,
    // which grows by one with each item.
    auto node = std::make_unique<CXML>();
    node->SetTagName(tag);
    CXML* topics = node->AddChild(u"Topics", u"");
    for (int level = 0; level < levels; ++level) {
        CXML* child = topics->AddChild(u"Item", u"");
        child->SetAttr(u"XPosition", level);
        child->SetAttr(u"ImageNumber", -1);
        child->SetAttr(u"Name", u"n");
        child->SetAttr(u"Local", u"t.htm");
    }
    return node;
}

TEST_F(DataFilesTest, DeepTreesAreIndentedBoundedlyAndKeepEveryLevel) {
    constexpr int kLevels = 1500;  // what a script engine still parses nested
    const fs::path contents = folder.Root() / "contentsdata.js";
    Access::OutputToc(helper, DeepNode(u"TOC", kLevels).get(), Text(contents));
    const std::string js = ReadUtf8Text(contents);
    // The limit is 300,000 bytes. With one tab per level and no cap, the opening lines alone would
    // need 1 + 2 + ... + 1500 tabs, over 1.1 million.
    EXPECT_LT(js.size(), static_cast<std::size_t>(kLevels) * 200);  // linear in the items, not in their square
    // Ordinary depths keep their tabs, one per level.
    EXPECT_THAT(js, HasSubstr(",\r\n" + std::string(10, '\t') + "[\"n\""));
    // The indent stops growing at 64 tabs, while the brackets go on nesting below that depth.
    EXPECT_THAT(js, HasSubstr(",\r\n" + std::string(64, '\t') + "[\"n\""));
    EXPECT_THAT(js, ::testing::Not(HasSubstr(std::string(65, '\t'))));
    // Entry 3 of an item is its first child. Following it from the outermost item to the innermost
    // takes 1499 steps for 1500 levels, which shows that the capped indent lost no nesting.
    EXPECT_EQ(RunNode(js.substr(0, js.find("var gInitURL")) +
                      "\nlet d = 0; for (let i = ContentItems[0]; i[3]; i = i[3]) ++d; console.log(d);"),
              std::to_string(kLevels - 1) + "\n");

    const fs::path index = folder.Root() / "indexdata.js";
    Access::OutputIndex(helper, DeepNode(u"Index", kLevels).get(), Text(index));
    const std::string list = ReadUtf8Text(index);
    EXPECT_LT(list.size(), static_cast<std::size_t>(kLevels) * 200);
    // In the index the level is part of the name, as leading spaces, so the same cap of 64 also
    // limits the visible indent.
    EXPECT_THAT(list, HasSubstr("[\"" + std::string(10, ' ') + "n\""));
    EXPECT_THAT(list, HasSubstr("[\"" + std::string(64, ' ') + "n\""));
    EXPECT_THAT(list, ::testing::Not(HasSubstr(std::string(65, ' '))));
}

TEST_F(DataFilesTest, StartPageIsTheFirstItemWithATopic) {
    // Items without a topic are passed over, so the second item supplies the start page and the
    // third has no say.
    EXPECT_THAT(Contents({{0, u"No topic", u""}, {0, u"First", u"first.htm"}, {0, u"Second", u"second.htm"}}),
                HasSubstr("var gInitURL = \"source/first.htm\""));
    // With no topic anywhere the variable is still written, as an empty string.
    EXPECT_THAT(Contents({{0, u"None", u""}}), HasSubstr("var gInitURL = \"\""));
    // A bare fragment names no page: it would open the topic folder itself.
    EXPECT_THAT(Contents({{0, u"Intro", u"#Introduction"}, {1, u"Query", u"?x"}, {0, u"First", u"first.htm#top"}}),
                HasSubstr("var gInitURL = \"source/first.htm#top\""));
}

TEST_F(DataFilesTest, TheHelpsDefaultTopicIsTheStartPage) {
    const struct {
        const char16_t* defaultTopic;
        const char* start;
    } cases[] = {{u"book\\start.htm#here", "source/book/start.htm#here"},
                 {u"#only-a-fragment", "source/first.htm"},
                 {u"", "source/first.htm"}};
    for (const auto& c : cases) {
        // The first item holds only a fragment, so a default topic that can't be used must fall
        // back to first.htm and not to #Introduction.
        const auto toc = MakeNode(u"TOC", {{0, u"Intro", u"#Introduction"}, {0, u"First", u"first.htm"}});
        // For the empty case the attribute is not set at all, so that case covers help without a
        // default topic.
        if (*c.defaultTopic) toc->SetAttr(u"DefaultTopic", c.defaultTopic);
        const fs::path file = folder.Root() / "contentsdata.js";
        Access::OutputToc(helper, toc.get(), Text(file));
        EXPECT_THAT(ReadUtf8Text(file), HasSubstr(std::string("var gInitURL = \"") + c.start + "\""))
            << ToUtf8(std::u16string_view(c.defaultTopic));
    }
}

TEST_F(DataFilesTest, LocalNetworkAndWebTopicsAreNotPutInTheTopicFolder) {
    // A to E are absolute or web addresses and keep their own root. Backslashes still turn into
    // slashes, as in \\server\share\b.htm, which becomes //server/share/b.htm. F and G are
    // relative and must get a folder in front.
    const std::string js = Contents({{0, u"A", u"/usr/share/doc/a.htm"}, {0, u"B", u"\\\\server\\share\\b.htm"},
                                     {0, u"C", u"https://example.org/c.htm"}, {0, u"D", u"C:\\docs\\d.htm"},
                                     {0, u"E", u"WWW.example.org/e.htm"}, {0, u"F", u"sub/f.htm#x"}, {0, u"G", u"_g.htm"}});
    EXPECT_THAT(js, HasSubstr("\"/usr/share/doc/a.htm\""));
    EXPECT_THAT(js, HasSubstr("\"//server/share/b.htm\""));
    EXPECT_THAT(js, HasSubstr("\"https://example.org/c.htm\""));
    EXPECT_THAT(js, HasSubstr("\"C:/docs/d.htm\""));
    EXPECT_THAT(js, HasSubstr("\"WWW.example.org/e.htm\""));
    // This asks only for some folder before sub, without naming it; the check below rules out the
    // bare path.
    EXPECT_THAT(js, HasSubstr("/sub/f.htm#x\""));
    EXPECT_THAT(js, Not(HasSubstr("\"sub/f.htm#x\"")));
    EXPECT_THAT(js, Not(HasSubstr("\"_g.htm\"")));
}

TEST_F(DataFilesTest, IconsAreCollectedWithNoneAsTen) {
    // The two items with image -1 share the key 10, so three items leave two entries.
    Contents({{0, u"A", u"", -1}, {0, u"B", u"", 2}, {0, u"C", u"", -1}});
    CMapWordToPtr& images = Access::TocImages(helper);
    // Lookup needs somewhere to put the value, but only the presence of the key matters here.
    void* unused = nullptr;
    EXPECT_EQ(images.GetCount(), 2);
    EXPECT_TRUE(images.Lookup(10, unused));
    EXPECT_TRUE(images.Lookup(2, unused));
}

TEST_F(DataFilesTest, EmptyContentsAndIndexGiveEmptyArrays) {
    // Even without items both variables are defined.
    EXPECT_EQ(Contents({}), "var ContentItems = [\r\n];\r\n\r\nvar gInitURL = \"\"");
    EXPECT_EQ(Index({}), "var IndexItems = [\r\n];\r\n\r\n");
    // This node has no Topics child at all, unlike the empty lists above, and must give the same
    // text.
    CXML bare;
    bare.SetTagName(u"TOC");
    Access::OutputToc(helper, &bare, Text(folder.Root() / "bare.js"));
    EXPECT_EQ(ReadUtf8Text(folder.Root() / "bare.js"), "var ContentItems = [\r\n];\r\n\r\nvar gInitURL = \"\"");
}

TEST_F(DataFilesTest, IndexLevelsAreSpacesInsideTheName) {
    // Level 2 puts two spaces inside the quotes. An item without a topic gets an empty string
    // here, where the contents file has null.
    EXPECT_EQ(Index({{0, u"top", u"a\\b.htm"}, {2, u"sub", u""}}),
              "var IndexItems = [\r\n"
              "[\"top\", \"source/a/b.htm\"],\r\n"
              "[\"  sub\", \"\"]];\r\n\r\n");
}

// A large index is written in pieces: read back, it holds every item once, in order.
TEST_F(DataFilesTest, ALargeIndexReadsBackWholeAndInOrder) {
    const auto index = MakeNode(u"Index", {}, false);
    CXML* topics = index->GetChildByTagName(u"Topics");
    constexpr int kItems = 10'000;
    // Level and address repeat with different periods, 3 and 97, so a lost, doubled or moved item
    // no longer fits its index.
    for (int i = 0; i < kItems; ++i) {
        CXML* item = topics->AddChild(u"Item", u"");
        item->SetAttr(u"XPosition", i % 3);
        item->SetAttr(u"Name", (u"k" + FromUtf8(std::to_string(i))).c_str());
        item->SetAttr(u"Local", (u"p" + FromUtf8(std::to_string(i % 97)) + u".htm").c_str());
    }
    const fs::path file = folder.Root() / "indexdata.js";
    Access::OutputIndex(helper, index.get(), Text(file));
    const std::string text = ReadUtf8Text(file);
    // 4095 % 3 is 0 and 4095 % 97 is 21, so k4095 has no indent and p21.htm. The next item has one
    // space and p22.htm.
    EXPECT_THAT(text, HasSubstr("[\"k4095\", \"source/p21.htm\"],\r\n[\" k4096\", \"source/p22.htm\"],\r\n"));
    // The script rebuilds each expected entry from its index. bad keeps the first index that
    // differs and stays -1 if none does, so the output also tells where a failure begins.
    const std::string printed = RunNode(text +
                                        "let bad = -1;\n"
                                        "IndexItems.forEach((e, i) => { if (e[0] !== ' '.repeat(i % 3) + 'k' + i || "
                                        "e[1] !== 'source/p' + (i % 97) + '.htm') bad = bad < 0 ? i : bad; });\n"
                                        "console.log(IndexItems.length, bad);");
    EXPECT_EQ(printed, std::to_string(kItems) + " -1\n");
}

// Names, paths and titles reach the browser as the same text, whatever they hold.
TEST_F(DataFilesTest, HostileTextsReadBackUnchanged) {
    const std::u16string hostile = u"back\\slash \"quoted\" 'single' line\r\nbreak\u2028\u2029 </script><b>x</b>";
    // Double quotes in a name come back as single quotes; all else in it is unchanged. In the
    // address below the double quotes stay.
    const std::u16string expected = u"back\\slash 'quoted' 'single' line\r\nbreak\u2028\u2029 </script><b>x</b>";
    const std::string toc = Contents({{0, hostile, u"a b/it's \"x\".htm"}});
    const std::string index = Index({{0, hostile, u"x\\y.htm"}});
    // A raw </script would end a script element early if the text stood inside one. Node alone
    // would not notice, so the written text is checked as well.
    EXPECT_THAT(toc, ::testing::Not(HasSubstr("</script")));
    EXPECT_THAT(index, ::testing::Not(HasSubstr("</script")));
    const std::string printed = RunNode(toc + ";\n" + index +
                                        ";\nconsole.log(JSON.stringify([ContentItems[0][0], ContentItems[0][1], "
                                        "IndexItems[0][0], IndexItems[0][1]]));");
    const std::string name = ToUtf8(expected);
    std::string json;  // what JSON.stringify prints for the expected texts
    // JSON.stringify prints U+2028, U+2029 and single quotes as they are, so for this text only
    // the backslash, double quote, carriage return and line feed need an escape.
    for (const char c : name) {
        if (c == '\\') json += "\\\\";
        else if (c == '"') json += "\\\"";
        else if (c == '\r') json += "\\r";
        else if (c == '\n') json += "\\n";
        else json += c;
    }
    EXPECT_EQ(printed, "[\"" + json + "\",\"source/a b/it's \\\"x\\\".htm\",\"" + json + "\",\"source/x/y.htm\"]\n");
}

// Plain runs are copied whole; everything else is escaped or replaced code point by code point.
TEST(JavaScriptStringText, EscapesOnlyWhatMustBe) {
    // A slash is escaped only right after <, so "/start" stays while "</c>" changes. Surrogate
    // pairs pass whole, but a lone half and the noncharacters U+FFFE and U+FFFF become U+FFFD. The
    // line separators are escaped because older JavaScript ends a string literal at them.
    const struct {
        std::u16string in;
        std::u16string out;
    } cases[] = {
        {u"plain text \u00E9\u4E2D\uE000\uFFFD", u"plain text \u00E9\u4E2D\uE000\uFFFD"},
        {u"a/b </c> <", u"a/b <\\/c> <"},
        {u"/start", u"/start"},
        {u"q\"'\\", u"q\\\"\\'\\\\"},
        {u"\r\n\t\x01\x7F\u2028\u2029", u"\\r\\n\\t\\u0001\\u007F\\u2028\\u2029"},
        {u"pair \U0001F600 end", u"pair \U0001F600 end"},
        {std::u16string(u"lone \xD800 x \xDC00"), u"lone \uFFFD x \uFFFD"},
        {u"\uFFFE\uFFFF.", u"\uFFFD\uFFFD."},
    };
    for (const auto& c : cases) {
        // The text already in the output must survive, since the function appends.
        std::u16string out = u"kept:";
        lumora::webhelp::AppendJavaScriptStringText(out, c.in);
        EXPECT_EQ(out, u"kept:" + c.out) << ToUtf8(c.in);
    }
}

TEST_F(DataFilesTest, AFileThatCannotBeCreatedIsNotedAsUnwritten) {
    const auto toc = MakeNode(u"TOC", {{0, u"A", u"a.htm"}});
    // The parent folder doesn't exist, so creating the file fails. The call must still return, and
    // the helper must record the full path exactly once.
    const CString missing = Text(folder.Root() / "no-such-folder" / "contentsdata.js");
    Access::OutputToc(helper, toc.get(), missing);
    const CStringArray unwritten = helper.GetUnwrittenFiles();
    ASSERT_EQ(unwritten.GetSize(), 1);
    EXPECT_EQ(unwritten[0], missing);
}

}  // namespace
