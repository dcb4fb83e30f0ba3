#pragma once
// The login form's own connection for password recovery: opened by the
// recovery panel only, independent of the login service's connection. Its
// connection callbacks do nothing; failures stay silent and the player
// presses the button again.

#include "net/NetDelegate.h"
#include "screens/login/IRecoveryConnection.h"

class RecoveryConnection : public NetDelegate, public IRecoveryConnection {
public:
    RecoveryConnection() = default;
    ~RecoveryConnection() override;

    void setReplySink(IRecoveryReplySink* sink) override { _sink = sink; }
    void setServerAddress(const std::string& host, uint16_t port) override;
    bool hasServerAddress() const override { return _hasAddress; }
    void connect() override;
    void send(uint16_t mainCommand, uint16_t subCommand, const void* body, size_t length) override;
    void close() override;

protected:
    void onMessage(uint32_t command, const uint8_t* payload, uint16_t size) override;

private:
    IRecoveryReplySink* _sink = nullptr;
    bool _hasAddress = false;
};
