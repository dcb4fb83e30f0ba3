// The loopback world end to end, as scripts/world.sh starts it but on ports
// the system chooses: the account typed into the real login form logs on,
// the plaza's own server fills the player's profile, the game building's
// chooser enters the free room, a click on a free chair seats the computer
// opponent opposite, and a short game is played by clicks on the board until
// his five ends it. What is drawn is checked at each step.

#include "WorldWalkFixture.h"

#include "common/CClientUserItem.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "features/institute/InstituteCandidateListControl.h"
#include "features/institute/InstituteGameListControl.h"
#include "features/institute/PuzzleMatchBoard.h"
#include "features/profile/PresentListControl.h"
#include "features/profile/RelationshipListControl.h"
#include "features/records/GuidePanel.h"
#include "features/records/LectureListControl.h"
#include "features/society/SocietyListControls.h"
#include "features/store/ItemInfoPanel.h"
#include "features/store/UsePropertyPanel.h"
#include "screens/plaza/PresentPanel.h"
#include "screens/plaza/ScrollNoticeLayer.h"
#include "tests/server/PuzzleEventBehaviours.h"
#include "tests/server/StoreBehaviours.h"
#include "widgets/CRichEditMessage.h"
#include "widgets/PopupExpression.h"
#include "widgets/PopupMenu.h"
#include "widgets/UserListControl.h"

#include <algorithm>
#include <cstdlib>
#include <set>

using namespace cocos2d;
using worldwalk::firstUnder;
using worldwalk::WorldWalk;

namespace {

TEST_F(WorldWalk, LogsOnSeesItsProfileSitsOppositeTheComputerAndLosesToHisFive)
{
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    shoot("1_plaza");
    EXPECT_TRUE(qptest::noControlCovered(*engine)) << "the plaza";

    // The own profile from the plaza's server: wins and silver filled in.
    clickCentre(plaza->map().getPlazaMenuButton(0));
    UserInfoPanel* profile = plaza->getUserInfoPanel();
    ASSERT_TRUE(stepUntil([&] { return profile && profile->isVisible() && profile->isShowingSelf(); }));
    EXPECT_TRUE(stepUntil([&] { return drawn("20000", profile); })) << "silver";
    EXPECT_TRUE(stepUntil([&] { return drawn("每天一盘棋", profile); })) << "the signature";
    shoot("2_profile");
    EXPECT_TRUE(qptest::noControlCovered(*engine, profile)) << "the profile";
    // A friend's profile under his own name.
    plaza->queryUserInfo(2101);
    EXPECT_TRUE(stepUntil([&] { return !profile->isShowingSelf() && drawn("棋友小李", profile); }));
    profile->show(false);
    engine->step(30);

    RoomLayer* room = enterFreeRoom(plaza);
    ASSERT_NE(room, nullptr);
    TestServer& game = world.game(World::kFreeRoom);
    shoot("4_room");
    EXPECT_TRUE(qptest::noControlCovered(*engine)) << "the room";

    // A click on the left chair of table 1 (table 0): the computer sits down opposite.
    TableLayer* seat = sitOpposite(room, 0);
    ASSERT_NE(seat, nullptr);
    TableModel& model = seat->model();
    ChessBoard* board = seat->board();
    ASSERT_NE(board, nullptr);
    // In the game every control of the room and its table window takes its
    // clicks, with the chat at either size; the toggle is clicked where drawn.
    EXPECT_TRUE(qptest::noControlCovered(*engine)) << "the table, chat collapsed";
    clickCentre(seat->chatToggle());
    ASSERT_TRUE(seat->isChatExpanded());
    EXPECT_TRUE(qptest::noControlCovered(*engine)) << "the table, chat enlarged";
    clickCentre(seat->chatToggle());
    EXPECT_FALSE(seat->isChatExpanded()) << "the enlarged chat's toggle takes its click";
    loseOnTheEdges(seat, 0);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(stepUntil([&] { return model.gameState() == 2; }));
    const WorldOpponent::GameView seen = WorldOpponent::view(world.games(World::kFreeRoom), 1);
    EXPECT_EQ(seen.winner, 1) << "white's five";
    ASSERT_GE(seen.moves.size(), 9u);
    // Every stone of his is on the board as he played it.
    for (const auto& stone : seen.moves) EXPECT_EQ(model.game().GetColour(stone[0], stone[1]), stone[2]);
    EXPECT_TRUE(board->getFiveLineNode() && board->getFiveLineNode()->isVisible()) << "the five line";
    // The result popup over the board.
    AwardPanel* result = nullptr;
    ASSERT_TRUE(stepUntil([&] {
        for (Node* child : seat->getChildren())
            if ((result = dynamic_cast<AwardPanel*>(child)) != nullptr && result->isVisible()) return true;
        return false;
    }));
    EXPECT_GE(game.received(200, 1).size(), 5u);
    shoot("7_result");

    // The game is in the player's online records: the records button of the
    // room's menu, "my records", its row on top, replayed on the panel's board.
    clickCentre(result->getCloseButton());
    wait(0.5f);
    seat->retain(); // read after its window closes
    clickCentre(seat->leaveButton());
    ASSERT_TRUE(stepUntil([&] { return room->tableWindows().findTable(0) == nullptr && room->isRoomShown(); }));
    seat->release();
    wait(0.5f);
    clickCentre(plaza->map().getRoomMenuButton(1));
    ManualPanel* records = plaza->getManualPanel();
    ASSERT_TRUE(stepUntil([&] { return records->isVisible(); }));
    wait(1.0f);
    clickCentre(records->getButton(ManualPanel::kMyRecords));
    ASSERT_TRUE(stepUntil([&] { return records->getOnlineList()->getItemCount() == 4; }));
    wait(0.5f);
    Node* top = records->getOnlineList()->getItems().at(0);
    EXPECT_TRUE(drawn("电脑棋手1", top));
    clickCentre(top);
    ASSERT_TRUE(stepUntil([&] { return records->getGame().GetMoveCount() == int(seen.moves.size()); }));
    EXPECT_EQ(records->getSelectedRecord(), world.playedGames().at(0).id);
    for (const auto& stone : seen.moves) EXPECT_EQ(records->getGame().GetColour(stone[0], stone[1]), stone[2]);
    shoot("7b_record_replayed");
}

// An outage met in the plaza leaves nothing behind for the next login: the
// servers stop under the player in a room, he tries the room while they are
// down, they come back on the same ports, and after an account switch one
// press of the login button logs on after one version check, with no
// failure box.
TEST_F(WorldWalk, AfterAnOutageTheSwitchedAccountLogsOnWithOnePress)
{
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    RoomLayer* room = enterFreeRoom(plaza);
    ASSERT_NE(room, nullptr);

    world.goDown();
    ASSERT_TRUE(stepUntil([&] { return !room->isRoomShown(); }));
    wait(1.0f);
    closeMessageBoxes();
    ASSERT_TRUE(pressFreeRoom(plaza));
    ASSERT_TRUE(stepUntil([&] { return !room->isRoomShown() && room->getStage() != RoomLayer::kStageInRoom; }));
    wait(3.0f);
    closeMessageBoxes();

    ASSERT_TRUE(world.comeBack());
    host.shown.clear();
    global->getGameLayer()->switchAccount();
    ASSERT_TRUE(stepUntil([&] { return !global->inGameScene && global->getLoginMainLayer() != nullptr; }));
    LoginLayer* form = global->getLoginMainLayer()->getLoginLayer();
    auto boxes = [&] {
        std::string texts;
        for (const std::u16string& text : host.shown) texts += "[" + toUtf8String(text) + "] ";
        return texts;
    };
    EXPECT_TRUE(stepUntil([&] { return form->isFormBuilt() && manager->isVersionAccepted(); })) << boxes();
    shoot("8_login_after_outage");
    clickCentre(form->getLoginButton());
    ASSERT_TRUE(stepUntil([&] { return global->getGameLayer() != nullptr && global->inGameScene; })) << boxes();
    EXPECT_EQ(world.login().received(1, 4).size(), 1u) << "one version check";
    EXPECT_EQ(world.login().received(1, 2).size(), 1u) << "one logon";
    EXPECT_TRUE(host.shown.empty()) << boxes();
}

// Each panel of the plaza opened by its button on the map or the menu: the
// world's data drawn in it.
TEST_F(WorldWalk, EveryPanelOfThePlazaShowsTheWorldsData)
{
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    struct Visit {
        const char* name;
        ui::Button* button;
        std::function<DelayInitLayer*()> panel;
        const char* press; // a drawn label to click once the panel is up
        std::vector<std::string> texts;
    };
    auto panelOf = [](DelayInitLayer* panel) { return [panel] { return panel; }; };
    // The arena's countdown read ten minutes after its state arrived.
    plaza->getArenaPanel()->clock = [] { return PlazaTicker::shared().now() + 600; };
    const Visit visits[] = {
        {"store",
         plaza->map().getPlazaMenuButton(3),
         panelOf(plaza->getStorePanel()),
         "",
         {"一级会员卡", "300", "20000"}},
        {"messages",
         plaza->map().getPlazaMenuButton(4),
         panelOf(plaza->getMessagePanel()),
         "",
         {"欢迎来到青枰", "下盘棋吧"}},
        {"rankings",
         plaza->map().getPlazaMenuButton(2),
         panelOf(plaza->getRankListPanel()),
         "",
         {"棋友小李", "1866", "1580"}},
        {"records", plaza->map().getPlazaMenuButton(1), panelOf(plaza->getManualPanel()), "我的棋谱", {"电脑棋手1"}},
        {"arena", plaza->map().getMapButton(0), panelOf(plaza->getArenaPanel()), "", {"开放中", "距赛季结束", "3天"}},
        {"tournaments", plaza->map().getMapButton(2), panelOf(plaza->getMatchPanel()), "", {}},
        {"institute", plaza->map().getMapButton(3), panelOf(plaza->getInstitutePanel()), "", {"第3章   华山棋院"}},
        {"society", plaza->map().getMapButton(4), panelOf(plaza->getSocietyPanel()), "", {"黑白社", "5/50"}},
        {"collection", plaza->map().getMapButton(5), panelOf(plaza->getCollectionPanel()), "", {"落子无悔", "x1"}},
    };
    for (const Visit& visit : visits) {
        clickCentre(visit.button);
        DelayInitLayer* panel = nullptr;
        ASSERT_TRUE(stepUntil([&] { return (panel = visit.panel()) != nullptr && panel->isVisible(); })) << visit.name;
        wait(2.0f);
        if (*visit.press) {
            Label* label = qptest::findLabel(panel, visit.press);
            ASSERT_NE(label, nullptr) << visit.press;
            clickCentre(label);
            wait(1.0f);
        }
        shoot(std::string("panel_") + visit.name);
        EXPECT_TRUE(qptest::noControlCovered(*engine, panel)) << visit.name;
        // The chapter's caption is drawn with an outline the ink test does not see through.
        for (const std::string& text : visit.texts)
            EXPECT_TRUE(stepUntil([&] {
                return std::string(visit.name) == "institute" ? qptest::findLabel(panel, text) != nullptr
                                                              : drawn(text, panel);
            })) << visit.name
                << ": " << text << " among " << labelsUnder(panel);
        panel->show(false);
        wait(1.0f);
    }
    // The tournament building's cards stand for the world's list, asked for on opening.
    EXPECT_FALSE(world.plaza().received(9, 311).empty());
}

// The society chat as the world keeps it: each line under its speaker's own
// face, the player's line under his, and a line the client has kept is not
// sent to it again when the panel is shown again.
TEST_F(WorldWalk, TheSocietyChatShowsEachLineOnceUnderItsSpeakersFace)
{
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    SocietyPanel* society = plaza->getSocietyPanel();
    clickCentre(plaza->map().getMapButton(4));
    ASSERT_TRUE(stepUntil([&] { return society->isVisible(); }));
    SocietyEventListControl* events = society->lists().eventList;
    ASSERT_TRUE(stepUntil([&] { return events->getItemCount() == 2; }));
    wait(1.0f);
    clickCentre(society->pageWidgets().chatEditBox);
    engine->typeText("晚上见");
    clickCentre(society->pageWidgets().sendButton);
    ASSERT_TRUE(stepUntil([&] { return events->getItemCount() == 3; }));
    EXPECT_TRUE(drawn("晚上见", events));
    shoot("society_chat");
    // Rows from the top: the player's line, then the vice-president's, then the head's.
    const uint32_t speakers[3] = {world.player().id, 2102, 2101};
    for (int row = 0; row < 3; ++row) {
        ASSERT_EQ(events->getItem(row)->sender.userId, speakers[row]) << row;
        const uint16_t face =
            speakers[row] == world.player().id ? world.player().face : WorldPeople::person(speakers[row]).face;
        auto* avatar = dynamic_cast<Sprite*>(events->getItems().at(size_t(row))->getChildByName("Avatar"));
        ASSERT_NE(avatar, nullptr);
        EXPECT_EQ(avatar->getSpriteFrame(),
                  SpriteFrameCache::getInstance()->getSpriteFrameByName(
                      ResourceManager::getFrameName(ResourceManager::getAvatarImageName(face))))
            << "row " << row << ", face " << face;
    }

    // Shown again: the three lines from the history file, and the world sends none of them again.
    clickCentre(society->getCloseButton());
    ASSERT_TRUE(stepUntil([&] { return !society->isVisible(); }));
    clickCentre(plaza->map().getMapButton(4));
    ASSERT_TRUE(stepUntil([&] { return world.chat().received(30, 100).size() == 2; }));
    // Who is online comes back after anything the logon brought.
    clickCentre(society->pageWidgets().societySubTabs[1]);
    ASSERT_TRUE(stepUntil([&] { return qptest::findLabel(society->lists().memberList, "在线") != nullptr; }));
    EXPECT_EQ(events->getItemCount(), 3);
}

// The free room lives: its busy tables show their players, people talk in
// the hall, whisper to the player, come and go, and a game ends and starts.
TEST_F(WorldWalk, TheFreeRoomsPeopleTalkWhisperComeAndGo)
{
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    RoomLayer* room = enterFreeRoom(plaza);
    ASSERT_NE(room, nullptr);
    GameListModel& tables = room->session().tables();
    ASSERT_NE(tables.getTableState(12), nullptr);
    EXPECT_EQ(tables.getTableState(12)->status, 1) << "playing";
    EXPECT_EQ(tables.getTableState(13)->status, 3) << "over";
    EXPECT_EQ(tables.getTableState(14)->status, 2) << "analysing";
    EXPECT_EQ(tables.getTableState(15)->locked, 1);
    ASSERT_NE(tables.getChairUser(12, 0), nullptr);
    EXPECT_EQ(tables.getChairUser(12, 0)->Nickname(), u"黑子");

    // Each event of the rooms' life, and what the room shows once it is in.
    Node* scene = Director::getInstance()->getRunningScene();
    auto said = [&](const char* line) { return [&, line] { return qptest::findLabel(scene, line) != nullptr; }; };
    const size_t whispers = room->chatView().getWhisperView()->getItems().size();
    const struct {
        const char* event;
        std::function<bool()> shown;
    } events[] = {
        {"a hall line", said("有人下一盘吗？")},
        {"someone comes in", [&] { return room->getUserManager().FindUserById(2301) != nullptr; }},
        {"a whisper to the player", [&] { return room->chatView().getWhisperView()->getItems().size() > whispers; }},
        {"another hall line", said("观棋不语真君子")},
        {"a game over", [&] { return tables.getTableState(12)->status == 3; }},
        {"he leaves", [&] { return room->getUserManager().FindUserById(2301) == nullptr; }},
        {"a new game", [&] { return tables.getTableState(12)->status == 1; }},
        {"a hall line about the last one", said("刚才那盘真险！")},
    };
    for (const auto& event : events) {
        world.liveOnce();
        EXPECT_TRUE(stepUntil(event.shown)) << event.event;
    }
    room->showSidePanel(1); // the chat pane
    wait(1.0f);
    shoot("8_room_chat");
    const std::string chat = labelsUnder(scene);
    for (const char* line : {"有人下一盘吗？", "观棋不语真君子", "刚才那盘真险！", "文明下棋，快乐对弈。"})
        EXPECT_NE(chat.find(line), std::string::npos) << line << " in " << chat;

    // The player's own hall line: the room's record of him has his level, so
    // the hall takes it, and the room carries it back.
    ASSERT_NO_FATAL_FAILURE(sayInHall(room, "我来了"));
    EXPECT_TRUE(stepUntil([&] { return !world.game(World::kFreeRoom).received(3, 221).empty(); }))
        << "sent, not refused: " << labelsUnder(scene);
    EXPECT_TRUE(stepUntil([&] { return labelsUnder(scene).find("我来了") != std::string::npos; }));
    EXPECT_EQ(labelsUnder(scene).find("等级达到2级"), std::string::npos);

    // 查看信息 on 棋友小李's row: the room answers with his record, and the
    // profile shows him.
    room->showSidePanel(2);
    wait(1.0f);
    Node* row = nullptr;
    for (Node* item : room->userListView().getUserList()->getItems())
        if (qptest::findLabel(item, "棋友小李")) row = item;
    ASSERT_NE(row, nullptr);
    clickCentre(row);
    PopupMenu* menu = nullptr;
    ASSERT_TRUE(stepUntil([&] {
        for (Node* child : room->getChildren())
            if (auto* found = dynamic_cast<PopupMenu*>(child)) menu = found;
        return menu != nullptr;
    }));
    wait(0.5f);
    Label* details = qptest::findLabel(menu, "查看信息");
    ASSERT_NE(details, nullptr);
    clickCentre(details);
    UserInfoPanel* profile = plaza->getUserInfoPanel();
    EXPECT_TRUE(stepUntil([&] {
        return profile->isVisible() && !profile->isShowingSelf() && drawn("棋友小李", profile);
    })) << labelsUnder(profile);
    EXPECT_FALSE(world.game(World::kFreeRoom).received(3, 20).empty());
    shoot("8c_room_details");
    profile->show(false);
    wait(1.0f);

    // The online presents from the room menu: the first waits ten minutes
    // from the logon; once the world's clock has run them, it is claimed and
    // its silver is paid into his record.
    const uint32_t silver = world.player().counters[WorldPeople::kSilver];
    PresentPanel* presents = plaza->getPresentPanel();
    // The logon's state answer closes the panel: it is in before the button opens it.
    ASSERT_TRUE(stepUntil([&] { return !room->session().presents().isFirstPresentReplyPending(); }));
    clickCentre(plaza->map().getRoomMenuButton(8));
    // The state's answer to this query has come (the logon's was the first).
    auto stateAnswers = [&] { return world.game(World::kFreeRoom).transcriptCount("S>C 3/120"); };
    ASSERT_TRUE(stepUntil([&] { return presents->isVisible() && stateAnswers() >= 2; }));
    wait(0.5f);
    // What the world will pay, as the panel works it out for him.
    EXPECT_EQ(presents->getAmountLabel()->getString(), "x275");
    EXPECT_FALSE(presents->getClaimButton()->isVisible());
    presents->show(false);
    tableClock->millis += 600 * 1000;
    clickCentre(plaza->map().getRoomMenuButton(8));
    ASSERT_TRUE(stepUntil([&] { return presents->isVisible() && presents->getClaimButton()->isVisible(); }));
    wait(0.5f);
    shoot("8d_present_due");
    clickCentre(presents->getClaimButton());
    EXPECT_TRUE(stepUntil([&] { return world.player().counters[WorldPeople::kSilver] == silver + 275; }));
    AwardPanel* award = plaza->getAwardPanel();
    EXPECT_TRUE(stepUntil([&] { return award && award->isVisible(); }));
}

// The life's notices over the room's banner, as the room's life goes on a
// step's time apart on the screen's clock and the tables' clock alike: each
// comes to a banner that has scrolled the one before, so it scrolls into
// sight at once; the rooms' notice, the wealth rooms' opening, the plaza's
// welcome and 棋友小李's big loudspeaker each take their turn.
TEST_F(WorldWalk, TheLifesNoticesEachComeToAFreeBannerAndScrollAtOnce)
{
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    ASSERT_NE(enterFreeRoom(plaza), nullptr);
    ScrollNoticeLayer* banner = plaza->getScrollNoticeLayer();
    TestServer& room = world.game(World::kFreeRoom);
    auto written = [&] {
        return room.transcriptCount("S>C 1000/1") + room.transcriptCount("S>C 3/1305") +
            world.plaza().transcriptCount("S>C 2/10") + world.plaza().transcriptCount("S>C 2/11");
    };
    // After the step, a line each server writes behind what the step sent
    // (a heartbeat's answer, the present mark's), so the step's notices are
    // on their way once those are.
    auto flushed = [&] {
        const size_t beats = room.transcriptCount("S>C 1/210"), marks = world.plaza().transcriptCount("S>C 17/109");
        room.sendToAll(1, 210, {});
        world.plaza().sendToAll(17, 109, {0});
        return qptest::waitWithoutFrames([&] {
            return room.transcriptCount("S>C 1/210") > beats && world.plaza().transcriptCount("S>C 17/109") > marks;
        });
    };
    // A quarter second on both clocks.
    auto tick = [&] {
        engine->step(1, 0.25f);
        tableClock->millis += 250;
    };
    std::set<std::string> shown;
    for (int step = 0; step < 32 && shown.size() < 4; ++step) {
        const size_t before = written();
        world.liveOnce();
        ASSERT_TRUE(flushed()) << "step " << step;
        const size_t sent = written() - before;
        ASSERT_LE(sent, 1u) << "step " << step << ": one notice at a time";
        if (sent == 1) {
            // The banner takes it with the clocks standing still: nothing is waiting before it.
            ASSERT_TRUE(qptest::settle([&] { return !banner->pendingNotices().empty(); }));
            const std::vector<ScrollNoticeLayer::noticeData> queued = banner->pendingNotices();
            ASSERT_EQ(queued.size(), 1u) << "step " << step << ": " << queued.front().text << " waits for another";
            // Within its first seconds it scrolls into the banner's window.
            Label* text = banner->getTextLabel();
            bool seen = false;
            for (int frame = 0; frame < 12 && !seen; ++frame) {
                tick();
                qptest::redraw(*engine);
                seen = text && text->getString() == queued.front().text && !qptest::drawnBox(*engine, text).empty();
            }
            EXPECT_TRUE(seen) << "step " << step << ": " << queued.front().text << " not on the banner";
            if (seen) shown.insert(queued.front().text);
            if (shown.size() == 1) shoot("8_room_banner");
        }
        // The rest of the step's time.
        while (tableClock->millis.load() < int64_t(step + 1) * world.lifeStepMillis()) tick();
    }
    EXPECT_EQ(shown,
              (std::set<std::string>{"文明下棋，快乐对弈。", "财富场已经开启了！", "欢迎来到青枰弈苑！",
                                     "棋友小李用大喇叭说：今晚八点黑白社约战，欢迎观战！"}));
}

namespace {

// Nine users sit in 自由二区, the last of them alone.
class CrowdWalk : public WorldWalk {
protected:
    static constexpr uint16_t kCrowd = 9;
    CrowdWalk() : WorldWalk(std::chrono::milliseconds(0), 2, kCrowd) {}
};

} // namespace

// 自由二区 crowded: every table's state agrees with who sits at it. A game
// in progress or an analysis has its two players in their chairs, a table
// counts the users it seats, and no row the room shows draws a game in
// progress beside an empty chair.
TEST_F(CrowdWalk, EveryTableOfTheCrowdedRoomIsAsItsChairsAre)
{
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    RoomLayer* room = enterFreeRoom(plaza, 1);
    ASSERT_NE(room, nullptr);
    GameListModel& tables = room->session().tables();
    ASSERT_EQ(tables.size(), World::kCrowdTables);
    // The last table's state comes last: its pair is at their game.
    ASSERT_TRUE(stepUntil([&] {
        const TableStatusBlock* last = tables.getTableState(World::kCrowdTables - 1);
        return last && last->status == 1;
    }));
    wait(11.0f); // the room's timer has sorted the tables: the live ones first
    std::vector<std::string> wrong;
    for (uint16_t table = 0; table < World::kCrowdTables && wrong.size() < 5; ++table) {
        const TableStatusBlock* state = tables.getTableState(table);
        const int seated =
            int(tables.getChairUser(table, 0) != nullptr) + int(tables.getChairUser(table, 1) != nullptr);
        if (state->userCount != seated || ((state->status == 1 || state->status == 2) && seated != 2))
            wrong.push_back(std::to_string(table + 1) + ": status " + std::to_string(state->status) + ", count " +
                            std::to_string(state->userCount) + ", seated " + std::to_string(seated));
    }
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
    // The rows shown: a game in progress has no chair left to sit on.
    const SpriteFrame* onGoing = SpriteFrameCache::getInstance()->getSpriteFrameByName(
        ResourceManager::getFrameName("game_status_on_going.png"));
    ASSERT_NE(onGoing, nullptr);
    int rows = 0;
    for (size_t i = 0; i < tables.size(); ++i) {
        tagGameListItem& item = tables.at(i);
        Node* row = item.rowBuilt ? GameListControl::rowWidgets(item) : nullptr;
        auto* status = row ? dynamic_cast<Sprite*>(row->getChildByName("GameStatus")) : nullptr;
        rows += row ? 1 : 0;
        if (!status || status->getSpriteFrame() != onGoing) continue;
        for (const char* chair : {"Chair0", "Chair1"})
            EXPECT_FALSE(qptest::isShown(row->getChildByName(chair))) << "table " << item.tableId + 1 << " " << chair;
    }
    EXPECT_GT(rows, 0) << "no row shown";
    shoot("crowded_room");
}

namespace {

// Two users with an uploaded face sit at 自由二区's first table. A (user,
// version) pair is asked once per process: each walk takes its own version.
uint32_t freshFaceVersion()
{
    static uint32_t next = 500;
    return next++;
}

class FacedWalk : public WorldWalk {
protected:
    FacedWalk() : WorldWalk(std::chrono::milliseconds(0), 2, 0, 2, freshFaceVersion()) {}

    // The face folder's user ids the plaza server was asked for, in order.
    std::vector<uint32_t> facesAsked()
    {
        std::vector<uint32_t> ids;
        for (const ReceivedMessage& message : world.plaza().received(3, 310))
            if (message.payload.size() == 4)
                ids.push_back(uint32_t(message.payload[0]) | uint32_t(message.payload[1]) << 8 |
                              uint32_t(message.payload[2]) << 16 | uint32_t(message.payload[3]) << 24);
        return ids;
    }
    // Most of the first table's left avatar green, as the faced users' faces
    // are (under the frame's tint); the stock avatar is grey.
    bool firstChairShowsHisFace(RoomLayer* room)
    {
        tagGameListItem* item = room->session().tables().findItem(0);
        Node* row = item && item->rowBuilt ? GameListControl::rowWidgets(*item) : nullptr;
        Node* avatar = row ? row->getChildByName("Avatar0") : nullptr;
        if (!avatar) return false;
        qptest::redraw(*engine);
        const auto pixels = qptest::pixelsIn(*engine, qptest::windowBox(*engine, avatar));
        int green = 0;
        for (const Color4B& c : pixels)
            if (c.g > c.r + 50 && c.g > c.b + 50) ++green;
        return !pixels.empty() && green * 2 > int(pixels.size());
    }
};

} // namespace

// The faces the plaza asked for when the servers went down are asked again
// by the plaza of the next login: the plaza server takes the first faces
// and answers none before the outage; after it, an account switch and a new
// logon, the room's first table asks for them again and draws the answer.
TEST_F(FacedWalk, FacesAskedBeforeAnOutageAreAskedAgainAfterTheAccountSwitch)
{
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    world.plaza().on(3, 310, Behaviour()); // taken, never answered
    RoomLayer* room = enterFreeRoom(plaza, 1);
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(stepUntil([&] {
        const std::vector<uint32_t> asked = facesAsked();
        return std::count(asked.begin(), asked.end(), World::kFirstFacedId) == 1;
    }));
    EXPECT_FALSE(firstChairShowsHisFace(room));

    world.goDown();
    ASSERT_TRUE(stepUntil([&] { return !room->isRoomShown(); }));
    wait(1.0f);
    closeMessageBoxes();
    ASSERT_TRUE(world.comeBack());
    global->getGameLayer()->switchAccount();
    // The login scene itself running, its fade over: the form takes clicks.
    ASSERT_TRUE(stepUntil([&] {
        LoginMainLayer* login = global->getLoginMainLayer();
        return !global->inGameScene && login &&
            Director::getInstance()->getRunningScene() == global->getCurrentScene() &&
            login->getLoginLayer()->isFormBuilt() && manager->isVersionAccepted();
    }));
    EXPECT_TRUE(facesAsked().empty()) << "nothing asked of the plaza server since it came back";
    clickCentre(global->getLoginMainLayer()->getLoginLayer()->getLoginButton());
    ASSERT_TRUE(stepUntil([&] {
        return global->getGameLayer() != nullptr && global->inGameScene &&
            global->getGameLayer()->getPlazaLayer() != plaza;
    }));
    plaza = global->getGameLayer()->getPlazaLayer();
    plaza->getSocietyPanel()->chat().setChatAddress(TestServer::kHost, world.chatPort());
    ASSERT_TRUE(world.plaza().waitForMessage(17, 109));
    engine->step(125); // the greeting toast has gone

    room = enterFreeRoom(plaza, 1);
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(stepUntil([&] {
        const std::vector<uint32_t> asked = facesAsked();
        return std::count(asked.begin(), asked.end(), World::kFirstFacedId) == 1;
    })) << "his face is asked again";
    room->tableListView().getGameList()->jumpToPercentVertical(0);
    EXPECT_TRUE(stepUntil([&] { return firstChairShowsHisFace(room); })) << "his face drawn at the first table";
    shoot("faces_after_outage");
}

// The wealth card in the servers' open hours enters 财富一区, where
// "开始对弈" has the server pair the player opposite the computer and the
// game start; while it runs the player is playing: Escape only says so.
TEST_F(WorldWalk, TheWealthCardEntersTheWealthRoomWherePairingSeatsThePlayerOppositeTheComputer)
{
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    clickCentre(plaza->map().getMapButton(1));
    RoomListPanel* chooser = plaza->getRoomListPanel();
    ASSERT_TRUE(stepUntil([&] {
        std::lock_guard<std::mutex> lock(global->serverListMutex());
        return global->serverList().GetSize() == World::kGameServers;
    }));
    ASSERT_TRUE(stepUntil([&] { return chooser->isVisible(); }));
    ASSERT_TRUE(world.plaza().waitForMessage(11, 100)) << "the chooser asks for the servers' time";
    wait(0.8f);
    clickCentre(chooser->getCard(0));
    RoomLayer* room = global->getGameLayer()->getRoomLayer();
    Node* scene = Director::getInstance()->getRunningScene();
    ASSERT_TRUE(stepUntil([&] { return room->getStage() == RoomLayer::kStageInRoom && room->getOwnUserItem(); }))
        << labelsUnder(scene);
    EXPECT_EQ(room->getGameServer().port, world.gamePort(World::kPairingRoom));
    ASSERT_TRUE(stepUntil([&] { return room->pairingView().isPairingAreaShown(); }));
    // The game played at table 13 is recommended: its card names both players.
    room::RecommendedGameList& games = room->pairingView().getRecommendedGames();
    EXPECT_TRUE(stepUntil([&] { return drawn("黑子") && drawn("白子"); })) << labelsUnder(scene);
    wait(0.5f);
    shoot("10_wealth_room");

    clickCentre(room->pairingView().getPairingStartButton());
    TableLayer* seat = nullptr;
    ASSERT_TRUE(stepUntil([&] {
        const uint16_t table = room->getOwnUserItem()->TableId();
        seat = table == 0xFFFF ? nullptr : dynamic_cast<TableLayer*>(room->tableWindows().findTable(table));
        return seat && seat->model().gameState() == 1;
    })) << labelsUnder(scene);
    const uint16_t ownTable = room->getOwnUserItem()->TableId();
    const IClientUserItem* him = seat->model().userManager().ChairUser(1);
    ASSERT_NE(him, nullptr);
    EXPECT_EQ(him->Nickname(), WorldOpponent::opponentName(ownTable));
    EXPECT_TRUE(room->isPlaying());
    engine->step(75); // the start banner has gone
    shoot("11_paired_game");

    // His own game joins the list; back in the room, its card is no way
    // to his table: it leaves the room as it is and asks the server nothing.
    room::RecommendedGameList::Entry own;
    ASSERT_TRUE(stepUntil([&] { return games.find(ownTable, own) && own.card; }));
    clickCentre(room->tableWindows().getRoomTab());
    ASSERT_EQ(room->tableWindows().getActiveTable(), nullptr);
    const Vec2 ownCentre = own.card->convertToWorldSpace(
        Vec2(own.card->getContentSize().width / 2, own.card->getContentSize().height / 2));
    ASSERT_TRUE(stepUntil([&] { return bool(qptest::visibleOnTopAt(*engine, own.card, ownCentre)); }));
    shoot("12_own_game_recommended");
    clickCentre(own.card);
    wait(0.5f);
    EXPECT_EQ(room->tableWindows().getActiveTable(), nullptr) << "his own card does nothing";
    EXPECT_TRUE(room->pairingView().isPairingAreaShown());
    EXPECT_TRUE(world.game(World::kPairingRoom).received(3, 2).empty()) << "no watch asked";
    // Another's card watches that game.
    room::RecommendedGameList::Entry live;
    ASSERT_TRUE(games.find(12, live));
    clickCentre(live.card);
    EXPECT_TRUE(stepUntil([&] {
        ITableWindow* watched = room->tableWindows().findTable(12);
        return watched && room->tableWindows().getActiveTable() == watched;
    }));
    EXPECT_FALSE(world.game(World::kPairingRoom).received(3, 2).empty());

    GameLayer* layer = global->getGameLayer();
    engine->tapKey(SDLK_ESCAPE);
    engine->step(1);
    EXPECT_FALSE(layer->isQuitQuestionOpen()) << "no question while he plays";
    QuickMessageLayer* toast = nullptr;
    for (Node* child : layer->getContentNode()->getChildren())
        if (auto* shown = dynamic_cast<QuickMessageLayer*>(child)) toast = shown;
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->getLabel()->getString(), "您正在进行游戏，请先退出游戏桌！");
}

// 包干制 chosen in the rule panel is the game's time control: the game start
// brings it, and the player's clock running out loses the game on time,
// with no byo-yomi; then both are seated, no longer playing.
TEST_F(WorldWalk, SuddenDeathChosenInTheRulePanelEndsTheGameWhenThePlayersTimeIsOut)
{
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    RoomLayer* room = enterFreeRoom(plaza);
    ASSERT_NE(room, nullptr);
    TableLayer* seat = sitOpposite(room, 0, [&](RuleOptionPanel* panel) {
        clickCentre(panel->timeBox(0));
        EXPECT_TRUE(panel->timeBox(0)->isSelected()) << "包干制";
    });
    ASSERT_NE(seat, nullptr);
    TableModel& model = seat->model();
    EXPECT_EQ(model.rules().timeControlKind, 0) << "the game start's rules";
    ASSERT_TRUE(model.isOwnTurn());
    EXPECT_TRUE(room->isPlaying());

    // His main time passes on the table's clock and on his own.
    const int32_t mainMillis = int32_t(model.rules().mainMinutes) * 60000;
    tableClock->millis += mainMillis + 1000;
    engine->step(1, float(mainMillis) / 1000 + 1);
    ASSERT_TRUE(stepUntil([&] { return model.gameState() == 2; }));
    TestServer& game = world.game(World::kFreeRoom);
    EXPECT_FALSE(game.received(200, 18).empty()) << "his time is out";
    EXPECT_TRUE(game.received(200, 16).empty()) << "no byo-yomi";
    EXPECT_EQ(WorldOpponent::view(world.games(World::kFreeRoom), 1).winner, 1) << "the computer's, on time";
    EXPECT_EQ(model.clocks().sideClock(0), 0);
    EXPECT_EQ(model.clocks().sideClock(1), mainMillis) << "he never moved";
    ASSERT_TRUE(stepUntil([&] { return !room->isPlaying(); }));
    EXPECT_EQ(room->getOwnUserItem()->UserStatus(), 2) << "seated after the game";
}

// A three-stone opening with two fifth-move offers (table 2, rule 2): the
// player's three stones, his fourth, the offers, his choice and sixth, then
// moves to his five.
TEST_F(WorldWalk, AThreeStoneOpeningAgainstTheComputerToTheEnd)
{
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    RoomLayer* room = enterFreeRoom(plaza);
    ASSERT_NE(room, nullptr);
    TableLayer* seat = sitOpposite(room, 1);
    ASSERT_NE(seat, nullptr);
    TableModel& model = seat->model();
    ChessBoard* board = seat->board();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(WorldOpponent::ruleOfTable(1), 2);
    auto click = [&](uint8_t x, uint8_t y) {
        engine->click(board->convertToWorldSpace(board->cellPosition(x, y)));
        engine->step(2);
    };
    click(7, 7);
    click(8, 8);
    click(9, 6);
    ASSERT_TRUE(stepUntil([&] { return model.game().GetMoveCount() == 4; })) << "three stones and his fourth";
    click(0, 0);
    click(1, 0);
    ASSERT_TRUE(stepUntil([&] { return model.game().GetMoveCount() == 6; })) << "his choice and sixth";
    EXPECT_EQ(model.game().GetColour(0, 0), 1) << "the offer farther from the centre";
    EXPECT_EQ(model.game().GetColour(1, 0), 0);
    shoot("9_opening_done");
    loseOnTheEdges(seat, 6);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(stepUntil([&] { return model.gameState() == 2; }));
    const WorldOpponent::GameView seen = WorldOpponent::view(world.games(World::kFreeRoom), 1);
    EXPECT_EQ(seen.winner, 1);
    for (const auto& stone : seen.moves) EXPECT_EQ(model.game().GetColour(stone[0], stone[1]), stone[2]);
    EXPECT_TRUE(board->getFiveLineNode() && board->getFiveLineNode()->isVisible()) << "the five line";
    shoot("9_opening_game_over");
}

// The table's questions queue with the main scene's popups. While he plays,
// the resign question, opened by the button where it is drawn, stays the top
// node when Escape is pressed (Escape only says he is playing), and its yes
// still resigns at the game server. The game over, a table box from the
// server stays on top of the quit question Escape now asks, which waits
// beneath it in the queue and shows once the box is answered.
TEST_F(WorldWalk, TableQuestionsStayOnTopOfEscapeAndTheQuitQuestionWaitsBeneath)
{
    RoomLayer* room = nullptr;
    TableLayer* seat = seatedInTheFreeRoom(&room);
    ASSERT_NE(seat, nullptr);
    TestServer& game = world.game(World::kFreeRoom);
    TableModel& model = seat->model();
    ChessBoard* board = seat->board();
    // Three moves each on the left edge: past the opening, resigning is allowed.
    int played = 0;
    for (uint8_t y = 0; y < 15 && played < 3; y += 2) {
        if (model.game().GetColour(0, y) != 0) continue;
        engine->click(board->convertToWorldSpace(board->cellPosition(0, y)));
        ++played;
        ASSERT_TRUE(stepUntil([&] { return model.game().GetMoveCount() >= 2 * played; })) << "move " << played;
    }
    ASSERT_EQ(model.gameState(), 1);

    ui::Button* resign = seat->commandButton(TableButton::Resign);
    ASSERT_NE(resign, nullptr);
    if (seat->openedPanel() != tablescreen::TablePanel::Play) {
        clickCentre(seat->playButton());
        wait(0.5f); // slid in
    }
    ASSERT_EQ(seat->openedPanel(), tablescreen::TablePanel::Play);
    GameLayer* scene = global->getGameLayer();
    clickCentre(resign);
    wait(0.5f); // grown in
    Label* asked = qptest::findLabel(scene->getContentNode(), "你确实要 [ 认输 ] 吗？");
    ASSERT_NE(asked, nullptr) << "the question is on the main scene";
    PopupMessage* question = nullptr;
    for (Node* node = asked; node && !question; node = node->getParent()) question = dynamic_cast<PopupMessage*>(node);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getParent(), scene->getContentNode());
    EXPECT_EQ(scene->getPopupCount(), 1u) << "queued";

    // He is playing: Escape only says so, and no second question opens over
    // the queued one.
    engine->tapKey(SDLK_ESCAPE);
    wait(0.5f);
    EXPECT_FALSE(scene->isQuitQuestionOpen());
    EXPECT_EQ(qptest::findLabel(scene->getContentNode(), "您确定要退出游戏吗？"), nullptr);
    EXPECT_EQ(scene->getPopupCount(), 1u) << "the resign question alone";
    QuickMessageLayer* toast = nullptr;
    for (Node* child : scene->getContentNode()->getChildren())
        if (auto* shown = dynamic_cast<QuickMessageLayer*>(child)) toast = shown;
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->getLabel()->getString(), "您正在进行游戏，请先退出游戏桌！");
    EXPECT_TRUE(qptest::textDrawn(*engine, asked)) << "the resign question is on top";
    shoot("10_resign_question_after_escape");

    // Yes: the resignation reaches the game server and the game ends.
    Node* yes = question->getButtonMenu()->getChildByTag(PopupLayer::kResultYes);
    ASSERT_NE(yes, nullptr);
    clickCentre(yes);
    EXPECT_TRUE(stepUntil([&] { return !game.received(200, 17).empty(); })) << "no resignation";
    EXPECT_TRUE(stepUntil([&] { return model.gameState() == 2; })) << "the game ends";
    EXPECT_FALSE(scene->isQuitQuestionOpen());
    // The game over, a notice from the game server puts up a table box; the
    // quit question Escape asks now waits beneath it in the queue and shows
    // once the box is answered.
    const std::u16string notice = u"本桌即将关闭";
    Bytes body(12, 0);
    body[0] = tabletalk::kSystemPopup;
    body[4] = body[5] = 0xFF;
    body[6] = uint8_t(notice.size());
    for (char16_t unit : notice) {
        body.push_back(uint8_t(unit & 0xFF));
        body.push_back(uint8_t(unit >> 8));
    }
    game.send(100, 200, body);
    Label* box = nullptr;
    ASSERT_TRUE(stepUntil([&] {
        return (box = qptest::findLabel(scene->getContentNode(), "本桌即将关闭")) != nullptr;
    })) << "the notice's box";
    wait(0.5f);
    ASSERT_FALSE(room->isPlaying());
    engine->tapKey(SDLK_ESCAPE);
    wait(0.5f);
    EXPECT_TRUE(scene->isQuitQuestionOpen());
    EXPECT_EQ(scene->getPopupCount(), 2u);
    Label* quit = qptest::findLabel(scene->getContentNode(), "您确定要退出游戏吗？");
    ASSERT_NE(quit, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, box)) << "the table's box stays on top";
    EXPECT_FALSE(qptest::textDrawn(*engine, quit)) << "the quit question waits beneath it";
    shoot("10_quit_question_beneath_the_table_box");
    PopupMessage* boxPopup = nullptr;
    for (Node* node = box; node && !boxPopup; node = node->getParent()) boxPopup = dynamic_cast<PopupMessage*>(node);
    ASSERT_NE(boxPopup, nullptr);
    Node* ok =
        boxPopup->getButtonMenu()->getChildren().empty() ? nullptr : boxPopup->getButtonMenu()->getChildren().at(0);
    ASSERT_NE(ok, nullptr);
    clickCentre(ok);
    wait(0.5f);
    EXPECT_EQ(scene->getPopupCount(), 1u);
    EXPECT_TRUE(qptest::textDrawn(*engine, quit)) << "then the quit question shows";
    PopupMessage* question2 = nullptr;
    for (Node* node = quit; node && !question2; node = node->getParent()) question2 = dynamic_cast<PopupMessage*>(node);
    ASSERT_NE(question2, nullptr);
    clickCentre(question2->getButtonMenu()->getChildByTag(PopupLayer::kResultNo));
    wait(0.5f);
    EXPECT_FALSE(scene->isQuitQuestionOpen());
    EXPECT_EQ(scene->getPopupCount(), 0u);
}

// A table's chat line as the player reads it: drawn whole, in the bright
// orange of a plain line (its dark rim carries it on the light chat panel),
// and with no badge (a system or prompt line's icon) on its row.
::testing::AssertionResult drawnAsPlainLine(qptest::EngineHarness& engine, TableLayer* seat, const std::string& text)
{
    qptest::redraw(engine);
    Label* label = qptest::findLabel(seat->chatView(), text);
    if (!label) return ::testing::AssertionFailure() << "no line " << text;
    if (!qptest::textDrawn(engine, label)) return ::testing::AssertionFailure() << text << " is not drawn whole";
    if (::testing::AssertionResult orange = qptest::drawnInColour(engine, label, Color3B(255, 128, 0)); !orange)
        return orange;
    if (::testing::AssertionResult legible = qptest::allLabelsLegible(engine, label); !legible) return legible;
    const Rect row(label->convertToWorldSpace(Vec2::ZERO), label->getContentSize());
    std::function<Sprite*(Node*)> badge = [&](Node* node) -> Sprite* {
        auto* sprite = dynamic_cast<Sprite*>(node);
        if (sprite && sprite != static_cast<Node*>(label) && qptest::isShown(sprite)) {
            const Vec2 centre = sprite->convertToWorldSpace(
                Vec2(sprite->getContentSize().width / 2, sprite->getContentSize().height / 2));
            if (centre.y > row.getMinY() && centre.y < row.getMaxY() && centre.x < row.getMinX()) return sprite;
        }
        for (Node* child : node->getChildren())
            if (Sprite* found = badge(child)) return found;
        return nullptr;
    };
    if (badge(seat->chatView())) return ::testing::AssertionFailure() << text << " has a badge before it";
    return ::testing::AssertionSuccess();
}

// At his table the player takes the voice seat of the table's voice room
// and leaves it, each echoed to the table, and says a line there; asks to
// take back his last move,
// which the computer grants, and reads the plain line that says so; and
// after the game, as the review's hint invites, places a stone freely and
// steps back again, each as the table's server answers it.
TEST_F(WorldWalk, AtHisTableHeTalksOnTheVoiceSeatTakesBackAMoveAndPlacesStonesAfterTheGame)
{
    TableLayer* seat = seatedInTheFreeRoom();
    ASSERT_NE(seat, nullptr);
    TestServer& game = world.game(World::kFreeRoom);
    TableModel& model = seat->model();
    ChessBoard* board = seat->board();

    // The voice seat: the voice panel's join button, the voice engine's
    // answer, and the table's echo with the seat drawn by his avatar.
    clickCentre(seat->voiceButton());
    wait(0.5f);
    ASSERT_EQ(seat->openedPanel(), tablescreen::TablePanel::Voice);
    Node* join = seat->voicePanel()->getChildByName("VoiceJoin");
    clickCentre(join);
    EXPECT_TRUE(stepUntil([&] { return !game.received(100, 130).empty(); })) << "the seat taken goes to the table";
    wait(0.5f);
    clickCentre(seat->panelHideButton(tablescreen::TablePanel::Voice));
    wait(0.5f);
    EXPECT_TRUE(stepUntil([&] { return drawn("新手已上麦", seat->chatView()); }));
    EXPECT_TRUE(stepUntil([&] { return qptest::isShown(seat->playersView().voiceMark(0)); })) << "his voice mark";
    shoot("12_voice_seat_taken");
    clickCentre(seat->voiceButton());
    wait(0.5f);
    clickCentre(join); // 退出语音
    EXPECT_TRUE(stepUntil([&] { return !game.received(100, 131).empty(); })) << "the seat left goes to the table";
    wait(0.5f);
    clickCentre(seat->panelHideButton(tablescreen::TablePanel::Voice));
    wait(0.5f);
    EXPECT_TRUE(stepUntil([&] { return drawn("新手已下麦", seat->chatView()); }));
    EXPECT_TRUE(stepUntil([&] { return !qptest::isShown(seat->playersView().voiceMark(0)); }));

    // His line typed into the table's chat box comes back from the table.
    clickCentre(seat->chatInput());
    engine->typeText("请多指教");
    engine->tapKey(SDLK_RETURN);
    EXPECT_TRUE(stepUntil([&] { return drawn("请多指教", seat->chatView()); })) << "his line at the table";

    // Four moves each on the left edge, then 悔棋 where it is drawn: the
    // dialog offers his last move, the computer grants it.
    int played = 0;
    uint8_t lastY = 0;
    for (uint8_t y = 0; y < 15 && played < 4; y += 2) {
        if (model.game().GetColour(0, y) != 0) continue;
        engine->click(board->convertToWorldSpace(board->cellPosition(0, y)));
        lastY = y;
        ++played;
        ASSERT_TRUE(stepUntil([&] { return model.game().GetMoveCount() == 2 * played && model.isOwnTurn(); }))
            << "move " << played;
    }
    if (seat->openedPanel() != tablescreen::TablePanel::Play) {
        clickCentre(seat->playButton());
        wait(0.5f);
    }
    clickCentre(seat->commandButton(TableButton::Undo));
    wait(0.5f);
    // The number dialog, its prompt and value drawn on top.
    auto numberDialog = [&](const std::string& asks) -> PopupNumberEdit* {
        std::function<PopupNumberEdit*(Node*)> find = [&](Node* node) -> PopupNumberEdit* {
            if (auto* dialog = dynamic_cast<PopupNumberEdit*>(node)) return dialog;
            for (Node* child : node->getChildren())
                if (PopupNumberEdit* found = find(child)) return found;
            return nullptr;
        };
        PopupNumberEdit* dialog = find(Director::getInstance()->getRunningScene());
        EXPECT_TRUE(dialog && dialog->getValueLabel()->getString() == asks &&
                    qptest::textDrawn(*engine, dialog->getValueLabel()))
            << asks << " among " << labelsUnder(Director::getInstance()->getRunningScene());
        return dialog;
    };
    PopupNumberEdit* undoTo = numberDialog("您希望悔棋到第几步: 7");
    ASSERT_NE(undoTo, nullptr);
    clickCentre(undoTo->getButtonMenu()->getChildByTag(PopupLayer::kResultOk));
    ASSERT_TRUE(stepUntil([&] { return model.game().GetMoveCount() == 6; })) << "his seventh and the reply taken back";
    EXPECT_EQ(model.game().GetColour(0, lastY), 0);
    clickCentre(seat->panelHideButton(tablescreen::TablePanel::Play)); // the chat shows again
    wait(0.5f);
    EXPECT_TRUE(stepUntil([&] { return drawnAsPlainLine(*engine, seat, "悔棋到第6步"); }))
        << drawnAsPlainLine(*engine, seat, "悔棋到第6步").message();
    shoot("12_undo_line");

    // On to his loss; the result closed, the board is his to place on.
    loseOnTheEdges(seat, 6);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(stepUntil([&] { return model.gameState() == 2; }));
    AwardPanel* result = nullptr;
    ASSERT_TRUE(stepUntil([&] {
        for (Node* child : seat->getChildren())
            if ((result = dynamic_cast<AwardPanel*>(child)) != nullptr && result->isVisible()) return true;
        return false;
    }));
    clickCentre(result->getCloseButton());
    wait(0.5f);
    const uint16_t ended = model.game().GetMoveCount();
    uint8_t freeX = 15, freeY = 15;
    for (uint8_t x = 7; x < 15 && freeX == 15; ++x)
        if (model.game().GetColour(x, 7) == 0) freeX = x, freeY = 7;
    ASSERT_LT(freeX, 15);
    engine->click(board->convertToWorldSpace(board->cellPosition(freeX, freeY)));
    ASSERT_TRUE(stepUntil([&] { return model.game().GetMoveCount() == ended + 1; })) << "the stone echoed";
    EXPECT_EQ(model.game().GetColour(freeX, freeY), ended % 2 == 0 ? 1 : 2) << "the colour of its turn";
    EXPECT_EQ(WorldOpponent::view(world.games(World::kFreeRoom), 1).moves.size(), size_t(ended + 1));
    shoot("12_free_stone");

    // 回退 where drawn: back to the game's last move.
    clickCentre(seat->playButton());
    wait(0.5f);
    ui::Button* back = seat->commandButton(TableButton::StepBack);
    ASSERT_TRUE(back && qptest::isShown(back) && back->isEnabled());
    clickCentre(back);
    wait(0.5f);
    PopupNumberEdit* backTo = numberDialog("您希望退回到第几步: " + std::to_string(ended));
    ASSERT_NE(backTo, nullptr);
    clickCentre(backTo->getButtonMenu()->getChildByTag(PopupLayer::kResultOk));
    ASSERT_TRUE(stepUntil([&] { return model.game().GetMoveCount() == ended; })) << "stepped back";
    EXPECT_EQ(model.game().GetColour(freeX, freeY), 0);
    EXPECT_EQ(game.received(200, 13).back().payload, (Bytes{0, 0, uint8_t(ended), 1}));
}

} // namespace

// The friends page as the world fills it, each list reached by a click on its
// tab: the two friends under 我的好友, the friend request with its accept
// mark under 好友申请 only.
TEST_F(WorldWalk, TheFriendRequestIsOfferedUnderItsOwnTab)
{
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    const size_t queries = profileQueries();
    clickCentre(plaza->map().getPlazaMenuButton(0));
    UserInfoPanel* profile = plaza->getUserInfoPanel();
    ASSERT_TRUE(stepUntil([&] { return profile && profile->isVisible() && profile->isShowingSelf(); }));
    // Its answer shows the profile again, on its first page.
    ASSERT_TRUE(profileAnswered(queries));
    wait(1.0f);
    clickCentre(qptest::findLabel(profile, "好\n友"));
    ASSERT_TRUE(stepUntil([&] { return profile->getSelectedTab() == UserInfoPanel::Tab::friends; }));
    const struct {
        const char* tab;
        Node* list;
        std::vector<std::string> shown, absent;
    } pages[] = {
        {"我的好友", profile->widgets().friendList, {"棋友小李", "观棋不语"}, {"新来的"}},
        {"好友申请", profile->widgets().requestList, {"新来的"}, {"棋友小李"}},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.tab);
        clickCentre(qptest::findLabel(profile, page.tab));
        wait(1.0f);
        for (const std::string& name : page.shown)
            EXPECT_TRUE(stepUntil([&] { return drawn(name, page.list); }))
                << name << " among " << labelsUnder(page.list);
        for (const std::string& name : page.absent) EXPECT_EQ(qptest::findLabel(page.list, name), nullptr) << name;
    }
    // The request's row carries the accept and refuse buttons.
    Node* approve = nullptr;
    std::function<void(Node*)> find = [&](Node* node) {
        if (node->getName() == "Approve") approve = node;
        for (Node* child : node->getChildren()) find(child);
    };
    find(profile->widgets().requestList);
    ASSERT_NE(approve, nullptr);
    EXPECT_TRUE(qptest::isShown(approve));
    shoot("profile_friend_requests");
}

// The store's five categories and the bag, each opened by its button: every
// goods card and bag entry is an item of the catalogue, drawn with its own
// picture (the missing-frame check at the end).
TEST_F(WorldWalk, TheStoreAndTheBagHoldCataloguedItems)
{
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    clickCentre(plaza->map().getPlazaMenuButton(3));
    StorePanel* store = plaza->getStorePanel();
    ASSERT_TRUE(stepUntil(
        [&] { return store && store->isVisible() && store->areGoodsLoaded() && store->getBagEntryCount() > 0; }));
    wait(2.0f);
    const StoreModel& model = store->model();
    for (int category = 1; category <= 5; ++category) {
        SCOPED_TRACE(category);
        clickCentre(store->getCategoryButton(category - 1));
        wait(0.5f);
        ASSERT_EQ(model.category(), category);
        EXPECT_GT(model.goodsCount(uint8_t(category)), 0);
        for (int slot = 0; slot < model.goodsCount(uint8_t(category)); ++slot) {
            const tagStoreGoodsItem* goods = model.goodsAt(uint8_t(category), slot);
            ASSERT_NE(goods, nullptr);
            EXPECT_NE(ItemManager::instance->findPropertyItem(goods->item), nullptr) << "goods " << goods->item;
        }
        shoot("store_category_" + std::to_string(category));
    }
    clickCentre(store->getBagTab());
    wait(0.5f);
    ASSERT_TRUE(store->isBagShown());
    for (const tagPropertyUserDataItem& entry : model.bag()) {
        EXPECT_NE(ItemManager::instance->findPropertyItem(entry.item), nullptr) << "bag " << entry.item;
        EXPECT_NE(store->getBagButton(entry.item), nullptr) << "bag " << entry.item;
    }
    shoot("store_bag");
}

// The tournament building's knockouts: choosing one in its list brings its
// bracket, the list page stays, and the details button shows every slot
// with its player's name: 快棋赛's first group and 青枰之巅's final.
TEST_F(WorldWalk, EachBracketSlotShowsItsPlayersName)
{
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    clickCentre(plaza->map().getMapButton(2));
    MatchPanel* panel = plaza->getMatchPanel();
    ASSERT_TRUE(stepUntil([&] { return panel && panel->isVisible() && !world.plaza().received(9, 311).empty(); }));
    wait(2.0f);
    auto nameOf = [&](int id) {
        return id == int(world.player().id) ? world.player().name : WorldPeople::person(uint32_t(id)).name;
    };
    const struct {
        const char* name;
        int card;
        uint8_t type;
        int group;
    } knockouts[] = {
        {"快棋赛", MatchPanel::kBlitzCard, 2, 0},
        {"青枰之巅", MatchPanel::kChampionshipCard, 1, 4},
    };
    for (const auto& knockout : knockouts) {
        SCOPED_TRACE(knockout.name);
        const size_t asked = world.plaza().received(9, 317).size();
        clickCentre(panel->getTypeCard(knockout.card));
        wait(1.0f);
        MatchListControl* list = panel->listOfType(knockout.type);
        ASSERT_TRUE(stepUntil([&] { return list->getItems().size() == 1; }));
        clickCentre(list->getItems().at(0));
        ASSERT_TRUE(stepUntil([&] {
            return world.plaza().received(9, 317).size() > asked && panel->model().slot(0).userId != 0;
        })) << "the bracket asked for";
        EXPECT_TRUE(panel->getListPage()->isVisible());
        EXPECT_FALSE(panel->getBracketPage()->isVisible());
        wait(0.5f);
        shoot(std::string("bracket_chosen_") + std::to_string(knockout.type));
        clickCentre(panel->getDetailButton(MatchPanel::kDetailsButton));
        wait(1.0f);
        ASSERT_TRUE(panel->getBracketPage()->isVisible());
        ASSERT_EQ(panel->model().group(), knockout.group);
        Node* page = panel->getBracketPage();
        std::vector<ui::Button*> frames;
        if (knockout.group == 4) {
            for (int k = 0; k < 4; ++k) frames.push_back(panel->getTopFourFrame(k));
            frames.push_back(panel->getChampionFrame());
        } else {
            for (int k = 0; k < 8; ++k) frames.push_back(panel->getTopEightFrame(k));
        }
        for (ui::Button* frame : frames) {
            ASSERT_NE(frame, nullptr);
            ASSERT_GT(frame->getTag(), 0) << "a player in every slot";
            const std::string name = toUtf8String(nameOf(frame->getTag()));
            EXPECT_TRUE(drawn(name, page)) << name << " among " << labelsUnder(page);
        }
        shoot(std::string("bracket_") + std::to_string(knockout.type));
        clickCentre(panel->getBracketBackButton());
        wait(0.5f);
        clickCentre(panel->getListBackButton());
        wait(1.0f);
    }
}

// The puzzle event's card opens its panel, which shows the start time the
// world announces.
TEST_F(WorldWalk, ThePuzzleEventShowsItsStartTime)
{
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    PuzzleMatchPanel* panel = openPuzzleEvent(plaza);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(stepUntil([&] { return drawn("开始时间 20点30分", panel); })) << labelsUnder(panel);
    shoot("puzzle_event");
}

// The institute's sect election lists the world's people with their
// societies, its collective tab the sects' games with the open move's time,
// and the guide's advanced tab the world's lectures: each reached by clicks
// where the buttons are drawn.
TEST_F(WorldWalk, TheElectionTheCollectiveGamesAndTheLecturesShowTheWorldsPeople)
{
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    InstitutePanel* institute = openSectMap(plaza);
    ASSERT_NE(institute, nullptr);
    clickCentre(institute->sectWidgets().instituteButtons[0]);
    ASSERT_TRUE(stepUntil([&] { return institute->model().sectInfo().sectId == 1; }));
    clickCentre(qptest::findLabel(institute->getSectView(), "门派选举"));
    InstituteCandidateListControl* candidates = institute->getCandidateList();
    ASSERT_TRUE(stepUntil([&] { return candidates->getItemCount() == 2; }));
    wait(0.5f);
    for (const char* text : {"棋友小李", "观棋不语", "黑白社"})
        EXPECT_TRUE(drawn(text, candidates)) << text << " among " << labelsUnder(candidates);
    shoot("institute_election");

    clickCentre(institute->getTab(InstitutePanel::kCollectiveTab));
    InstituteGameListControl* games = institute->getGameList();
    ASSERT_TRUE(stepUntil([&] { return games->getItemCount() == 3; }));
    wait(1.5f); // a tick writes the open move's time
    // The sects' names are outlined, which the ink test does not see through.
    for (const char* text : {"华山棋院", "长白棋院", "岭南棋院"})
        EXPECT_NE(qptest::findLabel(games, text), nullptr) << text << " among " << labelsUnder(games);
    EXPECT_TRUE(stepUntil([&] {
        const std::string shown = labelsUnder(games);
        return shown.find("1:29:") != std::string::npos || shown.find("1:30:00") != std::string::npos;
    })) << "the open move's time among "
        << labelsUnder(games);
    clickCentre(games->getItems().at(0));
    EXPECT_TRUE(stepUntil([&] { return institute->getViewPosition() == 8; })) << "the first game's eight moves";
    shoot("institute_collective");
    clickCentre(institute->getCloseButton());
    ASSERT_TRUE(stepUntil([&] { return !institute->isVisible(); }));

    GuidePanel* guide = plaza->getGuidePanel();
    clickCentre(plaza->map().getPlazaMenuButton(6));
    ASSERT_TRUE(stepUntil([&] { return guide->isVisible(); }));
    wait(1.0f);
    clickCentre(guide->getTab(GuidePanel::kAdvancedTab));
    ASSERT_TRUE(stepUntil([&] { return guide->getLectureList()->getItemCount() == 4; }));
    wait(0.5f);
    EXPECT_TRUE(drawn("复盘达人 开局要点：花月与浦月", guide->getLectureList()))
        << labelsUnder(guide->getLectureList());
    shoot("guide_lectures");
}

// The event board belongs to its panel: a card won while the board is up
// leads to the collection, the event panel is switched away, and the board
// goes with it, neither drawn nor taking the clicks meant for what stands in
// its place, the collection and then the map.
TEST_F(WorldWalk, AnEventBoardSwitchedAwayWithItsPanelTakesNoClick)
{
    std::shared_ptr<PuzzleEventBehaviours::PuzzleEventWorld> event = PuzzleEventBehaviours::serve(world.plaza());
    event->setStatus(2); // open for joining
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    PuzzleMatchPanel* panel = openPuzzleEvent(plaza);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(stepUntil([&] { return panel->getJoinButton()->isVisible(); }));
    wait(0.5f);
    clickCentre(panel->getJoinButton());
    PuzzleMatchBoard* board = panel->getEventBoard();
    ASSERT_TRUE(stepUntil([&] { return board->isVisible() && board->model().questionIndex() == 0; }));
    wait(0.5f);
    const std::string caption = board->getCaptionLabel()->getString();
    EXPECT_TRUE(drawn(caption, board));
    shoot("event_board");

    // A pack opened elsewhere brings a card: the award shows it above the
    // board, its detail leads to the collection.
    world.plaza().send(14, 106, StoreBehaviours::used(26, 1, 0, 0, 0, 0, {21, 0, 0, 0, 0}));
    AwardPanel* award = plaza->getAwardPanel();
    ASSERT_TRUE(stepUntil([&] { return award->isVisible() && award->getAwardItems().size() == 1; }));
    wait(1.5f);
    clickCentre(award->getAwardItems().front().button);
    ItemInfoPanel* detail = plaza->getItemInfoPanel();
    ASSERT_TRUE(stepUntil([&] { return detail->isVisible() && detail->getLinkButton()->isVisible(); }));
    wait(0.5f);
    clickCentre(detail->getLinkButton());
    CollectionPanel* collection = plaza->getCollectionPanel();
    ASSERT_TRUE(stepUntil([&] { return collection->isVisible(); }));
    wait(2.0f);
    ASSERT_EQ(plaza->getCurrentPanel(), PlazaPanelId::Collection);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(drawn(caption)) << "the board is gone with its panel";
    EXPECT_FALSE(drawn("退  出"));
    shoot("event_board_switched_away");
    EXPECT_TRUE(qptest::noControlCovered(*engine, collection)) << "the collection where the board was";

    // Its close button, over the board's column, closes it; the map's
    // buildings, under the board's place, answer again.
    clickCentre(collection->getCloseButton());
    ASSERT_TRUE(stepUntil([&] { return !collection->isVisible(); }));
    wait(1.0f);
    EXPECT_TRUE(qptest::noControlCovered(*engine)) << "the map";
    clickCentre(plaza->map().getMapButton(2));
    EXPECT_TRUE(stepUntil([&] { return plaza->getMatchPanel()->isVisible(); }));
    EXPECT_EQ(board->model().game().GetMoveCount(), 0) << "no click reached the board";
}

namespace {

// The yes (or OK) button of the shown box whose text or title is `text`.
Node* answerOf(const std::string& text, int result)
{
    Label* label = qptest::findLabel(Director::getInstance()->getRunningScene(), text);
    for (Node* node = label; node; node = node->getParent())
        if (auto* popup = dynamic_cast<PopupLayer*>(node))
            return popup->getButtonMenu() ? popup->getButtonMenu()->getChildByTag(result) : nullptr;
    return nullptr;
}

// The open dialog as the desktop would answer it: the photo the test made.
struct PickedPhoto : IOpenFileChooser {
    std::optional<std::string> path;
    void chooseOpenFile(const OpenFileRequest&, Answer answer) override { answer(path); }
};

// The colours at a 9 x 9 grid over the inner part of a square as drawn (a
// quarter in from its left and bottom edges to 0.65 of its side, clear of
// the frame around a face and of the badge in a button's corner), so one
// picture drawn at two sizes gives the same samples. The square in design
// units, or a node's own.
std::vector<Color4B> innerSamples(const qptest::EngineHarness& engine, const Rect& square)
{
    qptest::redraw(engine);
    std::vector<Color4B> samples;
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j)
            samples.push_back(engine.pixelAt(
                square.origin +
                Vec2(square.size.width * (0.25f + 0.05f * float(i)), square.size.height * (0.25f + 0.05f * float(j)))));
    return samples;
}

std::vector<Color4B> innerSamples(const qptest::EngineHarness& engine, Node* node)
{
    const Vec2 low = node->convertToWorldSpace(Vec2::ZERO);
    const Vec2 high = node->convertToWorldSpace(Vec2(node->getContentSize().width, node->getContentSize().height));
    return innerSamples(engine, Rect(low.x, low.y, high.x - low.x, high.y - low.y));
}

// The mean difference of two samplings, 0 (alike) to 255 per channel.
double sampleDifference(const std::vector<Color4B>& a, const std::vector<Color4B>& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        sum += (std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b)) / 3.0;
    return a.empty() ? 0 : sum / double(a.size());
}

// The computer thinks a minute before each move, on the tables' clock.
class SlowComputerWalk : public WorldWalk {
protected:
    SlowComputerWalk() : WorldWalk(std::chrono::seconds(60)) {}
};

} // namespace

// A computer slower than the room's patience: while he thinks his minute
// (the tables' clock standing still), the room's timer runs past a heartbeat
// and ten more ticks, and the room answers it, so the player keeps his table
// and his room. The one minute of 包干制 chosen in the rule panel runs out
// while he thinks: the player wins on his time, and what the end announces
// to him (奖杯+10, 银两+200) is what the profile, the rankings with their
// 我的数据 and the store's balances then show.
TEST_F(SlowComputerWalk, HisMinuteKeepsTheRoomAndTheWinPaysWhatTheRecordKeeps)
{
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    const WorldPeople::Person start = world.player();
    RoomLayer* room = enterFreeRoom(plaza);
    ASSERT_NE(room, nullptr);
    TableLayer* seat = sitOpposite(room, 0, [&](RuleOptionPanel* panel) {
        clickCentre(panel->timeBox(0)); // 包干制
        clickCentre(panel->mainTimeButton());
        wait(0.5f);
        auto* minutes = firstUnder<PopupNumberEdit>(Director::getInstance()->getRunningScene());
        ASSERT_NE(minutes, nullptr);
        ui::Slider* slider = minutes->getSlider();
        engine->click(slider->convertToWorldSpace(Vec2(1, slider->getContentSize().height / 2)));
        engine->step(2);
        ASSERT_EQ(minutes->value, 1u) << "the slider's left end";
        clickCentre(minutes->getButtonMenu()->getChildByTag(PopupLayer::kResultOk));
        wait(0.5f);
    });
    ASSERT_NE(seat, nullptr);
    TableModel& model = seat->model();
    EXPECT_EQ(model.rules().timeControlKind, 0);
    EXPECT_EQ(model.rules().mainMinutes, 1);
    ChessBoard* board = seat->board();
    ASSERT_NE(board, nullptr);
    engine->click(board->convertToWorldSpace(board->cellPosition(7, 7)));
    ASSERT_TRUE(stepUntil([&] { return model.game().GetMoveCount() == 1; }));

    TestServer& game = world.game(World::kFreeRoom);
    const size_t beats = game.received(1, 210).size();
    for (int second = 0; second < 75; ++second) {
        engine->step(2, 0.5f);
        // A heartbeat sent is answered before the next second, however busy the machine.
        ASSERT_TRUE(qptest::settle([&] { return room->session().isHeartbeatAnswered(); })) << second;
    }
    EXPECT_GT(game.received(1, 210).size(), beats) << "a heartbeat while he thought";
    EXPECT_EQ(room->getStage(), RoomLayer::kStageInRoom);
    ASSERT_EQ(room->tableWindows().findTable(0), seat) << "the player keeps his table";
    EXPECT_EQ(model.gameState(), 1);
    EXPECT_EQ(model.game().GetMoveCount(), 1) << "he is still thinking";
    shoot("12_slow_computer_thinking");

    tableClock->millis += 60000;
    ASSERT_TRUE(stepUntil([&] { return model.gameState() == 2; }));
    EXPECT_EQ(WorldOpponent::view(world.games(World::kFreeRoom), 1).winner, 0) << "the player, on his time";
    EXPECT_EQ(world.playedGames().size(), 1u) << "the game is in his records";
    AwardPanel* result = nullptr;
    ASSERT_TRUE(stepUntil([&] {
        for (Node* child : seat->getChildren())
            if ((result = dynamic_cast<AwardPanel*>(child)) != nullptr && result->isVisible()) return true;
        return false;
    }));
    std::vector<std::string> counts;
    for (const AwardPanel::AwardListItem& item : result->getAwardItems())
        if (item.count) counts.push_back(item.count->getString());
    EXPECT_EQ(counts, (std::vector<std::string>{"+10", "+200"})) << "trophies and silver";
    const std::string chat = labelsUnder(seat);
    EXPECT_NE(chat.find("新手奖杯+10"), std::string::npos) << chat;
    EXPECT_NE(chat.find("新手银两+200(会员加成中)"), std::string::npos) << chat;
    shoot("12_slow_computer_won");

    const std::string score = std::to_string(start.counters[WorldPeople::kScore] + 10);
    const std::string silver = std::to_string(start.counters[WorldPeople::kSilver] + 200);
    clickCentre(result->getCloseButton());
    wait(0.5f);
    clickCentre(seat->leaveButton());
    ASSERT_TRUE(stepUntil([&] { return room->tableWindows().findTable(0) == nullptr; }));
    clickCentre(room->getScreenButton(3));
    ASSERT_TRUE(stepUntil([&] { return !room->isRoomShown(); }));
    wait(1.0f);
    expectPanelShows(0, plaza->getUserInfoPanel(), {score, silver});
    RankListPanel* rankings = plaza->getRankListPanel();
    // 我的数据: the value of the silver ranking.
    expectPanelShows(2, rankings, {score}, [&] { return rankings->ownFigures().myRank[1] == std::stoi(silver); });
    expectPanelShows(3, plaza->getStorePanel(), {silver});
}

// The README's uploaded avatar: the player (a level-2 member) opens his
// profile, clicks his avatar, 上传头像, picks a 20-megapixel photo, and the
// face the plaza sends back is drawn in the avatar's place.
TEST_F(WorldWalk, ThePhotoHeUploadsComesBackFromThePlazaAsHisFace)
{
    const std::string photo = folder + "/photo.jpg";
    const unsigned char orange[4] = {230, 120, 20, 255};
    ASSERT_TRUE(qptest::writeJpegRows(photo, 5472, 3648, [&](int, unsigned char* rgba) {
        for (int x = 0; x < 5472; ++x) std::copy(orange, orange + 4, rgba + 4 * x);
    }));
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    // As at start-up: the engine saves the rendered face where the sender looks.
    FileUtils::getInstance()->setWritablePath(getUserDataPath());
    const std::vector<Color4B> profileButton = innerSamples(*engine, plaza->map().getPlazaMenuButton(0));
    const size_t queries = profileQueries();
    clickCentre(plaza->map().getPlazaMenuButton(0));
    UserInfoPanel* profile = plaza->getUserInfoPanel();
    ASSERT_TRUE(stepUntil([&] { return profile && profile->isVisible() && profile->isShowingSelf(); }));
    // Its answer shows the profile again, on its first page.
    ASSERT_TRUE(profileAnswered(queries));
    wait(1.0f);
    PickedPhoto picker;
    picker.path = photo;
    profile->fileChooser = &picker;
    const Vec2 avatarAt = profile->widgets().infoPage->convertToWorldSpace(Vec2(245, 400));
    auto isOrangeAt = [&](const Vec2& at) {
        qptest::redraw(*engine);
        const Color4B c = engine->pixelAt(at);
        return std::abs(c.r - orange[0]) < 30 && std::abs(c.g - orange[1]) < 30 && std::abs(c.b - orange[2]) < 30;
    };
    auto isOrange = [&] { return isOrangeAt(avatarAt); };
    EXPECT_FALSE(isOrange()) << "the stock face before";
    engine->click(avatarAt);
    engine->step(2);
    AvatarChooser* chooser = profile->widgets().avatarChooser;
    ASSERT_TRUE(chooser && chooser->isVisible());
    wait(0.5f);
    clickCentre(chooser->getUploadButton());
    EXPECT_EQ(qptest::findLabel(profile, "成为黄金会员可以上传自定义头像。去了解一下会员特权吗？"), nullptr);
    ASSERT_TRUE(stepUntil([&] { return !world.plaza().received(3, 202).empty(); })) << "uploaded";
    ASSERT_TRUE(stepUntil([&] {
        return world.player().faceVersion != 0 &&
            global->globalUserInfo.user().customFaceVersion == world.player().faceVersion;
    }));
    ASSERT_TRUE(stepUntil([&] { return !world.plaza().received(3, 310).empty(); })) << "the face asked for";
    EXPECT_TRUE(stepUntil([&] { return isOrange(); })) << "the face from the plaza in the avatar's place";
    shoot("13_uploaded_face");

    // His line in the society chat comes back under the uploaded face; the
    // profile button keeps the picture of his gender.
    profile->show(false);
    wait(1.0f);
    EXPECT_LT(sampleDifference(innerSamples(*engine, plaza->map().getPlazaMenuButton(0)), profileButton), 8);
    SocietyPanel* society = plaza->getSocietyPanel();
    clickCentre(plaza->map().getMapButton(4));
    SocietyEventListControl* events = society->lists().eventList;
    ASSERT_TRUE(stepUntil([&] { return society->isVisible() && events->getItemCount() == 2; }));
    wait(1.0f);
    clickCentre(society->pageWidgets().chatEditBox);
    engine->typeText("新头像");
    clickCentre(society->pageWidgets().sendButton);
    ASSERT_TRUE(stepUntil([&] { return events->getItemCount() == 3; }));
    ASSERT_EQ(events->getItem(0)->sender.userId, world.player().id);
    Node* avatar = events->getItems().at(0)->getChildByName("Avatar");
    ASSERT_NE(avatar, nullptr);
    const Size size = avatar->getContentSize();
    EXPECT_TRUE(stepUntil([&] {
        return isOrangeAt(avatar->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    })) << "his uploaded face beside his line";
    shoot("13_uploaded_face_in_the_society_chat");
}

// The profile buttons of the plaza's menu and of the room's are the way to
// the profile, drawn with the picture of the player's gender and never with
// a face: the boy's picture does not pass for the first boy's stock face,
// and when the player takes that face the buttons keep their picture. (An
// uploaded face leaves them as they are too: the upload's walk below.)
TEST_F(WorldWalk, TheProfileButtonsKeepTheGendersPictureWhateverFaceTheProfileShows)
{
    // The shipped faces, not the main scene's plain stand-ins: what the
    // profile button's picture must not pass for is how they look.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    qptest::loadStartupAtlases(true);
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    ASSERT_EQ(global->globalUserInfo.user().gender, 1) << "the world's player is a boy";
    ui::Button* plazaButton = plaza->map().getPlazaMenuButton(0);
    const std::vector<Color4B> boy = innerSamples(*engine, plazaButton);

    clickCentre(plazaButton);
    UserInfoPanel* profile = plaza->getUserInfoPanel();
    ASSERT_TRUE(stepUntil([&] { return profile && profile->isVisible() && profile->isShowingSelf(); }));
    wait(1.0f);
    const Vec2 avatarAt = profile->widgets().infoPage->convertToWorldSpace(Vec2(245, 400));
    engine->click(avatarAt);
    engine->step(2);
    AvatarChooser* chooser = profile->widgets().avatarChooser;
    ASSERT_TRUE(chooser && chooser->isVisible());
    wait(0.5f);
    clickCentre(chooser->getStockButton(0));
    ASSERT_TRUE(stepUntil([&] { return world.player().face == 0 && global->globalUserInfo.user().faceId == 0; }));
    wait(2.0f); // the petals have fallen
    // The avatar's square on the page: a face is 96 x 96.
    const std::vector<Color4B> firstBoy = innerSamples(*engine, Rect(avatarAt.x - 48, avatarAt.y - 48, 96, 96));
    EXPECT_GT(sampleDifference(boy, firstBoy), 40) << "the profile button passes for the first boy's face";
    shoot("15_profile_first_boy");
    profile->show(false);
    wait(1.0f);
    EXPECT_LT(sampleDifference(innerSamples(*engine, plazaButton), boy), 8) << "the plaza's profile button";

    RoomLayer* room = enterFreeRoom(plaza);
    ASSERT_NE(room, nullptr);
    wait(1.0f);
    ui::Button* roomButton = plaza->map().getRoomMenuButton(0);
    ASSERT_TRUE(qptest::isShown(roomButton));
    EXPECT_LT(sampleDifference(innerSamples(*engine, roomButton), boy), 12) << "the room's profile button";
    shoot("15_room_profile_button");
}

// The bag used from the store: the rename card bought for its 100 gold, the
// card pack opened into the collection, and the rename card's new name the
// player's on the profile, the rankings and in the room, its list and hall.
TEST_F(WorldWalk, TheBagsCardPackOpensAndTheRenameCardRenamesHimEverywhere)
{
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    Node* scene = Director::getInstance()->getRunningScene();
    clickCentre(plaza->map().getPlazaMenuButton(3));
    StorePanel* store = plaza->getStorePanel();
    ASSERT_TRUE(stepUntil(
        [&] { return store && store->isVisible() && store->areGoodsLoaded() && store->getBagEntryCount() > 0; }));
    wait(2.0f);
    const uint32_t gold = global->globalUserInfo.user().gold;
    clickCentre(store->getCategoryButton(0));
    wait(0.5f);
    ui::Button* renameCard = nullptr;
    for (ui::Button* card : store->getGoodsCards())
        if (card->getTag() == 5) renameCard = card;
    ASSERT_NE(renameCard, nullptr);
    clickCentre(renameCard);
    clickCentre(store->getBuyButton());
    wait(0.5f);
    clickCentre(answerOf("购买道具", PopupLayer::kResultYes));
    ASSERT_TRUE(stepUntil([&] { return store->getItemCount(5) == 1; }));
    EXPECT_EQ(global->globalUserInfo.user().gold, gold - 100);
    AwardPanel* award = plaza->getAwardPanel();
    if (award->isVisible()) clickCentre(award->getCloseButton());
    wait(0.5f);

    // The card pack: one card into the collection, shown in the award.
    CollectionPanel* collection = plaza->getCollectionPanel();
    const uint32_t before = collection->getCardCount(1);
    clickCentre(store->getBagTab());
    wait(0.5f);
    clickCentre(store->getBagButton(26));
    clickCentre(store->getUseButton());
    ASSERT_TRUE(stepUntil([&] { return store->getItemCount(26) == 0; }));
    EXPECT_TRUE(stepUntil([&] { return award->isVisible() && award->getAwardItems().size() == 1; }));
    EXPECT_EQ(collection->getCardCount(1), before + 1) << "梅花, the world's first card";
    shoot("14_card_pack_opened");
    clickCentre(award->getCloseButton());
    wait(0.5f);

    // The rename card: the new name asked for and given.
    clickCentre(store->getBagButton(5));
    clickCentre(store->getUseButton());
    wait(0.5f);
    PopupStringEdit* edit = firstUnder<PopupStringEdit>(scene);
    ASSERT_NE(edit, nullptr);
    clickCentre(edit->getEditBox());
    engine->typeText("棋坛新秀");
    engine->step(2);
    EXPECT_EQ(edit->getText(), u"棋坛新秀");
    clickCentre(edit->getButtonMenu()->getChildByTag(PopupLayer::kResultOk));
    ASSERT_TRUE(stepUntil([&] { return std::u16string(global->globalUserInfo.user().nickname) == u"棋坛新秀"; }))
        << labelsUnder(scene) << world.plaza().received(3, 304).size();
    EXPECT_EQ(world.player().name, u"棋坛新秀");
    EXPECT_TRUE(stepUntil([&] { return store->getItemCount(5) == 0; })) << "the card used";
    store->show(false);
    wait(1.0f);

    // The collection, asked again, keeps the card.
    const size_t asked = plazaAsked(12, 400);
    clickCentre(plaza->map().getMapButton(5));
    ASSERT_TRUE(stepUntil([&] { return collection->isVisible(); }));
    ASSERT_TRUE(plazaAnswered(12, 400, asked)) << "the collection's cards";
    wait(1.0f);
    EXPECT_EQ(collection->getCardCount(1), before + 1);
    collection->show(false);
    wait(1.0f);

    expectPanelShows(0, plaza->getUserInfoPanel(), {"棋坛新秀"});
    expectPanelShows(2, plaza->getRankListPanel(), {"棋坛新秀"});

    RoomLayer* room = enterFreeRoom(plaza);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->getOwnUserItem()->Nickname(), u"棋坛新秀");
    clickCentre(room->getScreenButton(1)); // the chat pane
    wait(1.0f);
    ASSERT_NO_FATAL_FAILURE(sayInHall(room, "我来了"));
    Node* hall = room->chatView().getPublicChatView();
    ASSERT_NE(hall, nullptr);
    EXPECT_TRUE(stepUntil([&] {
        const std::string lines = labelsUnder(hall);
        return lines.find("我来了") != std::string::npos && lines.find("棋坛新秀") != std::string::npos;
    })) << labelsUnder(hall);
    shoot("14_renamed_in_the_room");
}

// 自创比赛's 自创赛 chosen in its list: the server answers the detail, then
// the players, and the players window shows both of its players. Signed up
// for its fee, the row counts him, the window lists him and the sign-up
// button is no longer offered.
TEST_F(WorldWalk, TheCustomTournamentsPlayersWindowListsItsPlayersAndTheSignedUpPlayer)
{
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    clickCentre(plaza->map().getMapButton(2));
    MatchPanel* panel = plaza->getMatchPanel();
    ASSERT_TRUE(stepUntil([&] { return panel && panel->isVisible() && !world.plaza().received(9, 311).empty(); }));
    wait(2.0f);
    clickCentre(panel->getTypeCard(MatchPanel::kCustomCard));
    wait(1.0f);
    MatchListControl* list = panel->listOfType(8);
    ASSERT_TRUE(stepUntil([&] { return list->getItems().size() == 1; }));
    auto rowPlayers = [&] { return static_cast<Label*>(list->getItems().at(0)->getChildByName("MatchPlayers")); };
    EXPECT_EQ(rowPlayers()->getString(), "2");
    clickCentre(list->getItems().at(0));
    ASSERT_TRUE(stepUntil([&] { return panel->getDetailPane()->isVisible(); }));
    ASSERT_TRUE(stepUntil([&] { return panel->model().players().size() == 2; })) << "the players' reply";
    ui::Button* players = panel->getDetailButton(MatchPanel::kPlayersButton);
    ui::Button* signUp = panel->getDetailButton(MatchPanel::kSignUpButton);
    EXPECT_TRUE(signUp->isEnabled());

    auto windowLists = [&](const std::vector<uint32_t>& ids) {
        clickCentre(players);
        EXPECT_TRUE(stepUntil([&] { return panel->getPlayersWindow()->isVisible(); }));
        wait(0.5f);
        for (uint32_t id : ids) {
            const std::u16string name = id == world.player().id ? world.player().name : WorldPeople::person(id).name;
            EXPECT_TRUE(drawn(toUtf8String(name), panel->getPlayersWindow()))
                << toUtf8String(name) << " among " << labelsUnder(panel->getPlayersWindow());
        }
    };
    windowLists({2102, 2203});
    shoot("custom_tournament_players");
    clickCentre(panel->getPlayersCloseButton());
    wait(0.5f);

    // 报名 for its 200 silver: the question's yes, then the server's word.
    clickCentre(signUp);
    wait(0.5f);
    clickCentre(answerOf("该比赛报名费为200银两, 确定要报名吗?", PopupLayer::kResultYes));
    ASSERT_TRUE(stepUntil([&] { return drawn("报名比赛成功！"); }));
    ASSERT_TRUE(stepUntil([&] { return panel->model().players().size() == 3; })) << "the players asked for again";
    closeMessageBoxes();
    AwardPanel* award = plaza->getAwardPanel();
    if (award->isVisible()) clickCentre(award->getCloseButton());
    wait(0.5f);
    EXPECT_EQ(rowPlayers()->getString(), "3");
    EXPECT_TRUE(qptest::textDrawn(*engine, rowPlayers()));
    EXPECT_FALSE(signUp->isEnabled()) << "he is among its players";
    windowLists({2102, 2203, world.player().id});
    shoot("custom_tournament_signed_up");
}

// 棋友小李's message answered from the message box: the answer typed into
// the dialog goes to him, and the plaza's word that it was sent shows on
// the plaza screen.
TEST_F(WorldWalk, AnAnswerToAPlayersMessageIsSentAndSaysSo)
{
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    clickCentre(plaza->map().getPlazaMenuButton(4));
    MessagePanel* box = plaza->getMessagePanel();
    ASSERT_TRUE(stepUntil([&] { return box->isVisible() && box->getMessageList()->getItems().size() == 3; }));
    wait(1.0f);
    clickCentre(box->getMessageList()->getItems().at(1));
    ASSERT_TRUE(stepUntil([&] { return box->getReplyButton()->isVisible(); }));
    EXPECT_TRUE(drawn("今晚八点自由对弈见。", box));
    clickCentre(box->getReplyButton());
    wait(0.5f);
    PopupStringEdit* edit = firstUnder<PopupStringEdit>(Director::getInstance()->getRunningScene());
    ASSERT_NE(edit, nullptr);
    clickCentre(edit->getEditBox());
    engine->typeText("八点见");
    engine->step(2);
    clickCentre(edit->getButtonMenu()->getChildByTag(PopupLayer::kResultOk));
    EXPECT_TRUE(stepUntil([&] { return drawn("发送成功！", plaza); }));
    shoot("mail_answered");
    const std::vector<ReceivedMessage> sent = world.plaza().received(7, 112);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].payload[1] | sent[0].payload[2] << 8, 2101) << "to 棋友小李";
}

namespace {

// The player starts without membership.
class NonMemberWalk : public WorldWalk {
protected:
    NonMemberWalk() : WorldWalk(std::chrono::milliseconds(0), 0) {}

    // The picker the emoticon button puts on the opener, its members' tab and
    // then its first emoticon clicked where drawn: the membership question on
    // the plaza's layer, or null.
    PopupLayer* askForAMembersEmoticon(Node* opener, Node* emoticons, PlazaLayer* plaza)
    {
        clickCentre(emoticons);
        PopupExpression* picker = nullptr;
        for (Node* child : opener->getChildren())
            if (auto* found = dynamic_cast<PopupExpression*>(child)) picker = found;
        if (!picker) return nullptr;
        for (Node* child : picker->getChildren())
            if (dynamic_cast<ui::Button*>(child) && child->getTag() == 1) clickCentre(child);
        EXPECT_EQ(picker->getPage(), 1) << "the members' page";
        engine->click(picker->convertToWorldSpace(Vec2(PopupExpression::kGridLeft + 36, designCenterY)));
        wait(0.5f); // grown in
        EXPECT_EQ(qptest::findLabel(opener, PopupExpression::kMembershipQuestion), nullptr) << "on the opener";
        PopupLayer* question = nullptr;
        for (Node* node = qptest::findLabel(plaza, PopupExpression::kMembershipQuestion); node && !question;
             node = node->getParent())
            question = dynamic_cast<PopupLayer*>(node);
        if (!question) return nullptr;
        EXPECT_EQ(question->getParent(), plaza);
        EXPECT_EQ(question->getLocalZOrder(), 1000);
        EXPECT_TRUE(opener->getChildren().contains(picker)) << "the picker stays open beneath";
        return question;
    }
    // The question's text drawn and the question on top at the screen's centre.
    ::testing::AssertionResult onTop(PopupLayer* question)
    {
        if (!qptest::textDrawn(*engine, question->getContentLabel()))
            return ::testing::AssertionFailure() << "the question's text is not drawn";
        return qptest::visibleOnTopAt(*engine, question,
                                      question->convertToWorldSpace(Vec2(designCenterX, designCenterY)));
    }
};

} // namespace

// A player without membership who picks a members' emoticon, in the room's
// chat or at his table, is asked on the plaza's own layer: above the room,
// the table and the plaza's menus over them, which take no click while the
// question is open.
TEST_F(NonMemberWalk, TheMembersEmoticonQuestionStandsAboveTheRoomTheTableAndThePlazasMenus)
{
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    ASSERT_EQ(global->globalUserInfo.user().memberLevel, 0);
    RoomLayer* room = enterFreeRoom(plaza);
    ASSERT_NE(room, nullptr);
    clickCentre(room->getScreenButton(1));
    wait(1.0f); // the chat slid in
    Node* chat = room->chatView().getChatPanel();
    PopupLayer* question = askForAMembersEmoticon(room, chat->getChildByName("ChatEmoticons"), plaza);
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(onTop(question)) << "in the room";
    ui::Button* store = plaza->map().getRoomMenuButton(7);
    ASSERT_TRUE(qptest::isShown(store));
    clickCovered(store);
    wait(0.5f);
    EXPECT_FALSE(plaza->getStorePanel()->isVisible()) << "the room menu's store button took a click";
    EXPECT_TRUE(onTop(question)) << "after a click on the room menu";
    shoot("emoticon_question_in_the_room");
    clickCentre(question->getButtonMenu()->getChildByTag(PopupLayer::kResultNo));
    wait(0.5f);
    engine->click(Vec2(100, designCenterY) * uiScale); // outside the grid: the picker closes
    engine->step(2);
    for (Node* child : room->getChildren()) EXPECT_EQ(dynamic_cast<PopupExpression*>(child), nullptr);
    engine->click(chat->convertToWorldSpace(Vec2(490, 360))); // the chat's hide button
    wait(1.0f);

    TableLayer* seat = sitOpposite(room, 0);
    ASSERT_NE(seat, nullptr);
    ASSERT_FALSE(plaza->map().isRoomMenuExpanded());
    question = askForAMembersEmoticon(seat, seat->emoticonButton(), plaza);
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(onTop(question)) << "at the table";
    ui::Button* toggle = plaza->map().getMenuToggle();
    ASSERT_TRUE(qptest::isShown(toggle));
    clickCovered(toggle);
    wait(0.5f);
    EXPECT_FALSE(plaza->map().isRoomMenuExpanded()) << "the room menu's toggle took a click";
    EXPECT_TRUE(onTop(question)) << "after a click on the toggle";
    shoot("emoticon_question_at_the_table");
    // Yes: the plaza's store on its goods, and the picker closes.
    clickCentre(question->getButtonMenu()->getChildByTag(PopupLayer::kResultYes));
    wait(0.5f);
    EXPECT_EQ(plaza->getCurrentPanel(), PlazaPanelId::Store);
    for (Node* child : seat->getChildren()) EXPECT_EQ(dynamic_cast<PopupExpression*>(child), nullptr);
}

// Someone's records, asked for in the free room by 查看棋谱 in his user
// menu or by 谱 on the profile 查看信息 shows: the world answers with the
// games he played, each row naming him, and for someone without any says
// so, whatever the player's own records hold.
TEST_F(WorldWalk, AnotherPlayersRecordsAreTheGamesHePlayed)
{
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    RoomLayer* room = enterFreeRoom(plaza);
    ASSERT_NE(room, nullptr);
    clickCentre(room->getScreenButton(2)); // the user list
    wait(1.0f);
    ManualPanel* records = plaza->getManualPanel();
    UserInfoPanel* profile = plaza->getUserInfoPanel();
    const struct {
        const char* name;
        const char* entry; // of his user menu
        int games; // 0: none, which a toast says
    } people[] = {{"棋友小李", "查看棋谱", 1}, {"观棋不语", "查看信息", 1}, {"落子无悔", "查看棋谱", 0}};
    for (const auto& person : people) {
        SCOPED_TRACE(person.name);
        Node* row = nullptr;
        for (Node* item : room->userListView().getUserList()->getItems())
            if (qptest::findLabel(item, person.name)) row = item;
        ASSERT_NE(row, nullptr);
        clickCentre(row);
        PopupMenu* menu = nullptr;
        ASSERT_TRUE(stepUntil([&] {
            for (Node* child : room->getChildren())
                if (auto* found = dynamic_cast<PopupMenu*>(child)) menu = found;
            return menu != nullptr;
        }));
        wait(0.5f);
        clickCentre(qptest::findLabel(menu, person.entry));
        if (std::string(person.entry) == "查看信息") {
            ASSERT_TRUE(stepUntil([&] { return profile->isVisible() && drawn(person.name, profile); }));
            wait(0.5f);
            engine->click(profile->widgets().infoPage->convertToWorldSpace(Vec2(735, 80))); // 谱
            engine->step(2);
        }
        wait(0.5f);
        // A member asks for free.
        ASSERT_NE(qptest::findLabel(Director::getInstance()->getRunningScene(), "会员可免费查询他人棋谱。"), nullptr);
        clickCentre(answerOf("棋谱查询", PopupLayer::kResultYes));
        if (person.games == 0) {
            EXPECT_TRUE(stepUntil([&] { return drawn("没有查询到棋谱记录哦！"); }));
            EXPECT_FALSE(records->isVisible());
            wait(1.0f);
            continue;
        }
        ASSERT_TRUE(stepUntil([&] { return records->isVisible() && records->getOnlineList()->getItemCount() > 0; }));
        wait(0.5f);
        EXPECT_EQ(records->getOnlineList()->getItemCount(), person.games);
        for (Node* game : records->getOnlineList()->getItems())
            EXPECT_TRUE(drawn(person.name, game)) << labelsUnder(game);
        shoot(std::string("records_of_") + std::to_string(&person - people));
        records->show(false);
        profile->show(false);
        wait(1.0f);
    }
    EXPECT_EQ(world.plaza().received(6, 101).size(), 3u);
}

// Joined to 华山 by its join button, the player proposes a move in 华山's
// collective game: "建议成功!" and its reward, which his purse keeps as the
// award shows it. A second proposal on the same move is refused and pays
// nothing.
TEST_F(WorldWalk, AProposalOnACollectiveGamesMoveIsRewardedOnceIntoThePurse)
{
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    InstitutePanel* institute = openSectMap(plaza);
    ASSERT_NE(institute, nullptr);
    clickCentre(institute->sectWidgets().instituteButtons[2]);
    ASSERT_TRUE(stepUntil([&] { return institute->model().sectInfo().sectId == 3; })) << "华山棋院";
    wait(0.5f);
    clickCentre(institute->sectWidgets().joinButton);
    wait(0.5f);
    clickCentre(answerOf("您确定要加入该门派吗？", PopupLayer::kResultYes));
    ASSERT_TRUE(stepUntil([&] { return institute->model().ownSectId() == 3; }));
    wait(2.5f); // the joining toast has gone

    clickCentre(institute->getTab(InstitutePanel::kCollectiveTab));
    InstituteGameListControl* games = institute->getGameList();
    ASSERT_TRUE(stepUntil([&] { return games->getItemCount() == 3; }));
    wait(1.5f);
    Node* row = games->getItems().at(0); // 华山 to move against 长白
    clickCentre(row);
    ASSERT_TRUE(stepUntil([&] { return institute->getViewPosition() == 8; }));
    // Its proposal status: whether this move has had his proposal already.
    const uint32_t gameId = games->getItem(0)->gameId;
    ASSERT_TRUE(stepUntil([&] { return institute->model().proposalStatus().gameId == gameId; }));
    Node* propose = row->getChildByName("Play0");
    ASSERT_TRUE(propose && qptest::isShown(propose));
    ChessBoard* board = institute->getCollectiveBoard();
    AwardPanel* award = plaza->getAwardPanel();
    const uint32_t purse = world.player().counters[WorldPeople::kSilver];
    const uint32_t shown = global->globalUserInfo.user().silver;

    // Each proposal: the button where drawn, then an empty point of the board, confirmed.
    const struct {
        uint8_t x, y;
        const char* answer;
        bool rewarded;
    } proposals[] = {{0, 0, "建议成功!", true}, {1, 0, "您已经提出过本步的建议了！", false}};
    for (const auto& proposal : proposals) {
        SCOPED_TRACE(proposal.answer);
        const size_t sent = world.plaza().received(16, 115).size();
        const size_t moves = world.plaza().transcriptCount("S>C 16/111");
        clickCentre(propose);
        ASSERT_TRUE(institute->isAwaitingProposal());
        // The button chooses its row again, whose moves, asked for anew, redraw
        // the board: they are in before a point is chosen on it.
        ASSERT_TRUE(qptest::waitWithoutFrames([&] { return world.plaza().transcriptCount("S>C 16/111") > moves; }));
        ASSERT_TRUE(plazaCaughtUp());
        wait(0.5f);
        engine->click(board->convertToWorldSpace(board->cellPosition(proposal.x, proposal.y)));
        engine->step(2);
        clickCentre(board->getOkButton()); // the point confirmed
        ASSERT_TRUE(stepUntil([&] { return world.plaza().received(16, 115).size() == sent + 1; }));
        EXPECT_TRUE(stepUntil([&] { return drawn(proposal.answer); })) << labelsUnder(plaza);
        wait(0.5f);
        // The one reward: 5 silver (and 10 experience) into the purse the client shows.
        EXPECT_EQ(world.player().counters[WorldPeople::kSilver], purse + 5);
        EXPECT_EQ(global->globalUserInfo.user().silver, shown + 5) << "as the client shows it";
        EXPECT_EQ(award->isVisible(), proposal.rewarded);
        if (award->isVisible()) {
            std::vector<std::string> counts;
            for (const AwardPanel::AwardListItem& item : award->getAwardItems())
                if (item.count) counts.push_back(item.count->getString());
            EXPECT_EQ(counts, (std::vector<std::string>{"+5", "+10"})) << "silver and experience";
            shoot("proposal_rewarded");
            clickCentre(award->getCloseButton());
        }
        closeMessageBoxes();
        wait(2.5f);
    }
}

// Flowers given quietly from 棋友小李's profile, opened from the friends
// list: the plaza answers, so "赠送成功！" shows, his charm grows by what the
// present gave him and the player's wealth by what it gave him; his profile
// asked again keeps the charm and lists the flowers among his presents, and
// the bag asked of the plaza again holds the two flowers it kept.
TEST_F(WorldWalk, FlowersGivenFromAProfileAreAnsweredAndHisProfileKeepsThem)
{
    PlazaLayer* plaza = logOn();
    ASSERT_NE(plaza, nullptr);
    StorePanel* store = plaza->getStorePanel();
    ASSERT_TRUE(stepUntil([&] { return store->getItemCount(61) == 3; })) << "the bag's three flowers";
    const size_t queries = profileQueries();
    clickCentre(plaza->map().getPlazaMenuButton(0));
    UserInfoPanel* profile = plaza->getUserInfoPanel();
    ASSERT_TRUE(stepUntil([&] { return profile && profile->isVisible() && profile->isShowingSelf(); }));
    // Its answer shows the profile again, on its first page.
    ASSERT_TRUE(profileAnswered(queries));
    wait(1.0f);
    // His profile from the friends list, by the magnifier on his row.
    auto openHisProfile = [&] {
        clickCentre(qptest::findLabel(profile, "好\n友"));
        ASSERT_TRUE(stepUntil([&] { return profile->getSelectedTab() == UserInfoPanel::Tab::friends; }));
        clickCentre(qptest::findLabel(profile, "我的好友"));
        Node* row = nullptr;
        ASSERT_TRUE(stepUntil([&] {
            for (Node* item : profile->widgets().friendList->getItems())
                if (qptest::findLabel(item, "棋友小李")) row = item;
            return row != nullptr;
        })) << labelsUnder(profile);
        wait(1.0f);
        Node* detail = nullptr;
        std::function<void(Node*)> find = [&](Node* node) {
            if (node->getName() == "Detail") detail = node;
            for (Node* child : node->getChildren()) find(child);
        };
        find(row);
        const size_t asked = world.plaza().received(3, 355).size();
        clickCentre(detail);
        ASSERT_TRUE(stepUntil([&] {
            return world.plaza().received(3, 355).size() > asked &&
                profile->getSelectedTab() == UserInfoPanel::Tab::information && profile->getShownUser().userId == 2101;
        }));
        wait(1.0f);
    };
    Node* page = profile->widgets().infoPage;
    const auto pressPresents = [&] { engine->click(page->convertToWorldSpace(Vec2(835, 80))); };
    const uint32_t charm = WorldPeople::person(2101).counters[WorldPeople::kCharm];
    const uint32_t wealth = world.player().counters[WorldPeople::kWealth];
    ASSERT_NO_FATAL_FAILURE(openHisProfile());
    EXPECT_TRUE(drawn(std::to_string(charm), page)) << "his charm before, among " << labelsUnder(page);

    // 悄悄赠送礼物, the flowers on the strip, one of them.
    pressPresents();
    wait(0.5f);
    clickCentre(qptest::findLabel(profile, "悄悄赠送礼物"));
    UsePropertyPanel* strip = plaza->getUsePropertyPanel();
    ASSERT_TRUE(stepUntil([&] { return strip->isVisible(); }));
    wait(0.5f);
    clickCentre(strip->getItemButton(UserInfoPanel::kPresentItemBase + 61));
    wait(0.5f);
    auto* count = firstUnder<PopupNumberEdit>(Director::getInstance()->getRunningScene());
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->value, 1u);
    clickCentre(count->getButtonMenu()->getChildByTag(PopupLayer::kResultOk));
    EXPECT_TRUE(stepUntil([&] { return drawn("赠送成功！"); }));
    AwardPanel* award = plaza->getAwardPanel();
    ASSERT_TRUE(stepUntil([&] { return award->isVisible(); })) << "the wealth it gave";
    const uint32_t wealthGiven = world.player().counters[WorldPeople::kWealth] - wealth;
    EXPECT_GT(wealthGiven, 0u);
    ASSERT_EQ(award->getAwardItems().size(), 1u);
    EXPECT_EQ(award->getAwardItems().front().count->getString(), "+" + std::to_string(wealthGiven));
    const uint32_t charmGiven = profile->getShownUser().charm - charm;
    EXPECT_GT(charmGiven, 0u) << "his charm grew";
    shoot("flowers_given");
    clickCentre(award->getCloseButton());
    wait(1.0f);
    EXPECT_EQ(store->getItemCount(61), 2u);

    profile->show(false);
    wait(1.0f);
    // The store opened asks the plaza for the bag; what his profile asks
    // below goes after it on the same connection and is answered after it.
    const size_t bagsAsked = world.plaza().received(14, 101).size();
    clickCentre(plaza->map().getPlazaMenuButton(3));
    ASSERT_TRUE(stepUntil([&] { return store->isVisible() && world.plaza().received(14, 101).size() > bagsAsked; }));
    store->show(false);
    wait(1.0f);
    const size_t queriesAgain = profileQueries();
    clickCentre(plaza->map().getPlazaMenuButton(0));
    ASSERT_TRUE(stepUntil([&] { return profile->isVisible() && profile->isShowingSelf(); }));
    ASSERT_TRUE(profileAnswered(queriesAgain));
    wait(1.0f);

    // His profile asked again: the charm it shows is the plaza's, and his presents list the flowers.
    ASSERT_NO_FATAL_FAILURE(openHisProfile());
    EXPECT_TRUE(drawn(std::to_string(charm + charmGiven), page)) << labelsUnder(page);
    pressPresents();
    wait(0.5f);
    clickCentre(qptest::findLabel(profile, "收到的礼物"));
    PresentListControl* presents = profile->widgets().presentList;
    ASSERT_TRUE(stepUntil([&] { return presents->getItems().size() == 1; }));
    wait(0.5f);
    EXPECT_TRUE(drawn(toUtf8String(world.player().name), presents)) << labelsUnder(presents);
    shoot("flowers_among_his_presents");

    // So the plaza's bag has come too: the flowers drawn in it are the two it kept.
    profile->show(false);
    wait(1.0f);
    clickCentre(plaza->map().getPlazaMenuButton(3));
    ASSERT_TRUE(stepUntil([&] { return store->isVisible(); }));
    clickCentre(store->getBagTab());
    wait(0.5f);
    ASSERT_TRUE(store->isBagShown());
    EXPECT_EQ(store->getItemCount(61), 2u);
    ui::Button* flowers = store->getBagButton(61);
    ASSERT_NE(flowers, nullptr);
    EXPECT_TRUE(drawn("2", flowers)) << labelsUnder(flowers);
}
