/*
 * Builds and searches the rows of one relationship list. addItem copies a record into storage from
 * newItem and builds a row for the other user of that record, tagging each button with that user's
 * id; it then hands the copy and the row to the base list. onRowButton later turns a released
 * button's name and tag into one controller call. removeItem, updateAvatar and containsUser scan
 * the stored records in order.
 */
#include "features/profile/RelationshipListControl.h"

#include "common/BoundedText.h"
#include "common/CGlobalUserInfo.h"
#include "common/ResourceManager.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "features/profile/ProfileAvatar.h"
#include "widgets/WidgetParts.h"

#include <cstring>
#include <new>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

uint32_t ownId()
{
    return CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().userId : 0;
}

} // namespace

void RelationshipListControl::addItem(const tagUserRelationshipItem& record)
{
    // A null slot from newItem drops the record, and no row is made. The record is copied byte for
    // byte, and the avatar and buttons read only the copy.
    tagUserRelationshipItem* copy = newItem();
    if (!copy) return;
    std::memcpy(static_cast<void*>(copy), &record, sizeof record);
    const uint32_t other = otherUserOf(*copy, ownId());
    // Every button of the row carries the other user's id as its tag; onRowButton reads it back as
    // the user to act on.
    const int tag = int(other);
    const float middle = kRowHeight / 2;

    Layout* row = createRow(Size(kRowWidth, kRowHeight), stripeBackground());

    Sprite* avatar = Sprite::create();
    avatar->setSpriteFrame(ResourceManager::getFrameName("avatar_none.png"));
    avatar->setScale(0.5f);
    avatar->setName("Avatar");
    avatar->setPosition(Vec2(110, middle));
    row->addChild(avatar);
    showAvatar(avatar, other, copy->faceId, copy->customFaceVersion);

    // place names, tags, scales and positions a button at the row's vertical middle and routes its
    // touches to onRowButton. It captures row and tag by reference and is used only inside this
    // call.
    auto listen = [this](Ref* sender, Widget::TouchEventType type) { onRowButton(sender, type); };
    auto place = [&](Button* widget, const char* name, float x, float scale, float zoom) {
        widget->setName(name);
        widget->setTag(tag);
        widget->setScale(scale);
        widget->setZoomScale(zoom);
        widget->setPosition(Vec2(x, middle));
        widget->addTouchEventListener(listen);
        row->addChild(widget);
    };
    // The avatar frame is itself a button, so tapping the face opens the same details as Detail;
    // zoom 0 keeps it from growing when pressed.
    place(createFramedButton(avatarFrameName(copy->memberLevel)), "AvatarFrame", 110, 0.5f, 0);

    Label* name = createWidgetLabel(toUtf8String(boundedText(copy->nickname, 11)), 20);
    name->setName("NickName");
    name->setTextColor(Color4B(108, 49, 10, 255));
    name->setAnchorPoint(Vec2(0, 0.5f));
    name->setPosition(Vec2(170, middle));
    row->addChild(name);

    place(createFramedButton("search.png"), "Detail", 700, 1, -0.1f);
    // Friends get one remove button, both request kinds get approve and refuse, and any other kind
    // is treated as a blacklist entry.
    if (copy->kind == kRelationFriend) {
        place(createFramedButton("cancel.png"), "RemoveFriend", 770, 1, -0.1f);
    } else if (copy->kind == kRelationRequest || copy->kind == kRelationRequestAgain) {
        place(createFramedButton("ok.png"), "Approve", 770, 1, -0.1f);
        place(createFramedButton("cancel.png"), "Refuse", 840, 1, -0.1f);
    } else {
        place(createFramedButton("cancel.png"), "RemoveDetest", 770, 1, -0.1f);
    }
    ItemListControl::addItem(copy, row);
}

void RelationshipListControl::removeItem(uint32_t idA, uint32_t idB)
{
    for (int i = 0; i < getItemCount(); ++i) {
        const tagUserRelationshipItem* item = getItem(i);
        // The pair matches in either order; only the first matching row is removed.
        if ((item->userIdA == idA && item->userIdB == idB) || (item->userIdA == idB && item->userIdB == idA)) {
            removeItemAt(i);
            return;
        }
    }
}

void RelationshipListControl::updateAvatar(uint32_t userId, uint32_t, uint32_t faceVersion)
{
    for (int i = 0; i < getItemCount(); ++i) {
        const tagUserRelationshipItem* item = getItem(i);
        // The player is on every record: his own face belongs to no row.
        if (otherUserOf(*item, ownId()) != userId) continue;
        // The bound keeps a record that has no row from indexing past the row widgets.
        if (i < int(getItems().size())) {
            auto* avatar = dynamic_cast<Sprite*>(getItems().at(size_t(i))->getChildByName("Avatar"));
            showAvatar(avatar, userId, 0, faceVersion);
        }
        return;
    }
}

bool RelationshipListControl::containsUser(uint32_t userId)
{
    // The player is on every record, so without this return his id would match each row.
    if (userId == ownId()) return false;
    for (int i = 0; i < getItemCount(); ++i) {
        const tagUserRelationshipItem* item = getItem(i);
        if (item->userIdA == userId || item->userIdB == userId) return true;
    }
    return false;
}

void RelationshipListControl::onRowButton(Ref* sender, Widget::TouchEventType type)
{
    // Only a completed tap acts, and nothing happens before a controller is set; unknown names
    // fall through every branch.
    if (type != Widget::TouchEventType::ENDED || !_controller) return;
    auto* widget = dynamic_cast<Widget*>(sender);
    if (!widget) return;
    const std::string& name = widget->getName();
    const auto userId = uint32_t(widget->getTag());
    if (name == "AvatarFrame" || name == "Detail") {
        _controller->onShowUserInfo(userId);
    } else if (name == "Approve") {
        _controller->onAcceptFriend(userId);
    } else if (name == "Refuse") {
        _controller->onRefuseFriend(userId);
    } else if (name == "RemoveFriend") {
        _controller->onRemoveFriend(userId);
    } else if (name == "RemoveDetest") {
        _controller->onRemoveBlacklist(userId);
    }
}
