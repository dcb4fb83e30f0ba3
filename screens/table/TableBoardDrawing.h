#pragma once
// How a table window draws the model's board operations on a ChessBoard:
// a whole rebuilt board in one edit and one redraw, and one server stone.

#include <cstdint>

class ChessBoard;
struct TableBoardCells;

void drawTableBoardCells(ChessBoard& board, const TableBoardCells& cells);
// Cell, last-move point and one redraw, then the click effect outside trial mode.
void placeTableStone(ChessBoard& board, uint8_t x, uint8_t y, uint8_t colour, uint8_t number);
