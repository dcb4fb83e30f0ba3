#pragma once
// The context menu: an invisible catcher over the whole screen with a stack
// of items on "popup_menu_bg.png" in the middle, or hanging under the button
// that opened it (see openUnder). Choosing an item reports its tag (or,
// without a tag callback, its name) and removes the menu; any touch that no
// item takes removes it silently.

#include "engine/2d/LayerColor.h"
#include "engine/base/Types.h"

#include <functional>
#include <string>

namespace cocos2d {
class Event;
class Menu;
class MenuItemSprite;
class Touch;
namespace ui {
class Scale9Sprite;
}
} // namespace cocos2d

class PopupMenu : public cocos2d::LayerColor {
public:
    static constexpr const char* kItemNormal = "menu_item_3x_normal.png";
    static constexpr const char* kItemSelected = "menu_item_3x_selected.png";

    static PopupMenu* create();
    bool init() override;
    void onEnter() override;

    bool addItem(const std::string& normalFrame, const std::string& selectedFrame, const std::string& utf8Text, int tag,
                 const cocos2d::Color3B& textColor);
    bool addNamedItem(const std::string& utf8Text, const std::string& name, const cocos2d::Color3B& textColor);

    // Opens just under the button (over it when the screen has no room
    // below), kept inside the screen; call before the menu is added.
    void openUnder(const cocos2d::Node* button);

    void setCallback(const std::function<void(int)>& callback) { _tagCallback = callback; }
    void setNameCallback(const std::function<void(const std::string&)>& callback) { _nameCallback = callback; }

    // A set menu or background replaces the old one where it stood; an open
    // menu lays its items out again.
    virtual cocos2d::Menu* getButtonMenu() const { return _buttonMenu; }
    virtual void setButtonMenu(cocos2d::Menu* menu);
    virtual cocos2d::ui::Scale9Sprite* getBackground() const { return _background; }
    virtual void setBackground(cocos2d::ui::Scale9Sprite* background);

    const cocos2d::Size& getMenuSize() const { return _menuSize; }

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event);

protected:
    void layoutItems();
    // Where the background's centre goes, in this layer's space.
    cocos2d::Vec2 menuCentre() const;
    void onItem(cocos2d::Ref* sender);

private:
    cocos2d::MenuItemSprite* makeItem(const std::string& normalFrame, const std::string& selectedFrame,
                                      const std::string& utf8Text, const cocos2d::Color3B& textColor);

    cocos2d::Size _menuSize{20, 20};
    float _itemHeight = 80;
    std::function<void(int)> _tagCallback;
    std::function<void(const std::string&)> _nameCallback;
    cocos2d::Menu* _buttonMenu = nullptr;
    cocos2d::ui::Scale9Sprite* _background = nullptr;
    bool _closed = false;
    bool _laidOut = false;
    bool _anchored = false;
    cocos2d::Rect _anchorWorld; // the opening button, in world space
    cocos2d::Vec2 _centre;
};
