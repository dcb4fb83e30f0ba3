#pragma once
// Checked reads of a received message's payload, for every session and the
// table: a read past the end (or of a missing payload) fails and leaves the
// value as it was, so a handler refuses the message instead of reading
// beyond it. Fields are copied out: packed records put them at any offset.

#include "common/BoundedText.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

class PayloadReader {
public:
    PayloadReader(const uint8_t* bytes, size_t size) : _bytes(bytes), _size(bytes ? size : 0) {}

    size_t size() const { return _size; }
    bool holds(size_t offset, size_t length) const { return offset <= _size && length <= _size - offset; }

    bool u8(size_t offset, uint8_t& value) const { return record(offset, value); }
    bool u16(size_t offset, uint16_t& value) const { return record(offset, value); }
    bool u32(size_t offset, uint32_t& value) const { return record(offset, value); }
    bool i32(size_t offset, int32_t& value) const { return record(offset, value); }
    template <typename Record>
    bool record(size_t offset, Record& value) const
    {
        static_assert(std::is_trivially_copyable<Record>::value, "only plain records are copied out of bytes");
        if (!holds(offset, sizeof value)) return false;
        std::memcpy(&value, _bytes + offset, sizeof value);
        return true;
    }
    // A fixed UTF-16 field of `units` units; a field filled to the brim has no NUL.
    bool text(size_t offset, size_t units, std::u16string& value) const
    {
        if (units > _size / sizeof(char16_t) || !holds(offset, units * sizeof(char16_t))) return false;
        value = boundedText(_bytes + offset, units);
        return true;
    }

private:
    const uint8_t* _bytes;
    size_t _size;
};
