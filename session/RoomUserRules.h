#pragma once
// The rules about the room's user records (the records are in the room
// catalogue) that need no screen: who is seen in full in an anonymous room, the
// two user records (3/100, 3/101) read into a tagUserData with their typed
// tails, the requests that ask the server to remove a user from the own
// table, and the society invitation with its answer.

#include "common/tagUserData.h"
#include "common/tagUserScore.h"
#include "common/tagUserStatus.h"
#include "session/RoomCatalogue.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace roomusers {

constexpr size_t kUserEnteredMin = 46;
constexpr size_t kUserInfoMin = sizeof(UserInfoRecord);
constexpr uint8_t kRelationFriend = 1;
constexpr uint8_t kRelationIgnored = 2;
constexpr uint8_t kStatusLeft = 0;
constexpr uint8_t kStatusStanding = 1;
constexpr uint8_t kStatusJustSeated = 2;
constexpr uint8_t kActionBeganWatching = 6;
constexpr uint8_t kActionStoppedWatching = 7;
constexpr uint8_t kHiddenPrivilege = 5;
constexpr uint32_t kHiddenUserIds = 0x0FFFFFFF;

extern const char16_t* const kAnonymousName;

// Who looks: the room's anonymity, the logged-in id and whether the own
// user item exists and is privileged.
struct Viewer {
    bool anonymousRoom = false;
    uint32_t ownUserId = 0;
    bool privileged = false;
};

// Privileged users (rank not 0), the player himself and every user of a
// room that is not anonymous are seen in full.
bool seesInFull(const Viewer& viewer, uint32_t userId, uint8_t privilegeRank);

// Staff (rank 5 and up) and system ids stay out of the user list.
bool shownInUserList(uint32_t userId, uint8_t privilegeRank);

// A fresh record from 3/100 or 3/101 as the viewer may see it; false (and
// the record untouched) when the body is shorter than the fixed part. The
// watched chairs, which neither carries, are 0xFFFF.
bool readUserEntered(const uint8_t* body, size_t size, const Viewer& viewer, tagUserData& user);
bool readUserInfo(const uint8_t* body, size_t size, const Viewer& viewer, tagUserData& user);

// A seat of the table list: a table below the count and a chair 0..3.
bool seatInList(uint16_t tableId, uint16_t chairId, size_t tableCount);

std::u16string friendArrivedText(const std::u16string& nickname);
// The question of a society invitation; names read within their 11 units.
std::u16string invitationText(const SocietyInvitation& invitation);

} // namespace roomusers
