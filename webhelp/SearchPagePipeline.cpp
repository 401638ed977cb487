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
    m_workers.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) m_workers.emplace_back([this] { Work(); });
}

SearchPagePipeline::~SearchPagePipeline() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_jobQueued.notify_all();
    for (std::thread& worker : m_workers) worker.join();
}

std::size_t SearchPagePipeline::QueueCapacity() const { return kQueuedJobsPerWorker * m_workers.size(); }

void SearchPagePipeline::Submit(std::size_t index, Job job) {
    if (m_workers.empty()) {
        SearchPageResult result = job();
        bool wakeTaker = false;
        {
            std::lock_guard lock(m_resultsMutex);
            wakeTaker = m_awaited == index;
            m_results.emplace(index, std::move(result));
        }
        if (wakeTaker) m_resultReady.notify_all();
        return;
    }
    std::unique_lock lock(m_mutex);
    if (m_queue.size() >= QueueCapacity()) {
        // Held until the queue is half empty, so that submitters are woken once a while, not once a job.
        ++m_heldSubmitters;
        m_jobStarted.wait(lock, [&] { return m_queue.size() <= QueueCapacity() / 2; });
        --m_heldSubmitters;
    }
    m_queue.emplace_back(index, std::move(job));
    const bool wake = m_idleWorkers > 0;
    lock.unlock();
    if (wake) m_jobQueued.notify_one();
}

SearchPageResult SearchPagePipeline::Take(std::size_t index) {
    std::unique_lock lock(m_resultsMutex);
    m_awaited = index;
    m_resultReady.wait(lock, [&] { return m_results.count(index) != 0; });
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

void SearchPagePipeline::Work() {
    for (;;) {
        std::pair<std::size_t, Job> next;
        bool wakeSubmitters = false;
        {
            std::unique_lock lock(m_mutex);
            if (!m_stopping && m_queue.empty()) {
                ++m_idleWorkers;
                m_jobQueued.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
                --m_idleWorkers;
            }
            if (m_queue.empty()) return;
            next = std::move(m_queue.front());
            m_queue.pop_front();
            wakeSubmitters = m_heldSubmitters > 0 && m_queue.size() == QueueCapacity() / 2;
        }
        if (wakeSubmitters) m_jobStarted.notify_all();
        SearchPageResult result = next.second();
        bool wakeTaker = false;
        {
            std::lock_guard lock(m_resultsMutex);
            wakeTaker = m_awaited == next.first;
            m_results.emplace(next.first, std::move(result));
        }
        if (wakeTaker) m_resultReady.notify_all();
    }
}

}  // namespace lumora::webhelp
