// The table's betting model driven directly: the one book the stage
// messages, the stakes and a game's reset all reach, with or without a panel
// drawing it, and the panel's submit going out through the table.

#include "TableFixture.h"

#include "common/CGlobalUserInfo.h"
#include "screens/table/BetBook.h"
#include "screens/table/TableBetModel.h"

#include <gtest/gtest.h>

using namespace tabletest;

namespace {

// The table the onlooker watches. It is not the fixture's usual table, so the book must follow the
// table the window was opened for.
constexpr uint16_t kBookTable = 9;

// Game 146 with the stage's totals.
Bytes stakeMessage(uint32_t bettor, uint8_t stage, uint8_t option, int32_t stake, int32_t t0, int32_t t1, int32_t t2)
{
    // Own id, a nickname padded to 22 bytes, the stage and option bytes, the stake and then the
    // three option totals, in that order.
    Bytes bytes = payload(kBookTable, 2);
    put32(bytes, bettor);
    Bytes nick = utf16(u"押注者", true);
    nick.resize(22, 0);
    bytes = bytes + nick;
    bytes.push_back(stage);
    bytes.push_back(option);
    put32(bytes, uint32_t(stake));
    for (int32_t total : {t0, t1, t2}) put32(bytes, uint32_t(total));
    return bytes;
}

// The player watches table 9 from no chair, with 5000 silver. The global user points at this
// fixture's user only until the destructor, so no later test sees a dangling instance. Mode 3 is
// set on the rules directly, before any stage message arrives.
struct BetModelOnlooker : ::testing::Test {
    BetModelOnlooker()
    {
        user.user().userId = kOwnId;
        user.user().silver = 5000;
        CGlobalUserInfo::instance = &user;
        UserFields own;
        own.userId = kOwnId;
        own.watched[0] = kBookTable;
        window.open({own});
        window.model._rules.gameMode = 3;
    }
    ~BetModelOnlooker() override { CGlobalUserInfo::instance = nullptr; }

    CGlobalUserInfo user;
    FakeRoom room;
    Window window{room, kBookTable};
};

TEST_F(BetModelOnlooker, EveryStageReachesTheOneBookAndOnlyOpenStagesOfferChips)
{
    const TableBetModel& bets = window.model.bets();
    EXPECT_EQ(bets.betStage(), kBetNoBetting);
    EXPECT_FALSE(bets.book().controls().chips[0]) << "nothing opened yet";

    // Messages 140 to 144 move the stage. Message 144 sets stage 3 and 143 sets stage 4, so the
    // stage does not follow the message number. Chips are offered only while stage 0 or 1 is open.
    const struct {
        uint16_t sub;
        uint8_t stage;
        bool chips;
        const char16_t* status;
    } steps[] = {{140, 0, true, u"游戏竞猜第一阶段进行中"},
                 {141, 1, true, u"游戏竞猜第二阶段进行中"},
                 {142, 2, false, u"游戏竞猜第二阶段结束"},
                 {144, 3, false, u"游戏竞猜结束"},
                 {143, 4, false, u"游戏竞猜"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.sub);
        ASSERT_TRUE(window.server(200, step.sub, payload(kBookTable, 2)));
        EXPECT_EQ(bets.betStage(), step.stage);
        EXPECT_EQ(bets.book().betStage(), step.stage);
        EXPECT_EQ(bets.book().controls().chips[0], step.chips);
        EXPECT_EQ(bets.book().statusText(), step.status);
    }
}

TEST_F(BetModelOnlooker, StakesFillTheBookAndAResetGameEmptiesIt)
{
    TableBetModel& bets = window.model.bets();
    ASSERT_TRUE(window.server(200, 140, payload(kBookTable, 2)));
    // A stake from another player fills that option's total and the odds of the book.
    ASSERT_TRUE(window.server(200, 146, stakeMessage(900, 0, kBetLeftWins, 200, 200, 0, 0)));
    EXPECT_EQ(bets.book().lastStake(), BetBook::StakeResult::Added);
    EXPECT_EQ(bets.stakeTotal(0, kBetLeftWins), 200);
    EXPECT_EQ(bets.book().odds(0, kBetDraw), 290);

    // The own stake clears what the chips had built.
    BetBook& book = bets.book();
    // A chip is pressed first so that there is something pending for the returning own stake to
    // clear.
    ASSERT_EQ(book.pressChip(0), BetBook::ChipResult::Added);
    ASSERT_TRUE(window.server(200, 146, stakeMessage(kOwnId, 0, kBetDraw, 300, 200, 0, 300)));
    EXPECT_EQ(book.lastStake(), BetBook::StakeResult::OwnAdded);
    EXPECT_EQ(book.ownStake(0, kBetDraw), 300);
    EXPECT_EQ(book.pending(0), 0);

    // A game reset closes the betting, empties every total and makes the chips refuse again.
    window.model.resetGameState();
    EXPECT_EQ(bets.betStage(), kBetNoBetting);
    for (uint8_t option = 0; option < 3; ++option) EXPECT_EQ(bets.stakeTotal(0, option), 0) << +option;
    EXPECT_EQ(book.pressChip(0), BetBook::ChipResult::Refused);
}

TEST_F(BetModelOnlooker, ThePanelsSubmitGoesOutThroughTheTable)
{
    BetBook& book = window.model.bets().book();
    ASSERT_TRUE(window.server(200, 140, payload(kBookTable, 2)));
    // Three presses of chip 0 build the 300 that goes out below.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(book.pressChip(0), BetBook::ChipResult::Added);
    book.chooseOption(kBetLeftLoses);
    room.sent.clear();
    EXPECT_EQ(book.submit(), BetBook::SubmitResult::Sent);
    Bytes expected = payload(kBookTable, 2);
    put32(expected, kOwnId);
    expected.push_back(0);
    expected.push_back(kBetLeftLoses);
    put32(expected, 300);
    // Only the submit is sent. Its first four body bytes are skipped so that the comparison starts
    // at the table id.
    ASSERT_EQ(room.sentLines(), Lines{"200/40 (12)"});
    EXPECT_EQ(Bytes(room.sent.back().body.begin() + 4, room.sent.back().body.end()), expected);
}

} // namespace
