#pragma once
// A document as Word's automation calls see it: the model laid out into character
// positions, paragraphs in story order and page starts.

#include "platform/word/DocModel.h"

#include <string>
#include <vector>

namespace lumora::word {

class WordDocument {
public:
    WordDocument();  // a new empty document: one empty paragraph
    explicit WordDocument(DocContent content);
    WordDocument(const WordDocument&) = delete;
    WordDocument& operator=(const WordDocument&) = delete;

    const DocContent& Content() const { return m_content; }

    // Length of the main story; the whole Range runs from 0 to it.
    int Length() const { return m_length; }
    int ParagraphCount() const { return static_cast<int>(m_paragraphs.size()); }
    const Paragraph& ParagraphAt(int index) const { return *m_paragraphs.at(static_cast<std::size_t>(index)); }
    // Index of the paragraph that holds `position`; the last one for the end.
    int ParagraphIndexAt(int position) const;

    // Range.Text: paragraph marks as "\r", cell and row ends as "\r\a", line breaks "\v",
    // page breaks "\f", inline pictures "\x01", note references "\x02".
    std::u16string Text(int start, int end) const;

    // Start positions of the pages, the first one 0.
    const std::vector<int>& PageStarts() const { return m_pageStarts; }
    // ComputeStatistics(2) over a range.
    int PageCount(int start, int end) const;

    // A self-contained copy of the range: whole paragraphs trimmed to it, whole table rows.
    DocContent Extract(int start, int end) const;
    // Range.Paste: the piece replaces the range.
    void Replace(int start, int end, const DocContent& piece);
    // ListFormat.RemoveNumbers on the paragraph at `index`.
    void RemoveNumbers(int index);

private:
    void Layout();
    void EstimateMissingPageStarts(int pageCount);

    DocContent m_content;
    std::vector<Paragraph*> m_paragraphs;
    std::vector<int> m_pageStarts;
    int m_length = 0;
};

}  // namespace lumora::word
