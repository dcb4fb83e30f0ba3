/*
 * Builds one row per received present and sends touches on a row's picture or avatar frame to the
 * controller. addItem copies the record into storage the list owns and lays out the picture,
 * count, avatar, frame and two texts. It then appends both the record and the row, so item i and
 * row i stay paired, and updateAvatar relies on that pairing.
 */
#include "features/profile/PresentListControl.h"

#include "common/BoundedText.h"
#include "common/ItemManager.h"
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

} // namespace

void PresentListControl::addItem(const tagUserPresentItem& record)
{
    // When newItem gives nothing, neither a record nor a row is added, which keeps records and
    // rows paired.
    tagUserPresentItem* copy = newItem();
    if (!copy) return;
    std::memcpy(static_cast<void*>(copy), &record, sizeof record);
    const bool anonymous = copy->propertyId == AnonymousPresentId;
    const float middle = kRowHeight / 2;

    // Anonymous rows get a fixed background instead of the alternating stripe.
    Layout* row = createRow(Size(kRowWidth, kRowHeight), anonymous ? "scale9_button3.png" : stripeBackground());

    auto listen = [this](Ref* sender, Widget::TouchEventType type) { onRowButton(sender, type); };
    Button* picture = createFramedButton(ItemManager::getPropertyImageName(copy->propertyId));
    picture->setName("PropertyInfo");
    // The item id rides in the tag, and onRowButton reads it back to open the item.
    picture->setTag(copy->propertyId);
    picture->setScale(0.75f);
    picture->setZoomScale(-0.1f);
    picture->setPosition(Vec2(70, middle));
    picture->addTouchEventListener(listen);
    row->addChild(picture);

    const std::string times = "x" + std::to_string(copy->count);
    Label* count = Label::createWithBMFont("num.fnt", times);
    // Falls back to a plain label when the bitmap-font label cannot be made.
    if (!count) count = createWidgetLabel(times, 24);
    count->setName("Count");
    count->setPosition(Vec2(150, middle));
    row->addChild(count);

    Sprite* avatar = Sprite::create();
    avatar->setSpriteFrame(ResourceManager::getFrameName("avatar_none.png"));
    avatar->setScale(0.5f);
    avatar->setName("Avatar");
    avatar->setPosition(Vec2(250, middle));
    row->addChild(avatar);
    // Anonymous rows keep the default picture, so the giver's face is never requested for them.
    if (!anonymous) showAvatar(avatar, copy->giverId, copy->faceId, copy->customFaceVersion);

    // The anonymous frame keeps the default tag, so touching it does nothing.
    Button* frame = createFramedButton(anonymous ? "avatar_frame.png" : avatarFrameName(copy->memberLevel));
    frame->setName("UserInfo");
    if (!anonymous) frame->setTag(int(copy->giverId));
    frame->setScale(0.5f);
    frame->setPosition(avatar->getPosition());
    frame->addTouchEventListener(listen);
    row->addChild(frame);

    // The name is read within 11 units, the size of the record's field.
    const std::string giver = anonymous ? "神秘人" : toUtf8String(boundedText(copy->giverName, 11));
    Label* name = createWidgetLabel(giver, 20);
    name->setName("NickName");
    name->setTextColor(Color4B(108, 49, 10, 255));
    name->setAnchorPoint(Vec2(0, 0.5f));
    name->setPosition(Vec2(290, 0.63f * kRowHeight));
    row->addChild(name);

    Label* line = createWidgetLabel(toUtf8String(boundedText(copy->secondLine, 11)), 16);
    line->setName("SecondLine");
    line->setTextColor(Color4B(141, 93, 44, 255));
    line->setAnchorPoint(Vec2(0, 0.5f));
    line->setPosition(Vec2(290, 0.3f * kRowHeight));
    row->addChild(line);

    items.Add(copy);
    pushBackCustomItem(row);
    // Anonymous rows leave the alternation of the others as it was.
    if (!anonymous) ++rowCounter;
}

// Redraws the avatar of a giver whose face changed, using the new version and passing 0 as the
// stock face.
void PresentListControl::updateAvatar(uint32_t userId, uint32_t, uint32_t faceVersion)
{
    for (int i = 0; i < getItemCount(); ++i) {
        // Only the first non-anonymous row from this giver is refreshed, because the loop returns
        // after it.
        if (getItem(i)->giverId != userId || getItem(i)->propertyId == AnonymousPresentId) continue;
        if (i < int(getItems().size())) {
            auto* avatar = dynamic_cast<Sprite*>(getItems().at(size_t(i))->getChildByName("Avatar"));
            showAvatar(avatar, userId, 0, faceVersion);
        }
        return;
    }
}

void PresentListControl::onRowButton(Ref* sender, Widget::TouchEventType type)
{
    // Only a finished touch acts, and only when a controller is set.
    if (type != Widget::TouchEventType::ENDED || !_controller) return;
    auto* widget = dynamic_cast<Widget*>(sender);
    // A zero or negative tag has nothing to open.
    if (!widget || widget->getTag() <= 0) return;
    // The widget's name tells whether its tag is a user id or an item id.
    if (widget->getName() == "UserInfo") {
        _controller->onShowUserInfo(uint32_t(widget->getTag()));
    } else if (widget->getName() == "PropertyInfo") {
        _controller->onShowItem(uint32_t(widget->getTag()));
    }
}
