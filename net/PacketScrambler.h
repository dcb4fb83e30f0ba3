#pragma once
// Scrambling of one connection's packets: byte substitution with a running
// index, then a 32-bit XOR key stream chained through the scrambled words.
// Both streams run on across all packets of a connection, so packets are
// scrambled in sending order and descrambled in arrival order.

#include <cstddef>
#include <cstdint>
#include <vector>

class PacketScrambler {
public:
    // The client picks the seed and sends it in its first packet; the server
    // adopts the seed it reads there and never sends one.
    enum class Role { Client, Server };

    explicit PacketScrambler(Role role = Role::Client) : _role(role) {}

    // Turns a plain packet (header + body, the header's command words set)
    // into its wire form: fills kind, check code and size, scrambles from
    // offset 4 and, on a client's first packet, inserts the seed at offset 8.
    void scramble(std::vector<uint8_t>& packet);

    // Descrambles a received packet of `size` bytes in place (the size field
    // is not consulted) and verifies its check code. The seed of a first
    // client packet must already be removed. False on a check-code mismatch.
    bool descramble(uint8_t* packet, size_t size);

    // Server side: both keys start from the seed of the client's first packet.
    void adoptSeed(uint32_t seed);

    // Forgets the connection's keys; the next client packet carries a new seed.
    void reset();

    uint32_t sendPacketCount() const { return _sendCount; }
    uint32_t receivePacketCount() const { return _receiveCount; }
    uint32_t sendKey() const { return _sendKey; }
    uint32_t receiveKey() const { return _receiveKey; }
    uint8_t sendIndex() const { return _sendIndex; }
    uint8_t receiveIndex() const { return _receiveIndex; }

    // A fresh seed from the system's random source and the monotonic clock.
    static uint32_t makeSeed();

private:
    Role _role;
    uint8_t _sendIndex = 0;
    uint8_t _receiveIndex = 0;
    uint32_t _sendKey = 0;
    uint32_t _receiveKey = 0;
    uint32_t _sendCount = 0;
    uint32_t _receiveCount = 0;
};
