#include "webhelp/KeywordNumbers.h"

#include "platform/core/Thread.h"

#include <algorithm>

namespace lumora::webhelp {

std::vector<std::uint32_t> KeywordNumbers::NumbersOf(std::u16string_view keywords) {
    struct Keyword {
        std::size_t shard;
        std::size_t position;
        std::u16string_view text;
    };
    std::vector<Keyword> byShard;
    for (std::size_t start = 0; start < keywords.size();) {
        std::size_t end = keywords.find(u'\0', start);
        if (end == std::u16string_view::npos) end = keywords.size();
        const std::u16string_view text = keywords.substr(start, end - start);
        byShard.push_back({Hash()(text) % kShards, byShard.size(), text});
        start = end + 1;
    }
    std::sort(byShard.begin(), byShard.end(), [](const Keyword& a, const Keyword& b) { return a.shard < b.shard; });
    std::vector<std::uint32_t> numbers(byShard.size());
    std::vector<const Keyword*> missing;
    for (auto first = byShard.begin(); first != byShard.end();) {
        const auto last = std::find_if(first, byShard.end(), [&](const Keyword& k) { return k.shard != first->shard; });
        Shard& shard = m_shards[first->shard];
        missing.clear();
        {
            const std::shared_lock lock(shard.mutex);
            for (auto k = first; k != last; ++k) {
                if (const auto found = shard.numbers.find(k->text); found != shard.numbers.end()) numbers[k->position] = found->second;
                else missing.push_back(&*k);
            }
        }
        if (!missing.empty()) {
            const std::unique_lock lock(shard.mutex);
            for (const Keyword* k : missing) {
                auto found = shard.numbers.find(k->text);
                if (found == shard.numbers.end()) found = shard.numbers.emplace(std::u16string(k->text), m_count++).first;
                numbers[k->position] = found->second;
            }
        }
        first = last;
    }
    return numbers;
}

void KeywordNumbers::AddPage(std::span<const std::uint32_t> keywords, DWORD fileNumber) {
    for (const std::uint32_t number : keywords) {
        if (number >= m_files.size()) m_files.resize(std::size_t(number) + 1);
        std::vector<DWORD>& files = m_files[number];
        if (files.empty()) m_firstSeen.push_back(number);
        if (files.empty() || files.back() != fileNumber) files.push_back(fileNumber);
    }
}

std::vector<std::u16string> KeywordNumbers::TakeKeywordsByNumber() {
    std::vector<std::u16string> keywords(m_count.exchange(0));
    // The shards are emptied side by side: each number is in one of them.
    lumora::ForEachIndexOnThreads(m_shards.size(), lumora::WorkerThreadCount(), [&](std::size_t i) {
        Shard& shard = m_shards[i];
        while (!shard.numbers.empty()) {
            auto node = shard.numbers.extract(shard.numbers.begin());
            keywords[node.mapped()] = std::move(node.key());
        }
        shard.numbers = {};
    });
    return keywords;
}

}  // namespace lumora::webhelp
