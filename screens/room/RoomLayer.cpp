/*
 * Drives the game room's screen over its RoomSession, and acts on the session's callbacks as its
 * observer. Construction sends the session's requests and user updates through this layer and its
 * user list. Destruction stops the network thread and unschedules both callbacks before the parts
 * go. connectRoom starts the connection and schedules a per-frame backlog pump keyed to the
 * session, plus a server-switch poll when one is pending. The one-second timer watches the
 * heartbeat, presents, list resorts and online counts while in the room, and logon and connection
 * ends outside it. User messages are routed to the chat, seating, pairing and table-window parts,
 * and leaveRoom tears them down before returning to the plaza.
 */
#include "screens/room/RoomLayer.h"

#include "common/BoundedText.h"
#include "common/CClientUserItem.h"
#include "common/CGlobalUserInfo.h"
#include "common/ILogonAccess.h"
#include "common/IPendingAction.h"
#include "common/IProgramExit.h"
#include "common/IServerCounts.h"
#include "common/ITableWindow.h"
#include "common/MachineIdentity.h"
#include "common/ResourceManager.h"
#include "common/SoundPlayer.h"
#include "common/TextHelpers.h"
#include "common/WireRead.h"
#include "engine/2d/Label.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/UIButton.h"
#include "screens/room/IRoomHost.h"
#include "screens/room/RatedGamePanel.h"
#include "screens/room/SeatingRules.h"
#include "session/RoomCatalogue.h"
#include "session/TableState.h"
#include "widgets/PopupMessage.h"
#include "widgets/QuickMessageLayer.h"
#include "widgets/UserListControl.h"

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

using namespace room;

namespace {

const char16_t* const kTitleMessage = u"消息";
const char16_t* const kTitleCongratulations = u"恭喜";
const char16_t* const kTitleNotice = u"提示";
const char16_t* const kTextConnectionLost = u"与游戏服务器的连接中断了";
const char16_t* const kTextConnectTimeout = u"由于某些原因,您未能进入游戏房间,请重新尝试！";
const char16_t* const kTextClosed = u"您和游戏房间的连接已断开,请重新进入！";
const char16_t* const kTextConnectFailed = u"您和游戏房间的连接已断开,请重新进入！(e)";
const char16_t* const kTextNewVersion = u"游戏已有新版本了，请退出更新。";
const char16_t* const kTextPlaying = u"您正在游戏中，暂时不能离开，请先结束当前游戏！";
const char16_t* const kTextPairingClosed = u"现在不是开放时段，暂停匹配对手！";

// UTF-16 text of at most `units` units from unaligned bytes, up to the first NUL.
std::u16string boundedUnits(const uint8_t* bytes, size_t units)
{
    // Each unit is read at byte offset i*2 with readAt, so no alignment is assumed. Reading stops
    // at the first NUL or after `units` units. For example, 32 units reads at most 64 bytes, and
    // the caller must make sure they exist.
    std::u16string text;
    for (size_t i = 0; i < units; ++i) {
        const char16_t unit = readAt<char16_t>(bytes, i * 2);
        if (!unit) break;
        text.push_back(unit);
    }
    return text;
}

std::u16string decimal(int64_t value)
{
    return toWideString(std::to_string(value));
}

// Key of the backlog callback. The same key and target (the session) are needed to unschedule it
// in the destructor.
const char* const kBacklogKey = "room backlog";

} // namespace

// ---- life ----

RoomLayer::RoomLayer()
{
    ResourceManager::getInstance()->addCustomFaceObserver(this);
    // The user manager reports additions and changes to the user list view.
    _session.users().SetSink(&_userListView);
    // The session's own requests take the screen's path, which tests watch.
    _session.requestOutlet = [this](uint16_t mainCommand, uint16_t subCommand, const void* body, size_t size) {
        sendRequest(mainCommand, subCommand, body, size);
    };
}

RoomLayer::~RoomLayer()
{
    // No callback may reach a half-destroyed room.
    _session.connection().stopNetworkThread();
    // Each callback is unscheduled only if its flag says it was scheduled.
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    if (_switchScheduled) scheduler->unschedule(CC_SCHEDULE_SELECTOR(RoomLayer::pollServerSwitch), this);
    if (_backlogScheduled) scheduler->unschedule(kBacklogKey, &_session);
    ResourceManager::getInstance()->removeCustomFaceObserver(this);
    _tableListView->detachFromModel();
}

bool RoomLayer::init()
{
    if (!DelayInitLayer::init()) return false;
    _userListView.createList();
    enableTimer(kTimerSeconds);
    return true;
}

void RoomLayer::onExit()
{
    DelayInitLayer::onExit();
    // Textures unused once the room leaves the scene are released from the cache.
    cocos2d::TextureCache::getInstance()->removeUnusedTextures();
}

void RoomLayer::show(bool visible)
{
    DelayInitLayer::show(visible);
    if (visible) {
        setTableTabsShown(true);
        // Here kinds up to 2 get the pairing area. Every other kind gets the table list.
        showKindAreas(_session.roomKind() <= 2);
    }
    syncHallAreas();
    // The plaza is hidden while the room is shown, and shown again when the room hides.
    if (IPlazaScreen* plaza = plazaScreen(_host)) plaza->setPlazaShown(!visible);
}

void RoomLayer::showHallAreas(bool hallInFront)
{
    _hallInFront = hallInFront;
    // Putting a table window in front only hides the table list. The pairing and quick-join areas
    // are left as they are.
    if (!hallInFront) {
        _tableListView->setTableListShown(false);
    } else {
        showKindAreas(_session.roomKind() == 1 || _session.roomKind() == 2);
    }
    syncHallAreas();
}

void RoomLayer::showKindAreas(bool pairingRoom)
{
    _tableListView->setTableListShown(!pairingRoom);
    // Quick join is shown only in non-pairing rooms other than kind 6.
    _tableListView->setQuickJoinShown(!pairingRoom && _session.roomKind() != 6);
    _pairingView->setPairingAreaShown(pairingRoom);
}

void RoomLayer::setTableWindows(std::unique_ptr<RoomTableWindows> part)
{
    // The part gets the current host before it replaces the default one. A later setHost reaches
    // it too.
    part->setHost(_host);
    _tableWindows = std::move(part);
}

void RoomLayer::setPairingView(std::unique_ptr<RoomPairingView> part)
{
    _pairingView = std::move(part);
}

int64_t RoomLayer::now() const
{
    // A set clock hook overrides the system clock.
    if (clock) return clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

uint32_t RoomLayer::loggedInUserId() const
{
    // 0 without global user info. onTimer leaves the room when the own item's user id differs from
    // this value.
    return CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().userId : 0;
}

// ---- choosing the server and connecting ----

void RoomLayer::setGameServer(const tagGameServer& server)
{
    _session.setGameServer(server);
}

bool RoomLayer::connectRoom()
{
    const bool started = _session.connectRoom();
    // From the first frame: the first message waits for no frame of the pump.
    onRoomMessagesStarted();
    // The flag keeps repeated connects from scheduling the poll twice.
    if (_session.isSwitchPending() && !_switchScheduled) {
        // On the director's scheduler: it runs whether or not the room is in the scene.
        cocos2d::Director::getInstance()->getScheduler()->schedule(CC_SCHEDULE_SELECTOR(RoomLayer::pollServerSwitch),
                                                                   this, 0.f, false);
        _switchScheduled = true;
    }
    return started;
}

void RoomLayer::pollServerSwitch(float)
{
    // Polling continues while the session reports true. The first false unschedules it and clears
    // the flag.
    if (_session.pollServerSwitch()) return;
    cocos2d::Director::getInstance()->getScheduler()->unschedule(CC_SCHEDULE_SELECTOR(RoomLayer::pollServerSwitch),
                                                                 this);
    _switchScheduled = false;
}

void RoomLayer::sendRequest(uint16_t mainCommand, uint16_t subCommand, const void* body, size_t size)
{
    _session.sendRequest(mainCommand, subCommand, body, size);
}

void RoomLayer::onRoomMessagesStarted()
{
    // Scheduled once per layer. Later connects reuse the same callback.
    if (_backlogScheduled) return;
    // Keyed to the session, not to the layer: a layer out of the scene is
    // paused, and the connection is still taken in then.
    cocos2d::Director::getInstance()->getScheduler()->schedule([this](float dt) { takeBacklog(dt); }, &_session, 0.f,
                                                               false, kBacklogKey);
    _backlogScheduled = true;
}

void RoomLayer::takeBacklog(float)
{
    // Waiting chat lines are drawn first. Both views are then told a backlog is being taken for
    // the length of the session's takeBacklog call, and told it ended afterwards.
    _chatView.drawPendingChat();
    _chatView.setTakingBacklog(true);
    _userListView.setTakingBacklog(true);
    _session.takeBacklog();
    _userListView.setTakingBacklog(false);
    _chatView.setTakingBacklog(false);
}

// ---- logon ----

void RoomLayer::onLogonRefused(const std::u16string& reason)
{
    // An empty reason shows no popup, and the room is left either way.
    if (!reason.empty()) queuePopup(kTitleMessage, reason, kLogonFailureSeconds);
    leaveRoom();
}

void RoomLayer::onNewVersionRequired()
{
    IProgramExit* programExit = _programExit;
    // The callback captures the exit pointer by value, not the layer. A null pointer means the
    // popup only closes.
    queuePopup(kTitleMessage, kTextNewVersion, kNewVersionSeconds, [programExit](int) {
        if (programExit) programExit->exitProgram();
    });
}

std::u16string RoomLayer::roomTitleFor(uint16_t kind, const std::u16string& serverName)
{
    // Kinds 3, 4, 5 and 7 append the server name to the title. An unknown kind gives an empty
    // title.
    switch (kind) {
    case 1: return u"竞技场";
    case 2: return u"财富场";
    case 3: return u"自选场 - " + serverName;
    case 4: return u"四人场 - " + serverName;
    case 5: return u"专业场 - " + serverName;
    case 6: return u"青枰赛场";
    case 7: return u"自创比赛场 - " + serverName;
    default: return u"";
    }
}

void RoomLayer::onLogonFinished()
{
    // The room tab is touched only once the screen is built.
    if (isBuilt()) {
        if (cocos2d::ui::Button* roomTab = _tableWindows->getRoomTab())
            roomTab->setEnabled(false); // the hall is in front
        setTableTabsShown(true);
    }
    // A player whose record already names a table gets that table's window opened.
    if (_session.ownUserItem() && _session.ownUserItem()->UserData()->tableId != kInvalidTableId)
        _tableWindows->openTable(_session.ownUserItem()->UserData()->tableId);
    const tagGameServer& server = _session.gameServer();
    // The server name is read as at most 32 units.
    _roomTitle = roomTitleFor(server.serverKind, fieldText(server, offsetof(tagGameServer, serverName), 32));
    if (_roomTitleLabel) _roomTitleLabel->setString(toUtf8String(_roomTitle));
    _settingsPush.syncRefuseFlags();
    _settingsPush.applyBoardSettings();
    _session.presents().reset(plazaRolesOf(_host));
    _session.presents().setFirstPresentReplyPending(true);
    queryOnlinePresent();
    _session.pairing().setWaitingCount(0);
    _session.pairing().setPairing(false);
    if (RatedGamePanel* panel = _pairingView->getRatedGamePanel()) panel->endPairing(); // its visibility stays
    _session.userMenus().askedToLeaveList().clear();
    // The chat rules' last hall-chat time starts at logon.
    _session.chat().setLastHallChatTime(now());
    // A table the plaza asked for before the logon is watched from chair 0, then forgotten.
    if (_pendingTableId != kNoTable) {
        lookOnTable(_pendingTableId, 0);
        _pendingTableId = kNoTable;
    }
}

// ---- the timer ----

bool RoomLayer::isSeatedOrWatching() const
{
    if (!_session.ownUserItem()) return false;
    const tagUserData& user = *_session.ownUserItem()->UserData();
    // Seated at a table, or any watched-table slot holding a valid id.
    if (user.tableId != kInvalidTableId) return true;
    for (uint16_t table : user.watchedTables)
        if (table != kInvalidTableId) return true;
    return false;
}

void RoomLayer::onTimer(float)
{
    // The counter is shared by the whole process and incremented before use, so the first tick is
    // 1.
    const int tick = ++s_tickCount;
    if (_session.stage() == kStageInRoom) {
        // The connection watch.
        if (!_session.watchHeartbeat()) {
            addSystemLine(kTextConnectionLost);
            leaveRoom();
            // Leaving empties and hides the chat that line went to: the
            // player hears of the drop from a message like the other drops.
            queuePopup(kTitleMessage, kTextConnectionLost, 0);
        }
        // The heartbeat's timing depends on whether the player sits or watches.
        if (_session.heartbeatDue(tick, isSeatedOrWatching())) sendRequest(kMainLogon, kSubHeartbeat);
        _session.presents().tick(plazaRolesOf(_host), isRoomShown());
        // A different logged-in user than the room's own item makes the room leave.
        if (_session.ownUserItem() && _session.ownUserItem()->UserData()->userId != loggedInUserId()) leaveRoom();
        // Every 10th tick: ticks 10, 20, 30 and so on.
        if (tick % kResortPeriod == 0) {
            _tableListView->resortTableList();
            if (_userListView.getUserList() && _userListView.getUserList()->needsResort)
                _userListView.getUserList()->rebuildAll();
        }
        const uint16_t kind = _session.roomKind();
        // Every 60th tick in kinds 1 and 2. An unknown count leaves the session's count unchanged,
        // but the counter is still refreshed.
        if ((kind == 1 || kind == 2) && tick % kOnlineCountPeriod == 0) {
            uint32_t online = 0;
            if (_serverCounts && _serverCounts->findServerOnlineCount(_session.gameServer().serverId, online))
                _session.setOnlineCount(online);
            if (_pairingView->isPairingAreaBuilt()) _pairingView->refreshPlayerCounter();
        }
        // While in the room, connection-end flags are not read.
        return;
    }
    _session.watchLogon(isVisible());
    // Outside the room: the first connection flag set is handled.
    switch (_session.takeConnectionEnd()) {
    case RoomSession::ConnectionEnd::TimedOut:
        leaveRoom();
        queuePopup(kTitleMessage, kTextConnectTimeout, 0);
        break;
    case RoomSession::ConnectionEnd::Closed:
        leaveRoom();
        queuePopup(kTitleMessage, kTextClosed, 0);
        break;
    case RoomSession::ConnectionEnd::Failed:
        leaveRoom();
        queuePopup(kTitleMessage, kTextConnectFailed, 0);
        // Only a failed connection also asks the logon service for its maintenance check.
        if (_logon) _logon->checkServerMaintenance();
        break;
    case RoomSession::ConnectionEnd::None: break;
    }
}

// ---- leaving ----

bool RoomLayer::isPlaying() const
{
    // Status exactly 4. leaveRoom refuses at 4 or above.
    return _session.ownUserItem() && _session.ownUserItem()->UserStatus() == kStatusPlaying;
}

void RoomLayer::leaveRoom()
{
    if (IPlazaScreen* plaza = plazaScreen(_host)) plaza->setOnlinePresentNoticeFlag(false);
    // Before a user item exists, the connection and flags are still reset and the plaza comes
    // back.
    if (!_session.ownUserItem()) {
        // Not in the room (yet): the connection goes all the same, or a
        // later death of that server would greet the next entry.
        _session.clearRuleBlock();
        _session.closeConnection();
        _session.resetConnectionFlags();
        show(false);
        if (_host) {
            if (IPlazaNavigator* plaza = plazaNavigator(_host)) plaza->switchPanel(PlazaPanelId::None);
            if (_pendingAction) _pendingAction->runPendingAction();
        }
        return;
    }
    // Leaving is refused while playing (status 4 or above), unless the stage is closed.
    if (_session.stage() != kStageClosed && _session.ownUserItem()->UserStatus() >= kStatusPlaying) {
        showToast(kTextPlaying);
        return;
    }
    _session.clearRuleBlock();
    _session.resetConnectionFlags();
    // closeTableWindows is told whether the stage was in-room.
    _tableWindows->closeTableWindows(_session.stage() == kStageInRoom);
    _tableListView->setTableListShown(true);
    syncHallAreas();
    _tableListView->clearTableList();
    if (_userListView.getUserList()) _userListView.getUserList()->removeAll();
    // Waiting lines are dropped before the panel is cleared, so none are drawn into the emptied
    // chat later.
    _chatView.dropPendingChat();
    _chatView.clearChatPanel();
    _session.closeConnection();
    // Users are removed without notifying the list, which was emptied above. Nulling the own item
    // sends a later leaveRoom down the first path.
    _session.users().RemoveAllSilently();
    _session.setOwnUserItem(nullptr);
    show(false);
    if (_host) {
        if (IPlazaNavigator* plaza = plazaNavigator(_host)) plaza->switchPanel(PlazaPanelId::None);
        if (_pendingAction) _pendingAction->runPendingAction();
    }
}

// ---- feedback ----

void RoomLayer::queuePopup(const std::u16string& title, const std::u16string& text, uint32_t autoCloseSeconds,
                           std::function<void(int)> onResult)
{
    PopupMessage* popup = PopupMessage::create(title, text, 1, autoCloseSeconds);
    if (!popup) return;
    if (onResult) popup->setCallback(onResult);
    // Without a host the popup is created but never shown.
    if (_host) _host->addPopup(popup);
}

void RoomLayer::showToast(const std::u16string& text)
{
    QuickMessageLayer::showOn(this, text, kToastSeconds);
}

// ---- faces (the users are in RoomLayerUsers.cpp) ----

void RoomLayer::onCustomFaceArrived(uint32_t userId, uint32_t version, bool ownFace)
{
    // While the room is hidden, arrivals are ignored entirely, the own record included.
    if (!isVisible()) return;
    if (ownFace && CGlobalUserInfo::instance && _session.ownUserItem()) {
        const tagGlobalUserData& user = CGlobalUserInfo::instance->user();
        tagUserData* record = _session.ownUserItem()->UserData();
        record->faceId = user.faceId;
        record->customFaceVersion = version;
        // Gender follows the face id: face 3 gives 1, and face 6 or above gives 0.
        record->gender = user.faceId < 6 ? 1 : 0;
    }
    onCustomFaceChanged(userId, version);
}

// ---- routing ----

void RoomLayer::onRightsChanged(uint32_t rights)
{
    if (!_session.ownUserItem()) return;
    const tagUserData& own = *_session.ownUserItem()->UserData();
    // The new rights are sent to each table window the player watches.
    for (uint16_t table : own.watchedTables) {
        if (table != kInvalidTableId)
            _tableWindows->sendToTableWindow(table, kMainUser, kSubRightsToWindow, &rights, sizeof rights);
    }
}

void RoomLayer::onRoomConfigured(uint16_t tableCount, uint16_t chairsPerTable)
{
    const uint16_t kind = _session.roomKind();
    if (_userListView.getUserList()) _userListView.getUserList()->setRoomOptions(_session.roomOptions());
    uint16_t tables = tableCount;
    // Kinds 1 and 2 hide the table list and quick join and configure the pairing area. They init
    // zero tables, so no table rows are built.
    if (kind == 1 || kind == 2) {
        _tableListView->setTableListShown(false);
        _tableListView->setQuickJoinShown(false);
        _pairingView->configurePairingRoom();
        tables = 0;
    } else {
        _tableListView->setTableListShown(true);
        _tableListView->setQuickJoinShown(kind != 6);
        _pairingView->setPairingAreaShown(false);
    }
    syncHallAreas();
    _tableListView->initTables(tables, chairsPerTable);
}

void RoomLayer::onRecommendedGameMessage(uint16_t sub, const uint8_t* body, uint16_t size)
{
    _pairingView->onRecommendedGameMessage(sub, body, size);
}

bool RoomLayer::onUserMessage(uint16_t sub, const uint8_t* body, uint16_t size)
{
    switch (sub) {
    case kSubPairingClosed:
        _pairingView->closeRatedGamePanel();
        showToast(kTextPairingClosed);
        return true;
    case kSubClaimFailure: {
        // A body too small for this message reports it unhandled.
        if (!roomPayloadFits(kMainUser, sub, size)) return false;
        // The reason starts 4 bytes in and is at most 32 units long. The present panel is closed,
        // and the schedule is queried again.
        const std::u16string reason = boundedUnits(body + 4, 32);
        if (!reason.empty()) queuePopup(kTitleMessage, reason, kClaimFailureSeconds);
        if (IPlazaPresents* presents = plazaPresents(_host)) presents->hidePresentPanel();
        sendRequest(kMainUser, kSubPresentQuery);
        return true;
    }
    case kSubPresentQuery:
    case kSubPresentClaimResult: _session.presents().onMessage(sub, body, size, plazaRolesOf(_host)); return true;
    case kSubHallChat: return _chatView.onHallChat(body, size);
    case kSubWhisper: return _chatView.onWhisper(body, size);
    case kSubLoudspeaker: return _chatView.onLoudspeaker(body, size);
    case kSubGift: return _chatView.onGift(body, size);
    case kSubSeatRefused: return _seatingView->onSeatRefused(body, size);
    case kSubGameInvitation: return _seatingView->onGameInvitation(body, size);
    // Every other sub goes to the user-record handler and counts as handled.
    default: onUserRecordMessage(sub, body, size); return true;
    }
}

void RoomLayer::onBetResult(const BetResultNotice& notice)
{
    const int32_t amount = notice.amount; // the record is packed: fields are copied out
    const uint32_t stake = notice.stake;
    // Table and stage are shown 1-based. tableId 0 and stageIndex 2 read as table 1 and stage 3.
    const std::u16string table = u"[第" + decimal(int64_t(notice.tableId) + 1) + u"桌]游戏[第" +
        decimal(int64_t(notice.stageIndex) + 1) + u"阶段]竞猜中";
    IRoomHost::AwardItems items;
    switch (notice.result) {
    case kBetWon: {
        const std::u16string text = u"您在" + table + u"获胜,净收益[" + decimal(amount) + u"银两].";
        addSystemLine(text);
        queuePopup(kTitleCongratulations, text, 0);
        // The payout is stake plus net, added in unsigned 32-bit arithmetic. Stake 100 with net
        // -30 gives 70. A zero sum leaves the item list empty, but showAward still runs.
        const int32_t sum = int32_t(stake + uint32_t(amount));
        if (sum != 0) items.emplace_back(kSilverItemId, sum);
        if (IPlazaInventory* inventory = plazaInventory(_host)) inventory->showAward(1, items);
        break;
    }
    case kBetLost: {
        const std::u16string text = u"很遗憾,您在" + table + u"没有猜中.";
        addSystemLine(text);
        queuePopup(kTitleNotice, text, 0);
        break;
    }
    case kBetReturned: {
        const std::u16string text = table + u"没有任何玩家猜中结果,系统退还您的[" + decimal(amount) + u"银两].";
        addSystemLine(text);
        queuePopup(kTitleNotice, text, 0);
        if (amount != 0) items.emplace_back(kSilverItemId, amount);
        if (IPlazaInventory* inventory = plazaInventory(_host)) inventory->showAward(2, items);
        break;
    }
    // Any other result shows nothing.
    default: break;
    }
}

tagUserData* RoomLayer::ownUserData()
{
    return _session.ownUserItem() ? _session.ownUserItem()->UserData() : nullptr;
}

void RoomLayer::onTableStatusMessage(uint16_t sub, const uint8_t* body, uint16_t size)
{
    if (sub == room::kSubTableVoiceSeats) {
        // Only a body of exactly the record's size is taken, copied out before use.
        if (size != sizeof(TableVoiceSeats)) return;
        TableVoiceSeats seats;
        std::memcpy(&seats, body, sizeof seats);
        _tableWindows->setTableVoiceState(seats.tableId, seats.voice);
        return;
    }
    // Every other sub goes to the table list view.
    _tableListView->onTableStatusMessage(sub, body, size);
}

void RoomLayer::playSound(uint16_t index)
{
    playSoundEffect(index);
}
