#pragma once
// What the room's and the tables' user menus leave on the room session: a
// details request whose answer opens the profile, the users the player
// asked to leave his table, and the time of the last game invitation. The
// requests go out through the session's request outlet.

#include <cstdint>
#include <vector>

class RoomSession;

class RoomUserMenuModel {
public:
    explicit RoomUserMenuModel(RoomSession& session) : _session(session) {}
    RoomUserMenuModel(const RoomUserMenuModel&) = delete;
    RoomUserMenuModel& operator=(const RoomUserMenuModel&) = delete;

    // Asks for that user's details; the answer opens the profile
    // (takeShowProfile).
    void requestUserDetails(uint32_t userId);
    bool isShowProfileOnNextRecord() const { return _showProfileOnNextRecord; }
    void setShowProfileOnNextRecord(bool shown) { _showProfileOnNextRecord = shown; }
    // True once after a details request.
    bool takeShowProfile();

    // Asks the server to have a user of the room leave that table, and
    // remembers him; true all the same.
    bool askUserToLeave(uint32_t userId, uint16_t tableId);
    bool isAskedToLeave(uint32_t userId) const;
    std::vector<uint32_t>& askedToLeaveList() { return _askedToLeave; }

    int64_t lastInvitationTime() const { return _lastInvitationTime; }
    void setLastInvitationTime(int64_t seconds) { _lastInvitationTime = seconds; }

private:
    RoomSession& _session;
    bool _showProfileOnNextRecord = false;
    std::vector<uint32_t> _askedToLeave;
    int64_t _lastInvitationTime = 0;
};
