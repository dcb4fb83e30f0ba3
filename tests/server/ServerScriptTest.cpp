#include "tests/server/ServerScript.h"

#include "tests/server/AvatarBehaviours.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct ScriptCase {
    const char* text;
    bool valid;
    const char* errorPart;
};

class ServerScriptCases : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ServerScriptCases, AcceptsOrRefusesWithTheLine)
{
    const ScriptCase& c = GetParam();
    std::istringstream in(c.text);
    ServerScript script;
    std::string error;
    EXPECT_EQ(script.parse(in, error), c.valid) << error;
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ServerScriptCases,
    ::testing::Values(
        ScriptCase{"# only a comment\n\n", true, ""},
        ScriptCase{"port 10155\nlifetime 60\non 1 4 reply 1 103\n", true, ""},
        ScriptCase{"on 1 2 reply 1 100 0a0b 0c-0d\non 1 2 pause 50\non 1 2 close\n", true, ""},
        ScriptCase{"port 65536\n", false, "line 1"}, ScriptCase{"port -1\n", false, "port"},
        ScriptCase{"lifetime 0\n", false, "lifetime"}, ScriptCase{"lifetime 7200\n", false, "lifetime"},
        ScriptCase{"\non 1 2 reply 1 100 0g\n", false, "line 2"}, ScriptCase{"on 1 2 reply 1 100 abc\n", false, "hex"},
        ScriptCase{"on 1 2 reply 1\n", false, "reply"}, ScriptCase{"on 1 2 dance\n", false, "unknown action"},
        ScriptCase{"on 1 2 close now\n", false, "unexpected"}, ScriptCase{"listen 0.0.0.0\n", false, "unknown keyword"},
        ScriptCase{"on 99999999999 2 echo\n", false, "on <main>"}));

TEST(ServerScript, GroupsStepsPerMessageInFileOrder)
{
    std::istringstream in("on 1 2 reply 1 100\non 1 4 reply 1 103\non 1 2 reply 1 102 00000000\nport 0\n");
    ServerScript script;
    std::string error;
    ASSERT_TRUE(script.parse(in, error)) << error;
    EXPECT_EQ(script.behaviourCount(), 2u);
    EXPECT_EQ(script.stepCount(), 3u);
    EXPECT_EQ(script.port(), 0);
}

TEST(ServerScript, RefusesOverlongLines)
{
    std::istringstream in("on 1 2 reply 1 100 " + std::string(ServerScript::kMaxLineLength, 'a') + "\n");
    ServerScript script;
    std::string error;
    EXPECT_FALSE(script.parse(in, error));
    EXPECT_NE(error.find("too long"), std::string::npos);
}

} // namespace

// The avatar behaviour answers an upload only when it is whole: the bytes a
// server would store as the player's picture.
TEST(AvatarBehaviours, AnUploadIsTakenOnlyWhole)
{
    const auto upload = [](uint32_t imageSize, size_t total = avatar::kUploadSize) {
        Bytes bytes(total, 0);
        for (int i = 0; i < 4; ++i) bytes[5 + i] = uint8_t(imageSize >> (8 * i));
        if (imageSize >= 4 && 9 + imageSize <= total) {
            bytes[9] = 0xFF, bytes[10] = 0xD8;
            bytes[9 + imageSize - 2] = 0xFF, bytes[9 + imageSize - 1] = 0xD9;
        }
        return bytes;
    };
    Bytes tail = upload(5000);
    tail.back() = 1;
    Bytes notJpeg = upload(5000);
    notJpeg[10] = 0xD9;
    const struct {
        const char* name;
        Bytes payload;
        bool taken;
    } cases[] = {
        {"5,000 bytes", upload(5000), true},
        {"the whole capacity", upload(65024), true},
        {"past the capacity", upload(65025), false},
        {"one byte short", upload(5000, avatar::kUploadSize - 1), false},
        {"no picture", upload(0), false},
        {"a byte after the picture", tail, false},
        {"not a JPEG", notJpeg, false},
    };
    for (const auto& c : cases) EXPECT_EQ(*avatar::uploadFault(c.payload) == '\0', c.taken) << c.name;
    EXPECT_EQ(avatar::faceChanged(7, 0x01020304), (Bytes{7, 0, 4, 3, 2, 1}));
}
