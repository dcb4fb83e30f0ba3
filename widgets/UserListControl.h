#pragma once
// The users of a room or of a table, one 480 x 80 row each. A room can hold
// many users, so rows are built lazily: 20 at once, 20 more on every
// loadMoreRows (the owner calls it when the list is scrolled to its end).
// rebuildAll puts friends first and ignored users last; the owner calls it
// when needsResort is set. The users belong to a user manager.

#include "common/OrderedKeyList.h"
#include "engine/base/Ref.h"
#include "widgets/ListControlBase.h"
#include "widgets/UserListItem.h"

#include <cstdint>
#include <new>
#include <vector>

class IClientUserItem;
namespace cocos2d {
class Node;
class Sprite;
} // namespace cocos2d

class UserListControl : public ListControlBase {
public:
    static constexpr int kRowsPerLoad = 20;
    static constexpr float kRowWidth = 480;
    static constexpr float kRowHeight = 80;

    CREATE_FUNC(UserListControl)

    void addUser(IClientUserItem* user);
    void updateUser(IClientUserItem* user);
    void removeUser(IClientUserItem* user);
    void removeAll();
    // The user shown in that row of the list view; null outside the entries.
    IClientUserItem* getUserAt(int row);
    // The relationship icon of that user's row, from his current relation.
    void updateRelationship(uint32_t userId);
    // Builds up to 20 more rows in entry order; how many were built.
    int loadMoreRows();
    // Friends, then users without relation, then ignored users; the
    // player's own entry is not moved on once it reaches a position.
    void rebuildAll();

    // The exchange sort of rebuildAll over (user id, relation) pairs, so the
    // order can be checked without rows.
    struct SortKey {
        uint32_t userId;
        uint8_t relation;
    };
    static std::vector<int> sortOrder(const std::vector<SortKey>& keys, uint32_t ownUserId);

    // The list's own copy of the room options (bit 7: anonymous room).
    void setRoomOptions(uint32_t options) { _roomOptions = options; }
    uint32_t getRoomOptions() const { return _roomOptions; }

    int getEntryCount() const { return int(entries.size()); }
    // Entries found by their user: one lookup a refresh or a removal.
    const LookupCount& lookupCount() const { return entries.lookupCount(); }
    int builtRowCount = 0;
    bool needsResort = false;

private:
    cocos2d::ui::Layout* buildRow(IClientUserItem* user);
    void refreshRow(cocos2d::ui::Layout* row, IClientUserItem* user);
    static void setRelationIcon(cocos2d::ui::Layout* row, uint8_t relation);
    static void setAvatarPicture(cocos2d::Sprite* avatar, IClientUserItem* user);

    // In the order of adding (or of the last rebuildAll), each under its
    // user: a room's status messages and leaving users find their entry
    // without walking tens of thousands of others.
    OrderedKeyList<const IClientUserItem*, UserListItem> entries;
    uint32_t _roomOptions = 0;
};
