/*
 * Builds and runs the plaza's map screen for PlazaLayer: a vertically scrolling map with clickable
 * buildings and animated scenery, a fixed menu row along the bottom, a room menu that slides
 * beside a toggle button, and notice badges on those menus. build must come before addOverlays,
 * and refreshScenery needs both, since it fills the scenery node that addOverlays creates. Two
 * flags drive the layout: _plazaUiShown places the room menu and picks the toggle's picture, and
 * _tableWindowShown moves the toggle left of a table's board. Every button sends its tag to
 * PlazaLayer::onMenuButton.
 */
#include "screens/plaza/PlazaMap.h"

#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/actions/Actions.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerMouse.h"
#include "engine/base/EventMouse.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollView.h"
#include "screens/plaza/PlazaLayer.h"
#include "screens/plaza/ScrollNoticeLayer.h"
#include "widgets/ButtonEx.h"
#include "widgets/FrameAnimation.h"

#include <vector>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

constexpr const char* kMapPicture = "plaza_map.jpg";
// Height of the map's inner container. It is taller than the view, so the map scrolls vertically.
constexpr float kMapHeight = 960;
constexpr int kMapViewZ = 90;
// Design units the map moves for one notch of the wheel.
constexpr float kWheelStep = 60;
constexpr int kMenuZ = 90;
constexpr int kToggleZ = 1;
constexpr int kRoomMenuZ = 0;
constexpr int kBadgeNodeZ = 6;
constexpr int kCloudZ = 5;
constexpr int kBuildingZ = 4;
constexpr int kAnimationZ = 3;
// A negative zoom scale makes a pressed menu button shrink slightly, while buildings grow by
// kBuildingZoom instead.
constexpr float kMenuZoom = -0.1f;
// Where a table window's board begins.
constexpr float kTableBoardLeft = 560;
constexpr float kBuildingZoom = 0.05f;
constexpr float kPlazaMenuScale = 0.9f;
constexpr float kRoomMenuScale = 0.8f;
constexpr float kPlazaMenuY = 55;
// In the owning button's local space, with the badge anchored at its top right corner.
const Vec2 kBadgePosition(95, 95);
constexpr const char* kBadgePicture = "button_notice_flag.png";
constexpr const char* kOnlinePresentBadgeName = "Notice";
constexpr const char* kBoyPicture = "plaza_personal_boy.png";
constexpr const char* kGirlPicture = "plaza_personal_girl.png";

struct Building {
    int tag;
    const char* picture;
    float x, y;
};
// The arena comes first: it is the ButtonEx that holds the lanterns.
constexpr Building kBuildings[PlazaMap::kMapButtonCount] = {
    {PlazaLayer::kArenaBuilding, "map_arena.png", 565, 610},
    {PlazaLayer::kGameBuilding, "map_game.png", 870, 500},
    {PlazaLayer::kTournamentBuilding, "map_match.png", 990, 705},
    {PlazaLayer::kPuzzleBuilding, "map_puzzle.png", 145, 540},
    {PlazaLayer::kSocietyBuilding, "map_society.png", 200, 310},
    {PlazaLayer::kCollectionBuilding, "map_collection.png", 1000, 280},
};

struct MenuEntry {
    int tag;
    const char* picture; // the profile buttons take the player's picture
};
// Index zero must stay the profile button, because setProfilePictures and setBadges use that slot.
constexpr MenuEntry kPlazaMenu[PlazaMap::kPlazaMenuCount] = {
    {PlazaLayer::kProfileButton, kBoyPicture},           {PlazaLayer::kRecordsButton, "plaza_manual.png"},
    {PlazaLayer::kRankingsButton, "plaza_ranklist.png"}, {PlazaLayer::kStoreButton, "plaza_store.png"},
    {PlazaLayer::kMessagesButton, "plaza_message.png"},  {PlazaLayer::kSettingsButton, "plaza_setting.png"},
    {PlazaLayer::kGuideButton, "plaza_guide.png"},
};
// The first four entries form the top row and the rest the right column, as roomMenuPosition lays
// them out.
constexpr MenuEntry kRoomMenu[PlazaMap::kRoomMenuCount] = {
    {PlazaLayer::kProfileButton, kBoyPicture},
    {PlazaLayer::kRecordsButton, "plaza_manual.png"},
    {PlazaLayer::kMessagesButton, "plaza_message.png"},
    {PlazaLayer::kSettingsButton, "plaza_setting.png"},
    {PlazaLayer::kSocietyButton, "plaza_society.png"},
    {PlazaLayer::kTournamentsButton, "plaza_match.png"},
    {PlazaLayer::kCollectionButton, "plaza_collection.png"},
    {PlazaLayer::kStoreButton, "plaza_store.png"},
    {PlazaLayer::kPresentsButton, "plaza_present.png"},
};
// Indices of the messages and presents buttons in kRoomMenu and kPlazaMenu. Reordering either
// array means changing these; for example, kRoomMenu[2] is messages.
constexpr int kRoomMenuMessages = 2;
constexpr int kRoomMenuPresents = 8;
constexpr int kPlazaMenuMessages = 4;

enum class Blend { Normal, Additive, NonPremultiplied };
struct Ambient {
    const char* sheet;
    float secondsPerFrame;
    float x, y;
    Blend blend;
    float scale;
};
// Each sheet names both its plist and its frames. Positions are in map coordinates, and the waves
// are drawn at double scale.
constexpr Ambient kAmbient[] = {
    {"butterfly", 0.17f, 500, 300, Blend::Normal, 1},
    {"butterfly", 0.22f, 380, 680, Blend::Normal, 1},
    {"bird", 0.20f, 800, 760, Blend::Normal, 1},
    {"waterfall_a", 0.05f, 735, 155, Blend::Additive, 1},
    {"waves_a", 0.05f, 735, 155, Blend::Additive, 2},
    {"waterfall_b", 0.05f, 1117, 158, Blend::NonPremultiplied, 1},
    {"waves_b", 0.05f, 1217, 197, Blend::NonPremultiplied, 2},
    {"waterfall_c", 0.05f, 440, 770, Blend::Additive, 1},
    {"waves_c", 0.05f, 440, 770, Blend::NonPremultiplied, 2},
};

struct Lantern {
    const char* sheet;
    float secondsPerFrame;
    float x, y;
};
// Positions are relative to the arena button's content node, not to the map.
constexpr Lantern kLanterns[] = {{"lantern1", 0.27f, -163, -35}, {"lantern2", 0.32f, 50, 66}};
constexpr float kLanternScale = 0.6667f;

Sprite* ambientAnimation(const std::string& sheet, float secondsPerFrame)
{
    // Loads sheet plus ".plist", for example bird.plist for "bird", and passes the sheet name and
    // frame time on. Callers skip a null result.
    return playFrameAnimation(sheet + ".plist", sheet, 0, secondsPerFrame);
}

// Reads the design height at each call, so later layout follows the current height rather than the
// one passed to build.
float designHeightNow()
{
    return float(designHeight);
}

} // namespace

void PlazaMap::build(float h)
{
    // The map node is created once and kept across rebuilds, at z 4 on the plaza.
    if (!_mapNode) {
        _mapNode = Node::create();
        _plaza.addChild(_mapNode, 4);
    }
    _mapNode->setName("PlazaMap");
    buildMap(h);
    buildMenus(h);
}

// Children added to a ScrollView go into its inner container, so the scenery scrolls with the map,
// while the badge node on the plaza stays put. This needs the map view, so build comes first.
void PlazaMap::addOverlays()
{
    _sceneryNode = Node::create();
    _mapView->addChild(_sceneryNode, 1);
    _onlinePresentBadges = Node::create();
    _plaza.addChild(_onlinePresentBadges, kBadgeNodeZ);
}

bool PlazaMap::isShown() const
{
    return _mapNode && _mapNode->isVisible();
}

// Worked example with height 720: expanded, button 2 stands at (1050, 680) and button 6 at (1230,
// 400); collapsed, they wait at (1400, 680) and (1230, 800).
Vec2 PlazaMap::roomMenuPosition(int button, bool expanded, float height)
{
    // The first four stand in a row along the top, the other five in a
    // column down the right edge; collapsed, they wait beyond those edges.
    if (button < 4) return expanded ? Vec2(870 + 90 * float(button), height - 40) : Vec2(1400, height - 40);
    return expanded ? Vec2(1230, height - 140 - 90 * float(button - 4)) : Vec2(1230, height + 80);
}

void PlazaMap::scrollMapByWheel(const Vec2& cursor, float notches)
{
    // A zero turn or a missing view does nothing, and so does a view with any hidden ancestor.
    if (!_mapView || notches == 0) return;
    for (const Node* node = _mapView; node; node = node->getParent()) {
        if (!node->isVisible()) return;
    }
    // The cursor in the view's own coordinates, with the origin at its lower left, so the bounds
    // test needs no anchor offset.
    const Vec2 local = _mapView->convertToNodeSpace(cursor);
    const Size& size = _mapView->getContentSize();
    if (local.x < 0 || local.y < 0 || local.x >= size.width || local.y >= size.height) return;
    // An open panel keeps the wheel; the notice strip and toasts cover nothing.
    for (Node* child : _plaza.getChildren()) {
        if (child->isVisible() && child != _plaza.getScrollNoticeLayer() && dynamic_cast<DelayInitLayer*>(child))
            return;
    }
    // Away from the user shows what lies above: the map itself moves down.
    _mapView->setInnerContainerPosition(_mapView->getInnerContainerPosition() - Vec2(0, notches * kWheelStep));
}

// The view is as wide as the design and h high, anchored at its left middle at half of h, so it
// covers the screen's height. For example, with h 720 and the 960-high map, 240 units stay hidden,
// split evenly after the jump to 50 percent.
void PlazaMap::buildMap(float h)
{
    _mapView = ScrollView::create();
    _mapView->setDirection(ScrollView::Direction::VERTICAL);
    _mapView->setScrollBarEnabled(false);
    _mapView->setContentSize(Size(float(kDesignWidth), h));
    _mapView->setInnerContainerSize(Size(float(kDesignWidth), kMapHeight));
    _mapView->setAnchorPoint(Vec2(0, 0.5f));
    _mapView->setPosition(Vec2(0, h / 2));
    _mapNode->addChild(_mapView, kMapViewZ);

    Sprite* picture = createEncryptedSprite(kMapPicture);
    // A sprite of zero width counts as a missing picture.
    if (picture && picture->getContentSize().width > 0) {
        picture->setAnchorPoint(Vec2(0, 0));
        picture->setPosition(Vec2(0, 0));
        _mapView->addChild(picture, 0);
        // Only the sprite keeps the picture.
        TextureCache::getInstance()->removeTextureForKey(kMapPicture);
    } else {
        // A missing picture leaves the lobby plain rather than black.
        auto* plain = LayerColor::create(
            Color4B(PlazaLayer::kMapFallback[0], PlazaLayer::kMapFallback[1], PlazaLayer::kMapFallback[2], 255),
            float(kDesignWidth), kMapHeight);
        _mapView->addChild(plain, 0);
    }
    _mapView->jumpToPercentVertical(50);
    auto* wheel = EventListenerMouse::create();
    // The engine reports a turn toward the user as positive.
    wheel->onMouseScroll = [this](EventMouse* event) { scrollMapByWheel(event->getLocation(), -event->getScrollY()); };
    // The listener is tied to the map view, so it lives and pauses with it.
    _plaza.getEventDispatcher()->addEventListenerWithSceneGraphPriority(wheel, _mapView);

    // The close button lives on the map node, so it hides with the map.
    _closeButton = makeMenuButton("std_button_close2.png", PlazaLayer::kCloseButton, kMenuZoom, true);
    _closeButton->setPosition(Vec2(1250, h - 30));
    _mapNode->addChild(_closeButton, kMenuZ);

    for (int i = 0; i < kMapButtonCount; ++i) {
        const Building& building = kBuildings[i];
        Button* button = nullptr;
        // The arena is built by hand as a ButtonEx because refreshScenery hangs the lanterns on
        // its content. If that creation fails, a plain Button stands in and gets no lanterns.
        if (building.tag == PlazaLayer::kArenaBuilding) {
            button = createButtonEx(building.picture, building.picture, building.picture);
            if (!button) button = Button::create();
            button->setTag(building.tag);
            button->setZoomScale(kBuildingZoom);
            button->setPressedActionEnabled(true);
            button->addTouchEventListener(
                [this](Ref* sender, Widget::TouchEventType type) { _plaza.onMenuButton(sender, type); });
        } else {
            button = makeMenuButton(building.picture, building.tag, kBuildingZoom, true);
        }
        button->setPosition(Vec2(building.x, building.y));
        _mapView->addChild(button, kBuildingZ);
        // _mapButtons keeps kBuildings' order, so slot zero is the arena.
        _mapButtons[size_t(i)] = button;
    }
}

void PlazaMap::buildMenus(float h)
{
    for (int i = 0; i < kPlazaMenuCount; ++i) {
        Button* button = makeMenuButton(kPlazaMenu[i].picture, kPlazaMenu[i].tag, kMenuZoom, true);
        button->setScale(kPlazaMenuScale);
        // The plaza row lies on the map node and hides with it. Its buttons stand 90 units apart
        // from x 60, so the seventh button, the guide, stands at 600.
        button->setPosition(Vec2(60 + 90 * float(i), kPlazaMenuY));
        _mapNode->addChild(button, kMenuZ);
        _plazaMenu[size_t(i)] = button;
    }
    for (int i = 0; i < kRoomMenuCount; ++i) {
        Button* button = makeMenuButton(kRoomMenu[i].picture, kRoomMenu[i].tag, kMenuZoom, true);
        button->setScale(kRoomMenuScale);
        button->setPosition(roomMenuPosition(i, _plazaUiShown, h));
        button->setVisible(_plazaUiShown);
        // The room menu is added to the plaza itself, not to the map node, so it stays when the
        // map is hidden. It starts where _plazaUiShown places it, and is visible only if
        // _plazaUiShown is true.
        _plaza.addChild(button, kRoomMenuZ);
        _roomMenu[size_t(i)] = button;
    }
    replaceMenuToggle();
    _menuToggle->setVisible(_plazaUiShown);
}

Button* PlazaMap::makeMenuButton(const std::string& picture, int tag, float zoom, bool pressAction)
{
    Button* button = createButton(picture, picture, picture);
    // A picture that fails to load still gives a blank Button, so callers never get null.
    if (!button) button = Button::create();
    button->setTag(tag);
    button->setZoomScale(zoom);
    button->setPressedActionEnabled(pressAction);
    button->addTouchEventListener(
        [this](Ref* sender, Widget::TouchEventType type) { _plaza.onMenuButton(sender, type); });
    return button;
}

void PlazaMap::replaceMenuToggle()
{
    // A replaced toggle keeps the old one's visibility: leaving a room hides it.
    bool visible = _plazaUiShown;
    if (_menuToggle) {
        visible = _menuToggle->isVisible();
        _menuToggle->removeFromParent();
    }
    // The picture shows what a click will do: hide the menu while it is out, show it while it is
    // in.
    const char* picture = _plazaUiShown ? "plaza_hide_ui.png" : "plaza_show_ui.png";
    _menuToggle = makeMenuButton(picture, PlazaLayer::kMenuToggle, kMenuZoom, false);
    _menuToggle->setAnchorPoint(Vec2(1, 1));
    // A table window's board reaches the top right corner: there the toggle
    // stands left of the board, over the players' panel, so every
    // intersection stays clickable.
    _menuToggle->setPosition(Vec2(_tableWindowShown ? kTableBoardLeft : float(kDesignWidth), designHeightNow()));
    _menuToggle->setVisible(visible);
    _plaza.addChild(_menuToggle, kToggleZ);
}

void PlazaMap::placeRoomMenu(bool animated)
{
    const float h = designHeightNow();
    for (int i = 0; i < kRoomMenuCount; ++i) {
        Button* button = _roomMenu[size_t(i)];
        const Vec2 target = roomMenuPosition(i, _plazaUiShown, h);
        // Any slide still running is stopped first, so an old MoveTo does not undo the new jump or
        // slide.
        button->stopAllActions();
        if (animated) {
            button->runAction(MoveTo::create(PlazaLayer::kMenuSlideSeconds, target));
        } else {
            button->setPosition(target);
        }
    }
}

void PlazaMap::toggleRoomMenu()
{
    // Only the slide is animated. The toggle is swapped at once for one with the other picture and
    // the same visibility.
    _plazaUiShown = !_plazaUiShown;
    placeRoomMenu(true);
    replaceMenuToggle();
}

void PlazaMap::setPlazaShown(bool shown)
{
    // Returns early until the menus exist, which _menuToggle marks.
    if (!_menuToggle) return;
    // Showing the map hides the room UI and clears the table-window state. The room menu and
    // toggle take the opposite visibility and jump, not slide, into place.
    _mapNode->setVisible(shown);
    _plazaUiShown = !shown;
    _tableWindowShown = false;
    _menuToggle->setVisible(_plazaUiShown);
    for (Button* button : _roomMenu) button->setVisible(_plazaUiShown);
    placeRoomMenu(false);
    replaceMenuToggle();
}

void PlazaMap::setPlazaUiShown(bool shown)
{
    if (!_menuToggle) return;
    // Only positions and the toggle change here; the room menu's visibility is left as it is.
    _plazaUiShown = shown;
    // The room collapses the menu exactly when a table window comes up and
    // expands it again back in the hall.
    _tableWindowShown = !shown;
    placeRoomMenu(false);
    replaceMenuToggle();
}

void PlazaMap::refreshScenery()
{
    if (!_mapView) return;
    // The cloud is made once, and its drift is restarted on later calls.
    if (!_cloud) {
        _cloud = createFrameSprite("cloud.png");
        _cloud->setAnchorPoint(Vec2(0, 0));
        _mapView->addChild(_cloud, kCloudZ);
    } else {
        _cloud->stopAllActions();
    }
    // The window's width in design units.
    const float w = float(kDesignWidth);
    const float cloudWidth = _cloud->getContentSize().width;
    // Each pass jumps the cloud to the right edge at height 820 and drifts it past the left edge
    // to 860, taking (w + cloudWidth) / kCloudSpeed seconds, then repeats.
    _cloud->runAction(RepeatForever::create(Sequence::create(
        MoveTo::create(0, Vec2(w, 820)),
        MoveTo::create((w + cloudWidth) / PlazaLayer::kCloudSpeed, Vec2(-cloudWidth - 100, 860)), nullptr)));

    // The ambient animations are rebuilt from scratch on each call, and a sheet that fails to load
    // is skipped.
    _sceneryNode->removeAllChildren();
    for (const Ambient& ambient : kAmbient) {
        Sprite* animation = ambientAnimation(ambient.sheet, ambient.secondsPerFrame);
        if (!animation) continue;
        if (ambient.blend == Blend::Additive) animation->setBlendFunc(BlendFunc::ADDITIVE);
        if (ambient.blend == Blend::NonPremultiplied) animation->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
        animation->setScale(ambient.scale);
        animation->setPosition(Vec2(ambient.x, ambient.y));
        _sceneryNode->addChild(animation, kAnimationZ);
    }

    if (auto* arena = dynamic_cast<ButtonEx*>(_mapButtons[0])) {
        // Old lanterns are removed first, so repeated calls do not stack them.
        if (Node* content = arena->getContentNode()) content->removeAllChildren();
        for (const Lantern& lantern : kLanterns) {
            Sprite* animation = ambientAnimation(lantern.sheet, lantern.secondsPerFrame);
            if (!animation) continue;
            animation->setScale(kLanternScale);
            animation->setPosition(Vec2(lantern.x, lantern.y));
            arena->addContent(animation);
        }
    }
    // New animations must match the current still state, so it is applied again here.
    applySceneryStill();

    // Without user info the boy picture is used. Otherwise gender 1 gives the boy and any other
    // value the girl.
    const bool boy = !CGlobalUserInfo::instance || CGlobalUserInfo::instance->user().gender == 1;
    setProfilePictures(boy);
}

void PlazaMap::setSceneryStill(bool still)
{
    if (still == _sceneryStill) return;
    _sceneryStill = still;
    applySceneryStill();
}

void PlazaMap::applySceneryStill()
{
    // The cloud, the ambient animations and the arena's lanterns are paused or resumed together.
    std::vector<Node*> moving;
    if (_cloud) moving.push_back(_cloud);
    if (_sceneryNode)
        moving.insert(moving.end(), _sceneryNode->getChildren().begin(), _sceneryNode->getChildren().end());
    if (auto* arena = dynamic_cast<ButtonEx*>(_mapButtons[0]))
        if (Node* content = arena->getContentNode())
            moving.insert(moving.end(), content->getChildren().begin(), content->getChildren().end());
    for (Node* node : moving) {
        // Off the scene everything is paused already, and entering resumes it.
        if (!node->isRunning()) continue;
        if (_sceneryStill)
            node->pause();
        else
            node->resume();
    }
}

void PlazaMap::setProfilePictures(bool boy)
{
    const std::string picture = getFrameName(boy ? kBoyPicture : kGirlPicture);
    // Slot zero of each menu is the profile button, and its scale is applied again after the new
    // textures.
    _plazaMenu[0]->loadTextures(picture, picture, picture, Widget::TextureResType::PLIST);
    _plazaMenu[0]->setScale(kPlazaMenuScale);
    _roomMenu[0]->loadTextures(picture, picture, picture, Widget::TextureResType::PLIST);
    _roomMenu[0]->setScale(kRoomMenuScale);
}

Sprite* PlazaMap::getBadge(BadgePair pair, bool onRoomMenu) const
{
    // Slot zero is the badge on the room menu and slot one the badge on the plaza menu, the order
    // in which setBadges creates them.
    return _badges[size_t(pair)][onRoomMenu ? 0 : 1];
}

void PlazaMap::setBadges(BadgePair pair, bool shown)
{
    std::array<Sprite*, 2>& sprites = _badges[size_t(pair)];
    // Hiding works even before any badge exists, but showing needs the menus, which the toggle
    // marks as built.
    if (!shown) {
        for (Sprite* sprite : sprites)
            if (sprite) sprite->setVisible(false);
        return;
    }
    if (!_menuToggle) return;
    // Badges are created on first show: the message pair goes on the messages buttons, and the
    // friend and present pairs both go on the profile buttons.
    if (!sprites[0]) {
        const bool messages = pair == kMessageBadges;
        Button* owners[2] = {_roomMenu[messages ? kRoomMenuMessages : 0],
                             _plazaMenu[messages ? kPlazaMenuMessages : 0]};
        for (int i = 0; i < 2; ++i) {
            Sprite* badge = createFrameSprite(kBadgePicture);
            badge->setAnchorPoint(Vec2(1, 1));
            badge->setPosition(kBadgePosition);
            owners[i]->addChild(badge);
            sprites[size_t(i)] = badge;
        }
    }
    for (Sprite* sprite : sprites) sprite->setVisible(true);
}

void PlazaMap::hideBadges()
{
    // Hides every badge sprite but leaves the flags kept by PlazaLayer unchanged.
    for (auto& pair : _badges)
        for (Sprite* sprite : pair)
            if (sprite) sprite->setVisible(false);
}

void PlazaMap::setOnlinePresentNoticeFlag(bool shown)
{
    if (!_onlinePresentBadges) return;
    if (!shown) {
        // Hiding removes the animated badge, so the next show creates it again.
        _onlinePresentBadges->removeAllChildren();
        return;
    }
    // Looked up by name, so repeated shows reuse one badge.
    Node* badge = _onlinePresentBadges->getChildByName(kOnlinePresentBadgeName);
    if (!badge) {
        badge = playFrameAnimation("circle_notice.plist", "circle_notice", 0, 0.05f);
        if (!badge) return;
        badge->setName(kOnlinePresentBadgeName);
        badge->setScale(1.5f);
        _onlinePresentBadges->addChild(badge, 0);
    }
    // Placed once: it does not follow the menu when it slides later.
    badge->setPosition(_plazaUiShown ? _roomMenu[kRoomMenuPresents]->getPosition()
                                     : Vec2(1250, designHeightNow() - 30));
}
