#pragma once
// The table window's controls as its model drives them: the command buttons
// of the play panel, the strip's play and bet buttons, the lock, the chat
// channel and the manage buttons, by the player's role. The buttons are the
// screen's; before it is built only the chat channel and the manage buttons'
// state are kept.

#include "screens/table/ITableControlsView.h"

class TableLayer;
namespace tablescreen {
struct CommandState;
}

class TableControlsView final : public ITableControlsView {
public:
    explicit TableControlsView(TableLayer& table) : _table(table) {}

    void setButtonEnabled(TableButton button, bool enabled) override;
    void setButtonShown(TableButton button, bool shown) override;
    void resetCommandButtons(bool notSeatedHere) override;
    void showStepBackButton(bool stepBack) override;
    void setManageButtons(bool on) override;
    // No lecture toolbar is drawn: the bars under the chat follow the
    // lecture on the window's tick.
    void showLectureToolbar(bool lecture) override;
    // The idle controls for whether the player sits at this table.
    void resetCommandButtonsForSeat();
    // For a screen built after setManageButtons.
    bool manageButtonsOn() const { return _manageButtonsOn; }

private:
    void applyCommandState(const tablescreen::CommandState& state);

    TableLayer& _table;
    bool _manageButtonsOn = false;
};
