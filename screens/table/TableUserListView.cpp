// The table window's user rows and the user menu drawn: the popup menu at
// z 90 over the window.

#include "screens/table/TableUserListView.h"

#include "common/IClientUserItem.h"
#include "common/TextHelpers.h"
#include "screens/table/TableLayer.h"
#include "screens/table/TableUserMenu.h"
#include "widgets/PopupMenu.h"
#include "widgets/UserListControl.h"

namespace {

// The menu is added to the table layer at this z, above any of its children added lower.
constexpr int kTableUserMenuZ = 90;
const cocos2d::Color3B kTableMenuTextColour(108, 49, 10);

} // namespace

UserListControl* TableUserListView::userList() const
{
    // The list control belongs to the table layer and is null until the screen builds it. Each row
    // call checks it and otherwise drops the row.
    return _table.userList();
}

void TableUserListView::setUserListOwner(uint32_t, uint32_t roomOptions)
{
    // The own user id is ignored: only the room options reach the control.
    if (userList()) userList()->setRoomOptions(roomOptions);
}

void TableUserListView::addUserRow(IClientUserItem* user)
{
    if (userList()) userList()->addUser(user);
}

void TableUserListView::removeUserRow(IClientUserItem* user)
{
    if (userList()) userList()->removeUser(user);
}

void TableUserListView::updateUserRow(IClientUserItem* user)
{
    if (userList()) userList()->updateUser(user);
}

void TableUserListView::showUserMenu(IClientUserItem* user)
{
    const auto entries = tableusermenu::entriesFor(_table.model(), user);
    // No entries means no popup is created.
    if (entries.empty()) return;
    PopupMenu* menu = PopupMenu::create();
    if (!menu) return;
    for (const auto& entry : entries)
        menu->addItem(PopupMenu::kItemNormal, PopupMenu::kItemSelected, toUtf8String(entry.text), entry.tag,
                      kTableMenuTextColour);
    TableModel* model = &_table.model();
    const uint32_t otherId = user->UserId();
    // The callback holds the model pointer and the user id, not the user item.
    menu->setCallback([model, otherId](int tag) { model->onUserMenuItem(tag, otherId); });
    _table.addChild(menu, kTableUserMenuZ);
}

void TableUserListView::onUserListSelected()
{
    if (!userList()) return;
    // The selected index is cast to int for getUserAt, and a row with no user opens no menu.
    if (IClientUserItem* user = userList()->getUserAt(int(userList()->getCurSelectedIndex()))) showUserMenu(user);
}

void TableUserListView::hookUserListMenu()
{
    // userList() is used here without the null check the row calls make, so this must come after
    // the list exists.
    userList()->addEventListener([this](cocos2d::Ref*, cocos2d::ui::ListView::EventType type) {
        if (type == cocos2d::ui::ListView::EventType::ON_SELECTED_ITEM_END) onUserListSelected();
    });
}
