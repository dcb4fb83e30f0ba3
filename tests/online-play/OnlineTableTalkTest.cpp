// Table talk end to end: the real room, logged on to the loopback game
// server, with real table windows. A chat line is shown only when the server
// echoes it; a dropped opponent's reconnect countdown starts and ends with
// his status; a lecture onlooker given a guest seat places a stone until the
// seat is taken back; a system notice for every table is written, then
// closes every window; one that closes its window and leaves the room does
// both, and its box stays to be read; leaving a table quits its voice room;
// the windows' user lists follow relations and players who leave their seats
// in place. The tests read as the server's transcript.

#include "tests/online-play/OnlineTableFixture.h"

#include "common/CClientUserItem.h"
#include "common/IClientUserItem.h"
#include "common/IUserRelationLookup.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEditBox.h"
#include "game/board/ChessBoard.h"
#include "screens/room/RoomLayer.h"
#include "screens/table/TableClocks.h"
#include "screens/table/TableLayer.h"
#include "tests/server/TableBehaviours.h"
#include "tests/server/TableTalkBehaviours.h"
#include "tests/support/QuietTableVoice.h"
#include "tests/support/ScreenAssertions.h"
#include "widgets/CRichEditMessage.h"
#include "widgets/IPopupQueue.h"
#include "widgets/PopupLayer.h"
#include "widgets/UserListControl.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using onlinetable::le;
using onlinetable::Lines;
using onlinetable::userEntered;
namespace Talk = TableTalkBehaviours;
namespace Table = TableBehaviours;

constexpr uint32_t kTalkPlayer = 1001;
constexpr uint32_t kTalkOpponent = 2002;

class OnlineTableTalk : public onlinetable::OnlineTableTest {
protected:
    OnlineTableTalk() : OnlineTableTest("qp-online-table-talk") {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(
            prepare(kTalkPlayer,
                    {"scale9_panel_bg2.png", "scale9_text_bg3.png", "scale9_text_bg1.png", "scale9_bg3.png",
                     "popup_menu_bg.png", "std_button_yes.png", "std_button_yes_selected.png", "std_button_no.png",
                     "std_button_no_selected.png", "room_tag_normal.png", "room_tag_checked.png"}));
        // A click on the board places the stone at once (no OK button).
        cocos2d::UserDefault::getInstance()->setBoolForKey("DirectClickStone", true);
        userInfo.user().memberLevel = 1;
        Table::seatClient(server, kTalkPlayer);
        Table::acceptGameOption(server);
        ASSERT_NO_FATAL_FAILURE(createRoom(true));
    }

    // In a room of ten two-chair tables, the opponent seated at table 0
    // chair 1; the transcript starts after that.
    void enterRoom()
    {
        ASSERT_NO_FATAL_FAILURE(logOn());
        // The player is ranked: his lines need no three seconds between them.
        Bytes own = userEntered(kTalkPlayer, u"我自己", 0xFFFF, 0xFFFF, 1);
        own[12] = 1;
        server.send(3, 100, own);
        server.send(3, 100, userEntered(kTalkOpponent, u"对手", 0, 1, 2));
        ASSERT_TRUE(settle(
            [&] { return room->getOwnUserItem() != nullptr && room->getUserManager().FindUserById(kTalkOpponent); }));
        startTranscript();
    }
    // What the client sent from that line of the transcript on.
    Lines sentSince(size_t from) const
    {
        const Lines lines = transcript();
        Lines sent;
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].rfind("C>S", 0) == 0) sent.push_back(lines[i]);
        return sent;
    }

    static size_t chatItems(TableLayer* layer) { return size_t(layer->chatView()->getItems().size()); }
};

TEST_F(OnlineTableTalk, ALineIsShownOnlyWhenTheServerEchoesIt)
{
    enterRoom();
    sitAndWait(0, 0);
    TableLayer* seat = window(0);
    ASSERT_NE(seat, nullptr);
    cocos2d::ui::EditBox* box = seat->chatInput();
    ASSERT_NE(box, nullptr);

    // Without an echo the line goes out, the box empties and nothing shows.
    const size_t before = chatItems(seat);
    box->setText("你好");
    engine->tapKey(SDLK_RETURN);
    ASSERT_TRUE(transcriptReaches(6));
    engine->step(10);
    EXPECT_EQ(box->getText(), std::string());
    EXPECT_EQ(chatItems(seat), before);

    // With the echo it shows, as the player's line. (The player is ranked:
    // no three seconds between lines.)
    Talk::echoChat(server, kTalkPlayer);
    box->setText("好棋");
    engine->tapKey(SDLK_KP_ENTER);
    ASSERT_TRUE(settle([&] { return chatItems(seat) > before; }));

    // A new onlooker comes to watch: the window tells it.
    const size_t seen = chatItems(seat);
    server.send(3, 100, userEntered(3003, u"看客", 0xFFFF, 0xFFFF, 1));
    Table::UserStatusFields onlooker;
    onlooker.userId = 3003;
    onlooker.watchedTables[0] = 0;
    onlooker.watchedChairs[0] = 0;
    onlooker.watchAction = 6;
    server.send(3, 104, Table::userStatus(onlooker));
    ASSERT_TRUE(settle([&] { return seat->model().userManager().FindUserById(3003) != nullptr; }));
    EXPECT_GT(chatItems(seat), seen);

    EXPECT_EQ(transcript(),
              (Lines{"C>S 3/4 (71)", "S>C 3/104 (35)", "C>S 100/1 (11)", "S>C 100/100 (4)", "S>C 100/101 (113)",
                     "C>S 100/10 (19)", "C>S 100/10 (19)", "S>C 100/10 (23)", "S>C 3/100 (56)", "S>C 3/104 (35)"}));
    // {table 0, channel 1, 3 units, colour 0, 0, "你好" and its NUL}.
    const auto sent = server.received(100, 10);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].payload, (Bytes{0, 0, 1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x60, 0x4F, 0x7D, 0x59, 0, 0}));
}

TEST_F(OnlineTableTalk, ADroppedOpponentsCountdownStartsAndEndsWithHisStatus)
{
    enterRoom();
    sitAndWait(0, 0);
    TableLayer* seat = window(0);
    ASSERT_NE(seat, nullptr);
    // A free game under way, the opponent to move.
    server.send(200, 100, Table::gameStart(0, Table::ruleBlock(6, 6)));
    ASSERT_TRUE(settle([&] { return seat->model().gameState() == 1; }));
    Table::MoveFields move;
    move.x = 7;
    move.y = 7;
    server.send(200, 101, Table::moveMade(0, move));
    ASSERT_TRUE(settle([&] { return seat->model().game().GetMoveCount() == 1; }));

    Table::UserStatusFields dropped;
    dropped.userId = kTalkOpponent;
    dropped.table = 0;
    dropped.chair = 1;
    dropped.status = 5;
    server.send(3, 104, Table::userStatus(dropped));
    ASSERT_TRUE(settle([&] { return seat->model().clocks().reconnectFlag(1) == 1; }));
    EXPECT_EQ(seat->model().clocks().reconnectSeconds(1), 298u);
    engine->step(3, 1.0f);
    EXPECT_LE(seat->model().clocks().reconnectSeconds(1), 298u);
    EXPECT_GE(seat->model().clocks().reconnectSeconds(1), 290u);
    if (cocos2d::Label* label = seat->playersView().reconnectLabel(1)) {
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->getString(), tableclock::reconnectText(seat->model().clocks().reconnectSeconds(1)));
    }

    dropped.status = 4;
    server.send(3, 104, Table::userStatus(dropped));
    ASSERT_TRUE(settle([&] { return seat->model().clocks().reconnectFlag(1) == 0; }));
    EXPECT_EQ(seat->model().clocks().reconnectSeconds(1), 300u);
    engine->step(2, 1.0f);
    if (cocos2d::Label* label = seat->playersView().reconnectLabel(1)) {
        EXPECT_FALSE(label->isVisible());
    }
    const Lines lines = transcript();
    EXPECT_EQ(Lines(lines.begin() + 5, lines.end()),
              (Lines{"S>C 200/100 (117)", "S>C 200/101 (22)", "S>C 3/104 (35)", "S>C 3/104 (35)"}));
}

TEST_F(OnlineTableTalk, ALectureGuestPlacesAStoneUntilTheSeatIsTakenBack)
{
    Table::acceptGameOption(server, Table::ruleBlock(4, 0));
    enterRoom();
    watchAndWait(0);
    TableLayer* watched = window(0);
    ASSERT_NE(watched, nullptr);
    server.send(200, 100, Table::gameStart(0, Table::ruleBlock(4, 0)));
    ASSERT_TRUE(settle([&] { return watched->model().gameState() == 1; }));
    ChessBoard* board = watched->board();
    ASSERT_NE(board, nullptr);
    auto clickCell = [&](int x, int y) { engine->click(board->convertToWorldSpace(board->cellPosition(x, y))); };

    // Before the seat a click does nothing.
    clickCell(7, 7);
    engine->step(5);
    EXPECT_TRUE(server.received(200, 1).empty());

    // The room hands the table's voice block on: the badge counts everyone.
    server.send(4, 160, Talk::voiceSeats(0, 150));
    ASSERT_TRUE(settle([&] { return watched->voiceBadgeLabel() && watched->voiceBadgeLabel()->getString() == "99+"; }));

    cocos2d::Node* commentaryBar = watched->recordBars().commentaryBar();
    cocos2d::Node* recordBar = watched->recordBars().recordBar();
    EXPECT_TRUE(qptest::isShown(recordBar) && !qptest::isShown(commentaryBar)) << "an onlooker browses the record";

    server.send(100, 130, Talk::voiceSeatTaken(0, kTalkPlayer, 2, 1));
    ASSERT_TRUE(settle([&] { return watched->model().lectureGuestPlacing(); }));
    engine->step(2, 1.0f); // the window's one-second tick chooses the bar
    EXPECT_TRUE(qptest::isShown(commentaryBar) && !qptest::isShown(recordBar)) << "the guest comments";
    clickCell(7, 7);
    ASSERT_TRUE(settle([&] { return server.received(200, 1).size() == 1; }));
    // {table 0, x 7, y 7, colour 1 (black), move 1}.
    EXPECT_EQ(server.received(200, 1)[0].payload, (Bytes{0, 0, 7, 7, 1, 1}));

    server.send(100, 131, Talk::voiceSeatUser(0, kTalkPlayer));
    ASSERT_TRUE(settle([&] { return !watched->model().lectureGuestPlacing(); }));
    engine->step(2, 1.0f);
    EXPECT_TRUE(qptest::isShown(recordBar) && !qptest::isShown(commentaryBar));
    clickCell(8, 8);
    engine->step(5);
    EXPECT_EQ(server.received(200, 1).size(), 1u);
    const Lines lines = transcript();
    EXPECT_EQ(Lines(lines.begin() + 5, lines.end()),
              (Lines{"S>C 200/100 (117)", "S>C 4/160 (43)", "S>C 100/130 (12)", "C>S 200/1 (6)", "S>C 100/131 (10)"}));
}

// Friends and the blacklist as the player's profile holds them.
class TalkRelations : public IUserRelationLookup {
public:
    bool isFriend(uint32_t userId) const override { return friends.count(userId) != 0; }
    bool isBlacklisted(uint32_t userId) const override { return ignored.count(userId) != 0; }
    std::set<uint32_t> friends, ignored;
};

// A friend or blacklist change redraws the user's row in every open table
// window, as the profile has the room do after the plaza's reply.
TEST_F(OnlineTableTalk, AFriendOrBlacklistChangeReachesTheUserListOfEveryWindow)
{
    const cocos2d::Color4B friendColour(30, 200, 60, 255), ignoredColour(200, 30, 30, 255);
    qptest::addSolidFrame("relationship_friend.png", 30, 30, friendColour);
    qptest::addSolidFrame("relationship_detest.png", 30, 30, ignoredColour);
    qptest::addSolidFrame("blank.png", 4, 4, cocos2d::Color4B(0, 0, 0, 0));
    TalkRelations relations;
    CClientUserItem::setRelationLookup(&relations);
    struct Forget {
        ~Forget() { CClientUserItem::setRelationLookup(nullptr); }
    } forget;
    enterRoom();
    server.send(3, 100, userEntered(3003, u"邻座", 1, 0, 2));
    ASSERT_TRUE(settle([&] { return room->getUserManager().FindUserById(3003) != nullptr; }));
    sitAndWait(0, 0); // the opponent 2002 sits at table 0
    watchAndWait(1); // 3003 sits at table 1
    TableLayer* seat = window(0);
    TableLayer* watched = window(1);
    ASSERT_TRUE(seat && watched);

    // The icon on that user's row of a window's list; null without one.
    auto iconOf = [](TableLayer* window, uint32_t userId) -> cocos2d::Sprite* {
        UserListControl* list = window->userList();
        if (!list) return nullptr;
        for (int row = 0; row < int(list->getItems().size()); ++row) {
            IClientUserItem* user = list->getUserAt(row);
            if (user && user->UserId() == userId)
                return dynamic_cast<cocos2d::Sprite*>(list->getItems().at(size_t(row))->getChildByName("Relationship"));
        }
        return nullptr;
    };
    auto frame = [](const char* name) { return cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(name); };
    ASSERT_NE(seat->userList(), nullptr);
    ASSERT_NE(watched->userList(), nullptr);
    EXPECT_EQ(iconOf(seat, kTalkOpponent), nullptr);
    EXPECT_EQ(iconOf(watched, 3003), nullptr);

    // The opponent becomes a friend, 3003 is blacklisted.
    relations.friends.insert(kTalkOpponent);
    relations.ignored.insert(3003);
    room->refreshUserRows(kTalkOpponent);
    room->refreshUserRows(3003);
    cocos2d::Sprite* friendIcon = iconOf(seat, kTalkOpponent);
    cocos2d::Sprite* ignoredIcon = iconOf(watched, 3003);
    ASSERT_NE(friendIcon, nullptr);
    ASSERT_NE(ignoredIcon, nullptr);
    EXPECT_EQ(friendIcon->getSpriteFrame(), frame("relationship_friend.png"));
    EXPECT_EQ(ignoredIcon->getSpriteFrame(), frame("relationship_detest.png"));

    // Seen in the window in front: its user panel opened by its button.
    TableLayer* shown = dynamic_cast<TableLayer*>(room->tableWindows().getActiveTable());
    ASSERT_TRUE(shown == seat || shown == watched);
    cocos2d::ui::Button* users = shown->userButton();
    ASSERT_NE(users, nullptr);
    engine->click(users->convertToWorldSpace(
        cocos2d::Vec2(users->getContentSize().width / 2, users->getContentSize().height / 2)));
    engine->step(20, 0.04f);
    cocos2d::Sprite* icon = shown == seat ? friendIcon : ignoredIcon;
    const cocos2d::Color4B drawn = engine->pixelAt(
        icon->convertToWorldSpace(cocos2d::Vec2(icon->getContentSize().width / 2, icon->getContentSize().height / 2)));
    const cocos2d::Color4B wanted = shown == seat ? friendColour : ignoredColour;
    EXPECT_TRUE(std::abs(drawn.r - wanted.r) < 12 && std::abs(drawn.g - wanted.g) < 12 &&
                std::abs(drawn.b - wanted.b) < 12)
        << int(drawn.r) << "," << int(drawn.g) << "," << int(drawn.b);
    EXPECT_FALSE(engine->screenshot("table_user_list_relations_1280x720").empty());

    // Taken back: the icons go blank.
    relations.friends.clear();
    room->refreshUserRows(kTalkOpponent);
    EXPECT_EQ(iconOf(seat, kTalkOpponent)->getSpriteFrame(), frame("blank.png"));
}

TEST_F(OnlineTableTalk, ANoticeForEveryTableIsWrittenThenClosesEveryWindow)
{
    enterRoom();
    sitAndWait(0, 0);
    watchAndWait(3);
    TableLayer* seat = window(0);
    TableLayer* watched = window(3);
    ASSERT_TRUE(seat && watched);
    const size_t seatLines = chatItems(seat), watchedLines = chatItems(watched);
    const size_t from = transcript().size();

    server.send(100, 200, Talk::systemMessage(0x201, 0xFFFF, u"服务器即将维护"));
    ASSERT_TRUE(settle([&] { return windowCount() == 0; }));
    EXPECT_GT(chatItems(seat), seatLines);
    EXPECT_GT(chatItems(watched), watchedLines);
    EXPECT_FALSE(seat->model().gameOptionSent());
    EXPECT_FALSE(watched->model().gameOptionSent());
    ASSERT_TRUE(transcriptReaches(from + 5));
    // Both windows stand up or stop watching; the server's answers may come
    // between the two.
    const Lines lines = transcript();
    ASSERT_EQ(lines.size(), from + 5);
    EXPECT_EQ(lines[from], "S>C 100/200 (28)");
    EXPECT_EQ(sentSince(from), (Lines{"C>S 3/5 (5)", "C>S 3/3 (4)"}));
}

// A notice that both closes the window and leaves the room does both: the
// seat is given up, the watched table left and the room's connection closed.
TEST_F(OnlineTableTalk, ANoticeThatClosesTheWindowAlsoLeavesTheRoom)
{
    enterRoom();
    sitAndWait(0, 0);
    watchAndWait(3);
    const size_t from = transcript().size();

    server.send(100, 200, Talk::systemMessage(0x300, 0, u"本桌已解散"));
    ASSERT_TRUE(settle([&] { return windowCount() == 0; }));
    ASSERT_TRUE(server.waitForSessionClosed(1));
    EXPECT_EQ(room->getStage(), RoomLayer::kStageClosed);
    EXPECT_EQ(room->getOwnUserItem(), nullptr);
    EXPECT_FALSE(room->isVisible());
    // The seat given up and the watched table left, before the close; the
    // server's answers may come between.
    const Lines lines = transcript();
    ASSERT_GT(lines.size(), from);
    EXPECT_EQ(lines[from], "S>C 100/200 (24)");
    EXPECT_EQ(sentSince(from), (Lines{"C>S 3/5 (5)", "C>S 3/3 (4)"}));
}

// A notice that closes its window is still read: it waits in the main
// scene's queue, where the box outlives the window it came from.
TEST_F(OnlineTableTalk, ANoticeThatClosesItsWindowStaysToBeRead)
{
    struct SceneQueue : IPopupQueue {
        void addPopup(PopupLayer* popup) override { scene->addChild(popup, 100); }
        cocos2d::Scene* scene = nullptr;
    } queue;
    queue.scene = scene;
    enterRoom();
    sitAndWait(0, 0);
    window(0)->setPopupQueue(&queue);

    server.send(100, 200, Talk::systemMessage(0x202, 0, u"您已被请离本桌"));
    ASSERT_TRUE(settle([&] { return windowCount() == 0; }));
    engine->step(10);
    cocos2d::Label* notice = qptest::findLabel(scene, "您已被请离本桌");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, notice));
    EXPECT_EQ(room->getStage(), RoomLayer::kStageInRoom) << "only the window closes";
}

// Leaving a table while in its voice room quits that room, however the room
// closes the window: standing up, or a notice that closes every window.
TEST_F(OnlineTableTalk, LeavingATableQuitsItsVoiceRoom)
{
    // The plaza's voice chat in the voice room of the room's server (7) and
    // table 0.
    struct InTablesVoiceRoom : qptest::QuietTableVoice {
        bool joinedVoiceRoom(uint16_t& serverId, uint16_t& tableId) const override
        {
            serverId = 7;
            tableId = 0;
            return true;
        }
        void quitVoiceRoom(uint32_t timeoutMs) override { quits.push_back(timeoutMs); }
        std::vector<uint32_t> quits;
    };
    InTablesVoiceRoom voice;
    enterRoom();
    const struct {
        const char* how;
        std::function<void()> leave;
    } ways[] = {
        {"standing up", [&] { window(0)->model().room()->standUp(0, 0); }},
        {"a notice", [&] { server.send(100, 200, Talk::systemMessage(0x201, 0xFFFF, u"服务器即将维护")); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        voice.quits.clear();
        sitAndWait(0, 0);
        // The main scene hands every window its voice chat as it makes it.
        window(0)->setVoice(&voice);
        way.leave();
        ASSERT_TRUE(settle([&] { return windowCount() == 0; }));
        EXPECT_EQ(voice.quits, std::vector<uint32_t>{5000});
        ASSERT_TRUE(settle([&] { return room->getOwnUserItem()->UserData()->tableId == 0xFFFF; }));
    }
}

// The server may mark a player standing (1) or gone (0) and keep his table
// and chair in the record: the windows that listed him drop him, the table
// list frees his chair, and the player's own window closes as when he stands
// up, its rows gone with it. Newcomers, on the items the leavers freed, show
// only in the window of their own table.
TEST_F(OnlineTableTalk, APlayerLeavingHisSeatInPlaceLeavesEveryWindowThatListedHim)
{
    // The ids a window's user list shows, in id order.
    using Ids = std::vector<uint32_t>;
    auto listed = [](TableLayer* window) {
        Ids ids;
        UserListControl* list = window->userList();
        for (int row = 0; list && row < list->getEntryCount(); ++row)
            if (IClientUserItem* user = list->getUserAt(row)) ids.push_back(user->UserId());
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    // The ids a window's list shows that its table does not hold: rows left
    // on items handed on to other users.
    auto strays = [](TableLayer* window) {
        Ids ids;
        UserListControl* list = window->userList();
        for (int row = 0; list && row < list->getEntryCount(); ++row) {
            IClientUserItem* user = list->getUserAt(row);
            if (user && window->model().userManager().FindUserById(user->UserId()) != user)
                ids.push_back(user->UserId());
        }
        return ids;
    };
    // 3/104: the user at that table and chair with that status, watching
    // that table.
    auto statusAt = [](uint32_t userId, uint16_t table, uint16_t chair, uint8_t status, uint16_t watching = 0xFFFF) {
        Table::UserStatusFields fields;
        fields.userId = userId;
        fields.table = table;
        fields.chair = chair;
        fields.watchedTables[0] = watching;
        fields.watchedChairs[0] = watching == 0xFFFF ? 0xFFFF : 0;
        fields.status = status;
        return Table::userStatus(fields);
    };
    // A user arrives standing, then takes that seat.
    auto sitsDown = [&](uint32_t userId, const std::u16string& nickname, uint16_t table, uint16_t chair) {
        server.send(3, 100, userEntered(userId, nickname));
        server.send(3, 104, statusAt(userId, table, chair, 2));
    };
    enterRoom(); // the opponent sits at table 0 chair 1
    server.send(3, 100, userEntered(2003, u"邻座", 3, 0, 2));
    ASSERT_TRUE(settle([&] { return room->getUserManager().FindUserById(2003) != nullptr; }));
    sitAndWait(0, 0);
    watchAndWait(3);
    TableLayer* seat = window(0);
    TableLayer* watched = window(3);
    ASSERT_TRUE(seat && watched);
    ASSERT_TRUE(seat->userList() && watched->userList());
    EXPECT_EQ(listed(seat), (Ids{kTalkPlayer, kTalkOpponent}));
    EXPECT_EQ(listed(watched), (Ids{kTalkPlayer, 2003}));

    // The opponent stands and the neighbour leaves the room, both in place.
    server.send(3, 104, statusAt(kTalkOpponent, 0, 1, 1));
    server.send(3, 104, statusAt(2003, 3, 0, 0));
    ASSERT_TRUE(settle([&] { return !room->getUserManager().FindUserById(2003); }));
    EXPECT_EQ(listed(seat), (Ids{kTalkPlayer}));
    EXPECT_EQ(listed(watched), (Ids{kTalkPlayer}));
    EXPECT_EQ(seat->model().userManager().ChairUser(1), nullptr);
    EXPECT_EQ(watched->model().userManager().ChairUser(0), nullptr);
    EXPECT_EQ(room->session().tables().getChairUser(0, 1), nullptr) << "a standing user has no chair";
    EXPECT_EQ(room->session().tables().getChairUser(3, 0), nullptr);

    // A newcomer sits at table 3: its window alone lists him.
    sitsDown(3004, u"新人", 3, 1);
    ASSERT_TRUE(settle([&] { return watched->model().userManager().FindUserById(3004) != nullptr; }));
    EXPECT_EQ(listed(watched), (Ids{kTalkPlayer, 3004}));
    EXPECT_EQ(listed(seat), (Ids{kTalkPlayer}));

    // The player himself stands in place: his window closes without a
    // stand-up request (the server has him standing already), and the next
    // newcomer shows only at table 3.
    server.send(3, 104, statusAt(kTalkPlayer, 0, 0, 1, 3));
    EXPECT_TRUE(settle([&] { return window(0) == nullptr; }));
    EXPECT_EQ(seat->getParent(), nullptr);
    EXPECT_EQ(windowCount(), 1u);
    EXPECT_EQ(room->session().tables().getChairUser(0, 0), nullptr);
    EXPECT_TRUE(host.plazaUiShown) << "back in the hall";
    sitsDown(3005, u"后来", 3, 0);
    ASSERT_TRUE(settle([&] { return watched->model().userManager().FindUserById(3005) != nullptr; }));
    EXPECT_EQ(listed(watched), (Ids{kTalkPlayer, 3004, 3005}));
    for (ITableWindow* open : room->tableWindows().getTableWindows())
        EXPECT_EQ(strays(dynamic_cast<TableLayer*>(open)), Ids{});

    const Lines expected = {
        "S>C 3/100 (56)",    "C>S 3/4 (71)",   "S>C 3/104 (35)", "C>S 100/1 (11)", "S>C 100/100 (4)",
        "S>C 100/101 (113)", "C>S 3/2 (71)",   "S>C 3/104 (35)", "C>S 100/1 (11)", "S>C 100/100 (4)",
        "S>C 100/101 (113)", "S>C 3/104 (35)", "S>C 3/104 (35)", "S>C 3/100 (56)", "S>C 3/104 (35)",
        "S>C 3/104 (35)",    "S>C 3/100 (56)", "S>C 3/104 (35)",
    };
    ASSERT_TRUE(transcriptReaches(expected.size()));
    EXPECT_EQ(transcript(), expected);
}

} // namespace
