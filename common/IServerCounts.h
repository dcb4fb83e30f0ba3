#pragma once
// The online counts of the game-server list: what the list says of a server
// and what the room's chooser shows. The program's state keeps the list and
// hands this role to the room.

#include <cstdint>

class IServerCounts {
public:
    virtual ~IServerCounts() = default;
    // The online count of that server in the game-server list; false when
    // the list does not hold it.
    virtual bool findServerOnlineCount(uint16_t serverId, uint32_t& onlineCount) = 0;
    // The chooser's count of users on that server (RoomListPanel::updateOnlineCount).
    virtual void updateOnlineCount(uint16_t serverId, uint32_t onlineCount) = 0;
};
