// What the world's tests share: a world whose life and opponent wait for
// nothing (the tests drive them), and a client talking to one of its servers.
#pragma once

#include "tests/net/TestClient.h"
#include "tests/server/Bytes.h"
#include "tests/server/World.h"

#include <gtest/gtest.h>

#include <chrono>

namespace worldtest {

inline World::Options quietWorld()
{
    World::Options options;
    options.lifeEvery = std::chrono::milliseconds(0);
    options.opponent.level = 0;
    options.opponent.think = std::chrono::milliseconds(0);
    return options;
}

inline void connectClient(TestClient& client, uint16_t port)
{
    client.setPort(port);
    ASSERT_TRUE(client.connect());
    ASSERT_TRUE(client.waitForEvent("connected"));
}

inline void sendTo(TestClient& client, uint16_t main, uint16_t sub, const Bytes& body = {})
{
    client.sendRequest(main, sub, body.data(), body.size());
}

} // namespace worldtest
