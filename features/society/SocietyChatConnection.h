#pragma once
// The society chat's own connection (main 30 on the logon host's chat port).

#include "features/society/SocietyPanel.h"
#include "net/NetDelegate.h"

// The chat's connection: it hands every message to the panel on the UI thread.
class SocietyChatConnection : public NetDelegate {
public:
    explicit SocietyChatConnection(SocietyPanel* panel) : _panel(panel) {}
    ~SocietyChatConnection() override { stopNetworkThread(); }
    // The panel is going: no message reaches it any more.
    void forget() { _panel = nullptr; }

protected:
    void onMessage(uint32_t command, const uint8_t* payload, uint16_t size) override
    {
        if (_panel) _panel->onChatMessage(command, payload, size);
    }

private:
    SocietyPanel* _panel;
};
