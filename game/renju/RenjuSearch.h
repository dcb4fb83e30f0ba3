// One root call of the renju opponent's search: fives and blocks, a win by
// continuous fours (VCF), then iterative alpha-beta over threat candidates.
#pragma once

#include <cstdint>

#include "game/renju/RenjuEngine.h"

class RenjuAI;

namespace renju {

// Marks, per colour, of the squares where that colour can stop a found VCF
// (and, for a black attack, squares that matter to the attack).
struct DefenceSet {
    uint8_t mark[2][256];
    void clear();
};

class RenjuSearch {
public:
    // Milliseconds of a monotonic clock, as kept in the owner's search start.
    static int32_t nowMs();
    // Milliseconds since a nowMs() reading; safe across the clock's 32-bit wrap.
    static int32_t elapsedSince(int32_t start)
    {
        return static_cast<int32_t>(static_cast<uint32_t>(nowMs()) - static_cast<uint32_t>(start));
    }

    // One root call for the owner's current iteration depth. `remembered` keeps
    // the best alpha-beta move across the calls of one timed search. Returns a
    // square, or kNoSquare (busy engine, bad move list, no memory, full board).
    static int root(RenjuAI& owner, const uint8_t* moves, int count, int& remembered);

    // VCF for a colour on the engine's current position (tests and tools).
    // Returns 10 for a win, with its first move in `move`.
    static int findVcf(RenjuEngine& engine, RenjuAI& owner, int colour, int& move);

private:
    RenjuSearch(RenjuEngine& engine, RenjuAI& owner);

    int run(int count, int& remembered);
    int rootAlphaBeta(int side, int& remembered);

    int vcf(int side, DefenceSet* defence, int* move);
    int tryFour(int side, int square, DefenceSet* defence);
    int fourThreat(int side, int square, int alpha, int beta, int depth, DefenceSet& defence, int ply);
    int threatScan(int side, int alpha, int beta, int depth, DefenceSet& defence, int ply);
    int node(int side, int alpha, int beta, int depth, int ply);

    enum class Mode { kNormal, kDefence, kForced };
    int collect(int side, Mode mode, const DefenceSet* defence, uint8_t* out);
    bool fourType(int side, int square, int type);
    bool blackCannotBlock(int blocker, int square);

    void markWin(int side, int square, DefenceSet& defence);
    void markStraightFour(int side, int square, DefenceSet& defence);
    void markWhiteDoubleFour(int square, DefenceSet& defence);
    void markFour(int side, int square, const uint8_t codesBefore[4], DefenceSet& defence);
    void markBlackAttack(int square, const uint8_t codesBefore[4], bool straight, DefenceSet& defence);
    void markAlong(int square, int dir, int minType, int maxType, DefenceSet& defence);

    bool outOfTime();
    int64_t budgetUsed() const;
    bool probe(int depth, int alpha, int beta, int& value);
    void store(int depth, int value, Bound bound);

    RenjuEngine& _engine;
    RenjuPosition& _pos;
    RenjuAI& _owner;
    bool _abort = false;
    int _vcfBudget = 0;
    int64_t _nodes = 0;
    int _deepest = 0;
    int _fullWidth = 6;
    int _stamp = 2;
    unsigned _clockTick = 0;
    int64_t _movesAtStart;
};

} // namespace renju
