#pragma once
// The game room: the screen of the room the player has entered, kept hidden
// by the main scene while he is on the plaza. Its connection, tables and
// lists come with the room itself; what stands here is what the main scene
// and the face handler use: whether the player is playing, leaving the
// room, the room's users and the player's own item among them. While it
// lives it hears of arrived custom faces, and passes them on while shown.

#include "common/CPlazaUserManager.h"
#include "common/ICustomFaceObserver.h"
#include "common/IGameRoom.h"
#include "engine/2d/Layer.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <new>
#include <string>

class CClientUserItem;
class IRoomHost;

class RoomLayer : public cocos2d::Layer, public ICustomFaceObserver, public IGameRoom {
public:
    static constexpr uint8_t kStatusPlaying = 4;

    CREATE_FUNC(RoomLayer)

    RoomLayer();
    ~RoomLayer() override;
    void setHost(IRoomHost* host) { _host = host; }

    // The player's own item has user status 4.
    bool isPlaying() const;
    // Refused with a toast while playing; otherwise hides the room, switches
    // the plaza to no panel and runs the host's pending action.
    void leaveRoom();
    // The room's item of that user takes the new face version.
    void onCustomFaceChanged(uint32_t userId, uint32_t version);
    // While shown: the player's own face also goes into his own item.
    void onCustomFaceArrived(uint32_t userId, uint32_t version, bool ownFace) override;

    // Null until the room's manager reports the player's own record.
    CClientUserItem* getOwnUserItem() const { return _ownUserItem; }
    void setOwnUserItem(CClientUserItem* item) { _ownUserItem = item; }
    CPlazaUserManager& getUserManager() { return _userManager; }

    bool isRoomShown() const override { return isVisible(); }
    void setGameServer(const tagGameServer& server) override;
    void setPendingTableId(uint16_t tableId) override { _pendingTableId = tableId; }
    uint16_t getPendingTableId() const override { return _pendingTableId; }
    void showRoom() override;
    bool connectRoom() override;
    tagUserData* ownUserData() override;
    const tagGameServer& getGameServer() const { return _gameServer; }
    const std::string& getServerHost() const { return _serverHost; }
    uint16_t getServerPort() const { return _serverPort; }

private:
    IRoomHost* _host = nullptr;
    CPlazaUserManager _userManager;
    CClientUserItem* _ownUserItem = nullptr;
    tagGameServer _gameServer{};
    std::string _serverHost;
    uint16_t _serverPort = 0;
    uint16_t _pendingTableId = kNoTable;
};
