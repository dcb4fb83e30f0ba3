// The window's moves and clocks drawn with the generated art
// (build/app/resources): the server's moves and a move list on a real board,
// the board's clicks reaching the model, an onlooker's drag while he tries
// moves, and the clock area in byo-yomi.
// The screenshot shows what a player sees.

#include "tests/screens-table/TableArtFixture.h"
#include "tests/screens-table/TableRulesFixture.h"

#include "common/DesignSpace.h"
#include "common/KeySettings.h"
#include "common/ResourceManager.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/Renderer.h"
#include "engine/ui/UIButton.h"
#include "game/board/ChessBoard.h"
#include "screens/table/RuleOptionPanel.h"
#include "screens/table/TableLayer.h"
#include "tests/server/TableRequestBehaviours.h"
#include "tests/server/TableTalkBehaviours.h"
#include "tests/support/ArrowDirection.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/PlateFace.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScreenAssertions.h"
#include "widgets/AboveLayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tabletest {
namespace {

class TableMovesArt : public TableArtTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TableArtTest::SetUp());
        addOwnBoard();
        ASSERT_NO_FATAL_FAILURE(seatPlayers(true));
    }
};

TEST_F(TableMovesArt, TheServersMovesAndListsReachTheBoardAndItsClicksTheServer)
{
    RuleFields r;
    ASSERT_TRUE(server(100, gameStart(r)));
    EXPECT_EQ(board->model().clickMask, 1);

    // A click through the board's controller sends the move and draws nothing.
    board->controller->onBoardClick(7, 7);
    EXPECT_EQ(room.sentLines().back(), "200/1 (6)");
    EXPECT_EQ(board->model().mainCell(boardIndex(7, 7)).colour, 0);
    EXPECT_EQ(board->model().clickMask, 0);

    MoveFields echo;
    echo.moved = 0;
    echo.next = 1;
    ASSERT_TRUE(server(101, moveMade(echo)));
    EXPECT_EQ(board->model().mainCell(boardIndex(7, 7)).colour, 1);
    EXPECT_EQ(board->model().mainCell(boardIndex(7, 7)).number, 1);
    EXPECT_EQ(board->model().lastMoveX, 7);
    EXPECT_NE(board->stoneDisplayAt(7, 7), nullptr);

    ASSERT_TRUE(server(130, moveList({{7, 7, 1}, {8, 8, 2}, {9, 9, 1}, {0, 0, 4}, {3, 3, 65}})));
    EXPECT_EQ(board->model().mainCell(boardIndex(9, 9)).number, 3);
    EXPECT_EQ(board->model().mainCell(boardIndex(3, 3)).colour, 65);
    EXPECT_EQ(board->model().lastMoveX, 9);
    EXPECT_EQ(board->model().moveCount, 4);

    // The right button browses back on the board.
    board->controller->onBoardRightClick(0, 0);
    EXPECT_EQ(board->model().moveCount, 3);
    engine->step(2);
}

// The rule and time caption above the board stays drawn through every
// reload of the board: the move list, a granted undo.
TEST_F(TableArtTest, TheCaptionOutlivesEveryReloadOfTheBoard)
{
    ASSERT_NO_FATAL_FAILURE(seatPlayers(true));
    ChessBoard* board = layer->board();
    ASSERT_NE(board, nullptr);
    RuleFields r;
    Bytes start = gameStart(r);
    const Bytes name = utf16(u"棋桌", false); // the caption ends with the table's name
    std::copy(name.begin(), name.end(), start.begin() + 6);
    ASSERT_TRUE(server(100, start));
    engine->step(75); // past the start banner
    ASSERT_NE(board->getCaptionLabel(), nullptr);
    const std::string caption = board->getCaptionLabel()->getString();
    ASSERT_NE(caption.find("无禁手规则"), std::string::npos) << caption;
    auto captionDrawn = [&]() -> ::testing::AssertionResult {
        qptest::redraw(*engine);
        cocos2d::Label* label = qptest::findLabel(layer, caption);
        if (!label) return ::testing::AssertionFailure() << "no caption \"" << caption << "\"";
        return qptest::textDrawn(*engine, label);
    };
    ASSERT_TRUE(captionDrawn());

    ASSERT_TRUE(server(130, moveList({{7, 7, 1}, {8, 8, 2}, {9, 9, 1}, {9, 8, 2}, {3, 3, 1}, {4, 4, 2}, {5, 5, 1}})));
    EXPECT_TRUE(captionDrawn()) << "after the move list";

    Bytes undone;
    put16(undone, kMovesTable);
    put32(undone, 280000);
    put32(undone, 270000);
    put32(undone, 0);
    put16(undone, 0); // asked by this player
    put16(undone, 0); // his turn again
    put16(undone, 1);
    ASSERT_TRUE(server(114, undone));
    ASSERT_EQ(layer->model().game().GetMoveCount(), 6);
    EXPECT_TRUE(captionDrawn()) << "after a granted undo";
}

// The chat's brown button titles read on the orange buttons of the art.
TEST_F(TableArtTest, TheChatButtonsTitlesAreLegible)
{
    ASSERT_NO_FATAL_FAILURE(seatPlayers(true));
    engine->step(2);
    cocos2d::Node* send = layer->getChildByName("ChatSend");
    ASSERT_NE(send, nullptr);
    ASSERT_NE(layer->channelButton(), nullptr);
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, send)) << "发 送";
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, layer->channelButton())) << "公";
}

// The user panel's end button, opened by the user button where it is
// drawn, shows where it takes the list: down, to its end.
TEST_F(TableArtTest, TheUserListsEndButtonPointsDownToTheEnd)
{
    ASSERT_NO_FATAL_FAILURE(seatPlayers(true));
    engine->step(2);
    auto centreOf = [](cocos2d::Node* node) {
        const cocos2d::Size size = node->getContentSize();
        return node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2));
    };
    engine->click(centreOf(layer->userButton()));
    engine->step(30, 0.04f);
    cocos2d::Node* end = layer->userListEndButton();
    ASSERT_TRUE(qptest::visibleOnTopAt(*engine, end, centreOf(end)));
    EXPECT_EQ(qptest::arrowDirection(*engine, end), "down");
    EXPECT_FALSE(engine->screenshot("table_art_user_list_end").empty());
}

// The board draws the game's cells: a letter mark shows as soon as its
// message is read, and one cleared goes at once.
TEST_F(TableArtTest, ALetterMarkIsDrawnWhenItArrives)
{
    ASSERT_NO_FATAL_FAILURE(seatPlayers(true));
    ChessBoard* board = layer->board();
    ASSERT_NE(board, nullptr);
    RuleFields r;
    r.mode = 0;
    ASSERT_TRUE(server(100, gameStart(r)));
    engine->step(60); // past the start banner
    Bytes mark;
    put16(mark, kMovesTable);
    mark.insert(mark.end(), {3, 3, 'C'});
    ASSERT_TRUE(server(107, mark));
    ASSERT_NE(board->stoneDisplayAt(3, 3), nullptr);
    cocos2d::Label* letter = board->stoneDisplayAt(3, 3)->label;
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->getString(), "C");
    engine->step(2);
    EXPECT_TRUE(qptest::textDrawn(*engine, letter));

    mark.back() = 0;
    ASSERT_TRUE(server(107, mark));
    EXPECT_EQ(board->stoneDisplayAt(3, 3), nullptr);
}

// Byo-yomi of 10 moves with 30 seconds a move.
RuleFields byoyomiRules()
{
    RuleFields r;
    r.kind = 1;
    r.movesPerPeriod = 10;
    r.perMoveLimit = 30;
    r.options = 0x80;
    return r;
}

TEST_F(TableMovesArt, TheClockAreaInByoyomi)
{
    ASSERT_TRUE(server(100, gameStart(byoyomiRules())));
    ASSERT_TRUE(server(119, stonesList(12)));
    Bytes started;
    put16(started, kMovesTable);
    for (uint32_t clock : {46000u, 512000u}) put32(started, clock);
    for (uint16_t moves : {3, 10}) put16(started, moves);
    started.push_back(2);
    started.push_back(1);
    ASSERT_TRUE(server(125, started));
    layer->model().onTick(1.0f);

    ASSERT_NE(layer->playersView().clockLabel(0), nullptr);
    EXPECT_EQ(layer->playersView().clockLabel(0)->getString(), "00:45   3 / 10");
    EXPECT_EQ(layer->playersView().clockLabel(1)->getString(), "08:32");
    EXPECT_TRUE(layer->playersView().clockLabel(0)->isVisible());
    ASSERT_NE(layer->playersView().turnMarker(), nullptr);
    EXPECT_TRUE(layer->playersView().turnMarker()->isVisible());
    EXPECT_EQ(layer->playersView().turnMarker()->getPosition(), cocos2d::Vec2(250, float(designHeight) - 45));
    ASSERT_NE(layer->playersView().statusMarkSprite(0), nullptr);
    engine->step(2);
    EXPECT_FALSE(engine->screenshot("table_clocks_byoyomi").empty());
}

TEST_F(TableMovesArt, TheOpenPlayPanelCoversTheClockAreaAndTheStatusMarks)
{
    ASSERT_TRUE(server(100, gameStart(byoyomiRules())));
    layer->model().onTick(1.0f);
    layer->model().clocks().setStatusMark(1, 3);
    ASSERT_TRUE(layer->playersView().statusMarkSprite(0) && layer->playersView().statusMarkSprite(1) &&
                layer->playersView().clockLabel(1));

    cocos2d::Node* button = layer->playButton();
    const cocos2d::Size size = button->getContentSize();
    engine->click(button->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)) / uiScale);
    engine->step(12);
    ASSERT_TRUE(layer->playPanel()->isVisible());
    EXPECT_FALSE(engine->screenshot("table_play_panel_over_clocks").empty());
    const struct {
        const char* what;
        cocos2d::Node* node;
    } covered[] = {{"status mark 0", layer->playersView().statusMarkSprite(0)},
                   {"status mark 1", layer->playersView().statusMarkSprite(1)},
                   {"clock 0", layer->playersView().clockLabel(0)},
                   {"clock 1", layer->playersView().clockLabel(1)},
                   {"turn marker", layer->playersView().turnMarker()}};
    for (const auto& c : covered) {
        ASSERT_NE(c.node, nullptr) << c.what;
        const cocos2d::Rect box = c.node->getBoundingBox();
        const cocos2d::Vec2 centre =
            c.node->getParent()->convertToWorldSpace(cocos2d::Vec2(box.getMidX(), box.getMidY())) / uiScale;
        EXPECT_TRUE(qptest::visibleOnTopAt(*engine, layer->playPanel(), centre)) << c.what;
        EXPECT_TRUE(qptest::drawnBox(*engine, c.node).empty()) << c.what << " shows through the panel";
    }
}

TEST_F(TableMovesArt, TheRulePanelsTitleStaysOnItsRibbon)
{
    layer->model().requests().openStartPanel();
    engine->step(2);
    RuleOptionPanel* panel = layer->ruleOptionPanel();
    ASSERT_TRUE(panel && panel->isVisible());
    cocos2d::Node* ribbon = nullptr;
    cocos2d::Label* title = nullptr;
    for (cocos2d::Node* child : panel->getChildren()) {
        if (child->getPosition() == cocos2d::Vec2(440, 680)) ribbon = child;
        if (auto* label = dynamic_cast<cocos2d::Label*>(child))
            if (label->getString() == "规则设定") title = label;
    }
    ASSERT_TRUE(ribbon && title);
    EXPECT_TRUE(qptest::onPlateFace(*engine, title, ribbon));
}

// Every label of the seated player's window reads where it is drawn, at
// either window size: the player panels, clocks, stones' numbers and the
// board's caption in a game, the chat's line kinds (a user's line, a system
// line, a plain line, an orange line) collapsed and enlarged, and each
// slide-in panel of the strip.
class TableArtAtSize : public TableArtTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    TableArtAtSize()
    {
        windowWidth = GetParam().first;
        windowHeight = GetParam().second;
    }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TableArtTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(seatPlayers(true));
    }
    void click(cocos2d::Node* button, const qptest::WaitSite& site = {})
    {
        engine->clickOn(button, site);
        engine->step(12);
    }
};

TEST_P(TableArtAtSize, EveryLabelOfTheSeatedPlayersWindowReads)
{
    const std::string size = std::to_string(windowWidth) + "x" + std::to_string(windowHeight);
    ASSERT_TRUE(server(100, gameStart(byoyomiRules())));
    ASSERT_TRUE(server(119,
                       moveList({{7, 7, 1},
                                 {8, 8, 2},
                                 {6, 8, 1},
                                 {8, 6, 2},
                                 {9, 9, 1},
                                 {5, 9, 2},
                                 {7, 9, 1},
                                 {7, 10, 2},
                                 {6, 6, 1},
                                 {9, 7, 2},
                                 {10, 4, 1},
                                 {4, 10, 2}})));
    engine->step(100); // the start banner has gone
    layer->model().onTick(1.0f);
    ASSERT_TRUE(roomMessage(1, 2, wrap(100, 10, TableTalkBehaviours::chatLine(kMovesTable, 1, 900, 0, u"下得好"))));
    Bytes refused;
    put16(refused, kMovesTable);
    ASSERT_TRUE(server(116, refused)); // 对手不同意 [ 和棋 ]
    const uint32_t clocks[2] = {300000, 300000};
    ASSERT_TRUE(server(114, TableRequestBehaviours::undoDone(kMovesTable, clocks, 0, 0, 2))); // 悔棋到第10步
    // A link typed by a player without gold membership: the orange refusal.
    click(layer->chatInput());
    engine->typeText("http://x");
    engine->tapKey(SDLK_RETURN);
    engine->step(2);
    // Wrapped on the chat's width: its first piece.
    std::function<cocos2d::Label*(cocos2d::Node*)> linkRefused = [&](cocos2d::Node* node) -> cocos2d::Label* {
        auto* label = dynamic_cast<cocos2d::Label*>(node);
        if (label && label->getString().rfind("抱歉，只有黄金会员", 0) == 0) return label;
        for (cocos2d::Node* child : node->getChildren())
            if (cocos2d::Label* found = linkRefused(child)) return found;
        return nullptr;
    };
    ASSERT_NE(linkRefused(layer->chatView()), nullptr);
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, layer)) << "the game, " << size;
    // The plain line and the orange line keep their bright orange; their rim
    // carries them (judged above).
    const cocos2d::Color3B orange(255, 128, 0);
    EXPECT_TRUE(qptest::drawnInColour(*engine, qptest::findLabel(layer->chatView(), "悔棋到第10步"), orange)) << size;
    EXPECT_TRUE(qptest::drawnInColour(*engine, linkRefused(layer->chatView()), orange)) << size;
    EXPECT_FALSE(engine->screenshot("table_labels_" + size).empty());

    click(layer->chatToggle());
    ASSERT_TRUE(layer->isChatExpanded());
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, layer)) << "the chat enlarged, " << size;
    click(layer->chatToggle());

    const std::pair<const char*, cocos2d::Node*> strip[] = {
        {"play", layer->playButton()}, {"users", layer->userButton()}, {"voice", layer->voiceButton()}};
    for (const auto& [name, button] : strip) {
        click(button);
        ASSERT_NE(layer->openedPanel(), tablescreen::TablePanel::None) << name;
        EXPECT_TRUE(qptest::allLabelsLegible(*engine, layer)) << name << ", " << size;
        EXPECT_FALSE(engine->screenshot(std::string("table_labels_") + name + "_" + size).empty());
        click(layer->panelHideButton(layer->openedPanel()));
    }
}

// The play panel's slide as the player sees it, the window drawing as the
// program's does (on the machine's cores): each frame of the 0.3-s slide
// reaches the window the frame it is drawn, each a new picture.
TEST_P(TableArtAtSize, ThePlayPanelsSlideShowsEveryFrame)
{
    cocos2d::Renderer* renderer = engine->director()->getRenderer();
    renderer->setDrawThreads(cocos2d::GLViewImpl::windowDrawThreads());
    ASSERT_TRUE(server(100, gameStart(byoyomiRules())));
    engine->step(30);
    cocos2d::ui::Button* button = layer->playButton();
    ASSERT_NE(button, nullptr);
    const cocos2d::Size size = button->getContentSize();
    // Rows through the window's upper, middle and lower part, which the
    // panel crosses.
    const auto picture = [&] {
        std::string rows;
        for (int y : {windowHeight / 4, windowHeight / 2, windowHeight * 3 / 4}) {
            for (int x = 0; x < windowWidth; ++x) {
                const cocos2d::Color4B c = engine->pixelAtWindow(x, y);
                rows += {char(c.r), char(c.g), char(c.b)};
            }
        }
        return rows;
    };
    std::string last = picture();
    engine->click(button->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    int moving = 0;
    for (int frame = 1; frame <= 7; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        engine->step(1);
        EXPECT_FALSE(renderer->frameDamage().empty()) << "shown the frame it was drawn";
        const std::string now = picture();
        moving += now != last;
        last = now;
    }
    EXPECT_EQ(moving, 7) << "a new position every frame of the slide";
    EXPECT_EQ(layer->openedPanel(), tablescreen::TablePanel::Play);
}

INSTANTIATE_TEST_SUITE_P(BothSizes, TableArtAtSize,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1600, 900)));

// An onlooker of a game under way, on a 1920 x 1080 window, tries moves
// with one click a stone: while he drags, the hover ring follows the cell
// under the pointer. A drag the window loses (the focus gone before the
// button is let go, so the release never reaches the board) takes the ring
// with it: none is left pulsing at the board's corner, and nothing is placed.
class TableOnlookerArt : public TableArtTest {
protected:
    TableOnlookerArt()
    {
        windowWidth = 1920;
        windowHeight = 1080;
    }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TableArtTest::SetUp());
        // The hover ring's frames, where the program finds them.
        cocos2d::FileUtils::getInstance()->addSearchPath("ui/animation");
        ASSERT_TRUE(roomMessage(3, 102, tableInfo(kOwnId)));
        for (const Bytes& record : onlookedGameUsers(kMovesTable, kOwnId)) ASSERT_TRUE(roomMessage(4, 100, record));
        ASSERT_TRUE(roomMessage(3, 104, {}));
        // What a window watching a game is sent: the scene, then the moves.
        SceneFields scene;
        scene.table = kMovesTable;
        ASSERT_TRUE(roomMessage(1, 2, wrap(100, 102, sceneBytes(scene))));
        ASSERT_TRUE(server(130, moveList({{7, 7, 1}, {8, 8, 2}, {6, 8, 1}, {8, 6, 2}})));
    }
};

TEST_F(TableOnlookerArt, ADragTheWindowLosesLeavesNoHoverRingBehind)
{
    ChessBoard* board = layer->board();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(layer->model().isLookerOn());
    board->directClick = true; // as a new player has it until the guide is done
    cocos2d::ui::Button* analyse = layer->recordBars().analyseButton();
    const cocos2d::Size size = analyse->getContentSize();
    engine->click(analyse->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    ASSERT_TRUE(board->model().trialMode);
    engine->step(2);

    const cocos2d::Vec2 corner = board->cellPosition(14, 0);
    const qptest::PixelBox cell =
        qptest::windowBox(*engine, board, cocos2d::Rect(corner.x - 22, corner.y - 22, 44, 44));
    qptest::redraw(*engine);
    const std::vector<cocos2d::Color4B> bare = qptest::pixelsIn(*engine, cell);

    engine->press(board->convertToWorldSpace(board->cellPosition(9, 5)));
    engine->moveTo(board->convertToWorldSpace(corner));
    engine->step(2);
    EXPECT_NE(qptest::pixelsIn(*engine, cell), bare) << "the hover ring on the corner while dragging";

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    engine->view()->handleEvent(focus);
    engine->release(board->convertToWorldSpace(corner)); // no touch is held any more
    engine->step(2);
    EXPECT_EQ(qptest::pixelsIn(*engine, cell), bare) << "no ring left at the corner";
    EXPECT_EQ(board->model().trialCount, 4) << "a lost drag places no stone";
    EXPECT_FALSE(engine->screenshot("table_onlooker_lost_drag_1920x1080").empty());
}

} // namespace
} // namespace tabletest
