// The table window's own buttons: leave, save the shown game as a record,
// the chat channel and the move numbers. The buttons act on touch end (their
// click listeners) and play the button sound first.

#include "screens/table/TableLayer.h"

#include "common/CGameUserManager.h"
#include "common/CGlobalUserInfo.h"
#include "common/IClientUserItem.h"
#include "common/ITableRoom.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"
#include "engine/ui/UIEditBox.h"
#include "game/board/ChessBoard.h"
#include "game/records/PromptSaveFileChooser.h"
#include "game/records/RecordSaving.h"
#include "platform/ISaveFileChooser.h"
#include "screens/table/ITableVoice.h"
#include "screens/table/TableButtons.h"
#include "widgets/AboveLayer.h"
#include "widgets/CExpressionManager.h"
#include "widgets/CRichEditMessage.h"
#include "widgets/PopupExpression.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupNumberEdit.h"
#include "widgets/RichTextUI.h"

#include <algorithm>

using namespace cocos2d;
using cocos2d::ui::Button;
using cocos2d::ui::Widget;

namespace {
// Sound index that playSound gets before each button action in this file, including an avatar
// click and a voice-seat click.
constexpr uint16_t kTableButtonSound = 8;
// Last argument given to PopupMessage::create for the leave question and the mic-off question,
// next to the button count.
constexpr uint32_t kLeaveQuestionSeconds = 30;
// Button-count argument for those two questions; the table's other yes/no popups pass the same 2.
constexpr uint32_t kLeaveYesNo = 2;
// The result code both question callbacks compare against; any other result leaves the table and
// the mic as they are.
constexpr int kLeaveYes = 6;
// Z order of the emoticon picker, above the slide-in panels, which sit at z 4.
constexpr int kEmoticonPickerZ = 90;
// onEmoticonChosen inserts a code only while room->roomStage() equals this value.
constexpr int kRoomInStage = 4;
// A user who is not seated here may still open the table password prompt when their privilegeRank
// is at least this.
constexpr uint8_t kLockManagerRank = 3;
// Main and sub command codes sent with the 10-byte mic-off request in onVoiceSeatButton.
constexpr uint16_t kAskOffMicMain = 100;
constexpr uint16_t kAskOffMicSub = 133;
} // namespace

// One string is shared by every TableLayer and is made on the first call; saveShownGame hands it
// to saveGameRecord on each save.
std::string& TableLayer::lastRecordName()
{
    // Lives for the run; a dynamic string, so a long path is never cut.
    static std::string name;
    return name;
}

// Returns true when the sender is one of this file's buttons, so onButton stops there. A false
// result sends it on to onRequestButton and then to the strip. The record bars are asked first,
// and when they take the sender no sound is played here.
bool TableLayer::onTableButton(Ref* sender)
{
    if (!sender) return false;
    if (_recordBars.onBarButton(sender)) return true;
    // Each match picks a no-argument member, which is called once, after the shared sound.
    void (TableLayer::*action)() = nullptr;
    // Matching is by pointer identity. The _smallButtons indices follow buildPlayPanel's order: 0
    // share, 1 save, 2 lock, 3 guide.
    if (sender == _commands[size_t(TableButton::Start)])
        action = &TableLayer::onStartButton;
    else if (sender == _emoticonButton)
        action = &TableLayer::onEmoticonButton;
    else if (sender == _chatToggle)
        action = &TableLayer::toggleChatHeight;
    else if (sender == _smallButtons[2])
        action = &TableLayer::onLockButton;
    else if (sender == _smallButtons[0])
        action = &TableLayer::onShareButton;
    else if (sender == _smallButtons[3])
        action = &TableLayer::onGuideButton;
    else if (sender == _leaveButton)
        action = &TableLayer::leaveTable;
    else if (sender == _smallButtons[1])
        action = &TableLayer::saveShownGame;
    else if (sender == _channelButton)
        action = &TableLayer::switchChatChannel;
    else if (sender == voiceJoinButton())
        action = &TableLayer::onVoiceJoinButton;
    else if (const int chair = _playersView.frameChair(sender); chair >= 0) {
        // frameChair gives a negative chair for anything that is not a player frame. The avatar
        // case is handled inline because onAvatarClicked needs the chair, which a no-argument
        // member pointer cannot carry.
        playSound(kTableButtonSound);
        onAvatarClicked(chair);
        return true;
    }
    // The sender is none of this file's buttons.
    if (!action) return false;
    playSound(kTableButtonSound);
    (this->*action)();
    return true;
}

// Closes at once unless leaveAsksFirst wants a question first. It decides from the room stage,
// whether the own user is known, its status (0 when unknown) and whether it sits at this table.
// Without a room nothing happens.
void TableLayer::leaveTable()
{
    ITableRoom* room = _model->room();
    if (!room) return;
    const uint16_t tableId = _model->getTableId();
    IClientUserItem* own = _model->ownUser();
    const bool ask = tablebuttons::leaveAsksFirst(room->roomStage(), own != nullptr, own ? own->UserStatus() : 0,
                                                  own && own->IsAtTable(tableId));
    if (!ask) {
        room->closeTable(tableId);
        return;
    }
    PopupMessage* popup =
        PopupMessage::create(_windowTitle, tablebuttons::kLeaveQuestion, kLeaveYesNo, kLeaveQuestionSeconds);
    // If the popup cannot be made, the window stays open, because closing needs the yes answer.
    if (!popup) return;
    // The callback holds the room pointer and the table id by value rather than this; only
    // kLeaveYes closes the table.
    popup->setCallback([room, tableId](int result) {
        if (result == kLeaveYes) room->closeTable(tableId);
    });
    // onExit calls withdrawQueuedPopups before the layer leaves the scene.
    queuePopup(popup);
}

void TableLayer::saveShownGame()
{
    const CGameLogic::MoveList& moves = _model->game().GetMoveList();
    // With no moves, only a toast is shown and no chooser is made.
    if (moves.GetSize() == 0) {
        _dialogs.showToast(tablebuttons::kNoStonesText);
        return;
    }
    // An injected _saveChooser wins. Otherwise the window makes its own once and keeps it in
    // _ownSaveChooser. If makeSaveFileChooser gives null, nothing is saved, and the next press
    // tries to make one again.
    if (!_saveChooser) {
        if (!_ownSaveChooser) _ownSaveChooser = makeSaveFileChooser(this);
        _saveChooser = _ownSaveChooser.get();
    }
    if (_saveChooser) saveGameRecord(this, moves, *_saveChooser, lastRecordName());
}

void TableLayer::switchChatChannel()
{
    ITableRoom* room = _model->room();
    // nextChatChannel picks from seating, the room kind (0 without a room) and the current
    // channel. The model stores the result, and the title shows one letter for kCommentChannel and
    // the other letter for any other channel.
    const uint8_t channel =
        tablebuttons::nextChatChannel(isSeatedHere(), room ? room->roomKind() : 0, _model->talk().chatChannel());
    _model->talk().setChatChannel(channel);
    if (_channelButton) _channelButton->setTitleText(channel == CRichEditMessage::kCommentChannel ? "评" : "公");
}

void TableLayer::onVoiceJoinButton()
{
    ITableRoom* room = _model->room();
    // Does nothing without a voice service or a room. The joined server and table are filled in,
    // but only the returned flag is used here.
    if (!_voice || !room) return;
    const uint16_t serverId = room->gameServer().serverId;
    const uint16_t tableId = _model->getTableId();
    uint16_t joinedServer = 0, joinedTable = 0;
    const bool inThisRoom = _voice->isInVoiceRoom(serverId, tableId);
    const bool joined = _voice->joinedVoiceRoom(joinedServer, joinedTable);
    const uint8_t mode = _model->rules().gameMode;
    Button* join = voiceJoinButton();
    using tablebuttons::VoiceJoin;
    // Role codes passed as the third argument of the join calls.
    constexpr uint32_t kListener = 1, kAnchor = 3;
    // decideVoiceJoin turns the room checks, a pending join, seating and the game mode into one
    // case. Quit and the three refusals return early, so only a join request reaches the title
    // change at the end.
    switch (tablebuttons::decideVoiceJoin(inThisRoom, joined, _voice->isJoiningVoiceRoom(), isSeatedHere(), mode)) {
    case VoiceJoin::Quit:
        _voice->leaveVoiceRoom();
        if (join) join->setTitleText("正在退出语音");
        return;
    case VoiceJoin::JoinedElsewhere: _dialogs.showToast(u"您已经加入了其他语音组，请先退出。"); return;
    case VoiceJoin::Busy: _dialogs.showToast(u"处理中，请稍后。"); return;
    case VoiceJoin::OnlookerRefused: _dialogs.showToast(u"受到桌主邀请的旁观者才可加入语言聊天。"); return;
    case VoiceJoin::AnchorNational:
        _voice->joinNationalVoiceRoom(serverId, tableId, kAnchor, ITableVoice::kNoVoiceTable);
        break;
    case VoiceJoin::AnchorTeam:
        _voice->joinTeamVoiceRoom(serverId, tableId, kAnchor, ITableVoice::kNoVoiceTable);
        break;
    case VoiceJoin::ListenerNational:
        _voice->joinNationalVoiceRoom(serverId, tableId, kListener, ITableVoice::kNoVoiceTable);
        break;
    }
    if (join) join->setTitleText("正在加入语音");
}

void TableLayer::onAvatarClicked(int chair)
{
    ITableRoom* room = _model->room();
    // Chairs outside 0 to 3 do nothing, and so do empty chairs, for which ChairUser gives null.
    if (!room || chair < 0 || chair > 3) return;
    if (IClientUserItem* user = _model->userManager().ChairUser(uint16_t(chair)))
        room->requestUserDetails(user->UserId());
}

void TableLayer::onVoiceSeatButton(int guest)
{
    // guest is a bottom-row seat, 0 to 3, whose avatar buildVoicePanel named VoiceAvatar4 to
    // VoiceAvatar7. The avatar's tag carries the user id, and a tag below 1 means an empty seat; a
    // missing node counts as -1.
    if (guest < 0 || guest > 3 || !_voicePanel) return;
    playSound(kTableButtonSound);
    Node* seat = _voicePanel->getChildByName("VoiceAvatar" + std::to_string(4 + guest));
    const int32_t tag = seat ? seat->getTag() : -1;
    const bool seated = isSeatedHere();
    // An empty seat only gives a hint to a seated player; an onlooker gets nothing.
    if (tag < 1) {
        if (seated) _dialogs.showToast(u"可点击玩家头像邀请上麦");
        return;
    }
    IClientUserItem* user = _model->userManager().FindUserById(uint32_t(tag));
    if (!user) return;
    // An onlooker gets the guest's details instead; only a seated player may ask the guest to
    // leave the mic.
    if (!seated) {
        if (ITableRoom* room = _model->room()) room->requestUserDetails(user->UserId());
        return;
    }
    PopupMessage* popup =
        PopupMessage::create(u"消息", u"是否请" + user->Nickname() + u"下麦？", kLeaveYesNo, kLeaveQuestionSeconds);
    if (!popup) return;
    // The callback captures the raw model and the guest id; the table id and the own id are read
    // when the answer comes.
    TableModel* model = _model.get();
    const uint32_t guestId = user->UserId();
    popup->setCallback([model, guestId](int result) {
        if (result != kLeaveYes) return;
        // The table id goes twice: once in front of every table message,
        // once in the request itself.
        uint8_t data[10];
        const uint16_t table = model->getTableId();
        const uint32_t own = model->ownUserId();
        // The bytes are little-endian. Table id 0x0102 with own id 0x0A0B0C0D gives 02 01, then 0D
        // 0C 0B 0A, then the guest id's four bytes, lowest first.
        data[0] = uint8_t(table), data[1] = uint8_t(table >> 8);
        for (int i = 0; i < 4; ++i) data[2 + i] = uint8_t(own >> (8 * i));
        for (int i = 0; i < 4; ++i) data[6 + i] = uint8_t(guestId >> (8 * i));
        model->sendTableMessage(kAskOffMicMain, kAskOffMicSub, data, sizeof data);
    });
    queuePopup(popup);
}

void TableLayer::onStartButton()
{
    ITableRoom* room = _model->room();
    // In kModeScoring the button starts auto-pairing instead of opening the start panel; without a
    // room it does nothing.
    if (_model->rules().gameMode == kModeScoring) {
        if (room) room->startAutoPair();
        return;
    }
    // The play panel slides away before the start panel comes up.
    if (_panels.open() == tablescreen::TablePanel::Play) closePanel(tablescreen::TablePanel::Play);
    _model->requests().openStartPanel();
}

void TableLayer::onEmoticonButton()
{
    // A new picker is made on each press, and its choice goes to onEmoticonChosen.
    PopupExpression* picker = PopupExpression::create();
    if (!picker) return;
    picker->setCallback([this](int index) { onEmoticonChosen(index); });
    picker->setPlaza(_plazaScreen, _navigator);
    addChild(picker, kEmoticonPickerZ);
}

void TableLayer::onEmoticonChosen(int index)
{
    ITableRoom* room = _model->room();
    // A code is added only while the room is shown and at stage kRoomInStage, with a chat input
    // and a non-negative index. An index for which CExpressionManager has no code adds nothing.
    if (!room || !room->isRoomShown() || room->roomStage() != kRoomInStage || !_chatInput || index < 0) return;
    std::u16string code;
    if (!CExpressionManager::getInstance()->inputCode(uint16_t(index), code)) return;
    // The text goes through wide form so the code is appended after the existing text: "hi" with
    // code "12" becomes "hi#12".
    _chatInput->setText(toUtf8String(toWideString(_chatInput->getText()) + u"#" + code).c_str());
}

void TableLayer::toggleChatHeight()
{
    // setChatExpanded resizes the chat first. An expanded chat then jumps to its top, and a
    // collapsed chat jumps back to its bottom.
    setChatExpanded(!_chatExpanded);
    if (!_chat) return;
    if (_chatExpanded)
        _chat->jumpToTop();
    else
        _chat->jumpToBottom();
}

void TableLayer::onLockButton()
{
    ITableRoom* room = _model->room();
    if (!room) return;
    IClientUserItem* own = _model->ownUser();
    // Rank is 0 when the own user or its data is missing. A press by anyone who is neither seated
    // nor ranked does nothing.
    const uint8_t rank = own && own->UserData() ? own->UserData()->privilegeRank : 0;
    if (isSeatedHere() || rank >= kLockManagerRank) room->promptTablePassword(_model->getTableId());
}

void TableLayer::onShareButton()
{
    ITableRoom* room = _model->room();
    if (!room) return;
    // Sharing needs a society id. An id of 0 only shows a toast, and so does having no
    // CGlobalUserInfo instance.
    const uint32_t society = CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().societyId : 0;
    if (society == 0) {
        _dialogs.showToast(u"您尚未加入棋社");
        return;
    }
    const uint16_t kind = room->roomKind();
    // Room kinds 1 and 2 pass 0xFFFF in place of the table id.
    room->shareTableGame(kind == 1 || kind == 2 ? uint16_t(0xFFFF) : _model->getTableId());
}

void TableLayer::onGuideButton()
{
    if (ITableRoom* room = _model->room()) room->showGuidePanel();
}
