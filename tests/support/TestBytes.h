#pragma once
// Wire bytes written by hand in tests: little-endian fields of a given width,
// and bodies joined from parts.

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace qptest {

using Bytes = std::vector<uint8_t>;

// {value, width in bytes} pairs, each little-endian.
inline Bytes le(std::initializer_list<std::pair<uint32_t, int>> fields)
{
    Bytes bytes;
    for (const auto& [value, size] : fields)
        for (int i = 0; i < size; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
    return bytes;
}

inline Bytes operator+(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

} // namespace qptest
