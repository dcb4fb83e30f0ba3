// The table window's own buttons: leave, save the shown game as a record,
// the chat channel and the move numbers. The buttons act on touch end (their
// click listeners) and play the button sound first.

#include "screens/table/TableLayer.h"

#include "common/IClientUserItem.h"
#include "common/ITableRoom.h"
#include "common/SoundPlayer.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"
#include "game/board/ChessBoard.h"
#include "game/records/PromptSaveFileChooser.h"
#include "game/records/RecordSaving.h"
#include "platform/ISaveFileChooser.h"
#include "screens/table/TableButtons.h"
#include "widgets/CRichEditMessage.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupNumberEdit.h"

using namespace cocos2d;

namespace {
constexpr uint16_t kTableButtonSound = 8;
constexpr uint32_t kLeaveQuestionSeconds = 30;
constexpr uint32_t kLeaveYesNo = 2;
constexpr int kLeaveYes = 6;
constexpr uint16_t kCommentaryClearSound = 20;
constexpr uint16_t kCommentaryBackSound = 17;
constexpr int kStepBackConfirm = 1;
constexpr const char16_t* kPlacementToasts[4] = {u"黑白模式", u"黑子模式", u"白子模式", u"标记模式"};
} // namespace

std::string& TableLayer::lastRecordName()
{
    // Lives for the run; a dynamic string, so a long path is never cut.
    static std::string name;
    return name;
}

bool TableLayer::onTableButton(Ref* sender)
{
    if (!sender) return false;
    void (TableLayer::*action)() = nullptr;
    if (sender == _leaveButton)
        action = &TableLayer::leaveTable;
    else if (sender == _smallButtons[1])
        action = &TableLayer::saveShownGame;
    else if (sender == _channelButton)
        action = &TableLayer::switchChatChannel;
    else if (sender == _stoneNumberButtons[0] || sender == _stoneNumberButtons[1])
        action = &TableLayer::toggleStoneNumbers;
    else if (sender == _commentaryButtons[0])
        action = &TableLayer::clearCommentary;
    else if (sender == _commentaryButtons[1])
        action = &TableLayer::stepCommentaryBack;
    if (!action) return false;
    playSoundEffect(kTableButtonSound);
    (this->*action)();
    return true;
}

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
    if (!popup) return;
    popup->setCallback([room, tableId](int result) {
        if (result == kLeaveYes) room->closeTable(tableId);
    });
    addChild(popup, kTablePopupZ);
}

void TableLayer::saveShownGame()
{
    const CGameLogic::MoveList& moves = _model->game().GetMoveList();
    if (moves.GetSize() == 0) {
        showToast(tablebuttons::kNoStonesText);
        return;
    }
    if (!_saveChooser) {
        if (!_ownSaveChooser) _ownSaveChooser = makeSaveFileChooser(this);
        _saveChooser = _ownSaveChooser.get();
    }
    if (_saveChooser) saveGameRecord(this, moves, *_saveChooser, lastRecordName());
}

void TableLayer::switchChatChannel()
{
    ITableRoom* room = _model->room();
    const uint8_t channel =
        tablebuttons::nextChatChannel(isSeatedHere(), room ? room->roomKind() : 0, _model->chatChannel());
    _model->setChatChannel(channel);
    if (_channelButton) _channelButton->setTitleText(channel == CRichEditMessage::kCommentChannel ? "评" : "公");
}

void TableLayer::toggleStoneNumbers()
{
    UserDefault* settings = UserDefault::getInstance();
    const bool hide = !settings->getBoolForKey(tablebuttons::kHideStoneIndexKey);
    settings->setBoolForKey(tablebuttons::kHideStoneIndexKey, hide);
    if (_board) _board->setShowNumbers(!hide);
}

void TableLayer::onPlacementModeChanged(int box)
{
    if (box < 0 || box > 3) return;
    if (!_model->setPlacementMode(uint8_t(box))) {
        // Outside the commenting modes the boxes keep their state.
        for (int i = 0; i < 4; ++i)
            if (_modeBoxes[size_t(i)]) _modeBoxes[size_t(i)]->setSelected(i == _model->placementMode());
        return;
    }
    for (int i = 0; i < 4; ++i)
        if (_modeBoxes[size_t(i)]) _modeBoxes[size_t(i)]->setSelected(i == box);
    showToast(kPlacementToasts[box]);
}

void TableLayer::clearCommentary()
{
    if (!_model->commentaryBarActs()) return;
    if (_model->sendCommentaryStepBack(0)) playSoundEffect(kCommentaryClearSound);
}

void TableLayer::stepCommentaryBack()
{
    if (!_model->commentaryBarActs()) return;
    const uint16_t stones = _model->game().GetMoveCount();
    if (stones == 0) return;
    if (stones == 1) {
        if (_model->sendCommentaryStepBack(0)) playSoundEffect(kCommentaryBackSound);
        return;
    }
    const uint32_t last = uint32_t(stones > 255 ? 255 : stones) - 1;
    PopupNumberEdit* popup = PopupNumberEdit::create(u"您希望退回到第几步: ", 0, last, last, false, 1);
    if (!popup) return;
    TableModel* model = _model.get();
    popup->setCallback([model, popup](int result) {
        if (result != kStepBackConfirm) return;
        if (model->sendCommentaryStepBack(uint8_t(popup->value))) playSoundEffect(kCommentaryBackSound);
    });
    addChild(popup, kTablePopupZ);
}
