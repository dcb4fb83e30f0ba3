#pragma once
// Seating and table windows apart from the widgets: the wire records of the
// seat and watch requests, the game invitation and the voice notifications,
// the seat search of quick join, the invitation text and the order in which
// a server table message reaches the open windows.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class GameListModel;

#pragma pack(push, 1)
// Main 3 sub 2. Table passwords travel as plain text (the protocol wants
// it): never logged.
struct LookOnRequest {
    uint16_t tableId;
    uint16_t chairId;
    char16_t password[33];
    uint8_t one;
};

// Main 3 sub 3.
struct LeaveTableRequest {
    uint16_t tableId;
    uint16_t chairId;
};

// Main 3 sub 4: flag 1 when the player chose the seat (quick join too), 0
// when it was chosen for him.
struct SitDownRequest {
    uint16_t tableId;
    uint16_t chairId;
    char16_t password[33];
    uint8_t chosen;
};

// Main 3 sub 5: flag 1 when the room stands the player up, 0 when the table
// window asks.
struct StandUpRequest {
    uint16_t tableId;
    uint16_t chairId;
    uint8_t byRoom;
};

// Main 3 sub 11: flag 1 sets the password, 0 removes it.
struct SetTablePasswordRequest {
    uint16_t tableId;
    char16_t password[33];
    uint8_t set;
};

// Main 3 sub 10.
struct KickFromTableRequest {
    uint32_t userId;
    uint16_t tableId;
};

// Main 3 sub 6, exactly 9 bytes.
struct GameInvitation {
    uint16_t unread;
    uint16_t tableId;
    uint32_t inviterId;
    uint8_t kind; // 2 paid lesson
};

// What the room hands a window to send as frame messages (the window puts
// the table id in front once more). 100/130.
struct VoiceJoinedRecord {
    uint16_t tableId;
    uint32_t userId;
    uint16_t chairId;
    uint8_t role;
    uint8_t memberId;
    uint16_t guestChair;
};

// 100/134.
struct VoiceRoleRecord {
    uint16_t tableId;
    uint32_t userId;
    uint8_t role;
    uint16_t chairId;
    uint8_t memberId;
};

// 100/131.
struct VoiceQuitRecord {
    uint16_t tableId;
    uint32_t userId;
    uint16_t chairId;
    uint8_t role;
    uint8_t memberId;
};
#pragma pack(pop)

static_assert(sizeof(LookOnRequest) == 71 && offsetof(LookOnRequest, password) == 4);
static_assert(offsetof(LookOnRequest, one) == 70);
static_assert(sizeof(LeaveTableRequest) == 4);
static_assert(sizeof(SitDownRequest) == 71 && offsetof(SitDownRequest, chosen) == 70);
static_assert(sizeof(StandUpRequest) == 5 && offsetof(StandUpRequest, byRoom) == 4);
static_assert(sizeof(SetTablePasswordRequest) == 69 && offsetof(SetTablePasswordRequest, password) == 2);
static_assert(offsetof(SetTablePasswordRequest, set) == 68);
static_assert(sizeof(KickFromTableRequest) == 6);
static_assert(sizeof(GameInvitation) == 9 && offsetof(GameInvitation, tableId) == 2);
static_assert(offsetof(GameInvitation, inviterId) == 4 && offsetof(GameInvitation, kind) == 8);
static_assert(sizeof(VoiceJoinedRecord) == 12 && offsetof(VoiceJoinedRecord, chairId) == 6);
static_assert(offsetof(VoiceJoinedRecord, role) == 8 && offsetof(VoiceJoinedRecord, guestChair) == 10);
static_assert(sizeof(VoiceRoleRecord) == 10 && offsetof(VoiceRoleRecord, role) == 6);
static_assert(offsetof(VoiceRoleRecord, chairId) == 7 && offsetof(VoiceRoleRecord, memberId) == 9);
static_assert(sizeof(VoiceQuitRecord) == 10 && offsetof(VoiceQuitRecord, role) == 8);

namespace room {

enum : uint16_t {
    kSubLookOn = 2,
    kSubLeaveTable = 3,
    kSubSitDown = 4,
    kSubStandUp = 5,
    kSubGameInvitation = 6,
    kSubKickFromTable = 10,
    kSubSetTablePassword = 11,
    kSubSeatRefused = 115,
};
enum : uint16_t { kSubVoiceJoined = 130, kSubVoiceQuit = 131, kSubVoiceRoleChanged = 134 };

constexpr uint16_t kNoSeat = 0xFFFF;
constexpr size_t kPasswordUnits = 32; // the 33rd unit is the NUL
constexpr size_t kMaxTableBody = 65272; // longest server table message passed on

// The password field: at most 32 units, NUL-ended, zeros behind.
void copyPassword(char16_t (&field)[33], const std::u16string& password);

LookOnRequest makeLookOnRequest(uint16_t table, uint16_t chair, const std::u16string& password);
SitDownRequest makeSitDownRequest(uint16_t table, uint16_t chair, bool chosen, const std::u16string& password);
SetTablePasswordRequest makeSetTablePasswordRequest(uint16_t table, const std::u16string& password);

// Voice roles: 1 listener, 2 guest, 3 anchor.
VoiceJoinedRecord makeVoiceJoined(uint16_t table, uint32_t ownId, uint16_t ownChair, uint8_t role, uint8_t memberId,
                                  uint16_t chair);
// Roles 1 and 2 only; false for any other.
bool makeVoiceRoleChanged(uint16_t table, uint32_t ownId, uint8_t role, uint8_t memberId, uint16_t chair,
                          VoiceRoleRecord& record);
VoiceQuitRecord makeVoiceQuit(uint16_t table, uint32_t ownId, uint16_t ownChair, uint8_t role, uint8_t memberId);

// "[ nick ]邀请您加入[ 第N桌 ]进行...对局，是否同意？", kind 2 a paid lesson.
std::u16string invitationText(const std::u16string& inviter, uint16_t table, uint8_t kind);
// "第N桌 " with its trailing blank.
std::u16string tableTitle(uint16_t table);

// The seat search. Every table is visited once from `firstTable`, wrapping
// around; the own table, match-only tables, tables playing, analysing or
// over (1, 2, 3) and, when asked, locked tables are skipped. A table with a
// free chair is taken when `checkSeat` accepts its first free chair and its
// count of free chairs meets one of the accepted criteria.
struct SeatCriteria {
    bool oneFree = false;
    bool twoFree = false;
    bool allFree = false;
    bool someTaken = false; // fewer free chairs than chairs
    bool skipLocked = false;
    uint16_t firstTable = 0;
};
struct Seat {
    uint16_t tableId = kNoSeat;
    uint16_t chairId = kNoSeat;
    bool found() const { return tableId != kNoSeat; }
};
Seat findSeat(GameListModel& list, uint16_t ownTable, const SeatCriteria& criteria,
              const std::function<bool(uint16_t table, uint16_t chair)>& checkSeat);

// Quick join: tables partly taken from the one after the cursor, then empty
// ones as well from table 0; locked tables never.
Seat quickJoinSeat(GameListModel& list, uint16_t ownTable, int16_t cursor,
                   const std::function<bool(uint16_t table, uint16_t chair)>& checkSeat);

// The windows a server table message goes to: the own seat's table, then the
// watched tables in slot order; each table once (a window that got a move
// twice would ask to resynchronise).
std::vector<uint16_t> deliveryTables(uint16_t ownTable, const uint16_t (&watched)[5]);

} // namespace room
