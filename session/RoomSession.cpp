#include "session/RoomSession.h"

#include "common/BoundedText.h"
#include "common/CGlobalUserInfo.h"
#include "common/MachineIdentity.h"
#include "common/TextHelpers.h"
#include "session/TableState.h"

#include <algorithm>
#include <chrono>
#include <cstring>

using namespace room;

namespace {

bool isBusy(NetState state)
{
    return state == NET_CONNECTED || state == NET_CONNECTING || state == NET_CLOSING;
}

} // namespace

RoomSession::RoomSession(IRoomSessionObserver& observer) : _observer(observer)
{
    // One message a frame until the view takes the backlog (the first one
    // starts it), within its budget: the pump's 3 came on top of it.
    _connection.setPumpShare(1);
}

RoomSession::~RoomSession()
{
    // No callback may reach a half-destroyed session.
    _connection.stopNetworkThread();
}

// ---- choosing the server and connecting ----

void RoomSession::setGameServer(const tagGameServer& server)
{
    _gameServer = server;
    _serverHost = toUtf8String(fieldText(server, offsetof(tagGameServer, serverAddress), 32));
    _serverPort = server.port;
    // While a connection is up the address waits for connectRoom.
    if (!isBusy(_connection.getState())) _connection.setAddress({_serverHost, _serverPort});
}

void RoomSession::prepareLogon()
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

bool RoomSession::connectRoom()
{
    // A new entry: what the room given up may still have taken in is not this one's.
    if (_givenUp.exchange(false)) _connection.dropReceivedMessages();
    prepareLogon();
    // What the last connection raised belongs to a room already left.
    if (!_switchPending) resetConnectionFlags();
    const NetDelegate::ServerAddress& live = _connection.address();
    if (isBusy(_connection.getState()) && (live.host != _serverHost || live.port != _serverPort)) {
        // The old connection would keep the player on the old server: close
        // it, then connect the new address (pollServerSwitch).
        _switchPending = true;
        _connection.closeOrderly();
        return true;
    }
    _connection.setAddress({_serverHost, _serverPort});
    return _connection.connect();
}

void RoomSession::onRequestsAfterClose()
{
    // A room given up opens nothing: what it asked for waits for no one.
    if (_givenUp) {
        _connection.dropUnsentPackets();
        return;
    }
    // While switching servers the new address is connected by the switch:
    // the requests go there, behind its logon.
    if (_switchPending) return;
    prepareLogon();
    _connection.connect();
}

bool RoomSession::pollServerSwitch()
{
    if (!_switchPending) return false;
    const NetState state = _connection.getState();
    if (state == NET_CONNECTED) {
        _connection.closeOrderly(); // it was still connecting when the switch began
        return true;
    }
    if (isBusy(state)) return true;
    _switchPending = false;
    resetConnectionFlags(); // the old connection's time-out or failure is not the new one's
    _connection.setAddress({_serverHost, _serverPort});
    _connection.connect();
    std::vector<HeldRequest> held;
    held.swap(_switchRequests);
    for (const HeldRequest& request : held)
        _connection.sendRequest(request.mainCommand, request.subCommand,
                                request.body.empty() ? nullptr : request.body.data(), request.body.size());
    return false;
}

void RoomSession::sendRequest(uint16_t mainCommand, uint16_t subCommand, const void* body, size_t size)
{
    // It would reopen the connection and log on again, unseen.
    if (_givenUp) return;
    // The old server's connection already closed: the switch goes on first,
    // or the request would reopen it.
    if (_switchPending && !isBusy(_connection.getState())) pollServerSwitch();
    if (_switchPending) {
        const auto* bytes = static_cast<const uint8_t*>(body);
        _switchRequests.push_back({mainCommand, subCommand, std::vector<uint8_t>(bytes, bytes ? bytes + size : bytes)});
        return;
    }
    if (!isBusy(_connection.getState())) prepareLogon();
    _connection.sendRequest(mainCommand, subCommand, body, size);
}

void RoomSession::onConnected()
{
    // Network thread: the prepared logon goes ahead of any request that
    // was queued while the connection opened.
    std::vector<uint8_t> logon;
    bool left = false;
    {
        // Under the lock a leave takes: the room left meanwhile is not put
        // back to stage 2 behind its leave.
        std::lock_guard<std::mutex> lock(_logonMutex);
        left = _closeOnConnect.exchange(false);
        if (!left) {
            logon = _preparedLogon;
            _logonTicks = 0;
            _stage = kStageLogonSent;
        }
    }
    if (left) {
        _connection.closeOrderly();
        return;
    }
    if (!logon.empty()) _connection.sendFirst(kMainLogon, kSubLogonRequest, logon.data(), logon.size());
    std::fill(logon.begin(), logon.end(), 0);
}

void RoomSession::onConnectTimeout()
{
    _connectTimedOut = true;
}

void RoomSession::onDisconnected(int reason)
{
    if (reason == NetDelegate::REASON_CLOSED) return;
    _stage = kStageClosed;
    _connectionClosed = true;
}

void RoomSession::onConnectFailed(int)
{
    _stage = kStageClosed;
    _connectFailed = true;
}

void RoomSession::resetConnectionFlags()
{
    _connectTimedOut = false;
    _connectionClosed = false;
    _connectFailed = false;
    _heartbeatAnswered = true;
    _heartbeatMisses = 0;
}

void RoomSession::request(uint16_t mainCommand, uint16_t subCommand, const void* body, size_t size)
{
    if (requestOutlet)
        requestOutlet(mainCommand, subCommand, body, size);
    else
        sendRequest(mainCommand, subCommand, body, size);
}

void RoomSession::closeConnection()
{
    {
        // A connection that opens, or has opened and not yet sent its logon,
        // finds the flag; one that has sets its stage before this does. The
        // flag left over otherwise goes with the next logon prepared.
        std::lock_guard<std::mutex> lock(_logonMutex);
        const NetState state = _connection.getState();
        if (state == NET_CONNECTING || state == NET_CONNECTED) _closeOnConnect = true;
        _stage = kStageClosed;
    }
    // Read again: the attempt may have completed meanwhile.
    if (_connection.getState() == NET_CONNECTED) _connection.closeOrderly();
    giveUp();
}

void RoomSession::dropConnection()
{
    if (_connection.getState() == NET_CONNECTED) _connection.closeOrderly();
    _stage = kStageClosed;
    giveUp();
}

// The messages still queued would finish the logon of a room already left
// and its requests reopen the connection; requests not yet written would go
// out on a later connection. What is written before the close still goes.
void RoomSession::giveUp()
{
    _givenUp = true;
    ++_givenUpCount;
    _heldStates = HeldTableStates{};
    _connection.dropReceivedMessages();
    const NetState state = _connection.getState();
    if (state != NET_CONNECTED && state != NET_CLOSING) _connection.dropUnsentPackets();
    _switchPending = false;
    _switchRequests.clear();
}

int64_t RoomSession::workMicroseconds() const
{
    if (workClock) return workClock();
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool RoomSession::frameBudgetSpent() const
{
    return workMicroseconds() - _backlogStart >= kFrameWorkMicroseconds;
}

void RoomSession::takeBacklog()
{
    // The pump's 3 a frame took 20 s over the records of a room of 3,000
    // users, and a heartbeat's answer came too late behind a flood. Most
    // handling is cheap (chat lines wait to be drawn, 3 a frame), so messages
    // are taken while the frame's budget lasts; the budget is looked at after
    // each one, and the pump hands over nothing more.
    _connection.setPumpShare(0);
    _backlogStart = workMicroseconds();
    _takingBacklog = true;
    for (int taken = 0; taken < kMostMessagesPerFrame;) {
        if (isHoldingTableStates()) {
            handOnHeldTableStates();
            if (isHoldingTableStates()) break;
        } else if (_connection.handOverMessages(1) == 0) {
            break;
        } else {
            ++taken;
        }
        if (frameBudgetSpent()) break;
    }
    _takingBacklog = false;
}

void RoomSession::continueTableResort()
{
    if (!_tables.isResorting()) return;
    const int64_t start = workMicroseconds();
    _tables.continueResort([this, start] { return workMicroseconds() - start >= kResortMicrosecondsPerFrame; });
}

void RoomSession::handOnTableStatus(uint16_t sub, const uint8_t* body, uint16_t size)
{
    const size_t record = room::tableListRecordSize(sub);
    // Outside the backlog, or refused whole for its size, it goes as it came.
    if (!_takingBacklog || record == 0 || !body || size <= record * kTableRecordsPerRun || size % record != 0) {
        _observer.onTableStatusMessage(sub, body, size);
        return;
    }
    const uint64_t entry = _givenUpCount;
    const size_t stopped = handOnTableRuns(sub, body, size, 0);
    if (stopped < size && _givenUpCount == entry)
        _heldStates = HeldTableStates{sub, std::vector<uint8_t>(body + stopped, body + size), 0};
}

void RoomSession::handOnHeldTableStates()
{
    HeldTableStates held = std::move(_heldStates);
    _heldStates = HeldTableStates{};
    const uint64_t entry = _givenUpCount;
    held.next = handOnTableRuns(held.sub, held.body.data(), held.body.size(), held.next);
    if (held.next < held.body.size() && _givenUpCount == entry) _heldStates = std::move(held);
}

size_t RoomSession::handOnTableRuns(uint16_t sub, const uint8_t* body, size_t size, size_t at)
{
    const size_t run = room::tableListRecordSize(sub) * kTableRecordsPerRun;
    const uint64_t entry = _givenUpCount;
    for (bool first = true; at < size && _givenUpCount == entry; first = false) {
        if (!first && frameBudgetSpent()) break;
        const size_t length = std::min(run, size - at);
        _observer.onTableStatusMessage(sub, body + at, uint16_t(length));
        at += length;
    }
    return at;
}

// ---- the watch ----

bool RoomSession::watchHeartbeat()
{
    if (_heartbeatAnswered) {
        _heartbeatMisses = 0;
    } else if (++_heartbeatMisses > kMaxMissedTicks) {
        _stage = kStageClosed;
        _heartbeatAnswered = true;
        return false;
    }
    return true;
}

bool RoomSession::heartbeatDue(int tick, bool seatedOrWatching)
{
    if (tick % kHeartbeatPeriod != kHeartbeatPeriod - 1 || !seatedOrWatching) return false;
    _heartbeatAnswered = false;
    _heartbeatMisses = 0;
    return true;
}

// A server that takes the logon and never finishes it would leave an empty
// room with no word: it is given up like a connect time-out.
void RoomSession::watchLogon(bool shown)
{
    if (_stage != kStageLogonSent && _stage != kStageLogonAccepted) return;
    // Against silence, not size: what waits to be taken in came from a
    // server that talks (its arrival reset the count as well).
    if (_connection.receiveQueueSize() > 0 || isHoldingTableStates()) {
        _logonTicks = 0;
        return;
    }
    if (++_logonTicks <= kMaxLogonTicks) return;
    _logonTicks = 0;
    dropConnection();
    if (shown) _connectTimedOut = true;
}

RoomSession::ConnectionEnd RoomSession::takeConnectionEnd()
{
    if (_connectTimedOut.exchange(false)) return ConnectionEnd::TimedOut;
    if (_connectionClosed.exchange(false)) return ConnectionEnd::Closed;
    if (_connectFailed.exchange(false)) return ConnectionEnd::Failed;
    return ConnectionEnd::None;
}
