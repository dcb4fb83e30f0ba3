// The level board: how long leaving the screen takes while the computer
// thinks at the longest budgets a level can ask for (Type 0: a 30-s renju
// search, a depth-7 free-style search); the goal is one frame at 25 fps
// (40 ms) as the median. And the time to re-check all 300 shipped proofs
// (goal: 10 s).
#include <benchmark/benchmark.h>

#include "features/institute/PuzzleBoardModel.h"
#include "features/institute/PuzzleEngines.h"
#include "tools/levelgen/LevelProof.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Reads the whole file at QP_SOURCE_ROOT/resources/data/<path> as raw bytes; a file that cannot be
// opened gives an empty string.
std::string benchDataFile(const std::string& path)
{
    std::ifstream in(std::string(QP_SOURCE_ROOT) + "/resources/data/" + path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Handed to the board model below as the way it reads levels, and used again by the proof check;
// the result is whatever CmRecordFile::parse makes of the bytes, so an empty or unreadable file
// depends on parse rejecting it.
std::optional<CmRecordFile> benchLevel(const std::string& path)
{
    const std::string bytes = benchDataFile(path);
    return CmRecordFile::parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Every view callback does nothing and hasPendingResult reports false, so the model runs with no
// drawing and the timings hold only model and engine work.
struct SilentView : IPuzzleBoardView {
    void clearCells() override {}
    void putStone(int, int, int, int, bool) override {}
    void putMark(int, int, int) override {}
    void setNumberOffset(int) override {}
    void setClickMask(int) override {}
    void takeBackOne() override {}
    void showForbiddenMark(bool, int, int) override {}
    void showFiveLine(bool, const tagStoneInfo&, const tagStoneInfo&) override {}
    void levelStarted() override {}
    void showAward(int) override {}
    void showToast(const std::u16string&) override {}
    void askToGiveUp(std::function<void()>) override {}
    void setNextVisible(bool) override {}
    void closeBoard() override {}
    void recordLevelPassed(int, int) override {}
    void openLevel(int, bool) override {}
    bool hasPendingResult() override { return false; }
};

// A quiet move far from the fight, so the computer searches its whole budget.
void exitWhileThinking(benchmark::State& state, bool renju)
{
    SilentView view;
    PuzzleBoardModel board(view, std::make_unique<PuzzleFreeStyleEngine>(), std::make_unique<PuzzleRenjuEngine>(), {},
                           benchLevel);
    tagPuzzleInfo level;
    level.chapter = 6;
    level.index = 0;
    level.type = 0; // the default strength: 30 s or depth 7
    for (auto _ : state) {
        // Reloading the level each iteration puts the board back to its start, so every iteration
        // searches from the same position.
        board.loadLevel(level, true, renju);
        board.click(0, 14);
        // Gives the search time to get under way; with manual timing this wait is not counted.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // If the computer has already answered, there is nothing to stop and the figure would mean
        // nothing, so the run is marked as failed and the loop ends.
        if (!board.thinking()) {
            state.SkipWithError("the computer answered before the exit");
            break;
        }
        // Only stopComputer is timed: a stop that returns after 12 ms records 0.012 s, reported as
        // 12 ms.
        const auto start = std::chrono::steady_clock::now();
        board.stopComputer();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void BM_ExitDuringRenjuSearch(benchmark::State& state)
{
    exitWhileThinking(state, true);
}
void BM_ExitDuringDepthSevenSearch(benchmark::State& state)
{
    exitWhileThinking(state, false);
}
// One iteration per repetition, so each of the nine runs is a single load, click, wait and stop,
// and the median of the nine is reported.
BENCHMARK(BM_ExitDuringRenjuSearch)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ExitDuringDepthSevenSearch)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_VerifyAllProofs(benchmark::State& state)
{
    for (auto _ : state) {
        int held = 0;
        // 12 chapters of 25 levels: the 300 levels the proofs cover.
        for (int chapter = 1; chapter <= 12; ++chapter)
            for (int index = 0; index < 25; ++index) {
                const std::string path = PuzzleBoardModel::levelPath(chapter, index);
                const auto file = benchLevel(path);
                // A missing or unparsable level is skipped and does not count as held.
                if (!file) continue;
                std::vector<uint8_t> records;
                // Flattens the stones into x, y, colour triples, the form
                // LevelPosition::fromRecords takes.
                for (const tagStoneInfo& r : file->records) records.insert(records.end(), {r.x, r.y, r.colour});
                const auto position = levelgen::LevelPosition::fromRecords(records);
                levelgen::Proof freeProof, renjuProof;
                // The proof file name drops the last three characters of the level path and
                // appends .proof; a position that cannot be built or a proof file that does not
                // parse skips the level.
                if (!position ||
                    !levelgen::parseProofFile(benchDataFile(path.substr(0, path.size() - 3) + ".proof"), freeProof,
                                              renjuProof))
                    continue;
                // A level counts only when both the free-style and the renju check report nothing;
                // the bool adds 0 or 1.
                held += levelgen::checkProof(*position, levelgen::Rules::kFree, freeProof).empty() &&
                    levelgen::checkProof(*position, levelgen::Rules::kRenju, renjuProof).empty();
            }
        // Set each iteration, so the report shows the last iteration's count, at most 300.
        state.counters["proofs_held"] = held;
    }
}
BENCHMARK(BM_VerifyAllProofs)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
