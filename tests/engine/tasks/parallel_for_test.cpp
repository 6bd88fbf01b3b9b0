/*
 * Checks that a parallel loop runs each index exactly once, stays within its thread limit and
 * passes a worker's exception to the caller.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/tasks/ParallelFor.h"

namespace {

TEST(ParallelFor, RunsEveryItemOnceWhateverTheThreadCount) {
    struct Case {
        std::size_t count;
        unsigned threads;
    };
    // Covers no items, fewer items than threads (3 on 8), and zero threads, which has to act like
    // one and run on the caller.
    for (Case c : {Case{0, 4}, Case{1, 4}, Case{3, 8}, Case{1000, 4}, Case{17, 1}, Case{5, 0}}) {
        SCOPED_TRACE(std::to_string(c.count) + " items on " + std::to_string(c.threads) + " threads");
        std::vector<std::atomic<int>> runs(c.count);
        std::mutex m;
        std::set<std::thread::id> workers;
        engine::parallelFor(
            c.count,
            [&](std::size_t i) {
                runs[i].fetch_add(1);
                // The counters are atomic but the set is not, so inserts from several workers need
                // the lock.
                std::lock_guard lock(m);
                workers.insert(std::this_thread::get_id());
            },
            c.threads);
        for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(runs[i].load(), 1) << "item " << i;
        EXPECT_LE(workers.size(), std::max<std::size_t>(c.threads, 1));
        if (c.count > 0 && c.threads <= 1) {
            EXPECT_TRUE(workers.count(std::this_thread::get_id())) << "runs on the caller";
        }
    }
}

TEST(ParallelFor, AFailingItemStopsTheRestAndItsErrorReachesTheCaller) {
    std::atomic<int> ran{0};
    try {
        engine::parallelFor(
            10'000,
            [&](std::size_t i) {
                ran.fetch_add(1);
                if (i == 3) throw std::runtime_error("item 3 failed");
            },
            4);
        FAIL() << "no exception reached the caller";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "item 3 failed");
    }
    // Only an upper bound is possible: other workers may finish a varying number of items before
    // they notice that item 3 threw.
    EXPECT_LT(ran.load(), 10'000) << "items after the failure were still taken";
}

} // namespace
