// Renju engine figures on the bench set of self-play positions: engine moves
// per second, the judge's time per move, and the timed search (time to move,
// nodes per second, depth reached) at budgets of 1 s and 5 s and at each level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/game-positions/PositionSet.h"
#include "game/renju/RenjuAI.h"
#include "game/renju/RenjuEngine.h"
#include "game/renju/RenjuPosition.h"

namespace {

using renju::squareOf;

// Seconds per level, as the offline screen gives them.
const int kLevelSeconds[] = {7, 10, 20, 30, 30};

// Undecided middle games of 20..60 stones from self-play, kept as text
// (bench/game-positions/renju.txt), as move lists in game order.
const std::vector<std::vector<uint8_t>>& positions()
{
    static const std::vector<std::vector<uint8_t>> all = [] {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& moves : bench_positions::read(QP_BENCH_POSITIONS "/renju.txt")) {
            std::vector<uint8_t> squares;
            for (const auto& [x, y] : moves) squares.push_back(static_cast<uint8_t>(squareOf(x, y)));
            out.push_back(std::move(squares));
        }
        return out;
    }();
    return all;
}

void load(RenjuAI& ai, const std::vector<uint8_t>& moves)
{
    ai.reset();
    for (uint8_t square : moves) ai.placeStone(square & 15, square >> 4);
}

void BM_EngineMoves(benchmark::State& state)
{
    renju::RenjuPosition position(*renju::RenjuPatterns::shared());
    const auto& moves = positions().back();
    for (auto _ : state) {
        for (size_t i = 0; i < moves.size(); ++i)
            position.makeMove(moves[i], i % 2 == 0 ? renju::kBlack : renju::kWhite);
        while (position.ply() > 0) position.undoMove();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(moves.size()) * 2);
}
BENCHMARK(BM_EngineMoves);

// placeStone answering five / forbidden / nothing for a stone on each position.
void BM_JudgeMove(benchmark::State& state)
{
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
    double worstOverBudget = 0; // ms over the budget, the worst move
};

SearchFigures searchAll(int budgetMs, size_t count)
{
    SearchFigures figures;
    count = std::min(count, positions().size());
    for (size_t i = 0; i < count; ++i) {
        RenjuAI ai;
        load(ai, positions()[i]);
        uint8_t x, y;
        const auto start = std::chrono::steady_clock::now();
        ai.searchWithBudget(x, y, budgetMs);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        figures.millis.push_back(ms);
        figures.nodes += ai.totalNodes();
        figures.depths += ai.depth();
        figures.worstOverBudget = std::max(figures.worstOverBudget, ms - budgetMs);
    }
    return figures;
}

double percentile(const std::vector<double>& sorted, double p)
{
    return sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())))];
}

// Per move: median, 95th percentile and worst time, mean depth reached; all
// nodes of the searches and nodes per second over their wall time.
void report(benchmark::State& state, SearchFigures figures, int budgetMs)
{
    if (figures.millis.empty()) {
        state.SkipWithError("no positions in " QP_BENCH_POSITIONS "/renju.txt");
        return;
    }
    std::vector<double> sorted = figures.millis;
    std::sort(sorted.begin(), sorted.end());
    double total = 0;
    for (double ms : sorted) total += ms;
    state.counters["positions"] = double(sorted.size());
    state.counters["median_ms"] = percentile(sorted, 0.5);
    state.counters["p95_ms"] = percentile(sorted, 0.95);
    state.counters["worst_ms"] = sorted.back();
    state.counters["over_budget_pct"] = 100.0 * figures.worstOverBudget / budgetMs;
    state.counters["nodes"] = double(figures.nodes);
    state.counters["nodes_per_s"] = total > 0 ? double(figures.nodes) / (total / 1000) : 0;
    state.counters["mean_depth"] = double(figures.depths) / double(sorted.size());
}

// The positions at a budget of 1 s or 5 s.
void BM_SearchBudget(benchmark::State& state)
{
    const int budgetMs = int(state.range(0)) * 1000;
    SearchFigures figures;
    for (auto _ : state) figures = searchAll(budgetMs, positions().size());
    report(state, figures, budgetMs);
}
BENCHMARK(BM_SearchBudget)->Arg(1)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Time to move at each level's seconds, on the first five positions.
void BM_SearchLevel(benchmark::State& state)
{
    const int budgetMs = kLevelSeconds[state.range(0)] * 1000;
    SearchFigures figures;
    for (auto _ : state) figures = searchAll(budgetMs, 5);
    report(state, figures, budgetMs);
}
BENCHMARK(BM_SearchLevel)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first search of a fresh process, as the first computer move of the
// first renju game: `--fresh SECONDS [--prepared | --unprepared] [--position N]`
// runs only that search and prints its figures. By default the preparation of
// the tables starts just before the search, as when the computer opens a new
// game; --prepared waits for it first (the player made a few moves meanwhile),
// --unprepared never starts it.
enum class Preparation { AtOnce, Waited, None };

int freshProcess(int seconds, Preparation preparation, size_t index)
{
    if (index >= positions().size()) return 1;
    if (preparation != Preparation::None) renju::RenjuEngine::prepareInBackground();
    if (preparation == Preparation::Waited) renju::RenjuEngine::waitForPreparation();
    RenjuAI ai;
    load(ai, positions()[index]);
    uint8_t x, y;
    const auto start = std::chrono::steady_clock::now();
    ai.searchWithBudget(x, y, seconds * 1000);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const char* mode = preparation == Preparation::Waited ? " (tables prepared)"
        : preparation == Preparation::None                ? " (never prepared)"
                                                          : " (preparing)";
    // The search's own figures leave out its wait for a preparation under way.
    const double searchMs = ms - ai.preparationWaitMs();
    std::printf("fresh process%s, position %zu, %d s budget: %.0f ms (%d ms waiting for the tables), depth %d, "
                "nodes %lld, %.3f M nodes/s\n",
                mode, index, seconds, ms, ai.preparationWaitMs(), ai.depth(), static_cast<long long>(ai.totalNodes()),
                searchMs > 0 ? double(ai.totalNodes()) / searchMs / 1000.0 : 0.0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // --fresh SECONDS [--prepared | --unprepared] [--position N]
    int fresh = 0;
    Preparation preparation = Preparation::AtOnce;
    size_t index = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fresh") == 0 && i + 1 < argc)
            fresh = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--prepared") == 0)
            preparation = Preparation::Waited;
        else if (std::strcmp(argv[i], "--unprepared") == 0)
            preparation = Preparation::None;
        else if (std::strcmp(argv[i], "--position") == 0 && i + 1 < argc)
            index = size_t(std::atoi(argv[++i]));
    }
    if (fresh > 0) return freshProcess(fresh, preparation, index);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
