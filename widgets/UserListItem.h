#pragma once
// One entry of a user list: the user (owned by a user manager, never by the
// list) and its row once the row's widgets exist.

#include <cstdint>

class IClientUserItem;
namespace cocos2d::ui {
class Layout;
}

struct UserListItem {
    IClientUserItem* user = nullptr;
    uint8_t rowBuilt = 0;
    cocos2d::ui::Layout* row = nullptr;
};
