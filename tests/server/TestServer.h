#pragma once
// A loopback server for tests: listens on 127.0.0.1, speaks the server side
// of the framing and scrambling, answers messages with scripted behaviours,
// sends anything at any time, injects faults and records every message it
// receives. It runs its own thread and stops by itself after its lifetime.
//
//   TestServer server;
//   server.on(1, 4, Behaviour().reply(1, 103));       // version check -> accepted
//   ... the client connects and sends 1/4 ...
//   ASSERT_TRUE(server.waitForMessage(1, 4));
//   EXPECT_EQ(server.transcript(), (Lines{"C>S 1/4 (6)", "S>C 1/103 (0)"}));

#include "tests/server/Behaviour.h"
#include "tests/server/Bytes.h"
#include "tests/server/ReceivedMessage.h"
#include "tests/support/AnswerCeiling.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ServerSession;

class TestServer {
public:
    using Clock = std::chrono::steady_clock;
    using Milliseconds = std::chrono::milliseconds;

    struct Options {
        uint16_t port = 0; // 0: any free port
        std::chrono::seconds lifetime{300};
        bool record = true; // false: messages only reach the observer (long runs)
        int socketBufferSize = 0; // bytes per direction and connection; 0: the system's (growing) default
    };

    static constexpr const char* kHost = "127.0.0.1";
    static constexpr Milliseconds kDefaultWait = qptest::kAnswerCeiling;

    TestServer();
    explicit TestServer(const Options& options);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    bool isRunning() const { return _running; }
    uint16_t port() const { return _port; }
    void stop();

    // Behaviours per (main, sub); a later one replaces an earlier one.
    void on(uint16_t mainCommand, uint16_t subCommand, Behaviour behaviour);
    // Runs the behaviour of the message's command on `session`, on the
    // caller's thread: the behaviours fed without sockets (a fuzz target's
    // offline session). False when the command has none.
    bool handle(ServerSession& session, const ReceivedMessage& message) const;
    // Called on the server thread for every message received.
    void setObserver(std::function<void(const ReceivedMessage&)> observer);
    // Called on the server thread for every open connection at each turn of
    // its loop, at least every 20 ms: answers due at a time, which hold up
    // none of the connection's other answers as a pause would.
    void setTicker(std::function<void(ServerSession&)> ticker);

    // On the newest open connection (held until there is one), in order.
    void send(uint16_t mainCommand, uint16_t subCommand, const Bytes& payload = {});
    void sendRaw(const Bytes& bytes);
    void sendWithWrongCheckCode(uint16_t mainCommand, uint16_t subCommand, const Bytes& payload);
    void sendSplit(uint16_t mainCommand, uint16_t subCommand, const Bytes& payload, size_t chunkSize, Milliseconds gap);
    void sendHalfPacket(uint16_t mainCommand, uint16_t subCommand, const Bytes& payload);
    // On every open connection whose client has spoken (a room's broadcast:
    // one whose first packet has not come yet could not read it), or on one
    // connection (numbered from 1 in accept order, as in ReceivedMessage); in
    // order.
    void sendToAll(uint16_t mainCommand, uint16_t subCommand, const Bytes& payload = {});
    void sendTo(int session, uint16_t mainCommand, uint16_t subCommand, const Bytes& payload = {});
    void pause(Milliseconds duration);
    void closeClient();
    void stopReading();
    void resumeReading();
    void act(std::function<void(ServerSession&)> action);

    // Records.
    std::vector<ReceivedMessage> received() const;
    std::vector<ReceivedMessage> received(uint16_t mainCommand, uint16_t subCommand) const;
    std::vector<std::string> errors() const;
    // Both directions in order, one line each: "C>S 1/4 (6)", "S>C 1/103 (0)",
    // "S>C raw (9)"; faults are named after the size.
    std::vector<std::string> transcript() const;
    // The transcript's lines that begin with `prefix` ("S>C 3/120").
    size_t transcriptCount(const std::string& prefix) const;
    int sessionCount() const;
    bool isSessionOpen(int session) const;

    // Waits for the client, bounded only by the ceiling; false on time-out. A message counts as received once
    // the answers its behaviour queued at once are in the transcript (those
    // after a pause come later).
    bool waitForMessage(uint16_t mainCommand, uint16_t subCommand, size_t count = 1,
                        Milliseconds timeout = kDefaultWait);
    bool waitForSessions(int count, Milliseconds timeout = kDefaultWait);
    bool waitForSessionClosed(int session, Milliseconds timeout = kDefaultWait);

    // A header with any kind and size, for malformed-packet faults.
    static Bytes rawHeader(uint8_t kind, uint16_t size, uint16_t mainCommand = 1, uint16_t subCommand = 1);

private:
    void serve(Clock::time_point deadline);
    void acceptClients();
    void readFrom(ServerSession& session);
    void runPosted();
    bool waitFor(Milliseconds timeout, const std::function<bool()>& done) const;
    void wake();

    int _listener = -1;
    int _wakeFd = -1;
    uint16_t _port = 0;
    std::atomic<bool> _running{false};
    std::atomic<bool> _stopping{false};
    bool _record = true;
    std::thread _thread;

    mutable std::mutex _mutex;
    mutable std::condition_variable _changed;
    std::map<uint32_t, std::shared_ptr<const Behaviour>> _behaviours;
    std::function<void(const ReceivedMessage&)> _observer;
    std::function<void(ServerSession&)> _ticker;
    std::vector<std::function<void(ServerSession&)>> _posted;
    // Actions for a chosen connection (its number) or every one (0).
    std::vector<std::pair<int, std::function<void(ServerSession&)>>> _targeted;
    std::vector<ReceivedMessage> _received;
    std::vector<std::string> _errors;
    std::vector<std::string> _transcript;
    std::vector<bool> _sessionOpen;

    // Server thread only.
    std::vector<std::unique_ptr<ServerSession>> _sessions;
    // While a received message is handled: its line and the lines of the
    // answers it queues at once, logged together when it is done.
    bool _handling = false;
    std::vector<std::string> _handledLines;
};
