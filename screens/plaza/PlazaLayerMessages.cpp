// The plaza connection: the request pattern, the routing of every reply to
// its panel, the plaza's own notices and arena state, the two request
// queues and the entry into a game room.

#include "common/BoundedText.h"
#include "common/IGameRoom.h"
#include "common/ResourceManager.h"
#include "common/TextHelpers.h"
#include "common/WireRead.h"
#include "engine/platform/Image.h"
#include "features/competitions/ArenaPanel.h"
#include "features/competitions/MatchPanel.h"
#include "features/competitions/RankListPanel.h"
#include "features/institute/InstitutePanel.h"
#include "features/institute/PuzzleMatchPanel.h"
#include "features/profile/MessagePanel.h"
#include "features/profile/UserInfoPanel.h"
#include "features/records/GuidePanel.h"
#include "features/records/ManualPanel.h"
#include "features/society/SocietyPanel.h"
#include "features/store/CollectionPanel.h"
#include "features/store/ItemInfoPanel.h"
#include "features/store/StorePanel.h"
#include "net/PacketHeader.h"
#include "screens/plaza/IPlazaHost.h"
#include "screens/plaza/PlazaLayer.h"
#include "screens/plaza/PlazaTicker.h"
#include "screens/plaza/ScrollNoticeLayer.h"
#include "widgets/AwardPanel.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

struct CannedNotice {
    uint8_t code;
    const char16_t* text;
};

constexpr CannedNotice kCannedNotices[] = {
    {1, u"妙手解谜活动即将开始。可在比赛界面报名参加，丰厚的排名大奖在等你哟！"},
    {2, u"竞技场对弈可以测评棋力、提升段位，快来参与公平竞技吧！"},
    {3, u"财富场已经开启了！"},
    {10, u"门派保留。"},
    {11, u"门派大盘慢棋玩法正在进行中，提出您的行棋建议可获得奖励哦。"},
    {12, u"想快速提升棋艺水平吗？那快来参与棋道历练吧。"},
    {20, u"棋社挑战赛火热报名中，和您棋社的小伙伴们一起组队来参加吧！"},
    {21, u"棋社挑战赛开始了！快前往赛场参加这每周一届的团体赛盛会吧！"},
    {30, u"棋社交流赛报名中。"},
    {31, u"棋社交流赛开始了！"},
    {40, u"青枰之巅比赛即将开始，究竟谁能夺得“天下第一”？欢迎棋友们前往赛场观战。"},
    {41, u"青枰之巅比赛持续进行中，欢迎棋友们前往赛场观战。"},
    {42, u"本届青枰之巅比赛已结束，新的“天下第一”已经产生！"},
    {43, u"青枰之巅竞猜已开启，快来支持您喜爱的棋手吧。"},
    {50, u"门派选举报名已开启，进入各门派排行榜前列的棋友自动成为候选人，其他棋友也可以手动报名参选哦。"},
    {51, u"门派选举投票进行中，快来支持您喜爱的棋手成为“五学宗师”吧！"},
};

// Plaza notices scroll twice, with the loudspeaker's icon.
constexpr int kNoticeType = 0;
constexpr int kNoticePasses = 2;

constexpr uint16_t kLoginMain = 2;
constexpr uint16_t kServerListSub = 1;

} // namespace

void PlazaLayer::sendPlazaRequest(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size)
{
    // Remembered here, on the UI thread, for the connected report.
    if (_host) _logonConnection = _host->logonConnection();
    _connection->sendRequest(mainCommand, subCommand, payload, size);
}

void PlazaLayer::onConnected()
{
    NetDelegate* logon = _logonConnection.load();
    if (!logon) return;
    // A server list on its way would be lost with the connection; the login
    // closes it itself after the online counts. Only a connected logon
    // connection turns to closing; one still connecting is left alone.
    logon->closeOrderlyUnlessAwaiting({kLoginMain, kServerListSub});
}

bool PlazaLayer::onMessage(uint32_t command, const uint8_t* payload, uint16_t size)
{
    const uint16_t sub = commandSub(command);
    switch (commandMain(command)) {
    case 2: return onNoticeMessage(command, payload, size);
    case 3:
        if (sub == 310 || sub == 311) return onCustomFaceMessage(command, payload, size);
        return _userInfoPanel->onUserMessage(sub, payload, size);
    case 4: return _societyPanel->onSocietyMessage(sub, payload, size);
    case 5: return _rankListPanel->onRankMessage(sub, payload, size);
    case 6: return _manualPanel->onManualMessage(sub, payload, size);
    case 7: return onMessagePanelMessage(command, payload, size);
    case 9: return _matchPanel->onMatchMessage(sub, payload, size);
    case 10:
        _institutePanel->onJourneyMessage(sub, payload, size);
        _puzzleMatchPanel->onPuzzleMatchMessage(sub, payload, size);
        return true;
    case 11: return onArenaStateMessage(command, payload, size);
    case 12: return _collectionPanel->onCollectionMessage(sub, payload, size);
    case 13:
        if (sub == 383) return _guidePanel->onLectureList(payload, size);
        return sub == 384;
    case 14: return _storePanel->onStoreMessage(sub, payload, size);
    case 15:
        if (sub == 100) return _messagePanel->onBetRecords(sub, payload, size);
        return _matchPanel->onMatchGuessMessage(sub, payload, size);
    case 16: return _institutePanel->onSectMessage(sub, payload, size);
    case 17:
        // A room gift's reply has no layout to read: the bag comes again from the server.
        if (sub == 112) {
            _storePanel->requestStore();
            return true;
        }
        return _userInfoPanel->onRelationMessage(sub, payload, size);
    case 40: return _storePanel->onPaymentMessage(sub, payload, size);
    case 50: return true;
    default: return false;
    }
}

bool PlazaLayer::onMessagePanelMessage(uint32_t command, const uint8_t* payload, uint16_t size)
{
    if (!_messagePanel->isBuilt()) {
        const bool visible = _messagePanel->isVisible();
        _messagePanel->show(true);
        _messagePanel->show(visible);
    }
    return _messagePanel->onMessage(commandSub(command), payload, size);
}

bool PlazaLayer::onNoticeMessage(uint32_t command, const uint8_t* payload, uint16_t size)
{
    switch (commandSub(command)) {
    case 10: {
        // The first unit counts the notice's units, itself included; the
        // text follows up to its first NUL.
        if (size < 2) return false;
        uint16_t units;
        std::memcpy(&units, payload, sizeof units);
        if (size != 2u * units) return false;
        pushScrollNotice(kNoticeType, boundedText(payload + 2, units - 1u), kNoticePasses);
        return true;
    }
    case 11: {
        if (size < 3) return false;
        for (const CannedNotice& notice : kCannedNotices)
            if (notice.code == payload[0]) pushScrollNotice(kNoticeType, notice.text, kNoticePasses);
        return true;
    }
    default: return false;
    }
}

bool PlazaLayer::onArenaStateMessage(uint32_t command, const uint8_t* payload, uint16_t size)
{
    if (commandSub(command) != 100) return true;
    if (size != kArenaStateSize) return false;
    ArenaState state;
    std::memcpy(&state, payload, sizeof state);
    _arenaPanel->setArenaState(state, PlazaTicker::shared().now());
    return true;
}

void PlazaLayer::pushScrollNotice(int type, const std::u16string& text, int count)
{
    _scrollNoticeLayer->show(true);
    _scrollNoticeLayer->pushNotice(type, toUtf8String(text), count);
}

void PlazaLayer::queryUserInfo(uint32_t userId)
{
    sendPlazaRequest(3, 355, &userId, sizeof userId);
}

bool PlazaLayer::enterGameServer(const tagGameServer* server, uint16_t pendingTableId)
{
    IGameRoom* room = _host ? _host->gameRoom() : nullptr;
    if (!room || !server) return false;
    if (room->isRoomShown()) return true;
    room->setGameServer(*server);
    _roomServerKind = server->serverKind;
    _roomServerId = server->serverId;
    // No table keeps whatever the room was asked to watch before.
    if (pendingTableId != IGameRoom::kNoTable) room->setPendingTableId(pendingTableId);
    room->showRoom();
    return room->connectRoom();
}

bool PlazaLayer::findGameServerOfKind(uint16_t kind, tagGameServer& server)
{
    if (!_host) return false;
    std::lock_guard<std::mutex> lock(_host->serverListMutex());
    const IPlazaHost::ServerList& all = _host->serverList();
    for (int n = 0; n < all.GetSize(); ++n) {
        const tagGameServer* candidate = all.GetData()[n];
        if (!candidate || candidate->serverKind != kind) continue;
        server = *candidate;
        return true;
    }
    return false;
}

int PlazaLayer::shownRoomServerKind()
{
    IGameRoom* room = _host ? _host->gameRoom() : nullptr;
    return room && room->isRoomShown() ? _roomServerKind : -1;
}

// --- society chat ---
void PlazaLayer::querySocietyManuals(uint32_t recordId)
{
    if (_manualPanel) _manualPanel->querySocietyManuals(recordId);
}

bool PlazaLayer::findGameServerById(uint16_t serverId, tagGameServer& server)
{
    if (!_host) return false;
    std::lock_guard<std::mutex> lock(_host->serverListMutex());
    const IPlazaHost::ServerList& all = _host->serverList();
    for (int n = 0; n < all.GetSize(); ++n) {
        const tagGameServer* candidate = all.GetData()[n];
        if (!candidate || candidate->serverId != serverId) continue;
        server = *candidate;
        return true;
    }
    return false;
}

int PlazaLayer::shownRoomServerId()
{
    IGameRoom* room = _host ? _host->gameRoom() : nullptr;
    return room && room->isRoomShown() ? _roomServerId : -1;
}

int PlazaLayer::shownRoomTableCount()
{
    IGameRoom* room = _host ? _host->gameRoom() : nullptr;
    return room && room->isRoomShown() ? room->roomTableCount() : 0;
}

void PlazaLayer::lookOnTable(uint16_t tableId)
{
    IGameRoom* room = _host ? _host->gameRoom() : nullptr;
    if (room && room->isRoomShown()) room->lookOnTable(tableId, 0);
}
// --- end of the society chat ---

void PlazaLayer::consumeItem(uint16_t itemId, uint16_t count)
{
    if (_storePanel) _storePanel->consumeItem(itemId, count);
}

void PlazaLayer::showItemAward(uint32_t itemId, uint32_t amount)
{
    if (!_awardPanel) return;
    _awardPanel->showAward(AwardPanel::kRewards, 0);
    _awardPanel->addAwardItem(itemId, int32_t(amount), 0);
    _awardPanel->show(true);
}

tagUserData* PlazaLayer::roomOwnUserData()
{
    IGameRoom* room = _host ? _host->gameRoom() : nullptr;
    return room && room->isRoomShown() ? room->ownUserData() : nullptr;
}

void PlazaLayer::refreshRoomUser(uint32_t userId)
{
    IGameRoom* room = _host ? _host->gameRoom() : nullptr;
    if (room && room->isRoomShown()) room->refreshUserRows(userId);
}

void PlazaLayer::sendRoomRequest(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size)
{
    IGameRoom* room = _host ? _host->gameRoom() : nullptr;
    if (room && room->isRoomShown()) room->sendRoomRequest(mainCommand, subCommand, payload, size);
}

void PlazaLayer::openStoreCategory(uint8_t category)
{
    switchPanel(PlazaPanelId::Store);
    if (!_storePanel) return;
    _storePanel->requestStore();
    _storePanel->showCategory(category);
}

uint32_t PlazaLayer::getItemCount(uint32_t bagItem)
{
    return _storePanel ? _storePanel->getItemCount(bagItem) : 0;
}

void PlazaLayer::queryUserManuals(uint32_t userId)
{
    if (_manualPanel) _manualPanel->queryUserManuals(userId);
}

// ---- custom faces and society names ----

void PlazaLayer::queueCustomFaceRequest(uint32_t userId)
{
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        _faceRequests.push_back(userId);
    }
    sendCustomFaceRequests();
}

void PlazaLayer::sendCustomFaceRequests()
{
    // Every entry goes again: the queue has no time-out of its own.
    std::lock_guard<std::mutex> lock(_queueMutex);
    for (uint32_t userId : _faceRequests) sendPlazaRequest(3, 310, &userId, sizeof userId);
}

void PlazaLayer::queueSocietyNameQuery(uint32_t societyId)
{
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        if (std::find(_societyQueries.begin(), _societyQueries.end(), societyId) == _societyQueries.end())
            _societyQueries.push_back(societyId);
        if (_societyQueriesHeld) {
            _societyQueryWaiting = true;
            return;
        }
    }
    sendSocietyNameQueries();
}

void PlazaLayer::holdSocietyNameQueries(bool hold)
{
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        _societyQueriesHeld = hold;
        if (hold || !_societyQueryWaiting) return;
        _societyQueryWaiting = false;
    }
    sendSocietyNameQueries();
}

void PlazaLayer::sendSocietyNameQueries()
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    for (uint32_t societyId : _societyQueries) sendPlazaRequest(4, 509, &societyId, sizeof societyId);
}

void PlazaLayer::removeSocietyNameQuery(uint32_t societyId)
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    auto found = std::find(_societyQueries.begin(), _societyQueries.end(), societyId);
    if (found != _societyQueries.end()) _societyQueries.erase(found);
}

std::vector<uint32_t> PlazaLayer::getQueuedFaceRequests()
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    return _faceRequests;
}

std::vector<uint32_t> PlazaLayer::getQueuedSocietyQueries()
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    return _societyQueries;
}

bool PlazaLayer::isFaceQueued(uint32_t userId)
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    return std::find(_faceRequests.begin(), _faceRequests.end(), userId) != _faceRequests.end();
}

bool PlazaLayer::dequeueFace(uint32_t userId)
{
    std::lock_guard<std::mutex> lock(_queueMutex);
    auto found = std::find(_faceRequests.begin(), _faceRequests.end(), userId);
    if (found == _faceRequests.end()) return false;
    _faceRequests.erase(found);
    return true;
}

bool PlazaLayer::onCustomFaceMessage(uint32_t command, const uint8_t* payload, uint16_t size)
{
    constexpr uint16_t kFaceHeader = 12;
    if (commandSub(command) == 311) {
        if (size != 4) return false;
        dequeueFace(readAt<uint32_t>(payload));
        return true;
    }
    if (commandSub(command) != 310) return true;
    // Only whole faces that were asked for: a face nobody asked for could
    // replace a cached one or the player's own.
    if (size < kFaceHeader) return false;
    const uint32_t userId = readAt<uint32_t>(payload);
    const uint32_t version = readAt<uint32_t>(payload + 4);
    const uint32_t length = readAt<uint32_t>(payload + 8);
    if (length > kMaxFaceBytes || kFaceHeader + length != size || !isFaceQueued(userId)) return false;
    const uint8_t* image = payload + kFaceHeader;
    // A picture that does not decode counts as no face.
    auto* decoded = new (std::nothrow) cocos2d::Image();
    const bool pictured = decoded && length > 0 && decoded->initWithImageData(image, ssize_t(length));
    if (decoded) decoded->release();
    if (!pictured) {
        dequeueFace(userId);
        return true;
    }
    ResourceManager* resources = ResourceManager::getInstance();
    resources->saveCustomFace(userId, version, length, image);
    auto face = std::make_unique<tagCustomFaceData>();
    face->length = length;
    std::memcpy(face->image, image, length);
    resources->onCustomFaceArrived(userId, version, face.get());
    dequeueFace(userId);
    return true;
}
