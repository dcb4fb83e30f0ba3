// The table's user menu drawn: the popup menu at z 90 and the whisper popup.

#include "screens/table/TableLayer.h"

#include "common/IClientUserItem.h"
#include "common/TextHelpers.h"
#include "screens/table/TableUserMenu.h"
#include "widgets/PopupLayer.h"
#include "widgets/PopupMenu.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupStringEdit.h"
#include "widgets/UserListControl.h"

namespace {

constexpr int kTableUserMenuZ = 90;
const cocos2d::Color3B kTableMenuTextColour(108, 49, 10);

} // namespace

void TableLayer::showUserMenu(IClientUserItem* user)
{
    // The entries depend on the model and the user; with no entries no menu is shown.
    const auto entries = tableusermenu::entriesFor(*_model, user);
    if (entries.empty()) return;
    PopupMenu* menu = PopupMenu::create();
    if (!menu) return;
    for (const auto& entry : entries)
        menu->addItem(PopupMenu::kItemNormal, PopupMenu::kItemSelected, toUtf8String(entry.text), entry.tag,
                      kTableMenuTextColour);
    // The callback captures the raw model pointer and the user's id rather than the user item, so
    // the item is looked up again by id when an entry is picked; the model must outlive the menu.
    TableModel* model = _model.get();
    const uint32_t otherId = user->UserId();
    menu->setCallback([model, otherId](int tag) { model->onUserMenuItem(tag, otherId); });
    // Z 90 keeps the menu above the layer's other children added at lower z.
    addChild(menu, kTableUserMenuZ);
}

void TableLayer::onUserListSelected()
{
    if (!_userList) return;
    // The current index is cast to int; if getUserAt finds no user there, no menu opens.
    if (IClientUserItem* user = _userList->getUserAt(int(_userList->getCurSelectedIndex()))) showUserMenu(user);
}

void TableLayer::hookUserListMenu()
{
    // Only the end of a selection opens the menu. _userList is used without a null check, so this
    // must run after the list exists.
    _userList->addEventListener([this](cocos2d::Ref*, cocos2d::ui::ListView::EventType type) {
        if (type == cocos2d::ui::ListView::EventType::ON_SELECTED_ITEM_END) onUserListSelected();
    });
}
