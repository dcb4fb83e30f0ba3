// What pages 3 and 4 show for the panel's state: scores, rule names, the win
// mark, the map's flags, the rows and the exchange's editing state.

#include "features/society/SocietyMatchView.h"

#include "common/BoundedText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Only ids 601 and 602 have names; any other id gets an empty name.
std::u16string nameOfSociety(uint32_t id)
{
    return id == 601 ? u"甲社" : id == 602 ? u"乙社" : u"";
}

// Builds the title from the id's last decimal digit, so institutes 3 and 13 would both give "院3".
// For 13 the detail view still draws no title.
std::u16string nameOfInstitute(uint32_t id)
{
    return u"院" + std::u16string(1, char16_t(u'0' + id % 10));
}

// Builds a challenge for institute 3. Unlisted results stay 0 from the value initialisation, and 0
// is the win result, so callers list all four results when the rows matter. The default winner 4
// is the value that hides the win mark. Only the first player of each side is named, so later rows
// fall back to the unassigned-player text.
tagInstituteChallenge challenge(uint32_t challenger, uint32_t defender, std::initializer_list<uint8_t> results,
                                uint8_t winner = 4)
{
    tagInstituteChallenge detail{};
    detail.instituteId = 3;
    detail.firstReward = 50;
    detail.secondReward = 2;
    detail.challengerId = challenger;
    detail.defenderId = defender;
    detail.challengerLogo = 4;
    detail.defenderLogo = 9;
    int i = 0;
    for (uint8_t result : results) detail.results[i++] = result;
    detail.winner = winner;
    storeBoundedText(detail.challengerPlayers[0], 11, u"张三");
    storeBoundedText(detail.defenderPlayers[0], 11, u"李四");
    return detail;
}

// Builds an exchange whose invited logo has every bit set, so the right logo is blank. All results
// are 4, the no-result value, until a test overwrites them.
tagExchangeMatch exchange(uint8_t status, uint8_t players, uint32_t inviting = 601, uint32_t invited = 602)
{
    tagExchangeMatch match{};
    match.exchangeId = 9;
    match.invitingId = inviting;
    match.invitedId = invited;
    match.invitingLogo = 3;
    match.invitedLogo = 0xFFFFFFFFu;
    match.day = 5;
    match.players = players;
    match.rule = 7;
    match.status = status;
    // memset fills byte by byte, which suits this array of one-byte results.
    std::memset(match.results, 4, sizeof match.results);
    storeBoundedText(match.invitingPlayers[0], 11, u"甲一");
    storeBoundedText(match.invitedPlayers[0], 11, u"乙一");
    return match;
}

} // namespace

TEST(SocietyMatchView, ScoresPicturesRuleNamesAndHelpPages)
{
    struct Score {
        uint8_t results[4];
        const char16_t* text;
    };
    for (const Score& c :
         {Score{{0, 2, 6, 4}, u"1.5 : 1.5"}, Score{{3, 7, 5, 1}, u"1.0 : 1.0"}, Score{{9, 200, 4, 4}, u"0.0 : 0.0"}}) {
        // For the first case: 0 (win) gives the left side 1, 2 (draw) gives each side 0.5, 6 (lose
        // by abstain) gives the right side 1, and 4 gives nothing, so the score is 1.5 : 1.5. In
        // the second case the cancelled 3 and 7 count for nothing, and 5 and 1 give one point to
        // each side. Unknown codes such as 9 and 200 give nothing.
        double left = 0, right = 0;
        for (uint8_t r : c.results) addGameResultPoints(r, left, right);
        EXPECT_EQ(matchScoreText(left, right), c.text);
    }
    // Codes 3 and 7 share the cancel picture. A code without its own picture, such as 200, falls
    // back to the none picture like 4.
    const std::pair<uint8_t, const char*> pictures[] = {{0, "game_result_win.png"},
                                                        {1, "game_result_lose.png"},
                                                        {2, "game_result_draw.png"},
                                                        {3, "game_result_cancel.png"},
                                                        {7, "game_result_cancel.png"},
                                                        {5, "game_result_win_by_abstain.png"},
                                                        {6, "game_result_lose_by_abstain.png"},
                                                        {4, "game_result_none.png"},
                                                        {200, "game_result_none.png"}};
    for (const auto& p : pictures) EXPECT_EQ(gameResultPicture(p.first), p.second) << int(p.first);

    // Rules 0 and 6 have no name and show the prompt to choose a rule.
    const std::pair<uint8_t, const char16_t*> names[] = {{1, u"三手交换五手多打规则"},
                                                         {2, u"三手交换五手两打规则"},
                                                         {3, u"索索夫规则"},
                                                         {4, u"塔拉-山口规则"},
                                                         {5, u"连换规则"},
                                                         {7, u"无禁手一手交换规则"},
                                                         {8, u"无禁手两次交换规则"},
                                                         {30, u"上海规则"},
                                                         {32, u"无禁手连换规则"},
                                                         {6, u"请选择比赛规则"},
                                                         {0, u"请选择比赛规则"}};
    for (const auto& n : names) EXPECT_EQ(matchRuleName(n.first), n.second) << int(n.first);
    // Rules 4 and 5 have no help page and give 0.
    const std::pair<uint8_t, int> help[] = {{1, 15}, {2, 16}, {3, 17}, {6, 21}, {7, 14}, {8, 20}, {4, 0}, {5, 0}};
    for (const auto& h : help) EXPECT_EQ(challengeRuleHelpPage(h.first), h.second) << int(h.first);
}

TEST(SocietyMatchView, TheInstituteDetailDrawsRowsScoreAndWinMarkOnlyWithBothSides)
{
    // The win mark by the winner byte.
    struct Win {
        uint8_t winner;
        bool shown;
        const char* picture;
        float dx, dy;
    };
    // Winner 0 puts the mark 360 left of centre and winner 1 puts it 360 right. Winner 4 hides it.
    // Winner 9 shows the cancel picture 20 lower. The picture name stays the win picture even
    // while the mark is hidden.
    for (const Win& w : {Win{0, true, "game_result_win.png", -360, 0}, Win{1, true, "game_result_win.png", 360, 0},
                         Win{4, false, "game_result_win.png", 0, 0}, Win{9, true, "game_result_cancel.png", 0, 20}}) {
        const InstituteDetailView view =
            instituteDetailView(3, 7, challenge(601, 602, {0, 2, 6, 4}, w.winner), nameOfSociety, nameOfInstitute);
        EXPECT_EQ(view.winShown, w.shown) << int(w.winner);
        EXPECT_EQ(view.winPicture, w.picture) << int(w.winner);
        EXPECT_EQ(view.winDx, w.dx) << int(w.winner);
        EXPECT_EQ(view.winDy, w.dy) << int(w.winner);
    }

    // With the default winner and no resident this checks the full drawing. The vacant-seat text
    // stands in for the resident while the resident is hidden. The per-day rewards come from
    // firstReward and secondReward, and each row's picture follows its result byte.
    InstituteDetailView view =
        instituteDetailView(3, 7, challenge(601, 602, {0, 2, 6, 4}), nameOfSociety, nameOfInstitute);
    ASSERT_TRUE(view.drawn);
    EXPECT_EQ(view.title, u"院3");
    EXPECT_EQ(view.residentName, u"虚位以待");
    EXPECT_FALSE(view.residentShown);
    EXPECT_EQ(view.rewardTexts[0], u"+50/天");
    EXPECT_EQ(view.rewardTexts[1], u"+2/天");
    EXPECT_EQ(view.challengerName, u"甲社");
    EXPECT_TRUE(view.scoreShown);
    EXPECT_EQ(view.scoreText, u"1.5 : 1.5");
    EXPECT_EQ(view.rows[0].left, u"张三");
    EXPECT_FALSE(view.rows[0].leftGrey);
    // Row 1 has no named player, so it shows the placeholder, greyed.
    EXPECT_EQ(view.rows[1].left, u"未安排比赛队员");
    EXPECT_TRUE(view.rows[1].leftGrey);
    const char* const pictures[4] = {"game_result_win.png", "game_result_draw.png", "game_result_lose_by_abstain.png",
                                     "game_result_none.png"};
    for (int row = 0; row < 4; ++row) EXPECT_EQ(view.rows[row].picture, pictures[row]) << row;
    EXPECT_EQ(view.challenger.tag, 601u);
    EXPECT_EQ(view.defender.logo, 9u);
    EXPECT_EQ(view.infoText, u"无禁手一手交换规则");

    // Row mode 2: board numbers in grey.
    tagInstituteChallenge boards = challenge(601, 602, {4, 4, 4, 4});
    // In row mode 2 a row without players shows its board number on both sides instead of the
    // placeholder, greyed.
    boards.rowMode = 2;
    view = instituteDetailView(3, 3, boards, nameOfSociety, nameOfInstitute);
    EXPECT_EQ(view.rows[3].left, u"第4台");
    EXPECT_EQ(view.rows[3].right, u"第4台");
    EXPECT_TRUE(view.rows[3].rightGrey);
    EXPECT_EQ(view.infoText, u"") << "only rules 1 and 7 are named here";

    // No defender: no rows, no score, blank logos though players are listed.
    view = instituteDetailView(3, 7, challenge(601, 0, {0, 0, 0, 0}, 0), nameOfSociety, nameOfInstitute);
    EXPECT_FALSE(view.rowsShown);
    for (const MatchRowView& row : view.rows) EXPECT_FALSE(row.visible);
    EXPECT_FALSE(view.scoreShown);
    EXPECT_FALSE(view.winShown);
    EXPECT_TRUE(view.challenger.blank);
    EXPECT_TRUE(view.defender.blank);

    // A resident; an institute outside 1..12 has no title; no institute draws nothing.
    tagInstituteChallenge held = challenge(0, 0, {});
    held.residentId = 602;
    held.residentLogo = 11;
    view = instituteDetailView(13, 7, held, nameOfSociety, nameOfInstitute);
    EXPECT_TRUE(view.residentShown);
    EXPECT_EQ(view.residentName, u"乙社");
    EXPECT_EQ(view.resident.tag, 602u);
    EXPECT_EQ(view.title, u"");
    // Institute 0 draws nothing at all, while 13 is drawn without a title.
    EXPECT_FALSE(instituteDetailView(0, 7, held, nameOfSociety, nameOfInstitute).drawn);
}

TEST(SocietyMatchView, TheMapFlagsTheMatchesOfStatesTwoAndThree)
{
    // Only slots 0 and 11 have both sides set. Slot 5 has a first side only and must never be
    // flagged.
    tagChallengeOverview overview{};
    overview.firstSide[0] = 601;
    overview.secondSide[0] = 602;
    overview.firstSide[5] = 603; // no second side
    overview.firstSide[11] = 604;
    overview.secondSide[11] = 605;
    const char* const status[4] = {"status_normal.png", "status_signup.png", "status_preparing.png",
                                   "status_ongoing.png"};
    // States 0 to 3 each have a status picture; states 4 and 5 get an empty picture name.
    for (uint8_t state = 0; state < 6; ++state) {
        overview.seasonState = state;
        const ChallengeMapView view = challengeMapView(overview);
        // Match time means season states 2 and 3. The arena entry needs state 3 alone.
        const bool matchTime = state == 2 || state == 3;
        for (int i = 0; i < 12; ++i) EXPECT_EQ(view.flags[i], matchTime && (i == 0 || i == 11)) << int(state) << i;
        EXPECT_EQ(view.viewApplicationsVisible, matchTime) << int(state);
        EXPECT_EQ(view.statusPicture, state < 4 ? status[state] : "") << int(state);
        EXPECT_EQ(view.enterArenaVisible, state == 3) << int(state);
    }
}

TEST(SocietyMatchView, ExchangeRowsFollowThePlayersAndTheScoreOnlyTheLastStatuses)
{
    tagExchangeStage stage{};
    stage.stage = 1;
    // Status 0 with three players, seen by role 4 of the inviting society 601. Before play the
    // rows show board numbers rather than the players' names, and only one row per player is
    // visible.
    ExchangeView view = exchangeView(stage, exchange(0, 3), 4, 601, nameOfSociety);
    ASSERT_TRUE(view.detailDrawn);
    EXPECT_EQ(view.stageText, u"邀请阶段");
    EXPECT_TRUE(view.startExchangeVisible);
    for (int row = 0; row < 8; ++row) EXPECT_EQ(view.rows[row].visible, row < 3) << row;
    EXPECT_EQ(view.rows[0].left, u"第1台");
    EXPECT_EQ(view.rows[2].right, u"第3台");
    EXPECT_FALSE(view.scoreShown);
    EXPECT_EQ(view.leftName, u"甲社");
    EXPECT_FALSE(view.left.blank);
    EXPECT_TRUE(view.right.blank) << "logo -1";
    // Day 5 gives the Friday 20:30 title, and the table count title repeats the player count of 3.
    EXPECT_EQ(view.matchTimeTitle, u"周五 20:30");
    EXPECT_EQ(view.tableCountTitle, u"每方各3名选手");
    EXPECT_EQ(view.ruleTitle, u"无禁手一手交换规则");

    // From status 2 on the players are named, and 12 players fill only the eight rows. Results 0
    // and 2, with the rest at 4, give the left side 1 + 0.5 and the right side 0.5. The score
    // stays hidden at status 2, and status 4 replaces the time with the finished text.
    for (uint8_t status : {2, 3, 4}) {
        tagExchangeMatch played = exchange(status, 12);
        played.results[0] = 0;
        played.results[1] = 2;
        view = exchangeView(stage, played, 4, 601, nameOfSociety);
        for (int row = 0; row < 8; ++row) EXPECT_TRUE(view.rows[row].visible) << "never more than eight rows";
        EXPECT_EQ(view.rows[0].left, u"甲一");
        EXPECT_EQ(view.rows[0].right, u"乙一");
        EXPECT_EQ(view.scoreShown, status != 2) << int(status);
        EXPECT_EQ(view.scoreText, u"1.5 : 0.5");
        EXPECT_EQ(view.matchTimeTitle, status == 4 ? u"已结束" : u"周五 20:30");
    }

    // Either side missing: no rows, no score, blank logos.
    view = exchangeView(stage, exchange(3, 4, 601, 0), 4, 601, nameOfSociety);
    for (const MatchRowView& row : view.rows) EXPECT_FALSE(row.visible);
    EXPECT_FALSE(view.scoreShown);
    EXPECT_TRUE(view.left.blank);

    // Stage 7 has no stage text, and the start button stays hidden there even for role 5.
    stage.stage = 7;
    view = exchangeView(stage, exchange(0, 4), 5, 601, nameOfSociety);
    EXPECT_EQ(view.stageText, u"");
    EXPECT_FALSE(view.startExchangeVisible);
    // At stage 3 the arena entry shows even for role 0 without a society, while the start button
    // stays hidden.
    stage.stage = 3;
    EXPECT_TRUE(exchangeView(stage, exchange(0, 4), 0, 0, nameOfSociety).exchangeEnterArenaVisible);
    EXPECT_FALSE(exchangeView(stage, exchange(0, 4), 0, 0, nameOfSociety).startExchangeVisible);
}

TEST(SocietyMatchView, OnlyTheSideWhoseTurnItIsEditsTheExchange)
{
    enum Side { inviting, invited, neither };
    struct Expect {
        bool edit, send, answer;
        const char16_t* title;
    };
    // Stage 1 is the invitation stage. The loops try every combination of status, side and role.
    const tagExchangeStage stage{1, {}};
    for (uint8_t status : {255, 0, 1}) {
        for (Side side : {inviting, invited, neither}) {
            for (uint8_t role : {0, 1, 4, 5}) {
                // 777 belongs to neither society.
                const uint32_t own = side == inviting ? 601 : side == invited ? 602 : 777;
                const ExchangeView view = exchangeView(stage, exchange(status, 4), role, own, nameOfSociety);
                Expect expected{false, false, false, u""};
                // Role 0 never edits and status 1 never allows editing. Status 255 lets the
                // inviting side send an invitation; status 0 lets the invited side also answer,
                // with the change-and-reply title.
                if (role != 0 && status == 255 && side == inviting) expected = {true, true, false, u"发出邀请"};
                if (role != 0 && status == 0 && side == invited) expected = {true, true, true, u"修改规则并回复"};
                const std::string what =
                    std::to_string(status) + " side " + std::to_string(side) + " role " + std::to_string(role);
                EXPECT_EQ(view.editEnabled, expected.edit) << what;
                EXPECT_EQ(view.sendEnabled, expected.send) << what;
                EXPECT_EQ(view.sendVisible, expected.send) << what;
                EXPECT_EQ(view.answerEnabled, expected.answer) << what;
                EXPECT_EQ(view.answerVisible, expected.answer) << what;
                EXPECT_EQ(view.sendTitle, expected.title) << what;
            }
        }
    }
    tagExchangeMatch ticked = exchange(0, 4);
    // Only the lowest bit of flags ticks the no-aid box: 0x11 ticks it, 0x10 does not.
    ticked.flags = 0x11;
    EXPECT_TRUE(exchangeView(stage, ticked, 0, 0, nameOfSociety).noAidTicked);
    ticked.flags = 0x10;
    EXPECT_FALSE(exchangeView(stage, ticked, 0, 0, nameOfSociety).noAidTicked);
    // A nonzero match id shows the manual button, with only flags 0x10 set.
    ticked.matchId = 44;
    EXPECT_TRUE(exchangeView(stage, ticked, 0, 0, nameOfSociety).manualVisible);
}
