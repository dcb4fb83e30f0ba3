#pragma once
// The puzzle event's decisions, apart from its widgets: points by time, the
// ranking's prizes and texts, what the panel shows for a state and a record,
// the join guard and the poll rule.

#include "features/institute/PuzzleMatchRecords.h"

#include <cstdint>
#include <string>

namespace puzzlematch {

// Points of a puzzle solved after the given seconds: 10, 9, 8, 7 (up to one
// second past the limit, before the clock noticed) or 0.
int scoreForTime(int seconds, const tagPuzzleMatchInfo& info);

// Silver of a final rank: 1 -> 2000, 2..5 -> 1000, 6..20 -> 500, 21..50 -> 300, else 0.
int prizeForRank(int rank);

// "用时 2:05" (ranking rows) and "用时 125秒" (the panel).
std::string rankingTimeText(int seconds);
std::string panelTimeText(int seconds);
// "开始时间 9点5分".
std::string startTimeText(int hour, int minute);

struct PanelLook {
    std::string statusFrame; // "status_normal.png", "status_ongoing.png", "status_over.png"
    enum class StartTime { kShown, kHidden, kUnchanged } startTime = StartTime::kShown;
    bool rankingButton = false;
    bool ongoingSprite = false;
    bool joinButton = false;
    bool joinedView = false; // score and time, else "未参加"
    std::string scoreText;
    std::string timeText;
    bool awardButton = false;
    bool awardEnabled = false;
};
PanelLook panelLook(const tagPuzzleMatchInfo& info, const tagPuzzleMatchResult& record);

// A second click within 300 s of the last one only says so; a joined player
// is not joined again. lastClickSeconds < 0: never clicked.
enum class JoinClick { kTooSoon, kAlreadyJoined, kJoin };
constexpr int64_t kJoinGuardSeconds = 300;
JoinClick joinClick(int64_t nowSeconds, int64_t lastClickSeconds, bool joined);

// The 30-s poll asks while the panel is built and visible, the event is not
// over and the player has not joined (a join click counts as joined).
bool shouldPoll(bool built, bool visible, const tagPuzzleMatchInfo& info, const tagPuzzleMatchResult& record);

// The award reply's message: its text and title.
struct AwardMessage {
    std::u16string title;
    std::u16string text;
};
AwardMessage awardMessage(int32_t participationSilver, int32_t rankingSilver);

} // namespace puzzlematch
