#include "screens/room/RoomMessages.h"

#include <cstring>

namespace room {

namespace {

void copyText(char16_t (&field)[33], const char16_t* text)
{
    std::memset(field, 0, sizeof field);
    for (size_t i = 0; text && i < 32 && text[i]; ++i) field[i] = text[i];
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
    copyText(request.passwordDigest, passwordDigest);
    copyText(request.machineId, machineId);
    return request;
}

} // namespace room
