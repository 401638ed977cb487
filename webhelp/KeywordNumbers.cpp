/*
 * Gives each distinct keyword a number while many threads read pages, then gathers by number the
 * files that hold it. NumbersOf works under the shards' locks; AddPage and the taking of the
 * results use none, so AddPage belongs to one thread and the results may be taken only when the
 * readers are done. A keyword's hash picks both its shard and its first slot, while one counter
 * serves all the shards.
 */
#include "webhelp/KeywordNumbers.h"

#include "platform/core/TextHash.h"
#include "platform/core/Thread.h"

#include <algorithm>

namespace lumora::webhelp {
namespace {

constexpr std::size_t kFirstSlots = 256;

}  // namespace

// The walk ends because at least half the slots stay empty. The pointer returned holds only while
// the shard's lock is held, as Grow moves the slots.
const KeywordNumbers::Slot* KeywordNumbers::Shard::Find(std::u16string_view text, std::uint64_t hash) const {
    if (slots.empty()) return nullptr;
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots[i];
        if (slot.key == kEmpty) return nullptr;
        if (slot.hash == hash && keywords[slot.key] == text) return &slot;
    }
}

std::uint32_t KeywordNumbers::Shard::Add(std::u16string_view text, std::uint64_t hash, std::uint32_t number) {
    // Counts the keyword about to be added: 256 slots take 128 keywords, and the 129th makes them
    // 512, since 2 * 129 exceeds 256. An empty table gets its first slots here too.
    if (2 * (keywords.size() + 1) > slots.size()) Grow();
    const std::size_t mask = slots.size() - 1;
    std::size_t i = hash & mask;
    while (slots[i].key != kEmpty) i = (i + 1) & mask;
    slots[i] = {hash, static_cast<std::uint32_t>(keywords.size()), number};
    keywords.emplace_back(text);
    return number;
}

void KeywordNumbers::Shard::Grow() {
    std::vector<Slot> old(std::max(kFirstSlots, 2 * slots.size()));
    old.swap(slots);
    const std::size_t mask = slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.key == kEmpty) continue;
        std::size_t i = slot.hash & mask;
        while (slots[i].key != kEmpty) i = (i + 1) & mask;
        slots[i] = slot;
    }
}

std::vector<std::uint32_t> KeywordNumbers::NumbersOf(std::u16string_view keywords) {
    struct Keyword {
        std::uint64_t hash;
        std::size_t position;
        std::u16string_view text;
    };
    // Kept per thread so that their memory is reused. The views in them point into the caller's
    // text and must not be used after the call.
    thread_local std::vector<Keyword> read;
    thread_local std::vector<Keyword> byShard;
    thread_local std::vector<const Keyword*> missing;
    read.clear();
    for (std::size_t start = 0; start < keywords.size();) {
        std::size_t end = keywords.find(u'\0', start);
        if (end == std::u16string_view::npos) end = keywords.size();
        const std::u16string_view text = keywords.substr(start, end - start);
        read.push_back({HashText(text), read.size(), text});
        start = end + 1;
    }
    // Grouped by shard, counted rather than sorted.
    const auto shardOf = [](const Keyword& k) { return static_cast<std::size_t>(k.hash >> kShardShift); };
    // Counts are kept one place up, so that their running sums become the bounds: two keywords in
    // shard 0 and one in shard 2 give 0, 2, 0, 1 and then 0, 2, 2, 3.
    std::array<std::size_t, kShards + 1> starts{};
    for (const Keyword& k : read) ++starts[shardOf(k) + 1];
    for (std::size_t i = 1; i <= kShards; ++i) starts[i] += starts[i - 1];
    byShard.resize(read.size());
    std::array<std::size_t, kShards> next;
    std::copy(starts.begin(), starts.end() - 1, next.begin());
    for (const Keyword& k : read) byShard[next[shardOf(k)]++] = k;

    std::vector<std::uint32_t> numbers(read.size());
    for (std::size_t s = 0; s < kShards; ++s) {
        const auto first = byShard.begin() + static_cast<std::ptrdiff_t>(starts[s]);
        const auto last = byShard.begin() + static_cast<std::ptrdiff_t>(starts[s + 1]);
        if (first == last) continue;
        Shard& shard = m_shards[s];
        missing.clear();
        {
            const std::shared_lock lock(shard.mutex);
            for (auto k = first; k != last; ++k) {
                if (const Slot* found = shard.Find(k->text, k->hash)) numbers[k->position] = found->number;
                else missing.push_back(&*k);
            }
        }
        if (!missing.empty()) {
            const std::unique_lock lock(shard.mutex);
            for (const Keyword* k : missing) {
                // Looked up again, since another thread may have added the keyword between the two
                // locks, or the page may hold it twice; a second number would split its files.
                const Slot* found = shard.Find(k->text, k->hash);
                numbers[k->position] = found ? found->number : shard.Add(k->text, k->hash, m_count++);
            }
        }
    }
    return numbers;
}

void KeywordNumbers::AddPage(std::span<const std::uint32_t> keywords, DWORD fileNumber) {
    for (const std::uint32_t number : keywords) {
        if (number >= m_files.size()) m_files.resize(std::size_t(number) + 1);
        std::vector<DWORD>& files = m_files[number];
        // An empty list marks a keyword not met before, so this test must come before the file is
        // added.
        if (files.empty()) m_firstSeen.push_back(number);
        if (files.empty() || files.back() != fileNumber) files.push_back(fileNumber);
    }
}

std::vector<std::u16string> KeywordNumbers::TakeKeywordsByNumber() {
    // Numbers run from 0 without gaps, so the count is the size needed; setting it to 0 restarts
    // the numbering along with the emptied shards.
    std::vector<std::u16string> keywords(m_count.exchange(0));
    // The shards are emptied side by side: each number is in one of them.
    lumora::ForEachIndexOnThreads(m_shards.size(), lumora::WorkerThreadCount(), [&](std::size_t i) {
        Shard& shard = m_shards[i];
        for (const Slot& slot : shard.slots)
            if (slot.key != kEmpty) keywords[slot.number] = std::move(shard.keywords[slot.key]);
        shard.slots = {};
        shard.keywords = {};
    });
    return keywords;
}

}  // namespace lumora::webhelp
