/*
 * Turns the event's state record and the player's record into points, prizes, texts and panel
 * decisions; none of these functions keeps state between calls. The caller applies the returned
 * PanelLook to its widgets, uses joinClick to gate the join request and shouldPoll to gate the
 * periodic info request.
 */
#include "features/institute/PuzzleMatchRules.h"

#include "common/TextHelpers.h"

#include <cstdio>

namespace puzzlematch {

// Thresholds are tested from the tightest up, so they are meant to ascend. With ten 30, nine 60,
// eight 90 and limit 120: 45 s gives 9, 121 s gives 7, 122 s gives 0.
int scoreForTime(int seconds, const tagPuzzleMatchInfo& info)
{
    if (seconds <= info.tenPointTime) return 10;
    if (seconds <= info.ninePointTime) return 9;
    if (seconds <= info.eightPointTime) return 8;
    if (seconds <= info.timeLimit + 1) return 7;
    return 0;
}

// Zero, negative and ranks past 50 all fall through to 0.
int prizeForRank(int rank)
{
    if (rank == 1) return 2000;
    if (rank >= 2 && rank <= 5) return 1000;
    if (rank >= 6 && rank <= 20) return 500;
    if (rank >= 21 && rank <= 50) return 300;
    return 0;
}

// Minutes and zero-padded seconds: 125 gives "用时 2:05".
std::string rankingTimeText(int seconds)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d", seconds / 60, seconds % 60);
    return std::string("用时 ") + buf;
}

// Seconds are not split into minutes: 125 gives "用时 125秒".
std::string panelTimeText(int seconds)
{
    return "用时 " + std::to_string(seconds) + "秒";
}

// The minute is not padded: 9 and 5 give "开始时间 9点5分".
std::string startTimeText(int hour, int minute)
{
    return "开始时间 " + std::to_string(hour) + "点" + std::to_string(minute) + "分";
}

// Statuses 0/1, 2/3 and 4 each pick a frame and a start-time visibility; any status above 4 keeps
// the over frame but leaves the start time as the caller last set it.
PanelLook panelLook(const tagPuzzleMatchInfo& info, const tagPuzzleMatchResult& record)
{
    PanelLook look;
    const int status = info.status;
    if (status == 0 || status == 1) {
        look.statusFrame = "status_normal.png";
        look.startTime = PanelLook::StartTime::kShown;
    } else if (status == 2 || status == 3) {
        look.statusFrame = "status_ongoing.png";
        look.startTime = PanelLook::StartTime::kHidden;
    } else {
        look.statusFrame = "status_over.png";
        look.startTime = status == 4 ? PanelLook::StartTime::kHidden : PanelLook::StartTime::kUnchanged;
    }
    look.rankingButton = status == 4;
    look.ongoingSprite = status == 2 || status == 3;
    look.joinButton = status == 2 && record.joined == 0;
    // The joined view needs status 2 or later, so a joined record seen at status 0 or 1 still
    // reads "未参加". The award button needs the event over and at least 20 points, and it is enabled
    // only while unclaimed.
    if (record.joined == 1 && status >= 2) {
        look.joinedView = true;
        look.scoreText = "得分 " + std::to_string(record.score);
        look.timeText = panelTimeText(record.timeUsed);
        look.awardButton = status == 4 && record.score >= 20;
        look.awardEnabled = look.awardButton && record.awardClaimed == 0;
    } else {
        look.scoreText = "未参加";
    }
    return look;
}

JoinClick joinClick(int64_t nowSeconds, int64_t lastClickSeconds, bool joined)
{
    // The guard is tested before the joined flag. With the last click at 1000, a click at 1299 is
    // too soon and one at 1300 goes on to the joined test.
    if (lastClickSeconds >= 0 && nowSeconds < lastClickSeconds + kJoinGuardSeconds) return JoinClick::kTooSoon;
    if (joined) return JoinClick::kAlreadyJoined;
    return JoinClick::kJoin;
}

bool shouldPoll(bool built, bool visible, const tagPuzzleMatchInfo& info, const tagPuzzleMatchResult& record)
{
    // Status 4 or any higher value stops the poll.
    return built && visible && info.status < 4 && record.joined == 0;
}

// The second line and the title "消息" appear only with a positive ranking prize; otherwise the
// title is "领奖成功".
AwardMessage awardMessage(int32_t participationSilver, int32_t rankingSilver)
{
    AwardMessage message;
    message.text = u"大赛参与奖 " + toWideString(std::to_string(participationSilver)) + u"银两";
    if (rankingSilver > 0) {
        message.text += u"\n大赛排名奖 " + toWideString(std::to_string(rankingSilver)) + u"银两";
        message.title = u"消息";
    } else {
        message.title = u"领奖成功";
    }
    return message;
}

} // namespace puzzlematch
