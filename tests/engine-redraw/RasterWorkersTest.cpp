// The drawing threads: every band of a frame is drawn once, whatever the
// number of threads and bands, and a frame's run returns only when all of
// its bands are done, frame after frame.

#include "engine/renderer/RasterWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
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
                workers.run(count, [&](int i) { runs[size_t(i)].fetch_add(1); });
                // Read right after the run returns: nothing may still be under way.
                for (int i = 0; i < count; ++i)
                    ASSERT_EQ(runs[size_t(i)].load(), 1) << threads << " threads, " << count << " bands, band " << i;
                ASSERT_EQ(runs[size_t(count)].load(), 0);
            }
        }
    }
}
