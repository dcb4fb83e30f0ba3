/*
 * Passes the network delegate's reports on to the sink while one is set; detach stops the network
 * thread before it clears the sink.
 */
#include "session/PlazaConnection.h"

PlazaConnection::~PlazaConnection()
{
    stopNetworkThread();
}

void PlazaConnection::detach()
{
    stopNetworkThread();
    _sink = nullptr;
}

void PlazaConnection::onMessage(uint32_t command, const uint8_t* payload, uint16_t size)
{
    if (_sink) _sink->onMessage(command, payload, size);
}

void PlazaConnection::onConnected()
{
    if (_sink) _sink->onConnected();
}

void PlazaConnection::onDisconnected(int)
{
    if (_sink) _sink->onDisconnected();
}

void PlazaConnection::onConnectTimeout()
{
    if (_sink) _sink->onConnectTimeout();
}

void PlazaConnection::onConnectFailed(int)
{
    // Failures are only counted, never forwarded; the counter is atomic so connectFailures can
    // read it from another thread.
    ++_connectFailures;
}
