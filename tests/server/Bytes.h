#pragma once
// Byte strings for scripted messages.

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// "0a 0B-ff" -> {0x0a, 0x0b, 0xff}: pairs of hex digits, blanks and dashes
// between pairs ignored. False on anything else.
bool parseHex(const std::string& text, Bytes& out);
std::string toHex(const Bytes& bytes, size_t maxBytes = 64);
