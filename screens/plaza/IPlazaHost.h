#pragma once
// What the plaza needs of the program around it: the game-server list the
// login service keeps, read under its mutex; the login service's connection
// (its host is the plaza server's, it is closed once the plaza connects and
// it asks for the server list); and the game room it enters. The main scene
// hands it in.

#include "common/CDArray.h"
#include "common/IGameRoom.h"
#include "common/tagGameServer.h"

#include <cstdint>
#include <mutex>
#include <string>

class NetDelegate;

class IPlazaHost {
public:
    using ServerList = CDArray<tagGameServer*, tagGameServer*>;

    static constexpr uint16_t kPlazaPort = 10255;
    static constexpr uint16_t kSocietyChatPort = 10355;

    virtual ~IPlazaHost() = default;
    virtual std::mutex& serverListMutex() = 0;
    virtual ServerList& serverList() = 0;
    // Null while the main scene has no room.
    virtual IGameRoom* gameRoom() = 0;

    virtual std::string logonHost() = 0;
    // Null without a login service. Called on the plaza's network thread.
    virtual NetDelegate* logonConnection() = 0;
    // Login main 2 sub 1 on the logon connection.
    virtual void requestServerList() = 0;
    virtual uint16_t plazaPort() const { return kPlazaPort; }
};
