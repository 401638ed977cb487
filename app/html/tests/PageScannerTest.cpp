// The fast scanner against libxml2's parser: wherever the scanner takes a
// page, the reading is the parser's, byte for byte.
#include "app/html/HtmlDocument.h"
#include "app/html/PageEncoding.h"
#include "host/CCHMFileRW.h"
#include "platform/core/CString.h"
#include "platform/core/CodePage.h"
#include "platform/core/FileSystemPath.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using lumora::html::PageReading;

// Puts title, body and references into one string, so a single comparison covers the whole reading
// and a failure prints both sides in full. References keep their order and duplicates, and the
// brackets let an empty one show up as [] instead of vanishing.
std::string Shown(const PageReading& page) {
    std::string shown = "title [" + lumora::ToUtf8(page.title) + "] body [" + lumora::ToUtf8(page.body) + "] refs";
    for (const std::u16string& reference : page.references) shown += " [" + lumora::ToUtf8(reference) + "]";
    return shown;
}

// Whether the scanner took the page; a page it takes must read as the parser reads it, with and without the text.
bool ExpectScannerAgrees(std::string_view utf8, const std::string& what) {
    bool taken = false;
    // Each mode starts with fresh readings, so nothing left from the run with text can hide a
    // difference in the run without it.
    for (const bool withText : {true, false}) {
        PageReading scanned, parsed;
        taken = lumora::html::ReadPageByScanner(utf8, scanned, withText);
        // A refusal is no failure here: it ends the check before the parser runs, and the caller
        // decides whether the page should have been taken. A refusal in the second mode alone also
        // makes the page count as not taken.
        if (!taken) return false;
        lumora::html::ReadPageByParser(utf8, parsed, withText);
        EXPECT_EQ(Shown(scanned), Shown(parsed)) << what;
        // EXPECT_EQ reports and carries on, so the strings are compared again to stop after one
        // report per page. The answer is still true, because the scanner did take the page; the
        // mismatch has already failed the test.
        if (Shown(scanned) != Shown(parsed)) return true;
    }
    return taken;
}

// Cases where the parser repairs, implies or reads in its own way. `taken`:
// whether the scanner is to read the page itself (it must then agree).
TEST(PageScanner, TrickyPagesReadAsTheParserReadsThem) {
    // Leaves the page inside an open body, so what a case appends is the only unusual thing in it.
    // Each case supplies its own end tags, or leaves them out on purpose, as in "unclosed
    // <b>bold".
    const std::string kHead = "<html><head><title>T</title></head><body>";
    const struct Case {
        // A std::string and not a char pointer, because one page holds a NUL: it is built with an
        // explicit length of 10, which a pointer would cut to the 4 characters before the NUL.
        std::string page;
        bool taken;
    } cases[] = {
        {"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
         "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\"/>"
         "<title>A &amp; B</title><link href=\"s.css\" rel=\"stylesheet\" type=\"text/css\"/></head>\n"
         "<body><div class=\"x\"><a href=\"a.html#x\">one</a> two<br/>three</div></body></html>\n",
         true},
        {"\xEF\xBB\xBF<html><head><title>marked</title></head><body>x</body></html>", true},
        {"<!doctype html><html><body><p>lower doctype</p></body></html>", true},
        {"<!DOCTYPE html SYSTEM \"about:legacy-compat\"><html><body>x</body></html>", true},
        {"<!DOCTYPE html PUBLIC \"a>b\"><html><body>x</body></html>", false},
        {"<!-- first --><!DOCTYPE html><!-- second --><html><!-- a --><head><!--b--></head><body><!---->x<!-- - -- --></body></html>", true},
        {kHead + "<!-->x</body></html>", false},
        {kHead + "<!--->x</body></html>", false},
        {kHead + "<!-- a --!> b -->x</body></html>", false},
        {kHead + "<!-- open", false},
        {"<?xml version=\"1.0\"?><html><body>x</body></html>", false},
        {kHead + "<![CDATA[x]]></body></html>", false},
        // Elements the parser opens of its own, or drops.
        {"<p>no html</p>", false},
        {"<html><p>no body</p></html>", false},
        {"<html><title>no head</title><body>x</body></html>", false},
        {"<html><head></head><title>after head</title><body>x</body></html>", true},
        {"<html><head><title>t</title><p>body in head</p></head><body>x</body></html>", false},
        {"<html><head><title>t</title></head>text between<body>x</body></html>", false},
        {"<html><head>text in head</head><body>x</body></html>", false},
        {"<html><head>&amp;</head><body>x</body></html>", false},
        {"<html><head>\n \t</head><body>x</body></html>", true},
        {"<html><body>one</body><body>two</body></html>", false},
        {"<html><body>one<body>two</body></html>", false},
        {"<html><head></head><head></head><body>x</body></html>", false},
        {"<html><body>x</body></html><html><body>y</body></html>", false},
        {"<html><body>x</body></html>after", false},
        {"<html><body>x</body></html>\n<!-- after -->\n", true},
        {"<html><body>x</body>after body</html>", false},
        {"<html><body><frameset><frame src=\"a.htm\"></frameset></body></html>", false},
        // Elements closed by others, and end tags that do not match.
        {kHead + "<p>one<p>two<div>three</div><p>four<ul><li>a<li>b</ul></body></html>", true},
        {kHead + "<table><tr><td>a<td>b<tr><td>c</table><select><option>x<option>y</select></body></html>", true},
        {kHead + "<dl><dt>t<dd>d<dt>u</dl><a href=\"1\">x<a href=\"2\">y</a></body></html>", true},
        {kHead + "<p>unclosed <b>bold <i>both</p> after</body></html>", true},
        {kHead + "<div><span>in</div>out</span></body></html>", true},
        {kHead + "<span><div>in</span>out</div></body></html>", true},
        {kHead + "<table><tr><td><p>x</table>y</body></html>", true},
        {kHead + "<td><div>x</td>y</div><div><td>z</div>w</td><tr><table><td>v</tr></table>u</body></html>", true},
        {kHead + "<thead><tr>a</thead><tbody><table>b</tbody></table><div><p>c</body></html>", true},
        {kHead + "</font>stray</p></br>end</body></html>", true},
        {kHead + "<b><i>x</b></i></body></html>", true},
        {kHead + "<p>x</P ><P>y</p\n></body></html>", true},
        {kHead + "<p>x</p  y></body></html>", false},
        {kHead + "</ p>x</body></html>", false},
        {kHead + "</>x</body></html>", false},
        {kHead + "unclosed <b>bold", true},
        // Empty elements, the XML way and the parser's.
        {kHead + "<br>a<hr/>b<img src=\"i.png\">c<div/>d<span/>e<p/>f<o:p></o:p><x:y/>g</body></html>", true},
        {kHead + "<input type=text value=v>x<embed src=\"e.swf\">y</embed></body></html>", true},
        // Raw text.
        {kHead + "<script>if (a < b && c > d) document.write('</p>');</script><style>p{background:url(a.png)}</style>x</body></html>",
         true},
        {kHead + "<SCRIPT>x</Script >after</body></html>", true},
        {kHead + "<script>x</scripts>y</script>z</body></html>", false},
        {kHead + "<script>never closed", false},
        {kHead + "<style>@import \"a.css\";</STYLE><textarea><b>not raw</b> &amp;</textarea><title>t2</title></body></html>", true},
        // Attributes.
        {kHead + "<a HREF=x.htm href=y.htm TITLE='q\"' name = \"n\" nowrap>1</a><a href=a/b/>2</a><a href=\"\">3</a></body></html>", true},
        {kHead + "<a href=>x</a></body></html>", false},
        {kHead + "<a href=\"x\"title=\"y\">x</a><a data-x=\"1\" _a=2 :b=3 .c=4>y</a></body></html>", true},
        {kHead + "<a \"x\">bad attribute</a></body></html>", false},
        {kHead + "<a href=\"open>x</body></html>", false},
        {kHead + "<a href=\"p&amp;q&amp r&unknown;s&#65;&#x42;&\">x</a><img src=\"&#0;\"></body></html>", false},
        {kHead + "<a href=\"p&amp;q&amp r&unknown;s&#65;&#x42;&\">x</a></body></html>", true},
        {kHead + "<meta http-equiv=REFRESH content=\"0; url=n.htm\"><div style=\"background:url('d.png')\"></div></body></html>", true},
        {kHead + "<" + std::string(120, 'a') + ">long name</body></html>", false},
        // References in text.
        {kHead + "&amp;&lt;&gt;&quot;&apos;&nbsp;&eacute;&hearts;&#9731;&#x1F600;&#X41; &unknown; &amp &1 & x&;</body></html>", true},
        {kHead + "&#65</body></html>", false},
        {kHead + "&#0;</body></html>", false},
        {kHead + "&#xD800;</body></html>", false},
        {kHead + "&#128;</body></html>", true},
        {kHead + "&\xC3\xA9t\xC3\xA9;</body></html>", false},
        {kHead + "&amp\xC3\xA9;</body></html>", false},
        {kHead + "a &amp", true},
        // Bytes and characters.
        {kHead + "caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80 \xC2\x85</body></html>", true},
        {kHead + "bad \xE9 byte</body></html>", false},
        {kHead + "overlong \xC0\xAF</body></html>", false},
        {kHead + std::string("nul \0 byte", 10) + "</body></html>", false},
        {kHead + "form\ffeed</body></html>", false},
        {kHead + "cr\r\nlf\r</body></html>", true},
        {kHead + "noncharacter \xEF\xBF\xBE</body></html>", false},
        {kHead + "a < b and c<1</body></html>", false},
        {kHead + "a > b</body></html>", true},
        {"", true},
        {"   \n  ", true},
    };
    // Two separate checks for each case: the helper compares the readings, and the flag pins down
    // who reads the page. A scanner that began to refuse a page marked true would fail here
    // although no reading differs, and so would one that took a page marked false and happened to
    // agree. When adding a case, set the flag to the scanner's intended choice.
    for (const Case& c : cases) {
        const bool taken = ExpectScannerAgrees(c.page, c.page);
        EXPECT_EQ(taken, c.taken) << c.page;
    }
}

TEST(PageScanner, DeepNestingReadsAsTheParserReadsIt) {
    std::string page = "<html><body>";
    // Each round adds two start tags and nothing closes them, so 40,000 start tags come before the
    // text. Code that called itself once per element would need stack in proportion to that depth.
    for (int i = 0; i < 20000; ++i) page += "<div><span>";
    page += "deep";
    // The result is required to be true, since a refusal would otherwise pass without comparing
    // anything.
    EXPECT_TRUE(ExpectScannerAgrees(page, "20,000 levels"));
}

// Every prefix of a page, and the page with each byte replaced, reads alike wherever the scanner takes it.
TEST(PageScanner, CutAndFlippedPagesReadAsTheParserReadsThem) {
    // The first page is lower-case markup packed without line breaks, with a script, a style and a
    // comment. The second is upper-case with CRLF line ends, unquoted attributes and paragraphs
    // left open. Both are pure ASCII, which the \xC3 replacement below relies on.
    const std::string pages[] = {
        "<!DOCTYPE html><html><head><title>T &amp; U</title><style>p{background:url(b.png)}</style>"
        "<meta http-equiv=refresh content='0;url=n.htm'></head><body><p>a <b>b</b><!-- c --></p>"
        "<table><tr><td>x<td>y</table><script>1<2</script><a href=\"h&amp;.htm\" title=t>&eacute;&#65;</a>"
        "<ul><li>one<li>two</ul><img src=i.png srcset=\"a.png 1x, b.png 2x\"/></body></html>",
        "<HTML>\r\n<HEAD><TITLE>Old\r\npage</TITLE></HEAD>\r\n<BODY BGCOLOR=#FFFFFF BACKGROUND=\"bg.gif\">\r\n"
        "<H1>Head&nbsp;line</H1><P>one<P>two<BR>three<DIV STYLE=\"background:url(&quot;d.png&quot;)\">d</DIV>"
        "<TABLE><TR><TD>a</TD><TD>b</TABLE><FONT SIZE=2>small</FONT><A NAME=x HREF=\"p.htm#x\">go</A>\r\n"
        "</BODY>\r\n</HTML>\r\n",
    };
    // Characters that open, close or separate markup, white space, and letters that turn one name
    // into another. \xC3 starts a two-byte UTF-8 sequence, and as an ASCII byte or the end of the
    // page follows it, the sequence is always broken. With 21 replacements, a page of n bytes
    // gives n + 1 prefixes and 21n changed pages.
    const char replacements[] = {'<', '>', '/', '&', '"', '\'', '=', ' ', '\r', '\n', '\t', '-', '!', '?', 'p', 'P', ';', '#', 'x', '\0', '\xC3'};
    for (const std::string& page : pages) {
        std::size_t taken = 0, tried = 0;
        // The bound is inclusive, so the prefixes run from the empty page to the whole one. The
        // helper's bool adds 0 or 1 to the count.
        for (std::size_t cut = 0; cut <= page.size(); ++cut, ++tried) taken += ExpectScannerAgrees(page.substr(0, cut), "cut");
        for (std::size_t at = 0; at < page.size(); ++at) {
            for (const char replacement : replacements) {
                // A fresh copy each time, so exactly one position differs from the page. Where the
                // byte already equals the replacement the page is unchanged, yet it still counts
                // as tried.
                std::string flipped = page;
                flipped[at] = replacement;
                ++tried;
                taken += ExpectScannerAgrees(flipped, flipped);
            }
        }
        // Refusals pass silently above, so a scanner that refused nearly everything would look
        // correct without this floor. For a page of 400 bytes, 401 prefixes and 8,400 changed
        // pages make 8,801 tries, and more than 2,200 of them must be taken.
        EXPECT_GT(taken, tried / 4) << page;
    }
}

// Counts for one sample. The number of pages compared also serves as the counter held against
// PagesPerSample, so it must go up for a refused page too.
struct Tally {
    std::size_t pages = 0;
    std::size_t taken = 0;
};

// Enough pages of each sample for the suite; LUMORA_ALL_PAGES=1 compares every page.
std::size_t PagesPerSample() {
    // The variable may be unset, so the pointer is tested before a string is made from it. Only
    // the exact value 1 lifts the limit; SIZE_MAX then acts as no limit, since no count reaches
    // it.
    const char* all = std::getenv("LUMORA_ALL_PAGES");
    return all && std::string(all) == "1" ? SIZE_MAX : 300;
}

// Converts the raw bytes to UTF-8 first, because both readers take UTF-8. The result is only a
// view, so bytes and buffer both have to stay alive until the comparison is over.
void ComparePage(const std::string& bytes, const std::string& what, Tally& tally) {
    std::string buffer;
    unsigned codePage = 0;
    const std::string_view utf8 = lumora::html::PageAsUtf8(bytes, lumora::codepage::kAnsi, buffer, codePage);
    ++tally.pages;
    tally.taken += ExpectScannerAgrees(utf8, what);
}

bool IsPage(const fs::path& path) {
    std::string extension = path.extension().string();
    // std::tolower is undefined for negative values, which a plain char can hold for a non-ASCII
    // byte in a name, hence the cast to unsigned char. Lower-casing lets INDEX.HTM count as a
    // page.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".htm" || extension == ".html";
}

// Every HTML page of the fetched samples, loose or inside compiled help, and of our own help.
TEST(PageScanner, RealPagesReadAsTheParserReadsThem) {
    // The samples are optional: without the folder the test is reported as skipped, not failed,
    // and nothing below runs.
    const auto samples = lumora::test::SamplesFolder();
    if (!samples || !fs::is_directory(*samples)) GTEST_SKIP() << lumora::test::MissingSample("the samples");
    // Keyed by sample folder name, by "docs/help" or by the file name of a compiled help file.
    // Each key has its own page limit, and files that share a key share the limit.
    std::map<std::string, Tally> tallies;
    std::vector<fs::path> compiled;
    const auto walk = [&](const fs::path& root, const std::string& name) {
        // With the error code, a folder that can't be opened ends this walk instead of throwing,
        // so a missing root simply adds no pages.
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
             it.increment(error)) {
            if (!it->is_regular_file()) continue;
            // Compiled files are only noted during the walk and opened later, so their pages count
            // under their own name and not against the folder's limit. The walk goes on after that
            // limit is reached, to find the remaining ones.
            if (it->path().extension() == ".chm") compiled.push_back(it->path());
            if (IsPage(it->path()) && tallies[name].pages < PagesPerSample())
                ComparePage(lumora::test::ReadFileBytes(it->path()), it->path().string(), tallies[name]);
        }
    };
    // Each direct subfolder is one sample; files lying loose in the samples folder itself are not
    // visited.
    for (const auto& entry : fs::directory_iterator(*samples))
        if (entry.is_directory()) walk(entry.path(), entry.path().filename().string());
    walk(lumora::test::SourceFolder() / "docs/help", "docs/help");
    for (const fs::path& file : compiled) {
        CCHMFileRW reader;
        // A compiled file that does not open is passed over without failing the test.
        if (!reader.OpenCHMFile(lumora::FromStdPath(file))) continue;
        for (const CString& name : reader.GetContentFileNames()) {
            // The name is tested first, so files that aren't pages make no tally entry, and the
            // limit is checked before the stream is read.
            if (!IsPage(lumora::ToStdPath(name.View())) || tallies[file.filename().string()].pages >= PagesPerSample()) continue;
            char* buffer = nullptr;
            const LONGLONG size = reader.GetStream(name, &buffer, 1);
            // A negative size means there is nothing to compare. The bytes are copied by length
            // into a string, so NULs inside a page survive and no terminator is needed.
            if (size >= 0 && buffer)
                ComparePage(std::string(buffer, static_cast<std::size_t>(size)), lumora::ToUtf8(name.View()),
                            tallies[file.filename().string()]);
            // The buffer belongs to this loop and is released on every pass, also when the page
            // was not compared; freeing a null pointer does nothing.
            std::free(buffer);
        }
    }
    std::size_t pages = 0;
    for (const auto& [name, tally] : tallies) {
        // Looking up the limit already creates an entry, so a compiled file whose pages all failed
        // to read would be listed here with zero pages.
        if (tally.pages == 0) continue;
        std::cout << "  " << name << ": " << tally.taken << " of " << tally.pages << " pages taken by the scanner\n";
        pages += tally.pages;
    }
    // Counts pages compared, not pages taken: it stops an almost empty samples folder from passing
    // as a real run. One sample that reaches the usual limit of 300 is enough. How many the
    // scanner took is only printed.
    EXPECT_GT(pages, 100u);
}

}  // namespace
