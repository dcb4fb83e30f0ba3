// The chat panel's received side: the hall and whisper lines, loudspeakers,
// gifts and the flowers for match players, read by the chat model
// (RoomChatModel.cpp) and shown here, on the plaza's banner and in the
// table windows.

#include "screens/room/RoomChatView.h"

#include "common/BoundedText.h"
#include "common/CClientUserItem.h"
#include "common/CGlobalUserInfo.h"
#include "common/ResourceManager.h"
#include "common/RoomTableRecords.h"
#include "screens/room/IRoomHost.h"
#include "screens/room/RoomLayer.h"
#include "session/RoomChatRules.h"
#include "widgets/CRichEditMessage.h"
#include "widgets/WhisperUserListControl.h"

#include <cstring>

namespace {

// Item id of the award entry shown to a gift's receiver for a non-zero reward.
constexpr uint32_t kReceivedAwardItem = 0x02010006;

} // namespace

// The room's addSystemLine draws through here; the view's own lines go
// through the room's, which tests watch.
void RoomChatView::addSystemLine(const std::u16string& text)
{
    // Without a public chat widget the line is dropped.
    if (_publicChat) _publicChat->addSystemMessage(text);
}

void RoomChatView::addOrangeLine(const std::u16string& text)
{
    // Drawn in the notice colour, without the system-line form that addSystemLine uses.
    if (_publicChat) _publicChat->appendText(text, CRichEditMessage::kNoticeColour, false, 0);
}

// A user missing from the whisper list is added first. The record is zeroed, the id is set and the
// nickname is kept to at most 11 units. Either way the user ends up selected.
void RoomChatView::selectWhisperPartner(uint32_t userId, const std::u16string& nickname)
{
    if (!_whisperList) return;
    if (!_whisperList->findItem(userId)) {
        tagWhisperUserListItem partner;
        std::memset(&partner, 0, sizeof partner);
        partner.userId = userId;
        storeBoundedText(partner.nickname, 11, nickname);
        _whisperList->addPartner(&partner);
    }
    _whisperList->selectUser(userId);
}

// Returns false only when the model cannot read the body. A line without a sender is consumed with
// no effect. The chat badge is set for an unread line while panel 1 (chat) is not shown. The hall
// channel badge is set when another channel is in front.
bool RoomChatView::onHallChat(const uint8_t* body, uint16_t size)
{
    RoomChatModel::ReceivedLine line;
    if (!_room.session().chat().readHallChat(body, size, line)) return false;
    if (!line.sender) return true;
    if (line.unread && _room.getShownPanel() != 1) setChatBadgeShown(true);
    if (!line.shown) return true;
    showChatLine(false, line.sender, roomchat::kChannelHall, line.text);
    if (_room.session().chat().channel() != roomchat::kChannelHall) setChannelBadgeShown(roomchat::kChannelHall, true);
    return true;
}

// A shown whisper makes its sender the selected list entry and the model's whisper partner, so the
// next typed whisper goes back to them. The notice appears only while the chat panel is hidden.
bool RoomChatView::onWhisper(const uint8_t* body, uint16_t size)
{
    RoomChatModel::ReceivedLine line;
    if (!_room.session().chat().readWhisper(body, size, line)) return false;
    if (!line.shown) return true;
    if (_room.getShownPanel() != 1) setChatBadgeShown(true);
    if (_room.session().chat().channel() != roomchat::kChannelWhisper)
        setChannelBadgeShown(roomchat::kChannelWhisper, true);
    showChatLine(true, line.sender, roomchat::kChannelWhisper, line.text);
    selectWhisperPartner(line.senderId, line.sender->Nickname());
    _room.session().chat().setWhisperPartner(line.senderId);
    if (_room.getShownPanel() != 1) setWhisperNoticeShown(true);
    return true;
}

// Kind 21 goes to the chat panel as a small trumpet. Kind 22 goes to the plaza's scroll banner
// with filtered words masked, to the chat panel unmasked, and as a wrapped frame to each table the
// model lists. For any kind, the player's own loudspeaker consumes one item of that kind, while
// someone else's raises the chat badge if the chat panel is hidden.
bool RoomChatView::onLoudspeaker(const uint8_t* body, uint16_t size)
{
    RoomChatModel& chat = _room.session().chat();
    LoudspeakerLine line;
    IClientUserItem* sender = nullptr;
    if (!chat.readLoudspeaker(body, size, line, sender)) return false;
    if (!sender) return true;
    const std::u16string name = sender->Nickname();
    // The text field is read as at most 64 units.
    const std::u16string text = fieldText(line, offsetof(LoudspeakerLine, text), 64);
    if (line.kind == 21) {
        if (_publicChat) _publicChat->addSmallTrumpet(name.c_str(), text);
    } else if (line.kind == 22) {
        std::u16string marquee = text;
        ResourceManager::getInstance()->maskFilteredWords(marquee);
        if (IPlazaScreen* plaza = plazaScreen(_room._host))
            plaza->pushScrollNotice(1, name + u"用大喇叭说：" + marquee, 1);
        if (_publicChat) _publicChat->addBigTrumpet(name.c_str(), text);
        const std::vector<uint8_t> frame = chat.loudspeakerFrame(line, name);
        for (uint16_t table : chat.loudspeakerTables())
            _room.tableWindows().sendToTableWindow(table, tablemsg::kMainWrapped, tablemsg::kSubWrapped, frame.data(),
                                                   uint16_t(frame.size()));
    }
    if (sender == _room.session().ownUserItem()) {
        if (IPlazaInventory* inventory = plazaInventory(_room._host)) inventory->consumeItem(line.kind, 1);
    } else if (_room.getShownPanel() != 1) {
        setChatBadgeShown(true);
    }
    return true;
}

bool RoomChatView::onGift(const uint8_t* body, uint16_t size)
{
    GiftNotice gift;
    std::u16string text;
    uint8_t noticeType = 0;
    if (!_room.session().chat().readGift(body, size, gift, text, noticeType)) return false;
    IRoomHost* host = _room._host;
    if (!host) return true;
    if (IPlazaScreen* plaza = plazaScreen(host)) plaza->pushScrollNotice(noticeType, text, 1);
    // The award is shown only to the logged-in receiver. A zero reward still calls showAward, with
    // an empty item list.
    if (CGlobalUserInfo::instance && gift.receiverId == CGlobalUserInfo::instance->user().userId) {
        IRoomHost::AwardItems items;
        if (gift.reward != 0) items.emplace_back(kReceivedAwardItem, int32_t(gift.reward));
        if (IPlazaInventory* inventory = plazaInventory(host)) inventory->showAward(1, items);
    }
    return true;
}

void RoomChatView::onMatchFlower(const uint8_t* body, uint16_t size)
{
    // Only a body of exactly the notice's size is taken. It is copied out, so the bytes need no
    // alignment.
    if (body == nullptr || size != sizeof(MatchFlowerNotice)) return;
    MatchFlowerNotice notice;
    std::memcpy(&notice, body, sizeof notice);
    const std::u16string text = roomchat::matchFlowerText(notice);
    // Goes through the room's addSystemLine rather than this view's.
    _room.addSystemLine(text);
    if (_room.getShownPanel() != 1) setChatBadgeShown(true);
    if (IPlazaScreen* plaza = plazaScreen(_room._host)) plaza->pushScrollNotice(2, text, 1);
}
