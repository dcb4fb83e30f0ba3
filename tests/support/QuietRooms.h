#pragma once
// Rooms that do nothing, for tests and fuzz targets that need one to be
// there: a table's room, whose typed way out is framed back into the bytes
// the wire carries (sendFromTable) so a test reads what would go out, and a
// plaza's game room.

#include "common/IGameRoom.h"
#include "common/ITableRoom.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace qptest {

// A table message as the room once handed it on wrapped: {u16 class, u16
// sub, payload}, for windows that keep recording that form.
inline std::vector<uint8_t> wrapTableMessage(uint16_t tableClass, uint16_t sub, const uint8_t* payload, size_t size)
{
    std::vector<uint8_t> wrapped(4 + size);
    std::memcpy(wrapped.data(), &tableClass, 2);
    std::memcpy(wrapped.data() + 2, &sub, 2);
    if (size) std::memcpy(wrapped.data() + 4, payload, size);
    return wrapped;
}

class QuietTableRoom : public ITableRoom {
public:
    // What a window sent, framed: (1, 1) {u16 main, u16 sub, u16 table id,
    // data} and (4, 105) {u32 user id, u16 table id, 2 zero bytes}.
    virtual bool sendFromTable(ITableWindow*, uint16_t, uint16_t, const void*, size_t) { return true; }

    bool sendTableMessage(ITableWindow* window, const TableOutMessage& message) override
    {
        std::vector<uint8_t> framed(6 + message.size);
        std::memcpy(framed.data(), &message.tableClass, 2);
        std::memcpy(framed.data() + 2, &message.sub, 2);
        size_t at = 4;
        // Only the table classes carry the table id.
        if (message.tableClass == 100 || message.tableClass == 200) {
            std::memcpy(framed.data() + 4, &message.tableId, 2);
            at = 6;
        }
        if (message.size != 0) std::memcpy(framed.data() + at, message.data, message.size);
        framed.resize(at + message.size);
        return sendFromTable(window, 1, 1, framed.data(), framed.size());
    }
    bool askUserToLeave(ITableWindow* window, uint32_t userId, uint16_t tableId) override
    {
        uint8_t body[8] = {};
        std::memcpy(body, &userId, 4);
        std::memcpy(body + 4, &tableId, 2);
        return sendFromTable(window, 4, 105, body, sizeof body);
    }

    void closeTable(uint16_t) override {}
    bool activateTable(ITableWindow*) override { return true; }
    bool standUp(uint16_t, uint16_t) override { return true; }
    bool promptTablePassword(uint16_t) override { return true; }
    bool isSeatedAtTable(uint16_t) const override { return false; }
    void setTableTabsShown(bool) override {}
    bool isRoomShown() const override { return true; }
    int roomStage() const override { return 4; }
    uint16_t roomKind() const override { return 3; }
    const tagGameServer& gameServer() const override { return _server; }
    uint8_t requestedTableMode() const override { return 127; }
    void showRatedGamePanel() override {}
    void leaveRoom() override {}
    void requestUserDetails(uint32_t) override {}
    void showUserSociety(uint32_t) override {}
    void showUserRecords(uint32_t) override {}
    void openUserGifts(uint32_t) override {}
    void sendUserRelationRequest(uint16_t, uint32_t) override {}
    void whisperFromMenu(uint32_t, const std::u16string&) override {}
    void startAutoPair() override {}
    void shareTableGame(uint16_t) override {}
    void showGuidePanel() override {}

private:
    tagGameServer _server{};
};

class QuietGameRoom : public IGameRoom {
public:
    bool isRoomShown() const override { return false; }
    bool isPlaying() const override { return false; }
    void setGameServer(const tagGameServer&) override {}
    void setPendingTableId(uint16_t) override {}
    uint16_t getPendingTableId() const override { return kNoTable; }
    void showRoom() override {}
    bool connectRoom() override { return false; }
    tagUserData* ownUserData() override { return nullptr; }
    void refreshUserRows(uint32_t) override {}
    void sendRoomRequest(uint16_t, uint16_t, const void*, size_t) override {}
    void queryOnlinePresent() override {}
    void claimOnlinePresent() override {}
    void notifyVoiceJoined(uint16_t, uint8_t, uint8_t, uint16_t) override {}
    void notifyVoiceRoleChanged(uint16_t, uint8_t, uint8_t, uint16_t) override {}
    void notifyVoiceQuit(uint16_t, uint8_t, uint8_t, uint16_t) override {}
    void syncRefuseFlags() override {}
    void applyBoardSettings() override {}
    bool showVoiceMembers(uint16_t, const uint32_t*, uint32_t) override { return false; }
    uint16_t roomTableCount() const override { return 0; }
    bool lookOnTable(uint16_t, uint16_t) override { return false; }
};

} // namespace qptest
