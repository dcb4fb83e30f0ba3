/*
 * Turns a password into hex text and back. Each character becomes a 16-bit key word followed by
 * the character XORed with that word, four hex digits each, so the key travels with the text. The
 * first key word is the length, which tells unscrambling how many characters to read. Padding
 * characters are random noise.
 */
#include "common/PasswordScrambler.h"

#include <cstdint>
#include <random>

namespace {

constexpr int kMaxScrambleLength = 56;
constexpr int kMaxUnscrambleLength = 32;

// A generator of its own: reseeding the process-wide rand() here would
// disturb everyone else who draws from it.
uint16_t randomWord()
{
    static std::mt19937 generator{std::random_device{}()};
    return uint16_t(generator() % 65535);
}

void putHex4(char16_t* out, uint16_t value)
{
    static const char kHex[] = "0123456789ABCDEF";
    for (int i = 0; i < 4; ++i) {
        out[i] = char16_t(kHex[(value >> (12 - 4 * i)) & 15]);
    }
}

bool readHex4(const char16_t* in, uint16_t& value)
{
    value = 0;
    for (int i = 0; i < 4; ++i) {
        const char16_t c = in[i];
        int digit;
        if (c >= u'0' && c <= u'9') {
            digit = c - u'0';
        } else if (c >= u'A' && c <= u'F') {
            digit = c - u'A' + 10;
        } else if (c >= u'a' && c <= u'f') {
            digit = c - u'a' + 10;
        } else {
            return false;
        }
        value = uint16_t(value << 4 | digit);
    }
    return true;
}

// Counts units but stops once past the limit, so a result above the limit means the text is too
// long without scanning the rest.
size_t lengthOf(const char16_t* text, size_t limit)
{
    size_t n = 0;
    while (text[n] && n <= limit) {
        ++n;
    }
    return n;
}

} // namespace

bool scrambleString(const char16_t* text, char16_t* out)
{
    const size_t len = text ? lengthOf(text, kMaxScrambleLength) : 0;
    if (len > size_t(kMaxScrambleLength)) {
        return false;
    }
    uint16_t key[8];
    // Example: "ab" gives key[0] = 2, so its output starts with the digits 0002; the other seven
    // key words are random and repeat every eight characters.
    key[0] = uint16_t(len);
    for (int i = 1; i < 8; ++i) {
        key[i] = randomWord();
    }
    // Rounds up to whole groups of eight: 2 characters pad to 8 and yield 64 digits, and 56 stay
    // 56 and yield 448.
    const size_t padded = (len + 7) / 8 * 8;
    char16_t* p = out;
    for (size_t i = 0; i < padded; ++i) {
        const uint16_t a = key[i % 8];
        const uint16_t b = uint16_t(a ^ (i < len ? uint16_t(text[i]) : randomWord()));
        putHex4(p, a);
        putHex4(p + 4, b);
        p += 8;
    }
    *p = 0;
    return true;
}

bool unscrambleString(const char16_t* scrambled, char16_t* out)
{
    out[0] = 0;
    if (!scrambled) {
        return false;
    }
    // Longest accepted input: 32 characters, 8 digits each.
    const size_t maxDigits = size_t(kMaxUnscrambleLength) * 8;
    const size_t m = lengthOf(scrambled, maxDigits);
    if (m < 64 || m > maxDigits) {
        return false;
    }
    uint16_t count;
    if (!readHex4(scrambled, count)) {
        return false;
    }
    // The digit count must match the padded length of the stated count; for example, a count of 9
    // needs 128 digits.
    if (count > kMaxUnscrambleLength || m != 64 * ((size_t(count) + 7) / 8)) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        uint16_t a, b;
        if (!readHex4(scrambled + 8 * i, a) || !readHex4(scrambled + 8 * i + 4, b)) {
            out[0] = 0;
            return false;
        }
        out[i] = char16_t(a ^ b);
    }
    out[count] = 0;
    return true;
}
