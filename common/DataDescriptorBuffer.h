#pragma once
// Cursor over a DataDescriptor list, the typed tail of several messages:
// items of {u16 size, u16 type} followed by size bytes, back to back; type 0
// ends the list. Reading stops at an item that would run past the limit;
// writing refuses one. Positions are computed in 32 bits, so no 16-bit wrap
// lets a huge item through. The buffer does not own its bytes.

#include <cstdint>

class DataDescriptorBuffer {
public:
    // Reading only: append refuses every item.
    DataDescriptorBuffer(const uint8_t* list, uint16_t limit) : _list(list), _limit(limit) {}
    // Reading and writing.
    DataDescriptorBuffer(uint8_t* list, uint16_t limit) : _list(list), _writable(list), _limit(limit) {}

    // The next item's bytes (null when it has none) with its header in
    // `header` (size low 16 bits, type high 16 bits); header 0 and null at
    // the end of the list, when fewer than 4 bytes are left, or on an item
    // that runs past the limit. The cursor stays put at the end.
    const uint8_t* readNext(uint32_t& header);

    // Writes {size, type, bytes} at the position and moves past it; false,
    // and nothing written, when the item would cross the limit.
    bool append(const void* data, uint16_t size, uint16_t type);

    uint16_t position() const { return _position; }
    uint16_t limit() const { return _limit; }

    static uint16_t itemSize(uint32_t header) { return uint16_t(header & 0xFFFF); }
    static uint16_t itemType(uint32_t header) { return uint16_t(header >> 16); }

private:
    const uint8_t* _list;
    uint8_t* _writable = nullptr;
    uint16_t _limit;
    uint16_t _position = 0;
};
