/*
 * Gives the size rule of the room messages the room reads itself and judges a payload's size
 * against it, and builds the room logon record. roomSizeRule returns Any, which checks nothing,
 * for every pair it does not list, and leaves those messages to their handlers.
 */
#include "session/RoomCatalogue.h"

#include <cstddef>
#include <cstring>

RoomSizeRule roomSizeRule(uint16_t main, uint16_t sub)
{
    using namespace room;
    switch (main) {
    case kMainLogon:
        if (sub == kSubLogonSuccess) return {RoomSizeRule::Exact, 8};
        if (sub == kSubLogonFailure) return {RoomSizeRule::AtLeast, 4};
        if (sub == kSubNewVersion) return {RoomSizeRule::Exact, 10};
        break;
    case kMainConfig:
        if (sub == kSubRoomConfig) return {RoomSizeRule::AtLeast, sizeof(RoomConfig)};
        if (sub == kSubRightsUpdate) return {RoomSizeRule::AtLeast, 4};
        break;
    case kMainUser:
        if (sub == kSubClaimFailure) return {RoomSizeRule::Exact, 68};
        break;
    case kMainBet:
        if (sub == kSubBetLookup) return {RoomSizeRule::Exact, 10};
        if (sub == kSubBetResult) return {RoomSizeRule::Exact, sizeof(BetResultNotice)};
        break;
    case kMainMatch:
        if (sub == kSubMatchFlower) return {RoomSizeRule::Exact, 60};
        break;
    default: break;
    }
    return {};
}

bool roomPayloadFits(const RoomSizeRule& rule, size_t size)
{
    switch (rule.kind) {
    case RoomSizeRule::Any: return true;
    case RoomSizeRule::Exact: return size == rule.a;
    case RoomSizeRule::AtLeast: return size >= rule.a;
    }
    // Reached only for a kind outside the three listed values.
    return false;
}

namespace room {

namespace {

// The record is packed: its texts sit at odd offsets and are written as bytes.
void copyText(RoomLogonRequest& request, size_t offset, const char16_t* text)
{
    // The 33 zeroed units hold at most 32 copied ones, so the last unit stays NUL; a null text
    // leaves the field all zero.
    char16_t units[33] = {};
    for (size_t i = 0; text && i < 32 && text[i]; ++i) units[i] = text[i];
    // memcpy writes the whole 66-byte field at its odd offset, 13 or 79, without a misaligned
    // char16_t store.
    std::memcpy(reinterpret_cast<uint8_t*>(&request) + offset, units, sizeof units);
}

} // namespace

RoomLogonRequest makeRoomLogonRequest(uint32_t userId, const char16_t* passwordDigest, const char16_t* machineId)
{
    RoomLogonRequest request;
    // Every byte is zeroed first, so any byte not set below goes out as zero.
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
