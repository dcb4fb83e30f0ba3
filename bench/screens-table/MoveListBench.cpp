// A move list of 225 stones (every cell) replayed through the table's
// message entry, as game 119 and as the resynchronisation answer 130: the
// checks, the game record and the board drawn from it in one redraw, at
// 1280x720 under the software renderer (goal: at most 20 ms each; the
// medians are the figures). A second pair adds the Director frame that
// draws the result.

#include "tests/game-board/BoardFrames.h"

#include "common/ITableRoom.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/Ref.h"
#include "engine/platform/GLViewImpl.h"
#include "game/board/ChessBoard.h"
#include "screens/table/ITableClock.h"
#include "screens/table/ITableView.h"
#include "screens/table/TableBoardDrawing.h"
#include "screens/table/TableClocks.h"
#include "screens/table/TableModel.h"
#include "tests/support/QuietTableView.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

using namespace cocos2d;

namespace {

constexpr uint16_t kBenchTable = 2;

// The window's board operations on a real board; the rest does nothing.
class BoardView : public qptest::QuietTableView {
public:
    explicit BoardView(ChessBoard& board) : _board(board) {}
    bool isWindowShown() const override { return true; }
    void logRefusal(uint16_t, uint16_t, size_t) override { ++refusals; }
    void boardClear() override { _board.clear(); }
    void boardPlaceStone(uint8_t x, uint8_t y, uint8_t, uint8_t) override { placeTableStone(_board, x, y); }
    void boardRebuild(const TableBoardCells& cells) override { drawTableBoardCells(_board, cells); }
    void boardSetMoveCount(uint8_t count) override { _board.setMoveCount(count); }
    void boardSetClickMask(uint8_t mask) override { _board.setClickMask(mask); }
    void boardSetTrialMode(bool on) override { _board.setTrialMode(on); }
    bool boardInTrialMode() const override { return _board.model().trialMode; }
    void boardTrialBackOne() override { _board.trialBackOne(); }

    int refusals = 0;

private:
    ChessBoard& _board;
};

class BenchClock : public ITableClock {
public:
    uint32_t wallSeconds() const override { return 1000; }
    uint32_t nowMilliseconds() const override { return 5000; }
};

struct ReplayBench {
    ChessBoard* board = nullptr;
    std::vector<uint8_t> list119;
    std::vector<uint8_t> list130;

    ReplayBench()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (!Director::getInstance()->getOpenGLView()) {
            GLViewImpl::initSDL();
            GLViewImpl* view = GLViewImpl::createHeadless(1280, 720);
            view->setDesignResolutionSize(1280, 720, ResolutionPolicy::SHOW_ALL);
            Director::getInstance()->setOpenGLView(view);
        }
        boardtest::registerBoardFrames();
        Scene* scene = Scene::create();
        board = ChessBoard::create();
        board->setContentSize(Size(720, 720));
        board->setPosition(Vec2(280, 0));
        board->setBoardScale(1.0f);
        board->setShowNumbers(true);
        scene->addChild(board);
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->mainLoop(0.04f);
        list119 = wrapped(119);
        list130 = wrapped(130);
    }

    // {class 200, sub, table id, 225 x {x, y, colour}}.
    static std::vector<uint8_t> wrapped(uint16_t sub)
    {
        std::vector<uint8_t> bytes{200, 0, uint8_t(sub), uint8_t(sub >> 8), uint8_t(kBenchTable), 0};
        for (int i = 0; i < kBoardCells; ++i) {
            bytes.push_back(uint8_t(i % kBoardSize));
            bytes.push_back(uint8_t(i / kBoardSize));
            bytes.push_back(i % 2 ? kStoneWhite : kStoneBlack);
        }
        return bytes;
    }
};

ReplayBench& replayBench()
{
    static ReplayBench bench;
    return bench;
}

void replay(benchmark::State& state, bool resync, bool frame)
{
    ReplayBench& bench = replayBench();
    BoardView view(*bench.board);
    BenchClock clock;
    TableModel model(nullptr, view, clock);
    model.setTableId(kBenchTable);
    // The board draws the game's cells, as the window's board does.
    bench.board->model().setCellSource(&model.gameModel());
    const std::vector<uint8_t>& message = resync ? bench.list130 : bench.list119;
    for (auto _ : state) {
        const bool accepted = model.onRoomMessage(kBenchTable, 1, 2, message.data(), message.size());
        benchmark::DoNotOptimize(accepted);
        // The frame, or at least the end of frame that frees the dropped nodes.
        if (frame) {
            Director::getInstance()->mainLoop(0.04f);
        } else {
            state.PauseTiming();
            PoolManager::getInstance()->drain();
            state.ResumeTiming();
        }
    }
    if (view.refusals != 0 || model.game().GetMoveCount() != kBoardCells) state.SkipWithError("list refused");
    bench.board->model().setCellSource(nullptr);
}

void BM_MoveList119(benchmark::State& state)
{
    replay(state, false, false);
}
void BM_MoveList2Resync130(benchmark::State& state)
{
    replay(state, true, false);
}
void BM_MoveList119AndFrame(benchmark::State& state)
{
    replay(state, false, true);
}
void BM_MoveList2Resync130AndFrame(benchmark::State& state)
{
    replay(state, true, true);
}

BENCHMARK(BM_MoveList119)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MoveList2Resync130)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MoveList119AndFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MoveList2Resync130AndFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
