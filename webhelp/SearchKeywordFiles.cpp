#include "webhelp/SearchKeywordFiles.h"

namespace lumora::webhelp {

namespace {
void AddFileOnce(std::vector<DWORD>& files, DWORD file) {
    if (files.empty() || files.back() != file) files.push_back(file);
}
}  // namespace

std::vector<DWORD>* SearchKeywordFiles::Find(std::u16string_view keyword) {
    const auto found = m_index.find(keyword);
    return found == m_index.end() ? nullptr : &m_entries[found->second].files;
}

void SearchKeywordFiles::Append(std::u16string keyword, std::vector<DWORD> files) {
    const Entry& entry = m_entries.emplace_back(Entry{std::move(keyword), std::move(files)});
    m_index.emplace(entry.keyword, m_entries.size() - 1);
}

void SearchKeywordFiles::Add(std::u16string_view keyword, DWORD file) {
    if (std::vector<DWORD>* files = Find(keyword)) AddFileOnce(*files, file);
    else Append(std::u16string(keyword), {file});
}

void SearchKeywordFiles::Add(std::u16string&& keyword, std::vector<DWORD>&& files) {
    std::vector<DWORD>* known = Find(keyword);
    if (!known) {
        Append(keyword, std::move(files));
        return;
    }
    for (const DWORD file : files) AddFileOnce(*known, file);
}

void SearchKeywordFiles::Reserve(std::size_t more) { m_index.reserve(m_index.size() + more); }

void SearchKeywordFiles::Clear() {
    m_index = {};
    m_entries = {};
}

}  // namespace lumora::webhelp
