// Automatic pairing in the arena and the wealth room: the pairing node and
// its popups, the area with its start button, preference labels and player
// counter, the start's checks, the request and its cancel.

#include "screens/room/RoomPairingView.h"

#include "common/CClientUserItem.h"
#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "common/ITableWindow.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollView.h"
#include "screens/room/FavoriteSettingPanel.h"
#include "screens/room/PairingRules.h"
#include "screens/room/RatedGamePanel.h"
#include "screens/room/RoomLayer.h"
#include "widgets/QuickMessageLayer.h"
#include "widgets/WidgetParts.h"

#include <algorithm>
#include <cstdlib>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

// Sound played by both the start and the settings buttons.
constexpr uint16_t kPairingButtonSound = 8;
// Z order of the pairing popup on the room and of the preference popup inside the node.
constexpr int kPopupZ = 90;
const Color4B kPairingOutline(108, 49, 10, 255);
const Color3B kPairingBrown(108, 49, 10);
// Toast texts used by the start checks: silver below the wealth room's stake, already playing
// before the own table is closed, and still playing after it.
const char16_t* const kPairingNoSilver = u"您的银两不足！";
const char16_t* const kPairingPlaying = u"您正在游戏中！";
const char16_t* const kPairingCannotLeave = u"您正在游戏中，暂时不能离开，请先结束当前游戏！";

void pairingToast(RoomLayer& room, const std::u16string& text)
{
    // Every pairing toast goes on the room for RoomLayer::kToastSeconds.
    QuickMessageLayer::showOn(&room, text, RoomLayer::kToastSeconds);
}

// The bitmap number font, or the widget font while it is missing.
Label* pairingNumberLabel()
{
    if (Label* label = Label::createWithBMFont("num.fnt", "0")) return label;
    // The fallback is a 24-point widget label in the outline brown, so the counter still shows its
    // digits.
    Label* label = createWidgetLabel("0", 24);
    label->setTextColor(kPairingOutline);
    return label;
}

} // namespace

RoomPairingView::~RoomPairingView() = default;

// The pairing popup hangs on the room itself, so it can show while the pairing node is hidden. Its
// request and cancel call back into this view. The node starts hidden at z 1. The preference popup
// reads the room kind and visibility through hooks and refreshes the labels on any change.
// buildPairingArea needs this node, so this must run first.
void RoomPairingView::buildPairingPopups()
{
    _ratedGamePanel = RatedGamePanel::create();
    _ratedGamePanel->onRequest = [this] { requestAutoPair(); };
    _ratedGamePanel->onCancel = [this] { cancelAutoPair(); };
    _room.addChild(_ratedGamePanel, kPopupZ);

    _node = Node::create();
    _node->setVisible(false);
    _room.addChild(_node, 1);
    _favoriteSettingPanel = FavoriteSettingPanel::create();
    _favoriteSettingPanel->roomKind = [this] { return _room.session().roomKind(); };
    _favoriteSettingPanel->roomShown = [this] { return _room.isVisible(); };
    _favoriteSettingPanel->onPreferenceChanged = [this] { refreshAutoPairLabels(); };
    _node->addChild(_favoriteSettingPanel, kPopupZ);
}

void RoomPairingView::buildPairingArea()
{
    // Does nothing before buildPairingPopups has made the node. A second call also does nothing,
    // because the background doubles as the built marker.
    if (!_node || _pairingBackground) return;
    // Sizes are in design units. A window 720 high at uiScale 1 gives h = 720: a background 680
    // high from y 10, and a scroll view min(500, 600) = 500 high whose top edge sits at 630.
    const float h = Director::getInstance()->getWinSize().height / uiScale;

    auto* background = createFrameScale9("scale9_panel_bg3.png");
    background->setContentSize(Size(1080, h - 40));
    background->setAnchorPoint(Vec2(0.5f, 0));
    background->setPosition(Vec2(640, 10));
    _node->addChild(background);
    _pairingBackground = background;
    Sprite* picture = createFrameSprite("auto_pair_room_bg.png");
    picture->setAnchorPoint(Vec2(0.5f, 0));
    picture->setPosition(Vec2(640, 100));
    _node->addChild(picture);

    _recommendedView = ScrollView::create();
    _recommendedView->setDirection(ScrollView::Direction::VERTICAL);
    _recommendedView->setBounceEnabled(true);
    _recommendedView->setScrollBarEnabled(false);
    _recommendedView->setContentSize(Size(1040, std::min(h - 220, 600.0f)));
    // The inner container starts at the height for zero games until the list lays out its cards.
    _recommendedView->setInnerContainerSize(Size(1040, room::recommendedInnerHeight(0)));
    _recommendedView->setAnchorPoint(Vec2(0.5f, 1));
    _recommendedView->setPosition(Vec2(640, h - 90));
    _node->addChild(_recommendedView);

    _pairingStartButton = createFramedButton("std_btn_4x_deep.png");
    _pairingStartButton->setTitleFontSize(30);
    _pairingStartButton->setTitleColor(Color3B::WHITE);
    _pairingStartButton->setTitleText("开始对弈");
    if (Label* title = _pairingStartButton->getTitleRenderer()) {
        title->enableOutline(kPairingOutline, 2);
        title->setAdditionalKerning(5);
    }
    _pairingStartButton->setZoomScale(-0.1f);
    _pairingStartButton->setPosition(Vec2(640, 80));
    _pairingStartButton->addClickEventListener([this](Ref*) { onPairingStartPressed(); });
    _node->addChild(_pairingStartButton);

    auto* preferences = createFrameScale9("scale9_text_bg1.png");
    preferences->setContentSize(Size(317, 80));
    preferences->setAnchorPoint(Vec2(0, 0.5f));
    preferences->setPosition(Vec2(840, 80));
    _node->addChild(preferences);
    _ruleLabel = createWidgetLabel("", 16);
    _ruleLabel->setTextColor(kPairingOutline);
    _ruleLabel->setAnchorPoint(Vec2(0, 0.5f));
    _ruleLabel->setPosition(Vec2(860, 100));
    _node->addChild(_ruleLabel);
    _stakeLabel = createWidgetLabel("", 16);
    _stakeLabel->setTextColor(kPairingOutline);
    _stakeLabel->setAnchorPoint(Vec2(0, 0.5f));
    _stakeLabel->setPosition(Vec2(860, 60));
    _node->addChild(_stakeLabel);

    _pairingSettingsButton = createFramedButton("std_btn_2x.png");
    _pairingSettingsButton->setScale(0.8f);
    _pairingSettingsButton->setTitleFontSize(30);
    _pairingSettingsButton->setTitleColor(kPairingBrown);
    _pairingSettingsButton->setTitleText("设置");
    _pairingSettingsButton->setZoomScale(-0.1f);
    _pairingSettingsButton->setAnchorPoint(Vec2(0, 0.5f));
    _pairingSettingsButton->setPosition(Vec2(1020, 80));
    _pairingSettingsButton->addClickEventListener([this](Ref*) {
        _room.playSound(kPairingButtonSound);
        if (_favoriteSettingPanel) _favoriteSettingPanel->show(true);
    });
    _node->addChild(_pairingSettingsButton);

    Sprite* players = createFrameSprite("players.png");
    players->setScale(0.8f);
    players->setPosition(Vec2(180, 80));
    _node->addChild(players);
    _playerCounter = pairingNumberLabel();
    _playerCounter->setScale(0.8f);
    _playerCounter->setAnchorPoint(Vec2(0, 0.5f));
    _playerCounter->setPosition(Vec2(220, 78));
    _node->addChild(_playerCounter, 3);

    // The recommended list drives the cards only through these hooks: it builds, removes, shows
    // counts and lays out through this view. Removal just detaches the card node.
    _recommendedGames.buildCard = [this](const RecommendedGameRecord& record) {
        return buildRecommendedGameCard(record);
    };
    _recommendedGames.removeCard = [](Node* card) { card->removeFromParent(); };
    _recommendedGames.showCounts = [this](const room::RecommendedGameList::Entry& entry) {
        showRecommendedCounts(entry);
    };
    _recommendedGames.layout = [this] { layoutRecommendedGames(); };
}

// The list is emptied before anything else. The area is built on the first call only. The flag
// changes here, but the node's visibility waits for syncPairingNode.
void RoomPairingView::configurePairingRoom()
{
    clearRecommendedGames();
    if (!_areaBuilt) {
        buildPairingArea();
        _areaBuilt = true;
    }
    refreshAutoPairLabels();
    refreshPlayerCounter();
    _areaShown = true;
}

void RoomPairingView::syncPairingNode()
{
    if (_node) _node->setVisible(_areaShown);
}

void RoomPairingView::refreshPlayerCounter()
{
    RoomSession& session = _room.session();
    // The room's random hook is used when it is set, and rand() otherwise. The count is stored in
    // the session's pairing model, and the counter shows what the model then holds.
    session.pairing().setWaitingCount(
        room::pairingPlayerCount(session.gameServer().onlineCount, _room.random ? _room.random() : rand()));
    showPlayerCounter(session.pairing().waitingCount());
}

// A preference whose text comes out empty leaves its label's old text in place. When
// pairingLabelHeights returns false for the room kind, the labels stay where they were put, at y
// 100 and 60 when the area was built.
void RoomPairingView::refreshAutoPairLabels()
{
    const std::u16string rule = room::favoriteRuleText(room::readFavorite(room::kFavoriteRuleKey));
    const std::u16string stake = room::favoriteWagerText(room::readFavorite(room::kFavoriteWagerKey));
    if (_ruleLabel && !rule.empty()) _ruleLabel->setString(toUtf8String(rule));
    if (_stakeLabel && !stake.empty()) _stakeLabel->setString(toUtf8String(stake));
    float ruleY = 0, stakeY = 0;
    if (!room::pairingLabelHeights(_room.session().roomKind(), ruleY, stakeY)) return;
    if (_ruleLabel) _ruleLabel->setPosition(Vec2(860, ruleY));
    if (_stakeLabel) _stakeLabel->setPosition(Vec2(860, stakeY));
}

void RoomPairingView::showPlayerCounter(uint32_t count)
{
    if (_playerCounter) _playerCounter->setString(std::to_string(count));
}

void RoomPairingView::onPairingStartPressed()
{
    _room.playSound(kPairingButtonSound);
    // Only room kind 2 checks the stake, which is read from the stored wager preference. Without
    // global user info, silver counts as 0. With a stake of 1000 and 999 silver, the toast shows
    // and nothing starts.
    if (_room.session().roomKind() == 2) {
        const uint32_t stake =
            room::wagerStake(UserDefault::getInstance()->getIntegerForKey(room::kFavoriteWagerKey, 0));
        const uint32_t silver = CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().silver : 0;
        if (silver < stake) {
            pairingToast(_room, kPairingNoSilver);
            return;
        }
    }
    // The start goes through the room rather than straight to this view's startAutoPair.
    _room.startAutoPair();
}

void RoomPairingView::startAutoPair()
{
    RoomSession& session = _room.session();
    if (!session.ownUserItem()) return;
    if (session.ownUserItem()->UserStatus() >= RoomLayer::kStatusPlaying) {
        pairingToast(_room, kPairingPlaying);
        return;
    }
    const uint16_t ownTable = session.ownUserItem()->UserData()->tableId;
    // The own table's open window is closed before the stage and seat checks run. A refused start
    // still leaves that window closed.
    if (ownTable != kInvalidTableId && _room.tableWindows().findTable(ownTable)) _room.closeTable(ownTable);
    // No seat request may be waiting: both parts of the pending seat are unset.
    if (session.stage() != RoomLayer::kStageInRoom || session.seating().pendingTable() != 0xFFFF ||
        session.seating().pendingChair() != 0xFFFF)
        return;
    if (session.ownUserItem()->UserStatus() >= RoomLayer::kStatusPlaying) {
        pairingToast(_room, kPairingCannotLeave);
        return;
    }
    if (!_ratedGamePanel) return;
    _ratedGamePanel->show(true);
    _ratedGamePanel->startPairing();
}

void RoomPairingView::requestAutoPair()
{
    RoomSession& session = _room.session();
    // Only room kinds 1 and 2 send a request, and nothing is sent while the room is playing.
    if (session.roomKind() != 1 && session.roomKind() != 2) return;
    if (_room.isPlaying()) return;
    if (session.ownUserItem()) {
        const uint16_t ownTable = session.ownUserItem()->UserData()->tableId;
        if (ownTable != kInvalidTableId) {
            // The old table's other players are forgotten at once, without
            // telling anybody.
            for (uint32_t i = 0; i < session.users().UserCount(); ++i) {
                IClientUserItem* user = session.users().UserAt(i);
                if (!user || user == session.ownUserItem() || user->TableId() != ownTable) continue;
                tagUserData& record = *user->UserData();
                // Only local records change: the table's other users get status 1 and no table or
                // chair. The own record keeps its table.
                record.userStatus = 1;
                record.tableId = kInvalidTableId;
                record.chairId = kInvalidChairId;
            }
        }
    }
    // Both preferences are cut to one byte. The wager is sent only in room kind 2, and as 0 in
    // every other kind.
    const int rule = room::readFavorite(room::kFavoriteRuleKey);
    const int wager = room::readFavorite(room::kFavoriteWagerKey);
    session.pairing().sendAutoPair(uint8_t(rule), uint8_t(session.roomKind() == 2 ? wager : 0));
}

void RoomPairingView::cancelAutoPair()
{
    if (_room.isPlaying()) return;
    _room.session().pairing().sendAutoPairCancel();
}

void RoomPairingView::showRatedGamePanel()
{
    if (_ratedGamePanel) _ratedGamePanel->show(true);
}

void RoomPairingView::closeRatedGamePanel()
{
    // The session's pairing flag is cleared even when there is no popup to end and hide.
    _room.session().pairing().setPairing(false);
    if (_ratedGamePanel) {
        _ratedGamePanel->endPairing();
        _ratedGamePanel->show(false);
    }
}
