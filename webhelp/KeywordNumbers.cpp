#include "webhelp/KeywordNumbers.h"

namespace lumora::webhelp {

std::uint32_t KeywordNumbers::NumberOf(std::u16string_view keyword) {
    const std::size_t hash = Hash()(keyword);
    Shard& shard = m_shards[hash % kShards];
    std::lock_guard lock(shard.mutex);
    if (const auto found = shard.numbers.find(keyword); found != shard.numbers.end()) return found->second;
    const std::uint32_t number = m_count++;
    shard.numbers.emplace(std::u16string(keyword), number);
    return number;
}

void KeywordNumbers::AddPage(std::span<const std::uint32_t> keywords, DWORD fileNumber) {
    for (const std::uint32_t number : keywords) {
        if (number >= m_files.size()) m_files.resize(std::size_t(number) + 1);
        std::vector<DWORD>& files = m_files[number];
        if (files.empty()) m_firstSeen.push_back(number);
        if (files.empty() || files.back() != fileNumber) files.push_back(fileNumber);
    }
}

std::vector<const std::u16string*> KeywordNumbers::KeywordsByNumber() const {
    std::vector<const std::u16string*> keywords(m_count.load(), nullptr);
    for (const Shard& shard : m_shards)
        for (const auto& [keyword, number] : shard.numbers) keywords[number] = &keyword;
    return keywords;
}

}  // namespace lumora::webhelp
