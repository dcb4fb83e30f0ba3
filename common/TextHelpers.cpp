/*
 * Thin wrappers over the engine's UTF-8/UTF-16 converters, plus decimal formatting of integers
 * through a string stream. The char16_t pointer overload builds a u16string and hands it to the
 * string overload.
 */
#include "common/TextHelpers.h"

#include "engine/base/StringUtils.h"

#include <sstream>

std::string toUtf8String(const char16_t* text)
{
    if (!text || !*text) return {};
    return toUtf8String(std::u16string(text));
}

std::string toUtf8String(const std::u16string& text)
{
    // Whatever the converter produced is kept, even after a malformed unit.
    std::string out;
    cocos2d::StringUtils::UTF16ToUTF8(text, out);
    return out;
}

std::u16string toWideString(const std::string& utf8)
{
    std::u16string out;
    cocos2d::StringUtils::UTF8ToUTF16(utf8, out);
    return out;
}

std::string intToString(int32_t value)
{
    std::ostringstream stream;
    stream << value;
    if (stream.fail()) return "conversion error";
    return stream.str();
}

std::u16string int64ToWideString(int64_t value)
{
    std::ostringstream stream;
    stream << value;
    if (stream.fail()) return u"conversion error";
    const std::string digits = stream.str();
    // Digits and '-' are ASCII, so widening each byte to one char16_t unit gives the same text:
    // -42 becomes u"-42".
    return std::u16string(digits.begin(), digits.end());
}
