// Twenty renju games of the computer against itself at a tiny budget. Every
// answer must be an empty board point, and the game record (CGameLogic and
// its forbidden-point finder) and RenjuAI must rule alike on every stone, so
// a black stone on a forbidden point always ends its game as a foul.
#include <gtest/gtest.h>

#include <random>

#include "game/renju/RenjuAI.h"
#include "game/rules/CGameLogic.h"

namespace {

// Engine moves per answer: far below the game's whole seconds, so twenty
// games stay quick, and the same on any machine under any load.
constexpr int64_t kBudgetNodes = 20000;
constexpr int kGames = 20;

TEST(RenjuSelfPlay, MovesAreLegalAndFoulsAreJudged)
{
    std::mt19937 rng(31);
    int finished = 0;
    for (int game = 0; game < kGames; ++game) {
        RenjuAI ai;
        CGameLogic record;
        // Three random stones near the centre make the games differ.
        while (record.GetMoveCount() < 3) {
            const int x = 5 + static_cast<int>(rng() % 5), y = 5 + static_cast<int>(rng() % 5);
            if (record.GetColour(x, y) != 0) continue;
            const uint8_t colour = record.GetMoveCount() % 2 == 0 ? kStoneBlack : kStoneWhite;
            ASSERT_NE(record.PlaceStone(x, y, colour), 0);
            ASSERT_EQ(ai.placeStone(x, y), RenjuAI::kNothing);
        }
        while (record.GetMoveCount() < kBoardCells) {
            const int moves = record.GetMoveCount();
            const bool black = moves % 2 == 0;
            uint8_t x = 0, y = 0;
            ASSERT_EQ(ai.searchWithNodes(x, y, kBudgetNodes), RenjuAI::kMoveFound)
                << "game " << game << " move " << moves;
            ASSERT_TRUE(onBoard(x, y) && record.GetColour(x, y) == 0)
                << "game " << game << " move " << moves << " at (" << int(x) << "," << int(y) << ")";
            const bool listedForbidden = black && record.GetFinder().IsListedForbidden(x, y);
            const int verdict = ai.placeStone(x, y);
            ASSERT_NE(record.PlaceStone(x, y, black ? kStoneBlack : kStoneWhite), 0);
            const int rule = record.GetLastRuleResult();
            SCOPED_TRACE(testing::Message()
                         << "game " << game << " move " << moves << " (" << int(x) << "," << int(y) << ")");
            // The record's result: 1 black five, 2 white five, 3 forbidden.
            EXPECT_EQ(verdict == RenjuAI::kFive, rule == (black ? 1 : 2));
            EXPECT_EQ(verdict == RenjuAI::kForbidden, rule == 3);
            if (listedForbidden) {
                EXPECT_EQ(verdict, RenjuAI::kForbidden);
            }
            if (verdict != RenjuAI::kNothing) {
                ++finished;
                break;
            }
        }
    }
    EXPECT_GT(finished, kGames / 2) << "most games end with a five or a foul";
}

} // namespace
