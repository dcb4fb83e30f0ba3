#pragma once
// Automatic pairing in the arena and the wealth room apart from its popup:
// the pairing request and its cancel out through the session's request
// outlet, whether a request is out (until its cancel, the seat the server
// gives, closed hours or a new logon), the waiting count the pairing view
// shows, and the last seat the own user took in such a room (its opponent's
// chair is freed on the next). The popup keeps its own look: a cancel while
// playing hides it without telling the server.

#include "common/tagUserData.h"

#include <cstdint>

class RoomSession;

class RoomPairingModel {
public:
    explicit RoomPairingModel(RoomSession& session) : _session(session) {}
    RoomPairingModel(const RoomPairingModel&) = delete;
    RoomPairingModel& operator=(const RoomPairingModel&) = delete;

    // 3/12 {rule, wager (0 outside the wealth room)} and its cancel (3/13).
    void sendAutoPair(uint8_t rule, uint8_t wager);
    void sendAutoPairCancel();

    // A pairing request is out.
    bool isPairing() const { return _pairing; }
    void setPairing(bool pairing) { _pairing = pairing; }
    uint32_t waitingCount() const { return _waitingCount; }
    void setWaitingCount(uint32_t count) { _waitingCount = count; }
    // 0xFFFF: none.
    uint16_t lastTable() const { return _lastTable; }
    uint16_t lastChair() const { return _lastChair; }
    void setLastSeat(uint16_t tableId, uint16_t chairId)
    {
        _lastTable = tableId;
        _lastChair = chairId;
    }

private:
    RoomSession& _session;
    bool _pairing = false;
    uint32_t _waitingCount = 0;
    uint16_t _lastTable = kInvalidTableId;
    uint16_t _lastChair = kInvalidChairId;
};
