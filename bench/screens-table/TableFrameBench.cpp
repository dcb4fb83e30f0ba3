// Frame time of a table window under the software renderer at 1280x720: the
// whole screen with 225 numbered stones on the board, 200 chat lines and both
// player plates. One iteration = one Director frame; the chat moves between
// two places so it is drawn afresh. Watch the median (goal <= 10 ms).
// The window's first frames make its kept pictures, a few megabytes of rows
// a frame; the frames timed come after them, as a window open for a while
// draws. QP_FULL_REDRAW=1 draws every frame whole.

#include "tests/game-board/BoardFrames.h"
#include "tests/screens-table/TableScreenFrames.h"

#include "common/DesignSpace.h"
#include "engine/2d/Scene.h"
#include "engine/renderer/QuadRasterCache.h"
#include "game/board/ChessBoard.h"
#include "screens/table/TableLayer.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/WindowPopupQueue.h"
#include "widgets/CRichEditMessage.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace cocos2d;

namespace {

void BM_TableWindowFrame(benchmark::State& state)
{
    applyDesignSpace(1280, 720);
    qptest::EngineHarness engine;
    boardtest::registerBoardFrames();
    tabletest::registerTableScreenFrames();
    Scene* scene = Scene::create();
    engine.show(scene);
    TableLayer* table = TableLayer::create();
    qptest::WindowPopupQueue::attach(table);
    table->setTableId(2);
    scene->addChild(table, 4);
    engine.step();

    uint8_t colours[kBoardCells] = {}, numbers[kBoardCells] = {};
    for (int i = 0; i < kBoardCells; ++i) {
        colours[i] = i % 2 ? kStoneWhite : kStoneBlack;
        numbers[i] = uint8_t(i + 1);
    }
    table->board()->setBoard(colours, numbers);
    table->board()->setMoveCount(uint8_t(kBoardCells));
    CRichEditMessage* chat = table->chatView();
    for (int i = 0; i < 200; ++i) {
        if (i % 4 == 0)
            chat->addSystemMessage(u"欢迎来到第3桌，请遵守对局规则");
        else
            chat->addPlainLine(u"棋手" + std::u16string(1, char16_t(u'A' + i % 26)) + u"：这一手很有意思，再看看");
    }
    engine.step(2);

    // Frames first until the kept pictures of both places are whole: the
    // cache's 64 MB at its allowance of rows a frame, and a few more.
    constexpr int kSettlingFrames = int((size_t(64) << 20) / QuadRasterCache::kNewBytesPerFrame) + 16;
    int frame = 0;
    auto nextFrame = [&] {
        chat->jumpToPercentVertical(frame++ % 2 ? 100.f : 95.f);
        engine.step();
    };
    while (frame < kSettlingFrames) nextFrame();
    for (auto _ : state) nextFrame();
}
BENCHMARK(BM_TableWindowFrame)
    ->Iterations(50)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
