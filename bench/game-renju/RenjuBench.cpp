// Renju engine figures on fixed, seeded middle-game positions: engine moves
// per second, the judge's time per move, and the timed search (time to move,
// nodes per second, depth reached) at budgets of 1 s and 5 s and at each level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "game/renju/RenjuAI.h"
#include "game/renju/RenjuEngine.h"
#include "game/renju/RenjuPosition.h"

namespace {

using renju::squareOf;

// Seconds per level, as the offline screen gives them.
const int kLevelSeconds[] = {7, 10, 20, 30, 30};

// 20 quiet positions of 14..33 stones grown around the centre by a fixed seed:
// no foul on the board and no square where either side makes a four.
const std::vector<std::vector<uint8_t>>& positions() {
    static const std::vector<std::vector<uint8_t>> all = [] {
        std::vector<std::vector<uint8_t>> out;
        std::mt19937 random(8);
        while (out.size() < 20) {
            RenjuAI ai;
            ai.placeStone(7, 7);
            const int stones = 14 + int(out.size());
            int tries = 0;
            while (ai.moveCount() < stones && ++tries < 2000) {
                int last = ai.moves()[ai.moveCount() - 1 - int(random() % std::min<unsigned>(ai.moveCount(), 4))];
                int x = (last & 15) + int(random() % 5) - 2, y = (last >> 4) + int(random() % 5) - 2;
                if (x < 0 || y < 0 || x > 14 || y > 14) continue;
                int verdict = ai.placeStone(x, y);
                if (verdict == RenjuAI::kInvalid) continue;
                if (verdict != RenjuAI::kNothing) ai.undoMove();
            }
            renju::RenjuPosition position(*renju::RenjuPatterns::shared());
            position.load(ai.moves(), ai.moveCount());
            bool quiet = ai.moveCount() == stones;
            for (int colour = 0; colour < 2; ++colour)
                for (int type = renju::kTypeFour; type <= renju::kTypeFive; ++type)
                    quiet = quiet && position.typeCount(colour, type) == 0;
            if (quiet)
                out.emplace_back(ai.moves(), ai.moves() + ai.moveCount());
        }
        return out;
    }();
    return all;
}

void load(RenjuAI& ai, const std::vector<uint8_t>& moves) {
    ai.reset();
    for (uint8_t square : moves) ai.placeStone(square & 15, square >> 4);
}

void BM_EngineMoves(benchmark::State& state) {
    renju::RenjuPosition position(*renju::RenjuPatterns::shared());
    const auto& moves = positions().back();
    for (auto _ : state) {
        for (size_t i = 0; i < moves.size(); ++i) position.makeMove(moves[i], i % 2 == 0 ? renju::kBlack : renju::kWhite);
        while (position.ply() > 0) position.undoMove();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(moves.size()) * 2);
}
BENCHMARK(BM_EngineMoves);

// placeStone answering five / forbidden / nothing for a stone on each position.
void BM_JudgeMove(benchmark::State& state) {
    std::vector<RenjuAI> owners(positions().size());
    for (size_t i = 0; i < owners.size(); ++i) load(owners[i], positions()[i]);
    size_t i = 0;
    for (auto _ : state) {
        RenjuAI& ai = owners[i++ % owners.size()];
        int verdict = RenjuAI::kInvalid;
        for (int x = 7, y = 7; verdict == RenjuAI::kInvalid; x = (x + 1) % 15, y = x == 0 ? (y + 1) % 15 : y)
            verdict = ai.placeStone(x, y);
        benchmark::DoNotOptimize(verdict);
        ai.undoMove();
    }
}
BENCHMARK(BM_JudgeMove);

struct SearchFigures {
    std::vector<double> millis;
    int64_t nodes = 0;
    int64_t depths = 0;
};

SearchFigures searchAll(int seconds, size_t count) {
    SearchFigures figures;
    for (size_t i = 0; i < count; ++i) {
        RenjuAI ai;
        load(ai, positions()[i]);
        uint8_t x, y;
        const int64_t before = renju::RenjuEngine::shared()->position().movesMade();
        const auto start = std::chrono::steady_clock::now();
        ai.search(x, y, 0, seconds);
        figures.millis.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        figures.nodes += renju::RenjuEngine::shared()->position().movesMade() - before;
        figures.depths += ai.depth();
    }
    return figures;
}

void report(benchmark::State& state, SearchFigures figures) {
    std::vector<double> sorted = figures.millis;
    std::sort(sorted.begin(), sorted.end());
    double total = 0;
    for (double ms : sorted) total += ms;
    state.counters["median_ms"] = sorted[sorted.size() / 2];
    state.counters["max_ms"] = sorted.back();
    state.counters["nodes_per_s"] = total > 0 ? double(figures.nodes) / (total / 1000) : 0;
    state.counters["mean_depth"] = double(figures.depths) / double(sorted.size());
}

// The twenty positions at a budget of 1 s or 5 s.
void BM_SearchBudget(benchmark::State& state) {
    SearchFigures figures;
    for (auto _ : state) figures = searchAll(int(state.range(0)), positions().size());
    report(state, figures);
}
BENCHMARK(BM_SearchBudget)->Arg(1)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Time to move at each level's seconds, on the first five positions.
void BM_SearchLevel(benchmark::State& state) {
    SearchFigures figures;
    for (auto _ : state) figures = searchAll(kLevelSeconds[state.range(0)], 5);
    report(state, figures);
}
BENCHMARK(BM_SearchLevel)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
