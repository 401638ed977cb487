// Ordered results of work made on worker threads: order, the window of
// results waiting, errors, stopping early and the one-thread case.

#include "platform/core/OrderedIndexMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using lumora::OrderedIndexMap;

TEST(OrderedIndexMap, HandsOutEveryResultInIndexOrder) {
    // Includes no work at all, fewer items than threads, and far more items than the window of 3.
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{3000}}) {
        // Zero threads must still deliver every result.
        for (const unsigned threads : {0u, 1u, 2u, 8u, 64u}) {
            std::vector<std::atomic<int>> calls(count);
            // Later indices finish first now and then, so order must come from the map.
            OrderedIndexMap<std::string> map(count, threads, 3, [&](std::size_t i) {
                ++calls[i];
                if (i % 7 == 0) std::this_thread::yield();
                return std::to_string(i);
            });
            std::size_t taken = 0;
            while (map.HasNext()) ASSERT_EQ(map.TakeNext(), std::to_string(taken++)) << count << " " << threads;
            EXPECT_EQ(taken, count);
            // Order alone would not reveal an index computed twice, so the calls are counted as
            // well.
            for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(calls[i].load(), 1) << count << " " << threads << " " << i;
        }
    }
}

TEST(OrderedIndexMap, NoMoreResultsWaitThanTheWindow) {
    for (const std::size_t window : {std::size_t{0}, std::size_t{1}, std::size_t{4}}) {
        // A window of 0 behaves as 1, since without room for a single result nothing could be
        // handed out.
        const std::size_t allowed = std::max<std::size_t>(window, 1);
        std::atomic<std::size_t> made{0};
        OrderedIndexMap<std::size_t> map(200, 8, window, [&](std::size_t i) {
            // Counted as the work begins, so a result still being made already counts as waiting.
            ++made;
            return i;
        });
        std::size_t most = 0;
        // Taking slowly gives the workers every chance to run ahead.
        for (std::size_t taken = 0; map.HasNext(); ++taken) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            // With a window of 4 and 10 results taken, at most 14 may have been started.
            const std::size_t waiting = made.load() - taken;
            ASSERT_LE(waiting, allowed) << window << " " << taken;
            most = std::max(most, waiting);
            ASSERT_EQ(map.TakeNext(), taken);
        }
        // The limit alone would also hold if the workers never ran ahead; reaching it shows that
        // they do. This relies on the pause above giving them time to fill the window.
        EXPECT_EQ(most, allowed) << window;
    }
}

TEST(OrderedIndexMap, RethrowsAWorkersErrorAtItsIndexAndGoesOn) {
    for (const unsigned threads : {1u, 4u}) {
        OrderedIndexMap<int> map(6, threads, 2, [](std::size_t i) {
            // The exception is thrown on a worker when there are several threads, and has to reach
            // the caller from the TakeNext for index 3, after 0, 1 and 2 were delivered.
            if (i == 3) throw std::runtime_error("three");
            return static_cast<int>(i);
        });
        std::vector<int> results;
        std::string error;
        while (map.HasNext()) {
            try {
                results.push_back(map.TakeNext());
            } catch (const std::runtime_error& e) {
                // TakeNext moves past the index even when it throws; otherwise this loop would
                // meet the same error for ever.
                error = e.what();
                results.push_back(-1);
            }
        }
        EXPECT_EQ(results, (std::vector<int>{0, 1, 2, -1, 4, 5})) << threads;
        EXPECT_EQ(error, "three");
    }
}

TEST(OrderedIndexMap, StoppingEarlyStartsNoFurtherWorkAndFreesWhatWasMade) {
    // Declared before the map, like the counter, because the workers use both until the map is
    // destroyed.
    auto alive = std::make_shared<int>(0);
    std::atomic<std::size_t> started{0};
    {
        OrderedIndexMap<std::shared_ptr<int>> map(100000, 4, 8, [&](std::size_t) {
            ++started;
            return alive;
        });
        for (int i = 0; i < 3; ++i) map.TakeNext();
    }
    // Three results taken plus a window of 8 allow 11 starts out of 100000.
    EXPECT_LE(started.load(), 3u + 8u);
    // Results made but not taken each hold a reference, so a count of 1 shows that they went with
    // the map.
    EXPECT_EQ(alive.use_count(), 1);
}

TEST(OrderedIndexMap, OneThreadMakesEachResultOnTheTakingThreadWhenTaken) {
    std::vector<std::thread::id> where;
    std::size_t made = 0;
    OrderedIndexMap<std::size_t> map(4, 1, 2, [&](std::size_t i) {
        where.push_back(std::this_thread::get_id());
        ++made;
        return i * 10;
    });
    // Nothing is made ahead in spite of the window of 2: the first result is computed inside the
    // first TakeNext. That is also why the function can fill a plain vector and counter without a
    // lock.
    EXPECT_EQ(made, 0u);
    EXPECT_EQ(map.TakeNext(), 0u);
    EXPECT_EQ(made, 1u);
    while (map.HasNext()) map.TakeNext();
    EXPECT_EQ(where, std::vector<std::thread::id>(4, std::this_thread::get_id()));
}

}  // namespace
