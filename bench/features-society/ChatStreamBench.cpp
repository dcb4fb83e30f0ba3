// Opening the society chat: a 50-slot history loaded into the stream and a
// 50-record batch added on top, on the headless engine (goal: under 50 ms for
// both together, so showing the panel does not stutter).
#include "engine/2d/Scene.h"
#include "features/society/SocietyChatRules.h"
#include "features/society/SocietyListControls.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestFrames.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

tagRTSocietyEventInfo chatBenchEvent(uint32_t id)
{
    // Zeroing the whole record first leaves the unused end of the text and any padding as zeros.
    tagRTSocietyEventInfo event;
    std::memset(&event, 0, sizeof event);
    // Fields cycle with the id: id 25 gives kind 1, hour 1, minute 25, faceId 1, role 1,
    // memberLevel 1 and userId 1025.
    event.eventId = id;
    event.kind = uint8_t(id % 3);
    event.hour = uint16_t(id % 24);
    event.minute = uint16_t(id % 60);
    event.sender.userId = 1000 + id;
    event.sender.faceId = uint16_t(id % 12);
    event.sender.role = uint8_t(id % 6);
    event.sender.memberLevel = uint8_t(id % 3);
    const std::u16string text = u"今晚八点棋社集训，大家准时到场";
    event.textLength = uint16_t(text.size());
    // The text is copied without a terminator; textLength carries its 15 UTF-16 units.
    std::memcpy(event.text, text.data(), text.size() * sizeof(char16_t));
    return event;
}

void BM_LoadFiftySlotsAndAddAFiftyRecordBatch(benchmark::State& state)
{
    qptest::EngineHarness engine;
    // Registers each picture name the rows ask for as a flat-coloured frame, so row building finds
    // them on the headless engine.
    for (const char* frame : {"scale9_button1.png", "scale9_button2.png", "scale9_button_deep.png", "avatar_none.png",
                              "avatar_frame.png", "avatar_frame_vip1.png", "avatar_frame_vip2.png", "image_typhon.png",
                              "image_play_game.png", "match_table_game.png"})
        qptest::addFrame(frame, 64, 48, cocos2d::Color4B(230, 210, 170, 255));
    // Indices 0 to 5 give avatar_boy_0 to 5 and 6 to 11 give avatar_girl_0 to 5, covering faceId 0
    // to 11.
    for (int i = 0; i < 12; ++i)
        qptest::addFrame((i < 6 ? "avatar_boy_" : "avatar_girl_") + std::to_string(i % 6) + ".png", 96, 96,
                         cocos2d::Color4B(120, 160, 200, 255));
    qptest::ScratchFolder folder{"qp-society-chat-bench"};
    // The history is written once, before timing; every iteration reads it back from disk.
    const std::string path = folder / "society_event_1.dat";
    std::vector<tagRTSocietyEventInfo> stored;
    for (uint32_t i = 0; i < 50; ++i) stored.push_back(chatBenchEvent(i + 1));
    saveSocietyChatHistory(path, stored);
    std::vector<uint8_t> batch;
    for (uint32_t i = 0; i < 50; ++i) {
        const tagRTSocietyEventInfo event = chatBenchEvent(100 + i);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&event);
        // Each record is cut to its head plus 2 bytes per text unit (kSocietyEventHead + 30 here),
        // packing the batch as variable-length records for walkSocietyEventBatch.
        batch.insert(batch.end(), bytes, bytes + kSocietyEventHead + 2 * event.textLength);
    }
    cocos2d::Scene* scene = cocos2d::Scene::create();
    engine.show(scene);
    auto* list = SocietyEventListControl::create();
    list->setContentSize(cocos2d::Size(750, 400));
    scene->addChild(list);
    // The timed part loads the 50 stored slots, adds them with false, then adds the 50 batch
    // records with true.
    for (auto _ : state) {
        std::vector<tagRTSocietyEventInfo> loaded;
        loadSocietyChatHistory(path, loaded);
        for (const tagRTSocietyEventInfo& event : loaded) list->addItem(event, false);
        for (const tagRTSocietyEventInfo& event : walkSocietyEventBatch(batch.data(), batch.size()))
            list->addItem(event, true);
        // Clearing and one frame step are left out of the timing, so every iteration starts on an
        // empty list.
        state.PauseTiming();
        list->clearItems();
        engine.step(1, 0.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadFiftySlotsAndAddAFiftyRecordBatch)->Unit(benchmark::kMillisecond);

} // namespace
