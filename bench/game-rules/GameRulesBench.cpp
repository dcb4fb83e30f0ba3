// Forbidden-point scans over seeded renju positions, and the free-style
// opponent's move time at the offline levels' depths on the bench set of
// self-play positions (bench/game-positions/freestyle.txt).
// Inputs are seeded, so the counted figures (points found, nodes, moves)
// are the same on every run; only the times move with the machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <time.h>
#include <vector>

#include "bench/game-positions/PositionSet.h"
#include "game/gomoku/GomokuAI.h"
#include "game/rules/CForbiddenPointFinder.h"

namespace {

using Clock = std::chrono::steady_clock;

// Per-scan times use the thread's CPU clock, so that a busy machine does not
// show its time slices as slow scans.
double threadCpuUs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

struct Stone {
    int x, y, value;
};
using Position = std::vector<Stone>;

// Renju positions with 8..45 stones, black first, dense around the centre.
// A black stone that would end the game or stand on a forbidden point is
// replaced by another try, so every position is one reachable in a game.
std::vector<Position> renjuPositions(int count)
{
    std::mt19937 random(20261213);
    std::vector<Position> positions;
    while (static_cast<int>(positions.size()) < count) {
        const int stones = 8 + static_cast<int>(random() % 38);
        CForbiddenPointFinder finder;
        Position position;
        int tries = 0;
        while (static_cast<int>(position.size()) < stones && tries++ < 2000) {
            const int x = 2 + static_cast<int>(random() % 11);
            const int y = 2 + static_cast<int>(random() % 11);
            if (finder.GetCell(x, y) != 0) continue;
            const int value = position.size() % 2 == 0 ? CForbiddenPointFinder::kBlack : CForbiddenPointFinder::kWhite;
            if (finder.IsFive(x, y, value) ||
                (value == CForbiddenPointFinder::kBlack && finder.IsListedForbidden(x, y)))
                continue;
            finder.AddStone(x, y, value);
            position.push_back({x, y, value});
        }
        if (static_cast<int>(position.size()) == stones) positions.push_back(position);
    }
    return positions;
}

void BM_ForbiddenScan(benchmark::State& state)
{
    static const std::vector<Position> positions = renjuPositions(3000);
    std::vector<CForbiddenPointFinder> finders(positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
        for (const Stone& s : positions[i]) finders[i].SetCell(s.x, s.y, s.value);

    std::vector<double> scanUs;
    long forbiddenFound = 0;
    for (auto _ : state) {
        scanUs.clear();
        forbiddenFound = 0;
        for (auto& finder : finders) {
            const double start = threadCpuUs();
            finder.FindForbiddenPoints();
            scanUs.push_back(threadCpuUs() - start);
            forbiddenFound += finder.GetForbiddenCount();
        }
    }
    std::sort(scanUs.begin(), scanUs.end());
    state.counters["positions"] = static_cast<double>(positions.size());
    state.counters["forbidden_points"] = static_cast<double>(forbiddenFound);
    state.counters["median_us"] = scanUs[scanUs.size() / 2];
    state.counters["worst_us"] = scanUs.back();
}
BENCHMARK(BM_ForbiddenScan)->Unit(benchmark::kMillisecond)->Iterations(3);

// Undecided middle games of 20..60 stones from self-play, kept as text.
const std::vector<bench_positions::Moves>& middleGames()
{
    static const auto games = bench_positions::read(QP_BENCH_POSITIONS "/freestyle.txt");
    return games;
}

double percentile(const std::vector<double>& sorted, double p)
{
    return sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())))];
}

// Each position searched at the depth of an offline level: time per move
// (median, 95th percentile, worst), all nodes of the searches and nodes per
// second over their wall time; the checksum of the moves shows a changed answer.
// The same figures on the thread's CPU clock (cpu_*) tell the engine's speed
// apart from a busy machine's time slices.
void BM_GomokuMove(benchmark::State& state)
{
    const auto& games = middleGames();
    if (games.empty()) {
        state.SkipWithError("no positions in " QP_BENCH_POSITIONS "/freestyle.txt");
        return;
    }
    const int depth = static_cast<int>(state.range(0));
    static GomokuAI ai;
    std::vector<double> moveMs, cpuMs;
    double seconds = 0, cpuSeconds = 0;
    long nodes = 0;
    unsigned long checksum = 0;
    for (auto _ : state) {
        moveMs.clear();
        cpuMs.clear();
        seconds = cpuSeconds = 0;
        nodes = 0;
        checksum = 0;
        for (const auto& game : games) {
            ai.init();
            for (const auto& [x, y] : game) ai.placeStone(x, y);
            int x = 0, y = 0;
            const double cpuStart = threadCpuUs();
            const auto start = Clock::now();
            ai.search(x, y, depth);
            const double s = std::chrono::duration<double>(Clock::now() - start).count();
            const double cpuS = (threadCpuUs() - cpuStart) / 1e6;
            moveMs.push_back(s * 1000);
            cpuMs.push_back(cpuS * 1000);
            seconds += s;
            cpuSeconds += cpuS;
            nodes += static_cast<long>(ai.searchNodes());
            checksum = (checksum * 31 + static_cast<unsigned long>(x * 15 + y)) % 1000003;
        }
    }
    std::sort(moveMs.begin(), moveMs.end());
    std::sort(cpuMs.begin(), cpuMs.end());
    state.counters["positions"] = static_cast<double>(games.size());
    state.counters["depth"] = depth;
    state.counters["median_ms"] = percentile(moveMs, 0.5);
    state.counters["p95_ms"] = percentile(moveMs, 0.95);
    state.counters["worst_ms"] = moveMs.back();
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["nodes_per_s"] = nodes / seconds;
    state.counters["cpu_median_ms"] = percentile(cpuMs, 0.5);
    state.counters["cpu_p95_ms"] = percentile(cpuMs, 0.95);
    state.counters["cpu_worst_ms"] = cpuMs.back();
    state.counters["cpu_nodes_per_s"] = nodes / cpuSeconds;
    state.counters["moves_checksum"] = static_cast<double>(checksum);
}
BENCHMARK(BM_GomokuMove)->Arg(3)->Arg(4)->Arg(6)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
