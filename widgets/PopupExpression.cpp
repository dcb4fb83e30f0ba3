/*
 * An expression picker shown as a transparent layer that swallows every touch. onEnter rebuilds a
 * background, two page pictures and two tabs, and shows page 0. A touch ending on a grid cell
 * reports that cell's number through the callback and closes the picker; a touch anywhere else
 * only closes it. A cell on the members' page needs a member level above 0. Otherwise the picker
 * stays open and asks whether to open the store, keeping extra references so it stays alive until
 * each callback has run.
 */
#include "widgets/PopupExpression.h"

#include "widgets/PopupMessage.h"

#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "common/IPlazaNavigator.h"
#include "common/IPlazaScreen.h"
#include "common/TextHelpers.h"

#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/base/Touch.h"
#include "engine/ui/UIButton.h"

#include <cmath>
#include <new>

using namespace cocos2d;

bool PopupExpression::init()
{
    if (!LayerColor::init()) return false;
    setColor(Color3B::BLACK);
    setOpacity(0);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Every touch is claimed, so each touch that ends reaches onTouchEnded, wherever it lands.
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchMoved = [](Touch*, Event*) {};
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void PopupExpression::onEnter()
{
    LayerColor::onEnter();
    // Each entry rebuilds from scratch, so entering again does not stack a second set of children.
    removeAllChildren();
    const Vec2 centre(designCenterX, designCenterY);
    if (auto* background = ui::Scale9Sprite::createWithSpriteFrameName("scale9_bg_light_deepedge.png")) {
        background->setContentSize(Size(616, 400));
        background->setPosition(centre);
        addChild(background);
    }
    const char* pages[2] = {"expression_set1.png", "expression_set2.png"};
    for (int i = 0; i < 2; ++i) {
        _pages[i] = Sprite::createWithSpriteFrameName(pages[i]);
        if (_pages[i]) {
            _pages[i]->setPosition(centre);
            addChild(_pages[i]);
        }
    }
    const char* titles[2] = {"通用", "会员"};
    const float offsets[2] = {-220, -100};
    for (int i = 0; i < 2; ++i) {
        _tabs[i] = ui::Button::create("std_tag_normal.png", "std_tag_selected.png", "std_tag_selected.png",
                                      ui::Widget::TextureResType::PLIST);
        if (!_tabs[i]) continue;
        // Tabs are anchored at their bottom edge 187 above the centre, on the background's top.
        // Their tags 0 and 1 match the page numbers.
        _tabs[i]->setPosition(centre + Vec2(offsets[i], 187));
        _tabs[i]->setAnchorPoint(Vec2(0.5f, 0));
        _tabs[i]->setTitleFontName("zhunyuan.ttf");
        _tabs[i]->setTitleColor(Color3B(85, 57, 35));
        _tabs[i]->setTitleFontSize(20);
        _tabs[i]->setTitleText(titles[i]);
        _tabs[i]->setTag(i);
        _tabs[i]->addTouchEventListener(
            [this](Ref* sender, ui::Widget::TouchEventType type) { onTabTouched(sender, type); });
        addChild(_tabs[i]);
    }
    showPage(0);
}

void PopupExpression::showPage(int page)
{
    // Any page other than 1 falls back to 0. The current tab is disabled so it shows its selected
    // picture and cannot be pressed again.
    _page = page == 1 ? 1 : 0;
    for (int i = 0; i < 2; ++i) {
        if (_tabs[i]) _tabs[i]->setEnabled(i != _page);
        if (_pages[i]) _pages[i]->setVisible(i == _page);
    }
}

void PopupExpression::onTabTouched(Ref* sender, ui::Widget::TouchEventType type)
{
    if (type != ui::Widget::TouchEventType::ENDED) return;
    // Only a released tab switches pages; any sender other than the second tab chooses page 0.
    showPage(sender == _tabs[1] ? 1 : 0);
}

int PopupExpression::cellAt(float x, float y, float c)
{
    // The bounds are strict: a point on the grid's edge, or outside it, is no cell and gives -1.
    if (!(x > kGridLeft && x < kGridRight && y > c - kGridHalfHeight && y < c + kGridHalfHeight)) return -1;
    int column = int(std::trunc(x - kGridLeft)) / int(kCell);
    // Rows count down from the grid's top edge at c + kGridHalfHeight, and columns count from
    // kGridLeft. A point 2.5 cells right of kGridLeft and 1.2 cells below the top is column 2, row
    // 1.
    int row = int(std::trunc(c + kGridHalfHeight - y)) / int(kCell);
    // Clamped so a point inside the bounds but past the last full cell counts as the last column
    // or row.
    if (column >= kColumns) column = kColumns - 1;
    if (row >= kRows) row = kRows - 1;
    return column + row * kColumns;
}

void PopupExpression::onTouchEnded(Touch* touch, Event*)
{
    // Touch locations are divided by uiScale, so cellAt works in design units.
    Vec2 p = touch->getLocation() / uiScale;
    touchEndedAt(p.x, p.y);
}

void PopupExpression::touchEndedAt(float x, float y)
{
    retain(); // the callback or the removal may drop the last reference
    int index = cellAt(x, y, float(designHeight) * 0.5f);
    if (index >= 0) {
        // A tap outside the grid gives -1: the callback is skipped and the picker just closes.
        _chosenIndex = index;
        if (_page == 1) {
            const CGlobalUserInfo* user = CGlobalUserInfo::instance;
            if (!user || user->user().memberLevel == 0) {
                askMembership();
                // A non-member stays on the open picker while the question is shown; the return
                // skips the removal.
                release();
                return;
            }
            // Cells on page 1 are numbered after every page-0 cell, so both pages share one range
            // of indices.
            index += kColumns * kRows;
            _chosenIndex = index;
        }
        if (_callback) _callback(index);
    }
    removeFromParent();
    release();
}

void PopupExpression::askMembership()
{
    auto* question = PopupMessage::create(u"消息", toWideString(kMembershipQuestion), 2, 60);
    // If the question cannot be created, nothing is shown and the picker stays as it is.
    if (!question) return;
    // The picker may be gone when the answer comes: the callback holds a reference.
    retain();
    question->setCallback([this](int result) {
        if (result == PopupLayer::kResultYes) openPrivileges();
        // Gives back the reference taken before setCallback, whatever the answer.
        release();
    });
    // The question goes onto the plaza layer when one is set. Otherwise it goes onto the picker's
    // parent, or onto the picker itself if it has none.
    if (_plazaScreen) return _plazaScreen->addToPlazaLayer(question, kQuestionZ);
    Node* host = getParent() ? getParent() : static_cast<Node*>(this);
    host->addChild(question, kQuestionZ);
}

void PopupExpression::openPrivileges()
{
    // The reference keeps the picker alive while the store opens and while it removes itself from
    // its parent. The store opens only when a navigator is set.
    retain();
    if (_navigator) _navigator->openStoreGoods();
    removeFromParent();
    release();
}
