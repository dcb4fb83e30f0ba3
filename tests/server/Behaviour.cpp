/*
 * Each builder method appends one step to the list and returns the same Behaviour, so calls chain.
 * Every step captures its arguments by value, and run later replays the steps against the session
 * for the message that arrived.
 */
#include "tests/server/Behaviour.h"

#include "tests/server/ServerSession.h"

#include <utility>

Behaviour& Behaviour::reply(uint16_t mainCommand, uint16_t subCommand, const Bytes& payload)
{
    return then(
        [=](ServerSession& session, const ReceivedMessage&) { session.reply(mainCommand, subCommand, payload); });
}

Behaviour& Behaviour::echo()
{
    return then([](ServerSession& session, const ReceivedMessage& message) {
        session.reply(message.mainCommand, message.subCommand, message.payload);
    });
}

Behaviour& Behaviour::replyRaw(const Bytes& bytes)
{
    return then([=](ServerSession& session, const ReceivedMessage&) { session.sendRaw(bytes); });
}

Behaviour& Behaviour::pause(std::chrono::milliseconds duration)
{
    return then([=](ServerSession& session, const ReceivedMessage&) { session.pause(duration); });
}

Behaviour& Behaviour::close()
{
    return then([](ServerSession& session, const ReceivedMessage&) { session.close(); });
}

Behaviour& Behaviour::then(Step step)
{
    _steps.push_back(std::move(step));
    return *this;
}

// Every step runs, in the order it was added, for each matching message; nothing here skips the
// steps that follow a close or a pause.
void Behaviour::run(ServerSession& session, const ReceivedMessage& message) const
{
    for (const Step& step : _steps) {
        step(session, message);
    }
}
