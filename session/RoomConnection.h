/*
 * A NetDelegate tied by reference to one RoomSession, which must outlive it; each protected
 * callback hands its event to that session. Of the base class, only the connect timeout, pump
 * share and thread stop are made public.
 */
#pragma once
// The room's connection: the NetDelegate whose callbacks are the room
// session's.

#include "net/NetDelegate.h"

#include <cstdint>

class RoomSession;

class RoomConnection : public NetDelegate {
public:
    explicit RoomConnection(RoomSession& session) : _session(session) {}
    ~RoomConnection() override;
    using NetDelegate::setConnectTimeout;
    using NetDelegate::setPumpShare;
    using NetDelegate::stopNetworkThread;
    const ServerAddress& address() const { return _address; }
    // The address is kept here for reading back and is also handed to the base class through
    // setServerAddress.
    void setAddress(const ServerAddress& address)
    {
        _address = address;
        setServerAddress(address);
    }

protected:
    void onMessage(uint32_t command, const uint8_t* payload, uint16_t size) override;
    bool onMessageArrived(uint32_t command, const uint8_t* payload, uint16_t size) override;
    void onConnected() override;
    void onConnectTimeout() override;
    void onDisconnected(int reason) override;
    void onConnectFailed(int code) override;
    void onRequestsAfterClose() override;

private:
    RoomSession& _session;
    ServerAddress _address; // UI thread only
};
