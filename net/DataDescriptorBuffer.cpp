/*
 * Reads the item at the cursor, advancing only when header and body both fit under the limit;
 * position 0, size 6, limit 10 fits exactly and moves to 10.
 */
#include "net/DataDescriptorBuffer.h"

#include <cstring>

const uint8_t* DataDescriptorBuffer::readNext(uint32_t& header)
{
    header = 0;
    // An item header cut by the limit is no item.
    if (!_list || uint32_t(_position) + 4 > _limit) return nullptr;
    uint32_t word;
    std::memcpy(&word, _list + _position, sizeof word);
    const uint32_t size = itemSize(word);
    if (uint32_t(_position) + size + 4 > _limit) return nullptr;
    header = word;
    const uint8_t* bytes = size ? _list + _position + 4 : nullptr;
    _position = uint16_t(_position + size + 4);
    return bytes;
}
