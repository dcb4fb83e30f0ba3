// Frame time of the bracket page of a full championship (32 players with
// flowers, every game decided, the lines drawn) on the generated resources
// under the software renderer at 1280 x 720, one frame per iteration, in the
// group view and the final view, each frame after a refresh of the view.
// Goal: <= 10 ms median. The final view's champion shine pulses, so every
// one of its frames is drawn anew: the figure to watch.

#include "tests/server/MatchBehaviours.h"
#include "tests/support/EngineHarness.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "engine/2d/Scene.h"
#include "features/competitions/MatchPanel.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace mb = MatchBehaviours;

namespace {

void runBracketFrames(benchmark::State& state, int group)
{
    qptest::EngineHarness engine;
    applyDesignSpace(1280, 720);
    if (!restest::useBuiltResources()) {
        state.SkipWithError("the generated resources are missing");
        return;
    }
    CGlobalUserInfo userInfo;
    CGlobalUserInfo::instance = &userInfo;
    userInfo.user().userId = 77;
    cocos2d::Scene* scene = cocos2d::Scene::create();
    engine.show(scene);
    MatchPanel* panel = MatchPanel::create();
    scene->addChild(panel);
    panel->show(true);
    auto reply = [panel](uint16_t sub, const Bytes& body) {
        panel->onMatchMessage(sub, body.data(), uint16_t(body.size()));
    };
    reply(311, mb::listRow(1, 1, 20, u"青枰之巅"));
    std::vector<Bytes> players;
    std::vector<mb::SlotEntry> slots;
    // A finished knockout: in every group slot 0 wins, slots 2, 4, 6 won one game, 4 two.
    const uint8_t rounds[8] = {3, 0, 1, 0, 2, 0, 1, 0};
    for (uint32_t s = 0; s < 32; ++s) {
        players.push_back(mb::player(100 + s, u"棋手" + std::u16string(1, char16_t(u'甲' + s % 10)),
                                     uint16_t(1 + s % 5), uint8_t(s % 3), uint16_t(s % 4)));
        uint8_t round = rounds[s % 8];
        if (s == 0) round = 5;
        if (s == 16) round = 4;
        slots.push_back({int(s), 100 + s, round});
    }
    reply(313, mb::players(1, players));
    reply(312, mb::detail(1, 1, 20, 0, u"青枰之巅"));
    reply(317, mb::bracket(1, slots));
    // As the details button opens it.
    panel->showPage(MatchPanel::kBracketPage);
    panel->model().setGroup(group);
    panel->refreshMatchDetail();
    engine.step(10);
    // Each frame follows a refresh, as after a reply, so that nothing of the
    // previous frame's picture can be kept.
    for (auto _ : state) {
        state.PauseTiming();
        panel->refreshMatchDetail();
        state.ResumeTiming();
        engine.step(1);
    }
    CGlobalUserInfo::instance = nullptr;
}

void BM_BracketGroupViewFrame(benchmark::State& state)
{
    runBracketFrames(state, 0);
}
void BM_BracketFinalViewFrame(benchmark::State& state)
{
    runBracketFrames(state, 4);
}
BENCHMARK(BM_BracketGroupViewFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BracketFinalViewFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
