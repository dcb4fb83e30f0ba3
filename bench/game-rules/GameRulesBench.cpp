// Forbidden-point scans over seeded renju positions, and the free-style
// opponent's move time at the offline levels' depths on fixed positions.
// Inputs are seeded, so the counted figures (points found, nodes, moves)
// are the same on every run; only the times move with the machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <time.h>
#include <vector>

#include "game/rules/CForbiddenPointFinder.h"
#include "game/gomoku/GomokuAI.h"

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
            if (finder.GetCell(x, y) != 0)
                continue;
            const int value = position.size() % 2 == 0 ? CForbiddenPointFinder::kBlack : CForbiddenPointFinder::kWhite;
            if (finder.IsFive(x, y, value) || (value == CForbiddenPointFinder::kBlack && finder.IsListedForbidden(x, y)))
                continue;
            finder.AddStone(x, y, value);
            position.push_back({x, y, value});
        }
        if (static_cast<int>(position.size()) == stones)
            positions.push_back(position);
    }
    return positions;
}

void BM_ForbiddenScan(benchmark::State& state)
{
    static const std::vector<Position> positions = renjuPositions(3000);
    std::vector<CForbiddenPointFinder> finders(positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
        for (const Stone& s : positions[i])
            finders[i].SetCell(s.x, s.y, s.value);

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

// Twenty middle-game positions: a seeded three-stone opening, then the
// engine plays both sides at depth 3 until 16..24 stones stand.
std::vector<std::vector<std::pair<int, int>>> middleGames()
{
    std::mt19937 random(42);
    std::vector<std::vector<std::pair<int, int>>> games;
    GomokuAI ai;
    while (games.size() < 20) {
        ai.init();
        std::vector<std::pair<int, int>> moves;
        while (moves.size() < 3) {
            const int x = 5 + static_cast<int>(random() % 5), y = 5 + static_cast<int>(random() % 5);
            if (std::find(moves.begin(), moves.end(), std::make_pair(x, y)) != moves.end())
                continue;
            moves.push_back({x, y});
            ai.placeStone(x, y);
        }
        const size_t target = 16 + random() % 9;
        bool decided = false;
        while (moves.size() < target && !decided) {
            int x, y;
            ai.search(x, y, 3);
            if (x >= 15 || ai.classCount(ai.sideToMove(), 8) > 0)
                decided = true;  // a five is on: no middle game any more
            else {
                moves.push_back({x, y});
                ai.placeStone(x, y);
                decided = ai.classCount(ai.sideToMove(), 8) > 0 || ai.classCount(ai.sideToMove() ^ 1, 8) > 1;
            }
        }
        if (!decided)
            games.push_back(moves);
    }
    return games;
}

void BM_GomokuMove(benchmark::State& state)
{
    static const auto games = middleGames();
    const int depth = static_cast<int>(state.range(0));
    static GomokuAI ai;
    std::vector<double> moveMs;
    double seconds = 0;
    long nodes = 0;
    unsigned long checksum = 0;
    for (auto _ : state) {
        moveMs.clear();
        seconds = 0;
        nodes = 0;
        checksum = 0;
        for (const auto& game : games) {
            ai.init();
            for (const auto& [x, y] : game)
                ai.placeStone(x, y);
            int x = 0, y = 0;
            const auto start = Clock::now();
            ai.search(x, y, depth);
            const double s = std::chrono::duration<double>(Clock::now() - start).count();
            moveMs.push_back(s * 1000);
            seconds += s;
            nodes += ai.nodeCount();
            checksum = (checksum * 31 + static_cast<unsigned long>(x * 15 + y)) % 1000003;
        }
    }
    std::sort(moveMs.begin(), moveMs.end());
    state.counters["median_ms"] = moveMs[moveMs.size() / 2];
    state.counters["worst_ms"] = moveMs.back();
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["nodes_per_s"] = nodes / seconds;
    state.counters["moves_checksum"] = static_cast<double>(checksum);
}
BENCHMARK(BM_GomokuMove)->Arg(3)->Arg(4)->Arg(6)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
