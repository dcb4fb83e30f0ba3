// The frame time of the journey view (goal: a median of 10 ms or less): a
// chapter of 25 levels with its flags, names and stars, the avatar, and the
// level path scrolling across its 2048-wide picture, drawn by the software
// renderer into a 1280 x 720 window.
#include "tests/support/EngineHarness.h"
#include "tests/support/ScratchFolder.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/CGlobalUserInfo.h"
#include "common/XXTEA.h"
#include "engine/2d/Scene.h"
#include "features/institute/InstitutePanel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

void writeJourneyBenchTable(const std::string& path)
{
    std::string text = "Difficulty,DifficultyFM,PositionX,PositionY,Name\r\n";
    for (int row = 0; row < 25; ++row)
        text += std::to_string(row % 5 + 1) + ",3," + std::to_string(80 + row * 72) + "," +
            std::to_string(row % 2 == 0 ? 180 : 300) + ",第" + std::to_string(row + 1) + "关\r\n";
    const std::string& key = KeySettings::getInstance()->getDataFileKey();
    size_t length = 0;
    unsigned char* cipher =
        xxteaEncrypt(reinterpret_cast<const unsigned char*>(text.data()), text.size(), key, &length);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(cipher), std::streamsize(length));
    std::free(cipher);
}

void BM_JourneyViewFrame(benchmark::State& state)
{
    qptest::EngineHarness engine(1280, 720);
    if (!restest::useBuiltResources()) {
        state.SkipWithError("the generated resources are missing");
        return;
    }
    qptest::ScratchFolder folder{"qp-journey-bench"};
    cocos2d::FileUtils::getInstance()->addSearchPath(folder.path(), true);
    writeJourneyBenchTable(folder / "puzzle3.csv");
    CGlobalUserInfo user;
    CGlobalUserInfo* previous = CGlobalUserInfo::instance;
    CGlobalUserInfo::instance = &user;
    user.user().userId = 77;
    user.user().memberLevel = 2;

    cocos2d::Scene* scene = cocos2d::Scene::create();
    engine.show(scene);
    InstitutePanel* panel = InstitutePanel::create();
    scene->addChild(panel);
    panel->show(true);
    std::vector<uint8_t> info(120, 0);
    for (int chapter = 0; chapter < 12; ++chapter) info[size_t(chapter) * 2] = 25;
    panel->onJourneyMessage(500, info.data(), uint16_t(info.size()));
    // 19 passed: the path scrolls to its right end over 2.5 s.
    const uint8_t progress[3] = {3, 19, 4};
    panel->onJourneyMessage(510, progress, sizeof progress);

    int frame = 0;
    for (auto _ : state) {
        engine.step(1, 0.04f);
        // Every 3 s the chapter is shown again, so the path keeps scrolling.
        if (++frame % 75 == 0) {
            state.PauseTiming();
            panel->showChapter();
            state.ResumeTiming();
        }
    }
    CGlobalUserInfo::instance = previous;
}
BENCHMARK(BM_JourneyViewFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
