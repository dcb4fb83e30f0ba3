#pragma once
// Where the society panel's questions, notices, prompts, menus and toasts
// go: message boxes through the main scene's queue (DelayInitLayer::queuePopup),
// menus on the panel or on the plaza screen, toasts on the plaza
// screen (the panel when alone). A popup answered after the panel went does
// nothing: every callback holds a weak copy of the panel's life token.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class DelayInitLayer;
class PopupLayer;
class PopupMenu;

class SocietyPopups {
public:
    explicit SocietyPopups(DelayInitLayer& panel) : _panel(panel) {}

    // Alive while the panel is; callbacks of the panel's own popups test it.
    std::weak_ptr<int> alive() const { return _lifeToken; }
    // The panel is going: no popup answers any more.
    void forget() { _lifeToken.reset(); }

    void queuePopup(PopupLayer* popup);
    // A yes/no question queued like the messages; yes runs onYes unless the panel is gone.
    void askQuestion(const std::u16string& text, uint32_t seconds, std::function<void()> onYes,
                     const std::u16string& title = u"消息");
    void showNotice(const std::u16string& title, const std::u16string& text);
    // A toast of that long on the plaza screen (the panel when alone).
    void showPlazaToast(const std::u16string& text, float seconds);
    // A text dialog whose OK hands the text on; cancel ends the chain.
    void promptText(const std::u16string& title, size_t maxLength, std::function<void(const std::u16string&)> onOk);
    // A menu on the plaza screen (the panel when alone); a title item has tag 0.
    PopupMenu* showPlazaMenu(const std::vector<std::pair<int, std::u16string>>& items, const std::u16string& title,
                             std::function<void(int)> onChoice);
    // A row menu on the panel with the society menu texts of the tags; null for no tags.
    PopupMenu* showMenu(const std::vector<int>& tags, const char* normal, const char* selected);

private:
    DelayInitLayer& _panel;
    std::shared_ptr<int> _lifeToken = std::make_shared<int>(0);
};
