#pragma once
// Text helpers: UTF-8 <-> UTF-16 conversion on char16_t (wchar_t is 32-bit
// on Linux), printf-style formatting and Unicode classification.

#include <cstdarg>
#include <sstream>
#include <string>
#include <vector>

namespace cocos2d {
namespace StringUtils {

// Both conversions return false on malformed input and never crash; the
// output then holds what was converted before the fault (the caller may keep
// the partial text). Overlong forms, surrogates encoded in UTF-8 and values
// above U+10FFFF are malformed; so is a lone UTF-16 surrogate.
bool UTF8ToUTF16(const std::string& utf8, std::u16string& outUtf16);
bool UTF16ToUTF8(const std::u16string& utf16, std::string& outUtf8);
bool UTF8ToUTF32(const std::string& utf8, std::u32string& outUtf32);
bool UTF32ToUTF8(const std::u32string& utf32, std::string& outUtf8);

// Number of code points; malformed bytes count one each.
long getCharacterCountInUTF8String(const std::string& utf8);

std::string format(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
std::string vformat(const char* fmt, va_list args);

template <typename T>
std::string toString(T value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

bool isUnicodeSpace(char32_t ch);
bool isCJKUnicode(char32_t ch);

// A UTF-8 string split into characters (each one a UTF-8 sequence).
class StringUTF8 {
public:
    struct CharUTF8 {
        std::string _char;
        bool isASCII() const { return _char.size() == 1; }
    };
    using CharUTF8Store = std::vector<CharUTF8>;

    StringUTF8() = default;
    explicit StringUTF8(const std::string& text) { replace(text); }

    void replace(const std::string& text);
    std::size_t length() const { return _str.size(); }
    std::string getAsCharSequence() const;
    std::string getAsCharSequence(std::size_t pos, std::size_t len) const;
    bool deleteChar(std::size_t pos);
    bool insert(std::size_t pos, const std::string& insertStr);
    const CharUTF8Store& getString() const { return _str; }

private:
    CharUTF8Store _str;
};

} // namespace StringUtils
} // namespace cocos2d
