#pragma once
// The institute's records: the wire records of plaza mains 10 and 16
// (packed, little-endian, texts in fixed UTF-16 fields that may lack their
// terminator), the pending level result kept in the progress file, and the
// rows of the institute and level tables.

#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
// 10/500.
struct tagJourneyInfo {
    uint16_t levelCounts[12]; // element c - 1 for institute c
    int32_t training[12];
    int32_t finished[12];
};

// 10/510.
struct tagJourneyProgress {
    uint8_t lastUnlockedChapter;
    uint8_t levelsPassed;
    uint8_t attemptsUsed;
};

// 10/511.
struct tagLevelOpened {
    uint8_t result; // 0 opened, 1 silver short, 2 daily limit
    uint8_t unread;
    uint8_t levelIndex;
    uint32_t silverCost;
};

// 10/512.
struct tagLevelResult {
    uint8_t result; // 1 passed, 2 chapter finished, other values an error
    uint8_t chapter;
    uint8_t levelsPassed;
    uint8_t newUnlockedChapter; // 0 none
    uint16_t cardId;
    uint32_t silver;
    uint32_t experience;
};

// 10/513.
struct tagAttemptsAdded {
    uint8_t attemptsLeft;
    uint8_t unread[3];
    uint32_t goldCost;
};

// 16/100.
struct tagSectStatus {
    uint32_t statusWord;
    uint32_t ownSectId;
    uint8_t office;
    uint8_t isCandidate;
    uint8_t hasVoted;
};

// 16/101.
struct tagSectInfo {
    uint32_t sectId; // 1..12, 0 nothing shown
    uint8_t unread[5];
    uint8_t stage; // 1 sign-up, 2 voting
    int32_t secondsLeft;
    uint32_t officeUserIds[5]; // the head, then four elders; 0 vacant
    uint16_t officeFaces[5];
    uint32_t officeFaceVersions[5];
    char16_t officeNames[5][11];
    int32_t dailyValues[2];
};

// 16/112.
struct tagProposalStatus {
    uint32_t unread;
    uint32_t claimKey;
    uint32_t gameId;
    uint8_t unread2;
    uint8_t lastProposalMove;
    uint8_t claimed;
};

// 16/106 carries silver and experience only; 16/115 and 16/118 carry this.
struct tagInstituteReward {
    uint16_t cardId; // 0 none
    uint32_t silver;
    uint32_t experience;
};

// 16/104, n of them.
struct tagInstituteCandidateItem {
    uint32_t sectId;
    uint16_t rank;
    uint32_t userId;
    uint16_t faceId;
    uint32_t customFaceVersion;
    uint8_t memberLevel;
    char16_t nickname[11];
    char16_t societyName[11];
    uint8_t dan;
    uint8_t ownRowMark; // 4 in the player's own row
    uint32_t votes;
};

// 16/110, n of them.
struct tagInstituteGameItem {
    uint32_t gameId;
    uint32_t sectA; // black
    uint32_t sectB; // white
    uint8_t unread;
    uint8_t state; // 0 black won, 1 white won, 2 draw, 3 no result, 4 running
    uint8_t unread2;
    uint8_t sideToMove; // 0 black, 1 white
    uint8_t openMove; // the move now open for proposals
    uint32_t participantsA;
    uint32_t participantsB;
};

// 16/114.
struct tagVariationSummary {
    uint32_t gameId;
    uint8_t moveIndex; // 0-based
    int32_t total;
    int32_t votes[5];
    uint16_t cells[5]; // y * 15 + x; 255 or more a pass
};

// The pending level result, 16 bytes, also the progress file's record.
struct tagPuzzleProgress {
    uint32_t userId; // 0 none pending
    uint32_t chapter;
    uint32_t index;
    uint8_t sent; // 1 once sent and before the reply; never stored as 1
    uint8_t zero[3];
};
#pragma pack(pop)

static_assert(sizeof(tagJourneyInfo) == 120 && offsetof(tagJourneyInfo, training) == 24 &&
                  offsetof(tagJourneyInfo, finished) == 72,
              "journey info layout");
static_assert(sizeof(tagJourneyProgress) == 3, "journey progress layout");
static_assert(sizeof(tagLevelOpened) == 7 && offsetof(tagLevelOpened, silverCost) == 3, "level opened layout");
static_assert(sizeof(tagLevelResult) == 14 && offsetof(tagLevelResult, cardId) == 4 &&
                  offsetof(tagLevelResult, silver) == 6 && offsetof(tagLevelResult, experience) == 10,
              "level result layout");
static_assert(sizeof(tagAttemptsAdded) == 8 && offsetof(tagAttemptsAdded, goldCost) == 4, "attempts layout");
static_assert(sizeof(tagSectStatus) == 11 && offsetof(tagSectStatus, office) == 8, "sect status layout");
static_assert(sizeof(tagSectInfo) == 182 && offsetof(tagSectInfo, stage) == 9 &&
                  offsetof(tagSectInfo, secondsLeft) == 10 && offsetof(tagSectInfo, officeUserIds) == 14 &&
                  offsetof(tagSectInfo, officeFaces) == 34 && offsetof(tagSectInfo, officeFaceVersions) == 44 &&
                  offsetof(tagSectInfo, officeNames) == 64 && offsetof(tagSectInfo, dailyValues) == 174,
              "sect info layout");
static_assert(sizeof(tagProposalStatus) == 15 && offsetof(tagProposalStatus, claimKey) == 4 &&
                  offsetof(tagProposalStatus, gameId) == 8 && offsetof(tagProposalStatus, lastProposalMove) == 13 &&
                  offsetof(tagProposalStatus, claimed) == 14,
              "proposal status layout");
static_assert(sizeof(tagInstituteReward) == 10 && offsetof(tagInstituteReward, silver) == 2 &&
                  offsetof(tagInstituteReward, experience) == 6,
              "reward layout");
static_assert(sizeof(tagInstituteCandidateItem) == 67 && offsetof(tagInstituteCandidateItem, rank) == 4 &&
                  offsetof(tagInstituteCandidateItem, userId) == 6 &&
                  offsetof(tagInstituteCandidateItem, faceId) == 10 &&
                  offsetof(tagInstituteCandidateItem, customFaceVersion) == 12 &&
                  offsetof(tagInstituteCandidateItem, memberLevel) == 16 &&
                  offsetof(tagInstituteCandidateItem, nickname) == 17 &&
                  offsetof(tagInstituteCandidateItem, societyName) == 39 &&
                  offsetof(tagInstituteCandidateItem, dan) == 61 && offsetof(tagInstituteCandidateItem, votes) == 63,
              "candidate layout");
static_assert(sizeof(tagInstituteGameItem) == 25 && offsetof(tagInstituteGameItem, state) == 13 &&
                  offsetof(tagInstituteGameItem, sideToMove) == 15 && offsetof(tagInstituteGameItem, openMove) == 16 &&
                  offsetof(tagInstituteGameItem, participantsA) == 17 &&
                  offsetof(tagInstituteGameItem, participantsB) == 21,
              "game item layout");
static_assert(sizeof(tagVariationSummary) == 39 && offsetof(tagVariationSummary, total) == 5 &&
                  offsetof(tagVariationSummary, votes) == 9 && offsetof(tagVariationSummary, cells) == 29,
              "variation summary layout");
static_assert(sizeof(tagPuzzleProgress) == 16 && offsetof(tagPuzzleProgress, sent) == 12, "progress layout");

// A row of "instituteinfo.csv".
struct tagInstituteInfo {
    int32_t instituteId = 0;
    std::string name;
    std::string style;
    std::string info;
};

// A level of a chapter, a row of "puzzle<chapter>.csv".
struct tagPuzzleInfo {
    int32_t chapter = 0;
    int32_t index = 0;
    int32_t type = 0;
    int32_t difficulty = 1;
    int32_t difficultyFM = 0;
    int32_t forbidden = 0;
    int32_t winningSide = 0;
    int32_t timeLimit = 300;
    int32_t undoLimit = 5;
    int32_t aiLevel = 5;
    float positionX = 0;
    float positionY = 0;
    std::string name;
    std::string opponent;
};

// One row of the variation list.
struct tagVariationInfo {
    uint8_t x; // 0..14; larger: no board point
    uint8_t y;
    uint8_t kind; // 1 a pass (only without a point)
    uint8_t unused;
    float share; // 0..1
    int32_t percent; // bar value against the leading proposal
};
