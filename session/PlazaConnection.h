#pragma once
// The connection to the plaza server: replies go to the plaza session on the
// UI thread, the connected report on the network thread. A lost or failed
// connection stays silent; the next request opens it again.

#include "net/NetDelegate.h"

#include <cstdint>

class IPlazaConnectionSink {
public:
    virtual ~IPlazaConnectionSink() = default;
    virtual bool onMessage(uint32_t command, const uint8_t* payload, uint16_t size) = 0;
    // On the network thread.
    virtual void onConnected() = 0;
};

class PlazaConnection : public NetDelegate {
public:
    explicit PlazaConnection(IPlazaConnectionSink* sink) : _sink(sink) {}
    ~PlazaConnection() override;
    // Ends the network thread and forgets the sink; called before the sink goes.
    void detach();

protected:
    void onMessage(uint32_t command, const uint8_t* payload, uint16_t size) override;
    void onConnected() override;

private:
    IPlazaConnectionSink* _sink;
};
