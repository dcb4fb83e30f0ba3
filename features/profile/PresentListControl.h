#pragma once
// The presents a user received. An anonymous present hides its giver and
// keeps the alternation of the other rows' backgrounds.

#include "engine/base/Ref.h"
#include "engine/ui/UIWidget.h"
#include "features/profile/IRelationshipListController.h"
#include "features/profile/ProfileRecords.h"
#include "widgets/ItemListControl.h"

#include <cstdint>
#include <new>

class PresentListControl : public ItemListControl<tagUserPresentItem> {
public:
    static constexpr float kRowWidth = 500;
    static constexpr float kRowHeight = 100;

    CREATE_FUNC(PresentListControl)

    void setController(IPresentListController* controller) { _controller = controller; }

    void addItem(const tagUserPresentItem& record);
    void updateAvatar(uint32_t userId, uint32_t unused, uint32_t faceVersion);
    void removeAllItems() { clearItems(); }

    void onRowButton(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type);

private:
    IPresentListController* _controller = nullptr;
};
