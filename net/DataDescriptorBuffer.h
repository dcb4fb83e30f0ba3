#pragma once
// Reading cursor over a DataDescriptor list: items of {u16 size, u16 type}
// followed by size bytes, back to back; type 0 ends the list. An item that
// would run past the limit ends the list as well.

#include <cstdint>

class DataDescriptorBuffer {
public:
    DataDescriptorBuffer(const uint8_t* list, uint16_t limit) : _list(list), _limit(limit) {}

    // The next item's bytes (null when it has none) with its header in
    // `header` (size low 16 bits, type high 16 bits); header 0 and null at
    // the end of the list. The cursor stays put at the end.
    const uint8_t* readNext(uint32_t& header);

    uint16_t position() const { return _position; }

    static uint16_t itemSize(uint32_t header) { return uint16_t(header & 0xFFFF); }
    static uint16_t itemType(uint32_t header) { return uint16_t(header >> 16); }

private:
    const uint8_t* _list;
    uint16_t _limit;
    uint16_t _position = 0;
};
