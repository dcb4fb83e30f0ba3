// The room chat: the chat input's actions, the hall and whisper lines both
// ways, loudspeakers, gifts and the flowers for match players. The rules
// themselves live in RoomChatRules.cpp.

#include "screens/room/RoomLayer.h"

#include "common/BoundedText.h"
#include "common/CClientUserItem.h"
#include "common/CGlobalUserInfo.h"
#include "common/ResourceManager.h"
#include "common/RoomTableRecords.h"
#include "common/TextHelpers.h"
#include "engine/ui/UIEditBox.h"
#include "screens/room/IRoomHost.h"
#include "session/RoomChatRules.h"
#include "widgets/CExpression.h"
#include "widgets/CExpressionManager.h"
#include "widgets/CRichEditMessage.h"
#include "widgets/PopupExpression.h"
#include "widgets/QuickMessageLayer.h"
#include "widgets/WhisperUserListControl.h"

#include <cstring>

namespace {

// Sends the room chat input and handles the chat messages that arrive on the room connection. The
// Enter key and the send button both go through sendChatInput. It refuses hall chat in room kinds
// 1 and 2, checks the text against the session's chat rules in checkChatText, then sends either a
// hall line or a whisper, and clears the input only when the send goes through. The received
// handlers (hall lines, whispers, loudspeakers, gifts, match flowers) copy or parse the body and
// look up users in the session. They then add lines to the chat view, show badges while panel 1 is
// not shown, or push notices to the plaza. The bool handlers return false only when the body is
// null, has the wrong size or does not parse.
constexpr uint16_t kRoomChatKeyEnter = 164, kRoomChatKeyPadEnter = 35;
// Item id that goes with a gift's reward in the award list shown to the receiver.
constexpr uint32_t kRoomChatAwardItem = 0x02010006;
// Z order for the emoticon picker, so it is added above the room's other children.
constexpr int kRoomChatPickerZ = 90;

} // namespace

void RoomLayer::addSystemLine(const std::u16string& text)
{
    // Does nothing until the public chat view exists.
    if (_chatView.getPublicChatView()) _chatView.getPublicChatView()->addSystemMessage(text);
}

void RoomLayer::addOrangeLine(const std::u16string& text)
{
    if (_chatView.getPublicChatView())
        _chatView.getPublicChatView()->appendText(text, CRichEditMessage::kNoticeColour, false, 0);
}

bool RoomLayer::checkChatText(const std::u16string& text, uint8_t channel)
{
    // Without the own user item, text is refused silently, with no line or toast.
    if (!_session.ownUserItem()) return false;
    const roomchat::ChatVerdict verdict =
        _session.chat().check(text, channel, uint32_t(now()), [](const std::u16string& line) {
            return ResourceManager::getInstance()->isTextClean(line);
        });
    // Only Refusal::None lets the text through; every other verdict shows the verdict's text in
    // the chosen way and returns false.
    switch (verdict.refusal) {
    case roomchat::Refusal::None: return true;
    case roomchat::Refusal::OrangeLine: addOrangeLine(verdict.text); break;
    case roomchat::Refusal::SystemLine: addSystemLine(verdict.text); break;
    case roomchat::Refusal::Toast: showToast(verdict.text); break;
    }
    return false;
}

void RoomLayer::sendChatInput(bool byEnterKey)
{
    if (!_chatView.getChatInput() || !_session.ownUserItem()) return;
    const std::u16string text = toWideString(_chatView.getChatInput()->getText());
    if (text.empty()) return;
    if (_session.chat().channel() == roomchat::kChannelHall) {
        if (_session.roomKind() == 1 || _session.roomKind() == 2) {
            // The same refusal is shown two ways: an orange chat line after Enter, or a toast
            // after the send button.
            if (byEnterKey)
                addOrangeLine(u"\n本房间仅可使用私聊！");
            else
                showToast(_session.roomKind() == 1 ? u"不能在竞技场大厅聊天！" : u"不能在财富场大厅聊天！");
            return;
        }
        if (!checkChatText(text, roomchat::kChannelHall)) return;
        _session.chat().sendRoomChat(1, text, 0);
        // Nothing is echoed locally here; onHallChat shows the line, including the user's own,
        // when it comes back.
        _chatView.getChatInput()->setText("");
        return;
    }
    // With no whisper partner chosen, nothing is sent and the text stays in the input.
    if (_session.chat().whisperPartner() == 0) return;
    if (!checkChatText(text, roomchat::kChannelWhisper)) return;
    if (!_session.chat().sendWhisper(text)) return; // the partner left: the text stays
    // Own whispers are echoed here because onWhisper drops lines whose sender is the own user.
    _chatView.showChatLine(true, _session.ownUserItem(), roomchat::kChannelWhisper, text);
    _chatView.getChatInput()->setText("");
}

void RoomLayer::onKeyReleased(int keyCode)
{
    // Both the main Enter key and the keypad Enter send, passing true so hall refusals show as
    // chat lines.
    if (keyCode == kRoomChatKeyEnter || keyCode == kRoomChatKeyPadEnter) sendChatInput(true);
}

void RoomLayer::onSendPressed()
{
    sendChatInput(false);
}

void RoomLayer::onEmoticonPressed()
{
    PopupExpression* picker = PopupExpression::create();
    if (!picker) return;
    picker->setCallback([this](int index) { onExpressionChosen(index); });
    addChild(picker, kRoomChatPickerZ);
}

void RoomLayer::onExpressionChosen(int index)
{
    // Ignored unless the room is visible and in the room stage; a negative index is ignored too.
    if (!isVisible() || _session.stage() != kStageInRoom || !_chatView.getChatInput() || index < 0) return;
    CExpressionManager* expressions = CExpressionManager::getInstance();
    // The expression table is loaded on first use.
    if (!expressions->isLoaded()) expressions->load();
    const CExpression* expression = expressions->getExpression(uint16_t(index));
    if (!expression) return;
    // The table fills one code slot per emoticon: its first filled one.
    std::u16string code;
    for (int slot = 0; slot < CExpression::kCodeSlots && code.empty(); ++slot) code = expression->code(slot);
    // The code is appended after a '#': input "hi" with code C becomes "hi#C".
    const std::u16string text = toWideString(_chatView.getChatInput()->getText()) + u"#" + code;
    _chatView.getChatInput()->setText(toUtf8String(text).c_str());
}

void RoomLayer::onLoudspeakerPressed()
{
    // Kinds 1 and 2 show a toast instead of opening the inventory's loudspeaker panel.
    if (_session.roomKind() == 1) return showToast(u"不能在竞技场大厅使用喇叭！");
    if (_session.roomKind() == 2) return showToast(u"不能在财富场大厅使用喇叭！");
    if (IPlazaInventory* inventory = plazaInventory(_host)) inventory->openLoudspeakerPanel();
}

// ---- received ----

bool RoomLayer::onHallChat(const uint8_t* body, uint16_t size)
{
    HallChatLineHead head;
    std::u16string text;
    if (!roomchat::readHallChatLine(body, size, head, text)) return false;
    IClientUserItem* sender = _session.users().FindUserById(head.senderId);
    // An unknown sender still counts as handled (true), but nothing is shown.
    if (!sender) return true;
    if (sender != _session.ownUserItem()) {
        if (sender->Relation() == 2) return true;
        // The badge is raised for any line from another user, before the kind and target checks
        // below can drop it.
        if (_shownPanel != 1) _chatView.setChatBadgeShown(true);
    }
    if (head.kind != 1) return true;
    // A line aimed at a user who is not in the room is dropped.
    if (head.targetId != 0 && !_session.users().FindUserById(head.targetId)) return true;
    _chatView.showChatLine(false, sender, roomchat::kChannelHall, text);
    if (_session.chat().channel() != roomchat::kChannelHall)
        _chatView.setChannelBadgeShown(roomchat::kChannelHall, true);
    return true;
}

bool RoomLayer::onWhisper(const uint8_t* body, uint16_t size)
{
    WhisperLineHead head;
    std::u16string text;
    if (!roomchat::readWhisperLine(body, size, head, text)) return false;
    IClientUserItem* sender = _session.users().FindUserById(head.senderId);
    // The sender and the receiver must both be known.
    if (!sender || !_session.users().FindUserById(head.receiverId) || sender == _session.ownUserItem()) return true;
    // The own user's userValue decides which whispers are refused; with no own user item, 0 is
    // used.
    const uint8_t refuse = _session.ownUserItem() ? uint8_t(_session.ownUserItem()->UserData()->userValue) : 0;
    if (!roomchat::acceptsWhisper(refuse, sender->Relation())) return true;
    if (_shownPanel != 1) _chatView.setChatBadgeShown(true);
    if (_session.chat().channel() != roomchat::kChannelWhisper)
        _chatView.setChannelBadgeShown(roomchat::kChannelWhisper, true);
    _chatView.showChatLine(true, sender, roomchat::kChannelWhisper, text);
    if (_chatView.getWhisperList()) {
        // A new sender is added to the whisper list with an 11-unit bounded nickname, then
        // selected.
        if (!_chatView.getWhisperList()->findItem(head.senderId)) {
            tagWhisperUserListItem partner;
            std::memset(&partner, 0, sizeof partner);
            partner.userId = head.senderId;
            storeBoundedText(partner.nickname, 11, sender->Nickname());
            _chatView.getWhisperList()->addPartner(&partner);
        }
        _chatView.getWhisperList()->selectUser(head.senderId);
    }
    // The sender becomes the whisper partner, so the next sendChatInput replies to them.
    _session.chat().setWhisperPartner(head.senderId);
    if (_shownPanel != 1) setWhisperNoticeShown(true);
    return true;
}

bool RoomLayer::onLoudspeaker(const uint8_t* body, uint16_t size)
{
    // The body must be exactly one LoudspeakerLine.
    if (body == nullptr || size != sizeof(LoudspeakerLine)) return false;
    LoudspeakerLine line;
    std::memcpy(&line, body, sizeof line);
    IClientUserItem* sender = _session.users().FindUserById(line.senderId);
    if (!sender) return true;
    const std::u16string name = sender->Nickname();
    const std::u16string text = fieldText(line, offsetof(LoudspeakerLine, text), 64);
    // Kind 21 is shown only in the chat view. Kind 22 also goes to the plaza marquee and the table
    // windows. Other kinds show nothing but still run the consume and badge step below.
    if (line.kind == 21) {
        if (_chatView.getPublicChatView()) _chatView.getPublicChatView()->addSmallTrumpet(name.c_str(), text);
    } else if (line.kind == 22) {
        std::u16string marquee = text;
        // Only the marquee copy is masked.
        ResourceManager::getInstance()->maskFilteredWords(marquee);
        if (IPlazaScreen* plaza = plazaScreen(_host)) plaza->pushScrollNotice(1, name + u"用大喇叭说：" + marquee, 1);
        if (_chatView.getPublicChatView()) _chatView.getPublicChatView()->addBigTrumpet(name.c_str(), text);
        const LoudspeakerRelay relay = roomchat::makeLoudspeakerRelay(line, name);
        // The frame is two uint16 ids followed by the relay. It goes to the own table and to each
        // watched table whose id is valid.
        uint8_t frame[4 + sizeof relay];
        const uint16_t frameHead[2] = {room::kMainFrame, room::kSubFrameLoudspeaker};
        std::memcpy(frame, frameHead, sizeof frameHead);
        std::memcpy(frame + 4, &relay, sizeof relay);
        if (_session.ownUserItem()) {
            const tagUserData& own = *_session.ownUserItem()->UserData();
            if (own.tableId != kInvalidTableId)
                _tableWindows->sendToTableWindow(own.tableId, tablemsg::kMainWrapped, tablemsg::kSubWrapped, frame,
                                                 sizeof frame);
            for (uint16_t table : own.watchedTables)
                if (table != kInvalidTableId)
                    _tableWindows->sendToTableWindow(table, tablemsg::kMainWrapped, tablemsg::kSubWrapped, frame,
                                                     sizeof frame);
        }
    }
    if (sender == _session.ownUserItem()) {
        // The own user's loudspeaker uses up one item of that kind.
        if (IPlazaInventory* inventory = plazaInventory(_host)) inventory->consumeItem(line.kind, 1);
    } else if (_shownPanel != 1) {
        _chatView.setChatBadgeShown(true);
    }
    return true;
}

bool RoomLayer::onGift(const uint8_t* body, uint16_t size)
{
    if (body == nullptr || size != sizeof(GiftNotice)) return false;
    GiftNotice gift;
    std::memcpy(&gift, body, sizeof gift);
    std::u16string text;
    uint8_t noticeType = 0;
    // A gift that yields no marquee text counts as unreadable (false).
    if (!roomchat::giftMarquee(gift, text, noticeType)) return false;
    if (!_host) return true;
    if (IPlazaScreen* plaza = plazaScreen(_host)) plaza->pushScrollNotice(noticeType, text, 1);
    // The award is shown only to the receiver. A zero reward still shows it, with an empty item
    // list.
    if (CGlobalUserInfo::instance && gift.receiverId == CGlobalUserInfo::instance->user().userId) {
        IRoomHost::AwardItems items;
        if (gift.reward != 0) items.emplace_back(kRoomChatAwardItem, int32_t(gift.reward));
        if (IPlazaInventory* inventory = plazaInventory(_host)) inventory->showAward(1, items);
    }
    return true;
}

void RoomLayer::onMatchFlower(const uint8_t* body, uint16_t size)
{
    if (body == nullptr || size != sizeof(MatchFlowerNotice)) return;
    MatchFlowerNotice notice;
    std::memcpy(&notice, body, sizeof notice);
    const std::u16string text = roomchat::matchFlowerText(notice);
    // A match flower becomes a system line, a chat badge and a type-2 scroll notice.
    addSystemLine(text);
    if (_shownPanel != 1) _chatView.setChatBadgeShown(true);
    if (IPlazaScreen* plaza = plazaScreen(_host)) plaza->pushScrollNotice(2, text, 1);
}
