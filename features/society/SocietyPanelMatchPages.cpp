// The widgets of pages 3 and 4 (the institute map, its applications popup
// and the institute detail; the exchange list and the exchange detail), and
// how they show the views of SocietyMatchView.

#include "features/society/SocietyPanel.h"

#include "common/ItemManager.h"
#include "common/ResourceManager.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/ClippingNode.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UIScrollView.h"
#include "features/society/SocietyListControls.h"
#include "features/society/SocietyListRows.h"
#include "features/society/SocietyMatchView.h"
#include "features/society/SocietyPageParts.h"
#include "widgets/AboveLayer.h"
#include "widgets/ButtonEx.h"
#include "widgets/TextListControl.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetParts.h"

using namespace cocos2d;

namespace {

// Title colour of the applications popup.
const Color4B kMatchTitleBrown(118, 74, 44, 255);
// Colour of the exchange head captions, the stage label and the exchange detail rows.
const Color4B kMatchHeadBrown(141, 93, 44, 255);
// Colour of the challenge texts, the term and answer titles, and the outlines of the large
// buttons.
const Color4B kMatchTextBrown(108, 49, 10, 255);
// Colour of the two reward counts on the institute detail page.
const Color4B kMatchGreen(7, 148, 0, 255);
// Colour showMatchRow gives a side whose view marks it grey.
const Color4B kMatchGrey(128, 128, 128, 255);
// Tint of the challenge score label.
const Color3B kMatchScoreYellow(252, 243, 28);

// Places a frame sprite at `at` on the parent at depth z (default 1) and returns it, so callers
// can chain scale or anchor changes.
Sprite* matchSprite(cocos2d::Node* parent, const char* frame, const Vec2& at, int z = 1)
{
    Sprite* sprite = createFrameSprite(frame);
    sprite->setPosition(at);
    parent->addChild(sprite, z);
    return sprite;
}

// Uses the "num.fnt" bitmap font, falling back to a 30-point widget label when that label cannot
// be made. Either way the label goes on the parent at depth 2.
Label* matchScoreLabel(cocos2d::Node* parent, const Vec2& at)
{
    Label* label = Label::createWithBMFont("num.fnt", "");
    if (!label) label = createWidgetLabel("", 30);
    label->setPosition(at);
    parent->addChild(label, 2);
    return label;
}

// A blank view shows blank.png and tag 0. Otherwise the button shows the society's logo frame and
// takes the view's tag. onMatchButton later reads that tag as the society to open.
void showMatchLogo(ui::Button* button, const MatchLogoView& logo)
{
    const std::string frame =
        getFrameName(logo.blank ? std::string("blank.png") : ResourceManager::getSocietyLogoName(logo.logo));
    button->loadTextures(frame, frame, frame, ui::Widget::TextureResType::PLIST);
    button->setTag(logo.blank ? 0 : int(logo.tag));
}

// Visibility is set on both labels and the result sprite first. A hidden row returns early,
// keeping its previous texts and picture.
void showMatchRow(Label* left, Label* right, Sprite* result, const MatchRowView& row, const Color4B& textColour)
{
    for (Label* label : {left, right}) label->setVisible(row.visible);
    result->setVisible(row.visible);
    if (!row.visible) return;
    left->setString(toUtf8String(row.left));
    right->setString(toUtf8String(row.right));
    left->setTextColor(row.leftGrey ? kMatchGrey : textColour);
    right->setTextColor(row.rightGrey ? kMatchGrey : textColour);
    result->setSpriteFrame(getFrameName(row.picture));
}

// Institute buttons on the map, 1..12.
const Vec2 kInstitutePlaces[12] = {{231, 130},  {161, 295}, {221, 470}, {621, 515}, {931, 530}, {911, 340},
                                   {1081, 180}, {811, 130}, {651, 230}, {431, 230}, {436, 370}, {651, 365}};

} // namespace

// Builds three parts: the institute map inside a clipper, the applications popup, and the
// institute detail page. It must run after _lists.challengeApplicationList exists, because that
// list is only placed and parented here, not created.
void SocietyPanel::buildChallengePages()
{
    ui::Layout* mapPage = _layouts[kChallengeMap];
    // The stencil rectangle is centred on its own origin, spanning -601..601 by -360..360. Moving
    // it to (601,360) makes it cover exactly the clipper's 1202×720 content, from (0,0) to
    // (1202,720). The clipper itself is centred on (640,360).
    auto* stencil = DrawNode::create();
    stencil->drawSolidRect(Vec2(-601, -360), Vec2(601, 360), Color4F(1, 1, 1, 1));
    stencil->setPosition(Vec2(601, 360));
    _mapClipper = ClippingNode::create(stencil);
    _mapClipper->setContentSize(Size(1202, 720));
    _mapClipper->setAnchorPoint(Vec2(0.5f, 0.5f));
    _mapClipper->setPosition(Vec2(640, 360));
    mapPage->addChild(_mapClipper, 0);

    _match.challengeHelpButton = makeButton("std_button_help.png", "", u"", 0);
    _match.challengeHelpButton->setZoomScale(-0.1f);
    _match.challengeHelpButton->setPosition(Vec2(61, 100));
    _mapClipper->addChild(_match.challengeHelpButton, 2);
    Sprite* map = createEncryptedSprite("institute_map.jpg");
    // The sprite keeps the one large texture alive; the cache lets go of it.
    TextureCache::getInstance()->removeTextureForKey("institute_map.jpg");
    // The map is anchored at its bottom centre on the clipper's middle column, x 601, so content
    // spilling past the 1202×720 window is cut off.
    map->setAnchorPoint(Vec2(0.5f, 0));
    map->setPosition(Vec2(601, 55));
    _mapClipper->addChild(map, 0);
    Sprite* top = createFrameSprite("institute_map_frame_top.png");
    top->setName("MapFrameTop");
    top->setAnchorPoint(Vec2(0.5f, 1));
    top->setPosition(Vec2(601, 641));
    _mapClipper->addChild(top, 1);
    Sprite* bottom = createFrameSprite("institute_map_frame_bottom.png");
    bottom->setName("MapFrameBottom");
    bottom->setAnchorPoint(Vec2(0.5f, 0));
    bottom->setPosition(Vec2(601, 25));
    _mapClipper->addChild(bottom, 1);
    // Twelve institute buttons are tagged 1..12. Institute n sits at kInstitutePlaces[n-1] and is
    // stored in instituteButtons[n-1], and onMatchButton turns index i back into id i+1.
    for (int n = 1; n <= 12; ++n) {
        ui::Button* button = makeButton(ResourceManager::getInstituteImageName(n), "", u"", 0);
        button->setTag(n);
        button->setPosition(kInstitutePlaces[n - 1]);
        _mapClipper->addChild(button, 0);
        _match.instituteButtons[n - 1] = button;
    }
    // Shared style for the large buttons on the map: 0.7 scale, white title with a 2-pixel brown
    // outline and extra kerning, depth 2 on the clipper.
    auto mapButton = [this](const std::u16string& title, const Vec2& at) {
        ui::Button* button = makeButton("std_btn_4x.png", "std_btn_4x.png", title, 30);
        button->setScale(0.7f);
        button->setZoomScale(-0.1f);
        button->setTitleColor(Color3B::WHITE);
        if (Label* text = button->getTitleRenderer()) {
            text->enableOutline(kMatchTextBrown, 2);
            text->setAdditionalKerning(5);
        }
        button->setPosition(at);
        _mapClipper->addChild(button, 2);
        return button;
    };
    // The apply button and the enter-arena button share the spot (601,90). refreshMatchPages sets
    // the enter-arena button's visibility from map.enterArenaVisible.
    _match.applyChallengeButton = mapButton(u"", Vec2(601, 90));
    _match.viewApplicationsButton = mapButton(u"查看申请", Vec2(601, 140));
    // Hidden until refreshMatchPages shows it from map.viewApplicationsVisible.
    _match.viewApplicationsButton->setVisible(false);
    _match.enterArenaButton = mapButton(u"进入赛场", Vec2(601, 90));
    // Anchored at its top-left corner, so the status picture hangs from (1,620) in the clipper's
    // top-left area.
    _match.challengeStatusSprite = createFrameSprite("status_normal.png");
    _match.challengeStatusSprite->setAnchorPoint(Vec2(0, 1));
    _match.challengeStatusSprite->setPosition(Vec2(1, 620));
    _mapClipper->addChild(_match.challengeStatusSprite, 2);

    // The applications popup.
    AboveLayer* popup = AboveLayer::create();
    // The 540×500 popup is placed relative to panelLeft and panelBottom, added at depth 90 and
    // hidden. showApplicationsPopup shows it and the close button hides it.
    popup->setContentSize(Size(540, 500));
    popup->setPosition(Vec2(panelLeft() + 370, panelBottom() + 100));
    addChild(popup, 90);
    popup->setVisible(false);
    PanelChrome chrome = innerWindowChrome(popup, "scale9_panel_bg2.png", Size(540, 500));
    chrome.closeZ = 1;
    // The close handler calls onButton with _match.applicationsCloseButton, read when the handler
    // runs rather than when it is made. The member is assigned on the next line from buildChrome's
    // result. onMatchButton then hides the popup.
    chrome.onClose = [this] { onButton(_match.applicationsCloseButton); };
    _match.applicationsCloseButton = buildChrome(chrome).close;
    SocietyPageParts::box(popup, "scale9_text_bg4.png", Vec2(270, 460), Size(200, 50), Vec2(0.5f, 0.5f), 1);
    SocietyPageParts::label(popup, "已申请棋社", 24, kMatchTitleBrown, Vec2(270, 460))->setLocalZOrder(2);
    // The list fills 20..520 by 20..410 of the popup, below the title box centred at y 460.
    _lists.challengeApplicationList->setAnchorPoint(Vec2(0, 0));
    _lists.challengeApplicationList->setPosition(Vec2(20, 20));
    _lists.challengeApplicationList->setContentSize(Size(500, 390));
    _lists.challengeApplicationList->setBounceEnabled(true);
    popup->addChild(_lists.challengeApplicationList, 1);
    _match.applicationsPopup = popup;

    // The institute detail.
    ui::Layout* page = _layouts[kInstitute];
    // Title plate for the institute name, with instituteTitleLabel set 3 points lower at y 610.
    SocietyPageParts::box(page, "scale9_text_bg3.png", Vec2(640, 613), Size(300, 50), Vec2(0.5f, 0.5f));
    _match.instituteTitleLabel = SocietyPageParts::label(page, "", 30, kMatchTextBrown, Vec2(640, 610));
    SocietyPageParts::box(page, "scale9_bg1.png", Vec2(640, 30), Size(1130, 380), Vec2(0.5f, 0));
    SocietyPageParts::box(page, "scale9_bg1.png", Vec2(640, 410), Size(1130, 170), Vec2(0.5f, 0));
    SocietyPageParts::box(page, "scale9_bg3.png", Vec2(740, 50), Size(840, 340), Vec2(0.5f, 0));
    SocietyPageParts::box(page, "scale9_bg3.png", Vec2(740, 420), Size(840, 150), Vec2(0.5f, 0));
    // Two section captions, at y 535 for the resident society and y 360 for the challenge, each on
    // a 1.2× plate at x 200.
    for (const auto& caption : {std::make_pair("入驻棋社", 535.0f), std::make_pair("挑战比赛", 360.0f)}) {
        matchSprite(page, "text_bg2.png", Vec2(200, caption.second))->setScale(1.2f);
        // Brown on the dark red plate reads only with the light rim.
        Label* label = SocietyPageParts::label(page, caption.first, 24, kMatchTextBrown, Vec2(200, caption.second));
        label->setLocalZOrder(2);
        rimTitle(label);
    }
    matchSprite(page, "society_institute_info_icon1.png", Vec2(200, 480));
    matchSprite(page, "society_institute_info_icon3.png", Vec2(200, 305));
    matchSprite(page, "society_institute_info_bg.png", Vec2(740, 140))->setAnchorPoint(Vec2(0.5f, 0));
    SocietyPageParts::box(page, "scale9_text_bg5.png", Vec2(550, 490), Size(400, 120), Vec2(0.5f, 0.5f), 1)
        ->setOpacity(30);
    // Starts blank; refreshMatchPages loads the resident society's logo into it when
    // detail.residentShown is set.
    _match.residentButton = makeButton("blank.png", "", u"", 0);
    _match.residentButton->setZoomScale(-0.1f);
    _match.residentButton->setPosition(Vec2(550, 510));
    page->addChild(_match.residentButton, 2);
    _match.residentNameLabel = SocietyPageParts::label(page, "", 24, kMatchTextBrown, Vec2(550, 450));
    // Two reward frames at x 840 and 960. The first shows society item image 3 and the second
    // image 1, with a green count label 60 points below each one.
    for (int i = 0; i < 2; ++i) {
        ui::Button* frame = makeButton("item_frame.png", "", u"", 0);
        frame->setScale(0.8f);
        frame->setZoomScale(0.03f);
        frame->setPosition(Vec2(840 + 120 * float(i), 510));
        Sprite* item = createFrameSprite(ItemManager::getSocietyImageName(i == 0 ? 3 : 1));
        item->setPosition(Vec2(50, 50));
        frame->addChild(item, 1);
        page->addChild(frame, 2);
        _match.rewardItemButtons[i] = frame;
        _match.rewardItemLabels[i] =
            SocietyPageParts::label(page, "", 20, kMatchGreen, Vec2(840 + 120 * float(i), 450));
        // The green is too light for the pale box by itself: the thin dark edge the list rows give it.
        societyrows::setSocietyTextColor(_match.rewardItemLabels[i], kMatchGreen);
    }
    // The challenger name is right-aligned to end at x 600 and the defender name left-aligned from
    // x 880. They flank the logo buttons at 640 and 840.
    _match.challengerNameLabel = SocietyPageParts::label(page, "", 24, kMatchTextBrown, Vec2(600, 340), Vec2(1, 0.5f));
    _match.defenderNameLabel = SocietyPageParts::label(page, "", 24, kMatchTextBrown, Vec2(880, 340), Vec2(0, 0.5f));
    for (ui::Button** side : {&_match.challengerButton, &_match.defenderButton}) {
        *side = makeButton("blank.png", "", u"", 0);
        (*side)->setScale(0.8f);
        (*side)->setZoomScale(-0.1f);
        page->addChild(*side, 2);
    }
    _match.challengerButton->setPosition(Vec2(640, 340));
    _match.defenderButton->setPosition(Vec2(840, 340));
    // Four result rows at y 280, 240, 200 and 160 (280 - 40i). Left texts are right-aligned at
    // 635, right texts left-aligned at 845, and the result picture is centred at 740.
    for (int i = 0; i < 4; ++i) {
        const float y = 280.0f - 40.0f * float(i);
        _match.challengeLeftLabels[i] =
            SocietyPageParts::label(page, "", 20, kMatchTextBrown, Vec2(635, y), Vec2(1, 0.5f));
        _match.challengeRightLabels[i] =
            SocietyPageParts::label(page, "", 20, kMatchTextBrown, Vec2(845, y), Vec2(0, 0.5f));
        _match.challengeResultSprites[i] = matchSprite(page, "game_result_none.png", Vec2(740, y));
    }
    // The score sits at (740,337) between the two logos. The 1.5× win picture is one level above
    // it at depth 3, and refreshMatchPages moves it to the score position plus the view's winDx
    // and winDy.
    _match.challengeScoreLabel = matchScoreLabel(page, Vec2(740, 337));
    _match.challengeScoreLabel->setColor(kMatchScoreYellow);
    _match.challengeWinSprite = matchSprite(page, "game_result_win.png", Vec2(740, 337), 3);
    _match.challengeWinSprite->setScale(1.5f);
    _match.challengeManualButton = makeButton("match_manual.png", "", u"", 0);
    _match.challengeManualButton->setZoomScale(-0.1f);
    _match.challengeManualButton->setPosition(Vec2(200, 120));
    page->addChild(_match.challengeManualButton, 2);
    // Backing box for the info line, drawn at opacity 80 of 255 beneath the label at depth 2.
    SocietyPageParts::box(page, "scale9_text_bg5.png", Vec2(740, 100), Size(200, 30), Vec2(0.5f, 0.5f), 1)
        ->setOpacity(80);
    _match.challengeInfoLabel = SocietyPageParts::label(page, "", 16, kMatchTextBrown, Vec2(740, 100));
    _match.challengeInfoLabel->setLocalZOrder(2);
    _match.challengeRuleHelpButton = makeButton("std_button_help.png", "", u"", 0);
    _match.challengeRuleHelpButton->setScale(0.7f);
    _match.challengeRuleHelpButton->setPosition(Vec2(900, 100));
    page->addChild(_match.challengeRuleHelpButton, 2);
}

// Builds the exchange list page, with its text panel, stage label and the list of exchanges, and
// the exchange detail page with terms, rows and invite buttons.
void SocietyPanel::buildExchangePages()
{
    ui::Layout* list = _layouts[kExchangeList];
    matchSprite(list, "match_type_exchange.png", Vec2(240, 360), 0)->setAnchorPoint(Vec2(0.5f, 0));
    SocietyPageParts::box(list, "scale9_text_bg1.png", Vec2(240, 340), Size(360, 300), Vec2(0.5f, 1));
    // The scroll view and its inner container are both 340×280. The TextListControl at its origin
    // has the same size and a row width of 340, so the text list does the scrolling.
    auto* view = ui::ScrollView::create();
    view->setDirection(ui::ScrollView::Direction::VERTICAL);
    view->setScrollBarEnabled(false);
    view->setContentSize(Size(340, 280));
    view->setInnerContainerSize(Size(340, 280));
    view->setAnchorPoint(Vec2(0.5f, 1));
    view->setPosition(Vec2(240, 330));
    list->addChild(view, 1);
    view->jumpToTop();
    _lists.exchangeTextList = TextListControl::create();
    _lists.exchangeTextList->rowWidth = 340;
    _lists.exchangeTextList->setAnchorPoint(Vec2(0, 0));
    _lists.exchangeTextList->setPosition(Vec2(0, 0));
    _lists.exchangeTextList->setContentSize(Size(340, 280));
    _lists.exchangeTextList->setBounceEnabled(true);
    _lists.exchangeTextList->setScrollBarEnabled(false);
    view->addChild(_lists.exchangeTextList);
    // Like the map button style, but with a chosen parent and scale; titles are white with a brown
    // outline.
    auto bigButton = [this](cocos2d::Node* parent, const std::u16string& title, const Vec2& at, float scale) {
        ui::Button* button = makeButton("std_btn_4x.png", "", title, 30);
        button->setScale(scale);
        button->setZoomScale(-0.1f);
        button->setTitleColor(Color3B::WHITE);
        if (Label* text = button->getTitleRenderer()) {
            text->enableOutline(kMatchTextBrown, 2);
            text->setAdditionalKerning(5);
        }
        button->setPosition(at);
        parent->addChild(button, 2);
        return button;
    };
    // Enter-arena sits above the text panel at 0.75 scale, and start-exchange sits at the page's
    // top right at 0.7.
    _match.exchangeEnterArenaButton = bigButton(list, u"进入赛场", Vec2(240, 370), 0.75f);
    _match.startExchangeButton = bigButton(list, u"发起比赛", Vec2(1100, 610), 0.7f);
    SocietyPageParts::box(list, "scale9_bg1.png", Vec2(430, 40), Size(760, 540), Vec2(0, 0));
    // Captions are placed in the head strip's own coordinates: one right-aligned to end at x 230,
    // the other left-aligned from x 490.
    ui::Scale9Sprite* head =
        SocietyPageParts::box(list, "scale9_list_head.png", Vec2(450, 510), Size(720, 50), Vec2(0, 0), 1);
    // Brown on the brown head strip reads only with the light rim.
    rimTitle(SocietyPageParts::label(head, "发起棋社", 20, kMatchHeadBrown, Vec2(230, 25), Vec2(1, 0.5f)));
    rimTitle(SocietyPageParts::label(head, "受邀棋社", 20, kMatchHeadBrown, Vec2(490, 25), Vec2(0, 0.5f)));
    // This list is created here, unlike the applications list. At (450,60) with height 450 its top
    // reaches y 510, exactly the bottom of the head strip.
    _lists.exchangeList = SocietyExchangeListControl::create();
    _lists.exchangeList->setAnchorPoint(Vec2(0, 0));
    _lists.exchangeList->setPosition(Vec2(450, 60));
    _lists.exchangeList->setContentSize(Size(720, 450));
    _lists.exchangeList->setDirection(ui::ScrollView::Direction::VERTICAL);
    _lists.exchangeList->setBounceEnabled(true);
    list->addChild(_lists.exchangeList, 1);
    // Row events of the exchange list go to onExchangeListEvent.
    _lists.exchangeList->addEventListener([this](Ref* s, ListEvent t) { onExchangeListEvent(s, t); });
    matchSprite(list, "text_bg1.png", Vec2(815, 610));
    // Stage text sits over text_bg1 at (815,610) and is raised to depth 2 to show above the plate.
    _match.exchangeStageLabel = SocietyPageParts::label(list, "", 24, kMatchHeadBrown, Vec2(815, 610));
    _match.exchangeStageLabel->setLocalZOrder(2);

    // The detail page is built on _layouts[kExchangeDetail].
    ui::Layout* page = _layouts[kExchangeDetail];
    SocietyPageParts::box(page, "scale9_bg1.png", Vec2(50, 40), Size(1180, 610), Vec2(0, 0));
    SocietyPageParts::box(page, "scale9_bg3.png", Vec2(770, 60), Size(830, 540), Vec2(0.5f, 0));
    matchSprite(page, "society_exchange_info_bg.png", Vec2(770, 380));
    _match.exchangeLeftNameLabel =
        SocietyPageParts::label(page, "", 24, kMatchTextBrown, Vec2(630, 540), Vec2(1, 0.5f));
    _match.exchangeRightNameLabel =
        SocietyPageParts::label(page, "", 24, kMatchTextBrown, Vec2(910, 540), Vec2(0, 0.5f));
    for (ui::Button** side : {&_match.exchangeLeftButton, &_match.exchangeRightButton}) {
        *side = makeButton("blank.png", "", u"", 0);
        (*side)->setScale(0.8f);
        (*side)->setZoomScale(-0.1f);
        page->addChild(*side, 2);
    }
    _match.exchangeLeftButton->setPosition(Vec2(670, 540));
    _match.exchangeRightButton->setPosition(Vec2(870, 540));
    // Eight rows at y 473 down to 193 (473 - 40i). Left texts are right-aligned at 670, right
    // texts left-aligned at 870, and the result pictures are centred at 770 by the loop below.
    for (int i = 0; i < 8; ++i) {
        const float y = 473.0f - 40.0f * float(i);
        _match.exchangeLeftLabels[i] =
            SocietyPageParts::label(page, "", 20, kMatchHeadBrown, Vec2(670, y), Vec2(1, 0.5f));
        _match.exchangeRightLabels[i] =
            SocietyPageParts::label(page, "", 20, kMatchHeadBrown, Vec2(870, y), Vec2(0, 0.5f));
    }
    for (int i = 0; i < 8; ++i)
        _match.exchangeResultSprites[i] =
            matchSprite(page, "game_result_none.png", Vec2(770, 473.0f - 40.0f * float(i)));
    // Score at (770,537), level with the two names at y 540 and centred between the logos at 670
    // and 870.
    _match.exchangeScoreLabel = matchScoreLabel(page, Vec2(770, 537));
    matchSprite(page, "text_bg2.png", Vec2(200, 530));
    Label* terms = SocietyPageParts::label(page, "协商规则", 20, kMatchHeadBrown, Vec2(200, 530));
    terms->setLocalZOrder(2);
    rimTitle(terms);
    // Term buttons are ButtonEx with a list-arrow child named kListArrowName at x 110 and a rimmed
    // brown title. Their ENDED touch is routed to onButton, and refreshMatchPages later replaces
    // the titles from the exchange view.
    auto termButton = [this, page](const std::u16string& title, float y) {
        ButtonEx* button = ButtonEx::create(getFrameName("std_btn_6x.png"), getFrameName("std_btn_6x.png"),
                                            getFrameName("std_btn_6x.png"), ui::Widget::TextureResType::PLIST);
        button->setScale(0.8f);
        button->setZoomScale(-0.1f);
        button->setPressedActionEnabled(true);
        button->setTitleFontName(kWidgetFont);
        button->setTitleColor(Color3B(kMatchTextBrown));
        Sprite* list = createFrameSprite("button_list.png");
        list->setName(kListArrowName);
        list->setPosition(Vec2(110, 0));
        button->addContent(list);
        // Brown on the brown button reads only with the light rim.
        rimButtonTitle(button);
        SocietyPageParts::termTitle(button, toUtf8String(title));
        button->addTouchEventListener([this](Ref* sender, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::ENDED) onButton(sender);
        });
        button->setPosition(Vec2(200, y));
        page->addChild(button, 2);
        return button;
    };
    // Terms at y 460, 380 and 300. refreshMatchPages enables all three only when
    // exchange.editEnabled is set.
    _match.matchTimeButton = termButton(u"比赛时间", 460);
    _match.tableCountButton = termButton(u"台次数", 380);
    _match.matchRuleButton = termButton(u"比赛规则", 300);
    // The box and its label stay hidden until an exchange detail is drawn. Ticking goes to
    // onNoAidCheckBox.
    _match.noAidCheckBox = createCheckBox("check_box_normal.png", "check_box_cross.png");
    _match.noAidCheckBox->setPosition(Vec2(90, 220));
    _match.noAidCheckBox->addEventListener(
        [this](Ref* sender, ui::CheckBox::EventType type) { onNoAidCheckBox(sender, type); });
    _match.noAidCheckBox->setVisible(false);
    // Above the send button, whose picture reaches under the box: a click on the box ticks it.
    page->addChild(_match.noAidCheckBox, 3);
    _match.noAidLabel =
        SocietyPageParts::label(page, "双方协议不使用辅助工具", 20, kMatchHeadBrown, Vec2(120, 220), Vec2(0, 0.5f));
    _match.noAidLabel->setVisible(false);
    _match.exchangeManualButton = makeButton("match_manual.png", "", u"", 0);
    _match.exchangeManualButton->setZoomScale(-0.1f);
    _match.exchangeManualButton->setPosition(Vec2(770, 120));
    page->addChild(_match.exchangeManualButton, 2);
    // Answer buttons are stacked at x 200, y 200, 140 and 80, with titles outlined in brown.
    auto answerButton = [this, page](const std::u16string& title, float y) {
        ui::Button* button = makeButton("std_btn_6x.png", "std_btn_6x.png", title, 30);
        button->setScale(0.8f);
        button->setZoomScale(-0.1f);
        if (Label* text = button->getTitleRenderer()) text->enableOutline(kMatchTextBrown, 2);
        button->setPosition(Vec2(200, y));
        page->addChild(button, 2);
        return button;
    };
    _match.sendInviteButton = answerButton(u"发出邀请", 200);
    _match.acceptInviteButton = answerButton(u"接受邀请", 140);
    _match.refuseInviteButton = answerButton(u"拒绝邀请", 80);
    // Accept and refuse stay hidden until the exchange view sets answerVisible.
    _match.acceptInviteButton->setVisible(false);
    _match.refuseInviteButton->setVisible(false);
}

// Only makes the popup visible. The list inside keeps whatever rows it was last given.
void SocietyPanel::showApplicationsPopup()
{
    if (_match.applicationsPopup) _match.applicationsPopup->setVisible(true);
}

// Builds three views from the model with instituteDetailView, challengeMapView and exchangeView,
// then copies their fields into the widgets. Both build functions must have run first, because the
// widgets are used without null checks; the no-aid box is the exception. An unknown society id
// gives an empty name.
void SocietyPanel::refreshMatchPages()
{
    ResourceManager* resources = ResourceManager::getInstance();
    const MatchSocietyNames names = [resources](uint32_t id) {
        const char16_t* name = resources->getSocietyName(id);
        return name ? std::u16string(name) : std::u16string();
    };
    const MatchInstituteNames institutes = [](uint32_t id) { return ResourceManager::getInstituteName(int(id)); };

    const InstituteDetailView detail = instituteDetailView(_model.currentInstituteId(), _model.challengeRule(),
                                                           _model.instituteDetail(), names, institutes);
    // When detail.drawn is false, the institute detail widgets keep what they last showed.
    if (detail.drawn) {
        _match.residentButton->setVisible(detail.residentShown);
        if (detail.residentShown) showMatchLogo(_match.residentButton, detail.resident);
        _match.residentNameLabel->setString(toUtf8String(detail.residentName));
        _match.instituteTitleLabel->setString(toUtf8String(detail.title));
        _match.challengerNameLabel->setString(toUtf8String(detail.challengerName));
        _match.defenderNameLabel->setString(toUtf8String(detail.defenderName));
        for (int i = 0; i < 2; ++i) _match.rewardItemLabels[i]->setString(toUtf8String(detail.rewardTexts[i]));
        for (int i = 0; i < 4; ++i)
            showMatchRow(_match.challengeLeftLabels[i], _match.challengeRightLabels[i],
                         _match.challengeResultSprites[i], detail.rows[i], kMatchTextBrown);
        _match.challengeScoreLabel->setVisible(detail.scoreShown);
        _match.challengeScoreLabel->setString(toUtf8String(detail.scoreText));
        showMatchLogo(_match.challengerButton, detail.challenger);
        showMatchLogo(_match.defenderButton, detail.defender);
        _match.challengeWinSprite->setVisible(detail.winShown);
        _match.challengeWinSprite->setSpriteFrame(getFrameName(detail.winPicture));
        // The win picture follows the score label. For example, winDx 40 and winDy 20 put it at
        // (780,357).
        _match.challengeWinSprite->setPosition(_match.challengeScoreLabel->getPosition() +
                                               Vec2(detail.winDx, detail.winDy));
        _match.challengeInfoLabel->setString(toUtf8String(detail.infoText));
    }

    const ChallengeMapView map = challengeMapView(_model.challengeOverview());
    // Flags are created the first time an institute needs one, 40 left of and 40 above its button,
    // at depth 90 on the clipper; after that they are only shown or hidden. Institute 1 at
    // (231,130) gets its flag at (191,170).
    for (int i = 0; i < 12; ++i) {
        Sprite*& flag = _match.challengeFlags[i];
        if (map.flags[i] && !flag) {
            flag = createFrameSprite("society_challenge_flag.png");
            flag->setPosition(_match.instituteButtons[i]->getPosition() + Vec2(-40, 40));
            _mapClipper->addChild(flag, 90);
        }
        if (flag) flag->setVisible(map.flags[i]);
    }
    _match.viewApplicationsButton->setVisible(map.viewApplicationsVisible);
    // An empty status picture name leaves the previous frame on screen.
    if (!map.statusPicture.empty()) _match.challengeStatusSprite->setSpriteFrame(getFrameName(map.statusPicture));
    _match.enterArenaButton->setVisible(map.enterArenaVisible);

    const ExchangeView exchange = exchangeView(_model.exchangeStage(), _model.exchangeMatch(), SocietyModel::ownRole(),
                                               SocietyModel::ownSocietyId(), names);
    _match.exchangeStageLabel->setString(toUtf8String(exchange.stageText));
    _match.startExchangeButton->setVisible(exchange.startExchangeVisible);
    // Names, rows, score, logos and term titles change only when detailDrawn is set. The enable
    // and visibility states below are applied every time.
    if (exchange.detailDrawn) {
        _match.exchangeLeftNameLabel->setString(toUtf8String(exchange.leftName));
        _match.exchangeRightNameLabel->setString(toUtf8String(exchange.rightName));
        for (int i = 0; i < 8; ++i)
            showMatchRow(_match.exchangeLeftLabels[i], _match.exchangeRightLabels[i], _match.exchangeResultSprites[i],
                         exchange.rows[i], kMatchHeadBrown);
        _match.exchangeScoreLabel->setVisible(exchange.scoreShown);
        _match.exchangeScoreLabel->setString(toUtf8String(exchange.scoreText));
        showMatchLogo(_match.exchangeLeftButton, exchange.left);
        showMatchLogo(_match.exchangeRightButton, exchange.right);
        // An empty match-time title keeps the button's previous title.
        if (!exchange.matchTimeTitle.empty())
            SocietyPageParts::termTitle(_match.matchTimeButton, toUtf8String(exchange.matchTimeTitle));
        SocietyPageParts::termTitle(_match.tableCountButton, toUtf8String(exchange.tableCountTitle));
        SocietyPageParts::termTitle(_match.matchRuleButton, toUtf8String(exchange.ruleTitle));
        if (_match.noAidCheckBox) _match.noAidCheckBox->setVisible(true);
        _match.noAidLabel->setVisible(true);
    }
    if (_match.noAidCheckBox) {
        _match.noAidCheckBox->setSelected(exchange.noAidTicked);
        setWidgetEnabled(_match.noAidCheckBox, exchange.editEnabled);
    }
    for (ui::Widget* control :
         std::initializer_list<ui::Widget*>{_match.matchTimeButton, _match.tableCountButton, _match.matchRuleButton})
        setWidgetEnabled(control, exchange.editEnabled);
    setWidgetEnabled(_match.sendInviteButton, exchange.sendEnabled);
    _match.sendInviteButton->setVisible(exchange.sendVisible);
    if (!exchange.sendTitle.empty()) _match.sendInviteButton->setTitleText(toUtf8String(exchange.sendTitle));
    for (ui::Button* button : {_match.acceptInviteButton, _match.refuseInviteButton}) {
        setWidgetEnabled(button, exchange.answerEnabled);
        button->setVisible(exchange.answerVisible);
    }
    _match.exchangeManualButton->setVisible(exchange.manualVisible);
    // The challenge manual button depends only on a non-zero match id in the institute detail,
    // whether or not that detail was drawn.
    _match.challengeManualButton->setVisible(_model.instituteDetail().matchId != 0);
    _match.exchangeEnterArenaButton->setVisible(exchange.exchangeEnterArenaVisible);
}

// Returns true after running the action of one of the match widgets, or of
// _pages.inviteExchangeButton, and false for any other sender so the caller can try other
// handlers. Institutes are matched first, then logos, then reward items, then the single buttons.
bool SocietyPanel::onMatchButton(Ref* sender)
{
    for (int i = 0; i < 12; ++i) {
        if (sender == _match.instituteButtons[i]) {
            openInstitute(i + 1);
            return true;
        }
    }
    for (ui::Button* logo : {_match.residentButton, _match.challengerButton, _match.defenderButton,
                             _match.exchangeLeftButton, _match.exchangeRightButton}) {
        if (sender == logo) {
            // The tag is the one showMatchLogo stored, 0 for a blank logo.
            openSocietyOfLogo(uint32_t(logo->getTag()));
            return true;
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (sender == _match.rewardItemButtons[i]) {
            showRewardItem(i);
            return true;
        }
    }
    if (sender == _match.challengeHelpButton) {
        // Opens the introduction only when an opener has been set, passing 11.
        if (introductionOpener) introductionOpener(11);
    } else if (sender == _match.applyChallengeButton) {
        applyChallenge();
    } else if (sender == _match.viewApplicationsButton) {
        _model.requestChallengeApplications();
    } else if (sender == _match.applicationsCloseButton) {
        // Hides the popup that showApplicationsPopup opened.
        _match.applicationsPopup->setVisible(false);
    } else if (sender == _match.enterArenaButton || sender == _match.exchangeEnterArenaButton) {
        enterArena();
    } else if (sender == _match.challengeRuleHelpButton) {
        showChallengeRuleHelp();
    } else if (sender == _match.challengeManualButton) {
        // Manuals of the institute's match use the detail's matchId, and those of the exchange use
        // the exchange match's id.
        openMatchManuals(_model.instituteDetail().matchId);
    } else if (sender == _match.exchangeManualButton) {
        openMatchManuals(_model.exchangeMatch().matchId);
    } else if (sender == _match.startExchangeButton) {
        startExchange();
    } else if (sender == _pages.inviteExchangeButton) {
        prepareInvitation();
    } else if (sender == _match.matchTimeButton) {
        chooseMatchTime();
    } else if (sender == _match.tableCountButton) {
        chooseTableCount();
    } else if (sender == _match.matchRuleButton) {
        chooseMatchRule();
    } else if (sender == _match.sendInviteButton) {
        sendInvite();
    } else if (sender == _match.acceptInviteButton) {
        answerInvite(true);
    } else if (sender == _match.refuseInviteButton) {
        answerInvite(false);
    } else {
        return false;
    }
    return true;
}
