#pragma once
// Topic pages read and cut into keywords on several threads, handed back in
// the order of their numbers, so that the search data comes out exactly as a
// page-by-page reading gives it.

#include "platform/core/CString.h"
#include "platform/core/WorkerPool.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace lumora::webhelp {

// What reading one topic page gives the search data.
struct SearchPageResult {
    bool listed = false;  // false: the page could not be read and takes no number
    CString entry;        // its path in SearchFiles
    CString title;        // already cleaned for SearchTitles
    // Its keywords in lower case, each once, in the order they first occur, each ended by a NUL.
    std::u16string keywords;
    // The same keywords by number, instead, when the reader numbered them.
    std::vector<std::uint32_t> keywordNumbers;
};

// The keywords of a page's body text: symbols become spaces, CJK runs are cut
// into pairs, the words between spaces are lowered; each kept once, in order.
std::u16string PageKeywords(CString body);

// Calls onKeyword with each keyword of a result.
template <typename OnKeyword>
void ForEachKeyword(const SearchPageResult& page, OnKeyword&& onKeyword) {
    const std::u16string_view all = page.keywords;
    std::size_t start = 0;
    while (start < all.size()) {
        const std::size_t end = all.find(u'\0', start);
        onKeyword(all.substr(start, end - start));
        start = end + 1;
    }
}

class SearchPagePipeline {
public:
    using Job = std::function<SearchPageResult()>;

    // threads 0: WorkerThreadCount(); 1: every job runs at once on the thread
    // that submits it. The jobs run on up to that many of the shared pool's
    // workers, each of which goes back to the pool when the queue is empty.
    explicit SearchPagePipeline(unsigned threads);
    ~SearchPagePipeline();
    SearchPagePipeline(const SearchPagePipeline&) = delete;
    SearchPagePipeline& operator=(const SearchPagePipeline&) = delete;

    // Queues the job of page `index` (each index once, from any thread); while
    // many jobs are queued and not yet started, runs the oldest itself.
    void Submit(std::size_t index, Job job);
    // The result of page `index`, waiting until it is there; each index is taken once.
    SearchPageResult Take(std::size_t index);
    // The result of page `index` when it is ready, else false.
    bool TryTake(std::size_t index, SearchPageResult& result);

private:
    using QueuedJob = std::pair<std::size_t, Job>;
    void Work();
    // The oldest queued job, if any.
    bool TakeQueued(QueuedJob& job);
    void Run(QueuedJob& job);
    void HandIn(std::size_t index, SearchPageResult result);

    std::mutex m_mutex;
    std::deque<QueuedJob> m_queue;
    std::size_t m_capacity = 0;
    unsigned m_maxHelpers = 0;  // 0: every job runs where it is submitted
    unsigned m_helpers = 0;     // places offered to the pool or working, at most m_maxHelpers

    // The results, apart: readers hand them in while others take jobs.
    std::mutex m_resultsMutex;
    std::condition_variable m_resultReady;
    std::map<std::size_t, SearchPageResult> m_results;
    static constexpr std::size_t kNoneAwaited = static_cast<std::size_t>(-1);
    std::size_t m_awaited = kNoneAwaited;  // the index a taker waits for
    std::atomic<bool> m_takerWaiting{false};  // set and cleared under m_resultsMutex
    bool m_queuedForTaker = false;  // a job was queued since the taker last looked
    WorkerPool::Offer m_offer;  // last: withdrawn before the rest goes
};

}  // namespace lumora::webhelp
