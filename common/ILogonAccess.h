#pragma once
// The login service as the main scene's screens reach it: its host (the
// plaza server's host too) and its connection, which the plaza closes once
// it connects itself; the game-server list it asks for; the server
// configuration it reads again when a room's connection failed; and the
// game notice. The login service implements it; the main scene hands it to
// the plaza and the room.

#include <string>

class NetDelegate;

class ILogonAccess {
public:
    virtual ~ILogonAccess() = default;
    virtual std::string logonHost() = 0;
    // Asked on the UI thread at every plaza request.
    virtual NetDelegate* logonConnection() = 0;
    // Login main 2 sub 1 on the logon connection.
    virtual void requestServerList() = 0;
    // Downloads the server configuration again and announces a stop for
    // maintenance.
    virtual void checkServerMaintenance() = 0;
    // Shows the game notice, downloading it again when it is old.
    virtual void downloadGameNotice() = 0;
};
