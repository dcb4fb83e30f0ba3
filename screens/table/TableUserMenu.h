#pragma once
// The table window's user menu: its entries for a user of the table, built
// from the model's state. The actions are TableModel::onUserMenuItem.

#include "common/UserMenus.h"

#include <vector>

class IClientUserItem;
class TableModel;

namespace tableusermenu {

// None for no user, the own user, a room outside stage 4 or an anonymous
// room.
std::vector<usermenus::MenuEntry> entriesFor(const TableModel& model, IClientUserItem* user);

} // namespace tableusermenu
