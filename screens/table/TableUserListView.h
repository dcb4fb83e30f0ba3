#pragma once
// The table window's user list as its model fills it, and the menu on one
// of its users. The list is the screen's; before it is built the rows go
// nowhere.

#include "screens/table/ITableUserListView.h"

class TableLayer;
class UserListControl;

class TableUserListView final : public ITableUserListView {
public:
    explicit TableUserListView(TableLayer& table) : _table(table) {}

    void setUserListOwner(uint32_t ownUserId, uint32_t roomOptions) override;
    void addUserRow(IClientUserItem* user) override;
    void removeUserRow(IClientUserItem* user) override;
    void updateUserRow(IClientUserItem* user) override;
    // The table's user menu on that user, at z 90; none when the model
    // gives no entries.
    void showUserMenu(IClientUserItem* user) override;
    // A finished selection in the list opens the menu on its row; hooked
    // once the screen has made the list.
    void onUserListSelected();
    void hookUserListMenu();

private:
    UserListControl* userList() const;

    TableLayer& _table;
};
