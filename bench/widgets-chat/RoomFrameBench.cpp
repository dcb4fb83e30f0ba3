// Frame time of a room-like screen under the software renderer at 1280x720:
// three list views of 200 rows scrolling and a clipped chat view holding 200
// lines. One iteration = one Director frame; watch the median (goal <= 10 ms).
#include "tests/widgets-chat/ChatFixture.h"

#include "widgets/CRichEditMessage.h"

#include "common/CClientUserItem.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/ui/UIListView.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace cocos2d;

namespace {

// Each list is 270x680 and holds 200 rows of 56, so 11200 points of content, and the list can
// scroll through most of it.
ui::ListView* makeList(float x)
{
    ui::ListView* list = ui::ListView::create();
    list->setContentSize(Size(270, 680));
    list->setPosition(Vec2(x, 20));
    for (int r = 0; r < 200; ++r) {
        ui::Layout* row = ui::Layout::create();
        row->setContentSize(Size(270, 56));
        // The background is centred at half the row size, and it is optional: a row whose frame is
        // missing still gets its label.
        if (auto* background = ui::Scale9Sprite::createWithSpriteFrameName("scale9_bg3.png")) {
            background->setContentSize(Size(266, 52));
            background->setPosition(Vec2(135, 28));
            row->addChild(background);
        }
        // For example, r = 3 gives the text "第4桌 Player_21".
        Label* label = Label::createWithTTF("第" + std::to_string(r + 1) + "桌 Player_" + std::to_string(r * 7),
                                            "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 20);
        label->setPosition(Vec2(135, 28));
        row->addChild(label);
        list->pushBackCustomItem(row);
    }
    return list;
}

void BM_RoomScreenFrame(benchmark::State& state)
{
    qptest::EngineHarness engine;
    widgettest::addWidgetFrames();
    chattest::searchChatResources();
    Scene* scene = Scene::create();
    engine.show(scene);

    // Lists at x 10, 290 and 570, each 270 wide, leave 10-point gaps. The chat view then starts at
    // 850, 10 past the last list.
    ui::ListView* lists[3] = {makeList(10), makeList(290), makeList(570)};
    for (ui::ListView* list : lists) scene->addChild(list);

    CRichEditMessage* chat = CRichEditMessage::create();
    chat->setContentSize(Size(422, 680));
    chat->setPosition(Vec2(850, 20));
    scene->addChild(chat);
    CClientUserItem user;
    user.UserData()->userId = 7;
    std::memcpy(user.UserData()->nickname, u"alice", 10);
    // Odd lines are player chat and even lines are system messages, 100 of each.
    for (int i = 0; i < 200; ++i) {
        if (i % 2)
            chat->addChatMessage(7, u"alice", uint8_t(i % 3), 1, 0, uint8_t(i % 20), 1, u"大家好，一起下一盘吧 ok");
        else
            chat->addSystemMessage(u"欢迎来到五子棋房间，请遵守规则");
    }
    // Two untimed frames lay out the lists and the 200 chat lines before the first timed frame.
    engine.step(2);

    int frame = 0;
    for (auto _ : state) {
        // The percent changes on every frame, so the lists move and are redrawn each time. Frame 0
        // gives 50%, and frame 31 gives sin(1.55) ≈ 1, so nearly 100%.
        const float percent = 50.f + 50.f * std::sin(float(frame++) * 0.05f);
        for (ui::ListView* list : lists) list->jumpToPercentVertical(percent);
        engine.step();
    }
}
BENCHMARK(BM_RoomScreenFrame)
    ->Iterations(50)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace
