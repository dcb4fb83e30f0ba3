#pragma once
// The member and application row menus without widgets: which items a role
// sees on a row, and what promote and demote make of a role. Every rights
// check here is the client's only; the server decides.

#include <cstdint>
#include <string>
#include <vector>

enum SocietyMenuItem : int {
    kMenuViewInfo = 2001,
    kMenuTransferPresident = 2002,
    kMenuTakeOverPresident = 2003,
    kMenuPromote = 2004,
    kMenuDemote = 2005,
    kMenuExpel = 2006,
    kMenuClearBoard = 2007,
    kMenuSetBoard = 2008,
    kMenuApprove = 3000,
    kMenuRefuse = 3001,
};

// The items in menu order; self means the row is the player's own.
std::vector<int> memberMenuItems(uint8_t ownRole, uint8_t memberRole, bool self, uint8_t matchBoard);
// Every application row offers the same three; none below elite.
std::vector<int> applyMenuItems(uint8_t ownRole);
std::u16string societyMenuText(int tag);
// The role after promote (2004) or demote (2005); -1 when the role has no
// step that way.
int societyRoleAfter(int tag, uint8_t role);
