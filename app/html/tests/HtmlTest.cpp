/*
 * Checks how HTML pages are turned into a title, visible text, references and a code page. Some
 * tests hold the readers to fixed results; others run one page through two readers, the document
 * tree and the single pass, and require equal output, so a change in one alone shows up as a
 * difference. Raw bytes are decoded to UTF-16 for the tree or viewed as UTF-8 for the single pass,
 * and those two forms are compared as well. State outside a test body matters in places: the
 * parser a thread keeps, the LUMORA_THREADS variable and a temporary folder on disk.
 */
#include "app/html/HtmlDocument.h"
#include "app/html/PageEncoding.h"
#include "host/CHTMLHelper.h"
#include "host/CVelHTMLFile.h"
#include "platform/core/CodePage.h"
#include "platform/core/FileSystemPath.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>

// Readable failure messages.
void PrintTo(const CString& text, std::ostream* os) { *os << '"' << lumora::ToUtf8(text.View()) << '"'; }

namespace {

namespace fs = std::filesystem;

// A failed parse is recorded but does not stop the test, so the caller still compares whatever
// text came back.
CString Body(const std::u16string& html) {
    CString out;
    EXPECT_TRUE(CHTMLHelper::Instance()->ParseBodyElement(html, out));
    return out;
}

TEST(HtmlText, BodyIsExactlyTheVisibleWords) {
    // Each part of the page checks one rule of the text: title, style, script and comment add
    // nothing, the inline b leaves "world" in one piece, neighbouring li items are parted by a
    // space, and noscript content counts as visible.
    const std::u16string page =
        u"<html><head><title>T</title><style>p { color: red }</style>"
        u"<script>var hidden = 'no';</script></head><body>"
        u"<h1>Caf&eacute; &amp; more</h1><!-- a comment --><p>Hello <b>wor</b>ld&nbsp;&#x263A;</p>"
        u"<script type=\"text/javascript\">document.write('x < y');</script>"
        u"<div>中文<span>文本</span></div><ul><li>one</li><li>two</li></ul>tail"
        u"<style>.x{}</style><noscript>enable scripts</noscript></body></html>";
    EXPECT_EQ(Body(page), CString(u"Café & more Hello world ☺ 中文文本 one two tail enable scripts"));
}

TEST(HtmlText, BlockElementsSeparateWordsAndInlineOnesDoNot) {
    // The br parts c from d, while the span joins its neighbours, giving "def". The cells stand
    // outside a table here and must still come out as separate words.
    EXPECT_EQ(Body(u"<body><p>a</p><p>b</p>c<br>d<span>e</span>f<td>g</td><td>h</td></body>"),
              CString(u"a b c def g h"));
    // Runs of blanks, tabs and line ends shrink to one space, and those at either end vanish.
    EXPECT_EQ(Body(u"<body>  \r\n  spaced \t out\n  </body>"), CString(u"spaced out"));
}

TEST(HtmlText, TitleAndMissingElements) {
    CString title;
    // Entities are decoded into text after the markup is read, so &lt;x&gt; ends up as the literal
    // characters <x> and is not taken for a tag. The unclosed p after the title must not disturb
    // it.
    EXPECT_TRUE(CHTMLHelper::Instance()->ParseTitleElement(u"<title>  Two\r\n words &lt;x&gt; </title><p>b", title));
    EXPECT_EQ(title, CString(u"Two words <x>"));
    EXPECT_FALSE(CHTMLHelper::Instance()->ParseTitleElement(u"<p>no title</p>", title));
    // The variable still held "Two words <x>" from the call before, so this shows that a failed
    // parse also clears its output.
    EXPECT_TRUE(title.IsEmpty());
    // A page of text only still has a body, as browsers show it.
    EXPECT_EQ(Body(u"just text"), CString(u"just text"));
}

// The one-pass reading gives what the tree gives, page by page.
TEST(HtmlText, OnePassReadingMatchesTheTree) {
    // The pages lean towards markup that a parser has to repair: a second title, list items left
    // open, text after the body's end, tags closed in the wrong order, an unknown entity and a
    // second body. Empty input and an empty title are here too.
    const std::u16string pages[] = {
        u"<html><head><title>T &amp; U</title><script>x</script></head><body><p>a<b>b</b></p><div>c</div>d</body></html>",
        u"<title>first</title><title>second</title>text <script>no</script> more<style>s</style>",
        u"<body><table><tr><td>one</td><td>two</td></tr></table><ul><li>x<li>y</ul>\n\n<span>p</span> <i>q</i></body>",
        u"no markup at all",
        u"",
        u"<html><head><title></title></head></html>",
        u"<body>before<template>hidden</template><noscript>shown</noscript>after<br>line</body><p>late</p>",
        u"<p>unclosed <b>bold <i>both</p> trailing &nbsp; &#x263A; &unknown;",
        u"<html><body>x</body></html><body>second body</body>",
    };
    for (const std::u16string& page : pages) {
        const lumora::html::HtmlDocument tree(page);
        // Declared inside the loop so that a reader which leaves its output untouched cannot pass
        // on the strength of the previous page's text.
        std::u16string treeTitle, treeBody, title, body;
        tree.Title(treeTitle);
        tree.BodyText(treeBody);
        lumora::html::ReadTitleAndBodyText(lumora::ToUtf8(page), title, body);
        EXPECT_EQ(title, treeTitle) << lumora::ToUtf8(page);
        EXPECT_EQ(body, treeBody) << lumora::ToUtf8(page);
    }
}

// The parser a thread keeps reads each page as a fresh one would: after a
// page cut off inside a tag, and after one of more distinct names than it
// keeps, whereupon it starts anew.
TEST(HtmlText, APageReadsTheSameWhateverWasReadBefore) {
    std::string manyNames;
    // Gives 120000 different element names, n0 to n119999, none of them closed.
    for (int i = 0; i < 120000; ++i) manyNames += "<n" + std::to_string(i) + ">w";
    const std::string page = "<html><head><title>T</title></head><body><p>a <a href=\"x.htm\">b</a></p></body></html>";
    // The last input contains a zero byte, so its length of 5 is given explicitly; built from the
    // literal alone, the string would end after the three bytes before it.
    for (const std::string& before : {std::string("<html><body><p>cut <a href=\"y.htm"), manyNames, std::string("\xFF\xFE<\0>", 5)}) {
        lumora::html::PageReading ignored;
        // The result does not matter. The call is made for the state it leaves behind in the
        // thread's parser before the ordinary page is read.
        lumora::html::ReadPage(before, ignored, true);
        std::u16string title, body;
        lumora::html::ReadTitleAndBodyText(page, title, body);
        EXPECT_EQ(lumora::ToUtf8(title), "T");
        EXPECT_EQ(lumora::ToUtf8(body), "a b");
        lumora::html::PageReading reading;
        // With false the page is read for its references without its text.
        lumora::html::ReadPage(page, reading, false);
        EXPECT_EQ(reading.references, std::vector<std::u16string>{u"x.htm"});
    }
}

// The page as the tree reads it: title, text and references; "" without a title or body.
struct TreeReading {
    std::u16string title, body;
    std::vector<std::u16string> references;
};

// One tree answers all three questions, so the title, body and references come from the same
// parse.
TreeReading ReadByTree(const std::u16string& page) {
    const lumora::html::HtmlDocument tree(page);
    TreeReading reading;
    tree.Title(reading.title);
    tree.BodyText(reading.body);
    reading.references = tree.References();
    return reading;
}

// One pass gives the references the tree walk gives, in the same order, with
// the text (and, when asked, without it).
void ExpectOnePassMatchesTheTree(const std::string& utf8, const std::string& what, bool alsoWithoutText) {
    // The tree takes UTF-16 and the single pass takes UTF-8, so the same page is converted here
    // and both start from equal text.
    const TreeReading tree = ReadByTree(lumora::FromUtf8(utf8));
    lumora::html::PageReading page;
    lumora::html::ReadPage(utf8, page, true);
    EXPECT_EQ(page.title, tree.title) << what;
    EXPECT_EQ(page.body, tree.body) << what;
    EXPECT_EQ(page.references, tree.references) << what;
    if (!alsoWithoutText) return;
    // The same object is filled a second time on purpose. It still holds the title, body and
    // references of the first reading, so the checks below also show that a reading replaces old
    // content and does not add to it.
    lumora::html::ReadPage(utf8, page, false);
    EXPECT_EQ(page.references, tree.references) << what;
    EXPECT_TRUE(page.title.empty() && page.body.empty()) << what;
}

TEST(HtmlText, OnePassReferencesMatchTheTree) {
    // No expected lists are given, since the two readers are checked against each other; the fixed
    // list for much the same markup is in ReferencesOfAPage.
    const char* const pages[] = {
        "<html><head><link rel=stylesheet href=\" a.css \"><meta http-equiv=\"Refresh\" content=\"0; URL='next.htm'\">"
        "<style>@import 'b.css'; p { background: url( \"c.png\" ) }</style><script src=\"s.js\"></script></head>"
        "<body background=\"bg.gif\"><a href=\"p&amp;q.htm#x\">t</a><img src=\"i.png\" srcset=\"i1.png 1x, i2.png 2x\">"
        "<div style=\"background-image:url(d.png)\"></div><!-- <img src=\"hidden.png\"> --></body></html>",
        // Attributes without values, twice over, upper case; a refresh without a URL; a second style.
        "<A HREF=x.htm HREF=y.htm><IMG SRC><meta http-equiv=refresh><meta content=\"1;url=z.htm\" http-equiv=REFRESH>"
        "<style>p{}</style><p style=\"x\"><style>q { background: url(two.png) }</style>",
        // Nothing closed, elements after the end, a style left open.
        "<table><tr><td><a href=\"in%20cell.htm\">c</td></table></html><img src=\"late.png\"><style>url(open.png)",
        "",
    };
    for (const char* page : pages) ExpectOnePassMatchesTheTree(page, page, true);
}

// On real pages: every page of the doxygen project of the WebHelp benchmark, and the pages of assimp's help.
TEST(HtmlText, OnePassMatchesTheTreeOnRealPages) {
    std::vector<fs::path> folders;
    if (const auto samples = lumora::test::SamplesFolder()) {
        // The samples folder can exist without the doxygen project in it, so the subfolder is
        // checked before it is iterated.
        if (fs::is_directory(*samples / "doxygen-project/html")) folders.push_back(*samples / "doxygen-project/html");
    }
    if (const auto assimp = lumora::test::SamplePackage("assimp-utils")) folders.push_back(*assimp / "usr/share/doc/assimp-utils/assimp");
    // Either folder is enough to run the test; it is skipped when both are absent.
    if (folders.empty()) GTEST_SKIP() << lumora::test::MissingSample("assimp-utils and bench/webhelp/run.sh's doxygen project");
    std::size_t pages = 0;
    for (const fs::path& folder : folders) {
        // Looks at the files directly in the folder, not in its subfolders.
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() != ".html") continue;
            const std::string bytes = lumora::test::ReadFileBytes(entry.path());
            std::string buffer;
            unsigned codePage = 0;
            // The view may point into bytes or buffer, so it is copied into a string for the call.
            // The final false leaves out the second reading without text.
            ExpectOnePassMatchesTheTree(std::string(lumora::html::PageAsUtf8(bytes, lumora::codepage::kAnsi, buffer, codePage)),
                                        entry.path().string(), false);
            ++pages;
        }
    }
    // Guards against a pass that compared next to nothing, for example when a folder is there but
    // holds hardly any .html files.
    EXPECT_GT(pages, 10u);
}

// Reading a page as UTF-8 for the parser gives what decoding it gives, without decoding what needs none.
TEST(HtmlText, PageAsUtf8IsTheDecodedPage) {
    // Between them the pages have a declared charset, a byte order mark, plain ASCII, the 1252
    // fallback and a byte that is invalid in the declared UTF-8. The last is UTF-16 with zero
    // bytes inside, hence the explicit length: 2 bytes of mark and 3 characters of 2 bytes make 8.
    const std::string pages[] = {
        "<meta charset=utf-8><p>caf\xC3\xA9</p>", "\xEF\xBB\xBF<p>marked caf\xC3\xA9</p>", "<p>plain ASCII</p>",
        "<meta charset=windows-1252><p>caf\xE9</p>", "<p>no charset caf\xE9</p>", "<meta charset=utf-8><p>bad \xE9 byte</p>",
        std::string("\xFF\xFE<\0p\0>\0", 8),
    };
    for (const std::string& page : pages) {
        // Must live as long as the view below, which may refer to it when the page had to be
        // converted.
        std::string buffer;
        unsigned codePage = 0;
        const std::string_view utf8 = lumora::html::PageAsUtf8(page, 1252, buffer, codePage);
        const lumora::html::DecodedPage decoded = lumora::html::DecodePage(page, 1252);
        EXPECT_EQ(lumora::FromUtf8(utf8), decoded.text) << page;
        EXPECT_EQ(codePage, decoded.codePage) << page;
    }
}

TEST(HtmlText, LargePagesScannedInPiecesReadAsTheirDecodedText) {
    // Pages of megabytes are cut at ASCII bytes and scanned side by side; runs of multi-byte
    // characters longer than a piece lie across the cuts.
    const std::string previous = std::getenv("LUMORA_THREADS") ? std::getenv("LUMORA_THREADS") : "";
    ::setenv("LUMORA_THREADS", "4", 1);
    // Appends whole units, so a multi-byte character is never cut, and the result may run past the
    // requested size by less than one unit.
    const auto repeated = [](const std::string& unit, std::size_t bytes) {
        std::string text;
        while (text.size() < bytes) text += unit;
        return text;
    };
    // One unit is 4 + 2 + 3 = 9 bytes, so the run is 116509 units or 1048581 bytes, without a
    // single ASCII byte at which it could be cut.
    const std::string run = repeated("\xF0\x9F\x98\x80\xC3\xA9\xE2\x82\xAC", 1 << 20);  // longer than a piece
    // The code page and ownBytes vary independently. Pure ASCII is reported as the fallback 1252
    // yet needs no conversion. One stray \xE9 at the end turns an undeclared page from UTF-8 to
    // 1252, while on a page that declares UTF-8 it keeps the code page but forces a conversion.
    struct Case {
        std::string page;
        unsigned codePage;
        // True when the page's own bytes can serve as its UTF-8 text: PageBytesAsUtf8 then returns
        // a value and PageAsUtf8 leaves the buffer empty.
        bool ownBytes;
    } cases[] = {
        {repeated("<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"x\"></object>\n", 5 << 20), 1252, true},
        {repeated("<p>caf\xC3\xA9 \xF0\x9F\x98\x80</p>", 3 << 20) + run + "<p>" + run, lumora::codepage::kUtf8, true},
        {"\xEF\xBB\xBF" + repeated("<p>\xE2\x82\xAC</p>", 3 << 20), lumora::codepage::kUtf8, true},
        {repeated("<p>caf\xC3\xA9</p>", 3 << 20) + "\xE9", 1252, false},
        {"<meta charset=utf-8>" + repeated("<p>caf\xC3\xA9</p>", 3 << 20) + "\xE9<p>", lumora::codepage::kUtf8, false},
        {run + run + run, lumora::codepage::kUtf8, true},
    };
    for (const Case& c : cases) {
        const lumora::html::DecodedPage decoded = lumora::html::DecodePage(c.page, 1252);
        // The label is cut to 40 bytes because the pages run to megabytes.
        EXPECT_EQ(decoded.codePage, c.codePage) << c.page.substr(0, 40);
        unsigned codePage = 0;
        EXPECT_EQ(lumora::html::PageBytesAsUtf8(c.page, 1252, codePage).has_value(), c.ownBytes) << c.page.substr(0, 40);
        std::string buffer;
        const std::string_view utf8 = lumora::html::PageAsUtf8(c.page, 1252, buffer, codePage);
        EXPECT_EQ(codePage, c.codePage);
        EXPECT_EQ(buffer.empty(), c.ownBytes);
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts, megabytes each, on
        // a failure.
        EXPECT_TRUE(lumora::FromUtf8(utf8) == decoded.text) << c.page.substr(0, 40);
    }
    // Puts the variable back for later tests in this process; an empty previous stands for one
    // that was not set. A failed EXPECT above does not leave the function, so this is still
    // reached.
    if (previous.empty()) ::unsetenv("LUMORA_THREADS");
    else ::setenv("LUMORA_THREADS", previous.c_str(), 1);
}

TEST(HtmlText, DeeplyNestedPageDoesNotExhaustTheStack) {
    std::u16string page = u"<body>";
    // Two elements a round and none closed, so the text lies 200000 levels below the body. A walk
    // that recursed once per level would need that many stack frames.
    for (int i = 0; i < 100000; ++i) page += u"<div><span>";
    page += u"deep";
    CString out;
    CHTMLHelper::Instance()->ParseBodyElement(page, out);
    EXPECT_EQ(out, CString(u"deep"));
}

TEST(HtmlText, ReferencesOfAPage) {
    const lumora::html::HtmlDocument page(
        u"<html><head><link rel=stylesheet href=\" a.css \"><meta http-equiv=\"Refresh\" content=\"0; URL='next.htm'\">"
        u"<style>@import 'b.css'; p { background: url( \"c.png\" ) } /* url(no.png) */</style>"
        u"<script src=\"s.js\"></script></head><body background=\"bg.gif\"><a href=\"p&amp;q.htm#x\">t</a>"
        u"<img src=\"i.png\" srcset=\"i1.png 1x, i2.png 2x\"><object data=\"o.swf\"></object>"
        u"<div style=\"background-image:url(d.png)\"></div><a name=\"anchor\"></a><!-- <img src=\"hidden.png\"> --></body></html>");
    // The order is that of the page, and within the img src comes before the srcset entries, whose
    // 1x and 2x are dropped. Values are trimmed and entities decoded, while the fragment #x stays.
    // URLs inside a CSS or HTML comment, and an anchor with only a name, add nothing.
    EXPECT_EQ(page.References(), (std::vector<std::u16string>{u"a.css", u"next.htm", u"b.css", u"c.png", u"s.js", u"bg.gif",
                                                              u"p&q.htm#x", u"i.png", u"i1.png", u"i2.png", u"o.swf", u"d.png"}));
}

TEST(HtmlText, DeclaredCharset) {
    // The name comes back as the page spells it, as with Shift_JIS. An empty result is expected
    // where the meta is not a charset declaration, stands after the body tag, breaks off inside
    // its value, or is really another element such as metadata.
    struct Case {
        const char* html;
        const char* charset;
    } cases[] = {
        {"<meta charset=\"utf-8\">", "utf-8"},
        {"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1251\">", "windows-1251"},
        {"<meta content='text/html;charset=Shift_JIS' http-equiv='content-type'/>", "Shift_JIS"},
        {"<meta charset=gb2312>", "gb2312"},
        {"<!-- <meta charset=\"koi8-r\"> --><meta charset=\"iso-8859-2\">", "iso-8859-2"},
        {"<meta name=\"GENERATOR\" content=\"charset=foo\">", ""},
        {"<body><meta charset=\"utf-8\">", ""},
        {"<meta charset=\"", ""},
        {"<metadata charset=\"utf-8\">", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(lumora::html::DeclaredCharset(c.html), c.charset) << c.html;
    CString name;
    EXPECT_TRUE(CHTMLHelper::Instance()->ParseCharsetElement(u"<meta charset=\"big5\">", name));
    EXPECT_EQ(name, CString(u"big5"));
}

TEST(HtmlText, DeclaredCharsetsReadAsBrowsersReadThem) {
    // The fallback is 1251, so a result of 1251 means the declaration was not used: once for an
    // unknown name and once for a windows- number too large for 32 bits. A page that says utf-16
    // in single-byte characters cannot be UTF-16 and is read as UTF-8.
    struct Case {
        const char* bytes;
        unsigned codePage;
    } cases[] = {
        {"<meta charset=\"iso-8859-1\">\x93q\x94", 1252}, {"<meta charset=\"us-ascii\">x\xE9", 1252},
        {"<meta charset=\"utf-16\">\xC3\xA9", 65001},    {"<meta charset=\"koi8-r\">\xE9", 20866},
        {"<meta charset=\"no-such\">x\xE9", 1251},        {"<meta charset=\"windows-128888888888888851\">\xE9", 1251},
    };
    for (const Case& c : cases) EXPECT_EQ(lumora::html::DecodePage(c.bytes, 1251).codePage, c.codePage) << c.bytes;
    // The meta tag is 27 characters long, so substr(27) leaves the text after it. In code page
    // 1252 the bytes 93 and 94 are curly quotes; in strict ISO-8859-1 they would be control
    // characters.
    EXPECT_EQ(lumora::html::DecodePage("<meta charset=\"iso-8859-1\">\x93q\x94", 0).text.substr(27), u"\u201Cq\u201D");
}

TEST(HtmlText, ReplaceSymbolsWithSpaceKeepsLettersDigitsAndLength) {
    // Length is counted in UTF-16 units: the emoji is a surrogate pair and becomes two spaces,
    // which with the one for the closing bracket makes three before the x.
    const CString out = CHTMLHelper::Instance()->ReplaceSymbolsWithSpace(u"a,b.c!(d)-e_f€g©h+1「中」\U0001F600x");
    EXPECT_EQ(out, CString(u"a b c  d  e f g h 1 中   x"));
    // Every ASCII character: the punctuation and symbols become spaces, letters, digits and controls stay.
    std::u16string ascii;
    // Starts at zero, so the string begins with a NUL; a std::u16string carries its length and
    // does not end there.
    for (char16_t c = 0; c < 0x80; ++c) ascii += c;
    std::u16string expected = ascii;
    for (char16_t& c : expected)
        if (std::u16string_view(u" !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~").find(c) != std::u16string_view::npos) c = u' ';
    EXPECT_EQ(CHTMLHelper::Instance()->ReplaceSymbolsWithSpace(CString(ascii)), CString(expected));
}

// The test framework runs SetUp and TearDown around each test, so every test starts with an empty
// folder of its own. The process id in the name keeps test processes running side by side apart.
class HtmlFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("html_test_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    CString Write(const char* name, const std::string& bytes) {
        const fs::path path = m_dir / name;
        // The stream is a temporary that is destroyed at the end of this statement, so the file is
        // flushed and closed before its path is returned. Binary mode keeps line ends and zero
        // bytes as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return lumora::FromStdPath(path);
    }
    fs::path m_dir;
};

TEST_F(HtmlFileTest, ReadsThroughMarkCharsetOrFallback) {
    // The UTF-16 file is 22 bytes: 2 of mark, 14 for the title tag and 6 for the text, with the
    // title left unclosed. The last file has neither mark nor declaration and must be recognised
    // as UTF-8 from its bytes.
    struct Case {
        const char* name;
        std::string bytes;
        unsigned codePage;
    } cases[] = {
        {"bom8.htm", "\xEF\xBB\xBF<title>\xC3\xA9t\xC3\xA9</title>", 65001},
        {"bom16.htm", std::string("\xFF\xFE<\0t\0i\0t\0l\0e\0>\0\xE9\0t\0\xE9\0", 22), 1200},
        {"declared.htm", "<meta charset=\"windows-1252\"><title>\xE9t\xE9</title>", 1252},
        {"sjis.htm", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\"><title>\x82\xA0t\x82\xA0</title>", 932},
        {"utf8.htm", "<title>\xC3\xA9t\xC3\xA9</title>", 65001},
    };
    for (const Case& c : cases) {
        CVelHTMLFile file;
        // Zero means the file was read. ASSERT ends the test here on a failure, since the checks
        // below need a loaded file.
        ASSERT_EQ(file.SetHTMLFile(Write(c.name, c.bytes)), 0) << c.name;
        EXPECT_EQ(file.GetCodePage(), c.codePage) << c.name;
        CString title;
        EXPECT_TRUE(file.ParseTitleElement(title));
        // The Shift_JIS page has different letters from the others, because that code page has no
        // é.
        const CString expected = c.codePage == 932 ? CString(u"あtあ") : CString(u"été");
        EXPECT_EQ(title, expected) << c.name;
    }
}

TEST_F(HtmlFileTest, MissingFileFails) {
    CVelHTMLFile file;
    // A missing file is reported through the return value, and the object stays usable: asking it
    // for the body afterwards returns false.
    EXPECT_EQ(file.SetHTMLFile(lumora::FromStdPath(m_dir / "none.htm")), 259);
    CString body;
    EXPECT_FALSE(file.ParseBodyElement(body));
}

}  // namespace
