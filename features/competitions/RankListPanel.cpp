/*
 * Shows a rankings panel: a scrolling column of eleven rank-type buttons, the ranked players of
 * the chosen type, and a row with the player's own figures. Widgets are created lazily in initUI,
 * so most entry points first check isBuilt. Pressing a type button marks it, asks for ranks 1 to
 * 50 and refreshes the own row. The reply reaches onRankMessage, which refills the
 * UserRankListControl, while the sub 201 reply fills the per-type ranks in _own. Custom-face
 * notifications from ResourceManager reach the list's avatars only while the panel is built and
 * visible.
 */
#include "features/competitions/RankListPanel.h"
#include "features/competitions/CompetitionPanelFrame.h"

#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "common/IPlazaRequester.h"
#include "common/ResourceManager.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/actions/MoveTo.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/base/Touch.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollView.h"
#include "features/competitions/UserRankListControl.h"
#include "widgets/WidgetParts.h"

#include <cstddef>
#include <cstring>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

#pragma pack(push, 1)
// Request body for the list query. Packing keeps it at the nine bytes the static_asserts check,
// the same layout onRankMessage uses to read the reply header.
struct RankListRequest {
    uint8_t type;
    uint32_t firstRank;
    uint32_t lastRank;
};
#pragma pack(pop)
static_assert(sizeof(RankListRequest) == 9, "RankListRequest is 9 bytes on the wire");
static_assert(offsetof(RankListRequest, firstRank) == 1, "first rank at 1");
static_assert(offsetof(RankListRequest, lastRank) == 5, "last rank at 5");

const Color3B kRankPanelBrown(108, 49, 10);
constexpr uint16_t kRankButtonSound = 8;

// A widget label tinted with the panel's brown unless another colour is given; alpha is always
// opaque.
Label* rankPanelLabel(const std::string& text, float size, const Color3B& colour = kRankPanelBrown)
{
    Label* label = createWidgetLabel(text, size);
    label->setTextColor(Color4B(colour.r, colour.g, colour.b, 255));
    return label;
}

} // namespace

RankListPanel::RankListPanel()
{
    // Paired with removal in the destructor, so ResourceManager holds no pointer to the panel past
    // its lifetime.
    ResourceManager::getInstance()->addCustomFaceObserver(this);
}

RankListPanel::~RankListPanel()
{
    ResourceManager::getInstance()->removeCustomFaceObserver(this);
}

void RankListPanel::onCustomFaceArrived(uint32_t userId, uint32_t version, bool)
{
    // _list exists only after initUI, hence the isBuilt check. updateAvatar ignores its middle
    // argument, so 0 is passed.
    if (isBuilt() && isVisible()) _list->updateAvatar(userId, 0, version);
}

Button* RankListPanel::wireRankButton(Button* button)
{
    // Only ENDED counts, so a press that is cancelled or still moving does nothing. Every rank
    // button funnels into onButton, which tells them apart by pointer.
    button->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::ENDED) onButton(sender);
    });
    return button;
}

const ranking::RankTypeInfo& RankListPanel::typeInfo(uint8_t type)
{
    auto found = _types.find(type);
    // An unknown type gets a blank entry inserted, so the returned reference stays valid. A type
    // missing from the CSV then shows empty title and description text.
    if (found == _types.end()) found = _types.emplace(type, ranking::RankTypeInfo{type, "", ""}).first;
    return found->second;
}

void RankListPanel::initUI()
{
    setPanelSize(Size(1280, 720));
    const float left = panelLeft(), bottom = panelBottom();
    auto at = [left, bottom](float x, float y) { return Vec2(left + x, bottom + y); };
    // The frame's close callback goes through onButton with _closeButton, so it gets the same
    // sound and close path as a tap on the button.
    PanelChrome chrome = CompetitionPanelFrame::chrome(*this, *this, "排行榜", [this] { onButton(_closeButton); });
    chrome.ornament = Ornament::Hanging;
    _closeButton = buildChrome(chrome).close;

    Scale9Sprite* listBack = createFrameScale9("scale9_panel_bg3.png");
    listBack->setContentSize(Size(780, 480));
    listBack->setAnchorPoint(Vec2(0, 0));
    listBack->setPosition(at(410, 140));
    addChild(listBack);
    Sprite* watermark = createFrameSprite("rank_list_bg.png");
    watermark->setOpacity(50);
    watermark->setPosition(at(800, 360));
    addChild(watermark);
    _helpButton = wireRankButton(createButton("std_button_help.png", "std_button_help.png", ""));
    _helpButton->setPressedActionEnabled(true);
    _helpButton->setZoomScale(-0.1f);
    _helpButton->setPosition(at(1125, 70));
    addChild(_helpButton, 3);
    _description = rankPanelLabel("", 20);
    _description->setAnchorPoint(Vec2(0, 0.5f));
    _description->setPosition(at(410, 60));
    addChild(_description, 2);
    Label* mine = rankPanelLabel("我的数据", 20);
    mine->setAnchorPoint(Vec2(0, 0.5f));
    mine->setPosition(at(410, 100));
    addChild(mine, 2);
    Sprite* valueBack = createFrameSprite("user_score_bg.png");
    valueBack->setScaleX(1.25f);
    valueBack->setAnchorPoint(Vec2(0, 0.5f));
    valueBack->setPosition(at(560, 100));
    addChild(valueBack, 2);
    _myIcon = createFrameSprite("blank.png");
    _myIcon->setPosition(at(560, 100));
    addChild(_myIcon, 2);
    // Falls back to a plain brown label when the bitmap font yields null.
    _myValue = Label::createWithBMFont("num.fnt", "");
    if (!_myValue) _myValue = rankPanelLabel("", 20);
    _myValue->setScale(0.65f);
    _myValue->setPosition(at(640, 100));
    addChild(_myValue, 2);
    _myPicture = createFrameSprite("blank.png");
    _myPicture->setPosition(at(780, 100));
    addChild(_myPicture, 2);

    // Fills _types before the buttons read their titles. If loading fails, the map stays as it was
    // and typeInfo inserts blank entries.
    ranking::loadRankTypes(_types);
    Scale9Sprite* typesBack = createFrameScale9("scale9_bg1.png");
    typesBack->setContentSize(Size(320, 585));
    typesBack->setAnchorPoint(Vec2(0, 0));
    typesBack->setPosition(at(70, 40));
    addChild(typesBack);
    ScrollView* types = ScrollView::create();
    types->setDirection(ScrollView::Direction::VERTICAL);
    types->setBounceEnabled(true);
    types->setScrollBarEnabled(false);
    types->setContentSize(Size(320, 545));
    types->setInnerContainerSize(Size(320, 880));
    types->setAnchorPoint(Vec2(0, 0));
    types->setPosition(at(70, 60));
    addChild(types, 1);
    // Buttons sit in the 880-tall inner container at y = 840 - 80i, so type 0 is at 840 near the
    // top and type 10 at 40 near the bottom. animateTypeButtons moves them back to these same
    // spots.
    for (int i = 0; i < kTypeCount; ++i) {
        Button* button = wireRankButton(createButton("std_btn_6x_light.png", "std_btn_6x.png", "std_btn_6x.png"));
        button->setTag(i);
        button->setAnchorPoint(Vec2(0, 0.5f));
        button->setPosition(Vec2(20, 840 - 80.0f * i));
        button->setTitleFontName(kWidgetFont);
        button->setTitleFontSize(24);
        button->setTitleColor(kRankPanelBrown);
        button->setTitleText(typeInfo(uint8_t(i)).name);
        types->addChild(button);
        _typeButtons[i] = button;
    }
    types->jumpToTop();
    // Type 0 looks chosen while _currentRankType stays kNoRankType, which myData draws like the
    // score types. No list is requested until a button is pressed.
    markTypeButton(0, true);
    _description->setString(typeInfo(0).description);

    _list = UserRankListControl::create();
    _list->setDirection(ScrollView::Direction::VERTICAL);
    _list->setBounceEnabled(true);
    _list->setContentSize(Size(740, 440));
    _list->setAnchorPoint(Vec2(0, 0));
    _list->setPosition(at(430, 160));
    // Picking a row ends in onRowSelected, which asks for that player's profile.
    _list->addEventListener([this](Ref*, ListView::EventType type) {
        if (type == ListView::EventType::ON_SELECTED_ITEM_END) onRowSelected();
    });
    addChild(_list, 2);
    refreshMyData();
}

void RankListPanel::markTypeButton(int type, bool chosen)
{
    // The chosen button is the dark one: its title turns light to stay legible.
    _typeButtons[type]->setEnabled(!chosen);
    _typeButtons[type]->setTitleColor(chosen ? Color3B(255, 236, 196) : kRankPanelBrown);
}

void RankListPanel::show(bool visible)
{
    DelayInitLayer::show(visible);
    // Nothing more is needed when hiding or before the build. Each showing reloads the own figures
    // and replays the button slide-in.
    if (!visible || !isBuilt()) return;
    refreshMyData();
    animateTypeButtons();
}

void RankListPanel::animateTypeButtons()
{
    for (int i = 0; i < kTypeCount; ++i) {
        Button* button = _typeButtons[i];
        // stopAllActions first keeps a quick re-show from stacking moves. Each button then jumps
        // below the view to y = -300 and slides back, taking 0.3 s for type 0 up to 1.3 s for type
        // 10, so the buttons arrive one after another.
        button->stopAllActions();
        button->setPosition(Vec2(20, -300));
        button->runAction(MoveTo::create(0.3f + 0.1f * i, Vec2(20, 840 - 80.0f * i)));
    }
}

void RankListPanel::onButton(Ref* sender)
{
    // The sound plays even when the panel is not built and the press is otherwise ignored.
    playSoundEffect(kRankButtonSound);
    if (!isBuilt()) return;
    IPlazaRequester* plaza = getRequester();
    if (sender == _closeButton) {
        CompetitionPanelFrame::close(*this, *this);
        return;
    }
    if (sender == _helpButton) {
        if (plaza) plaza->showIntroductionPage(7);
        return;
    }
    for (int i = 0; i < kTypeCount; ++i) {
        if (sender != _typeButtons[i]) continue;
        // Every button is re-marked so only the pressed one is disabled. The type is stored before
        // refreshMyData so the own row matches the new selection.
        for (int j = 0; j < kTypeCount; ++j) markTypeButton(j, j == i);
        _currentRankType = uint8_t(i);
        queryRankList(uint8_t(i));
        _description->setString(typeInfo(uint8_t(i)).description);
        refreshMyData();
        return;
    }
}

void RankListPanel::onRowSelected()
{
    const int index = int(_list->getCurSelectedIndex());
    // getItem returns null for any index outside the stored rows, and then no profile is asked
    // for.
    const tagUserRankItem* row = _list->getItem(index);
    if (!row) return;
    if (IPlazaRequester* plaza = getRequester()) plaza->queryUserInfo(row->userId);
}

void RankListPanel::refreshMyData()
{
    if (!isBuilt()) return;
    // Score, dan and silver are read from the global user on every refresh. The per-type ranks in
    // myRank are kept from the last sub 201 reply.
    if (CGlobalUserInfo::instance) {
        const tagGlobalUserData& user = CGlobalUserInfo::instance->user();
        _own.score = int32_t(user.trophies);
        _own.dan = user.dan;
        _own.silver = user.silver;
    }
    // Example: with type 5 the row shows silver.png and myRank[1]; with kNoRankType it shows the
    // trophy score and the dan picture.
    const ranking::MyData data = ranking::myData(_currentRankType, _own);
    _myIcon->setSpriteFrame(getFrameName(data.icon));
    _myIcon->setScale(0.75f);
    _myValue->setString(data.value);
    _myPicture->setSpriteFrame(getFrameName(data.picture));
}

bool RankListPanel::onRankMessage(uint16_t sub, const uint8_t* data, uint16_t size)
{
    if (sub == ranking::kSubList) {
        // The reply is a nine-byte header (type, first rank, last rank) followed by 71-byte rows.
        // A body of 9 + 50 * 71 = 3559 bytes gives 50 rows; leftover bytes short of a full row are
        // dropped by the division.
        if (size < ranking::kListHeader) return false;
        const size_t rows = (size - ranking::kListHeader) / sizeof(tagUserRankItem);
        // A reply with a header but no rows is accepted and leaves the current list untouched.
        if (rows == 0) return true;
        uint32_t first, last;
        // memcpy reads the 32-bit ranks at offsets 1 and 5 in host byte order, with no alignment
        // needed.
        std::memcpy(&first, data + 1, sizeof first);
        std::memcpy(&last, data + 5, sizeof last);
        if (!isBuilt()) {
            // Showing and then hiding runs the lazy build, so _list and the labels exist before
            // the list is filled.
            show(true);
            show(false);
        }
        _list->clearItems();
        // rankType must be set before addItem, because each row takes its value, icon and badge
        // from it.
        _list->rankType = data[0];
        // Rows count only when they are exactly the ranks the reply names.
        if (uint64_t(last) - uint64_t(first) + 1 == rows && last >= first) {
            // With first 1 and last 50, exactly 50 rows are added; with 49 rows the list stays
            // cleared. Computing in 64 bits keeps last - first + 1 from wrapping.
            for (size_t i = 0; i < rows; ++i) {
                tagUserRankItem row;
                std::memcpy(&row, data + ranking::kListHeader + i * sizeof row, sizeof row);
                _list->addItem(row);
            }
        }
        refreshMyData();
        return true;
    }
    if (sub == ranking::kSubMine) {
        // The body must be exactly 28 bytes: seven 32-bit ranks copied straight into myRank in the
        // order of types 3, 5, 6, 7, 8, 9, 10.
        if (size != ranking::kMyRankSize) return false;
        std::memcpy(_own.myRank, data, ranking::kMyRankSize);
        refreshMyData();
        return true;
    }
    // Other sub-commands are accepted and ignored.
    return true;
}

void RankListPanel::queryMyRank()
{
    sendOwnIdRequest(ranking::kMain, ranking::kSubMine);
}

void RankListPanel::queryRankList(uint8_t type)
{
    // Types above kLastRankType, kNoRankType among them, send nothing.
    if (type > kLastRankType) return;
    const RankListRequest request{type, 1, 50};
    sendRequest(ranking::kMain, ranking::kSubList, &request, sizeof request);
}
