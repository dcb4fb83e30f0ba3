#pragma once
// The room's seating on screen: the seat and watch requests, standing up,
// the table password, quick join and the clicks on the table list, carried
// out as the session's seating model decides them (session/RoomSeatingModel:
// the checks, the refusals' texts and the requests themselves); this part
// shows the refusals, asks for passwords, brings windows to front, and shows
// the server's refusal of a seat (3/115) and its game invitations (3/6).
//
// The hooks tests watch are virtual.

#include "session/RoomCatalogue.h"
#include "session/RoomSeatingModel.h"

#include <cstdint>
#include <functional>
#include <string>

class PopupLayer;
class RoomLayer;

class RoomSeatingView {
public:
    explicit RoomSeatingView(RoomLayer& room) : _room(room) {}
    virtual ~RoomSeatingView();
    RoomSeatingView(const RoomSeatingView&) = delete;
    RoomSeatingView& operator=(const RoomSeatingView&) = delete;

    // Seat and watch requests. One request is in flight at a time: the
    // pending seat, 0xFFFF in both parts when there is none.
    bool lookOnTable(uint16_t tableId, uint16_t chairId);
    bool sitDown(uint16_t tableId, uint16_t chairId, bool chosenByPlayer);
    bool standUp(uint16_t tableId, uint16_t chairId);
    bool promptTablePassword(uint16_t tableId);
    // The quick-join button (the mode its caller asks for; the request goes
    // out with 127 all the same).
    virtual void quickJoin(uint8_t tableMode);
    // A touch on a table (chair 0xFFFF) or a chair of the table list.
    virtual void onTableClicked(uint16_t tableId, uint16_t chair);
    // No request in flight any more: the own user's status change arrived
    // (the room user sink calls it).
    virtual void clearPendingSeat();

    // ---- the server's answers (RoomSeatingViewAnswers.cpp) ----
    // 3/115 and 3/6; false refuses the body.
    bool onSeatRefused(const uint8_t* body, uint16_t size);
    bool onGameInvitation(const uint8_t* body, uint16_t size);
    static bool isGameInvitationOpen() { return s_gameInvitationOpen; }

private:
    // The title of every message box here, and how long one with the
    // server's text or a seat check's stays.
    static constexpr const char16_t* kSeatTitle = u"消息";
    static constexpr uint32_t kSeatPopupSeconds = 30;

    void answerGameInvitation(uint16_t tableId, int result);
    void promptPassword(const std::u16string& title, std::function<void(const std::u16string&)> onOk);
    // A refusal's text as the verdict says, a message box closing after
    // `boxSeconds` (0: never).
    void showRefusal(const room::SeatVerdict& verdict, uint32_t boxSeconds);

    RoomLayer& _room;
    PopupLayer* _invitationPopup = nullptr; // retained while open
    static inline bool s_gameInvitationOpen = false;
};
