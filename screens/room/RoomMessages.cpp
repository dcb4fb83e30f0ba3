#include "screens/room/RoomMessages.h"

#include <cstddef>
#include <cstring>

namespace room {

namespace {

// The record is packed: its texts sit at odd offsets and are written as bytes.
void copyText(RoomLogonRequest& request, size_t offset, const char16_t* text)
{
    char16_t units[33] = {};
    for (size_t i = 0; text && i < 32 && text[i]; ++i) units[i] = text[i];
    std::memcpy(reinterpret_cast<uint8_t*>(&request) + offset, units, sizeof units);
}

} // namespace

RoomLogonRequest makeRoomLogonRequest(uint32_t userId, const char16_t* passwordDigest, const char16_t* machineId)
{
    RoomLogonRequest request;
    std::memset(&request, 0, sizeof request);
    request.version1 = kRoomLogonVersion;
    request.version2 = kRoomLogonVersion;
    request.kind = kRoomLogonKind;
    request.userId = userId;
    copyText(request, offsetof(RoomLogonRequest, passwordDigest), passwordDigest);
    copyText(request, offsetof(RoomLogonRequest, machineId), machineId);
    return request;
}

} // namespace room
