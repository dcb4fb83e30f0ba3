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
// (main 1 sub 1, bytes 13-78) is a password-equivalent credential and the
// table passwords of 3/2 and 3/4 (bytes 4-69) and 3/11 (bytes 2-67) are
// plain text; they become "**" in the hex. Other messages pass unchanged.
std::string dumpHex(uint16_t mainCommand, uint16_t subCommand, const Bytes& bytes, size_t maxBytes = 64);
