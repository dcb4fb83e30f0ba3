#pragma once
// What the plaza needs of the program around it: the game-server list the
// login service keeps, read under its mutex, a fresh copy of that list from
// the login server, the game room it enters and the program's one quit
// question. The main scene hands it in.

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
    // Login main 2 sub 1 on the logon connection.
    virtual void requestServerList() {}
    // The question Escape and the window's close button ask; none while it is open.
    virtual void openQuitQuestion() {}
};
