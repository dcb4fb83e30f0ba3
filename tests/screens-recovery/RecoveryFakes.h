#pragma once
// Stand-ins around the recovery conversation: a host with a settable clock
// that records toasts and holds the phone popup open, a connection that only
// records, and the real connection pointed at the loopback server.

#include "screens/login/IRecoveryConnection.h"
#include "screens/login/IRecoveryHost.h"
#include "screens/login/RecoveryConnection.h"
#include "tests/support/AnswerWait.h"

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace recoverytest {

class FakeHost : public IRecoveryHost {
public:
    int64_t clock = 1'700'000'000;
    std::string host = "logon.example";
    std::vector<std::u16string> toasts;
    PhoneCallback phonePopup; // set while a phone popup is open
    int phonePopupsOpened = 0;

    int64_t now() const override { return clock; }
    std::string logonHost() const override { return host; }
    void showToast(const std::u16string& text) override { toasts.push_back(text); }
    void askPhoneNumber(PhoneCallback callback) override
    {
        phonePopup = std::move(callback);
        ++phonePopupsOpened;
    }

    // The player closes the popup with OK (1) or cancel (2).
    void answerPhone(int result, const std::u16string& phone = u"")
    {
        PhoneCallback callback = std::move(phonePopup);
        phonePopup = nullptr;
        if (callback) callback(result, phone);
    }
};

class FakeConnection : public IRecoveryConnection {
public:
    struct Sent {
        uint16_t mainCommand;
        uint16_t subCommand;
        std::vector<uint8_t> body;
    };

    IRecoveryReplySink* sink = nullptr;
    std::string host;
    uint16_t port = 0;
    bool hasAddress = false;
    int connects = 0;
    int closes = 0;
    std::vector<Sent> sent;

    void setReplySink(IRecoveryReplySink* replySink) override { sink = replySink; }
    void setServerAddress(const std::string& h, uint16_t p) override
    {
        host = h;
        port = p;
        hasAddress = !h.empty();
    }
    bool hasServerAddress() const override { return hasAddress; }
    void connect() override { ++connects; }
    void send(uint16_t mainCommand, uint16_t subCommand, const void* body, size_t length) override
    {
        const auto* bytes = static_cast<const uint8_t*>(body);
        sent.push_back({mainCommand, subCommand, std::vector<uint8_t>(bytes, bytes + length)});
    }
    void close() override { ++closes; }
};

// The real connection; whatever address the recovery asks for is recorded
// and the loopback server's port is used instead.
class LoopbackRecoveryConnection : public RecoveryConnection {
public:
    explicit LoopbackRecoveryConnection(uint16_t loopbackPort) : _loopbackPort(loopbackPort) {}
    // The network thread ends before this object's part goes; its last
    // callbacks would otherwise race with the destructors below.
    ~LoopbackRecoveryConnection() override { stopNetworkThread(); }

    std::string requestedHost;
    uint16_t requestedPort = 0;

    void setServerAddress(const std::string& host, uint16_t port) override
    {
        requestedHost = host;
        requestedPort = port;
        RecoveryConnection::setServerAddress("127.0.0.1", _loopbackPort);
    }

    // Pumps until done() holds; false at the ceiling.
    template <typename Done>
    bool pumpUntil(Done done)
    {
        return qptest::waitWithoutFrames([&] {
            if (done()) return true;
            dispatchMessages();
            return done();
        });
    }

private:
    uint16_t _loopbackPort;
};

// A UTF-16 field of a request body as text (up to its first NUL).
inline std::u16string fieldAt(const std::vector<uint8_t>& body, size_t offset, size_t units)
{
    std::u16string text;
    for (size_t i = 0; i < units && offset + 2 * i + 1 < body.size(); ++i) {
        char16_t unit;
        std::memcpy(&unit, &body[offset + 2 * i], 2);
        if (unit == 0) break;
        text.push_back(unit);
    }
    return text;
}

inline uint32_t u32At(const std::vector<uint8_t>& body, size_t offset)
{
    return uint32_t(body.at(offset)) | uint32_t(body.at(offset + 1)) << 8 | uint32_t(body.at(offset + 2)) << 16 |
        uint32_t(body.at(offset + 3)) << 24;
}

} // namespace recoverytest
