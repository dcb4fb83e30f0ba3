// The answer question a scene reopens, on the headless engine: titled with
// the window, and closing itself unanswered after 30 seconds as a refusal.

#include "tests/screens-table/TableRulesFixture.h"

#include "engine/2d/Scene.h"
#include "screens/table/TableLayer.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/WindowPopupQueue.h"
#include "widgets/PopupMessage.h"

namespace tabletest {
namespace {

// Fixture: a table window for table 3 on a fresh scene, bound to a fake room and the default rule
// block, with its popups queued through the window.
class TableAnswerWindow : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        scene = cocos2d::Scene::create();
        engine->show(scene);
        layer = TableLayer::create();
        qptest::WindowPopupQueue::attach(layer);
        ASSERT_NE(layer, nullptr);
        scene->addChild(layer);
        // The room hooks are reached through the ITableWindow interface, so the layer is viewed as
        // one before they are called.
        ITableWindow* window = layer;
        window->setRoom(&room);
        window->setTableId(kTable);
        window->setRoomRules(ruleSettingsDefaultBlock());
    }
    void TearDown() override
    {
        engine->step(1);
        EngineTest::TearDown();
    }
    bool deliver(uint16_t main, uint16_t sub, const Bytes& body)
    {
        return static_cast<ITableWindow*>(layer)->onRoomMessage(kTable, main, sub, body.data(), body.size());
    }
    int questionsOpen() const
    {
        // Counts only direct children of the window that are PopupMessage, so one open question
        // reads as 1.
        int count = 0;
        for (cocos2d::Node* child : layer->getChildren())
            if (dynamic_cast<PopupMessage*>(child)) ++count;
        return count;
    }

    static constexpr uint16_t kTable = 3;
    FakeRoom room;
    cocos2d::Scene* scene = nullptr;
    TableLayer* layer = nullptr;
};

TEST_F(TableAnswerWindow, AnUnansweredDrawQuestionRefusesAfterThirtySeconds)
{
    UserFields own;
    own.userId = kOwnId;
    own.table = kTable;
    own.chair = 0;
    own.status = 3;
    // Table info, the own user seated on chair 0 with status 3, then 3/104; the sent log is
    // cleared so only what the question sends is seen.
    ASSERT_TRUE(deliver(3, 102, tableInfo(kOwnId)));
    ASSERT_TRUE(deliver(4, 100, userRecord(own)));
    ASSERT_TRUE(deliver(3, 104, {0}));
    room.sent.clear();

    SceneFields fields;
    fields.table = kTable;
    fields.pending[1] = 1; // the opponent offered a draw
    ASSERT_TRUE(deliver(1, 2, wrap(100, 102, sceneBytes(fields))));
    ASSERT_EQ(questionsOpen(), 1);
    EXPECT_TRUE(room.sent.empty());

    // At 25 steps a second, 29 seconds pass with the question open and nothing sent.
    engine->step(25 * 29); // 29 seconds: still open
    EXPECT_TRUE(room.sent.empty());
    // Two more seconds cross the 30-second mark: exactly one reply goes out, its last byte 0
    // meaning the refusal.
    engine->step(25 * 2);
    ASSERT_EQ(room.sentLines(), Lines{"200/15 (3)"});
    EXPECT_EQ(room.sent[0].body.back(), 0);
    // One further second and the question has left the window.
    engine->step(25);
    EXPECT_EQ(questionsOpen(), 0);
}

} // namespace
} // namespace tabletest
