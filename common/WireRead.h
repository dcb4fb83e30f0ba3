#pragma once
// Reads a field or a whole record out of received bytes. Fields of packed
// records sit at any offset, so they are copied out rather than read in
// place; the host is little-endian like the wire. Callers check the size
// before reading.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

template <typename T>
T readAt(const void* bytes, size_t offset = 0)
{
    static_assert(std::is_trivially_copyable<T>::value, "only plain records are copied out of bytes");
    T value;
    std::memcpy(&value, static_cast<const uint8_t*>(bytes) + offset, sizeof value);
    return value;
}
