#pragma once
// The room's seating apart from the screen: the one seat or watch request in
// flight (the pending seat, 0xFFFF in both parts when there is none), the
// quick-join cursor, the table mode a new window is asked for, the seat
// check against the table list and the seat and watch requests themselves,
// which go out through the session's request outlet.

#include "session/RoomCatalogue.h"

#include <cstddef>
#include <cstdint>
#include <string>

class RoomSession;

namespace room {

constexpr uint16_t kNoSeat = 0xFFFF;
constexpr size_t kPasswordUnits = 32; // the 33rd unit is the NUL

// The password field: at most 32 units, NUL-ended, zeros behind.
void copyPassword(char16_t (&field)[33], const std::u16string& password);

LookOnRequest makeLookOnRequest(uint16_t table, uint16_t chair, const std::u16string& password);
SitDownRequest makeSitDownRequest(uint16_t table, uint16_t chair, bool chosen, const std::u16string& password);
SetTablePasswordRequest makeSetTablePasswordRequest(uint16_t table, const std::u16string& password);

} // namespace room

class RoomSeatingModel {
public:
    static constexpr uint8_t kAnyTableMode = 127;

    explicit RoomSeatingModel(RoomSession& session) : _session(session) {}
    RoomSeatingModel(const RoomSeatingModel&) = delete;
    RoomSeatingModel& operator=(const RoomSeatingModel&) = delete;

    uint16_t pendingTable() const { return _pendingTable; }
    uint16_t pendingChair() const { return _pendingChair; }
    bool hasPending() const { return _pendingTable != room::kNoSeat || _pendingChair != room::kNoSeat; }
    // No request in flight any more.
    void clearPending();
    // The chair the table list shows the player on while he waits is freed.
    void releasePendingSlot();
    // 3/3 and 3/2: the request becomes the pending seat (an earlier one's
    // chair is freed first; a seat shows the player on its chair until the
    // server answers) and the quick-join cursor starts over.
    void sendLookOn(uint16_t tableId, uint16_t chairId, const std::u16string& password);
    void sendSitDown(uint16_t tableId, uint16_t chairId, bool chosenByPlayer, const std::u16string& password);
    // False with the refusal's text when the seat may not be taken: a table
    // playing, or (for players who are no administrators) a blacklisted user
    // on one of its chairs. Outside the room every seat passes.
    bool checkSeat(uint16_t tableId, uint16_t chairId, std::u16string& reason);

    // Quick join searches on from the table after this one (-1: from the
    // start).
    int16_t quickJoinCursor() const { return _quickJoinCursor; }
    void setQuickJoinCursor(int16_t cursor) { _quickJoinCursor = cursor; }
    // The table mode the next window opened asks for.
    uint8_t tableModeHint() const { return _tableModeHint; }
    void setTableModeHint(uint8_t mode) { _tableModeHint = mode; }

private:
    RoomSession& _session;
    uint16_t _pendingTable = room::kNoSeat;
    uint16_t _pendingChair = room::kNoSeat;
    int16_t _quickJoinCursor = -1;
    uint8_t _tableModeHint = kAnyTableMode;
};
