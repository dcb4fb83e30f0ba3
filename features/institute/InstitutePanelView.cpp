// The institute's screen: the frame with its three tabs, the map of the
// twelve institutes, the sect view with its election window, the collective
// board with its game list, and the journey's level path, with the drawing
// of the journey.

#include "features/institute/InstitutePanel.h"

#include "common/AvatarPicture.h"
#include "common/BoundedText.h"
#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "common/ItemManager.h"
#include "common/ResourceManager.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/ClippingNode.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/actions/FadeIn.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/base/Touch.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"
#include "engine/ui/UIScrollView.h"
#include "features/institute/InstituteCandidateListControl.h"
#include "features/institute/InstituteGameListControl.h"
#include "features/institute/JourneyRules.h"
#include "features/institute/PuzzleBoard.h"
#include "features/institute/VariationDetailPanel.h"
#include "game/board/ChessBoard.h"
#include "widgets/AboveLayer.h"
#include "widgets/AwardPanel.h"
#include "widgets/ButtonEx.h"
#include "widgets/WidgetParts.h"

#include <cstdlib>
#include <memory>
#include <string>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

// Builds the institute panel's node tree once and then redraws parts of it from `_model` and the
// global user record. `initUI` loads the two atlases and runs the build functions in a fixed
// order. `buildFrame` must come first, because it creates the four container views that every
// later build function adds to. Every button is passed through `wireButton`, so all presses arrive
// at `onButton`, which tells them apart by sender pointer or tag. `refreshJourney` is the main
// redraw: it calls `refreshMarker` and `refreshSectView`, then lays out the journey's level slots.
// Those slots are created lazily and removed once they fall beyond `_levelCount`.
const Color3B kInstituteTitleColour(118, 74, 44);
const Color3B kInstituteHeadingColour(108, 49, 10);
const Color3B kInstituteTabColour(85, 57, 35);
const Color3B kInstituteInfoColour(141, 93, 44);
const Color3B kInstituteGreen(7, 148, 0);
// Our frame bands and heading plates are dark: the brown texts on them wear a light rim.
const Color4B kInstituteLightRim(255, 236, 200, 255);
// Tab titles, indexed by tab number 0 to 2. The same index gives each button its name ("Tab0" to
// "Tab2") and its slot in `_tabs`.
const char* const kInstituteTabNames[3] = {"历练", "门派", "大盘"};
// Written into any office whose holder id is 0 when `refreshSectView` runs, the head's slot
// included. It is also the starting text of the four elder slots.
constexpr const char* kVacantOffice = "虚位以待";
// The head's slot is built saying this; a sect's reply names a vacant head as any vacant office.
constexpr const char* kVacantHead = "虚席以待";
// Room around a level name on its plate.
constexpr float kLevelNamePadding = 8;
// Positions of the twelve institute buttons, indexed by institute id minus one. They are in the
// map clip's 1202x720 space with its origin at the bottom-left, so id 1 sits at (231, 130) and id
// 12 at (651, 365).
const float kInstituteButtonXY[12][2] = {{231, 130},  {161, 295}, {221, 470}, {621, 515}, {931, 530}, {911, 340},
                                         {1081, 180}, {811, 130}, {651, 230}, {431, 230}, {436, 370}, {651, 365}};
// Picture for each of the eight replay buttons, in left-to-right order. Button i is placed at left
// + 70 + 62 * i.
const char* const kReplayButtonFrames[8] = {"view_first.png",        "view_previous_fast.png", "view_previous.png",
                                            "view_next.png",         "view_next_fast.png",     "view_last.png",
                                            "view_stone_number.png", "view_analyse.png"};

// Wraps `createWidgetLabel` and only adds an opaque text colour; the caller positions the label
// and adds it to a parent.
Label* instituteLabel(const std::string& text, float size, const Color3B& colour)
{
    Label* label = createWidgetLabel(text, size);
    label->setTextColor(Color4B(colour.r, colour.g, colour.b, 255));
    return label;
}

// Same as `instituteLabel`, plus a 2 px outline in the given rim colour so the text stays readable
// on dark or pale backing.
Label* rimmedLabel(const std::string& text, float size, const Color3B& colour, const Color4B& rim)
{
    Label* label = instituteLabel(text, size, colour);
    label->enableOutline(rim, 2);
    return label;
}

// Compares every atlas name against `wanted` and loads each index that matches. A name matching
// none loads nothing; a name matching several loads them all.
void loadInstituteAtlas(const char* wanted)
{
    for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set)
        if (std::string(ResourceManager::getAtlasName(set)) == wanted) ResourceManager::getInstance()->loadAtlas(set);
}

// A large enciphered picture: decoded once, its cache entry dropped at once
// so the memory goes with the sprite.
Sprite* instituteLargePicture(const std::string& file)
{
    Sprite* sprite = createEncryptedSprite(file);
    TextureCache::getInstance()->removeTextureForKey(file);
    return sprite;
}

// Nine-slice box from a frame name, resized to `size` so its borders keep their width whatever the
// box size.
ui::Scale9Sprite* instituteBox(const std::string& frame, const Size& size)
{
    ui::Scale9Sprite* box = createFrameScale9(frame);
    box->setContentSize(size);
    return box;
}

// One picture for normal and pressed and none for disabled, so a disabled
// button is drawn grey.
Button* instituteImageButton(const std::string& frame)
{
    return createButton(frame, frame, "");
}

// Gives 0 to 3. `refreshJourney` uses it only when `randomSource` is unset, so a test can supply a
// fixed value instead.
int instituteRandomBonus()
{
    return std::rand() % 4;
}

} // namespace

// Only ENDED touches reach `onButton`; began, moved and cancelled events are dropped. It returns
// the same button so the call can wrap a constructor.
Button* InstitutePanel::wireButton(Button* button)
{
    button->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::ENDED) onButton(sender);
    });
    return button;
}

// Order matters: the atlases must be loaded before any frame sprite is made, and `buildFrame` must
// run before the other builders, since they add to the containers it creates.
void InstitutePanel::initUI()
{
    loadInstituteAtlas("puzzle");
    loadInstituteAtlas("institute");
    // 1280x720 is the design size that every offset from `panelLeft` and `panelBottom` in the
    // build functions assumes.
    setPanelSize(Size(1280, 720));

    buildFrame();
    buildMapView();
    _model.loadInstituteTable();
    buildSectView();
    buildElectionWindow();
    buildCollectiveView();
    buildJourneyView();

    // The level board reports a passed level and asks for a level to be opened or retried. Both go
    // back through panel methods, so progress is recorded in one place.
    _puzzleBoard = PuzzleBoard::create();
    _puzzleBoard->onLevelWon = [this](int chapter, int index) { recordLevelPassed(chapter, index); };
    _puzzleBoard->onOpenLevel = [this](int index, bool retry) { openLevel(index, retry); };
    // Level board: the pending result and the award panel.
    _puzzleBoard->onHasPendingResult = [this] { return hasPendingResult(); };
    // Without an award panel the award is silently dropped. Otherwise the type is shown with a
    // second argument of 0 and the panel is made visible.
    _puzzleBoard->onAward = [this](int type) {
        if (!_awardPanel) return;
        _awardPanel->showAward(uint32_t(type), 0);
        _awardPanel->show(true);
    };
    // End of the level board block.
    addChild(_puzzleBoard, 10);
    // Added at z 10 above every view, but hidden until a level is opened.
    _puzzleBoard->setVisible(false);

    // Opens with the journey tab as current, yet all three tab views are hidden, so only the map
    // view shows. The sects tab starts disabled and, through its disabled picture, is drawn
    // selected.
    _currentTab = kJourneyTab;
    _journeyView->setVisible(false);
    _sectView->setVisible(false);
    _collectiveView->setVisible(false);
    _tabs[kSectsTab]->setEnabled(false);
}

void InstitutePanel::buildFrame()
{
    // `top` and `right` anchor the tab column and rope to the panel's top-right corner.
    const float top = panelTop(), right = panelRight();
    PanelChrome chrome;
    chrome.title = "棋道历练";
    chrome.titleColour = Color4B(kInstituteTitleColour, 255);
    // Close is routed through `onButton` with `_closeButton` as sender, so it takes the same path
    // as a press of that button.
    chrome.onClose = [this] { onButton(_closeButton); };
    // A touch ending outside goes back to the plaza's first panel, or only hides without a plaza.
    chrome.outside = OutsideTouch::Calls;
    chrome.onOutsideTouch = [this] {
        if (IPlazaRequester* plaza = getRequester()) {
            plaza->switchPanel(PlazaPanelId::None);
        } else {
            show(false);
        }
    };
    const PanelChromeNodes nodes = buildChrome(chrome);
    _titleLabel = nodes.title;
    _closeButton = nodes.close;
    // Created in map, sect, collective, journey order, all at z 0. Every later build function adds
    // to one of them, which is why `buildFrame` must run first.
    Node** views[4] = {&_mapView, &_sectView, &_collectiveView, &_journeyView};
    for (Node** view : views) {
        *view = Node::create();
        addChild(*view, 0);
    }
    // Tabs hang down the right edge, 133 apart: tab 0 at top - 171, tab 1 at top - 304, tab 2 at
    // top - 437.
    for (int tab = 0; tab < 3; ++tab) {
        // The disabled state reuses the selected picture, so disabling a tab is how it is drawn as
        // the chosen one.
        Button* button = wireButton(createButton("tag1_normal.png", "tag1_selected.png", "tag1_selected.png"));
        button->setPressedActionEnabled(false);
        button->setTitleFontName(kWidgetFont);
        button->setTitleFontSize(26);
        button->setTitleColor(kInstituteTabColour);
        button->setTitleText(kInstituteTabNames[tab]);
        // One character above the other.
        if (Label* title = button->getTitleRenderer()) title->setMaxLineWidth(1);
        button->setName(std::string("Tab") + std::to_string(tab));
        button->setPosition(Vec2(right - 44, top - 171 - 133 * tab));
        addChild(button, 3);
        _tabs[tab] = button;
    }
    // The rope sits at z 4, above the tab buttons at z 3, and hangs from top - 80 over the column.
    Sprite* rope = createFrameSprite("tag1_rope_x3.png");
    rope->setAnchorPoint(Vec2(0.5f, 1));
    rope->setPosition(Vec2(right - 44, top - 80));
    addChild(rope, 4);
}

void InstitutePanel::buildMapView()
{
    auto* stencil = DrawNode::create();
    // The stencil is a 1202x720 rectangle drawn around its own origin, so it must be moved to the
    // clip's centre (see below).
    stencil->drawSolidRect(Vec2(-601, -360), Vec2(601, 360), Color4F(1, 1, 1, 1));
    _mapClip = ClippingNode::create(stencil);
    _mapClip->setContentSize(Size(1202, 720));
    _mapClip->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Centred in the 1280x720 panel; the 1202 width leaves 39 px uncovered on each side.
    _mapClip->setPosition(Vec2(panelLeft() + 640, panelBottom() + 360));
    _mapView->addChild(_mapClip);
    // The stencil is drawn around the clipping node's centre.
    stencil->setPosition(Vec2(601, 360));

    // The map is anchored bottom-centre at y 55, between the bottom frame strip at y 25 and the
    // top strip hanging from y 641. Its cache entry is dropped as soon as it is decoded.
    Sprite* map = instituteLargePicture("institute_map.jpg");
    map->setAnchorPoint(Vec2(0.5f, 0));
    map->setPosition(Vec2(601, 55));
    _mapClip->addChild(map);
    Sprite* frameTop = createFrameSprite("institute_map_frame_top.png");
    frameTop->setName("MapFrameTop");
    frameTop->setAnchorPoint(Vec2(0.5f, 1));
    frameTop->setPosition(Vec2(601, 641));
    _mapClip->addChild(frameTop, 1);
    Sprite* frameBottom = createFrameSprite("institute_map_frame_bottom.png");
    frameBottom->setName("MapFrameBottom");
    frameBottom->setAnchorPoint(Vec2(0.5f, 0));
    frameBottom->setPosition(Vec2(601, 25));
    _mapClip->addChild(frameBottom, 1);
    // Ids run from 1 to 12. The tag carries the id so `onButton` can tell the buttons apart, and
    // `refreshMarker` reads the button stored at id - 1.
    for (int id = 1; id <= 12; ++id) {
        Button* button = wireButton(instituteImageButton(ResourceManager::getInstituteImageName(id)));
        button->setTag(id);
        button->setPosition(Vec2(kInstituteButtonXY[id - 1][0], kInstituteButtonXY[id - 1][1]));
        _mapClip->addChild(button, 0);
        _sect.instituteButtons[id - 1] = button;
    }
    // The help button is at z 2, above both the institute buttons (z 0) and the frame strips (z
    // 1).
    _mapHelpButton = wireButton(instituteImageButton("std_button_help.png"));
    _mapHelpButton->setScale(0.9f);
    _mapHelpButton->setPressedActionEnabled(true);
    _mapHelpButton->setZoomScale(-0.1f);
    _mapHelpButton->setPosition(Vec2(61, 100));
    _mapClip->addChild(_mapHelpButton, 2);

    // Inside the 140x70 marker box, the avatar sits at (35, 35) and the dan picture at (100, 35).
    // The whole box is scaled to 0.75 on the map.
    ui::Scale9Sprite* marker = instituteBox("popup_menu_bg.png", Size(140, 70));
    marker->setScale(0.75f);
    _sect.marker = marker;
    _markerDan = createFrameSprite("dan_1.png");
    _markerDan->setPosition(Vec2(100, 35));
    marker->addChild(_markerDan, 3);
    _markerAvatar = createFrameSprite("avatar_none.png");
    _sect.markerFrame = createFrameSprite("avatar_frame.png");
    // Avatar and frame share one point and one z. The frame is added second, so it draws over the
    // avatar.
    for (Sprite* sprite : {_markerAvatar, _sect.markerFrame}) {
        sprite->setScale(0.5f);
        sprite->setPosition(Vec2(35, 35));
        marker->addChild(sprite, 3);
    }
    // Hidden until the sect refresh places it on the player's institute.
    marker->setVisible(false);
    _mapClip->addChild(marker, 3);
}

void InstitutePanel::buildSectView()
{
    const float left = panelLeft(), bottom = panelBottom();
    // Two copies of one band: side 0 is anchored by its right edge and side 1 is flipped and
    // anchored by its left edge. They meet at left + 640 and mirror each other.
    for (int side = 0; side < 2; ++side) {
        Sprite* band = createFrameSprite("panel_bg1.png");
        band->setScale(1.98f);
        band->setAnchorPoint(side == 0 ? Vec2(1, 0) : Vec2(0, 0));
        band->setFlippedX(side == 1);
        band->setPosition(Vec2(left + 640, bottom + 24));
        _sectView->addChild(band, 0);
    }
    _backButton = wireButton(createButton("std_button_back.png", "", ""));
    _backButton->setPressedActionEnabled(true);
    _backButton->setPosition(Vec2(left + 100, bottom + 615));
    _sectView->addChild(_backButton, 2);

    // The card is a 261x376 button shown at 1.25 scale. Its two faces are children, with the front
    // at z 3 over the back at z 1.
    _cardButton = ButtonEx::create("");
    _cardButton->setScale9Enabled(true);
    _cardButton->setContentSize(Size(261, 376));
    _cardButton->setScale(1.25f);
    _cardButton->setZoomScale(-0.04f);
    _cardButton->setPosition(Vec2(left + 280, bottom + 340));
    wireButton(_cardButton);
    _sectView->addChild(_cardButton, 1);
    Sprite* front = createFrameSprite("room_type_bg1.png");
    Sprite* backFace = createFrameSprite("room_type_bg2.png");
    _cardFront = front;
    _cardBack = backFace;
    // (130.5, 188) is half of 261x376, so both faces are centred on the card's content box.
    for (Node* face : {_cardFront, _cardBack}) face->setPosition(Vec2(130.5f, 188));
    _cardButton->addChild(_cardFront, 3);
    _cardButton->addChild(_cardBack, 1);
    _cardBack->setVisible(false);
    Label* condition = createWidgetLabel("加入条件", 16);
    condition->enableOutline(Color4B(kInstituteHeadingColour, 255), 2);
    condition->setPosition(Vec2(80, 22));
    _cardFront->addChild(condition);
    _joinDanSprite = createFrameSprite(ResourceManager::getDanImageName(1));
    _joinDanSprite->setScale(0.65f);
    _joinDanSprite->setPosition(Vec2(180, 22));
    _cardFront->addChild(_joinDanSprite);
    // The front sprite's own width is used, so the sect picture and info picture centre on that
    // face even if its size differs from the card.
    const float cardCentreX = front->getContentSize().width / 2;
    _sectPicture = createFrameSprite("blank.png");
    _sectPicture->setPosition(Vec2(cardCentreX, 250));
    _cardFront->addChild(_sectPicture);
    _sectInfoPicture = createFrameSprite("blank.png");
    _sectInfoPicture->setPosition(Vec2(cardCentreX, 120));
    _cardFront->addChild(_sectInfoPicture);
    _sectInfoLabel = instituteLabel("", 24, kInstituteHeadingColour);
    // The info text is boxed to 80% of the card size, 208.8x300.8, so it wraps inside the back
    // face.
    _sectInfoLabel->setDimensions(261 * 0.8f, 376 * 0.8f);
    _sectInfoLabel->setPosition(Vec2(backFace->getContentSize().width / 2, backFace->getContentSize().height / 2));
    _cardBack->addChild(_sectInfoLabel);
    Sprite* flag = createFrameSprite("button_notice_flag.png");
    flag->setScale(0.8f);
    flag->setPosition(Vec2(30, front->getContentSize().height - 40));
    _cardFront->addChild(flag);

    ui::Scale9Sprite* box = instituteBox("scale9_bg2.png", Size(680, 400));
    box->setPosition(Vec2(left + 830, bottom + 390));
    _sectView->addChild(box, 1);
    const char* headings[2] = {"掌门", "长老"};
    const float headingY[2] = {540, 400};
    for (int i = 0; i < 2; ++i) {
        Sprite* plate = createFrameSprite("text_bg2.png");
        plate->setPosition(Vec2(left + 830, bottom + headingY[i]));
        _sectView->addChild(plate, 2);
        Label* heading = rimmedLabel(headings[i], 24, kInstituteHeadingColour, kInstituteLightRim);
        heading->setPosition(plate->getPosition());
        _sectView->addChild(heading, 3);
    }
    // Office 0 is the head: slot x 830, y 480. Elders: office 1 dx 0, y 340; office 2 dx 300, y
    // 340; office 3 dx 0, y 260; office 4 dx 300, y 260. Elder slots sit at 690 + dx, avatars at
    // 570 + dx, and names at avatar x + 45.
    for (int office = 0; office < 5; ++office) {
        // The head, then the four elders (row * 2 + column).
        const float dx = office == 0 ? 0 : ((office - 1) % 2) * 300.0f;
        const float y = office == 0 ? 480 : ((office - 1) / 2 == 0 ? 340 : 260);
        const float slotX = office == 0 ? 830 : 690 + dx;
        const float avatarX = office == 0 ? 730 : 570 + dx;
        ui::Scale9Sprite* slot = instituteBox("scale9_bg3.png", Size(office == 0 ? 250 : 280, 40));
        slot->setPosition(Vec2(left + slotX, bottom + y));
        _sectView->addChild(slot, 2);
        // `_officeAvatars` keeps this background sprite, which `refreshSectView` repaints with the
        // holder's picture. The button above it at z 4 only takes the touch.
        Sprite* avatarBack = createFrameSprite("avatar_bg.png");
        avatarBack->setScale(0.5f);
        avatarBack->setPosition(Vec2(left + avatarX, bottom + y));
        _sectView->addChild(avatarBack, 3);
        _officeAvatars[office] = avatarBack;
        Button* avatar = wireButton(instituteImageButton(office == 0 ? "frame_top1.png" : "frame_top4.png"));
        avatar->setScale(0.5f);
        avatar->setPressedActionEnabled(true);
        avatar->setZoomScale(-0.05f);
        avatar->setPosition(avatarBack->getPosition());
        _sectView->addChild(avatar, 4);
        _officeButtons[office] = avatar;
        Label* name = instituteLabel(office == 0 ? kVacantHead : kVacantOffice, 20, kInstituteHeadingColour);
        name->setAnchorPoint(Vec2(0, 0.5f));
        name->setPosition(Vec2(left + avatarX + 45, bottom + y));
        _sectView->addChild(name, 4);
        _sect.officeNames[office] = name;
    }
    // One daily value row beside each heading plate, at y 540 for the head and y 400 for the
    // elders.
    for (int i = 0; i < 2; ++i) {
        Button* icon = wireButton(instituteImageButton(ItemManager::getCharacterImageName(5)));
        icon->setScale(0.5f);
        icon->setPressedActionEnabled(true);
        icon->setZoomScale(0.03f);
        icon->setAnchorPoint(Vec2(0, 0.5f));
        icon->setPosition(Vec2(left + 1020, bottom + headingY[i]));
        _sectView->addChild(icon, 3);
        _dailyIcons[i] = icon;
        // The green is too light for 16 px on the pale sect box: a dark rim.
        Label* value = rimmedLabel("", 16, kInstituteGreen, Color4B(0, 0, 0, 255));
        value->setAnchorPoint(Vec2(0, 0.5f));
        value->setPosition(Vec2(left + 1060, bottom + headingY[i]));
        _sectView->addChild(value, 3);
        _sect.dailyLabels[i] = value;
    }
    const char* texts[2] = {"门派选举", "加入门派"};
    const float xs[2] = {700, 960};
    for (int i = 0; i < 2; ++i) {
        Button* button = wireButton(createButton("std_btn_4x.png", "", ""));
        button->setTitleFontName(kWidgetFont);
        button->setTitleFontSize(30);
        button->setTitleColor(kInstituteHeadingColour);
        button->setTitleText(texts[i]);
        button->setScale(0.9f);
        button->setPressedActionEnabled(true);
        button->setZoomScale(-0.1f);
        button->setPosition(Vec2(left + xs[i], bottom + 125));
        _sectView->addChild(button, 2);
        (i == 0 ? _electionButton : _sect.joinButton) = button;
    }

    // The head's slot wears his title's picture.
    constexpr uint32_t kHeadTitleItem = 0x03020010;
    const std::string titleFrame = ItemManager::getItemImageName(kHeadTitleItem);
    // If the item has no image name, no picture is added and the head's slot stays without one.
    if (Sprite* title = titleFrame.empty() ? nullptr : createFrameSprite(titleFrame)) {
        title->setScale(0.6f);
        title->setAnchorPoint(Vec2(0.0f, 0.5f));
        title->setPosition(Vec2(left + 1020, bottom + 480));
        title->setName("HeadTitlePicture");
        _sectView->addChild(title, 1);
    }
}

void InstitutePanel::buildElectionWindow()
{
    // The window is a child of the sect view at z 10 and starts hidden, so it can only ever show
    // together with the sect view.
    AboveLayer* window = AboveLayer::create();
    window->setContentSize(Size(840, 580));
    window->setPosition(Vec2(panelLeft() + 220, panelBottom() + 50));
    window->setVisible(false);
    _sectView->addChild(window, 10);
    _sect.electionOverlay = window;
    PanelChrome chrome = innerWindowChrome(window, "scale9_panel_bg2.png", Size(840, 580));
    // The pressed close picture is the same as the normal one, so the press is shown by the -0.1
    // zoom alone.
    chrome.closePressed = chrome.closePicture;
    chrome.closeZoom = -0.1f;
    chrome.closeZ = 1;
    chrome.onClose = [this] { onButton(_electionCloseButton); };
    _electionCloseButton = buildChrome(chrome).close;
    ui::Scale9Sprite* heading = instituteBox("scale9_text_bg4.png", Size(200, 50));
    heading->setPosition(Vec2(420, 530));
    window->addChild(heading, 1);
    Label* headingText = instituteLabel("参选玩家", 24, kInstituteTitleColour);
    headingText->setPosition(Vec2(420, 530));
    window->addChild(headingText, 1);
    _sect.stageLabel = instituteLabel("", 20, kInstituteHeadingColour);
    _sect.timeLeftLabel = instituteLabel("", 20, kInstituteHeadingColour);
    _sect.stageLabel->setAnchorPoint(Vec2(0, 0.5f));
    _sect.timeLeftLabel->setAnchorPoint(Vec2(0, 0.5f));
    _sect.stageLabel->setPosition(Vec2(40, 540));
    _sect.timeLeftLabel->setPosition(Vec2(40, 515));
    window->addChild(_sect.stageLabel, 1);
    window->addChild(_sect.timeLeftLabel, 1);

    // The list fills 800x390 from y 100 to y 490, under the stage and time labels at y 540 and
    // 515.
    _candidateList = InstituteCandidateListControl::create();
    _candidateList->setController(this);
    _candidateList->setDirection(ScrollView::Direction::VERTICAL);
    _candidateList->setBounceEnabled(true);
    _candidateList->setScrollBarEnabled(false);
    _candidateList->setContentSize(Size(800, 390));
    _candidateList->setAnchorPoint(Vec2(0, 0));
    _candidateList->setPosition(Vec2(20, 100));
    window->addChild(_candidateList, 1);
    _candidacyButton = wireButton(createButton("std_btn_4x.png", "", ""));
    _candidacyButton->setTitleFontName(kWidgetFont);
    _candidacyButton->setTitleFontSize(30);
    _candidacyButton->setTitleColor(kInstituteHeadingColour);
    _candidacyButton->setTitleText("参加竞选");
    _candidacyButton->setScale(0.9f);
    _candidacyButton->setPressedActionEnabled(true);
    _candidacyButton->setZoomScale(-0.1f);
    _candidacyButton->setPosition(Vec2(420, 50));
    window->addChild(_candidacyButton, 1);
    // The "already running" mark sits at (420, 50), where the candidacy button is; the voted mark
    // sits at (620, 50). `refreshSectView` shows the button only when `isCandidate()` is 0 and
    // this mark only when it is 1, so the two never show together.
    const char* marks[2] = {"已参选", "已投票"};
    for (int i = 0; i < 2; ++i) {
        Label* mark = instituteLabel(marks[i], 20, kInstituteHeadingColour);
        mark->setPosition(Vec2(420 + 200 * i, 50));
        mark->setVisible(false);
        window->addChild(mark, 1);
        (i == 0 ? _candidateLabel : _votedLabel) = mark;
    }
}

void InstitutePanel::buildCollectiveView()
{
    const float left = panelLeft(), bottom = panelBottom();
    _board = ChessBoard::create();
    _board->controller = this;
    // Scales a board laid out for 720 px down to fit the 500x500 box.
    _board->setBoardScale(500.0f / 720.0f);
    _board->setContentSize(Size(500, 500));
    _board->setAnchorPoint(Vec2(0, 0));
    _board->setPosition(Vec2(left + 70, bottom + 120));
    _board->directClick = false;
    _board->setClickMask(0);
    // Stone numbers are shown unless the "HideStoneIndex" user default is true; with no stored
    // value it reads false, so numbers show.
    _board->setShowNumbers(!UserDefault::getInstance()->getBoolForKey("HideStoneIndex", false));
    _board->redraw();
    _collectiveView->addChild(_board, 1);
    // Eight buttons 62 apart under the board, starting at left + 70 with bottom-left anchors.
    for (int i = 0; i < 8; ++i) {
        Button* button = wireButton(instituteImageButton(kReplayButtonFrames[i]));
        button->setAnchorPoint(Vec2(0, 0));
        button->setPressedActionEnabled(true);
        button->setZoomScale(-0.1f);
        button->setPosition(Vec2(left + 70 + 62 * i, bottom + 45));
        _collectiveView->addChild(button, 2);
        _replayButtons[i] = button;
    }
    ui::Scale9Sprite* listBack = instituteBox("scale9_panel_bg3.png", Size(600, 500));
    listBack->setAnchorPoint(Vec2(0.5f, 0));
    listBack->setPosition(Vec2(left + 880, bottom + 120));
    _collectiveView->addChild(listBack, 0);

    _gameList = InstituteGameListControl::create();
    _gameList->setController(this);
    _gameList->setDirection(ScrollView::Direction::VERTICAL);
    _gameList->setBounceEnabled(true);
    _gameList->setScrollBarEnabled(false);
    _gameList->setContentSize(Size(560, 460));
    _gameList->setAnchorPoint(Vec2(0.5f, 0));
    _gameList->setPosition(Vec2(left + 880, bottom + 140));
    // Only the end of a selection triggers `onGameSelected`; other list events are ignored.
    _gameList->addEventListener([this](Ref*, ListView::EventType type) {
        if (type == ListView::EventType::ON_SELECTED_ITEM_END) onGameSelected();
    });
    _collectiveView->addChild(_gameList, 1);

    _variationPanel = VariationDetailPanel::create();
    // The popup lays itself out round its origin: its centre goes there.
    _variationPanel->setPosition(Vec2(left + 880, bottom + 360));
    // A point chosen in the variation popup is forwarded to the board's five-ring display at the
    // same coordinates.
    _variationPanel->pointChosen = [this](uint8_t x, uint8_t y) { _board->showFiveRing(x, y); };
    // z 90 keeps the popup above the list and every button in this view.
    _collectiveView->addChild(_variationPanel, 90);

    _proposalDetailsButton = wireButton(createButton("std_btn_4x.png", "", ""));
    _proposalDetailsButton->setTitleFontName(kWidgetFont);
    _proposalDetailsButton->setTitleFontSize(30);
    _proposalDetailsButton->setTitleColor(kInstituteHeadingColour);
    _proposalDetailsButton->setTitleText("建议详情");
    _proposalDetailsButton->setScale(0.8f);
    _proposalDetailsButton->setPressedActionEnabled(true);
    _proposalDetailsButton->setZoomScale(-0.1f);
    _proposalDetailsButton->setPosition(Vec2(left + 880, bottom + 70));
    _collectiveView->addChild(_proposalDetailsButton, 1);
    _awardButton = wireButton(createButton("get_award_normal.png", "get_award_normal.png", "get_award_enabled.png"));
    _awardButton->setScale(0.6f);
    _awardButton->setPressedActionEnabled(true);
    _awardButton->setZoomScale(-0.1f);
    _awardButton->setPosition(Vec2(640, bottom + 70));
    _collectiveView->addChild(_awardButton, 1);
    _collectiveHelpButton = wireButton(instituteImageButton("std_button_help.png"));
    _collectiveHelpButton->setScale(0.9f);
    _collectiveHelpButton->setPressedActionEnabled(true);
    _collectiveHelpButton->setZoomScale(-0.1f);
    _collectiveHelpButton->setPosition(Vec2(1200, bottom + 70));
    _collectiveView->addChild(_collectiveHelpButton, 1);
}

void InstitutePanel::buildJourneyView()
{
    const float bottom = panelBottom();
    // Every control in the header row shares this y, 615 above the panel bottom.
    const float header = bottom + 615;
    _journeyHelpButton = wireButton(instituteImageButton("std_button_help.png"));
    _journeyHelpButton->setScale(0.75f);
    _journeyHelpButton->setPressedActionEnabled(true);
    _journeyHelpButton->setZoomScale(-0.1f);
    _journeyHelpButton->setPosition(Vec2(110, header));
    _journeyView->addChild(_journeyHelpButton, 90);

    _journey.forbiddenCheckBox = createCheckBox("check_box_normal.png", "check_box_cross.png");
    _journey.forbiddenCheckBox->setScale(0.75f);
    _journey.forbiddenCheckBox->setAnchorPoint(Vec2(1, 0.5f));
    _journey.forbiddenCheckBox->setPosition(Vec2(200, header));
    // SELECTED is passed on as true and every other checkbox event as false.
    _journey.forbiddenCheckBox->addEventListener(
        [this](Ref*, CheckBox::EventType type) { onForbiddenModeChanged(type == CheckBox::EventType::SELECTED); });
    _journeyView->addChild(_journey.forbiddenCheckBox, 90);
    Label* forbidden = rimmedLabel("有禁手模式", 20, kInstituteHeadingColour, kInstituteLightRim);
    forbidden->setAnchorPoint(Vec2(0, 0.5f));
    forbidden->setPosition(Vec2(200, header));
    _journeyView->addChild(forbidden, 90);

    _journey.prevChapterButton = wireButton(instituteImageButton("page_previous.png"));
    _journey.prevChapterButton->setPosition(Vec2(480, header));
    _journeyView->addChild(_journey.prevChapterButton, 90);
    Sprite* plate = createFrameSprite("text_bg1.png");
    plate->setScaleX(1.5f);
    plate->setPosition(Vec2(640, header));
    _journeyView->addChild(plate, 2);
    _journey.chapterTitle = instituteLabel("", 24, Color3B::YELLOW);
    _journey.chapterTitle->enableOutline(Color4B(108, 49, 10, 255), 2);
    _journey.chapterTitle->setPosition(Vec2(640, header));
    _journeyView->addChild(_journey.chapterTitle, 2);
    _journey.nextChapterButton = wireButton(instituteImageButton("page_next.png"));
    _journey.nextChapterButton->setPosition(Vec2(800, header));
    _journeyView->addChild(_journey.nextChapterButton, 90);

    _journey.attemptsIcon = wireButton(instituteImageButton("puzzle_chance.png"));
    _journey.attemptsIcon->setPressedActionEnabled(true);
    _journey.attemptsIcon->setZoomScale(-0.1f);
    _journey.attemptsIcon->setPosition(Vec2(1100, header));
    _journeyView->addChild(_journey.attemptsIcon, 2);
    // Uses the "num.fnt" bitmap font when it loads; if creation fails it falls back to a plain
    // widget label so the pointer is never null.
    _journey.attemptsLabel = Label::createWithBMFont("num.fnt", "");
    if (!_journey.attemptsLabel) _journey.attemptsLabel = createWidgetLabel("", 24);
    _journey.attemptsLabel->setScale(0.75f);
    _journey.attemptsLabel->setPosition(Vec2(1140, header));
    _journeyView->addChild(_journey.attemptsLabel, 2);
    _journey.addAttemptsButton = wireButton(instituteImageButton("button_add.png"));
    _journey.addAttemptsButton->setPressedActionEnabled(true);
    _journey.addAttemptsButton->setZoomScale(-0.1f);
    _journey.addAttemptsButton->setPosition(Vec2(1180, header));
    // Stays hidden until `refreshJourney` asks `showsAddAttempts`.
    _journey.addAttemptsButton->setVisible(false);
    _journeyView->addChild(_journey.addAttemptsButton, 2);

    _journey.chapterInfo = rimmedLabel("", 20, kInstituteInfoColour, kInstituteLightRim);
    _journey.chapterInfo->setPosition(Vec2(640, bottom + 40));
    _journeyView->addChild(_journey.chapterInfo, 2);

    // Shows a 1196 px window onto a 2048 px strip. Level positions, the chapter picture at x 1910,
    // and the avatar and marker are all in the strip's coordinates.
    _journey.pathScroll = ScrollView::create();
    _journey.pathScroll->setDirection(ScrollView::Direction::HORIZONTAL);
    _journey.pathScroll->setScrollBarEnabled(false);
    _journey.pathScroll->setContentSize(Size(1196, 520));
    _journey.pathScroll->setInnerContainerSize(Size(2048, 520));
    _journey.pathScroll->setAnchorPoint(Vec2(0.5f, 0));
    _journey.pathScroll->setPosition(Vec2(640, bottom + 60));
    _journeyView->addChild(_journey.pathScroll, 0);
    // The path picture is placed at the strip's origin, and its cache entry is dropped after
    // decoding.
    Sprite* path = instituteLargePicture("puzzle_institute_bg.jpg");
    path->setAnchorPoint(Vec2(0, 0));
    path->setPosition(Vec2(0, 0));
    _journey.pathScroll->addChild(path);
    _journey.pathAvatar = createFrameSprite("avatar_none.png");
    _journey.pathFrame = createFrameSprite("avatar_frame.png");
    for (Sprite* sprite : {_journey.pathAvatar, _journey.pathFrame}) {
        sprite->setScale(0.5f);
        _journey.pathScroll->addChild(sprite, 3);
    }
    _journey.pathMarker = createFrameSprite("puzzle_institute_active.png");
    _journey.pathScroll->addChild(_journey.pathMarker, 3);
    // The view starts at the first level, at the strip's left end.
    _journey.pathScroll->jumpToLeft();

    Sprite* frameTop = createFrameSprite("institute_map_frame_top.png");
    frameTop->setAnchorPoint(Vec2(0.5f, 0));
    frameTop->setPosition(Vec2(640, bottom + 572));
    _journeyView->addChild(frameTop, 1);
    Sprite* frameBottom = createFrameSprite("institute_map_frame_bottom.png");
    frameBottom->setAnchorPoint(Vec2(0.5f, 0));
    frameBottom->setPosition(Vec2(640, bottom + 32));
    _journeyView->addChild(frameBottom, 1);
}

// Drawing.

void InstitutePanel::refreshAvatar(Sprite* avatar, Sprite* frame)
{
    // Returns without drawing when there is no global user instance or either sprite is null. The
    // frame picture follows the user's member level.
    const tagGlobalUserData* user = CGlobalUserInfo::instance ? &CGlobalUserInfo::instance->user() : nullptr;
    if (!user || !avatar || !frame) return;
    updateShownAvatar(avatar, user->userId, user->faceId, user->customFaceVersion);
    frame->setSpriteFrame(getFrameName(institute::avatarFrameFor(user->memberLevel)));
}

void InstitutePanel::refreshMarker()
{
    // The marker shows only for an own sect id of 1 to 12; for 0 or any larger id it is hidden and
    // nothing else changes.
    const uint32_t own = _model.ownSectId();
    _sect.marker->setVisible(own >= 1 && own <= 12);
    if (!_sect.marker->isVisible()) return;
    // Placed 30 px above the institute's button. For own sect 3, the button at (221, 470) puts the
    // marker at (221, 500).
    _sect.marker->setPosition(_sect.instituteButtons[own - 1]->getPosition() + Vec2(0, 30));
    refreshAvatar(_markerAvatar, _sect.markerFrame);
    const tagGlobalUserData* user = CGlobalUserInfo::instance ? &CGlobalUserInfo::instance->user() : nullptr;
    // The dan picture is only updated when a global user exists; otherwise the previous one stays.
    if (user) _markerDan->setSpriteFrame(getFrameName(ResourceManager::getDanImageName(user->dan)));
}

void InstitutePanel::refreshSectView()
{
    const tagSectInfo& sect = _model.sectInfo();
    const uint32_t id = sect.sectId;
    // An id outside 1 to 12 returns before anything is touched, so the view keeps whatever it
    // showed before.
    if (id < 1 || id > 12) return;
    _sectPicture->setSpriteFrame(getFrameName(ResourceManager::getInstituteImageName(int(id))));
    _sectPicture->setScale(1.1f);
    _sectInfoPicture->setSpriteFrame(getFrameName(ResourceManager::getInstituteInfoImageName(int(id))));
    _sectInfoPicture->setScale(0.8f);
    // Sect ids 9 to 12 show the dan 2 picture as the joining condition; ids 1 to 8 show dan 1.
    _joinDanSprite->setSpriteFrame(getFrameName(ResourceManager::getDanImageName(id > 8 ? 2 : 1)));
    // `info` is read from the table entry at id - 1, so `loadInstituteTable` must already have
    // filled all twelve entries.
    _sectInfoLabel->setString(_model.institutes()[id - 1].info);
    const bool ownSect = _model.ownSectId() == id;
    _sect.joinButton->setTitleText(ownSect ? "退出门派" : "加入门派");
    // The candidacy button appears only in the player's own sect, while not yet a candidate and
    // during stage 1. The two marks need only own-sect membership plus their flag.
    _candidacyButton->setVisible(ownSect && _model.isCandidate() == 0 && sect.stage == 1);
    _candidateLabel->setVisible(ownSect && _model.isCandidate() == 1);
    _votedLabel->setVisible(ownSect && _model.hasVoted() == 1);
    for (int office = 0; office < 5; ++office) {
        const uint32_t holder = sect.officeUserIds[office];
        // A holder id of 0 means an empty office: the vacant text and the bare background are
        // restored, clearing any holder drawn earlier.
        if (holder == 0) {
            _sect.officeNames[office]->setString(kVacantOffice);
            _officeAvatars[office]->setSpriteFrame(getFrameName("avatar_bg.png"));
            continue;
        }
        // The holder's name is cut by `boundedText` with a bound of 11 before conversion, so long
        // names fit the slot.
        _sect.officeNames[office]->setString(toUtf8String(boundedText(sect.officeNames[office], 11)));
        showAvatar(_officeAvatars[office], holder, sect.officeFaces[office], sect.officeFaceVersions[office]);
    }
    // For example, a daily value of 5 reads "+5/天".
    for (int i = 0; i < 2; ++i) _sect.dailyLabels[i]->setString("+" + std::to_string(sect.dailyValues[i]) + "/天");
}

void InstitutePanel::refreshJourney()
{
    // Does nothing before the view is built, since every widget used below would still be null.
    if (!isBuilt()) return;
    refreshMarker();
    refreshSectView();
    const int chapter = _model.currentChapter();
    // The marker and sect view are refreshed even when the chapter is out of range; only the
    // journey parts are skipped.
    if (chapter < 1 || chapter > institute::kChapterCount) return;

    // The forbidden-stone mode is reloaded from user defaults on each refresh, so the checkbox and
    // the star difficulties follow the stored choice.
    _forbiddenMode = UserDefault::getInstance()->getBoolForKey("PuzzleForbiddenMode", false);
    _journey.forbiddenCheckBox->setSelected(_forbiddenMode);
    // The chapter picture is created once at (1910, 230) near the strip's far end; later refreshes
    // only swap its frame.
    if (!_chapterPicture) {
        _chapterPicture = createFrameSprite("blank.png");
        _chapterPicture->setPosition(Vec2(1910, 230));
        _journey.pathScroll->addChild(_chapterPicture, 2);
    }
    _chapterPicture->setSpriteFrame(getFrameName(ResourceManager::getInstituteImageName(chapter)));
    _journey.chapterTitle->setString("第" + std::to_string(chapter) + "章   " +
                                     toUtf8String(ResourceManager::getInstituteName(chapter)));
    const tagJourneyInfo& info = _model.journeyInfo();
    // Both counts are indexed by chapter - 1, valid because the chapter was checked to lie in 1 to
    // `kChapterCount`.
    const int32_t finishedPlayers = info.finished[chapter - 1];
    const int32_t trainingPlayers = info.training[chapter - 1];
    // The current count shown is `training + 3 + bonus`, added in 64 bits. For example, 10
    // training players and a bonus of 2 display 15.
    const int bonus = randomSource ? randomSource() : instituteRandomBonus();
    _journey.chapterInfo->setString("已通关" + std::to_string(finishedPlayers) + "人     当前" +
                                    std::to_string(int64_t(trainingPlayers) + 3 + bonus) + "人");
    _journey.attemptsLabel->setString(std::to_string(institute::attemptsLeft(_model.attemptsUsed())));
    _journey.addAttemptsButton->setVisible(institute::showsAddAttempts(_model.attemptsUsed()));

    // When the chapter counts as finished, it changes both which flags are enabled and where the
    // avatar stands.
    const bool finished = institute::isChapterFinished(chapter, _model.lastUnlockedChapter(), _model.levelsPassed());
    // Every possible slot is visited: slots at or past `_levelCount` are removed, and the rest are
    // created if needed and laid out.
    for (int i = 0; i < institute::kLevelCount; ++i) {
        if (i >= _levelCount) {
            removeLevelSlot(i);
        } else {
            refreshLevelSlot(i, finished);
        }
    }
    refreshAvatar(_journey.pathAvatar, _journey.pathFrame);
    const int slot = institute::avatarSlot(finished, _model.levelsPassed(), _levelCount);
    // A negative slot puts the avatar 80 px above the chapter picture with the complete marker.
    // Otherwise the avatar stands 60 px above that level's point with the active marker 50 px to
    // its left.
    if (slot < 0) {
        const Vec2 at = _chapterPicture->getPosition();
        _journey.pathAvatar->setPosition(at + Vec2(0, 80));
        _journey.pathFrame->setPosition(at + Vec2(0, 80));
        _journey.pathMarker->setPosition(at + Vec2(-70, 30));
        _journey.pathMarker->setSpriteFrame(getFrameName("puzzle_institute_complete.png"));
    } else {
        // The slot is used as an index into `levels()`, so `avatarSlot` must return less than the
        // levels held.
        const tagPuzzleInfo& level = _model.levels()[size_t(slot)];
        const Vec2 at(level.positionX, level.positionY);
        _journey.pathAvatar->setPosition(at + Vec2(0, 60));
        _journey.pathFrame->setPosition(at + Vec2(0, 60));
        _journey.pathMarker->setPosition(at + Vec2(-50, 30));
        _journey.pathMarker->setSpriteFrame(getFrameName("puzzle_institute_active.png"));
    }
}

void InstitutePanel::removeLevelSlot(int i)
{
    Node* widgets[4] = {_journey.levelNameBacks[i], _journey.levelNames[i], _journey.levelFlags[i],
                        _journey.levelStars[i]};
    // Any of the four pieces may already be null. Each one present is detached, and all are nulled
    // so `refreshLevelSlot` builds them again if the slot returns.
    for (Node* widget : widgets)
        if (widget) widget->removeFromParent();
    _journey.levelNameBacks[i] = nullptr;
    _journey.levelNames[i] = nullptr;
    _journey.levelFlags[i] = nullptr;
    _journey.levelStars[i] = nullptr;
}

void InstitutePanel::refreshLevelSlot(int i, bool finished)
{
    // Reads `levels()` at i, so the caller must only pass slots below `_levelCount`.
    const tagPuzzleInfo& level = _model.levels()[size_t(i)];
    const Vec2 at(level.positionX, level.positionY);
    // Each of the four pieces is created only when null. A slot keeps its widgets across refreshes
    // and only moves and restyles them.
    if (!_journey.levelNameBacks[i]) {
        _journey.levelNameBacks[i] = createFrameScale9("scale9_text_bg5.png");
        _journey.levelNameBacks[i]->setAnchorPoint(Vec2(0.5f, 1));
        _journey.pathScroll->addChild(_journey.levelNameBacks[i], 2);
    }
    if (!_journey.levelNames[i]) {
        _journey.levelNames[i] = createWidgetLabel("", 16);
        _journey.levelNames[i]->setAnchorPoint(Vec2(0.5f, 1));
        _journey.pathScroll->addChild(_journey.levelNames[i], 2);
    }
    if (!_journey.levelFlags[i]) {
        _journey.levelFlags[i] = wireButton(instituteImageButton(institute::levelFlagFrame(i)));
        _journey.levelFlags[i]->setAnchorPoint(Vec2(0.5f, 0));
        _journey.levelFlags[i]->setPressedActionEnabled(true);
        // The tag is the slot index, which is how `onButton` knows which level flag was pressed.
        _journey.levelFlags[i]->setTag(i);
        _journey.pathScroll->addChild(_journey.levelFlags[i], 2);
    }
    if (!_journey.levelStars[i]) {
        _journey.levelStars[i] = createFrameSprite("star1.png");
        _journey.levelStars[i]->setScale(0.5f);
        // An anchor y of 2 places the star a full height below the level point.
        _journey.levelStars[i]->setAnchorPoint(Vec2(0.5f, 2));
        _journey.pathScroll->addChild(_journey.levelStars[i], 2);
    }
    _journey.levelNames[i]->setString(level.name);
    // The dark plate grows with the name: light text off it stands on the
    // light map and cannot be read.
    const Size name = _journey.levelNames[i]->getContentSize();
    // The plate is the name size plus 8 px on each side and 8 px in height. A 64x20 name gets an
    // 80x28 plate.
    _journey.levelNameBacks[i]->setContentSize(
        Size(name.width + 2 * kLevelNamePadding, name.height + kLevelNamePadding));
    _journey.levelNameBacks[i]->setPosition(at);
    // Both are anchored top-centre at the level point. Lowering the name by 4 leaves a 4 px margin
    // above it and below it on the plate.
    _journey.levelNames[i]->setPosition(at - Vec2(0, kLevelNamePadding / 2));
    _journey.levelFlags[i]->setPosition(at);
    _journey.levelStars[i]->setPosition(at);
    _journey.levelStars[i]->setSpriteFrame(
        getFrameName(institute::starFrame(_forbiddenMode ? level.difficultyFM : level.difficulty)));
    const bool enabled = institute::isFlagEnabled(finished, i, _model.levelsPassed());
    // Enabled and bright are set together. The flag has no disabled picture, so a locked flag is
    // drawn grey.
    _journey.levelFlags[i]->setEnabled(enabled);
    _journey.levelFlags[i]->setBright(enabled);
}

void InstitutePanel::fadeInJourneyView()
{
    // Only direct children of the journey view are reset to opacity 100 and faded to full over one
    // second.
    for (Node* child : _journeyView->getChildren()) {
        child->setOpacity(100);
        child->runAction(FadeIn::create(1.0f));
    }
}
