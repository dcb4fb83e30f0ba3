#include "game/renju/RenjuAI.h"

#include <algorithm>
#include <cstring>

#include "game/renju/RenjuPosition.h"
#include "game/renju/RenjuSearch.h"

using namespace renju;

RenjuAI::RenjuAI(int depth, int budgetMs, int timeLeftMs) : depth_(depth), budget_(budgetMs), timeLeft_(timeLeftMs) {
    reset();
}

void RenjuAI::reset() {
    moveCount_ = 0;
    std::memset(board_, kEmpty, sizeof board_);
}

int RenjuAI::placeStone(int x, int y) {
    if (x < 0 || y < 0 || x >= 15 || y >= 15) return kInvalid;
    const int square = squareOf(x, y);
    if (board_[square] != kEmpty || moveCount_ >= 225) return kInvalid;
    board_[square] = moveCount_ % 2 == 0 ? kBlack : kWhite;
    moveList_[moveCount_++] = static_cast<uint8_t>(square);
    return checkLastMove();
}

// Judged on a position of its own, so a judgement never disturbs a running search.
int RenjuAI::checkLastMove() {
    if (moveCount_ <= 5) return kNothing;
    const RenjuPatterns* patterns = RenjuPatterns::shared();
    if (!patterns) return kNothing;
    RenjuPosition position(*patterns);
    if (!position.load(moveList_, moveCount_ - 1)) return kNothing;
    const int square = moveList_[moveCount_ - 1];
    if (!validSquare(square) || position.stone(square) != kEmpty) return kInvalid;
    const int mover = (moveCount_ - 1) % 2 == 0 ? kBlack : kWhite;
    if (position.type(mover, square) == kTypeFive) return kFive;
    if (mover == kBlack && position.isForbidden(square)) return kForbidden;
    return kNothing;
}

int RenjuAI::undoMove() {
    if (moveCount_ == 0) return 0;
    const int square = moveList_[--moveCount_];
    board_[square] = kEmpty;
    return square;
}

int RenjuAI::search(uint8_t& x, uint8_t& y, int level, int seconds) {
    (void)level;
    return searchWithBudget(x, y, seconds > 0 ? seconds * 1000 : 10000);
}

int RenjuAI::searchWithBudget(uint8_t& x, uint8_t& y, int budgetMs) {
    searchStart_ = RenjuSearch::nowMs();
    budget_ = budgetMs > 0 ? budgetMs : 10000;
    uint8_t moves[225];
    const int count = moveCount_;
    std::memcpy(moves, moveList_, sizeof moves);
    int remembered = kNoSquare;  // never a square of an earlier game
    int answer = kNoSquare;
    int previousNodes = -1;
    for (int depth = 5; depth <= 50; ++depth) {
        depth_ = depth;
        nodeCount_ = 0;
        const int32_t iterationStart = RenjuSearch::nowMs();
        answer = RenjuSearch::root(*this, moves, count, remembered);
        const int64_t projected = int64_t{RenjuSearch::elapsedSince(searchStart_)} +
                                  5 * (int64_t{RenjuSearch::elapsedSince(iterationStart)} + 6);
        if (stopRequested()) break;
        // Depth 5 only answers fives, blocks and VCF wins: time never ends the
        // search before it has a move.
        if (answer != kNoSquare && projected >= std::min(budget_, timeLeft_ / 7)) break;
        if (nodeCount_ == previousNodes && depth > 8) break;
        previousNodes = nodeCount_;
    }
    if (answer == kNoSquare || !validSquare(answer) || board_[answer] != kEmpty) {
        x = y = kNoMove;
        return kNoMoveFound;
    }
    x = static_cast<uint8_t>(answer % 16);
    y = static_cast<uint8_t>(answer / 16);
    return kMoveFound;
}
