#pragma once
// The user context menus as lists of entries, built without a screen: the
// room's menu on a player of the user list and the table window's menu on a
// player at or around the table. The room screen and the table window turn
// the entries into PopupMenu items.

#include <cstdint>
#include <string>
#include <vector>

class IClientUserItem;

namespace usermenus {

enum Tag : int {
    kDetails = 3000,
    kSociety = 3001,
    kWhisper = 3002,
    kWatch = 3003,
    kJoin = 3004,
    kInvite = 3005,
    kRecords = 3006,
    kGift = 3007,
    kAskToLeave = 3008,
    kVoiceInvite = 3009,
    kFriend = 3100,
    kBlacklist = 3102,
};

// What the menus read of a player's record.
struct MenuPlayer {
    uint32_t userId = 0;
    uint16_t tableId = 0xFFFF;
    uint8_t status = 1;
    uint32_t refuseFlags = 0; // bit 0 invitations, bit 1 whispers from non-friends
    uint32_t societyId = 0;
    uint8_t relation = 0; // 0 none, 1 friend, 2 blacklisted
    uint8_t memberLevel = 0;
    uint8_t managementRank = 0;
    std::u16string nickname;
};

// The values of a user item the menus read.
MenuPlayer menuPlayerOf(const IClientUserItem& item);

struct MenuEntry {
    int tag;
    std::u16string text;
};

constexpr uint32_t kAnonymousOption = 0x80;

// Empty in anonymous rooms.
std::vector<MenuEntry> roomMenu(const MenuPlayer& other, const MenuPlayer& own, uint16_t roomKind,
                                uint32_t roomOptions);
// ownSeatedHere: the own user sits at this table (not a looker-on);
// gameStatus: the table's game status. Empty for the own user and in
// anonymous rooms.
std::vector<MenuEntry> tableMenu(const MenuPlayer& other, const MenuPlayer& own, uint32_t roomOptions, uint16_t tableId,
                                 bool ownSeatedHere, uint8_t gameStatus);

// The entries' tags in order.
std::vector<int> tagsOf(const std::vector<MenuEntry>& entries);

} // namespace usermenus
