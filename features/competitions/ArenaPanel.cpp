/*
 * Builds and runs the arena panel. initUI lays out a clipped vertical map with ten level buttons,
 * a marker at the player's own level and a card for the shown level. show, the one-second timer
 * and button taps keep these current. _shownLevel picks the card, while the marker's place comes
 * from the player's dan, read fresh from the global user data each time; refreshLevelMap redraws
 * both after either changes. The last arena state and its receive time, both on the same clock,
 * feed the season and opening countdowns. enterArena asks arena::enterStep what to do and then
 * carries out the step it returns.
 */
#include "features/competitions/ArenaPanel.h"
#include "features/competitions/CompetitionCatalogue.h"
#include "features/competitions/CompetitionPanelFrame.h"

#include "common/AvatarPicture.h"
#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "common/IPlazaRequester.h"
#include "common/ItemManager.h"
#include "common/ResourceManager.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "common/tagCustomFaceData.h"
#include "engine/2d/ClippingNode.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/actions/MoveTo.h"
#include "engine/2d/actions/RepeatForever.h"
#include "engine/2d/actions/RotateBy.h"
#include "engine/2d/actions/ScaleTo.h"
#include "engine/2d/actions/Sequence.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/base/Touch.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollView.h"
#include "widgets/FrameAnimation.h"
#include "widgets/QuickMessageLayer.h"
#include "widgets/WidgetParts.h"

#include <ctime>
#include <memory>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

// Default colour of the panel's plain labels; the level name also uses it.
const Color3B kArenaBrown(108, 49, 10);
// The ten levels on the 680 x 900 map.
const float kArenaLevelXY[arena::kLevelCount][2] = {{575, 100}, {425, 115}, {200, 190}, {100, 320}, {480, 360},
                                                    {340, 410}, {170, 500}, {250, 610}, {490, 650}, {290, 780}};

// Null until the global user info exists; callers then use dan 1 and 0 trophies.
const tagGlobalUserData* arenaOwnUser()
{
    return CGlobalUserInfo::instance ? &CGlobalUserInfo::instance->user() : nullptr;
}

// The colour is applied as a fully opaque text colour.
Label* arenaLabel(const std::string& text, float size, const Color3B& colour = kArenaBrown)
{
    Label* label = createWidgetLabel(text, size);
    label->setTextColor(Color4B(colour.r, colour.g, colour.b, 255));
    return label;
}

// A bitmap-font label, or a plain one where the font is missing.
Label* arenaBitmapLabel(const std::string& font, const std::string& text, float fallbackSize)
{
    Label* label = Label::createWithBMFont(font, text);
    return label ? label : createWidgetLabel(text, fallbackSize);
}

// Counters use num.fnt tinted yellow, or a plain 24-point label if that font cannot be loaded.
Label* arenaNumber(const std::string& text)
{
    Label* label = arenaBitmapLabel("num.fnt", text, 24);
    label->setColor(Color3B(255, 220, 0));
    return label;
}

// Member level 0 gets the plain frame and 1 gets vip1; every other value, such as 2 or 3, gets
// vip2.
std::string arenaAvatarFrame(uint8_t memberLevel)
{
    if (memberLevel == 0) return "avatar_frame.png";
    return memberLevel == 1 ? "avatar_frame_vip1.png" : "avatar_frame_vip2.png";
}

} // namespace

// The panel stays registered for its whole life, so onCustomFaceArrived can refresh the marker's
// avatar.
ArenaPanel::ArenaPanel()
{
    ResourceManager::getInstance()->addCustomFaceObserver(this);
}

ArenaPanel::~ArenaPanel()
{
    // Unregisters before destruction so the resource manager keeps no pointer to a dead panel.
    ResourceManager::getInstance()->removeCustomFaceObserver(this);
}

bool ArenaPanel::init()
{
    if (!DelayInitLayer::init()) return false;
    // Drives onTimer once a second.
    enableTimer(1.0f);
    return true;
}

void ArenaPanel::queryArenaState()
{
    sendRequest(competitionmain::kArena, ArenaSub::State);
}

// receivedAt must be on the same clock as the clock member, because elapsed time is found by
// subtracting the two. A nonzero value is what hasArenaState reports as a state being present.
void ArenaPanel::setArenaState(const ArenaState& state, int64_t receivedAt)
{
    _state = state;
    _receivedAt = receivedAt;
}

int64_t ArenaPanel::serverTimeNow() const
{
    // Adds the seconds since receipt to the time of day the server reported. For example, 82000
    // received 900 seconds ago gives 82900. After midnight the result passes 86400, which
    // openingState treats as the day rolling over. With no clock set, std::time is used.
    const int64_t now = clock ? clock() : int64_t(std::time(nullptr));
    return int64_t(int32_t(_state.serverTimeOfDay)) + (now - _receivedAt);
}

void ArenaPanel::onCustomFaceArrived(uint32_t, uint32_t, bool ownFace)
{
    // Only the player's own face matters, because the marker is the only avatar on the panel.
    if (ownFace && isVisible()) refreshLevelMap();
}

Button* ArenaPanel::wireArenaButton(Button* button)
{
    // Only a touch that ends on the button counts, so a cancelled or dragged-off touch does
    // nothing.
    button->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::ENDED) onButton(sender);
    });
    return button;
}

void ArenaPanel::initUI()
{
    // Of all the resource manager's atlas sets, only the one named "arena" is loaded.
    for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set)
        if (std::string(ResourceManager::getAtlasName(set)) == "arena") ResourceManager::getInstance()->loadAtlas(set);
    setPanelSize(Size(1280, 720));
    const tagGlobalUserData* user = arenaOwnUser();
    _shownLevel = arena::levelForDan(user ? user->dan : 1);

    const float left = panelLeft(), bottom = panelBottom();
    // Converts panel-local design coordinates into layer coordinates by offsetting them by the
    // panel's left and bottom edges.
    auto at = [left, bottom](float x, float y) { return Vec2(left + x, bottom + y); };
    _closeButton =
        buildChrome(CompetitionPanelFrame::chrome(*this, *this, "竞技场", [this] { onButton(_closeButton); })).close;
    // Two copies of the band meet at x 640: the left one is anchored at its right edge and the
    // right one is flipped, which makes a mirrored background.
    for (int side = 0; side < 2; ++side) {
        Sprite* band = createFrameSprite("panel_bg1.png");
        band->setScale(1.98f);
        band->setAnchorPoint(side == 0 ? Vec2(1, 0) : Vec2(0, 0));
        band->setFlippedX(side == 1);
        band->setPosition(at(640, 24));
        addChild(band);
    }
    Sprite* glow = createFrameSprite("panel_bg3.png");
    glow->setPosition(at(1000, 510));
    addChild(glow);

    // The map: a clipped vertical scroll view over the picture.
    auto* stencil = DrawNode::create();
    // The stencil is drawn centred on its origin and later moved to (640, 300). It then covers the
    // clip node's 1280 x 600 content exactly, and animateMapOpening's scaling happens about its
    // centre.
    stencil->drawSolidRect(Vec2(-640, -300), Vec2(640, 300), Color4F(1, 1, 1, 1));
    _mapClip = ClippingNode::create(stencil);
    _mapClip->setContentSize(Size(1280, 600));
    _mapClip->setAnchorPoint(Vec2(0.5f, 0.5f));
    _mapClip->setPosition(at(640, 340));
    stencil->setPosition(Vec2(640, 300));
    addChild(_mapClip, 1);
    _mapScroll = ScrollView::create();
    _mapScroll->setDirection(ScrollView::Direction::VERTICAL);
    _mapScroll->setScrollBarEnabled(false);
    // A 600-tall viewport over a 900-tall container leaves 300 points of vertical scroll across
    // the 680-wide map.
    _mapScroll->setContentSize(Size(680, 600));
    _mapScroll->setInnerContainerSize(Size(680, 900));
    _mapScroll->setAnchorPoint(Vec2(0, 0.5f));
    // With the anchor at left middle, a y of 300 centres the view vertically in the clip.
    _mapScroll->setPosition(Vec2(78, 300));
    _mapClip->addChild(_mapScroll);
    Sprite* map = createEncryptedSprite("arena_map.jpg");
    TextureCache::getInstance()->removeTextureForKey("arena_map.jpg");
    map->setAnchorPoint(Vec2(0, 0));
    map->setPosition(Vec2(0, 0));
    _mapScroll->addChild(map);
    Sprite* mapFrame = createFrameSprite("arena_map_frame.png");
    mapFrame->setName("MapFrame");
    mapFrame->setAnchorPoint(Vec2(0, 0.5f));
    mapFrame->setPosition(Vec2(38, 300));
    _mapClip->addChild(mapFrame, 1);
    // Level n uses entry n - 1 of kArenaLevelXY and _levelButtons. The tag holds n, but onButton
    // matches taps by pointer.
    for (int level = 1; level <= arena::kLevelCount; ++level) {
        const std::string picture = "arena_level_map_" + std::to_string(level) + ".png";
        Button* button = wireArenaButton(createButton(picture, picture, picture));
        button->setTag(level);
        button->setScale(0.8f);
        button->setPressedActionEnabled(true);
        button->setZoomScale(0.1f);
        button->setPosition(Vec2(kArenaLevelXY[level - 1][0], kArenaLevelXY[level - 1][1]));
        Sprite* plate = createFrameSprite("arena_level_info_" + std::to_string(level) + ".png");
        // The info plate sits centred 60 points below the button's centre, in the button's own
        // space.
        plate->setPosition(Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2 - 60));
        button->addChild(plate);
        _mapScroll->addChild(button, 1);
        _levelButtons[level - 1] = button;
    }
    _shine = createFrameSprite("shine.png");
    _shine->setScale(0.65f);
    // The shine sits at z 0, under the level buttons at z 1 and the marker parts at z 2.
    _mapScroll->addChild(_shine, 0);
    Scale9Sprite* markerBack = createFrameScale9("popup_menu_bg.png");
    markerBack->setContentSize(Size(150, 70));
    _markerBack = markerBack;
    _mapScroll->addChild(markerBack, 2);
    _markerAvatar = createFrameSprite("avatar_none.png");
    _markerFrame = createFrameSprite("avatar_frame.png");
    _markerIcon = createFrameSprite(ItemManager::getCharacterImageName(2));
    // The marker parts are drawn at half scale; refreshLevelMap places them around the player's
    // level button.
    for (Sprite* sprite : {_markerAvatar, _markerFrame, _markerIcon}) {
        sprite->setScale(0.5f);
        _mapScroll->addChild(sprite, 2);
    }
    _markerScore = arenaNumber("0");
    _mapScroll->addChild(_markerScore, 2);

    // The level card.
    Scale9Sprite* card = createFrameScale9("scale9_bg1.png");
    card->setContentSize(Size(400, 350));
    card->setAnchorPoint(Vec2(0.5f, 0));
    card->setPosition(at(1000, 40));
    addChild(card);
    _levelPicture = createFrameSprite("arena_level_map_1.png");
    _levelPicture->setPosition(at(1000, 520));
    addChild(_levelPicture, 1);
    Scale9Sprite* bar = createFrameScale9("scale9_text_bg5.png");
    bar->setContentSize(Size(320, 42));
    bar->setOpacity(60);
    bar->setPosition(at(1000, 415));
    addChild(bar, 1);
    _scoreBar = bar;
    _scoreIcon = createFrameSprite(ItemManager::getCharacterImageName(2));
    _scoreIcon->setScale(0.6f);
    _scoreIcon->setAnchorPoint(Vec2(1, 0.5f));
    _scoreIcon->setPosition(at(930, 417));
    addChild(_scoreIcon, 2);
    _levelScore = arenaNumber("");
    _levelScore->setAnchorPoint(Vec2(0, 0.5f));
    _levelScore->setPosition(at(950, 415));
    addChild(_levelScore, 2);
    _levelTag = createFrameSprite("arena_level_tag.png");
    _levelTag->setScale(0.75f);
    _levelTag->setPosition(at(835, 340));
    addChild(_levelTag, 2);
    Sprite* nameBack = createFrameSprite("scale9_text_bg4.png");
    nameBack->setPosition(at(1000, 348));
    nameBack->setName("LevelNameBack");
    addChild(nameBack, 1);
    _levelName = arenaBitmapLabel("arena.fnt", "", 30);
    _levelName->setColor(kArenaBrown);
    _levelName->setPosition(at(1000, 350));
    addChild(_levelName, 2);
    _levelDescription = arenaLabel("", 24);
    // The description wraps at 240 points wide and grows downward as needed.
    _levelDescription->setDimensions(240, 0);
    _levelDescription->setPosition(at(1010, 260));
    addChild(_levelDescription, 2);

    _helpButton = wireArenaButton(createButton("std_button_help.png", "std_button_help.png", ""));
    _helpButton->setScale(0.8f);
    _helpButton->setPosition(at(1150, 150));
    _levelHelpButton = wireArenaButton(createButton("std_button_help.png", "std_button_help.png", ""));
    _levelHelpButton->setPosition(at(1150, 348));
    _enterButton = wireArenaButton(createButton("std_btn_4x.png", "std_btn_4x.png", ""));
    _enterButton->setTitleFontName(kWidgetFont);
    _enterButton->setTitleFontSize(30);
    _enterButton->setTitleColor(Color3B::WHITE);
    _enterButton->setTitleText("进入竞技场");
    _enterButton->setPosition(at(1000, 150));
    // A zoom scale of -0.1 makes these buttons shrink while pressed, whereas the level buttons'
    // +0.1 makes them grow.
    for (Button* button : {_helpButton, _levelHelpButton, _enterButton}) {
        button->setPressedActionEnabled(true);
        button->setZoomScale(-0.1f);
        addChild(button, 2);
    }

    Label* seasonCaption = arenaLabel("距赛季结束", 20);
    seasonCaption->setAnchorPoint(Vec2(0, 0.5f));
    seasonCaption->setPosition(at(880, 60));
    addChild(seasonCaption, 2);
    _seasonLabel = arenaLabel("", 20);
    _seasonLabel->setAnchorPoint(Vec2(0, 0.5f));
    _seasonLabel->setPosition(at(1000, 60));
    addChild(_seasonLabel, 2);
    _openingLabel = arenaLabel("", 20);
    _openingLabel->setAnchorPoint(Vec2(0, 0.5f));
    _openingLabel->setPosition(at(880, 90));
    addChild(_openingLabel, 2);
    _openingCountdown = arenaNumber("");
    _openingCountdown->setScale(0.7f);
    _openingCountdown->setAnchorPoint(Vec2(0, 0.5f));
    _openingCountdown->setPosition(at(1000, 90));
    addChild(_openingCountdown, 2);

    // A provisional middle scroll; show later jumps to the player's own dan.
    _mapScroll->jumpToPercentVertical(50.0f);
    // If the file is missing or has no data row, _levels stays empty and every card shows no name,
    // description or score.
    arena::loadArenaInfo(_levels);
    refreshLevelMap();
}

void ArenaPanel::show(bool visible)
{
    DelayInitLayer::show(visible);
    // Nothing is refreshed when hiding, or before the layer is built.
    if (!visible || !isBuilt()) return;
    // This must run first, so that _shownLevel is the player's own level before refreshLevelMap
    // draws the card.
    jumpToOwnLevel();
    refreshLevelMap();
    animateMapOpening();
    // The lanterns are rebuilt on every show.
    addLanterns();
}

void ArenaPanel::jumpToOwnLevel()
{
    const tagGlobalUserData* user = arenaOwnUser();
    const int dan = user ? user->dan : 1;
    _shownLevel = arena::levelForDan(dan);
    // For example, dan 5 gives level 5 and scrolls the map to 50 percent.
    _mapScroll->jumpToPercentVertical(arena::mapPercentForDan(dan));
}

void ArenaPanel::refreshLevelMap()
{
    if (!isBuilt()) return;
    // The shown level never leaves the ten; a level without a row shows an empty card.
    _shownLevel = arena::levelForDan(_shownLevel);
    // levelInfo returns an empty row for any level past the end of the table.
    const arena::ArenaInfo level = arena::levelInfo(_levels, _shownLevel);
    _levelPicture->setSpriteFrame(getFrameName("arena_level_map_" + std::to_string(_shownLevel) + ".png"));
    _levelName->setString(level.name);
    _levelDescription->setString(level.description);
    // Level 10 hides the score bar, icon, score and tag, and shows the level help button instead.
    const bool top = _shownLevel == arena::kLevelCount;
    for (Node* node : {static_cast<Node*>(_scoreBar), static_cast<Node*>(_scoreIcon), static_cast<Node*>(_levelScore),
                       static_cast<Node*>(_levelTag)})
        node->setVisible(!top);
    _levelScore->setString(top ? "" : level.score);

    const tagGlobalUserData* user = arenaOwnUser();
    const int dan = user ? user->dan : 1;
    // The marker follows the player's dan, whatever level is shown. For example, dan 14 clamps to
    // level 10, which is the button at index 9.
    const Vec2 p = _levelButtons[arena::levelForDan(dan) - 1]->getPosition();
    // Stopping the shine first keeps repeated refreshes from stacking rotations on it.
    _shine->stopAllActions();
    _shine->setPosition(p);
    _shine->runAction(RepeatForever::create(RotateBy::create(6.0f, 360.0f)));
    _markerBack->setPosition(p + Vec2(0, 45));
    _markerAvatar->setPosition(p + Vec2(-35, 45));
    _markerFrame->setPosition(p + Vec2(-35, 45));
    _markerIcon->setPosition(p + Vec2(30, 58));
    _markerScore->setPosition(p + Vec2(30, 28));
    _markerScore->setString(std::to_string(user ? user->trophies : 0));
    _enterButton->setTitleText(arena::enterTitle(_shownLevel, dan));
    _levelHelpButton->setVisible(top);
    // Without user data, the marker's avatar and frame keep their last look.
    if (!user) return;
    updateShownAvatar(_markerAvatar, user->userId, user->faceId, user->customFaceVersion);
    _markerFrame->setSpriteFrame(getFrameName(arenaAvatarFrame(user->memberLevel)));
}

void ArenaPanel::animateLevelPicture()
{
    // Only the x position animates; y stays where it is.
    const float y = _levelPicture->getPositionY();
    // Running actions are stopped first so a quick second tap restarts from fixed positions. The
    // picture slides from 950 to 1020, then settles at 1000 over 0.7 seconds in total, while the
    // tag pops to full size and shrinks back to 0.75.
    _levelPicture->stopAllActions();
    _levelPicture->setPositionX(panelLeft() + 950);
    _levelPicture->runAction(Sequence::create(MoveTo::create(0.4f, Vec2(panelLeft() + 1020, y)),
                                              MoveTo::create(0.3f, Vec2(panelLeft() + 1000, y))));
    _levelTag->stopAllActions();
    _levelTag->runAction(Sequence::create(ScaleTo::create(0.1f, 1.0f), ScaleTo::create(0.4f, 0.75f)));
}

void ArenaPanel::animateMapOpening()
{
    // The stencil and the frame are squashed to 75 percent height and spring back to full height
    // over 0.3 seconds. Either one may be absent, for example if no child is named MapFrame, and
    // is then skipped.
    for (Node* part : {_mapClip->getStencil(), _mapClip->getChildByName("MapFrame")}) {
        if (!part) continue;
        part->stopAllActions();
        part->setScale(1.0f, 0.75f);
        part->runAction(ScaleTo::create(0.3f, 1.0f, 1.0f));
    }
}

void ArenaPanel::addLanterns()
{
    const char* names[2] = {"lantern1", "lantern2"};
    const float delays[2] = {0.27f, 0.32f};
    const Vec2 places[2] = {Vec2(27, 648), Vec2(1228, 640)};
    for (int i = 0; i < 2; ++i) {
        // Any lantern left from an earlier show is removed by name so copies do not pile up.
        if (Node* old = getChildByName(names[i])) old->removeFromParentAndCleanup(true);
        Sprite* lantern = playFrameAnimation(std::string(names[i]) + ".plist", names[i], 0, delays[i]);
        // If the animation cannot be played, that lantern is skipped.
        if (!lantern) continue;
        lantern->setName(names[i]);
        lantern->setScale(0.75f);
        lantern->setAnchorPoint(Vec2(0.5f, 1));
        // The places are panel-local, like the coordinates used by initUI.
        lantern->setPosition(Vec2(panelLeft(), panelBottom()) + places[i]);
        addChild(lantern, 5);
    }
}

void ArenaPanel::onTimer(float)
{
    // Nothing is updated while the panel is hidden or not yet built.
    if (!isBuilt() || !isVisible()) return;
    const int64_t now = clock ? clock() : int64_t(std::time(nullptr));
    const int64_t elapsed = now - _receivedAt;
    const int64_t season = int64_t(int32_t(_state.secondsRemaining));
    // The remaining season is shortened by the time elapsed since the state arrived, floored at 0.
    // For example, 100000 seconds left with 3600 elapsed gives 96400, shown as "1天".
    _seasonLabel->setString(arena::seasonText(elapsed < season ? season - elapsed : 0));
    const arena::OpeningState opening = arena::openingState(serverTimeNow());
    // After midnight this is true on every tick, so the state is requested once a second until a
    // new state moves serverTimeNow back inside the day.
    if (opening.requery) queryArenaState();
    _openingLabel->setString(opening.caption);
    _openingCountdown->setString(opening.countdown);
}

void ArenaPanel::arenaToast(const std::u16string& text)
{
    showToastOnPanel(text, 0.5f);
}

void ArenaPanel::enterArena()
{
    const tagGlobalUserData* user = arenaOwnUser();
    const int dan = user ? user->dan : 1;
    IPlazaRequester* plaza = getRequester();
    tagGameServer server{};
    // listed is true only when a requester exists and it finds an arena-kind server, which it
    // copies into server.
    const bool listed = plaza && plaza->findGameServerOfKind(arena::kArenaServerKind, server);
    // Enter can only come back when listed is true, and that requires a non-null plaza, so the
    // call in the Enter case always has a requester.
    switch (arena::enterStep(_shownLevel, dan, serverTimeNow(), listed)) {
    case arena::EnterStep::Championship:
        if (plaza) plaza->openChampionshipList();
        break;
    // While another level is shown, the enter button brings the map and the card back to the
    // player's own level.
    case arena::EnterStep::BackToOwnLevel:
        jumpToOwnLevel();
        refreshLevelMap();
        animateLevelPicture();
        break;
    case arena::EnterStep::Closed: arenaToast(u"竞技场暂未开放！"); break;
    case arena::EnterStep::Enter:
        playSoundEffect(kEnterSound);
        // The panel is hidden before the game server is entered.
        show(false);
        plaza->enterGameServer(&server, 0xFFFF);
        break;
    }
}

void ArenaPanel::onButton(Ref* sender)
{
    // The click sound plays even when the layer is not yet built.
    playSoundEffect(kButtonSound);
    if (!isBuilt()) return;
    IPlazaRequester* plaza = getRequester();
    if (sender == _closeButton) {
        CompetitionPanelFrame::close(*this, *this);
    } else if (sender == _helpButton || sender == _levelHelpButton) {
        // The general help button and the level-10 help button open different introduction pages.
        if (plaza) plaza->showIntroductionPage(sender == _helpButton ? 1 : 9);
    } else if (sender == _enterButton) {
        enterArena();
    } else {
        // Level buttons are found by pointer, not by their tags.
        for (int level = 1; level <= arena::kLevelCount; ++level) {
            if (sender != _levelButtons[level - 1]) continue;
            _shownLevel = level;
            refreshLevelMap();
            animateLevelPicture();
        }
    }
}
