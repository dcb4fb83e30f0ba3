// The board widget under the headless engine: what it draws at the cell
// centres, and what scripted touches and right-button releases report.

#include "BoardFrames.h"
#include "tests/support/EngineHarness.h"

#include "engine/2d/DrawNode.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "game/board/ChessBoard.h"
#include "game/board/IChessBoardController.h"

#include <string>
#include <vector>

using namespace cocos2d;
using boardtest::kBlackStone;
using boardtest::kLastMoveDot;
using boardtest::kWhiteStone;
using boardtest::kWood;

namespace {

// Turns each controller callback into a "kind x,y" string so that a sequence of events compares as
// one vector.
class RecordingController : public IChessBoardController {
public:
    void onBoardClick(uint8_t x, uint8_t y) override { log("click", x, y); }
    void onBoardRightClick(uint8_t x, uint8_t y) override { log("right", x, y); }
    // Swapping hands over everything recorded so far and leaves the log empty for the next step of
    // a scenario.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }

private:
    void log(const char* what, int x, int y)
    {
        events.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

class ChessBoardViewTest : public qptest::EngineTest {
protected:
    // Where the board's node space starts in the 1280 x 720 design space.
    const Vec2 kBoardPos{280, 0};

    // The registered frames must exist before the board is created. The board sits at (280, 0)
    // with a unit scale and a 720 square, and starts with mask 0, so nothing is clickable until a
    // case sets a mask. The final step puts a first frame on screen before any pixel is read.
    void SetUp() override
    {
        qptest::EngineTest::SetUp();
        boardtest::registerBoardFrames();
        scene = Scene::create();
        engine->show(scene);
        board = ChessBoard::create();
        board->controller = &controller;
        board->origin = Vec2::ZERO;
        board->setContentSize(Size(720, 720));
        board->setPosition(kBoardPos);
        board->setBoardScale(1.0f);
        board->redraw();
        board->setClickMask(0);
        scene->addChild(board);
        board->setShowNumbers(true);
        board->directClick = true;
        engine->step();
    }

    // cellPosition is in the board's node space, so the board offset turns it into the
    // design-space point that engine clicks and pixel reads use.
    Vec2 centre(int x, int y) const { return kBoardPos + board->cellPosition(x, y); }

    void place(int x, int y, uint8_t colour, uint8_t number)
    {
        // Writes the model directly without redrawing; callers need setMoveCount, redraw or a step
        // to bring the change on screen.
        board->model().cells[boardIndex(x, y)] = tagBoardCell{colour, number};
    }

    // Places move n at (x, y) the way owners do: cell, last move, count.
    void play(int x, int y, uint8_t n)
    {
        // Odd moves are black and even moves white, as in the model file. setMoveCount is last so
        // that the redraw it triggers sees the new cell and the new last move.
        place(x, y, n % 2 ? kStoneBlack : kStoneWhite, n);
        board->model().lastMoveX = uint8_t(x);
        board->model().lastMoveY = uint8_t(y);
        board->setMoveCount(n);
    }

    // A pixel of the stone beside its number (numbers sit at the centre).
    Color4B stoneBody(int x, int y) { return engine->pixelAt(centre(x, y) + Vec2(6, 14)); }

    // Whether any pixel near the cell centre is close to the colour.
    bool anyNearCentre(int x, int y, const Color4B& colour, int radius = 8)
    {
        // Scans a 17 x 17 pixel square for radius 8, with a colour tolerance of 40, so thin
        // anti-aliased digits are still found.
        const Vec2 c = centre(x, y);
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (qptest::colorNear(engine->pixelAt(c + Vec2(float(dx), float(dy))), colour, 40)) return true;
        return false;
    }

    Scene* scene = nullptr;
    ChessBoard* board = nullptr;
    RecordingController controller;
};

TEST_F(ChessBoardViewTest, PlacedStonesShowAtTheirCellCentres)
{
    play(7, 7, 1);
    play(8, 7, 2);
    // Move 3 is written at count 2, so its cell holds a stone but the board must still show wood
    // there until the count reaches 3.
    place(9, 7, kStoneBlack, 3); // written but not yet shown
    board->redraw();
    engine->step();
    EXPECT_TRUE(qptest::colorNear(stoneBody(7, 7), kBlackStone, 10));
    EXPECT_TRUE(qptest::colorNear(stoneBody(8, 7), kWhiteStone, 10));
    EXPECT_TRUE(qptest::colorNear(stoneBody(9, 7), kWood, 10)) << "stones above the count are hidden";
    EXPECT_TRUE(qptest::colorNear(stoneBody(0, 0), kWood, 10));

    board->setMoveCount(3);
    engine->step();
    EXPECT_TRUE(qptest::colorNear(stoneBody(9, 7), kBlackStone, 10));
}

TEST_F(ChessBoardViewTest, MoveNumbersAreShownInTheStonesOppositeColourOrHidden)
{
    play(3, 3, 1);
    play(4, 3, 2);
    board->model().lastMoveX = kNoCell; // keep the last-move dot out of the way
    board->redraw();
    engine->step();
    // Digits take the colour opposite to the stone: white on the black move 1 and black on the
    // white move 2.
    const Label* one = board->stoneDisplayAt(3, 3)->label;
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->getString(), "1");
    EXPECT_EQ(one->getTextColor(), Color4B::WHITE);
    EXPECT_EQ(board->stoneDisplayAt(4, 3)->label->getTextColor(), Color4B::BLACK);
    EXPECT_TRUE(anyNearCentre(3, 3, Color4B::WHITE)) << "white digits on the black stone";
    EXPECT_TRUE(anyNearCentre(4, 3, Color4B::BLACK)) << "black digits on the white stone";

    board->setShowNumbers(false);
    engine->step();
    EXPECT_FALSE(anyNearCentre(3, 3, Color4B::WHITE));
    EXPECT_FALSE(anyNearCentre(4, 3, Color4B::BLACK));

    // With numberBase 1, numbers are shifted down by one: move 1 becomes blank and move 2 reads
    // "1".
    board->model().numberBase = 1;
    board->setShowNumbers(true);
    engine->step();
    EXPECT_EQ(board->stoneDisplayAt(3, 3)->label->getString(), "");
    EXPECT_EQ(board->stoneDisplayAt(4, 3)->label->getString(), "1");
}

TEST_F(ChessBoardViewTest, LastMoveMarkFollowsTheLastMove)
{
    board->setShowNumbers(false);
    // The last-move frames carry a red rim.
    auto rim = [&](int x, int y) { return engine->pixelAt(centre(x, y) + Vec2(13, 13)); };
    play(5, 5, 1);
    engine->step();
    EXPECT_TRUE(qptest::colorNear(rim(5, 5), kLastMoveDot, 10));
    // Playing move 2 must put the earlier stone back to its plain frame, named "NotFocus", and
    // move the red rim and the "Focus" name to the new stone.
    play(6, 6, 2);
    engine->step();
    EXPECT_TRUE(qptest::colorNear(rim(5, 5), kBlackStone, 10));
    EXPECT_TRUE(qptest::colorNear(rim(6, 6), kLastMoveDot, 10));
    EXPECT_EQ(board->stoneDisplayAt(5, 5)->stone->getName(), "NotFocus");
    EXPECT_EQ(board->stoneDisplayAt(6, 6)->stone->getName(), "Focus");
}

TEST_F(ChessBoardViewTest, ChangingTheCountReusesNodesAndTakeBackRemovesThem)
{
    // Cell x = n holds move n, so the seventh move sits at (7, 1) and is black.
    for (uint8_t n = 1; n <= 8; ++n) play(n, 1, n);
    Sprite* seventh = board->stoneDisplayAt(7, 1)->stone;
    // Lowering the count only hides the stone node, and the cell keeps its stone. Raising the
    // count again shows the very same sprite.
    board->setMoveCount(5);
    EXPECT_FALSE(seventh->isVisible());
    EXPECT_EQ(board->model().cells[boardIndex(7, 1)].colour, kStoneBlack);
    board->setMoveCount(8);
    EXPECT_EQ(board->stoneDisplayAt(7, 1)->stone, seventh);
    EXPECT_TRUE(seventh->isVisible());

    // Take-back removes move 8's node entirely while move 7 keeps its node.
    board->takeBackOne();
    EXPECT_EQ(board->model().moveCount, 7);
    EXPECT_EQ(board->stoneDisplayAt(8, 1), nullptr);
    EXPECT_EQ(board->stoneDisplayAt(7, 1)->stone, seventh);
}

TEST_F(ChessBoardViewTest, AlternativesStandInForTheFifthMove)
{
    for (uint8_t n = 1; n <= 5; ++n) play(n, 2, n);
    ChessBoardModel::AlterationList alternatives;
    for (uint8_t x : {3, 6, 9}) alternatives.Add(tagAlterationInfo{x, 9});
    // setAlterations stores the list only, and the alternative nodes appear at the next redraw.
    board->setAlterations(alternatives);
    EXPECT_EQ(board->alterationDisplayAt(3, 9), nullptr) << "nothing until the next redraw";
    board->redraw();
    ASSERT_NE(board->alterationDisplayAt(9, 9), nullptr);
    EXPECT_EQ(board->alterationDisplayAt(9, 9)->label->getString(), "A3");
    EXPECT_TRUE(board->alterationDisplayAt(9, 9)->stone->isVisible());
    EXPECT_FALSE(board->stoneDisplayAt(5, 2)->stone->isVisible());

    // Move 6 lifts the count past 5, so the alternatives hide and the real fifth stone comes back.
    play(7, 7, 6);
    EXPECT_FALSE(board->alterationDisplayAt(9, 9)->stone->isVisible());
    EXPECT_TRUE(board->stoneDisplayAt(5, 2)->stone->isVisible());
}

TEST_F(ChessBoardViewTest, DirectClicksReportAcceptedCells)
{
    place(1, 1, kStoneBlack, 1);
    place(2, 2, 'A', 255);
    board->setMoveCount(1);
    // With mask 0 the click is still reported, but as the no-cell pair 255,255 instead of the
    // touched cell.
    engine->click(centre(3, 4));
    EXPECT_EQ(controller.take(), (Events{"click 255,255"})) << "mask 0";

    board->model().clickMask = 1;
    // Under mask 1 the black stone at (1, 1) and the off-grid point are refused without any
    // report, while the empty and letter cells are reported.
    engine->click(centre(3, 4));
    engine->click(centre(1, 1));
    engine->click(centre(2, 2));
    engine->click(kBoardPos + Vec2(10, 10)); // on the widget, off the grid
    EXPECT_EQ(controller.take(), (Events{"click 3,4", "click 2,2"}));

    board->model().clickMask = 2;
    engine->click(centre(1, 1));
    EXPECT_EQ(controller.take(), (Events{"click 1,1"}));

    // Dragging shows the hover stone; releasing removes it.
    engine->press(centre(5, 5));
    engine->moveTo(centre(6, 5));
    EXPECT_NE(board->getChildByName("HitSprite"), nullptr);
    engine->release(centre(1, 1));
    EXPECT_EQ(board->getChildByName("HitSprite"), nullptr);
    EXPECT_EQ(controller.take(), (Events{"click 1,1"}));
}

// At scale 640 / 720 the pitch is 40. An offset of (8, -8) stays inside each cell, while 19 from
// the board corner falls beyond the half-pitch margin of 20 and is refused.
TEST_F(ChessBoardViewTest, AScaledBoardMapsTouchesToTheSameCells)
{
    const Vec2 pos(40, 40);
    board->setPosition(pos);
    board->setBoardScale(640.f / 720.f);
    board->redraw();
    board->model().clickMask = 1;
    for (auto [x, y] : {std::pair<int, int>{0, 0}, {14, 14}, {14, 0}, {7, 7}})
        engine->click(pos + board->cellPosition(x, y) + Vec2(8, -8));
    engine->click(pos + Vec2(19, 19)); // inside the half-pitch margin
    EXPECT_EQ(controller.take(), (Events{"click 0,0", "click 14,14", "click 14,0", "click 7,7"}));
}

// Without direct clicks an accepted touch only sets a pending cell with the hover stone and the
// two buttons. Only OK reports it, and OK or cancel both hide the buttons again.
TEST_F(ChessBoardViewTest, ConfirmModeReportsOnOkOnly)
{
    board->directClick = false;
    board->model().clickMask = 1;
    place(0, 0, kStoneWhite, 1);
    board->setMoveCount(1);
    ui::Button* ok = board->getOkButton();
    ui::Button* cancel = board->getCancelButton();
    auto buttonAt = [&](ui::Button* b) { return kBoardPos + b->getPosition(); };

    engine->click(centre(3, 4));
    EXPECT_TRUE(controller.take().empty());
    ASSERT_TRUE(ok->isVisible());
    EXPECT_NE(board->getChildByName("HitSprite"), nullptr);
    const Vec2 touch = board->cellPosition(3, 4);
    // For (3, 4) at s = 1, the touch sits at x = 180 and y = 495, so OK lands at 240 and cancel at
    // height 595, in the normal above-the-touch placement.
    EXPECT_NEAR(ok->getPositionX(), touch.x + 60, 1.5f);
    EXPECT_NEAR(cancel->getPositionY(), touch.y + 100, 1.5f);
    engine->click(buttonAt(ok));
    EXPECT_EQ(controller.take(), (Events{"click 3,4"}));
    EXPECT_FALSE(ok->isVisible());
    EXPECT_EQ(board->getChildByName("HitSprite"), nullptr);

    engine->click(centre(5, 5));
    engine->click(buttonAt(cancel));
    EXPECT_TRUE(controller.take().empty());
    EXPECT_FALSE(cancel->isVisible());

    // A second click moves the pending cell; a refused one drops it.
    engine->click(centre(5, 5));
    engine->click(centre(6, 6));
    engine->click(buttonAt(ok));
    EXPECT_EQ(controller.take(), (Events{"click 6,6"}));
    engine->click(centre(5, 5));
    // Under mask 1 the white stone at (0, 0) is refused, which drops the pending cell and its
    // hover stone instead of leaving the earlier one armed.
    engine->click(centre(0, 0));
    EXPECT_FALSE(ok->isVisible());
    EXPECT_EQ(board->getChildByName("HitSprite"), nullptr);

    // OK on a cell the owner filled meanwhile does nothing.
    engine->click(centre(8, 8));
    // The OK position is captured while the buttons show. The owner then fills the pending cell,
    // and OK must then report nothing.
    const Vec2 okAt = buttonAt(ok);
    place(8, 8, kStoneBlack, 2);
    engine->click(okAt);
    EXPECT_TRUE(controller.take().empty());

    // Locking the board drops the pending cell.
    engine->click(centre(9, 9));
    // setClickMask(0) clears the pending cell and the hover, and a later click reports the no-cell
    // pair as in direct mode.
    board->setClickMask(0);
    EXPECT_FALSE(ok->isVisible());
    EXPECT_EQ(board->model().hoverX, kNoCell);
    engine->click(centre(9, 9));
    EXPECT_EQ(controller.take(), (Events{"click 255,255"}));
}

// Trial play grays the background to 212 and shows the trial label. Clicks place numbered trial
// stones without reporting them to the controller, and the main cells stay empty.
TEST_F(ChessBoardViewTest, TrialPlayDrawsLocallyAndReportsNothing)
{
    for (uint8_t n = 1; n <= 10; ++n) play(n - 1, 0, n);
    place(4, 8, 'A', 255);
    board->setMoveCount(10);
    board->model().clickMask = 4;
    board->setTrialMode(true);
    EXPECT_TRUE(board->getTrialLabel()->isVisible());
    EXPECT_EQ(board->getBackgroundSprite()->getColor(), Color3B(212, 212, 212));

    // Move 11 lands on an empty cell and move 12 replaces the letter at (4, 8). (0, 0) already
    // holds move 1 on the trial board, so that click is refused and trialCount ends at 12.
    engine->click(centre(7, 7));
    engine->click(centre(4, 8)); // the letter turns into a stone
    engine->click(centre(0, 0)); // taken
    EXPECT_TRUE(controller.take().empty());
    EXPECT_EQ(board->model().trialCount, 12);
    ASSERT_NE(board->stoneDisplayAt(7, 7), nullptr);
    EXPECT_EQ(board->stoneDisplayAt(7, 7)->label->getString(), "11");
    EXPECT_NE(board->stoneDisplayAt(4, 8)->stone, nullptr);
    EXPECT_EQ(board->stoneDisplayAt(4, 8)->label->getString(), "12");
    engine->step();
    EXPECT_TRUE(qptest::colorNear(stoneBody(7, 7), kBlackStone, 10));
    EXPECT_TRUE(qptest::colorNear(stoneBody(4, 8), kWhiteStone, 10));
    EXPECT_EQ(board->model().cells[boardIndex(7, 7)].colour, 0);

    // During trial mode these markers are not drawn, so their nodes are never created and stay
    // null.
    board->showFiveLine(true, 0, 0, 4, 4);
    board->showForbiddenPoint(true, 2, 2);
    EXPECT_EQ(board->getFiveLineNode(), nullptr);
    EXPECT_EQ(board->getForbiddenSprite(), nullptr);

    board->trialBackOne();
    EXPECT_EQ(board->model().trialCount, 11);
    EXPECT_EQ(board->stoneDisplayAt(4, 8), nullptr);

    // Leaving trial mode restores the saved mask 4, hides the label and whitens the background.
    // The trial stones vanish and the letter at (4, 8) is drawn again.
    board->setTrialMode(false);
    EXPECT_EQ(board->model().clickMask, 4);
    EXPECT_FALSE(board->getTrialLabel()->isVisible());
    EXPECT_EQ(board->getBackgroundSprite()->getColor(), Color3B::WHITE);
    EXPECT_EQ(board->stoneDisplayAt(7, 7), nullptr);
    EXPECT_NE(board->stoneDisplayAt(4, 8)->label, nullptr);
    EXPECT_EQ(board->stoneDisplayAt(4, 8)->label->getString(), "A");
}

// A right-button release reports the row mirrored as 14 - y: (3, 4) gives (3, 10). Off the grid
// the pair becomes 255 and 15, which is 14 - 255 taken in eight bits. A release beside the board
// reports nothing. A pending confirm cell is left alone.
TEST_F(ChessBoardViewTest, RightButtonReleaseReportsTheMirroredRow)
{
    board->directClick = false;
    board->model().clickMask = 1;
    engine->click(centre(6, 6)); // pending confirm cell

    engine->rightClick(centre(3, 4));
    engine->rightClick(kBoardPos + Vec2(10, 10)); // on the widget, off the grid
    engine->rightClick(Vec2(100, 360)); // beside the board
    EXPECT_EQ(controller.take(), (Events{"right 3,10", "right 255,15"}));
    EXPECT_TRUE(board->getOkButton()->isVisible());
    EXPECT_EQ(board->model().hoverX, 6);

    // A second board over the first: only the top one answers.
    RecordingController topController;
    ChessBoard* top = ChessBoard::create();
    top->controller = &topController;
    top->setContentSize(Size(360, 360));
    top->setBoardScale(0.5f);
    top->setPosition(kBoardPos);
    scene->addChild(top);
    // The top board is a 360 square at scale 0.5, and its top-left cell (0, 14) is reported
    // mirrored as row 0. Only the top board gets the event.
    engine->rightClick(kBoardPos + top->cellPosition(0, 14));
    EXPECT_EQ(topController.take(), (Events{"right 0,0"}));
    EXPECT_TRUE(controller.take().empty());

    top->setVisible(false);
    engine->rightClick(centre(3, 4));
    EXPECT_TRUE(topController.take().empty()) << "a hidden board does not answer";
    EXPECT_EQ(controller.take(), (Events{"right 3,10"}));
}

TEST_F(ChessBoardViewTest, MarkersAndAnimations)
{
    board->showFiveLine(true, 2, 2, 6, 6);
    // Rings run from the start cell to the end cell, so index 2 of the line from (2, 2) to (6, 6)
    // is at (4, 4).
    const auto& rings = board->getFiveLineRings();
    EXPECT_EQ(rings[2]->getPosition(), board->cellPosition(4, 4));
    EXPECT_EQ(rings[4]->getPosition(), board->cellPosition(6, 6));
    board->showFiveLine(false, 0, 0, 0, 0);
    EXPECT_FALSE(board->getFiveLineNode()->isVisible());

    board->showForbiddenPoint(true, 3, 3);
    Sprite* mark = board->getForbiddenSprite();
    // A second forbidden point moves the same sprite rather than creating another one.
    board->showForbiddenPoint(true, 4, 4);
    EXPECT_EQ(board->getForbiddenSprite(), mark);
    EXPECT_EQ(mark->getPosition(), board->cellPosition(4, 4));

    board->showMoveRegion(3);
    engine->step();
    // Cell (5, 9) lies inside the 5 x 5 square centred on (7, 7) and (4, 10) just outside it.
    // Comparing green against red at those cells detects the tint without depending on exact
    // colours.
    const Color4B inside = engine->pixelAt(centre(5, 9) + Vec2(6, 14));
    const Color4B outside = engine->pixelAt(centre(4, 10) + Vec2(6, 14));
    EXPECT_GT(int(inside.g) - int(inside.r), int(outside.g) - int(outside.r)) << "green tint on the 5 x 5 square";
    // A refused size of 6 leaves no tint, so the wood colour returns.
    board->showMoveRegion(6);
    engine->step();
    EXPECT_TRUE(qptest::colorNear(engine->pixelAt(centre(5, 9) + Vec2(6, 14)), kWood, 4));

    board->playStartAnimation(9);
    Sprite* banner = board->getStartBanner();
    engine->step(10);
    // Restarting the animation reuses the same banner and resets its scale to 0 before it plays
    // again.
    board->playStartAnimation(4);
    EXPECT_EQ(board->getStartBanner(), banner);
    EXPECT_FLOAT_EQ(banner->getScale(), 0.f);
    engine->step(100);
    EXPECT_GT(banner->getPositionY(), 720.f) << "the banner leaves upwards";

    const size_t children = board->getChildrenCount();
    // Both effects are added as board children and are expected to remove themselves within 50
    // steps.
    board->showClickEffect(7, 7);
    board->showFiveRing(7, 7);
    EXPECT_EQ(board->getChildrenCount(), children + 2);
    engine->step(50);
    EXPECT_EQ(board->getChildrenCount(), children) << "effects remove themselves";
}

TEST_F(ChessBoardViewTest, ClearKeepsTrialStateAndHidesMarkers)
{
    play(7, 7, 1);
    board->setCaption("caption");
    board->showFiveLine(true, 0, 0, 4, 4);
    board->showForbiddenPoint(true, 1, 1);
    board->setTrialMode(true);
    // One copied stone plus this click make a trialCount of 2, which clear must keep.
    engine->click(centre(8, 8));
    board->clear();
    EXPECT_TRUE(board->model().trialMode);
    EXPECT_EQ(board->model().trialCount, 2);
    EXPECT_EQ(board->model().cells[boardIndex(7, 7)].colour, 0);
    EXPECT_EQ(board->getCaptionLabel()->getString(), "");
    EXPECT_FALSE(board->getFiveLineNode()->isVisible());
    EXPECT_FALSE(board->getForbiddenSprite()->isVisible());
    ASSERT_NE(board->stoneDisplayAt(8, 8), nullptr) << "the trial board is still drawn";
}

// An owner that keeps the game hands it in: the board draws the stones and
// letters from it and accepts clicks by it, while its trial board and hover
// stone stay its own and leave the game untouched.
TEST_F(ChessBoardViewTest, AHandedInGameIsDrawnAndClickedWithItsOwnTrialBoard)
{
    // The game keeps its own cells behind IBoardCells. The board reads them for drawing and
    // clicks, and its own cell array stays empty.
    struct GameCells : IBoardCells {
        tagBoardCell boardCell(int index) const override { return cells[index]; }
        tagBoardCell cells[kBoardCells] = {};
    } game;
    game.cells[boardIndex(7, 7)] = {kStoneBlack, 1};
    game.cells[boardIndex(8, 7)] = {kStoneWhite, 2};
    game.cells[boardIndex(3, 3)] = {'B', 255};
    board->model().setCellSource(&game);
    board->model().lastMoveX = 8;
    board->model().lastMoveY = 7;
    board->setMoveCount(2);
    engine->step();
    EXPECT_TRUE(qptest::colorNear(stoneBody(7, 7), kBlackStone, 10));
    EXPECT_TRUE(qptest::colorNear(stoneBody(8, 7), kWhiteStone, 10));
    ASSERT_NE(board->stoneDisplayAt(3, 3), nullptr);
    EXPECT_EQ(board->stoneDisplayAt(3, 3)->label->getString(), "B");
    EXPECT_EQ(board->model().cells[boardIndex(7, 7)].colour, 0) << "the widget keeps no copy";

    board->setClickMask(1);
    // Under mask 1 the black stone at (7, 7) is refused, while the letter and the empty cell are
    // reported.
    for (auto [x, y] : {std::pair<int, int>{7, 7}, {3, 3}, {5, 5}}) engine->click(centre(x, y));
    EXPECT_EQ(controller.take(), (Events{"click 3,3", "click 5,5"}));
    game.cells[boardIndex(5, 5)] = {kStoneBlack, 3};
    board->setMoveCount(3);
    engine->step();
    EXPECT_TRUE(qptest::colorNear(stoneBody(5, 5), kBlackStone, 10));

    board->setTrialMode(true);
    // The trial board starts at count 3, so (6, 6) becomes move 4, white. The game's stone at (5,
    // 5) is copied into the trial board and refuses the click.
    engine->click(centre(6, 6));
    engine->click(centre(5, 5)); // the game's stone is on the trial board too
    EXPECT_TRUE(controller.take().empty());
    EXPECT_EQ(board->model().trialCount, 4);
    // In trial mode the drag's release places move 5, black, at (10, 9). The hover sprite belongs
    // to the board, and the game cells stay untouched.
    engine->press(centre(9, 9));
    engine->moveTo(centre(10, 9));
    EXPECT_NE(board->getChildByName("HitSprite"), nullptr);
    engine->release(centre(10, 9));
    engine->step();
    EXPECT_TRUE(qptest::colorNear(stoneBody(6, 6), kWhiteStone, 10));
    EXPECT_TRUE(qptest::colorNear(stoneBody(10, 9), kBlackStone, 10));
    EXPECT_EQ(game.cells[boardIndex(6, 6)].colour, 0);

    // Leaving trial mode drops the trial stones, while the game's own stone at (5, 5) is still
    // drawn. The source is detached at the end so that the model holds no pointer to this local
    // object after the case.
    board->setTrialMode(false);
    engine->step();
    EXPECT_EQ(board->stoneDisplayAt(6, 6), nullptr);
    EXPECT_TRUE(qptest::colorNear(stoneBody(5, 5), kBlackStone, 10));
    EXPECT_TRUE(qptest::colorNear(stoneBody(10, 9), kWood, 10));
    board->model().setCellSource(nullptr);
}

// editCells can nest and can call any board operation. Drawing waits until the outermost call
// returns, so the nested last-move change is already in place when the stone is first drawn with
// the "Focus" frame.
TEST_F(ChessBoardViewTest, OwnersMayEditUnderTheLockAndCallAnyOperation)
{
    board->editCells([&](ChessBoardModel& model) {
        model.cells[boardIndex(7, 7)] = tagBoardCell{kStoneBlack, 1};
        board->setMoveCount(1);
        board->redraw();
        board->editCells([](ChessBoardModel& inner) { inner.lastMoveX = inner.lastMoveY = 7; });
        EXPECT_EQ(board->stoneDisplayAt(7, 7), nullptr) << "the pass waits for the lock to be released";
    });
    ASSERT_NE(board->stoneDisplayAt(7, 7), nullptr);
    EXPECT_EQ(board->stoneDisplayAt(7, 7)->stone->getName(), "Focus");
    board->editCells([&](ChessBoardModel&) { board->clear(); });
    EXPECT_EQ(board->stoneDisplayAt(7, 7), nullptr);
}

TEST_F(ChessBoardViewTest, ScreenshotOfAFullBoard)
{
    board->setPosition(Vec2(10, 0));
    // Black wins along a diagonal with move 9; three letter marks aside.
    const int moves[][2] = {{7, 9}, {8, 9}, {8, 10}, {7, 10}, {9, 11}, {9, 10}, {10, 12}, {10, 11}, {6, 8}};
    uint8_t n = 0;
    for (const auto& m : moves) play(m[0], m[1], ++n);
    place(12, 7, 'A', 255);
    place(13, 8, 'B', 255);
    place(3, 13, 'C', 255);
    board->redraw();
    board->setCaption("Five in a row");
    board->showFiveLine(true, 6, 8, 10, 12);
    board->showForbiddenPoint(true, 5, 7);
    board->playStartAnimation(9);
    engine->step(26); // banner and stones near full size, rings half faded

    // The fifth-move alternatives, on a second, smaller board.
    ChessBoard* small = ChessBoard::create();
    small->setContentSize(Size(540, 540));
    small->setPosition(Vec2(736, 90));
    small->setBoardScale(0.75f);
    small->setShowNumbers(true);
    scene->addChild(small);
    uint8_t k = 0;
    for (const auto& m : moves) {
        // Only the first five moves go on the small board, so its count of 5 brings up the three
        // alternatives in place of the fifth stone.
        if (k == 5) break;
        small->model().cells[boardIndex(m[0], m[1])] =
            tagBoardCell{uint8_t(k % 2 ? kStoneWhite : kStoneBlack), uint8_t(k + 1)};
        ++k;
    }
    ChessBoardModel::AlterationList alternatives;
    for (auto [x, y] : {std::pair<uint8_t, uint8_t>{10, 4}, {4, 10}, {11, 11}})
        alternatives.Add(tagAlterationInfo{x, y});
    small->setAlterations(alternatives);
    small->setMoveCount(5);
    engine->step();

    EXPECT_FALSE(engine->screenshot("game_board_full").empty());
    // Move 6 is white at (9, 10), read beside its number as in stoneBody.
    const Vec2 whiteSix = Vec2(10, 0) + board->cellPosition(9, 10) + Vec2(6, 14);
    EXPECT_TRUE(qptest::colorNear(engine->pixelAt(whiteSix), kWhiteStone, 10));
}

} // namespace
