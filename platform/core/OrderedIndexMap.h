#pragma once
// work(i) for i = 0..count-1 made on worker threads and handed to the one
// thread that takes them in index order, each as soon as it is made. Workers
// run at most `window` indices ahead of the next one taken, so no more than
// that many results wait at a time. The workers are the shared pool's, as many
// as are free; the taker makes the next result itself when no one has started it.

#include "platform/core/Thread.h"
#include "platform/core/WorkerPool.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace lumora {

template <class T>
class OrderedIndexMap {
public:
    // threads 0: WorkerThreadCount(); 1: no workers, TakeNext makes each
    // result itself. A window of 0 counts as 1.
    OrderedIndexMap(std::size_t count, unsigned threads, std::size_t window, std::function<T(std::size_t)> work)
        : m_count(count), m_window(std::max<std::size_t>(window, 1)), m_work(std::move(work)) {
        if (threads == 0) threads = WorkerThreadCount();
        if (threads < 2) return;
        m_results.resize(count);
        m_errors.resize(count);
        m_ready.resize(count, false);
        m_shared = true;
        m_helpers = WorkerPool::Shared().Lend(static_cast<unsigned>(std::min<std::size_t>(threads, count)), [this] { Work(); });
    }
    // Results not taken are dropped: workers start no further index and are waited for.
    ~OrderedIndexMap() {
        {
            const std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_changed.notify_all();
    }
    OrderedIndexMap(const OrderedIndexMap&) = delete;
    OrderedIndexMap& operator=(const OrderedIndexMap&) = delete;

    // True while an index is left to take.
    bool HasNext() const { return m_taken < m_count; }

    // The result of the next index, once made; what work threw for it is
    // thrown here. Only while HasNext().
    T TakeNext() {
        if (!m_shared) return m_work(m_taken++);
        std::unique_lock lock(m_mutex);
        const std::size_t i = m_taken;
        if (!m_ready[i] && m_next == i) {
            ++m_next;
            lock.unlock();
            Make(i);
            lock.lock();
        }
        m_changed.wait(lock, [&] { return m_ready[i]; });
        ++m_taken;
        std::optional<T> result = std::exchange(m_results[i], std::nullopt);
        const std::exception_ptr error = std::exchange(m_errors[i], nullptr);
        lock.unlock();
        m_changed.notify_all();
        if (error) std::rethrow_exception(error);
        return std::move(*result);
    }

private:
    void Work() {
        for (;;) {
            std::size_t i;
            {
                std::unique_lock lock(m_mutex);
                if (m_next == m_count) return;
                i = m_next++;
                m_changed.wait(lock, [&] { return m_stopped || i < m_taken + m_window; });
                if (m_stopped) return;
            }
            Make(i);
        }
    }

    // Makes result i and hands it in.
    void Make(std::size_t i) {
        std::optional<T> result;
        std::exception_ptr error;
        try {
            result.emplace(m_work(i));
        } catch (...) {
            error = std::current_exception();
        }
        {
            const std::lock_guard lock(m_mutex);
            m_results[i] = std::move(result);
            m_errors[i] = error;
            m_ready[i] = true;
        }
        m_changed.notify_all();
    }

    const std::size_t m_count;
    const std::size_t m_window;
    const std::function<T(std::size_t)> m_work;
    std::vector<std::optional<T>> m_results;
    std::vector<std::exception_ptr> m_errors;
    std::vector<bool> m_ready;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_next = 0;
    std::size_t m_taken = 0;
    bool m_stopped = false;
    bool m_shared = false;  // made on the pool's workers, not by TakeNext alone
    WorkerPool::Offer m_helpers;  // last: withdrawn before the rest goes
};

}  // namespace lumora
