#pragma once
// Checked reads of a table message's payload. Every field a handler takes
// from the server goes through here: a read past the payload, a point off
// the board, a chair or a side out of range makes the handler refuse the
// message (which closes the window) instead of touching a board or a list.

#include "common/PayloadReader.h"
#include "game/rules/BoardDefs.h"

#include <cstddef>
#include <cstdint>

// The payload reader with the table's own checks.
class TablePayload : public PayloadReader {
public:
    static constexpr uint16_t kNoChair = 0xFFFF;

    using PayloadReader::PayloadReader;

    // The table id every table message starts with.
    bool tableId(uint16_t& value) const { return u16(0, value); }

    // A board point (x and y below 15).
    bool point(size_t offset, uint8_t& x, uint8_t& y) const
    {
        return u8(offset, x) && u8(offset + 1, y) && onBoard(x, y);
    }
    // A chair below 4, or 0xFFFF where "none" is allowed.
    bool chair(size_t offset, uint16_t& value, bool noneAllowed) const
    {
        return u16(offset, value) && isChair(value, noneAllowed);
    }
    // A side: 0 or 1.
    bool side(size_t offset, uint8_t& value) const { return u8(offset, value) && isSide(value); }

    static bool isChair(uint16_t chair, bool noneAllowed) { return chair < 4 || (noneAllowed && chair == kNoChair); }
    static bool isSide(unsigned side) { return side <= 1; }
};
