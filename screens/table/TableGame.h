#pragma once
// The game of one table: the moves and marks (CGameLogic), how many of them
// the board shows, the board drawn from them and the review toolbar's steps.
// It draws through the board role; the table model tells the rest. The
// board widget reads its stones and letters here (the cell source), so the
// table's board is held once.

#include "game/board/IBoardCells.h"
#include "game/rules/CGameLogic.h"
#include "screens/table/TableClocks.h"

#include <cstddef>
#include <cstdint>

class ITableBoardView;
class ITableWindowView;

class TableGame final : public IBoardCells {
public:
    // The board drawn and the review sounds.
    TableGame(ITableBoardView& board, ITableWindowView& window) : _board(board), _window(window) {}
    TableGame(const TableGame&) = delete;
    TableGame& operator=(const TableGame&) = delete;

    // The most moves (stones and passes) a game holds: the move number is a byte.
    static constexpr uint16_t kMaxMoves = 255;

    CGameLogic& logic() { return _logic; }
    const CGameLogic& logic() const { return _logic; }
    uint8_t shownMoves() const { return _shownMoves; }
    void setShownMoves(uint8_t count) { _shownMoves = count; }

    // The board the screen draws: the game's cells, its last stone and
    // `shown` moves shown.
    TableBoardCells cells(uint8_t shown) const;
    // The game's cell as the board draws it; letters are numbered 255, as a
    // move list numbers them.
    tagBoardCell boardCell(int index) const override;
    // A move list of `count` records {x, y, colour}, checked whole: false
    // leaves the game as it was. Taken, the game holds its moves (and keeps
    // its fifth-move offers), `cells` the board to draw and every move is shown.
    bool replay(const uint8_t* records, size_t count, TableBoardCells& cells);

    // Whether the stones of an opening message go on empty, distinct cells
    // without passing the most moves.
    bool stonesFit(const tagStoneInfo* stones, size_t count) const;

    // The review toolbar: the shown count a step gives, or -1 when the step
    // changes nothing.
    int reviewBackFive() const;
    int reviewBack() const;
    int reviewForward() const;
    int reviewForwardFive() const;
    int reviewLast() const;
    // The review toolbar's buttons: the board shows the step's count; in
    // trial play only back acts, taking back the last trial stone. Back five
    // does nothing while `openingHolds` (the own opening step is waiting).
    void viewFirst();
    void viewBackFive(bool openingHolds);
    void viewBack();
    void viewForward();
    void viewForwardFive();
    void viewLast();
    // The shown count, told to the board.
    void showMoves(uint8_t count);
    // The board redrawn from the game with `shown` moves shown.
    void rebuildBoard(uint8_t shown);
    // The colour of `chair` (black when it is `blackSide`) has a stone down.
    bool ownColourHasStone(uint16_t chair, uint16_t blackSide) const;

private:
    bool hasOffers() const { return _logic.GetMarkList().GetSize() > 0; }

    ITableBoardView& _board;
    ITableWindowView& _window;
    CGameLogic _logic;
    uint8_t _shownMoves = 0;
};
