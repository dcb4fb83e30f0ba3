// The plaza's view of its session: the replies the session routes, handed
// to their panels, the plaza's own notices, arena state and faces shown, the
// requests forwarded to the session and the entry into a game room.

#include "common/BoundedText.h"
#include "common/CustomFaceCache.h"
#include "common/IGameRoom.h"
#include "common/IServerList.h"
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
#include "screens/plaza/PlazaLayer.h"
#include "screens/plaza/PlazaTicker.h"
#include "screens/plaza/ScrollNoticeLayer.h"
#include "session/PlazaCatalogue.h"
#include "widgets/AwardPanel.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace {

// Plaza notices scroll twice, with the loudspeaker's icon.
constexpr int kNoticeType = 0;
constexpr int kNoticePasses = 2;

} // namespace

// Passes the request through to the session unchanged. The layer neither checks the payload nor
// keeps it.
void PlazaLayer::sendPlazaRequest(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size)
{
    _session->sendPlazaRequest(mainCommand, subCommand, payload, size);
}

// Hands a routed reply to the panel that owns its route and returns whether that panel handled it.
// Lectures drops sub, and BagChanged drops everything.
bool PlazaLayer::onPanelMessage(Route route, uint16_t sub, const uint8_t* payload, uint16_t size)
{
    switch (route) {
    case Route::User: return _userInfoPanel->onUserMessage(sub, payload, size);
    case Route::Society: return _societyPanel->onSocietyMessage(sub, payload, size);
    case Route::Rank: return _rankListPanel->onRankMessage(sub, payload, size);
    case Route::Manual: return _manualPanel->onManualMessage(sub, payload, size);
    case Route::Messages: return onMessagePanelMessage(sub, payload, size);
    case Route::Match: return _matchPanel->onMatchMessage(sub, payload, size);
    // Journey replies go to both the institute panel and the puzzle match panel, and they count as
    // handled whatever either panel does with them.
    case Route::Journey:
        _institutePanel->onJourneyMessage(sub, payload, size);
        _puzzleMatchPanel->onPuzzleMatchMessage(sub, payload, size);
        return true;
    case Route::Collection: return _collectionPanel->onCollectionMessage(sub, payload, size);
    case Route::Lectures: return _guidePanel->onLectureList(payload, size);
    case Route::Store: return _storePanel->onStoreMessage(sub, payload, size);
    case Route::BetRecords: return _messagePanel->onBetRecords(sub, payload, size);
    case Route::MatchGuess: return _matchPanel->onMatchGuessMessage(sub, payload, size);
    case Route::Sect: return _institutePanel->onSectMessage(sub, payload, size);
    // A changed bag carries nothing that the panel reads, so the store is simply requested again.
    case Route::BagChanged: _storePanel->requestStore(); return true;
    case Route::Relation: return _userInfoPanel->onRelationMessage(sub, payload, size);
    case Route::Payment: return _storePanel->onPaymentMessage(sub, payload, size);
    }
    // Reached only for a route value outside the listed cases, which counts as unhandled.
    return false;
}

// Used for the Messages route so that the panel has built its widgets before it parses the
// message.
bool PlazaLayer::onMessagePanelMessage(uint16_t sub, const uint8_t* payload, uint16_t size)
{
    // Showing an unbuilt panel once and then restoring its earlier visibility lets it build
    // without changing what the player sees. For example, a hidden panel is shown and then hidden
    // again.
    if (!_messagePanel->isBuilt()) {
        const bool visible = _messagePanel->isVisible();
        _messagePanel->show(true);
        _messagePanel->show(visible);
    }
    return _messagePanel->onMessage(sub, payload, size);
}

void PlazaLayer::onPlazaNotice(const std::u16string& text)
{
    // Plaza notices always use notice type zero and two passes, through the same path as other
    // scroll notices.
    pushScrollNotice(kNoticeType, text, kNoticePasses);
}

void PlazaLayer::onArenaState(const uint8_t* record)
{
    // Reads an ArenaState from the record's bytes and gives it to the arena panel together with
    // the ticker's current time.
    _arenaPanel->setArenaState(readAt<ArenaState>(record), PlazaTicker::shared().now());
}

void PlazaLayer::pushScrollNotice(int type, const std::u16string& text, int count)
{
    // The strip is made visible before the notice is queued, so a hidden strip still shows it. The
    // text is converted from UTF-16 to UTF-8 for the layer.
    _scrollNoticeLayer->show(true);
    _scrollNoticeLayer->pushNotice(type, toUtf8String(text), count);
}

void PlazaLayer::queryUserInfo(uint32_t userId)
{
    _session->queryUserInfo(userId);
}

bool PlazaLayer::enterGameServer(const tagGameServer* server, uint16_t pendingTableId)
{
    // The session does the entry, given this layer's game room, and the pending table id goes
    // along untouched.
    return _session->enterGameServer(_gameRoom, server, pendingTableId);
}

// Copies the first listed server whose kind matches into server and returns true. With no list or
// no match it returns false and leaves server as it was.
bool PlazaLayer::findGameServerOfKind(uint16_t kind, tagGameServer& server)
{
    if (!_serverList) return false;
    // The list stays locked for the whole scan and the copy, so other holders of the mutex cannot
    // change it midway.
    std::lock_guard<std::mutex> lock(_serverList->serverListMutex());
    const IServerList::ServerList& all = _serverList->serverList();
    for (int n = 0; n < all.GetSize(); ++n) {
        const tagGameServer* candidate = all.GetData()[n];
        // Empty slots are skipped. If two servers share a kind, the one earlier in the list wins.
        if (!candidate || candidate->serverKind != kind) continue;
        server = *candidate;
        return true;
    }
    return false;
}

int PlazaLayer::shownRoomServerKind()
{
    return _session->shownRoomServerKind(_gameRoom);
}

// --- society chat ---

bool PlazaLayer::findGameServerById(uint16_t serverId, tagGameServer& server)
{
    // The same scan as the search by kind, matched on server id instead. Server is written only on
    // a match.
    if (!_serverList) return false;
    std::lock_guard<std::mutex> lock(_serverList->serverListMutex());
    const IServerList::ServerList& all = _serverList->serverList();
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
    return _session->shownRoomServerId(_gameRoom);
}

int PlazaLayer::shownRoomTableCount()
{
    // Zero when there is no game room or its room is not on screen.
    return _gameRoom && _gameRoom->isRoomShown() ? _gameRoom->roomTableCount() : 0;
}

void PlazaLayer::lookOnTable(uint16_t tableId)
{
    if (_gameRoom && _gameRoom->isRoomShown()) _gameRoom->lookOnTable(tableId, 0);
}
// --- end of the society chat ---

tagUserData* PlazaLayer::roomOwnUserData()
{
    // Null unless a room is shown, so callers must check before reading the user data.
    return _gameRoom && _gameRoom->isRoomShown() ? _gameRoom->ownUserData() : nullptr;
}

void PlazaLayer::refreshRoomUser(uint32_t userId)
{
    if (_gameRoom && _gameRoom->isRoomShown()) _gameRoom->refreshUserRows(userId);
}

void PlazaLayer::sendRoomRequest(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size)
{
    // Dropped, not queued, while no room is shown, and the caller is not told.
    if (_gameRoom && _gameRoom->isRoomShown()) _gameRoom->sendRoomRequest(mainCommand, subCommand, payload, size);
}

// ---- custom faces and society names ----

void PlazaLayer::queueCustomFaceRequest(uint32_t userId)
{
    _session->queueCustomFaceRequest(userId);
}

void PlazaLayer::queueSocietyNameQuery(uint32_t societyId)
{
    _session->queueSocietyNameQuery(societyId);
}

void PlazaLayer::holdCustomFaceRequests(bool hold)
{
    _session->holdCustomFaceRequests(hold);
}

std::vector<uint32_t> PlazaLayer::waitingCustomFaceRequests()
{
    // With no session the result is an empty list rather than a failure.
    return _session ? _session->getQueuedFaceRequests() : std::vector<uint32_t>();
}

void PlazaLayer::holdSocietyNameQueries(bool hold)
{
    _session->holdSocietyNameQueries(hold);
}

void PlazaLayer::removeSocietyNameQuery(uint32_t societyId)
{
    _session->removeSocietyNameQuery(societyId);
}

// Saves a received custom face through the resource manager, then announces its arrival with a
// copy of the picture bytes.
void PlazaLayer::onCustomFace(uint32_t userId, uint32_t version, const uint8_t* image, uint32_t length)
{
    // A picture that does not decode within a face's limits counts as no face.
    if (!CustomFaceCache::isDrawableFace(image, length)) return;
    ResourceManager* resources = ResourceManager::getInstance();
    resources->saveCustomFace(userId, version, length, image);
    // The copy lives only until this method returns, so onCustomFaceArrived gets a pointer it may
    // use during the call but must not keep.
    auto face = std::make_unique<tagCustomFaceData>();
    face->length = length;
    std::memcpy(face->image, image, length);
    resources->onCustomFaceArrived(userId, version, face.get());
}
