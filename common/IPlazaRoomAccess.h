#pragma once
// The game room as the plaza's panels reach it: the entry into a room, the
// game-server list, and while a room is shown its own user, its user rows,
// its connection and its tables.

#include <cstddef>
#include <cstdint>

struct tagGameServer;
struct tagUserData;

class IPlazaRoomAccess {
public:
    virtual ~IPlazaRoomAccess() = default;
    // True and nothing else while a room is shown; 0xFFFF is no table.
    virtual bool enterGameServer(const tagGameServer* server, uint16_t pendingTableId) = 0;
    // While a room is shown: the record of its own user (null otherwise),
    // and the redraw of a user's rows after his relation changed.
    virtual tagUserData* roomOwnUserData() = 0;
    virtual void refreshRoomUser(uint32_t userId) = 0;
    // A request on the game room's connection while the room is shown.
    virtual void sendRoomRequest(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size) = 0;
    // A copy of the first game server of that kind, or of that id, in the
    // global list; false when there is none.
    virtual bool findGameServerOfKind(uint16_t kind, tagGameServer& server) = 0;
    virtual bool findGameServerById(uint16_t serverId, tagGameServer& server) = 0;
    // The kind and id of the game server whose room is shown, and that
    // room's tables; -1, -1 and 0 while no room is shown.
    virtual int shownRoomServerKind() = 0;
    virtual int shownRoomServerId() = 0;
    virtual int shownRoomTableCount() = 0;
    // Watches that table of the shown room.
    virtual void lookOnTable(uint16_t tableId) = 0;
};
