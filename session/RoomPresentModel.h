#pragma once
// The online presents on the room's connection: the schedule query (3/120)
// and its answer, the claim of the current present (3/121) and its result
// with the silver and the card it brings. The plaza's present panel keeps
// the schedule and its award popup shows the gain: the room hands the
// plaza's roles in with each call (null: the room has no host).

#include <cstdint>

class RoomSession;
struct PlazaRoles;

class RoomPresentModel {
public:
    explicit RoomPresentModel(RoomSession& session) : _session(session) {}
    RoomPresentModel(const RoomPresentModel&) = delete;
    RoomPresentModel& operator=(const RoomPresentModel&) = delete;

    // The schedule query (no body) and the claim of the present the panel
    // names (its index; none once every present is claimed).
    void query();
    void claim(const PlazaRoles* plaza);
    // The panel's default schedule, and one second of its countdown.
    void reset(const PlazaRoles* plaza);
    void tick(const PlazaRoles* plaza, bool roomShown);
    // 3/120 (the schedule, 36 bytes) and 3/122 (the claim result, 11 bytes).
    void onMessage(uint16_t sub, const uint8_t* body, uint16_t size, const PlazaRoles* plaza);

    // The schedule queried at logon: its reply closes the present panel,
    // where a query the player asked for leaves it open.
    bool isFirstPresentReplyPending() const { return _firstReplyPending; }
    void setFirstPresentReplyPending(bool pending) { _firstReplyPending = pending; }

private:
    RoomSession& _session;
    bool _firstReplyPending = false;
};
