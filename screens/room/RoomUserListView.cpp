// The room's user panel (see RoomUserListView.h).

#include "screens/room/RoomUserListView.h"

#include "common/SpriteHelpers.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISlider.h"
#include "screens/room/RoomLayer.h"
#include "widgets/AboveLayer.h"
#include "widgets/UserListControl.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

// The panel is 600 × 720 layout units. Hidden at x -660, its right edge sits at -60, fully left of
// the screen.
constexpr float kUserViewW = 600, kUserViewH = 720;
constexpr float kUserViewHiddenX = -660;

// A slider standing upright beside its list.
Slider* userViewSlider(float length, const Vec2& at)
{
    Slider* slider = Slider::create(getFrameName("slider_track.png"), getFrameName("slider_ball.png"),
                                    Widget::TextureResType::PLIST);
    slider->loadProgressBarTexture(getFrameName("slider_progress.png"), Widget::TextureResType::PLIST);
    slider->setScale9Enabled(true);
    slider->setContentSize(Size(length, 12));
    // Rotating by 90 turns the track upright, with its left end and percent 0 at the top.
    slider->setRotation(90);
    slider->setPercent(0);
    slider->setPosition(at);
    return slider;
}

Button* userViewEndButton(const Vec2& at)
{
    Button* button = Button::create(getFrameName("to.png"), "", "", Widget::TextureResType::PLIST);
    // A negative zoom scale makes the button shrink a little while pressed.
    button->setZoomScale(-0.1f);
    button->setScale(0.75f);
    button->setRotation(90);
    button->setPosition(at);
    return button;
}

Button* userViewHideButton(const Vec2& at)
{
    Button* button = Button::create(getFrameName("panel_hide.png"), "", "", Widget::TextureResType::PLIST);
    button->setZoomScale(-0.1f);
    button->setPressedActionEnabled(true);
    button->setPosition(at);
    return button;
}

} // namespace

RoomUserListView::~RoomUserListView()
{
    // This release balances the retain in createList.
    if (_userList) _userList->release();
}

void RoomUserListView::createList()
{
    // The list is retained so that it survives until build adds it to the panel, even if build
    // runs later or not at all.
    _userList = UserListControl::create();
    if (_userList) _userList->retain();
}

void RoomUserListView::build(float panelY)
{
    _userPanel = AboveLayer::create();
    _userPanel->setContentSize(Size(kUserViewW, kUserViewH));
    _userPanel->setAnchorPoint(Vec2(0, 0));
    // The panel starts hidden; showSidePanel slides it in.
    _userPanel->setPosition(Vec2(kUserViewHiddenX, panelY));
    _room.addChild(_userPanel, 3);

    // At x 610, just past the panel's 600-unit width, the hide button sits on its right edge.
    Button* hide = userViewHideButton(Vec2(610, 360));
    hide->addClickEventListener([this](Ref*) {
        _room.playSound(8);
        // Side panel 0 means none is shown, which hides this panel.
        _room.showSidePanel(0);
    });
    _userPanel->addChild(hide, 1);
    auto* background = createFrameScale9("scale9_panel_bg3.png");
    background->setContentSize(Size(kUserViewW, kUserViewH));
    background->setAnchorPoint(Vec2(0, 0));
    background->setPosition(Vec2(0, 0));
    _userPanel->addChild(background);

    if (_userList) {
        _userList->setDirection(ScrollView::Direction::VERTICAL);
        _userList->setBounceEnabled(true);
        _userList->setScrollBarEnabled(false);
        _userList->setContentSize(Size(480, 660));
        _userList->setAnchorPoint(Vec2(0, 0));
        _userList->setPosition(Vec2(30, 30));
        _userList->addEventListener([this](Ref*, ListView::EventType type) {
            if (type == ListView::EventType::ON_SELECTED_ITEM_END) _room.userMenuView().onUserListEvent(1);
        });
        _userList->ScrollView::addEventListener([this](Ref*, ScrollView::EventType type) {
            // While the list scrolls, the slider follows it.
            if (type == ScrollView::EventType::SCROLLING && _userSlider)
                _userSlider->setPercent(_userList->getScrollPercent());
            // Reaching the bottom goes to the pager, which may build more rows and pick the
            // percent to scroll to.
            if (type == ScrollView::EventType::SCROLL_TO_BOTTOM) onUserListReachedEnd();
        });
        _userPanel->addChild(_userList);
    }
    // A 560-unit track centred at height 360 sits in the middle of the 720-unit panel.
    _userSlider = userViewSlider(560, Vec2(545, 360));
    _userSlider->addEventListener([this](Ref*, Slider::EventType type) {
        // Dragging the slider drives the list, so the slider and the list always follow each
        // other.
        if (type == Slider::EventType::ON_PERCENTAGE_CHANGED && _userList)
            _userList->jumpToPercentVertical(float(_userSlider->getPercent()));
    });
    _userPanel->addChild(_userSlider);
    _endButton = userViewEndButton(Vec2(545, 55));
    _endButton->addClickEventListener([this](Ref*) {
        _room.playSound(8);
        onUserListEndButton();
    });
    _userPanel->addChild(_endButton);

    // The pager learns the number of built rows and builds more through the list; without a list,
    // both report 0.
    _userPager.builtRows = [this] { return _userList ? _userList->builtRowCount : 0; };
    _userPager.buildMore = [this](int) { return _userList ? _userList->loadMoreRows() : 0; };
}

void RoomUserListView::setUserListPercent(int percent)
{
    if (_userList) _userList->scrollToPercent(percent, _userSlider);
}

void RoomUserListView::onUserListReachedEnd()
{
    setUserListPercent(_userPager.onReachedEnd(_room.now()));
}

void RoomUserListView::onUserListEndButton()
{
    setUserListPercent(_userPager.onEndButton());
}

void RoomUserListView::onWheel(float wheel)
{
    // Without a slider, the wheel starts from percent 0.
    setUserListPercent(_userPager.onWheel(wheel, _userSlider ? _userSlider->getPercent() : 0));
}
