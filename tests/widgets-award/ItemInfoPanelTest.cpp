// The item detail popup the award popup's item buttons lead to.

#include "BuiltResources.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/ScreenAssertions.h"

#include "common/ItemManager.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "features/store/ItemInfoPanel.h"

using namespace cocos2d;

namespace {

// Swaps ItemManager::instance for a catalogue loaded from the built resources, so the panel looks
// items up there. TearDown restores the previous pointer, so other tests see the instance they had
// before.
class ItemInfoPanelTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        qptest::EngineTest::SetUp();
        ASSERT_TRUE(restest::useBuiltResources());
        // Loading must succeed before the swap, or the panel would look items up in an empty
        // catalogue.
        ASSERT_TRUE(catalogue.loadUniqueItems());
        previous = ItemManager::instance;
        ItemManager::instance = &catalogue;
        scene = Scene::create();
        engine->show(scene);
        panel = ItemInfoPanel::create();
        scene->addChild(panel);
    }
    void TearDown() override
    {
        ItemManager::instance = previous;
        qptest::EngineTest::TearDown();
    }

    ItemManager catalogue;
    ItemManager* previous = nullptr;
    Scene* scene = nullptr;
    ItemInfoPanel* panel = nullptr;
};

TEST_F(ItemInfoPanelTest, ShowsACatalogueItemAndRefusesUnknownIds)
{
    // showItem returns the catalogue record it shows, or null for an id the catalogue lacks, in
    // which case the panel stays hidden.
    EXPECT_EQ(panel->showItem(0x09000001), nullptr);
    EXPECT_FALSE(panel->isVisible()) << "nothing shown for an unknown id";

    const tagUniqueItemInfo* gold = panel->showItem(ItemManager::kGold);
    ASSERT_NE(gold, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->getNameLabel()->getString(), gold->itemName);
    EXPECT_EQ(panel->getCategoryLabel()->getString(), "类别：" + gold->mainTypeInfo);
    EXPECT_FALSE(panel->getLinkButton()->isVisible()) << "treasures have no collection or bag link";
    engine->step(5);
    EXPECT_FALSE(engine->screenshot("item_info_gold").empty());
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));

    // The built catalogue may hold no collection item 1. The link-button title and the 0.45
    // picture scale are checked only when it does.
    const tagUniqueItemInfo* card = catalogue.findCollectionItem(1);
    if (card) {
        ASSERT_NE(panel->showItem(card->uniqueId), nullptr);
        EXPECT_TRUE(panel->getLinkButton()->isVisible());
        EXPECT_EQ(panel->getLinkButton()->getTitleText(), "查看收藏");
        EXPECT_FLOAT_EQ(panel->getPicture()->getScale(), 0.45f);
    }
}

} // namespace
