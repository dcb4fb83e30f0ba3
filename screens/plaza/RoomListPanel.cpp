/*
 * Shows the plaza's game chooser: a horizontal strip of cards. Cards below kListCount flip over to
 * a list of game servers of one kind, the wealth card enters the wealth room during its opening
 * hours, and the offline card shows the offline game layer on top. Each time the panel is shown,
 * the lists are refilled from the shared server list under its mutex and every card is turned back
 * to its front. Choosing a server hides the panel and asks the owning PlazaLayer to enter that
 * server. Each timer tick updates the wealth room's open label and countdown from the arena
 * panel's server time.
 */
#include "screens/plaza/RoomListPanel.h"

#include "common/DesignSpace.h"
#include "common/IServerList.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/actions/Actions.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollView.h"
#include "features/competitions/ArenaPanel.h"
#include "features/profile/GameSettingPanel.h"
#include "screens/offline/SingleLayer.h"
#include "screens/plaza/PlazaLayer.h"
#include "screens/plaza/ServerListControl.h"
#include "screens/plaza/WealthRoomHours.h"
#include "widgets/QuickMessageLayer.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetParts.h"

#include <ctime>
#include <mutex>
#include <string>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

const Size kCardSize(261, 376);
// Half of kCardSize (261 x 376), so front and back sprites both cover the card exactly.
const Vec2 kCardCentre(130.5f, 188);
constexpr float kStripWidth = 1160;
constexpr float kStripHeight = 600;
// The inner width is larger than the 1160 shown, so the strip scrolls sideways over the cards.
constexpr float kStripInnerWidth = 1400;
constexpr int kOfflineZ = 10;
const Color4B kTitleColor(118, 74, 44, 255);

// The horizontal scales of one half of a turn, 0.1 s each.
constexpr float kFoldScales[] = {0.86f, 0.5f, 0.0f};
// Mirrors the fold and ends at full width.
constexpr float kUnfoldScales[] = {0.5f, 0.86f, 1.0f};

Sequence* scaleSteps(const float (&scales)[3])
{
    // Only the x scale changes; y stays at 1 throughout, so the card appears to turn about its
    // vertical axis.
    return Sequence::create(ScaleTo::create(RoomListPanel::kFlipStepSeconds, scales[0], 1.0f),
                            ScaleTo::create(RoomListPanel::kFlipStepSeconds, scales[1], 1.0f),
                            ScaleTo::create(RoomListPanel::kFlipStepSeconds, scales[2], 1.0f));
}

} // namespace

bool RoomListPanel::init()
{
    if (!DelayInitLayer::init()) return false;
    setPanelSize(Size(kWidth, kHeight));
    // The clock and sound player are replaceable defaults; serverTimeOfDay and onCardButton fall
    // back or skip when they are empty.
    _clock = [] { return int64_t(std::time(nullptr)); };
    _playSound = playSoundEffect;
    enableTimer();
    return true;
}

void RoomListPanel::initUI()
{
    const float left = panelLeft();
    const float bottom = panelBottom();

    PanelChrome chrome;
    chrome.title = "对  弈";
    chrome.titleColour = kTitleColor;
    chrome.ribbon = TitleRibbon::Narrow;
    chrome.ornament = Ornament::Hanging;
    chrome.insetFrame = true;
    chrome.closePressed = chrome.closeDisabled = "panel_close.png";
    // Routed through onCardButton so that closing also plays the button sound.
    chrome.onClose = [this] { onCardButton(_closeButton, Widget::TouchEventType::ENDED); };
    const PanelChromeNodes nodes = buildChrome(chrome);
    _title = nodes.title;
    _closeButton = nodes.close;

    for (bool mirrored : {false, true}) {
        Sprite* bottomBack = createFrameSprite("panel_bg1.png");
        bottomBack->setScale(1.98f);
        // Two copies of the same picture, one mirrored, are anchored at left + 640 from opposite
        // sides so they meet in the middle.
        bottomBack->setAnchorPoint(Vec2(mirrored ? 0 : 1, 0));
        bottomBack->setFlippedX(mirrored);
        bottomBack->setPosition(Vec2(left + 640, bottom + 24));
        addChild(bottomBack, 0);
    }

    _strip = ScrollView::create();
    _strip->setDirection(ScrollView::Direction::HORIZONTAL);
    _strip->setBounceEnabled(true);
    _strip->setScrollBarEnabled(false);
    _strip->setContentSize(Size(kStripWidth, kStripHeight));
    _strip->setInnerContainerSize(Size(kStripInnerWidth, kStripHeight));
    _strip->setAnchorPoint(Vec2(0, 0));
    _strip->setPosition(Vec2(left + 60, bottom + 40));
    addChild(_strip, 1);

    for (int i = 0; i < kCardCount; ++i) {
        Button* card = Button::create();
        card->setScale9Enabled(true);
        card->setContentSize(kCardSize);
        // The tag is the card's index; onCardButton checks it against _cards.
        card->setTag(i);
        card->setAnchorPoint(Vec2(0.5f, 0.5f));
        // Card i is centred at x = 140 + 280 i, so card 0 is at 140 and card 1 at 420, 19 points
        // apart at full width.
        card->setPosition(Vec2(140 + 280 * float(i), 300));
        card->setPressedActionEnabled(true);
        card->setZoomScale(-0.04f);
        card->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) { onCardButton(sender, type); });
        _strip->addChild(card);
        _cards[size_t(i)] = card;

        Sprite* front = createFrameSprite("room_type_bg1.png");
        front->setPosition(kCardCentre);
        // Front at z 3 above back at z 1; the back stays hidden until a flip.
        card->addChild(front, 3);
        Sprite* image = createFrameSprite("room_type_image" + std::to_string(i) + ".png");
        image->setPosition(Vec2(130.5f, 200));
        front->addChild(image);
        Sprite* info = createFrameSprite("room_type_info" + std::to_string(i) + ".png");
        info->setPosition(Vec2(130.5f, 188));
        front->addChild(info);
        _fronts[size_t(i)] = front;

        Sprite* back = createFrameSprite("room_type_bg2.png");
        back->setPosition(kCardCentre);
        back->setVisible(false);
        card->addChild(back, 1);
        Sprite* backButton = createFrameSprite("std_button_back2.png");
        backButton->setScale(0.75f);
        backButton->setPosition(Vec2(130.5f, 23));
        back->addChild(backButton);
        _backs[size_t(i)] = back;

        // Only the first kListCount cards get a list; _lists[i] belongs to card i and to server
        // kind kFirstKind + i.
        if (i < kListCount) {
            ServerListControl* list = ServerListControl::create();
            list->setDirection(ScrollView::Direction::VERTICAL);
            list->setBounceEnabled(true);
            list->setScrollBarEnabled(false);
            list->setContentSize(Size(240, 300));
            list->setAnchorPoint(Vec2(0.5f, 0.5f));
            list->setPosition(Vec2(130.5f, 210));
            list->addEventListener([this, i](Ref*, ListView::EventType type) {
                // The card index is captured so the choice is read from the right list when a
                // selection ends.
                if (type == ListView::EventType::ON_SELECTED_ITEM_END) onServerChosen(i);
            });
            back->addChild(list);
            _lists[size_t(i)] = list;
        }
    }

    _openingLabel = createWidgetLabel("闭馆中", 20);
    _openingLabel->setTextColor(Color4B(0, 0, 255, 255));
    _openingLabel->setAnchorPoint(Vec2(0, 0.5f));
    // Clear of the card's frame and its inner line; the countdown beside it
    // moves right by as much as the label would otherwise run into it.
    _openingLabel->setPosition(Vec2(28, 60));
    _fronts[kWealthCard]->addChild(_openingLabel, 1);
    // The bitmap number font when available, otherwise a widget label of size 22.
    _countdownLabel = Label::createWithBMFont("num.fnt", "00:00:00");
    if (!_countdownLabel) _countdownLabel = createWidgetLabel("00:00:00", 22);
    _countdownLabel->setScale(0.7f);
    _countdownLabel->setPosition(Vec2(142.5f, 60));
    _fronts[kWealthCard]->addChild(_countdownLabel, 1);

    _singleLayer = SingleLayer::create();
    if (_singleLayer) {
        _singleLayer->setVisible(false);
        // Shown over the chooser, not opened in its place: the chooser holds
        // the game, and closing the settings goes back to it.
        _singleLayer->openSettings = [this] {
            PlazaLayer* owner = plaza();
            if (GameSettingPanel* settings = owner ? owner->getGameSettingPanel() : nullptr) settings->show(true);
        };
        addChild(_singleLayer, kOfflineZ);
    }
}

void RoomListPanel::show(bool visible)
{
    DelayInitLayer::show(visible);
    if (!visible) return;
    if (PlazaLayer* owner = plaza()) {
        ArenaPanel* arena = owner->getArenaPanel();
        // An arena panel not built yet is shown and hidden in one step and then asked for its
        // state, because the wealth-room clock reads its server time.
        if (arena && !arena->isBuilt()) {
            arena->show(true);
            arena->show(false);
            arena->queryArenaState();
        }
    }
    // Lists are refilled and every card is turned back to its front each time the panel opens.
    refreshServerLists();
    resetCards();
}

PlazaLayer* RoomListPanel::plaza() const
{
    // Null when the parent isn't a PlazaLayer; every caller checks.
    return dynamic_cast<PlazaLayer*>(const_cast<RoomListPanel*>(this)->getParent());
}

const std::vector<tagGameServer>& RoomListPanel::getServers(int list) const
{
    // at() throws for an index outside _lists; a list slot without a control gives this shared
    // empty vector.
    static const std::vector<tagGameServer> none;
    ServerListControl* control = _lists.at(size_t(list));
    return control ? control->getServers() : none;
}

void RoomListPanel::refreshServerLists()
{
    if (!isBuilt() || !_serverList) return;
    // The shared list can be replaced by other handlers, so it is read only under its mutex.
    std::lock_guard<std::mutex> lock(_serverList->serverListMutex());
    // Every list is cleared first, so a server gone from the shared list disappears.
    for (ServerListControl* list : _lists) list->clearServers();
    const IServerList::ServerList& all = _serverList->serverList();
    // One pass per sort order from 1 to kLastSortOrder, so each list ends up in sortOrder order.
    // Servers with sortOrder 0 or above kLastSortOrder are left out.
    for (uint16_t order = 1; order <= kLastSortOrder; ++order) {
        for (int n = 0; n < all.GetSize(); ++n) {
            const tagGameServer* server = all.GetData()[n];
            if (!server || server->sortOrder != order) continue;
            // The list index is the kind minus kFirstKind. Example: kind kFirstKind + 1 goes to
            // list 1; kinds outside the lists are skipped.
            const int list = int(server->serverKind) - int(kFirstKind);
            if (list < 0 || list >= kListCount) continue;
            _lists[size_t(list)]->addServer(*server);
        }
    }
}

void RoomListPanel::updateOnlineCount(uint16_t serverId, uint32_t onlineCount)
{
    if (!isBuilt()) return;
    for (ServerListControl* list : _lists) {
        for (const tagGameServer& server : list->getServers()) {
            if (server.serverId != serverId) continue;
            // getServers gives const entries, so a copy carries the new count into updateServer.
            // Only the first server with that id is updated.
            tagGameServer updated = server;
            updated.onlineCount = onlineCount;
            list->updateServer(updated);
            return;
        }
    }
}

void RoomListPanel::applySingleGameSettings()
{
    if (_singleLayer && _singleLayer->isBuilt()) _singleLayer->applySettings();
}

void RoomListPanel::resetCards()
{
    for (int i = 0; i < kCardCount; ++i) {
        Button* card = _cards[size_t(i)];
        // Running actions are stopped so a half-done flip or pop-in can't finish after the reset.
        card->stopAllActions();
        _fronts[size_t(i)]->stopAllActions();
        _fronts[size_t(i)]->setScale(1);
        _fronts[size_t(i)]->setVisible(true);
        _backs[size_t(i)]->stopAllActions();
        _backs[size_t(i)]->setVisible(false);
        _cardStates[size_t(i)] = kFrontShown;
        card->setScale(0.6f);
        // Staggered pop-in: card i grows from 0.6 to full size over 0.3 + 0.1 i s, so card 0 takes
        // 0.3 s and card 2 takes 0.5 s.
        card->runAction(ScaleTo::create(0.3f + 0.1f * float(i), 1.0f));
    }
}

int64_t RoomListPanel::serverTimeOfDay() const
{
    const int64_t now = _clock ? _clock() : int64_t(std::time(nullptr));
    PlazaLayer* owner = plaza();
    ArenaPanel* arena = owner ? owner->getArenaPanel() : nullptr;
    // Without an arena panel, zeros are passed in place of the server time and its receive time.
    if (!arena) return wealthroom::serverTimeOfDay(0, 0, now);
    return wealthroom::serverTimeOfDay(arena->getArenaState().serverTimeOfDay, arena->getArenaReceiveTime(), now);
}

void RoomListPanel::onTimer(float)
{
    // Skipped while the panel is hidden or not yet built, since the labels don't exist before
    // initUI.
    if (!isBuilt() || !isVisible()) return;
    const wealthroom::OpeningState state = wealthroom::openingState(serverTimeOfDay());
    _openingLabel->setString(state.open ? "开放中" : "闭馆中");
    // The countdown shows the seconds from now to the state's target time.
    _countdownLabel->setString(wealthroom::countdownText(state.target - state.time));
    // The opening state can ask for a fresh server time; the arena panel's query provides it.
    if (state.requery) {
        if (PlazaLayer* owner = plaza())
            if (ArenaPanel* arena = owner->getArenaPanel()) arena->queryArenaState();
    }
}

void RoomListPanel::onCardButton(Ref* sender, Widget::TouchEventType type)
{
    if (type != Widget::TouchEventType::ENDED) return;
    // Every ENDED touch plays the sound, the close button included.
    if (_playSound) _playSound(kButtonSound);
    if (sender == _closeButton) {
        show(false);
        return;
    }
    auto* card = dynamic_cast<Button*>(sender);
    const int index = card ? card->getTag() : -1;
    // The tag range and pointer identity ensure the sender is one of this panel's cards.
    if (index < 0 || index >= kCardCount || _cards[size_t(index)] != card) return;
    // The wealth and offline cards never flip; every other card toggles between front and back.
    if (index == kWealthCard) {
        enterWealthRoom();
    } else if (index == kOfflineCard) {
        if (_singleLayer) _singleLayer->show(true);
    } else if (_cardStates[size_t(index)] == kFrontShown) {
        flipToBack(index);
    } else {
        flipToFront(index);
    }
}

void RoomListPanel::enterWealthRoom()
{
    bool found = false;
    tagGameServer first{};
    // The wealth room is entered only inside its entry hours and only when a server list exists.
    if (wealthroom::entryOpen(serverTimeOfDay()) && _serverList) {
        // The login connection's handlers replace the list under this mutex.
        std::lock_guard<std::mutex> lock(_serverList->serverListMutex());
        const IServerList::ServerList& all = _serverList->serverList();
        // The first server of kind kFirstKind in list order is taken, not the one with the lowest
        // sortOrder.
        for (int n = 0; n < all.GetSize() && !found; ++n) {
            const tagGameServer* server = all.GetData()[n];
            if (server && server->serverKind == kFirstKind) {
                first = *server;
                found = true;
            }
        }
    }
    if (!found) {
        // The same toast appears whether the hours are closed or no server of that kind exists.
        showToast(u"财富场暂未开放！");
        return;
    }
    if (_playSound) _playSound(kEnterSound);
    PlazaLayer* owner = plaza();
    if (!owner) return;
    // The plaza is switched to no panel before entering, so no chooser stays open over the game
    // room.
    owner->switchPanel(PlazaPanelId::None);
    owner->enterGameServer(&first, IGameRoom::kNoTable);
}

void RoomListPanel::onServerChosen(int list)
{
    ServerListControl* control = _lists.at(size_t(list));
    // No selection or an empty list gives a null server, and nothing happens.
    const tagGameServer* server = control ? control->getServer(int(control->getCurSelectedIndex())) : nullptr;
    if (!server) return;
    // A copy: hiding the panel may refill the lists.
    const tagGameServer chosen = *server;
    show(false);
    if (PlazaLayer* owner = plaza()) owner->enterGameServer(&chosen, IGameRoom::kNoTable);
}

void RoomListPanel::flipToBack(int card)
{
    // The state changes before the animation starts, so a second press during a turn reverses from
    // the new state.
    _cardStates[size_t(card)] = kBackShown;
    turn(card, _fronts[size_t(card)], _backs[size_t(card)]);
}

void RoomListPanel::flipToFront(int card)
{
    _cardStates[size_t(card)] = kFrontShown;
    turn(card, _backs[size_t(card)], _fronts[size_t(card)]);
}

void RoomListPanel::turn(int, Sprite* from, Sprite* to)
{
    // A turn still running is stopped, and the from side is reset to full size, so turns never
    // stack.
    from->stopAllActions();
    to->stopAllActions();
    from->setScale(1);
    from->setVisible(true);
    // The side being revealed starts hidden at zero width, so it can grow from nothing once the
    // fold ends.
    to->setScaleX(0);
    to->setScaleY(1);
    to->setVisible(false);
    // Fold, swap and unfold take six steps in all. The callback holds plain pointers to the two
    // sprites, which remain children of the card.
    from->runAction(Sequence::create(scaleSteps(kFoldScales), CallFunc::create([from, to] {
                                         from->setVisible(false);
                                         to->setVisible(true);
                                         to->runAction(scaleSteps(kUnfoldScales));
                                     }),
                                     nullptr));
}

void RoomListPanel::showToast(const char16_t* text)
{
    // Every toast from this panel stays for the same kToastSeconds.
    showToastOnPanel(text, kToastSeconds);
}
