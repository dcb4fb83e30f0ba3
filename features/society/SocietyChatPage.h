#pragma once
// The chat page of the own society: its own connection (main 30) to the logon
// host, the event stream with its history file, the chat line, the two
// shares and the event row menu. The panel owns it and builds its widgets.

#include "engine/ui/UIListView.h"
#include "features/society/SocietyChat.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class PopupMenu;
class SocietyChatConnection;
class SocietyPanel;
struct tagGameServer;
struct tagRTSocietyEventInfo;

class SocietyChatPage {
public:
    explicit SocietyChatPage(SocietyPanel& panel) : _panel(panel) {}
    ~SocietyChatPage();
    SocietyChatPage(const SocietyChatPage&) = delete;
    SocietyChatPage& operator=(const SocietyChatPage&) = delete;

    // Where the connection goes and what was shared, without drawing.
    SocietyChat& state() { return _state; }
    const SocietyChat& state() const { return _state; }
    // Shorthands for the plaza and the tests.
    void setChatAddress(std::string host, uint16_t port) { _state.setChatAddress(std::move(host), port); }
    uint32_t getSharedRecordId() const { return _state.getSharedRecordId(); }

    void chatLogon();
    void sendChat();
    void requestOnlineMembers();
    // The connection's messages; false for another main command.
    bool onChatMessage(uint32_t command, const uint8_t* data, uint16_t size);
    uint32_t loadChatHistory(uint32_t societyId);
    bool saveChatHistory(uint32_t societyId);
    // Shares an online record in the society chat.
    void shareGameRecord(uint32_t recordId);
    // Posts the player's game (table 0xFFFF: none) to the society chat.
    void shareCurrentGame(const tagGameServer* server, uint16_t tableId);

    // The event row menu: opens on a row, acts on the values kept when it opened.
    PopupMenu* openEventMenu(const tagRTSocietyEventInfo* record);
    void onEventMenu(int tag, uint32_t senderId, uint32_t recordId, uint16_t serverId, uint16_t tableIndex);
    void onEventListEvent(cocos2d::Ref* sender, cocos2d::ui::ListView::EventType type);

private:
    void sendChatRequest(uint16_t sub, const std::vector<uint8_t>& body);

    SocietyPanel& _panel;
    SocietyChat _state;
    SocietyChatConnection* _connection = nullptr;
};
