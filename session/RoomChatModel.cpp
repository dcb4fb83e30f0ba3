#include "session/RoomChatModel.h"

#include "common/CClientUserItem.h"
#include "common/CGlobalUserInfo.h"
#include "session/RoomCatalogue.h"
#include "session/RoomSession.h"

#include <vector>

roomchat::ChatVerdict RoomChatModel::check(const std::u16string& text, uint8_t channel, uint32_t now,
                                           std::function<bool(const std::u16string&)> isTextClean)
{
    CClientUserItem* own = _session.ownUserItem();
    if (!own) return {roomchat::Refusal::SystemLine, u""};
    roomchat::ChatContext context;
    context.level = own->Level();
    context.roomOptions = _session.roomOptions();
    context.rights = _session.rights();
    context.memberLevel = CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().memberLevel : 0;
    context.adminLevel = own->UserData()->privilegeRank;
    context.now = now;
    context.isTextClean = std::move(isTextClean);
    uint32_t last = uint32_t(_lastHallChatTime);
    const roomchat::ChatVerdict verdict = roomchat::checkChatText(text, channel, context, last);
    _lastHallChatTime = last;
    return verdict;
}

bool RoomChatModel::sendRoomChat(uint8_t kind, const std::u16string& text, uint32_t colour)
{
    const std::vector<uint8_t> body = roomchat::buildHallChatRequest(kind, text, colour);
    _session.request(room::kMainUser, room::kSubHallChat, body.data(), body.size());
    return true;
}

bool RoomChatModel::sendWhisper(const std::u16string& text)
{
    if (_whisperPartner == 0 || !_session.users().FindUserById(_whisperPartner)) return false;
    const std::vector<uint8_t> body = roomchat::buildWhisperRequest(_whisperPartner, text, 0);
    _session.request(room::kMainUser, room::kSubWhisper, body.data(), body.size());
    return true;
}
