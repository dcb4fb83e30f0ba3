// The store's widgets: frame and tabs, the goods view with its categories
// and cards, the bag grid, the detail area, and what their buttons do.

#include "features/store/StorePanel.h"

#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "common/ItemManager.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/actions/MoveTo.h"
#include "engine/2d/actions/ScaleTo.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UIScrollView.h"
#include "features/store/StoreCatalogue.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupStringEdit.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetParts.h"

#include <algorithm>
#include <string>

using namespace cocos2d;

namespace {

// The panel's size in design units; initUI places its root so this rectangle sits centred on the
// design centre.
constexpr float kWidth = 1280;
constexpr float kHeight = 720;
// The sound that onButton plays for every button press.
constexpr uint16_t kButtonSound = 8;
// The bag grid shows six columns by eight rows of frames before it needs to grow.
constexpr int kBagColumns = 6;
constexpr int kBagRows = 8;
// The distance from one frame's corner to the next, which leaves 20 units between two 100-unit
// frames.
constexpr float kBagPitch = 120;
// Seven pitches plus one frame, 7 × 120 + 100 = 940: the height from the top of the first row to
// the bottom of the eighth.
constexpr float kBagInnerHeight = 940;
constexpr float kBagFrameSide = 100; // "item_frame.png"
constexpr float kBagPictureSide = 84; // an item picture inside the frame's rim
// The count's on-screen scale; rebuildBagGrid divides it by the picture's scale to undo the
// button's own scaling.
constexpr float kBagCountScale = 0.6f;
const Color4B kTitleColour(118, 74, 44, 255);
const Color4B kTabColour(85, 57, 35, 255);
const Color4B kValueColour(108, 49, 10, 255);
const Color4B kSecondaryColour(141, 93, 44, 255);
const Color4B kNameRim(255, 246, 224, 255);
const Color3B kPriceWhite(255, 255, 255);
const Color3B kPriceRed(255, 0, 0);
// Index i names category i + 1, in the order of the category buttons.
const char16_t* const kCategoryNames[] = {u"个人类", u"游戏类", u"礼物类", u"银两类", u"元宝类"};
// Shown in the description box when nothing is selected: this one in the bag view, the next in the
// goods view.
const char16_t* const kBagPrompt = u"            请选择已拥有的道具";
const char16_t* const kGoodsPrompt = u"            请选择左侧的道具吧";

// Any currency other than silver or money, gold included, draws the gold frame.
std::string currencyFrame(uint8_t currency)
{
    switch (currency) {
    case StoreModel::kCurrencySilver: return "silver.png";
    case StoreModel::kCurrencyMoney: return "money_cn.png";
    default: return "gold.png";
    }
}

Label* makeLabel(const std::u16string& text, float size, const Color4B& colour, const Vec2& at)
{
    Label* label = createWidgetLabel(toUtf8String(text), size);
    label->setTextColor(colour);
    label->setPosition(at);
    return label;
}

// The number font, or the widget font while it is missing.
Label* numberLabel(const std::string& text)
{
    // When the bitmap font cannot be loaded, the widget font at size 24 stands in, so callers get
    // a label either way.
    Label* label = Label::createWithBMFont("num.fnt", text);
    return label ? label : createWidgetLabel(text, 24);
}

Label* makeNumber(const std::string& text, const Vec2& at)
{
    Label* label = numberLabel(text);
    // Anchored at its left edge, so the number grows rightwards from at.
    label->setAnchorPoint(Vec2(0, 0.5f));
    label->setPosition(at);
    return label;
}

ui::Scale9Sprite* makeBox(const std::string& frame, const Size& size, const Vec2& at)
{
    ui::Scale9Sprite* box = createFrameScale9(frame);
    box->setContentSize(size);
    box->setPosition(at);
    return box;
}

Sprite* makeIcon(const std::string& frame, const Vec2& at)
{
    Sprite* icon = createFrameSprite(frame);
    // Icons are drawn at three quarters of their size and anchored on their left edge.
    icon->setScale(0.75f);
    icon->setAnchorPoint(Vec2(0, 0.5f));
    icon->setPosition(at);
    return icon;
}

} // namespace

ui::Button* StorePanel::makeButton(const std::string& normal, const std::string& pressed, const std::string& title,
                                   float fontSize)
{
    // The pressed image also serves as the disabled image.
    ui::Button* button = createButton(normal, pressed, pressed);
    button->setPressedActionEnabled(true);
    // A negative zoom scale shrinks the button while it is pressed.
    button->setZoomScale(-0.1f);
    // An empty title leaves the button with images only, as for the amount arrows.
    if (!title.empty()) {
        button->setTitleFontName(kWidgetFont);
        button->setTitleFontSize(fontSize);
        button->setTitleText(title);
    }
    // Every button made here reports the end of a touch to onButton, which tells buttons apart by
    // pointer. A new button therefore needs a branch there to do anything beyond the sound.
    button->addTouchEventListener([this](Ref* sender, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) onButton(sender);
    });
    return button;
}

void StorePanel::initUI()
{
    // Property types are loaded before any card or bag picture looks up its item.
    if (ItemManager::instance) ItemManager::instance->loadPropertyTypes();
    setPanelSize(Size(kWidth, kHeight));
    // The timer drives pollBalances every kPollSeconds.
    enableTimer(kPollSeconds);

    // Everything below is placed from the panel's bottom-left corner.
    Node* root = Node::create();
    // Children of root use the panel's own coordinates, so (0, 0) is the panel's bottom-left
    // corner.
    root->setPosition(Vec2(designCenterX - kWidth / 2, designCenterY - kHeight / 2));
    addChild(root);
    const float right = kWidth;
    const float top = kHeight;

    PanelChrome chrome;
    chrome.title = toUtf8String(u"商  店");
    chrome.titleColour = kTitleColour;
    chrome.insetFrame = true;
    chrome.frameZ = -1;
    chrome.closeZoom = -0.1f;
    // Close goes through onButton like every other button, so it plays the button sound before
    // hiding.
    chrome.onClose = [this] { onButton(_closeButton); };
    chrome.parent = root;
    const PanelChromeNodes nodes = buildChrome(chrome);
    _titleLabel = nodes.title;
    _closeButton = nodes.close;

    auto makeTab = [this](const std::string& title, float y) {
        ui::Button* tab = makeButton("tag1_normal.png", "tag1_selected.png", title, 26);
        tab->setTitleColor(Color3B(kTabColour.r, kTabColour.g, kTabColour.b));
        // Tabs do not shrink when pressed.
        tab->setZoomScale(0);
        // A 30-unit line width, together with the line breaks in the titles, stacks the two
        // characters vertically.
        if (Label* text = tab->getTitleRenderer()) text->setDimensions(30, 0);
        tab->setPosition(Vec2(kWidth - 44, y));
        return tab;
    };
    _storeTab = makeTab("商\n店", top - 171);
    root->addChild(_storeTab, 1);
    _bagTab = makeTab("包\n裹", top - 304);
    root->addChild(_bagTab, 1);
    // The new-items mark rides on the bag tab and stays hidden until refreshDetail finds bagHasNew
    // set.
    _newItemsMark = createFrameSprite("button_notice_flag.png");
    _newItemsMark->setAnchorPoint(Vec2(0, 1));
    _newItemsMark->setPosition(Vec2(-10, 120));
    _newItemsMark->setVisible(false);
    _bagTab->addChild(_newItemsMark, 1);
    Sprite* rope = createFrameSprite("tag1_rope_x2.png");
    rope->setAnchorPoint(Vec2(0.5f, 1));
    rope->setPosition(Vec2(right - 44, top - 80));
    root->addChild(rope, 2);

    // Goods view.
    _goodsView = ui::Layout::create();
    _goodsView->setContentSize(Size(kWidth, kHeight));
    root->addChild(_goodsView, 0);
    ui::Scale9Sprite* categoryPanel = makeBox("scale9_bg1.png", Size(260, 580), Vec2(210, 40));
    categoryPanel->setAnchorPoint(Vec2(0.5f, 0));
    _goodsView->addChild(categoryPanel);
    ui::ScrollView* categoryList = ui::ScrollView::create();
    categoryList->setDirection(ui::ScrollView::Direction::VERTICAL);
    categoryList->setContentSize(Size(260, 500));
    categoryList->setInnerContainerSize(Size(220, 420));
    categoryList->setBounceEnabled(true);
    categoryList->setScrollBarEnabled(false);
    categoryList->setAnchorPoint(Vec2(0.5f, 0));
    categoryList->setPosition(Vec2(210, 80));
    _goodsView->addChild(categoryList);
    // Category buttons stand 80 units apart, from y 450 down to 130; animateCategoryButtons moves
    // them back to these same places.
    for (int i = 0; i < StoreModel::kCategoryCount; ++i) {
        ui::Button* button = makeButton("std_btn_4x_light.png", "std_btn_4x.png", toUtf8String(kCategoryNames[i]), 24);
        button->setTitleColor(Color3B(kValueColour.r, kValueColour.g, kValueColour.b));
        button->setPosition(Vec2(130, 450 - 80 * i));
        categoryList->addChild(button);
        _categoryButtons[i] = button;
    }
    ui::Scale9Sprite* goodsPanel = makeBox("scale9_bg3.png", Size(840, 580), Vec2(360, 40));
    goodsPanel->setAnchorPoint(Vec2(0, 0));
    _goodsView->addChild(goodsPanel);
    // Its inner height is set per category by rebuildGoodsList.
    _goodsList = ui::ScrollView::create();
    _goodsList->setDirection(ui::ScrollView::Direction::VERTICAL);
    _goodsList->setContentSize(Size(400, 560));
    _goodsList->setBounceEnabled(true);
    _goodsList->setScrollBarEnabled(false);
    _goodsList->setPosition(Vec2(380, 50));
    _goodsView->addChild(_goodsList);
    _goodsView->addChild(makeLabel(u"花费", 24, kValueColour, Vec2(800, 185)));
    ui::Scale9Sprite* priceBox = makeBox("scale9_bg3.png", Size(180, 40), Vec2(870, 185));
    priceBox->setAnchorPoint(Vec2(0, 0.5f));
    _goodsView->addChild(priceBox);
    // The currency icon and price start as gold and 0; refreshDetail hides or changes them.
    _currencyIcon = makeIcon("gold.png", Vec2(875, 185));
    _goodsView->addChild(_currencyIcon, 1);
    _priceLabel = makeNumber("0", Vec2(935, 183));
    _goodsView->addChild(_priceLabel, 1);
    _buyButton = makeButton("std_btn_2x.png", "", "购买", 30);
    if (Label* text = _buyButton->getTitleRenderer()) text->setAdditionalKerning(5);
    _buyButton->setPosition(Vec2(1120, 185));
    _goodsView->addChild(_buyButton);

    // Bag view.
    _bagView = ui::Layout::create();
    _bagView->setContentSize(Size(kWidth, kHeight));
    // The bag view starts hidden; setViews swaps the two views.
    _bagView->setVisible(false);
    root->addChild(_bagView, 0);
    ui::Scale9Sprite* bagPanel = makeBox("scale9_bg3.png", Size(720, 560), Vec2(60, 50));
    bagPanel->setAnchorPoint(Vec2(0, 0));
    _bagView->addChild(bagPanel);
    _bagGrid = ui::ScrollView::create();
    _bagGrid->setDirection(ui::ScrollView::Direction::VERTICAL);
    _bagGrid->setContentSize(Size(700, 540));
    _bagGrid->setInnerContainerSize(Size(700, kBagInnerHeight));
    _bagGrid->setBounceEnabled(true);
    _bagGrid->setScrollBarEnabled(false);
    _bagGrid->setPosition(Vec2(70, 60));
    _bagView->addChild(_bagGrid);
    _bagFrames = Node::create();
    // Frames sit at z 0 and item buttons at z 1 on the same grid, so pictures cover their frames;
    // the selection frame joins later at z 10.
    _bagGrid->addChild(_bagFrames, 0);
    _bagItems = Node::create();
    _bagGrid->addChild(_bagItems, 1);
    _useButton = makeButton("std_btn_8x.png", "", "使    用", 30);
    if (Label* text = _useButton->getTitleRenderer()) text->setAdditionalKerning(5);
    _useButton->setPosition(Vec2(990, 185));
    _bagView->addChild(_useButton);

    // Detail area.
    ui::Scale9Sprite* detailFrame = makeBox("scale9_text_bg1.png", Size(380, 310), Vec2(990, 610));
    detailFrame->setAnchorPoint(Vec2(0.5f, 1));
    root->addChild(detailFrame);
    Sprite* nameStrip = createFrameSprite("text_bg2.png");
    nameStrip->setScale(2.0f, 1.2f);
    nameStrip->setPosition(Vec2(990, 570));
    root->addChild(nameStrip);
    _nameLabel = makeLabel(u"道具信息", 24, kValueColour, Vec2(990, 570));
    // Our name strip is a deep red-brown the brown name cannot be read on: a
    // pale rim carries it.
    _nameLabel->enableOutline(kNameRim, 2);
    root->addChild(_nameLabel, 1);
    _descriptionLabel = makeLabel(u"", 24, kSecondaryColour, Vec2(990, 530));
    // A 360 × 170 box anchored at its top lets long descriptions wrap downwards.
    _descriptionLabel->setDimensions(360, 170);
    _descriptionLabel->setAnchorPoint(Vec2(0.5f, 1));
    root->addChild(_descriptionLabel, 1);
    _privilegeButton = makeButton("std_btn_4x_deep.png", "", "会员特权", 30);
    // refreshDetail shows the privilege button only for items 1 to 4.
    _privilegeButton->setScale(0.75f);
    _privilegeButton->setPosition(Vec2(990, 340));
    root->addChild(_privilegeButton, 1);
    root->addChild(makeLabel(u"数量", 24, kValueColour, Vec2(800, 260)));
    root->addChild(makeBox("scale9_text_bg1.png", Size(120, 60), Vec2(1040, 260)));
    _amountLabel = makeNumber("1", Vec2(1040, 260));
    _amountLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    root->addChild(_amountLabel, 1);
    _decreaseButton = makeButton("button_decrease.png", "", "", 0);
    _decreaseButton->setPosition(Vec2(930, 260));
    root->addChild(_decreaseButton, 1);
    _increaseButton = makeButton("button_increase.png", "", "", 0);
    _increaseButton->setPosition(Vec2(1150, 260));
    root->addChild(_increaseButton, 1);
    Label* owned = makeLabel(u"拥有", 24, kValueColour, Vec2(800, 95));
    owned->setAnchorPoint(Vec2(0, 0.5f));
    root->addChild(owned);
    // Two balance boxes, silver at y 120 and gold at y 70, matching the icons and labels below.
    for (float y : {120.f, 70.f}) {
        ui::Scale9Sprite* balanceBox = makeBox("scale9_bg3.png", Size(300, 40), Vec2(870, y));
        balanceBox->setAnchorPoint(Vec2(0, 0.5f));
        root->addChild(balanceBox);
    }
    root->addChild(makeIcon("silver.png", Vec2(875, 120)), 1);
    _silverLabel = makeNumber("0", Vec2(935, 118));
    root->addChild(_silverLabel, 1);
    root->addChild(makeIcon("gold.png", Vec2(875, 70)), 1);
    _goldLabel = makeNumber("0", Vec2(935, 68));
    root->addChild(_goldLabel, 1);

    // The first build starts in category 1 with nothing selected, and the store tab is disabled
    // because its view is the one shown.
    _model.clearSelection();
    setWidgetEnabled(_storeTab, false);
    rebuildGoodsList();
}

void StorePanel::show(bool visible)
{
    // Every showing starts over in the goods view of category 1 with nothing selected. Hiding
    // changes nothing in the model.
    DelayInitLayer::show(visible);
    if (!visible) return;
    _model.clearSelection();
    setViews(false);
    _titleLabel->setString("商  店");
    rebuildGoodsList();
    animateCategoryButtons();
}

void StorePanel::setViews(bool bag)
{
    // The flag is stored even while nothing is built; only the widget part waits for the build.
    _bagShown = bag;
    if (!isBuilt()) return;
    _goodsView->setVisible(!bag);
    _bagView->setVisible(bag);
    // The tab of the view being shown is disabled and the other is enabled.
    setWidgetEnabled(_storeTab, bag);
    setWidgetEnabled(_bagTab, !bag);
}

void StorePanel::showBag(bool bag)
{
    setViews(bag);
    // Opening the bag clears the new-items flag; the category and selection stay.
    if (bag) _model.setBagHasNew(false);
    refreshDetail();
}

void StorePanel::showCategory(uint8_t category)
{
    // chooseCategory refuses values outside 1..5, and the cards then stay as they are; the goods
    // view is shown either way.
    if (_model.chooseCategory(category) && isBuilt()) rebuildGoodsList();
    setViews(false);
    refreshDetail();
}

ui::Button* StorePanel::getBagButton(uint16_t item) const
{
    // Bag buttons carry 1000 + item as their tag. The first match is returned, or null before the
    // build or when no button shows the item.
    if (!_bagItems) return nullptr;
    for (Node* child : _bagItems->getChildren())
        if (child->getTag() == 1000 + int(item)) return static_cast<ui::Button*>(child);
    return nullptr;
}

void StorePanel::rebuildGoodsList()
{
    if (!isBuilt()) return;
    // Old cards are dropped from both the list and _goodsCards before new ones are made.
    _goodsCards.clear();
    _goodsList->removeAllChildren();
    // Only the button of the current category is disabled; button i stands for category i + 1.
    for (int i = 0; i < StoreModel::kCategoryCount; ++i)
        setWidgetEnabled(_categoryButtons[i], i + 1 != _model.category());
    const int count = _model.goodsCount(_model.category());
    _goodsList->setInnerContainerSize(Size(400, 120.0f * count));
    // Cards are laid out from the top of at least 560 units, the list's visible height. With three
    // goods the height is 560 and the cards' centres sit at 500, 380 and 260.
    const float height = std::max(560.0f, 120.0f * count);
    for (int j = 0; j < count; ++j) {
        const tagStoreGoodsItem* goods = _model.goodsAt(_model.category(), j);
        const tagUniqueItemInfo* info =
            ItemManager::instance ? ItemManager::instance->findPropertyItem(goods->item) : nullptr;
        // The list ends at the first item the catalogue does not know.
        if (!info) break;
        ui::Button* card = createButton("scale9_bg1.png", "scale9_button_deep.png", "scale9_button_deep.png");
        card->setScale9Enabled(true);
        card->setContentSize(Size(400, 120));
        card->setPressedActionEnabled(true);
        card->setZoomScale(-0.02f);
        card->setPosition(Vec2(200, height - 120 * j - 60));
        // A card's tag is the bare item id, which refreshDetail compares with the selection and
        // onButton passes to selectGoods.
        card->setTag(goods->item);
        card->addTouchEventListener([this](Ref* sender, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::ENDED) onButton(sender);
        });
        Sprite* frame = createFrameSprite("item_frame.png");
        frame->setPosition(Vec2(60, 60));
        card->addChild(frame);
        Sprite* picture = createFrameSprite(ItemManager::getPropertyImageName(goods->item));
        picture->setPosition(Vec2(60, 60));
        card->addChild(picture, 1);
        Label* name = createWidgetLabel(info->itemName, 24);
        name->setTextColor(kValueColour);
        name->setAnchorPoint(Vec2(0, 0.5f));
        name->setPosition(Vec2(130, 90));
        card->addChild(name, 1);
        card->addChild(makeBox("scale9_bg3.png", Size(200, 40), Vec2(230, 40)));
        Sprite* currency = createFrameSprite(currencyFrame(goods->currency));
        currency->setScale(0.75f);
        currency->setAnchorPoint(Vec2(1, 0.5f));
        currency->setPosition(Vec2(190, 40));
        card->addChild(currency, 1);
        card->addChild(makeNumber(std::to_string(goods->price), Vec2(200, 38)), 1);
        // Sale states 0, 3 and 4 get a badge in the card's top-right corner; any other state gets
        // none.
        const char* badge = goods->saleStatus == 0 ? "sale_status_none.png"
            : goods->saleStatus == 3               ? "sale_status_discount.png"
            : goods->saleStatus == 4               ? "sale_status_soldout.png"
                                                   : nullptr;
        if (badge) {
            Sprite* mark = createFrameSprite(badge);
            mark->setAnchorPoint(Vec2(1, 1));
            mark->setPosition(Vec2(400, 120));
            card->addChild(mark, 2);
        }
        // Each card grows from a fifth of its size, later cards more slowly: card j takes 0.1 +
        // 0.15 j seconds, so the fourth card takes 0.55.
        card->setScale(0.2f);
        card->runAction(ScaleTo::create(0.1f + 0.15f * j, 1.0f));
        _goodsList->addChild(card);
        _goodsCards.push_back(card);
    }
    // The list returns to the top, and then the detail redraws against the new cards.
    _goodsList->jumpToTop();
    refreshDetail();
}

void StorePanel::animateCategoryButtons()
{
    for (int i = 0; i < StoreModel::kCategoryCount; ++i) {
        ui::Button* button = _categoryButtons[i];
        // Actions still running from an earlier showing are stopped, so every move restarts from y
        // -300.
        button->stopAllActions();
        button->setPosition(Vec2(130, -300));
        // Button i takes 0.2 + 0.25 i seconds, so the fifth button lands after 1.2 seconds.
        button->runAction(MoveTo::create(0.2f + 0.25f * i, Vec2(130, 450 - 80 * i)));
    }
}

void StorePanel::rebuildBagGrid()
{
    const std::vector<tagPropertyUserDataItem>& bag = _model.bag();
    // Beyond 48 entries the grid grows by rows of six, so every entry has a place.
    const int rows = std::max<int>(kBagRows, int((bag.size() + kBagColumns - 1) / kBagColumns));
    const float height = kBagInnerHeight + kBagPitch * (rows - kBagRows);
    _bagGrid->setInnerContainerSize(Size(700, height));
    // Frames are rebuilt on every call and fill every row, even past the last entry.
    _bagFrames->removeAllChildren();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kBagColumns; ++c) {
            Sprite* frame = createFrameSprite("item_frame.png");
            frame->setAnchorPoint(Vec2(0, 1));
            // Frames hang from their top-left corner, with row r starting r pitches below the top.
            frame->setPosition(Vec2(kBagPitch * c, height - kBagPitch * r));
            _bagFrames->addChild(frame);
        }
    }
    _bagItems->removeAllChildren();
    for (size_t i = 0; i < bag.size(); ++i) {
        // An entry without goods keeps its place empty.
        if (!_model.findGoods(bag[i].item)) continue;
        // The pictures are larger than the frames: each is fitted into the
        // middle of its own frame, its count on the picture's lower right.
        // An item the catalogue does not know, or without a picture of its
        // own, shows the unknown-item mark rather than a bare count.
        std::string pictureName = ItemManager::getPropertyImageName(bag[i].item);
        const bool known = ItemManager::instance && ItemManager::instance->findPropertyItem(bag[i].item);
        if (!known || !SpriteFrameCache::getInstance()->getSpriteFrameByName(getFrameName(pictureName)))
            pictureName = kUnknownItemFrame;
        ui::Button* button = createButton(pictureName, "", "");
        const Size picture = button->getContentSize();
        // Only pictures wider than 84 units shrink. A 120-unit picture gets 84 / 120 = 0.7, a
        // 60-unit one stays at 1, and a zero width also keeps 1.
        const float scale = picture.width > 0 ? std::min(1.0f, kBagPictureSide / picture.width) : 1.0f;
        button->setScale(scale);
        // Entry i is centred on frame i, in row i / 6 and column i % 6; entry 7, for example, sits
        // at x 120 + 50 = 170 and y height − 120 − 50.
        button->setPosition(Vec2(kBagPitch * float(i % kBagColumns) + kBagFrameSide / 2,
                                 height - kBagPitch * float(i / kBagColumns) - kBagFrameSide / 2));
        // onButton subtracts the 1000 offset to find the item, and getBagButton adds it to find
        // the button.
        button->setTag(1000 + bag[i].item);
        button->addTouchEventListener([this](Ref* sender, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::ENDED) onButton(sender);
        });
        Label* count = numberLabel(std::to_string(bag[i].count));
        count->setAnchorPoint(Vec2(1, 0));
        // Dividing by the picture's scale cancels it. At scale 0.7 the count gets 0.6 / 0.7, about
        // 0.86, and shows at 0.6 on screen; the 4-unit inset is scaled the same way.
        count->setScale(kBagCountScale / scale);
        count->setPosition(Vec2(picture.width - 4 / scale, 4 / scale));
        button->addChild(count, 1);
        _bagItems->addChild(button);
    }
}

void StorePanel::refreshDetail()
{
    if (!isBuilt()) return;
    // The mark follows the model's flag on every redraw.
    _newItemsMark->setVisible(_model.bagHasNew());
    if (_bagShown) {
        _titleLabel->setString("包  裹");
        // In the bag view, every redraw rebuilds the whole grid from the model's bag.
        rebuildBagGrid();
    } else {
        _titleLabel->setString("商  店");
    }
    // The selected goods' card is disabled and every other card is enabled.
    for (ui::Button* card : _goodsCards) setWidgetEnabled(card, card->getTag() != _model.selectedItem());
    uint32_t gold = 0, silver = 0;
    // Without a player record, both balances draw as 0 and feed the price colour as 0.
    if (CGlobalUserInfo::instance) {
        gold = CGlobalUserInfo::instance->user().gold;
        silver = CGlobalUserInfo::instance->user().silver;
    }
    _silverLabel->setString(std::to_string(silver));
    _goldLabel->setString(std::to_string(gold));

    const uint16_t item = _model.selectedItem();
    if (item != 0) {
        const tagUniqueItemInfo* info = ItemManager::instance ? ItemManager::instance->findPropertyItem(item) : nullptr;
        _nameLabel->setString(info ? info->itemName : "");
        _descriptionLabel->setString(info ? info->description : "");
        // The selection frame is drawn only in the bag view, over the selected item's button. It
        // is created once and then only moved.
        ui::Button* bagButton = _bagShown ? getBagButton(item) : nullptr;
        if (bagButton) {
            if (!_selectionFrame) {
                _selectionFrame = createFrameSprite("selected_frame.png");
                _bagGrid->addChild(_selectionFrame, 10);
            }
            _selectionFrame->setPosition(bagButton->getPosition());
            _selectionFrame->setVisible(true);
        } else if (_selectionFrame) {
            _selectionFrame->setVisible(false);
        }
        // A goods list that arrived after the selection may no longer hold the item.
        const tagStoreGoodsItem* goods = _bagShown ? nullptr : _model.findGoods(item);
        _currencyIcon->setVisible(goods != nullptr);
        _priceLabel->setVisible(goods != nullptr);
        if (goods) {
            _currencyIcon->setSpriteFrame(getFrameName(currencyFrame(goods->currency)));
            _priceLabel->setString(std::to_string(StoreModel::totalPrice(*goods, _model.amount())));
            _priceLabel->setColor(StoreModel::priceUnaffordable(*goods, _model.amount(), gold, silver) ? kPriceRed
                                                                                                       : kPriceWhite);
        }
        // Goods used one at a time force the amount back to 1 before the amount label is drawn.
        if (_model.useKind() == 1) _model.setAmount(1);
        // The use button is a child of the bag view, so it can appear only there, and only for an
        // item usable in the store.
        _useButton->setVisible(_model.useKind() != 0);
    } else {
        _currencyIcon->setVisible(false);
        _priceLabel->setVisible(false);
        _useButton->setVisible(false);
        if (_selectionFrame) _selectionFrame->setVisible(false);
        _nameLabel->setString("");
        _descriptionLabel->setString(toUtf8String(_bagShown ? kBagPrompt : kGoodsPrompt));
    }
    _amountLabel->setString(std::to_string(_model.amount()));
    // Only items 1 to 4 get the privilege button.
    _privilegeButton->setVisible(item >= 1 && item <= 4);
}

void StorePanel::onButton(Ref* sender)
{
    // Every press plays the sound first, even that of a card ignored below.
    playSoundEffect(kButtonSound);
    auto* button = static_cast<ui::Button*>(sender);
    if (button == _closeButton) {
        show(false);
    } else if (button == _storeTab) {
        setViews(false);
        // Switching tabs drops the selection; the store tab also rebuilds the cards and replays
        // the category animation.
        _model.clearSelection();
        _titleLabel->setString("商  店");
        rebuildGoodsList();
        animateCategoryButtons();
    } else if (button == _bagTab) {
        setViews(true);
        _model.clearSelection();
        _model.setBagHasNew(false);
        refreshDetail();
    } else if (button == _increaseButton) {
        if (_model.increaseAmount()) refreshDetail();
    } else if (button == _decreaseButton) {
        if (_model.decreaseAmount()) refreshDetail();
    } else if (button == _privilegeButton) {
        const uint16_t item = _model.selectedItem();
        // Items 1 and 2 open privilege page 5, and items 3 and 4 open page 6.
        if (introductionOpener && item >= 1 && item <= 4) introductionOpener(item <= 2 ? 5 : 6);
    } else if (button == _buyButton) {
        onBuy();
    } else if (button == _useButton) {
        onUse();
    } else if (std::find(_goodsCards.begin(), _goodsCards.end(), button) != _goodsCards.end()) {
        // Told apart by where they sit, so no item id can pass for the other kind.
        if (_bagShown) return;
        _model.selectGoods(uint16_t(button->getTag()));
        refreshDetail();
    } else if (_bagItems && button->getParent() == _bagItems) {
        if (!_bagShown) return;
        // The bag button's tag less 1000 is the item.
        _model.selectBagItem(uint16_t(button->getTag() - 1000));
        refreshDetail();
    } else {
        // What is left can only be a category button: button i chooses category i + 1 and rebuilds
        // the cards.
        for (int i = 0; i < StoreModel::kCategoryCount; ++i) {
            if (button != _categoryButtons[i]) continue;
            _model.chooseCategory(uint8_t(i + 1));
            rebuildGoodsList();
        }
    }
}

void StorePanel::queueMessageBox(const std::u16string& text)
{
    // One-button message boxes wait in the popup queue.
    queuePopup(PopupMessage::create(u"消息", text, 1, 30));
}

void StorePanel::ask(const std::u16string& title, const std::function<void()>& onYes)
{
    // The confirmation has two buttons and is added straight onto the panel at kMessageBoxZ rather
    // than queued; onYes runs only on the yes result.
    PopupMessage* box = PopupMessage::create(title, u"您确定要购买吗？", 2, 20);
    if (!box) return;
    box->setCallback([onYes](int result) {
        if (result == PopupLayer::kResultYes) onYes();
    });
    addChild(box, kMessageBoxZ);
}

void StorePanel::onBuy()
{
    uint32_t gold = 0, silver = 0;
    // Without a player record the balances count as 0, and checkBuy judges them as such.
    if (CGlobalUserInfo::instance) {
        gold = CGlobalUserInfo::instance->user().gold;
        silver = CGlobalUserInfo::instance->user().silver;
    }
    switch (_model.checkBuy(gold, silver)) {
    case StoreModel::BuyStep::nothing: return;
    case StoreModel::BuyStep::notOnSale: queueMessageBox(u"暂不能购买此道具！"); return;
    case StoreModel::BuyStep::goldShort: queueMessageBox(u"对不起，您的元宝余额不足，不能购买！"); return;
    case StoreModel::BuyStep::silverShort: toast(u"对不起，您的银两余额不足，不能购买！"); return;
    case StoreModel::BuyStep::orderPayment: {
        // The goods record is copied now, so the order sent on yes is for the goods clicked even
        // if the list changes meanwhile.
        const tagStoreGoodsItem goods = *_model.findGoods(_model.selectedItem());
        ask(u"购买元宝", [this, goods] { sendPaymentOrder(goods); });
        return;
    }
    case StoreModel::BuyStep::confirm:
        // The item and amount are read when yes is pressed, not when buy was pressed.
        ask(u"购买道具", [this] { sendBuyRequest(_model.selectedItem(), uint16_t(_model.amount())); });
        return;
    }
}

void StorePanel::onUse()
{
    const StoreModel::UseDecision decision = _model.checkUse();
    switch (decision.step) {
    case StoreModel::UseStep::nothing: return;
    case StoreModel::UseStep::usedUp: toast(u"该道具已经使用完了！"); return;
    // A clamped amount only redraws its label; nothing is sent until use is pressed again.
    case StoreModel::UseStep::amountClamped: _amountLabel->setString(std::to_string(_model.amount())); return;
    case StoreModel::UseStep::rename: openRenamePopup(); return;
    case StoreModel::UseStep::send: break;
    }
    tagStoreUseRequest request{};
    const std::optional<uint32_t> signedIn = ownUserId();
    // Without a signed-in user id, the use request is dropped.
    if (!signedIn) return;
    request.userId = *signedIn;
    request.item = _model.selectedItem();
    // The count is the one checkUse decided, not the amount read again.
    request.count = decision.count;
    sendRequest(storemain::kStore, StoreSub::Use, &request, sizeof request);
}

void StorePanel::openRenamePopup()
{
    PopupStringEdit* popup = PopupStringEdit::create(u"请输入新的游戏名", 10, false);
    if (!popup) return;
    // Only an OK result forwards the text, which onGameNameEntered then checks and sends.
    popup->setCallback([this, popup](int result) {
        if (result == PopupLayer::kResultOk) onGameNameEntered(result, popup->getText());
    });
    queuePopup(popup);
}
