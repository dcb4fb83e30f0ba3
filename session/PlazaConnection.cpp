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
