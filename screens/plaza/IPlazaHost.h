#pragma once
// What the plaza needs of the program around it: the login service's connection
// (its host is the plaza server's, it is closed once the plaza connects and
// it asks for a fresh copy of the list); the game room it enters; and the
// program's one quit question. The main scene hands it in.

#include "common/IGameRoom.h"
#include "common/IServerList.h"

#include <cstdint>
#include <mutex>
#include <string>

class NetDelegate;
class PopupLayer;

class IPlazaHost {
public:
    using ServerList = IServerList::ServerList;

    static constexpr uint16_t kPlazaPort = 10255;
    static constexpr uint16_t kSocietyChatPort = 10355;

    virtual ~IPlazaHost() = default;
    // Null while the main scene has no room.
    virtual IGameRoom* gameRoom() = 0;

    // Empty and null without a login service; the connection is read on the
    // plaza's network thread.
    virtual std::string logonHost() = 0;
    virtual NetDelegate* logonConnection() = 0;
    // Login main 2 sub 1 on the logon connection.
    virtual void requestServerList() = 0;
    virtual uint16_t plazaPort() const = 0;
    // The question Escape and the window's close button ask; none while it is open.
    virtual void openQuitQuestion() = 0;

    // ---- voice chat ----
    // The voice service's application id and key, from the settings (empty
    // without them). Never logged.
    virtual void voiceAppInfo(std::string& appId, std::string& appKey) = 0;
    // ---- end of voice chat ----
    // Avatar and settings.
    // True while the shown room has the player seated in a running game.
    virtual bool isPlayingInRoom() = 0;
    // The shown room re-reads the refuse flags and the board options.
    virtual void pushRoomSettings() = 0;
    // Back to the login scene: through leaving the shown room, else at once.
    virtual void switchAccount() = 0;
    // The main scene's popup queue.
    virtual void addPopup(PopupLayer* popup) = 0;
    // The game notice, which the login service downloads and shows.
    virtual void downloadGameNotice() = 0;
};
