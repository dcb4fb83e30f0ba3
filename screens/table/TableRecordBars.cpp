// The record and commentary bars under the table window's chat.

#include "screens/table/TableRecordBars.h"

#include "common/ITableRoom.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"
#include "game/board/ChessBoard.h"
#include "screens/table/ITableBoardView.h"
#include "screens/table/ITableDialogs.h"
#include "screens/table/TableButtons.h"
#include "screens/table/TableLayer.h"
#include "widgets/PopupNumberEdit.h"

#include <string>
#include <utility>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {
// Sound ids passed to playSoundEffect: the bar-button sound plays before every action onBarButton
// runs. The other two play only when the model accepts a commentary step back.
constexpr uint16_t kBarButtonSound = 8;
constexpr uint16_t kCommentaryClearSound = 20;
constexpr uint16_t kCommentaryBackSound = 17;
// The popup result that stepCommentaryBack's callback takes as confirmation; any other result
// sends nothing.
constexpr int kStepBackConfirm = 1;
// Toast texts indexed by placement box 0..3, in the same order as the check boxes built in
// buildBars.
constexpr const char16_t* kPlacementToasts[4] = {u"黑白模式", u"黑子模式", u"白子模式", u"标记模式"};

// The callers also enable the pressed action, so a zoom of -0.1 shows the button at 0.9 of its
// size while it is held.
Button* barFrameButton(const char* frame, float zoom)
{
    auto* button = Button::create(getFrameName(frame), "", "", Widget::TextureResType::PLIST);
    button->setZoomScale(zoom);
    return button;
}
} // namespace

TableRecordBars::TableRecordBars(TableLayer& table, ITableBoardView& board, ITableDialogs& dialogs,
                                 std::function<void(Ref*)> onButton)
    : _table(table), _board(board), _dialogs(dialogs), _onButton(std::move(onButton))
{
}

// Matches the sender by pointer identity against the stored buttons and picks one member function.
// Both stone-number buttons, one in each bar, share toggleStoneNumbers. A false result lets the
// window's handler try its other buttons, and no sound plays for them.
bool TableRecordBars::onBarButton(Ref* sender)
{
    // Before buildBars every slot is null, so a null sender would match them and run an action
    // without this check.
    if (!sender) return false;
    void (TableRecordBars::*action)() = nullptr;
    if (sender == _stoneNumberButtons[0] || sender == _stoneNumberButtons[1])
        action = &TableRecordBars::toggleStoneNumbers;
    else if (sender == _analyseButton)
        action = &TableRecordBars::toggleTrialPlay;
    else if (sender == _recordButtons[0])
        action = &TableRecordBars::viewRecordFirst;
    else if (sender == _recordButtons[1])
        action = &TableRecordBars::viewRecordBackFive;
    else if (sender == _recordButtons[2])
        action = &TableRecordBars::viewRecordBack;
    else if (sender == _recordButtons[3])
        action = &TableRecordBars::viewRecordForward;
    else if (sender == _recordButtons[4])
        action = &TableRecordBars::viewRecordForwardFive;
    else if (sender == _recordButtons[5])
        action = &TableRecordBars::viewRecordLast;
    else if (sender == _commentaryButtons[0])
        action = &TableRecordBars::clearCommentary;
    else if (sender == _commentaryButtons[1])
        action = &TableRecordBars::stepCommentaryBack;
    if (!action) return false;
    // The sound plays first, and then the chosen action runs.
    playSoundEffect(kBarButtonSound);
    (this->*action)();
    return true;
}

// Builds both bars once. showCommentaryBar does nothing until both exist. Every button's click
// goes to _onButton, which hands it back to onBarButton.
void TableRecordBars::buildBars()
{
    auto barButton = [](Node* bar, const char* frame, float x) {
        Button* button = barFrameButton(frame, -0.1f);
        button->setPressedActionEnabled(true);
        button->setScale(0.9f);
        button->setAnchorPoint(Vec2::ZERO);
        // Record buttons are placed at x = 114 + 55·i: 114, 169, … up to 499 for the eighth.
        button->setPosition(Vec2(x, 17));
        bar->addChild(button);
        return button;
    };
    _recordBar = Node::create();
    const char* record[] = {"view_first.png",        "view_previous_fast.png", "view_previous.png",
                            "view_next.png",         "view_next_fast.png",     "view_last.png",
                            "view_stone_number.png", "view_analyse.png"};
    // Slots 0..5 are the browsing buttons from first to last, in the order recordButton exposes.
    // Slot 6 is the record bar's stone-number button and slot 7 is the analyse button.
    for (int i = 0; i < 8; ++i) {
        Button* button = barButton(_recordBar, record[i], 114 + 55 * i);
        if (i < 6) _recordButtons[size_t(i)] = button;
        if (i == 6) _stoneNumberButtons[0] = button;
        if (i == 7) _analyseButton = button;
        button->addClickEventListener([this](Ref* sender) { _onButton(sender); });
    }
    _table.addChild(_recordBar, 2);

    _commentaryBar = Node::create();
    // The commentary bar reuses the first and previous frames for clear and step back.
    _commentaryButtons[0] = barButton(_commentaryBar, "view_first.png", 142);
    _commentaryButtons[1] = barButton(_commentaryBar, "view_previous.png", 197);
    for (Button* commentary : _commentaryButtons)
        commentary->addClickEventListener([this](Ref* sender) { _onButton(sender); });
    const std::pair<const char*, const char*> boxes[] = {{"black_white_mode.png", "black_white_mode_selected.png"},
                                                         {"black_mode.png", "black_mode_selected.png"},
                                                         {"white_mode.png", "white_mode_selected.png"},
                                                         {"flag_mode.png", "flag_mode_selected.png"}};
    // The four placement boxes sit at 252, 307, 362 and 417, and the stone-number button continues
    // the 55 step at 472. Box 0 starts selected.
    for (int i = 0; i < 4; ++i) {
        const std::string normal = getFrameName(boxes[i].first), selected = getFrameName(boxes[i].second);
        CheckBox* box = CheckBox::create(normal, selected, selected, normal, selected, Widget::TextureResType::PLIST);
        box->setScale(0.9f);
        box->setAnchorPoint(Vec2::ZERO);
        box->setPosition(Vec2(252 + 55 * i, 17));
        box->setSelected(i == 0);
        // The event type is ignored, so unchecking a box also calls onPlacementModeChanged, which
        // then sets every box's state itself.
        box->addEventListener([this, i](Ref*, CheckBox::EventType) { onPlacementModeChanged(i); });
        _commentaryBar->addChild(box);
        _modeBoxes[size_t(i)] = box;
    }
    _stoneNumberButtons[1] = barButton(_commentaryBar, "view_stone_number.png", 472);
    _stoneNumberButtons[1]->addClickEventListener([this](Ref* sender) { _onButton(sender); });
    // The commentary bar starts hidden behind the visible record bar.
    _commentaryBar->setVisible(false);
    _table.addChild(_commentaryBar, 2);
}

void TableRecordBars::showCommentaryBar(bool commentary)
{
    if (!_recordBar || !_commentaryBar) return;
    _commentaryBar->setVisible(commentary);
    _recordBar->setVisible(!commentary);
}

void TableRecordBars::toggleStoneNumbers()
{
    UserDefault* settings = UserDefault::getInstance();
    // The stored key holds "hide", so the board shows numbers when it is false. Each press flips
    // the saved value even when there is no board yet.
    const bool hide = !settings->getBoolForKey(tablebuttons::kHideStoneIndexKey);
    settings->setBoolForKey(tablebuttons::kHideStoneIndexKey, hide);
    if (ChessBoard* board = _table.board()) board->setShowNumbers(!hide);
}

void TableRecordBars::onPlacementModeChanged(int box)
{
    if (box < 0 || box > 3) return;
    // When the model refuses the mode, the click's own toggle is undone by re-selecting the
    // model's current mode.
    if (!_table.model().setPlacementMode(uint8_t(box))) {
        // Outside the commenting modes the boxes keep their state.
        for (int i = 0; i < 4; ++i)
            if (_modeBoxes[size_t(i)]) _modeBoxes[size_t(i)]->setSelected(i == _table.model().placementMode());
        return;
    }
    // Exactly one box ends selected. Clicking the box that is already on unchecks it, and this
    // line selects it again.
    for (int i = 0; i < 4; ++i)
        if (_modeBoxes[size_t(i)]) _modeBoxes[size_t(i)]->setSelected(i == box);
    _dialogs.showToast(kPlacementToasts[box]);
}

void TableRecordBars::clearCommentary()
{
    // Both commentary actions do nothing unless the model says the commentary bar acts.
    if (!_table.model().commentaryBarActs()) return;
    if (_table.model().sendCommentaryStepBack(0)) playSoundEffect(kCommentaryClearSound);
}

void TableRecordBars::stepCommentaryBack()
{
    if (!_table.model().commentaryBarActs()) return;
    const uint16_t stones = _table.model().game().GetMoveCount();
    if (stones == 0) return;
    // With one stone the only target is move 0, so it is sent at once without asking.
    if (stones == 1) {
        if (_table.model().sendCommentaryStepBack(0)) playSoundEffect(kCommentaryBackSound);
        return;
    }
    // The target is sent as one byte, so the top is capped at 254. With 300 stones the range is
    // 0..254; with 40 stones it is 0..39, preselecting 39.
    const uint32_t last = uint32_t(stones > 255 ? 255 : stones) - 1;
    PopupNumberEdit* popup = PopupNumberEdit::create(u"您希望退回到第几步: ", 0, last, last, false, 1);
    if (!popup) return;
    TableModel* model = &_table.model();
    // The callback captures the model and the popup instead of this. It reads the popup's value
    // when the popup closes.
    popup->setCallback([model, popup](int result) {
        if (result != kStepBackConfirm) return;
        if (model->sendCommentaryStepBack(uint8_t(popup->value))) playSoundEffect(kCommentaryBackSound);
    });
    _table.queuePopup(popup);
}

void TableRecordBars::toggleTrialPlay()
{
    // Trying moves is for onlookers; a seated player's button does nothing.
    if (_table.isSeatedHere() || !_analyseButton) return;
    _trialPlay = !_trialPlay;
    _board.boardSetTrialMode(_trialPlay);
    Node* bar = _analyseButton->getParent();
    // The replacement copies the old button's look, anchor and position and shows the other mode's
    // frame.
    auto* swapped = Button::create(getFrameName(_trialPlay ? "view_view.png" : "view_analyse.png"), "", "",
                                   Widget::TextureResType::PLIST);
    swapped->setZoomScale(-0.1f);
    swapped->setPressedActionEnabled(true);
    swapped->setScale(0.9f);
    swapped->setAnchorPoint(_analyseButton->getAnchorPoint());
    swapped->setPosition(_analyseButton->getPosition());
    swapped->addClickEventListener([this](Ref* sender) { _onButton(sender); });
    // The old button is still in its own click callback: let it live to the frame's end.
    _analyseButton->retain();
    _analyseButton->autorelease();
    _analyseButton->removeFromParent();
    _analyseButton = swapped;
    if (bar) bar->addChild(swapped, 2);
    // Only "previous" browses while trying: it takes back the last trial stone.
    for (int i : {0, 1, 3, 4, 5})
        if (_recordButtons[size_t(i)]) _recordButtons[size_t(i)]->setEnabled(!_trialPlay);
}

void TableRecordBars::viewRecordFirst()
{
    _table.model().gameModel().viewFirst();
}

void TableRecordBars::viewRecordBackFive()
{
    // Only back-five passes the model's openingHoldsReview flag to the game model.
    _table.model().gameModel().viewBackFive(_table.model().openingHoldsReview());
}

void TableRecordBars::viewRecordBack()
{
    _table.model().gameModel().viewBack();
}

void TableRecordBars::viewRecordForward()
{
    _table.model().gameModel().viewForward();
}

void TableRecordBars::viewRecordForwardFive()
{
    _table.model().gameModel().viewForwardFive();
}

void TableRecordBars::viewRecordLast()
{
    _table.model().gameModel().viewLast();
}
