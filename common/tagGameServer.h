#pragma once
// One entry of the game-server list, copied whole from the login server's
// reply. Packed little-endian, 148 bytes.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct tagGameServer {
    uint32_t reserved1; // not read by the client
    uint16_t sortOrder; // the room chooser lists 1..100
    uint16_t serverId;
    uint16_t serverKind; // the room chooser shows 2..5
    uint16_t port;
    uint32_t onlineCount;
    uint32_t reserved2; // not read by the client
    char16_t serverAddress[32]; // NUL-padded; may fill the field without a NUL
    char16_t serverName[32];
};
#pragma pack(pop)

static_assert(sizeof(tagGameServer) == 148, "tagGameServer is 148 bytes on the wire");
static_assert(offsetof(tagGameServer, sortOrder) == 4, "sort order at 4");
static_assert(offsetof(tagGameServer, port) == 10, "port at 10");
static_assert(offsetof(tagGameServer, onlineCount) == 12, "online count at 12");
static_assert(offsetof(tagGameServer, serverAddress) == 20, "address at 20");
static_assert(offsetof(tagGameServer, serverName) == 84, "name at 84");
