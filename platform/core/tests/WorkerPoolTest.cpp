// The shared worker pool: calls start no threads, nested calls finish, at
// most the pool's threads and the caller work at once, and work goes on when
// every worker is busy elsewhere.

#include "platform/core/OrderedIndexMap.h"
#include "platform/core/Thread.h"
#include "platform/core/WorkerPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using lumora::ForEachIndexOnThreads;
using lumora::WorkerPool;

std::size_t ThreadsOfThisProcess() {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                                  std::filesystem::directory_iterator()));
}

// The most threads in work at once, as work reports them.
struct Concurrency {
    std::atomic<int> now{0};
    std::atomic<int> most{0};
    void Enter() {
        const int n = ++now;
        for (int seen = most.load(); n > seen && !most.compare_exchange_weak(seen, n);) {}
    }
    void Leave() { --now; }
};

TEST(WorkerPool, CallsStartNoThreadsAfterTheFirst) {
    const unsigned threads = std::max(2u, lumora::WorkerThreadCount());
    ForEachIndexOnThreads(64, threads, [](std::size_t) {});
    const std::size_t before = ThreadsOfThisProcess();
    std::size_t most = before;
    for (int call = 0; call < 200; ++call) {
        ForEachIndexOnThreads(64, threads, [&](std::size_t i) {
            if (i == 0 && call % 20 == 0) most = std::max(most, ThreadsOfThisProcess());
        });
        lumora::OrderedIndexMap<int> map(16, threads, 4, [](std::size_t i) { return static_cast<int>(i); });
        while (map.HasNext()) map.TakeNext();
        lumora::PooledTask task([] {});
        task.Wait();
    }
    EXPECT_EQ(ThreadsOfThisProcess(), before);
    EXPECT_EQ(most, before);
}

TEST(WorkerPool, NestedCallsFinishOnThePoolsThreadsAlone) {
    ForEachIndexOnThreads(2, 2, [](std::size_t) {});  // the pool started
    const std::size_t before = ThreadsOfThisProcess();
    const unsigned workers = WorkerPool::Shared().WorkerCount();
    Concurrency working;
    std::vector<std::atomic<int>> visits(40 * 40);
    // Every level asks for more threads than there are; inner calls come from the pool's own workers.
    ForEachIndexOnThreads(40, 64, [&](std::size_t outer) {
        ForEachIndexOnThreads(40, 64, [&](std::size_t inner) {
            working.Enter();
            ForEachIndexOnThreads(3, 64, [&](std::size_t) { std::this_thread::yield(); });
            ++visits[outer * 40 + inner];
            working.Leave();
        });
    });
    for (std::size_t i = 0; i < visits.size(); ++i) ASSERT_EQ(visits[i].load(), 1) << i;
    EXPECT_LE(working.most.load(), static_cast<int>(workers) + 1);
    EXPECT_EQ(ThreadsOfThisProcess(), before);
}

TEST(WorkerPool, WorkGoesOnWhileEveryWorkerIsBusyElsewhere) {
    WorkerPool& pool = WorkerPool::Shared();
    const unsigned workers = pool.WorkerCount();
    std::latch allBusy(workers);
    std::atomic<bool> release{false};
    WorkerPool::Offer busy = pool.Lend(workers, [&] {
        allBusy.count_down();
        while (!release) std::this_thread::yield();
    });
    allBusy.wait();

    std::vector<int> visits(500, 0);
    ForEachIndexOnThreads(visits.size(), 8, [&](std::size_t i) { ++visits[i]; });  // this thread alone
    EXPECT_EQ(std::count(visits.begin(), visits.end(), 1), 500);

    lumora::OrderedIndexMap<std::size_t> map(300, 8, 2, [](std::size_t i) { return i * 3; });
    for (std::size_t i = 0; map.HasNext(); ++i) ASSERT_EQ(map.TakeNext(), i * 3);

    bool ran = false;
    lumora::PooledTask task([&] { ran = true; });
    task.Wait();
    EXPECT_TRUE(ran);

    std::thread::id ranOn;
    lumora::PooledTask untaken([&] { ranOn = std::this_thread::get_id(); });
    untaken.RunHereUnlessStarted();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    WorkerPool::ReturnFreedMemoryAside();  // no worker is idle: done here, not waited for

    release = true;
    EXPECT_EQ(busy.Withdraw(), 0u);
    // Idle workers take it, and take work again afterwards.
    WorkerPool::ReturnFreedMemoryAside();
    ForEachIndexOnThreads(visits.size(), 8, [&](std::size_t i) { ++visits[i]; });
    EXPECT_EQ(std::count(visits.begin(), visits.end(), 2), 500);
}

TEST(WorkerPool, ATaskAWorkerStartedIsNotRunAgainHere) {
    if (WorkerPool::Shared().WorkerCount() == 0) GTEST_SKIP() << "no worker";
    std::atomic<int> runs{0};
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    std::thread::id ranOn;
    lumora::PooledTask task([&] {
        ranOn = std::this_thread::get_id();
        ++runs;
        started = true;
        while (!release) std::this_thread::yield();
    });
    while (!started) std::this_thread::yield();
    task.RunHereUnlessStarted();  // returns at once: the worker has it
    release = true;
    task.Wait();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(WorkerPool, AnOfferTakesNoMoreWorkersThanItsPlacesAndGivesBackTheRest) {
    WorkerPool pool(4);
    std::atomic<int> calls{0};
    std::latch started(2);
    std::atomic<bool> release{false};
    WorkerPool::Offer offer = pool.Lend(2, [&] {
        ++calls;
        started.count_down();
        while (!release) std::this_thread::yield();
    });
    started.wait();
    offer.AddPlaces(5);
    // Two idle workers take two of the five; three stay untaken.
    while (calls.load() < 4) std::this_thread::yield();
    // Withdrawn while all four still work: the three places go at once, then it waits for the four.
    std::jthread releasing([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release = true;
    });
    EXPECT_EQ(offer.Withdraw(), 3u);
    EXPECT_TRUE(release.load());
    EXPECT_EQ(calls.load(), 4);
    EXPECT_EQ(offer.Withdraw(), 0u);  // once withdrawn, nothing is left
}

TEST(WorkerPool, ErrorsComeBackToTheCallerOnceEverythingIsDone) {
    std::vector<std::atomic<int>> visits(1000);
    EXPECT_THROW(ForEachIndexOnThreads(visits.size(), 8,
                                       [&](std::size_t i) {
                                           ++visits[i];
                                           if (i % 97 == 5) throw std::runtime_error("page");
                                       }),
                 std::runtime_error);
    for (std::size_t i = 0; i < visits.size(); ++i) ASSERT_EQ(visits[i].load(), 1) << i;

    lumora::PooledTask task([] { throw std::logic_error("task"); });
    EXPECT_THROW(task.Wait(), std::logic_error);
    EXPECT_NO_THROW(task.Wait());
}

}  // namespace
