#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "game/renju/RenjuAI.h"
#include "game/renju/RenjuEngine.h"

namespace {

long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// The search tables (192 MiB) exist only once a renju game opens (and the
// engine is prepared) or a search asks for them. Preparing faults them in on
// a thread of its own; a search started meanwhile waits for it, so that its
// budget is not spent on the kernel zeroing pages.
TEST(RenjuMemory, TablesComeWithTheFirstRenjuGame)
{
    EXPECT_FALSE(renju::RenjuEngine::isBuilt());
    RenjuAI ai;
    for (int i = 0; i < 8; ++i) ai.placeStone(i, i % 2 == 0 ? 3 : 9);
    EXPECT_FALSE(renju::RenjuEngine::isBuilt()); // judging needs no tables
    const long before = residentKiB();
    ASSERT_GT(before, 0);
    EXPECT_LT(before, 64 * 1024);

    renju::RenjuEngine::prepareInBackground();
    uint8_t x = 0, y = 0;
    EXPECT_EQ(ai.searchWithNodes(x, y, 2000), RenjuAI::kMoveFound);
    EXPECT_TRUE(ai.tablesPreparedAtStart()) << "the search began on tables faulted in";
    renju::RenjuEngine::waitForPreparation();
    EXPECT_TRUE(renju::RenjuEngine::isBuilt());
    EXPECT_GT(residentKiB() - before, 150 * 1024) << "the 192 MiB of tables are resident";
    EXPECT_EQ(ai.searchWithNodes(x, y, 20000), RenjuAI::kMoveFound);
}

} // namespace
