#pragma once
// Topic pages read and cut into keywords on several threads, handed back in
// the order of their numbers, so that the search data comes out exactly as a
// page-by-page reading gives it.

#include "platform/core/CString.h"

#include <condition_variable>
#include <cstdint>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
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

    // threads 0: WorkerThreadCount(); 1: every job runs at once on the thread that submits it.
    explicit SearchPagePipeline(unsigned threads);
    ~SearchPagePipeline();
    SearchPagePipeline(const SearchPagePipeline&) = delete;
    SearchPagePipeline& operator=(const SearchPagePipeline&) = delete;

    // Queues the job of page `index` (each index once, from any thread);
    // waits while many jobs are queued and not yet started.
    void Submit(std::size_t index, Job job);
    // The result of page `index`, waiting until it is there; each index is taken once.
    SearchPageResult Take(std::size_t index);
    // The result of page `index` when it is ready, else false.
    bool TryTake(std::size_t index, SearchPageResult& result);

private:
    void Work();
    std::size_t QueueCapacity() const;

    // The queue, with who waits for it, so that only a waiter is woken.
    std::mutex m_mutex;
    std::condition_variable m_jobQueued;
    std::condition_variable m_jobStarted;
    std::deque<std::pair<std::size_t, Job>> m_queue;
    bool m_stopping = false;
    unsigned m_idleWorkers = 0;
    unsigned m_heldSubmitters = 0;  // held back by a full queue

    // The results, apart: readers hand them in while others take jobs.
    std::mutex m_resultsMutex;
    std::condition_variable m_resultReady;
    std::map<std::size_t, SearchPageResult> m_results;
    static constexpr std::size_t kNoneAwaited = static_cast<std::size_t>(-1);
    std::size_t m_awaited = kNoneAwaited;  // the index a taker waits for
    std::vector<std::thread> m_workers;
};

}  // namespace lumora::webhelp
