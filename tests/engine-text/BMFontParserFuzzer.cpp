// Feeds arbitrary bytes to the .fnt reader: it must refuse or accept, never crash.
#include "engine/2d/BMFontParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cocos2d::BMFontData font;
    std::string error;
    if (cocos2d::BMFontParser::parse(reinterpret_cast<const char*>(data), size, font, &error)) {
        // Accepted fonts keep every char on an existing page.
        for (const auto& entry : font.chars) {
            if (entry.second.page < 0 || size_t(entry.second.page) >= font.pages.size()) __builtin_trap();
        }
    }
    return 0;
}
