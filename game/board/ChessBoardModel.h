#pragma once
// What the board view shows and accepts, kept apart from its nodes: the main
// and trial boards, the counters, the geometry of the 720 x 720 board
// (scaled by `scale`), the hit test, the click mask and the per-cell drawing
// decisions. Board space has its origin at the board's bottom-left corner.
// The main board's cells are read from the cell source: the model's own
// `cells` unless an owner hands in the game it keeps.

#include "common/CDArray.h"
#include "game/board/IBoardCells.h"
#include "game/rules/BoardDefs.h"

#include <cstdint>
#include <string>

struct BoardPoint {
    float x = 0;
    float y = 0;
};

// Centres of the confirm buttons, in board space.
struct ConfirmButtonPlaces {
    BoardPoint cancel;
    BoardPoint ok;
};

// What one cell of the shown board draws.
struct CellLook {
    enum Kind : uint8_t { kNothing, kLetter, kStone };
    Kind kind = kNothing;
    uint8_t colour = 0;
    // Stones: false for stones above the shown count; they keep hidden nodes.
    bool visible = false;
    // Stone 5 while the fifth-move alternatives stand in for it: hidden, and
    // no nodes are made for it.
    bool replacedByAlternatives = false;
    bool lastMove = false; // drawn with the last-move image
    std::string text; // the letter, or the move number ("" none)
};

class ChessBoardModel final : public IBoardCells {
public:
    using AlterationList = CDArray<tagAlterationInfo, const tagAlterationInfo&>;

    static constexpr float kBoardUnits = 720.f;
    static constexpr float kPitch = 45.f;
    static constexpr uint8_t kMaskEmptyOrLetter = 1;
    static constexpr uint8_t kMaskBlack = 2;
    static constexpr uint8_t kMaskWhite = 4;

    tagBoardCell cells[kBoardCells]; // the main board unless a cell source is handed in
    tagBoardCell trialCells[kBoardCells];
    AlterationList alterations;
    bool showAlterations = true;
    uint8_t moveCount = 0; // main stones numbered above it are hidden
    uint8_t trialCount = 0; // the same for the trial board; next trial stone is trialCount + 1
    int32_t numberBase = 0; // stones up to it carry no number and no last-move image
    uint8_t lastMoveX = kNoCell, lastMoveY = kNoCell;
    uint8_t clickMask = 0;
    uint8_t savedClickMask = 0;
    uint8_t hoverX = kNoCell, hoverY = kNoCell;
    bool trialMode = false;
    float scale = 1.f;

    // --- the main board's cells -----------------------------------------------
    // null: the model's own `cells`. A source outlives its use here or is
    // handed back as null first. With a source, the owner changes the cells
    // there; clear, setBoard and takeBackOne still edit only `cells`.
    void setCellSource(const IBoardCells* source) { _cellSource = source; }
    tagBoardCell boardCell(int index) const override { return cells[index]; }
    // Cell `index` of the main board as drawn.
    tagBoardCell mainCell(int index) const { return _cellSource ? _cellSource->boardCell(index) : cells[index]; }

    static bool isStone(uint8_t colour) { return colour >= 1 && colour <= 64; }
    static bool isLetter(uint8_t colour) { return colour >= kLetterFirst && colour <= kLetterLast; }

    // --- geometry ---------------------------------------------------------
    BoardPoint cellCentre(int x, int y) const;
    // (255, 255) unless the point lies strictly inside the half-pitch margin.
    void cellFromPoint(const BoardPoint& p, uint8_t& x, uint8_t& y) const;
    // Above or below the touch, shifted inwards near the left and right edges.
    ConfirmButtonPlaces confirmButtonPlaces(const BoardPoint& touch) const;
    // Lower-left and upper-right corners of the move region of n (1..5), centred on (7, 7).
    bool moveRegionRect(unsigned n, BoardPoint& from, BoardPoint& to) const;

    // --- input ------------------------------------------------------------
    bool canClick(uint8_t x, uint8_t y) const;

    // --- main board -------------------------------------------------------
    // Last move, cells, alternatives and moveCount back to a new board's;
    // trial state and numberBase stay.
    void clear();
    // CGameLogic's colour and number boards; moveCount stays.
    void setBoard(const uint8_t colours[kBoardCells], const uint8_t numbers[kBoardCells]);
    // False at a count of 0. Letters are not moves and stay.
    bool takeBackOne();
    // 1 or 2 when the main stone at (x, y) is part of five or more of its colour.
    uint8_t checkFive(uint8_t x, uint8_t y) const;

    // --- trial play -------------------------------------------------------
    // Copies the shown stones and the letters onto the trial board; the
    // click mask becomes 1 and the last move none.
    void enterTrial();
    // The mask to restore.
    uint8_t leaveTrial();
    // Drops trial stones numbered above trialCount (stones taken back).
    void dropTrialStonesAboveCount();
    // Places the next trial stone on an empty or lettered trial cell.
    bool placeTrialStone(uint8_t x, uint8_t y);
    // False at a count of 0.
    bool trialBackOne();

    // --- drawing decisions ----------------------------------------------------
    tagBoardCell shownCell(int index) const { return trialMode ? trialCells[index] : mainCell(index); }
    uint8_t shownCount() const { return trialMode ? trialCount : moveCount; }
    bool alternativesShown() const;
    CellLook cellLook(int x, int y) const;
    std::string numberText(uint8_t number) const;
    static std::string alternativeText(int index);
    static const char* stoneImage(uint8_t colour, bool lastMove);

private:
    const IBoardCells* _cellSource = nullptr;
};
