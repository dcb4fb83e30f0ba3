/*
 * Walks and fills the item list a DataDescriptorBuffer points at, one 4-byte {size, type} word
 * plus its payload at a time, with reading and writing advancing the same 16-bit cursor.
 */
#include "common/DataDescriptorBuffer.h"

#include <cstring>

const uint8_t* DataDescriptorBuffer::readNext(uint32_t& header)
{
    header = 0;
    // An item header cut by the limit is no item.
    if (!_list || uint32_t(_position) + 4 > _limit) return nullptr;
    uint32_t word;
    std::memcpy(&word, _list + _position, sizeof word);
    const uint32_t size = itemSize(word);
    // With position 10, size 20 and limit 32, the sum is 34, which is over 32, so the item is
    // refused and the cursor stays at 10.
    if (uint32_t(_position) + size + 4 > _limit) return nullptr;
    header = word;
    const uint8_t* bytes = size ? _list + _position + 4 : nullptr;
    _position = uint16_t(_position + size + 4);
    return bytes;
}

bool DataDescriptorBuffer::append(const void* data, uint16_t size, uint16_t type)
{
    if (!_writable || uint32_t(_position) + 4 + size > _limit || (size && !data)) return false;
    const uint32_t word = uint32_t(size) | (uint32_t(type) << 16);
    std::memcpy(_writable + _position, &word, sizeof word);
    if (size) std::memcpy(_writable + _position + 4, data, size);
    _position = uint16_t(_position + size + 4);
    return true;
}
