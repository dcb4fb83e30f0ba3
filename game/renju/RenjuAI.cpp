#include "game/renju/RenjuAI.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "game/renju/RenjuEngine.h"
#include "game/renju/RenjuPosition.h"
#include "game/renju/RenjuSearch.h"

using namespace renju;

RenjuAI::RenjuAI(int depth, int budgetMs, int timeLeftMs) : _depth(depth), _budget(budgetMs), _timeLeft(timeLeftMs)
{
    reset();
}

void RenjuAI::reset()
{
    _moveCount = 0;
    std::memset(_board, kEmpty, sizeof _board);
}

int RenjuAI::placeStone(int x, int y)
{
    if (x < 0 || y < 0 || x >= 15 || y >= 15) return kInvalid;
    const int square = squareOf(x, y);
    if (_board[square] != kEmpty || _moveCount >= 225) return kInvalid;
    _board[square] = _moveCount % 2 == 0 ? kBlack : kWhite;
    _moveList[_moveCount++] = static_cast<uint8_t>(square);
    return checkLastMove();
}

// Judged on a position of its own, so a judgement never disturbs a running search.
int RenjuAI::checkLastMove()
{
    if (_moveCount <= 5) return kNothing;
    const RenjuPatterns* patterns = RenjuPatterns::shared();
    if (!patterns) return kNothing;
    RenjuPosition position(*patterns);
    if (!position.load(_moveList, _moveCount - 1)) return kNothing;
    const int square = _moveList[_moveCount - 1];
    if (!validSquare(square) || position.stone(square) != kEmpty) return kInvalid;
    const int mover = (_moveCount - 1) % 2 == 0 ? kBlack : kWhite;
    if (position.type(mover, square) == kTypeFive) return kFive;
    if (mover == kBlack && position.isForbidden(square)) return kForbidden;
    return kNothing;
}

int RenjuAI::undoMove()
{
    if (_moveCount == 0) return 0;
    const int square = _moveList[--_moveCount];
    _board[square] = kEmpty;
    return square;
}

int RenjuAI::search(uint8_t& x, uint8_t& y, int level, int seconds)
{
    (void)level;
    return searchWithBudget(x, y, seconds > 0 ? seconds * 1000 : 10000);
}

int RenjuAI::searchWithBudget(uint8_t& x, uint8_t& y, int budgetMs)
{
    _nodeLimit = 0;
    _budget = budgetMs > 0 ? budgetMs : 10000;
    return runSearch(x, y);
}

int RenjuAI::searchWithNodes(uint8_t& x, uint8_t& y, int64_t nodes)
{
    _nodeLimit = nodes > 0 ? nodes : 1;
    const int answer = runSearch(x, y);
    _nodeLimit = 0;
    return answer;
}

int64_t RenjuAI::budgetUsed(int64_t nodesOfRunningRoot) const
{
    if (_nodeLimit > 0) return _totalNodes + nodesOfRunningRoot;
    return RenjuSearch::elapsedSince(_searchStart);
}

int64_t RenjuAI::budgetLimit() const
{
    return _nodeLimit > 0 ? _nodeLimit : _budget;
}

int RenjuAI::runSearch(uint8_t& x, uint8_t& y)
{
    // A search that met the tables half faulted in ran ten to a hundred times
    // slower and answered from a shallow depth: it waits, then has its budget whole.
    const int32_t waitStart = RenjuSearch::nowMs();
    renju::RenjuEngine::waitForPreparation();
    _tablesPreparedAtStart = renju::RenjuEngine::isPrepared();
    _searchStart = RenjuSearch::nowMs();
    _preparationWaitMs = _searchStart - waitStart;
    _totalNodes = 0;
    uint8_t moves[225];
    const int count = _moveCount;
    std::memcpy(moves, _moveList, sizeof moves);
    int remembered = kNoSquare; // never a square of an earlier game
    int answer = kNoSquare;
    int previousNodes = -1;
    // The outer limit of the clock does not apply to a node budget.
    const int64_t limit = _nodeLimit > 0 ? _nodeLimit : std::min(_budget, _timeLeft / 7);
    for (int depth = 5; depth <= 50; ++depth) {
        _depth = depth;
        _nodeCount = 0;
        const int64_t iterationStart = budgetUsed(0);
        answer = RenjuSearch::root(*this, moves, count, remembered);
        _totalNodes += _nodeCount;
        const int64_t used = budgetUsed(0);
        const int64_t projected = used + 5 * (used - iterationStart + (_nodeLimit > 0 ? 0 : 6));
        if (stopRequested()) break;
        // Depth 5 only answers fives, blocks and VCF wins: the budget never ends
        // the search before it has a move.
        if (answer != kNoSquare && projected >= limit) break;
        if (_nodeCount == previousNodes && depth > 8) break;
        previousNodes = _nodeCount;
    }
    if (answer == kNoSquare || !validSquare(answer) || _board[answer] != kEmpty) answer = fallbackSquare();
    if (answer == kNoSquare) {
        x = y = kNoMove;
        return kNoMoveFound;
    }
    x = static_cast<uint8_t>(answer % 16);
    y = static_cast<uint8_t>(answer / 16);
    return kMoveFound;
}

// Without an answer of the search (stopped, engine busy or out of memory) the
// computer still moves: the empty square with the strongest point types for
// either side, nearest the centre on ties, and for black one that is not
// forbidden while such a square exists.
int RenjuAI::fallbackSquare() const
{
    const RenjuPatterns* patterns = RenjuPatterns::shared();
    std::unique_ptr<RenjuPosition> position;
    if (patterns) {
        position = std::make_unique<RenjuPosition>(*patterns);
        if (!position->load(_moveList, _moveCount)) position.reset();
    }
    const int side = _moveCount % 2 == 0 ? kBlack : kWhite;
    int best = kNoSquare, bestScore = -1;
    bool bestForbidden = true;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x) {
            const int square = squareOf(x, y);
            if (_board[square] != kEmpty) continue;
            int score = 0;
            bool forbidden = false;
            if (position) {
                const int own = position->type(side, square), theirs = position->type(1 - side, square);
                score = 32 * std::max(own, theirs) + std::min(own, theirs);
                if (side == kBlack && position->isForbidden(square)) forbidden = true;
            }
            score = score * 16 + 14 - std::abs(x - 7) - std::abs(y - 7);
            if (best == kNoSquare || (bestForbidden && !forbidden) ||
                (forbidden == bestForbidden && score > bestScore)) {
                best = square;
                bestScore = score;
                bestForbidden = forbidden;
            }
        }
    return best;
}
