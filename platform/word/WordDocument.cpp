/*
 * Turns a tree of blocks and inlines into one row of character positions and answers questions
 * about ranges of it: text, page count, paragraph at a position, a copied piece. Layout gives the
 * inlines and paragraphs their positions, gathers pointers to the paragraphs in order and finds
 * the page starts; lookups then search those sorted lists by halving. Replace does not edit in
 * place: it joins the part before the range, the piece and the part after into a new body. Any
 * change to the blocks must be followed by Layout, since positions and pointers describe the old
 * body until then.
 */
#include "platform/word/WordDocument.h"

#include <algorithm>
#include <span>

namespace lumora::word {

// Width in character positions, with text counted in UTF-16 units. Layout adds these widths up, so
// for the kinds that CharactersOf spells out both must agree, or Text would cut in the wrong
// place.
int Inline::Length() const {
    switch (kind) {
    case InlineKind::Text: return static_cast<int>(text.size());
    case InlineKind::Image: return floating ? 0 : 1;
    case InlineKind::Bookmark:
    case InlineKind::RenderedPageBreak:
    case InlineKind::TextBox: return 0;
    default: return 1;
    }
}

namespace {

std::u16string_view CharactersOf(const Inline& item) {
    switch (item.kind) {
    case InlineKind::Text: return item.text;
    case InlineKind::Tab: return u"\t";
    case InlineKind::LineBreak: return u"\v";
    case InlineKind::PageBreak: return u"\f";
    case InlineKind::ColumnBreak: return u"\x0e";
    case InlineKind::Image: return item.floating ? u"" : u"\x01";
    case InlineKind::FootnoteRef:
    case InlineKind::EndnoteRef: return u"\x02";
    default: return u"";
    }
}

// A cell or row mark is two characters of text but takes one position in Layout, so Text can
// return more characters than end - start.
std::u16string_view MarkText(ParagraphMark mark) { return mark == ParagraphMark::Paragraph ? u"\r" : u"\r\a"; }

// Ranges are half open. An empty item belongs to the range that starts at its position, not to the
// one that ends there: a bookmark at 5 is in 5..8 but not in 2..5, so cutting at 5 puts it in one
// half only.
bool Overlaps(int start, int end, int rangeStart, int rangeEnd) {
    if (start == end) return start >= rangeStart && start < rangeEnd;
    return start < rangeEnd && end > rangeStart;
}

// Copies the paragraph with its formatting and keeps the inlines that touch the range; only text
// is cut, as other kinds are at most one position wide. For "Hello" at 10..15 and the range
// 12..14, from is 2 and to is 4, which leaves "ll". Positions in the copy are still the source's
// until a Layout renumbers them.
Paragraph TrimParagraph(const Paragraph& source, int start, int end) {
    Paragraph trimmed = source;
    trimmed.inlines.clear();
    for (const Inline& item : source.inlines) {
        const int itemEnd = item.start + item.Length();
        if (!Overlaps(item.start, itemEnd, start, end)) continue;
        Inline copy = item;
        if (item.kind == InlineKind::Text) {
            const int from = std::max(start, item.start) - item.start;
            const int to = std::min(end, itemEnd) - item.start;
            copy.text = item.text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
        }
        trimmed.inlines.push_back(std::move(copy));
    }
    return trimmed;
}

// A table starts where its first paragraph starts; -1 when it holds none.
int BlockStart(const Block& block) {
    if (const auto* paragraph = std::get_if<Paragraph>(&block.content)) return paragraph->start;
    int start = -1;
    const std::span<const Block> one(&block, 1);
    ForEachParagraph(one, [&](const Paragraph& p) {
        if (start < 0) start = p.start;
    });
    return start;
}

// Where a block ends: its last paragraph's or row mark's end; -1 for a table without rows.
int BlockEnd(const Block& block) {
    if (const auto* paragraph = std::get_if<Paragraph>(&block.content)) return paragraph->end;
    const Table& table = std::get<Table>(block.content);
    return table.rows.empty() ? -1 : table.rows.back().endMark.end;
}

std::vector<Block> ExtractBlocks(const std::vector<Block>& blocks, int start, int end) {
    std::vector<Block> out;
    // The blocks lie in document order: the piece's first one is found by halving,
    // and the walk stops after its last one, so a cut costs what the piece holds.
    const auto first = std::partition_point(blocks.begin(), blocks.end(), [start](const Block& b) { return BlockEnd(b) < start; });
    for (auto it = first; it != blocks.end(); ++it) {
        const Block& block = *it;
        // A block that starts exactly at `end` gets past this test and is then refused by
        // Overlaps.
        if (BlockStart(block) > end) break;
        if (const auto* paragraph = std::get_if<Paragraph>(&block.content)) {
            if (Overlaps(paragraph->start, paragraph->end, start, end))
                out.emplace_back(TrimParagraph(*paragraph, start, end));
            continue;
        }
        Table kept;
        for (const TableRow& row : std::get<Table>(block.content).rows) {
            // A row starts at the first block of its first cell, or at its own end mark when that
            // cell is missing or empty. Rows are not trimmed: one touched position keeps the row
            // with all its cells.
            const int rowStart = row.cells.empty() || row.cells.front().blocks.empty()
                                     ? row.endMark.start
                                     : BlockStart(row.cells.front().blocks.front());
            if (Overlaps(rowStart, row.endMark.end, start, end)) kept.rows.push_back(row);
        }
        if (!kept.rows.empty()) out.emplace_back(std::move(kept));
    }
    return out;
}

struct IndexOffsets {
    int hyperlinks, images, footnotes, endnotes, textBoxes;
};

// Links and pictures use a negative index for "none", which must stay as it is. With three
// pictures already in the target, picture 0 of the appended content becomes 3.
void ShiftIndexes(std::vector<Block>& blocks, const IndexOffsets& by) {
    ForEachParagraph(blocks, [&](Paragraph& paragraph) {
        for (Inline& item : paragraph.inlines) {
            if (item.hyperlink >= 0) item.hyperlink += by.hyperlinks;
            if (item.image >= 0) item.image += by.images;
            if (item.kind == InlineKind::FootnoteRef) item.note += by.footnotes;
            if (item.kind == InlineKind::EndnoteRef) item.note += by.endnotes;
            if (item.kind == InlineKind::TextBox) item.note += by.textBoxes;
        }
    });
}

// Appends `from` to `into`, renumbering its references to links, pictures and notes.
void AppendContent(DocContent& into, DocContent from) {
    // The offsets are the target's sizes before anything is moved in; taken later they would count
    // the new entries too.
    const IndexOffsets by{static_cast<int>(into.hyperlinks.size()), static_cast<int>(into.images.size()),
                          static_cast<int>(into.footnotes.size()), static_cast<int>(into.endnotes.size()),
                          static_cast<int>(into.textBoxes.size())};
    ShiftIndexes(from.body, by);
    // Notes and text boxes hold blocks of their own, whose references need the same shift as the
    // body's.
    for (auto* notes : {&from.footnotes, &from.endnotes, &from.textBoxes})
        for (Note& note : *notes) ShiftIndexes(note.blocks, by);
    auto move = [](auto& target, auto& source) {
        target.insert(target.end(), std::make_move_iterator(source.begin()), std::make_move_iterator(source.end()));
    };
    move(into.body, from.body);
    move(into.footnotes, from.footnotes);
    move(into.endnotes, from.endnotes);
    move(into.textBoxes, from.textBoxes);
    move(into.images, from.images);
    move(into.hyperlinks, from.hyperlinks);
    if (into.language.empty()) into.language = from.language;
}

}  // namespace

WordDocument::WordDocument() : WordDocument(DocContent{}) {}

WordDocument::WordDocument(DocContent content) : m_content(std::move(content)) { Layout(); }

void WordDocument::Layout() {
    // A body without blocks gets one empty paragraph, so a new document has one paragraph and
    // length 1, its mark.
    if (m_content.body.empty()) m_content.body.emplace_back(Paragraph{});
    m_paragraphs.clear();
    int position = 0;
    ForEachParagraph(m_content.body, [&](Paragraph& paragraph) {
        paragraph.start = position;
        for (Inline& item : paragraph.inlines) {
            item.start = position;
            position += item.Length();
        }
        // The mark takes one position, and `end` lies just past it: "Hi" at 0 has its mark at 2
        // and ends at 3, where the next paragraph starts.
        paragraph.end = ++position;
        m_paragraphs.push_back(&paragraph);
    });
    m_length = position;

    // Explicit breaks always start a page; a break that Word rendered counts only
    // when something was written since the last page start.
    m_pageStarts.assign(1, 0);
    bool contentSinceStart = false;
    auto startPage = [&](int at) {
        // Keeps the starts strictly ascending, as the binary searches need, and lets a break at
        // the very end of the document add no page.
        if (at > m_pageStarts.back() && at < m_length) m_pageStarts.push_back(at);
        contentSinceStart = false;
    };
    for (const Paragraph* paragraph : m_paragraphs) {
        if (paragraph->pageBreakBefore) startPage(paragraph->start);
        for (const Inline& item : paragraph->inlines) {
            switch (item.kind) {
            case InlineKind::PageBreak: startPage(item.start + 1); break;
            // Avoids counting one break twice. After "Hello" and an explicit break at 5, a page
            // starts at 6; a rendered break opening the next paragraph lies at 7 with only a
            // paragraph mark between, so it adds nothing.
            case InlineKind::RenderedPageBreak:
                if (contentSinceStart) startPage(item.start);
                break;
            case InlineKind::Bookmark: break;
            default: contentSinceStart = contentSinceStart || item.Length() > 0; break;
            }
        }
        if (paragraph->sectionBreakAfter) startPage(paragraph->end);
    }
    if (m_content.savedPageCount > static_cast<int>(m_pageStarts.size())) EstimateMissingPageStarts(m_content.savedPageCount);
}

// Word stores few rendered breaks (sometimes one for a long document) but counts its
// pages on saving. The missing starts are placed by splitting the longest page at the
// paragraph start nearest its middle, until the count is reached.
void WordDocument::EstimateMissingPageStarts(int pageCount) {
    // Weighs the start of the paragraph holding the middle against the next one's. On a page
    // 0..100 with a paragraph at 30..60, the middle is 50 and 60 wins, being 10 away instead of
    // 20. Returns -1 when neither lies strictly inside the page.
    auto splitPoint = [this](int start, int end) {
        const int middle = start + (end - start) / 2;
        const int index = ParagraphIndexAt(middle);
        int best = -1;
        for (int i = index; i <= index + 1 && i < ParagraphCount(); ++i) {
            const int at = m_paragraphs[static_cast<std::size_t>(i)]->start;
            if (at > start && at < end && (best < 0 || std::abs(at - middle) < std::abs(best - middle))) best = at;
        }
        return best;
    };
    pageCount = std::min(pageCount, ParagraphCount());
    while (static_cast<int>(m_pageStarts.size()) < pageCount) {
        int split = -1;
        int longest = -1;
        for (std::size_t i = 0; i < m_pageStarts.size(); ++i) {
            const int start = m_pageStarts[i];
            const int end = i + 1 < m_pageStarts.size() ? m_pageStarts[i + 1] : m_length;
            // `longest` grows only with a page that can be split, so a long single-paragraph page
            // does not keep shorter ones from being split.
            if (end - start <= longest) continue;
            if (const int at = splitPoint(start, end); at >= 0) {
                split = at;
                longest = end - start;
            }
        }
        if (split < 0) return;  // every page is a single paragraph
        m_pageStarts.insert(std::upper_bound(m_pageStarts.begin(), m_pageStarts.end(), split), split);
    }
}

// Finds the first paragraph whose end is past the position, so a boundary belongs to the paragraph
// that starts there: with 0..4 and 4..9, position 4 gives index 1.
int WordDocument::ParagraphIndexAt(int position) const {
    auto it = std::upper_bound(m_paragraphs.begin(), m_paragraphs.end(), position,
                               [](int pos, const Paragraph* p) { return pos < p->end; });
    if (it == m_paragraphs.end()) return ParagraphCount() - 1;
    return static_cast<int>(it - m_paragraphs.begin());
}

std::u16string WordDocument::Text(int start, int end) const {
    start = std::clamp(start, 0, m_length);
    end = std::clamp(end, start, m_length);
    std::u16string text;
    if (start == end) return text;
    for (int i = ParagraphIndexAt(start); i < ParagraphCount(); ++i) {
        const Paragraph& paragraph = *m_paragraphs[static_cast<std::size_t>(i)];
        if (paragraph.start >= end) break;
        for (const Inline& item : paragraph.inlines) {
            const std::u16string_view chars = CharactersOf(item);
            const int from = std::max(start, item.start) - item.start;
            const int to = std::min(end, item.start + static_cast<int>(chars.size())) - item.start;
            if (from < to) text.append(chars.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
        }
        // The mark sits at end - 1 and is added only when that position is inside the range.
        if (paragraph.end - 1 >= start && paragraph.end <= end) text.append(MarkText(paragraph.mark));
    }
    return text;
}

// One page plus the page starts strictly inside the range. With starts 0, 10 and 20, the range
// 0..20 gives 2, since the page at 20 is not entered. An empty range on a page start makes the
// difference -1, which counts as 0.
int WordDocument::PageCount(int start, int end) const {
    const auto first = std::upper_bound(m_pageStarts.begin(), m_pageStarts.end(), start);
    const auto last = std::lower_bound(m_pageStarts.begin(), m_pageStarts.end(), end);
    return 1 + static_cast<int>(std::max<std::ptrdiff_t>(0, last - first));
}

// The note, picture and link lists are copied whole, so the indexes in the extracted blocks stay
// valid without renumbering.
DocContent WordDocument::Extract(int start, int end) const {
    DocContent piece;
    piece.footnotes = m_content.footnotes;
    piece.endnotes = m_content.endnotes;
    piece.textBoxes = m_content.textBoxes;
    piece.images = m_content.images;
    piece.hyperlinks = m_content.hyperlinks;
    piece.language = m_content.language;
    piece.body = ExtractBlocks(m_content.body, start, end);
    return piece;
}

// Paragraphs are not joined at the seams. Putting a paragraph "x" at 2..2 into "abcd" gives "ab",
// "x" and "cd", each with its own mark, so the length goes from 5 to 8.
void WordDocument::Replace(int start, int end, const DocContent& piece) {
    start = std::clamp(start, 0, m_length);
    end = std::clamp(end, start, m_length);
    DocContent result = Extract(0, start);
    AppendContent(result, piece);
    AppendContent(result, Extract(end, m_length));
    m_content = std::move(result);
    Layout();
}

// Clears only the label, which takes no positions, so no new Layout is needed. An index out of
// range throws std::out_of_range.
void WordDocument::RemoveNumbers(int index) {
    m_paragraphs.at(static_cast<std::size_t>(index))->list = ListLabel{};
}

}  // namespace lumora::word
