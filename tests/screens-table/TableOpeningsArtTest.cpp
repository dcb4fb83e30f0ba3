// The openings on the table screen with the generated art: the prompt line
// with the centre 5 x 5 region, and the fifth-move offers on the board. The
// screenshots show what the player sees.

#include "tests/screens-table/TableArtFixture.h"

#include "common/KeySettings.h"
#include "common/ResourceManager.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "game/board/ChessBoard.h"
#include "screens/table/TableLayer.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScreenAssertions.h"
#include "widgets/CRichEditMessage.h"

#include <gtest/gtest.h>

namespace tabletest {
namespace {

class TableOpeningsArt : public TableArtTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TableArtTest::SetUp());
        ASSERT_NE(layer->board(), nullptr);
        ASSERT_NO_FATAL_FAILURE(seatPlayers(true));
    }
    // The move head of an opening message: `moved` moved, `next` is to move.
    static Bytes head(uint16_t moved, uint16_t next)
    {
        Bytes bytes;
        put16(bytes, kMovesTable);
        put16(bytes, moved);
        put16(bytes, next);
        put32(bytes, 600000);
        put32(bytes, 600000);
        put16(bytes, 0);
        put16(bytes, 0);
        return bytes;
    }
};

TEST_F(TableOpeningsArt, TheFourthMovePromptWithTheCentreFiveByFiveRegion)
{
    RuleFields r;
    r.mode = 3;
    r.rule = 30;
    r.firstMover = 1;
    ASSERT_TRUE(server(100, gameStart(r)));
    engine->step(60); // past the start banner
    ASSERT_TRUE(server(103, head(1, 0) + Bytes{7, 8, 9, 7, 8, 6, 0}));
    ChessBoard* board = layer->board();
    EXPECT_EQ(+layer->model().opening().state(0), 6);
    EXPECT_EQ(board->model().clickMask, 1);
    engine->step(2);
    cocos2d::Label* prompt = qptest::findLabel(layer->chatView(), "(3) 您有权选择:");
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, prompt));

    // The region: the centre square of 5 x 5 cells is tinted, a cell outside
    // it is not.
    cocos2d::DrawNode* region = board->getMoveRegionNode();
    ASSERT_NE(region, nullptr);
    const cocos2d::Vec2 inside = board->convertToWorldSpace(board->cellPosition(5, 9));
    const cocos2d::Vec2 outside = board->convertToWorldSpace(board->cellPosition(4, 9));
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, region, inside));
    EXPECT_FALSE(qptest::visibleOnTopAt(*engine, region, outside));
    EXPECT_FALSE(engine->screenshot("table_opening_prompt_region").empty());

    // A click outside the square is refused with its toast; inside, the
    // white stone is placed at once and the declaration opens.
    board->controller->onBoardClick(4, 9);
    EXPECT_EQ(board->model().mainCell(boardIndex(4, 9)).colour, 0);
    board->controller->onBoardClick(5, 9);
    EXPECT_EQ(board->model().mainCell(boardIndex(5, 9)).colour, 2);
    EXPECT_EQ(board->model().clickMask, 0);
}

TEST_F(TableOpeningsArt, TheFifthMoveOffersOnTheBoard)
{
    RuleFields r;
    r.mode = 3;
    r.rule = 2;
    r.firstMover = 1;
    ASSERT_TRUE(server(100, gameStart(r)));
    ASSERT_TRUE(server(119, moveList({{7, 7, 1}, {6, 8, 2}, {7, 9, 1}, {8, 8, 2}})));
    ASSERT_TRUE(server(104, head(1, 0) + Bytes{9, 10, 5, 11}));
    ChessBoard* board = layer->board();
    EXPECT_EQ(+layer->model().opening().state(0), 5);
    EXPECT_EQ(board->model().moveCount, 5);
    engine->step(60);
    ASSERT_NE(board->alterationDisplayAt(9, 10), nullptr);
    ASSERT_NE(board->alterationDisplayAt(5, 11), nullptr);
    EXPECT_EQ(board->alterationDisplayAt(3, 3), nullptr);
    EXPECT_FALSE(engine->screenshot("table_opening_offers").empty());

    // Choosing an offer hides the marks while the sixth move is due.
    board->controller->onBoardClick(5, 11);
    engine->step(1);
    EXPECT_EQ(board->model().mainCell(boardIndex(5, 11)).colour, 1);
    EXPECT_FALSE(board->model().showAlterations);
    board->controller->onBoardClick(10, 10);
    EXPECT_TRUE(board->model().showAlterations);
    EXPECT_EQ(room.sentLines().back(), "200/5 (6)");
}

} // namespace
} // namespace tabletest
