/*
 * Pure rules of the table screen that widgets call with their raw values. Layout sizes are derived
 * from the screen height. A single slot tracks which slide-in panel is open. Wheel values become
 * steps, and steps become scroll percents. One process-wide time stamp spaces out user list loads.
 * The shown and enabled state of the command controls is worked out per role.
 */
#include "screens/table/TableScreenRules.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

namespace tablescreen {

TableLayout TableLayout::forHeight(float height)
{
    TableLayout layout;
    layout.height = height;
    // All values scale from a 720-high design. A height of 900 gives margin 90, chat 475 and
    // expanded chat 729, while 720 gives back the defaults 0, 295 and 549.
    layout.margin = (height - 720) / 2;
    layout.chatHeight = height - 425;
    layout.expandedChatHeight = height - 171;
    return layout;
}

bool SlidePanels::show(TablePanel panel)
{
    // Opening works only from None, so a second show while a panel is open fails, and None itself
    // can never be shown.
    if (_open != TablePanel::None || panel == TablePanel::None) return false;
    _open = panel;
    return true;
}

bool SlidePanels::hide(TablePanel panel)
{
    if (panel == TablePanel::None || _open != panel) return false;
    _open = TablePanel::None;
    return true;
}

int wheelStep(float value)
{
    if (value > 0.99f) return 1;
    if (value < -0.99f) return -1;
    return 0;
}

int userListPercent(int step, int rowsBefore, int rowsBuilt, int sliderPercent)
{
    // A step down that built rows jumps to the old rows' share. For example, 40 rows before and 10
    // built gives 40*100/50 = 80. Without built rows the slider moves 20: 90 stepped down clamps
    // to 100.
    if (step > 0 && rowsBuilt > 0 && rowsBefore + rowsBuilt > 0) return rowsBefore * 100 / (rowsBefore + rowsBuilt);
    if (step > 0) return std::min(sliderPercent + 20, 100);
    if (step < 0) return std::max(sliderPercent - 20, 0);
    return sliderPercent;
}

int chatPercent(int step, float innerY, float innerHeight)
{
    if (innerHeight == 0 || step == 0) return -1;
    // The percent comes from the inner container's bottom edge. For example, y -300 and height 600
    // give (300*100)/600 = 50, and a step down makes that 60. The result is clamped to 0..100.
    const int percent = int((innerY + innerHeight) * 100 / innerHeight);
    return std::clamp(percent + (step > 0 ? 10 : -10), 0, 100);
}

namespace {
// Every table window shares it, as the user lists page together.
int64_t lastUserListLoad = INT64_MIN;
} // namespace

bool UserListLoadGate::tryLoad(int64_t nowSeconds)
{
    // The first call after start or forget always loads. After a load at 10 s, a call at 11 s is
    // refused and one at 12 s passes.
    if (lastUserListLoad != INT64_MIN && nowSeconds - lastUserListLoad < 2) return false;
    lastUserListLoad = nowSeconds;
    return true;
}

void UserListLoadGate::forget()
{
    lastUserListLoad = INT64_MIN;
}

std::u16string tableTitle(uint16_t tableId)
{
    std::u16string title = u"第";
    // Ids are zero-based and the title is one-based, so id 0 gives "第1桌". The digits are ASCII, so
    // widening each char is exact.
    for (char c : std::to_string(unsigned(tableId) + 1)) title += char16_t(c);
    return title + u"桌";
}

bool retitle(std::u16string& title, uint16_t tableId)
{
    std::u16string wanted = tableTitle(tableId);
    if (wanted == title) return false;
    title = std::move(wanted);
    return true;
}

bool claimsTouch(bool visible, float windowX, float uiScale)
{
    // The scale test keeps the division away from zero or negative scales.
    return visible && uiScale > 0 && windowX / uiScale > 100;
}

CommandState idleCommands(bool seatedHere, uint16_t roomKind, uint8_t mode)
{
    CommandState s;
    // Onlookers in room kinds 1 and 2 chat on channel 3; everyone else uses channel 1.
    s.chatChannel = !seatedHere && (roomKind == 1 || roomKind == 2) ? 3 : 1;
    s.start = {true, seatedHere};
    s.stepBack = {false, false};
    s.submit = {false, false};
    s.lock = {true, seatedHere};
    s.playButton = {seatedHere, true};
    // Modes 1, 4, 6 and 7 have no bet button; in other modes only onlookers see it.
    const bool betMode = mode != 1 && mode != 4 && mode != 6 && mode != 7;
    s.betButton = {!seatedHere && betMode, true};
    return s;
}

void applyStepBack(CommandState& state, bool seatedHere, bool stepBack)
{
    // Onlookers see Undo greyed out and never see step back.
    if (!seatedHere) {
        state.undo = {true, false};
        state.stepBack = {false, false};
        return;
    }
    // A seated player sees exactly one of Undo and step back, and the one shown is enabled.
    state.undo = {!stepBack, !stepBack};
    state.stepBack = {stepBack, stepBack};
}

} // namespace tablescreen
