#pragma once
// The keywords of the full-text search, each with the numbers of the files
// that hold it, in the order the keywords were first added: the order in
// which searchdata.js lists them.

#include "platform/core/WinTypes.h"

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumora::webhelp {

class KeywordNumbers;

class SearchKeywordFiles {
public:
    struct Entry {
        std::u16string keyword;
        std::vector<DWORD> files;  // ascending, each once
    };

    // Files are added in order: a file already ending the keyword's list is not added again.
    void Add(std::u16string_view keyword, DWORD file);
    // The files of a keyword, in order, added in turn; a new keyword takes them over.
    void Add(std::u16string&& keyword, std::vector<DWORD>&& files);
    // The keywords that the readers numbered, with their files, in the order of their first page.
    void TakeNumbered(KeywordNumbers& numbers);
    void Clear();

    std::size_t Size() const { return m_entries.size(); }
    const Entry& operator[](std::size_t i) const { return m_entries[i]; }

private:
    std::vector<DWORD>* Find(std::u16string_view keyword);
    void Append(std::u16string keyword, std::vector<DWORD> files);

    std::deque<Entry> m_entries;  // they stay where they are: the index holds their keywords' text
    // The entries before m_indexed, by keyword; the others are indexed when a keyword is next looked up.
    std::unordered_map<std::u16string_view, std::size_t> m_index;
    std::size_t m_indexed = 0;
};

}  // namespace lumora::webhelp
