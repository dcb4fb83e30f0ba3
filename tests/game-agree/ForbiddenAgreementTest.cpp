// The two renju judges, CForbiddenPointFinder (the game record's) and RenjuAI
// (the offline opponent's), must forbid exactly the same squares.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/renju/RenjuAI.h"
#include "game/renju/RenjuPosition.h"
#include "game/rules/CForbiddenPointFinder.h"
#include "tests/game-renju/RenjuJudgeCases.h"
#include "tests/game-rules/ForbiddenCases.h"

namespace {

enum Stone { kNone = 0, kBlackStone = 1, kWhiteStone = 2 };

struct Board {
    int cell[15][15] = {}; // [x][y]

    void put(int x, int y, Stone s) { cell[x][y] = s; }
    std::string picture() const
    {
        std::string text;
        for (int y = 0; y < 15; ++y) {
            for (int x = 0; x < 15; ++x) text += ".XO"[cell[x][y]];
            text += '\n';
        }
        return text;
    }
    // A run of five or more of either colour: the game would be over.
    bool hasFiveOrMore() const
    {
        static const int steps[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
        for (int x = 0; x < 15; ++x)
            for (int y = 0; y < 15; ++y)
                for (const auto& s : steps) {
                    if (cell[x][y] == kNone) continue;
                    int run = 1;
                    for (int i = x + s[0], j = y + s[1]; onBoard(i, j) && cell[i][j] == cell[x][y];
                         i += s[0], j += s[1])
                        ++run;
                    if (run >= 5) return true;
                }
        return false;
    }
};

void loadFinder(CForbiddenPointFinder& finder, const Board& board)
{
    finder.Clear();
    for (int x = 0; x < 15; ++x)
        for (int y = 0; y < 15; ++y)
            if (board.cell[x][y] != kNone)
                finder.SetCell(x, y,
                               board.cell[x][y] == kBlackStone ? CForbiddenPointFinder::kBlack
                                                               : CForbiddenPointFinder::kWhite);
    finder.FindForbiddenPoints();
}

// Squares where the two judges differ, one line each; `renjuForbids` is
// RenjuAI's judgement of black on an empty square of the board.
template <typename RenjuJudge>
std::string disagreements(const Board& board, CForbiddenPointFinder& finder, RenjuJudge renjuForbids, int& forbidden)
{
    std::ostringstream out;
    for (int x = 0; x < 15; ++x)
        for (int y = 0; y < 15; ++y) {
            if (board.cell[x][y] != kNone) continue;
            const bool listed = finder.IsListedForbidden(x, y);
            const bool judged = renjuForbids(x, y);
            forbidden += listed ? 1 : 0;
            if (listed != judged)
                out << "(" << x << "," << y << "): finder " << (listed ? "forbids" : "allows") << ", RenjuAI "
                    << (judged ? "forbids" : "allows") << "\n";
        }
    return out.str();
}

// Drawn positions have no move order: the stones go straight onto the
// engine's board and the judge of RenjuAI::checkLastMove is asked directly.
void expectAgreementOnPosition(const Board& board, const std::string& name)
{
    ASSERT_FALSE(board.hasFiveOrMore()) << name;
    CForbiddenPointFinder finder;
    loadFinder(finder, board);
    renju::RenjuPosition position(*renju::RenjuPatterns::shared());
    for (int x = 0; x < 15; ++x)
        for (int y = 0; y < 15; ++y)
            if (board.cell[x][y] != kNone)
                position.makeMove(renju::squareOf(x, y),
                                  board.cell[x][y] == kBlackStone ? renju::kBlack : renju::kWhite);
    auto renjuForbids = [&](int x, int y) {
        const int square = renju::squareOf(x, y);
        return position.type(renju::kBlack, square) != renju::kTypeFive && position.isForbidden(square);
    };
    int forbidden = 0;
    EXPECT_EQ(disagreements(board, finder, renjuForbids, forbidden), "") << name << "\n" << board.picture();
}

TEST(JudgeAgreement, RulesTablePositions)
{
    for (const auto& c : rules_fixtures::forbiddenCases()) {
        const BoardPicture picture = BoardPicture::parse(c.picture);
        Board board;
        for (const auto& p : picture.black) board.put(p.x, p.y, kBlackStone);
        for (const auto& p : picture.white) board.put(p.x, p.y, kWhiteStone);
        expectAgreementOnPosition(board, c.name);
    }
}

TEST(JudgeAgreement, RenjuTablePositions)
{
    auto boardOf = [](const renju_test::Diagram& d) {
        Board board;
        for (const auto& p : d.black) board.put(p.x, p.y, kBlackStone);
        for (const auto& p : d.white) board.put(p.x, p.y, kWhiteStone);
        return board;
    };
    for (const auto& c : renju_test::judgeCases())
        expectAgreementOnPosition(boardOf(renju_test::parse(c.rows, 3, 3)), c.name);
    expectAgreementOnPosition(boardOf(renju_test::doubleThreeThroughForbiddenSquare()), "through a forbidden square");
    expectAgreementOnPosition(boardOf(renju_test::doubleThreeThroughPlayableSquare()), "through a playable square");
}

// Boards reached by legal play: black never on a point the finder forbids and
// nobody completes five, so no board holds a game that is already over. Black
// is to move on every board, and RenjuAI judges each empty square the way the
// game screens do, by placing the stone and taking it back.
TEST(JudgeAgreement, SeededBoardsFromLegalPlay)
{
    std::mt19937 rng(1);
    int squares = 0, forbidden = 0;
    for (int game = 0; game < 300; ++game) {
        CForbiddenPointFinder finder;
        RenjuAI ai;
        Board board;
        const int target = 8 + 2 * static_cast<int>(rng() % 20); // 8..46 stones
        int stones = 0;
        for (int tries = 0; stones < target && tries < 4000; ++tries) {
            int x = 4 + static_cast<int>(rng() % 7), y = 4 + static_cast<int>(rng() % 7);
            if (stones > 0) {
                const int last = ai.moves()[rng() % stones];
                x = last % 16 + static_cast<int>(rng() % 5) - 2;
                y = last / 16 + static_cast<int>(rng() % 5) - 2;
            }
            if (!onBoard(x, y) || board.cell[x][y] != kNone) continue;
            const bool black = stones % 2 == 0;
            const int value = black ? CForbiddenPointFinder::kBlack : CForbiddenPointFinder::kWhite;
            if (finder.IsFive(x, y, value) || (black && finder.IsListedForbidden(x, y))) continue;
            ASSERT_EQ(finder.AddStone(x, y, value), CForbiddenPointFinder::kResultNone);
            ASSERT_EQ(ai.placeStone(x, y), RenjuAI::kNothing) << "legal move (" << x << "," << y << ")\n"
                                                              << board.picture();
            board.put(x, y, black ? kBlackStone : kWhiteStone);
            ++stones;
        }
        if (stones % 2 != 0) { // stalled on white's turn: give black the move back
            const int last = ai.undoMove();
            board.put(last % 16, last / 16, kNone);
            loadFinder(finder, board);
        }
        ASSERT_FALSE(board.hasFiveOrMore());
        auto renjuForbids = [&](int x, int y) {
            const int verdict = ai.placeStone(x, y);
            ai.undoMove();
            return verdict == RenjuAI::kForbidden;
        };
        const std::string differences = disagreements(board, finder, renjuForbids, forbidden);
        ASSERT_EQ(differences, "") << "board " << game << "\n" << board.picture();
        squares += 225 - ai.moveCount();
    }
    // The set must hold enough forbidden points to mean something.
    EXPECT_GT(squares, 50000);
    EXPECT_GT(forbidden, 100);
}

} // namespace
