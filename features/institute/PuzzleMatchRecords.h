#pragma once
// Wire records of the puzzle event (plaza main 10, subs 530..538). Packed,
// little-endian, read by copy after the length checks of the handler.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Reply 530: the event's state.
struct tagPuzzleMatchInfo {
    uint32_t eventId;
    uint8_t status; // 0/1 announced, 2 open for joining, 3 under way, 4 over
    uint8_t unread[4];
    uint16_t startHour;
    uint16_t startMinute;
    uint16_t timeLimit; // seconds per puzzle
    uint16_t eightPointTime;
    uint16_t ninePointTime;
    uint16_t tenPointTime;
};
static_assert(sizeof(tagPuzzleMatchInfo) == 21, "tagPuzzleMatchInfo is 21 bytes");
static_assert(offsetof(tagPuzzleMatchInfo, status) == 4, "status at 4");
static_assert(offsetof(tagPuzzleMatchInfo, startHour) == 9, "startHour at 9");
static_assert(offsetof(tagPuzzleMatchInfo, timeLimit) == 13, "timeLimit at 13");
static_assert(offsetof(tagPuzzleMatchInfo, tenPointTime) == 19, "tenPointTime at 19");

// Request 534 and reply 533: the player's record in the event.
struct tagPuzzleMatchResult {
    uint32_t eventId;
    uint32_t userId;
    uint8_t joined;
    uint8_t awardClaimed;
    uint16_t score;
    uint16_t timeUsed;
};
static_assert(sizeof(tagPuzzleMatchResult) == 14, "tagPuzzleMatchResult is 14 bytes");
static_assert(offsetof(tagPuzzleMatchResult, joined) == 8, "joined at 8");
static_assert(offsetof(tagPuzzleMatchResult, score) == 10, "score at 10");
static_assert(offsetof(tagPuzzleMatchResult, timeUsed) == 12, "timeUsed at 12");

struct tagPuzzleMatchQuestion {
    uint16_t chapter;
    uint16_t puzzleIndex;
};

// Reply 531: the ten puzzles of the player's event.
struct tagPuzzleMatchQuestionSet {
    uint32_t unread;
    tagPuzzleMatchQuestion questions[10];
};
static_assert(sizeof(tagPuzzleMatchQuestionSet) == 44, "tagPuzzleMatchQuestionSet is 44 bytes");
static_assert(offsetof(tagPuzzleMatchQuestionSet, questions) == 4, "questions at 4");

// Reply 532: one ranking row.
struct tagPuzzleMatchRankItem {
    char16_t nickname[11];
    uint16_t rank;
    uint16_t score;
    uint16_t timeUsed;
};
static_assert(sizeof(tagPuzzleMatchRankItem) == 28, "tagPuzzleMatchRankItem is 28 bytes");
static_assert(offsetof(tagPuzzleMatchRankItem, rank) == 22, "rank at 22");
static_assert(offsetof(tagPuzzleMatchRankItem, timeUsed) == 26, "timeUsed at 26");

// Reply 537: the claimed award.
struct tagPuzzleMatchAward {
    uint8_t unread[5];
    int32_t participationSilver;
    int32_t rankingSilver;
};
static_assert(sizeof(tagPuzzleMatchAward) == 13, "tagPuzzleMatchAward is 13 bytes");
static_assert(offsetof(tagPuzzleMatchAward, rankingSilver) == 9, "rankingSilver at 9");

// Request 533 and 536: {event id, user id}.
struct tagPuzzleMatchPlayer {
    uint32_t eventId;
    uint32_t userId;
};
static_assert(sizeof(tagPuzzleMatchPlayer) == 8, "tagPuzzleMatchPlayer is 8 bytes");

#pragma pack(pop)

namespace puzzlematch {
constexpr uint16_t kMain = 10;
constexpr uint16_t kSubInfo = 530;
constexpr uint16_t kSubJoin = 531;
constexpr uint16_t kSubRanking = 532;
constexpr uint16_t kSubRecord = 533;
constexpr uint16_t kSubResult = 534;
constexpr uint16_t kSubResultAccepted = 535;
constexpr uint16_t kSubAward = 536;
constexpr uint16_t kSubAwardGranted = 537;
constexpr uint16_t kSubFailure = 538;
} // namespace puzzlematch
