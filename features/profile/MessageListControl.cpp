/*
 * Builds and refreshes the message box rows. addItem copies a record into a slot from the base
 * list and lays out a striped button background, a kind label, a title and a read mark, then hands
 * the copy and the row to ItemListControl::addItem. updateItem finds a listed record by id,
 * overwrites it and swaps only the read mark's frame. Both choose the mark through readFlagFrame,
 * which applies MessageRules::isRead against the store given by setReadStore.
 */
#include "features/profile/MessageListControl.h"

#include "common/BoundedText.h"
#include "common/ResourceManager.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "features/profile/MessageModel.h"
#include "widgets/WidgetParts.h"

#include <cstring>

using namespace cocos2d;
using namespace cocos2d::ui;

std::string MessageListControl::readFlagFrame(const tagMessageListItem& record) const
{
    // With no store every row counts as unread, whatever its kind or read byte, so setReadStore
    // must come before rows are added.
    const bool read = _store && MessageRules::isRead(record, *_store);
    return read ? "read_flag1.png" : "read_flag0.png";
}

void MessageListControl::addItem(const tagMessageListItem& record)
{
    tagMessageListItem* copy = newItem();
    // When the base list gives no slot, nothing is drawn and the record is dropped.
    if (!copy) return;
    std::memcpy(static_cast<void*>(copy), &record, sizeof record);

    auto* row = Layout::create();
    row->setContentSize(Size(kRowWidth, kRowHeight));
    // Even and odd rowCounter values pick the two background frames, which stripes the rows.
    const std::string background = rowCounter % 2 == 0 ? "scale9_button1.png" : "scale9_button2.png";
    auto* button =
        Button::create(ResourceManager::getFrameName(background), ResourceManager::getFrameName("scale9_button3.png"),
                       ResourceManager::getFrameName("scale9_button3.png"), Widget::TextureResType::PLIST);
    button->setScale9Enabled(true);
    button->setContentSize(Size(kRowWidth, kRowHeight));
    button->setName("Button");
    button->setPosition(Vec2(kRowWidth / 2, kRowHeight / 2));
    row->addChild(button);

    Label* kind = createWidgetLabel(MessageRules::kindName(copy->kind), 20);
    kind->setTextColor(Color4B(108, 49, 10, 255));
    kind->setName("Kind");
    kind->setPosition(Vec2(160, 0.6f * kRowHeight));
    row->addChild(kind, 1);

    // The title field is located by its byte offset within the copy, with 20 passed as its length.
    const std::u16string title = fieldText(*copy, offsetof(tagMessageListItem, title), 20);
    Label* titleLabel = createWidgetLabel(toUtf8String(title), 16);
    titleLabel->setTextColor(Color4B(141, 93, 44, 255));
    titleLabel->setName("Title");
    titleLabel->setPosition(Vec2(160, 0.25f * kRowHeight));
    row->addChild(titleLabel, 1);

    Sprite* flag = createFrameSprite(readFlagFrame(*copy));
    // updateItem finds this sprite by the name "ReadFlag", so renaming it would leave read marks
    // stale.
    flag->setName("ReadFlag");
    flag->setPosition(Vec2(40, kRowHeight / 2));
    row->addChild(flag, 1);

    ItemListControl::addItem(copy, row);
}

void MessageListControl::updateItem(const tagMessageListItem& record)
{
    const int index = indexOf(record.messageId);
    if (index < 0) return;
    // The stored copy is overwritten whole, so later getItem calls also see the new read byte and
    // fields.
    std::memcpy(static_cast<void*>(getItem(index)), &record, sizeof record);
    Widget* row = ListView::getItem(ssize_t(index));
    // A missing row, or a missing or non-sprite "ReadFlag" child, leaves the picture as it was.
    auto* flag = row ? dynamic_cast<Sprite*>(row->getChildByName("ReadFlag")) : nullptr;
    if (flag) flag->setSpriteFrame(ResourceManager::getFrameName(readFlagFrame(record)));
}
