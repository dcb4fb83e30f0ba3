#pragma once
// How a table window draws the model's board operations on a ChessBoard
// whose cell source is the table's game (the game holds the cells): a whole
// rebuilt board in one edit and one redraw, and one server stone.

#include <cstdint>

class ChessBoard;
struct TableBoardCells;

// The last-move point and the shown count of `cells` on a cleared board.
void drawTableBoardCells(ChessBoard& board, const TableBoardCells& cells);
// The stone the game holds at (x, y): last-move point and one redraw, then
// the click effect outside trial mode.
void placeTableStone(ChessBoard& board, uint8_t x, uint8_t y);
