#pragma once
// One relationship list of the profile: the friends, the friend requests or
// the blacklist. A row shows the other user of its record and carries the
// buttons its kind allows, tagged with that user's id. The user items ask
// the friends and the blacklist whether a user is on them.

#include "engine/base/Ref.h"
#include "engine/ui/UIWidget.h"
#include "features/profile/IRelationshipListController.h"
#include "features/profile/ProfileRecords.h"
#include "widgets/ItemListControl.h"

#include <cstdint>
#include <new>

class RelationshipListControl : public ItemListControl<tagUserRelationshipItem> {
public:
    static constexpr float kRowWidth = 900;
    static constexpr float kRowHeight = 80;

    CREATE_FUNC(RelationshipListControl)

    void setController(IRelationshipListController* controller) { _controller = controller; }

    // Copies the record and appends its row.
    void addItem(const tagUserRelationshipItem& record);
    // Removes the first row holding this pair of ids, in either order.
    void removeItem(uint32_t idA, uint32_t idB);
    // The first row of that user (the other user of its record, never the
    // player) shows the arrived face (stock face 0 when it is not cached).
    void updateAvatar(uint32_t userId, uint32_t unused, uint32_t faceVersion);
    // Never true for the player himself, who is on every record.
    bool containsUser(uint32_t userId);

    void onRowButton(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type);

private:
    IRelationshipListController* _controller = nullptr;
};
