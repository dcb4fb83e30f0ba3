#pragma once
// The server's system message (room main 1000 sub 1): flags that say where
// its text goes (the hall's chat and banner, a popup) and what it does (close
// a table's window, close the connection, leave the room). Read here apart
// from its effects, which are the room screen's.

#include <cstddef>
#include <cstdint>
#include <string>

#pragma pack(push, 1)
// Main 1000 sub 1 up to its text.
struct SystemMessageHead {
    uint16_t flags;
    uint16_t unused1;
    uint16_t tableId;
    uint16_t count1;
    uint16_t unused2;
    uint16_t count2;
};
#pragma pack(pop)

static_assert(sizeof(SystemMessageHead) == 12, "SystemMessageHead is 12 bytes");
static_assert(offsetof(SystemMessageHead, tableId) == 4, "table at 4");
static_assert(offsetof(SystemMessageHead, count1) == 6, "count 1 at 6");
static_assert(offsetof(SystemMessageHead, count2) == 10, "count 2 at 10");

namespace room {

// A system message's parts; false for a body of the wrong size (at least 13
// bytes and exactly 12 + 2 x (count 1 + count 2)). The text stops at its NUL
// or after count 1 + count 2 units.
struct SystemMessage {
    uint16_t flags = 0;
    uint16_t tableId = 0;
    std::u16string text;
};
bool readSystemMessage(const uint8_t* body, size_t size, SystemMessage& message);

enum : uint16_t {
    kSystemFlagHall = 0x0001,
    kSystemFlagPopup = 0x0002,
    kSystemFlagLeave = 0x0100,
    kSystemFlagCloseTable = 0x0200,
    kSystemFlagClose = 0x0400,
};

} // namespace room
