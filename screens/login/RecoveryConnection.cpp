/*
 * Forwards the recovery panel's calls to the NetDelegate base and hands each incoming message to
 * the reply sink, when one is set.
 */
#include "screens/login/RecoveryConnection.h"

#include "screens/login/IRecoveryReplySink.h"

RecoveryConnection::~RecoveryConnection()
{
    stopNetworkThread();
}

void RecoveryConnection::setServerAddress(const std::string& host, uint16_t port)
{
    NetDelegate::setServerAddress(ServerAddress{host, port});
    // An empty host counts as no address, so hasServerAddress() stays false until a non-empty host
    // is given.
    _hasAddress = !host.empty();
}

void RecoveryConnection::connect()
{
    NetDelegate::connect(); // does nothing when connected, connecting or closing
}

void RecoveryConnection::send(uint16_t mainCommand, uint16_t subCommand, const void* body, size_t length)
{
    NetDelegate::send(mainCommand, subCommand, body, length);
}

void RecoveryConnection::close()
{
    // Only a connected link is closed orderly; in any other state the call does nothing.
    if (getState() == NET_CONNECTED) closeOrderly();
}

void RecoveryConnection::onMessage(uint32_t command, const uint8_t* payload, uint16_t size)
{
    if (_sink) _sink->onRecoveryMessage(command, payload, size);
}
