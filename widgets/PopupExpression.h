#pragma once
// The emoticon picker: two pages of 8 x 5 emoticons (free, members) over an
// invisible layer that catches every touch. A pick reports its index (0..39
// free, 40..79 members) and closes; a touch outside the grid only closes. A
// non-member tapping the members' page is asked whether to see the
// membership offer, and the picker stays open.

#include "engine/2d/LayerColor.h"
#include "engine/base/Ref.h"
#include "engine/ui/UIWidget.h"

#include <functional>
#include <new>

namespace cocos2d {
class Sprite;
class Event;
class Touch;
namespace ui {
class Button;
}
} // namespace cocos2d

class PopupExpression : public cocos2d::LayerColor {
public:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 5;
    static constexpr float kCell = 72.0f;
    static constexpr float kGridLeft = 352.01f;
    static constexpr float kGridRight = 927.99f;
    static constexpr float kGridHalfHeight = 179.99f;

    CREATE_FUNC(PopupExpression)
    bool init() override;
    void onEnter() override;

    void setCallback(const std::function<void(int)>& callback) { _callback = callback; }
    // The plaza opens its store here (switch to the store panel, request the
    // store); without it the jump only closes the picker.
    static void setPrivilegesHandler(const std::function<void()>& handler) { privilegesHandler() = handler; }

    // Cell index 0..39 of a design point, -1 outside the grid; c is the design centre height.
    static int cellAt(float x, float y, float c);

    void onTabTouched(cocos2d::Ref* sender, cocos2d::ui::Widget::TouchEventType type);
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event);
    // Picks or closes as a touch ending at the design point would.
    void touchEndedAt(float x, float y);
    void openPrivileges();

    int getPage() const { return _page; }
    void showPage(int page);

    static constexpr const char* kMembershipQuestion = "成为会员可以使用大表情。去了解一下会员特权吗？";

private:
    static std::function<void()>& privilegesHandler();
    void askMembership();

    std::function<void(int)> _callback;
    cocos2d::Sprite* _pages[2] = {nullptr, nullptr};
    cocos2d::ui::Button* _tabs[2] = {nullptr, nullptr};
    int _page = 0;
    int _chosenIndex = 0;
};
