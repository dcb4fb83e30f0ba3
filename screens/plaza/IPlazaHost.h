#pragma once
// What the plaza needs of the program around it: the game-server list the
// login service keeps, read under its mutex, and the game room it enters.
// The main scene hands it in.

#include "common/CDArray.h"
#include "common/IGameRoom.h"
#include "common/tagGameServer.h"

#include <mutex>

class IPlazaHost {
public:
    using ServerList = CDArray<tagGameServer*, tagGameServer*>;

    virtual ~IPlazaHost() = default;
    virtual std::mutex& serverListMutex() = 0;
    virtual ServerList& serverList() = 0;
    // Null while the main scene has no room.
    virtual IGameRoom* gameRoom() = 0;
};
