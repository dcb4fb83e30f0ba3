// The rule panel drawn with the generated art: its drop-down buttons and an
// open drop-down read as they stand, not only in the default colours of the
// layout tests.

#include "tests/screens-table/TableArtFixture.h"

#include "screens/table/RuleOptionPanel.h"
#include "tests/support/ScreenAssertions.h"
#include "widgets/PopupMenu.h"

#include <gtest/gtest.h>

namespace tabletest {
namespace {

class TableRulePanelArt : public TableArtTest {
protected:
    static cocos2d::Vec2 centreOf(cocos2d::Node* node)
    {
        const cocos2d::Size size = node->getContentSize();
        return node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2));
    }
    template <typename Found>
    static Found* findIn(cocos2d::Node* root)
    {
        if (auto* found = dynamic_cast<Found*>(root)) return found;
        for (cocos2d::Node* child : root->getChildren())
            if (Found* found = findIn<Found>(child)) return found;
        return nullptr;
    }
};

TEST_F(TableRulePanelArt, TheDropDownsAndAnOpenOneRead)
{
    ASSERT_NO_FATAL_FAILURE(seatPlayers(false));
    layer->model().requests().openStartPanel();
    engine->step(2);
    RuleOptionPanel* panel = layer->ruleOptionPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, panel));

    engine->click(centreOf(panel->ruleButton()));
    engine->step(12, 0.04f);
    PopupMenu* menu = findIn<PopupMenu>(scene);
    ASSERT_NE(menu, nullptr) << "the drop-down opens";
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, scene));
    EXPECT_FALSE(engine->screenshot("table_rule_panel_drop_down").empty());
}

} // namespace
} // namespace tabletest
