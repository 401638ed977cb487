#include "webhelp/SearchPagePipeline.h"

#include "host/CHTMLHelper.h"
#include "platform/core/SeenTexts.h"
#include "platform/core/Thread.h"
#include "webhelp/SearchPageText.h"

#include <cstdlib>

namespace lumora::webhelp {
namespace {

// Queued jobs may hold a page's bytes: this many per worker keep them all busy.
constexpr std::size_t kQueuedJobsPerWorker = 32;

// Lower case as CString::MakeLower gives it, ASCII without a table lookup.
void MakeLowerInPlace(std::u16string& text) {
    for (char16_t& c : text) {
        if (c < 0x80) {
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
        } else {
            c = lumora::ToLower(c);
        }
    }
}

bool IsPlainAscii(char16_t c) { return c > u' ' && c < 0x7F; }

// The piece as CString::Trim leaves it: a part of the same text.
std::u16string_view Trimmed(std::u16string_view piece) {
    if (IsPlainAscii(piece.front()) && IsPlainAscii(piece.back())) return piece;
    CString word(piece);
    word.TrimRight();
    const std::size_t kept = static_cast<std::size_t>(word.GetLength());
    word.TrimLeft();
    const std::size_t length = static_cast<std::size_t>(word.GetLength());
    return piece.substr(kept - length, length);
}

}  // namespace

// The words of ForEachSearchWord, each in lower case once, in the order they first appear.
std::u16string PageKeywords(CString body) {
    body = CHTMLHelper::Instance()->ReplaceSymbolsWithSpace(std::move(body));
    SeparateCJKWords(body);
    // Lower case maps one code unit to one and never makes or removes a separator
    // or a space, so lowering the whole text first gives the same words.
    std::u16string& text = body.Str();
    MakeLowerInPlace(text);
    const std::u16string_view all = text;
    std::u16string keywords;
    thread_local SeenTexts seen;
    seen.Clear();
    for (std::size_t start = 0; start <= all.size();) {
        std::size_t end = all.find_first_of(u" \r\n", start);
        if (end == std::u16string_view::npos) end = all.size();
        if (end > start) {
            const std::u16string_view word = Trimmed(all.substr(start, end - start));
            if (!word.empty() && seen.Insert(word)) {
                keywords += word;
                keywords += u'\0';
            }
        }
        start = end + 1;
    }
    return keywords;
}

SearchPagePipeline::SearchPagePipeline(unsigned threads) {
    if (threads == 0) threads = WorkerThreadCount();
    if (threads <= 1) return;
    m_maxHelpers = threads;
    m_capacity = kQueuedJobsPerWorker * threads;
    m_offer = WorkerPool::Shared().Lend(0, [this] { Work(); });
}

SearchPagePipeline::~SearchPagePipeline() {
    // What is still queued runs here, as the workers would have run it.
    for (QueuedJob job; TakeQueued(job);) Run(job);
    m_offer.Withdraw();
}

void SearchPagePipeline::Submit(std::size_t index, Job job) {
    QueuedJob now(index, std::move(job));
    if (m_maxHelpers == 0) {
        Run(now);
        return;
    }
    bool offer = false;
    bool runOldest = false;
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(now));
        // A full queue is not waited on: the workers may be busy with other work, or be the submitters.
        if (m_queue.size() > m_capacity) {
            now = std::move(m_queue.front());
            m_queue.pop_front();
            runOldest = true;
        }
        if (m_helpers < m_maxHelpers && m_helpers < m_queue.size()) {
            ++m_helpers;
            offer = true;
        }
    }
    if (offer) m_offer.AddPlaces(1);
    if (m_takerWaiting) {
        // A taker that found the queue empty waits for this job or its result.
        {
            const std::lock_guard lock(m_resultsMutex);
            m_queuedForTaker = true;
        }
        m_resultReady.notify_all();
    }
    if (runOldest) Run(now);
}

bool SearchPagePipeline::TakeQueued(QueuedJob& job) {
    const std::lock_guard lock(m_mutex);
    if (m_queue.empty()) return false;
    job = std::move(m_queue.front());
    m_queue.pop_front();
    return true;
}

void SearchPagePipeline::Run(QueuedJob& job) { HandIn(job.first, job.second()); }

void SearchPagePipeline::HandIn(std::size_t index, SearchPageResult result) {
    bool wakeTaker = false;
    {
        std::lock_guard lock(m_resultsMutex);
        wakeTaker = m_awaited == index;
        m_results.emplace(index, std::move(result));
    }
    if (wakeTaker) m_resultReady.notify_all();
}

SearchPageResult SearchPagePipeline::Take(std::size_t index) {
    std::unique_lock lock(m_resultsMutex);
    m_awaited = index;
    m_takerWaiting = true;
    while (m_results.count(index) == 0) {
        m_queuedForTaker = false;
        lock.unlock();
        // The pool's workers may all be busy elsewhere: what is queued runs here meanwhile.
        QueuedJob job;
        const bool took = TakeQueued(job);
        if (took) Run(job);
        lock.lock();
        if (!took) m_resultReady.wait(lock, [&] { return m_results.count(index) != 0 || m_queuedForTaker; });
    }
    m_takerWaiting = false;
    m_awaited = kNoneAwaited;
    auto node = m_results.extract(index);
    return std::move(node.mapped());
}

bool SearchPagePipeline::TryTake(std::size_t index, SearchPageResult& result) {
    std::lock_guard lock(m_resultsMutex);
    auto node = m_results.extract(index);
    if (node.empty()) return false;
    result = std::move(node.mapped());
    return true;
}

// A worker's turn: the queue's jobs until it is empty, then back to the pool.
void SearchPagePipeline::Work() {
    for (;;) {
        QueuedJob job;
        {
            const std::lock_guard lock(m_mutex);
            if (m_queue.empty()) {
                --m_helpers;
                return;
            }
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        Run(job);
    }
}

}  // namespace lumora::webhelp
