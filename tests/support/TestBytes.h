#pragma once
// Wire bytes written by hand in tests: little-endian fields of a given width,
// bodies joined from parts, and the bytes of a file.

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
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

// Every byte of the file; none when it cannot be read.
inline Bytes fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

} // namespace qptest
