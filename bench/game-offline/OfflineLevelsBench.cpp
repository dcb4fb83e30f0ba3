// The offline game's computer: time per move at each of the five levels under
// the free rules (fixed depths) and the renju rule (timed search), through the
// engines the screen uses, on fixed seeded positions. Reports the median and
// the longest move in milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <utility>
#include <vector>

#include "screens/offline/FreeStyleEngine.h"
#include "screens/offline/OfflineRenjuEngine.h"

namespace {

using Moves = std::vector<std::pair<int, int>>;

// Positions of 10, 14, 18, 22 and 26 stones grown near the centre; none with
// a five or a forbidden black stone.
const std::vector<Moves>& positions()
{
    static const std::vector<Moves> all = [] {
        std::vector<Moves> out;
        std::mt19937 random(15);
        for (int stones = 10; stones <= 26; stones += 4) {
            for (;;) {
                OfflineRenjuEngine judge;
                judge.newGame();
                Moves moves{{7, 7}};
                judge.placeStone(7, 7);
                bool used[15][15] = {};
                used[7][7] = true;
                int tries = 0;
                while (int(moves.size()) < stones && ++tries < 5000) {
                    auto last = moves[moves.size() - 1 - random() % std::min<size_t>(moves.size(), 4)];
                    int x = last.first + int(random() % 5) - 2, y = last.second + int(random() % 5) - 2;
                    if (x < 0 || y < 0 || x > 14 || y > 14 || used[x][y]) continue;
                    if (judge.placeStone(x, y) != IOfflineEngine::kNothing) {
                        judge.undoMove();
                        continue;
                    }
                    used[x][y] = true;
                    moves.push_back({x, y});
                }
                if (int(moves.size()) == stones) {
                    out.push_back(moves);
                    break;
                }
            }
        }
        return out;
    }();
    return all;
}

template <class Engine>
void timeLevel(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    std::vector<double> ms;
    for (auto _ : state) {
        for (const Moves& position : positions()) {
            Engine engine;
            engine.newGame();
            for (auto [x, y] : position) engine.placeStone(x, y);
            uint8_t x = 255, y = 255;
            const auto start = std::chrono::steady_clock::now();
            engine.search(level, x, y);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            benchmark::DoNotOptimize(x);
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
}

void BM_FreeStyleMove(benchmark::State& state)
{
    timeLevel<FreeStyleEngine>(state);
}
BENCHMARK(BM_FreeStyleMove)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenjuMove(benchmark::State& state)
{
    timeLevel<OfflineRenjuEngine>(state);
}
BENCHMARK(BM_RenjuMove)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
