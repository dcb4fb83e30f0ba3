// Makes the bench position sets from self-play: undecided middle games of
// 20..60 stones. Each game opens with three seeded stones near the centre; the
// engines then play both sides on node budgets (so the sets come out the same
// on any machine), with a seeded random reply now and then for variety.
// A position is kept when nobody has a five to make and neither side has a
// forced win by fours (renju) or by the threat test (free-style).
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "bench/game-positions/PositionSet.h"
#include "game/gomoku/GomokuAI.h"
#include "game/renju/RenjuAI.h"
#include "game/renju/RenjuEngine.h"
#include "game/renju/RenjuSearch.h"

namespace {

using bench_positions::Moves;

// One position per game, at the first quiet ply from a target that cycles
// through 20..54 (so that the sets spread over the stone counts).
const int kTargets[] = {20, 26, 32, 38, 44, 50, 54};

bool wanted(int ply, int made)
{
    const int target = kTargets[made % 7];
    return ply >= target && ply <= target + 6;
}

// An empty point within two of the last stone; false when none was found.
bool randomReply(std::mt19937& rng, const Moves& moves, const bool (&occupied)[15][15], int& x, int& y)
{
    const auto [lx, ly] = moves.back();
    for (int tries = 0; tries < 50; ++tries) {
        x = lx + static_cast<int>(rng() % 5) - 2;
        y = ly + static_cast<int>(rng() % 5) - 2;
        if (x >= 0 && x < 15 && y >= 0 && y < 15 && !occupied[x][y]) return true;
    }
    return false;
}

void openWithThree(std::mt19937& rng, Moves& moves, bool (&occupied)[15][15])
{
    while (moves.size() < 3) {
        const int x = 5 + static_cast<int>(rng() % 5), y = 5 + static_cast<int>(rng() % 5);
        if (occupied[x][y]) continue;
        occupied[x][y] = true;
        moves.emplace_back(x, y);
    }
}

void freeStyle(int count)
{
    std::printf("# Free-style bench positions: undecided middle games of 20..60 stones from\n"
                "# self-play (qp_make_position_sets freestyle). Moves in game order, black first.\n");
    int made = 0;
    for (uint32_t seed = 1; made < count; ++seed) {
        std::mt19937 rng(seed);
        GomokuAI ai;
        ai.init();
        ai.setNodeLimit(4000);
        Moves moves;
        bool occupied[15][15] = {};
        openWithThree(rng, moves, occupied);
        for (const auto& [x, y] : moves) ai.placeStone(x, y);
        while (static_cast<int>(moves.size()) <= 60 && made < count) {
            const int s = ai.sideToMove(), o = 1 - s;
            const bool quiet = ai.classCount(s, 8) == 0 && ai.classCount(o, 8) == 0 && ai.classCount(s, 7) == 0 &&
                ai.classCount(o, 7) == 0 && ai.checkThreats() == 0;
            if (wanted(static_cast<int>(moves.size()), made) && quiet) {
                std::printf("%s\n", bench_positions::format(moves).c_str());
                ++made;
                break;
            }
            int x = 255, y = 255;
            if (rng() % 6 == 0) {
                if (!randomReply(rng, moves, occupied, x, y)) break;
            } else {
                ai.search(x, y, 3 + static_cast<int>(rng() % 2));
            }
            if (x >= 15 || occupied[x][y]) break;
            const bool five = ai.cellAt(x + GomokuAI::kBorder, y + GomokuAI::kBorder).cls[s] == 8;
            occupied[x][y] = true;
            moves.emplace_back(x, y);
            ai.placeStone(x, y);
            if (five) break;
        }
    }
}

bool renjuUndecided(RenjuAI& ai)
{
    renju::RenjuEngine* engine = renju::RenjuEngine::shared();
    if (!engine || !engine->loadForSearch(ai.moves(), ai.moveCount())) return false;
    renju::RenjuPosition& position = engine->position();
    for (int colour = 0; colour < 2; ++colour)
        if (position.fiveSquare(colour) != renju::kNoSquare) return false;
    for (int colour = 0; colour < 2; ++colour) {
        int move = renju::kNoSquare;
        if (renju::RenjuSearch::findVcf(*engine, ai, colour, move) >= 10) return false;
    }
    return true;
}

void renjuSet(int count)
{
    std::printf("# Renju bench positions: undecided middle games of 20..60 stones from\n"
                "# self-play (qp_make_position_sets renju). Moves in game order, black first.\n");
    int made = 0;
    for (uint32_t seed = 1; made < count; ++seed) {
        std::mt19937 rng(seed);
        RenjuAI ai;
        Moves moves;
        bool occupied[15][15] = {};
        openWithThree(rng, moves, occupied);
        for (const auto& [x, y] : moves) ai.placeStone(x, y);
        while (static_cast<int>(moves.size()) <= 60 && made < count) {
            if (wanted(static_cast<int>(moves.size()), made) && renjuUndecided(ai)) {
                std::printf("%s\n", bench_positions::format(moves).c_str());
                ++made;
                break;
            }
            int x = 255, y = 255;
            if (rng() % 6 == 0) {
                if (!randomReply(rng, moves, occupied, x, y)) break;
            } else {
                uint8_t bx = 255, by = 255;
                ai.searchWithNodes(bx, by, 20000);
                x = bx;
                y = by;
            }
            if (x >= 15 || occupied[x][y]) break;
            occupied[x][y] = true;
            moves.emplace_back(x, y);
            if (ai.placeStone(x, y) != RenjuAI::kNothing) break;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::string kind = argc > 1 ? argv[1] : "";
    const int count = argc > 2 ? std::atoi(argv[2]) : 0;
    if (kind == "freestyle") {
        freeStyle(count > 0 ? count : 66);
    } else if (kind == "renju") {
        renjuSet(count > 0 ? count : 30);
    } else {
        std::fprintf(stderr, "usage: qp_make_position_sets freestyle|renju [count] > positions.txt\n");
        return 2;
    }
    return 0;
}
