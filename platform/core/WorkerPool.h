#pragma once
// Threads started once and kept, lent to whoever has work to spread. A place
// offered is taken by a worker as it comes free; a worker never waits for
// another while it holds a place it has not finished, so offers made from
// inside a worker's work (nested) cannot deadlock and start no thread.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lumora {

class WorkerPool {
public:
    class Offer;

    // The process's pool: WorkerThreadCount() - 1 workers (the caller is the
    // last one), started on first use and kept until the process ends.
    static WorkerPool& Shared();

    explicit WorkerPool(unsigned workers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    unsigned WorkerCount() const { return static_cast<unsigned>(m_threads.size()); }

    // Workers that live on keep what their allocator's arenas freed, which a
    // thread that ends gives back; a stage that freed much calls this to hand
    // the unused pages back to the system. Does nothing without such an allocator.
    static void ReturnFreedMemory();
    // The same on an idle worker of the shared pool, off the caller's way;
    // here when none is idle.
    static void ReturnFreedMemoryAside();

    // help() is called once by each of up to `places` workers as they come
    // free; it must not throw. The offer's owner keeps what help uses alive
    // until it is withdrawn.
    Offer Lend(unsigned places, std::function<void()> help);

private:
    struct OfferState;
    void Work();
    bool PurgeIsDue();
    static constexpr std::chrono::milliseconds kPurgeInterval{20};
    void Open(const std::shared_ptr<OfferState>& offer, unsigned places);
    unsigned Withdraw(const std::shared_ptr<OfferState>& offer, bool waitForHelpers);

    std::mutex m_mutex;
    std::condition_variable m_workOffered;
    std::deque<std::shared_ptr<OfferState>> m_open;  // offers with places left, oldest first
    unsigned m_idle = 0;
    bool m_stopping = false;
    bool m_purgeWanted = false;
    std::chrono::steady_clock::time_point m_lastPurge;
    std::vector<std::thread> m_threads;
};

class WorkerPool::Offer {
public:
    Offer() = default;
    Offer(Offer&&) noexcept = default;
    Offer& operator=(Offer&& other) noexcept;
    ~Offer() { Withdraw(); }

    // `more` places again, for the next workers that come free.
    void AddPlaces(unsigned more);
    // Takes back the places no worker took, without waiting for those that
    // did, and says how many there were.
    unsigned TakeBackPlaces();
    // Takes back the places no worker took, waits for the workers that took one
    // to return from help, and says how many places were left untaken.
    unsigned Withdraw();

private:
    friend class WorkerPool;
    Offer(WorkerPool* pool, std::shared_ptr<OfferState> state) : m_pool(pool), m_state(std::move(state)) {}

    WorkerPool* m_pool = nullptr;
    std::shared_ptr<OfferState> m_state;
};

// A task run by a worker of the shared pool when one comes free, or on the
// thread that waits for it if none took it by then; with no worker at all it
// runs at once. What it throws is thrown by Wait.
class PooledTask {
public:
    explicit PooledTask(std::function<void()> task);
    ~PooledTask();
    PooledTask(const PooledTask&) = delete;
    PooledTask& operator=(const PooledTask&) = delete;

    // Returns once the task has run; only the first call rethrows its error.
    void Wait();
    // Runs the task here unless a worker has started it (it then runs on there).
    void RunHereUnlessStarted();

private:
    void Run() noexcept;

    std::function<void()> m_task;
    std::exception_ptr m_error;
    bool m_done = false;
    WorkerPool::Offer m_offer;  // last: withdrawn before the rest goes
};

}  // namespace lumora
