/*
 * Glues the chat rules to the room session. check gathers the own user's level, rank, rights and
 * membership into a ChatContext and keeps the hall-line time across calls. The send methods build
 * request bodies and push them through the session's request outlet. The read methods parse
 * incoming bodies and judge them against the room's user list: a parse failure returns false,
 * while a body that parses but should not be displayed still returns true with shown left false.
 */
#include "session/RoomChatModel.h"

#include "common/CClientUserItem.h"
#include "common/CGlobalUserInfo.h"
#include "session/RoomCatalogue.h"
#include "session/RoomSession.h"

#include <cstring>
#include <vector>

roomchat::ChatVerdict RoomChatModel::check(const std::u16string& text, uint8_t channel, uint32_t now,
                                           std::function<bool(const std::u16string&)> isTextClean)
{
    CClientUserItem* own = _session.ownUserItem();
    // Without an own user item nothing can be judged, so the line is refused as a system line with
    // empty text.
    if (!own) return {roomchat::Refusal::SystemLine, u""};
    roomchat::ChatContext context;
    context.level = own->Level();
    context.roomOptions = _session.roomOptions();
    context.rights = _session.rights();
    // Membership reads 0 when no global user info exists, which makes both the link rule and the
    // member emoticon rule apply.
    context.memberLevel = CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().memberLevel : 0;
    context.adminLevel = own->UserData()->privilegeRank;
    context.now = now;
    context.isTextClean = std::move(isTextClean);
    // The rules work on 32-bit seconds. The stored time is narrowed here and the possibly moved
    // value is written back, so a refused line leaves it unchanged.
    uint32_t last = uint32_t(_lastHallChatTime);
    const roomchat::ChatVerdict verdict = roomchat::checkChatText(text, channel, context, last);
    _lastHallChatTime = last;
    return verdict;
}

bool RoomChatModel::sendRoomChat(uint8_t kind, const std::u16string& text, uint32_t colour)
{
    const std::vector<uint8_t> body = roomchat::buildHallChatRequest(kind, text, colour);
    _session.request(room::kMainUser, room::kSubHallChat, body.data(), body.size());
    // Always true; whatever the request outlet does is not reported.
    return true;
}

bool RoomChatModel::sendWhisper(const std::u16string& text)
{
    // The partner must still be in the room's user list; otherwise nothing is sent.
    if (_whisperPartner == 0 || !_session.users().FindUserById(_whisperPartner)) return false;
    const std::vector<uint8_t> body = roomchat::buildWhisperRequest(_whisperPartner, text, 0);
    _session.request(room::kMainUser, room::kSubWhisper, body.data(), body.size());
    return true;
}

// ---- received lines ----

bool RoomChatModel::readHallChat(const uint8_t* body, uint16_t size, ReceivedLine& line) const
{
    // Fields are only ever set, never cleared, so the caller passes a fresh ReceivedLine. The
    // sender stays null for an unknown sender and for an ignored one (relation 2), and the own
    // line is never marked unread.
    HallChatLineHead head;
    if (!roomchat::readHallChatLine(body, size, head, line.text)) return false;
    line.senderId = head.senderId;
    IClientUserItem* sender = _session.users().FindUserById(head.senderId);
    if (!sender) return true;
    if (sender != _session.ownUserItem()) {
        if (sender->Relation() == 2) return true;
        line.unread = true;
    }
    line.sender = sender;
    // Only kind 1 lines are shown. A line with a target is shown only while that target is still
    // in the room, and one with targetId 0 goes to everyone.
    if (head.kind != 1) return true;
    if (head.targetId != 0 && !_session.users().FindUserById(head.targetId)) return true;
    line.shown = true;
    return true;
}

bool RoomChatModel::readWhisper(const uint8_t* body, uint16_t size, ReceivedLine& line) const
{
    WhisperLineHead head;
    if (!roomchat::readWhisperLine(body, size, head, line.text)) return false;
    line.senderId = head.senderId;
    IClientUserItem* sender = _session.users().FindUserById(head.senderId);
    // A whisper is dropped unless both ends are room users and the sender is someone other than
    // the own user.
    if (!sender || !_session.users().FindUserById(head.receiverId) || sender == _session.ownUserItem()) return true;
    // The refuse flags are the low byte of the own userValue, or 0 without an own user.
    const uint8_t refuse = _session.ownUserItem() ? uint8_t(_session.ownUserItem()->UserData()->userValue) : 0;
    if (!roomchat::acceptsWhisper(refuse, sender->Relation())) return true;
    line.sender = sender;
    line.unread = true;
    line.shown = true;
    return true;
}

bool RoomChatModel::readLoudspeaker(const uint8_t* body, uint16_t size, LoudspeakerLine& line,
                                    IClientUserItem*& sender) const
{
    // Only a body of exactly 138 bytes is taken. The sender is null when the speaker is not in the
    // room.
    if (body == nullptr || size != sizeof(LoudspeakerLine)) return false;
    std::memcpy(&line, body, sizeof line);
    sender = _session.users().FindUserById(line.senderId);
    return true;
}

std::vector<uint8_t> RoomChatModel::loudspeakerFrame(const LoudspeakerLine& line,
                                                     const std::u16string& senderName) const
{
    const LoudspeakerRelay relay = roomchat::makeLoudspeakerRelay(line, senderName);
    // The frame is 4 + 164 = 168 bytes: the two 16-bit ids, main then sub, followed by the relay.
    std::vector<uint8_t> frame(4 + sizeof relay);
    const uint16_t frameHead[2] = {room::kMainFrame, room::kSubFrameLoudspeaker};
    std::memcpy(frame.data(), frameHead, sizeof frameHead);
    std::memcpy(frame.data() + 4, &relay, sizeof relay);
    return frame;
}

std::vector<uint16_t> RoomChatModel::loudspeakerTables() const
{
    std::vector<uint16_t> tables;
    if (!_session.ownUserItem()) return tables;
    const tagUserData& own = *_session.ownUserItem()->UserData();
    // The own seat's table comes first when seated, and invalid watched entries are skipped.
    // Without an own user the list is empty.
    if (own.tableId != kInvalidTableId) tables.push_back(own.tableId);
    for (uint16_t table : own.watchedTables)
        if (table != kInvalidTableId) tables.push_back(table);
    return tables;
}

bool RoomChatModel::readGift(const uint8_t* body, uint16_t size, GiftNotice& gift, std::u16string& text,
                             uint8_t& noticeType) const
{
    // Only exactly 60 bytes are taken; kinds outside 61..65 make giftMarquee return false.
    if (body == nullptr || size != sizeof(GiftNotice)) return false;
    std::memcpy(&gift, body, sizeof gift);
    return roomchat::giftMarquee(gift, text, noticeType);
}
