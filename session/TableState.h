#pragma once
// Every table's state as the room knows it, the wire records of main 4 that
// fill it, and the handler that writes them into the table list.

#include "session/RoomCatalogue.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// 190 bytes: the status record after its id (byte 1 is the list's own
// match-only mark), the game-information record after its id and the seat
// record after its id.
struct TableStatusBlock {
    uint8_t mode; // TableGameMode
    uint8_t matchOnly;
    uint8_t status; // 1 playing, 2 analysing, 3 over, 4 idle
    uint8_t byte3;
    uint16_t userCount;
    uint8_t byte6;
    uint32_t word7;
    uint8_t byte11;
    uint8_t locked;
    uint16_t word13;
    char16_t playerNames[4][11];
    uint8_t playerDans[4];
    uint16_t word107;
    uint8_t byte109;
    uint8_t seats[5][16];
};

// Main 4 sub 100 (one) and 101 (a list).
struct TableStatus {
    uint16_t tableId;
    uint8_t mode;
    uint8_t unread;
    uint8_t status;
    uint8_t byte3;
    uint16_t userCount;
    uint8_t byte6;
    uint32_t word7;
    uint8_t byte11;
    uint8_t locked;
    uint16_t word13;
};

// Main 4 sub 102 (one) and 103 (a list).
struct TableGameInfo {
    uint16_t tableId;
    char16_t playerNames[4][11];
    uint8_t playerDans[4];
    uint16_t word107;
    uint8_t byte109;
};

// Main 4 sub 104 (one) and 105 (a list).
struct TableSeatInfo {
    uint16_t tableId;
    uint8_t seats[5][16];
};

// Main 4 sub 160.
struct TableVoiceSeats {
    uint16_t tableId;
    uint8_t voice[41];
};
#pragma pack(pop)

static_assert(sizeof(TableStatusBlock) == 190, "TableStatusBlock is 190 bytes");
static_assert(offsetof(TableStatusBlock, status) == 2, "status at 2");
static_assert(offsetof(TableStatusBlock, userCount) == 4, "user count at 4");
static_assert(offsetof(TableStatusBlock, word7) == 7, "u32 at 7");
static_assert(offsetof(TableStatusBlock, locked) == 12, "locked at 12");
static_assert(offsetof(TableStatusBlock, word13) == 13, "u16 at 13");
static_assert(offsetof(TableStatusBlock, playerNames) == 15, "names at 15");
static_assert(offsetof(TableStatusBlock, playerDans) == 103, "dans at 103");
static_assert(offsetof(TableStatusBlock, word107) == 107, "u16 at 107");
static_assert(offsetof(TableStatusBlock, byte109) == 109, "byte at 109");
static_assert(offsetof(TableStatusBlock, seats) == 110, "seats at 110");
static_assert(sizeof(TableStatus) == 17, "TableStatus is 17 bytes");
static_assert(offsetof(TableStatus, status) == 4, "status at 4");
static_assert(offsetof(TableStatus, userCount) == 6, "users at 6");
static_assert(offsetof(TableStatus, word7) == 9, "u32 at 9");
static_assert(offsetof(TableStatus, locked) == 14, "locked at 14");
static_assert(offsetof(TableStatus, word13) == 15, "u16 at 15");
static_assert(sizeof(TableGameInfo) == 97, "TableGameInfo is 97 bytes");
static_assert(offsetof(TableGameInfo, playerDans) == 90, "dans at 90");
static_assert(offsetof(TableGameInfo, word107) == 94, "u16 at 94");
static_assert(offsetof(TableGameInfo, byte109) == 96, "byte at 96");
static_assert(sizeof(TableSeatInfo) == 82, "TableSeatInfo is 82 bytes");
static_assert(sizeof(TableVoiceSeats) == 43, "TableVoiceSeats is 43 bytes");

class GameListModel;

namespace room {

// Subs 100..105 into the list's blocks: a size that does not fit ignores the
// whole message, a table the list does not have is skipped. False when the
// message was ignored or is not one of these subs.
bool applyTableStateMessage(GameListModel& list, uint16_t roomKind, uint16_t sub, const uint8_t* body, uint16_t size);
// The record size of a list sub (101, 103, 105), whose records are applied
// one by one as the single subs' are; 0 for any other sub.
size_t tableListRecordSize(uint16_t sub);

} // namespace room
