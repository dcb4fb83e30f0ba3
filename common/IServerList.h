#pragma once
// The game-server list the login service keeps, read under its mutex (the
// login connection's handlers replace it from their thread). The program's
// state owns it and hands this role to the plaza.

#include "common/CDArray.h"
#include "common/tagGameServer.h"

#include <mutex>

class IServerList {
public:
    using ServerList = CDArray<tagGameServer*, tagGameServer*>;

    virtual ~IServerList() = default;
    virtual std::mutex& serverListMutex() = 0;
    virtual ServerList& serverList() = 0;
};
