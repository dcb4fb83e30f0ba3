#pragma once
// What the test server does when a given message arrives: a list of steps
// that reads like the server's half of a transcript.
//
//   server.on(1, 2, Behaviour().reply(1, 100, logon).reply(1, 102, Bytes(4)));

#include "tests/server/Bytes.h"
#include "tests/server/ReceivedMessage.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

class ServerSession;

class Behaviour {
public:
    using Step = std::function<void(ServerSession&, const ReceivedMessage&)>;

    Behaviour& reply(uint16_t mainCommand, uint16_t subCommand, const Bytes& payload = {});
    Behaviour& echo(); // the same command and payload back
    Behaviour& replyRaw(const Bytes& bytes);
    Behaviour& pause(std::chrono::milliseconds duration);
    Behaviour& close();
    Behaviour& then(Step step);

    void run(ServerSession& session, const ReceivedMessage& message) const;
    bool empty() const { return _steps.empty(); }

private:
    std::vector<Step> _steps;
};
