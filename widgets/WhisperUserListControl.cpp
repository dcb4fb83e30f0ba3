/*
 * Builds and marks the rows of the private-chat partner list. addPartner copies the caller's
 * record into an item from newItem, then builds a row holding a scaled background button named
 * BackgroundButton and a centred nickname label, and hands both to addItem. markRow walks the rows
 * in order and disables only the chosen row's button. selectRow checks the index first; selectUser
 * passes on whatever indexOf gives.
 */
#include "widgets/WhisperUserListControl.h"

#include "common/BoundedText.h"
#include "common/ResourceManager.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetParts.h"

#include <new>

using namespace cocos2d;
using namespace cocos2d::ui;

void WhisperUserListControl::addPartner(const tagWhisperUserListItem* partner)
{
    if (!partner) return;
    std::lock_guard<std::mutex> lock(listMutex);
    tagWhisperUserListItem* copy = newItem();
    if (!copy) return;
    // The whole packed 28-byte record (user id and nickname units) goes into the list's own item,
    // so nothing points back at the caller's buffer.
    std::memcpy(static_cast<void*>(copy), partner, sizeof *copy);

    auto* row = Layout::create();
    row->setContentSize(Size(kRowWidth, kRowHeight));
    const Vec2 centre(kRowWidth / 2, kRowHeight / 2);
    auto* button = Button::create(ResourceManager::getFrameName("std_btn_8x_light.png"),
                                  ResourceManager::getFrameName("std_btn_8x.png"),
                                  ResourceManager::getFrameName("std_btn_8x.png"), Widget::TextureResType::PLIST);
    // markRow finds the button by this name, so renaming it here leaves every row unmarkable.
    button->setName("BackgroundButton");
    button->setScale(0.6f);
    button->setPosition(centre);
    row->addChild(button);

    // The caller's copy may lack the terminator.
    const std::u16string nickname = boundedText(copy->nickname, 12);
    Label* label = createWidgetLabel(toUtf8String(nickname), 20);
    label->setTextColor(Color4B(108, 49, 10, 255));
    // The chosen partner's row shows the dark picture, where brown needs the rim.
    rimTitle(label);
    label->setPosition(centre);
    row->addChild(label);

    addItem(copy, row);
}

void WhisperUserListControl::markRow(int row)
{
    int index = 0;
    // Every other row's button is switched back on, which clears an earlier mark; an index that
    // matches no row leaves all rows enabled.
    for (Widget* item : getItems()) {
        if (auto* button = dynamic_cast<Widget*>(item->getChildByName("BackgroundButton")))
            setWidgetEnabled(button, index != row);
        ++index;
    }
}

void WhisperUserListControl::selectRow(int row)
{
    if (row < 0 || row >= int(getItems().size())) return;
    markRow(row);
}

void WhisperUserListControl::selectUser(uint32_t userId)
{
    markRow(indexOf(userId));
}

void WhisperUserListControl::removeUser(uint32_t userId)
{
    removeItemLocked(userId);
}
