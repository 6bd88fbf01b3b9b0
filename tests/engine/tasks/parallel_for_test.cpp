#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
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

// Items are taken in order: on one thread nothing after the failing item is taken.
TEST(ParallelFor, AFailingItemStopsTheRestAndItsErrorReachesTheCaller) {
    std::vector<int> ran;
    try {
        engine::parallelFor(
            10'000,
            [&](std::size_t i) {
                ran.push_back(static_cast<int>(i));
                if (i == 3) throw std::runtime_error("item 3 failed");
            },
            1);
        FAIL() << "no exception reached the caller";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "item 3 failed");
    }
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3})) << "items after the failure were still taken";
}

// On several threads the items in flight when one fails finish, each item runs at most once,
// and the failing item's own error is what the caller gets. Items 0 to 2 are held until item 3
// has failed, so that four threads are busy when it does, whatever the machine's load. (How
// many further items the other threads take while the failure unwinds is up to the scheduler.)
TEST(ParallelFor, AFailureWhileOtherItemsRunReachesTheCallerOnce) {
    constexpr std::size_t kCount = 10'000;
    std::vector<std::atomic<int>> runs(kCount);
    std::mutex m;
    std::condition_variable cv;
    bool failed = false;
    try {
        engine::parallelFor(
            kCount,
            [&](std::size_t i) {
                runs[i].fetch_add(1);
                if (i < 3) {
                    std::unique_lock lock(m);
                    cv.wait(lock, [&] { return failed; });
                } else if (i == 3) {
                    {
                        std::lock_guard lock(m);
                        failed = true;
                    }
                    cv.notify_all();
                    throw std::runtime_error("item 3 failed");
                }
            },
            4);
        FAIL() << "no exception reached the caller";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "item 3 failed");
    }
    for (std::size_t i = 0; i < kCount; ++i) ASSERT_LE(runs[i].load(), 1) << "item " << i << " ran twice";
    for (std::size_t i = 0; i <= 3; ++i) EXPECT_EQ(runs[i].load(), 1) << "item " << i << " in flight did not finish";
}

} // namespace
