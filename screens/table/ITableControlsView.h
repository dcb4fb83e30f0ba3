#pragma once
// The table's controls as its model drives them: the command buttons of the
// play panel, the manage buttons and the lecture toolbar.

#include <cstdint>

// The command buttons of the play panel.
enum class TableButton : uint8_t {
    Draw,
    Start,
    Cancel,
    Resign,
    Swap,
    Undo,
    StepBack,
    Skip,
    AddTime,
    Submit,
    // moves and clocks
    Analyse,
    Bet,
};
constexpr int kTableButtonCount = 12;

class ITableControlsView {
public:
    virtual ~ITableControlsView() = default;

    virtual void setButtonEnabled(TableButton button, bool enabled) = 0;
    virtual void setButtonShown(TableButton button, bool shown) = 0;
    // The idle controls for the role (no running game): chat channel, the
    // command buttons, the strip's play and bet buttons, the board's marks.
    virtual void resetCommandButtons(bool notSeatedHere) = 0;
    // Undo or step back at their shared place.
    virtual void showStepBackButton(bool stepBack) = 0;
    // The edit-record and manage-game buttons, enabled and shown together.
    virtual void setManageButtons(bool on) = 0;
    virtual void showLectureToolbar(bool lecture) = 0;
};
