// The room screen on the headless engine: a kind-3 room of 40 tables in all
// modes and states, its sorted rows and their paging by slider, wheel, end
// button and bounce, the row clicks, the round buttons and the two side
// panels. The run writes screenshots of the list and both panels at
// 1280 x 720 and 1200 x 900.

#include "common/DesignSpace.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Scene.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/renderer/Renderer.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISlider.h"
#include "screens/room/GameListControl.h"
#include "session/TableState.h"
#include "tests/screens-room/RoomFixture.h"
#include "tests/support/ScreenAssertions.h"
#include "widgets/AboveLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace roomtest {
namespace {

using Lines = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

const char* const kFrames[] = {
    "panel_bg2.png",
    "room_tag_normal.png",
    "room_tag_checked.png",
    "room_play.png",
    "room_chat.png",
    "room_user.png",
    "room_exit.png",
    "scale9_list_head.png",
    "slider_track.png",
    "slider_ball.png",
    "slider_progress.png",
    "to.png",
    "chat_panel_bg.png",
    "scale9_panel_bg3.png",
    "panel_hide.png",
    "std_tag_normal.png",
    "std_tag_selected.png",
    "scale9_bg1.png",
    "scale9_button_deep.png",
    "game_list_table_free.png",
    "game_list_table_used.png",
    "table_locker.png",
    "game_list_chair.png",
    "avatar_bg.png",
    "avatar_none.png",
    "avatar_frame.png",
    "players.png",
    "blank.png",
    "game_mode_live.png",
    "game_mode_puzzle.png",
    "game_mode_betting.png",
    "game_mode_match.png",
    "game_mode_teach.png",
    "game_mode_rated.png",
    "game_mode_free.png",
    "game_mode_doubles.png",
    "game_status_on_going.png",
    "game_status_analyse.png",
    "game_status_over.png",
    "game_status_free.png",
};

class RoomScreen : public RoomTest {
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        int shade = 0;
        for (const char* frame : kFrames) {
            const bool big = std::strstr(frame, "scale9") || std::strstr(frame, "bg");
            qptest::addFrame(frame, big ? 64 : 40, big ? 64 : 40,
                             cocos2d::Color4B(uint8_t(120 + shade % 120), uint8_t(90 + shade * 7 % 140), 80, 255));
            shade += 37;
        }
        room->offline = true;
        scene = cocos2d::Scene::create();
        scene->addChild(room);
        engine->show(scene);
        room->setGameServer(server(1, 3));
        room->showRoom();
        ASSERT_NE(room->tableListView().getGameList(), nullptr);
    }

    // A kind-3 room of 40 tables: every mode and status, two locked tables.
    void fillRoom()
    {
        deliver(2, 101, {40, 0, 2, 0, 3, 0, 0, 0, 0, 0});
        const uint8_t modes[] = {6, 0, 1, 2, 3, 4, 5, 6, 7, 127};
        Bytes list;
        for (uint16_t id = 0; id < 40; ++id) {
            TableStatus record{};
            record.tableId = id;
            record.mode = modes[id % 10];
            record.status = uint8_t(1 + id % 4);
            record.userCount = uint16_t(id % 5);
            record.locked = id == 4 || id == 17;
            const auto* raw = reinterpret_cast<const uint8_t*>(&record);
            list.insert(list.end(), raw, raw + sizeof record);
        }
        deliver(4, 101, list);
        TableGameInfo over{};
        over.tableId = 2; // status 3: the last game's names
        const std::u16string black = u"黑方棋手", white = u"白方棋手";
        std::memcpy(over.playerNames[0], black.data(), black.size() * 2);
        std::memcpy(over.playerNames[1], white.data(), white.size() * 2);
        over.playerDans[0] = 5;
        const auto* raw = reinterpret_cast<const uint8_t*>(&over);
        deliver(4, 102, Bytes(raw, raw + sizeof over));
        room->session().tables().resort(); // as the room's timer does every ten seconds
    }

    int rows() { return int(room->tableListView().getGameList()->getItems().size()); }
    void slide(float seconds = 0.5f) { engine->step(int(seconds / 0.04f) + 2, 0.04f); }

    cocos2d::Scene* scene = nullptr;
};

TEST_F(RoomScreen, TheListHeadsTitlesReadOnItsBrown)
{
    fillRoom();
    engine->step();
    cocos2d::Label* title = qptest::findLabel(room, "桌号");
    ASSERT_NE(title, nullptr);
    // The head in its art's brown.
    qptest::addFrame("qp_list_head_brown", 64, 64, cocos2d::Color4B(176, 112, 58, 255));
    auto* head = dynamic_cast<cocos2d::ui::Scale9Sprite*>(title->getParent());
    ASSERT_NE(head, nullptr);
    const cocos2d::Size size = head->getContentSize();
    head->setSpriteFrame(cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName("qp_list_head_brown"));
    head->setContentSize(size);
    engine->step();
    // The heads' own brown, read through their pale rim.
    EXPECT_EQ(title->getTextColor(), cocos2d::Color4B(108, 49, 10, 255));
    EXPECT_TRUE(qptest::textDrawn(*engine, title));
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, title->getParent()));
    EXPECT_FALSE(engine->screenshot("room_table_list_head_1280x720").empty());
}

TEST_F(RoomScreen, TwentySortedRowsAndPaging)
{
    fillRoom();
    EXPECT_FALSE(room->session().tables().isResortPending());
    ASSERT_EQ(rows(), 20);
    // Live, puzzle, quiz, match first, in mode order.
    GameListModel& list = room->session().tables();
    EXPECT_EQ(list.itemAtRow(0)->displayedState.mode, 0);
    EXPECT_EQ(list.itemAtRow(4)->displayedState.mode, 1);
    EXPECT_EQ(list.itemAtRow(8)->displayedState.mode, 2);
    EXPECT_EQ(list.itemAtRow(12)->displayedState.mode, 3);
    EXPECT_EQ(list.itemAtRow(16)->displayedState.mode, 4);
    engine->step();
    cocos2d::Label* matchOnly = qptest::findLabel(room, "比赛专用");
    ASSERT_NE(matchOnly, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, matchOnly));
    EXPECT_FALSE(engine->screenshot("room_table_list_1280x720").empty());

    // The wheel: small values nothing; down loads 20 more, 20 x 100 / 40.
    room->tableListView().onListScrolled(0.5f);
    EXPECT_EQ(rows(), 20);
    room->tableListView().onListScrolled(1.0f);
    EXPECT_EQ(rows(), 40);
    EXPECT_EQ(room->tableListView().getTableSlider()->getPercent(), 50);
    // Everything built: the end button does nothing, the wheel moves 20.
    room->tableListView().onTableListEndButton();
    EXPECT_EQ(room->tableListView().getTableSlider()->getPercent(), 50);
    room->tableListView().onListScrolled(1.0f);
    EXPECT_EQ(room->tableListView().getTableSlider()->getPercent(), 70);
    room->tableListView().onListScrolled(-1.0f);
    room->tableListView().onListScrolled(-1.0f);
    room->tableListView().onListScrolled(-1.0f);
    room->tableListView().onListScrolled(-1.0f);
    EXPECT_EQ(room->tableListView().getTableSlider()->getPercent(), 0);
}

TEST_F(RoomScreen, BounceAndEndButtonLoadTwentyAndBounceIsThrottled)
{
    deliver(2, 101, {70, 0, 2, 0, 3, 0, 0, 0, 0, 0});
    ASSERT_EQ(rows(), 20);
    room->tableListView().onTableListBounce();
    EXPECT_EQ(rows(), 40);
    EXPECT_EQ(room->tableListView().getTableSlider()->getPercent(), 50);
    room->tableListView().onTableListBounce(); // the same second + 1
    EXPECT_EQ(rows(), 40);
    clockSeconds += 2;
    room->tableListView().onTableListBounce();
    EXPECT_EQ(rows(), 60);
    EXPECT_EQ(room->tableListView().getTableSlider()->getPercent(), 66);
    room->tableListView().onTableListEndButton();
    EXPECT_EQ(rows(), 70);
    EXPECT_EQ(room->tableListView().getTableSlider()->getPercent(), 100);
}

// The end button pressed until 2,000 of 65,535 rows are loaded: a frame
// draws the rows in view, as it did with the first 20, the last row is
// drawn and clicked where it stands, and the rows share a screenful of
// widgets.
TEST_F(RoomScreen, AFrameDrawsOnlyTheRowsInViewHoweverManyAreLoaded)
{
    deliver(2, 101, {0xFF, 0xFF, 2, 0, 3, 0, 0, 0, 0, 0});
    cocos2d::Renderer* renderer = engine->director()->getRenderer();
    auto drawsOfAFrame = [&] {
        engine->step();
        renderer->resetStats();
        engine->step();
        return renderer->recordedCallCount();
    };
    const unsigned long long firstRows = drawsOfAFrame();
    ASSERT_GT(firstRows, 0u);
    while (rows() < 2000) room->tableListView().onTableListEndButton();
    EXPECT_EQ(room->tableListView().getTableSlider()->getPercent(), 100);
    EXPECT_LE(drawsOfAFrame(), firstRows + firstRows / 4);

    tagGameListItem* last = room->session().tables().itemAtRow(size_t(rows() - 1));
    ASSERT_NE(last, nullptr);
    cocos2d::Node* row = GameListControl::rowWidgets(*last);
    ASSERT_NE(row, nullptr);
    auto* index = dynamic_cast<cocos2d::Label*>(row->getChildByName("Index"));
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->getString(), std::to_string(last->tableId + 1));
    EXPECT_TRUE(qptest::textDrawn(*engine, index));
    auto* table = row->getChildByName("Table");
    room->hooks.clear();
    engine->click(table->convertToWorldSpace(
        cocos2d::Vec2(table->getContentSize().width / 2, table->getContentSize().height / 2)));
    EXPECT_EQ(room->hooks, (Lines{"clicked " + std::to_string(last->tableId) + " 65535"}));

    // About a screenful of row widgets serves every row; back at the top the
    // first rows have them again, and the last row none.
    GameListControl* list = room->tableListView().getGameList();
    EXPECT_LE(list->rowWidgetsMade(), 12u);
    list->jumpToPercentVertical(0);
    engine->step();
    tagGameListItem* first = room->session().tables().itemAtRow(0);
    ASSERT_NE(GameListControl::rowWidgets(*first), nullptr);
    auto* firstIndex = dynamic_cast<cocos2d::Label*>(GameListControl::rowWidgets(*first)->getChildByName("Index"));
    ASSERT_NE(firstIndex, nullptr);
    EXPECT_EQ(firstIndex->getString(), std::to_string(first->tableId + 1));
    EXPECT_TRUE(qptest::textDrawn(*engine, firstIndex));
    EXPECT_EQ(GameListControl::rowWidgets(*last), nullptr);
    EXPECT_LE(list->rowWidgetsMade(), 12u);
}

// The table numbers the rows in view draw, top down.
Lines drawnTableNumbers(GameListControl& list)
{
    std::function<cocos2d::Label*(cocos2d::Node*)> indexOf = [&](cocos2d::Node* node) -> cocos2d::Label* {
        for (cocos2d::Node* child : node->getChildren()) {
            if (auto* label = dynamic_cast<cocos2d::Label*>(child); label && child->getName() == "Index") return label;
            if (cocos2d::Label* found = indexOf(child)) return found;
        }
        return nullptr;
    };
    Lines numbers;
    for (cocos2d::ui::Widget* row : list.getItems())
        if (cocos2d::Label* index = indexOf(row); index && index->isVisible()) numbers.push_back(index->getString());
    return numbers;
}

// The timer's resort of a room of 65,535 tables whose states have all come
// in, on a clock that charges a microsecond for each entry the resort
// handles: the tick starts it, the frames after it go on with it for 8 ms
// each, none more than a step of a few hundred entries past, and the rows drawn are
// the old ones until the frame that draws the new ones, the live tables
// first.
TEST_F(RoomScreen, TheTimersResortOfALargeRoomGoesOnInFramesAndDrawsOnlyAWholeOrder)
{
    deliver(2, 101, {0xFF, 0xFF, 2, 0, 3, 0, 0, 0, 0, 0});
    for (int first = 0; first < 65535; first += 3840) {
        Bytes list;
        for (int id = first; id < std::min(65535, first + 3840); ++id) {
            TableStatus record{};
            record.tableId = uint16_t(id);
            record.mode = uint8_t(7 - id % 8); // live at 7, 15, 23 ...
            record.status = 1;
            const auto* raw = reinterpret_cast<const uint8_t*>(&record);
            list.insert(list.end(), raw, raw + sizeof record);
        }
        deliver(4, 101, list);
    }
    GameListModel& tables = room->session().tables();
    ASSERT_TRUE(tables.isResortPending());
    room->session().setStage(RoomSession::kStageInRoom);
    room->session().workClock = [&tables] { return int64_t(tables.resortWork()); };
    GameListControl& list = *room->tableListView().getGameList();
    engine->step();
    const Lines before = drawnTableNumbers(list);
    ASSERT_GE(before.size(), 5u);
    EXPECT_EQ(before.front(), "1");

    tickAt(10);
    EXPECT_FALSE(tables.isResortPending());
    int frames = 0;
    size_t most = 0;
    for (; frames < 1000; ++frames) {
        const size_t start = tables.resortWork();
        engine->step();
        most = std::max(most, tables.resortWork() - start);
        if (!tables.isResorting()) break;
        ASSERT_EQ(drawnTableNumbers(list), before) << "frame " << frames;
        ASSERT_EQ(rows(), 20);
    }
    EXPECT_FALSE(tables.isResorting());
    EXPECT_GE(most, 8000u);
    EXPECT_LE(most, 8300u);
    EXPECT_GE(frames, 10) << "65,535 entries and more in frames of 8,000";
    engine->step();
    const Lines after = drawnTableNumbers(list);
    ASSERT_GE(after.size(), 5u);
    for (size_t row = 0; row < after.size(); ++row) EXPECT_EQ(after[row], std::to_string(8 * (row + 1))) << row;
    EXPECT_EQ(rows(), 20);
}

TEST_F(RoomScreen, RowClicksRoundButtonsAndTouches)
{
    fillRoom();
    GameListModel& list = room->session().tables();
    auto rowWith = [&](uint8_t status) {
        for (int row = 0; row < 20; ++row)
            if (list.itemAtRow(size_t(row))->displayedState.status == status) return row;
        return -1;
    };
    room->hooks.clear();
    const int playing = rowWith(1), idle = rowWith(4);
    room->tableListView().onTableRowSelected(playing);
    ASSERT_FALSE(room->hooks.empty());
    EXPECT_EQ(room->hooks.back(), "lookOnTable " + std::to_string(list.itemAtRow(size_t(playing))->tableId) + " 0");
    room->hooks.clear();
    room->tableListView().onTableRowSelected(idle);
    EXPECT_TRUE(room->hooks.empty());
    // Seated at the idle table: it is opened.
    CClientUserItem* own = addOwnUser(2);
    const uint16_t idleTable = list.itemAtRow(size_t(idle))->tableId;
    list.setChairUser(idleTable, 1, own);
    room->tableListView().onTableRowSelected(idle);
    ASSERT_FALSE(room->hooks.empty());
    EXPECT_EQ(room->hooks.back(), "openTable " + std::to_string(idleTable));
    // With a side panel shown a click only closes it.
    room->showSidePanel(1);
    slide();
    room->hooks.clear();
    room->tableListView().onTableRowSelected(playing);
    EXPECT_TRUE(room->hooks.empty());
    EXPECT_EQ(room->getShownPanel(), 0);

    // Quick join asks for 127 in kind 3; kinds 1, 2 and 6 do nothing.
    room->onQuickJoinPressed();
    ASSERT_FALSE(room->hooks.empty());
    EXPECT_EQ(room->hooks.back(), "quickJoin 127");
    for (uint16_t kind : {1, 2, 6}) {
        room->hooks.clear();
        deliver(2, 101, {0, 0, 2, 0, uint8_t(kind), 0, 0, 0, 0, 0});
        room->hooks.clear();
        room->onQuickJoinPressed();
        EXPECT_TRUE(room->hooks.empty()) << kind;
    }

    // A touch on a table button and on chair 3 of table 1 (tag 7).
    deliver(2, 101, {40, 0, 4, 0, 4, 0, 0, 0, 0, 0}); // four-player: four chairs per row
    slide(0.1f);
    tagGameListItem* five = list.findItem(1);
    ASSERT_TRUE(five->rowBuilt);
    cocos2d::Node* row = GameListControl::rowWidgets(*five);
    ASSERT_NE(row, nullptr);
    for (const char* name : {"Table", "Chair3"}) {
        auto* button = static_cast<cocos2d::ui::Button*>(row->getChildByName(name));
        ASSERT_NE(button, nullptr);
        room->hooks.clear();
        room->tableListView().getGameList()->jumpToPercentVertical(0);
        engine->step();
        const cocos2d::Vec2 at = button->convertToWorldSpace(
            cocos2d::Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2));
        engine->click(at);
        EXPECT_EQ(room->hooks, (Lines{std::string("clicked 1 ") + (std::string(name) == "Table" ? "65535" : "3")}))
            << name;
    }
}

TEST_F(RoomScreen, SidePanelsSwitchStraightAndIgnorePressesWhileSliding)
{
    fillRoom();
    room->showSidePanel(1);
    EXPECT_TRUE(room->isPanelMoving());
    room->showSidePanel(2); // ignored while the chat panel slides in
    slide();
    EXPECT_EQ(room->getShownPanel(), 1);
    EXPECT_FALSE(room->isPanelMoving());
    EXPECT_FLOAT_EQ(room->chatView().getChatPanel()->getPositionX(), 0);
    engine->step();
    EXPECT_FALSE(engine->screenshot("room_chat_panel_1280x720").empty());
    room->showSidePanel(1); // the same panel: refused
    EXPECT_FALSE(room->isPanelMoving());

    // Straight from chat to users.
    room->showSidePanel(2);
    room->showSidePanel(0); // ignored while sliding
    EXPECT_EQ(room->getShownPanel(), 2);
    slide();
    EXPECT_FLOAT_EQ(room->userListView().getUserPanel()->getPositionX(), 0);
    EXPECT_FLOAT_EQ(room->chatView().getChatPanel()->getPositionX(), -540);
    engine->step();
    EXPECT_FALSE(engine->screenshot("room_user_panel_1280x720").empty());

    room->showSidePanel(0);
    EXPECT_FALSE(room->isPanelMoving());
    slide();
    EXPECT_FLOAT_EQ(room->userListView().getUserPanel()->getPositionX(), -660);
    EXPECT_FLOAT_EQ(room->chatView().getChatPanel()->getPositionX(), -540);
}

class RoomScreenTall : public RoomScreen {
protected:
    RoomScreenTall()
    {
        windowWidth = 1200;
        windowHeight = 900;
    }
};

TEST_F(RoomScreenTall, ScreenshotsAt1200x900)
{
    fillRoom();
    EXPECT_EQ(rows(), 20);
    // The hall tab hangs from 4 units below the top until the tab bar moves.
    EXPECT_EQ(room->tableWindows().getRoomTab()->getPosition(), cocos2d::Vec2(0, 900 - 4));
    engine->step();
    EXPECT_FALSE(engine->screenshot("room_table_list_1200x900").empty());
    room->showSidePanel(1);
    slide();
    EXPECT_FLOAT_EQ(room->chatView().getChatPanel()->getPositionY(), 90);
    engine->step();
    EXPECT_FALSE(engine->screenshot("room_chat_panel_1200x900").empty());
    room->showSidePanel(2);
    slide();
    engine->step();
    EXPECT_FALSE(engine->screenshot("room_user_panel_1200x900").empty());
}

// As the main scene shows it: a 1600 x 900 window, the room in a node scaled
// by uiScale (1.25), so the window is 1280 x 720 room units.
class RoomScreenScaled : public RoomScreen {
protected:
    RoomScreenScaled()
    {
        windowWidth = 1600;
        windowHeight = 900;
    }
    void SetUp() override
    {
        applyDesignSpace(float(windowWidth), float(windowHeight));
        RoomScreen::SetUp();
        // The main scene's content node: scaled about its origin.
        cocos2d::Node* content = cocos2d::Node::create();
        content->setScale(uiScale);
        scene->addChild(content);
        room->removeFromParent();
        content->addChild(room);
    }
    void TearDown() override
    {
        RoomScreen::TearDown();
        applyDesignSpace(1280, 720);
    }
};

TEST_F(RoomScreenScaled, TheTableListAndItsHeadFitTheWindow)
{
    ASSERT_FLOAT_EQ(uiScale, 1.25f);
    fillRoom();
    engine->step();
    for (const char* text : {"桌号", "对局"}) {
        cocos2d::Label* label = qptest::findLabel(scene, text);
        ASSERT_NE(label, nullptr) << text;
        // Drawn whole: inside the window and not under the rows.
        EXPECT_TRUE(qptest::textDrawn(*engine, label)) << text;
    }
    EXPECT_FALSE(engine->screenshot("room_table_list_1600x900_scaled").empty());
}

// A drag of the table list at the window's size, drawing as the program's
// window does: every frame of the drag reaches the window the frame it is
// drawn, with the rows moved as far as the pointer.
TEST_F(RoomScreenScaled, DraggingTheTableListShowsEveryFrameFollowingThePointer)
{
    engine->director()->getRenderer()->setDrawThreads(cocos2d::GLViewImpl::windowDrawThreads());
    fillRoom();
    engine->step(5);
    GameListControl* list = room->tableListView().getGameList();
    const cocos2d::Size size = list->getContentSize();
    const cocos2d::Vec2 centre = list->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2));
    engine->press(centre);
    engine->step(1);
    float inner = list->getInnerContainerPosition().y;
    for (int frame = 1; frame <= 15; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        engine->moveTo(centre + cocos2d::Vec2(0, 6.f * float(frame)));
        engine->step(1);
        EXPECT_FALSE(engine->director()->getRenderer()->frameDamage().empty()) << "shown the frame it was drawn";
        const float now = list->getInnerContainerPosition().y;
        // 6 window units a frame are 6 / 1.25 room units.
        EXPECT_NEAR(now - inner, 6.f / uiScale, 0.01f) << "the rows follow the pointer";
        inner = now;
    }
    engine->release(centre + cocos2d::Vec2(0, 90));
}

} // namespace
} // namespace roomtest
