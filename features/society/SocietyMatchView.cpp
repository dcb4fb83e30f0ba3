/*
 * Turns the society challenge and exchange records into plain view structs (texts, picture names,
 * logo views, row views and visibility flags) without touching any widget. instituteDetailView
 * reads four player rows and exchangeView reads up to eight; both score each row's result with
 * addGameResultPoints and format the total with matchScoreText. challengeMapView sets one flag per
 * institute. Society and institute names come from callbacks the caller supplies, and an empty
 * callback or a zero id gives empty text.
 */
#include "features/society/SocietyMatchView.h"

#include "common/BoundedText.h"

#include <cstdio>

namespace {

// A logo field of all ones means no logo; matchLogo then returns the view untouched from its
// default construction.
constexpr uint32_t kNoLogo = 0xFFFFFFFFu;

std::u16string matchViewNumber(uint32_t value)
{
    std::u16string text;
    // A do-while, so that 0 still gives "0". Digits are prepended from the lowest: 305 builds "5",
    // then "05", then "305".
    do {
        text.insert(text.begin(), char16_t(u'0' + value % 10));
        value /= 10;
    } while (value != 0);
    return text;
}

std::u16string matchBoardText(int row)
{
    // Rows count from 0 and boards from 1, so row 0 gives "第1台".
    return u"第" + matchViewNumber(uint32_t(row + 1)) + u"台";
}

MatchLogoView matchLogo(uint32_t societyId, uint32_t logo)
{
    MatchLogoView view;
    if (logo == kNoLogo) return view;
    view.blank = false;
    view.logo = logo;
    view.tag = societyId;
    return view;
}

} // namespace

std::u16string matchRuleName(uint8_t rule)
{
    switch (rule) {
    case 1: return u"三手交换五手多打规则";
    case 2: return u"三手交换五手两打规则";
    case 3: return u"索索夫规则";
    case 4: return u"塔拉-山口规则";
    case 5: return u"连换规则";
    case 7: return u"无禁手一手交换规则";
    case 8: return u"无禁手两次交换规则";
    case 30: return u"上海规则";
    case 32: return u"无禁手连换规则";
    // Any rule not listed, 6 among them, gets the text asking the player to choose a rule.
    default: return u"请选择比赛规则";
    }
}

int challengeRuleHelpPage(uint8_t rule)
{
    switch (rule) {
    case 1: return 15;
    case 2: return 16;
    case 3: return 17;
    case 6: return 21;
    case 7: return 14;
    case 8: return 20;
    // Rules without a listed page, 4 and 5 among them, give 0.
    default: return 0;
    }
}

std::string gameResultPicture(uint8_t result)
{
    switch (result) {
    case 0: return "game_result_win.png";
    case 1: return "game_result_lose.png";
    case 2: return "game_result_draw.png";
    case 3:
    case 7: return "game_result_cancel.png";
    case 5: return "game_result_win_by_abstain.png";
    case 6: return "game_result_lose_by_abstain.png";
    // Results 3 and 7 share the cancel picture; 4 and any other unlisted result show the none
    // picture.
    default: return "game_result_none.png";
    }
}

void addGameResultPoints(uint8_t result, double& left, double& right)
{
    // A win or a win by abstention scores the left side 1. A loss or a loss by abstention scores
    // the right side 1. A draw scores 0.5 each, and anything else scores nothing. Results 0, 2, 6,
    // 3 total 1.5 : 1.5.
    switch (result) {
    case 0:
    case 5: left += 1; break;
    case 1:
    case 6: right += 1; break;
    case 2:
        left += 0.5;
        right += 0.5;
        break;
    default: break;
    }
}

std::u16string matchScoreText(double left, double right)
{
    char text[64];
    // The formatted text is ASCII only, so each byte widens to one UTF-16 unit: 2 and 1.5 give
    // "2.0 : 1.5".
    std::snprintf(text, sizeof text, "%.1f : %.1f", left, right);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

InstituteDetailView instituteDetailView(uint32_t currentInstituteId, uint8_t challengeRule,
                                        const tagInstituteChallenge& detail, const MatchSocietyNames& societyName,
                                        const MatchInstituteNames& instituteName)
{
    InstituteDetailView view;
    // With no institute selected, the view stays default and drawn stays false.
    if (currentInstituteId == 0) return view;
    view.drawn = true;
    // Gives empty text for id 0 or an empty callback, so the callback is never asked about id 0.
    auto nameOf = [&](uint32_t id) { return societyName && id != 0 ? societyName(id) : std::u16string(); };

    const uint32_t resident = detail.residentId;
    // An empty residence shows placeholder text and keeps resident as its default logo view.
    if (resident != 0) {
        view.residentShown = true;
        view.resident = matchLogo(resident, detail.residentLogo);
        view.residentName = nameOf(resident);
    } else {
        view.residentName = u"虚位以待";
    }
    // The title is asked for only for ids 1..12; id 0 has already returned.
    view.title = currentInstituteId <= 12 && instituteName ? instituteName(currentInstituteId) : u"";
    const uint32_t challenger = detail.challengerId;
    const uint32_t defender = detail.defenderId;
    view.challengerName = nameOf(challenger);
    view.defenderName = nameOf(defender);
    // Rewards read as "+N/天": 150 gives "+150/天".
    view.rewardTexts[0] = u"+" + matchViewNumber(detail.firstReward) + u"/天";
    view.rewardTexts[1] = u"+" + matchViewNumber(detail.secondReward) + u"/天";

    // Rows, score, logos and the win mark appear only when both sides are set, and then the table
    // always has four rows.
    if (challenger != 0 && defender != 0) {
        view.rowsShown = true;
        double left = 0, right = 0;
        for (int row = 0; row < 4; ++row) {
            MatchRowView& shown = view.rows[row];
            shown.visible = true;
            // Row mode 2 shows greyed board labels on both sides instead of player names, yet the
            // results below still add to the score.
            if (detail.rowMode == 2) {
                shown.left = shown.right = matchBoardText(row);
                shown.leftGrey = shown.rightGrey = true;
            } else {
                // Each player name is an 11-unit field of 22 bytes, so row r starts at byte r*22
                // of each side's block.
                shown.left = boundedText(reinterpret_cast<const uint8_t*>(detail.challengerPlayers) + row * 22, 11);
                shown.right = boundedText(reinterpret_cast<const uint8_t*>(detail.defenderPlayers) + row * 22, 11);
                // The grey flags are taken before the placeholder replaces an empty name.
                shown.leftGrey = shown.left.empty();
                shown.rightGrey = shown.right.empty();
                if (shown.leftGrey) shown.left = u"未安排比赛队员";
                if (shown.rightGrey) shown.right = u"未安排比赛队员";
            }
            shown.picture = gameResultPicture(detail.results[row]);
            addGameResultPoints(detail.results[row], left, right);
        }
        view.scoreShown = true;
        view.scoreText = matchScoreText(left, right);
        view.challenger = matchLogo(challenger, detail.challengerLogo);
        view.defender = matchLogo(defender, detail.defenderLogo);
        // Winner 0 shifts the win mark 360 toward the challenger's left side, and 1 shifts it
        // toward the defender's right side. Winner 4 shows no mark.
        switch (detail.winner) {
        case 0:
            view.winShown = true;
            view.winDx = -360;
            break;
        case 1:
            view.winShown = true;
            view.winDx = 360;
            break;
        case 4: break;
        default:
            // Any other winner byte is a cancelled match.
            view.winShown = true;
            view.winPicture = "game_result_cancel.png";
            view.winDy = 20;
            break;
        }
    }
    // Only rules 1 and 7 put their name in the info text; for any other rule it stays default.
    if (challengeRule == 1 || challengeRule == 7) view.infoText = matchRuleName(challengeRule);
    return view;
}

ChallengeMapView challengeMapView(const tagChallengeOverview& overview)
{
    ChallengeMapView view;
    const uint8_t state = overview.seasonState;
    // Season states 2 and 3 are match time. A flag also needs both sides of that institute to be
    // set.
    const bool matchTime = state == 2 || state == 3;
    for (int i = 0; i < 12; ++i) {
        const uint32_t first = overview.firstSide[i];
        const uint32_t second = overview.secondSide[i];
        view.flags[i] = matchTime && first != 0 && second != 0;
    }
    view.viewApplicationsVisible = matchTime;
    static const char* const kStatus[4] = {"status_normal.png", "status_signup.png", "status_preparing.png",
                                           "status_ongoing.png"};
    // A state of 4 or more leaves the status picture as default.
    if (state < 4) view.statusPicture = kStatus[state];
    view.enterArenaVisible = state == 3;
    return view;
}

ExchangeView exchangeView(const tagExchangeStage& stage, const tagExchangeMatch& match, uint8_t ownRole,
                          uint32_t ownSocietyId, const MatchSocietyNames& societyName)
{
    ExchangeView view;
    static const char16_t* const kStages[4] = {u"休赛阶段", u"邀请阶段", u"准备阶段", u"比赛阶段"};
    // A stage of 4 or more leaves the stage text as default.
    if (stage.stage < 4) view.stageText = kStages[stage.stage];
    // Roles above 3, that is 4 and 5, may start an exchange, and only in stage 1.
    const bool manager = ownRole > 3;
    view.startExchangeVisible = stage.stage == 1 && manager;
    view.exchangeEnterArenaVisible = stage.stage == 3;

    const uint32_t inviting = match.invitingId;
    const uint32_t invited = match.invitedId;
    const uint8_t status = match.status;
    // An exchangeId of 0 draws no detail, but the tick box and the buttons below are still worked
    // out from the same record.
    if (match.exchangeId != 0) {
        view.detailDrawn = true;
        auto nameOf = [&](uint32_t id) { return societyName && id != 0 ? societyName(id) : std::u16string(); };
        view.leftName = nameOf(inviting);
        view.rightName = nameOf(invited);
        if (inviting != 0 && invited != 0) {
            // Never more rows than the page has.
            const int players = match.players < 8 ? match.players : 8;
            // Statuses 0, 1 and 255 show board labels instead of names; scoring still runs over
            // every shown row.
            const bool boardsOnly = status == 0 || status == 1 || status == 255;
            double left = 0, right = 0;
            for (int row = 0; row < players; ++row) {
                MatchRowView& shown = view.rows[row];
                shown.visible = true;
                if (boardsOnly) {
                    shown.left = shown.right = matchBoardText(row);
                } else {
                    shown.left = boundedText(reinterpret_cast<const uint8_t*>(match.invitingPlayers) + row * 22, 11);
                    shown.right = boundedText(reinterpret_cast<const uint8_t*>(match.invitedPlayers) + row * 22, 11);
                }
                shown.picture = gameResultPicture(match.results[row]);
                addGameResultPoints(match.results[row], left, right);
            }
            // The score text is always built, but it is shown only for statuses 3 and 4.
            view.scoreShown = status == 3 || status == 4;
            view.scoreText = matchScoreText(left, right);
            view.left = matchLogo(inviting, match.invitingLogo);
            view.right = matchLogo(invited, match.invitedLogo);
        }
        // A finished exchange shows "已结束" whatever its day. Days 4..6 index the table from 0, so
        // day 5 gives "周五 20:30"; any other day leaves the title as default.
        if (status == 4) {
            view.matchTimeTitle = u"已结束";
        } else if (match.day >= 4 && match.day <= 6) {
            static const char16_t* const kDays[3] = {u"周四 20:30", u"周五 20:30", u"周六 20:30"};
            view.matchTimeTitle = kDays[match.day - 4];
        }
        view.tableCountTitle = u"每方各" + matchViewNumber(match.players) + u"名选手";
        view.ruleTitle = matchRuleName(match.rule);
    }

    // Bit 0 of the flags ticks the no-aid box.
    const uint32_t flags = match.flags;
    view.noAidTicked = (flags & 1u) != 0;
    // With no own society (id 0), neither branch below can match, so a zero side id never counts
    // as the player's own.
    const bool own = ownSocietyId != 0;
    // With status 255, a non-zero role in the inviting society may edit and send the invitation.
    // With status 0, a non-zero role in the invited society may edit, send back with changed
    // rules, or answer.
    if (status == 255 && own && inviting == ownSocietyId && ownRole != 0) {
        view.editEnabled = view.sendEnabled = view.sendVisible = true;
        view.sendTitle = u"发出邀请";
    } else if (status == 0 && own && invited == ownSocietyId && ownRole != 0) {
        view.editEnabled = view.sendEnabled = view.sendVisible = true;
        view.answerEnabled = view.answerVisible = true;
        view.sendTitle = u"修改规则并回复";
    }
    // The manual button depends only on matchId, not on exchangeId.
    view.manualVisible = match.matchId != 0;
    return view;
}
