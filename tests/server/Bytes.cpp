/*
 * Converts between hex text and byte vectors for scripted messages, and renders message bodies for
 * dumps. parseHex turns scripted text into Bytes. toHex goes the other way, cut off at maxBytes,
 * and dumpHex builds on its output to overwrite the credential bytes of three kinds of request.
 */
#include "tests/server/Bytes.h"

namespace {

// Maps one hex digit of either case to 0-15; any other character gives -1, which parseHex treats
// as a failure.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

bool parseHex(const std::string& text, Bytes& out)
{
    // Cleared first, so on failure out still holds the bytes parsed before the bad pair.
    out.clear();
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '-') {
            ++i;
            continue;
        }
        // A lone trailing digit, as in "0a f", fails here instead of reading past the end. A
        // separator inside a pair, as in "0 a", fails below because a blank has no hex value.
        if (i + 1 >= text.size()) {
            return false;
        }
        const int high = hexValue(c);
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        // For example, "3f" gives 3 * 16 + 15 = 63.
        out.push_back(uint8_t(high * 16 + low));
        i += 2;
    }
    return true;
}

std::string toHex(const Bytes& bytes, size_t maxBytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    // Two lowercase digits per byte, high nibble first, so 0xA5 becomes "a5".
    for (size_t i = 0; i < bytes.size() && i < maxBytes; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    if (bytes.size() > maxBytes) {
        text += "...";
    }
    return text;
}

std::string dumpHex(uint16_t mainCommand, uint16_t subCommand, const Bytes& bytes, size_t maxBytes)
{
    std::string text = toHex(bytes, maxBytes);
    // [first, last] bytes of a secret: the logon digest, and the table
    // password of a watch, seat or set-password request.
    size_t first = 0, last = 0;
    if (mainCommand == 1 && subCommand == 1) {
        first = 13, last = 78;
    } else if (mainCommand == 3 && (subCommand == 2 || subCommand == 4)) {
        first = 4, last = 69;
    } else if (mainCommand == 3 && subCommand == 11) {
        first = 2, last = 67;
    }
    // Byte i sits at text offset i * 2 because toHex writes exactly two characters per byte, with
    // any "..." after them. Bytes past maxBytes are not in the text, so masking stops there; last
    // == 0 means no range applies.
    for (size_t i = first; last != 0 && i <= last && i < bytes.size() && i < maxBytes; ++i)
        text.replace(i * 2, 2, "**");
    return text;
}
