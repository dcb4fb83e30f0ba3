/*
 * Implements SocietyPopups. Message boxes and text prompts go through the panel's popup queue,
 * while menus are added straight to the panel or its parent. Each method that takes a callback
 * captures a weak_ptr to _lifeToken, and runs the caller's function only if that pointer has not
 * expired. showMenu and showNotice set no callback of their own.
 */
#include "features/society/SocietyPopups.h"

#include "common/TextHelpers.h"
#include "engine/2d/Node.h"
#include "features/society/SocietyMenuRules.h"
#include "widgets/DelayInitLayer.h"
#include "widgets/PopupMenu.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupStringEdit.h"
#include "widgets/QuickMessageLayer.h"

using namespace cocos2d;

namespace {

// z 90 for menus added to the panel or its parent.
constexpr int kPopupMenuZ = 90;
constexpr uint32_t kPopupNoticeSeconds = 30;
const Color3B kPopupMenuBrown(108, 49, 10);

} // namespace

void SocietyPopups::queuePopup(PopupLayer* popup)
{
    _panel.queuePopup(popup);
}

void SocietyPopups::askQuestion(const std::u16string& text, uint32_t seconds, std::function<void()> onYes,
                                const std::u16string& title)
{
    PopupMessage* box = PopupMessage::create(title, text, 2, seconds);
    if (!box) return;
    // The weak copy does not keep the token alive, so a single forget() switches off every pending
    // callback.
    std::weak_ptr<int> alive = _lifeToken;
    box->setCallback([alive, onYes = std::move(onYes)](int result) {
        // Only the yes result runs onYes; any other result does nothing.
        if (!alive.expired() && result == PopupLayer::kResultYes) onYes();
    });
    queuePopup(box);
}

PopupMenu* SocietyPopups::showMenu(const std::vector<int>& tags, const char* normal, const char* selected)
{
    // With no tags, no menu is created or added.
    if (tags.empty()) return nullptr;
    PopupMenu* menu = PopupMenu::create();
    if (!menu) return nullptr;
    for (int tag : tags) menu->addItem(normal, selected, toUtf8String(societyMenuText(tag)), tag, kPopupMenuBrown);
    _panel.addChild(menu, kPopupMenuZ);
    return menu;
}

void SocietyPopups::showNotice(const std::u16string& title, const std::u16string& text)
{
    if (PopupMessage* box = PopupMessage::create(title, text, 1, kPopupNoticeSeconds)) queuePopup(box);
}

void SocietyPopups::showPlazaToast(const std::u16string& text, float seconds)
{
    QuickMessageLayer::showOn(_panel.getParent() ? _panel.getParent() : &_panel, text, seconds);
}

void SocietyPopups::promptText(const std::u16string& title, size_t maxLength,
                               std::function<void(const std::u16string&)> onOk)
{
    PopupStringEdit* prompt = PopupStringEdit::create(title, uint32_t(maxLength), false);
    if (!prompt) return;
    std::weak_ptr<int> alive = _lifeToken;
    // The prompt is captured as a raw pointer and read only inside its own callback, once that
    // callback reports OK.
    prompt->setCallback([alive, prompt, onOk = std::move(onOk)](int result) {
        if (alive.expired() || result != PopupLayer::kResultOk) return;
        onOk(prompt->getText());
    });
    queuePopup(prompt);
}

PopupMenu* SocietyPopups::showPlazaMenu(const std::vector<std::pair<int, std::u16string>>& items,
                                        const std::u16string& title, std::function<void(int)> onChoice)
{
    PopupMenu* menu = PopupMenu::create();
    if (!menu) return nullptr;
    // The title item carries tag 0, so an item with tag 0 would share the title's tag.
    if (!title.empty())
        menu->addItem("menu_item_3x_title.png", "menu_item_3x_title.png", toUtf8String(title), 0, kPopupMenuBrown);
    for (const auto& item : items)
        menu->addItem(PopupMenu::kItemNormal, PopupMenu::kItemSelected, toUtf8String(item.second), item.first,
                      kPopupMenuBrown);
    std::weak_ptr<int> alive = _lifeToken;
    menu->setCallback([alive, onChoice = std::move(onChoice)](int tag) {
        if (!alive.expired()) onChoice(tag);
    });
    // The menu goes on the panel's parent when there is one, and on the panel itself when it is
    // detached. showPlazaToast chooses its host the same way.
    cocos2d::Node* host = _panel.getParent() ? _panel.getParent() : &_panel;
    host->addChild(menu, kPopupMenuZ);
    return menu;
}
