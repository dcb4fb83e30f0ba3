#pragma once
// A connection owner for tests: records what the pump hands over and every
// connection callback, and offers bounded waits for them.

#include "net/NetDelegate.h"
#include "tests/server/Bytes.h"
#include "tests/support/AnswerCeiling.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TestClient : public NetDelegate {
public:
    struct Message {
        uint16_t mainCommand;
        uint16_t subCommand;
        Bytes payload;
    };

    static constexpr std::chrono::milliseconds kWait = qptest::kAnswerCeiling;

    ~TestClient() override { stopNetworkThread(); }

    void setPort(uint16_t port) { setServerAddress(ServerAddress{"127.0.0.1", port}); }
    using NetDelegate::setConnectTimeout;
    using NetDelegate::setQueueLimit;

    // Calls the pump once; returns how many messages it handed over.
    size_t pump();
    std::vector<Message> delivered() const;

    // Callback events in order: "connected", "timeout", "disconnected 1",
    // "failed 5" ...
    std::vector<std::string> events() const;
    bool waitForEvent(const std::string& event, std::chrono::milliseconds timeout = kWait, int times = 1) const;
    // The reason of the first disconnect, 0 when none came in time.
    int waitForDisconnect(std::chrono::milliseconds timeout = kWait) const;
    // Waits until the receive queue holds `count` messages.
    bool waitForQueued(size_t count, std::chrono::milliseconds timeout = kWait) const;
    // Pumps until an event arrives (events raised by the pump itself).
    bool pumpUntilEvent(const std::string& event, std::chrono::milliseconds timeout = kWait);
    // Pumps until the condition holds.
    bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = kWait);

    std::thread::id connectFailedThread() const;

    // Network thread: sees each message as it arrives; true takes it there
    // (set before connecting). Unset, nothing is taken.
    std::function<bool(uint32_t command)> takeOnArrival;

protected:
    void onMessage(uint32_t command, const uint8_t* payload, uint16_t size) override;
    bool onMessageArrived(uint32_t command, const uint8_t*, uint16_t) override
    {
        return takeOnArrival && takeOnArrival(command);
    }
    void onConnected() override { record("connected"); }
    void onConnectTimeout() override { record("timeout"); }
    void onDisconnected(int reason) override { record("disconnected " + std::to_string(reason)); }
    void onConnectFailed(int code) override;

private:
    void record(const std::string& event);
    bool hasEvent(const std::string& event, int times = 1) const;
    int disconnectReason() const;

    mutable std::mutex _mutex;
    mutable std::condition_variable _changed;
    std::vector<std::string> _events;
    std::vector<Message> _delivered;
    std::thread::id _failedOn;
};
