// A full roster: 200 member rows built from their records on the headless
// engine (goal: under 100 ms for the 200, so a member reply never stalls a
// frame for long).
#include "common/BoundedText.h"
#include "engine/2d/Scene.h"
#include "features/society/SocietyListControls.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/TestFrames.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::vector<tagSocietyMemberItem> roster(int count)
{
    std::vector<tagSocietyMemberItem> members;
    for (int i = 0; i < count; ++i) {
        // Value-initialised, so every field not set below is zero.
        tagSocietyMemberItem m{};
        m.userId = uint32_t(1000 + i);
        m.faceId = uint16_t(i % 12);
        m.vipLevel = uint8_t(i % 4);
        storeFieldText(m, offsetof(tagSocietyMemberItem, nickname), 11,
                       u"棋友" + std::u16string(1, char16_t(u'甲' + i % 10)));
        m.role = uint8_t(i % 6);
        m.matchBoard = uint8_t(i % 9);
        m.contribution = 37 * i;
        m.honour = 11 * i;
        m.dan = uint8_t(i % 9 + 1);
        storeFieldText(m, offsetof(tagSocietyMemberItem, lastLogon), 11, u"2024-03-02 18:45");
        members.push_back(m);
    }
    return members;
}

void BM_BuildTwoHundredMemberRows(benchmark::State& state)
{
    qptest::EngineHarness engine;
    // Registers the picture names the member rows use as flat-coloured frames so rows can be built
    // on the headless engine.
    for (const char* frame :
         {"scale9_button1.png", "scale9_button2.png", "scale9_button6.png", "scale9_button_deep.png", "avatar_none.png",
          "avatar_frame.png", "avatar_frame_vip1.png", "avatar_frame_vip2.png"})
        qptest::addFrame(frame, 64, 48, cocos2d::Color4B(230, 210, 170, 255));
    for (int i = 0; i < 12; ++i)
        qptest::addFrame((i < 6 ? "avatar_boy_" : "avatar_girl_") + std::to_string(i % 6) + ".png", 96, 96,
                         cocos2d::Color4B(120, 160, 200, 255));
    // dan_1 to dan_9 match the dan values 1 to 9 that roster gives.
    for (int dan = 1; dan <= 9; ++dan)
        qptest::addFrame("dan_" + std::to_string(dan) + ".png", 64, 40, cocos2d::Color4B(90, 150, 210, 255));
    cocos2d::Scene* scene = cocos2d::Scene::create();
    engine.show(scene);
    // The 200 records are made once, outside the timed loop.
    const std::vector<tagSocietyMemberItem> members = roster(200);
    auto* list = SocietyMemberListControl::create();
    list->setContentSize(cocos2d::Size(750, 410));
    scene->addChild(list);
    for (auto _ : state) {
        // Only the 200 addItem calls are timed.
        for (const tagSocietyMemberItem& member : members) list->addItem(member);
        // Clearing and a frame step run untimed so each iteration builds its 200 rows into an
        // empty list.
        state.PauseTiming();
        list->clearItems();
        engine.step(1, 0.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildTwoHundredMemberRows)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
