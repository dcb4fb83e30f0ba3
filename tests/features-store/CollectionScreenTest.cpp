// The collection's pages on the generated art: the card grid with collected
// and greyed cards, a redeemed set, the reward slots, the set tabs and their
// marker, the enter animation, the card detail with its stars or its voice,
// and the touch below the frame that closes the panel.

#include "CollectionFixture.h"

#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/ui/UIScrollView.h"
#include "widgets/AboveLayer.h"
#include "widgets/ButtonEx.h"

#include <gtest/gtest.h>

#include <string>

using namespace cocos2d;
using namespace collectiontest;
namespace cb = CollectionBehaviours;

namespace {

// Adds the helpers that open the panel on a set and read a card's stamp and pixels.
class CollectionScreenTest : public CollectionTest {
protected:
    // Shown on set `setId` with the cards grown.
    void open(uint8_t setId)
    {
        // wait(1.0f) is 25 frames, enough for the cards to grow to their full scale of 0.6.
        panel->show(true);
        panel->selectSet(setId);
        wait(1.0f);
    }
    // The content of a card button (picture, name, stamp, count).
    static bool hasStamp(ui::Button* card)
    {
        // Only a ButtonEx with a content node can carry the stamp. The match is by sprite-frame
        // pointer against the cached "collected.png" frame.
        auto* button = dynamic_cast<ButtonEx*>(card);
        if (!button || !button->getContentNode()) return false;
        for (Node* child : button->getContentNode()->getChildren()) {
            auto* sprite = dynamic_cast<Sprite*>(child);
            if (sprite && sprite->getSpriteFrame() &&
                sprite->getSpriteFrame() == SpriteFrameCache::getInstance()->getSpriteFrameByName("collected.png"))
                return true;
        }
        return false;
    }
    // A point of the card's own background, clear of its picture and labels.
    Color4B cardBackgroundPixel(ui::Button* card)
    {
        // Redraw first, so the pixel shows the current tint; (16, 130) is in the card's local
        // space.
        qptest::redraw(*engine);
        return engine->pixelAt(card->convertToWorldSpace(Vec2(16, 130)));
    }
};

TEST_F(CollectionScreenTest, CollectedCardsCarryTheStampAndTheirCountAndTheRestAreGreyed)
{
    // Set 2 gets a card owned at 2, one listed at 0, and one not listed.
    ASSERT_TRUE(reply(400, cb::cardList({{11, 2}, {12, 0}})));
    ASSERT_TRUE(reply(401, cb::setStates({{3, 2}})));
    open(2);

    ASSERT_EQ(panel->getCardButtons().size(), 3u);
    ui::Button* owned = panel->getCardButton(11);
    ui::Button* listedAtZero = panel->getCardButton(12);
    ui::Button* missing = panel->getCardButton(13);
    EXPECT_TRUE(hasStamp(owned));
    EXPECT_TRUE(hasStamp(listedAtZero)) << "listed, whatever its count";
    EXPECT_FALSE(hasStamp(missing));
    Label* count = qptest::findLabel(owned, "x2");
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, count));
    EXPECT_EQ(qptest::findLabel(listedAtZero, "x0"), nullptr) << "counts only on owned cards";
    // Only the missing card is tinted to 210. A bright channel of 255 is expected near 255 * 210 /
    // 255 = 210, within 4.
    EXPECT_EQ(missing->getColor(), Color3B(210, 210, 210));
    EXPECT_EQ(owned->getColor(), Color3B::WHITE);
    const Color4B bright = cardBackgroundPixel(owned);
    const Color4B grey = cardBackgroundPixel(missing);
    EXPECT_TRUE(qptest::colorNear(
        grey, Color4B(uint8_t(bright.r * 210 / 255), uint8_t(bright.g * 210 / 255), uint8_t(bright.b * 210 / 255), 255),
        4))
        << "the greyed card is drawn darker";

    // Only card 11 has a count above 0, so 1 of 3.
    EXPECT_EQ(panel->getOwnedLabel()->getString(), "1 / 3");
    EXPECT_TRUE(qptest::textDrawn(*engine, panel->getOwnedLabel()));
    EXPECT_EQ(panel->getStatusFrame(), "incomplete.png");
    EXPECT_EQ(panel->getStatusLabel()->getString(), "");
    EXPECT_EQ(panel->getSourceLabel()->getString(), "来源2");
    EXPECT_TRUE(qptest::textDrawn(*engine, panel->getTitleLabel()));
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, missing, centreOf(missing)));
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    engine->screenshot("collection-set-cards");

    // Set 3 was redeemed twice. Its cards are all stamped although none are held, and the status
    // shows the count of 2.
    panel->selectSet(3);
    wait(1.0f);
    for (ui::Button* card : panel->getCardButtons()) EXPECT_TRUE(hasStamp(card)) << "set 3 was redeemed";
    EXPECT_EQ(panel->getStatusFrame(), "achieved.png");
    EXPECT_EQ(panel->getStatusLabel()->getString(), "2次");
    EXPECT_TRUE(qptest::textDrawn(*engine, panel->getStatusLabel()));
    EXPECT_EQ(panel->getOwnedLabel()->getString(), "0 / 3");
    engine->screenshot("collection-redeemed-set");
}

TEST_F(CollectionScreenTest, TheGridIsFourHundredTenHighForNineCardsAndGrowsARowForTheTenth)
{
    // Nine cards fill two rows in a 410-high view.
    open(4);
    std::vector<ui::Button*> cards = panel->getCardButtons();
    ASSERT_EQ(cards.size(), 9u);
    EXPECT_FLOAT_EQ(panel->getCardView()->getInnerContainerSize().height, 410);
    for (size_t i = 0; i < cards.size(); ++i) {
        EXPECT_FLOAT_EQ(cards[i]->getPositionY(), i < 5 ? 311 : 99) << "card " << i;
        EXPECT_FLOAT_EQ(cards[i]->getPositionX(), 67 + 150 * float(i % 5)) << "card " << i;
        EXPECT_FLOAT_EQ(cards[i]->getScale(), 0.6f) << "grown";
    }

    panel->selectSet(5);
    engine->step(1);
    cards = panel->getCardButtons();
    ASSERT_EQ(cards.size(), 10u);
    EXPECT_FLOAT_EQ(panel->getCardView()->getInnerContainerSize().height, 622);
    // In 622, row 0 sits at 622 - 99 = 523, and card 9, in row 1, at 311.
    EXPECT_FLOAT_EQ(cards[0]->getPositionY(), 523);
    EXPECT_FLOAT_EQ(cards[9]->getPositionY(), 311);
    // After one frame the tenth card is still below 0.6, since the cards grow in order.
    EXPECT_LT(cards[9]->getScale(), 0.6f) << "the last card grows last";
    wait(1.0f);
    EXPECT_FLOAT_EQ(cards[9]->getScale(), 0.6f);
    Label* firstName = qptest::findLabel(cards[0], "卡41");
    ASSERT_NE(firstName, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, firstName)) << "the view starts at its top";

    // Set 6 has a card but no row, so the grid, the labels and the reward slots are all empty.
    panel->selectSet(6);
    EXPECT_TRUE(panel->getCardButtons().empty()) << "a set without a row shows no cards";
    EXPECT_EQ(panel->getOwnedLabel()->getString(), "");
    EXPECT_EQ(panel->getSourceLabel()->getString(), "");
    EXPECT_EQ(panel->getRewardButton(0)->getTag(), 0);
}

TEST_F(CollectionScreenTest, RewardSlotsShowFourAndBlankTheRestAndOnlyFilledOnesOpenTheDetail)
{
    // Set 1 has five rewards, but only four slots are filled, in table order.
    open(1);
    const uint32_t fourOfFive[] = {CollectionModel::kGoldItem, CollectionModel::kSilverItem,
                                   CollectionModel::kExperienceItem, CollectionModel::kLovelinessItem};
    const char* amounts[] = {"x10", "x20", "x30", "x40"};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(uint32_t(panel->getRewardButton(k)->getTag()), fourOfFive[k]) << "slot " << k;
        EXPECT_EQ(panel->getRewardLabel(k)->getString(), amounts[k]);
        EXPECT_EQ(panel->getRewardFrame(k), ItemManager::getItemImageName(fourOfFive[k]));
    }
    EXPECT_TRUE(qptest::textDrawn(*engine, panel->getRewardLabel(3)));
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, panel->getRewardIcon(0), panel->getRewardIcon(0)->getPosition()));
    engine->screenshot("collection-rewards");

    // Going from four rewards to two shows that the unused slots are cleared rather than left
    // over.
    panel->selectSet(2); // four rewards
    panel->selectSet(3); // two
    EXPECT_EQ(uint32_t(panel->getRewardButton(0)->getTag()), CollectionModel::kSilverItem);
    EXPECT_EQ(uint32_t(panel->getRewardButton(1)->getTag()), CollectionModel::kExperienceItem);
    for (int k = 2; k < 4; ++k) {
        EXPECT_EQ(panel->getRewardButton(k)->getTag(), 0) << "slot " << k;
        EXPECT_EQ(panel->getRewardFrame(k), "blank.png");
        EXPECT_EQ(panel->getRewardLabel(k)->getString(), "");
    }

    press(panel->getRewardButton(3));
    EXPECT_FALSE(itemInfo->isVisible()) << "a blank slot opens nothing";
    press(panel->getRewardButton(0));
    EXPECT_TRUE(itemInfo->isVisible());
    EXPECT_EQ(itemInfo->getNameLabel()->getString(), "银两");
    // Each of the two presses records sound 8, the blank slot's included.
    EXPECT_EQ(sounds, (std::vector<uint16_t>{8, 8}));
}

TEST_F(CollectionScreenTest, ATabPressKeepsTheSetListWhereItIsAndSelectSetScrollsIt)
{
    open(8);
    EXPECT_TRUE(panel->getTabMarker()->isVisible());
    ui::ScrollView* list = panel->getSetList();
    const float top = list->getInnerContainerPosition().y;
    // Tab tags are 10000 plus the set id, so the seventh tab carries 10007.
    ui::Button* tab7 = panel->getSetTabs()[6];
    ASSERT_EQ(tab7->getTag(), 10007);
    press(tab7);
    EXPECT_EQ(panel->model().selectedSet(), 7);
    // The selected tab is shown by disabling it.
    EXPECT_FALSE(tab7->isEnabled()) << "the selected look";
    EXPECT_TRUE(panel->getSetTabs()[7]->isEnabled());
    EXPECT_EQ(panel->getTabMarker()->getPosition(), tab7->getPosition());
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, top) << "a tab press does not scroll";

    panel->selectSet(1);
    // Set 1's percent is 100, which puts the inner container at y 0.
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0) << "set 1 at the bottom";
    EXPECT_EQ(panel->getTabMarker()->getPosition(), panel->getSetTabs()[0]->getPosition());
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, panel->getTabMarker(), centreOf(panel->getSetTabs()[0])));
    panel->selectSet(8);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, top) << "set 8 at the top";

    // Hiding the panel hides the marker and resets the selection to 8.
    panel->show(false);
    EXPECT_FALSE(panel->getTabMarker()->isVisible());
    EXPECT_EQ(panel->model().selectedSet(), 8);
}

TEST_F(CollectionScreenTest, TheTabsSlideInAndTheMarkerLandsOnTheLastTab)
{
    // The show, hide and show sequence before the animation shows that a repeated show does not
    // break the enter animation.
    panel->show(true);
    panel->show(false);
    panel->show(true);
    panel->playEnterAnimation();
    EXPECT_FALSE(panel->getTabMarker()->isVisible());
    engine->step(5);
    const std::vector<ui::Button*>& tabs = panel->getSetTabs();
    EXPECT_LT(tabs[7]->getPositionY(), 93 + 186 * 7) << "still sliding";
    EXPECT_LT(tabs[0]->getPositionY(), 93);
    wait(2.0f);
    // Tab b ends at 93 + 186 * b, so tabs[7] ends at 1395.
    for (size_t b = 0; b < tabs.size(); ++b) EXPECT_FLOAT_EQ(tabs[b]->getPositionY(), 93 + 186 * float(b));
    EXPECT_TRUE(panel->getTabMarker()->isVisible());
    EXPECT_EQ(panel->getTabMarker()->getPosition(), tabs[7]->getPosition());
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, panel->getTabMarker(), centreOf(tabs[7])));
}

TEST_F(CollectionScreenTest, TouchingACardOpensItsDetailWithStarsOrWithItsVoiceForSetEight)
{
    open(2);
    // Card 12 is listed at 0, so it still opens the detail, with stars and sound 8.
    press(panel->getCardButton(12));
    AboveLayer* detail = panel->getDetailLayer();
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->isVisible());
    EXPECT_EQ(panel->getDetailNameLabel()->getString(), "卡12");
    EXPECT_EQ(panel->getDetailCategoryLabel()->getString(), "类别：第2套");
    EXPECT_NE(panel->getDetailCard()->getChildByName(CollectionPanel::kStarsName), nullptr);
    EXPECT_EQ(sounds, (std::vector<uint16_t>{8}));
    engine->step(3);
    EXPECT_TRUE(qptest::textDrawn(*engine, panel->getDetailNameLabel()));
    EXPECT_TRUE(qptest::textDrawn(*engine, panel->getDetailCategoryLabel()));
    // (480, 360) is a point inside the detail card.
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, panel->getDetailCard(), Vec2(480, 360)));
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, detail));
    engine->screenshot("collection-card-detail");

    // The detail takes every touch inside the frame: the tabs beside it do not answer.
    engine->click(centreOf(panel->getSetTabs()[2]));
    engine->step();
    // The set stays 2 and no sound is added.
    EXPECT_EQ(panel->model().selectedSet(), 2);
    EXPECT_EQ(sounds, (std::vector<uint16_t>{8}));
    press(panel->getDetailCloseButton());
    EXPECT_FALSE(detail->isVisible());

    panel->selectSet(8);
    wait(1.0f);
    sounds.clear();
    // Sound 8 for the press, then the card's voice. Set 8's cards carry a voice instead of stars.
    press(panel->getCardButton(75));
    EXPECT_EQ(sounds, (std::vector<uint16_t>{8, 51})) << "voice 47 + (75 - 71)";
    EXPECT_EQ(panel->getDetailCard()->getChildByName(CollectionPanel::kStarsName), nullptr);
    press(panel->getDetailCloseButton());

    panel->selectSet(2);
    wait(1.0f);
    sounds.clear();
    // The same detail is reused, and the stars come back for a set other than 8.
    press(panel->getCardButton(11));
    EXPECT_EQ(sounds, (std::vector<uint16_t>{8}));
    EXPECT_NE(panel->getDetailCard()->getChildByName(CollectionPanel::kStarsName), nullptr) << "stars again";

    panel->show(false);
    EXPECT_FALSE(detail->isVisible()) << "hiding the panel hides the detail";
}

TEST_F(CollectionScreenTest, TheRedeemButtonToastsForAnIncompleteSetAndSendsForACompleteOne)
{
    open(3);
    // Card 23 is missing from set 3.
    ASSERT_TRUE(reply(400, cb::cardList({{21, 1}, {22, 1}})));
    press(panel->getRedeemButton());
    EXPECT_TRUE(shownText(panel, "您尚未收集齐本系列藏品！"));
    EXPECT_TRUE(plaza.sent.empty());
    engine->screenshot("collection-incomplete-toast");

    // Gaining card 23 through sub 405 completes the set, with no new card list.
    ASSERT_TRUE(reply(405, cb::cardGained(23, 1)));
    press(panel->getRedeemButton());
    EXPECT_EQ(plaza.sent, (std::vector<SentRequest>{{12, 402, {0x04, 0x03, 0x02, 0x01, 3}}}));
    // Each of the two redeem presses records sound 8.
    EXPECT_EQ(sounds, (std::vector<uint16_t>{8, 8}));
}

TEST_F(CollectionScreenTest, TheCloseButtonClosesThroughThePlaza)
{
    open(8);
    // The close goes through the plaza as switch 0; SwitchingPlaza then hides the panel.
    press(panel->getCloseButton());
    EXPECT_EQ(plaza.switches, (std::vector<int>{0}));
    EXPECT_FALSE(panel->isVisible());
}

class TallCollectionScreenTest : public CollectionScreenTest {
protected:
    // A 960-high design leaves room below the panel's frame for a touch to land outside it.
    int windowHeight() const override { return 960; }
};

TEST_F(TallCollectionScreenTest, ATouchBelowTheFrameClosesThePanelAndOneInsideDoesNot)
{
    open(8);
    // The frame's bottom edge is at y 120, so y 300 is inside it and y 60 is below it.
    EXPECT_FLOAT_EQ(panel->panelBottom(), 120);
    engine->click(Vec2(640, 300)); // the card area's frame, inside
    engine->step();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(plaza.switches.empty());
    engine->screenshot("collection-tall-design");

    engine->click(Vec2(640, 60));
    engine->step();
    EXPECT_EQ(plaza.switches, (std::vector<int>{0}));
    EXPECT_FALSE(panel->isVisible());
}

} // namespace
