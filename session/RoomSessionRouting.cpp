// The routing of the game server's messages: the logon, the room's
// configuration and bets are read here; the other families go to the view.

#include "common/PayloadReader.h"
#include "common/WireRead.h"
#include "session/RoomSession.h"
#include "session/TableState.h"

#include <cstring>

using namespace room;

// Runs on the UI thread as the pump hands each message over. The first message, whatever its
// command, tells the view to take the backlog each frame, and only then is it routed.
void RoomSession::onConnectionMessage(uint32_t command, const uint8_t* payload, uint16_t size)
{
    // Taken out of the queue before the room was given up (in the same batch).
    if (_givenUp) return;
    // The flag is set before the view is told, so a later message does not tell it again.
    if (!_messagesStarted) {
        _messagesStarted = true;
        _observer.onRoomMessagesStarted();
    }
    onMessage(command, payload, size);
}

// Called as each message is read, before it waits in the backlog. Any message resets the silence
// count that watchLogon measures against kMaxLogonTicks. Only the heartbeat answer returns true,
// which takes it.
bool RoomSession::onMessageArrived(uint32_t command)
{
    _logonTicks = 0; // the server is not silent
    if (command != makeCommand(kMainLogon, kSubHeartbeat)) return false;
    // Counted here, not when the pump reaches it behind a flood: the watch
    // is for a server that no longer answers.
    _heartbeatAnswered = true;
    return true;
}

bool RoomSession::onMessage(uint32_t command, const uint8_t* body, uint16_t size)
{
    const uint16_t main = commandMain(command);
    const uint16_t sub = commandSub(command);
    // Starts unhandled, so a sub or size no handler accepts, main 9 or an unknown main shows in
    // lastRouting as not taken.
    _lastRouting = Routing{main, sub, false};
    bool handled = false;
    switch (main) {
    case kMainLogon:
        // Recorded here because the return skips the assignment below.
        _lastRouting.handled = onLogonMessage(sub, body, size);
        return true; // the handler may have left the room: nothing further here
    case kMainConfig: handled = onRoomConfigMessage(sub, body, size); break;
    case kMainUser: handled = _observer.onUserMessage(sub, body, size); break;
    case kMainTableStatus:
        // Handed on in runs of kTableRecordsPerRun records. It counts as handled whatever its sub
        // or size, since the view's handler returns nothing.
        handOnTableStatus(sub, body, size);
        handled = true;
        break;
    case kMainBet: handled = onBetMessage(sub, body, size); break;
    case kMainMatch:
        // Main 8 is taken only for sub 331 of its exact size; every other sub of it stays
        // unhandled.
        if (sub == kSubMatchFlower && roomPayloadFits(main, sub, size)) {
            _observer.onMatchFlower(body, size);
            handled = true;
        }
        break;
    case kMainRecommended:
        _observer.onRecommendedGameMessage(sub, body, size);
        handled = true;
        break;
    case kMainFrame:
    case kMainGame:
        _observer.onGameMessage(main, sub, body, size);
        handled = true;
        break;
    case kMainSystem:
        if (sub == kSubSystemMessage) {
            _observer.onSystemMessage(body, size);
            handled = true;
        }
        break;
    default: break; // main 9 and unknown mains
    }
    _lastRouting.handled = handled;
    return true;
}

// Moves the stage to 3 on success and to 4 on finished; a refusal or a newer version closes the
// connection.
bool RoomSession::onLogonMessage(uint16_t sub, const uint8_t* body, uint16_t size)
{
    const PayloadReader payload(body, size);
    switch (sub) {
    case kSubLogonSuccess:
        if (!roomPayloadFits(kMainLogon, sub, size)) return false;
        // Both rights words are read only after the size check, at offsets 0 and 4.
        payload.u32(0, _rights);
        payload.u32(4, _secondRights);
        _stage = kStageLogonAccepted;
        return true;
    case kSubLogonFailure: {
        if (!roomPayloadFits(kMainLogon, sub, size)) return false;
        std::u16string reason;
        // The reason is UTF-16 text after four bytes. A body of 20 bytes gives (20 - 4) / 2 = 8
        // characters.
        payload.text(4, (size - 4) / 2, reason);
        // Dropped before the view hears, so the view already sees the connection closed and stage
        // 5.
        dropConnection();
        _observer.onLogonRefused(reason);
        return true;
    }
    case kSubLogonFinished:
        _stage = kStageInRoom;
        _observer.onLogonFinished();
        return true;
    case kSubNewVersion:
        if (!roomPayloadFits(kMainLogon, sub, size)) return false;
        _observer.onNewVersionRequired();
        _connection.clearLastRequest();
        dropConnection();
        return true;
    // Also counted here for an answer that reaches the pump rather than being taken on arrival.
    case kSubHeartbeat: _heartbeatAnswered = true; return true;
    default: return false;
    }
}

bool RoomSession::onRoomConfigMessage(uint16_t sub, const uint8_t* body, uint16_t size)
{
    if (sub == kSubRightsUpdate) {
        if (!roomPayloadFits(kMainConfig, sub, size)) return false;
        _rights = readAt<uint32_t>(body, 0);
        _observer.onRightsChanged(_rights);
        return true;
    }
    // Kind and options are kept for the session; the table count and chairs only go to the view.
    if (sub != kSubRoomConfig || !roomPayloadFits(kMainConfig, sub, size)) return false;
    RoomConfig config;
    std::memcpy(&config, body, sizeof config);
    _roomKind = config.roomKind;
    _roomOptions = config.roomOptions;
    _observer.onRoomConfigured(config.tableCount, config.chairsPerTable);
    return true;
}

bool RoomSession::onBetMessage(uint16_t sub, const uint8_t* body, uint16_t size)
{
    if (sub == kSubBetLookup && roomPayloadFits(kMainBet, sub, size)) {
        _users.FindUserById(readAt<uint32_t>(body, 0)); // looked up, nothing more
        return true;
    }
    if (sub == kSubBetResult && roomPayloadFits(kMainBet, sub, size)) {
        BetResultNotice notice;
        std::memcpy(&notice, body, sizeof notice);
        _observer.onBetResult(notice);
        return true;
    }
    return false;
}

void RoomSession::applyTableStatus(uint16_t sub, const uint8_t* body, uint16_t size)
{
    // The rule block is replaced only at its exact size; otherwise the previous block stays.
    if (sub == kSubRoomRuleBlock) {
        if (size == sizeof(TableRuleBlock)) std::memcpy(&_ruleBlock, body, sizeof _ruleBlock);
        return;
    }
    // Other subs update the table list and are read with the room kind last set by main 2.
    room::applyTableStateMessage(_tables, _roomKind, sub, body, size);
}
