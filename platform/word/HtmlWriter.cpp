/*
 * Turns a document model into one HTML page plus its picture files, and saves both to disk. Writer
 * walks the blocks recursively: paragraphs, list items, table cells, text boxes and notes end up
 * in the same inline writer, which appends to one shared body buffer. Note citations and text
 * boxes met on the way are queued; boxes follow the paragraph that anchors them, and notes follow
 * the whole body, so the body has to be written first. Building the page touches no disk. Saving
 * goes either through an output sink found for the target folder or straight into that folder,
 * with pictures ahead of the page and the run's inputs guarded against being overwritten.
 */
#include "platform/word/HtmlWriter.h"

#include "platform/core/CString.h"
#include "platform/core/FileIO.h"
#include "platform/core/OutputRoute.h"
#include "platform/core/OutputSink.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/UrlScheme.h"
#include "platform/core/Utf16.h"
#include "platform/core/Utf8.h"
#include "platform/word/DocxPackage.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

namespace lumora::word {
namespace {

using lumora::utf8::AppendCodePoint;

// HTML text or attribute value; what HTML has no place for becomes U+FFFD.
void AppendEscaped(std::string& out, std::u16string_view text) {
    // The index moves by the units the code point took, so a surrogate pair is read as one
    // character and not as two halves.
    for (std::size_t i = 0; i < text.size();) {
        const auto [c, units] = lumora::utf16::CodePointAt(text, i);
        i += units;
        switch (c) {
        case u'&': out += "&amp;"; break;
        case u'<': out += "&lt;"; break;
        case u'>': out += "&gt;"; break;
        case u'"': out += "&quot;"; break;
        case 0xA0: out += "&nbsp;"; break;
        default: AppendCodePoint(out, lumora::utf16::IsUnwritableInHtml(c) ? lumora::utf16::kReplacementCharacter : c);
        }
    }
}

// The same for UTF-8 text: its ASCII controls become U+FFFD.
void AppendEscaped(std::string& out, std::string_view utf8) {
    // Only ASCII bytes are examined. Bytes from 0x80 up are copied as they stand, which keeps
    // multi-byte sequences whole.
    for (char c : utf8) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80 && lumora::utf16::IsUnwritableInHtml(byte)) AppendCodePoint(out, lumora::utf16::kReplacementCharacter);
            else out += c;
        }
        }
    }
}

// Links a browser may follow from a help page: relative ones and these schemes.
// A ':' ahead of any '/', '?' or '#' that does not end one of them refuses the link.
bool IsSafeLink(std::string_view href) {
    // In "guide/a:b.html" the '/' at 5 comes before the ':' at 9, so the colon belongs to a path
    // and the link is relative. "#top" has no colon and passes too, while an empty address is
    // refused.
    const std::size_t colon = href.find(':');
    const std::size_t stop = href.find_first_of("/?#");
    if (colon == std::string_view::npos || (stop != std::string_view::npos && stop < colon)) return !href.empty();
    std::string scheme;
    for (char c : href.substr(0, UrlSchemeLength(href)))
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The scheme was lowered above, so "HTTPS:" matches as well. Anything not listed, such as
    // "javascript:", is refused.
    for (const char* allowed : {"http", "https", "mailto", "ftp", "ftps", "file", "news", "tel"})
        if (scheme == allowed) return true;
    return false;
}

// Decides whether a paragraph shows anything by itself. Spaces, no-break spaces, tabs and breaks
// do not count, and neither do bookmarks or text boxes, which Blocks checks for separately through
// HasBookmark.
bool HasContent(const Paragraph& paragraph) {
    // A numbered label is visible even with no text behind it, so an empty numbered item is kept
    // while an empty bullet is dropped.
    if (paragraph.list.IsList() && !paragraph.list.bullet && !paragraph.list.text.empty()) return true;
    for (const Inline& item : paragraph.inlines) {
        switch (item.kind) {
        case InlineKind::Text:
            if (item.text.find_first_not_of(u" \u00A0") != std::u16string::npos) return true;
            break;
        case InlineKind::Image:
        case InlineKind::FootnoteRef:
        case InlineKind::EndnoteRef: return true;
        default: break;
        }
    }
    return false;
}

// Text for the page title, which takes no markup: a tab or line break becomes a space so that the
// words around it do not run together, and pictures, note numbers and the list label are left out.
std::u16string PlainText(const Paragraph& paragraph) {
    std::u16string text;
    for (const Inline& item : paragraph.inlines) {
        if (item.kind == InlineKind::Text) text += item.text;
        else if (item.kind == InlineKind::Tab || item.kind == InlineKind::LineBreak) text += u' ';
    }
    return text;
}

// Good for one page only: Write moves the result out, and the note queues and picture names are
// not reset. The content is held by reference and must outlive the writer.
class Writer {
public:
    Writer(const DocContent& content, std::string folder) : m_content(content) { m_page.folder = std::move(folder); }

    HtmlPage Write(const std::u16string& fallbackTitle) {
        std::u16string title = fallbackTitle;
        bool found = false;
        // The first heading with content gives the title. The callback sees the later paragraphs
        // too, so the flag keeps them from replacing it; without such a heading the fallback
        // stays.
        ForEachParagraph(m_content.body, [&](const Paragraph& p) {
            if (!found && p.IsHeading() && HasContent(p)) {
                title = PlainText(p);
                found = true;
            }
        });
        std::string& out = m_page.html;
        out += "<!DOCTYPE html>\n<html";
        if (!m_content.language.empty()) {
            out += " lang=\"";
            AppendEscaped(out, m_content.language);
            out += '"';
        }
        out += ">\n<head>\n<meta charset=\"utf-8\">\n<title>";
        AppendEscaped(out, title);
        // Ordered lists get no browser numbering because ListNumber writes the document's own
        // labels; with both, each number would show twice.
        out += "</title>\n<style>\n"
               "ol.list{list-style:none}\n"
               "table{border-collapse:collapse}\n"
               "td,th{border:1px solid #aaa;padding:2px 6px;vertical-align:top}\n"
               ".footnotes,.endnotes{font-size:smaller}\n"
               ".textbox{border:1px solid #aaa;padding:4px 8px;margin:4px 0}\n"
               "</style>\n</head>\n<body>\n";
        m_body.clear();
        Blocks(m_content.body);
        // The body must be copied out before Notes runs, because Notes clears and reuses the same
        // buffer. Notes in turn needs the citations that writing the body has queued.
        out += m_body;
        Notes();
        out += "</body>\n</html>\n";
        // A member is not moved implicitly on return, so without the move the whole page would be
        // copied.
        return std::move(m_page);
    }

private:
    // A list whose last item is still open, so that a deeper list can go inside that item. In the
    // stack the levels strictly increase from front to back, and all entries share one listId.
    struct OpenList {
        int level;
        bool ordered;
        int listId;
    };

    // Each call has its own list stack, so a list begun in a cell, text box or note is closed
    // there and cannot run into the surrounding text.
    void Blocks(const std::vector<Block>& blocks) {
        std::vector<OpenList> lists;
        for (const Block& block : blocks) {
            if (const auto* paragraph = std::get_if<Paragraph>(&block.content)) {
                if (paragraph->list.IsList() && !paragraph->IsHeading() && HasContent(*paragraph)) {
                    ListItem(*paragraph, lists);
                    continue;
                }
                // Skipped before the lists are closed, so an empty paragraph between two items
                // does not split their list. One that carries a bookmark or text box does end it.
                if (!HasContent(*paragraph) && !HasBookmark(*paragraph)) continue;
                // No list level from 0 up is kept at -1, so this closes them all.
                CloseLists(lists, -1);
                ParagraphBlock(*paragraph);
            } else {
                CloseLists(lists, -1);
                TableBlock(std::get<Table>(block.content));
            }
        }
        CloseLists(lists, -1);
    }

    // Anchors and text boxes are written even from a paragraph without text.
    static bool HasBookmark(const Paragraph& paragraph) {
        for (const Inline& item : paragraph.inlines)
            if (item.kind == InlineKind::Bookmark || item.kind == InlineKind::TextBox) return true;
        return false;
    }

    // Closes the lists deeper than keepLevel, innermost first, each together with its open last
    // item.
    void CloseLists(std::vector<OpenList>& lists, int keepLevel) {
        while (!lists.empty() && lists.back().level > keepLevel) {
            m_body += lists.back().ordered ? "</li>\n</ol>\n" : "</li>\n</ul>\n";
            lists.pop_back();
        }
    }

    // Writes one item and leaves it open. For levels 0, 1, 0 the second item opens a list inside
    // the first item, and the third closes that inner list, then the first item, and goes on in
    // the outer list. A jump from level 0 to 2 opens one list, not two.
    void ListItem(const Paragraph& paragraph, std::vector<OpenList>& lists) {
        const int level = paragraph.list.level;
        const bool ordered = !paragraph.list.bullet;
        // An item of another list ends everything open, even at a deeper level, so checking the
        // front entry is enough.
        if (!lists.empty() && lists.front().listId != paragraph.list.listId) CloseLists(lists, -1);
        CloseLists(lists, level);
        // Going from bullets to numbers at the same level needs a new element; keeping only level
        // - 1 closes just the list at this level.
        if (!lists.empty() && lists.back().level == level && lists.back().ordered != ordered) CloseLists(lists, level - 1);
        if (!lists.empty() && lists.back().level == level) {
            // The previous item ends only now, since until this point a deeper list could still
            // have been placed in it.
            m_body += "</li>\n";
        } else {
            m_body += ordered ? "<ol class=\"list\">\n" : "<ul>\n";
            lists.push_back({level, ordered, paragraph.list.listId});
        }
        m_body += "<li";
        // Indents are left out because the nesting of the lists already indents the item.
        AlignmentStyle(paragraph, false);
        m_body += '>';
        ListNumber(paragraph);
        Inlines(paragraph.inlines);
        TextBoxes();
    }

    // Also used for numbered headings, and by plain paragraphs that have no label, which is why it
    // checks for a list itself.
    void ListNumber(const Paragraph& paragraph) {
        if (!paragraph.list.IsList() || paragraph.list.bullet || paragraph.list.text.empty()) return;
        m_body += "<span class=\"list-number\">";
        AppendEscaped(m_body, paragraph.list.text);
        m_body += "</span> ";
    }

    void AlignmentStyle(const Paragraph& paragraph, bool withIndent) {
        std::string style;
        switch (paragraph.alignment) {
        case Alignment::Center: style += "text-align:center;"; break;
        case Alignment::End: style += "text-align:right;"; break;
        case Alignment::Justify: style += "text-align:justify;"; break;
        default: break;
        }
        // A left indent is written only when positive, but the first line may be negative, which
        // gives a hanging indent.
        if (withIndent && paragraph.indentLeft > 0) style += "margin-left:" + Points(paragraph.indentLeft) + ";";
        if (withIndent && paragraph.indentFirstLine != 0) style += "text-indent:" + Points(paragraph.indentFirstLine) + ";";
        if (style.empty()) return;
        // Each part ends in ';', and the last one is not needed in the attribute.
        style.pop_back();
        m_body += " style=\"" + style + "\"";
    }

    // A twip is a twentieth of a point: 720 gives "36.00" and then "36pt", 710 gives "35.50" and
    // then "35.5pt". The two fixed decimals make the trimming stop at the point, so 200 gives
    // "10pt" and not "1pt".
    static std::string Points(int twips) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", twips / 20.0);
        std::string points = text;
        while (points.back() == '0') points.pop_back();
        if (points.back() == '.') points.pop_back();
        return points + "pt";
    }

    void ParagraphBlock(const Paragraph& paragraph) {
        // No paragraph tag is written here, so a paragraph that only holds an anchor leaves no
        // blank line on the page.
        if (!HasContent(paragraph)) {
            Inlines(paragraph.inlines);  // anchors and text boxes only
            m_body += '\n';
            TextBoxes();
            return;
        }
        std::string tag = "p";
        // HTML has no heading below h6, so an outline level of 8 becomes h6 too.
        if (paragraph.IsHeading()) tag = "h" + std::to_string(std::min(paragraph.outlineLevel, 6));
        m_body += "<" + tag;
        AlignmentStyle(paragraph, !paragraph.IsHeading());
        m_body += '>';
        ListNumber(paragraph);
        Inlines(paragraph.inlines);
        m_body += "</" + tag + ">\n";
        // Comes after the end tag because a div inside a p would make the browser end the
        // paragraph early.
        TextBoxes();
    }

    // The text boxes anchored in the paragraph just written.
    void TextBoxes() {
        std::vector<int> boxes;
        // The queue is emptied before any box is written: Blocks below comes back to this method
        // for boxes within boxes, which would otherwise change the list during the loop and write
        // boxes twice.
        std::swap(boxes, m_pendingTextBoxes);
        for (int box : boxes) {
            if (box < 0 || box >= static_cast<int>(m_content.textBoxes.size())) continue;
            m_body += "<div class=\"textbox\">\n";
            Blocks(m_content.textBoxes[static_cast<std::size_t>(box)].blocks);
            m_body += "</div>\n";
        }
    }

    // Vertical merges are marked cell by cell in the model but need a rowspan on the first cell in
    // HTML, so the grid column of each cell is worked out first and the merges are followed down
    // by column.
    void TableBlock(const Table& table) {
        // Grid columns of every cell, to find the cells that a vertical merge continues.
        std::vector<std::vector<int>> columns(table.rows.size());
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            // A row with gridBefore 1 and cells spanning 2 and 1 columns gets the columns 1 and 3.
            // The index of a cell in its row would not do, as rows may be divided differently.
            int column = table.rows[r].gridBefore;
            for (const TableCell& cell : table.rows[r].cells) {
                columns[r].push_back(column);
                column += cell.gridSpan;
            }
        }
        // True only if a cell starts at exactly this column and continues a merge; a row with no
        // cell starting there ends the merge.
        auto continues = [&](std::size_t r, int column) {
            for (std::size_t c = 0; c < table.rows[r].cells.size(); ++c)
                if (columns[r][c] == column) return table.rows[r].cells[c].verticalMerge == TableCell::VerticalMerge::Continue;
            return false;
        };
        m_body += "<table>\n";
        for (std::size_t r = 0; r < table.rows.size(); ++r) {
            // The row is written even if all its cells continue merges from above, because rowspan
            // counts rows.
            m_body += "<tr>";
            for (std::size_t c = 0; c < table.rows[r].cells.size(); ++c) {
                const TableCell& cell = table.rows[r].cells[c];
                // The rowspan of the cell that began the merge covers this place; another cell
                // here would push the rest of the row to the right.
                if (cell.verticalMerge == TableCell::VerticalMerge::Continue) continue;
                // A cell that restarts a merge in row 0 and is continued in rows 1 and 2 ends with
                // a rowspan of 3.
                int rowSpan = 1;
                if (cell.verticalMerge == TableCell::VerticalMerge::Restart)
                    while (r + rowSpan < table.rows.size() && continues(r + rowSpan, columns[r][c])) ++rowSpan;
                const char* tag = table.rows[r].header ? "th" : "td";
                m_body += std::string("<") + tag;
                if (cell.gridSpan > 1) m_body += " colspan=\"" + std::to_string(cell.gridSpan) + "\"";
                if (rowSpan > 1) m_body += " rowspan=\"" + std::to_string(rowSpan) + "\"";
                m_body += '>';
                CellContent(cell);
                m_body += std::string("</") + tag + ">";
            }
            m_body += "</tr>\n";
        }
        m_body += "</table>\n";
    }

    void CellContent(const TableCell& cell) {
        if (cell.blocks.size() == 1) {
            const Paragraph& only = std::get<Paragraph>(cell.blocks.front().content);
            // One plain paragraph goes in without a p, so the cell gets no paragraph margins. A
            // heading or list item needs its own tags and takes the way through Blocks.
            if (!only.IsHeading() && !only.list.IsList()) {
                Inlines(only.inlines);
                TextBoxes();
                return;
            }
        }
        m_body += '\n';
        Blocks(cell.blocks);
    }

    // The order of the tags must stay the exact reverse of CloseFormat, or the elements would
    // overlap. A new format needs a line in both.
    void OpenFormat(const RunFormat& f) {
        if (f.bold) m_body += "<strong>";
        if (f.italic) m_body += "<em>";
        if (f.underline) m_body += "<u>";
        if (f.strike) m_body += "<s>";
        if (f.highlight) m_body += "<mark>";
        if (f.verticalAlign == RunFormat::VerticalAlign::Subscript) m_body += "<sub>";
        if (f.verticalAlign == RunFormat::VerticalAlign::Superscript) m_body += "<sup>";
        if (!f.color.empty()) m_body += "<span style=\"color:#" + f.color + "\">";
        if (!f.symbolFont.empty()) m_body += "<span style=\"font-family:'" + FontName(f.symbolFont) + "'\">";
    }

    // A font name as CSS takes it in quotes: letters, digits, spaces and hyphens.
    static std::string FontName(std::string_view name) {
        // Underscores are kept as well. Quotes and semicolons are dropped, so the name cannot end
        // the CSS string or the attribute around it: "A'B;c" becomes "ABc".
        std::string safe;
        for (char c : name)
            if (std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-' || c == '_') safe += c;
        return safe;
    }

    void CloseFormat(const RunFormat& f) {
        if (!f.symbolFont.empty()) m_body += "</span>";
        if (!f.color.empty()) m_body += "</span>";
        if (f.verticalAlign == RunFormat::VerticalAlign::Superscript) m_body += "</sup>";
        if (f.verticalAlign == RunFormat::VerticalAlign::Subscript) m_body += "</sub>";
        if (f.highlight) m_body += "</mark>";
        if (f.strike) m_body += "</s>";
        if (f.underline) m_body += "</u>";
        if (f.italic) m_body += "</em>";
        if (f.bold) m_body += "</strong>";
    }

    // Null means no link, an index out of range or a refused address; the text is then written
    // without a link. The pointer leads into the content's own list, so runs with the same index
    // give the same pointer, which Inlines relies on.
    const std::string* LinkOf(int index) const {
        if (index < 0 || index >= static_cast<int>(m_content.hyperlinks.size())) return nullptr;
        const std::string& href = m_content.hyperlinks[static_cast<std::size_t>(index)];
        return IsSafeLink(href) ? &href : nullptr;
    }

    // Note numbers carry their own <sup>; a link shows as a link, without the
    // colour and underline of Word's Hyperlink style.
    static RunFormat ShownFormat(const Inline& item, bool inLink) {
        if (item.kind == InlineKind::FootnoteRef || item.kind == InlineKind::EndnoteRef) return {};
        RunFormat shown = item.format;
        if (inLink) {
            shown.color.clear();
            shown.underline = false;
        }
        return shown;
    }

    // Writes runs with as few tags as it can by remembering the open link and the open format. The
    // link is always the outer element and the format the inner one.
    void Inlines(const std::vector<Inline>& inlines) {
        const std::string* link = nullptr;
        RunFormat format;
        // Format first, then link, the reverse of opening. Resetting both makes the next item open
        // again whatever it needs.
        auto close = [&] {
            CloseFormat(format);
            format = RunFormat{};
            if (link) m_body += "</a>";
            link = nullptr;
        };
        for (const Inline& item : inlines) {
            if (item.kind == InlineKind::Bookmark) {
                // The anchor is itself an a element, and these cannot be nested. If the link goes
                // on after the bookmark, the next item opens it again.
                close();
                m_body += "<a id=\"";
                AppendEscaped(m_body, item.text);
                m_body += "\"></a>";
                continue;
            }
            // Skipped without closing anything, so a run divided by a page break stays in one
            // element.
            if (item.kind == InlineKind::RenderedPageBreak || item.kind == InlineKind::PageBreak ||
                item.kind == InlineKind::ColumnBreak)
                continue;
            if (item.kind == InlineKind::TextBox) {
                // For a text box the note field holds its index in textBoxes. It waits in the
                // queue until the caller has finished the paragraph.
                m_pendingTextBoxes.push_back(item.note);
                continue;
            }
            const std::string* itemLink = LinkOf(item.hyperlink);
            // Compares addresses in memory, not text: neighbouring runs of one hyperlink share an
            // element, while two separate entries with the same target become two links.
            if (itemLink != link) {
                close();
                if (itemLink) {
                    m_body += "<a href=\"";
                    AppendEscaped(m_body, *itemLink);
                    m_body += "\">";
                }
                link = itemLink;
            }
            const RunFormat wanted = ShownFormat(item, link != nullptr);
            // Two bold runs in a row share one strong element. On a change the whole format is
            // closed and opened anew, even the parts that stay.
            if (!(wanted == format)) {
                CloseFormat(format);
                OpenFormat(wanted);
                format = wanted;
            }
            switch (item.kind) {
            case InlineKind::Text: AppendEscaped(m_body, item.text); break;
            case InlineKind::Tab: m_body += '\t'; break;
            case InlineKind::LineBreak: m_body += "<br>"; break;
            case InlineKind::Image: ImageTag(item); break;
            case InlineKind::FootnoteRef: NoteReference(item.note, true); break;
            case InlineKind::EndnoteRef: NoteReference(item.note, false); break;
            default: break;
            }
        }
        close();
    }

    void ImageTag(const Inline& item) {
        if (item.image < 0 || item.image >= static_cast<int>(m_content.images.size())) return;
        const Image& image = m_content.images[static_cast<std::size_t>(item.image)];
        if (!image.bytes) return;
        // Keyed by the address of the bytes, so a picture used several times through the same
        // bytes becomes one file. Alternative text and size still come from each use.
        auto [it, added] = m_imageNames.emplace(image.bytes.get(), std::string());
        if (added) {
            // Names count the files stored so far: the first is "image1" plus its extension, and a
            // repeated picture uses up no number.
            it->second = "image" + std::to_string(m_page.files.size() + 1) + "." + image.extension;
            m_page.files.push_back({it->second, image.bytes});
        }
        m_body += "<img src=\"" + lumora::PercentEncode(m_page.folder) + "/" + it->second + "\" alt=\"";
        AppendEscaped(m_body, image.altText);
        m_body += '"';
        // Both sizes must be known; otherwise the browser takes them from the picture.
        if (image.widthPx > 0 && image.heightPx > 0)
            m_body += " width=\"" + std::to_string(image.widthPx) + "\" height=\"" + std::to_string(image.heightPx) + "\"";
        m_body += '>';
    }

    void NoteReference(int note, bool footnote) {
        const auto& notes = footnote ? m_content.footnotes : m_content.endnotes;
        if (note < 0 || note >= static_cast<int>(notes.size())) return;
        auto& order = footnote ? m_footnoteOrder : m_endnoteOrder;
        // The number is the place in the order of citing, not the index of the note: citing note 4
        // and then note 2 shows 1 and 2. A note cited twice gets two numbers and is written twice,
        // so each reference has its own way back.
        order.push_back(note);
        const std::string n = std::to_string(order.size());
        const std::string id = footnote ? "fn" : "en";
        m_body += "<sup class=\"" + std::string(footnote ? "footnote-ref" : "endnote-ref") + "\"><a href=\"#" + id + n +
                  "\" id=\"" + id + "ref" + n + "\">" + n + "</a></sup>";
    }

    // Notes at the end of the page, numbered in the order they are cited.
    void Notes() {
        for (const bool footnote : {true, false}) {
            auto& order = footnote ? m_footnoteOrder : m_endnoteOrder;
            // Notes that are never cited do not appear, and without citations there is no section
            // at all.
            if (order.empty()) continue;
            const auto& notes = footnote ? m_content.footnotes : m_content.endnotes;
            const std::string id = footnote ? "fn" : "en";
            std::string section = std::string("<section class=\"") + (footnote ? "footnotes" : "endnotes") + "\">\n<hr>\n<ol>\n";
            // A note may cite further notes; they are numbered and written after it.
            for (std::size_t i = 0; i < order.size() && i < notes.size() * 4 + 16; ++i) {
                // Writing a note can add to the order, so its size is read anew each round and
                // entries are taken by index. The limit ends notes that cite each other in a
                // circle: with 3 notes at most 28 entries are written.
                const std::string n = std::to_string(i + 1);
                // The buffer is free again, as the main body and any earlier note have already
                // been copied out of it.
                m_body.clear();
                Blocks(notes[static_cast<std::size_t>(order[i])].blocks);
                section += "<li id=\"" + id + n + "\">\n" + m_body + "<a href=\"#" + id + "ref" + n +
                           "\" class=\"note-back\">\u21A9</a></li>\n";
            }
            section += "</ol>\n</section>\n";
            m_page.html += section;
        }
    }

    const DocContent& m_content;
    HtmlPage m_page;
    std::string m_body;
    // File names by the address of the picture's bytes.
    std::map<const std::string*, std::string> m_imageNames;
    // Indices of the cited notes; the entry at i is shown as number i + 1.
    std::vector<int> m_footnoteOrder, m_endnoteOrder;
    // Boxes met in the current paragraph, waiting for its end.
    std::vector<int> m_pendingTextBoxes;
};

}  // namespace

// The title is used only if the document has no heading with content. The page name also names the
// picture folder: "guide" gives "guide_files".
HtmlPage WriteHtml(const DocContent& content, const std::u16string& title, const std::string& pageName) {
    return Writer(content, pageName + "_files").Write(title);
}

namespace {

void RefuseInput(const std::filesystem::path& file, std::span<const std::filesystem::path> inputs) {
    // Compares the files themselves, so another spelling of the path or a link to an input is
    // caught as well. If the output does not exist yet, the call reports an error and returns
    // false, and nothing is refused.
    for (const std::filesystem::path& input : inputs)
        if (std::error_code error; std::filesystem::equivalent(file, input, error))  // the same device and inode
            throw DocxError("cannot write " + file.string() + ": it is an input of this run");
}

// The page and its pictures through the job's sink, which refuses links and
// names every file in its report; the pictures first, so that a page is only
// there with all of them.
void SaveHtmlThrough(const OutputRoute& route, const HtmlPage& page, const std::filesystem::path& target,
                     std::span<const std::filesystem::path> inputs) {
    // A bare file name has no parent path and stands for the current folder.
    const std::filesystem::path pageFolder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    const auto write = [&](const std::filesystem::path& relative, std::string_view bytes) {
        // The check needs the real path on disk, while the sink takes one relative to its own
        // root, so the two calls build different paths.
        RefuseInput(pageFolder / relative, inputs);
        if (Expected<void> written = route.sink->WriteFile(route.relative / relative, bytes); !written)
            throw DocxError(written.GetError().message);
    };
    for (const HtmlCompanionFile& file : page.files) write(std::filesystem::path(page.folder) / file.name, *file.bytes);
    write(target.filename(), page.html);
}

}  // namespace

void WriteWholeFile(const std::filesystem::path& file, std::string_view bytes, std::span<const std::filesystem::path> inputs) {
    // Has to come before the write, which would already have replaced the input.
    RefuseInput(file, inputs);
    const Expected<void> written = WriteFileAtomically(file, bytes);
    if (!written) throw DocxError(written.GetError().message);
}

void SaveHtml(const DocContent& content, const std::string& path, std::span<const std::filesystem::path> inputs) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    // For "out/guide.html" the stem "guide" serves as fallback title and as the start of the
    // picture folder's name.
    const std::string stem = target.stem().string();
    const std::u16string title = FromUtf8(stem);
    const HtmlPage page = WriteHtml(content, title, stem);
    const fs::path pageFolder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // When a sink is in charge of this folder, it does all the writing and nothing below runs.
    if (const std::optional<OutputRoute> route = FindOutputRoute(pageFolder)) return SaveHtmlThrough(*route, page, target, inputs);
    Expected<OutputFolder> output = OutputFolder::Open(pageFolder);
    if (!output) throw DocxError(output.GetError().message);
    // Inputs are registered before the first write, so that it is already covered.
    for (const fs::path& input : inputs) output->Protect(input);

    // Companion names are made here ("image1.png"), so they stay inside the folder.
    const fs::path companions = pageFolder / page.folder;
    std::error_code error;
    // Must be found out before the first picture is written, since the folder exists afterwards.
    // The link itself is looked at, so a link that leads nowhere still counts as present.
    const bool madeCompanions = !page.files.empty() && !fs::exists(fs::symlink_status(companions, error));
    const auto fail = [&](const Error& cause) {
        // A picture folder that was there before this call is left in place, as it may hold files
        // of others.
        if (madeCompanions) fs::remove_all(companions, error);  // all in it was written here
        throw DocxError(cause.message);
    };
    for (const HtmlCompanionFile& file : page.files)
        if (Expected<void> written = output->WriteFile(fs::path(page.folder) / file.name, *file.bytes); !written) fail(written.GetError());
    // The page goes last, so it appears only once all its pictures are in place; if it fails, a
    // newly made picture folder is removed again.
    if (Expected<void> written = output->WriteFile(target.filename(), page.html); !written) fail(written.GetError());
}

}  // namespace lumora::word
