// The table window as the room holds it: created through the engine's
// two-phase creation, reached through ITableWindow, kept alive while the
// room lets go of it during a refused message, and reading its settings.

#include "tests/screens-table/TableFixture.h"

#include "engine/2d/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "screens/table/TableLayer.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/RecordingPlaza.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestFrames.h"
#include "tests/support/WindowPopupQueue.h"
#include "widgets/QuickMessageLayer.h"

#include <gtest/gtest.h>

namespace tabletest {
namespace {

// A room that, like the real one, removes and releases a window it closes.
class ReleasingRoom : public FakeRoom {
public:
    void closeTable(uint16_t tableId) override
    {
        FakeRoom::closeTable(tableId);
        if (window) {
            window->windowNode()->removeFromParent();
            window->windowNode()->release();
            window = nullptr;
        }
    }
    ITableWindow* window = nullptr;
};

class TableWindow : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(folder.ok());
        cocos2d::FileUtils::getInstance()->setWritablePath(folder.path() + "/");
        cocos2d::UserDefault::destroyInstance();
        qptest::addFrame("popup_menu_bg.png", 40, 40, cocos2d::Color4B(200, 200, 200, 255));
        scene = cocos2d::Scene::create();
        engine->show(scene);
    }
    void TearDown() override
    {
        engine->step(1);
        EngineTest::TearDown();
        cocos2d::UserDefault::destroyInstance();
    }

    // A window opened as the room opens one.
    TableLayer* open(uint16_t table)
    {
        TableLayer* layer = TableLayer::create();
        qptest::WindowPopupQueue::attach(layer);
        if (!layer) {
            ADD_FAILURE() << "no window";
            return nullptr;
        }
        ITableWindow* window = layer;
        EXPECT_EQ(window->windowNode(), layer);
        scene->addChild(window->windowNode(), 4);
        window->setRoom(&room);
        window->setTitle(u"第6桌 ", u"自由对弈");
        window->setTableId(table);
        window->setRoomRules(ruleSettingsDefaultBlock());
        return layer;
    }

    qptest::ScratchFolder folder;
    cocos2d::Scene* scene = nullptr;
    ReleasingRoom room;
};

TEST_F(TableWindow, AChatItemLinkOpensThePlazasItemDetailsWithoutVoice)
{
    TableLayer* layer = open(5);
    qptest::RecordingNavigator navigator;
    layer->setNavigator(&navigator);
    // No voice role is wired: item links do not depend on it.
    ASSERT_EQ(layer->voice(), nullptr);
    layer->model().talk().onItemLinkClicked(0, 300);
    EXPECT_EQ(navigator.log, (std::vector<std::string>{"item 300"}));
}

TEST_F(TableWindow, TheRoomReachesTheModelThroughTheWindow)
{
    TableLayer* layer = open(5);
    ITableWindow* window = layer;
    EXPECT_EQ(window->getTableId(), 5);
    EXPECT_EQ(layer->model().title(), u"第6桌 ");
    EXPECT_EQ(+layer->model().roomRules().rule, 1);

    const Bytes info = tableInfo(kOwnId);
    UserFields own;
    own.userId = kOwnId;
    own.table = 5;
    own.chair = 1;
    own.status = 2;
    const Bytes record = userRecord(own);
    EXPECT_TRUE(window->onRoomMessage(5, 3, 102, info.data(), info.size()));
    EXPECT_TRUE(window->onRoomMessage(5, 4, 100, record.data(), record.size()));
    EXPECT_TRUE(window->onRoomMessage(5, 3, 104, nullptr, 0));
    EXPECT_EQ(room.sentLines(), Lines{"100/1 (11)"});
    EXPECT_EQ(layer->getMyChairId(), 1);
    EXPECT_FALSE(layer->isLookerOn());

    EXPECT_TRUE(layer->sendGameCommand(30));
    EXPECT_TRUE(window->sendTableMessage(200, 17, nullptr, 0));
    EXPECT_EQ(room.sentLines(), (Lines{"100/1 (11)", "200/30 (2)", "200/17 (2)"}));

    // Only a hidden window asks to be brought to front.
    layer->activateIfHidden();
    EXPECT_EQ(room.activations, 0);
    layer->setVisible(false);
    layer->activateIfHidden();
    EXPECT_EQ(room.activations, 1);

    // No free guest seat: a toast on the window.
    const Bytes none = wrap(100, 136, {});
    EXPECT_TRUE(window->onRoomMessage(5, 1, 2, none.data(), none.size()));
    bool toast = false;
    for (cocos2d::Node* child : layer->getChildren())
        toast = toast || dynamic_cast<QuickMessageLayer*>(child) != nullptr;
    EXPECT_TRUE(toast);
}

TEST_F(TableWindow, ARefusedMessageSurvivesTheRoomReleasingTheWindow)
{
    TableLayer* layer = open(2);
    layer->retain(); // the room's reference
    room.window = layer;
    const Bytes unknown = wrap(200, 150, payload(2, 22));
    EXPECT_FALSE(static_cast<ITableWindow*>(layer)->onRoomMessage(2, 1, 2, unknown.data(), unknown.size()));
    EXPECT_EQ(room.closed, std::vector<uint16_t>{2});
    EXPECT_EQ(room.window, nullptr);
}

TEST_F(TableWindow, ByoyomiVoiceFollowsTheSetting)
{
    EXPECT_FALSE(open(1)->model().byoyomiVoiceDisabled());
    cocos2d::UserDefault::getInstance()->setBoolForKey("DisableByoyomi", true);
    EXPECT_TRUE(open(1)->model().byoyomiVoiceDisabled());
}

} // namespace
} // namespace tabletest
