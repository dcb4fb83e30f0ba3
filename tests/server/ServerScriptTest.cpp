/*
 * Checks the script reader from text through to a running server. A parameterised table gives each
 * script the verdict parse must return and a fragment its error must contain, with the line number
 * where one is named. Separate tests check that over-large repeats are refused before expansion,
 * that steps group per message, and that overlong lines are refused. One test applies a parsed
 * script to a live TestServer and reads the replies with a TestClient. A last test builds avatar
 * uploads from a size field and JPEG start and end markers, and checks which of them the avatar
 * check takes.
 */
#include "tests/server/ServerScript.h"

#include "tests/net/TestClient.h"
#include "tests/server/AvatarBehaviours.h"
#include "tests/server/TestServer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// errorPart must occur in the error text; valid cases give an empty fragment, which
// std::string::find matches in any string.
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
    // The error is streamed on failure so that a wrong verdict shows the reader's own message.
    EXPECT_EQ(script.parse(in, error), c.valid) << error;
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
}

// Several refusals come from counting past a placeholder's range: from 4294967295 the second value
// needs 33 bits for {n:u32}; from 65535 the second value 65536 overflows {n:u16}; from 99 the
// second value 100 needs three digits where {n:text:2} allows two. A placeholder outside a repeat
// line is refused as bad hex.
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
        ScriptCase{"on 99999999999 2 echo\n", false, "on <main>"},
        // Repeated steps.
        ScriptCase{"repeat 3 from 7 on 1 1 reply 3 100 {n:u32} {n:u16} 00 {n:text:2}\n", true, ""},
        ScriptCase{"repeat 2 from 0 on 1 2 pause 0\n", true, ""},
        ScriptCase{"repeat 0 from 1 on 1 1 echo\n", false, "expected: repeat"},
        ScriptCase{"repeat 2 on 1 1 echo\n", false, "expected: repeat"},
        ScriptCase{"repeat 2 from 1 repeat 2 from 1 on 1 1 echo\n", false, "expected: repeat"},
        ScriptCase{"repeat 1000001 from 1 on 1 1 echo\n", false, "expected: repeat"},
        ScriptCase{"repeat 2 from 4294967295 on 1 1 reply 3 100 {n:u32}\n", false, "does not fit"},
        ScriptCase{"repeat 2 from 65535 on 1 1 reply 3 100 {n:u16}\n", false, "does not fit"},
        ScriptCase{"repeat 2 from 99 on 1 1 reply 3 100 {n:text:2}\n", false, "does not fit"},
        ScriptCase{"repeat 2 from 1 on 1 1 reply 3 100 {n:u64}\n", false, "unknown placeholder"},
        ScriptCase{"repeat 2 from 1 on 1 1 reply 3 100 {n:text:0}\n", false, "unknown placeholder"},
        ScriptCase{"repeat 2 from 1 on 1 1 reply 3 100 {n:u32\n", false, "unknown placeholder"},
        ScriptCase{"\nrepeat 2 from 1 on 1 1 dance\n", false, "line 2: unknown action"},
        ScriptCase{"on 1 1 reply 3 100 {n:u32}\n", false, "hex"}));

// Counted steps and body bytes hold however a script asks for them: a
// repeat past either bound is refused before it is expanded.
TEST(ServerScript, RepeatsAreBoundedInStepsAndBytes)
{
    // Worked sums: 1 plain step plus 1,000,000 repeats is 1,000,001 steps; 200 hex digits are 100
    // bytes, times 1,000,000 is 100,000,000 bytes; 130,000 hex digits are 65,000 bytes, and 65,000
    // plus 1040 times 65,000 is 67,665,000, all past 67,108,864.
    const struct {
        const char* name;
        std::string text;
        const char* errorPart;
    } cases[] = {
        {"steps after a plain line", "on 1 4 echo\nrepeat 1000000 from 1 on 1 1 echo\n",
         "line 2: more than 1000000 steps"},
        {"bodies", "repeat 1000000 from 1 on 1 1 reply 3 100 " + std::string(200, 'a') + "\n", "bytes of bodies"},
        {"bodies after plain lines",
         "on 1 4 reply 1 100 " + std::string(130000, 'b') + "\nrepeat 1040 from 1 on 1 1 reply 3 100 " +
             std::string(130000, 'c') + "\n",
         "line 2: more than 67108864 bytes of bodies"},
    };
    // After each refusal the counters must still be within the bounds, which holds only if the
    // repeat is checked before it is expanded.
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        ServerScript script;
        std::string error;
        EXPECT_FALSE(script.parse(in, error)) << c.name;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.name << ": " << error;
        EXPECT_LE(script.stepCount(), ServerScript::kMaxSteps) << c.name;
        EXPECT_LE(script.bodyBytes(), ServerScript::kMaxBodyBytes) << c.name;
    }
}

// A repeated reply goes out once per counter, in order, with the counter
// written into its body as numbers and as UTF-16 digits.
TEST(ServerScript, ARepeatedReplyCarriesItsCounter)
{
    // Five steps for message 1/1 in file order: one plain, three repeated (65534, 65535, 65536),
    // one plain. At 65536, {n:u32} gives 00 00 01 00 and {n:text:6} gives the digits 065536.
    std::istringstream in("on 1 1 reply 1 100 ff\n"
                          "repeat 3 from 65534 on 1 1 reply 3 100 {n:u32} 2d00 {n:text:6}\n"
                          "on 1 1 reply 1 102\n");
    ServerScript script;
    std::string error;
    ASSERT_TRUE(script.parse(in, error)) << error;
    EXPECT_EQ(script.stepCount(), 5u);
    TestServer server;
    ASSERT_TRUE(server.isRunning());
    script.applyTo(server);
    TestClient client;
    client.setPort(server.port());
    ASSERT_TRUE(client.connect());
    ASSERT_TRUE(client.waitForEvent("connected"));
    client.sendRequest(1, 1, nullptr, 0);
    ASSERT_TRUE(client.pumpUntil([&] { return client.delivered().size() == 5; }));
    // Each ASCII digit becomes one little-endian UTF-16 unit: the character byte, then zero.
    const auto digits = [](const char* text) {
        Bytes units;
        for (const char* c = text; *c; ++c) units.insert(units.end(), {uint8_t(*c), 0});
        return units;
    };
    const auto record = [&](uint32_t id, const char* text) {
        // Same layout as the script's body: the counter as four little-endian bytes, the literal
        // bytes 2d 00, then the digits.
        Bytes body{uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16), uint8_t(id >> 24), 0x2d, 0};
        const Bytes name = digits(text);
        body.insert(body.end(), name.begin(), name.end());
        return body;
    };
    const std::vector<TestClient::Message> messages = client.delivered();
    // The first reply carries the single byte ff; the last, a 1/102 reply with no body, carries
    // nothing.
    const Bytes expected[] = {{0xff}, record(65534, "065534"), record(65535, "065535"), record(65536, "065536"), {}};
    for (size_t i = 0; i < messages.size(); ++i) {
        // Main command 1 for the two plain replies, 3 for the three repeated ones.
        EXPECT_EQ(messages[i].mainCommand, i == 0 || i == 4 ? 1 : 3) << i;
        EXPECT_EQ(messages[i].payload, expected[i]) << i;
    }
}

TEST(ServerScript, GroupsStepsPerMessageInFileOrder)
{
    // Steps for 1/2 and 1/4 become two behaviours holding three steps; port 0 asks for any free
    // port.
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
    // The body alone is kMaxLineLength characters, so with its prefix the line is past the limit.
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
    // The image size goes little-endian into bytes 5 to 8. When it is at least 4 and fits, the
    // image starts at byte 9 with FF D8 and ends with FF D9.
    const auto upload = [](uint32_t imageSize, size_t total = avatar::kUploadSize) {
        Bytes bytes(total, 0);
        for (int i = 0; i < 4; ++i) bytes[5 + i] = uint8_t(imageSize >> (8 * i));
        if (imageSize >= 4 && 9 + imageSize <= total) {
            bytes[9] = 0xFF, bytes[10] = 0xD8;
            bytes[9 + imageSize - 2] = 0xFF, bytes[9 + imageSize - 1] = 0xD9;
        }
        return bytes;
    };
    // With a 5,000-byte image ending at byte 5008, a nonzero last byte lies after the picture. In
    // the second copy, the start marker becomes FF D9.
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
    // uploadFault returns a text, and an empty one means the upload is taken.
    for (const auto& c : cases) EXPECT_EQ(*avatar::uploadFault(c.payload) == '\0', c.taken) << c.name;
    // The id byte and a zero, then the value little-endian: 0x01020304 gives 04 03 02 01.
    EXPECT_EQ(avatar::faceChanged(7, 0x01020304), (Bytes{7, 0, 4, 3, 2, 1}));
}
