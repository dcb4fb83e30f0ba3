// Arbitrary bytes through UTF-8 -> UTF-16 -> UTF-8: never a crash, and text
// that converts cleanly comes back byte for byte.
#include "engine/base/StringUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string utf8(reinterpret_cast<const char*>(data), size);
    std::u16string utf16;
    bool ok = cocos2d::StringUtils::UTF8ToUTF16(utf8, utf16);
    std::string back;
    bool backOk = cocos2d::StringUtils::UTF16ToUTF8(utf16, back);
    if (!backOk) std::abort(); // whatever UTF8ToUTF16 produced is valid UTF-16
    if (ok && back != utf8) std::abort();
    if (!ok && utf8.compare(0, back.size(), back) != 0) std::abort(); // partial output is a prefix

    // The same bytes read as UTF-16 code units.
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i + 1 < size; i += 2) units[i / 2] = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    std::string fromUnits;
    cocos2d::StringUtils::UTF16ToUTF8(units, fromUnits);
    cocos2d::StringUtils::getCharacterCountInUTF8String(utf8);
    return 0;
}
