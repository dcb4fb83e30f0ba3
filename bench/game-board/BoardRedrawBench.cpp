// The board view's drawing pass on a full board: 225 stones with their
// numbers, at 1280x720 under the software renderer. Three figures, each the
// median of the repetitions (goal for the redraw: <= 2 ms):
//  - Redraw: the pass alone with every node in place (the last move moves
//    between two cells, so images and names change too);
//  - RedrawAndFrame: that pass plus one Director frame drawing the board;
//  - RebuildAndFrame: setBoard (drops every node) and the pass that makes
//    them again, plus one frame.

#include "tests/game-board/BoardFrames.h"

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/platform/GLViewImpl.h"
#include "game/board/ChessBoard.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace cocos2d;

namespace {

struct FullBoard {
    ChessBoard* board = nullptr;
    uint8_t colours[kBoardCells] = {};
    uint8_t numbers[kBoardCells] = {};

    FullBoard()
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
        for (int i = 0; i < kBoardCells; ++i) {
            colours[i] = i % 2 ? kStoneWhite : kStoneBlack;
            numbers[i] = uint8_t(i + 1);
        }
        board->setBoard(colours, numbers);
        board->setMoveCount(uint8_t(kBoardCells));
        frame();
    }

    static void frame() { Director::getInstance()->mainLoop(0.04f); }

    void moveLastMove(bool odd)
    {
        board->model().lastMoveX = odd ? 3 : 11;
        board->model().lastMoveY = odd ? 4 : 9;
    }
};

FullBoard& fullBoard()
{
    static FullBoard* board = new FullBoard(); // lives to the end: the engine owns its nodes
    return *board;
}

void BM_Redraw(benchmark::State& state)
{
    FullBoard& f = fullBoard();
    bool odd = false;
    for (auto _ : state) {
        f.moveLastMove(odd = !odd);
        f.board->redraw();
    }
    // Shows that the pass ran over a full board: 225 stones, 225 numbers.
    state.counters["stones"] = double(f.board->getStoneLayer()->getChildrenCount());
    state.counters["numbers"] = double(f.board->getNumberLayer()->getChildrenCount());
}

void BM_RedrawAndFrame(benchmark::State& state)
{
    FullBoard& f = fullBoard();
    bool odd = false;
    for (auto _ : state) {
        f.moveLastMove(odd = !odd);
        f.board->redraw();
        FullBoard::frame();
    }
}

void BM_RebuildAndFrame(benchmark::State& state)
{
    FullBoard& f = fullBoard();
    for (auto _ : state) {
        f.board->setBoard(f.colours, f.numbers);
        FullBoard::frame();
    }
}

BENCHMARK(BM_Redraw)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RedrawAndFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RebuildAndFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
