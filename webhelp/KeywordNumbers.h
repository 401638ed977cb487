#pragma once
// The keywords of the full-text search numbered while the pages are read on
// many threads, so that the pages can be merged in order with no text
// compared: each keyword gets its number once, from whichever reader meets
// it first; the merge then keeps, by number, the files that hold it.

#include "platform/core/Thread.h"
#include "platform/core/WinTypes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::webhelp {

class KeywordNumbers {
public:
    // From any thread: the numbers of a page's keywords, each ended by a NUL, in
    // their order; each shard is locked once, and shared unless a keyword is new.
    std::vector<std::uint32_t> NumbersOf(std::u16string_view keywords);

    // From the merging thread, page by page in the pages' order: the page's
    // keywords (each once) are held by file `fileNumber`.
    void AddPage(std::span<const std::uint32_t> keywords, DWORD fileNumber);

    // Once the readers are done: onKeyword(keyword, std::move(fileNumbers)) for
    // every keyword that AddPage met, in the order of its first page; the
    // lists and the keywords' text are handed over, and the numbers start afresh.
    template <typename OnKeyword>
    void TakeInPageOrder(OnKeyword&& onKeyword) {
        std::vector<std::u16string> keywords = TakeKeywordsByNumber();
        for (const std::uint32_t number : m_firstSeen) onKeyword(std::move(keywords[number]), std::move(m_files[number]));
        m_files = {};
        m_firstSeen = {};
    }
    // The same handed out side by side on the worker threads: prepare(count)
    // first, then onKeyword(place, keyword, fileNumbers) for each keyword, with
    // its place in that order, from any thread and in any order.
    template <typename Prepare, typename OnKeyword>
    void TakeInPageOrderSideBySide(Prepare&& prepare, OnKeyword&& onKeyword) {
        std::vector<std::u16string> keywords = TakeKeywordsByNumber();
        const std::size_t count = m_firstSeen.size();
        prepare(count);
        const std::size_t pieces = (count + kPlacesPerPiece - 1) / kPlacesPerPiece;
        lumora::ForEachIndexOnThreads(pieces, lumora::WorkerThreadCount(), [&](std::size_t piece) {
            for (std::size_t place = piece * kPlacesPerPiece; place < std::min(count, (piece + 1) * kPlacesPerPiece); ++place) {
                const std::uint32_t number = m_firstSeen[place];
                onKeyword(place, std::move(keywords[number]), std::move(m_files[number]));
            }
        });
        m_files = {};
        m_firstSeen = {};
    }

private:
    static constexpr std::size_t kPlacesPerPiece = 8192;
    // A table of open addressing: each slot holds a keyword's hash, the place
    // of its text in `keywords` and its number.
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t key = kEmpty;
        std::uint32_t number = 0;
    };
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    struct Shard {
        std::shared_mutex mutex;
        std::vector<Slot> slots;  // a power of two of them, at most half taken
        std::vector<std::u16string> keywords;

        const Slot* Find(std::u16string_view text, std::uint64_t hash) const;
        std::uint32_t Add(std::u16string_view text, std::uint64_t hash, std::uint32_t number);
        void Grow();
    };
    std::vector<std::u16string> TakeKeywordsByNumber();

    static constexpr std::size_t kShards = 64;  // readers seldom wait for one another
    static constexpr unsigned kShardShift = 58;   // the shard from a hash's top bits, the slot from its low ones
    static_assert(std::size_t(1) << (64 - kShardShift) == kShards);
    std::array<Shard, kShards> m_shards;
    std::atomic<std::uint32_t> m_count{0};

    std::vector<std::vector<DWORD>> m_files;  // by number
    std::vector<std::uint32_t> m_firstSeen;
};

}  // namespace lumora::webhelp
