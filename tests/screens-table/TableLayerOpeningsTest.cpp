// The opening inputs on the headless engine: the declaration has no Cancel
// and sends its value, and the rule-4 question never closes itself.

#include "tests/screens-table/TableMovesFixture.h"

#include "engine/2d/Menu.h"
#include "engine/2d/MenuItem.h"
#include "engine/2d/Scene.h"
#include "screens/table/OpeningRules.h"
#include "screens/table/TableLayer.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/WindowPopupQueue.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupNumberEdit.h"

namespace tabletest {
namespace {

class TableOpeningInputs : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Clears the stored declared count so the declaration test reads only the value its own
        // popup sends.
        opening::resetLastDeclaredCount();
        scene = cocos2d::Scene::create();
        engine->show(scene);
        layer = TableLayer::create();
        qptest::WindowPopupQueue::attach(layer);
        ASSERT_NE(layer, nullptr);
        scene->addChild(layer);
        layer->setRoom(&room);
        layer->setTableId(kMovesTable);
        UserFields own;
        own.userId = kOwnId;
        own.table = kMovesTable;
        own.chair = 0;
        own.status = 2;
        // The second user is a copy of the own record, so only the id and the chair differ: user
        // 900 sits in chair 1 of the same table with the same status.
        UserFields other = own;
        other.userId = 900;
        other.chair = 1;
        // Seats the players as the room opens a window: table info, one user record per player,
        // then an empty 3/104 that ends the users.
        ASSERT_TRUE(deliver(3, 102, tableInfo(kOwnId)));
        ASSERT_TRUE(deliver(4, 100, userRecord(own)));
        ASSERT_TRUE(deliver(4, 100, userRecord(other)));
        ASSERT_TRUE(deliver(3, 104, {}));
    }
    void TearDown() override
    {
        // Runs one more frame so work queued by the test's last input runs before the engine is
        // torn down.
        engine->step(1);
        EngineTest::TearDown();
    }
    bool deliver(uint16_t main, uint16_t sub, const Bytes& body)
    {
        // An empty body goes in as a null pointer with size 0, the form the 3/104 end of the users
        // takes.
        return static_cast<ITableWindow*>(layer)->onRoomMessage(kMovesTable, main, sub,
                                                                body.empty() ? nullptr : body.data(), body.size());
    }
    // Game messages reach the window wrapped in a main 1, sub 2 frame, here under class 200 with
    // the given sub.
    bool server(uint16_t sub, const Bytes& body) { return deliver(1, 2, wrap(200, sub, body)); }
    // Starts a game with the given rule and mode, then clears what the room recorded so a test's
    // checks see only what its own inputs send.
    void start(uint8_t rule, uint8_t mode = 3)
    {
        RuleFields r;
        r.mode = mode;
        r.rule = rule;
        ASSERT_TRUE(server(100, gameStart(r)));
        room.sent.clear();
    }
    template <typename Popup>
    Popup* popup() const
    {
        // Keeps the last match in child order, so the newest popup of that type is returned, or
        // null if none is shown.
        Popup* found = nullptr;
        for (cocos2d::Node* child : layer->getChildren())
            if (auto* p = dynamic_cast<Popup*>(child)) found = p;
        return found;
    }
    static void press(PopupLayer* popup, int result)
    {
        // Popup buttons are found by the tag equal to their result code; activating the item acts
        // as a click.
        auto* item = dynamic_cast<cocos2d::MenuItem*>(popup->getButtonMenu()->getChildByTag(result));
        ASSERT_NE(item, nullptr) << result;
        item->activate();
    }
    Bytes data(size_t i) const
    {
        const Bytes& body = room.sent.at(i).body;
        // Skips the 6 bytes in front of the game data: the 9-byte body of "200/3 (9)" leaves the 7
        // bytes the test checks.
        return Bytes(body.begin() + 6, body.end());
    }

    FakeRoom room;
    cocos2d::Scene* scene = nullptr;
    TableLayer* layer = nullptr;
};

TEST_F(TableOpeningInputs, TheDeclarationHasNoCancelAndSendsItsValue)
{
    start(1);
    // Three stones at (7,7), (8,8) and (9,6); the frames stepped after them bring up the count
    // popup.
    layer->onBoardClick(7, 7);
    layer->onBoardClick(8, 8);
    layer->onBoardClick(9, 6);
    engine->step(10);
    auto* count = popup<PopupNumberEdit>();
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getMin(), 1u);
    EXPECT_EQ(count->getMax(), 20u);
    EXPECT_EQ(count->value, 2u);
    EXPECT_EQ(count->getButtonMenu()->getChildByTag(PopupLayer::kResultCancel), nullptr);
    // Raises the offered 2 to 3, the value the last sent byte and the stored count must carry.
    count->stepUp();
    press(count, PopupLayer::kResultOk);
    ASSERT_EQ(room.sentLines(), Lines{"200/3 (9)"});
    // The x values 7, 8, 9 come first, then the y values 7, 8, 6, then the declared count 3.
    EXPECT_EQ(data(0), (Bytes{7, 8, 9, 7, 8, 6, 3}));
    EXPECT_EQ(opening::lastDeclaredCount(), 3);
}

TEST_F(TableOpeningInputs, TheRuleFourQuestionWaitsForItsAnswer)
{
    start(4);
    const uint8_t points[4][2] = {{7, 7}, {8, 8}, {6, 8}, {8, 6}};
    // Move n is made by chair (n-1)&1 and hands the turn to chair n&1; odd moves are colour 1,
    // even ones colour 2, so move 1 is chair 0 at (7,7) in colour 1.
    for (uint8_t n = 1; n <= 4; ++n) {
        MoveFields m;
        m.moved = uint16_t((n - 1) & 1);
        m.next = uint16_t(n & 1);
        m.x = points[n - 1][0];
        m.y = points[n - 1][1];
        m.colour = uint8_t(n & 1 ? 1 : 2);
        m.number = n;
        ASSERT_TRUE(server(101, moveMade(m)));
    }
    auto* question = popup<PopupMessage>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getAutoCloseSeconds(), 0u);
    // 25 * 40 is 1000 frames; the same popup must still be the newest one afterwards.
    engine->step(25 * 40); // no timer closes it
    ASSERT_EQ(popup<PopupMessage>(), question);
    press(question, PopupLayer::kResultYes);
    // The unary plus prints the byte values as numbers if the check fails.
    EXPECT_EQ(+layer->model().opening().state(0), 4);
    EXPECT_EQ(+layer->model().opening().offerCount(), 7);
}

} // namespace
} // namespace tabletest
