/*
 * Gathers the files of each keyword and keeps the keywords in the order they came. Entries are
 * appended without being indexed; a lookup first indexes those added since the last one, so a bulk
 * fill that is only read afterwards never builds the index.
 */
#include "webhelp/SearchKeywordFiles.h"

#include "webhelp/KeywordNumbers.h"

namespace lumora::webhelp {

namespace {
void AddFileOnce(std::vector<DWORD>& files, DWORD file) {
    if (files.empty() || files.back() != file) files.push_back(file);
}
}  // namespace

std::vector<DWORD>* SearchKeywordFiles::Find(std::u16string_view keyword) {
    // The keys are views of the entries' own text, which stays put because a deque grown at its
    // end doesn't move its elements.
    for (; m_indexed < m_entries.size(); ++m_indexed) m_index.emplace(m_entries[m_indexed].keyword, m_indexed);
    const auto found = m_index.find(keyword);
    return found == m_index.end() ? nullptr : &m_entries[found->second].files;
}

void SearchKeywordFiles::Append(std::u16string keyword, std::vector<DWORD> files) {
    m_entries.push_back(Entry{std::move(keyword), std::move(files)});
}

void SearchKeywordFiles::Add(std::u16string_view keyword, DWORD file) {
    if (std::vector<DWORD>* files = Find(keyword)) AddFileOnce(*files, file);
    else Append(std::u16string(keyword), {file});
}

void SearchKeywordFiles::Add(std::u16string&& keyword, std::vector<DWORD>&& files) {
    std::vector<DWORD>* known = Find(keyword);
    if (!known) {
        Append(std::move(keyword), std::move(files));
        return;
    }
    // Only the list's last file is compared, so files must come in ascending order: {1, 4} and
    // then {4, 7} give {1, 4, 7}.
    for (const DWORD file : files) AddFileOnce(*known, file);
}

void SearchKeywordFiles::TakeNumbered(KeywordNumbers& numbers) {
    // Numbered keywords differ from one another: into an empty list they go with no lookup, side by side.
    if (m_entries.empty()) {
        // Sized before the entries are handed out, so that each thread writes to places of its own
        // and the deque doesn't grow meanwhile.
        numbers.TakeInPageOrderSideBySide([&](std::size_t count) { m_entries.resize(count); },
                                          [&](std::size_t place, std::u16string&& keyword, std::vector<DWORD>&& files) {
                                              m_entries[place] = Entry{std::move(keyword), std::move(files)};
                                          });
        return;
    }
    numbers.TakeInPageOrder([&](std::u16string&& keyword, std::vector<DWORD>&& files) { Add(std::move(keyword), std::move(files)); });
}

void SearchKeywordFiles::Clear() {
    m_index = {};
    // Left as it was, it would keep new entries out of the index.
    m_indexed = 0;
    m_entries = {};
}

}  // namespace lumora::webhelp
