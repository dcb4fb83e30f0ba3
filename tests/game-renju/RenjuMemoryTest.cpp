#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "game/renju/RenjuAI.h"
#include "game/renju/RenjuEngine.h"

namespace {

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// The search tables (192 MiB) exist only once a search asks for them.
TEST(RenjuMemory, TablesComeWithTheFirstSearch) {
    EXPECT_FALSE(renju::RenjuEngine::isBuilt());
    RenjuAI ai;
    for (int i = 0; i < 8; ++i) ai.placeStone(i, i % 2 == 0 ? 3 : 9);
    EXPECT_FALSE(renju::RenjuEngine::isBuilt());  // judging needs no tables
    const long before = residentKiB();
    ASSERT_GT(before, 0);
    EXPECT_LT(before, 64 * 1024);

    uint8_t x = 0, y = 0;
    EXPECT_EQ(ai.search(x, y, 0, 1), RenjuAI::kMoveFound);
    EXPECT_TRUE(renju::RenjuEngine::isBuilt());
}

}  // namespace
