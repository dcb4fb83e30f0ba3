// The variation popup of the collective view as the main scene holds it: the
// plaza in the content node scaled to the window, the institute panel in the
// plaza, the proposals arriving as the server's replies. At each window size
// the popup stands wholly inside the window at its place, its last rows and
// the own proposal are drawn, and a row with a point, clicked where it is
// drawn, rings that point on the collective board.

#include "InstituteInPlaza.h"

#include "engine/2d/Label.h"
#include "engine/ui/UIButton.h"
#include "features/institute/VariationDetailPanel.h"
#include "features/institute/VariationListControl.h"
#include "game/board/ChessBoard.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace cocos2d;

namespace {

using VariationBytes = std::vector<uint8_t>;

// Five proposals of 10 votes out of 80: rows F8 .. J8, then "其他".
VariationBytes fullSummary()
{
    VariationBytes summary(39, 0);
    summary[0] = 11;
    summary[4] = 8;
    summary[5] = 80;
    for (size_t i = 0; i < 5; ++i) {
        summary[9 + 4 * i] = 10;
        summary[29 + 2 * i] = uint8_t(5 + i + 15 * 7); // x = 5 + i, y = 7
    }
    return summary;
}

class InstituteVariationsScreenTest : public instituteinplaza::InstituteInPlaza {
protected:
    // The pixels within a cell and a half of the board point.
    std::vector<Color4B> aroundPoint(ChessBoard* board, uint8_t x, uint8_t y)
    {
        qptest::redraw(*engine);
        const Vec2 at = board->cellPosition(x, y);
        const float reach = 45;
        return qptest::pixelsIn(
            *engine, qptest::windowBox(*engine, board, Rect(at.x - reach, at.y - reach, 2 * reach, 2 * reach)));
    }
    static int changedPixels(const std::vector<Color4B>& a, const std::vector<Color4B>& b)
    {
        int count = 0;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            if (std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b) > 60) ++count;
        return count;
    }
};

TEST_P(InstituteVariationsScreenTest, ThePopupStandsInTheWindowAndAChosenPointIsRung)
{
    const auto [width, height] = GetParam();
    engine->click(centreOf(panel->getTab(InstitutePanel::kCollectiveTab)));
    engine->step(2);
    ASSERT_TRUE(panel->getCollectiveView()->isVisible());
    const VariationBytes summary = fullSummary();
    ASSERT_TRUE(panel->onSectMessage(114, summary.data(), uint16_t(summary.size())));
    const VariationBytes own = {0, 7, 7, 0};
    ASSERT_TRUE(panel->onSectMessage(113, own.data(), uint16_t(own.size())));
    engine->step(10);
    VariationDetailPanel* popup = panel->getVariationPanel();
    ASSERT_TRUE(popup->isVisible());

    // Centred on (880, 360) of the view, and drawn out to its four corners
    // within the window.
    const std::string at = std::to_string(width) + "x" + std::to_string(height);
    const Vec2 place(panel->panelLeft() + 880, panel->panelBottom() + 360);
    EXPECT_LT(popup->convertToWorldSpace(Vec2::ZERO).distance(place * uiScale), 0.5f) << at;
    const float halfWidth = VariationDetailPanel::kWidth / 2 - 12, halfHeight = VariationDetailPanel::kHeight / 2 - 12;
    for (const Vec2 corner : {Vec2(-halfWidth, -halfHeight), Vec2(halfWidth, -halfHeight), Vec2(-halfWidth, halfHeight),
                              Vec2(halfWidth, halfHeight)}) {
        const Vec2 pixel = engine->designToWindow(popup->convertToWorldSpace(corner));
        EXPECT_TRUE(pixel.x >= 0 && pixel.x < float(width) && pixel.y >= 0 && pixel.y < float(height))
            << at << " corner " << corner.x << "," << corner.y;
        EXPECT_TRUE(qptest::visibleOnTopAt(*engine, popup, popup->convertToWorldSpace(corner)))
            << at << " corner " << corner.x << "," << corner.y;
    }

    // Every row and the own proposal are drawn: the list needs no scrolling.
    VariationListControl* list = popup->getList();
    ASSERT_EQ(list->getItems().size(), 6u);
    for (const char* text : {"第9手建议详情", "F8", "J8", "其他", "我的建议", "H8"}) {
        Label* label = qptest::findLabel(popup, text);
        ASSERT_NE(label, nullptr) << text;
        EXPECT_TRUE(qptest::textDrawn(*engine, label)) << text << " " << at;
    }
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, popup)) << at;

    // The fifth row, J8, clicked where it is drawn: a ring round (9, 7).
    ChessBoard* board = panel->getCollectiveBoard();
    const std::vector<Color4B> before = aroundPoint(board, 9, 7);
    engine->click(centreOf(list->getItems().at(4)));
    engine->step(3);
    EXPECT_GT(changedPixels(before, aroundPoint(board, 9, 7)), 100) << at;
    EXPECT_FALSE(engine->screenshot("institute_variations_ring_" + at).empty());
    // The ring has run its course; the remainder row has no point to ring.
    engine->step(60);
    engine->click(centreOf(list->getItems().at(5)));
    engine->step(3);
    EXPECT_LT(changedPixels(before, aroundPoint(board, 9, 7)), 10) << at;
    EXPECT_TRUE(popup->isVisible());
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, InstituteVariationsScreenTest,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1600, 900)));

} // namespace
