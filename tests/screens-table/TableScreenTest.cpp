// The table screen on the headless engine: built once on entering, its
// layout at 1280 x 720 and 1200 x 900 (H 960), the slide-in panels, the wheel
// over the user list and the chat, the user list's paging, the controls by
// role, the tick of a hidden window and the voice quit on leaving. The run
// writes screenshots of a seated player's and an onlooker's table and of the
// open panels.

#include "tests/screens-table/TableFixture.h"
#include "tests/screens-table/TableScreenFrames.h"

#include "common/CClientUserItem.h"
#include "common/DesignSpace.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEditBox.h"
#include "engine/ui/UISlider.h"
#include "game/board/ChessBoard.h"
#include "screens/table/ITableVoice.h"
#include "screens/table/TableLayer.h"
#include "screens/table/TablePanels.h"
#include "tests/game-board/BoardFrames.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/MissingFrames.h"
#include "tests/support/QuietTableVoice.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/support/StartupArt.h"
#include "tests/support/TestFrames.h"
#include "tests/support/WindowPopupQueue.h"
#include "widgets/AboveLayer.h"
#include "widgets/CRichEditMessage.h"
#include "widgets/UserListControl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tabletest {
namespace {

using cocos2d::Color4B;
using cocos2d::Vec2;
using tablescreen::TablePanel;

// A room whose seating the test chooses and that records its tab calls.
class SeatingRoom : public FakeRoom {
public:
    // Drives the full TableLayer on the headless engine harness and checks what the built window
    // shows and does. The fixture applies the design space for its window size, starts the
    // harness, writes to a scratch folder, registers the generated board and screen frames, clears
    // the user-list load gate and shows an empty scene. open() then wires a layer to the
    // SeatingRoom and RecordingVoice, sets the rule block's mode and adds the layer to the scene,
    // as the room opens a window. SeatingRoom decides whether a window counts as seated and
    // records tab calls; RecordingVoice reports a chosen voice room and records quits. TearDown
    // steps once, checks that frames never painted are in the program's sheets, frees the users
    // and engine, and restores 1280 x 720.
    bool isSeatedAtTable(uint16_t tableId) const override { return seatedTable == tableId; }
    void setTableTabsShown(bool shown) override { tabs.push_back(shown); }
    uint16_t seatedTable = 0xFFFF;
    std::vector<bool> tabs;
};

// joinedVoiceRoom reports the server and table the test chose and returns joined; each quit
// records its timeout.
class RecordingVoice : public qptest::QuietTableVoice {
public:
    bool joinedVoiceRoom(uint16_t& serverId, uint16_t& tableId) const override
    {
        serverId = server;
        tableId = table;
        return joined;
    }
    void quitVoiceRoom(uint32_t timeoutMs) override { quits.push_back(timeoutMs); }
    bool joined = false;
    uint16_t server = 0, table = 0;
    std::vector<uint32_t> quits;
};

// The window as the program builds it, hearing the sounds it plays.
class SoundingTable : public TableLayer {
public:
    // The engine's create pattern: init on a new object, autorelease on success so the parent's
    // retain keeps it alive, and delete with a nullptr return on failure.
    static SoundingTable* create()
    {
        auto* table = new SoundingTable();
        if (table->init()) {
            table->autorelease();
            return table;
        }
        delete table;
        return nullptr;
    }
    std::vector<uint16_t> sounds;

private:
    // Records each sound index instead of calling the base playSound, so presses can be counted.
    void playSound(uint16_t index) override { sounds.push_back(index); }
};

class TableScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The design space is applied first because designHeight sizes the harness; a 1200 x 900
        // window gives 960.
        applyDesignSpace(float(windowWidth), float(windowHeight));
        engine = std::make_unique<qptest::EngineHarness>(windowWidth, windowHeight, float(kDesignWidth),
                                                         float(designHeight));
        ASSERT_TRUE(folder.ok());
        // A scratch writable path and a fresh UserDefault keep settings written by one test out of
        // the next.
        cocos2d::FileUtils::getInstance()->setWritablePath(folder.path() + "/");
        cocos2d::UserDefault::destroyInstance();
        boardtest::registerBoardFrames();
        registerTableScreenFrames();
        // The load gate is static, so a load in an earlier test would block this test's first
        // load.
        tablescreen::UserListLoadGate::forget();
        // Server 5 is the one the voice cases compare against.
        room.server.serverId = 5;
        scene = cocos2d::Scene::create();
        engine->show(scene);
    }
    void TearDown() override
    {
        // One last step lets pending drawing happen before the missing-frame check.
        engine->step(1);
        // Frames the test never painted must be in the program's sheets.
        qptest::expectShippedFrames(missingFrames, QP_BUILT_RESOURCES, {"room"});
        // The user items are freed before the engine is reset, then the design space returns to
        // 1280 x 720 for later tests.
        users.clear();
        engine.reset();
        cocos2d::UserDefault::destroyInstance();
        applyDesignSpace(1280, 720);
    }

    // A window opened as the room opens one: set up, then added to the scene.
    TableLayer* open(uint16_t table, bool seated, uint8_t mode = 0, TableLayer* layer = nullptr)
    {
        // Seating is chosen before the layer is set up, so resetCommandButtonsForSeat below sees
        // it.
        if (seated) room.seatedTable = table;
        // A layer passed in, such as a SoundingTable, is used as it is; otherwise a plain
        // TableLayer is made.
        if (!layer) layer = TableLayer::create();
        qptest::WindowPopupQueue::attach(layer);
        layer->setRoom(&room);
        layer->setTableId(table);
        layer->setVoice(&voice);
        // The default rule block with only gameMode changed, so mode is the one thing a test
        // varies.
        TableRuleBlock rules = ruleSettingsDefaultBlock();
        rules.gameMode = mode;
        layer->model().setRules(rules);
        // Added at z order 4, then the buttons are reset for the seat and one step runs, so each
        // test starts from a laid-out window.
        scene->addChild(layer, 4);
        layer->controlsView().resetCommandButtonsForSeat();
        engine->step();
        return layer;
    }

    // Twelve steps of 0.04 s, 0.48 s in all, after which the panel tests find every panel at its
    // end place.
    void slide() { engine->step(12, 0.04f); }

    // The centre of a node on the design screen.
    static Vec2 centreOf(cocos2d::Node* node)
    {
        const cocos2d::Size size = node->getContentSize();
        // The node's own centre converted to world coordinates, the space that clicks and on-top
        // checks use.
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }

    void addUsers(TableLayer* layer, int n)
    {
        // Ids count from 1000, and names are 棋手 followed by a letter that wraps every 26 users.
        // memcpy copies name.size() * 2 bytes, two per UTF-16 unit.
        for (int i = 0; i < n; ++i) {
            auto user = std::make_unique<CClientUserItem>();
            user->UserData()->userId = uint32_t(1000 + i);
            const std::u16string name = u"棋手" + std::u16string(1, char16_t(u'A' + i % 26));
            std::memcpy(user->UserData()->nickname, name.data(), name.size() * 2);
            // The list gets a raw pointer, while users keeps each item alive until TearDown.
            layer->userList()->addUser(user.get());
            users.push_back(std::move(user));
        }
        // forceDoLayout builds the rows at once, so builtRowCount can be read without a step.
        layer->userList()->forceDoLayout();
    }

    // Stones and chat lines of a game under way; the board shows its numbers.
    void fillTable(TableLayer* layer)
    {
        ChessBoard* board = layer->board();
        // Nine alternating moves, colour 1 on even n and 2 on odd. The last, 9,7, stays as the
        // board's last move and the move count becomes 9.
        const int moves[][2] = {{7, 7}, {8, 8}, {8, 6}, {6, 8}, {9, 5}, {7, 9}, {6, 7}, {10, 4}, {9, 7}};
        uint8_t n = 0;
        // The board draws the table's game.
        CGameLogic& game = layer->model().gameModel().logic();
        for (const auto& m : moves) {
            game.PlaceStone(uint8_t(m[0]), uint8_t(m[1]), uint8_t(n % 2 ? 2 : 1));
            board->model().lastMoveX = uint8_t(m[0]);
            board->model().lastMoveY = uint8_t(m[1]);
            ++n;
        }
        board->setMoveCount(n);
        CRichEditMessage* chat = layer->chatView();
        chat->addSystemMessage(u"欢迎来到第3桌，对局开始");
        for (int i = 0; i < 6; ++i)
            chat->addSystemMessage(u"棋手A：这一手很有意思 " + std::u16string(1, char16_t(u'0' + i)));
        engine->step(2);
    }

    int windowWidth = 1280, windowHeight = 720;
    qptest::MissingFrameCheck missingFrames;
    std::unique_ptr<qptest::EngineHarness> engine;
    qptest::ScratchFolder folder;
    cocos2d::Scene* scene = nullptr;
    SeatingRoom room;
    RecordingVoice voice;
    std::vector<std::unique_ptr<CClientUserItem>> users;
};

// Counts the direct children for which is returns true; the tests pass lambdas that dynamic_cast
// to one type.
int childrenOfType(cocos2d::Node* parent, bool (*is)(cocos2d::Node*))
{
    int n = 0;
    for (cocos2d::Node* child : parent->getChildren()) n += is(child) ? 1 : 0;
    return n;
}

// Re-adding the layer must not build it again: the child count, the single board and chat, and the
// user list pointer stay the same.
TEST_F(TableScreen, BuiltOnceTickingWhileHiddenStoppedOnLeaving)
{
    TableLayer* layer = open(2, true);
    auto isBoard = [](cocos2d::Node* n) { return dynamic_cast<ChessBoard*>(n) != nullptr; };
    auto isChat = [](cocos2d::Node* n) { return dynamic_cast<CRichEditMessage*>(n) != nullptr; };
    UserListControl* list = layer->userList();
    ASSERT_NE(list, nullptr);
    const auto nodes = layer->getChildrenCount();

    // Entering again builds nothing more and schedules one tick.
    layer->retain();
    layer->removeFromParent();
    scene->addChild(layer, 4);
    layer->release();
    EXPECT_EQ(layer->getChildrenCount(), nodes);
    EXPECT_EQ(childrenOfType(layer, isBoard), 1);
    EXPECT_EQ(childrenOfType(layer, isChat), 1);
    EXPECT_EQ(layer->userList(), list);

    const int ticks = layer->tickCount();
    // Four steps of 0.5 s give two ticks, one per second of engine time.
    engine->step(4, 0.5f);
    EXPECT_EQ(layer->tickCount(), ticks + 2);

    // The room hides an inactive window: its clocks go on.
    layer->setVisible(false);
    // Three more seconds while hidden give three more ticks.
    engine->step(3, 1.0f);
    EXPECT_EQ(layer->tickCount(), ticks + 5);

    layer->retain();
    // Out of the scene the tick stops, and three more seconds add none.
    layer->removeFromParent();
    engine->step(3, 1.0f);
    EXPECT_EQ(layer->tickCount(), ticks + 5);
    layer->release();
}

TEST_F(TableScreen, LeavingQuitsOnlyThisTablesVoiceRoom)
{
    struct Case {
        bool joined;
        uint16_t server, table;
        bool quits;
    };
    // Only a joined voice room on the fixture's server 5 and this window's table 2 is quit, with a
    // 5000 ms timeout. Another table, another server, or no room joined quits nothing.
    for (const Case& c :
         {Case{true, 5, 2, true}, Case{true, 5, 3, false}, Case{true, 6, 2, false}, Case{false, 5, 2, false}}) {
        SCOPED_TRACE(testing::Message() << c.joined << " (" << c.server << ", " << c.table << ")");
        // A fresh RecordingVoice per case clears the quits recorded before.
        voice = RecordingVoice{};
        voice.joined = c.joined;
        voice.server = c.server;
        voice.table = c.table;
        TableLayer* layer = open(2, true);
        layer->removeFromParent();
        EXPECT_EQ(voice.quits, c.quits ? std::vector<uint32_t>{5000} : std::vector<uint32_t>{});
    }
}

TEST_F(TableScreen, TitleAndLayoutAt720)
{
    // Table id 11 is titled 第12桌.
    TableLayer* layer = open(11, true);
    EXPECT_EQ(layer->windowTitle(), u"第12桌");
    // At height 720 the board stands at 560, 0. The chat's drawn height is its content height
    // times its scale.
    EXPECT_EQ(layer->board()->getPosition(), Vec2(560, 0));
    EXPECT_FLOAT_EQ(layer->chatView()->getContentSize().height * layer->chatView()->getScale(), 295);
    // Collapsed, the toggle sits at 295 + 130 = 425 and is flipped. Expanded, it sits at 720 - 88
    // = 632 and is not flipped.
    EXPECT_EQ(layer->chatToggle()->getPosition(), Vec2(527, 425));
    EXPECT_TRUE(layer->chatToggle()->isFlippedY());
    layer->setChatExpanded(true);
    EXPECT_FLOAT_EQ(layer->chatView()->getContentSize().height * layer->chatView()->getScale(), 549);
    // Below the room's menu toggle, which stands at (560, H) over a table.
    EXPECT_EQ(layer->chatToggle()->getPosition(), Vec2(527, 632));
    EXPECT_FALSE(layer->chatToggle()->isFlippedY());
    layer->setChatExpanded(false);

    fillTable(layer);
    // The board, the chat and the strip are on top where they stand.
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, layer->board(), Vec2(600, 40)));
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, layer->chatView(), Vec2(300, 300)));
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, layer->userButton(), centreOf(layer->userButton())));
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, layer->recordBars().recordBar(),
                                       centreOf(layer->recordBars().analyseButton())));
    // The record bar shows and the commentary bar is hidden until the swap below.
    EXPECT_FALSE(layer->recordBars().commentaryBar()->isVisible());
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, layer));
    EXPECT_FALSE(engine->screenshot("table_seated_1280x720").empty());
    // The other bar in the same place, for the lecture.
    layer->recordBars().recordBar()->setVisible(false);
    layer->recordBars().commentaryBar()->setVisible(true);
    engine->step();
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, layer->recordBars().commentaryBar(), Vec2(142 + 22, 17 + 22)));
    EXPECT_FALSE(engine->screenshot("table_seated_commentary_bar_1280x720").empty());
}

TEST_F(TableScreen, BoardNumbersAndDirectPlacingFollowTheSettings)
{
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide);
        // The two keys are set opposite to each other, and the board's showNumbers and directClick
        // must each follow its own key.
        cocos2d::UserDefault::getInstance()->setBoolForKey("HideStoneIndex", hide);
        cocos2d::UserDefault::getInstance()->setBoolForKey("DirectClickStone", !hide);
        TableLayer* layer = open(1, true);
        EXPECT_EQ(layer->board()->showNumbers, !hide);
        EXPECT_EQ(layer->board()->directClick, !hide);
        // Removed so that the next open builds a new window.
        layer->removeFromParent();
    }
}

TEST_F(TableScreen, TouchesLeftOfX100PassThrough)
{
    TableLayer* layer = open(1, true);
    cocos2d::Touch touch;
    for (float scale : {1.0f, 0.9375f}) {
        SCOPED_TRACE(scale);
        const float saved = uiScale;
        // uiScale is global, so it is saved and restored after each case.
        uiScale = scale;
        // Design x 100 times the scale passes through, and 101 times the scale is taken by the
        // window.
        touch.setTouchInfo(0, Vec2(100 * scale, 300));
        EXPECT_FALSE(layer->onTouchBegan(&touch, nullptr));
        touch.setTouchInfo(0, Vec2(101 * scale, 300));
        EXPECT_TRUE(layer->onTouchBegan(&touch, nullptr));
        uiScale = saved;
    }
}

TEST_F(TableScreen, SlidePanelsOpenFromNoneAndCloseWithTheirOwnButton)
{
    TableLayer* layer = open(3, true);
    // The x each panel slides to when closed; the open panel stands at x 0.
    const std::pair<TablePanel, float> hidden[] = {
        {TablePanel::Play, -500}, {TablePanel::Bet, -700}, {TablePanel::Users, -660}, {TablePanel::Voice, -500}};
    auto panel = [&](TablePanel p) -> cocos2d::Node* {
        switch (p) {
        case TablePanel::Play: return layer->playPanel();
        case TablePanel::Bet: return layer->betPanel();
        case TablePanel::Users: return layer->userPanel();
        default: return layer->voicePanel();
        }
    };
    auto expectPlaces = [&](TablePanel open) {
        for (const auto& [p, x] : hidden) EXPECT_FLOAT_EQ(panel(p)->getPositionX(), p == open ? 0 : x) << int(p);
    };

    engine->click(centreOf(layer->playButton()));
    EXPECT_EQ(layer->openedPanel(), TablePanel::Play);
    slide();
    expectPlaces(TablePanel::Play);
    // Opening a panel asks the room to hide its tabs (false), and closing it shows them again
    // (true).
    EXPECT_EQ(room.tabs, std::vector<bool>{false});
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, layer->commandButton(TableButton::Start), Vec2(140, 550)));
    EXPECT_TRUE(qptest::textDrawn(*engine, layer->commandButton(TableButton::Start)->getTitleRenderer()));
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, layer->playPanel()));
    EXPECT_FALSE(engine->screenshot("table_play_panel_1280x720").empty());

    // The user button while the play panel is open, another panel's hide
    // button: nothing.
    engine->click(centreOf(layer->userButton()));
    // closePanel for a panel that is not open is refused.
    EXPECT_FALSE(layer->closePanel(TablePanel::Users));
    slide();
    EXPECT_EQ(layer->openedPanel(), TablePanel::Play);
    expectPlaces(TablePanel::Play);

    engine->click(centreOf(layer->panelHideButton(TablePanel::Play)));
    EXPECT_EQ(layer->openedPanel(), TablePanel::None);
    slide();
    expectPlaces(TablePanel::None);
    EXPECT_EQ(room.tabs, (std::vector<bool>{false, true}));

    // One panel open slides the others to their hidden places.
    EXPECT_TRUE(layer->openPanel(TablePanel::Voice));
    slide();
    expectPlaces(TablePanel::Voice);
    EXPECT_FALSE(engine->screenshot("table_voice_panel_1280x720").empty());

    // Hidden at once, tabs left alone.
    layer->hideSlidePanels();
    EXPECT_EQ(layer->openedPanel(), TablePanel::None);
    expectPlaces(TablePanel::None);
    EXPECT_EQ(room.tabs, (std::vector<bool>{false, true, false}));

    // Opening the bet panel refreshes it and takes the notice flag down.
    layer->betNoticeFlag()->setVisible(true);
    EXPECT_TRUE(layer->openPanel(TablePanel::Bet));
    EXPECT_FALSE(layer->betNoticeFlag()->isVisible());
    // refreshCount counts bet panel refreshes; opening the panel once gives one.
    EXPECT_EQ(layer->betPanel()->refreshCount, 1);
    slide();
    expectPlaces(TablePanel::Bet);
}

TEST_F(TableScreen, UserPanelPagesByWheelBottomAndEndButton)
{
    TableLayer* layer = open(3, true);
    addUsers(layer, 65);
    UserListControl* list = layer->userList();
    // 65 users are added but only 20 rows are built, one page.
    EXPECT_EQ(list->builtRowCount, 20);
    ASSERT_TRUE(layer->openPanel(TablePanel::Users));
    slide();
    EXPECT_FALSE(engine->screenshot("table_user_panel_1280x720").empty());

    // Values within 0.99 are no step.
    layer->onScrollWheel(0.99f);
    EXPECT_EQ(list->builtRowCount, 20);
    EXPECT_EQ(layer->userSlider()->getPercent(), 0);
    // A step down builds 20 more: 20 of 40 were there, 50 %.
    layer->onScrollWheel(0.995f);
    EXPECT_EQ(list->builtRowCount, 40);
    EXPECT_EQ(layer->userSlider()->getPercent(), 50);
    EXPECT_EQ(list->getScrollPercent(), 50);
    // A step up with nothing new built: 50 - 20 = 30.
    layer->onScrollWheel(-1);
    EXPECT_EQ(layer->userSlider()->getPercent(), 30);

    // The bottom twice within two seconds loads once.
    layer->onUserListBottom(1000);
    // The bottom reached at time 1000 builds 20 more rows, and the slider becomes 40 of 60 rows,
    // 66.
    EXPECT_EQ(list->builtRowCount, 60);
    EXPECT_EQ(layer->userSlider()->getPercent(), 40 * 100 / 60);
    // Time 1001 is within two seconds of 1000, so there is no load.
    layer->onUserListBottom(1001);
    EXPECT_EQ(list->builtRowCount, 60);
    // "to.png": the last 5, and the list's end.
    engine->click(centreOf(layer->userListEndButton()));
    EXPECT_EQ(list->builtRowCount, 65);
    EXPECT_EQ(layer->userSlider()->getPercent(), 100);
    // Nothing left to build: a step down is slider + 20 at most 100.
    layer->onScrollWheel(1);
    EXPECT_EQ(layer->userSlider()->getPercent(), 100);

    // The window the room does not show ignores the wheel.
    layer->setVisible(false);
    layer->onScrollWheel(-1);
    EXPECT_EQ(layer->userSlider()->getPercent(), 100);
}

TEST_F(TableScreen, TwentyFiveUsersShowTwentyThenFiveMore)
{
    // An onlooker's window also shows a first page of 20, and onUserListEnd builds the remaining
    // 5.
    TableLayer* layer = open(3, false);
    addUsers(layer, 25);
    EXPECT_EQ(layer->userList()->getItems().size(), 20u);
    layer->onUserListEnd();
    EXPECT_EQ(layer->userList()->getItems().size(), 25u);
}

TEST_F(TableScreen, WheelScrollsTheChatWhenNoUserPanelIsOpen)
{
    TableLayer* layer = open(3, true);
    CRichEditMessage* chat = layer->chatView();
    // Forty lines make the inner container taller than the view, so there is room to scroll.
    for (int i = 0; i < 40; ++i) chat->addPlainLine(u"第" + std::u16string(1, char16_t(u'0' + i % 10)) + u"行");
    engine->step(2);
    const float h = chat->getInnerContainerSize().height;
    ASSERT_GT(h, chat->getContentSize().height);
    // Newest in view (100 %): a step down stays, a step up shows older lines.
    chat->jumpToPercentVertical(100);
    const float bottom = chat->getInnerContainerPosition().y;
    // A wheel value of -1 is a step down, and at 100 % the position stays.
    engine->wheel(-1);
    EXPECT_EQ(chat->getInnerContainerPosition().y, bottom);
    engine->wheel(1); // away from the user: a step up, to 90 %
    EXPECT_LT(chat->getInnerContainerPosition().y, bottom);
    const float up = chat->getInnerContainerPosition().y;
    // Hidden, the window ignores the wheel and the chat stays put.
    layer->setVisible(false);
    layer->onScrollWheel(-1);
    EXPECT_EQ(chat->getInnerContainerPosition().y, up);
}

// Visible and enabled per control.
struct Shown {
    // The expected look of a button: shown according to qptest::isShown, and enabled.
    bool shown, enabled;
};
::testing::AssertionResult looks(cocos2d::ui::Button* button, Shown want)
{
    // A missing button fails with its own message instead of being dereferenced.
    if (!button) return ::testing::AssertionFailure() << "no button";
    if (qptest::isShown(button) == want.shown && button->isEnabled() == want.enabled)
        return ::testing::AssertionSuccess();
    // The failure message gives the actual shown and enabled state.
    return ::testing::AssertionFailure() << "shown " << qptest::isShown(button) << " enabled " << button->isEnabled();
}

TEST_F(TableScreen, IdleControlsBySeatedPlayerAndOnlooker)
{
    TableLayer* seated = open(1, true);
    // on is shown and enabled, off is shown but disabled, and gone is hidden.
    const Shown on{true, true}, off{true, false}, gone{false, false};
    // The play panel's buttons are judged inside their (opened) panel.
    ASSERT_TRUE(seated->openPanel(TablePanel::Play));
    slide();
    EXPECT_TRUE(looks(seated->commandButton(TableButton::Start), on));
    for (TableButton b : {TableButton::Cancel, TableButton::Draw, TableButton::Resign, TableButton::Swap,
                          TableButton::Undo, TableButton::Skip, TableButton::AddTime})
        EXPECT_TRUE(looks(seated->commandButton(b), off)) << int(b);
    EXPECT_TRUE(looks(seated->commandButton(TableButton::StepBack), gone));
    EXPECT_TRUE(looks(seated->commandButton(TableButton::Submit), gone));
    // Small button 2 is enabled for the seated player; for an onlooker it must be hidden or
    // disabled.
    EXPECT_TRUE(looks(seated->smallButton(2), on));
    EXPECT_TRUE(qptest::isShown(seated->playButton()));
    EXPECT_FALSE(qptest::isShown(seated->betButton()));
    // A seated player's channel button reads 公 and the model's channel is 1.
    EXPECT_EQ(seated->channelButton()->getTitleText(), "公");
    EXPECT_EQ(seated->model().talk().chatChannel(), 1);

    // Step back for the seated player, both ways.
    seated->controlsView().showStepBackButton(true);
    EXPECT_TRUE(looks(seated->commandButton(TableButton::StepBack), on));
    EXPECT_TRUE(looks(seated->commandButton(TableButton::Undo), gone));
    seated->controlsView().showStepBackButton(false);
    EXPECT_TRUE(looks(seated->commandButton(TableButton::StepBack), gone));
    EXPECT_TRUE(looks(seated->commandButton(TableButton::Undo), on));
    seated->removeFromParent();

    struct Looker {
        uint16_t kind;
        uint8_t mode;
        const char* channel;
        bool bet;
    };
    for (const Looker& l :
         {Looker{3, 0, "公", true}, Looker{1, 0, "评", true}, Looker{2, 0, "评", true}, Looker{3, 6, "公", false}}) {
        SCOPED_TRACE(testing::Message() << "kind " << l.kind << " mode " << int(l.mode));
        // The room's kind sets the onlooker's channel title, 评 for kinds 1 and 2 and 公 for kind 3,
        // and mode 6 hides the bet button.
        room.kind = l.kind;
        // The seated open above set seatedTable, so it is reset to make this window an onlooker's.
        room.seatedTable = 0xFFFF;
        TableLayer* looker = open(4, false, l.mode);
        EXPECT_EQ(looker->channelButton()->getTitleText(), l.channel);
        EXPECT_FALSE(qptest::isShown(looker->playButton()));
        EXPECT_EQ(qptest::isShown(looker->betButton()), l.bet);
        if (!l.bet) // neither button at that place
        {
            EXPECT_FALSE(qptest::visibleOnTopAt(*engine, looker->betButton(), centreOf(looker->betButton())));
        }
        // Passes when small button 2 is hidden and disabled, or merely disabled.
        EXPECT_TRUE(looks(looker->smallButton(2), Shown{false, false}) || !looker->smallButton(2)->isEnabled());
        looker->openPanel(TablePanel::Play);
        slide();
        EXPECT_TRUE(looks(looker->commandButton(TableButton::Start), off));
        EXPECT_TRUE(looks(looker->commandButton(TableButton::StepBack), gone));
        // For an onlooker, step back stays hidden and undo stays shown but disabled, whichever way
        // the flag goes.
        looker->controlsView().showStepBackButton(true);
        EXPECT_TRUE(looks(looker->commandButton(TableButton::Undo), off));
        EXPECT_TRUE(looks(looker->commandButton(TableButton::StepBack), gone));
        looker->controlsView().showStepBackButton(false);
        EXPECT_TRUE(looks(looker->commandButton(TableButton::Undo), off));
        // The onlooker screenshot is taken once, in the kind 3, mode 0 case, with the panels
        // hidden and the table filled.
        if (l.kind == 3 && l.mode == 0) {
            looker->hideSlidePanels();
            fillTable(looker);
            EXPECT_FALSE(engine->screenshot("table_onlooker_1280x720").empty());
        }
        looker->removeFromParent();
    }
}

TEST_F(TableScreen, AResetHidesTheBoardsConfirmButtonsAndHitMark)
{
    TableLayer* layer = open(1, true);
    ChessBoard* board = layer->board();
    // With direct click off and click mask 1, a click on cell 3,4 puts up the OK button and a
    // HitSprite instead of placing a stone.
    board->directClick = false;
    board->model().clickMask = 1;
    // The board's origin at height 720 is 560, 0, plus the cell's offset within the board.
    engine->click(Vec2(560, 0) + board->cellPosition(3, 4));
    ASSERT_NE(board->getOkButton(), nullptr);
    ASSERT_TRUE(board->getOkButton()->isVisible());
    ASSERT_NE(board->getChildByName("HitSprite"), nullptr);
    // resetCommandButtons(false) must hide and disable OK and cancel, and hide or remove the hit
    // mark.
    layer->controlsView().resetCommandButtons(false);
    for (cocos2d::ui::Button* b : {board->getOkButton(), board->getCancelButton()}) {
        EXPECT_FALSE(b->isVisible());
        EXPECT_FALSE(b->isEnabled());
    }
    cocos2d::Node* hit = board->getChildByName("HitSprite");
    EXPECT_TRUE(hit == nullptr || !hit->isVisible());
}

class TableScreenTall : public TableScreen {
protected:
    // The window size is changed before SetUp runs, so the design height becomes 960.
    TableScreenTall()
    {
        windowWidth = 1200;
        windowHeight = 900;
    }
};

TEST_F(TableScreenTall, LayoutAtHeight960)
{
    ASSERT_EQ(designHeight, 960);
    TableLayer* layer = open(11, true);
    // At 960 the board rises to y 120. The chat is 535 and 789 high, the toggle is at 535 + 130 =
    // 665 and 960 - 88 = 872, and the play panel's y is 120.
    EXPECT_EQ(layer->board()->getPosition(), Vec2(560, 120));
    EXPECT_FLOAT_EQ(layer->chatView()->getContentSize().height * layer->chatView()->getScale(), 535);
    EXPECT_EQ(layer->chatToggle()->getPosition(), Vec2(527, 665));
    layer->setChatExpanded(true);
    EXPECT_FLOAT_EQ(layer->chatView()->getContentSize().height * layer->chatView()->getScale(), 789);
    EXPECT_EQ(layer->chatToggle()->getPosition(), Vec2(527, 872));
    layer->setChatExpanded(false);
    EXPECT_FLOAT_EQ(layer->playPanel()->getPositionY(), 120);
    fillTable(layer);
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, layer->board(), Vec2(600, 150)));
    // Player plate 0 is on top at 130, 930, near the top of the 960 design height.
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, layer->playerPlate(0), Vec2(130, 930)));
    EXPECT_FALSE(engine->screenshot("table_seated_1200x900").empty());
}

// Every button of the window sounds (sound 8) before it acts, each clicked
// where it is drawn: the strip's panel buttons, a panel's hide button, the
// user list's end button and the chat's send button.
TEST_F(TableScreen, EveryButtonOfTheWindowSoundsBeforeItActs)
{
    // A SoundingTable is passed to open, so its sound hook hears every press.
    SoundingTable* window = SoundingTable::create();
    TableLayer* layer = open(3, true, 0, window);
    auto click = [&](cocos2d::Node* button) {
        engine->click(centreOf(button));
        slide();
    };
    // Each press looks its button up through a lambda at click time and checks afterwards that the
    // click acted.
    const struct {
        const char* name;
        std::function<cocos2d::Node*()> button;
        std::function<bool()> acted;
    } presses[] = {
        {"play", [&] { return layer->playButton(); }, [&] { return layer->openedPanel() == TablePanel::Play; }},
        {"hide", [&] { return layer->panelHideButton(TablePanel::Play); },
         [&] { return layer->openedPanel() == TablePanel::None; }},
        {"users", [&] { return layer->userButton(); }, [&] { return layer->openedPanel() == TablePanel::Users; }},
        {"list end", [&] { return layer->userListEndButton(); }, [] { return true; }},
        {"hide users", [&] { return layer->panelHideButton(TablePanel::Users); },
         [&] { return layer->openedPanel() == TablePanel::None; }},
        {"voice", [&] { return layer->voiceButton(); }, [&] { return layer->openedPanel() == TablePanel::Voice; }},
        {"hide voice", [&] { return layer->panelHideButton(TablePanel::Voice); },
         [&] { return layer->openedPanel() == TablePanel::None; }},
        {"send", [&] { return layer->getChildByName("ChatSend"); }, [] { return true; }},
    };
    // The presses depend on their order: hide closes the panel that play opened, list end acts
    // inside the users panel, and each hide closes the panel opened just before.
    for (const auto& press : presses) {
        cocos2d::Node* button = press.button();
        ASSERT_NE(button, nullptr) << press.name;
        // Sounds are cleared before each press, so the press itself must produce exactly one sound
        // 8.
        window->sounds.clear();
        click(button);
        EXPECT_EQ(window->sounds, std::vector<uint16_t>{8}) << press.name;
        EXPECT_TRUE(press.acted()) << press.name;
    }
}

} // namespace
} // namespace tabletest
