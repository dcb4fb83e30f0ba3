// The offline game screen under the headless engine, opened from the login
// scene the way its offline button opens it, played by clicks: settings
// overlay and menus, a free-style win with the award popup and fireworks,
// the rule-7 swaps, undo limits, a forbidden renju move, two players, giving
// up. Screenshots of a game in progress and of results go to $QP_SCREENSHOT_DIR.

#include "OfflineFakes.h"
#include "engine/platform/GLViewImpl.h"
#include "screens/login/LoginManager.h"
#include "shell/QuitRequest.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/DesignSpace.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "game/board/ChessBoard.h"
#include "screens/login/LoginLayer.h"
#include "screens/login/LoginMainLayer.h"
#include "screens/offline/SingleLayer.h"
#include "shell/GameGlobal.h"
#include "widgets/AboveLayer.h"
#include "widgets/AwardPanel.h"
#include "widgets/PopupMenu.h"
#include "widgets/PopupMessage.h"
#include "widgets/QuickMessageLayer.h"

#include "engine/2d/Menu.h"
#include "engine/2d/MenuItem.h"
#include "tests/support/MenuPlacement.h"
#include "tests/support/PlateFace.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Settle.h"
#include "tests/support/UnreachableLogin.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

using namespace cocos2d;
using offlinetest::ScriptedEngine;

namespace {

// Fixture that opens the offline screen the way a player does: the login scene is shown and its
// offline button clicked, then both of the controller's engines are swapped for scripted ones
// whose raw pointers the tests keep to set answers and read counts. Each helper steps the engine
// after its click, so the check that follows sees the frame the click led to.
class OfflineScreenTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        // The design space follows the window size, which the 1600 × 900 fixture changes before
        // SetUp runs.
        engine = std::make_unique<qptest::EngineHarness>(windowWidth, windowHeight);
        applyDesignSpace(float(windowWidth), float(windowHeight));
        ASSERT_TRUE(folder.ok());
        // Whatever the game writes goes into the scratch folder; cocos2d writable paths end in a
        // slash.
        FileUtils::getInstance()->setWritablePath(folder.path() + "/");
        ASSERT_TRUE(restest::useBuiltResources());
        UserDefault::getInstance()->setBoolForKey("DirectClickStone", true);

        // The login scene, reporting to the shell; its login form's offline
        // button opens the screen.
        GameGlobal::getInstance();
        Scene* scene = LoginMainLayer::createScene();
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(loginHost.ok());
        qptest::useUnreachableLogin(GameGlobal::getInstance(), loginHost);
        engine->show(scene);
        // A few frames pass before the login main layer is read back from GameGlobal and its
        // offline screen is looked up.
        engine->step(5);
        loginLayer = GameGlobal::getInstance()->getLoginMainLayer();
        ASSERT_NE(loginLayer, nullptr);
        // The offline screen already exists before the button is pressed; the click only has to
        // make it visible.
        screen = loginLayer->getSingleLayer();
        ASSERT_NE(screen, nullptr);
        LoginLayer* form = loginLayer->getLoginLayer();
        ASSERT_TRUE(form && form->getOfflineButton());
        engine->click(centreOf(form->getOfflineButton()));
        engine->step();
        ASSERT_TRUE(screen->isVisible()) << "the offline button shows the offline game";

        // The controller owns the fakes once they are moved in, so fakeFree and fakeRenju stay
        // usable while the screen lives. The one built with true is the renju engine, and the
        // forbidden-move test scripts its answers under rule 31.
        auto freeEngine = std::make_unique<ScriptedEngine>();
        auto renjuEngine = std::make_unique<ScriptedEngine>(true);
        fakeFree = freeEngine.get();
        fakeRenju = renjuEngine.get();
        screen->controller().setEngines(std::move(freeEngine), std::move(renjuEngine));
        // The game clock reads the test's seconds: a slow machine crossing a
        // second between a frame and a check would otherwise change what the
        // clock shows.
        screen->controller().setClock([this] { return seconds; });
        engine->step();
    }
    void TearDown() override
    {
        // The base teardown runs first, then the GameGlobal and UserDefault singletons are
        // destroyed so the next test builds them anew.
        EngineTest::TearDown();
        GameGlobal::destroyInstance();
        UserDefault::destroyInstance();
    }

    // World units: the harness clicks there (the design space scaled by uiScale).
    Vec2 centreOf(Node* node) const { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    // Clicks the screen's button with this tag at its centre and runs one frame, so the press has
    // been handled before the caller checks anything; site is passed on to clickOn unchanged.
    void press(int tag, const qptest::WaitSite& site = {})
    {
        engine->clickOn(screen->getButton(tag), centreOf(screen->getButton(tag)), site);
        engine->step();
    }
    // The open menu's item with this tag, clicked.
    void pickMenuItem(int tag)
    {
        PopupMenu* menu = nullptr;
        // If more than one PopupMenu is a child, the last one in the children list is taken.
        for (Node* child : screen->getChildren())
            if (auto* m = dynamic_cast<PopupMenu*>(child)) menu = m;
        ASSERT_NE(menu, nullptr);
        engine->step(10); // items are placed after the menu's scale-in
        // The item is found by the same number the caller passes: a mode, a level or a rule.
        Node* item = menu->getButtonMenu()->getChildByTag(tag);
        ASSERT_NE(item, nullptr) << tag;
        engine->click(centreOf(item));
        engine->step();
    }
    // New game through the overlay, with the menus.
    void newGame(int mode, int level, int rule)
    {
        // Presses New game, picks mode, level and rule from their menus in that order, and
        // confirms with OK. The overlay must be shut afterwards, and two more frames let the game
        // start. For example, newGame(0, 0, 6) is a level-0 game against the computer and
        // newGame(2, 4, 6) a two-player game at the top level.
        press(SingleLayer::kNewGameButton);
        ASSERT_TRUE(screen->getSettingsOverlay()->isVisible());
        press(SingleLayer::kModeButton);
        pickMenuItem(mode);
        press(SingleLayer::kLevelButton);
        pickMenuItem(level);
        press(SingleLayer::kRuleButton);
        pickMenuItem(rule);
        press(SingleLayer::kOkButton);
        ASSERT_FALSE(screen->getSettingsOverlay()->isVisible());
        engine->step(2);
    }
    void clickCell(int x, int y)
    {
        ChessBoard* board = screen->getBoard();
        // Clicks the cell where the board draws it, then waits for any computer reply, so on
        // return the board holds both the click and the answer to it.
        engine->clickOn(board, board->convertToWorldSpace(board->cellPosition(x, y)));
        waitForComputer();
    }
    void waitForComputer()
    {
        // No frames while the search runs: on a slow machine the clocks
        // would move on. Its answer is then taken on a frame that stands still.
        ASSERT_TRUE(qptest::waitWithoutFrames([&] { return !screen->controller().computerThinking(); }));
        // The second wait, on computerBusy, covers what the controller still does after the search
        // reports done; the step that follows then draws the result.
        ASSERT_TRUE(qptest::settle([&] { return !screen->controller().computerBusy(); }));
        engine->step();
    }
    // Cells are stored x-major, 15 per column, so (3, 4) is cells[49]; a colour of 0 is an empty
    // cell, which the checks after undo and after the game's end rely on.
    int stoneColour(int x, int y) const { return screen->getBoard()->model().cells[x * 15 + y].colour; }
    bool toastShowing() const
    {
        // True while any QuickMessageLayer is a child of the screen; the refused undo and the
        // rule-7 swap both show one.
        for (Node* child : screen->getChildren())
            if (dynamic_cast<QuickMessageLayer*>(child)) return true;
        return false;
    }

    // Shared by this fixture and the 1600 × 900 one below, so the same checks run at both sizes.
    void checkSettingsMenus();
    void checkChoicesApplyToTheRunningGame();

    int windowWidth = 1280, windowHeight = 720;
    // This is what the injected game clock returns; a test moves time by changing it, as the
    // two-player test does when it adds 3.
    int64_t seconds = 1700000000;
    qptest::ScratchFolder folder{"qp-offline"};
    qptest::UnreachableLoginHost loginHost;
    LoginMainLayer* loginLayer = nullptr;
    SingleLayer* screen = nullptr;
    ScriptedEngine* fakeFree = nullptr;
    ScriptedEngine* fakeRenju = nullptr;
};

TEST_F(OfflineScreenTest, MenusSetEveryRuleAndLevelAndTheStatusFollows)
{
    // Fifteen games, three rules by five levels, each set through the menus and checked on the
    // button titles, the controller, the status label and the board caption. The clock shows only
    // at level 4. A move at (3, 4) then brings the computer's answer, so the count becomes 2.
    const struct {
        int rule;
        const char* caption;
    } rules[] = {{6, "无禁手规则"}, {7, "无禁手一手交换规则"}, {31, "有禁手规则"}};
    const char* statuses[] = {"新手难度", "初级难度", "中级难度", "高级难度", "特级难度"};
    for (const auto& r : rules) {
        for (int level = 0; level <= 4; ++level) {
            newGame(0, level, r.rule);
            EXPECT_EQ(screen->getButton(SingleLayer::kLevelButton)->getTitleText(), SingleLayer::levelText(level));
            EXPECT_EQ(screen->getButton(SingleLayer::kRuleButton)->getTitleText(), SingleLayer::ruleText(r.rule));
            EXPECT_EQ(screen->controller().rule(), r.rule);
            EXPECT_EQ(screen->controller().level(), level);
            EXPECT_EQ(screen->getStatusLabel()->getString(), statuses[level]);
            EXPECT_EQ(screen->getBoard()->getCaptionLabel()->getString(), r.caption);
            EXPECT_EQ(screen->getClockLabel()->isVisible(), level == 4);
            clickCell(3, 4); // never a rule-7 swap (edge distance 7)
            EXPECT_EQ(stoneColour(3, 4), kStoneBlack);
            EXPECT_EQ(screen->getBoard()->model().moveCount, 2) << r.rule << "/" << level;
        }
    }
}

TEST_F(OfflineScreenTest, AFreeStyleWinAtLevelZeroShowsTheAwardWithFireworks)
{
    newGame(0, 0, 6);
    engine->step(100); // the start banner has gone
    // The computer's four replies go down the x = 0 edge, away from the player's row along y = 7.
    // Black plays (3, 7) to (6, 7), white answers each, and black's fifth stone at (7, 7) makes
    // five in a row.
    fakeFree->answers = {{0, 0}, {0, 2}, {0, 4}, {0, 6}};
    for (int x = 3; x <= 6; ++x) clickCell(x, 7);
    // The thinking indicator is gone once the fourth answer has been taken.
    EXPECT_TRUE(screen->getThinkingLabel()->isVisible() == false);
    EXPECT_EQ(stoneColour(0, 6), kStoneWhite);
    EXPECT_FALSE(engine->screenshot("offline_game_in_progress").empty());
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    EXPECT_TRUE(qptest::textDrawn(*engine, screen->getStatusLabel()));

    // This is black's fifth stone; no reply is scripted after it.
    clickCell(7, 7);
    AwardPanel* result = screen->getResultPanel();
    ASSERT_TRUE(result->isVisible());
    EXPECT_EQ(result->getAwardType(), uint32_t(AwardPanel::kGameWon));
    // The fireworks are found by name under the award panel.
    EXPECT_NE(result->getChildByName(AwardPanel::kFireworksName), nullptr);
    EXPECT_TRUE(screen->getBoard()->getFiveLineNode() && screen->getBoard()->getFiveLineNode()->isVisible());
    engine->step(8);
    EXPECT_FALSE(engine->screenshot("offline_result_win").empty());
    // Checks in design units that the result text sprite is the topmost thing drawn at the design
    // centre.
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, result->getResultTextSprite(), Vec2(designCenterX, designCenterY)));
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));

    // Where the cell is drawn, under the result: the click does not wait for the board.
    ChessBoard* board = screen->getBoard();
    engine->click(board->convertToWorldSpace(board->cellPosition(9, 9)));
    waitForComputer();
    EXPECT_EQ(stoneColour(9, 9), 0) << "the board takes no more moves";
}

TEST_F(OfflineScreenTest, TheSettingsAndTheLongestRuleNameReadWithinTheirItems)
{
    // The overlay is checked first, then the rule menu. Each of the three rule items must show its
    // rule text, drawn, with at least 6 pixels between the ink and the item's left and right
    // edges.
    press(SingleLayer::kNewGameButton);
    ASSERT_TRUE(screen->getSettingsOverlay()->isVisible());
    engine->step(10);
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    EXPECT_FALSE(engine->screenshot("offline_settings").empty());

    press(SingleLayer::kRuleButton);
    PopupMenu* menu = nullptr;
    for (Node* child : screen->getChildren())
        if (auto* m = dynamic_cast<PopupMenu*>(child)) menu = m;
    ASSERT_NE(menu, nullptr);
    engine->step(10);
    EXPECT_FALSE(engine->screenshot("offline_rule_menu").empty());
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    for (int rule : {6, 7, 31}) {
        Node* item = menu->getButtonMenu()->getChildByTag(rule);
        ASSERT_NE(item, nullptr) << rule;
        Label* text = nullptr;
        for (Node* child : item->getChildren())
            if (auto* l = dynamic_cast<Label*>(child)) text = l;
        ASSERT_NE(text, nullptr) << rule;
        EXPECT_EQ(text->getString(), SingleLayer::ruleText(rule));
        EXPECT_TRUE(qptest::textDrawn(*engine, text));
        // The glyphs stay on the item's face, clear of its rounded ends.
        const qptest::PixelBox itemBox = qptest::windowBox(*engine, item);
        const qptest::PixelBox textBox = qptest::drawnBox(*engine, text);
        // Both boxes are in window pixels: for an item spanning x0 = 100 to x1 = 300, the text
        // must lie within 106 to 294.
        EXPECT_GE(textBox.x0, itemBox.x0 + 6) << text->getString();
        EXPECT_LE(textBox.x1, itemBox.x1 - 6) << text->getString();
    }
}

// Each settings menu hangs under its button and takes a click where drawn;
// the choice, the longest rule name too, is drawn whole before the list arrow.
void OfflineScreenTest::checkSettingsMenus()
{
    press(SingleLayer::kNewGameButton);
    ASSERT_TRUE(screen->getSettingsOverlay()->isVisible());
    // Four picks in one overlay: mode 2, level 4, rule 31 and then rule 7, whose expected title is
    // spelled out here rather than taken from ruleText.
    const struct {
        int button, tag;
        const char* title;
    } menus[] = {{SingleLayer::kModeButton, 2, SingleLayer::modeText(2)},
                 {SingleLayer::kLevelButton, 4, SingleLayer::levelText(4)},
                 {SingleLayer::kRuleButton, 31, SingleLayer::ruleText(31)},
                 {SingleLayer::kRuleButton, 7, "无禁手一手交换"}};
    for (const auto& m : menus) {
        SCOPED_TRACE(m.title);
        press(m.button);
        PopupMenu* menu = nullptr;
        for (Node* child : screen->getChildren())
            if (auto* found = dynamic_cast<PopupMenu*>(child)) menu = found;
        ASSERT_NE(menu, nullptr) << m.button;
        engine->step(10);
        ui::Button* button = screen->getButton(m.button);
        EXPECT_TRUE(qptest::opensAtButton(*engine, menu, button)) << m.button;
        Node* item = menu->getButtonMenu()->getChildByTag(m.tag);
        ASSERT_NE(item, nullptr);
        // The item is clicked at its centre on the window, where it is drawn, unlike pickMenuItem,
        // which uses its world position.
        engine->click(qptest::screenCentre(item));
        engine->step(10);
        EXPECT_EQ(button->getTitleText(), m.title);
        Node* arrow = nullptr;
        // The list arrow is taken to be the button's last Sprite child.
        for (Node* child : button->getChildren())
            if (auto* sprite = dynamic_cast<Sprite*>(child)) arrow = sprite;
        ASSERT_NE(arrow, nullptr);
        Label* title = button->getTitleRenderer();
        EXPECT_TRUE(qptest::textDrawn(*engine, title));
        // The title's ink must keep clear of the arrow's ink and stay on the button's plate.
        EXPECT_TRUE(qptest::inksApart(*engine, title, arrow));
        EXPECT_TRUE(qptest::onPlateFace(*engine, title, button));
    }
    // The name carries the window width, so each fixture size saves its own screenshot.
    EXPECT_FALSE(engine->screenshot("offline_settings_chosen_" + std::to_string(windowWidth)).empty());
}

TEST_F(OfflineScreenTest, EachSettingsMenuHangsUnderItsButtonAndTakesAClickWhereDrawn)
{
    checkSettingsMenus();
}

// During a game the overlay's level and mode menus, clicked where they are
// drawn, change the game in play: its next search runs at the chosen level,
// two players take over its board, and the top level's clock shows at once.
void OfflineScreenTest::checkChoicesApplyToTheRunningGame()
{
    newGame(0, 0, 6);
    engine->step(100); // the start banner has gone
    // One move and the computer's reply at level 0, as lastLevel confirms.
    clickCell(7, 7);
    ASSERT_EQ(fakeFree->lastLevel.load(), 0);
    // Changes one setting through the overlay and leaves with Cancel rather than OK, so the
    // running game is kept and only the picked setting applies to it.
    auto choose = [&](int button, int tag) {
        press(SingleLayer::kNewGameButton);
        ASSERT_TRUE(screen->getSettingsOverlay()->isVisible());
        press(button);
        pickMenuItem(tag);
        press(SingleLayer::kCancelButton);
        ASSERT_FALSE(screen->getSettingsOverlay()->isVisible());
    };

    choose(SingleLayer::kLevelButton, 3);
    EXPECT_EQ(screen->getButton(SingleLayer::kLevelButton)->getTitleText(), SingleLayer::levelText(3));
    ASSERT_EQ(screen->getBoard()->model().moveCount, 2) << "the game goes on";
    clickCell(8, 8);
    EXPECT_EQ(fakeFree->lastLevel.load(), 3) << "the computer answers at the chosen level";
    EXPECT_EQ(stoneColour(0, 1), kStoneWhite);

    // Mode 2 is two players: from here each click places one stone, black then white, and the
    // search count stays where it was.
    choose(SingleLayer::kModeButton, 2);
    const int searches = fakeFree->searches.load();
    clickCell(9, 9);
    clickCell(10, 10);
    EXPECT_EQ(stoneColour(9, 9), kStoneBlack);
    EXPECT_EQ(stoneColour(10, 10), kStoneWhite) << "two players take turns on the board";
    EXPECT_EQ(fakeFree->searches.load(), searches) << "and the computer stays out";

    // The game has been at level 3 so far, so there is no clock; picking level 4 mid-game has to
    // bring it up.
    ASSERT_FALSE(qptest::isShown(screen->getClockLabel()));
    choose(SingleLayer::kLevelButton, 4);
    engine->step();
    EXPECT_TRUE(qptest::textDrawn(*engine, screen->getClockLabel())) << "the top level's clock runs";
    EXPECT_TRUE(screen->controller().running());
    EXPECT_FALSE(engine->screenshot("offline_choices_mid_game_" + std::to_string(windowWidth)).empty());
}

TEST_F(OfflineScreenTest, TheLevelAndModeChosenDuringAGameApplyToIt)
{
    checkChoicesApplyToTheRunningGame();
}

class OfflineScreenAt1600 : public OfflineScreenTest {
protected:
    // The constructor runs before SetUp, which reads these sizes when it builds the harness and
    // the design space.
    OfflineScreenAt1600()
    {
        windowWidth = 1600;
        windowHeight = 900;
    }
    void TearDown() override
    {
        OfflineScreenTest::TearDown();
        // The design space goes back to 1280 × 720 after teardown, so later tests do not start
        // from this size.
        applyDesignSpace(1280, 720);
    }
};

TEST_F(OfflineScreenAt1600, EachSettingsMenuHangsUnderItsButtonAndTakesAClickWhereDrawn)
{
    checkSettingsMenus();
}

TEST_F(OfflineScreenAt1600, TheLevelAndModeChosenDuringAGameApplyToIt)
{
    checkChoicesApplyToTheRunningGame();
}

// A new game asked for while the computer thinks: its toast is drawn on top
// of the screen and reads, the game in play stays, and the computer's
// answer comes; the screen's labels read at this size meanwhile.
TEST_F(OfflineScreenAt1600, ANewGameWhileTheComputerThinksIsRefusedWithItsToast)
{
    newGame(0, 0, 6);
    engine->step(100); // the start banner has gone
    // With hold set, the fake's search does not finish until release(), so the computer is still
    // thinking when New game and OK are pressed.
    fakeFree->hold = true;
    fakeFree->answers = {{7, 8}};
    ChessBoard* board = screen->getBoard();
    // A plain click and one frame rather than clickCell, which would wait for the answer.
    engine->click(board->convertToWorldSpace(board->cellPosition(7, 7)));
    engine->step();
    ASSERT_TRUE(screen->controller().computerThinking());
    EXPECT_TRUE(qptest::allLabelsLegible(*engine)) << "thinking";

    press(SingleLayer::kNewGameButton);
    // With the computer thinking, OK leaves the game as it is and shows the toast instead.
    press(SingleLayer::kOkButton);
    QuickMessageLayer* toast = nullptr;
    for (Node* child : screen->getChildren())
        if (auto* shown = dynamic_cast<QuickMessageLayer*>(child)) toast = shown;
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->getLabel()->getString(), "请先等机器思考完成！");
    EXPECT_EQ(toast->getLocalZOrder(), 1000);
    engine->step(5);
    EXPECT_TRUE(qptest::textDrawn(*engine, toast->getLabel()));
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, toast));
    EXPECT_FALSE(engine->screenshot("offline_start_while_thinking_1600x900").empty());

    // Releasing the fake lets the held search finish with the scripted (7, 8).
    fakeFree->release();
    waitForComputer();
    EXPECT_EQ(stoneColour(7, 7), kStoneBlack) << "the game in play";
    EXPECT_EQ(stoneColour(7, 8), kStoneWhite) << "and the computer's answer";
}

TEST_F(OfflineScreenTest, TheMoveNumberOnTheLastStoneReadsBesideItsMark)
{
    newGame(0, 0, 6);
    engine->step(100);
    // Black at (7, 7) is move 1 and the computer's white at (7, 8) is move 2; the loop checks that
    // each stone's label reads its move number.
    fakeFree->answers = {{7, 8}};
    clickCell(7, 7);
    ChessBoard* board = screen->getBoard();
    for (int cell : {0, 1}) {
        const int x = 7, y = 7 + cell;
        const tagStoneDisplay* display = board->stoneDisplayAt(x, y);
        ASSERT_TRUE(display && display->stone && display->label) << x << "," << y;
        EXPECT_EQ(display->label->getString(), std::to_string(cell + 1));
        EXPECT_TRUE(qptest::textDrawn(*engine, display->label));
    }
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, board));
    // The last move (the computer's white 2) is marked in red, and not under its number.
    const tagStoneDisplay* last = board->stoneDisplayAt(7, 8);
    // Counts strongly red pixels, red above 150 with green and blue under 100: (200, 40, 40)
    // counts and (200, 120, 40) does not.
    auto redPixels = [](const std::vector<Color4B>& pixels) {
        return std::count_if(pixels.begin(), pixels.end(),
                             [](const Color4B& c) { return c.r > 150 && c.g < 100 && c.b < 100; });
    };
    // The number's ink box is measured first, then the number is hidden and the frame redrawn, so
    // the pixels where it stood show only what lies beneath it. There must be no red there, but
    // more than 20 red pixels over the stone's box.
    const qptest::PixelBox numberInk = qptest::drawnBox(*engine, last->label, 0);
    ASSERT_FALSE(numberInk.empty());
    last->label->setVisible(false);
    qptest::redraw(*engine);
    EXPECT_EQ(redPixels(qptest::pixelsIn(*engine, numberInk)), 0);
    EXPECT_GT(redPixels(qptest::pixelsIn(*engine, qptest::windowBox(*engine, last->stone))), 20);
    last->label->setVisible(true);
    qptest::redraw(*engine);
    const Size stone = last->stone->getContentSize();
    // This point lies 88% of the stone's height up, near its top edge, where the stone itself must
    // be what is seen; visibleOnTopAt takes design units, so the world point is divided by
    // uiScale.
    const Vec2 rim = last->stone->convertToWorldSpace(Vec2(stone.width / 2, stone.height * 0.88f));
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, last->stone, rim / uiScale));
    EXPECT_FALSE(engine->screenshot("offline_last_move").empty());
}

TEST_F(OfflineScreenTest, RuleSevenSwapsAfterTheFirstMove)
{
    // Under rule 7 in mode 0, the sides swap after black's first move: the controller turns to
    // mode 1 with the computer holding black, and a toast shows.
    newGame(0, 0, 7);
    clickCell(7, 7);
    EXPECT_TRUE(toastShowing());
    EXPECT_EQ(screen->controller().mode(), 1) << "the computer took the black stone";
    // The player now holds white: (8, 8) is white, and the computer's reply brings the count to 3.
    clickCell(8, 8);
    EXPECT_EQ(stoneColour(8, 8), kStoneWhite);
    EXPECT_EQ(screen->getBoard()->model().moveCount, 3) << "and then the computer answers";

    // In mode 1 under rule 7 the computer opens as black at once, so the board holds one move and
    // the swap button is offered. Pressing it hands black back, mode returns to 0 and the computer
    // plays white.
    newGame(1, 0, 7);
    ASSERT_EQ(screen->getBoard()->model().moveCount, 1);
    ui::Button* swapButton = screen->getButton(SingleLayer::kSwapButton);
    EXPECT_TRUE(swapButton->isVisible());
    press(SingleLayer::kSwapButton);
    waitForComputer();
    EXPECT_EQ(screen->controller().mode(), 0);
    EXPECT_EQ(screen->getBoard()->model().moveCount, 2) << "the computer played white";
    EXPECT_FALSE(swapButton->isVisible());
}

TEST_F(OfflineScreenTest, UndoWorksWithinTheLevelsLimits)
{
    newGame(0, 0, 6);
    // Two player moves and two answers make four moves.
    clickCell(7, 7);
    clickCell(8, 8);
    ASSERT_EQ(screen->getBoard()->model().moveCount, 4);
    // Undo at level 0 takes back the player's last move and the answer to it, from 4 moves to 2,
    // clearing (8, 8).
    press(SingleLayer::kUndoButton);
    EXPECT_EQ(screen->getBoard()->model().moveCount, 2);
    EXPECT_EQ(stoneColour(8, 8), 0);

    newGame(0, 4, 6);
    clickCell(7, 7);
    // At level 4 undo is refused: the count stays at 2 and a toast shows.
    press(SingleLayer::kUndoButton);
    EXPECT_EQ(screen->getBoard()->model().moveCount, 2);
    EXPECT_TRUE(toastShowing()) << "no undo at the top level";
    EXPECT_TRUE(screen->getClockLabel()->isVisible());
    engine->step(25);
    EXPECT_FALSE(engine->screenshot("offline_top_level_clock").empty());
}

TEST_F(OfflineScreenTest, AForbiddenRenjuMoveByBlackLosesWithTheMark)
{
    newGame(0, 0, 31);
    engine->step(100);
    // The computer answers in the four corners, far from black's stones. Black builds (5, 7), (6,
    // 7) and (7, 5), (7, 6); the stone at (7, 7) then completes a three along y = 7 and one along
    // x = 7 at once, a double three that renju forbids to black. The game is lost and the
    // forbidden mark is drawn.
    fakeRenju->answers = {{0, 0}, {0, 14}, {14, 0}, {14, 14}};
    clickCell(5, 7);
    clickCell(6, 7);
    clickCell(7, 5);
    clickCell(7, 6);
    clickCell(7, 7);
    AwardPanel* result = screen->getResultPanel();
    ASSERT_TRUE(result->isVisible());
    EXPECT_EQ(result->getAwardType(), uint32_t(AwardPanel::kGameLost));
    ASSERT_NE(screen->getBoard()->getForbiddenSprite(), nullptr);
    EXPECT_TRUE(screen->getBoard()->getForbiddenSprite()->isVisible());
    engine->step(10);
    EXPECT_FALSE(engine->screenshot("offline_result_forbidden").empty());
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
}

TEST_F(OfflineScreenTest, TwoPlayersAlternateColoursAndTheTopLevelTimesThemToo)
{
    newGame(2, 4, 6);
    EXPECT_EQ(screen->getStatusLabel()->getString(), "双人对弈");
    const int cells[][2] = {{7, 7}, {8, 7}, {7, 8}, {8, 8}};
    // Stones alternate by index parity, black on even and white on odd, with no search at all.
    for (int i = 0; i < 4; ++i) {
        clickCell(cells[i][0], cells[i][1]);
        EXPECT_EQ(stoneColour(cells[i][0], cells[i][1]), i % 2 == 0 ? kStoneBlack : kStoneWhite);
    }
    EXPECT_EQ(fakeFree->searches.load(), 0);
    engine->step(100); // the start banner has gone
    EXPECT_TRUE(qptest::textDrawn(*engine, screen->getClockLabel())) << "the clock does not look at the mode";
    // The label shows the controller's seconds left. Since the clock reads seconds, adding 3 makes
    // it read 3 less after one frame: 30 becomes 27.
    const int left = screen->controller().clockSecondsLeft();
    EXPECT_EQ(screen->getClockLabel()->getString(), std::to_string(left));
    seconds += 3;
    engine->step();
    EXPECT_EQ(screen->controller().clockSecondsLeft(), left - 3);
    EXPECT_EQ(screen->getClockLabel()->getString(), std::to_string(left - 3)) << "the clock runs on";
    EXPECT_FALSE(engine->screenshot("offline_two_players_clock").empty());
    // Undo in the two-player game takes back the last stone, (8, 8), and leaves (7, 8) black.
    press(SingleLayer::kUndoButton);
    EXPECT_EQ(stoneColour(8, 8), 0);
    EXPECT_EQ(stoneColour(7, 8), kStoneBlack);

    newGame(2, 3, 6);
    EXPECT_FALSE(qptest::isShown(screen->getClockLabel())) << "below the top level no clock";
}

TEST_F(OfflineScreenTest, GivingUpAsksThenReturnsToTheLoginForm)
{
    newGame(0, 0, 6);
    clickCell(7, 7);
    // Back with a game in play asks first; Yes ends the game, hides the screen and shows the login
    // form, with the board emptied.
    press(SingleLayer::kBackButton);
    PopupMessage* question = nullptr;
    for (Node* child : screen->getChildren())
        if (auto* q = dynamic_cast<PopupMessage*>(child)) question = q;
    ASSERT_NE(question, nullptr);
    engine->step(10);
    EXPECT_FALSE(engine->screenshot("offline_give_up_question").empty());
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    Node* yes = question->getButtonMenu()->getChildByTag(PopupLayer::kResultYes);
    ASSERT_NE(yes, nullptr);
    engine->click(centreOf(yes));
    engine->step(3);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_TRUE(loginLayer->getLoginLayer()->isVisible()) << "back on the login form";
    EXPECT_FALSE(screen->controller().running());
    EXPECT_EQ(screen->getBoard()->model().moveCount, 0);
}

} // namespace

TEST_F(OfflineScreenTest, TheWindowCloseRequestAsksWhatTheScreensOwnButtonsAsk)
{
    // The harness's close requests are routed through requestQuit.
    engine->view()->setCloseHandler(requestQuit);
    // Searches a node's subtree for a Label with exactly this text; it is a std::function so that
    // it can call itself.
    std::function<bool(Node*, const std::string&)> shows = [&](Node* node, const std::string& text) {
        if (auto* label = dynamic_cast<Label*>(node); label && label->getString() == text) return true;
        for (Node* child : node->getChildren())
            if (shows(child, text)) return true;
        return false;
    };
    // Collects the direct PopupMessage children of parent whose subtree shows the text.
    auto questions = [&](Node* parent, const std::string& text) {
        std::vector<PopupMessage*> found;
        for (Node* child : parent->getChildren())
            if (auto* q = dynamic_cast<PopupMessage*>(child); q && shows(q, text)) found.push_back(q);
        return found;
    };
    // No game yet: the login scene's quit question, once however often the window is closed.
    engine->requestClose();
    engine->requestClose();
    engine->step();
    LoginLayer* form = loginLayer->getLoginLayer();
    EXPECT_TRUE(form->isQuitQuestionOpen());
    // The question is looked for under the login layer's content node, where it must be found.
    auto quit = questions(loginLayer->getContentNode(), "您确定要退出游戏吗？");
    ASSERT_EQ(quit.size(), 1u) << "over the offline screen, where the player sees it";
    engine->step(10);
    // No closes the question and the form reports it shut.
    engine->click(centreOf(quit[0]->getButtonMenu()->getChildByTag(PopupLayer::kResultNo)));
    engine->step(3);
    EXPECT_FALSE(form->isQuitQuestionOpen());

    // A game in progress: the Back button's give-up question instead.
    newGame(0, 0, 6);
    clickCell(7, 7);
    // With a move played, closing the window asks the give-up question on the screen, once, and
    // the game keeps running while it is open.
    engine->requestClose();
    engine->requestClose();
    engine->step();
    EXPECT_EQ(questions(screen, "您确定要放弃本局吗？").size(), 1u);
    EXPECT_FALSE(form->isQuitQuestionOpen());
    EXPECT_TRUE(screen->controller().running());
}
