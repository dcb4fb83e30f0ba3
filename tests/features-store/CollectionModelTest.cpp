// The collection's rules without widgets: the owned count and the collected
// flag, the reward list, the redeem check, the rewards of a redemption on
// the player's counters, the card grid, the set list's scroll, the button
// tags and the voices of set 8.

#include "FakeCollectionCatalogue.h"
#include "tests/server/CollectionBehaviours.h"

#include "common/UserLevel.h"
#include "common/tagGlobalUserData.h"
#include "features/store/CollectionModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace collectiontest;
namespace cb = CollectionBehaviours;
using Reward = CollectionModel::Reward;

namespace {

// Works on the model alone, with no widgets, over sets 2, 3 and 7. Set 7 declares four cards from
// 61, but card 63 is absent from the catalogue.
class CollectionModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        catalogue.addSet(2, 11, 3);
        catalogue.addSet(3, 21, 3);
        catalogue.addSet(7, 61, 4, {}, 4, {63}); // the catalogue lacks card 63
        model.setCatalogue(&catalogue);
    }
    void cards(const cb::Cards& list)
    {
        // A failed ASSERT returns only from this helper.
        const Bytes body = cb::cardList(list);
        ASSERT_TRUE(model.takeCardList(body.data(), uint16_t(body.size())));
    }
    void redeemed(uint8_t setId, uint16_t count)
    {
        // Sends a set-state list with just this one set.
        const Bytes body = cb::setStates({{setId, count}});
        ASSERT_TRUE(model.takeSetStates(body.data(), uint16_t(body.size())));
    }

    FakeCollectionCatalogue catalogue;
    CollectionModel model;
};

TEST_F(CollectionModelTest, OwnedCountCountsEntriesAboveZeroAndCollectedMeansListedOrRedeemed)
{
    // Card 999 belongs to no set. Set 2 has cards 11 to 13, but only 11 has a count above 0, so
    // its owned count is 1.
    cards({{11, 2}, {12, 0}, {21, 1}, {999, 4}});
    EXPECT_EQ(model.ownedCount(2), 1) << "card 12 is listed with 0";
    EXPECT_EQ(model.ownedCount(3), 1);
    EXPECT_EQ(model.ownedCount(5), 0);
    EXPECT_TRUE(model.isCollected(11, 2));
    EXPECT_TRUE(model.isCollected(12, 2)) << "listed, whatever its count";
    EXPECT_FALSE(model.isCollected(13, 2));

    // After set 2 is redeemed once, its unlisted card 13 counts as collected. Set 3 was never
    // redeemed, so its card 22 does not.
    redeemed(2, 1);
    EXPECT_TRUE(model.isCollected(13, 2)) << "a redeemed set shows every card collected";
    EXPECT_FALSE(model.isCollected(22, 3));
}

TEST_F(CollectionModelTest, ASetIsCompleteWhenEveryCardIsListedWhateverItsCount)
{
    cards({{11, 3}, {13, 1}});
    EXPECT_FALSE(model.isComplete(2)) << "card 12 is missing";
    // This second list replaces the first. Every card of set 2 is listed, at counts 0 and 65535,
    // so the set is complete.
    cards({{11, 0}, {12, 0}, {13, 65535}});
    EXPECT_TRUE(model.isComplete(2));

    // Cards are walked from 61: 61 and 62 are in the catalogue but 63 is not, so set 7 has two
    // cards and owning both completes it.
    cards({{61, 1}, {62, 1}});
    EXPECT_TRUE(model.isComplete(7)) << "the walk ends at the first card the catalogue lacks";
    EXPECT_EQ(model.cardsOf(7).size(), 2u);
    EXPECT_TRUE(model.isComplete(6)) << "a set without a row has no cards to miss";
    EXPECT_TRUE(model.cardsOf(6).empty());
}

TEST_F(CollectionModelTest, RewardListTakesAtMostFourInTheTableOrder)
{
    // Each call replaces set 1 and adds sets 4 and 5, with zero amounts in chosen slots.
    catalogue.addSet(1, 1, 2, {10, 20, 30, 40, 50});
    catalogue.addSet(4, 31, 2, {0, 0, 30, 0, 50});
    catalogue.addSet(5, 41, 2, {10, 0, 0, 40, 0});
    using CM = CollectionModel;
    EXPECT_EQ(model.rewardList(1),
              (std::vector<Reward>{
                  {CM::kGoldItem, 10}, {CM::kSilverItem, 20}, {CM::kExperienceItem, 30}, {CM::kLovelinessItem, 40}}))
        << "popularity is left out of five";
    // Zero amounts are skipped. With only two non-zero amounts, popularity is no longer cut by the
    // four-entry limit.
    EXPECT_EQ(model.rewardList(4), (std::vector<Reward>{{CM::kExperienceItem, 30}, {CM::kPopularityItem, 50}}));
    EXPECT_EQ(model.rewardList(5), (std::vector<Reward>{{CM::kGoldItem, 10}, {CM::kLovelinessItem, 40}}));
    EXPECT_TRUE(model.rewardList(6).empty()) << "no row, no rewards";
}

TEST_F(CollectionModelTest, SelectingASetOutsideOneToEightChangesNothing)
{
    // The selection starts at set 8.
    EXPECT_EQ(model.selectedSet(), 8);
    EXPECT_TRUE(model.selectSet(3));
    for (uint8_t setId : {0, 9, 255}) {
        EXPECT_FALSE(model.selectSet(setId));
        EXPECT_EQ(model.selectedSet(), 3);
    }
    // resetSelection goes back to 8 whatever was selected.
    model.resetSelection();
    EXPECT_EQ(model.selectedSet(), 8);
}

TEST_F(CollectionModelTest, RedemptionRewardsGrowThePlayersCountersWithoutWrapping)
{
    tagGlobalUserData user{};
    user.gold = 100;
    // Silver is five short of the maximum, so adding 1000 must stop at the maximum rather than
    // wrap.
    user.silver = std::numeric_limits<uint32_t>::max() - 5;
    user.experience = 90; // level 1; level 2 begins at 100
    user.prestige = 7;
    user.charm = std::numeric_limits<uint32_t>::max();

    tagCollectionRedeemResult result{};
    result.setId = 3;
    result.gold = -50;
    result.silver = 1000;
    result.experience = 20;
    result.loveliness = 9;
    result.popularity = 4;
    // Each positive amount is added and clamped at the uint32 maximum. The return value is true
    // only when the level rises: 90 + 20 = 110 passes 100.
    EXPECT_TRUE(CollectionModel::applyRedeemReward(user, result)) << "90 + 20 crosses into level 2";
    EXPECT_EQ(user.gold, 100u) << "a negative gold is not added";
    EXPECT_EQ(user.silver, std::numeric_limits<uint32_t>::max());
    EXPECT_EQ(user.experience, 110u);
    EXPECT_EQ(levelFromExperience(user.experience), 2u);
    EXPECT_EQ(user.prestige, 11u) << "popularity is reputation";
    EXPECT_EQ(user.charm, std::numeric_limits<uint32_t>::max()) << "loveliness is charm";

    result.experience = 50;
    EXPECT_FALSE(CollectionModel::applyRedeemReward(user, result)) << "110 + 50 stays in level 2";
    // max - 1 + 50 clamps at the maximum.
    user.experience = std::numeric_limits<uint32_t>::max() - 1;
    CollectionModel::applyRedeemReward(user, result);
    EXPECT_EQ(user.experience, std::numeric_limits<uint32_t>::max());
}

TEST_F(CollectionModelTest, ThePopupListsGoldSilverExperiencePopularityLoveliness)
{
    using CM = CollectionModel;
    tagCollectionRedeemResult result{};
    result.gold = 1;
    result.silver = 2;
    result.experience = 3;
    result.loveliness = 4;
    result.popularity = 5;
    // The popup's order puts popularity before loveliness, unlike rewardList.
    EXPECT_EQ(CM::awardItems(result),
              (std::vector<Reward>{{CM::kGoldItem, 1},
                                   {CM::kSilverItem, 2},
                                   {CM::kExperienceItem, 3},
                                   {CM::kPopularityItem, 5},
                                   {CM::kLovelinessItem, 4}}));
    result.gold = -1;
    result.silver = 0;
    result.experience = 0;
    // Negative gold and zero silver and experience are left out.
    EXPECT_EQ(CM::awardItems(result), (std::vector<Reward>{{CM::kPopularityItem, 5}, {CM::kLovelinessItem, 4}}));
}

TEST_F(CollectionModelTest, TheCardGridGrowsByRowsOfFive)
{
    struct Case {
        int cards;
        float height;
    };
    // The height stays 410 up to nine cards and grows by 212 at ten and again at fifteen: 410,
    // 622, 834.
    for (const Case& c : {Case{0, 410}, Case{4, 410}, Case{9, 410}, Case{10, 622}, Case{15, 834}})
        EXPECT_FLOAT_EQ(CollectionModel::cardViewHeight(c.cards), c.height) << c.cards << " cards";

    struct Place {
        int index;
        float x, y;
    };
    // x is 67 + 150 * (index % 5). y is measured down from the top of the view: height - 99 - 212
    // * row, so in 410 row 0 sits at 311 and row 1 at 99.
    for (const Place& p : {Place{0, 67, 311}, Place{4, 667, 311}, Place{5, 67, 99}, Place{8, 517, 99}}) {
        const CollectionModel::GridPoint point = CollectionModel::cardPosition(p.index, 410);
        EXPECT_FLOAT_EQ(point.x, p.x) << "card " << p.index;
        EXPECT_FLOAT_EQ(point.y, p.y) << "card " << p.index;
    }
    // Index 9 is in row 1: 622 - 99 - 212 = 311.
    EXPECT_FLOAT_EQ(CollectionModel::cardPosition(9, 622).y, 311);
}

TEST_F(CollectionModelTest, SetListScrollTagsAndVoices)
{
    EXPECT_FLOAT_EQ(CollectionModel::setListPercent(8), 0) << "set 8 at the top";
    EXPECT_FLOAT_EQ(CollectionModel::setListPercent(1), 100) << "set 1 at the bottom";
    // The percent falls linearly from set 1 (100) to set 8 (0): set 4 gives (1 - 3/7) * 100, about
    // 57.14.
    EXPECT_NEAR(CollectionModel::setListPercent(4), (1 - 3.0f / 7) * 100, 1e-4);

    using T = CollectionModel::TagTarget;
    struct TagCase {
        int tag;
        T target;
    };
    // Tags of 10000 and above are set tabs (10000 included), 1 to 9999 are cards, and 0 or below
    // are neither.
    for (const TagCase& c : {TagCase{10001, T::setTab}, TagCase{10008, T::setTab}, TagCase{10000, T::setTab},
                             TagCase{9999, T::card}, TagCase{1, T::card}, TagCase{0, T::none}, TagCase{-3, T::none}})
        EXPECT_EQ(CollectionModel::tagTarget(c.tag), c.target) << "tag " << c.tag;

    struct VoiceCase {
        uint16_t card, begin, sound;
    };
    // The sound is 47 + (card - begin), held within 47 to 55: 75 from 71 gives 51, 80 gives 55.
    // Cards below begin give 47, and the extreme values show no unsigned wrap.
    for (const VoiceCase& c :
         {VoiceCase{71, 71, 47}, VoiceCase{79, 71, 55}, VoiceCase{75, 71, 51}, VoiceCase{80, 71, 55},
          VoiceCase{70, 71, 47}, VoiceCase{0, 71, 47}, VoiceCase{65535, 0, 55}, VoiceCase{1, 65535, 47}})
        EXPECT_EQ(CollectionModel::voiceSound(c.card, c.begin), c.sound) << c.card << " from " << c.begin;
}

} // namespace
