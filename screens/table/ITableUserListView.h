#pragma once
// The table's user list as its model fills it, and the menu on one user.

#include <cstdint>

class IClientUserItem;

class ITableUserListView {
public:
    virtual ~ITableUserListView() = default;

    virtual void setUserListOwner(uint32_t ownUserId, uint32_t roomOptions) = 0;
    virtual void addUserRow(IClientUserItem* user) = 0;
    virtual void removeUserRow(IClientUserItem* user) = 0;
    virtual void updateUserRow(IClientUserItem* user) = 0;
    virtual void showUserMenu(IClientUserItem* user) = 0;
};
