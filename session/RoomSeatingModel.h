#pragma once
// The room's seating apart from the screen: the one seat or watch request in
// flight (the pending seat, 0xFFFF in both parts when there is none), the
// quick-join cursor, the table mode a new window is asked for, the seat
// check against the table list and the seat and watch requests themselves,
// which go out through the session's request outlet. The checks before a
// request end in a verdict the screen carries out: a refusal to show, a
// window to bring to front, a password to ask for, or the request.

#include "session/RoomCatalogue.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class GameListModel;
class IClientUserItem;
class RoomSession;

namespace room {

constexpr uint16_t kNoSeat = 0xFFFF;
constexpr size_t kPasswordUnits = 32; // the 33rd unit is the NUL

// The password field: at most 32 units, NUL-ended, zeros behind.
void copyPassword(char16_t (&field)[33], const std::u16string& password);

LookOnRequest makeLookOnRequest(uint16_t table, uint16_t chair, const std::u16string& password);
SitDownRequest makeSitDownRequest(uint16_t table, uint16_t chair, bool chosen, const std::u16string& password);
SetTablePasswordRequest makeSetTablePasswordRequest(uint16_t table, const std::u16string& password);

// The seat search. Every table is visited once from `firstTable`, wrapping
// around; the own table, match-only tables, tables playing, analysing or
// over (1, 2, 3) and, when asked, locked tables are skipped. A table with a
// free chair is taken when `checkSeat` accepts its first free chair and its
// count of free chairs meets one of the accepted criteria.
struct SeatCriteria {
    bool oneFree = false;
    bool twoFree = false;
    bool allFree = false;
    bool someTaken = false; // fewer free chairs than chairs
    bool skipLocked = false;
    uint16_t firstTable = 0;
};
struct Seat {
    uint16_t tableId = kNoSeat;
    uint16_t chairId = kNoSeat;
    bool found() const { return tableId != kNoSeat; }
};
Seat findSeat(GameListModel& list, uint16_t ownTable, const SeatCriteria& criteria,
              const std::function<bool(uint16_t table, uint16_t chair)>& checkSeat);

// Quick join: tables partly taken from the one after the cursor, then empty
// ones as well from table 0; locked tables never.
Seat quickJoinSeat(GameListModel& list, uint16_t ownTable, int16_t cursor,
                   const std::function<bool(uint16_t table, uint16_t chair)>& checkSeat);

// What the screen does once seating has decided.
enum class SeatStep {
    Refused, // nothing goes out; a text is shown as `notice` says
    NothingAsked, // accepted with nothing to do
    OpenWindow, // the player sits or watches there already: its window to front
    AskPassword, // the request waits for the table's password
    Send, // the request goes out (a click, quick join, an invitation: a seat at `seat`)
    Watch, // a click: the table is watched from chair 0
    ServerPicks, // quick join in an anonymous room: the server picks the seat
};
enum class SeatNotice { None, Toast, MessageBox };
struct SeatVerdict {
    SeatStep step = SeatStep::Refused;
    SeatNotice notice = SeatNotice::None;
    std::u16string text;
    Seat seat;
};

} // namespace room

class RoomSeatingModel {
public:
    static constexpr uint8_t kAnyTableMode = 127;
    static constexpr uint8_t kFourPlayerTableMode = 7;
    static constexpr uint8_t kStatusPlaying = 4;
    static constexpr uint32_t kRightNoSit = 1, kRightNoWatch = 2;
    static constexpr uint32_t kOptionAnonymous = 0x80;
    // Administrators from this rank watch locked tables unasked.
    static constexpr uint8_t kAdminSkipsPassword = 3;
    static constexpr int kMaxWatchedWindows = 3;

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
    // 3/5 and 3/11 as they are.
    void sendStandUp(uint16_t tableId, uint16_t chairId);
    void sendTablePassword(uint16_t tableId, const std::u16string& password);
    // False with the refusal's text when the seat may not be taken: a table
    // playing, or (for players who are no administrators) a blacklisted user
    // on one of its chairs. Outside the room every seat passes.
    bool checkSeat(uint16_t tableId, uint16_t chairId, std::u16string& reason);

    // ---- verdicts, each check in its order ----
    // Watching, with the count of watched tables' windows open: OpenWindow,
    // AskPassword or Send, else Refused (a toast for the player's limits and
    // rights).
    room::SeatVerdict lookOnVerdict(uint16_t tableId, uint16_t chairId, int watchedWindows);
    // Sitting: AskPassword (a locked table the player chose) or Send, else
    // Refused (a toast, or a message box for the seat check).
    room::SeatVerdict sitDownVerdict(uint16_t tableId, uint16_t chairId, bool chosenByPlayer);
    // Standing up: Send, else Refused (a message box while playing).
    room::SeatVerdict standUpVerdict(uint16_t tableId, uint16_t chairId);
    // The table password: Refused for a table the list lacks, NothingAsked
    // for the modes that take none (3 and 5), else AskPassword.
    room::SeatVerdict tablePasswordVerdict(uint16_t tableId);
    // Quick join asks for any table mode, then: Refused (nothing asked
    // outside the room or with a request in flight; a toast while playing or
    // with no table free), ServerPicks, or Send with the seat found (the
    // cursor moves to its table).
    room::SeatVerdict quickJoinVerdict();
    // A click on a table (chair 0xFFFF) or on a chair: Watch, OpenWindow,
    // Send with that chair (the table mode of the server kind asked for), or
    // Refused (a toast in a match venue, which seats its players itself).
    room::SeatVerdict tableClickVerdict(uint16_t tableId, uint16_t chair);
    // An accepted invitation: Send with the table's first free chair (any
    // table mode asked for), or Refused with a message box when it is full.
    room::SeatVerdict invitationSeatVerdict(uint16_t tableId);

    // ---- the server's answers ----
    // 3/115: false for a body under 5 bytes; else the refusal's text (after
    // 4 bytes, up to its NUL), empty for none.
    static bool readSeatRefusal(const uint8_t* body, uint16_t size, std::u16string& text);
    // 3/6: false for a body of another size.
    static bool readInvitation(const uint8_t* body, uint16_t size, GameInvitation& invitation);
    // The inviter of an invitation worth asking about: a table of the list
    // that does not play, and an inviter in the room at a table who is not
    // blacklisted. Null: the invitation is ignored.
    IClientUserItem* invitingUser(const GameInvitation& invitation);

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
