// The collection's replies (plaza main 12) with a card catalogue of the
// test's own: what each does to the owned cards, the redeem counts, the
// player's counters and the popups, the sizes it refuses, cards won before
// the panel was ever shown, and the redeem button's check and request.

#include "CollectionFixture.h"

#include "engine/2d/Label.h"
#include "widgets/PopupMessage.h"

#include <gtest/gtest.h>

#include <string>

using namespace cocos2d;
using namespace collectiontest;
namespace cb = CollectionBehaviours;

namespace {

using CollectionReplyTest = CollectionTest;

TEST_F(CollectionReplyTest, RepliesOfTheWrongSizeAreRefusedAndChangeNothing)
{
    // These two accepted replies set a known state, so the refusals that follow can be checked for
    // leaving it untouched.
    ASSERT_TRUE(reply(400, cb::cardList({{11, 2}})));
    ASSERT_TRUE(reply(401, cb::setStates({{2, 1}})));
    user.user().gold = 5;

    struct Case {
        uint16_t sub, size;
    };
    // Each size sits next to an accepted one, such as the 68-byte body of 404 that the refusal
    // test builds. Sub 400 refuses 3 and 6 bytes but accepts 0.
    const Case refused[] = {{400, 6}, {400, 3},  {401, 0},  {401, 31}, {401, 33}, {403, 16}, {403, 18},
                            {404, 0}, {404, 67}, {404, 69}, {405, 0},  {405, 3},  {405, 5},  {405, 8}};
    // At 80 bytes the body is long enough for every size tried, so only the length passed decides.
    const std::vector<uint8_t> body(80, 0x01);
    for (const Case& c : refused)
        EXPECT_FALSE(panel->onCollectionMessage(c.sub, body.data(), c.size)) << c.sub << " with " << c.size;
    EXPECT_EQ(panel->model().cards().size(), 1u);
    EXPECT_EQ(panel->getCardCount(11), 2u);
    EXPECT_EQ(panel->model().redeemCount(2), 1);
    EXPECT_EQ(panel->model().redeemCount(1), 0);
    EXPECT_EQ(user.user().gold, 5u);
    EXPECT_TRUE(queueScene->queued.empty());
    EXPECT_FALSE(award->isVisible());

    // Sub 402 is accepted at any size and does nothing, as does an unknown sub.
    for (uint16_t size : {0, 5, 80}) EXPECT_TRUE(panel->onCollectionMessage(402, body.data(), size)) << "402 ignored";
    EXPECT_TRUE(panel->onCollectionMessage(406, body.data(), 3)) << "other subs ignored";
    EXPECT_EQ(panel->getCardCount(11), 2u);
}

TEST_F(CollectionReplyTest, TheCardListReplacesTheOwnedCardsAndTheFirstOfADuplicateStays)
{
    ASSERT_TRUE(reply(400, cb::cardList({{11, 2}, {12, 1}})));
    // An empty 400 body is accepted and clears the cards, rather than being refused.
    ASSERT_TRUE(reply(400, {}));
    EXPECT_TRUE(panel->model().cards().empty()) << "0 bytes: no cards";

    // For card 7, the first entry (count 2) is kept and the later count 5 is dropped, so two cards
    // remain.
    ASSERT_TRUE(reply(400, cb::cardList({{7, 2}, {8, 1}, {7, 5}})));
    EXPECT_EQ(panel->getCardCount(7), 2u);
    EXPECT_EQ(panel->getCardCount(8), 1u);
    EXPECT_EQ(panel->model().cards().size(), 2u);
}

TEST_F(CollectionReplyTest, SetStatesSkipIdsOutsideOneToEightAndZeroTheSetsNotListed)
{
    ASSERT_TRUE(reply(401, cb::setStates({{1, 3}, {2, 4}, {8, 5}})));
    // Each 401 replaces all counts. Sets 1 and 2 are not listed and fall to 0, ids 0 and 9 are
    // skipped, and set 8 goes from 5 to 1.
    ASSERT_TRUE(reply(401, cb::setStates({{0, 9}, {9, 9}, {3, 2}, {8, 1}})));
    const uint16_t expected[9] = {0, 0, 0, 2, 0, 0, 0, 0, 1};
    for (uint8_t setId = 0; setId <= 8; ++setId)
        EXPECT_EQ(panel->model().redeemCount(setId), expected[setId]) << "set " << int(setId);
}

// The 403 reply: the cards of the set, its redeem count, the player's
// counters and the reward popup.
TEST_F(CollectionReplyTest, ARedemptionLowersTheSetsCardsAndShowsItsRewardsInThePopupOrder)
{
    using CM = CollectionModel;
    struct Case {
        const char* name;
        Bytes body;
        std::vector<uint32_t> shown;
        bool levelUp;
        uint16_t redeemCount;
        bool cardsLowered;
    };
    const Case cases[] = {
        {"set 3, negative gold, level up",
         cb::redeemed(3, -5, 30, 20, 6, 7),
         {CM::kSilverItem, CM::kExperienceItem, CM::kPopularityItem, CM::kLovelinessItem},
         true,
         1,
         true},
        {"every reward, same level",
         cb::redeemed(3, 1, 2, 3, 4, 5),
         {CM::kGoldItem, CM::kSilverItem, CM::kExperienceItem, CM::kPopularityItem, CM::kLovelinessItem},
         false,
         1,
         true},
        {"set 9: rewards only", cb::redeemed(9, 0, 0, 0, 0, 7), {CM::kPopularityItem}, false, 0, false},
    };
    // Every round resets the redeem counts (empty 401), the cards, the counters and the award
    // popup, so no case sees the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(reply(401, cb::setStates({})));
        // Cards 21 to 23 are set 3's; 11 belongs to set 2 and 999 to no set.
        ASSERT_TRUE(reply(400, cb::cardList({{21, 1}, {22, 2}, {23, 0}, {11, 4}, {999, 1}})));
        tagGlobalUserData& own = user.user();
        own.gold = 100;
        own.silver = 200;
        own.experience = 90; // level 2 begins at 100
        own.prestige = 1;
        own.charm = 2;
        award->show(false);

        ASSERT_TRUE(reply(403, c.body));

        // A set-3 redemption lowers each of its cards by one. A card at 1 or 0 is removed, so 23
        // does not wrap to 65535.
        if (c.cardsLowered) {
            EXPECT_FALSE(panel->model().owns(21)) << "count 1 leaves";
            EXPECT_EQ(panel->getCardCount(22), 1u) << "count 2 becomes 1";
            EXPECT_FALSE(panel->model().owns(23)) << "count 0 leaves rather than wrapping";
        } else {
            // Redeeming set 9, outside 1 to 8, applies the rewards but leaves all five cards and
            // set 3's count alone.
            EXPECT_EQ(panel->model().cards().size(), 5u);
        }
        EXPECT_EQ(panel->getCardCount(11), 4u) << "another set's card";
        EXPECT_EQ(panel->getCardCount(999), 1u) << "a card the catalogue does not know";
        EXPECT_EQ(panel->model().redeemCount(3), c.redeemCount);

        tagCollectionRedeemResult sent;
        // The sent body is read back as the result struct, so the expected counters come from the
        // same bytes; gold counts only when positive.
        std::memcpy(&sent, c.body.data(), sizeof sent);
        EXPECT_EQ(own.gold, sent.gold > 0 ? 100u + uint32_t(sent.gold) : 100u);
        EXPECT_EQ(own.silver, 200u + uint32_t(sent.silver));
        EXPECT_EQ(own.experience, 90u + sent.experience);
        EXPECT_EQ(own.prestige, 1u + sent.popularity) << "popularity is reputation";
        EXPECT_EQ(own.charm, 2u + sent.loveliness) << "loveliness is charm";

        EXPECT_TRUE(award->isVisible());
        EXPECT_EQ(award->getAwardType(), uint32_t(AwardPanel::kRewards));
        std::vector<uint32_t> shown;
        for (const AwardPanel::AwardListItem& item : award->getAwardItems())
            shown.push_back(uint32_t(item.button->getTag()));
        EXPECT_EQ(shown, c.shown);
        // The level-up banner joins the popup's effects at z 91.
        bool banner = false;
        // The banner is detected by its z order of 91 among the award popup's effect children.
        for (Node* child : award->getEffectNode()->getChildren()) banner |= child->getLocalZOrder() == 91;
        EXPECT_EQ(banner, c.levelUp);
        // Sixty frames let the banner finish so it cannot be counted in the next case.
        engine->step(60); // the banner ends
    }
}

TEST_F(CollectionReplyTest, ARefusedRedemptionShowsTheServersTextOrItsOwn)
{
    std::string full;
    // The 32 characters as UTF-8, for comparison with the label.
    for (int i = 0; i < 32; ++i) full += "满";
    struct Case {
        std::u16string sent;
        std::string shown;
    };
    const Case cases[] = {
        {u"", "兑换失败!"},
        {u"今日兑换次数已用完", "今日兑换次数已用完"},
        {std::u16string(32, u'满'), full}, // the field full, without a terminator
    };
    for (const Case& c : cases) {
        queueScene->queued.clear();
        const Bytes body = cb::redeemRefused(c.sent);
        ASSERT_EQ(body.size(), 68u);
        ASSERT_TRUE(reply(404, body));
        ASSERT_EQ(queueScene->queued.size(), 1u);
        // At 0.04 s a frame, 0.5 s is int(12.5 + 0.5) = 13 frames.
        wait(0.5f); // the box scales in
        EXPECT_TRUE(shownText(queueScene->queued[0], c.shown)) << c.shown;
        EXPECT_TRUE(shownText(queueScene->queued[0], "消息"));
        // Each refusal queues exactly one box, which closes itself after 30 seconds.
        EXPECT_EQ(queueScene->queued[0]->getAutoCloseSeconds(), 30u);
        // Removing the box keeps it from showing up in the next case.
        queueScene->queued[0]->removeFromParent();
    }
    EXPECT_EQ(panel->model().redeemCount(8), 0);
}

TEST_F(CollectionReplyTest, GainedCardsAndAddedCardsCountUpWithoutWrapping)
{
    // Sub 405 inserts a card it has not seen and adds to one it has; the count stops at 65535.
    ASSERT_TRUE(reply(405, cb::cardGained(13, 3)));
    EXPECT_EQ(panel->getCardCount(13), 3u) << "a new card is inserted";
    ASSERT_TRUE(reply(405, cb::cardGained(13, 2)));
    EXPECT_EQ(panel->getCardCount(13), 5u);
    ASSERT_TRUE(reply(405, cb::cardGained(14, 65535)));
    ASSERT_TRUE(reply(405, cb::cardGained(14, 1)));
    EXPECT_EQ(panel->getCardCount(14), 65535u);
    // addCard adds one with the same clamp and inserts an unknown card at 1.
    panel->addCard(14);
    EXPECT_EQ(panel->getCardCount(14), 65535u);
    panel->addCard(15);
    panel->addCard(13);
    EXPECT_EQ(panel->getCardCount(15), 1u);
    EXPECT_EQ(panel->getCardCount(13), 6u);
}

TEST_F(CollectionReplyTest, ACardAddedBeforeTheFirstShowIsOnlyRecorded)
{
    // Before the first show, only the model takes the card: nothing is built and there is no card
    // view.
    panel->addCard(11);
    EXPECT_EQ(panel->getCardCount(11), 1u);
    EXPECT_FALSE(panel->isBuilt());
    EXPECT_EQ(panel->getCardView(), nullptr);

    panel->show(true);
    // The label appears once the panel is built and set 2 is drawn.
    panel->selectSet(2);
    ui::Button* card = panel->getCardButton(11);
    ASSERT_NE(card, nullptr);
    EXPECT_NE(qptest::findLabel(card, "x1"), nullptr) << "the next redraw shows it";
}

TEST_F(CollectionReplyTest, RedeemingAnIncompleteSetToastsAndACompleteOneSendsItsId)
{
    panel->show(true);
    panel->selectSet(2);
    // Card 12 is missing, so set 2 is incomplete: a toast and no request.
    ASSERT_TRUE(reply(400, cb::cardList({{11, 1}, {13, 4}})));
    panel->redeem();
    engine->step();
    EXPECT_TRUE(shownText(panel, "您尚未收集齐本系列藏品！"));
    EXPECT_TRUE(plaza.sent.empty());

    // Cards listed at 0 still complete the set.
    ASSERT_TRUE(reply(400, cb::cardList({{11, 0}, {12, 0}, {13, 9}})));
    panel->redeem();
    // Main 12, sub 402, five bytes: the player id lowest byte first, then the set id.
    EXPECT_EQ(plaza.sent, (std::vector<SentRequest>{{12, 402, {0x04, 0x03, 0x02, 0x01, 2}}}))
        << "5 bytes: own id, set 2";
    EXPECT_EQ(panel->getCardCount(13), 9u) << "nothing changes before the reply";

    // The card-list request carries the id alone.
    panel->requestCollection();
    EXPECT_EQ(plaza.sent.back(), (SentRequest{12, 400, kOwnIdBytes}));
}

TEST_F(CollectionReplyTest, SelectingASetOutsideOneToEightChangesNothing)
{
    panel->show(true);
    panel->selectSet(3);
    // The tab marker's position and the list's scroll are recorded so the out-of-range selections
    // can be checked against them.
    const Vec2 marker = panel->getTabMarker()->getPosition();
    const float listY = panel->getSetList()->getInnerContainerPosition().y;
    for (uint8_t setId : {0, 9}) {
        panel->selectSet(setId);
        EXPECT_EQ(panel->model().selectedSet(), 3);
        EXPECT_EQ(panel->getTabMarker()->getPosition(), marker);
        EXPECT_FLOAT_EQ(panel->getSetList()->getInnerContainerPosition().y, listY);
    }
}

} // namespace
