#pragma once
// The text pieces of the full-text search: a stored page's title and body,
// East Asian text cut into two-character words, and the words of a text.

#include "platform/core/CString.h"

#include <string_view>

namespace lumora::webhelp {

// Decodes a page stored in a compiled help file (by its byte-order mark, else
// in the system code page, or again in the code page of its declared charset)
// and takes its title and body text.
void ReadStoredPageText(std::string_view bytes, CString& title, CString& body);

// The search entry of a page stored in a compiled help file: its path inside
// the file with '/' separators, below merge/<title>/ for a merged file's page.
CString StoredPageEntry(const CString& storedPath, const CString& ownerFile);

// Separates runs of CJK characters into words of two characters (an odd last
// one alone), and CJK text from the text around it, by spaces.
void SeparateCJKWords(CString& text);

// Calls onWord with each word of the text: the pieces between spaces (line
// breaks count as spaces), trimmed, the empty ones left out.
template <typename OnWord>
void ForEachSearchWord(const CString& text, OnWord&& onWord) {
    const std::u16string_view all = text.View();
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find_first_of(u" \r\n", start);
        if (end == std::u16string_view::npos) end = all.size();
        if (end > start) {
            CString word(all.substr(start, end - start));
            word.Trim();
            if (!word.IsEmpty()) onWord(word);
        }
        start = end + 1;
    }
}

}  // namespace lumora::webhelp
