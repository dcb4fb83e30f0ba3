// The puzzle event's play screen seen from the other panels: the tournaments'
// puzzle card leaves it, so the event panel shows its own page again.

#include "features/institute/PuzzleMatchBoard.h"
#include "features/institute/PuzzleMatchPanel.h"
#include "screens/plaza/PlazaLayer.h"

void PlazaLayer::hidePuzzleEventBoard()
{
    PuzzleMatchBoard* board = _puzzleMatchPanel ? _puzzleMatchPanel->getEventBoard() : nullptr;
    if (board) board->show(false);
}
