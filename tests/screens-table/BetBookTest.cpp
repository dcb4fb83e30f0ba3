// The betting panel's books without drawing: the stage table, stakes and
// odds, the own stake, caps and chips, submit, the silver watch, the shown
// texts and the bars.

#include "screens/table/BetBook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The fake host reports this id as the own user: every placeBet record starts with it ("42 ..."),
// and a stake that carries it counts as the own stake even under another nickname.
constexpr uint32_t kBookOwnId = 42;

// The host the book is built on. Tests set silver, mode and accept between calls and then read
// placed and toasts: placed holds each placeBet call as "userId stage option amount", and toasts
// holds each toast in order.
struct FakeBetHost : IBetHost {
    int64_t ownSilver() const override { return silver; }
    uint32_t ownUserId() const override { return kBookOwnId; }
    std::u16string ownNickname() const override { return u"我自己"; }
    uint8_t gameMode() const override { return mode; }
    bool placeBet(uint32_t userId, uint8_t stage, uint8_t option, int32_t amount) override
    {
        placed.push_back(std::to_string(userId) + " " + std::to_string(stage) + " " + std::to_string(option) + " " +
                         std::to_string(amount));
        // The book's submit reports Sent or Refused from this return value, so setting accept to
        // false lets a test exercise a host refusal.
        return accept;
    }
    void showToast(const std::u16string& text) override { toasts.push_back(text); }

    int64_t silver = 50000;
    uint8_t mode = 0;
    bool accept = true;
    std::vector<std::string> placed;
    std::vector<std::u16string> toasts;
};

// Builds one stake record. t0, t1 and t2 are the running totals of the three options; the cases
// below show that t0 is the left-wins option, t1 the left-loses option and t2 the draw. The book
// derives odds, masking and bars from these totals.
BetStake stakeOf(uint32_t userId, const std::u16string& nick, uint8_t stage, uint8_t option, int32_t amount, int64_t t0,
                 int64_t t1, int64_t t2)
{
    BetStake stake;
    stake.userId = userId;
    stake.nickname = nick;
    stake.stage = stage;
    stake.option = option;
    stake.amount = amount;
    stake.totals[0] = t0;
    stake.totals[1] = t1;
    stake.totals[2] = t2;
    return stake;
}

// The book is built on host, so a change to host.silver or host.mode made in the middle of a test
// is what the book's later calls see.
struct BetBookTest : ::testing::Test {
    FakeBetHost host;
    BetBook book{host};
};

} // namespace

TEST_F(BetBookTest, StageTableSetsStatusTabsViewAndMasking)
{
    // Before any setStage the status shows the not-open text.
    EXPECT_EQ(book.statusText(), u"胜负竞猜未开启");
    struct Case {
        uint8_t stage;
        const char16_t* status;
        uint8_t viewed;
        bool masked0, masked1;
    };
    // Stage 0 views tab 0, stages 1 to 3 view tab 1, and stage 4 views tab 0 again. The viewed tab
    // is the disabled one. A stage's totals stay masked while that stage is open: stage 0 masks
    // both, stage 1 masks only itself, and stages 2 and up mask neither.
    const Case cases[] = {
        {0, u"游戏竞猜第一阶段进行中", 0, true, true},
        {1, u"游戏竞猜第二阶段进行中", 1, false, true},
        {2, u"游戏竞猜第二阶段结束", 1, false, false},
        {3, u"游戏竞猜结束", 1, false, false},
        {4, u"游戏竞猜", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.stage));
        ASSERT_TRUE(book.setStage(c.stage));
        EXPECT_EQ(book.statusText(), c.status);
        EXPECT_EQ(book.viewedStage(), c.viewed);
        EXPECT_EQ(book.tabEnabled(0), c.viewed != 0);
        EXPECT_EQ(book.tabEnabled(1), c.viewed != 1);
        EXPECT_EQ(book.stageMasked(0), c.masked0);
        EXPECT_EQ(book.stageMasked(1), c.masked1);
    }
    // Out-of-table stage 5 is rejected and leaves the last accepted stage, 4, in place.
    EXPECT_FALSE(book.setStage(5));
    EXPECT_EQ(book.betStage(), 4);
}

TEST_F(BetBookTest, OddsComeOutInExactHundredths)
{
    struct Case {
        int64_t sum, total, hundredths;
        const char16_t* text;
    };
    // The cases fit 100 + 95 × (sum − total) / total hundredths, with 100 standing in for a zero
    // total. For example, 300 over 100 gives 100 + 95 × 2 = 290, and 500 over 0 gives 100 + 475 =
    // 575. A fractional result is cut down, so 300 over 200 gives 147.5, which is returned as 147.
    const Case cases[] = {
        {300, 100, 290, u"2.90"},
        {200, 100, 195, u"1.95"},
        {500, 0, 575, u"5.75"},
        {0, 0, 100, u"1.00"},
        {300, 0, 385, u"3.85"},
        {700, 100, 670, u"6.70"},
        {100, 100, 100, u"1.00"},
        // Sums past 32 bits stay exact.
        {int64_t(3) * 2000000000, int64_t(2000000000), 290, u"2.90"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BetBook::oddsHundredths(c.sum, c.total), c.hundredths) << c.sum << "/" << c.total;
        EXPECT_EQ(BetBook::oddsText(c.hundredths), c.text);
    }
}

TEST_F(BetBookTest, StakesAreFilteredAndTheOwnOneClearsThePendingStakes)
{
    book.setStage(0);
    struct Bad {
        uint8_t stage, option;
        int32_t amount;
    };
    // Each of these is ignored: stage 2 or 4, which is not a stage that takes stakes; option 3,
    // which is past the three options; and a zero or negative amount. None of them reaches the
    // totals.
    for (const Bad bad : {Bad{2, 0, 100}, Bad{4, 0, 100}, Bad{0, 3, 100}, Bad{0, 0, 0}, Bad{0, 0, -5}})
        EXPECT_EQ(book.addStake(stakeOf(7, u"他", bad.stage, bad.option, bad.amount, 100, 0, 0)),
                  BetBook::StakeResult::Ignored);
    EXPECT_EQ(book.total(0, 0), 0);

    // One pending chip of 100 is placed before the stakes arrive, so the tests can see which
    // stakes clear it.
    ASSERT_EQ(book.pressChip(0), BetBook::ChipResult::Added);
    EXPECT_EQ(book.addStake(stakeOf(7, u"我自己", 0, 1, 100, 200, 100, 0)), BetBook::StakeResult::Added)
        << "same nickname, another id";
    // Totals 200, 100 and 0 sum to 300. Left-wins gives 100 + 95 × 100 / 200 = 147, and the empty
    // draw gives 100 + 95 × 300 / 100 = 385.
    EXPECT_EQ(book.odds(0, 0), 147);
    EXPECT_EQ(book.odds(0, 2), 385);
    EXPECT_EQ(book.pending(0), 100);

    // A list record carries no id: the nickname decides.
    host.silver = 49900;
    // With id 0 the nickname match makes the stake own. It is stored per stage and option, shown
    // in the option's own text, and it clears the stage's pending amount.
    EXPECT_EQ(book.addStake(stakeOf(0, u"我自己", 0, 2, 100, 200, 100, 100)), BetBook::StakeResult::OwnAdded);
    EXPECT_EQ(book.ownStake(0, 2), 100);
    EXPECT_EQ(book.pending(0), 0);
    EXPECT_EQ(book.optionText(2).own, u"100");
    EXPECT_EQ(book.addStake(stakeOf(kBookOwnId, u"别名", 1, 0, 300, 300, 0, 0)), BetBook::StakeResult::OwnAdded);
    EXPECT_EQ(book.ownStake(1, 0), 300);
}

// Chip 0 is worth 100, chip 1 is worth 1000 and chip 4 is worth 1,000,000, as the pending sums
// below show. The cap comes from the host's mode at reset time: 100 for mode 6, 1000 for mode 3,
// and none for mode 0.
TEST_F(BetBookTest, ChipsFollowTheCapOfTheModeAndTheAvailableSilver)
{
    // Free table: one 100 chip, then the toast.
    host.mode = 6;
    book.reset();
    book.setStage(0);
    EXPECT_EQ(book.capText(), u"本局注额上限为100银两");
    EXPECT_EQ(book.pressChip(0), BetBook::ChipResult::Added);
    // Only the press that would pass the cap is refused and toasted, and the 100 already pending
    // stays.
    EXPECT_EQ(book.pressChip(0), BetBook::ChipResult::OverCap);
    EXPECT_EQ(host.toasts, std::vector<std::u16string>{u"不能超过本局竞猜金额上限！"});
    EXPECT_EQ(book.pending(0), 100);

    // Match table: up to 1000, then the toast.
    host.mode = 3;
    host.toasts.clear();
    book.reset();
    book.setStage(0);
    EXPECT_EQ(book.capText(), u"本局注额上限为1000银两");
    for (int chip : {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) EXPECT_EQ(book.pressChip(chip), BetBook::ChipResult::Added);
    EXPECT_EQ(book.pending(0), 1000);
    EXPECT_EQ(book.pressChip(0), BetBook::ChipResult::OverCap);
    // Ten chips reach exactly 1000 without a toast; only the eleventh is over the cap.
    EXPECT_EQ(host.toasts.size(), 1u);

    // Other modes: no cap, no text; a chip needs that much silver, in 64 bits.
    host.mode = 0;
    host.silver = 3000000000LL;
    book.reset();
    book.setStage(1);
    EXPECT_EQ(book.capText(), u"");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(book.pressChip(4), BetBook::ChipResult::Added);
    EXPECT_EQ(book.pending(1), 3000000);
    host.silver = 150;
    book.reset();
    book.setStage(0);
    // With 150 silver the 1000 chip is refused and shown disabled, while the 100 chip stays
    // usable.
    EXPECT_EQ(book.pressChip(1), BetBook::ChipResult::Refused);
    EXPECT_FALSE(book.controls().chips[1]);
    EXPECT_TRUE(book.controls().chips[0]);
    EXPECT_EQ(book.pressChip(0), BetBook::ChipResult::Added);
    // Clear returns the pending 100, so available is back to the full 150.
    EXPECT_TRUE(book.clear());
    EXPECT_EQ(book.available(), 150);
    EXPECT_EQ(book.pending(0), 0);

    // Closed stages take no chips and no clear.
    book.setStage(2);
    EXPECT_EQ(book.pressChip(0), BetBook::ChipResult::Refused);
    EXPECT_FALSE(book.clear());
}

// With mode 3 the cap is 1000, so the 200 here passes the cap check. Submit needs both a pending
// amount and a chosen option; otherwise it reports Nothing and sends no bet.
TEST_F(BetBookTest, SubmitNeedsAStageAnOptionAndAPendingStakeAndSendsOncePerStage)
{
    host.mode = 3;
    book.setStage(0);
    EXPECT_EQ(book.submit(), BetBook::SubmitResult::Nothing);
    book.pressChip(0);
    book.pressChip(0);
    EXPECT_EQ(book.submit(), BetBook::SubmitResult::Nothing) << "no option";
    book.chooseOption(kBetDraw);
    EXPECT_TRUE(book.controls().submit);
    EXPECT_EQ(book.controls().selected, kBetDraw);
    ASSERT_EQ(book.submit(), BetBook::SubmitResult::Sent);
    // The sent record reads own id 42, stage 0, option 2 (kBetDraw) and amount 200.
    EXPECT_EQ(host.placed, std::vector<std::string>{"42 0 2 200"});

    // The server reports it back: one stake per stage.
    host.silver = 49800;
    book.addStake(stakeOf(kBookOwnId, u"我自己", 0, 2, 200, 0, 0, 200));
    book.tick();
    book.pressChip(0);
    EXPECT_FALSE(book.controls().submit);
    EXPECT_FALSE(book.controls().options);
    EXPECT_EQ(book.submit(), BetBook::SubmitResult::AlreadyStaked);
    EXPECT_EQ(host.placed.size(), 1u);

    // The second stage takes a stake of its own; a refusal is reported.
    book.clear();
    book.setStage(1);
    host.accept = false;
    book.pressChip(0);
    book.chooseOption(kBetLeftWins);
    EXPECT_EQ(book.submit(), BetBook::SubmitResult::Refused);
    EXPECT_EQ(host.placed.back(), "42 1 0 100");
}

TEST_F(BetBookTest, SubmitOverTheCapShowsTheToastAndSendsNothing)
{
    // Built without a cap; the table's mode changed before the submit.
    book.setStage(0);
    book.pressChip(1);
    book.pressChip(1);
    book.chooseOption(kBetLeftWins);
    // The cap is checked again at submit against the host's current mode, and whatever cap mode 7
    // has lies below the 2000 pending. The pending amount is kept for the player to lower.
    host.mode = 7;
    EXPECT_EQ(book.submit(), BetBook::SubmitResult::OverCap);
    EXPECT_EQ(host.toasts, std::vector<std::u16string>{u"不能超过本局竞猜金额上限！"});
    EXPECT_TRUE(host.placed.empty());
    EXPECT_EQ(book.pending(0), 2000);
}

TEST_F(BetBookTest, ChangedSilverDropsThePendingStake)
{
    book.setStage(0);
    book.pressChip(1);
    book.chooseOption(kBetLeftLoses);
    host.silver = 60000; // a present arrived
    // tick reports true when the host's silver differs from the book's snapshot. It then drops the
    // pending stake and takes the new silver as available. The second tick finds no change and
    // reports false.
    EXPECT_TRUE(book.tick());
    EXPECT_EQ(book.pending(0), 0);
    EXPECT_EQ(book.available(), 60000);
    EXPECT_FALSE(book.tick());

    // Another bettor's stake leaves the pending stake alone; the tick does not.
    book.pressChip(1);
    host.silver = 10;
    // A foreign stake does not touch the pending 1000 even though silver fell to 10; only the next
    // tick notices the change and drops it.
    book.addStake(stakeOf(9, u"他", 0, 0, 100, 100, 0, 0));
    EXPECT_EQ(book.pending(0), 1000);
    book.tick();
    EXPECT_EQ(book.pending(0), 0);
    EXPECT_EQ(book.available(), 10);
    EXPECT_TRUE(host.placed.empty());

    // Outside an open stage the available silver simply follows.
    book.setStage(3);
    host.silver = 20;
    // In stage 3 nothing can be pending, but tick still reports the change and updates available.
    EXPECT_TRUE(book.tick());
    EXPECT_EQ(book.available(), 20);
}

TEST_F(BetBookTest, SubmitCatchesSilverThatChangedSinceTheSnapshot)
{
    book.setStage(0);
    book.pressChip(0);
    book.chooseOption(kBetLeftWins);
    host.silver = 70000;
    // The silver rises to 70000 between the first chip and the submit.
    book.addStake(stakeOf(0, u"我自己", 1, 0, 100, 100, 0, 0)); // own stake of stage 1 takes a new snapshot
    book.pressChip(0);
    // Submit reports SilverChanged, drops the pending amount, takes the host's 70000 as available
    // and sends nothing.
    EXPECT_EQ(book.submit(), BetBook::SubmitResult::SilverChanged);
    EXPECT_EQ(book.pending(0), 0);
    EXPECT_EQ(book.available(), 70000);
    EXPECT_TRUE(host.placed.empty());
}

TEST_F(BetBookTest, OpenStagesMaskTotalsAndClosedOnesShowTotalsAndOdds)
{
    book.setStage(0);
    // The totals are 100, 200 and 0, summing to 300.
    book.addStake(stakeOf(9, u"他", 0, 0, 100, 100, 200, 0));
    const BetBook::OptionText win = book.optionText(kBetLeftWins);
    // In an open stage a non-zero total and its odds show as stars.
    EXPECT_EQ(win.total, u"***");
    EXPECT_EQ(win.odds, u"***");
    // A zero total is shown as 0 even while masked, and it gets no odds text.
    EXPECT_EQ(book.optionText(kBetDraw).total, u"0");
    EXPECT_EQ(book.optionText(kBetDraw).odds, u"");
    EXPECT_EQ(book.optionText(kBetDraw).own, u"0");

    book.setStage(1);
    book.viewStage(0);
    EXPECT_EQ(book.optionText(kBetLeftWins).total, u"100");
    // Once stage 0 is closed and viewed, the odds are shown: 100 + 95 × 200 / 100 = 290 for
    // left-wins, and 100 + 95 × 300 / 100 = 385 for the empty draw.
    EXPECT_EQ(book.optionText(kBetLeftWins).odds, u"2.90");
    EXPECT_EQ(book.optionText(kBetDraw).odds, u"3.85");
    // Viewing the closed stage disables the stake controls.
    const BetBook::Controls closed = book.controls();
    EXPECT_FALSE(closed.submit || closed.clear || closed.options || closed.chips[0]);
    EXPECT_EQ(closed.selected, kBetNoOption);
}

TEST(BetBookBars, WidthsFollowTheSharesOrAThirdEach)
{
    struct Case {
        int64_t t0, t1, t2;
        float win, draw, lose;
    };
    // The cases fit a draw bar of 480 × share and win and lose bars of 6 + 480 × share, with a
    // third each when all totals are zero. For example, 100, 100 and 200 give shares of 0.25, 0.25
    // and 0.5, so the bars are 6 + 120 = 126 twice and 240 for the draw.
    const Case cases[] = {
        {0, 0, 0, 166, 160, 166},
        {100, 100, 200, 126, 240, 126},
        {300, 0, 0, 486, 0, 6},
        {0, 0, 500, 6, 480, 6},
    };
    for (const Case& c : cases) {
        const BetBook::Bars bars = BetBook::barsFor(c.t0, c.t1, c.t2);
        EXPECT_NEAR(bars.win, c.win, 0.01f);
        EXPECT_NEAR(bars.draw, c.draw, 0.01f);
        EXPECT_NEAR(bars.lose, c.lose, 0.01f);
    }
}
