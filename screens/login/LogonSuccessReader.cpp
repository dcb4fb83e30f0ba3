/*
 * Fills the player's record from a logon-success payload: the fixed part is copied into a local
 * LogonSuccessFixed and spread over the record, then the optional fields are zeroed and refilled
 * from the typed items of the trailer that follows it. kCounters maps the fixed counter array onto
 * the record's named counters, and applyTrailerItem accepts an item only for a known type and an
 * exact or bounded size.
 */
#include "screens/login/LogonSuccessReader.h"

#include "common/DataDescriptorBuffer.h"
#include "common/tagGlobalUserData.h"
#include "screens/login/LogonMessages.h"

#include <cstring>

// The names are copied whole with memcpy at the record's width, so both sides must be the same
// size or the copy would overrun or cut a field.
static_assert(sizeof(tagGlobalUserData::accountName) == sizeof(LogonSuccessFixed::account), "account widths");
static_assert(sizeof(tagGlobalUserData::nickname) == sizeof(LogonSuccessFixed::nickname), "nickname widths");
static_assert(sizeof(tagGlobalUserData::societyName) == sizeof(LogonSuccessFixed::societyName), "society widths");

namespace {

// The reply's sixteen counters, in wire order.
uint32_t tagGlobalUserData::*const kCounters[16] = {
    &tagGlobalUserData::trophies,  &tagGlobalUserData::arenaScore, &tagGlobalUserData::experience,
    &tagGlobalUserData::prestige,  &tagGlobalUserData::charm,      &tagGlobalUserData::wealth,
    &tagGlobalUserData::wins,      &tagGlobalUserData::losses,     &tagGlobalUserData::draws,
    &tagGlobalUserData::betWins,   &tagGlobalUserData::betLosses,  &tagGlobalUserData::betEarnings,
    &tagGlobalUserData::gold,      &tagGlobalUserData::silver,     &tagGlobalUserData::extraCounter,
    &tagGlobalUserData::titleBits,
};

// Trailer items are optional, so these fields are zeroed before the trailer is read; otherwise
// values from an earlier logon would survive a reply that omits them.
void clearOptionalFields(tagGlobalUserData& user)
{
    std::memset(user.signature, 0, sizeof user.signature);
    user.memberLevel = 0;
    user.memberTerm = 0;
    user.privilegeRank = 0;
    user.extraFlag = 0;
}

void applyTrailerItem(uint16_t type, const uint8_t* bytes, uint16_t size, tagGlobalUserData& user)
{
    switch (type) {
    case LogonTrailerType::kMember:
        // A member item is exactly three bytes: the level byte, then memberTerm copied from offset
        // 1; any other size drops the item and leaves the zeroed values.
        if (size != 3) return;
        user.memberLevel = bytes[0];
        std::memcpy(&user.memberTerm, bytes + 1, sizeof user.memberTerm);
        break;
    case LogonTrailerType::kPrivilege:
        if (size == 1) user.privilegeRank = bytes[0];
        break;
    case LogonTrailerType::kExtraFlag:
        if (size == 1) user.extraFlag = bytes[0];
        break;
    case LogonTrailerType::kSignature:
        // Only size bytes are copied onto the zeroed buffer, so a shorter signature ends in zeros,
        // while one of full width has no terminator; an empty or oversize item is ignored.
        if (size > 0 && size <= sizeof user.signature) std::memcpy(user.signature, bytes, size);
        break;
    default: break;
    }
}

} // namespace

bool applyLogonSuccess(const uint8_t* payload, size_t size, tagGlobalUserData& user, uint8_t& logonFlag)
{
    // Checked before anything is written, so a null or short payload returns false with user and
    // logonFlag untouched.
    if (!payload || size < sizeof(LogonSuccessFixed)) return false;
    LogonSuccessFixed fixed;
    std::memcpy(&fixed, payload, sizeof fixed);

    user.userId = fixed.userId;
    user.faceId = fixed.faceId;
    user.customFaceVersion = fixed.customFaceVersion;
    // Whole fields: a full field carries no terminator and is read bounded.
    std::memcpy(user.accountName, fixed.account, sizeof user.accountName);
    std::memcpy(user.nickname, fixed.nickname, sizeof user.nickname);
    user.gender = fixed.gender;
    user.countryIndex = fixed.countryIndex;
    user.provinceIndex = fixed.provinceIndex;
    user.societyId = fixed.societyId;
    std::memcpy(user.societyName, fixed.societyName, sizeof user.societyName);
    user.societyRole = fixed.societyRole;
    user.dan = fixed.dan;
    for (size_t i = 0; i < 16; ++i) user.*kCounters[i] = fixed.counters[i];
    user.wornTitle = fixed.wornTitle;
    logonFlag = fixed.logonFlag;

    clearOptionalFields(user);
    const size_t trailerSize = size - sizeof fixed;
    // The buffer takes a 16-bit length, so a longer trailer is cut: a payload of 171 + 70000 bytes
    // reads only the first 65535 trailer bytes. A payload of exactly the fixed size gives an empty
    // trailer and only the zeroed optional fields.
    DataDescriptorBuffer trailer(payload + sizeof fixed, uint16_t(trailerSize > 0xFFFF ? 0xFFFF : trailerSize));
    for (;;) {
        uint32_t header = 0;
        const uint8_t* bytes = trailer.readNext(header);
        const uint16_t type = DataDescriptorBuffer::itemType(header);
        // Type 0 ends the walk; header starts at 0, so a readNext that leaves it unset also ends
        // the loop.
        if (type == 0) break;
        applyTrailerItem(type, bytes, DataDescriptorBuffer::itemSize(header), user);
    }
    return true;
}
