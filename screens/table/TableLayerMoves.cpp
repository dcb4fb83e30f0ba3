// The window's side of the moves and clocks: the board operations go to the
// board widget (once the screen has made it), the clock area and the status
// marks are made here on first use.

#include "screens/table/TableLayer.h"

#include "common/DesignSpace.h"
#include "common/ItemManager.h"
#include "common/SoundPlayer.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/actions/Repeat.h"
#include "engine/2d/actions/ScaleTo.h"
#include "engine/2d/actions/Sequence.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILoadingBar.h"
#include "game/board/ChessBoard.h"
#include "screens/table/TableBoardDrawing.h"
#include "screens/table/TableClocks.h"
#include "widgets/AwardPanel.h"

#include <cstring>

using namespace cocos2d;

void TableLayer::setBoardWidget(ChessBoard* board)
{
    // Only the window's board draws the game.
    if (_board) _board->model().setCellSource(nullptr);
    _board = board;
    if (!_board) return;
    _board->controller = this;
    _board->model().setCellSource(&_model->gameModel());
}

void TableLayer::playSound(uint16_t index)
{
    playSoundEffect(index);
}
