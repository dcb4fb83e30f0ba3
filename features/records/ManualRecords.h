#pragma once
// The online records on the wire (plaza main 6) and the readers of what a
// record carries: the move text and the "5A=" marks in its info text. Both
// texts come from the server, so nothing of them reaches a board before it
// has been checked whole.

#include "game/rules/CGameLogic.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
// One row of a record list (reply 101).
struct tagManualListItem {
    uint8_t unread[2];
    uint32_t recordId;
    char16_t names[4][11];
    char16_t date[20];
    uint32_t recordKey;
    uint8_t gameMode; // 7: four players
};
static_assert(sizeof(tagManualListItem) == 139, "list row is 139 bytes");
static_assert(offsetof(tagManualListItem, recordId) == 2, "record id at 2");
static_assert(offsetof(tagManualListItem, names) == 6, "names at 6");
static_assert(offsetof(tagManualListItem, date) == 94, "date at 94");
static_assert(offsetof(tagManualListItem, recordKey) == 134, "record key at 134");
static_assert(offsetof(tagManualListItem, gameMode) == 138, "mode at 138");

// The read part of one record (reply 104); longer bodies carry more we skip.
struct tagManualRecord {
    uint8_t unread[119];
    char16_t info[128];
    char16_t moves[460];
};
static_assert(sizeof(tagManualRecord) == 1295, "record is read up to 1295 bytes");
static_assert(offsetof(tagManualRecord, info) == 119, "info text at 119");
static_assert(offsetof(tagManualRecord, moves) == 375, "move text at 375");

struct tagManualQuery {
    uint32_t userId;
    uint8_t memberLevel;
    uint32_t askedId;
};
static_assert(sizeof(tagManualQuery) == 9, "query is 9 bytes");
static_assert(offsetof(tagManualQuery, askedId) == 5, "asked id at 5");

struct tagManualQueryResult {
    uint16_t found;
    uint32_t charge;
};
static_assert(sizeof(tagManualQueryResult) == 6, "query result is 6 bytes");
static_assert(offsetof(tagManualQueryResult, charge) == 2, "charge at 2");

struct tagManualPair {
    uint32_t first; // record id or tournament id
    uint32_t second; // record key or pairing key
};
static_assert(sizeof(tagManualPair) == 8, "pair is 8 bytes");
#pragma pack(pop)

namespace ManualRecords {

constexpr uint16_t kMain = 6;
constexpr uint16_t kSubUserList = 101;
constexpr uint16_t kSubMatchList = 102;
constexpr uint16_t kSubQueryResult = 103;
constexpr uint16_t kSubRecord = 104;
constexpr uint16_t kSubMatchRoundList = 105;
constexpr uint16_t kSubFailure = 106;
constexpr uint8_t kFourPlayerMode = 7;
constexpr int32_t kQueryCost = 200;
constexpr size_t kMaxMarks = 26; // lettered A..Z

// What asking for someone's records leads to.
enum class QueryStep { SendNow, AskFree, SilverShort, AskPaid };
QueryStep decideQuery(uint32_t ownId, uint32_t askedId, uint8_t memberLevel, int32_t silver);
std::u16string questionText(QueryStep step);

// The whole text as moves (black first, passes included), or false when any
// pair is no stone on the board, no pass, or a stone on a taken cell.
bool parseMoveText(const std::u16string& text, CGameLogic::MoveList& moves);
// The points after "5A=" up to ";" or the end; bad points are skipped.
std::vector<tagAlterationInfo> parseAlterations(const std::u16string& info);

} // namespace ManualRecords
