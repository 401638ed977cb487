/*
 * Checks the HTML made from Word documents, both as a string and as files on disk. Html opens a
 * fixture and returns the page from WriteHtml, and ExpectInOrder then looks for snippets in
 * sequence. The saving tests call SaveHtml in an output folder of their own and read the results
 * back. Offsets passed to Extract count as in the reader's tests and depend on the text of the
 * fixture.
 */
#include "platform/word/DocumentOpener.h"
#include "platform/word/HtmlWriter.h"
#include "platform/word/WordDocument.h"
#include "platform/word/tests/Fixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumora::word {
namespace {

using test::Fixture;
using ::testing::HasSubstr;
using ::testing::Not;

std::string Html(const std::string& fixture) {
    return WriteHtml(OpenDocumentFile(Fixture(fixture)), u"fallback", "page").html;
}

// Each snippet must appear, in this order.
void ExpectInOrder(const std::string& html, const std::vector<std::string>& snippets) {
    // The search goes on behind each match, so two equal snippets need two occurrences and text
    // between snippets is ignored.
    std::size_t at = 0;
    for (const std::string& snippet : snippets) {
        const std::size_t found = html.find(snippet, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << snippet << "\n" << html;
        at = found + snippet.size();
    }
}

TEST(HtmlWriter, CleanPageWithHeadingsAndInlineFormatting) {
    const std::string html = Html("basic.docx");
    ExpectInOrder(html, {
        "<!DOCTYPE html>\n<html lang=\"en-US\">", "<meta charset=\"utf-8\">", "<title>Introduction</title>",
        "<h1>Introduction</h1>",
        "<p>Plain <strong>bold</strong> <em>italic</em> <u>under</u> <s>struck</s> H<sub>2</sub>O x<sup>2</sup> "
        "<span style=\"color:#C00000\">red</span> <mark>marked</mark></p>",
        "<p>Line one<br>line two\tafter tab</p>",
        "<h2>Details &amp; &lt;more&gt;</h2>",
        "<p style=\"text-align:center\">Centred</p>",
        "<p style=\"margin-left:36pt;text-indent:-18pt\">Indented</p>",
        "<a href=\"https://example.org/a?b=1&amp;c=2\">the site</a>", "<a href=\"#target\">the target</a>",
        " or a script</p>", "<h3>Level three</h3>", "<a id=\"target\"></a>", "<p>Second page</p>", "</body>\n</html>\n"});
    // A link with a script target loses the link but keeps its words, which is why "or a script"
    // is expected above as plain text.
    EXPECT_THAT(html, Not(HasSubstr("javascript:")));
    // The paragraph that holds only a page break must not leave an empty element behind.
    EXPECT_THAT(html, Not(HasSubstr("<p></p>")));
}

TEST(HtmlWriter, SymbolsThatOnlyTheirFontDrawsKeepTheFont) {
    EXPECT_THAT(Html("symbols.docx"), HasSubstr("<p>Symbols \u03B1\u2265\u2192<span style=\"font-family:'Wingdings 2'\">"
                                                "\uF080</span>\u2014</p>"));
}

TEST(HtmlWriter, ListsShowWordsNumbersAndNest) {
    // Number labels are written as text inside the item, since HTML's own counters would not show
    // "a)" or "1.1.a)". Bullets drop their character and rely on the plain list. A nested list
    // sits inside its parent's item, before that item closes.
    const std::string html = Html("numbering.docx");
    ExpectInOrder(html, {
        "<h1><span class=\"list-number\">1.</span> Scope</h1>",
        "<ol class=\"list\">\n<li><span class=\"list-number\">1.</span> first step<ol class=\"list\">\n"
        "<li><span class=\"list-number\">a)</span> sub step<ol class=\"list\">\n<li><span class=\"list-number\">i.</span> sub sub</li>\n"
        "</ol>\n</li>\n<li><span class=\"list-number\">b)</span> second sub</li>\n</ol>\n</li>\n"
        "<li><span class=\"list-number\">2.</span> second step</li>\n</ol>\n",
        "<ul>\n<li>bullet<ul>\n<li>inner bullet</li>\n</ul>\n</li>\n</ul>\n",
        "<h2><span class=\"list-number\">1.1</span> Terms</h2>", "<h3><span class=\"list-number\">1.1.a)</span> Details</h3>",
        "<h1><span class=\"list-number\">2.</span> Usage</h1>",
        // A different list starts a new <ol>.
        "</ol>\n<ol class=\"list\">\n<li><span class=\"list-number\">IV.</span> roman</li>",
        "<span class=\"list-number\">十一、</span> counting more"});
}

TEST(HtmlWriter, TablesWithHeadingRowsAndMergedCells) {
    // A cell with one paragraph holds bare text, and one with more wraps each in its own element.
    // In the vertical merge, the text of the lower cell, r2c2, moves up into the cell that spans
    // both rows, so the last row has only two cells.
    ExpectInOrder(Html("tables.docx"), {
        "<p>Before</p>\n<table>\n<tr><th colspan=\"2\">\n<p>r0c0</p>\n<p>r0c1</p>\n</th><th>r0c2</th></tr>",
        "<td>r1c1</td><td rowspan=\"2\">\n<p>r1c2</p>\n<p>r2c2</p>\n</td></tr>",
        "<tr><td>\n<p>r2c0</p>\n<table>\n<tr><td>inner a</td><td>inner b</td></tr>\n</table>\n</td><td>r2c1</td></tr>\n</table>\n",
        "<p>After</p>"});
}

TEST(HtmlWriter, NotesAtTheEndPicturesBesideThePage) {
    const auto folder = test::OutputFolder("notes");
    // The picture folder takes its name from the page: notes.htm gives notes_files, which the
    // image link below must match.
    SaveHtml(OpenDocumentFile(Fixture("notes.docx")), (folder / "notes.htm").string());
    const std::string html = test::ReadAll(folder / "notes.htm");
    // Footnotes and endnotes are numbered separately, so both begin at 1. The reference and the
    // note link to each other, which means their ids have to be changed together.
    ExpectInOrder(html, {
        "<h1>Notes and pictures</h1>",
        "Cited<sup class=\"footnote-ref\"><a href=\"#fn1\" id=\"fnref1\">1</a></sup> twice<sup class=\"footnote-ref\">"
        "<a href=\"#fn2\" id=\"fnref2\">2</a></sup>",
        "<sup class=\"endnote-ref\"><a href=\"#en1\" id=\"enref1\">1</a></sup>",
        "<img src=\"notes_files/image1.png\" alt=\"A red &amp; square\" width=\"100\" height=\"50\">",
        "Page 7, <a href=\"https://example.com/field\">field link</a>", "Deleted: kept",
        "<p>Math: x<sup>2</sup>+a<sub>i</sub></p>",
        "<p>Anchor  after</p>\n<div class=\"textbox\">\n<p>Boxed text</p>\n</div>",
        "<section class=\"footnotes\">", "<li id=\"fn1\">", "A footnote with <a href=\"https://example.net/\">a link</a>",
        "<a href=\"#fnref1\" class=\"note-back\">", "<li id=\"fn2\">", "<section class=\"endnotes\">", "The endnote"});
    EXPECT_THAT(html, Not(HasSubstr("gone")));
    // The ordered check has already found the text once, so equal first and last offsets prove
    // that there is no second copy.
    EXPECT_EQ(html.find("Boxed text"), html.rfind("Boxed text"));
    const std::string png = test::ReadAll(folder / "notes_files" / "image1.png");
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST(HtmlWriter, SavingMakesThePagesFolderAndUndoesItsPicturesWhenThePageFails) {
    namespace fs = std::filesystem;
    const auto folder = test::OutputFolder("save");
    // Neither "new" nor "deeper" exists yet; saving has to create both.
    SaveHtml(OpenDocumentFile(Fixture("basic.docx")), (folder / "new/deeper/basic.htm").string());  // no pictures
    EXPECT_TRUE(fs::is_regular_file(folder / "new/deeper/basic.htm"));
    EXPECT_FALSE(fs::exists(folder / "new/deeper/basic_files"));

    fs::create_directory(folder / "notes.htm");  // the page cannot be written
    EXPECT_THROW(SaveHtml(OpenDocumentFile(Fixture("notes.docx")), (folder / "notes.htm").string()), DocxError);
    // Pictures that were already written have to be removed again when the page itself fails.
    EXPECT_FALSE(fs::exists(folder / "notes_files"));
}

TEST(HtmlWriter, SavingNeverWritesOverTheDocument) {
    namespace fs = std::filesystem;
    const auto folder = test::OutputFolder("onto-input");
    fs::copy_file(Fixture("notes.docx"), folder / "notes.docx");
    const std::string before = test::ReadAll(folder / "notes.docx");
    const fs::path input = folder / "notes.docx";
    try {
        // The extra "." spells the same file differently, so comparing the two paths as strings
        // would miss the match. The last argument lists the input files as a pointer and a count;
        // here there is one.
        SaveHtml(OpenDocumentFile(input.string()), (folder / "." / "notes.docx").string(), {&input, 1});
        ADD_FAILURE() << "saved";
    } catch (const DocxError& e) {
        EXPECT_THAT(e.what(), HasSubstr("it is an input"));
    }
    EXPECT_EQ(test::ReadAll(folder / "notes.docx"), before);
    // The refusal must leave no picture folder behind either.
    EXPECT_FALSE(fs::exists(folder / "notes_files"));
}

TEST(HtmlWriter, FolderNameIsEncodedInLinks) {
    WordDocument source(OpenDocumentFile(Fixture("notes.docx")));
    const HtmlPage page = WriteHtml(source.Content(), u"t", "outline_1 & 2");
    // The folder keeps its plain name because it is used on disk; only the link is
    // percent-encoded, a space as %20 and & as %26.
    EXPECT_EQ(page.folder, "outline_1 & 2_files");
    EXPECT_THAT(page.html, HasSubstr("src=\"outline_1%20%26%202_files/image1.png\""));
    ASSERT_EQ(page.files.size(), 1u);
    EXPECT_EQ(page.files[0].name, "image1.png");
}

TEST(HtmlWriter, APieceNumbersOnlyTheNotesItCites) {
    WordDocument source(OpenDocumentFile(Fixture("notes.docx")));
    // From " twice" to the end of that paragraph: the second footnote and the endnote.
    const HtmlPage page = WriteHtml(source.Extract(25, 49), u"t", "piece");
    EXPECT_THAT(page.html, HasSubstr("<a href=\"#fn1\" id=\"fnref1\">1</a>"));
    EXPECT_THAT(page.html, HasSubstr("Second note"));
    EXPECT_THAT(page.html, Not(HasSubstr("A footnote with")));
    EXPECT_THAT(page.html, Not(HasSubstr("<img")));
}

// What HTML has no place for shows as U+FFFD, in text and in attributes; line breaks stay.
TEST(HtmlWriter, ControlsAndLoneSurrogatesBecomeTheReplacementCharacter) {
    // Only the last two units form a valid pair, U+1F600. D800 and DC00 stand alone, and 0x85 and
    // FFFE are replaced like the control character 0x01.
    const std::u16string odd{u'a', 0x01, u'\n', 0x85, 0xFFFE, 0xD800, u'b', 0xDC00, 0xD83D, 0xDE00};
    // The literal is split before "b" because b is a hex digit and would otherwise be read as part
    // of the escape.
    const std::string expected = "a\xEF\xBF\xBD\n\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "b\xEF\xBF\xBD\xF0\x9F\x98\x80";
    Paragraph paragraph;
    Inline text;
    text.text = odd;
    paragraph.inlines.push_back(text);
    Inline picture;
    picture.kind = InlineKind::Image;
    // An index into the images added further down; it is looked up only when the page is written.
    picture.image = 0;
    paragraph.inlines.push_back(picture);
    DocContent content;
    content.body.emplace_back(std::move(paragraph));
    Image image;
    // These bytes are not a real picture, which is enough here because WriteHtml returns the files
    // without decoding them.
    image.bytes = std::make_shared<const std::string>("png");
    image.extension = "png";
    image.altText = odd;
    content.images.push_back(image);
    content.language = "en\x01US";
    const std::string html = WriteHtml(content, u"title", "page").html;
    EXPECT_THAT(html, HasSubstr("<p>" + expected));
    EXPECT_THAT(html, HasSubstr("\"" + expected + "\""));
    EXPECT_THAT(html, HasSubstr("lang=\"en\xEF\xBF\xBDUS\""));
}

}  // namespace
}  // namespace lumora::word
