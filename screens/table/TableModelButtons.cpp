// The commentary bar of a lecture or a free game on the table model.

#include "screens/table/TableButtons.h"
#include "screens/table/TableCatalogue.h"
#include "screens/table/TableModel.h"

namespace {
// Drives the commentary bar of the lecture, live and puzzle modes. It decides whether the bar may
// act, sets the placement box together with the colour it implies from the game's move count, and
// sends the step-back request through the table's framing.
constexpr uint16_t kCommentaryStepBackSub = 13;
}

bool TableModel::commentaryBarActs() const
{
    const uint8_t mode = _rules.gameMode;
    if (mode != kModeLive && mode != kModePuzzle && mode != kModeLecture) return false;
    // A looker-on acts only while the lecture lets guests place.
    return !isLookerOn() || _lectureGuestPlacing;
}

bool TableModel::setPlacementMode(uint8_t mode)
{
    const uint8_t game = _rules.gameMode;
    if (mode > 3 || (game != kModeLive && game != kModePuzzle && game != kModeLecture)) return false;
    _placementMode = mode;
    _nextColour = tablebuttons::placementNextColour(mode, _game.logic().GetMoveCount());
    return true;
}

bool TableModel::sendCommentaryStepBack(uint8_t move)
{
    // The second byte is always 1, so the request goes out as two bytes.
    const uint8_t data[2] = {move, 1};
    return sendTableMessage(tableclass::kGame, kCommentaryStepBackSub, data, sizeof data);
}
