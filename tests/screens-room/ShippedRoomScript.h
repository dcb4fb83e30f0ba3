#pragma once
// A room script the checkout ships in tests/server, read and put on a test's
// own server. A test that calls it returns when it failed or skipped:
//     applyShippedRoomScript("room.script", server);
//     if (HasFatalFailure() || IsSkipped()) return;

#include "tests/server/ServerScript.h"
#include "tests/server/TestServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

inline void applyShippedRoomScript(const std::string& name, TestServer& server)
{
    const char* source = std::getenv("QP_SOURCE_DIR");
    if (!source) GTEST_SKIP() << "QP_SOURCE_DIR names the checkout (ctest sets it)";
    std::ifstream file(std::string(source) + "/tests/server/" + name);
    ASSERT_TRUE(file) << name;
    ServerScript script;
    std::string error;
    ASSERT_TRUE(script.parse(file, error)) << name << ": " << error;
    EXPECT_EQ(script.port(), 10203) << "the port of 自由对弈 in login.script";
    script.applyTo(server);
}
