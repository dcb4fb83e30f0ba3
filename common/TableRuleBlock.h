#pragma once
// The rules a table is played under: kept by the room as the default for
// its tables and copied whole into every table window. Always copied and
// sent as all 111 bytes. Little-endian and packed.

#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct TableRuleBlock {
    char16_t tableName[40]; // NUL-terminated within the 40 units
    uint8_t gameMode; // TableGameMode
    uint8_t rule;
    uint8_t timeControlKind;
    uint8_t openingFlag;
    uint16_t mainMinutes;
    uint16_t byoYomiMinutes;
    uint16_t movesPerPeriod;
    uint16_t secondsPerMove;
    uint16_t perMoveLimit;
    uint16_t firstMoverChair;
    uint16_t secondMoverChair;
    uint8_t wagerKind;
    int16_t reserved1; // -1
    int32_t wagerAmount;
    uint16_t reserved2; // 0
    uint32_t optionBits;
};
#pragma pack(pop)

static_assert(sizeof(TableRuleBlock) == 111, "TableRuleBlock is 111 bytes");
static_assert(offsetof(TableRuleBlock, gameMode) == 80, "game mode at 80");
static_assert(offsetof(TableRuleBlock, rule) == 81, "rule at 81");
static_assert(offsetof(TableRuleBlock, timeControlKind) == 82, "time control at 82");
static_assert(offsetof(TableRuleBlock, openingFlag) == 83, "opening flag at 83");
static_assert(offsetof(TableRuleBlock, mainMinutes) == 84, "main minutes at 84");
static_assert(offsetof(TableRuleBlock, byoYomiMinutes) == 86, "byo-yomi at 86");
static_assert(offsetof(TableRuleBlock, movesPerPeriod) == 88, "moves per period at 88");
static_assert(offsetof(TableRuleBlock, secondsPerMove) == 90, "seconds per move at 90");
static_assert(offsetof(TableRuleBlock, perMoveLimit) == 92, "per-move limit at 92");
static_assert(offsetof(TableRuleBlock, firstMoverChair) == 94, "first mover at 94");
static_assert(offsetof(TableRuleBlock, secondMoverChair) == 96, "second mover at 96");
static_assert(offsetof(TableRuleBlock, wagerKind) == 98, "wager kind at 98");
static_assert(offsetof(TableRuleBlock, reserved1) == 99, "reserved at 99");
static_assert(offsetof(TableRuleBlock, wagerAmount) == 101, "wager amount at 101");
static_assert(offsetof(TableRuleBlock, reserved2) == 105, "reserved at 105");
static_assert(offsetof(TableRuleBlock, optionBits) == 107, "option bits at 107");

// TableGameMode: the mode byte of a rule block and of a table's state.
enum TableGameMode : uint8_t {
    kModeLive = 0,
    kModePuzzle = 1,
    kModeQuiz = 2,
    kModeMatch = 3,
    kModeLecture = 4,
    kModeScoring = 5,
    kModeFree = 6,
    kModeFourPlayer = 7,
    kModeNone = 127,
};

// TableRule: the rule byte; 0 = no rule chosen yet.
enum TableRule : uint8_t {
    kRuleNone = 0,
    kRuleSwap3Multi5 = 1,
    kRuleSwap3Two5 = 2,
    kRuleSosov = 3,
    kRuleTaraguchi = 4,
    kRuleSwapChain = 5,
    kRuleFree = 6,
    kRuleFreeSwap1 = 7,
    kRuleFreeSwap2 = 8,
    kRuleShanghai = 30,
    kRuleForbidden = 31,
    kRuleSwapChainFree = 32,
};

// TimeControlKind: 3 only while the mode is lecture.
enum TimeControlKind : uint8_t {
    kTimeMainOnly = 0,
    kTimeByoyomi = 1,
    kTimeIncrement = 2,
    kTimeLecture = 3,
};

// OpeningChoice: who moves first.
enum OpeningChoice : uint8_t {
    kOpeningByLot = 0,
    kOpeningFirstMoverChair = 1,
};

enum TableWagerKind : uint8_t {
    kWagerNone = 0,
    kWagerMutualStake = 1,
    kWagerGuidanceFee = 2,
};

// Option bits; the client itself acts only on 0x20 and 0x80, the others
// travel with the block unchanged.
enum : uint32_t {
    kOptionNoAssistance = 0x01,
    kOptionNoSpectatorChat = 0x04,
    kOptionNoSpectatorBets = 0x08,
    kOptionUndoLimit3 = 0x10,
    kOptionRoomOpeningFlag = 0x20,
    kOptionPerMoveLimit = 0x80,
};

namespace rulelimits {
constexpr uint16_t kMainMinutesMax = 180;
constexpr uint16_t kByoyomiMinutesMax = 20;
constexpr uint16_t kMovesPerPeriodMax = 20;
constexpr uint16_t kSecondsPerMoveMax = 120;
constexpr size_t kNameUnits = 40;
} // namespace rulelimits

// The block the rule settings popup starts from (rule 1, wager amount 100).
TableRuleBlock ruleSettingsDefaultBlock();
// The active block of a new table window (rule 0, wager amount 0).
TableRuleBlock newWindowDefaultBlock();
// The popup's limits: 0 becomes 1, anything above the maximum the maximum.
// Blocks from the server are never clamped.
void clampRuleBlock(TableRuleBlock& block);
// Kind 3 belongs to the lecture mode only; any other mode shows and sends 2.
uint8_t timeControlKindForMode(uint8_t kind, uint8_t mode);

// The table name, bounded to its 40 units (a server may leave out the NUL).
std::u16string ruleBlockName(const TableRuleBlock& block);
// At most 39 units and the NUL; the rest of the field is zeroed.
void setRuleBlockName(TableRuleBlock& block, const std::u16string& name);

// Names the client shows; null for a code without a name.
const char16_t* tableRuleName(uint8_t rule);
// The board caption's form: rule 32 reads "无禁手连换规则" there.
const char16_t* tableRuleCaptionName(uint8_t rule);
// Live broadcasts (mode 0) have no name of their own, only an end text.
const char16_t* tableGameModeName(uint8_t mode);
// The table-list icon of a mode ("game_mode_free.png"); null for 127 and
// unknown modes.
const char* tableGameModeIcon(uint8_t mode);
const char16_t* timeControlKindName(uint8_t kind);
// "猜先开局" for the draw; for the first-mover chair "我方开局" to the player in
// that chair, "对方开局" to the other.
const char16_t* openingChoiceName(uint8_t flag, bool ownChairOpens);
