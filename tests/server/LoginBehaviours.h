#pragma once
// The login server's half of the logon conversation, for tests: reply bodies
// laid out byte by byte (independently of the client's records) and the
// usual behaviours.
//
//   LoginBehaviours::acceptVersion(server);                 // 1/4 -> 1/103
//   LoginBehaviours::acceptLogon(server, logonSuccess(7));  // 1/2 -> 1/100, 1/102
//   LoginBehaviours::serveServerList(server, {gameServer(1, 9000, u"127.0.0.1", u"room")}, {{1, 42}});

#include "tests/server/Behaviour.h"
#include "tests/server/Bytes.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TestServer;

namespace LoginBehaviours {

// Little-endian pieces.
void putU16(Bytes& bytes, uint16_t value);
void putU32(Bytes& bytes, uint32_t value);
// `units` UTF-16 units, NUL-padded, cut when longer.
void putText(Bytes& bytes, const std::u16string& text, size_t units);

// The 171-byte fixed part of 1/100, then the trailer bytes as given.
struct LogonSuccessFields {
    uint32_t userId = 1;
    uint16_t faceId = 0;
    uint32_t customFaceVersion = 0;
    std::u16string account = u"player";
    std::u16string nickname = u"nick";
    uint8_t gender = 1;
    uint8_t country = 0;
    uint8_t province = 0;
    uint32_t societyId = 0;
    std::u16string societyName;
    uint8_t societyRole = 0;
    uint8_t dan = 0;
    uint32_t counters[16] = {};
    uint8_t wornTitle = 0;
    uint8_t flag = 0;
};
Bytes logonSuccess(const LogonSuccessFields& fields, const Bytes& trailer = {});
Bytes logonSuccess(uint32_t userId, const Bytes& trailer = {});
// One DataDescriptor item {u16 size, u16 type, bytes}; `declaredSize` < 0: the real size.
Bytes trailerItem(uint16_t type, const Bytes& bytes, int declaredSize = -1);
Bytes logonFailure(const std::u16string& reason, uint32_t code = 0);
Bytes logonFinished(uint16_t value1 = 0, uint16_t value2 = 0);
// One 148-byte tagGameServer.
Bytes gameServer(uint16_t serverId, uint16_t port, const std::u16string& address, const std::u16string& name,
                 uint16_t kind = 2, uint16_t sortOrder = 1, uint32_t onlineCount = 0);
Bytes onlineCounts(const std::vector<std::pair<uint16_t, uint32_t>>& counts);

// 1/4 -> 1/103.
void acceptVersion(TestServer& server);
// 1/2 and 1/3 -> 1/100 with `success`, then 1/102.
void acceptLogon(TestServer& server, const Bytes& success, const Bytes& finished = logonFinished());
// 1/2 -> 1/101 with the reason.
void refuseLogon(TestServer& server, const std::u16string& reason);
// 2/1 -> 2/104 with every server in one message, 2/200, 2/301.
void serveServerList(TestServer& server, const std::vector<Bytes>& servers,
                     const std::vector<std::pair<uint16_t, uint32_t>>& counts);

} // namespace LoginBehaviours
