// The chat panel's input: the chat rules' verdict on a line, the line sent
// on the channel in front, the keys and buttons, the emoticon picker, the
// whisper notice and clearing the panel. The rules themselves live in
// RoomChatRules.cpp.

#include "screens/room/RoomChatView.h"

#include "common/CClientUserItem.h"
#include "common/ResourceManager.h"
#include "common/TextHelpers.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEditBox.h"
#include "engine/ui/UISlider.h"
#include "screens/room/IRoomHost.h"
#include "screens/room/RoomLayer.h"
#include "session/RoomChatRules.h"
#include "widgets/CExpression.h"
#include "widgets/CExpressionManager.h"
#include "widgets/PopupExpression.h"

namespace {

// Key codes that onKeyReleased checks; either one sends the input the same way, with byEnterKey
// set to true.
constexpr uint16_t kChatInputKeyEnter = 164, kChatInputKeyPadEnter = 35;
constexpr int kChatInputPickerZ = 90;
// The channel that selectChatChannel is given when the whisper notice is pressed.
constexpr uint8_t kChatInputWhisperChannel = 5;

} // namespace

// Returns true only when the session's chat rules accept the line. The rules get the text, the
// channel, the current time cut to 32 bits and a word-filter callback. A refusal is shown in the
// form the verdict names: an orange line, a system line or a toast. Without the player's own user
// item it returns false and shows nothing. In both false cases the caller leaves the text in the
// input.
bool RoomChatView::checkChatText(const std::u16string& text, uint8_t channel)
{
    RoomSession& session = _room.session();
    if (!session.ownUserItem()) return false;
    const roomchat::ChatVerdict verdict =
        session.chat().check(text, channel, uint32_t(_room.now()), [](const std::u16string& line) {
            return ResourceManager::getInstance()->isTextClean(line);
        });
    switch (verdict.refusal) {
    case roomchat::Refusal::None: return true;
    case roomchat::Refusal::OrangeLine: addOrangeLine(verdict.text); break;
    case roomchat::Refusal::SystemLine: _room.addSystemLine(verdict.text); break;
    case roomchat::Refusal::Toast: _room.showToast(verdict.text); break;
    }
    return false;
}

// In the hall channel, room kinds 1 and 2 refuse every line. The Enter key answers with an orange
// line, and the button answers with a toast chosen by kind. Otherwise the line is checked and
// sent, and the input is emptied. A hall line is not drawn here. A whisper needs a partner, and it
// is echoed locally with showChatLine before the input is emptied.
void RoomChatView::sendChatInput(bool byEnterKey)
{
    RoomSession& session = _room.session();
    if (!_chatInput || !session.ownUserItem()) return;
    const std::u16string text = toWideString(_chatInput->getText());
    if (text.empty()) return;
    if (session.chat().channel() == roomchat::kChannelHall) {
        if (session.roomKind() == 1 || session.roomKind() == 2) {
            if (byEnterKey)
                addOrangeLine(u"\n本房间仅可使用私聊！");
            else
                _room.showToast(session.roomKind() == 1 ? u"不能在竞技场大厅聊天！" : u"不能在财富场大厅聊天！");
            return;
        }
        if (!checkChatText(text, roomchat::kChannelHall)) return;
        session.chat().sendRoomChat(1, text, 0);
        _chatInput->setText("");
        return;
    }
    // With no whisper partner the press does nothing, and the text stays in the input.
    if (session.chat().whisperPartner() == 0) return;
    if (!checkChatText(text, roomchat::kChannelWhisper)) return;
    if (!session.chat().sendWhisper(text)) return; // the partner left: the text stays
    showChatLine(true, session.ownUserItem(), roomchat::kChannelWhisper, text);
    _chatInput->setText("");
}

void RoomChatView::onKeyReleased(int keyCode)
{
    if (keyCode == kChatInputKeyEnter || keyCode == kChatInputKeyPadEnter) sendChatInput(true);
}

void RoomChatView::onEmoticonPressed()
{
    PopupExpression* picker = PopupExpression::create();
    if (!picker) return;
    picker->setCallback([this](int index) { onExpressionChosen(index); });
    picker->setPlaza(plazaScreen(_room._host), plazaNavigator(_room._host));
    // Added to the room layer at z-order 90, so it draws above siblings with a lower z-order.
    _room.addChild(picker, kChatInputPickerZ);
}

void RoomChatView::onExpressionChosen(int index)
{
    // A late pick is dropped unless the room is visible, in the in-room stage, has an input, and
    // the index is non-negative.
    if (!_room.isVisible() || _room.session().stage() != RoomSession::kStageInRoom || !_chatInput || index < 0) return;
    std::u16string code;
    // An index with no input code leaves the input untouched.
    if (!CExpressionManager::getInstance()->inputCode(uint16_t(index), code)) return;
    // The code is appended after a '#'. For example, input "hi" with code C becomes "hi#C".
    const std::u16string text = toWideString(_chatInput->getText()) + u"#" + code;
    _chatInput->setText(toUtf8String(text).c_str());
}

void RoomChatView::onLoudspeakerPressed()
{
    const uint16_t kind = _room.session().roomKind();
    // Kinds 1 and 2 answer with a toast only. Every other kind opens the loudspeaker panel, if the
    // host has an inventory.
    if (kind == 1) return _room.showToast(u"不能在竞技场大厅使用喇叭！");
    if (kind == 2) return _room.showToast(u"不能在财富场大厅使用喇叭！");
    if (IPlazaInventory* inventory = plazaInventory(_room._host)) inventory->openLoudspeakerPanel();
}

// ---- the whisper notice and clearing ----

void RoomChatView::setWhisperNoticeShown(bool shown)
{
    if (cocos2d::ui::Button* notice = _room.getWhisperNotice()) notice->setVisible(shown);
}

void RoomChatView::onWhisperNoticePressed()
{
    // The hall is brought in front and the chat panel is shown. The whisper channel is selected
    // last, so the player lands on the whisper that raised the notice.
    _room.tableWindows().onRoomTabPressed(); // the hall in front, the table windows hidden
    _room.showSidePanel(1);
    setChatBadgeShown(false);
    _room.setTableTabsShown(false);
    selectChatChannel(kChatInputWhisperChannel);
    setWhisperNoticeShown(false);
}

void RoomChatView::clearChatPanel()
{
    clear();
    // Besides emptying the chat, both list sliders go back to 0 percent.
    if (_room.tableListView().getTableSlider()) _room.tableListView().getTableSlider()->setPercent(0);
    if (_room.userListView().getUserSlider()) _room.userListView().getUserSlider()->setPercent(0);
    setWhisperNoticeShown(false);
}
