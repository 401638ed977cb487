#pragma once
// The document model that the .docx reader builds and that both the automation
// objects and the HTML writer work on. Text is UTF-16; a character position is an
// index in UTF-16 units into the main story, counted as Word counts it.

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace lumora::word {

struct RunFormat {
    enum class VerticalAlign : unsigned char { Baseline, Subscript, Superscript };
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool highlight = false;
    VerticalAlign verticalAlign = VerticalAlign::Baseline;
    std::string color;  // "RRGGBB", empty for automatic
    std::string symbolFont;  // the font that alone draws a private-use symbol character
    bool operator==(const RunFormat&) const = default;
};

enum class InlineKind : unsigned char {
    Text,
    Tab,
    LineBreak,
    PageBreak,
    ColumnBreak,
    Image,
    FootnoteRef,
    EndnoteRef,
    Bookmark,           // a named anchor; no character
    RenderedPageBreak,  // where Word last broke the page; no character
    TextBox,            // a text box anchored here (DocContent::textBoxes); no character
};

struct Inline {
    InlineKind kind = InlineKind::Text;
    std::u16string text;  // Text: the characters; Bookmark: the name
    RunFormat format;
    int hyperlink = -1;     // index into DocContent::hyperlinks
    int image = -1;         // index into DocContent::images
    int note = -1;          // index into footnotes, endnotes or text boxes
    bool floating = false;  // an anchored picture: no character in the story
    int start = 0;          // character position, set by layout

    int Length() const;
};

enum class Alignment : unsigned char { Start, Center, End, Justify };

// What Word shows in front of a numbered paragraph.
struct ListLabel {
    int type = 0;          // WdListType: 0 none, 2 bullet, 3 simple, 4 outline, 6 picture bullet
    std::u16string text;   // ListString
    int level = 0;         // list level, 0 to 8
    int listId = 0;        // the w:numId; paragraphs of one list share it
    bool bullet = false;

    bool IsList() const { return type != 0; }
};

enum class ParagraphMark : unsigned char { Paragraph, CellEnd, RowEnd };

struct Paragraph {
    std::string styleId;
    int outlineLevel = 10;  // 1 to 9, or 10 for body text
    Alignment alignment = Alignment::Start;
    int indentLeft = 0;        // twips
    int indentFirstLine = 0;   // twips, negative for a hanging indent
    bool pageBreakBefore = false;
    bool sectionBreakAfter = false;  // the next section starts on a new page
    ListLabel list;
    std::vector<Inline> inlines;
    ParagraphMark mark = ParagraphMark::Paragraph;
    int start = 0;  // set by layout
    int end = 0;    // exclusive; includes the mark

    bool IsHeading() const { return outlineLevel >= 1 && outlineLevel <= 9; }
};

struct Block;

struct TableCell {
    enum class VerticalMerge : unsigned char { None, Restart, Continue };
    std::vector<Block> blocks;  // the last paragraph's mark is the end-of-cell mark
    int gridSpan = 1;
    VerticalMerge verticalMerge = VerticalMerge::None;
};

struct TableRow {
    std::vector<TableCell> cells;
    int gridBefore = 0;  // grid columns left empty before the first cell
    bool header = false; // a heading row, repeated on every page
    Paragraph endMark;  // the end-of-row mark, one character
};

struct Table {
    std::vector<TableRow> rows;
};

struct Block {
    Block(Paragraph paragraph) : content(std::move(paragraph)) {}
    Block(Table table) : content(std::move(table)) {}
    std::variant<Paragraph, Table> content;
};

struct Image {
    std::shared_ptr<const std::string> bytes;
    std::string extension;  // "png", lower case, letters and digits only
    std::u16string altText;
    int widthPx = 0;
    int heightPx = 0;
};

struct Note {
    std::vector<Block> blocks;
};

// Everything a document or a piece of one needs, with nothing shared by reference
// except image bytes.
struct DocContent {
    std::vector<Block> body;
    std::vector<Note> footnotes;
    std::vector<Note> endnotes;
    std::vector<Note> textBoxes;
    std::vector<Image> images;
    std::vector<std::string> hyperlinks;  // "https://..." or "#bookmark"
    std::string language;                 // "en-US", may be empty
    int savedPageCount = 0;               // what Word counted when it saved (docProps/app.xml)
};

// Calls `visit(paragraph)` for every paragraph of the blocks in story order,
// end-of-row marks included.
template <typename Blocks, typename Visit>
void ForEachParagraph(Blocks& blocks, Visit&& visit) {
    for (auto& block : blocks) {
        if (auto* paragraph = std::get_if<Paragraph>(&block.content)) {
            visit(*paragraph);
            continue;
        }
        for (auto& row : std::get<Table>(block.content).rows) {
            for (auto& cell : row.cells) ForEachParagraph(cell.blocks, visit);
            visit(row.endMark);
        }
    }
}

}  // namespace lumora::word
