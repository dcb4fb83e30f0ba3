// The society chat's shared games and records end to end: the plaza on the
// loopback plaza server, the chat on a loopback server of its own and the
// room on a loopback game server. "前往观看" on another member's game share
// asks the game server for exactly the shared table and opens its window;
// tables and servers the player cannot reach ask for nothing. A record shared
// from the records panel without a comment goes out as one bare share. Who is
// online, and the lines of the visit kept when the player leaves his society.

#include "LoopbackRoom.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/support/TestBytes.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/BoundedText.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/MenuItem.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEditBox.h"
#include "engine/ui/UIListView.h"
#include "features/records/ManualPanel.h"
#include "features/society/SocietyChatRules.h"
#include "features/society/SocietyListControls.h"
#include "features/society/SocietyPanel.h"
#include "screens/table/TableLayer.h"
#include "tests/screens-room/QuietRoomHost.h"
#include "tests/server/Behaviour.h"
#include "tests/server/LoginBehaviours.h"
#include "tests/server/RecordBehaviours.h"
#include "tests/server/SocietyBehaviours.h"
#include "tests/server/TableBehaviours.h"
#include "tests/support/WindowPopupQueue.h"
#include "widgets/PopupLayer.h"
#include "widgets/PopupMenu.h"
#include "widgets/PopupStringEdit.h"
#include "widgets/QuickMessageLayer.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>

using namespace plazahub;
using namespace cocos2d;

namespace {

// The main scene's side of the room: table windows from the table screen,
// popups on the scene.
class ChatWatchRoomHost : public QuietRoomHost {
public:
    void addPopup(PopupLayer* popup) override
    {
        if (scene) scene->addChild(popup, 2000);
    }
    ITableWindow* createTableWindow() override
    {
        TableLayer* window = TableLayer::create();
        qptest::WindowPopupQueue::attach(window);
        return window;
    }

    Node* scene = nullptr;
};

constexpr uint32_t kChatSociety = 4242;
constexpr uint16_t kRoomServer = 3; // the server id enterLoopbackRoom gives its room
constexpr uint16_t kOtherServer = 5;
constexpr uint16_t kUnlistedServer = 9;

class SocietyChatHub : public PlazaHubTest {
protected:
    TestServer chatServer;
    TestServer game;
    TestServer otherGame;
    ChatWatchRoomHost roomHost;
    RoomLayer* room = nullptr;
    std::array<tagGameServer, 2> listed{};

    void SetUp() override
    {
        PlazaHubTest::SetUp();
        ASSERT_TRUE(restest::useBuiltResources());
        roomHost.scene = scene;
        tagGlobalUserData& own = global->globalUserInfo.user();
        own.societyId = kChatSociety;
        own.societyRole = 1;
        // The official list: the room's server and another one; 9 is not in it.
        const std::pair<uint16_t, uint16_t> servers[2] = {{kRoomServer, game.port()}, {kOtherServer, otherGame.port()}};
        std::lock_guard<std::mutex> lock(host.serverListMutex());
        for (size_t i = 0; i < listed.size(); ++i) {
            listed[i].serverId = servers[i].first;
            listed[i].serverKind = 3;
            listed[i].port = servers[i].second;
            storeBoundedText(listed[i].serverAddress, 32, u"127.0.0.1");
            storeBoundedText(listed[i].serverName, 32, u"新手房");
            host.serverList().Add(&listed[i]);
        }
    }
    void TearDown() override
    {
        if (room) room->connection().stopNetworkThread();
        {
            std::lock_guard<std::mutex> lock(host.serverListMutex());
            host.serverList().RemoveAll();
        }
        PlazaHubTest::TearDown();
    }

    // The plaza, then the society panel opened by its building: the chat logs on.
    SocietyPanel* openChat()
    {
        SocietyBehaviours::answerMySociety(plazaServer,
                                           SocietyBehaviours::mySociety(kChatSociety, u"黑白社", 1, 0, u"周六集训"));
        if (!makePlaza()) return nullptr;
        SocietyPanel* panel = plaza->getSocietyPanel();
        panel->chat().setChatAddress(TestServer::kHost, chatServer.port());
        engine->step();
        press(plaza->map().getMapButton(4));
        if (!chatServer.waitForMessage(30, 100)) return nullptr;
        return panel;
    }
    // A room on the game server, hidden until the plaza enters it; the server
    // stands the player in it during the logon and answers watch requests.
    void prepareRoom(TestServer& server)
    {
        room = RoomLayer::create();
        ASSERT_NE(room, nullptr);
        room->setHost(&roomHost);
        room->setVisible(false);
        scene->addChild(room, -1); // the plaza's panels stay in front
        plaza->setGameRoom(room);
        server.on(1, 1,
                  Behaviour()
                      .reply(1, 100, Bytes(8, 0))
                      .reply(2, 101, roomFields({{10, 2}, {2, 2}, {3, 2}, {0, 4}}))
                      .reply(3, 100, roomUserEntered(kOwnId, u"棋手"))
                      .reply(1, 102));
        TableBehaviours::seatClient(server, kOwnId);
    }
    void press(Node* node, const qptest::WaitSite& site = {})
    {
        ASSERT_NE(node, nullptr);
        engine->clickOn(node, site);
        engine->step();
    }
    static Bytes event(uint32_t id, uint8_t kind, uint32_t sender, uint32_t recordId, uint16_t server, uint16_t table,
                       const std::u16string& text)
    {
        SocietyBehaviours::ChatEvent event;
        event.id = id;
        event.kind = kind;
        event.hour = 21;
        event.minute = 7;
        event.sender = sender;
        event.society = kChatSociety;
        event.role = 1;
        event.memberLevel = 0;
        event.nickname = sender == kOwnId ? u"棋手" : u"甲";
        event.recordId = recordId;
        event.server = server;
        event.table = table;
        event.text = text;
        return SocietyBehaviours::chatEvent(event);
    }
    // Member 100 shares his game on that server and table; the row lands on top.
    void gameShared(SocietyPanel* panel, uint32_t id, uint16_t server, uint16_t table)
    {
        SocietyEventListControl* events = panel->lists().eventList;
        const int before = events->getItemCount();
        chatServer.send(30, 105, event(id, 1, 100, 0, server, table, u"我正在新手房房间游戏！"));
        ASSERT_TRUE(settle([&] { return events->getItemCount() == before + 1; }));
        ASSERT_EQ(+events->getItem(0)->eventId, id);
        engine->step();
    }
    // The top row pressed: its menu on the panel.
    PopupMenu* openTopRowMenu(SocietyPanel* panel)
    {
        press(panel->lists().eventList->getItems().at(0));
        for (Node* child : panel->getChildren())
            if (auto* menu = dynamic_cast<PopupMenu*>(child)) return menu;
        return nullptr;
    }
    void chooseWatch(PopupMenu* menu)
    {
        ASSERT_NE(menu, nullptr);
        wait(0.5f);
        Node* item = menu->getButtonMenu()->getChildByTag(kSocietyEventWatch);
        ASSERT_NE(item, nullptr) << "another member's game share offers 前往观看";
        press(item);
    }
    // The watch requests and their answers on the game server since mark.
    static Lines watchLines(const TestServer& server, size_t mark)
    {
        Lines lines;
        const Lines all = server.transcript();
        for (size_t i = mark; i < all.size(); ++i)
            if (all[i].find(" 3/2 ") != std::string::npos || all[i].find(" 3/104 ") != std::string::npos)
                lines.push_back(all[i]);
        return lines;
    }
    SocietyPanel* chatWithThreeLines();
    void expectLinesKept();
    // Until the panel's toasts have faded.
    bool toastsGone(SocietyPanel* panel, const char* text)
    {
        for (int i = 0; i < 10 && qptest::findLabel(panel, text); ++i) wait(0.5f);
        return qptest::findLabel(panel, text) == nullptr;
    }
};

TEST_F(SocietyChatHub, InTheRoomOfTheSharedGameTheChosenTableIsWatchedAndNothingElseIsAsked)
{
    SocietyPanel* panel = openChat();
    ASSERT_NE(panel, nullptr);
    TableBehaviours::seatClient(game, kOwnId);
    room = enterLoopbackRoom(scene, plaza, game, kOwnId, [this](auto done) { return settle(done); });
    ASSERT_NE(room, nullptr);
    room->setHost(&roomHost);
    room->setLocalZOrder(-1);
    ASSERT_EQ(room->roomTableCount(), 10);
    const size_t mark = game.transcript().size();

    struct Refusal {
        const char* name;
        uint16_t server;
        uint16_t table;
        const char* toast;
    };
    const Refusal refusals[] = {
        {"a table past the room's ten", kRoomServer, 10, nullptr},
        {"a table far past them", kRoomServer, 0xFFFE, nullptr},
        {"the room itself", kRoomServer, 0xFFFF, "您已经在这里了！"},
        {"a listed server of another room", kOtherServer, 2, "请先退出当前房间！"},
        {"a server not in the official list", kUnlistedServer, 2, "请先退出当前房间！"},
    };
    uint32_t id = 700;
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        ASSERT_NO_FATAL_FAILURE(gameShared(panel, ++id, refusal.server, refusal.table));
        ASSERT_NO_FATAL_FAILURE(chooseWatch(openTopRowMenu(panel)));
        settleFor(std::chrono::milliseconds(100));
        EXPECT_TRUE(panel->isVisible());
        if (refusal.toast) {
            EXPECT_NE(qptest::findLabel(panel, refusal.toast), nullptr);
            EXPECT_TRUE(toastsGone(panel, refusal.toast));
        } else {
            for (Node* child : panel->getChildren())
                EXPECT_EQ(dynamic_cast<QuickMessageLayer*>(child), nullptr) << "no toast either";
        }
    }
    EXPECT_TRUE(game.received(3, 2).empty());
    EXPECT_EQ(otherGame.sessionCount(), 0);
    EXPECT_EQ(room->tableWindows().findTable(10), nullptr);

    // Table 5 of the room: the menu keeps what it needs while a new chat
    // logon empties the stream under it.
    ASSERT_NO_FATAL_FAILURE(gameShared(panel, ++id, kRoomServer, 4));
    PopupMenu* menu = openTopRowMenu(panel);
    ASSERT_NE(menu, nullptr);
    panel->chat().chatLogon();
    ASSERT_TRUE(chatServer.waitForMessage(30, 100, 2));
    EXPECT_EQ(panel->lists().eventList->getItemCount(), 0);
    ASSERT_NO_FATAL_FAILURE(chooseWatch(menu));
    ASSERT_TRUE(game.waitForMessage(3, 2));
    const Bytes request = game.received(3, 2).at(0).payload;
    ASSERT_EQ(request.size(), 71u);
    EXPECT_EQ(toHex(Bytes(request.begin(), request.begin() + 4)), "04000000") << "table 4, chair 0";
    ASSERT_TRUE(settle([&] { return room->tableWindows().findTable(4) != nullptr; }));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(watchLines(game, mark), (Lines{"C>S 3/2 (71)", "S>C 3/104 (35)"}));
    room->setLocalZOrder(1);
    wait(0.5f);
    engine->screenshot("society_chat_watched_table");
}

// Outside a room the share walks into the room of its server, and the room
// watches the table once it stands in it.
TEST_F(SocietyChatHub, FromThePlazaASharedGameEntersItsRoomAndWatchesTheTable)
{
    SocietyPanel* panel = openChat();
    ASSERT_NE(panel, nullptr);
    ASSERT_NO_FATAL_FAILURE(prepareRoom(otherGame));

    // A server the official list does not have: nothing at all.
    ASSERT_NO_FATAL_FAILURE(gameShared(panel, 800, kUnlistedServer, 2));
    ASSERT_NO_FATAL_FAILURE(chooseWatch(openTopRowMenu(panel)));
    settleFor(std::chrono::milliseconds(200));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(room->isRoomShown());
    EXPECT_EQ(game.sessionCount() + otherGame.sessionCount(), 0);

    ASSERT_NO_FATAL_FAILURE(gameShared(panel, 801, kOtherServer, 2));
    ASSERT_NO_FATAL_FAILURE(chooseWatch(openTopRowMenu(panel)));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(plaza->getCurrentPanel(), PlazaPanelId::None);
    EXPECT_TRUE(room->isRoomShown());
    // The room's messages come in over frames: the pending table is watched once it stands in the room.
    ASSERT_TRUE(settle([&] { return !otherGame.received(3, 2).empty(); }));
    const Bytes request = otherGame.received(3, 2).at(0).payload;
    ASSERT_EQ(request.size(), 71u);
    EXPECT_EQ(toHex(Bytes(request.begin(), request.begin() + 4)), "02000000") << "table 2, chair 0";
    ASSERT_TRUE(settle([&] { return room->tableWindows().findTable(2) != nullptr; }));
    EXPECT_EQ(watchLines(otherGame, 0), (Lines{"C>S 3/2 (71)", "S>C 3/104 (35)"}));
    EXPECT_EQ(game.sessionCount(), 0);
}

TEST_F(SocietyChatHub, FromThePlazaATableTheEnteredRoomDoesNotHaveIsNotAskedFor)
{
    SocietyPanel* panel = openChat();
    ASSERT_NE(panel, nullptr);
    ASSERT_NO_FATAL_FAILURE(prepareRoom(otherGame));
    ASSERT_NO_FATAL_FAILURE(gameShared(panel, 802, kOtherServer, 12));
    ASSERT_NO_FATAL_FAILURE(chooseWatch(openTopRowMenu(panel)));
    ASSERT_TRUE(settle([&] { return room->getStage() == RoomLayer::kStageInRoom && room->getOwnUserItem(); }));
    settleFor(std::chrono::milliseconds(300));
    EXPECT_EQ(room->roomTableCount(), 10);
    EXPECT_TRUE(otherGame.received(3, 2).empty()) << "a room of ten tables has no table 13";
    EXPECT_EQ(room->tableWindows().findTable(12), nullptr);
}

// Who is online, as the chat server says after the member list: every
// answer starts from no marks; one that is not whole ids changes nothing.
TEST_F(SocietyChatHub, EachOnlineAnswerMarksItsMembersAfreshAndARaggedOneChangesNothing)
{
    namespace sob = SocietyBehaviours;
    plazaServer.on(4, 505,
                   Behaviour()
                       .reply(4, 505,
                              [] {
                                  Bytes rows;
                                  for (const Bytes& row : {sob::member(100, u"甲", 1), sob::member(101, u"乙", 0),
                                                           sob::member(102, u"丙", 0)})
                                      rows.insert(rows.end(), row.begin(), row.end());
                                  return rows;
                              }())
                       .reply(4, 506));
    SocietyPanel* panel = openChat();
    ASSERT_NE(panel, nullptr);
    press(panel->pageWidgets().societySubTabs[int(ISocietyView::Node::member)]);
    SocietyMemberListControl* members = panel->lists().memberList;
    ASSERT_TRUE(settle([&] { return members->getItemCount() == 3; }));
    ASSERT_TRUE(chatServer.waitForMessage(30, 101));
    auto marks = [&] {
        std::string shown;
        for (int row = 0; row < 3; ++row)
            shown += qptest::findLabel(members->getItems().at(size_t(row)), "在线") ? '+' : '-';
        return shown;
    };
    struct Answer {
        Bytes body;
        const char* marks;
    };
    const Answer answers[] = {
        {Bytes{100, 0, 0, 0, 101, 0, 0, 0}, "++-"},
        {Bytes{102, 0, 0, 0, 100, 0}, "++-"}, // six bytes
        {Bytes{102, 0}, "++-"},
        {Bytes{102, 0, 0, 0}, "--+"},
        {Bytes{}, "--+"},
    };
    SocietyEventListControl* events = panel->lists().eventList;
    uint32_t line = 600;
    for (const Answer& answer : answers) {
        // A chat line after the answer: once it is listed, the answer has been read.
        const int listed = events->getItemCount();
        chatServer.send(30, 101, answer.body);
        chatServer.send(30, 103, event(++line, 0, 100, 0, 0, 0xFFFF, u"在"));
        ASSERT_TRUE(settle([&] { return events->getItemCount() == listed + 1; }));
        EXPECT_EQ(marks(), answer.marks) << answer.body.size() << " bytes";
    }
}

// The chat open with one stored line from the logon, then this visit's two:
// another member's, and the player's own, typed, sent and echoed.
SocietyPanel* SocietyChatHub::chatWithThreeLines()
{
    chatServer.on(30, 100, Behaviour().reply(30, 102, event(501, 0, 100, 0, 0, 0xFFFF, u"大家好")));
    SocietyPanel* panel = openChat();
    if (!panel) return nullptr;
    SocietyEventListControl* events = panel->lists().eventList;
    if (!settle([&] { return events->getItemCount() == 1; })) return nullptr;
    chatServer.send(30, 103, event(502, 0, 100, 0, 0, 0xFFFF, u"晚上比赛"));
    if (!settle([&] { return events->getItemCount() == 2; })) return nullptr;
    press(panel->pageWidgets().chatEditBox);
    engine->typeText("我也来");
    press(panel->pageWidgets().sendButton);
    if (!chatServer.waitForMessage(30, 103)) return nullptr;
    chatServer.send(30, 103, event(503, 0, kOwnId, 0, 0, 0xFFFF, u"我也来"));
    if (!settle([&] { return events->getItemCount() == 3; })) return nullptr;
    return panel;
}

// The three lines, newest first, in the history of the society left.
void SocietyChatHub::expectLinesKept()
{
    std::vector<tagRTSocietyEventInfo> kept;
    EXPECT_EQ(loadSocietyChatHistory(societyChatHistoryPath(getUserDataPath(), kChatSociety), kept), 503u);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(+kept[0].sender.userId, kOwnId);
    EXPECT_EQ(boundedText(kept[0].text, kept[0].textLength), u"我也来");
    EXPECT_EQ(+kept[1].eventId, 502u);
    EXPECT_EQ(+kept[2].eventId, 501u);
}

// Leaving clears the player's society before the panel hides: the lines of
// this visit are kept under the society left, where rejoining finds them.
TEST_F(SocietyChatHub, LeavingTheSocietyKeepsThisVisitsLinesUnderItsId)
{
    plazaServer.on(4, 541, Behaviour().reply(4, 541));
    SocietyPanel* panel = chatWithThreeLines();
    ASSERT_NE(panel, nullptr);

    // 退出棋社 on page 1, then yes on its question.
    ASSERT_TRUE(settle([&] { return qptest::isShown(panel->pageWidgets().quitButton); }));
    wait(0.5f);
    press(panel->pageWidgets().quitButton);
    PopupLayer* question = nullptr;
    for (Node* child : scene->getChildren())
        if (auto* popup = dynamic_cast<PopupLayer*>(child)) question = popup;
    ASSERT_NE(question, nullptr);
    wait(0.5f); // the scale-in
    ASSERT_TRUE(qptest::textDrawn(*engine, qptest::findLabel(question, "你确定要 [ 退出棋社 ] 吗？")));
    press(question->getButtonMenu()->getChildByTag(PopupLayer::kResultYes));
    ASSERT_TRUE(plazaServer.waitForMessage(4, 541));
    EXPECT_EQ(toHex(plazaServer.received(4, 541).at(0).payload), "921000004d000000") << "society 4242, user 77";
    const tagGlobalUserData& own = global->globalUserInfo.user();
    ASSERT_TRUE(settle([&] { return own.societyId == 0 && !panel->isVisible(); }));
    expectLinesKept();
}

// Expelled meanwhile: page 1 asked again learns the player has no society,
// and closing the panel afterwards still finds the lines kept.
TEST_F(SocietyChatHub, ASocietyGoneFromTheOwnRecordKeepsThisVisitsLinesUnderItsId)
{
    SocietyPanel* panel = chatWithThreeLines();
    ASSERT_NE(panel, nullptr);
    SocietyBehaviours::answerMySociety(plazaServer, SocietyBehaviours::mySociety(0, u"", 0));
    const size_t asked = plazaServer.received(4, 500).size();
    press(panel->getTab(SocietyPanel::kRankingPage));
    press(panel->getTab(SocietyPanel::kOwnSocietyPage));
    ASSERT_TRUE(plazaServer.waitForMessage(4, 500, asked + 1));
    const tagGlobalUserData& own = global->globalUserInfo.user();
    ASSERT_TRUE(settle([&] { return own.societyId == 0; }));
    ASSERT_TRUE(panel->isVisible());
    press(panel->getCloseButton());
    ASSERT_FALSE(panel->isVisible());
    expectLinesKept();
}

// A history cut inside its last slot loads nothing: the logon carries 0 and
// the stream holds only what the server sends. The cut file is kept beside
// the history as ".bad", byte for byte, and hiding the panel writes a fresh
// history instead of going over it.
TEST_F(SocietyChatHub, ACutHistoryIsKeptAsideAndTheNextSaveStartsAfresh)
{
    const std::string history = societyChatHistoryPath(getUserDataPath(), kChatSociety);
    std::filesystem::create_directories(getUserDataPath() + "society");
    std::vector<tagRTSocietyEventInfo> stored(3);
    for (uint32_t i = 0; i < 3; ++i) {
        const Bytes wire = event(403 - i, 0, 100, 0, 0, 0xFFFF, u"旧话");
        ASSERT_TRUE(decodeSocietyEvent(wire.data(), uint16_t(wire.size()), stored[i]));
    }
    ASSERT_TRUE(saveSocietyChatHistory(history, stored));
    std::filesystem::resize_file(history, 2 * kSocietyEventSlot + 50);
    const Bytes cut = qptest::fileBytes(history);
    ASSERT_EQ(cut.size(), 2 * kSocietyEventSlot + 50);

    chatServer.on(30, 100, Behaviour().reply(30, 102, event(701, 0, 100, 0, 0, 0xFFFF, u"新话")));
    SocietyPanel* panel = openChat();
    ASSERT_NE(panel, nullptr);
    const Bytes logon = chatServer.received(30, 100).at(0).payload;
    EXPECT_EQ(toHex(Bytes(logon.end() - 4, logon.end())), "00000000") << "nothing loaded";
    ASSERT_TRUE(settle([&] { return panel->lists().eventList->getItemCount() == 1; }));
    EXPECT_EQ(+panel->lists().eventList->getItem(0)->eventId, 701u);
    EXPECT_FALSE(std::filesystem::exists(history));
    EXPECT_EQ(qptest::fileBytes(history + ".bad"), cut) << "kept aside whole";

    press(panel->getCloseButton());
    ASSERT_FALSE(panel->isVisible());
    EXPECT_EQ(std::filesystem::file_size(history), kSocietyEventSlot);
    std::vector<tagRTSocietyEventInfo> kept;
    EXPECT_EQ(loadSocietyChatHistory(history, kept), 701u);
    EXPECT_EQ(qptest::fileBytes(history + ".bad"), cut) << "the save wrote beside it";
}

// The records panel's share with the comment left empty: one bare 30/106,
// no logon before it, and its echo lands in the stream with the toast.
TEST_F(SocietyChatHub, ARecordSharedWithoutACommentGoesAsOneBareShareAndItsEchoLands)
{
    namespace rb = RecordBehaviours;
    plazaServer.on(6, 101,
                   Behaviour().reply(6, 101, rb::list({rb::row(31, u"棋手", u"对手", u"2026-12-01 20:15", 310)})));
    plazaServer.on(6, 104, Behaviour().reply(6, 104, rb::record(u"黑胜", u"HhPxIiJjKk")));
    ASSERT_NE(makePlaza(), nullptr);
    SocietyPanel* society = plaza->getSocietyPanel();
    society->chat().setChatAddress(TestServer::kHost, chatServer.port());
    plaza->switchPanel(PlazaPanelId::Manual);
    engine->step();
    ManualPanel* records = plaza->getManualPanel();
    press(records->getButton(ManualPanel::kMyRecords));
    ASSERT_TRUE(settle([&] { return records->getOnlineList()->getItemCount() == 1; }));
    wait(0.5f);
    press(records->getOnlineList()->getItems().at(0));
    ASSERT_TRUE(settle([&] { return records->getSelectedRecord() == 31u; }));

    press(records->getButton(ManualPanel::kShare));
    PopupStringEdit* prompt = nullptr;
    for (Node* child : scene->getChildren())
        if (auto* edit = dynamic_cast<PopupStringEdit*>(child)) prompt = edit;
    ASSERT_NE(prompt, nullptr);
    EXPECT_FALSE(society->isVisible());
    wait(0.5f);
    EXPECT_TRUE(qptest::textDrawn(*engine, qptest::findLabel(prompt, "可以输入棋谱说明")));
    EXPECT_EQ(prompt->getButtonMenu()->getChildByTag(PopupLayer::kResultCancel), nullptr) << "no cancel";
    press(prompt->getButtonMenu()->getChildByTag(PopupLayer::kResultOk));

    ASSERT_TRUE(chatServer.waitForMessage(30, 106));
    const Bytes share = chatServer.received(30, 106).at(0).payload;
    ASSERT_EQ(share.size(), 44u);
    EXPECT_EQ(toHex(Bytes(share.begin(), share.begin() + 8)), "4d00000092100000") << "user 77, society 4242";
    EXPECT_EQ(toHex(Bytes(share.begin() + 38, share.end())), "1f0000000000") << "record 31, no text";

    chatServer.send(30, 106, event(900, 2, kOwnId, 31, 0, 0xFFFF, u""));
    ASSERT_TRUE(settle([&] { return society->lists().eventList->getItemCount() == 1; }));
    engine->step();
    EXPECT_EQ(+society->lists().eventList->getItem(0)->recordId, 31u);
    EXPECT_NE(qptest::findLabel(society->lists().eventList, "分享了棋谱"), nullptr);
    EXPECT_NE(qptest::findLabel(plaza, "成功分享到棋社！"), nullptr);
    settleFor(std::chrono::milliseconds(100));
    EXPECT_EQ(chatServer.transcript(), (Lines{"C>S 30/106 (44)", "S>C 30/106 (57)"}));

    // The own share's row offers the record alone, and it asks the records for it.
    PopupMenu* menu = society->chat().openEventMenu(society->lists().eventList->getItem(0));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getButtonMenu()->getChildrenCount(), 1u);
    auto* view = dynamic_cast<MenuItem*>(menu->getButtonMenu()->getChildByTag(kSocietyEventViewRecord));
    ASSERT_NE(view, nullptr);
    const size_t asked = plazaServer.received(6, 104).size();
    view->activate();
    ASSERT_TRUE(plazaServer.waitForMessage(6, 104, asked + 1));
    EXPECT_EQ(requests(plazaServer).back(), "6/104 1f00000000000000") << "record 31, no key";
}

} // namespace
