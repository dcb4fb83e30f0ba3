/*
 * Builds the byte bodies of the profile messages for the test server. Each function appends
 * fixed-width fields in wire order to a fresh Bytes and returns it, using the login helpers for
 * numbers and texts. The functions share no state and can be called in any order.
 */
#include "tests/server/ProfileBehaviours.h"

#include "tests/server/LoginBehaviours.h"

namespace ProfileBehaviours {

using LoginBehaviours::putText;
using LoginBehaviours::putU16;
using LoginBehaviours::putU32;

Bytes relation(uint32_t idA, uint32_t idB, uint8_t kind, const std::u16string& name, uint16_t face,
               uint32_t faceVersion, uint8_t memberLevel)
{
    Bytes bytes;
    putU32(bytes, idA);
    putU32(bytes, idB);
    bytes.push_back(kind);
    putText(bytes, name, 11);
    putU16(bytes, face);
    putU32(bytes, faceVersion);
    bytes.push_back(memberLevel);
    return bytes;
}

Bytes publicProfile(const Profile& profile)
{
    Bytes bytes;
    putU32(bytes, profile.userId);
    putText(bytes, profile.name, 11);
    putU16(bytes, profile.face);
    putU32(bytes, 0); // face version
    // This byte is 1 when the face number is below 6 and 0 otherwise, so faces 0 to 5 give 1.
    bytes.push_back(profile.face < 6 ? 1 : 0);
    bytes.push_back(0); // country
    bytes.push_back(0); // province
    putText(bytes, profile.signature, 32);
    bytes.push_back(0);
    bytes.push_back(0);
    bytes.push_back(profile.memberLevel);
    putU32(bytes, profile.societyId);
    putText(bytes, profile.societyName, 11);
    bytes.push_back(profile.dan);
    // All sixteen counters follow in array order, so the body always carries 16 u32 values,
    // whether or not the test set them.
    for (uint32_t counter : profile.counters) putU32(bytes, counter);
    bytes.push_back(profile.wornTitle);
    return bytes;
}

Bytes balances(uint32_t gold, uint32_t silver)
{
    Bytes bytes;
    putU32(bytes, gold);
    putU32(bytes, silver);
    return bytes;
}

Bytes changeDone(uint32_t cost, const std::u16string& text)
{
    Bytes bytes;
    putU32(bytes, 0);
    putU32(bytes, cost);
    // The text field is one unit longer than the text, so its length follows the text rather than
    // a fixed width.
    putText(bytes, text, text.size() + 1);
    return bytes;
}

Bytes changeRefused(const std::u16string& reason)
{
    Bytes bytes;
    putU32(bytes, 1);
    putText(bytes, reason, reason.size() + 1);
    return bytes;
}

Bytes wornTitle(uint32_t userId, uint8_t title)
{
    Bytes bytes;
    putU32(bytes, userId);
    bytes.push_back(title);
    return bytes;
}

} // namespace ProfileBehaviours
