/*
 * Converts text between UTF-8, UTF-16 and UTF-32, formats printf-style strings, classifies code
 * points, and edits UTF-8 text one character at a time through StringUTF8. Every UTF-8 decode goes
 * through decodeUtf8, which checks the lead byte, the continuation bytes, overlong forms,
 * surrogates and the U+10FFFF ceiling. The encoders appendUtf8 and appendUtf16 are only handed
 * code points that have already passed those checks. Each converter builds its result in a local
 * string and moves it into the output at the end, so the output is replaced even when conversion
 * stops at a fault.
 */
#include "engine/base/StringUtils.h"

#include <cstdio>

namespace cocos2d {
namespace StringUtils {

namespace {

// Highest Unicode code point; anything above it is rejected both when decoding UTF-8 and when
// encoding UTF-32.
constexpr char32_t kMaxCodePoint = 0x10FFFF;

bool isSurrogate(char32_t c)
{
    // UTF-16 surrogate halves; they are not valid scalar values, so UTF-8 and UTF-32 input holding
    // them counts as malformed.
    return c >= 0xD800 && c <= 0xDFFF;
}

// Decodes one code point at text[pos]; advances pos. False on malformed input
// (pos then points past the offending lead byte).
bool decodeUtf8(const std::string& text, size_t& pos, char32_t& out)
{
    // Bytes are read as unsigned so the lead and continuation masks below work whether char is
    // signed or not.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    if (lead < 0x80) {
        out = lead;
        ++pos;
        return true;
    }
    int extra;
    char32_t cp;
    char32_t minimum;
    // The mask keeps the high bits that mark the length: 110xxxxx starts two bytes, 1110xxxx
    // three, 11110xxx four. The low bits seed the code point, and minimum is the smallest value
    // that length may encode.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        // A continuation byte (10xxxxxx) or any byte from F8 up cannot start a sequence.
        ++pos;
        return false;
    }
    // The last byte of the sequence sits at pos + extra, so that index must lie inside the text; a
    // two-byte lead in the final position gives pos + 1 == size and is rejected.
    if (pos + static_cast<size_t>(extra) >= text.size()) { // truncated sequence
        ++pos;
        return false;
    }
    for (int i = 1; i <= extra; ++i) {
        unsigned char b = byte(pos + static_cast<size_t>(i));
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return false;
        }
        // Each continuation byte adds six bits; e.g. C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms fail the minimum check: C0 80 decodes to 0, which is below the two-byte
    // minimum of 0x80.
    if (cp < minimum || cp > kMaxCodePoint || isSurrogate(cp)) {
        ++pos;
        return false;
    }
    pos += static_cast<size_t>(extra) + 1;
    out = cp;
    return true;
}

// Emits the shortest UTF-8 form for the value; the callers in this file only pass values up to
// U+10FFFF.
void appendUtf8(char32_t cp, std::string& out)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Supplementary code points become a surrogate pair; e.g. U+1F600 minus 0x10000 is 0xF600, giving
// high 0xD800 + 0x3D = 0xD83D and low 0xDC00 + 0x200 = 0xDE00.
void appendUtf16(char32_t cp, std::u16string& out)
{
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

// Length is taken from the lead byte alone: continuation bytes are not checked, and an invalid
// lead counts as one byte.
size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

// Decodes utf8 up to its first bad sequence, handing each code point to
// append; out gets what was decoded even when the text is bad.
template <class Text, class Append>
bool decodeUtf8Into(const std::string& utf8, Text& out, Append append)
{
    // Decoding into a local keeps the caller's string untouched until the single move at the end.
    Text result;
    // One code unit per input byte is an upper bound for both UTF-16 and UTF-32 output.
    result.reserve(utf8.size());
    size_t pos = 0;
    bool ok = true;
    while (pos < utf8.size()) {
        char32_t cp;
        if (!decodeUtf8(utf8, pos, cp)) {
            ok = false;
            break;
        }
        append(cp, result);
    }
    out = std::move(result);
    return ok;
}

} // namespace

bool UTF8ToUTF16(const std::string& utf8, std::u16string& outUtf16)
{
    return decodeUtf8Into(utf8, outUtf16, [](char32_t cp, std::u16string& out) { appendUtf16(cp, out); });
}

bool UTF16ToUTF8(const std::u16string& utf16, std::string& outUtf8)
{
    std::string result;
    // Each UTF-16 unit yields at most three UTF-8 bytes; a surrogate pair is two units that yield
    // four.
    result.reserve(utf16.size() * 3);
    bool ok = true;
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t unit = utf16[i];
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A high surrogate must be followed directly by a low one; otherwise conversion stops
            // before the high surrogate.
            if (i + 1 >= utf16.size() || utf16[i + 1] < 0xDC00 || utf16[i + 1] > 0xDFFF) {
                ok = false;
                break;
            }
            char32_t low = utf16[++i];
            // Recombines the pair; e.g. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            // A low surrogate with no high surrogate before it is malformed.
            ok = false;
            break;
        }
        appendUtf8(unit, result);
    }
    outUtf8 = std::move(result);
    return ok;
}

bool UTF8ToUTF32(const std::string& utf8, std::u32string& outUtf32)
{
    return decodeUtf8Into(utf8, outUtf32, [](char32_t cp, std::u32string& out) { out += cp; });
}

bool UTF32ToUTF8(const std::u32string& utf32, std::string& outUtf8)
{
    std::string result;
    bool ok = true;
    for (char32_t cp : utf32) {
        if (cp > kMaxCodePoint || isSurrogate(cp)) {
            ok = false;
            break;
        }
        appendUtf8(cp, result);
    }
    outUtf8 = std::move(result);
    return ok;
}

long getCharacterCountInUTF8String(const std::string& utf8)
{
    long count = 0;
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp;
        decodeUtf8(utf8, pos, cp); // a bad byte advances by one and counts as one
        ++count;
    }
    return count;
}

std::string vformat(const char* fmt, va_list args)
{
    if (!fmt) return std::string();
    va_list copy;
    va_copy(copy, args);
    // vsnprintf with a null buffer returns the length it would write. Because the call consumes
    // its va_list, the count runs on a copy, and args stays usable for the real write.
    int needed = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    // A negative result signals an encoding error and zero means empty output; both return an
    // empty string.
    if (needed <= 0) return std::string();
    // One extra byte holds the terminating nul that vsnprintf always writes; the resize below
    // drops it again.
    std::string out(static_cast<size_t>(needed) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, args);
    out.resize(static_cast<size_t>(needed));
    return out;
}

std::string format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string out = vformat(fmt, args);
    va_end(args);
    return out;
}

// Covers tab through carriage return, space, next line, no-break space, the U+2000 to U+200A
// spaces, the line and paragraph separators, and the narrow, medium and ideographic spaces.
bool isUnicodeSpace(char32_t ch)
{
    return (ch >= 0x0009 && ch <= 0x000D) || ch == 0x0020 || ch == 0x0085 || ch == 0x00A0 || ch == 0x1680 ||
        (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029 || ch == 0x202F || ch == 0x205F || ch == 0x3000;
}

// U+3000 falls in the CJK punctuation range, so the ideographic space counts as CJK here as well
// as a space in isUnicodeSpace.
bool isCJKUnicode(char32_t ch)
{
    return (ch >= 0x4E00 && ch <= 0x9FFF) // unified ideographs
        || (ch >= 0x3400 && ch <= 0x4DBF) // extension A
        || (ch >= 0x20000 && ch <= 0x2FA1F) // extensions B.. and compatibility supplement
        || (ch >= 0xF900 && ch <= 0xFAFF) // compatibility ideographs
        || (ch >= 0x2E80 && ch <= 0x2FDF) // radicals
        || (ch >= 0x3000 && ch <= 0x303F) // CJK punctuation
        || (ch >= 0x3040 && ch <= 0x30FF) // kana
        || (ch >= 0x31F0 && ch <= 0x31FF) // kana extension
        || (ch >= 0x3100 && ch <= 0x312F) // bopomofo
        || (ch >= 0xAC00 && ch <= 0xD7AF) // hangul syllables
        || (ch >= 0x1100 && ch <= 0x11FF) // hangul jamo
        || (ch >= 0x3130 && ch <= 0x318F) // hangul compatibility jamo
        || (ch >= 0xFF00 && ch <= 0xFFEF); // full-width forms
}

// ------------------------------------------------------------ StringUTF8

void StringUTF8::replace(const std::string& text)
{
    _str.clear();
    size_t pos = 0;
    while (pos < text.size()) {
        size_t len = sequenceLength(static_cast<unsigned char>(text[pos]));
        // A sequence cut off at the end of the text becomes one shorter character holding only the
        // remaining bytes.
        if (pos + len > text.size()) len = text.size() - pos;
        _str.push_back(CharUTF8{text.substr(pos, len)});
        pos += len;
    }
}

std::string StringUTF8::getAsCharSequence() const
{
    return getAsCharSequence(0, _str.size());
}

std::string StringUTF8::getAsCharSequence(std::size_t pos, std::size_t len) const
{
    std::string out;
    // A pos past the end yields an empty string, and len is clipped to what remains; e.g. pos 2
    // and len 10 on five characters returns characters 2 to 4.
    for (std::size_t i = pos; i < _str.size() && i - pos < len; ++i) out += _str[i]._char;
    return out;
}

bool StringUTF8::deleteChar(std::size_t pos)
{
    if (pos >= _str.size()) return false;
    _str.erase(_str.begin() + static_cast<std::ptrdiff_t>(pos));
    return true;
}

bool StringUTF8::insert(std::size_t pos, const std::string& insertStr)
{
    if (pos > _str.size()) return false;
    // insertStr is split into characters the same way replace splits text before being spliced in;
    // an empty insertStr inserts nothing but still returns true.
    StringUTF8 piece(insertStr);
    _str.insert(_str.begin() + static_cast<std::ptrdiff_t>(pos), piece._str.begin(), piece._str.end());
    return true;
}

} // namespace StringUtils
} // namespace cocos2d
