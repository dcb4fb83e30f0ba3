/*
 * Adapts the model's board calls to the ChessBoard that the TableLayer holds. The widget is
 * fetched from the layer on every call, so each call does nothing until the screen has made it,
 * and several calls that take coordinates check them with onBoard first. Stone and cell calls only
 * redraw from the game's cells and never write a colour or number themselves.
 */
#pragma once
// The table window's board as its model drives it: every call goes to the
// board widget once the screen has made it, and does nothing before.

#include "screens/table/ITableBoardView.h"

class ChessBoard;
class TableLayer;

class TableBoardView final : public ITableBoardView {
public:
    explicit TableBoardView(const TableLayer& table) : _table(table) {}

    void boardClear() override;
    void boardPlaceStone(uint8_t x, uint8_t y, uint8_t colour, uint8_t number) override;
    void boardSetCell(uint8_t x, uint8_t y, uint8_t colour, uint8_t number) override;
    void boardRebuild(const TableBoardCells& cells) override;
    void boardSetMoveCount(uint8_t count) override;
    void boardSetClickMask(uint8_t mask) override;
    void boardSetTrialMode(bool on) override;
    bool boardInTrialMode() const override;
    void boardTrialBackOne() override;
    void boardHideMarks() override;
    void boardPlayStartAnimation(uint8_t mode) override;
    void boardHideOffers() override;
    void boardSetOffers(const tagAlterationInfo* points, size_t count) override;
    void boardShowFiveLine(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) override;
    void boardShowForbiddenPoint(uint8_t x, uint8_t y) override;
    void boardShowMoveRegion(uint8_t k) override;
    void boardShowOffers(bool shown) override;
    void boardSetLastMove(uint8_t x, uint8_t y) override;
    void boardShowClickEffect(uint8_t x, uint8_t y) override;
    void setCaption(const std::u16string& text) override;

private:
    ChessBoard* board() const;

    // Held by reference, so the layer must outlive this view.
    const TableLayer& _table;
};
