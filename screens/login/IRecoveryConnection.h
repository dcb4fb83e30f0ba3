#pragma once
// The connection the recovery panel talks through. The login form holds the
// real one (RecoveryConnection); tests put a fake or a loopback one here.

#include <cstddef>
#include <cstdint>
#include <string>

class IRecoveryReplySink;

class IRecoveryConnection {
public:
    virtual ~IRecoveryConnection() = default;

    // Replies go to the sink; null stops them.
    virtual void setReplySink(IRecoveryReplySink* sink) = 0;
    virtual void setServerAddress(const std::string& host, uint16_t port) = 0;
    virtual bool hasServerAddress() const = 0;
    // Starts connecting unless connected, connecting or closing.
    virtual void connect() = 0;
    // Queues a message; it leaves once the connection is up.
    virtual void send(uint16_t mainCommand, uint16_t subCommand, const void* body, size_t length) = 0;
    // Orderly close when connected; nothing otherwise.
    virtual void close() = 0;
};
