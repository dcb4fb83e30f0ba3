// The item detail popup on the generated art: what it shows per item kind,
// the ids it refuses, its single star animation, the description's scroll
// height, and where its action button leads.

#include "tests/support/EngineHarness.h"
#include "tests/support/PlazaAtSize.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/IPlazaRequester.h"
#include "common/ItemManager.h"
#include "common/KeySettings.h"
#include "common/XXTEA.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollView.h"
#include "features/store/ItemInfoPanel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace cocos2d;

namespace {

constexpr uint32_t kDetailGold = 0x01010001;
// Main type 5, sub type 3, sub id 61, the same fields the long-description row below writes as
// 5,3,61.
constexpr uint32_t kDetailFlower = 0x05030000 + 61;
// Laid out as FakeCollectionCatalogue::addCard builds card ids: 0x04 in the top byte, the set in
// bits 16–23 and the card in the low 16 bits.
constexpr uint32_t kDetailCard = 0x04030015; // card 21 of set 3

// A catalogue file of the test's own, enciphered as the program's are.
void writeItemDetailCatalogue(const std::string& path, const std::string& rows)
{
    // The header names the eight columns every row must supply. Callers pass rows already ending
    // in CRLF, as the header does.
    const std::string text = "UniqueID,MainType,SubType,SubID,ItemName,Description,MainTypeInfo,SubTypeInfo\r\n" + rows;
    size_t length = 0;
    // Enciphered with the data-file key from KeySettings, so that the loadUniqueItems calls below,
    // which must succeed, can read the file. The returned buffer is heap memory and is released
    // with std::free.
    unsigned char* cipher = xxteaEncrypt(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                         KeySettings::getInstance()->getDataFileKey(), &length);
    // Writes exactly length bytes. The temporary stream closes at the end of this statement,
    // before anything loads the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(cipher), std::streamsize(length));
    std::free(cipher);
}

class ItemDetailPopupTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        qptest::EngineTest::SetUp();
        ASSERT_TRUE(restest::useBuiltResources());
        ASSERT_TRUE(catalogue.loadUniqueItems());
        // Swaps the process-wide ItemManager::instance for a catalogue loaded from the built
        // resources. TearDown puts the previous one back even when a test fails partway through.
        previousCatalogue = ItemManager::instance;
        ItemManager::instance = &catalogue;
        scene = Scene::create();
        engine->show(scene);
        panel = ItemInfoPanel::create();
        scene->addChild(panel);
        // Both action callbacks only record the ids they receive, so tests can check where each
        // button leads without opening another screen.
        panel->openCollection = [this](uint32_t id) { collections.push_back(id); };
        panel->openBag = [this](uint32_t id) { bags.push_back(id); };
    }
    void TearDown() override
    {
        ItemManager::instance = previousCatalogue;
        qptest::EngineTest::TearDown();
    }
    void press(Node* node, const qptest::WaitSite& site = {})
    {
        // After the click, two frames run so that the handler, and any hide it triggers, have
        // finished before the caller checks.
        engine->clickOn(node, site);
        engine->step(2);
    }
    int starCount() const
    {
        // Counts the panel's children that are the very node getStars returns. With the animation
        // attached this gives 1; a star node not under the panel gives 0.
        int count = 0;
        for (Node* child : panel->getChildren())
            if (child == panel->getStars()) ++count;
        return count;
    }

    ItemManager catalogue;
    ItemManager* previousCatalogue = nullptr;
    Scene* scene = nullptr;
    ItemInfoPanel* panel = nullptr;
    std::vector<uint32_t> collections, bags;
};

TEST_F(ItemDetailPopupTest, EachKindShowsItsActionAndLeadsWhereItBelongs)
{
    ASSERT_NE(panel->showItem(kDetailGold), nullptr);
    EXPECT_EQ(panel->getShownItem(), kDetailGold);
    EXPECT_FALSE(panel->getLinkButton()->isVisible()) << "gold has nowhere to lead";

    ASSERT_NE(panel->showItem(kDetailCard), nullptr);
    // Three frames let the popup lay out and show its button before it is checked.
    engine->step(3);
    ASSERT_TRUE(panel->getLinkButton()->isVisible());
    EXPECT_EQ(panel->getLinkButton()->getTitleText(), "查看收藏");
    EXPECT_FLOAT_EQ(panel->getPicture()->getScale(), 0.45f);
    EXPECT_FALSE(engine->screenshot("item_detail_card").empty());
    // Pressing the link closes the popup and calls openCollection once with the full card id, and
    // openBag not at all.
    press(panel->getLinkButton());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(collections, std::vector<uint32_t>{kDetailCard});
    EXPECT_TRUE(bags.empty());

    // Reopening the closed popup for a flower switches the button to the bag, and collections must
    // keep its single earlier entry.
    ASSERT_NE(panel->showItem(kDetailFlower), nullptr);
    engine->step(3);
    EXPECT_EQ(panel->getLinkButton()->getTitleText(), "查看包裹");
    press(panel->getLinkButton());
    EXPECT_EQ(bags, std::vector<uint32_t>{kDetailFlower});
    EXPECT_EQ(collections.size(), 1u);
}

TEST_F(ItemDetailPopupTest, UnknownIdsAndItemsWithoutAPictureLeaveThePopupAsItWas)
{
    ASSERT_NE(panel->showItem(kDetailGold), nullptr);
    const std::string goldName = panel->getNameLabel()->getString();

    // 0x09000001 is absent from the built catalogue. showItem returns null but leaves the popup
    // visible with the gold's name.
    EXPECT_EQ(panel->showItem(0x09000001), nullptr);
    EXPECT_EQ(panel->getShownItem(), 0u) << "an unknown id clears the shown id";
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->getNameLabel()->getString(), goldName);

    // A catalogue row whose id has no picture family.
    qptest::ScratchFolder folder("item-detail");
    ASSERT_TRUE(folder.ok());
    // One row: unique id, main type 8, sub type 0, sub id 1, then name, description and the two
    // type texts.
    writeItemDetailCatalogue(folder / "items.csv", std::to_string(0x08000001) + ",8,0,1,怪物,无图,其他,其他\r\n");
    ItemManager odd;
    ASSERT_TRUE(odd.loadUniqueItems(folder / "items.csv"));
    // The row is only findable while odd is the global catalogue. Even so, showItem returns null
    // and the gold's labels stay.
    ItemManager::instance = &odd;
    EXPECT_EQ(panel->showItem(0x08000001), nullptr);
    EXPECT_EQ(panel->getNameLabel()->getString(), goldName);
    // Points the global back at the fixture's catalogue before odd, a local, goes out of scope.
    ItemManager::instance = &catalogue;
}

TEST_F(ItemDetailPopupTest, OneStarAnimationAndADescriptionThatScrollsFromItsTop)
{
    ASSERT_NE(panel->showItem(kDetailGold), nullptr);
    // Showing gold and then the flower is the case under test: the second show must not leave a
    // second star animation beside the first.
    ASSERT_NE(panel->showItem(kDetailFlower), nullptr);
    engine->step(3);
    ASSERT_NE(panel->getStars(), nullptr);
    EXPECT_EQ(starCount(), 1);
    int sprites = 0;
    for (Node* child : panel->getChildren())
        if (dynamic_cast<Sprite*>(child) && child->getPosition() == panel->getStars()->getPosition()) ++sprites;
    EXPECT_EQ(sprites, 3) << "frame, picture and one animation";

    ui::ScrollView* view = panel->getDescriptionView();
    // A short text leaves the inner container at 140, the height the top offset below is measured
    // against.
    EXPECT_EQ(view->getInnerContainerSize().height, 140.0f) << "a short description";

    // A long text in a catalogue of the test's own.
    qptest::ScratchFolder folder("item-detail-long");
    ASSERT_TRUE(folder.ok());
    std::string description;
    // Thirty copies of a seven-character phrase make 210 characters, enough to overflow the view.
    for (int i = 0; i < 30; ++i) description += "很长的说明文字";
    writeItemDetailCatalogue(folder / "items.csv",
                             std::to_string(kDetailFlower) + ",5,3,61,鲜花," + description + ",道具,礼物类\r\n");
    ItemManager longer;
    ASSERT_TRUE(longer.loadUniqueItems(folder / "items.csv"));
    ItemManager::instance = &longer;
    ASSERT_NE(panel->showItem(kDetailFlower), nullptr);
    // The catalogue is swapped back right after showItem, so the labels must already be filled
    // when it returns.
    ItemManager::instance = &catalogue;
    engine->step(2);
    const float height = view->getInnerContainerSize().height;
    EXPECT_GT(height, 140.0f);
    // The label's y equals the container height, which puts it at the container's top.
    EXPECT_EQ(panel->getDescriptionLabel()->getPosition().y, height);
    const Vec2 inner = view->getInnerContainer()->getPosition();
    // An offset of 140 − height brings the container's top into view. For a height of 400 the
    // container sits at y = −260.
    EXPECT_FLOAT_EQ(inner.y, 140.0f - height) << "starts at its top";
}

// The popup in the plaza, opened as a panel asks the plaza for an item's
// details, in windows of both sizes. The flower's description fills its
// first line exactly, so its stop would open the second.
class ItemDetailAtSize : public qptest::PlazaAtSize {
protected:
    ItemDetailAtSize() : PlazaAtSize("qp-item-detail") {}
    void SetUp() override
    {
        buildPlaza(true);
        // Stops setup once buildPlaza has already failed fatally.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(catalogue.loadUniqueItems());
        previousCatalogue = ItemManager::instance;
        ItemManager::instance = &catalogue;
    }
    void TearDown() override
    {
        ItemManager::instance = previousCatalogue;
        PlazaAtSize::TearDown();
    }

    ItemManager catalogue;
    ItemManager* previousCatalogue = nullptr;
};

TEST_P(ItemDetailAtSize, TheDescriptionStartsNoLineWithAStop)
{
    // Goes through the plaza's IPlazaRequester interface, as another panel would, rather than
    // calling the popup directly.
    static_cast<IPlazaRequester*>(plaza)->showItemInfo(kDetailFlower);
    engine->step(3);
    ItemInfoPanel* panel = plaza->getItemInfoPanel();
    ASSERT_TRUE(panel->isVisible());
    Label* description = panel->getDescriptionLabel();
    // The label must hold the catalogue text unchanged, so any line break comes from layout and
    // not from altered text.
    ASSERT_EQ(description->getString(), catalogue.getItemInfo(kDetailFlower)->description);
    EXPECT_EQ(description->getStringNumLines(), 2) << at();
    EXPECT_TRUE(qptest::setLikeChinese(*engine, description)) << at();
    // The screenshot name carries at(), so each window size leaves its own image.
    EXPECT_FALSE(engine->screenshot("item_detail_lines_" + at()).empty());
}

// Each test of the suite runs once per pair, at 1280×720 and at 1600×900.
INSTANTIATE_TEST_SUITE_P(WindowSizes, ItemDetailAtSize,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1600, 900)));

} // namespace
