#pragma once
// The table screen's arithmetic and rules, apart from its widgets: where the
// board and the chat go for a screen height, which slide-in panel is open,
// what a wheel step does to the user list and the chat, when the user list
// loads more rows, and which command controls a role sees and may press.

#include <cstdint>
#include <string>

namespace tablescreen {

// Design-space places that follow the screen height H.
struct TableLayout {
    float height = 720;
    float margin = 0; // E: above and below the 720-high board
    float chatHeight = 295;
    float expandedChatHeight = 549;

    static TableLayout forHeight(float height);
    float boardY() const { return margin; }
    // The chat size toggle's y for the chat's current height. The enlarged
    // chat reaches the top left corner of the board, where the room's menu
    // toggle stands over the table: there the toggle keeps below it.
    float toggleY(bool expanded) const
    {
        if (!expanded) return chatHeight + 130;
        const float belowRoomToggle = height - kRoomToggleHeight - kToggleClearance;
        return expandedChatHeight + 130 < belowRoomToggle ? expandedChatHeight + 130 : belowRoomToggle;
    }

    // The room's menu toggle, anchored at the top right on (560, H).
    static constexpr float kRoomToggleHeight = 64;
    // Half the toggle's own height and a gap.
    static constexpr float kToggleClearance = 24;
};

constexpr float kBoardX = 560;
constexpr float kToggleX = 527;

// The open slide-in panel.
enum class TablePanel : uint8_t { None = 0, Play = 1, Bet = 2, Users = 3, Voice = 4 };

class SlidePanels {
public:
    TablePanel open() const { return _open; }
    // Only from None; true when the panel opens.
    bool show(TablePanel panel);
    // Only the open panel's hide button closes; true when it closed.
    bool hide(TablePanel panel);
    // Closes whatever is open, at once.
    void reset() { _open = TablePanel::None; }

private:
    TablePanel _open = TablePanel::None;
};

// A wheel value: +1 a step down (above 0.99), -1 a step up (below -0.99),
// 0 for anything between.
int wheelStep(float value);
// The user list's new percent after a step: a step down that built n > 0 rows
// over c jumps to c * 100 / (c + n), otherwise slider +/- 20 within 0..100.
int userListPercent(int step, int rowsBefore, int rowsBuilt, int sliderPercent);
// The chat's percent after a step from the inner container's y position and
// height; -1 when the height is 0 (nothing to scroll).
int chatPercent(int step, float innerY, float innerHeight);

// The user list loads more rows at its bottom at most once every two whole
// seconds; one time stamp for all table windows.
class UserListLoadGate {
public:
    // True (and the stamp taken) when a load may run at this time.
    static bool tryLoad(int64_t nowSeconds);
    // Tests start from no earlier load.
    static void forget();
};

// "第N桌" for table id N - 1; `title` is replaced only when it differs.
std::u16string tableTitle(uint16_t tableId);
bool retitle(std::u16string& title, uint16_t tableId);

// The window claims touches right of the command strip (design x above 100).
bool claimsTouch(bool visible, float windowX, float uiScale);

// One command control as shown.
struct ControlState {
    bool shown = true;
    bool enabled = false;
    bool operator==(const ControlState& o) const { return shown == o.shown && enabled == o.enabled; }
};

// The controls of the idle state (no running game) for a role.
struct CommandState {
    uint8_t chatChannel = 1;
    ControlState start, cancel, draw, resign, swap, undo, skip, addTime;
    ControlState stepBack, submit;
    ControlState lock;
    ControlState playButton, betButton;
};

CommandState idleCommands(bool seatedHere, uint16_t roomKind, uint8_t mode);
// Undo and step back at their shared place.
void applyStepBack(CommandState& state, bool seatedHere, bool stepBack);

} // namespace tablescreen
