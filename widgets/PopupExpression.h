#pragma once
// The emoticon picker: two pages of 8 x 5 emoticons (free, members) over an
// invisible layer that catches every touch. A pick reports its index (0..39
// free, 40..79 members) and closes; a touch outside the grid only closes. A
// non-member tapping the members' page is asked, on the plaza's own layer,
// whether to see the membership offer, and the picker stays open.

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

class IPlazaNavigator;
class IPlazaScreen;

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

    static constexpr int kQuestionZ = 1000;

    void setCallback(const std::function<void(int)>& callback) { _callback = callback; }
    // The plaza the opener was handed: the membership question goes on its
    // layer, above the room, the table and the plaza's menus, and its yes
    // opens the plaza's store. Without one the question goes beside the
    // picker and yes only closes it.
    void setPlaza(IPlazaScreen* screen, IPlazaNavigator* navigator)
    {
        _plazaScreen = screen;
        _navigator = navigator;
    }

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
    void askMembership();

    std::function<void(int)> _callback;
    IPlazaScreen* _plazaScreen = nullptr;
    IPlazaNavigator* _navigator = nullptr;
    cocos2d::Sprite* _pages[2] = {nullptr, nullptr};
    cocos2d::ui::Button* _tabs[2] = {nullptr, nullptr};
    int _page = 0;
    int _chosenIndex = 0;
};
