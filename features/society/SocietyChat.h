#pragma once
// The society chat's state without drawing: where its connection goes, the
// record shared last and who the player is on the chat.

#include "features/society/SocietyChatRules.h"

#include <cstdint>
#include <string>

class SocietyChat {
public:
    // Where the society chat connects: the logon host, port 10355.
    void setChatAddress(std::string host, uint16_t port);
    const std::string& getChatHost() const { return _chatHost; }
    uint16_t getChatPort() const { return _chatPort; }
    // No address (a panel outside the plaza): no chat.
    bool hasAddress() const { return !_chatHost.empty() && _chatPort != 0; }

    // The record last handed to a record share; 0 for none.
    void setSharedRecordId(uint32_t recordId) { _sharedRecordId = recordId; }
    uint32_t getSharedRecordId() const { return _sharedRecordId; }

    // The player as the chat's records carry them; zero without a logged-on user.
    static tagSocietyChatSender ownChatSender();

private:
    std::string _chatHost;
    uint16_t _chatPort = 0;
    uint32_t _sharedRecordId = 0;
};
