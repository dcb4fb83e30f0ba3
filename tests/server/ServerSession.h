#pragma once
// One client connection of the test server: the server side of the framing
// and scrambling, and the queue of scripted actions. Everything here runs on
// the server thread; handlers call the sending operations.

#include "net/PacketScrambler.h"
#include "net/ReceiveBuffer.h"
#include "tests/server/Bytes.h"
#include "tests/server/ReceivedMessage.h"
#include "tests/server/ServerAction.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class ServerSession {
public:
    using Clock = std::chrono::steady_clock;

    // `log` gets one transcript line per message or raw write sent.
    ServerSession(int id, int handle, std::function<void(const std::string&)> log = {});
    ~ServerSession();
    ServerSession(const ServerSession&) = delete;
    ServerSession& operator=(const ServerSession&) = delete;

    int id() const { return _id; }
    bool isOpen() const { return _handle >= 0; }
    // Whether the client's first packet, with the key both directions use, has come.
    bool seeded() const { return _seeded; }
    uint32_t seed() const { return _seed; }

    // Scripted output, run in the order queued.
    void reply(uint16_t mainCommand, uint16_t subCommand, const Bytes& payload = {});
    void sendRaw(const Bytes& bytes);
    void sendWithWrongCheckCode(uint16_t mainCommand, uint16_t subCommand, const Bytes& payload);
    void sendSplit(uint16_t mainCommand, uint16_t subCommand, const Bytes& payload, size_t chunkSize,
                   std::chrono::milliseconds gap);
    void sendHalfPacket(uint16_t mainCommand, uint16_t subCommand, const Bytes& payload);
    void pause(std::chrono::milliseconds duration);
    void close();
    void stopReading();
    void resumeReading();
    // Runs `done` on the server thread once the actions queued before it
    // have run (and their packets are in the transcript).
    void afterActions(std::function<void()> done);
    void push(ServerAction action);
    // While held, packets are logged and queued but nothing is written, and
    // pauses, closes and calls wait for the release: the server logs a
    // message with its answers before the client can see any of them.
    void holdOutput(bool held) { _outputHeld = held; }

    // Server loop.
    int handle() const { return _handle; }
    bool wantsRead() const { return _handle >= 0 && _reading; }
    bool wantsWrite() const { return _handle >= 0 && _outStart < _outbox.size(); }
    // Reads what the socket holds and splits it into messages. False when
    // the connection ended (peer closed, read error or bad packet: `error`).
    bool readMessages(std::vector<ReceivedMessage>& messages, std::string& error);
    // Runs the actions that are due and writes what it can.
    void runActions(Clock::time_point now);
    // When the next paused action becomes due, if one waits.
    bool nextDue(Clock::time_point& due) const;
    void closeNow();

private:
    bool takeMessage(std::vector<uint8_t>& packet, std::vector<ReceivedMessage>& messages, std::string& error);
    void runPacket(ServerAction& action);
    void flush();

    int _id;
    int _handle;
    std::function<void(const std::string&)> _log;
    bool _reading = true;
    bool _outputHeld = false;
    bool _seeded = false;
    uint32_t _seed = 0;
    PacketScrambler _scrambler{PacketScrambler::Role::Server};
    ReceiveBuffer _input;
    std::deque<ServerAction> _actions;
    Clock::time_point _holdUntil{};
    Bytes _outbox;
    size_t _outStart = 0;
};
