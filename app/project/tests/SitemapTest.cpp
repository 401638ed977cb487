/*
 * Feeds hand-written sitemap text to the parser and compares the entries that come out. Parse
 * turns bytes and a fallback code page into a Sitemap, from which ContentsItems, IndexItems and
 * MergedFiles each take their own view. The helpers build the text of an entry and flatten results
 * into a form that can be compared and printed. The later tests vary the length of the pieces in
 * which Parse reads the text and require the result not to depend on it.
 */
#include "app/project/Sitemap.h"
#include "app/project/tests/TestPrint.h"

#include <gtest/gtest.h>

namespace {

using namespace lumora::sitemap;

// The arguments are pasted in as they are, so entities and raw bytes reach the parser untouched.
// The extra text lands inside the object, after Local, which is where further parameters belong.
std::string Item(const char* name, const char* local, const char* extra = "") {
    return std::string("<LI> <OBJECT type=\"text/sitemap\">\n<param name=\"Name\" value=\"") + name +
           "\">\n<param name=\"Local\" value=\"" + local + "\">" + extra + "\n</OBJECT>\n";
}

// Common form for contents and index items. The index tests put 0 in the image field, as they do
// not check it.
struct Flat {
    int level;
    int image;
    std::u16string name;
    std::u16string local;
    bool operator==(const Flat&) const = default;
};
void PrintTo(const Flat& f, std::ostream* os) {
    *os << "{" << f.level << ", " << f.image << ", " << lumora::ToUtf8(f.name) << ", " << lumora::ToUtf8(f.local) << "}";
}

// The code page is a fallback: a byte order mark or a declaration in the text takes precedence, as
// the encoding test below shows.
std::vector<Flat> Contents(const std::string& bytes, unsigned codePage = 1252) {
    std::vector<Flat> flat;
    for (const ContentsItem& i : ContentsItems(Parse(bytes, codePage)))
        flat.push_back({i.level, i.imageNumber, i.name, i.local});
    return flat;
}

// Both layouts must give the same levels, which follow the depth of the lists. With no ImageNumber
// given, an entry that has a child list gets image 0 and a leaf gets -1, so A and B differ from C
// and D.
TEST(Sitemap, NestingAsWorkshopWritesItAndAsBrowsersNestIt) {
    // The Workshop writes a child list after the item; other tools put it inside the <LI>.
    const std::string workshop = "<UL>" + Item("A", "a.htm") + "<UL>" + Item("B", "b.htm") + "<UL>" +
                                 Item("C", "c.htm") + "</UL></UL>" + Item("D", "d.htm") + "</UL>";
    // Item brings its own <LI>, so B and C follow a doubled or unclosed one. That must not add a
    // level. A also has its Local before its Name, an order that must not matter.
    const std::string nested = "<ul><li><object type=\"text/sitemap\"><param name=\"Local\" value=\"a.htm\">"
                               "<param name=\"Name\" value=\"A\"></object><ul><li>" + Item("B", "b.htm") +
                               "<ul>" + Item("C", "c.htm") + "</li></ul></li></ul></li>" + Item("D", "d.htm") + "</ul>";
    const std::vector<Flat> expected = {
        {0, 0, u"A", u"a.htm"}, {1, 0, u"B", u"b.htm"}, {2, -1, u"C", u"c.htm"}, {0, -1, u"D", u"d.htm"}};
    EXPECT_EQ(Contents(workshop), expected);
    EXPECT_EQ(Contents(nested), expected);
}

// Three entries must survive at level 0. The two early </UL> may not push the level below zero, a
// new <OBJECT> ends the one left open before it, and the <UL> inside the comment opens nothing.
TEST(Sitemap, BrokenStructureIsForgiven) {
    // Unclosed OBJECT, unbalanced lists, stray text and tags, an entry outside any list.
    const std::string text =
        "<!DOCTYPE HTML><html><body>< 3 & x <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Top\">"
        "</UL></UL><UL><LI><OBJECT type=\"text/sitemap\"><param name=Name value=Bare>"
        "<LI><OBJECT type='text/sitemap'><PARAM NAME='name' VALUE='Quoted'><!-- <UL> --></OBJECT><UL";
    const std::vector<Flat> expected = {{0, -1, u"Top", u""}, {0, -1, u"Bare", u""}, {0, -1, u"Quoted", u""}};
    EXPECT_EQ(Contents(text), expected);
    EXPECT_TRUE(Contents("").empty());
    // An object of another type is no entry, even though it has a Name.
    EXPECT_TRUE(Contents("<ul><li><object type=\"text/site properties\"><param name=\"Name\" value=\"x\"></object>").empty());
}

// ImageNumber counts from one and the result from zero: 11 becomes 10 and 1 becomes 0. Known
// entities are decoded, while &nosuch; and the &amp without a semicolon stay as written. Local
// keeps its backslash and %20, since paths are decoded elsewhere, and URL is used where there is
// no Local. Merge entries do not show up among the contents items.
TEST(Sitemap, ParametersImagesEntitiesAndMergePoints) {
    const std::string text = "<OBJECT type=\"text/site properties\"><param name=\"ImageType\" value=\"Folder\"></OBJECT><UL>" +
                             Item("Tom &amp; Jerry &#39;s&#x263a; &nosuch; &amp", "dir\\p%20q.htm#s", "<param name=\"ImageNumber\" value=\"11\">") +
                             Item("Book image", "b.htm", "<param name=\"ImageNumber\" value=\"1\">") +
                             "<LI><OBJECT type=\"text/sitemap\"><param name=\"Merge\" value=\"other.chm::/other.hhc\"></OBJECT>" +
                             "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Web\"><param name=\"URL\" value=\"http://x/\"></OBJECT>" +
                             "<LI><OBJECT type=\"text/sitemap\"><param name=\"Merge\" value=\"ms-its:Other.CHM::/x.hhc\"></OBJECT>" +
                             "<LI><OBJECT type=\"text/sitemap\"><param name=\"Merge\" value=\"mk:@MSITStore:third.chm::/x.hhc\"></OBJECT></UL>";
    const Sitemap map = Parse(text, 1252);
    ASSERT_EQ(map.properties.size(), 1u);
    EXPECT_EQ(map.properties[0].value, u"Folder");
    const std::vector<Flat> expected = {
        {0, 10, u"Tom & Jerry 's☺ &nosuch; &amp", u"dir\\p%20q.htm#s"}, {0, 0, u"Book image", u"b.htm"}, {0, -1, u"Web", u"http://x/"}};
    EXPECT_EQ(Contents(text), expected);
    // The prefixes ms-its: and mk:@MSITStore: are taken off before comparing. Other.CHM then
    // equals other.chm ignoring case, and the first spelling is the one kept.
    EXPECT_EQ(MergedFiles(map), (std::vector<std::u16string>{u"other.chm", u"third.chm"}));
}

// The result keeps the order and spelling of the first occurrence. No time is measured, but 100000
// entries would cost some 2.5 billion comparisons if each name were searched for in a plain list,
// which shows as a very slow test.
TEST(Sitemap, ManyMergedFilesAreListedOnceEachInLinearTime) {
    std::string text = "<UL>";
    for (int round = 0; round < 2; ++round)  // the second round repeats every name in upper case
        for (int i = 0; i < 50000; ++i)
            text += "<LI><OBJECT type=\"text/sitemap\"><param name=\"Merge\" value=\"" + std::string(round ? "M" : "m") +
                    std::to_string(i) + ".chm::/t.hhc\"></OBJECT>";
    const std::vector<std::u16string> files = MergedFiles(Parse(text + "</UL>", 1252));
    ASSERT_EQ(files.size(), 50000u);
    EXPECT_EQ(files.front(), u"m0.chm");
    EXPECT_EQ(files.back(), u"m49999.chm");
}

// The file is what stands before the double colon, without its protocol prefix but with its folder
// and case. One slash after the colons is dropped, and a fragment stays in the path.
TEST(Sitemap, CompiledHelpReferences) {
    struct Case {
        const char16_t* text;
        const char16_t* file;
        const char16_t* path;
    } cases[] = {{u"a.chm::/x.htm", u"a.chm", u"x.htm"}, {u"ms-its:Dir\\A.CHM::/sub/x.htm#f", u"Dir\\A.CHM", u"sub/x.htm#f"},
                 {u"mk:@MSITStore:a.chm::/x.htm", u"a.chm", u"x.htm"}, {u"its:a.chm::x.htm", u"a.chm", u"x.htm"},
                 {u"a.chm::", u"a.chm", u""}};
    for (const Case& c : cases) {
        const auto reference = ParseCompiledHelpReference(c.text);
        ASSERT_TRUE(reference) << lumora::ToUtf8(c.text);
        EXPECT_EQ(reference->file, c.file);
        EXPECT_EQ(reference->path, c.path);
    }
    // A path may be empty, as in the last case above, but a missing double colon or an empty file
    // name gives no reference.
    EXPECT_FALSE(ParseCompiledHelpReference(u"x.htm"));
    EXPECT_FALSE(ParseCompiledHelpReference(u"ms-its:::/x.htm"));
}

// The first Name is the keyword and the later ones are topic titles, so both items of the first
// object are called stack. An entry that has just a See Also still gives one item, with an empty
// local.
TEST(Sitemap, IndexEntriesGiveOneItemPerTopic) {
    const std::string text =
        "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"stack\">"
        "<param name=\"Name\" value=\"Align a stack\"><param name=\"Local\" value=\"align.html\">"
        "<param name=\"Name\" value=\"Image stack\"><param name=\"Local\" value=\"stack.html\"></OBJECT>"
        "<UL>" + Item("sub", "sub.html") + "</UL>"
        "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"see\"><param name=\"See Also\" value=\"stack\"></OBJECT></UL>";
    std::vector<Flat> flat;
    for (const IndexItem& i : IndexItems(Parse(text, 1252))) flat.push_back({i.level, 0, i.name, i.local});
    const std::vector<Flat> expected = {
        {0, 0, u"stack", u"align.html"}, {0, 0, u"stack", u"stack.html"}, {1, 0, u"sub", u"sub.html"}, {0, 0, u"see", u""}};
    EXPECT_EQ(flat, expected);
}

// Here the keyword comes in a Keyword parameter instead of Name and must be read the same way,
// entities included.
TEST(Sitemap, IndexKeywordsAsSphinxWritesThem) {
    const std::string text =
        "<UL><LI> <OBJECT type=\"text/sitemap\">\n    <param name=\"Keyword\" value=\"&quot;quoted&quot; term\">\n"
        "    <param name=\"Local\" value=\"intro.html#index-0\">\n</OBJECT>\n"
        "<LI> <OBJECT type=\"text/sitemap\">\n    <param name=\"Keyword\" value=\"help\">\n"
        "    <param name=\"See Also\" value=\"help\">\n</OBJECT>\n"
        "<UL> <LI> <OBJECT type=\"text/sitemap\">\n    <param name=\"Keyword\" value=\"lumora\">\n"
        "    <param name=\"Local\" value=\"index.html#index-0\">\n</OBJECT>\n</UL></UL>";
    std::vector<Flat> flat;
    for (const IndexItem& i : IndexItems(Parse(text, 1252))) flat.push_back({i.level, 0, i.name, i.local});
    const std::vector<Flat> expected = {
        {0, 0, u"\"quoted\" term", u"intro.html#index-0"}, {0, 0, u"help", u""}, {1, 0, u"lumora", u"index.html#index-0"}};
    EXPECT_EQ(flat, expected);
}

TEST(Sitemap, EncodingFromMarkDeclarationOrFallback) {
    const std::string cyrillic = "<UL>" + Item("\xCF\xF0\xE8\xE2\xE5\xF2", "p.htm") + "</UL>";  // "Привет" in 1251
    // Nothing in the text tells its encoding and the bytes are not valid UTF-8, so the fallback
    // decides.
    EXPECT_EQ(Contents(cyrillic, 1251).at(0).name, u"Привет");
    EXPECT_EQ(Parse(cyrillic, 1251).codePage, 1251u);
    // The declared charset has to win over the 1252 passed in.
    const std::string declared = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">" + cyrillic;
    EXPECT_EQ(Contents(declared, 1252).at(0).name, u"Привет");
    // No mark and no declaration, yet the bytes form valid UTF-8, which goes before the fallback
    // 1251.
    const std::string utf8 = "<UL>" + Item("\xD0\x9F\xD1\x80\xD0\xB8", "p.htm") + "</UL>";
    EXPECT_EQ(Contents(utf8, 1251).at(0).name, u"При");

    std::u16string wide = u"<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"日本\"></OBJECT></UL>";
    // The little-endian mark, followed by each unit with its low byte first: U+65E5 is written as
    // E5 65.
    std::string le("\xFF\xFE");
    for (char16_t c : wide) le += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    EXPECT_EQ(Contents(le).at(0).name, u"日本");
}

// Everything Parse keeps, as one text to compare.
std::string Dump(const Sitemap& map) {
    // The code page has a line to itself, so a caller can cut it off and compare the entries
    // alone.
    std::string out = "cp " + std::to_string(map.codePage) + "\n";
    for (const Entry& e : map.entries) {
        out += std::to_string(e.level);
        for (const Param& p : e.params) out += " [" + lumora::ToUtf8(p.name) + "=" + lumora::ToUtf8(p.value) + "]";
        out += "\n";
    }
    for (const Param& p : map.properties) out += "prop [" + lumora::ToUtf8(p.name) + "=" + lumora::ToUtf8(p.value) + "]\n";
    return out;
}

TEST(Sitemap, PiecesJoinToTheWholeAtEveryCut) {
    // Each text read in pieces of every length gives what one piece gives: <object> in comments and in
    // values, an object left open over a cut, extra and missing </UL>, properties in between.
    const std::string texts[] = {
        "<UL>" + Item("A", "a.htm") + "<UL>" + Item("B", "b.htm") + "<UL><UL>" + Item("C", "c.htm") +
            "</UL></UL></UL></UL></UL>" + Item("D", "d.htm") + "<UL>" + Item("E", "e.htm"),
        "<UL><!-- <object type=\"text/sitemap\"><param name=\"Name\" value=\"gone\"></object><UL> -->" + Item("A", "a.htm") +
            "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"<object type='text/sitemap'>\"></OBJECT>" +
            "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"open\"><UL>" + Item("B", "b.htm") +
            "<OBJECT type=\"text/site properties\"><param name=\"Font\" value=\"x\"><object type=\"text/sitemap\">"
            "<param name=\"Name\" value=\"after\"></UL></UL></UL>" + Item("C", "c.htm"),
        "<ul><object type=text/sitemap><param name=Name value=a><objectx><object/><param name=Name value=b></ul><object "
            "type=\"text/sitemap\"><param name=\"Name\" value=\"unclosed <!-- tag",
        "<UL><!-- unclosed comment " + Item("A", "a.htm") + Item("B", "b.htm"),
    };
    const auto inPieces = [](const std::string& text, unsigned codePage) {
        // A piece longer than the text means no cut at all, which makes this the result the others
        // are held against.
        const std::string whole = Dump(Parse(text, codePage, text.size() + 1));
        // Length 1 puts a cut after each byte, so tags, quoted values and comment marks are all
        // split somewhere. The text is parsed once per length, so the work grows with the square
        // of its size and the texts should stay short.
        for (std::size_t length = 1; length <= text.size(); ++length)
            EXPECT_EQ(Dump(Parse(text, codePage, length)), whole) << "pieces of " << length << " in " << text;
        return whole;
    };
    for (const std::string& text : texts) {
        // Read as its bytes, and decoded first when it comes as UTF-16: the same entries.
        const std::string asBytes = inPieces(text, 1252);
        std::string utf16("\xFF\xFE");
        // Adding a zero byte is a correct conversion just for ASCII, so the texts above must not
        // hold other characters.
        for (char c : text) utf16 += {c, '\0'};
        const std::string decoded = inPieces(utf16, 1252);
        // The first line is dropped because it names the code page, which may differ between the
        // two encodings.
        EXPECT_EQ(decoded.substr(decoded.find('\n')), asBytes.substr(asBytes.find('\n')));
    }
    // UTF-8 read as it stands and a code page decoded first, with letters that are not ASCII in names and values.
    inPieces("<UL>" + Item("caf\xC3\xA9 \xF0\x9F\x98\x80", "\xC3\xBC.htm") + "<UL\xC3\xA9><LI><OBJECT\xE2\x82\xAC>" +
                 Item("\xE2\x84\xAA", "k.htm") + "</UL>", 65001);
    // A tag whose name is not ASCII stands between the entries. The check is that cuts do not
    // change the outcome, not which entries there are.
    inPieces("<UL>" + Item("\xCF\xF0\xE8", "p.htm") + "<\xCF><UL>" + Item("\xE2", "q.htm") + "</UL>", 1251);
}

TEST(Sitemap, LargeFileReadInPiecesOnThreads) {
    std::string text = "<UL>";
    // There are more closing tags than opening ones, 4000 against 2858, so the level returns to
    // zero again and again and surplus </UL> turn up far into the text. A later piece can't know
    // its level without the pieces before it.
    for (int i = 0; i < 20000; ++i) {
        text += Item(("k" + std::to_string(i)).c_str(), "p.htm");
        if (i % 7 == 0) text += "<UL>";
        if (i % 5 == 0) text += "</UL>";
        if (i % 1000 == 0) text += "<!-- " + Item("hidden", "h.htm") + " -->";
    }
    const std::string whole = Dump(Parse(text, 1252, text.size() + 1));
    EXPECT_EQ(Dump(Parse(text, 1252)), whole);
    EXPECT_EQ(Dump(Parse(text, 1252, 4096)), whole);
    // An item takes about 110 characters, so pieces of 50 are cut inside the entries.
    EXPECT_EQ(Dump(Parse(text, 1252, 50)), whole);
}

}  // namespace
