// The tournament data without widgets: the row texts, the detail, players
// and bracket readers, the guesses with the player's bets, and the failure
// texts read within their bodies.

#include "features/competitions/MatchModel.h"
#include "common/BoundedText.h"
#include "features/competitions/MatchListText.h"
#include "tests/server/MatchBehaviours.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace mb = MatchBehaviours;

namespace {

// Copies the first sizeof(tagMatchListItem) bytes of a built row into the record. The byte row
// must be at least that long, because memcpy reads the full size regardless.
tagMatchListItem rowOf(const Bytes& bytes)
{
    tagMatchListItem item;
    std::memcpy(&item, bytes.data(), sizeof item);
    return item;
}

// Rule codes 1 to 8, 20, 21 and 30 to 32 have their own texts. Every other code, such as 0, 9 or
// 255, falls back to the common "other rules" text.
TEST(MatchListTextTest, RuleTexts)
{
    const struct {
        uint8_t rule;
        const char16_t* text;
    } cases[] = {
        {1, u"三手交换五手多打规则"},
        {2, u"三手交换五手两打规则"},
        {3, u"索索夫规则"},
        {4, u"塔拉-山口规则"},
        {5, u"连换规则"},
        {6, u"无禁手规则"},
        {7, u"无禁手一手交换规则"},
        {8, u"无禁手两次交换规则"},
        {20, u"由挑战方指定规则"},
        {21, u"由双方棋社协商规则"},
        {30, u"上海规则"},
        {31, u"有禁手规则"},
        {32, u"无禁手连换规则"},
        {0, u"其他规则"},
        {9, u"其他规则"},
        {255, u"其他规则"},
    };
    for (const auto& c : cases) EXPECT_EQ(matchtext::ruleText(c.rule), c.text) << int(c.rule);
}

// The row from listRow(5, 2, 1) carries rule 1 and a 20-minute base time. Byte 10 selects the time
// mode and the u16 at byte 17 the per-move seconds. Mode 0 adds only the base minutes, mode 1 the
// base plus byo-yomi, and mode 2 the base plus 15 seconds per move. Mode 3 leaves nothing after
// the four blanks.
TEST(MatchListTextTest, TimeControlsFollowTheRuleAfterFourBlanks)
{
    const struct {
        uint8_t mode;
        const char16_t* text;
    } cases[] = {
        {0, u"三手交换五手多打规则    20分钟包干"},
        {1, u"三手交换五手多打规则    20分钟 读秒1分钟5步"},
        {2, u"三手交换五手多打规则    20分钟 每步加15秒"},
        {3, u"三手交换五手多打规则    "},
    };
    Bytes bytes = mb::listRow(5, 2, 1);
    mb::putU16At(bytes, 17, 15);
    for (const auto& c : cases) {
        // Only the mode byte changes between cases, so each expected text differs from the others
        // by its time part alone.
        bytes[10] = c.mode;
        EXPECT_EQ(matchtext::ruleAndTimeText(rowOf(bytes)), c.text) << int(c.mode);
    }
}

// States 0 to 3 each have their own frame, and state 10 still reads as ongoing. State 99 is the
// only cancelled one among these cases. The others tried here, 11, 97, 98, 100 and 255, all show
// the finished frame.
TEST(MatchListTextTest, StatusPicturesByState)
{
    const struct {
        uint8_t state;
        const char* frame;
    } cases[] = {
        {0, "status_applying.png"},   {1, "status_signup.png"}, {2, "status_preparing.png"}, {3, "status_ongoing.png"},
        {10, "status_ongoing.png"},   {11, "status_over.png"},  {97, "status_over.png"},     {98, "status_over.png"},
        {99, "status_cancelled.png"}, {100, "status_over.png"}, {255, "status_over.png"},
    };
    for (const auto& c : cases) EXPECT_STREQ(matchtext::statusFrameName(c.state), c.frame) << int(c.state);
}

// Member levels 1 to 3 have a flag and 0 or 4 and above have none. The frame is plain at 0, vip1
// at 1 and vip2 from 2 upward, including 200.
TEST(MatchListTextTest, MemberFlagsAndFrames)
{
    const struct {
        uint8_t level;
        const char* flag;
        const char* frame;
    } cases[] = {
        {0, "", "avatar_frame.png"},
        {1, "vip_flag_1.png", "avatar_frame_vip1.png"},
        {2, "vip_flag_2.png", "avatar_frame_vip2.png"},
        {3, "vip_flag_3.png", "avatar_frame_vip2.png"},
        {4, "", "avatar_frame_vip2.png"},
        {200, "", "avatar_frame_vip2.png"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(matchtext::memberFlagName(c.level), c.flag) << int(c.level);
        EXPECT_STREQ(matchtext::avatarFrameName(c.level), c.frame) << int(c.level);
    }
}

// setGroup(3) runs before each detail to show whether the detail overrides it. Bracket types 1 and
// 2 choose group 0 or 4 from their state. Type 8 keeps the 3 set before it.
TEST(MatchModelTest, ADetailChoosesTheDefaultGroupOfBracketTypesOnly)
{
    const struct {
        uint8_t type, state;
        int group;
    } cases[] = {{1, 8, 0}, {1, 9, 4}, {2, 98, 4}, {2, 0, 0}, {8, 50, 3}};
    for (const auto& c : cases) {
        MatchModel model;
        model.setGroup(3);
        const Bytes body = mb::detail(5, c.type, c.state);
        ASSERT_TRUE(model.takeDetail(body.data(), uint16_t(body.size())));
        EXPECT_EQ(model.group(), c.group) << int(c.type) << "/" << int(c.state);
    }
    MatchModel model;
    const Bytes body = mb::detail(5, 1, 1);
    // A body one size short of the real detail, 325 bytes here, is rejected and leaves no current
    // match, so currentMatchId stays 0.
    EXPECT_FALSE(model.takeDetail(body.data(), 325));
    EXPECT_EQ(model.currentMatchId(), 0u);
}

// listItemOf rebuilds a list row from the detail alone. Fields the detail builder was not given,
// such as the player count of 16 and the rules, come out as built. The room name, absent from the
// detail, reads empty.
TEST(MatchModelTest, ADetailMapsOntoItsListRow)
{
    MatchModel model;
    const Bytes body = mb::detail(5, 2, 3, 300, u"冬季快棋");
    ASSERT_TRUE(model.takeDetail(body.data(), uint16_t(body.size())));
    const tagMatchListItem row = MatchModel::listItemOf(model.current());
    EXPECT_EQ(+row.matchId, 5u);
    EXPECT_EQ(+row.type, 2);
    EXPECT_EQ(+row.state, 3);
    EXPECT_EQ(+row.players, 16);
    EXPECT_EQ(matchtext::ruleAndTimeText(row), u"三手交换五手多打规则    20分钟 读秒1分钟5步");
    EXPECT_EQ(fieldText(row, offsetof(tagMatchListItem, name), 13), u"冬季快棋");
    EXPECT_EQ(fieldText(row, offsetof(tagMatchListItem, roomName), 16), u"");
}

// The player body is a 4-byte header followed by player records. A header alone is accepted and
// clears the participant flag, but leaves the stored players in place. The other sizes tried are
// all rejected: shorter than the header, one byte over it, and the header plus 61 or 63 bytes.
TEST(MatchModelTest, PlayersSetTheParticipantFlagOnlyWithTheOwnId)
{
    MatchModel model;
    const Bytes two = mb::players(5, {mb::player(12, u"甲"), mb::player(77, u"棋手")});
    ASSERT_TRUE(model.takePlayers(two.data(), uint16_t(two.size()), 77));
    EXPECT_TRUE(model.participant());
    EXPECT_EQ(model.players().size(), 2u);

    const Bytes none = mb::players(5, {});
    ASSERT_EQ(none.size(), 4u);
    ASSERT_TRUE(model.takePlayers(none.data(), 4, 77));
    EXPECT_FALSE(model.participant()) << "exactly 4 bytes clears the flag";
    EXPECT_EQ(model.players().size(), 2u) << "the panel empties the players before asking";

    for (uint16_t size : {uint16_t(0), uint16_t(3), uint16_t(5), uint16_t(4 + 61), uint16_t(4 + 63)}) {
        Bytes body(size, 0);
        EXPECT_FALSE(model.takePlayers(body.data(), size, 77)) << size;
    }
}

// Names, faces and flowers come from the players list at the moment takeBracket runs, which is why
// it is called again after takePlayers. Slot user ids are kept either way. The second record for
// user 12 is ignored, and slot 31's user 90 has no record and stays empty.
TEST(MatchModelTest, TheBracketTakesNamesFacesAndFlowersFromThePlayersOnly)
{
    MatchModel model;
    // Slots before the players: every table stays zero.
    Bytes bracketBytes = mb::bracket(5, {{0, 12, 2}, {9, 77, 1}, {31, 90, 0}});
    MatchBracketRecord bracket;
    std::memcpy(&bracket, bracketBytes.data(), sizeof bracket);
    model.takeBracket(bracket);
    EXPECT_EQ(+model.slot(0).userId, 12u);
    EXPECT_EQ(model.slotName(0)[0], 0);
    EXPECT_EQ(model.slotFlowers(0), 0);
    EXPECT_EQ(model.slotFace(9), 0);

    // A nickname that fills all 11 units arrives without a terminator.
    const Bytes list = mb::players(5,
                                   {mb::player(12, u"一二三四五六七八九十十", 3, 2, 6, 9), mb::player(77, u"棋手", 4),
                                    mb::player(12, u"重复", 5)});
    ASSERT_TRUE(model.takePlayers(list.data(), uint16_t(list.size()), 77));
    model.takeBracket(bracket);
    EXPECT_EQ(std::u16string(model.slotName(0)), u"一二三四五六七八九十") << "cut to ten units, terminated";
    EXPECT_EQ(model.slotFace(0), 3) << "the first record of that user";
    EXPECT_EQ(model.slotFlowers(0), 6);
    EXPECT_EQ(model.slotFaceVersion(0), 9u);
    EXPECT_EQ(model.slotMemberLevel(0), 2);
    EXPECT_EQ(std::u16string(model.slotName(9)), u"棋手");
    EXPECT_EQ(model.slotName(31)[0], 0) << "not among the players";

    // addFlowers returns the slot index of that user's bracket place, 9 for user 77, and stores
    // the flower count there. An unknown user gives −1.
    EXPECT_EQ(model.addFlowers(77, 3), 9);
    EXPECT_EQ(model.slotFlowers(9), 3);
    EXPECT_EQ(model.addFlowers(4040, 3), -1);
}

// guesses(100) builds five guesses with ids 100 to 104. Each bet goes to the guess with its id, so
// 103 lands on index 3 and 100 on index 0. The bet for 999 matches none and is dropped. Bodies of
// 794 and 51 bytes are rejected.
TEST(MatchModelTest, BetsGoToTheirGuessesAndUnknownOnesAreDropped)
{
    MatchModel model;
    const Bytes five = mb::guesses(100);
    ASSERT_TRUE(model.takeGuesses(five.data(), uint16_t(five.size())));
    const Bytes mine = mb::bets({{103, 1, 500}, {999, 0, 700}, {100, 0, 200}});
    ASSERT_TRUE(model.takeBets(mine.data(), uint16_t(mine.size())));
    EXPECT_EQ(+model.bet(3).stake, 500);
    EXPECT_EQ(+model.bet(3).side, 1);
    EXPECT_EQ(+model.bet(0).stake, 200);
    for (int i : {1, 2, 4}) EXPECT_EQ(+model.bet(i).stake, 0) << i;
    EXPECT_FALSE(model.takeGuesses(five.data(), 794));
    EXPECT_FALSE(model.takeBets(mine.data(), 51));
}

// The stake record is guess id, stake and side. Side 0 adds to the left total, so 300 + 1000 =
// 1300 for guess 102 at index 2. Silver, the snapshot and the silver left all drop by the stake,
// 5000 − 1000 = 4000.
TEST(MatchModelTest, AnAcceptedStakeLowersTheSilverEvenForAnUnknownGuess)
{
    MatchModel model(5000);
    const Bytes five = mb::guesses(100, 300, 100);
    ASSERT_TRUE(model.takeGuesses(five.data(), uint16_t(five.size())));
    uint32_t silver = 5000;
    model.acceptStake({102, 1000, 0}, silver);
    EXPECT_EQ(silver, 4000u);
    EXPECT_EQ(+model.guess(2).leftTotal, 1300);
    EXPECT_EQ(+model.bet(2).stake, 1000);
    EXPECT_EQ(model.silverSnapshot(), 4000);
    EXPECT_EQ(model.silverLeft(), 4000);

    // The unknown guess 4242 still costs 1500, leaving 2500, but no guess's right total moves.
    model.acceptStake({4242, 1500, 1}, silver);
    EXPECT_EQ(silver, 2500u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(+model.guess(i).rightTotal, 100) << i;

    // A stake of 9000 against 2500 left is clamped at zero instead of wrapping the unsigned
    // silver.
    model.acceptStake({4242, 9000, 1}, silver);
    EXPECT_EQ(silver, 0u) << "never below zero";
}

// openGuessing(1500) sets both the snapshot and the silver left. A chip is refused when it exceeds
// what is left: after 1000, only 500 remains, so a second 1000 fails. Accepting the 1100 stake
// empties the stake, keeps the 400 left and lowers the caller's silver to 1500 − 1100 = 400.
TEST(MatchModelTest, ChipsMoveSilverIntoTheStakeUntilItRunsOutAndAnAcceptedStakeEndsIt)
{
    MatchModel model;
    model.openGuessing(1500);
    EXPECT_TRUE(model.addChip(1000));
    EXPECT_FALSE(model.addChip(1000)) << "500 left";
    EXPECT_TRUE(model.addChip(100));
    EXPECT_EQ(model.stake(), 1100);
    EXPECT_EQ(model.silverLeft(), 400);
    EXPECT_EQ(model.silverSnapshot(), 1500);
    EXPECT_EQ(model.side(), MatchModel::kNoSide);
    uint32_t silver = 1500;
    model.acceptStake({7, 1100, 1}, silver);
    EXPECT_EQ(model.stake(), 0);
    EXPECT_EQ(model.silverLeft(), 400);
    EXPECT_EQ(silver, 400u);
}

// The winnings record is guess id and payout. An unknown id returns false and leaves silver alone.
// For guess 101 with a 400 stake, the full 900 is added (1000 becomes 1900) and net = 900 − 400 =
// 500. The bet at index 1 is marked claimed.
TEST(MatchModelTest, WinningsOfAKnownGuessPayTheNetAndMarkTheBetClaimed)
{
    MatchModel model;
    const Bytes five = mb::guesses(100);
    model.takeGuesses(five.data(), uint16_t(five.size()));
    const Bytes mine = mb::bets({{101, 0, 400}});
    model.takeBets(mine.data(), uint16_t(mine.size()));
    uint32_t silver = 1000;
    int64_t net = 0;
    EXPECT_FALSE(model.collectWinnings({999, 900}, silver, net));
    EXPECT_EQ(silver, 1000u);
    ASSERT_TRUE(model.collectWinnings({101, 900}, silver, net));
    EXPECT_EQ(net, 500);
    EXPECT_EQ(silver, 1900u);
    EXPECT_EQ(+model.bet(1).claimed, 1);
    EXPECT_EQ(MatchModel::winningsText(net), u"领取成功！净收益500银两");
}

// The failure text is read as UTF-16 units after a 4-byte header, up to the first zero unit or the
// body's end. A body with no text, or one that starts with a zero unit, gives the caller's
// fallback unchanged.
TEST(MatchModelTest, FailureTextsAreReadWithinTheBody)
{
    const Bytes plain = mb::failure(u"报名人数已满");
    EXPECT_EQ(MatchModel::failureText(plain.data(), uint16_t(plain.size()), u"操作失败"), u"报名人数已满");
    // No terminator: the text ends with the body; an odd trailing byte is not read.
    Bytes odd = plain;
    odd.push_back(0x41);
    EXPECT_EQ(MatchModel::failureText(odd.data(), uint16_t(odd.size()), u"操作失败"), u"报名人数已满");
    const Bytes cut = mb::failure(std::u16string(u"报名\0人数", 5));
    EXPECT_EQ(MatchModel::failureText(cut.data(), uint16_t(cut.size()), u"操作失败"), u"报名");
    const Bytes empty = mb::failure(u"");
    EXPECT_EQ(MatchModel::failureText(empty.data(), 4, u"操作失败"), u"操作失败");
    EXPECT_EQ(MatchModel::failureText(empty.data(), 4, u"操作失败!"), u"操作失败!");
    const Bytes zeroFirst = mb::failure(std::u16string(u"\0后面", 3));
    EXPECT_EQ(MatchModel::failureText(zeroFirst.data(), uint16_t(zeroFirst.size()), u"操作失败"), u"操作失败");
}

// Only places 2 to 5 have a reward text. Places 0, 1 and 6 give an empty string.
TEST(MatchModelTest, RewardTexts)
{
    const struct {
        uint8_t place;
        const char16_t* text;
    } cases[] = {{0, u""},
                 {1, u""},
                 {2, u"成功领取到八强奖励！"},
                 {3, u"成功领取到四强奖励！"},
                 {4, u"成功领取到亚军奖励！"},
                 {5, u"成功领取到冠军奖励！"},
                 {6, u""}};
    for (const auto& c : cases) EXPECT_EQ(MatchModel::rewardText(c.place), c.text) << int(c.place);
}

// reset clears the current match id, the type and the participant flag. The stored players and
// guesses survive it, so the one player and guess id 100 are still there afterwards.
TEST(MatchModelTest, ResetForgetsTheTournamentButKeepsPlayersAndGuesses)
{
    MatchModel model;
    const Bytes body = mb::detail(5, 1, 3);
    model.takeDetail(body.data(), uint16_t(body.size()));
    model.setType(1);
    const Bytes list = mb::players(5, {mb::player(77, u"棋手")});
    model.takePlayers(list.data(), uint16_t(list.size()), 77);
    const Bytes five = mb::guesses(100);
    model.takeGuesses(five.data(), uint16_t(five.size()));
    model.reset();
    EXPECT_EQ(model.currentMatchId(), 0u);
    EXPECT_EQ(model.type(), 0);
    EXPECT_FALSE(model.participant());
    EXPECT_EQ(model.players().size(), 1u);
    EXPECT_EQ(+model.guess(0).guessId, 100u);
}

} // namespace
