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

// A message body as dumps may show it: the password digest of a room logon
// (main 1 sub 1, bytes 13-78) is a password-equivalent credential and
// becomes "**" in the hex; other messages pass unchanged.
std::string dumpHex(uint16_t mainCommand, uint16_t subCommand, const Bytes& bytes, size_t maxBytes = 64);
