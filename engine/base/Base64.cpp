/*
 * Converts bytes to base64 text using the standard alphabet and '=' padding, and back again.
 */
#include "engine/base/Base64.h"

namespace cocos2d {
namespace base64 {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    // Any other character, '=' included, gives -1, which decode skips.
    return -1;
}

} // namespace

std::string encode(const std::string& bytes)
{
    std::string out;
    // Four characters for every started group of three bytes; e.g. 4 bytes reserve 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Each full group of three bytes packs into 24 bits and becomes four 6-bit characters.
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned int v = (static_cast<unsigned char>(bytes[i]) << 16) |
            (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    // One trailing byte gives two characters and "=="; two bytes give three characters and "=";
    // e.g. "M" encodes as "TQ==".
    if (rest) {
        unsigned int v = static_cast<unsigned int>(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2) v |= static_cast<unsigned int>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string decode(const std::string& text)
{
    std::string out;
    out.reserve(text.size() / 4 * 3);
    unsigned int acc = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=') break;
        int v = sextet(c);
        if (v < 0) continue;
        // Each character adds six bits, and a byte is emitted once eight are available. The 24-bit
        // mask keeps the accumulator bounded, and bits left over at the end are dropped.
        acc = ((acc << 6) | static_cast<unsigned int>(v)) & 0xFFFFFF;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    return out;
}

} // namespace base64
} // namespace cocos2d
