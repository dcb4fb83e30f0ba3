// The tournament panel's screen: the frame and the home page with its six
// type cards, the list page with its detail pane and players window, the
// bracket page with its guessing window, and what their controls do.

#include "features/competitions/MatchPanel.h"

#include "common/BoundedText.h"
#include "common/CGlobalUserInfo.h"
#include "common/CSVParser.h"
#include "common/DesignSpace.h"
#include "common/ResourceManager.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/actions/MoveTo.h"
#include "engine/2d/actions/RepeatForever.h"
#include "engine/2d/actions/ScaleTo.h"
#include "engine/2d/actions/Sequence.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/base/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"
#include "engine/ui/UIText.h"
#include "features/competitions/CompetitionCatalogue.h"
#include "features/competitions/CompetitionPanelFrame.h"
#include "features/competitions/MatchListControl.h"
#include "features/competitions/MatchRules.h"
#include "widgets/AboveLayer.h"
#include "widgets/ButtonEx.h"
#include "widgets/FrameAnimation.h"
#include "widgets/TextListControl.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetParts.h"
#include "widgets/tagTextItem.h"

#include <string>

using namespace cocos2d;

namespace {

// Builds and drives the tournament panel: a framed home page of six type cards, a list page with a
// rules list, three match lists, a detail pane and a players window, and a bracket page with a
// guessing window. initUI builds every part once, then the pages are switched by showPage, which
// hides all five layers before showing the one asked for. refreshMatchDetail reads the selected
// match from _model and redraws the detail buttons, labels, player list, bracket and guessing
// controls from it. Every button wired through wireButton reaches onButton, which finds the
// pressed control by comparing the sender with the stored widget pointers. The detail pane and
// players window live inside the list page, and the guessing window lives inside the bracket page,
// so those pages must be built first.
constexpr unsigned kMatchAtlas = 11;
constexpr uint16_t kClickSound = 8;
// The panel frame size. initUI centres the frame on x = 640, so _left is 640 - 1280 / 2 = 0 and
// _right is 1280.
constexpr float kFrameWidth = 1280;
constexpr float kFrameHeight = 720;
const Color4B kTitleBrown(118, 74, 44, 255);
const Color4B kHeadingBrown(108, 49, 10, 255);
const Color4B kInfoBrown(141, 93, 44, 255);
// Left-side colour for the guessing window's numbers; side 0 uses this and side 1 uses kRightBlue.
const Color4B kLeftRed(255, 50, 50, 255);
const Color4B kRightBlue(33, 130, 255, 255);

// The look of one home-page type card. The picture is used for all three button states, and the
// caption is a separate sprite set 60 units below the card's centre.
struct TypeCardLook {
    const char* picture;
    const char* caption;
};
// Entry i is card i. Its column is i % 3, and entries 0 to 2 form the upper row. onButton matches
// a press by this index, so the order must agree with the card constants it switches on.
const TypeCardLook kTypeCards[6] = {
    {"match_type_championship.png", "match_type_championship_text.png"},
    {"match_type_blitz.png", "match_type_blitz_text.png"},
    {"match_type_puzzle.png", "match_type_puzzle_text.png"},
    {"match_type_challenge.png", "match_type_challenge_text.png"},
    {"match_type_exchange.png", "match_type_exchange_text.png"},
    {"match_type_custom.png", "match_type_custom_text.png"},
};
// Entry i becomes the title of _detailButtons[i], so the order must follow the button index
// constants used with that array.
const char16_t* const kDetailTitles[5] = {u"报  名", u"进入赛场", u"棋  谱", u"比赛详情", u"选  手"};
// Entry i titles group tab i, and pressing that tab calls chooseGroupTab(i). The last entry is the
// final group.
const char16_t* const kGroupTitles[5] = {u"青龙组", u"白虎组", u"朱雀组", u"玄武组", u"决赛"};

// Converts the UTF-16 text to UTF-8 for the widget label, then applies the colour as a text
// colour.
Label* matchLabel(const std::u16string& text, float size, const Color4B& colour)
{
    Label* label = createWidgetLabel(toUtf8String(text), size);
    label->setTextColor(colour);
    return label;
}

// Tries the bitmap digit font first. If that creation returns null, it falls back to a plain
// widget label of size 20, so callers still get a label to place.
Label* matchNumber(const std::string& text)
{
    Label* label = Label::createWithBMFont("num.fnt", text);
    return label ? label : createWidgetLabel(text, 20);
}

// A cap-inset box is tried only when insetRatio is above zero. If that is zero, or the inset
// creation returns null, the plain frame box is used instead. The box is returned without a
// parent, so the caller adds it.
ui::Scale9Sprite* matchBox(const std::string& frame, const Size& size, const Vec2& at, const Vec2& anchor,
                           float insetRatio = 0)
{
    ui::Scale9Sprite* box = nullptr;
    if (insetRatio > 0) box = createScale9SpriteWithInsets(centeredCapInsets(frame, insetRatio), frame);
    if (!box) box = createFrameScale9(frame);
    box->setContentSize(size);
    box->setAnchorPoint(anchor);
    box->setPosition(at);
    return box;
}

// Layers start hidden and anchored at their bottom-left corner. Only showPage, refreshMatchDetail
// or a button press makes them visible.
AboveLayer* matchLayer(const Size& size, const Vec2& at)
{
    AboveLayer* layer = AboveLayer::create();
    layer->setContentSize(size);
    layer->setAnchorPoint(Vec2(0, 0));
    layer->setPosition(at);
    layer->setVisible(false);
    return layer;
}

// The detail labels mix cocos Labels with one ui::Text (the wrapping description), so both kinds
// are tried. A node of any other type is left unchanged.
void setNodeText(Node* node, const std::u16string& text)
{
    if (auto* label = dynamic_cast<Label*>(node)) {
        label->setString(toUtf8String(text));
    } else if (auto* widget = dynamic_cast<ui::Text*>(node)) {
        widget->setString(toUtf8String(text));
    }
}

} // namespace

// Every touch phase is forwarded, and onButton ignores all but ENDED. The same button is returned
// so creation and wiring fit in one expression.
ui::Button* MatchPanel::wireButton(ui::Button* button)
{
    button->addTouchEventListener([this](Ref* sender, ui::Widget::TouchEventType type) { onButton(sender, type); });
    return button;
}

// Builds the whole screen once, then shows the home page.
void MatchPanel::initUI()
{
    ResourceManager::getInstance()->loadAtlas(kMatchAtlas);
    setPanelSize(Size(kFrameWidth, kFrameHeight));
    // Frame edges in panel coordinates. With a 1280 by 720 frame, _left = 0, _right = 1280, and
    // _top and _bottom lie 360 above and below designCenterY.
    _left = 640 - kFrameWidth / 2;
    _right = 640 + kFrameWidth / 2;
    _top = designCenterY + kFrameHeight / 2;
    _bottom = designCenterY - kFrameHeight / 2;

    // The order matters: buildDetailPane and buildPlayersWindow add to _listPage, and
    // buildGuessingWindow adds to _bracketPage, so each page must exist before its children are
    // built.
    buildFrame();
    buildHomePage();
    buildListPage();
    buildDetailPane();
    buildPlayersWindow();
    buildBracketPage();
    buildGuessingWindow();
    // Leaves only the home cards showing, with both back buttons hidden.
    showPage(kHomePage);
}

// Builds the panel chrome, the lower decorative band and the two back buttons.
void MatchPanel::buildFrame()
{
    PanelChrome chrome;
    chrome.title = toUtf8String(u"青枰赛事");
    chrome.titleColour = kTitleBrown;
    chrome.ornament = Ornament::Hanging;
    chrome.insetFrame = true;
    // The close button goes through onButton, so it takes the same path as a press: back to the
    // home page, then the plaza switches to no panel.
    chrome.onClose = [this] { onButton(_closeButton, ui::Widget::TouchEventType::ENDED); };
    chrome.outside = OutsideTouch::Calls;
    // A touch outside the frame closes the panel through CompetitionPanelFrame rather than through
    // onButton.
    chrome.onOutsideTouch = [this] { CompetitionPanelFrame::close(*this, *this); };
    const PanelChromeNodes nodes = buildChrome(chrome);
    _titleLabel = nodes.title;
    _closeButton = nodes.close;
    // Two copies of the same band meet at x = _left + 640. Side 0 is anchored at its right edge,
    // and side 1 is anchored at its left edge and flipped, so together they form one mirrored
    // band.
    for (int side = 0; side < 2; ++side) {
        Sprite* band = createFrameSprite("panel_bg1.png");
        band->setScale(1.98f);
        band->setAnchorPoint(side == 0 ? Vec2(1, 0) : Vec2(0, 0));
        band->setFlippedX(side == 1);
        band->setPosition(Vec2(_left + 640, _bottom + 24));
        band->setName("LowerBand");
        addChild(band, 0);
    }
    // Both back buttons share one spot. showPage shows the list back button on the list page and
    // the bracket back button on the bracket page, so they never show together there.
    _bracketBackButton = wireButton(createButton("std_button_back.png", "", ""));
    _listBackButton = wireButton(createButton("std_button_back.png", "", ""));
    for (ui::Button* back : {_bracketBackButton, _listBackButton}) {
        back->setPressedActionEnabled(true);
        back->setPosition(Vec2(_left + 85, _top - 120));
        back->setVisible(false);
        addChild(back, 5);
    }
}

// The cards are added straight to the panel at z 0, below the pages added at z 2, whose background
// boxes cover them when a page is shown.
void MatchPanel::buildHomePage()
{
    for (int i = 0; i < 6; ++i) {
        ButtonEx* card = createButtonEx(kTypeCards[i].picture, kTypeCards[i].picture, kTypeCards[i].picture);
        card->setPressedActionEnabled(true);
        card->setZoomScale(0.05f);
        Sprite* caption = createFrameSprite(kTypeCards[i].caption);
        caption->setPosition(Vec2(0, -60));
        card->addContent(caption);
        // Example: card 4 sits in column 1 of the lower row, at x = 280 + 360 = 640 and y =
        // designCenterY - 170. animateTypeButtons recomputes the same targets.
        card->setPosition(Vec2(280 + 360 * (i % 3), i < 3 ? designCenterY + 120 : designCenterY - 170));
        wireButton(card);
        addChild(card, 0);
        // Stored so animateTypeButtons can slide the cards and onButton can tell which card was
        // pressed.
        _typeCards[size_t(i)] = card;
    }
}

// Builds the list page. Its children use coordinates relative to the page, whose origin is the
// frame's bottom-left corner (_left, _bottom).
void MatchPanel::buildListPage()
{
    _listPage = matchLayer(Size(kFrameWidth, kFrameHeight), Vec2(_left, _bottom));
    addChild(_listPage, 2);
    _listPage->addChild(matchBox("scale9_bg1.png", Size(1200, 620), Vec2(40, 20), Vec2(0, 0)), 0);
    _listPage->addChild(matchBox("scale9_text_bg1.png", Size(440, 520), Vec2(70, 40), Vec2(0, 0)), 0);
    // The title strip centred at (290, 590). The detail pane sits at the page origin and puts its
    // own strip and the match name at the same point.
    _listPage->addChild(matchBox("scale9_text_bg3.png", Size(340, 50), Vec2(290, 590), Vec2(0.5f, 0.5f), 0.005f), 0);
    _listPage->addChild(matchBox("scale9_panel_bg5.png", Size(680, 570), Vec2(530, 40), Vec2(0, 0)), 0);

    // The three lists are identical and share one place on the right-hand panel. showPage shows
    // only the list that listOfType returns for the model's type.
    for (MatchListControl** list : {&_championshipList, &_blitzList, &_customList}) {
        MatchListControl* made = MatchListControl::create();
        made->setDirection(ui::ScrollView::Direction::VERTICAL);
        made->setBounceEnabled(true);
        made->setScrollBarEnabled(false);
        made->setContentSize(Size(640, 520));
        made->setAnchorPoint(Vec2(0, 0));
        made->setPosition(Vec2(550, 60));
        // Selection events are passed on with the event type as an int, and onMatchListEvent acts
        // only on the end of a selection.
        made->addEventListener(
            [this](Ref* sender, ui::ListView::EventType type) { onMatchListEvent(sender, int(type)); });
        _listPage->addChild(made, 1);
        *list = made;
    }
    // The rules text on the left-hand panel, filled by loadTypeRules from a CSV page.
    _rulesList = TextListControl::create();
    _rulesList->rowWidth = 400;
    _rulesList->hideUnknownColours = true;
    _rulesList->setDirection(ui::ScrollView::Direction::VERTICAL);
    _rulesList->setBounceEnabled(true);
    _rulesList->setScrollBarEnabled(false);
    _rulesList->setContentSize(Size(400, 460));
    // Anchored at its top-left corner, so rows start at y = 530 and the 460-unit height reaches
    // down to y = 70.
    _rulesList->setAnchorPoint(Vec2(0, 1));
    _rulesList->setPosition(Vec2(100, 530));
    _listPage->addChild(_rulesList, 1);
}

// The pane is 500 wide at the list page's origin, at z 2 above the rules list (z 1). It draws its
// own copies of the left-hand boxes, so when visible it covers the rules list entirely.
void MatchPanel::buildDetailPane()
{
    _detailPane = matchLayer(Size(500, kFrameHeight), Vec2(0, 0));
    _listPage->addChild(_detailPane, 2);
    _detailPane->addChild(matchBox("scale9_text_bg1.png", Size(440, 520), Vec2(70, 40), Vec2(0, 0)), 0);
    _detailPane->addChild(matchBox("scale9_text_bg3.png", Size(340, 50), Vec2(290, 590), Vec2(0.5f, 0.5f), 0.005f), 0);
    for (int i = 0; i < 5; ++i) {
        ui::Button* button = wireButton(createButton("std_btn_4x.png", "", ""));
        button->setPressedActionEnabled(true);
        button->setZoomScale(-0.1f);
        button->setTitleFontName(kWidgetFont);
        button->setTitleFontSize(30);
        button->setTitleText(toUtf8String(kDetailTitles[i]));
        if (Label* title = button->getTitleRenderer()) title->enableOutline(kHeadingBrown, 2);
        button->setAnchorPoint(Vec2(0, 0));
        // The starting grid is two columns: button 0 at (75, 50), 1 at (295, 50), 2 at (75, 130),
        // 3 at (295, 130) and 4 at (75, 210). refreshMatchDetail moves the buttons it shows.
        button->setPosition(Vec2(75 + 220 * (i % 2), 50 + 80 * (i / 2)));
        _detailPane->addChild(button, 1);
        _detailButtons[size_t(i)] = button;
    }
    // Sign-up, enter and details start disabled. refreshMatchDetail enables them according to
    // MatchRules.
    for (int i : {kSignUpButton, kEnterButton, kDetailsButton}) setWidgetEnabled(_detailButtons[size_t(i)], false);

    // The match name is centred on the pane's title strip at (290, 590).
    Label* name = matchLabel(u"", 24, kHeadingBrown);
    name->setPosition(Vec2(290, 590));
    _detailPane->addChild(name, 1);
    _detailLabels[kNameLabel] = name;
    ui::Text* description = ui::Text::create("", kWidgetFont, 20);
    description->setTextColor(kInfoBrown);
    // A fixed 400 by 100 text area makes the description wrap inside its box. Anchored at its
    // top-left at y = 550, it ends at y = 450, just above the divider at 440.
    description->ignoreContentAdaptWithSize(false);
    description->setTextAreaSize(Size(400, 100));
    description->setContentSize(Size(400, 100));
    description->setTouchEnabled(false);
    description->setAnchorPoint(Vec2(0, 1));
    description->setPosition(Vec2(90, 550));
    _detailPane->addChild(description, 1);
    _detailLabels[kDescriptionLabel] = description;
    Sprite* divider = createFrameSprite("split_line_h.png");
    divider->setScaleX(3);
    divider->setPosition(Vec2(290, 440));
    _detailPane->addChild(divider, 1);
    // Three heading and value pairs, 70 apart at y = 420, 350 and 280, with each value 15 below
    // its heading.
    const char16_t* const headings[3] = {u"比赛时间", u"报名费用", u"参赛条件"};
    for (int i = 0; i < 3; ++i) {
        const float y = 420 - 70 * i;
        Label* heading = matchLabel(headings[i], 14, kInfoBrown);
        heading->setAnchorPoint(Vec2(0, 1));
        heading->setPosition(Vec2(100, y));
        _detailPane->addChild(heading, 1);
        Label* value = matchLabel(u"", 20, kInfoBrown);
        value->setAnchorPoint(Vec2(0, 1));
        value->setPosition(Vec2(100, y - 15));
        _detailPane->addChild(value, 1);
        // The values are stored at kTimeLabel, kTimeLabel + 1 and kTimeLabel + 2.
        // refreshMatchDetail writes the time, fee and condition through kTimeLabel, kFeeLabel and
        // kConditionLabel, so those constants must be consecutive in that order.
        _detailLabels[size_t(kTimeLabel + i)] = value;
    }
}

// Builds a 540 by 500 window over the list page, shown by the players button and hidden by its own
// close button.
void MatchPanel::buildPlayersWindow()
{
    _playersWindow = matchLayer(Size(540, 500), Vec2(370, 100));
    _listPage->addChild(_playersWindow, 2);
    PanelChrome chrome = innerWindowChrome(_playersWindow, "scale9_panel_bg2.png", Size(540, 500));
    chrome.closeInset = Vec2(20, 20);
    chrome.closeZoom = -0.1f;
    chrome.closeZ = 2;
    // The close press goes through onButton, which hides this window.
    chrome.onClose = [this] { onButton(_playersCloseButton, ui::Widget::TouchEventType::ENDED); };
    _playersCloseButton = buildChrome(chrome).close;
    _playersWindow->addChild(matchBox("scale9_text_bg4.png", Size(200, 50), Vec2(270, 470), Vec2(0.5f, 0.5f), 0.005f),
                             1);
    Label* heading = matchLabel(u"参赛选手", 24, kTitleBrown);
    heading->setPosition(Vec2(270, 470));
    _playersWindow->addChild(heading, 2);
    _playerList = MatchPlayerListControl::create();
    _playerList->setDirection(ui::ScrollView::Direction::VERTICAL);
    _playerList->setBounceEnabled(true);
    _playerList->setScrollBarEnabled(false);
    // The list fills the window below the heading strip, from (20, 20) up to y = 410.
    _playerList->setContentSize(Size(500, 390));
    _playerList->setAnchorPoint(Vec2(0, 0));
    _playerList->setPosition(Vec2(20, 20));
    _playersWindow->addChild(_playerList, 1);
}

// Builds the bracket page: the champion title and frame, four top-four slots and eight top-eight
// slots, the reward, guess and help buttons, and the five group tabs.
void MatchPanel::buildBracketPage()
{
    _bracketPage = matchLayer(Size(kFrameWidth, kFrameHeight), Vec2(_left, _bottom));
    addChild(_bracketPage, 2);
    _bracketPage->addChild(matchBox("scale9_bg1.png", Size(1200, 630), Vec2(40, 20), Vec2(0, 0)), 0);
    // The sprite frame of this title is replaced in refreshMatchDetail according to the selected
    // group and match type.
    _championTitle = createFrameSprite("champion_title1.png");
    _championTitle->setPosition(Vec2(640, 560));
    _bracketPage->addChild(_championTitle, 4);
    // Drawn at z 3, under the title at z 4. It stays hidden until the final group is chosen.
    _championShine = createFrameSprite("champion_title_shine.png");
    _championShine->setPosition(Vec2(640, 560));
    _championShine->setVisible(false);
    _bracketPage->addChild(_championShine, 3);
    _championAvatar = createFrameSprite("avatar_bg.png");
    _championAvatar->setScale(0.65f);
    _championAvatar->setPosition(Vec2(640, 395));
    _bracketPage->addChild(_championAvatar, 3);
    _championFrame = wireButton(createButton("frame_top4.png", "", ""));
    _championFrame->setScale(0.65f);
    _championFrame->setPressedActionEnabled(true);
    _championFrame->setZoomScale(-0.05f);
    _championFrame->setPosition(Vec2(640, 395));
    // With tag -1, a press does nothing, because onButton queries user info only for tags of 1 or
    // more.
    _championFrame->setTag(-1);
    _bracketPage->addChild(_championFrame, 4);

    // Builds one bracket slot around a name label. The sign s is -1 for left-hand slots and +1 for
    // right-hand ones, so the avatar, flower and count are placed 110, 170 and 190 units outward
    // from the name. For example, a left slot at x = 350 puts the avatar at 240, the flower at 180
    // and the count at 160.
    auto buildSlot = [this](BracketSlotWidgets& slot, const Vec2& centre, float s, int frameZ) {
        // Dark on the light bracket table.
        slot.name = matchLabel(u"", 16, kTitleBrown);
        slot.name->setPosition(centre);
        _bracketPage->addChild(slot.name, 5);
        slot.avatar = createFrameSprite("avatar_bg.png");
        slot.avatar->setScale(0.5f);
        slot.avatar->setPosition(centre + Vec2(110 * s, 0));
        _bracketPage->addChild(slot.avatar, 3);
        slot.frame = wireButton(createButton("avatar_frame.png", "", ""));
        slot.frame->setScale(0.5f);
        slot.frame->setPressedActionEnabled(true);
        slot.frame->setZoomScale(-0.05f);
        slot.frame->setPosition(centre + Vec2(110 * s, 0));
        slot.frame->setTag(-1);
        _bracketPage->addChild(slot.frame, frameZ);
        slot.flower = createButton("match_table_flower.png", "", "");
        slot.flower->setPosition(centre + Vec2(170 * s, 0));
        slot.flower->setTag(-1);
        // The flower reports to onFlowerButton instead of onButton, so its presses skip onButton's
        // dispatch.
        slot.flower->addTouchEventListener(
            [this](Ref* sender, ui::Widget::TouchEventType type) { onFlowerButton(sender, type); });
        _bracketPage->addChild(slot.flower, 3);
        slot.count = matchNumber("");
        slot.count->setScale(0.75f);
        // Right-aligned on the left-hand side and left-aligned on the right-hand side, so the
        // digits grow away from the flower.
        slot.count->setAnchorPoint(s < 0 ? Vec2(1, 0.5f) : Vec2(0, 0.5f));
        slot.count->setPosition(centre + Vec2(190 * s, 0));
        _bracketPage->addChild(slot.count, 3);
    };
    // Slots 0 and 1 are on the left at x = 350 and slots 2 and 3 on the right at x = 930, each
    // pair at y = 445 and 217. Their frames use z 4, above the top-eight frames at z 3.
    for (int i = 0; i < 4; ++i) {
        const float s = i / 2 == 0 ? -1.f : 1.f;
        buildSlot(_topFour[size_t(i)], Vec2(350 + 580 * (i / 2), 445 - 228 * (i % 2)), s, 4);
    }
    // Slots 0 to 3 are on the left at x = 280 and slots 4 to 7 on the right at x = 1000, at y =
    // 502, 388, 274 and 160.
    for (int i = 0; i < 8; ++i) {
        const float s = i / 4 == 0 ? -1.f : 1.f;
        buildSlot(_topEight[size_t(i)], Vec2(280 + 720 * (i / 4), 502 - 114 * (i % 4)), s, 3);
    }

    // Hidden until refreshMatchDetail asks MatchRules::rewardShown. It hides itself again once
    // pressed.
    _rewardButton = wireButton(createButton("get_award_normal.png", "get_award_normal.png", "get_award_enabled.png"));
    _rewardButton->setScale(0.8f);
    _rewardButton->setPressedActionEnabled(true);
    _rewardButton->setZoomScale(-0.1f);
    _rewardButton->setPosition(Vec2(1140, 130));
    _rewardButton->setVisible(false);
    _bracketPage->addChild(_rewardButton, 5);
    // Shown only for championship matches, where it opens the guessing window.
    _guessButton = wireButton(createButton("championship_bet.png", "", ""));
    _guessButton->setPressedActionEnabled(true);
    _guessButton->setZoomScale(-0.1f);
    _guessButton->setPosition(Vec2(640, 270));
    _guessButton->setVisible(false);
    _bracketPage->addChild(_guessButton, 5);
    // Holds the looping circle animation that refreshMatchDetail puts around the guess button when
    // the match state is 2.
    _effectNode = Node::create();
    _effectNode->setVisible(false);
    _bracketPage->addChild(_effectNode, 4);

    _bracketPage->addChild(matchBox("menu_item_4x_title.png", Size(660, 70), Vec2(640, 70), Vec2(0.5f, 0.5f), 0.005f),
                           1);
    for (int i = 0; i < 5; ++i) {
        ui::Button* tab = wireButton(createButton("std_btn_2x_light.png", "std_btn_2x.png", "std_btn_2x.png"));
        tab->setScale(0.75f);
        tab->setPressedActionEnabled(true);
        tab->setZoomScale(-0.1f);
        tab->setTitleFontName(kWidgetFont);
        tab->setTitleFontSize(30);
        tab->setTitleText(toUtf8String(kGroupTitles[i]));
        if (Label* title = tab->getTitleRenderer()) title->enableOutline(kHeadingBrown, 2);
        // The tabs run from x = 400 to x = 880 in steps of 120, at three quarters of their size,
        // over the bar box centred at 640.
        tab->setPosition(Vec2(400 + 120 * i, 70));
        tab->setVisible(false);
        _bracketPage->addChild(tab, 5);
        _groupTabs[size_t(i)] = tab;
    }
    // A disabled tab marks the chosen group, as chooseGroupTab does, so group 0 starts out chosen
    // here.
    setWidgetEnabled(_groupTabs[0], false);
    _helpButton = wireButton(createButton("std_button_help.png", "", ""));
    _helpButton->setPressedActionEnabled(true);
    _helpButton->setZoomScale(-0.1f);
    _helpButton->setPosition(Vec2(100, 70));
    _bracketPage->addChild(_helpButton, 0);
}

// Builds the guessing window. _guessWidgets is indexed as follows: 0 to 5 are the total, odds and
// guessed numbers at row * 2 + side; 6 and 7 are the owned and staked silver; 8 and 9 are the side
// check boxes; 10 is submit; 11 is the window's reward button; 12 to 17 are the chips; 18 and 19
// are the win and lose halves; 20 is the stamp.
void MatchPanel::buildGuessingWindow()
{
    // A full-frame layer at z 90 on the bracket page, so it draws above everything else on that
    // page.
    _guessingWindow = matchLayer(Size(kFrameWidth, kFrameHeight), Vec2(0, 0));
    _bracketPage->addChild(_guessingWindow, 90);
    Node* window = _guessingWindow;
    // The close button goes with the frame, behind the window's other pieces.
    PanelChrome chrome = innerWindowChrome(window, "scale9_panel_bg2.png", Size(640, 600));
    chrome.centre = Vec2(640, 340);
    chrome.closeInset = Vec2(10, 10);
    chrome.closeZoom = -0.1f;
    chrome.closeZ = 0;
    chrome.onClose = [this] { onButton(_guessCloseButton, ui::Widget::TouchEventType::ENDED); };
    _guessCloseButton = buildChrome(chrome).close;
    Sprite* titleStrip = createFrameSprite("text_bg1.png");
    titleStrip->setScaleX(1.2f);
    titleStrip->setPosition(Vec2(640, 600));
    window->addChild(titleStrip, 1);
    _guessTitle = matchLabel(u"", 24, kHeadingBrown);
    _guessTitle->setPosition(Vec2(640, 600));
    window->addChild(_guessTitle, 1);
    Sprite* divider = createFrameSprite("split_line_h.png");
    divider->setScaleX(4);
    divider->setPosition(Vec2(640, 570));
    window->addChild(divider, 1);

    Sprite* matchUp = createFrameSprite("game_bet_bg.png");
    // Faded to opacity 80 so the versus sprite and check boxes stand out over it.
    matchUp->setOpacity(80);
    matchUp->setPosition(Vec2(640, 430));
    window->addChild(matchUp, 1);
    Sprite* versus = createFrameSprite("game_bet_vs.png");
    versus->setPosition(Vec2(640, 430));
    window->addChild(versus, 1);
    for (int side = 0; side < 2; ++side) {
        const std::string normal = side == 0 ? "bet_on_left_normal.png" : "bet_on_right_normal.png";
        const std::string selected = side == 0 ? "bet_on_left_selected.png" : "bet_on_right_selected.png";
        auto frame = [](const std::string& name) { return ResourceManager::getFrameName(name); };
        // The five images are frame names from ResourceManager::getFrameName, loaded as plist
        // frames. The selected image also serves the cross and the disabled cross.
        ui::CheckBox* box = ui::CheckBox::create(frame(normal), frame(selected), frame(selected), frame(normal),
                                                 frame(selected), ui::Widget::TextureResType::PLIST);
        box->setPosition(Vec2(side == 0 ? 490 : 790, 430));
        // Side changes go to onGuessSideChanged. onButton clears both boxes whenever the window is
        // opened.
        box->addEventListener(
            [this](Ref* sender, ui::CheckBox::EventType type) { onGuessSideChanged(sender, int(type)); });
        window->addChild(box, 1);
        _guessWidgets[size_t(8 + side)] = box;
    }
    Sprite* stamp = createFrameSprite("bet_status0.png");
    stamp->setPosition(Vec2(640, 480));
    window->addChild(stamp, 2);
    _guessWidgets[20] = stamp;
    // The win and lose halves share the same bottom-left anchor point at (390, 510).
    const char* halves[2] = {"bet_scale_win.png", "bet_scale_lose.png"};
    for (int side = 0; side < 2; ++side) {
        Sprite* half = createFrameSprite(halves[side]);
        half->setAnchorPoint(Vec2(0, 0));
        half->setPosition(Vec2(390, 510));
        window->addChild(half, 1);
        _guessWidgets[size_t(18 + side)] = half;
    }

    // Each row gets a faded bar, a heading and one number per side. The odds row starts at "2.00"
    // and the other two at "0". For example, the right-hand odds number is stored at index 1 * 2 +
    // 1 = 3.
    const char16_t* const rowTitles[3] = {u"总额", u"赔率", u"已猜"};
    const float rowY[3] = {340, 300, 260};
    const uint8_t rowOpacity[3] = {150, 100, 150};
    for (int row = 0; row < 3; ++row) {
        ui::Scale9Sprite* bar = matchBox("scale9_bg3.png", Size(470, 36), Vec2(640, rowY[row]), Vec2(0.5f, 0.5f));
        bar->setOpacity(rowOpacity[row]);
        window->addChild(bar, 1);
        Label* heading = matchLabel(rowTitles[row], 20, kHeadingBrown);
        heading->setAnchorPoint(Vec2(0, 0.5f));
        heading->setPosition(Vec2(350, rowY[row]));
        window->addChild(heading, 1);
        for (int side = 0; side < 2; ++side) {
            Label* number = matchNumber(row == 1 ? "2.00" : "0");
            // The font's white glyphs take the side's colour once: a text
            // colour as well would multiply it in again, darker.
            number->setColor(Color3B(side == 0 ? kLeftRed : kRightBlue));
            number->setPosition(Vec2(side == 0 ? 490 : 790, rowY[row]));
            window->addChild(number, 1);
            _guessWidgets[size_t(row * 2 + side)] = number;
        }
    }
    const char16_t* const ownTitles[2] = {u"拥有", u"竞猜"};
    // The owned and staked boxes start at x = 420 and 660. In each, the heading is right-aligned 5
    // units to the left, the silver icon sits 20 units in, and the number starts 45 units in.
    for (int half = 0; half < 2; ++half) {
        const float x = 420 + 240 * half;
        ui::Scale9Sprite* box = matchBox("scale9_bg3.png", Size(220, 36), Vec2(x, 205), Vec2(0, 0.5f));
        box->setColor(Color3B(200, 200, 200));
        window->addChild(box, 2);
        Label* heading = matchLabel(ownTitles[half], 20, kHeadingBrown);
        heading->setAnchorPoint(Vec2(1, 0.5f));
        heading->setPosition(Vec2(x - 5, 205));
        window->addChild(heading, 2);
        Sprite* icon = createFrameSprite("silver.png");
        icon->setScale(0.6f);
        icon->setPosition(Vec2(x + 20, 205));
        window->addChild(icon, 2);
        Label* number = matchNumber("0");
        number->setAnchorPoint(Vec2(0, 0.5f));
        number->setPosition(Vec2(x + 45, 205));
        window->addChild(number, 2);
        _guessWidgets[size_t(6 + half)] = number;
    }

    window->addChild(matchBox("scale9_bg3.png", Size(600, 140), Vec2(640, 160), Vec2(0.5f, 0.5f)), 1);
    const char* chips[6] = {"bets_100.png",    "bets_1000.png",    "bets_10000.png",
                            "bets_100000.png", "bets_1000000.png", "bets_clear.png"};
    const char16_t* const captions[6] = {u"百", u"千", u"万", u"十万", u"百万", u"清空"};
    // Six chips from x = 400 to 750, 70 apart, stored at indices 12 to 17; the last one is the
    // clear chip. No earlier check in onButton matches them, so their presses reach onGuessButton.
    for (int i = 0; i < 6; ++i) {
        const float x = 400 + 70 * i;
        // The chips sit in the lower part of their panel, under the silver row.
        window->addChild(matchBox("scale9_bg3.png", Size(66, 86), Vec2(x, 137), Vec2(0.5f, 0.5f)), 1);
        ui::Button* chip = wireButton(createButton(chips[i], "", ""));
        chip->setPressedActionEnabled(true);
        chip->setZoomScale(-0.1f);
        chip->setPosition(Vec2(x, 127));
        window->addChild(chip, 1);
        _guessWidgets[size_t(12 + i)] = chip;
        Label* caption = matchLabel(captions[i], 20, kHeadingBrown);
        caption->setPosition(Vec2(x, 166));
        window->addChild(caption, 1);
    }
    // Stored at index 10. Like the chips, its press reaches onGuessButton.
    ui::Button* submit = wireButton(createButton("bet_submit.png", "", ""));
    submit->setPressedActionEnabled(true);
    submit->setZoomScale(-0.1f);
    submit->setPosition(Vec2(860, 160));
    window->addChild(submit, 1);
    _guessWidgets[10] = submit;
    // This reward button belongs to the guessing window, stored at index 11 and hidden at first.
    // It is separate from the bracket page's _rewardButton.
    ui::Button* reward =
        wireButton(createButton("get_award_normal.png", "get_award_normal.png", "get_award_enabled.png"));
    reward->setScale(0.8f);
    reward->setPressedActionEnabled(true);
    reward->setPosition(Vec2(350, 600));
    reward->setVisible(false);
    window->addChild(reward, 3);
    _guessWidgets[11] = reward;
}

// ---- pages ----

void MatchPanel::show(bool visible)
{
    // resetMatchData runs on both show and hide. On show, the home page comes back with the cards
    // sliding in, and the detail is redrawn from the freshly reset model.
    DelayInitLayer::show(visible);
    resetMatchData();
    if (!visible) return;
    showPage(kHomePage);
    animateTypeButtons();
    refreshMatchDetail();
}

// The model is reset even before the screen is built. Only the widget clearing needs the built
// nodes.
void MatchPanel::resetMatchData()
{
    _model.reset();
    if (!isBuilt()) return;
    showPage(kHomePage);
    for (Node* node : {static_cast<Node*>(_listPage), static_cast<Node*>(_detailPane), static_cast<Node*>(_bracketPage),
                       static_cast<Node*>(_playersWindow), static_cast<Node*>(_guessingWindow)})
        node->setVisible(false);
    _rulesList->removeAll();
    // Empties every detail label, the wrapping description included.
    for (Node* label : _detailLabels) setNodeText(label, u"");
    for (MatchListControl* list : {_championshipList, _blitzList, _customList}) list->clearSelection();
}

void MatchPanel::setTitle(const std::u16string& title)
{
    if (_titleLabel) _titleLabel->setString(toUtf8String(title));
}

// All five layers are hidden first, so changing page also closes the players and guessing windows
// and the detail pane.
void MatchPanel::showPage(int page)
{
    if (!isBuilt()) return;
    for (Node* node : {static_cast<Node*>(_listPage), static_cast<Node*>(_detailPane), static_cast<Node*>(_bracketPage),
                       static_cast<Node*>(_playersWindow), static_cast<Node*>(_guessingWindow)})
        node->setVisible(false);
    switch (page) {
    case kHomePage:
        _listBackButton->setVisible(false);
        _bracketBackButton->setVisible(false);
        setTitle(u"青枰赛事");
        break;
    case kListPage: {
        _listPage->setVisible(true);
        // showPage reads the type from the model, so callers must set it before asking for the
        // list page.
        const uint8_t type = _model.type();
        for (MatchListControl* list : {_championshipList, _blitzList, _customList})
            list->setVisible(list == listOfType(type));
        _listBackButton->setVisible(true);
        _bracketBackButton->setVisible(false);
        // Types without their own title here fall back to the panel's main title.
        switch (type) {
        case MatchModel::kChampionship: setTitle(u"青枰之巅"); break;
        case MatchModel::kBlitz: setTitle(u"快棋赛"); break;
        case MatchModel::kPuzzle: setTitle(u"妙手解谜"); break;
        case MatchModel::kCustom: setTitle(u"自创比赛"); break;
        default: setTitle(u"青枰赛事"); break;
        }
        break;
    }
    // The bracket page keeps the title the list page set.
    case kBracketPage:
        _bracketPage->setVisible(true);
        _listBackButton->setVisible(false);
        _bracketBackButton->setVisible(true);
        break;
    default: break;
    }
}

void MatchPanel::showChampionshipList()
{
    // Rules page 9 is the same page the championship card opens.
    openTypeList(MatchModel::kChampionship, 9);
    refreshMatchDetail();
}

void MatchPanel::openTypeList(uint8_t type, int rulesPage)
{
    // The type is set before showPage, because showPage uses it to pick the visible list and the
    // title.
    _model.setType(type);
    showPage(kListPage);
    if (MatchListControl* list = listOfType(type)) list->clearSelection();
    // The rules are loaded after the list page is shown, so the rules list is filled for the page
    // now in view.
    loadTypeRules(rulesPage);
}

void MatchPanel::animateTypeButtons()
{
    if (!isBuilt()) return;
    const float durations[6] = {0.9f, 0.7f, 0.5f, 0.5f, 0.7f, 0.9f};
    for (int i = 0; i < 6; ++i) {
        ButtonEx* card = _typeCards[size_t(i)];
        const bool top = i < 3;
        const Vec2 target(280 + 360 * (i % 3), top ? designCenterY + 120 : designCenterY - 170);
        // Stopping earlier moves lets a repeat call restart the slide from off-screen instead of
        // stacking two moves.
        card->stopAllActions();
        card->setPosition(Vec2(top ? -360 : 1640, target.y));
        card->runAction(MoveTo::create(durations[i], target));
    }
}

bool MatchPanel::loadTypeRules(int page)
{
    if (!_rulesList) return false;
    // Cleared first, so a missing file leaves the list empty and returns false.
    _rulesList->removeAll();
    // For example, page 9 reads "introduction_9.csv".
    const std::string path = "introduction_" + std::to_string(page) + ".csv";
    if (!FileUtils::getInstance()->isFileExist(path)) return false;
    ValueVector rows;
    loadCSVFile(path, rows, true);
    // The loop starts at row 1, so row 0 of the file is never shown. Rows that are not maps are
    // skipped.
    for (size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].getType() != Value::Type::MAP) continue;
        _rulesList->addItem(textItemFromRow(rows[i].asValueMap()));
    }
    return true;
}

void MatchPanel::chooseGroupTab(int group)
{
    // The group is stored even when the screen is not built, and only the tab states need the
    // widgets.
    _model.setGroup(group);
    if (!isBuilt()) return;
    // Only the chosen tab is disabled, which marks it as selected while the others stay pressable.
    for (int i = 0; i < 5; ++i) setWidgetEnabled(_groupTabs[size_t(i)], i != group);
}

void MatchPanel::refreshMatchDetail()
{
    if (!isBuilt()) return;
    const MatchDetailRecord& current = _model.current();
    const uint8_t type = current.type;
    // A match id of zero hides the pane, leaving the rules list beneath it in view.
    _detailPane->setVisible(current.matchId != 0);

    auto place = [this](int which, float x, float y) {
        ui::Button* button = _detailButtons[size_t(which)];
        button->setPosition(Vec2(x, y));
        button->setVisible(true);
    };
    auto hide = [this](std::initializer_list<int> which) {
        for (int i : which) _detailButtons[size_t(i)]->setVisible(false);
    };
    // Custom matches show sign-up, enter, players and records in a two-by-two grid. Bracket types
    // show two buttons on the bottom row. Other types leave the buttons as the last layout set
    // them.
    if (type == MatchModel::kCustom) {
        place(kSignUpButton, 75, 50);
        place(kEnterButton, 295, 50);
        place(kPlayersButton, 75, 130);
        place(kRecordsButton, 295, 130);
        hide({kDetailsButton});
    } else if (type == MatchModel::kBlitz || type == MatchModel::kChampionship) {
        // The bottom-left place goes to sign-up for blitz and to enter for the championship.
        place(type == MatchModel::kBlitz ? kSignUpButton : kEnterButton, 75, 50);
        place(kDetailsButton, 295, 50);
        if (type == MatchModel::kBlitz) {
            hide({kEnterButton, kPlayersButton, kRecordsButton});
        } else {
            hide({kSignUpButton, kPlayersButton, kRecordsButton});
        }
        const int group = _model.group();
        // Groups below 4 use their own title frame; for example, group 2 gives
        // "champion_group2.png". The final group uses champion_title1.png for blitz and
        // champion_title2.png for the championship.
        const std::string frame = group < 4
            ? "champion_group" + std::to_string(group) + ".png"
            : (type == MatchModel::kBlitz ? "champion_title1.png" : "champion_title2.png");
        _championTitle->setSpriteFrame(ResourceManager::getFrameName(frame));
    }

    // The text fields are read from the record by byte offset with a length limit each, rather
    // than through the members directly.
    setNodeText(_detailLabels[kNameLabel], fieldText(current, offsetof(MatchDetailRecord, name), 13));
    setNodeText(_detailLabels[kDescriptionLabel], fieldText(current, offsetof(MatchDetailRecord, description), 80));
    setNodeText(_detailLabels[kTimeLabel], fieldText(current, offsetof(MatchDetailRecord, startTime), 32));
    setNodeText(_detailLabels[kFeeLabel], MatchRules::feeText(current.fee, type));
    setNodeText(_detailLabels[kConditionLabel], MatchRules::conditionText(current.entryCondition));

    // The player list is rebuilt from the model on every refresh.
    _playerList->clearItems();
    for (const tagMatchPlayerListItem& player : _model.players()) _playerList->addItem(player);

    const uint8_t state = current.state;
    setWidgetEnabled(_detailButtons[kDetailsButton], MatchRules::detailsEnabled(type));
    setWidgetEnabled(_detailButtons[kSignUpButton],
                     MatchRules::signUpEnabled(state, current.entryCondition, _model.participant()));
    setWidgetEnabled(_detailButtons[kEnterButton], MatchRules::enterEnabled(state));
    // With no global user instance, the own id is 0.
    const uint32_t ownId = CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().userId : 0;
    // rewardShown gets a pointer to slot 0 and the slot count, so the model's slots must lie next
    // to each other in one block.
    _rewardButton->setVisible(MatchRules::rewardShown(state, &_model.slot(0), MatchModel::kSlotCount, ownId));
    setWidgetEnabled(_detailButtons[kRecordsButton], MatchRules::recordsEnabled(current.flags));

    const bool bracketType = type == MatchModel::kChampionship || type == MatchModel::kBlitz;
    for (ui::Button* tab : _groupTabs) tab->setVisible(bracketType);
    // The shine is hidden for types without a bracket, and the group tabs are hidden with it.
    if (!bracketType) _championShine->setVisible(false);
    if (bracketType) {
        refreshBracket();
        // Earlier actions are stopped before a new loop starts, so repeated refreshes do not stack
        // scale loops. The loop grows to 1.8 over 0.8 s, then shrinks to 1.2 over 1.4 s.
        _championShine->stopAllActions();
        const bool shine = _model.group() == MatchModel::kFinalGroup;
        _championShine->setVisible(shine);
        if (shine)
            _championShine->runAction(RepeatForever::create(
                Sequence::create(ScaleTo::create(0.8f, 1.8f), ScaleTo::create(1.4f, 1.2f), nullptr)));
    }
    // Guessing exists only for the championship. For every other type, the guess button and the
    // effect are hidden.
    if (type == MatchModel::kChampionship) {
        refreshGuessing();
        refreshBetControls();
        _guessButton->setVisible(true);
        _effectNode->setVisible(state == 2);
        if (state == 2) {
            // Old children are removed before adding, so repeated refreshes in state 2 keep a
            // single circle. If the animation returns null, the node stays visible but empty.
            _effectNode->removeAllChildren();
            if (Sprite* circle = playFrameAnimation("circle_notice.plist", "circle_notice", 0, 0.04f)) {
                circle->setScale(2.6f);
                circle->setPosition(_guessButton->getPosition());
                _effectNode->addChild(circle);
            }
        }
    } else {
        _guessButton->setVisible(false);
        _effectNode->setVisible(false);
    }
}

// ---- controls ----

void MatchPanel::onButton(Ref* sender, ui::Widget::TouchEventType type)
{
    // Only a finished touch acts, and the click sound plays before any dispatch. plaza may be
    // null, so each use of it is guarded.
    if (type != ui::Widget::TouchEventType::ENDED) return;
    playSoundEffect(kClickSound);
    IPlazaRequester* plaza = getRequester();
    if (sender == _closeButton) {
        showPage(kHomePage);
        if (plaza) plaza->switchPanel(PlazaPanelId::None);
        return;
    }
    if (sender == _listBackButton) {
        // Leaving the list page resets the type to kNone and clears every list's selection, then
        // the cards slide in again.
        _model.setType(MatchModel::kNone);
        setTitle(u"青枰赛事");
        for (MatchListControl* list : {_championshipList, _blitzList, _customList}) list->clearSelection();
        showPage(kHomePage);
        animateTypeButtons();
        return;
    }
    if (sender == _bracketBackButton) {
        // Selections are cleared before returning to the list page, whose visible list and title
        // come from the model's type.
        for (MatchListControl* list : {_championshipList, _blitzList, _customList}) list->clearSelection();
        showPage(kListPage);
        return;
    }
    // Championship, blitz and custom cards open their list page. Puzzle, challenge and exchange
    // hand over to the plaza but still record the type, set the title and load rules pages 10, 11
    // and 12, while the page stays on the home view.
    for (int card = 0; card < 6; ++card) {
        if (sender != _typeCards[size_t(card)]) continue;
        switch (card) {
        case kChampionshipCard: openTypeList(MatchModel::kChampionship, 9); break;
        case kBlitzCard: openTypeList(MatchModel::kBlitz, 8); break;
        case kCustomCard: openTypeList(MatchModel::kCustom, 13); break;
        case kPuzzleCard:
            if (plaza) {
                plaza->hidePuzzleEventBoard();
                plaza->switchPanel(PlazaPanelId::PuzzleMatch);
            }
            _model.setType(MatchModel::kPuzzle);
            setTitle(u"妙手解谜");
            loadTypeRules(10);
            break;
        case kChallengeCard:
            if (plaza) plaza->openSocietyPage(kSocietyChallengePage, true);
            _model.setType(MatchModel::kChallenge);
            setTitle(u"棋院挑战");
            loadTypeRules(11);
            break;
        case kExchangeCard:
            if (plaza) plaza->openSocietyPage(kSocietyExchangePage, false);
            _model.setType(MatchModel::kExchange);
            setTitle(u"棋社交流");
            loadTypeRules(12);
            break;
        default: break;
        }
        return;
    }

    // Read only after the card checks, for the buttons that act on the selected match.
    const MatchDetailRecord& current = _model.current();
    if (sender == _detailButtons[kSignUpButton]) {
        signUp();
        return;
    }
    if (sender == _detailButtons[kEnterButton]) {
        enterMatchRoom(current.matchId, current.type);
        return;
    }
    if (sender == _detailButtons[kRecordsButton]) {
        if (plaza) plaza->queryMatchManuals(current.matchId);
        return;
    }
    // Bracket types open the bracket page. Challenge and exchange open a society page, using the
    // match type as the page argument.
    if (sender == _detailButtons[kDetailsButton]) {
        if (current.type == MatchModel::kChampionship || current.type == MatchModel::kBlitz) {
            showPage(kBracketPage);
        } else if ((current.type == MatchModel::kChallenge || current.type == MatchModel::kExchange) && plaza) {
            plaza->openSocietyPage(current.type, false);
        }
        return;
    }
    if (sender == _detailButtons[kPlayersButton]) {
        _playersWindow->setVisible(true);
        return;
    }
    if (sender == _playersCloseButton) {
        _playersWindow->setVisible(false);
        return;
    }
    if (sender == _rewardButton) {
        // The reward query is sent, then the button is hidden so it cannot be pressed twice before
        // the next refresh.
        sendMatchQuery(competitionmain::kMatch, MatchSub::Reward, current.matchId);
        _rewardButton->setVisible(false);
        return;
    }
    if (sender == _guessButton) {
        // Guessing opens with the user's silver, or 0 with no user, and both side boxes are
        // cleared. The cast is needed because _guessWidgets holds plain nodes.
        _model.openGuessing(CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().silver : 0);
        for (int side = 0; side < 2; ++side)
            if (auto* box = dynamic_cast<ui::CheckBox*>(_guessWidgets[size_t(8 + side)])) box->setSelected(false);
        _guessingWindow->setVisible(true);
        return;
    }
    if (sender == _guessCloseButton) {
        _guessingWindow->setVisible(false);
        return;
    }
    for (int group = 0; group < 5; ++group) {
        if (sender != _groupTabs[size_t(group)]) continue;
        // The tab state changes first, then the refresh redraws the title, bracket and shine for
        // the new group.
        chooseGroupTab(group);
        refreshMatchDetail();
        return;
    }
    if (sender == _helpButton) {
        if (!plaza) return;
        // Introduction pages 9 and 8 are the same numbers as the rules pages for these types.
        if (current.type == MatchModel::kChampionship) plaza->showIntroductionPage(9);
        if (current.type == MatchModel::kBlitz) plaza->showIntroductionPage(8);
        return;
    }
    auto* widget = dynamic_cast<Node*>(sender);
    // A sender that is not a node counts as tag -1, which no frame query accepts.
    const int tag = widget ? widget->getTag() : -1;
    bool frameButton = sender == _championFrame;
    for (const BracketSlotWidgets& slot : _topFour) frameButton = frameButton || sender == slot.frame;
    for (const BracketSlotWidgets& slot : _topEight) frameButton = frameButton || sender == slot.frame;
    if (frameButton) {
        // A frame's tag is the user id to query. The default of -1 makes a press on an empty frame
        // do nothing.
        if (tag >= 1 && plaza) plaza->queryUserInfo(uint32_t(tag));
        return;
    }
    // The guessing window's chips, submit and reward buttons are handled there, and a true result
    // ends the dispatch.
    if (onGuessButton(sender)) return;
    // The game buttons the bracket adds carry their game index.
    for (ui::Button* game : _gameButtons)
        if (game && sender == game && plaza) plaza->queryMatchRoundManuals(current.matchId, uint32_t(tag));
}

void MatchPanel::onMatchListEvent(Ref* sender, int eventType)
{
    // Acts only when a selection ends. The event type arrives as an int cast from the list view's
    // enum.
    if (eventType != int(ui::ListView::EventType::ON_SELECTED_ITEM_END)) return;
    MatchListControl* list = nullptr;
    for (MatchListControl* candidate : {_championshipList, _blitzList, _customList})
        if (sender == candidate) list = candidate;
    if (!list) return;
    const int index = int(list->getCurSelectedIndex());
    // The touched row is marked as selected in the list before its item is looked up.
    list->selectRow(index);
    const tagMatchListItem* item = list->getItem(index);
    // A null item, such as for an index with no row, ends the handling without a query.
    if (!item) return;
    const uint32_t matchId = item->matchId;
    const bool championship = item->type == MatchModel::kChampionship;
    queryMatch(matchId);
    // Championship matches also ask for the guessing data, so the guessing window has figures when
    // opened.
    if (championship) sendMatchQuery(competitionmain::kGuess, MatchGuessSub::Guesses, matchId);
}
