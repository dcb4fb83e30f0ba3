#pragma once
// The connection to the plaza server: replies go to the plaza session on the
// UI thread, the reports of the connection's coming and going on the network
// thread. A lost or failed connection shows nothing; the next request opens
// it again.

#include "net/NetDelegate.h"

#include <atomic>
#include <cstdint>

class IPlazaConnectionSink {
public:
    virtual ~IPlazaConnectionSink() = default;
    virtual bool onMessage(uint32_t command, const uint8_t* payload, uint16_t size) = 0;
    // On the network thread.
    virtual void onConnected() = 0;
    // On the network thread: the connection is gone, or timed out connecting.
    virtual void onDisconnected() = 0;
    virtual void onConnectTimeout() = 0;
};

class PlazaConnection : public NetDelegate {
public:
    explicit PlazaConnection(IPlazaConnectionSink* sink) : _sink(sink) {}
    ~PlazaConnection() override;
    // Ends the network thread and forgets the sink; called before the sink goes.
    void detach();
    // Attempts that failed at once or were refused (reported by the pump).
    int connectFailures() const { return _connectFailures.load(); }

protected:
    void onMessage(uint32_t command, const uint8_t* payload, uint16_t size) override;
    void onConnected() override;
    void onDisconnected(int reason) override;
    void onConnectTimeout() override;
    void onConnectFailed(int code) override;

private:
    IPlazaConnectionSink* _sink;
    std::atomic<int> _connectFailures{0};
};
