// The voice seats of the table's voice room: who takes and leaves a seat,
// a lecture guest's right to place stones, the invitation to a seat with the
// answer that joins, switches or changes role in the plaza's voice rooms,
// the dismissal, and the voice engine's report of who is talking.

#include "screens/table/TableTalkModel.h"

#include "common/IClientUserItem.h"
#include "common/ITableRoom.h"
#include "screens/table/ITableBoardView.h"
#include "screens/table/ITableChatView.h"
#include "screens/table/ITableClock.h"
#include "screens/table/ITableDialogs.h"
#include "screens/table/ITablePlayersView.h"
#include "screens/table/ITableVoice.h"
#include "screens/table/TableModel.h"
#include "screens/table/TablePayload.h"
#include "screens/table/TableRecords.h"
#include "screens/table/TableTalk.h"

#include <cstring>

namespace {

constexpr int kVoiceAnswerYes = 6;
constexpr uint8_t kVoiceGuest = 2, kVoiceAnchor = 3;

} // namespace

uint32_t TableTalkModel::voiceRoomServerId() const
{
    // With no room there is no game server id, so TableModel::kNone is returned; callers cut the
    // id to 16 bits before passing it to the voice engine.
    return _table.room() ? _table.room()->gameServer().serverId : TableModel::kNone;
}

void TableTalkModel::inviteToVoiceSeat(uint32_t otherId)
{
    const uint32_t now = _clock.wallSeconds();
    const auto last = _voiceInvitationTimes.find(otherId);
    // The last invitation time per player lives in _voiceInvitationTimes, and the sum is taken in
    // 64 bits so a stored time near the top of uint32 cannot wrap. For example, a player invited
    // at 1000 is refused at 1059 (1060 > 1059) and allowed again at 1060.
    if (last != _voiceInvitationTimes.end() && uint64_t(last->second) + kVoiceInvitationSeconds > now) {
        _dialogs.showToast(u"您在60秒内已经邀请过该玩家了，请稍后再试。");
        return;
    }
    // The time is stored only when the frame is sent, so a refused attempt does not restart the
    // minute.
    _voiceInvitationTimes[otherId] = now;
    const uint16_t tableId = _table.getTableId();
    const uint32_t ownId = _table.ownUserId();
    // Table id (2 bytes), own id (4) and invited id (4) are packed back to back with no padding,
    // in host byte order, into 10 bytes.
    uint8_t body[10] = {};
    std::memcpy(body, &tableId, 2);
    std::memcpy(body + 2, &ownId, 4);
    std::memcpy(body + 6, &otherId, 4);
    _table.sendTableMessage(tableclass::kFrame, TableFrameSub::VoiceInvitation, body, sizeof body);
}

void TableTalkModel::voiceSeatLine(uint32_t userId, uint8_t role, bool taken)
{
    // An id that is not in the table's user manager gives neither a chat line nor a board change.
    IClientUserItem* user = _table.userManager().FindUserById(userId);
    if (!user) return;
    const bool lecture = _table.rules().gameMode == kModeLecture;
    const bool ownOnlooker = _table.isLookerOn() && user == _table.ownUser() && _table.ownUser();
    if (taken) {
        // Free placing is granted only in lecture mode and only for the guest role, so an anchor's
        // seat writes the plain line.
        const bool placing = lecture && role == kVoiceGuest;
        _chat.addSystemLine(user->Nickname() + u"已上麦" + (placing ? u"并可自由摆棋" : u""));
        // Only the own player watching as looker-on gets the board: the lecture placing flag and
        // click mask 1.
        if (placing && ownOnlooker) {
            _table.setLectureGuestPlacing(true);
            _board.boardSetClickMask(1);
        }
        return;
    }
    _chat.addSystemLine(user->Nickname() + u"已下麦");
    // In lecture mode, leaving takes placing away from the own looker-on whatever role was held
    // before, and click mask 0 closes the board.
    if (lecture && ownOnlooker) {
        _table.setLectureGuestPlacing(false);
        _board.boardSetClickMask(0);
    }
}

bool TableTalkModel::onVoiceSeatTaken(const uint8_t* payload, size_t size)
{
    VoiceSeatTakenRecord record;
    // A payload too short for the record is refused with false; the checks that follow only accept
    // or ignore.
    if (!TablePayload(payload, size).record(0, record)) return false;
    // A guest's seat indexes the voice seats and goes on to the plaza; an
    // anchor or a listener holds none (0xFFFF, as the room sends it).
    if (record.role == kVoiceGuest && record.guestSeat >= tabletalk::kVoiceSeats) return false;
    voiceSeatLine(record.userId, record.role, true);
    return true;
}

bool TableTalkModel::onVoiceSeatLeft(const uint8_t* payload, size_t size)
{
    VoiceSeatUserRecord record;
    if (!TablePayload(payload, size).record(0, record)) return false;
    // Leaving passes role 0, which voiceSeatLine does not read when taken is false.
    voiceSeatLine(record.userId, 0, false);
    return true;
}

bool TableTalkModel::onVoiceRoleChanged(const uint8_t* payload, size_t size)
{
    VoiceSeatUserRecord record;
    if (!TablePayload(payload, size).record(0, record)) return false;
    // A change to guest or anchor is told as taking a seat and any other role as leaving. So a
    // guest turned listener in lecture mode writes the left line and loses the board.
    const bool seat = record.role == kVoiceGuest || record.role == kVoiceAnchor;
    voiceSeatLine(record.userId, record.role, seat);
    return true;
}

bool TableTalkModel::onVoiceInvitation(const uint8_t* payload, size_t size)
{
    VoiceInvitationRecord record;
    if (!TablePayload(payload, size).record(0, record)) return false;
    // An out-of-range seat refuses the frame, while a stopped game or an unknown inviter or
    // invitee accept it silently.
    if (record.seat >= tabletalk::kVoiceSeats) return false;
    if (_table.gameState() != kGameRunning) return true;
    IClientUserItem* inviter = _table.userManager().FindUserById(record.inviterId);
    IClientUserItem* invitee = _table.userManager().FindUserById(record.inviteeId);
    if (!inviter || !invitee) return true;
    _chat.addSystemLine(inviter->Nickname() + u"邀请" + invitee->Nickname() + u"上麦");
    // The question goes only to the invitee, and not when it already holds guest or anchor in this
    // table's room. With no voice engine the role counts as 0, so the question is still asked.
    if (invitee != _table.ownUser() || !_table.ownUser()) return true;
    const uint32_t role = _voice ? _voice->voiceRole(uint16_t(voiceRoomServerId()), _table.getTableId()) : 0;
    if (role == kVoiceGuest || role == kVoiceAnchor) return true;
    _dialogs.askVoiceInvitation(inviter->Nickname() + u"邀请您加入语音聊天。是否上麦？", record.seat);
    return true;
}

void TableTalkModel::onVoiceInvitationAnswer(int result, uint16_t seat)
{
    // Any answer other than yes, or no voice engine, leaves the voice rooms as they are.
    if (result != kVoiceAnswerYes || !_voice) return;
    const uint16_t v = _voice->voiceRoomTable();
    const auto s = uint16_t(voiceRoomServerId());
    const uint16_t t = _table.getTableId();
    const uint16_t k = seat;
    // elsewhere means in a voice room of another table; kNoVoiceTable is in none.
    const bool elsewhere = v != ITableVoice::kNoVoiceTable && v != t;
    const bool lecture = _table.rules().gameMode == kModeLecture;
    // A seated player never joins in lecture mode; otherwise it becomes anchor, switching from
    // another table's room with seat k or joining with no seat. Already in this table's room,
    // nothing is done.
    if (!_table.isLookerOn()) {
        if (lecture) return;
        if (elsewhere)
            _voice->switchToTeamVoiceRoom(t, kVoiceAnchor, k);
        else if (!_voice->isInVoiceRoom(s, t))
            _voice->joinTeamVoiceRoom(s, t, kVoiceAnchor, TableModel::kNone);
        return;
    }
    // A looker-on becomes a guest at seat k: it switches from another table's room, changes role
    // in place when its role here is 1, or joins the national room in lecture mode and the team
    // room otherwise.
    if (elsewhere) {
        if (lecture)
            _voice->switchToNationalVoiceRoom(t, k);
        else
            _voice->switchToTeamVoiceRoom(t, kVoiceGuest, k);
    } else if (_voice->voiceRole(s, t) == 1) {
        _voice->changeVoiceRole(kVoiceGuest, k);
    } else if (lecture) {
        _voice->joinNationalVoiceRoom(s, t, kVoiceGuest, k);
    } else {
        _voice->joinTeamVoiceRoom(s, t, kVoiceGuest, k);
    }
}

bool TableTalkModel::onVoiceSeatDismissed(const uint8_t* payload, size_t size)
{
    // Only the record's size is checked and its fields are not read; the dismissal acts on the own
    // player's voice.
    if (!TablePayload(payload, size).holds(0, sizeof(VoiceSeatUserRecord))) return false;
    // Outside this table's voice room a dismissal changes nothing. In lecture mode the player
    // stays as a listener, and elsewhere it leaves the room.
    if (!_voice || !_voice->isInVoiceRoom(uint16_t(voiceRoomServerId()), _table.getTableId())) return true;
    if (_table.rules().gameMode == kModeLecture)
        _voice->becomeVoiceListener();
    else
        _voice->leaveVoiceRoom();
    return true;
}

void TableTalkModel::setVoiceState(const uint8_t* block)
{
    // A null block keeps the stored one. Otherwise exactly kVoiceBlockSize bytes are copied, so
    // the caller's block must hold that many.
    if (!block) return;
    std::memcpy(_voiceBlock, block, sizeof _voiceBlock);
    _players.refreshPlayerPanels();
}

void TableTalkModel::onVoiceMembersSpeaking(const uint32_t (*reports)[2], size_t count)
{
    // The block is decoded, the reports are applied and it is encoded back in place, so the panels
    // redrawn next read the updated statuses through voiceBlock().
    tabletalk::VoiceBlock voice = tabletalk::VoiceBlock::read(_voiceBlock);
    tabletalk::applySpeaking(voice, reports, count);
    voice.write(_voiceBlock);
    _players.refreshPlayerPanels();
}

bool TableTalkModel::onNoGuestSeat(const uint8_t*, size_t)
{
    // The payload is not read, so the frame is accepted at any size.
    _dialogs.showToast(u"暂无空闲的嘉宾位！");
    return true;
}
