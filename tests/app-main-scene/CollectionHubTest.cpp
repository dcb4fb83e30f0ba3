// The card collection in the plaza against the loopback plaza server, on
// the generated catalogue and art: the collection building opens it with the
// tabs sliding in and asks for the cards, the answers show collected and
// greyed cards, a card opens its detail, a set is redeemed, the item detail
// popup leads to a card's set, and the close button and the plaza close it.

#include "PlazaHubFixture.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "features/store/CollectionPanel.h"
#include "features/store/ItemInfoPanel.h"
#include "tests/server/CollectionBehaviours.h"
#include "widgets/AboveLayer.h"
#include "widgets/AwardPanel.h"
#include "widgets/PopupMessage.h"

#include <gtest/gtest.h>

using namespace plazahub;
using namespace cocos2d;
namespace cb = CollectionBehaviours;

namespace {

// The four bytes sent as the payload of 12/400, in hex. The redeem test expects 12/402 to carry
// them followed by one set byte, so "4d000000" + "07" makes five bytes.
const std::string kCollectionOwnHex = "4d000000"; // 77

// Every test builds the plaza over the base fixture's loopback plaza server, with the built art
// and the unique item catalogue loaded and the server already primed with the collection answer.
class CollectionHubTest : public PlazaHubTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first. A fatal failure in any SetUp keeps gtest from running the
        // test body.
        PlazaHubTest::SetUp();
        ASSERT_TRUE(restest::useBuiltResources());
        ASSERT_TRUE(global->itemManager.loadUniqueItems());
        // Set 7 (cards 61..70) lacks card 70; set 8 (71..79) holds card 71; set 2 was redeemed once.
        cb::answerCollection(plazaServer,
                             {{61, 2}, {62, 1}, {63, 1}, {64, 1}, {65, 1}, {66, 1}, {67, 1}, {68, 1}, {69, 0}, {71, 1}},
                             {{2, 1}});
    }

    // The plaza entered, with its collection.
    CollectionPanel* enterPlaza()
    {
        if (!makePlaza()) return nullptr;
        CollectionPanel* collection = plaza->getCollectionPanel();
        // The panel's sound hook is replaced so each played sound index is recorded in `sounds`
        // instead. The detail test reads them from there.
        collection->soundEffect = [this](uint16_t index) { sounds.push_back(index); };
        return collection;
    }
    // Returns the middle of the node's content box in world coordinates. For a 100 x 40 button,
    // (50, 20) is converted.
    static Vec2 centreOf(Node* node)
    {
        const Size size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
    // Clicks the node's centre, then steps one frame so the click's handlers have run before the
    // caller's next check. A null node records a fatal failure and returns without clicking.
    void press(Node* node, const qptest::WaitSite& site = {})
    {
        ASSERT_NE(node, nullptr);
        engine->clickOn(node, centreOf(node), site);
        engine->step();
    }
    // Keeps the transcript lines of main command 12 in both directions. The leading space in "
    // 12/" ties the match to the start of the main number.
    Lines collectionTranscript()
    {
        Lines lines;
        for (const std::string& line : plazaServer.transcript())
            if (line.find(" 12/") != std::string::npos) lines.push_back(line);
        return lines;
    }
    // The building on the map, then the replies through the pump.
    bool openFromTheMap(CollectionPanel* collection)
    {
        // Returns false if the panel is not shown after the press. Otherwise it waits until both
        // primed answers have reached the model: set 2's redeem count and card 71's count.
        press(plaza->map().getMapButton(5));
        return collection->isVisible() &&
            settle([&] { return collection->model().redeemCount(2) == 1 && collection->getCardCount(71) == 1; });
    }

    // The sound indices in play order, filled by the hook set in enterPlaza. A test clears them
    // before the press it checks.
    std::vector<uint16_t> sounds;
};

TEST_F(CollectionHubTest, TheBuildingOpensTheCollectionWithTheTabsSlidingInAndShowsSetEight)
{
    CollectionPanel* collection = enterPlaza();
    ASSERT_NE(collection, nullptr);
    press(plaza->map().getMapButton(5));
    ASSERT_TRUE(collection->isVisible());
    EXPECT_EQ(plaza->getCurrentPanel(), PlazaPanelId::Collection);
    const std::vector<ui::Button*>& tabs = collection->getSetTabs();
    // Settled tabs rest at y = 93 + 186 × index. The last tab (index 7) would rest at 1395, so
    // right after the press it is still below that.
    EXPECT_LT(tabs.back()->getPositionY(), 93 + 186 * 7) << "sliding in";
    EXPECT_FALSE(collection->getTabMarker()->isVisible());

    ASSERT_TRUE(settle([&] { return collection->model().redeemCount(2) == 1; }));
    // One four-byte 12/400 goes out and two replies come back. There is no other collection
    // traffic.
    EXPECT_EQ(collectionTranscript(), (Lines{"C>S 12/400 (4)", "S>C 12/400 (40)", "S>C 12/401 (32)"}));
    EXPECT_EQ(requests(plazaServer).back(), "12/400 " + kCollectionOwnHex);

    // Two seconds lets the slide finish. Then every tab is at its resting height, and the marker
    // shows over the last tab.
    wait(2.0f);
    for (size_t b = 0; b < tabs.size(); ++b) EXPECT_FLOAT_EQ(tabs[b]->getPositionY(), 93 + 186 * float(b));
    EXPECT_TRUE(collection->getTabMarker()->isVisible());
    EXPECT_EQ(collection->getTabMarker()->getPosition(), tabs.back()->getPosition());

    // Opened from the map, set 8 is selected. Its nine cards show with only 71 held, so the label
    // reads "1 / 9" and the others are greyed at 210.
    EXPECT_EQ(collection->model().selectedSet(), 8);
    ASSERT_EQ(collection->getCardButtons().size(), 9u);
    EXPECT_EQ(collection->getCardButton(71)->getColor(), Color3B::WHITE);
    EXPECT_EQ(collection->getCardButton(72)->getColor(), Color3B(210, 210, 210)) << "greyed";
    EXPECT_EQ(collection->getOwnedLabel()->getString(), "1 / 9");
    EXPECT_TRUE(qptest::textDrawn(*engine, collection->getOwnedLabel()));
    EXPECT_TRUE(qptest::textDrawn(*engine, collection->getTitleLabel()));
    EXPECT_TRUE(qptest::textDrawn(*engine, collection->getSourceLabel()));
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    engine->screenshot("collection-hub-set8");

    // Tab index 6 is set 7. Cards 61..68 are held, 69 is listed at 0 and 70 is absent, which gives
    // "8 / 10". Card 61's count of 2 draws "x2".
    press(collection->getSetTabs()[6]);
    wait(1.0f);
    EXPECT_EQ(collection->model().selectedSet(), 7);
    EXPECT_EQ(collection->getOwnedLabel()->getString(), "8 / 10") << "card 69 is listed at 0";
    ui::Button* owned = collection->getCardButton(61);
    ASSERT_NE(owned, nullptr);
    Label* count = qptest::findLabel(owned, "x2");
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, count));
    EXPECT_EQ(collection->getCardButton(70)->getColor(), Color3B(210, 210, 210));
    engine->screenshot("collection-hub-set7");

    // Closing with the button also clears the plaza's current panel.
    press(collection->getCloseButton());
    EXPECT_FALSE(collection->isVisible());
    EXPECT_EQ(plaza->getCurrentPanel(), PlazaPanelId::None);
}

TEST_F(CollectionHubTest, ACardOpensItsDetailAndSetEightsCardsSpeak)
{
    CollectionPanel* collection = enterPlaza();
    ASSERT_NE(collection, nullptr);
    ASSERT_TRUE(openFromTheMap(collection));
    wait(2.0f);

    sounds.clear();
    press(collection->getCardButton(73));
    AboveLayer* detail = collection->getDetailLayer();
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->isVisible());
    EXPECT_EQ(sounds, (std::vector<uint16_t>{8, 49})) << "the button, then voice3";
    // A set-8 card's detail has no stars child, while card 61 of set 7 later has one.
    EXPECT_EQ(collection->getDetailCard()->getChildByName(CollectionPanel::kStarsName), nullptr);
    // The name label is compared with the catalogue entry rather than a fixed string.
    const tagUniqueItemInfo* card = global->itemManager.getItemInfo(0x04080049);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(collection->getDetailNameLabel()->getString(), card->itemName);
    EXPECT_EQ(collection->getDetailCategoryLabel()->getString(), "类别：棋语九章");
    EXPECT_TRUE(qptest::textDrawn(*engine, collection->getDetailNameLabel()));
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, collection->getDetailCard(), Vec2(480, 360)));
    engine->screenshot("collection-hub-card-detail");

    // The detail is closed before the tab changes. The same detail layer is reused for card 61, so
    // the earlier pointer is checked again.
    press(collection->getDetailCloseButton());
    press(collection->getSetTabs()[6]); // set 7
    wait(1.0f);
    press(collection->getCardButton(61));
    EXPECT_TRUE(detail->isVisible());
    EXPECT_NE(collection->getDetailCard()->getChildByName(CollectionPanel::kStarsName), nullptr);
    engine->step(5);
    engine->screenshot("collection-hub-card-stars");
}

TEST_F(CollectionHubTest, RedeemingASetFromTheToastToTheRewardPopup)
{
    CollectionPanel* collection = enterPlaza();
    ASSERT_NE(collection, nullptr);
    // A refusal is registered first, so the first 12/402 that reaches the server is refused. A
    // later answerRedeem replaces it.
    cb::answerRedeem(plazaServer, cb::redeemRefused(u"今日兑换次数已用完"));
    tagGlobalUserData& own = global->globalUserInfo.user();
    // Known starting values make the reward checkable: gold 5 + 30 = 35, experience 0 + 1000,
    // prestige 0 + 100 and charm 1 + 100 = 101.
    own.gold = 5;
    own.experience = 0;
    own.prestige = 0;
    own.charm = 1;
    ASSERT_TRUE(openFromTheMap(collection));
    wait(2.0f);
    press(collection->getSetTabs()[6]);

    // Set 7 is incomplete, so the press only shows a local toast. The 100 ms wait gives any stray
    // 12/402 time to arrive before checking that none did.
    press(collection->getRedeemButton());
    Label* toast = qptest::findLabel(collection, "您尚未收集齐本系列藏品！");
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, toast));
    settleFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(plazaServer.received(12, 402).empty());

    // The server reports the last card won elsewhere.
    plazaServer.send(12, 405, cb::cardGained(70, 1));
    // After 12/405 brings card 70, the label reads "9 / 10", with card 69 still counted as missing
    // at 0.
    ASSERT_TRUE(settle([&] { return collection->getCardCount(70) == 1; }));
    wait(1.0f);
    EXPECT_EQ(collection->getOwnedLabel()->getString(), "9 / 10");

    // Refused first: the server's words, and the cards stay.
    press(collection->getRedeemButton());
    // The popup is added to the scene, not the panel, so it is looked for among the scene's
    // children.
    auto boxShown = [&] {
        for (Node* child : scene->getChildren()) // queued on the scene
            if (dynamic_cast<PopupMessage*>(child)) return true;
        return false;
    };
    ASSERT_TRUE(settle(boxShown));
    wait(0.5f); // the box scales in
    EXPECT_TRUE(qptest::textDrawn(*engine, qptest::findLabel(scene, "今日兑换次数已用完")));
    EXPECT_EQ(collection->getCardCount(61), 2u);
    EXPECT_EQ(collection->model().redeemCount(7), 0);
    engine->screenshot("collection-hub-refused");
    Node* ok = nullptr;
    // Walks up from the message label to its PopupMessage and takes the OK item by tag from its
    // button menu. If none is found, press fails on null.
    for (Node* node = qptest::findLabel(scene, "今日兑换次数已用完"); node && !ok; node = node->getParent())
        if (auto* box = dynamic_cast<PopupMessage*>(node))
            ok = box->getButtonMenu()->getChildByTag(PopupLayer::kResultOk);
    press(ok);
    wait(0.5f);

    cb::answerRedeem(plazaServer, cb::redeemed(7, 30, 0, 1000, 100, 100));
    press(collection->getRedeemButton());
    ASSERT_TRUE(settle([&] { return collection->model().redeemCount(7) == 1; }));
    EXPECT_EQ(requests(plazaServer).back(), "12/402 " + kCollectionOwnHex + "07") << "5 bytes";
    // The refused attempt is 12/402 answered by 12/404 (68). The accepted one is 12/402 answered
    // by 12/403 (17).
    EXPECT_EQ(collectionTranscript(),
              (Lines{"C>S 12/400 (4)", "S>C 12/400 (40)", "S>C 12/401 (32)", "S>C 12/405 (4)", "C>S 12/402 (5)",
                     "S>C 12/404 (68)", "C>S 12/402 (5)", "S>C 12/403 (17)"}));

    // Redeeming takes one of each card in the set: 61 goes from 2 to 1, and 62 (held once) is
    // gone.
    EXPECT_EQ(collection->getCardCount(61), 1u) << "two less one";
    EXPECT_FALSE(collection->model().owns(62));
    EXPECT_FALSE(collection->model().owns(69)) << "listed at 0: removed, not wrapped";
    EXPECT_EQ(collection->getCardCount(71), 1u) << "set 8 keeps its card";
    EXPECT_EQ(own.gold, 35u);
    EXPECT_EQ(own.experience, 1000u);
    EXPECT_EQ(own.prestige, 100u);
    EXPECT_EQ(own.charm, 101u);
    // The award popup lists gold, experience, popularity and loveliness in that order, while the
    // panel's slots 2 and 3 hold loveliness and popularity.
    AwardPanel* award = plaza->getAwardPanel();
    EXPECT_TRUE(award->isVisible());
    std::vector<uint32_t> shown;
    for (const AwardPanel::AwardListItem& item : award->getAwardItems())
        shown.push_back(uint32_t(item.button->getTag()));
    EXPECT_EQ(shown,
              (std::vector<uint32_t>{CollectionModel::kGoldItem, CollectionModel::kExperienceItem,
                                     CollectionModel::kPopularityItem, CollectionModel::kLovelinessItem}))
        << "the popup's order: popularity before loveliness";
    EXPECT_EQ(uint32_t(collection->getRewardButton(2)->getTag()), CollectionModel::kLovelinessItem)
        << "the slots keep the table's order";
    EXPECT_EQ(uint32_t(collection->getRewardButton(3)->getTag()), CollectionModel::kPopularityItem);
    wait(1.0f);
    // A second after the reward, the status shows the achieved frame and a redeem count of one.
    EXPECT_EQ(collection->getStatusFrame(), "achieved.png");
    EXPECT_EQ(collection->getStatusLabel()->getString(), "1次");
    engine->screenshot("collection-hub-redeemed");
}

TEST_F(CollectionHubTest, TheItemDetailPopupLeadsToTheCardsSet)
{
    CollectionPanel* collection = enterPlaza();
    ASSERT_NE(collection, nullptr);
    ItemInfoPanel* details = plaza->getItemInfoPanel();
    // The item popup is opened before the collection ever was, so its link alone must show the
    // panel, select set 3 and send the first 12/400.
    ASSERT_NE(details->showItem(0x04030015), nullptr); // card 21 of set 3
    wait(0.5f);
    EXPECT_EQ(details->getLinkButton()->getTitleText(), "查看收藏");
    press(details->getLinkButton());
    EXPECT_FALSE(details->isVisible());
    EXPECT_TRUE(collection->isVisible());
    EXPECT_EQ(plaza->getCurrentPanel(), PlazaPanelId::Collection);
    EXPECT_EQ(collection->model().selectedSet(), 3);
    EXPECT_TRUE(collection->getTabMarker()->isVisible());
    // Tab index 2 is set 3. The selected tab carries the marker and is disabled.
    EXPECT_EQ(collection->getTabMarker()->getPosition(), collection->getSetTabs()[2]->getPosition());
    EXPECT_FALSE(collection->getSetTabs()[2]->isEnabled());
    ASSERT_TRUE(settle([&] { return !plazaServer.received(12, 400).empty(); }));
    ASSERT_TRUE(settle([&] { return collection->model().redeemCount(2) == 1; }));
    EXPECT_NE(collection->getCardButton(21), nullptr);
    // No card of set 3 is held in the primed answer, so the label reads "0 / 10".
    EXPECT_EQ(collection->getOwnedLabel()->getString(), "0 / 10");
}

} // namespace
