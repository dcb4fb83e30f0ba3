/*
 * Chooses row menus from role numbers alone. View info is always the first item. Only roles 5, 4
 * and 1 get the board items and anything more. Role 1 may expel only role 0. Role 5 acts on roles
 * 4, 1 and 0. Any other role can take over from 5, promote and demote 1, or promote and expel the
 * rest. societyRoleAfter steps promotion 0→1→4 and demotion 4→1→0.
 */
#include "features/society/SocietyMenuRules.h"

std::vector<int> memberMenuItems(uint8_t ownRole, uint8_t memberRole, bool self, uint8_t matchBoard)
{
    std::vector<int> items{kMenuViewInfo};
    if (ownRole != 5 && ownRole != 4 && ownRole != 1) return items;
    items.push_back(kMenuSetBoard);
    if (matchBoard != 0) items.push_back(kMenuClearBoard);
    if (ownRole == 1) {
        if (memberRole == 0) items.push_back(kMenuExpel);
        return items;
    }
    // The player's own row gets only the view and board items, whatever the roles.
    if (self) return items;
    if (ownRole == 5) {
        switch (memberRole) {
        case 4: items.insert(items.end(), {kMenuTransferPresident, kMenuDemote}); break;
        case 1: items.insert(items.end(), {kMenuPromote, kMenuDemote}); break;
        case 0: items.insert(items.end(), {kMenuPromote, kMenuExpel}); break;
        default: break;
        }
    } else if (memberRole == 5) {
        items.push_back(kMenuTakeOverPresident);
    } else if (memberRole == 1) {
        items.insert(items.end(), {kMenuPromote, kMenuDemote});
    } else {
        items.insert(items.end(), {kMenuPromote, kMenuExpel});
    }
    return items;
}

std::vector<int> applyMenuItems(uint8_t ownRole)
{
    // Role 0 gets an empty menu, so application rows offer nothing.
    if (ownRole < 1) return {};
    return {kMenuViewInfo, kMenuApprove, kMenuRefuse};
}

std::u16string societyMenuText(int tag)
{
    switch (tag) {
    case kMenuViewInfo: return u"查看信息";
    case kMenuTransferPresident: return u"转让社长";
    case kMenuTakeOverPresident: return u"接替社长";
    case kMenuPromote: return u"升职";
    case kMenuDemote: return u"降职";
    case kMenuExpel: return u"开除";
    case kMenuClearBoard: return u"设为非比赛选手";
    case kMenuSetBoard: return u"设为比赛选手";
    case kMenuApprove: return u"批准申请";
    case kMenuRefuse: return u"拒绝申请";
    default: return u"";
    }
}

int societyRoleAfter(int tag, uint8_t role)
{
    if (tag == kMenuPromote) {
        if (role == 0) return 1;
        if (role == 1) return 4;
    } else if (tag == kMenuDemote) {
        if (role == 4) return 1;
        if (role == 1) return 0;
    }
    return -1;
}
