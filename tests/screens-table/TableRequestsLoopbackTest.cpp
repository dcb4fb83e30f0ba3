// Game requests against the loopback game server, with the real table
// window on the headless engine: the player's requests and the scripted
// opponent's answers, the opponent's requests answered through the window's
// questions (or left to their 30 seconds of engine time), and Start through
// the rule panel to Ready and the game's start. The tests read as
// transcripts with exact bodies.

#include "tests/screens-table/TableFixture.h"
#include "tests/screens-table/TableScreenFrames.h"

#include "engine/2d/Menu.h"
#include "engine/2d/Scene.h"
#include "engine/ui/UIButton.h"
#include "net/NetDelegate.h"
#include "screens/table/RuleOptionPanel.h"
#include "screens/table/TableLayer.h"
#include "tests/server/TableBehaviours.h"
#include "tests/server/TableRequestBehaviours.h"
#include "tests/server/TestServer.h"
#include "tests/support/AnswerWait.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/QuietRooms.h"
#include "tests/support/WindowPopupQueue.h"
#include "widgets/PopupMessage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

namespace tabletest {
namespace {

using namespace std::chrono_literals;
using cocos2d::Vec2;

// The table id the window is opened for and the only one the room reports as seated; every request
// body below starts with it, which is why they begin with the bytes 0, 0.
constexpr uint16_t kLoopTable = 0;

// The room as far as one seated window needs it: it sits down, opens the
// window with the own user and the opponent, hands it the table messages
// and carries what it sends.
class RequestsLoopbackRoom : public NetDelegate, public qptest::QuietTableRoom {
public:
    // Only records where the server is; nothing is sent until sitDown.
    RequestsLoopbackRoom(uint16_t port, cocos2d::Scene* scene) : _scene(scene)
    {
        setServerAddress(ServerAddress{TestServer::kHost, port});
    }
    ~RequestsLoopbackRoom() override
    {
        // The network thread is stopped before the window is released, so no message is handed to
        // a window that is going away; the release balances the retain in open.
        stopNetworkThread();
        if (window) window->release();
    }

    void sitDown(uint16_t table, uint16_t chair)
    {
        // The sit-down body is table and chair as 16-bit values, zero-padded to 70 bytes, then a
        // single 1, 71 bytes in all; for table 0, chair 0 that is 70 zeros and a 1, sent as 3/4.
        Bytes request;
        put16(request, table);
        put16(request, chair);
        request.resize(70, 0);
        request.push_back(1);
        sendRequest(3, 4, request.data(), request.size());
    }
    bool pumpUntil(const std::function<bool()>& done)
    {
        // The condition is checked before and after dispatching, so a condition that already holds
        // returns without handling further messages, and one message batch can satisfy it at once.
        return qptest::waitWithoutFrames([&] {
            if (done()) return true;
            dispatchMessages(0.f);
            return done();
        });
    }

    // ITableRoom
    bool sendFromTable(ITableWindow*, uint16_t main, uint16_t sub, const void* body, size_t size) override
    {
        // The window wraps each outgoing message in a 1/1 envelope whose first four bytes carry
        // the real main and sub, low byte first: 200, 0, 14, 0 followed by the body goes out as
        // 200/14 with that body. Any other envelope, or one shorter than four bytes, is refused.
        if (main != 1 || sub != 1 || size < 4) return false;
        const auto* bytes = static_cast<const uint8_t*>(body);
        send(uint16_t(bytes[0] | bytes[1] << 8), uint16_t(bytes[2] | bytes[3] << 8), bytes + 4, size - 4);
        return true;
    }
    void closeTable(uint16_t table) override { closed.push_back(table); }
    bool activateTable(ITableWindow*) override { return true; }
    bool standUp(uint16_t, uint16_t) override { return true; }
    bool promptTablePassword(uint16_t) override { return true; }
    bool isSeatedAtTable(uint16_t table) const override { return window && table == kLoopTable; }
    void setTableTabsShown(bool) override {}
    bool isRoomShown() const override { return true; }
    int roomStage() const override { return 4; }
    uint16_t roomKind() const override { return 3; }
    const tagGameServer& gameServer() const override { return _server; }
    uint8_t requestedTableMode() const override { return 127; }

    TableLayer* window = nullptr;
    // Counts every message reaching onMessage, dropped ones included, so the fixture can compare
    // it with the number of server-to-client lines in the transcript.
    size_t handled = 0;
    std::vector<uint16_t> closed;

protected:
    void onMessage(uint32_t command, const uint8_t* payload, uint16_t size) override
    {
        // Counted before any filtering, so handledAt's comparison also holds for messages that are
        // not forwarded.
        ++handled;
        // The command carries main in its low 16 bits and sub in its high 16: main 200, sub 116
        // arrive as (116 << 16) | 200.
        const uint16_t main = uint16_t(command);
        const uint16_t sub = uint16_t(command >> 16);
        const Bytes body(payload, payload + size);
        // 3/104 ends the sitting down and opens the window; after that, only mains 100 and 200
        // reach it, re-wrapped by wrap and delivered as 1/2, the way table messages come through
        // the room.
        if (main == 3 && sub == 104) return open();
        if ((main != 100 && main != 200) || !window) return;
        const Bytes message = wrap(main, sub, body);
        static_cast<ITableWindow*>(window)->onRoomMessage(kLoopTable, 1, 2, message.data(), message.size());
    }

private:
    void open()
    {
        // Idempotent: a second 3/104 leaves the window as it is.
        if (window) return;
        window = TableLayer::create();
        qptest::WindowPopupQueue::attach(window);
        // Retained so the room keeps its own reference until the destructor; the scene's addChild
        // below is not the only owner.
        window->retain();
        ITableWindow* table = window;
        // Room, table id and room rules are set before the window joins the scene and before any
        // message, so the first messages find them.
        table->setRoom(this);
        table->setTableId(kLoopTable);
        table->setRoomRules(ruleSettingsDefaultBlock());
        _scene->addChild(window, 4);
        UserFields own;
        own.userId = kOwnId;
        own.table = kLoopTable;
        own.chair = 0;
        own.status = 2;
        UserFields other = own;
        other.userId = 900;
        other.chair = 1;
        const Bytes info = tableInfo(kOwnId);
        const Bytes ownRecord = userRecord(own, item(10, utf16(u"我")));
        const Bytes otherRecord = userRecord(other, item(10, utf16(u"对手")));
        // Replays the seating sequence: table info, the own record at chair 0, the opponent (id
        // 900) at chair 1, then 3/104 to finish, all with status 2.
        table->onRoomMessage(kLoopTable, 3, 102, info.data(), info.size());
        table->onRoomMessage(kLoopTable, 4, 100, ownRecord.data(), ownRecord.size());
        table->onRoomMessage(kLoopTable, 4, 100, otherRecord.data(), otherRecord.size());
        table->onRoomMessage(kLoopTable, 3, 104, nullptr, 0);
    }

    cocos2d::Scene* _scene;
    tagGameServer _server{};
};

class TableRequestsLoopback : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        registerTableScreenFrames();
        for (const char* frame :
             {"std_button_yes.png", "std_button_yes_selected.png", "std_button_no.png", "std_button_no_selected.png"})
            qptest::addFrame(frame, 150, 70, cocos2d::Color4B(71, 168, 58, 255));
        scene = cocos2d::Scene::create();
        engine->show(scene);
        server = std::make_unique<TestServer>();
        ASSERT_TRUE(server->isRunning());
        // The server is scripted to seat kOwnId and accept the game option before the room exists,
        // so the first sit-down already gets its answers.
        TableBehaviours::seatClient(*server, kOwnId);
        TableBehaviours::acceptGameOption(*server);
        room = std::make_unique<RequestsLoopbackRoom>(server->port(), scene);
    }
    void TearDown() override
    {
        // The room goes first, stopping its thread and releasing the window while the server is
        // still up; the single step lets the engine process that release.
        room.reset();
        server->stop();
        engine->step(1);
        EngineTest::TearDown();
    }

    // Seated at table 0 chair 0 against 对手 in a game of `stones` moves
    // that the server runs; the transcript so far is left behind.
    TableModel& seatAndPlay(const TableRequestBehaviours::Answers& answers, int stones)
    {
        // The game uses rule block (6, 6), and the opponent answers from kReplies; answerRequests
        // scripts how the opponent treats the next requests.
        game = TableBehaviours::playGame(*server, TableBehaviours::ruleBlock(6, 6), kReplies);
        TableRequestBehaviours::answerRequests(*server, game, answers);
        room->sitDown(kLoopTable, 0);
        // Waits for the window and at least three handled messages.
        EXPECT_TRUE(room->pumpUntil([&] { return room->window && room->handled >= 3; }));
        TableModel& model = room->window->model();
        // An empty 100/2 from the server starts the game, which the model reports as game state 1.
        server->send(100, 2, {});
        EXPECT_TRUE(room->pumpUntil([&] { return model.gameState() == 1; }));
        for (int i = 0; i < stones / 2; ++i) {
            // Each click at (i, 7) is followed by the opponent's reply at (i, 8), so the move
            // count grows by two per round; 6 stones means three clicks and six moves, and the
            // seven replies cover up to 14 stones.
            model.onBoardClick(uint8_t(i), 7);
            EXPECT_TRUE(room->pumpUntil([&] { return model.game().GetMoveCount() == 2 * (i + 1); }));
        }
        // Later transcript checks start here, so they see only the requests a test makes.
        from = server->transcript().size();
        return model;
    }
    // The lines from `from` on once `line` has arrived at the server or the client.
    Lines transcriptUntil(const std::string& last)
    {
        // Waits until the last line is `last` and the client has handled as many messages as there
        // are S>C lines, so the window's reaction is applied before the test reads the model. On
        // timeout, the lines so far are returned for the EXPECT to show.
        room->pumpUntil([&] {
            const Lines all = server->transcript();
            return all.size() > from && all.back() == last && room->handled >= handledAt(all);
        });
        const Lines all = server->transcript();
        // min keeps the start inside the transcript if `from` is past its end.
        return Lines(all.begin() + long(std::min(from, all.size())), all.end());
    }
    size_t handledAt(const Lines& all) const
    {
        size_t toClient = 0;
        // rfind at position 0 tests only for the "S>C" prefix.
        for (const std::string& line : all) toClient += line.rfind("S>C", 0) == 0 ? 1 : 0;
        return toClient;
    }
    Bytes lastBody(uint16_t main, uint16_t sub) const
    {
        const auto messages = server->received(main, sub);
        // The body of the last such message the server received, or empty if none arrived.
        return messages.empty() ? Bytes{} : messages.back().payload;
    }
    PopupMessage* question() const
    {
        for (cocos2d::Node* child : room->window->getChildren())
            if (auto* popup = dynamic_cast<PopupMessage*>(child)) return popup;
        return nullptr;
    }
    void tapYes(PopupLayer* popup)
    {
        // 25 frames let the popup finish opening before its yes item is clicked at its centre in
        // world space; two more process the click.
        engine->step(25);
        cocos2d::Node* item = popup->getButtonMenu()->getChildByTag(PopupLayer::kResultYes);
        ASSERT_NE(item, nullptr);
        const cocos2d::Size size = item->getContentSize();
        engine->click(item->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
        engine->step(2);
    }

    // The opponent answers each client move along row 8.
    const std::vector<std::array<uint8_t, 3>> kReplies = {{0, 8, 2}, {1, 8, 2}, {2, 8, 2}, {3, 8, 2},
                                                          {4, 8, 2}, {5, 8, 2}, {6, 8, 2}};
    cocos2d::Scene* scene = nullptr;
    std::unique_ptr<TestServer> server;
    std::unique_ptr<RequestsLoopbackRoom> room;
    std::shared_ptr<TableBehaviours::TableGame> game;
    size_t from = 0;
};

TEST_F(TableRequestsLoopback, ADrawOfferedIsRefusedThenAccepted)
{
    TableModel& model = seatAndPlay({}, 6);
    model.requests().onDrawButton();
    // The request body is only the table id, as the check below shows; the opponent's 200/116 is a
    // refusal, and the game state stays 1.
    model.requests().confirmCommand(TableConfirm::Draw, PopupLayer::kResultYes);
    EXPECT_EQ(transcriptUntil("S>C 200/116 (2)"), (Lines{"C>S 200/14 (2)", "S>C 200/116 (2)"}));
    EXPECT_EQ(lastBody(200, 14), (Bytes{0, 0}));
    EXPECT_EQ(model.gameState(), 1);

    // With the first answer now true, the same draw request gets 200/118 with a 115-byte body, and
    // the game ends in state 2.
    TableRequestBehaviours::answerRequests(*server, game, {true, false, false});
    from = server->transcript().size();
    model.requests().confirmCommand(TableConfirm::Draw, PopupLayer::kResultYes);
    EXPECT_EQ(transcriptUntil("S>C 200/118 (115)"), (Lines{"C>S 200/14 (2)", "S>C 200/118 (115)"}));
    EXPECT_EQ(model.gameState(), 2);
}

TEST_F(TableRequestsLoopback, AnUndoIsDoneThenRefused)
{
    TableModel& model = seatAndPlay({false, true, false}, 8);
    model.requests().onUndoButton(); // 8 moves: the dialog [6, 7]
    // The body is the table id and the chosen number: {0, 0, 7}. The accepted answer, 200/114,
    // takes both the client's game and the server's down to six moves, with chair 0 to move.
    model.requests().numberChosen(TableNumberEntry::UndoTo, PopupLayer::kResultOk, 7);
    EXPECT_EQ(transcriptUntil("S>C 200/114 (20)"), (Lines{"C>S 200/12 (3)", "S>C 200/114 (20)"}));
    EXPECT_EQ(lastBody(200, 12), (Bytes{0, 0, 7}));
    ASSERT_TRUE(room->pumpUntil([&] { return model.game().GetMoveCount() == 6; }));
    EXPECT_EQ(model.turnChair(), 0);
    EXPECT_EQ(game->moves.size(), 6u);

    // All answers false: the next undo, to 6, gets 200/113, and the six moves stay.
    TableRequestBehaviours::answerRequests(*server, game, {false, false, false});
    from = server->transcript().size();
    model.requests().numberChosen(TableNumberEntry::UndoTo, PopupLayer::kResultOk, 6);
    EXPECT_EQ(transcriptUntil("S>C 200/113 (3)"), (Lines{"C>S 200/12 (3)", "S>C 200/113 (3)"}));
    EXPECT_EQ(model.game().GetMoveCount(), 6);
}

TEST_F(TableRequestsLoopback, ACancellationIsRefusedThenDone)
{
    TableModel& model = seatAndPlay({}, 6);
    // confirmCommand is called directly, without a button press; the first answer is refused with
    // 200/121.
    model.requests().confirmCommand(TableConfirm::Cancel, PopupLayer::kResultYes);
    EXPECT_EQ(transcriptUntil("S>C 200/121 (2)"), (Lines{"C>S 200/22 (2)", "S>C 200/121 (2)"}));
    EXPECT_EQ(model.gameState(), 1);

    // With the third answer true, the same request gets 200/122, and the game state becomes 4.
    TableRequestBehaviours::answerRequests(*server, game, {false, false, true});
    from = server->transcript().size();
    model.requests().confirmCommand(TableConfirm::Cancel, PopupLayer::kResultYes);
    EXPECT_EQ(transcriptUntil("S>C 200/122 (4)"), (Lines{"C>S 200/22 (2)", "S>C 200/122 (4)"}));
    EXPECT_EQ(model.gameState(), 4);
}

TEST_F(TableRequestsLoopback, TimeIsAddedAndAResignationEndsTheGame)
{
    TableModel& model = seatAndPlay({}, 6);
    const int32_t before = model.clocks().sideClock(1);
    model.requests().numberChosen(TableNumberEntry::AddTime, PopupLayer::kResultOk, 5);
    EXPECT_EQ(transcriptUntil("S>C 200/111 (15)"), (Lines{"C>S 200/11 (3)", "S>C 200/111 (15)"}));
    EXPECT_EQ(lastBody(200, 11), (Bytes{0, 0, 5}));
    // The chosen 5 grows chair 1's clock by 5 × 60 × 1000 = 300000.
    EXPECT_EQ(model.clocks().sideClock(1), before + 300000);

    from = server->transcript().size();
    model.requests().onResignButton();
    model.requests().confirmCommand(TableConfirm::Resign, PopupLayer::kResultYes);
    EXPECT_EQ(transcriptUntil("S>C 200/118 (115)"), (Lines{"C>S 200/17 (2)", "S>C 200/118 (115)"}));
    EXPECT_EQ(model.gameState(), 2);
    // After a resignation, 0xFFFF is the turn chair: no one is to move.
    EXPECT_EQ(model.turnChair(), 0xFFFF);
}

TEST_F(TableRequestsLoopback, TheOpponentsRequestsAreAnsweredThroughTheWindow)
{
    TableModel& model = seatAndPlay({}, 6);
    // An undo request answered yes.
    server->send(200, 112, TableRequestBehaviours::undoRequest(kLoopTable, 1, 5));
    ASSERT_TRUE(room->pumpUntil([&] { return question() != nullptr; }));
    tapYes(question());
    EXPECT_EQ(transcriptUntil("C>S 200/13 (4)"), (Lines{"S>C 200/112 (5)", "C>S 200/13 (4)"}));
    EXPECT_EQ(lastBody(200, 13), (Bytes{0, 0, 5, 1}));
    // Lets the answered question close before the next one arrives.
    engine->step(10);

    // A draw offer left alone: refused when its 30 seconds are over.
    from = server->transcript().size();
    server->send(200, 115, TableRequestBehaviours::chairRequest(kLoopTable, 1));
    ASSERT_TRUE(room->pumpUntil([&] { return question() != nullptr; }));
    // The step counts go at 25 frames a second: after 29 seconds nothing has been answered, and
    // two more seconds pass the 30-second limit.
    engine->step(25 * 29);
    ASSERT_TRUE(server->received(200, 15).empty());
    engine->step(25 * 2);
    EXPECT_EQ(transcriptUntil("C>S 200/15 (3)"), (Lines{"S>C 200/115 (4)", "C>S 200/15 (3)"}));
    // The timed-out answer carries 0, a refusal, and the game goes on in state 1.
    EXPECT_EQ(lastBody(200, 15), (Bytes{0, 0, 0}));
    EXPECT_EQ(model.gameState(), 1);
}

TEST_F(TableRequestsLoopback, StartOpensTheRulePanelWhoseOkSendsReadyAndTheGameStarts)
{
    // Rule block (6, 7) with no replies: the game only has to start.
    game = TableBehaviours::playGame(*server, TableBehaviours::ruleBlock(6, 7), {});
    room->sitDown(kLoopTable, 0);
    ASSERT_TRUE(room->pumpUntil([&] { return room->window && room->handled >= 3; }));
    TableLayer* window = room->window;
    from = server->transcript().size();

    window->model().requests().openStartPanel();
    RuleOptionPanel* panel = window->ruleOptionPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    engine->step(2);
    const cocos2d::Size size = panel->okButton()->getContentSize();
    engine->click(panel->okButton()->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    // The panel hides as soon as OK is clicked, before the server has answered.
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(transcriptUntil("S>C 200/100 (117)"), (Lines{"C>S 100/2 (115)", "S>C 200/100 (117)"}));
    ASSERT_TRUE(room->pumpUntil([&] { return window->model().gameState() == 1; }));

    // {table id, 0, 0, the block}: the room's default block, no wager.
    const Bytes ready = lastBody(100, 2);
    // Four bytes of table id and zeros, then the rule block.
    ASSERT_EQ(ready.size(), 115u);
    EXPECT_EQ(Bytes(ready.begin(), ready.begin() + 4), (Bytes{0, 0, 0, 0}));
    TableRuleBlock sent;
    std::memcpy(&sent, ready.data() + 4, sizeof sent);
    // Unary + promotes the small integer fields so that gtest compares and prints them as numbers,
    // not characters.
    EXPECT_EQ(+sent.gameMode, 6);
    EXPECT_EQ(+sent.rule, 1);
    EXPECT_EQ(+sent.wagerAmount, 0);
    EXPECT_EQ(+sent.reserved1, -1);
}

} // namespace
} // namespace tabletest
