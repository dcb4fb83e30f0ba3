#pragma once
// Checked reads of a table message's payload. Every field a handler takes
// from the server goes through here: a read past the payload, a point off
// the board, a chair or a side out of range makes the handler refuse the
// message (which closes the window) instead of touching a board or a list.

#include "common/BoundedText.h"
#include "game/rules/BoardDefs.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class TablePayload {
public:
    static constexpr uint16_t kNoChair = 0xFFFF;

    TablePayload(const uint8_t* bytes, size_t size) : _bytes(bytes), _size(bytes ? size : 0) {}

    size_t size() const { return _size; }
    bool holds(size_t offset, size_t length) const { return offset <= _size && length <= _size - offset; }

    bool u8(size_t offset, uint8_t& value) const { return read(offset, &value, sizeof value); }
    bool u16(size_t offset, uint16_t& value) const { return read(offset, &value, sizeof value); }
    bool u32(size_t offset, uint32_t& value) const { return read(offset, &value, sizeof value); }
    bool i32(size_t offset, int32_t& value) const { return read(offset, &value, sizeof value); }
    // A fixed UTF-16 field of `units` units; a field filled to the brim has no NUL.
    bool text(size_t offset, size_t units, std::u16string& value) const
    {
        if (!holds(offset, units * sizeof(char16_t))) return false;
        value = boundedText(_bytes + offset, units);
        return true;
    }
    // The table id every table message starts with.
    bool tableId(uint16_t& value) const { return u16(0, value); }
    template <typename Record>
    bool record(size_t offset, Record& value) const
    {
        return read(offset, &value, sizeof value);
    }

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

private:
    bool read(size_t offset, void* out, size_t length) const
    {
        if (!holds(offset, length)) return false;
        std::memcpy(out, _bytes + offset, length);
        return true;
    }

    const uint8_t* _bytes;
    size_t _size;
};
