#pragma once
// Records of the table messages this window reads or writes itself.
// Little-endian and packed; outgoing ones are built zero-filled.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// Frame 1 to the server, after the table id: the window announces itself.
struct GameOptionData {
    uint8_t option = 1;
    uint32_t version = 0x01002B00;
    uint32_t zero = 0;
};

// Frame 100 from the server.
struct GameStatusRecord {
    uint16_t tableId;
    uint8_t gameState; // TableGameStatus
    uint8_t lookOnAllowed; // not 0: allowed
};

// Frame 12 from the server.
struct LoudspeakerRecord {
    uint16_t tableId;
    uint8_t unread[10];
    char16_t senderName[11];
    char16_t text[65];
};

// Game 144 and the other two-byte stage messages.
struct TableIdRecord {
    uint16_t tableId;
};
#pragma pack(pop)

static_assert(sizeof(GameOptionData) == 9, "GameOption data is 9 bytes");
static_assert(offsetof(GameOptionData, version) == 1 && offsetof(GameOptionData, zero) == 5);
static_assert(sizeof(GameStatusRecord) == 4 && offsetof(GameStatusRecord, gameState) == 2);
static_assert(offsetof(GameStatusRecord, lookOnAllowed) == 3);
static_assert(sizeof(LoudspeakerRecord) == 164, "Loudspeaker is 164 bytes");
static_assert(offsetof(LoudspeakerRecord, senderName) == 12 && offsetof(LoudspeakerRecord, text) == 34);
static_assert(sizeof(TableIdRecord) == 2);

// TableGameStatus: a window's game state.
enum TableGameStatus : uint8_t {
    kGameRunning = 1,
    kGameFinished = 2,
    kGameRelay = 3,
    kGameNone = 4,
};

// Betting stage 3 (betting over) and 4 (no betting).
enum : uint8_t { kBetStageOver = 3, kBetStageNone = 4 };
