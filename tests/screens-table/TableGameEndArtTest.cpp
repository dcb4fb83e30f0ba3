// The end of a game of five drawn with the generated art: the five line on
// the board, the win popup with trophies and silver, and the board open to
// free placing in review. The screenshot shows what the winner sees.

#include "tests/screens-table/TableArtFixture.h"

#include "common/DesignSpace.h"
#include "common/KeySettings.h"
#include "common/ResourceManager.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "game/board/ChessBoard.h"
#include "screens/table/TableLayer.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScreenAssertions.h"
#include "widgets/AwardPanel.h"

#include <gtest/gtest.h>

#include <vector>

namespace tabletest {
namespace {

// Chair 0 (black) won by five in a row.
Bytes fiveEnd()
{
    Bytes end;
    put16(end, kMovesTable);
    put16(end, 0); // chair 0 won
    for (uint32_t clock : {100000u, 90000u, 0u, 0u}) put32(end, clock);
    for (int32_t trophies : {15, -15, 0, 0}) put32(end, uint32_t(trophies));
    for (int i = 0; i < 4; ++i) put32(end, 0);
    for (int32_t silver : {300, 0, 0, 0}) put32(end, uint32_t(silver));
    for (int i = 0; i < 8; ++i) put32(end, 0);
    end.push_back(0);
    for (int i = 0; i < 4; ++i) put16(end, 0);
    end.push_back(3); // five in a row
    end.push_back(0);
    put16(end, 2);
    put16(end, 0);
    return end;
}

class TableGameEndArt : public TableArtTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TableArtTest::SetUp());
        addOwnBoard();
        ASSERT_NO_FATAL_FAILURE(seatPlayers(false));
    }
    AwardPanel* awardPanel() const
    {
        for (cocos2d::Node* child : layer->getChildren())
            if (auto* panel = dynamic_cast<AwardPanel*>(child)) return panel;
        return nullptr;
    }
};

// The player plates' status marks as drawn: the same two stones while the
// game runs, then each side's own mark of the result.
TEST_F(TableGameEndArt, TheStatusMarksShowThinkingAndTheResult)
{
    RuleFields r;
    ASSERT_TRUE(server(100, gameStart(r)));
    engine->step(2);
    auto drawnMark = [&](int side) {
        cocos2d::Sprite* mark = layer->playersView().statusMarkSprite(side);
        EXPECT_NE(mark, nullptr);
        return mark ? qptest::pixelsIn(*engine, qptest::windowBox(*engine, mark)) : std::vector<cocos2d::Color4B>{};
    };
    qptest::redraw(*engine);
    const std::vector<cocos2d::Color4B> normal[2] = {drawnMark(0), drawnMark(1)};
    ASSERT_FALSE(normal[0].empty());

    layer->model().clocks().setStatusMark(0, 1);
    qptest::redraw(*engine);
    EXPECT_NE(drawnMark(0), normal[0]) << "thinking";

    ASSERT_TRUE(server(118, fiveEnd()));
    if (AwardPanel* panel = awardPanel()) panel->setVisible(false); // it veils the plates
    qptest::redraw(*engine);
    EXPECT_NE(drawnMark(0), normal[0]) << "black won";
    EXPECT_NE(drawnMark(1), normal[1]) << "white lost";
}

TEST_F(TableGameEndArt, AFiveEndsTheGameWithItsLineTheWinPopupAndFreePlacing)
{
    RuleFields r;
    ASSERT_TRUE(server(100, gameStart(r)));
    ASSERT_TRUE(server(
        119,
        moveList({{3, 7, 1}, {3, 8, 2}, {4, 7, 1}, {4, 8, 2}, {5, 7, 1}, {5, 8, 2}, {6, 7, 1}, {6, 8, 2}, {7, 7, 1}})));

    ASSERT_TRUE(server(118, fiveEnd()));

    EXPECT_EQ(+layer->model().gameState(), 2);
    ASSERT_NE(board->getFiveLineNode(), nullptr);
    EXPECT_TRUE(board->getFiveLineNode()->isVisible());
    EXPECT_EQ(board->model().clickMask, 1);
    AwardPanel* panel = awardPanel();
    ASSERT_NE(panel, nullptr);
    engine->step(25);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(engine->screenshot("table_game_end_five").empty());
}

} // namespace
} // namespace tabletest
