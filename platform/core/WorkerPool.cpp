/*
 * Spreads work over a fixed set of threads. An owner lends a callable with a number of places; the
 * offer queues, oldest first, while places are untaken, and workers take places from the front and
 * run the callable without the lock. Withdrawing removes the untaken places and can wait for
 * running helpers, so the owner may do the leftover work itself. The pool's one mutex guards the
 * counters of pool and offers alike. PooledTask builds a task that runs once on an offer of one
 * place.
 */
#include "platform/core/WorkerPool.h"

#include "platform/core/Thread.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

namespace lumora {

struct WorkerPool::OfferState {
    explicit OfferState(std::function<void()> work) : help(std::move(work)) {}
    const std::function<void()> help;
    unsigned places = 0;   // not yet taken
    unsigned running = 0;  // taken, help not returned
    bool open = false;     // in the pool's list of open offers
    bool helped = false;   // a worker took a place
    std::condition_variable returned;
};

WorkerPool& WorkerPool::Shared() {
    static WorkerPool pool(WorkerThreadCount() - 1);
    return pool;
}

WorkerPool::WorkerPool(unsigned workers) {
    m_threads.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) m_threads.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
    {
        // Set under the lock, so a worker that has just tested its wait condition cannot miss the
        // change and sleep through the notification.
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_workOffered.notify_all();
    for (std::thread& thread : m_threads) thread.join();
}

void WorkerPool::ReturnFreedMemory() {
    // jemalloc's control call, when the process allocates through it: purge every arena.
    using MallocControl = int (*)(const char*, void*, std::size_t*, void*, std::size_t);
    static const auto control = reinterpret_cast<MallocControl>(dlsym(RTLD_DEFAULT, "mallctl"));
    if (control) control("arena.4096.purge", nullptr, nullptr, nullptr, 0);
}

void WorkerPool::ReturnFreedMemoryAside() {
    WorkerPool& pool = Shared();
    bool aside = false;
    {
        const std::lock_guard lock(pool.m_mutex);
        aside = pool.m_idle > 0;
        if (aside) {
            pool.m_purgeWanted = true;
            pool.m_lastPurge = std::chrono::steady_clock::now();
        }
    }
    if (aside) pool.m_workOffered.notify_one();
    else ReturnFreedMemory();
}

WorkerPool::Offer WorkerPool::Lend(unsigned places, std::function<void()> help) {
    auto state = std::make_shared<OfferState>(std::move(help));
    if (places > 0) Open(state, places);
    return Offer(this, std::move(state));
}

void WorkerPool::Open(const std::shared_ptr<OfferState>& offer, unsigned places) {
    if (m_threads.empty() || places == 0) return;
    unsigned wake = 0;
    {
        const std::lock_guard lock(m_mutex);
        offer->places += places;
        if (!offer->open) {
            offer->open = true;
            m_open.push_back(offer);
        }
        // With 5 places and 2 idle workers, 2 are woken; busy workers find the offer when they
        // next come round the loop.
        wake = std::min(places, m_idle);
    }
    // Only as many idle workers as there are places for them.
    for (unsigned i = 0; i < wake; ++i) m_workOffered.notify_one();
}

unsigned WorkerPool::Withdraw(const std::shared_ptr<OfferState>& offer, bool waitForHelpers) {
    std::unique_lock lock(m_mutex);
    const unsigned untaken = offer->places;
    // Zeroed under the same lock that workers take places under, so a place is either counted here
    // as untaken or already counted in running.
    offer->places = 0;
    if (offer->open) {
        offer->open = false;
        m_open.erase(std::find(m_open.begin(), m_open.end(), offer));
    }
    if (!waitForHelpers) return untaken;
    offer->returned.wait(lock, [&] { return offer->running == 0; });
    // What the helpers freed stays with their arenas unless given back now and
    // then: by an idle worker, off the caller's way.
    if (offer->helped && m_idle > 0 && PurgeIsDue()) {
        m_purgeWanted = true;
        lock.unlock();
        m_workOffered.notify_one();
    }
    return untaken;
}

// Under the lock: at most one purge every so often, when a worker finds nothing more to do.
bool WorkerPool::PurgeIsDue() {
    const auto now = std::chrono::steady_clock::now();
    // A call 5 ms after the last purge is refused; one 25 ms after it passes and moves the stamp.
    if (now - m_lastPurge < kPurgeInterval) return false;
    m_lastPurge = now;
    return true;
}

void WorkerPool::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (!m_stopping && m_open.empty() && !m_purgeWanted) {
            ++m_idle;
            m_workOffered.wait(lock, [&] { return m_stopping || !m_open.empty() || m_purgeWanted; });
            --m_idle;
        }
        if (m_stopping) return;
        if (m_open.empty()) {
            // Reached only with no offer open, so offers come before purging. The flag is cleared
            // before the lock is released, which keeps a request made during the purge.
            m_purgeWanted = false;
            lock.unlock();
            ReturnFreedMemory();
            lock.lock();
            continue;
        }
        // This copy keeps the state alive after it leaves the queue, and until the final notify
        // even if the owner has let go of it.
        const std::shared_ptr<OfferState> offer = m_open.front();
        // With 2 places, the first worker leaves 1 and the offer stays in front; the second leaves
        // 0 and removes it.
        if (--offer->places == 0) {
            offer->open = false;
            m_open.pop_front();
        }
        ++offer->running;
        offer->helped = true;
        lock.unlock();
        offer->help();
        lock.lock();
        if (--offer->running == 0) offer->returned.notify_all();
    }
}

WorkerPool::Offer& WorkerPool::Offer::operator=(Offer&& other) noexcept {
    if (this != &other) {
        // The old offer is finished first, since its helpers may still be using what its owner
        // keeps for them.
        Withdraw();
        m_pool = other.m_pool;
        m_state = std::move(other.m_state);
    }
    return *this;
}

void WorkerPool::Offer::AddPlaces(unsigned more) {
    if (m_state) m_pool->Open(m_state, more);
}

unsigned WorkerPool::Offer::Withdraw() {
    if (!m_state) return 0;
    const unsigned untaken = m_pool->Withdraw(m_state, true);
    m_state.reset();
    return untaken;
}

// Keeps m_state, unlike Withdraw, so a later Withdraw can still wait for helpers already running.
unsigned WorkerPool::Offer::TakeBackPlaces() { return m_state ? m_pool->Withdraw(m_state, false) : 0; }

PooledTask::PooledTask(std::function<void()> task) : m_task(std::move(task)) {
    WorkerPool& pool = WorkerPool::Shared();
    // A worker may enter Run before m_offer is assigned; Run does not touch m_offer.
    if (pool.WorkerCount() == 0) Run();
    else m_offer = pool.Lend(1, [this] { Run(); });
}

PooledTask::~PooledTask() {
    if (m_offer.Withdraw() > 0) Run();
}

void PooledTask::Wait() {
    if (m_offer.Withdraw() > 0) Run();
    if (m_error) std::rethrow_exception(std::exchange(m_error, nullptr));
}

void PooledTask::RunHereUnlessStarted() {
    if (m_offer.TakeBackPlaces() > 0) Run();
}

void PooledTask::Run() noexcept {
    // The one place goes either to a worker or back to the owner, so m_done needs no lock of its
    // own.
    if (m_done) return;
    m_done = true;
    try {
        m_task();
    } catch (...) {
        m_error = std::current_exception();
    }
}

}  // namespace lumora
