// The opening flow sub-model on its own: what a game start takes from the
// rule's row, the states it keeps between messages and what it forgets.

#include "screens/table/TableOpening.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TableOpeningFlow, AGameStartTakesTheLimitAndOfferCountOfItsRuleAndALectureHasNone)
{
    struct Case {
        uint8_t rule;
        uint8_t limit;
        uint8_t offers;
    };
    // Unknown rules (9, 255) open like no rule at all.
    const Case cases[] = {{0, 5, 1}, {1, 5, 1}, {2, 5, 2},  {3, 5, 1},  {4, 5, 7},  {5, 6, 1}, {6, 5, 1},
                          {7, 5, 1}, {8, 5, 1}, {30, 5, 1}, {31, 5, 1}, {32, 6, 1}, {9, 5, 1}, {255, 5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("rule " + std::to_string(c.rule));
        TableRuleBlock rules{};
        rules.gameMode = kModeMatch;
        rules.rule = c.rule;
        TableOpening flow(rules);
        flow.setStep(2);
        flow.setLastAction(opening::kActionTwoStones);
        flow.startGame();
        EXPECT_EQ(flow.limit(), c.limit);
        EXPECT_EQ(flow.offerCount(), c.offers);
        EXPECT_EQ(flow.step(), 0);
        EXPECT_EQ(flow.lastAction(), 0);

        rules.gameMode = kModeLecture;
        flow.startGame();
        EXPECT_EQ(flow.limit(), 0);
        EXPECT_EQ(flow.offerCount(), 1);
    }
}

TEST(TableOpeningFlow, FollowsTheRuleAsTheBlockChangesAndResetForgetsStatesStepAndLimit)
{
    TableRuleBlock rules{};
    rules.gameMode = kModeMatch;
    rules.rule = kRuleSwap3Multi5;
    TableOpening flow(rules);
    flow.startGame();
    // The opener lays three stones; at five black alone takes clicks.
    EXPECT_FALSE(flow.setOpeningState(0, 1));
    EXPECT_EQ(flow.state(1), opening::kThreeStones);
    EXPECT_EQ(flow.state(0), opening::kOrdinary);
    EXPECT_TRUE(flow.setOpeningState(5, 0));
    EXPECT_EQ(flow.state(0), opening::kChooseFifth);
    flow.takeAction(opening::kActionMove);
    EXPECT_TRUE(flow.canOfferSwap(3));

    // The block is the table's: a new rule is read at once.
    rules.rule = kRuleFree;
    EXPECT_FALSE(flow.canOfferSwap(3));
    EXPECT_FALSE(flow.setOpeningState(5, 0));
    EXPECT_EQ(flow.state(0), opening::kOrdinary);

    flow.setState(1, opening::kPlaceOffers);
    flow.setStep(3);
    flow.setOfferCount(4);
    flow.reset();
    EXPECT_EQ(flow.limit(), 0);
    EXPECT_EQ(flow.step(), 0);
    EXPECT_EQ(flow.state(0), opening::kOrdinary);
    EXPECT_EQ(flow.state(1), opening::kOrdinary);
}

} // namespace
