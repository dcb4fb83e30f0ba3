/*
 * Callbacks may run on another thread than the test, so one mutex guards the events, the delivered
 * messages and the failing thread's id, and each recorded event wakes condition waiters. Messages
 * reach the delivered list only through a dispatch, so tests pump; the queue size and events
 * raised by the test's own pumping have no notification and are polled.
 */
#include "tests/net/TestClient.h"

#include <algorithm>

namespace {

// Polling step of the waits that have no notification to wait on.
constexpr std::chrono::milliseconds kPollStep{1};

} // namespace

size_t TestClient::pump()
{
    const size_t before = delivered().size();
    dispatchMessages(0.f);
    return delivered().size() - before;
}

std::vector<TestClient::Message> TestClient::delivered() const
{
    // Returns a copy taken under the lock, so callers hold a snapshot while callbacks keep
    // appending.
    std::lock_guard<std::mutex> lock(_mutex);
    return _delivered;
}

std::vector<std::string> TestClient::events() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _events;
}

bool TestClient::waitForEvent(const std::string& event, std::chrono::milliseconds timeout, int times) const
{
    std::unique_lock<std::mutex> lock(_mutex);
    return _changed.wait_for(lock, timeout, [&] { return hasEvent(event, times); });
}

int TestClient::waitForDisconnect(std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(_mutex);
    // The wait's result is ignored: the reason is read again, 0 when no disconnect came.
    _changed.wait_for(lock, timeout, [&] { return disconnectReason() != 0; });
    return disconnectReason();
}

bool TestClient::waitForQueued(size_t count, std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Checked before the deadline, so a queue already long enough returns true even with a zero
    // timeout.
    while (receiveQueueSize() < count) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    return true;
}

bool TestClient::pumpUntilEvent(const std::string& event, std::chrono::milliseconds timeout)
{
    return pumpUntil(
        [&] {
            // The lambda runs outside any lock, and hasEvent needs the mutex held.
            std::lock_guard<std::mutex> lock(_mutex);
            return hasEvent(event);
        },
        timeout);
}

bool TestClient::pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Dispatch comes first, so the condition is tested after at least one pump, even past the
        // deadline.
        dispatchMessages(0.f);
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kPollStep);
    }
}

std::thread::id TestClient::connectFailedThread() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _failedOn;
}

void TestClient::onMessage(uint32_t command, const uint8_t* payload, uint16_t size)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _delivered.push_back(Message{commandMain(command), commandSub(command), Bytes(payload, payload + size)});
}

void TestClient::onConnectFailed(int code)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _failedOn = std::this_thread::get_id();
    }
    // The scope ends first because record locks the same non-recursive mutex itself.
    record("failed " + std::to_string(code));
}

void TestClient::record(const std::string& event)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _events.push_back(event);
    _changed.notify_all();
}

bool TestClient::hasEvent(const std::string& event, int times) const
{
    // Caller holds the mutex; with times 2, two identical entries are needed.
    return std::count(_events.begin(), _events.end(), event) >= times;
}

int TestClient::disconnectReason() const
{
    static const std::string prefix = "disconnected ";
    for (const std::string& event : _events) {
        if (event.compare(0, prefix.size(), prefix) == 0) {
            // Only the first match counts: "disconnected 1" gives 1; a reason of 0 reads as none.
            return std::stoi(event.substr(prefix.size()));
        }
    }
    return 0;
}
