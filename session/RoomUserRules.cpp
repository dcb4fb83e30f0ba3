/*
 * Decides what a viewer may see of a room user and turns the two user records into a tagUserData.
 * Each reader copies the fixed part out of the body and starts from an empty record with no seat
 * and no watched tables. It then either stops at the public fields with the anonymous nickname, or
 * adds the rest and reads the typed tail after the fixed part. The other functions check a seat
 * against the table list and build the friend-arrival and invitation texts.
 */
#include "session/RoomUserRules.h"

#include "common/BoundedText.h"
#include "common/RoomTableRecords.h"
#include "common/UserRecordTail.h"

#include <cstring>

namespace roomusers {

const char16_t* const kAnonymousName = u"游戏玩家";

namespace {

// A record with nothing in it yet: no seat, no watched tables.
tagUserData emptyUserRecord()
{
    tagUserData user;
    // Zeroed first so every field the readers leave alone, padding included, starts at 0; the seat
    // and watched entries then get the invalid markers.
    std::memset(&user, 0, sizeof user);
    user.tableId = kInvalidTableId;
    user.chairId = kInvalidChairId;
    for (uint16_t& table : user.watchedTables) table = kInvalidTableId;
    for (uint16_t& chair : user.watchedChairs) chair = kInvalidChairId;
    return user;
}

uint16_t usersTailSize(size_t size, size_t head)
{
    // Only called after size has been checked against head; a tail over 65535 bytes is clamped,
    // e.g. size 46 + 70000 gives 0xFFFF.
    const size_t tail = size - head;
    return uint16_t(tail > 0xFFFF ? 0xFFFF : tail);
}

} // namespace

bool seesInFull(const Viewer& viewer, uint32_t userId, uint8_t privilegeRank)
{
    return !viewer.anonymousRoom || userId == viewer.ownUserId || privilegeRank != 0 || viewer.privileged;
}

bool shownInUserList(uint32_t userId, uint8_t privilegeRank)
{
    // Both limits are exclusive: id 0x0FFFFFFF itself and rank 5 are left out.
    return userId < kHiddenUserIds && privilegeRank < kHiddenPrivilege;
}

bool readUserEntered(const uint8_t* body, size_t size, const Viewer& viewer, tagUserData& user)
{
    if (!body || size < kUserEnteredMin) return false;
    UserEnteredRecord in;
    std::memcpy(&in, body, sizeof in);
    tagUserData out = emptyUserRecord();
    // The anonymous branch keeps only the public fields, with no face, society or typed tail.
    if (!seesInFull(viewer, in.userId, in.privilegeRank)) {
        out.userId = in.userId;
        out.countryIndex = in.countryIndex;
        out.provinceIndex = in.provinceIndex;
        out.privilegeRank = in.privilegeRank;
        out.extraFlag = in.extraFlag;
        out.memberLevel = in.memberLevel;
        out.deviceType = in.deviceType;
        out.userStatus = in.userStatus;
        out.userValue = in.userValue;
        // No seat either: a seated anonymous user would land on chair 0 of
        // table 0. His next status block places him.
        storeFieldText(out, offsetof(tagUserData, nickname), 11, kAnonymousName);
        user = out;
        return true;
    }
    applyUserEntered(in, out);
    readUserTail(body + kUserEnteredMin, usersTailSize(size, kUserEnteredMin), out);
    std::memset(out.signature, 0, sizeof out.signature); // 3/100 carries none
    user = out;
    return true;
}

bool readUserInfo(const uint8_t* body, size_t size, const Viewer& viewer, tagUserData& user)
{
    if (!body || size < kUserInfoMin) return false;
    UserInfoRecord in;
    std::memcpy(&in, body, sizeof in);
    tagUserData out = emptyUserRecord();
    out.userId = in.userId;
    out.gender = in.gender;
    out.countryIndex = in.countryIndex;
    out.provinceIndex = in.provinceIndex;
    out.privilegeRank = in.privilegeRank;
    out.extraFlag = in.extraFlag;
    out.memberLevel = in.memberLevel;
    out.deviceType = in.deviceType;
    out.tableId = in.tableId;
    out.chairId = in.chairId;
    out.userStatus = in.userStatus;
    out.userValue = in.userValue;
    // Unlike 3/100, the seat is kept here even for an anonymous view.
    if (!seesInFull(viewer, in.userId, in.privilegeRank)) {
        storeFieldText(out, offsetof(tagUserData, nickname), 11, kAnonymousName);
        user = out;
        return true;
    }
    out.faceId = in.faceId;
    out.customFaceVersion = in.customFaceVersion;
    out.societyId = in.societyId;
    out.societyRole = in.societyRole;
    out.dan = in.dan;
    // The counters are copied as raw bytes starting at trophies, so their layout must match the
    // fields from trophies on in tagUserData.
    std::memcpy(reinterpret_cast<uint8_t*>(&out) + offsetof(tagUserData, trophies), in.counters, sizeof in.counters);
    out.titleBits = in.titleBits;
    out.wornTitle = in.wornTitle;
    std::memcpy(out.watchedTables, in.watchedTables, sizeof out.watchedTables);
    readUserTail(body + kUserInfoMin, usersTailSize(size, kUserInfoMin), out);
    user = out;
    return true;
}

bool seatInList(uint16_t tableId, uint16_t chairId, size_t tableCount)
{
    // Four chairs per table: e.g. chair 3 passes, while chair 4 or a table equal to tableCount
    // fails.
    return tableId < tableCount && chairId <= 3;
}

std::u16string friendArrivedText(const std::u16string& nickname)
{
    return u"您的好友[" + nickname + u"]进来了！";
}

std::u16string invitationText(const SocietyInvitation& invitation)
{
    const std::u16string inviter = fieldText(invitation, offsetof(SocietyInvitation, inviter), 11);
    const std::u16string society = fieldText(invitation, offsetof(SocietyInvitation, society), 11);
    return u"[ " + inviter + u" ]邀请您加入[ " + society + u" ]棋社，是否同意？";
}

} // namespace roomusers
