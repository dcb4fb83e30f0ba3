// The guide and the records panel in the plaza as the main scene holds it,
// at 1280 x 720 and 1600 x 900, on the built resources: a new player's guide
// greets him in yellow on its bubble, its page count is yellow over the
// basic page, and every text of the guide's pages and of the records panel
// is legible where it stands.

#include "tests/support/PlazaAtSize.h"
#include "tests/support/ScreenAssertions.h"

#include "common/PlazaPanelId.h"
#include "engine/2d/Label.h"
#include "engine/ui/UIButton.h"
#include "features/records/GuidePanel.h"
#include "features/records/ManualPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

using namespace cocos2d;

namespace {

class RecordsColoursScreenTest : public qptest::PlazaAtSize {
protected:
    RecordsColoursScreenTest() : PlazaAtSize("qp-records-colours") {}
    // A new player: the plaza opens the guide by itself.
    void SetUp() override
    {
        buildPlaza(false);
        if (HasFatalFailure()) return;
        engine->step(2);
    }
    void clickWhereDrawn(Node* node, float seconds = 0.5f, const qptest::WaitSite& site = {})
    {
        ASSERT_NE(node, nullptr);
        engine->clickOn(node, site);
        engine->step(int(seconds / 0.04f) + 1);
    }
    void expectLegible(Node* root, const std::string& what)
    {
        for (const qptest::LegibilityFault& fault : qptest::illegibleLabels(*engine, root))
            ADD_FAILURE() << what << " " << at() << ": " << qptest::describe(fault);
    }
};

TEST_P(RecordsColoursScreenTest, TheGuidesYellowTextsAndTheRecordsPanelReadWhereTheyStand)
{
    GuidePanel* guide = plaza->getGuidePanel();
    ASSERT_TRUE(guide->isVisible()) << "a new player's guide";
    engine->step(10);
    Label* greeting =
        qptest::findLabel(guide->getWelcomeOverlay(), "新来的朋友您好！让我带您了解一下五子棋的基本玩法吧？");
    ASSERT_NE(greeting, nullptr);
    EXPECT_TRUE(Color3B(greeting->getTextColor()) == Color3B::YELLOW) << at();
    EXPECT_TRUE(qptest::textDrawn(*engine, greeting)) << at();
    expectLegible(guide->getWelcomeOverlay(), "the welcome");
    EXPECT_FALSE(engine->screenshot("records_colours_welcome_" + at()).empty());

    clickWhereDrawn(guide->getOkButton());
    ASSERT_FALSE(guide->getWelcomeOverlay()->isVisible());
    Label* page = guide->getPageLabel();
    EXPECT_EQ(page->getString(), "1 / 12");
    EXPECT_TRUE(page->getColor() == Color3B::YELLOW) << at();
    EXPECT_TRUE(qptest::textDrawn(*engine, page)) << at();
    expectLegible(guide, "the basic page");
    EXPECT_FALSE(engine->screenshot("records_colours_basic_" + at()).empty());

    // The records panel, opened by the plaza as its panel 2.
    guide->show(false);
    plaza->switchPanel(PlazaPanelId::Manual);
    ManualPanel* records = plaza->getManualPanel();
    ASSERT_TRUE(records->isVisible());
    engine->step(10);
    expectLegible(records, "the records panel");
    clickWhereDrawn(records->getButton(ManualPanel::kClassicTab));
    expectLegible(records, "the classic records");
    EXPECT_FALSE(engine->screenshot("records_colours_classic_" + at()).empty());
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, RecordsColoursScreenTest,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1600, 900)));

} // namespace
