#include "screens/room/RoomLayer.h"

#include "common/BoundedText.h"
#include "common/CClientUserItem.h"
#include "common/CGlobalUserInfo.h"
#include "common/ITableWindow.h"
#include "common/MachineIdentity.h"
#include "common/ResourceManager.h"
#include "common/TextHelpers.h"
#include "common/WireRead.h"
#include "engine/2d/Label.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/UIButton.h"
#include "screens/room/GameListControl.h"
#include "screens/room/IRoomHost.h"
#include "screens/room/PairingRules.h"
#include "screens/room/RatedGamePanel.h"
#include "screens/room/RoomMessages.h"
#include "screens/room/SeatingRules.h"
#include "screens/room/TableState.h"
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

bool isBusy(NetState state)
{
    return state == NET_CONNECTED || state == NET_CONNECTING || state == NET_CLOSING;
}

} // namespace

// ---- the connection's callbacks ----

RoomConnection::~RoomConnection()
{
    if (_backlogScheduled)
        cocos2d::Director::getInstance()->getScheduler()->unschedule(CC_SCHEDULE_SELECTOR(RoomConnection::takeBacklog),
                                                                     this);
    stopNetworkThread();
}

void RoomConnection::onMessage(uint32_t command, const uint8_t* payload, uint16_t size)
{
    if (!_backlogScheduled) {
        cocos2d::Director::getInstance()->getScheduler()->schedule(CC_SCHEDULE_SELECTOR(RoomConnection::takeBacklog),
                                                                   this, 0.f, false);
        _backlogScheduled = true;
    }
    const uint16_t main = commandMain(command), sub = commandSub(command);
    const bool light = (main == kMainLogon && sub == kSubHeartbeat) ||
        (main == kMainUser && (sub == kSubHallChat || sub == kSubWhisper));
    if (!light) _otherMessageSeen = true;
    _room.onMessage(command, payload, size);
}

void RoomConnection::takeBacklog(float)
{
    _room.drawPendingChat();
    // The pump hands over 3 messages a frame. Behind a chat flood a heartbeat
    // answer came too late and the room left; chat lines draw nothing while
    // a backlog is taken in, so batches of them are taken here at once. A
    // batch with any other message ends the frame's share.
    _room.setTakingBacklog(true);
    for (int batch = 0; batch < kBacklogBatchesPerFrame && receiveQueueSize() > 0; ++batch) {
        _otherMessageSeen = false;
        dispatchMessages();
        if (_otherMessageSeen) break;
    }
    _room.setTakingBacklog(false);
}

void RoomConnection::onConnected()
{
    _room.onConnected();
}

void RoomConnection::onConnectTimeout()
{
    _room.onConnectTimeout();
}

void RoomConnection::onDisconnected(int reason)
{
    _room.onDisconnected(reason);
}

void RoomConnection::onConnectFailed(int code)
{
    _room.onConnectFailed(code);
}

void RoomConnection::onRequestsAfterClose()
{
    _room.onRequestsAfterClose();
}

// ---- life ----

RoomLayer::RoomLayer()
{
    ResourceManager::getInstance()->addCustomFaceObserver(this);
    _userManager.SetSink(this);
}

RoomLayer::~RoomLayer()
{
    // No callback may reach a half-destroyed room.
    _connection.stopNetworkThread();
    if (_switchPending)
        cocos2d::Director::getInstance()->getScheduler()->unschedule(CC_SCHEDULE_SELECTOR(RoomLayer::pollServerSwitch),
                                                                     this);
    ResourceManager::getInstance()->removeCustomFaceObserver(this);
    if (_invitationPopup) {
        // Its answer would reach a room that is gone.
        _invitationPopup->setCallback(nullptr);
        _invitationPopup->release();
        s_gameInvitationOpen = false;
    }
    for (ITableWindow* window : _tableWindows) window->setRoom(nullptr);
    if (_userList) _userList->release();
    if (_gameList) {
        _gameList->detachModel();
        _tableList.setView(nullptr);
    }
}

bool RoomLayer::init()
{
    if (!DelayInitLayer::init()) return false;
    _userList = UserListControl::create();
    if (_userList) _userList->retain();
    enableTimer(kTimerSeconds);
    return true;
}

void RoomLayer::onExit()
{
    DelayInitLayer::onExit();
    cocos2d::TextureCache::getInstance()->removeUnusedTextures();
}

void RoomLayer::show(bool visible)
{
    DelayInitLayer::show(visible);
    if (visible) {
        setTableTabsShown(true);
        if (_roomKind <= 2) {
            _tableListShown = false;
            _quickJoinShown = false;
            _pairingAreaShown = true;
        } else {
            _tableListShown = true;
            _quickJoinShown = _roomKind != 6;
            _pairingAreaShown = false;
        }
    }
    syncHallAreas();
    if (IPlazaScreen* plaza = plazaScreen(_host)) plaza->setPlazaShown(!visible);
}

int64_t RoomLayer::now() const
{
    if (clock) return clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

uint32_t RoomLayer::loggedInUserId() const
{
    return CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().userId : 0;
}

// ---- choosing the server and connecting ----

void RoomLayer::setGameServer(const tagGameServer& server)
{
    _gameServer = server;
    _serverHost = toUtf8String(fieldText(server, offsetof(tagGameServer, serverAddress), 32));
    _serverPort = server.port;
    // While a connection is up the address waits for connectRoom.
    if (!isBusy(_connection.getState())) _connection.setAddress({_serverHost, _serverPort});
}

void RoomLayer::prepareLogon()
{
    _closeOnConnect = false; // a new way in cancels a leave made while connecting
    // On the UI thread: the user-default store and the player's record are
    // read here, never on the network thread.
    const std::u16string machineId = MachineIdentity::get();
    uint32_t userId = 0;
    char16_t digest[33] = {};
    if (CGlobalUserInfo::instance) {
        const tagGlobalUserData& user = CGlobalUserInfo::instance->user();
        userId = user.userId;
        std::memcpy(digest, user.passwordDigest, sizeof digest);
        digest[32] = 0;
    }
    RoomLogonRequest request = makeRoomLogonRequest(userId, digest, machineId.c_str());
    std::memset(digest, 0, sizeof digest);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&request);
    {
        std::lock_guard<std::mutex> lock(_logonMutex);
        _preparedLogon.assign(bytes, bytes + sizeof request);
    }
    std::memset(&request, 0, sizeof request); // the digest is a password-equivalent credential
}

bool RoomLayer::connectRoom()
{
    prepareLogon();
    // What the last connection raised belongs to a room already left.
    if (!_switchPending) resetConnectionFlags();
    const NetDelegate::ServerAddress& live = _connection.address();
    if (isBusy(_connection.getState()) && (live.host != _serverHost || live.port != _serverPort)) {
        // The old connection would keep the player on the old server: close
        // it, then connect the new address (pollServerSwitch).
        _switchPending = true;
        _connection.closeOrderly();
        // On the director's scheduler: it runs whether or not the room is in the scene.
        cocos2d::Director::getInstance()->getScheduler()->schedule(CC_SCHEDULE_SELECTOR(RoomLayer::pollServerSwitch),
                                                                   this, 0.f, false);
        return true;
    }
    _connection.setAddress({_serverHost, _serverPort});
    return _connection.connect();
}

void RoomLayer::onRequestsAfterClose()
{
    // While switching servers the new address is connected by the switch:
    // the requests go there, behind its logon.
    if (_switchPending) return;
    prepareLogon();
    _connection.connect();
}

void RoomLayer::pollServerSwitch(float)
{
    const NetState state = _connection.getState();
    if (state == NET_CONNECTED) {
        _connection.closeOrderly(); // it was still connecting when the switch began
        return;
    }
    if (isBusy(state)) return;
    cocos2d::Director::getInstance()->getScheduler()->unschedule(CC_SCHEDULE_SELECTOR(RoomLayer::pollServerSwitch),
                                                                 this);
    _switchPending = false;
    resetConnectionFlags(); // the old connection's time-out or failure is not the new one's
    _connection.setAddress({_serverHost, _serverPort});
    _connection.connect();
}

void RoomLayer::sendRequest(uint16_t mainCommand, uint16_t subCommand, const void* body, size_t size)
{
    // The old server's connection already closed: the switch goes on first,
    // or the request would reopen it.
    if (_switchPending && !isBusy(_connection.getState())) pollServerSwitch(0.f);
    if (!isBusy(_connection.getState())) prepareLogon();
    _connection.sendRequest(mainCommand, subCommand, body, size);
}

void RoomLayer::onConnected()
{
    // Network thread: the prepared logon goes ahead of any request that
    // was queued while the connection opened.
    if (_closeOnConnect.exchange(false)) {
        _connection.closeOrderly();
        return;
    }
    std::vector<uint8_t> logon;
    {
        std::lock_guard<std::mutex> lock(_logonMutex);
        logon = _preparedLogon;
    }
    if (!logon.empty()) _connection.sendFirst(kMainLogon, kSubLogonRequest, logon.data(), logon.size());
    std::fill(logon.begin(), logon.end(), 0);
    _logonTicks = 0;
    _stage = kStageLogonSent;
}

void RoomLayer::onConnectTimeout()
{
    _connectTimedOut = true;
}

void RoomLayer::onDisconnected(int reason)
{
    if (reason == NetDelegate::REASON_CLOSED) return;
    _stage = kStageClosed;
    _connectionClosed = true;
}

void RoomLayer::onConnectFailed(int)
{
    _stage = kStageClosed;
    _connectFailed = true;
}

void RoomLayer::resetConnectionFlags()
{
    _connectTimedOut = false;
    _connectionClosed = false;
    _connectFailed = false;
    _heartbeatAnswered = true;
    _heartbeatMisses = 0;
}

// ---- logon ----

void RoomLayer::onLogonMessage(uint16_t sub, const uint8_t* body, uint16_t size)
{
    _lastRouting.handled = handleLogonMessage(sub, body, size);
}

bool RoomLayer::handleLogonMessage(uint16_t sub, const uint8_t* body, uint16_t size)
{
    switch (sub) {
    case kSubLogonSuccess:
        if (size != 8) return false;
        _rights = readAt<uint32_t>(body, 0);
        _secondRights = readAt<uint32_t>(body, 4);
        _stage = kStageLogonAccepted;
        return true;
    case kSubLogonFailure: {
        if (size < 4) return false;
        const std::u16string reason = boundedUnits(body + 4, (size - 4) / 2);
        if (_connection.getState() == NET_CONNECTED) _connection.closeOrderly();
        _stage = kStageClosed;
        if (!reason.empty()) queuePopup(kTitleMessage, reason, kLogonFailureSeconds);
        leaveRoom();
        return true;
    }
    case kSubLogonFinished: onLogonFinished(); return true;
    case kSubNewVersion: {
        if (size != 10) return false;
        IRoomHost* host = _host;
        queuePopup(kTitleMessage, kTextNewVersion, kNewVersionSeconds, [host](int) {
            if (host) host->exitGame();
        });
        _connection.clearLastRequest();
        if (_connection.getState() == NET_CONNECTED) _connection.closeOrderly();
        _stage = kStageClosed;
        return true;
    }
    case kSubHeartbeat: _heartbeatAnswered = true; return true;
    default: return false;
    }
}

std::u16string RoomLayer::roomTitleFor(uint16_t kind, const std::u16string& serverName)
{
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
    _stage = kStageInRoom;
    if (isBuilt()) {
        if (_roomTab) _roomTab->setEnabled(false); // the hall is in front
        setTableTabsShown(true);
    }
    if (_ownUserItem && _ownUserItem->UserData()->tableId != kInvalidTableId)
        openTable(_ownUserItem->UserData()->tableId);
    _roomTitle = roomTitleFor(_gameServer.serverKind, fieldText(_gameServer, offsetof(tagGameServer, serverName), 32));
    if (_roomTitleLabel) _roomTitleLabel->setString(toUtf8String(_roomTitle));
    syncRefuseFlags();
    applyBoardSettings();
    resetOnlinePresents();
    _firstPresentReplyPending = true;
    queryOnlinePresent();
    _waitingCount = 0;
    _pairing = false;
    if (_ratedGamePanel) _ratedGamePanel->endPairing(); // its visibility stays
    _askedToLeave.clear();
    _lastHallChatTime = now();
    if (_pendingTableId != kNoTable) {
        lookOnTable(_pendingTableId, 0);
        _pendingTableId = kNoTable;
    }
}

// ---- the timer ----

bool RoomLayer::isSeatedOrWatching() const
{
    if (!_ownUserItem) return false;
    const tagUserData& user = *_ownUserItem->UserData();
    if (user.tableId != kInvalidTableId) return true;
    for (uint16_t table : user.watchedTables)
        if (table != kInvalidTableId) return true;
    return false;
}

void RoomLayer::onTimer(float)
{
    const int tick = ++s_tickCount;
    if (_stage == kStageInRoom) {
        // The connection watch.
        if (_heartbeatAnswered) {
            _heartbeatMisses = 0;
        } else if (++_heartbeatMisses > kMaxMissedTicks) {
            _stage = kStageClosed;
            _heartbeatAnswered = true;
            addSystemLine(kTextConnectionLost);
            leaveRoom();
        }
        if (tick % kHeartbeatPeriod == kHeartbeatPeriod - 1 && isSeatedOrWatching()) {
            _heartbeatAnswered = false;
            _heartbeatMisses = 0;
            sendRequest(kMainLogon, kSubHeartbeat);
        }
        tickOnlinePresent();
        if (_ownUserItem && _ownUserItem->UserData()->userId != loggedInUserId()) leaveRoom();
        if (tick % kResortPeriod == 0) {
            resortTableList();
            if (_userList && _userList->needsResort) _userList->rebuildAll();
        }
        if ((_roomKind == 1 || _roomKind == 2) && tick % kOnlineCountPeriod == 0) {
            uint32_t online = 0;
            if (_host && _host->findServerOnlineCount(_gameServer.serverId, online)) _gameServer.onlineCount = online;
            if (_pairingAreaBuilt) {
                _waitingCount = room::pairingPlayerCount(_gameServer.onlineCount, random ? random() : rand());
                showPlayerCounter(_waitingCount);
            }
        }
        return;
    }
    watchLogon();
    // Outside the room: the first connection flag set is handled.
    if (_connectTimedOut.exchange(false)) {
        leaveRoom();
        queuePopup(kTitleMessage, kTextConnectTimeout, 0);
    } else if (_connectionClosed.exchange(false)) {
        leaveRoom();
        queuePopup(kTitleMessage, kTextClosed, 0);
    } else if (_connectFailed.exchange(false)) {
        leaveRoom();
        queuePopup(kTitleMessage, kTextConnectFailed, 0);
        if (_host) _host->checkServerMaintenance();
    }
}

// A server that takes the logon and never finishes it would leave an empty
// room with no word: it is given up like a connect time-out.
void RoomLayer::watchLogon()
{
    if (_stage != kStageLogonSent && _stage != kStageLogonAccepted) return;
    if (++_logonTicks <= kMaxLogonTicks) return;
    _logonTicks = 0;
    if (_connection.getState() == NET_CONNECTED) _connection.closeOrderly();
    _stage = kStageClosed;
    if (isVisible()) _connectTimedOut = true;
}

// ---- leaving ----

bool RoomLayer::isPlaying() const
{
    return _ownUserItem && _ownUserItem->UserStatus() == kStatusPlaying;
}

void RoomLayer::leaveRoom()
{
    if (IPlazaScreen* plaza = plazaScreen(_host)) plaza->setOnlinePresentNoticeFlag(false);
    if (!_ownUserItem) {
        // Not in the room (yet): the connection goes all the same, or a
        // later death of that server would greet the next entry.
        _ruleBlock = TableRuleBlock{};
        closeConnection();
        resetConnectionFlags();
        show(false);
        if (_host) {
            if (IPlazaNavigator* plaza = plazaNavigator(_host)) plaza->switchPanel(PlazaPanelId::None);
            _host->runPendingAction();
        }
        return;
    }
    if (_stage != kStageClosed && _ownUserItem->UserStatus() >= kStatusPlaying) {
        showToast(kTextPlaying);
        return;
    }
    _ruleBlock = TableRuleBlock{};
    resetConnectionFlags();
    closeTableWindows(_stage == kStageInRoom);
    _tableListShown = true;
    syncHallAreas();
    clearTableList();
    if (_userList) _userList->removeAll();
    _pendingHallLines.clear();
    _pendingWhispers.clear();
    clearChatPanel();
    closeConnection();
    _userManager.RemoveAllSilently();
    _ownUserItem = nullptr;
    show(false);
    if (_host) {
        if (IPlazaNavigator* plaza = plazaNavigator(_host)) plaza->switchPanel(PlazaPanelId::None);
        _host->runPendingAction();
    }
}

void RoomLayer::closeConnection()
{
    // Read twice: the attempt may complete in between.
    if (_connection.getState() == NET_CONNECTING) _closeOnConnect = true;
    if (_connection.getState() == NET_CONNECTED) _connection.closeOrderly();
    _stage = kStageClosed;
}

// ---- feedback ----

void RoomLayer::queuePopup(const std::u16string& title, const std::u16string& text, uint32_t autoCloseSeconds,
                           std::function<void(int)> onResult)
{
    PopupMessage* popup = PopupMessage::create(title, text, 1, autoCloseSeconds);
    if (!popup) return;
    if (onResult) popup->setCallback(onResult);
    if (_host) _host->addPopup(popup);
}

void RoomLayer::showToast(const std::u16string& text)
{
    if (QuickMessageLayer* toast = QuickMessageLayer::show(text, kToastSeconds)) addChild(toast, kToastZ);
}

// ---- faces (the users are in RoomUsers.cpp) ----

void RoomLayer::onCustomFaceArrived(uint32_t userId, uint32_t version, bool ownFace)
{
    if (!isVisible()) return;
    if (ownFace && CGlobalUserInfo::instance && _ownUserItem) {
        const tagGlobalUserData& user = CGlobalUserInfo::instance->user();
        tagUserData* record = _ownUserItem->UserData();
        record->faceId = user.faceId;
        record->customFaceVersion = version;
        record->gender = user.faceId < 6 ? 1 : 0;
    }
    onCustomFaceChanged(userId, version);
}

// ---- routing ----

bool RoomLayer::onMessage(uint32_t command, const uint8_t* body, uint16_t size)
{
    const uint16_t main = commandMain(command);
    const uint16_t sub = commandSub(command);
    _lastRouting = Routing{main, sub, false};
    bool handled = false;
    switch (main) {
    case kMainLogon:
        onLogonMessage(sub, body, size);
        return true; // the handler may have left the room: nothing further here
    case kMainConfig: handled = onRoomConfigMessage(sub, body, size); break;
    case kMainUser: handled = onUserMessage(sub, body, size); break;
    case kMainTableStatus:
        onTableStatusMessage(sub, body, size);
        handled = true;
        break;
    case kMainBet: handled = onBetMessage(sub, body, size); break;
    case kMainMatch:
        if (sub == kSubMatchFlower && size == 60) {
            onMatchFlower(body, size);
            handled = true;
        }
        break;
    case kMainRecommended:
        onRecommendedGameMessage(sub, body, size);
        handled = true;
        break;
    case kMainFrame:
    case kMainGame:
        onGameMessage(main, sub, body, size);
        handled = true;
        break;
    case kMainSystem:
        if (sub == kSubSystemMessage) {
            onSystemMessage(body, size);
            handled = true;
        }
        break;
    default: break; // main 9 and unknown mains
    }
    _lastRouting.handled = handled;
    return true;
}

bool RoomLayer::onRoomConfigMessage(uint16_t sub, const uint8_t* body, uint16_t size)
{
    if (sub == kSubRightsUpdate) {
        if (size < 4) return false;
        _rights = readAt<uint32_t>(body, 0);
        if (_ownUserItem) {
            const tagUserData& own = *_ownUserItem->UserData();
            for (uint16_t table : own.watchedTables) {
                if (table != kInvalidTableId)
                    sendToTableWindow(table, kMainUser, kSubRightsToWindow, &_rights, sizeof _rights);
            }
        }
        return true;
    }
    if (sub != kSubRoomConfig || size < sizeof(RoomConfig)) return false;
    RoomConfig config;
    std::memcpy(&config, body, sizeof config);
    _roomKind = config.roomKind;
    _roomOptions = config.roomOptions;
    if (_userList) _userList->setRoomOptions(_roomOptions);
    uint16_t tables = config.tableCount;
    if (_roomKind == 1 || _roomKind == 2) {
        _tableListShown = false;
        _quickJoinShown = false;
        clearRecommendedGames();
        if (!_pairingAreaBuilt) {
            buildPairingArea();
            _pairingAreaBuilt = true;
        }
        refreshAutoPairLabels();
        _waitingCount = room::pairingPlayerCount(_gameServer.onlineCount, random ? random() : rand());
        showPlayerCounter(_waitingCount);
        _pairingAreaShown = true;
        tables = 0;
    } else {
        _tableListShown = true;
        _quickJoinShown = _roomKind != 6;
        _pairingAreaShown = false;
    }
    syncHallAreas();
    initTables(tables, config.chairsPerTable);
    return true;
}

void RoomLayer::closeRatedGamePanel()
{
    _pairing = false;
    if (_ratedGamePanel) {
        _ratedGamePanel->endPairing();
        _ratedGamePanel->show(false);
    }
}

bool RoomLayer::onUserMessage(uint16_t sub, const uint8_t* body, uint16_t size)
{
    switch (sub) {
    case kSubPairingClosed:
        closeRatedGamePanel();
        showToast(kTextPairingClosed);
        return true;
    case kSubClaimFailure: {
        if (size != 68) return false;
        const std::u16string reason = boundedUnits(body + 4, 32);
        if (!reason.empty()) queuePopup(kTitleMessage, reason, kClaimFailureSeconds);
        if (IPlazaPresents* presents = plazaPresents(_host)) presents->hidePresentPanel();
        sendRequest(kMainUser, kSubPresentQuery);
        return true;
    }
    case 120:
    case 122: onPresentMessage(sub, body, size); return true;
    case 221: return onHallChat(body, size);
    case 223: return onWhisper(body, size);
    case 1305: return onLoudspeaker(body, size);
    case 1310: return onGift(body, size);
    case kSubSeatRefused: return onSeatRefused(body, size);
    case kSubGameInvitation: return onGameInvitation(body, size);
    default: onUserRecordMessage(sub, body, size); return true;
    }
}

bool RoomLayer::onBetMessage(uint16_t sub, const uint8_t* body, uint16_t size)
{
    if (sub == kSubBetLookup && size == 10) {
        _userManager.FindUserById(readAt<uint32_t>(body, 0)); // looked up, nothing more
        return true;
    }
    if (sub == kSubBetResult && size == sizeof(BetResultNotice)) {
        onBetResult(body);
        return true;
    }
    return false;
}

void RoomLayer::onBetResult(const uint8_t* body)
{
    BetResultNotice notice;
    std::memcpy(&notice, body, sizeof notice);
    const int32_t amount = notice.amount; // the record is packed: fields are copied out
    const uint32_t stake = notice.stake;
    const std::u16string table = u"[第" + decimal(int64_t(notice.tableId) + 1) + u"桌]游戏[第" +
        decimal(int64_t(notice.stageIndex) + 1) + u"阶段]竞猜中";
    IRoomHost::AwardItems items;
    switch (notice.result) {
    case 104: {
        const std::u16string text = u"您在" + table + u"获胜,净收益[" + decimal(amount) + u"银两].";
        addSystemLine(text);
        queuePopup(kTitleCongratulations, text, 0);
        const int32_t sum = int32_t(stake + uint32_t(amount));
        if (sum != 0) items.emplace_back(kSilverItemId, sum);
        if (IPlazaInventory* inventory = plazaInventory(_host)) inventory->showAward(1, items);
        break;
    }
    case 105: {
        const std::u16string text = u"很遗憾,您在" + table + u"没有猜中.";
        addSystemLine(text);
        queuePopup(kTitleNotice, text, 0);
        break;
    }
    case 106: {
        const std::u16string text = table + u"没有任何玩家猜中结果,系统退还您的[" + decimal(amount) + u"银两].";
        addSystemLine(text);
        queuePopup(kTitleNotice, text, 0);
        if (amount != 0) items.emplace_back(kSilverItemId, amount);
        if (IPlazaInventory* inventory = plazaInventory(_host)) inventory->showAward(2, items);
        break;
    }
    default: break;
    }
}

tagUserData* RoomLayer::ownUserData()
{
    return _ownUserItem ? _ownUserItem->UserData() : nullptr;
}

void RoomLayer::onTableStatusMessage(uint16_t sub, const uint8_t* body, uint16_t size)
{
    if (sub == room::kSubRoomRuleBlock) {
        if (size == sizeof(TableRuleBlock)) std::memcpy(&_ruleBlock, body, sizeof _ruleBlock);
        return;
    }
    if (sub == room::kSubTableVoiceSeats) {
        if (size != sizeof(TableVoiceSeats)) return;
        TableVoiceSeats seats;
        std::memcpy(&seats, body, sizeof seats);
        setTableVoiceState(seats.tableId, seats.voice);
        return;
    }
    room::applyTableStateMessage(_tableList, _roomKind, sub, body, size);
}
