// The drawing threads: every band of a frame is drawn once, whatever the
// number of threads and bands, and a frame's run returns only when all of
// its bands are done, frame after frame; it tells how many bands the
// threads besides the caller drew.

#include "engine/renderer/RasterWorkers.h"
#include "tests/support/Settle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using cocos2d::RasterWorkers;

TEST(RasterWorkers, EachIndexRunsOnceAndTheRunEndsWithTheLast)
{
    for (int threads : {1, 2, 5}) {
        RasterWorkers workers(threads);
        EXPECT_EQ(workers.threads(), threads);
        for (int count : {0, 1, 2, 7, 64}) {
            for (int frame = 0; frame < 50; ++frame) {
                std::vector<std::atomic<int>> runs(size_t(count) + 1);
                const int byOthers = workers.run(count, [&](int i) { runs[size_t(i)].fetch_add(1); });
                ASSERT_GE(byOthers, 0);
                ASSERT_LE(byOthers, threads > 1 ? count : 0);
                // Read right after the run returns: nothing may still be under way.
                for (int i = 0; i < count; ++i)
                    ASSERT_EQ(runs[size_t(i)].load(), 1) << threads << " threads, " << count << " bands, band " << i;
                ASSERT_EQ(runs[size_t(count)].load(), 0);
            }
        }
    }
}

// The caller holds its first band until another thread has drawn one, so
// the others surely take part; the count the run returns is the bands
// they drew, not the caller's.
TEST(RasterWorkers, TheRunCountsTheBandsTheOtherThreadsDrew)
{
    for (int threads : {2, 4}) {
        RasterWorkers workers(threads);
        const std::thread::id caller = std::this_thread::get_id();
        for (int count : {2, 40}) {
            std::vector<std::thread::id> drewBy(static_cast<size_t>(count));
            std::atomic<int> byOthers{0};
            std::atomic<bool> callerWaited{false};
            const int counted = workers.run(count, [&](int i) {
                drewBy[size_t(i)] = std::this_thread::get_id();
                if (drewBy[size_t(i)] != caller) {
                    byOthers.fetch_add(1);
                } else if (!callerWaited.exchange(true)) {
                    EXPECT_TRUE(qptest::waitWithoutFrames([&] { return byOthers.load() > 0; }));
                }
            });
            int expected = 0;
            for (const std::thread::id& id : drewBy) expected += id != caller;
            EXPECT_GT(expected, 0) << threads << " threads, " << count << " bands";
            EXPECT_EQ(counted, expected) << threads << " threads, " << count << " bands";
        }
    }
}
