#pragma once
// The society chat's own connection (main 30 on the logon host's chat port).

#include "features/society/SocietyChatPage.h"
#include "net/NetDelegate.h"

// The chat's connection: it hands every message to the chat page on the UI thread.
class SocietyChatConnection : public NetDelegate {
public:
    explicit SocietyChatConnection(SocietyChatPage* page) : _page(page) {}
    ~SocietyChatConnection() override { stopNetworkThread(); }
    // The page is going: no message reaches it any more.
    void forget() { _page = nullptr; }

protected:
    void onMessage(uint32_t command, const uint8_t* payload, uint16_t size) override
    {
        if (_page) _page->onChatMessage(command, payload, size);
    }

private:
    SocietyChatPage* _page;
};
