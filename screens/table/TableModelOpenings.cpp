// The opening procedures at the table: the opening states, the prompt line
// and region, the rule 4 choice and the placing of an opening stone.

#include "common/TableRuleBlock.h"
#include "common/TextHelpers.h"
#include "screens/table/ITableClock.h"
#include "screens/table/OpeningRecords.h"
#include "screens/table/OpeningRules.h"
#include "screens/table/TableModel.h"
#include "screens/table/TableMoveRecords.h"
#include "screens/table/TablePayload.h"
#include "screens/table/TableRecords.h"
#include "screens/table/TableViewRoles.h"

#include <algorithm>
#include <climits>

// ---- The rules' answers on the table's state ----

void TableModel::setOpeningState(uint16_t moveTotal)
{
    // Nothing is computed while no chair has the turn.
    if (_turnChair == kNone) return;
    // The turn chair's low bit picks the side. When the opening rules report true, the board
    // switches to click mask 2.
    if (_opening.setOpeningState(moveTotal, _turnChair & 1)) _views.board.boardSetClickMask(2);
}

bool TableModel::checkOpeningRegion(uint16_t moveTotal, uint8_t x, uint8_t y)
{
    // The opening rules fill the toast only when they refuse the cell, and only then is it shown.
    std::u16string toast;
    if (_opening.checkOpeningRegion(moveTotal, x, y, &toast)) return true;
    _views.dialogs.showToast(toast);
    return false;
}

void TableModel::showOpeningPrompt()
{
    // The region is cleared first, so an old region disappears even when no prompt follows.
    _views.board.boardShowMoveRegion(0);
    // Only the seated player on his own turn, outside a lecture, gets a prompt.
    if (_rules.gameMode == kModeLecture || isLookerOn() || _turnChair == kNone || _turnChair != getMyChairId()) return;
    const uint16_t total = _game.logic().GetMoveCount();
    // The prompt depends on the turn side's opening state and the current move total. Empty text
    // or region 0 shows nothing.
    const opening::Prompt prompt = _opening.prompt(_opening.state(_turnChair & 1), total);
    if (!prompt.text.empty()) _views.chat.addPromptLine(prompt.text);
    if (prompt.region != 0) _views.board.boardShowMoveRegion(prompt.region);
}

// The rule 4 choice shows its prompt, move region 5 and a question dialog. The dialog's answer is
// handled elsewhere.
bool TableModel::offerRule4Choice()
{
    _views.chat.addPromptLine(opening::kRule4ChoicePrompt);
    _views.board.boardShowMoveRegion(5);
    _views.dialogs.askOpeningChoice(opening::kRule4Question);
    return true;
}

// ---- Opening stones ----

bool TableModel::placeOpeningStone(uint8_t x, uint8_t y, uint8_t colour)
{
    // A move number of 0 from PlaceStone means the stone was not placed. The board and the view
    // are then left untouched.
    const uint16_t number = _game.logic().PlaceStone(x, y, colour);
    if (number == 0) return false;
    _views.board.boardPlaceStone(x, y, colour, uint8_t(number));
    _views.window.playSound(tablesound::kMove);
    // The view moves to the new stone's number, so the board shows it at once.
    _game.showMoves(uint8_t(number));
    return true;
}
