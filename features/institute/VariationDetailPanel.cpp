/*
 * Builds the proposal popup in initUI and fills it on request. showVariations calls show(true),
 * which empties the list and the own proposal, then adds one row per entry of
 * institute::variationRows; showMyProposal must therefore come after it to stay visible. A
 * swallowing touch listener keeps touches inside the 600 x 520 rectangle around the origin and
 * hides the panel on any touch outside. A finished list selection hands the row's board point to
 * pointChosen.
 */
#include "features/institute/VariationDetailPanel.h"

#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/base/Touch.h"
#include "engine/ui/UIButton.h"
#include "features/institute/InstituteRules.h"
#include "features/institute/VariationListControl.h"
#include "widgets/WidgetParts.h"

using namespace cocos2d;
using namespace cocos2d::ui;

void VariationDetailPanel::initUI()
{
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Only touches that onTouchBegan claims are swallowed; the empty moved and ended handlers keep
    // claimed touches from doing anything else.
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = &DelayInitLayer::emptyTouchHandler;
    listener->onTouchEnded = &DelayInitLayer::emptyTouchHandler;
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    setContentSize(Size(kWidth, kHeight));

    // Laid out round the panel's own origin, where the institute places it.
    setPanelSize(Size(kWidth, kHeight));
    PanelChrome chrome = smallPopupChrome("popup_menu_bg.png", Vec2(40, 40));
    // Centring the chrome on the origin matches the rectangle that onTouchBegan tests.
    chrome.centre = Vec2::ZERO;
    chrome.closePressed = chrome.closeDisabled = chrome.closePicture;
    chrome.closeZoom = -0.1f;
    chrome.frameZ = chrome.closeZ = 0;
    chrome.outside = OutsideTouch::Own;
    buildChrome(chrome);
    auto* separator = createFrameScale9("split_line_h.png");
    separator->setContentSize(Size(400, 4));
    separator->setPosition(Vec2(0, 200));
    addChild(separator);
    _title = createWidgetLabel("", 30);
    _title->setTextColor(Color4B(252, 243, 28, 255));
    _title->setPosition(Vec2(0, 220));
    addChild(_title);
    _myCaption = createWidgetLabel("我的建议", 24);
    _myCaption->setTextColor(Color4B(255, 255, 0, 255));
    _myCaption->setPosition(Vec2(-40, -220));
    addChild(_myCaption);
    // If the bitmap font cannot be created, a plain 24-point label stands in, so _myProposal is
    // never null after this.
    _myProposal = Label::createWithBMFont("num.fnt", "");
    if (!_myProposal) _myProposal = createWidgetLabel("", 24);
    _myProposal->setScale(0.8f);
    _myProposal->setColor(Color3B(255, 255, 0));
    _myProposal->setPosition(Vec2(40, -220));
    addChild(_myProposal);
    _list = VariationListControl::create();
    _list->setDirection(ScrollView::Direction::VERTICAL);
    _list->setBounceEnabled(false);
    _list->setScrollBarEnabled(false);
    _list->setContentSize(Size(580, 380));
    _list->setPosition(Vec2(-290, -200));
    _list->addEventListener([this](Ref*, ListView::EventType type) { onListEvent(int(type)); });
    addChild(_list);
}

// Hiding only hides. Each showing clears the rows and the own proposal, so nothing from an earlier
// move remains.
void VariationDetailPanel::show(bool visible)
{
    DelayInitLayer::show(visible);
    if (!visible) return;
    _list->clearRows();
    _myCaption->setVisible(false);
    _myProposal->setString("");
}

void VariationDetailPanel::showVariations(const tagVariationSummary& summary)
{
    show(true);
    // moveIndex counts from 0, so index 0 gives "第1手建议详情".
    _title->setString("第" + std::to_string(unsigned(summary.moveIndex) + 1) + "手建议详情");
    for (const tagVariationInfo& row : institute::variationRows(summary)) _list->addItem(row);
}

void VariationDetailPanel::showMyProposal(uint8_t x, uint8_t y)
{
    // Ignored before the labels exist and for any coordinate off the board.
    if (!isBuilt() || x >= institute::kBoardSize || y >= institute::kBoardSize) return;
    _myProposal->setString(institute::pointText(x, y));
    _myCaption->setVisible(true);
}

// The touch is taken in node space, where the origin is the panel's centre. A touch at (310, 0)
// lies past the 300 half-width, so it hides the panel and returns false, leaving the touch to what
// lies beneath.
bool VariationDetailPanel::onTouchBegan(Touch* touch, Event*)
{
    if (!isVisible()) return false;
    const Vec2 at = convertToNodeSpace(touch->getLocation());
    if (at.x >= -kWidth / 2 && at.x <= kWidth / 2 && at.y >= -kHeight / 2 && at.y <= kHeight / 2) return true;
    show(false);
    return false;
}

void VariationDetailPanel::onListEvent(int event)
{
    // Only the end of a selection acts; rows whose x or y lies off the board are skipped and
    // pointChosen is not called.
    if (event != int(ListView::EventType::ON_SELECTED_ITEM_END)) return;
    const tagVariationInfo* row = _list->getItem(int(_list->getCurSelectedIndex()));
    if (!row || row->x >= institute::kBoardSize || row->y >= institute::kBoardSize) return;
    if (pointChosen) pointChosen(row->x, row->y);
}
