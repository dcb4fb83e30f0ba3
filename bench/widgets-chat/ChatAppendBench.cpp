// Appending mixed chat lines to a 422-wide chat view and laying it out after
// each line on the next frame, as a busy room does: mean time per line
// including the layout and the frame that draws it.
#include "tests/widgets-chat/ChatFixture.h"

#include "widgets/CRichEditMessage.h"

#include "common/CClientUserItem.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

using namespace cocos2d;

namespace {

void appendLine(CRichEditMessage* view, CClientUserItem* user, int i)
{
    switch (i % 6) {
    case 0: view->addUserEntered(user); break;
    case 1:
        view->addChatMessage(7, u"alice", uint8_t(i % 3), 1, 0, uint8_t(i % 20), 1, u"大家好，一起下一盘吧#e1x ok");
        break;
    case 2: view->addSystemMessage(u"欢迎来到五子棋房间，请遵守规则"); break;
    case 3: view->addSmallTrumpet(u"bob", u"今晚八点比赛#e44x"); break;
    case 4: view->addAwardMessage(u"carol", {{"金币", 0x01010001, 100}, {"鲜花", 7, 3}}); break;
    default: view->addUserLeft(user); break;
    }
}

void BM_AppendMixedLines(benchmark::State& state)
{
    qptest::EngineHarness engine;
    widgettest::addWidgetFrames();
    std::string folder = chattest::chatResourceFolder();
    FileUtils::getInstance()->addSearchPath(folder, true);
    CExpressionManager::getInstance()->clear();
    Scene* scene = Scene::create();
    engine.show(scene);
    CClientUserItem user;
    user.UserData()->userId = 7;
    std::memcpy(user.UserData()->nickname, u"alice", 10);

    const int lines = int(state.range(0));
    double totalMs = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        CRichEditMessage* view = CRichEditMessage::create();
        view->setContentSize(Size(422, 640));
        scene->addChild(view);
        for (int i = 0; i < lines; ++i) {
            appendLine(view, &user, i);
            engine.step(); // the frame lays the view out, draws it and drains the pool
        }
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++runs;
        scene->removeChild(view);
        engine.step();
    }
    state.counters["ms_per_line"] = totalMs / double(runs * lines);
}
BENCHMARK(BM_AppendMixedLines)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
BENCHMARK_MAIN();
