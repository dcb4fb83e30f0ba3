/*
 * Builds the user context menus as lists of tag and text pairs. menuPlayerOf copies the fields of
 * a user item that the menus read. roomMenu and tableMenu then choose entries from two such
 * snapshots, the clicked player and the own user, together with the room kind or table, the room
 * options and the game status. Both return an empty list in anonymous rooms, and tagsOf keeps only
 * the tags.
 */
#include "common/UserMenus.h"

#include "common/IClientUserItem.h"

#include <string>

namespace usermenus {

namespace {

// This table id means no table; it matches MenuPlayer's default tableId.
constexpr uint16_t kMenuNoTable = 0xFFFF;

bool menuPairingHall(uint16_t roomKind)
{
    // Room kinds 1 and 2 drop whisper, watch, join, invite and the table line from the room menu.
    return roomKind == 1 || roomKind == 2;
}

bool menuWhisperAllowed(const MenuPlayer& other)
{
    // Whisper is offered unless bit 1 of refuseFlags is set, and even then to a friend (relation
    // 1).
    return (other.refuseFlags & 2) == 0 || other.relation == 1;
}

void menuAddRelationEntries(std::vector<MenuEntry>& menu, const MenuPlayer& other)
{
    if (other.relation == 0) menu.push_back({kFriend, u"申请好友"});
    // A friend request appears only with no relation. Blacklisting is offered for relations 0 and
    // 1, not for one already at 2.
    if (other.relation == 0 || other.relation == 1) menu.push_back({kBlacklist, u"加入黑名单"});
}

std::u16string menuTableText(uint16_t tableId)
{
    // Tables are shown counted from 1: tableId 7 reads as 8.
    const std::string number = std::to_string(uint32_t(tableId) + 1);
    return u"正在[ " + std::u16string(number.begin(), number.end()) + u" ]号桌对弈";
}

} // namespace

MenuPlayer menuPlayerOf(const IClientUserItem& item)
{
    MenuPlayer player;
    player.userId = item.UserId();
    player.tableId = item.TableId();
    player.status = item.UserStatus();
    player.refuseFlags = item.UserValue();
    player.societyId = item.SocietyId();
    player.relation = item.Relation();
    player.memberLevel = item.MemberLevel();
    player.managementRank = item.PrivilegeRank();
    player.nickname = item.Nickname();
    return player;
}

std::vector<MenuEntry> roomMenu(const MenuPlayer& other, const MenuPlayer& own, uint16_t roomKind, uint32_t roomOptions)
{
    std::vector<MenuEntry> menu;
    if ((roomOptions & kAnonymousOption) != 0) return menu;
    menu.push_back({kDetails, u"查看信息"});
    if (other.societyId != 0) menu.push_back({kSociety, u"查看棋社"});
    const bool pairing = menuPairingHall(roomKind);
    if (other.userId != own.userId) {
        if (!pairing && menuWhisperAllowed(other)) menu.push_back({kWhisper, u"发送私聊"});
        if (!pairing) {
            if (other.tableId != kMenuNoTable && (other.status == 4 || other.status == 5))
                menu.push_back({kWatch, u"旁观对局"});
            // Own status 4 hides both join and invite. Invite also needs the own user at a table,
            // not in status 5, and bit 0 of the other's refuseFlags clear.
            if (own.status != 4) {
                if (other.tableId != kMenuNoTable && (other.status == 2 || other.status == 3))
                    menu.push_back({kJoin, u"加入对局"});
                if (own.tableId != kMenuNoTable && own.status != 4 && own.status != 5 && (other.refuseFlags & 1) == 0)
                    menu.push_back({kInvite, u"邀请对局"});
            }
        }
        menu.push_back({kRecords, u"查看棋谱"});
        menu.push_back({kGift, u"赠送礼物"});
        menuAddRelationEntries(menu, other);
    }
    // This line is added for the own user too, with the same kWatch tag as the watch entry.
    if (!pairing && other.tableId != kMenuNoTable) menu.push_back({kWatch, menuTableText(other.tableId)});
    return menu;
}

std::vector<MenuEntry> tableMenu(const MenuPlayer& other, const MenuPlayer& own, uint32_t roomOptions, uint16_t tableId,
                                 bool ownSeatedHere, uint8_t gameStatus)
{
    std::vector<MenuEntry> menu;
    if ((roomOptions & kAnonymousOption) != 0 || other.userId == own.userId) return menu;
    menu.push_back({kDetails, u"查看信息"});
    if (other.societyId != 0) menu.push_back({kSociety, u"查看棋社"});
    if (menuWhisperAllowed(other)) menu.push_back({kWhisper, u"发送私聊"});
    menu.push_back({kRecords, u"查看棋谱"});
    menu.push_back({kGift, u"赠送礼物"});
    menuAddRelationEntries(menu, other);
    if (ownSeatedHere && (gameStatus == 1 || gameStatus == 2)) menu.push_back({kVoiceInvite, u"邀请上麦"});
    // With a management rank, anyone may be asked to leave except a status-4 player at this table.
    // Otherwise the own user needs member level 2 or more and a seat here, and the other needs a
    // level below both 2 and the own one and must not be a status-4 player at the own table.
    if (own.managementRank != 0) {
        if (!(other.status == 4 && other.tableId == tableId)) menu.push_back({kAskToLeave, u"请离开本桌"});
    } else if (own.memberLevel >= 2 && ownSeatedHere && other.memberLevel < 2 && other.memberLevel < own.memberLevel &&
               !(other.status == 4 && other.tableId == own.tableId)) {
        menu.push_back({kAskToLeave, u"请" + other.nickname + u"离开"});
    }
    return menu;
}

std::vector<int> tagsOf(const std::vector<MenuEntry>& entries)
{
    std::vector<int> tags;
    for (const MenuEntry& entry : entries) tags.push_back(entry.tag);
    return tags;
}

} // namespace usermenus
