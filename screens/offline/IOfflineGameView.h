#pragma once
// What the offline game's controller asks of the screen that shows it.

#include "common/GameResult.h"

#include <cstdint>
#include <string>

class IOfflineGameView {
public:
    virtual ~IOfflineGameView() = default;

    // Empty board, five line and forbidden mark hidden, start animation.
    virtual void startBoard() = 0;
    // A new stone with its move number, marked as the last move, with sound and click effect.
    virtual void drawStone(uint8_t x, uint8_t y, uint8_t colour, uint8_t number) = 0;
    virtual void takeBackStone(bool withSound) = 0;
    virtual void clearBoard() = 0;
    virtual void setClickMask(uint8_t mask) = 0;
    virtual void showFiveLine(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) = 0;
    virtual void showForbiddenPoint(uint8_t x, uint8_t y) = 0;
    // Status text and board caption (UTF-8).
    virtual void showTitle(const std::string& status, const std::string& caption) = 0;
    virtual void showResult(GameResult result) = 0;
    virtual void showToast(const std::u16string& text, float seconds) = 0;
    virtual void playSound(uint16_t index) = 0;
    // The screen goes away (back to whoever opened it).
    virtual void leaveScreen() = 0;
};
