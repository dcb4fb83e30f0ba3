// The table's user menu: its entries for one user (what they do is on the
// table model, TableModelUserMenu.cpp).

#include "screens/table/TableUserMenu.h"

#include "common/IClientUserItem.h"
#include "common/ITableRoom.h"
#include "common/RoomTableRecords.h"
#include "screens/table/ITableClock.h"
#include "screens/table/TableModel.h"

#include <cstring>

namespace tableusermenu {

std::vector<usermenus::MenuEntry> entriesFor(const TableModel& model, IClientUserItem* user)
{
    IClientUserItem* own = model.ownUser();
    ITableRoom* room = model.room();
    if (!user || !own || user == own || !room || room->roomStage() != 4) return {};
    return usermenus::tableMenu(usermenus::menuPlayerOf(*user), usermenus::menuPlayerOf(*own), model.roomOptions(),
                                model.getTableId(), !model.isLookerOn(), model.gameState());
}

} // namespace tableusermenu
