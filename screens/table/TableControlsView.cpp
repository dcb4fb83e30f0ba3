// The table window's controls by role.

#include "screens/table/TableControlsView.h"

#include "common/ITableRoom.h"
#include "engine/ui/UIButton.h"
#include "game/board/ChessBoard.h"
#include "screens/table/TableLayer.h"
#include "screens/table/TableScreenRules.h"
#include "widgets/CRichEditMessage.h"

#include <utility>

using cocos2d::Node;
using cocos2d::ui::Button;

void TableControlsView::setButtonEnabled(TableButton button, bool enabled)
{
    // A button the screen does not have (null from commandButton) is skipped and nothing changes.
    if (Button* b = _table.commandButton(button)) b->setEnabled(enabled);
}

void TableControlsView::setButtonShown(TableButton button, bool shown)
{
    if (Button* b = _table.commandButton(button)) b->setVisible(shown);
}

void TableControlsView::applyCommandState(const tablescreen::CommandState& state)
{
    // The channel goes to the model before the built check, so it is kept even while the screen
    // has no widgets yet.
    _table.model().talk().setChatChannel(state.chatChannel);
    if (!_table.isBuilt()) return;
    // One title marks the comment channel, and every other channel shares the second title.
    _table.channelButton()->setTitleText(state.chatChannel == CRichEditMessage::kCommentChannel ? "评" : "公");
    // Each control takes both its visibility and its enabled state from the same ControlState.
    auto put = [](Button* button, const tablescreen::ControlState& c) {
        button->setVisible(c.shown);
        button->setEnabled(c.enabled);
    };
    put(_table.commandButton(TableButton::Start), state.start);
    put(_table.commandButton(TableButton::Cancel), state.cancel);
    put(_table.commandButton(TableButton::Draw), state.draw);
    put(_table.commandButton(TableButton::Resign), state.resign);
    put(_table.commandButton(TableButton::Swap), state.swap);
    put(_table.commandButton(TableButton::Undo), state.undo);
    put(_table.commandButton(TableButton::StepBack), state.stepBack);
    put(_table.commandButton(TableButton::Skip), state.skip);
    put(_table.commandButton(TableButton::AddTime), state.addTime);
    put(_table.commandButton(TableButton::Submit), state.submit);
    put(_table.smallButton(2), state.lock);
    put(_table.playButton(), state.playButton);
    put(_table.betButton(), state.betButton);
}

void TableControlsView::resetCommandButtons(bool notSeatedHere)
{
    ITableRoom* room = _table.model().room();
    // The argument is inverted here to mean "seated here"; with no room, the room kind passed is
    // 0.
    applyCommandState(
        tablescreen::idleCommands(!notSeatedHere, room ? room->roomKind() : 0, _table.model().rules().gameMode));
    ChessBoard* board = _table.board();
    if (!board) return;
    // The board's confirm buttons are hidden and disabled after the idle state is applied, and
    // either one may be absent.
    for (Button* confirm : {board->getOkButton(), board->getCancelButton()}) {
        if (!confirm) continue;
        confirm->setVisible(false);
        confirm->setEnabled(false);
    }
    // The hit sprite is found by name, and a board without it is left alone.
    if (Node* hit = board->getChildByName("HitSprite")) hit->setVisible(false);
}

void TableControlsView::resetCommandButtonsForSeat()
{
    ITableRoom* room = _table.model().room();
    // Without a room, the player counts as not seated.
    resetCommandButtons(!(room && room->isSeatedAtTable(_table.model().getTableId())));
}

void TableControlsView::showStepBackButton(bool stepBack)
{
    if (!_table.isBuilt()) return;
    tablescreen::CommandState state;
    // A fresh CommandState is filled only for undo and step back, so no other control changes
    // here.
    tablescreen::applyStepBack(state, _table.isSeatedHere(), stepBack);
    for (auto [button, c] :
         {std::pair{TableButton::Undo, state.undo}, std::pair{TableButton::StepBack, state.stepBack}}) {
        _table.commandButton(button)->setVisible(c.shown);
        _table.commandButton(button)->setEnabled(c.enabled);
    }
}

void TableControlsView::setManageButtons(bool on)
{
    // The flag is stored before the buttons are touched, so a screen built later can read it;
    // missing buttons are skipped.
    _manageButtonsOn = on;
    for (cocos2d::ui::Button* button : {_table.manageButton(0), _table.manageButton(1)}) {
        if (!button) continue;
        button->setEnabled(on);
        button->setVisible(on);
    }
}

void TableControlsView::showLectureToolbar(bool lecture)
{
    _table.recordBars().showCommentaryBar(lecture);
}
