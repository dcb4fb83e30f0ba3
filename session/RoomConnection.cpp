/*
 * Forwards each network callback of the room connection to its RoomSession. Arrival notices pass
 * only the command, and the session's answer is returned.
 */
#include "session/RoomConnection.h"

#include "session/RoomSession.h"

RoomConnection::~RoomConnection()
{
    // The network thread is stopped in the destructor, before the session reference goes away.
    stopNetworkThread();
}

void RoomConnection::onMessage(uint32_t command, const uint8_t* payload, uint16_t size)
{
    _session.onConnectionMessage(command, payload, size);
}

bool RoomConnection::onMessageArrived(uint32_t command, const uint8_t*, uint16_t)
{
    return _session.onMessageArrived(command);
}

void RoomConnection::onConnected()
{
    _session.onConnected();
}

void RoomConnection::onConnectTimeout()
{
    _session.onConnectTimeout();
}

void RoomConnection::onDisconnected(int reason)
{
    _session.onDisconnected(reason);
}

void RoomConnection::onConnectFailed(int code)
{
    _session.onConnectFailed(code);
}

void RoomConnection::onRequestsAfterClose()
{
    _session.onRequestsAfterClose();
}
