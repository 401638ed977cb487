/*
 * Checks how Word files are read into paragraphs, positions, list labels, pages, notes and
 * pictures, and that damaged or oversized input ends in a DocxError. Tests get their input in two
 * ways: Open loads a named fixture file, while ZipWith packs XML strings into a package in memory
 * for ReadDocxMemory. Positions are character offsets with exclusive ends, so the expected numbers
 * depend on the exact text of the fixtures, and a changed fixture shifts every offset after the
 * change. The last two tests call path resolution and number formatting directly, with no
 * document.
 */
#include "platform/core/CString.h"
#include "platform/word/DocumentOpener.h"
#include "platform/word/DocxReader.h"
#include "platform/word/HtmlWriter.h"
#include "platform/word/Numbering.h"
#include "platform/word/WordDocument.h"
#include "platform/word/tests/Fixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <zip.h>

namespace lumora::word {
namespace {

using test::Fixture;
using ::testing::HasSubstr;

// A fixture that cannot be read throws DocxError out of this helper, which fails the calling test
// before any expectation runs.
std::unique_ptr<WordDocument> Open(const std::string& name) {
    return std::make_unique<WordDocument>(OpenDocumentFile(Fixture(name)));
}

// One row of the expected paragraph table. The end is exclusive and counts the paragraph mark, so
// each row starts where the row before it ends: "Introduction" has 12 characters plus the mark,
// giving 0 to 13, and the next row starts at 13.
struct ParagraphExpectation {
    int start;
    int end;
    // Headings carry their level, 1 to 3 in these fixtures; body text is 10.
    int outlineLevel;
    int listType;
    std::u16string listString;
    std::u16string text;  // Range.Text of the paragraph, mark included
};

// The count is asserted first so that the loop cannot index past the expected rows. A failed
// ASSERT leaves only this helper, so the calling test goes on with its remaining checks.
void ExpectParagraphs(const WordDocument& document, const std::vector<ParagraphExpectation>& expected) {
    ASSERT_EQ(document.ParagraphCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < document.ParagraphCount(); ++i) {
        const Paragraph& p = document.ParagraphAt(i);
        const ParagraphExpectation& e = expected[static_cast<std::size_t>(i)];
        // Paragraphs are counted from 1 in the trace but from 0 in ParagraphAt.
        SCOPED_TRACE("paragraph " + std::to_string(i + 1) + ": " + ToUtf8(e.text));
        EXPECT_EQ(p.start, e.start);
        EXPECT_EQ(p.end, e.end);
        EXPECT_EQ(p.outlineLevel, e.outlineLevel);
        EXPECT_EQ(p.list.type, e.listType);
        // Both sides are converted to UTF-8 so that a mismatch prints as readable text instead of
        // UTF-16 code units.
        EXPECT_EQ(ToUtf8(p.list.text), ToUtf8(e.listString));
        EXPECT_EQ(ToUtf8(document.Text(p.start, p.end)), ToUtf8(e.text));
    }
}

TEST(DocxReader, SymbolCharactersAsTheUnicodeTheyShow) {
    auto document = Open("symbols.docx");
    ASSERT_EQ(document->ParagraphCount(), 1);
    // Symbol and Wingdings codes become their characters; one that only its font draws
    // stays in the private area, with that font.
    EXPECT_EQ(ToUtf8(document->Text(0, document->Length())), ToUtf8(u"Symbols \u03B1\u2265\u2192\uF080\u2014\r"));
    const auto& inlines = document->ParagraphAt(0).inlines;
    // The translated symbols join the text before them in one inline. The character that needs
    // Wingdings 2 stands alone, and the dash after it begins a third inline without a symbol font.
    ASSERT_EQ(inlines.size(), 3u);
    EXPECT_EQ(inlines[1].format.symbolFont, "Wingdings 2");
    EXPECT_EQ(inlines[2].format.symbolFont, "");
}

TEST(DocxReader, PositionsAndTextsCountAsWordDoes) {
    auto document = Open("basic.docx");
    // Line breaks, tabs and page breaks take one position each: "Line one", a break, "line two", a
    // tab, "after tab" and the mark make 8 + 1 + 8 + 1 + 9 + 1 = 28, from 62 to 90.
    ExpectParagraphs(*document, {
        {0, 13, 1, 0, u"", u"Introduction\r"},
        {13, 62, 10, 0, u"", u"Plain bold italic under struck H2O x2 red marked\r"},
        {62, 90, 10, 0, u"", u"Line one\vline two\tafter tab\r"},
        {90, 107, 2, 0, u"", u"Details & <more>\r"},
        {107, 115, 10, 0, u"", u"Centred\r"},
        {115, 124, 10, 0, u"", u"Indented\r"},
        {124, 164, 10, 0, u"", u"See the site and the target or a script\r"},
        {164, 176, 3, 0, u"", u"Level three\r"},
        {176, 193, 10, 0, u"", u"Target paragraph\r"},
        {193, 210, 10, 0, u"", u"Before the break\r"},
        {210, 212, 10, 0, u"", u"\f\r"},
        {212, 224, 10, 0, u"", u"Second page\r"},
    });
    EXPECT_EQ(document->Length(), 224);
    // The second paragraph starts at 13 and "Plain " takes six positions, so "bold" covers 19 to
    // 23.
    EXPECT_EQ(ToUtf8(document->Text(19, 23)), "bold");
    // A position on a boundary belongs to the paragraph that starts there. The end of the
    // document, where no paragraph starts, gives the last one.
    EXPECT_EQ(document->ParagraphIndexAt(13), 1);
    EXPECT_EQ(document->ParagraphIndexAt(224), 11);
}

TEST(DocxReader, TableCellsAndRowEndsAreParagraphs) {
    auto document = Open("tables.docx");
    ASSERT_EQ(document->ParagraphCount(), 20);
    // Row 1: a cell spanning two columns (two paragraphs), one cell, the row end.
    EXPECT_EQ(ToUtf8(document->Text(7, 12)), "r0c0\r");
    // A cell's end mark takes one position but reads as two characters: 12 to 17 is five
    // positions, yet the text is "r0c1" plus "\r\a". Offsets in a table therefore cannot be
    // computed from the length of the returned text.
    EXPECT_EQ(ToUtf8(document->Text(12, 17)), "r0c1\r\a");
    EXPECT_EQ(ToUtf8(document->Text(17, 22)), "r0c2\r\a");
    EXPECT_EQ(ToUtf8(document->Text(22, 23)), "\r\a");
    // Index 4 follows "Before" and the three paragraphs of the row's cells; the row end counts as
    // a paragraph of its own.
    EXPECT_EQ(document->ParagraphAt(4).mark, ParagraphMark::RowEnd);
    // The nested table's paragraphs come in story order inside the outer cell.
    EXPECT_EQ(ToUtf8(document->Text(66, 74)), "inner a\r\a");
    EXPECT_EQ(ToUtf8(document->ParagraphAt(19).inlines.at(0).text), "After");
    EXPECT_EQ(document->ParagraphAt(19).start, 91);
}

TEST(DocxReader, ListNumbersTypesAndHeadingNumbering) {
    auto document = Open("numbering.docx");
    struct Expected {
        const char* text;
        int outlineLevel;
        int listType;
        std::u16string listString;
    };
    // The labels depend on document order, since each one continues or restarts the counters left
    // by earlier rows. "Deeper" skips level 2 after heading 3, so that level shows as 0 in
    // "3.0.a)". "legal sub" shows its parent as 1 although the parent's own label is "I.", and a
    // level with no start value counts from 0. Type 0 is no list, 2 a bullet, 3 and 4 numbered
    // lists. Inserting a row in the fixture can change the labels after it.
    const std::vector<Expected> expected = {
        {"Scope", 1, 4, u"1."},          {"Body text", 10, 0, u""},          {"first step", 10, 3, u"1."},
        {"sub step", 10, 3, u"a)"},       {"sub sub", 10, 3, u"i."},           {"second sub", 10, 3, u"b)"},
        {"second step", 10, 3, u"2."},    {"bullet", 10, 2, u"\uF0B7"},        {"inner bullet", 10, 2, u"o"},
        {"Terms", 2, 4, u"1.1"},          {"Details", 3, 4, u"1.1.a)"},        {"More", 3, 4, u"1.1.b)"},
        {"Usage", 1, 4, u"2."},           {"Setup", 2, 4, u"2.1"},             {"Skipped", 1, 4, u"3."},
        {"Deeper", 3, 4, u"3.0.a)"},      {"restarted", 10, 3, u"1."},
        {"continued", 10, 3, u"2."},      {"roman", 10, 3, u"IV."},            {"roman next", 10, 3, u"V."},
        {"ordinal", 10, 3, u"First:"},    {"ordinal next", 10, 3, u"Second:"}, {"counting", 10, 3, u"九、"},
        {"counting next", 10, 3, u"十、"}, {"counting more", 10, 3, u"十一、"}, {"legal top", 10, 4, u"I."},
        {"legal sub", 10, 4, u"1.1"},     {"no start value", 10, 3, u"0)"},    {"restarted third", 10, 3, u"3."},
        {"first list again", 10, 3, u"4."}, {"sub without top", 10, 4, u"1.1"}, {"restarted deep", 10, 4, u"1.1.a)"},
    };
    ASSERT_EQ(document->ParagraphCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < document->ParagraphCount(); ++i) {
        const Paragraph& p = document->ParagraphAt(i);
        const Expected& e = expected[static_cast<std::size_t>(i)];
        SCOPED_TRACE(e.text);
        // The end is moved back by one to leave out the paragraph mark.
        EXPECT_EQ(ToUtf8(document->Text(p.start, p.end - 1)), e.text);
        EXPECT_EQ(p.outlineLevel, e.outlineLevel);
        EXPECT_EQ(p.list.type, e.listType);
        EXPECT_EQ(ToUtf8(p.list.text), ToUtf8(e.listString));
    }
}

TEST(DocxReader, PagesFromBreaksSectionsAndRenderedBreaks) {
    auto document = Open("pages.docx");
    // Explicit break, page break before, a next-page section, then a continuous one
    // (no new page), a break Word rendered, and a rendered break right after an
    // explicit one that counts once.
    EXPECT_EQ(document->PageStarts(), (std::vector<int>{0, 10, 16, 41, 76, 88}));
    EXPECT_EQ(document->PageCount(0, document->Length()), 6);
    // The end is exclusive: 41 is where the next page starts, so 16 to 41 touches one page. The
    // range 0 to 17 reaches one character into the page at 16 and so counts three.
    EXPECT_EQ(document->PageCount(16, 41), 1);
    EXPECT_EQ(document->PageCount(0, 17), 3);
    // The page break is the character at 210, and the new page starts right after it, at that
    // paragraph's own mark rather than at the next paragraph.
    EXPECT_EQ(Open("basic.docx")->PageStarts(), (std::vector<int>{0, 211}));
}

TEST(DocxReader, PagesWordCountedButDidNotMarkAreEstimated) {
    auto document = Open("long.docx");
    // Paragraphs are 35 characters long; the rendered break starts page 2 at paragraph 11,
    // the longest page is split in its middle, then the next longest.
    EXPECT_EQ(document->Content().savedPageCount, 4);
    // Two pages are known and the file claims four, so two cuts are needed. The cut at paragraph
    // 25 comes first; it leaves 10 to 25 as the next longest page, whose middle, 17.5, is rounded
    // down to 17.
    EXPECT_EQ(document->PageStarts(), (std::vector<int>{0, 35 * 10, 35 * 17, 35 * 25}));
    // An estimated page has to begin at the start of a paragraph, so a cut in the middle of one
    // would fail here.
    for (int start : document->PageStarts()) EXPECT_EQ(document->ParagraphAt(document->ParagraphIndexAt(start)).start, start);
}

TEST(DocxReader, NotesPicturesFieldsAndRevisions) {
    auto document = Open("notes.docx");
    EXPECT_EQ(document->ParagraphAt(0).outlineLevel, 1);  // direct outlineLvl, no heading style
    // Note references and an inline picture are one character each.
    EXPECT_EQ(ToUtf8(document->Text(19, 49)), "Cited\x02 twice\x02 and at the end\x02\r");
    EXPECT_EQ(ToUtf8(document->Text(49, 60)), "Picture: \x01\r");
    // Fields show their result; deleted text is gone, inserted text stays.
    EXPECT_EQ(ToUtf8(document->Text(60, 79)), "Page 7, field link\r");
    EXPECT_EQ(ToUtf8(document->Text(79, 93)), "Deleted: kept\r");
    // A text box is a story of its own: nothing of it in the main story's text.
    EXPECT_EQ(ToUtf8(document->Text(93, 105)), "Math: x2+ai\r");  // Office Math as its text
    // The two spaces are the ones around the anchor: the text box adds no placeholder character,
    // unlike a note reference or an inline picture.
    EXPECT_EQ(ToUtf8(document->Text(105, 119)), "Anchor  after\r");
    ASSERT_EQ(document->Content().textBoxes.size(), 1u);  // the VML fallback is not read twice
    const DocContent& content = document->Content();
    ASSERT_EQ(content.footnotes.size(), 2u);  // the separator is not a note
    ASSERT_EQ(content.endnotes.size(), 1u);
    ASSERT_EQ(content.images.size(), 1u);
    EXPECT_EQ(ToUtf8(content.images[0].altText), "A red & square");
    EXPECT_EQ(content.images[0].extension, "png");
    EXPECT_EQ(content.images[0].widthPx, 100);
    // A PNG file starts with one non-ASCII byte followed by these three letters, so this shows
    // that the picture's real bytes were loaded.
    EXPECT_EQ(content.images[0].bytes->substr(1, 3), "PNG");
}

TEST(DocxReader, PiecesKeepTheirNumbersAndPasteReplacesTheRange) {
    auto source = Open("numbering.docx");
    const Paragraph& terms = source->ParagraphAt(9);
    const Paragraph& more = source->ParagraphAt(11);
    WordDocument target;
    // An empty document still holds one paragraph mark, so its length is 1 and replacing 0 to 1
    // replaces everything.
    EXPECT_EQ(target.Length(), 1);
    target.Replace(0, target.Length(), source->Extract(terms.start, more.end));
    ASSERT_EQ(target.ParagraphCount(), 3);
    EXPECT_EQ(ToUtf8(target.Text(0, target.Length())), "Terms\rDetails\rMore\r");
    // The label is carried over with the piece. Counted afresh in the target, where no first-level
    // heading precedes it, it could not be relied on to stay "1.1.a)".
    EXPECT_EQ(ToUtf8(target.ParagraphAt(1).list.text), "1.1.a)");
    target.RemoveNumbers(0);
    EXPECT_FALSE(target.ParagraphAt(0).list.IsList());
    // Extract must hand out its own paragraphs: removing a number in the target may not change the
    // source.
    EXPECT_TRUE(source->ParagraphAt(9).list.IsList());

    // A piece that starts inside a paragraph keeps only the characters in range.
    WordDocument part;
    part.Replace(0, 1, Open("basic.docx")->Extract(19, 30));
    // The piece from 19 to 30 ends before its paragraph's mark, and the result still closes with
    // exactly one mark.
    EXPECT_EQ(ToUtf8(part.Text(0, part.Length())), "bold italic\r");
}

TEST(DocxReader, BadInputFailsWithTheReason) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"damaged.docx", "zip container is damaged"},
        {"missing-part.docx", "no main document part"},
        {"malformed.docx", "word/document.xml is not well-formed XML"},
        {"encrypted.docx", "encrypted with a password"},
        {"no-such-file.docx", "there is no such file"},
    };
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name);
        // A plain EXPECT_THROW could not look at the message. Only DocxError is caught, so an
        // exception of another type fails the test.
        try {
            OpenDocumentFile(Fixture(name));
            ADD_FAILURE() << "opened";
        } catch (const DocxError& e) {
            EXPECT_THAT(e.what(), HasSubstr(reason));
        }
    }
}

// Builds a zip archive in memory from pairs of part name and content and returns its bytes, so
// that a test can state its XML next to its expectations.
std::string ZipWith(const std::vector<std::pair<std::string, std::string>>& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // Closing the archive releases its hold on the buffer. This extra reference keeps the buffer
    // alive so that the finished bytes can be read afterwards, and the zip_source_free below gives
    // it back.
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const auto& [name, data] : parts) {
        // The last argument, 0, leaves ownership of the data with the caller. libzip reads it only
        // when the archive is closed, so the parts must outlive zip_close.
        zip_source_t* file = zip_source_buffer(archive, data.data(), data.size(), 0);
        zip_file_add(archive, name.c_str(), file, ZIP_FL_OVERWRITE);
    }
    // The archive is compressed and written into the buffer here; before this call there is
    // nothing to read back.
    zip_close(archive);
    zip_source_open(buffer);
    // Seeking to the end and asking for the position gives the archive's size; the second seek
    // returns to the start for the read.
    zip_source_seek(buffer, 0, SEEK_END);
    const auto size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    zip_source_read(buffer, bytes.data(), static_cast<zip_uint64_t>(size));
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

// The braces form a list with one pair, which selects the overload above rather than calling this
// one again.
std::string ZipWith(const std::string& name, const std::string& data) { return ZipWith({{name, data}}); }

TEST(DocxReader, DecompressionIsBounded) {
    // 4 MB of zeros compress to a few kilobytes; with a 1 MB bound the read stops early.
    const std::string bomb = ZipWith("word/document.xml", std::string(4u << 20, '\0'));
    // Shows that the packed file is far below the limit, so the refusal has to come from the
    // unpacked size.
    ASSERT_LT(bomb.size(), 64u * 1024);
    ReadLimits limits;
    limits.maxPartBytes = 1u << 20;
    try {
        ReadDocxMemory(bomb, limits);
        ADD_FAILURE() << "read";
    } catch (const DocxError& e) {
        EXPECT_THAT(e.what(), HasSubstr("zip bomb"));
    }
}

TEST(DocxReader, DeeplyNestedContentIsRefused) {
    std::string body;
    // As many tags are closed as opened, so the XML is well-formed and the refusal cannot be a
    // syntax error.
    for (int i = 0; i < 200; ++i) body += "<w:sdt><w:sdtContent>";
    for (int i = 0; i < 200; ++i) body += "</w:sdtContent></w:sdt>";
    const std::string xml = "<w:document xmlns:w=\"w\"><w:body>" + body + "</w:body></w:document>";
    EXPECT_THROW(ReadDocxMemory(ZipWith("word/document.xml", xml)), DocxError);
}

// A paragraph holding a text box (DrawingML, as Word writes it) whose content is `inner`.
std::string ParagraphWithTextBox(const std::string& text, const std::string& inner) {
    // The text run stands before the drawing, so an outer level's text precedes that of the box
    // inside it.
    return "<w:p><w:r><w:t>" + text + "</w:t></w:r><w:r><w:drawing><wp:anchor><a:graphic><a:graphicData><wps:wsp><wps:txbx>"
           "<w:txbxContent>" + inner + "</w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor>"
           "</w:drawing></w:r></w:p>";
}

// Builds from the inside out. With 2 levels it starts from the paragraph "level 2", wraps it in a
// box held by "level 1", then wraps that in one held by "level 0". The number of boxes therefore
// equals the argument.
std::string NestedTextBoxes(int levels) {
    std::string inner = "<w:p><w:r><w:t>level " + std::to_string(levels) + "</w:t></w:r></w:p>";
    for (int level = levels - 1; level >= 0; --level) inner = ParagraphWithTextBox("level " + std::to_string(level), inner);
    return "<w:document xmlns:w=\"w\" xmlns:wp=\"wp\" xmlns:a=\"a\" xmlns:wps=\"wps\"><w:body>" + inner +
           "</w:body></w:document>";
}

TEST(DocxReader, EachTextBoxIsReadOnceAndNestingIsBounded) {
    const DocContent two = ReadDocxMemory(ZipWith("word/document.xml", NestedTextBoxes(2)));
    ASSERT_EQ(two.textBoxes.size(), 2u);
    const HtmlPage page = WriteHtml(two, u"t", "page");
    for (const char* text : {"level 1", "level 2"})
        EXPECT_EQ(page.html.find(text), page.html.rfind(text)) << text << " written twice:\n" << page.html;
    EXPECT_LT(page.html.find("level 1"), page.html.find("level 2"));

    // Hundreds of levels (a small file) fail at once instead of growing with the cube of the depth.
    try {
        ReadDocxMemory(ZipWith("word/document.xml", NestedTextBoxes(400)));
        ADD_FAILURE() << "read";
    } catch (const DocxError& e) {
        EXPECT_THAT(e.what(), HasSubstr("text boxes"));
    }
    // Ordinary nesting has to keep working, so the depth limit must lie somewhere between 20 and
    // 400.
    EXPECT_EQ(ReadDocxMemory(ZipWith("word/document.xml", NestedTextBoxes(20))).textBoxes.size(), 20u);
}

// Numbers at the ends of an int are not read: negating an indent or counting on
// from a start value would overflow.
TEST(DocxReader, NumbersBeyondAnyDocumentsAreLeftOut) {
    // The first paragraph is the normal case: a hanging indent is stored as a negative first-line
    // indent, 360 becoming -360. Doing the same to -2147483648 has no result that fits an int, and
    // the twenty-digit number does not fit one at all.
    const std::string xml =
        "<w:document xmlns:w=\"w\"><w:body>"
        "<w:p><w:pPr><w:ind w:hanging=\"360\"/></w:pPr><w:r><w:t>a</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:ind w:hanging=\"-2147483648\" w:firstLine=\"-2147483648\"/></w:pPr><w:r><w:t>b</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:ind w:hanging=\"99999999999999999999\" w:left=\"720.5\"/></w:pPr><w:r><w:t>c</w:t></w:r></w:p>"
        "</w:body></w:document>";
    const WordDocument document(ReadDocxMemory(ZipWith("word/document.xml", xml)));
    ASSERT_EQ(document.ParagraphCount(), 3);
    EXPECT_EQ(document.ParagraphAt(0).indentFirstLine, -360);
    EXPECT_EQ(document.ParagraphAt(1).indentFirstLine, 0);
    EXPECT_EQ(document.ParagraphAt(2).indentFirstLine, 0);
    // A fraction is cut off rather than making the whole value invalid, and the bad hanging value
    // beside it does not affect this one.
    EXPECT_EQ(document.ParagraphAt(2).indentLeft, 720);

    // A list that starts at the largest int: the start is left out, as if unwritten.
    const std::string listed = "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr></w:p>";
    const std::string numbering =
        "<w:numbering xmlns:w=\"w\"><w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\">"
        "<w:start w:val=\"2147483647\"/><w:numFmt w:val=\"decimal\"/><w:lvlText w:val=\"%1.\"/></w:lvl></w:abstractNum>"
        "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>";
    const WordDocument list(ReadDocxMemory(ZipWith({
        {"word/document.xml", "<w:document xmlns:w=\"w\"><w:body>" + listed + listed + "</w:body></w:document>"},
        {"word/numbering.xml", numbering}})));
    ASSERT_EQ(list.ParagraphCount(), 2);
    // With no start value the list counts from 0. Had the start been kept, the second paragraph
    // would have had to count past the largest int.
    EXPECT_EQ(ToUtf8(list.ParagraphAt(0).list.text), "0.");
    EXPECT_EQ(ToUtf8(list.ParagraphAt(1).list.text), "1.");
}

TEST(DocxReader, LabelsAreBuiltInTimeLinearInTheirLevelText) {
    // 100,000 placeholders took a minute when each one copied the level's text.
    std::string text;
    // Each "%1%2" asks for the numbers of the first and second level. No clock is read here; the
    // sheer length makes a build that copies the text for every placeholder take far too long.
    for (int i = 0; i < 100000; ++i) text += "%1%2";
    const std::string numbering =
        "<w:numbering xmlns:w=\"w\"><w:abstractNum w:abstractNumId=\"0\">"
        "<w:lvl w:ilvl=\"0\"><w:start w:val=\"3\"/><w:numFmt w:val=\"upperRoman\"/><w:lvlText w:val=\"%1.\"/></w:lvl>"
        "<w:lvl w:ilvl=\"1\"><w:start w:val=\"1\"/><w:numFmt w:val=\"lowerLetter\"/><w:lvlText w:val=\"" + text + "\"/></w:lvl>"
        "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>";
    const std::string listed = "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr></w:p>";
    const WordDocument list(ReadDocxMemory(ZipWith({
        {"word/document.xml", "<w:document xmlns:w=\"w\"><w:body>" + listed + listed + "</w:body></w:document>"},
        {"word/numbering.xml", numbering}})));
    ASSERT_EQ(list.ParagraphCount(), 2);
    std::string expected;
    // No paragraph uses the first level, so it shows its start value, 3, as III. The second level
    // starts at "a" and the second paragraph moves it on to "b".
    for (int i = 0; i < 100000; ++i) expected += "IIIb";
    EXPECT_EQ(ToUtf8(list.ParagraphAt(1).list.text), expected);
}

TEST(DocxReader, RunsInsideManyOpenFieldsAreReadInLinearTime) {
    // A hyperlink field around a page field: the page number's run links too; the field codes are no text.
    const std::string begin = "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>";
    const std::string separate = "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>";
    const std::string end = "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
    // Both fields are closed before " after", so that text must come out unlinked and no open
    // field carries over into the next paragraph.
    const std::string nested = "<w:p>" + begin + "<w:r><w:instrText>HYPERLINK \"https://example.com/\"</w:instrText></w:r>" +
                               separate + "<w:r><w:t>see </w:t></w:r>" + begin + "<w:r><w:instrText>PAGE</w:instrText></w:r>" +
                               separate + "<w:r><w:t>7</w:t></w:r>" + end + end + "<w:r><w:t> after</w:t></w:r></w:p>";
    // 100,000 fields left open in their results, then as many runs: each run once asked all of them.
    std::string open = "<w:p>";
    for (int i = 0; i < 100000; ++i) open += begin + separate;
    for (int i = 0; i < 100000; ++i) open += "<w:r><w:t>x</w:t></w:r>";
    open += "</w:p>";
    const DocContent content =
        ReadDocxMemory(ZipWith("word/document.xml", "<w:document xmlns:w=\"w\"><w:body>" + nested + open + "</w:body></w:document>"));
    ASSERT_EQ(content.body.size(), 2u);
    const auto& inlines = std::get<Paragraph>(content.body[0].content).inlines;
    // Neighbouring runs with the same link and formatting are merged: "see " and "7" become one
    // inline, although "7" comes from the inner field. The index -1 below means no link.
    ASSERT_EQ(inlines.size(), 2u);
    EXPECT_EQ(ToUtf8(inlines[0].text), "see 7");
    ASSERT_GE(inlines[0].hyperlink, 0);
    EXPECT_EQ(content.hyperlinks[static_cast<std::size_t>(inlines[0].hyperlink)], "https://example.com/");
    EXPECT_EQ(ToUtf8(inlines[1].text), " after");
    EXPECT_EQ(inlines[1].hyperlink, -1);
    const auto& many = std::get<Paragraph>(content.body[1].content).inlines;
    // The open fields have no instruction and so add no link, which lets all the runs merge into
    // one inline.
    ASSERT_EQ(many.size(), 1u);
    EXPECT_EQ(many[0].text.size(), 100000u);
}

TEST(DocxPackage, TargetsNeverLeaveThePackage) {
    // A target is resolved against the folder of the part that names it, here "word". Each ".."
    // removes one folder and does nothing at the root, so four of them still end inside the
    // package. A leading slash starts at the root, as does an empty source name.
    EXPECT_EQ(DocxPackage::ResolveTarget("word/document.xml", "media/image1.png"), "word/media/image1.png");
    EXPECT_EQ(DocxPackage::ResolveTarget("word/document.xml", "../customXml/item1.xml"), "customXml/item1.xml");
    EXPECT_EQ(DocxPackage::ResolveTarget("word/document.xml", "../../../../etc/passwd"), "etc/passwd");
    EXPECT_EQ(DocxPackage::ResolveTarget("word/document.xml", "/word/styles.xml"), "word/styles.xml");
    EXPECT_EQ(DocxPackage::ResolveTarget("", "word/document.xml"), "word/document.xml");
}

TEST(Numbering, FormatsAsWordShowsThem) {
    // Letters repeat after z: 28 is 26 + 2, so the second letter is written twice. For 32767,
    // 32766 / 26 is 1260 with remainder 6, so the seventh letter, g, is written 1261 times. Two
    // billion would need millions of letters and is written in digits instead. The other rows
    // cover irregular cases: 12th beside 22nd, "Fortieth", and the zero that chineseCounting puts
    // inside 105.
    const std::vector<std::tuple<int, const char*, std::u16string>> cases = {
        {7, "decimal", u"7"},         {7, "decimalZero", u"07"},     {1994, "upperRoman", u"MCMXCIV"},
        {4, "lowerRoman", u"iv"},     {28, "upperLetter", u"BB"}, {32767, "lowerLetter", std::u16string(1261, u'g')}, {2000000000, "lowerLetter", u"2000000000"},     {3, "lowerLetter", u"c"},
        {12, "ordinal", u"12th"},     {22, "ordinal", u"22nd"},       {21, "cardinalText", u"Twenty-one"},
        {12, "ordinalText", u"Twelfth"}, {40, "ordinalText", u"Fortieth"}, {3, "none", u""},
        {10, "chineseCounting", u"十"}, {21, "chineseCounting", u"二十一"}, {105, "chineseCounting", u"一百零五"},
        {305, "ideographDigital", u"三〇五"}, {2, "ideographTraditional", u"乙"}, {3, "decimalEnclosedCircle", u"③"},
        {12, "decimalFullWidth", u"１２"}, {1, "aiueo", u"ア"},    {2, "ganada", u"나"},
    };
    for (const auto& [value, format, text] : cases) EXPECT_EQ(ToUtf8(FormatNumber(value, format)), ToUtf8(text)) << format << " " << value;
}

}  // namespace
}  // namespace lumora::word
