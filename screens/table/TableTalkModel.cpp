// The table's chat: chat out with its checks, chat in with the ignore list,
// the loudspeaker line and the chat view's links.

#include "screens/table/TableTalkModel.h"

#include "common/CGlobalUserInfo.h"
#include "common/CParameterGlobal.h"
#include "common/ChatTextRules.h"
#include "common/IClientUserItem.h"
#include "common/ITableRoom.h"
#include "screens/table/ITableBoardView.h"
#include "screens/table/ITableChatView.h"
#include "screens/table/ITableClock.h"
#include "screens/table/ITableDialogs.h"
#include "screens/table/ITablePlayersView.h"
#include "screens/table/ITableUserListView.h"
#include "screens/table/ITableVoice.h"
#include "screens/table/ITableWindowView.h"
#include "screens/table/TableModel.h"
#include "screens/table/TablePayload.h"
#include "screens/table/TableRecords.h"
#include "screens/table/TableTalk.h"

#include <cstring>

namespace {

// Relation 2 hides a user's lines unless both share a society (not 0).
bool chatSenderIgnored(const IClientUserItem* own, const IClientUserItem* sender)
{
    // Only relation 2 hides a sender, and never one's own lines. Without an own user the society
    // exemption cannot apply, so a relation-2 sender stays hidden.
    if (!sender || sender == own || sender->Relation() != 2) return false;
    return !(own && sender->SocietyId() != 0 && sender->SocietyId() == own->SocietyId());
}

} // namespace

// ---- Chat out ----

TableTalkModel::TableTalkModel(TableModel& table, ITableChatView& chat, ITableDialogs& dialogs,
                               ITableUserListView& userList, ITableWindowView& window, ITableBoardView& board,
                               ITablePlayersView& players, ITableClock& clock)
    : _table(table), _chat(chat), _dialogs(dialogs), _userList(userList), _window(window), _board(board),
      _players(players), _clock(clock)
{
    // Voice member ids of the chairs (4..7) and the guests (28..31): none.
    std::memset(_voiceBlock + 4, 0xFF, 4);
    // Bytes 4..7 and 28..31 are the chairMember and guestMember offsets of VoiceBlock. Starting
    // them at 0xFF keeps a speaking report for member 0 from matching an empty seat.
    std::memset(_voiceBlock + 28, 0xFF, 4);
}

void TableTalkModel::setChatIdentity(std::function<uint8_t()> memberLevel, std::function<uint32_t()> colour)
{
    // An empty function falls back to the global user info and parameters in checkChatText and
    // submitChatLine.
    _chatMemberLevel = std::move(memberLevel);
    _chatColour = std::move(colour);
}

bool TableTalkModel::checkChatText(const std::u16string& text)
{
    // The checks run in a fixed order: length, room ban, speaking right, links, member emoticons,
    // then rate. Only a line that passes them all updates the time stamp and last text.
    if (!_table.ownUser()) return false;
    if (text.size() > tabletalk::kMaxChatUnits) {
        _chat.addColouredText(u"\n抱歉，您输入的聊天内容过长，请缩短后再发送！", tabletalk::kOrange);
        return false;
    }
    const uint8_t rank = _table.ownUser()->PrivilegeRank();
    // Room option bit 1 bars chat for users of privilege rank 0.
    if ((_table.roomOptions() & 1) != 0 && rank == 0) {
        _chat.addSystemLine(u"抱歉，当前此游戏房间禁止用户房间聊天！");
        return false;
    }
    // Rights bit 0x10 takes away speaking from any rank.
    if ((_table.userRights() & 0x10) != 0) {
        _chat.addSystemLine(u"抱歉，您没有游戏发言的权限，若需要帮助，请联系管理员咨询！");
        return false;
    }
    uint8_t memberLevel = 0;
    if (_chatMemberLevel)
        memberLevel = _chatMemberLevel();
    else if (CGlobalUserInfo::instance)
        memberLevel = CGlobalUserInfo::instance->user().memberLevel;
    if (memberLevel <= 1 && text.find(u"http://") != std::u16string::npos) {
        _chat.addColouredText(u"\n抱歉，只有黄金会员才能发送带超链接的聊天信息！", tabletalk::kOrange);
        return false;
    }
    if (memberLevel == 0 && chatrules::containsMemberEmoticon(text)) {
        _dialogs.showToast(u"抱歉，您不能使用会员表情。");
        return false;
    }
    const uint32_t now = _clock.wallSeconds();
    // Only rank 0 is throttled. The unsigned difference stays right across wrap. With the last
    // line at 100, a line at 103 is refused and one at 104 passes. An empty last text means
    // nothing has been sent yet, so the first line is never throttled.
    if (rank == 0 && uint32_t(now - _lastChatTime) <= tabletalk::kChatIntervalSeconds && !_lastChatText.empty()) {
        _chat.addSystemLine(u"您的说话速度太快了！");
        return false;
    }
    _lastChatTime = now;
    _lastChatText = text;
    return true;
}

bool TableTalkModel::sendChat(uint8_t channel, const std::u16string& text, uint32_t colour)
{
    if (!_table.ownUser()) return false;
    const std::vector<uint8_t> body = tabletalk::buildChatBody(channel, text, colour);
    // The body is built by buildChatBody: the head, then the text with its NUL.
    _table.sendTableMessage(tableclass::kFrame, TableFrameSub::ChatLine, body.data(), body.size());
    return true;
}

bool TableTalkModel::submitChatLine(const std::u16string& text)
{
    if (text.empty()) return false;
    // The comment channel is for onlookers only; seated players are refused before any other
    // check.
    if (_chatChannel == tabletalk::kCommentChannel && !_table.isLookerOn()) {
        _chat.addSystemLine(u"对局者无法使用评论频道");
        return false;
    }
    if (!checkChatText(text)) return false;
    // With neither an override nor the global parameters, the colour stays 0.
    uint32_t colour = 0;
    if (_chatColour)
        colour = _chatColour();
    else if (CParameterGlobal::instance)
        colour = CParameterGlobal::instance->chatValue1;
    return sendChat(_chatChannel, text, colour);
}

// ---- Chat in ----

bool TableTalkModel::onChatLine(const uint8_t* payload, size_t size)
{
    ChatLineHead head;
    const TablePayload reader(payload, size);
    // The size must match exactly: 17 header bytes plus 2 per unit. For example, units 5 needs 27
    // bytes, and any other size rejects the frame.
    if (!reader.record(0, head) || size != sizeof head + 2 * size_t(head.units)) return false;
    IClientUserItem* sender = _table.userManager().FindUserById(head.senderId);
    // An unknown or ignored sender is dropped quietly, but the frame still counts as handled.
    if (!sender || chatSenderIgnored(_table.ownUser(), sender)) return true;
    std::u16string text;
    if (!reader.text(sizeof head, head.units, text)) return false;
    // Addressee 0 goes to everyone. A line to someone is shown only while that addressee is one of
    // the table's users; otherwise it is dropped.
    if (head.addresseeId == 0)
        _chat.addUserChat(sender, head.channel, text);
    else if (_table.userManager().FindUserById(head.addresseeId))
        _chat.addUserChatEx(sender, head.channel, text);
    return true;
}

bool TableTalkModel::onChatLineEx(const uint8_t* payload, size_t size)
{
    ChatLineExHead head;
    const TablePayload reader(payload, size);
    // This frame's head is 39 bytes, so the size must be exactly 39 + 2 × units.
    if (!reader.record(0, head) || size != sizeof head + 2 * size_t(head.units)) return false;
    // The line names its sender itself; one of the table's users still
    // passes the ignore test the plain line applies.
    if (chatSenderIgnored(_table.ownUser(), _table.userManager().FindUserById(head.senderId))) return true;
    // A sender who is not one of the table's users comes back null, which is never ignored, so
    // their line still shows.
    TableChatSender sender;
    sender.userId = head.senderId;
    // The name is taken from the fixed 11-unit field inside the head.
    sender.name = fieldText(head, offsetof(ChatLineExHead, senderName), 11);
    sender.memberLevel = head.memberLevel;
    sender.faceId = head.faceId;
    sender.customFaceVersion = head.customFaceVersion;
    sender.avatarByte = head.avatarByte;
    std::u16string text;
    if (!reader.text(sizeof head, head.units, text)) return false;
    _chat.addChatMessage(sender, head.channel, text);
    return true;
}

bool TableTalkModel::onLoudspeaker(const uint8_t* payload, size_t size)
{
    LoudspeakerRecord record;
    if (!TablePayload(payload, size).record(0, record)) return false;
    // The sender's name and the text come from fixed fields of 11 and 65 units.
    _chat.addBigTrumpet(fieldText(record, offsetof(LoudspeakerRecord, senderName), 11),
                        fieldText(record, offsetof(LoudspeakerRecord, text), 65));
    return true;
}

// ---- Links ----

bool TableTalkModel::onChatLinkClicked(uint32_t userId)
{
    // A user who is not found does nothing, and the click is still reported as handled.
    if (IClientUserItem* user = _table.userManager().FindUserById(userId)) _userList.showUserMenu(user);
    return true;
}

void TableTalkModel::onItemLinkClicked(int32_t kind, uint32_t itemId)
{
    // Only item kind 0 opens details, and only while the window is shown.
    if (_window.isWindowShown() && kind == 0) _dialogs.showItemDetails(itemId);
}
