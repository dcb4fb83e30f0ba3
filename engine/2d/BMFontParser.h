#pragma once
// Reader of AngelCode bitmap-font descriptions in their text form ("info",
// "common", "page", "chars", "char", "kernings", "kerning" lines). Anything
// malformed is refused as a whole with a reason; nothing is trusted.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace cocos2d {

struct BMFontChar {
    int x = 0, y = 0, width = 0, height = 0; // box in its page
    int xOffset = 0, yOffset = 0; // from the pen and the line's top
    int xAdvance = 0;
    int page = 0;
};

struct BMFontData {
    int size = 0; // "info size", informational
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0; // page size the file claims, 0 when not given
    int scaleH = 0;
    std::vector<std::string> pages; // file names relative to the .fnt, by page id
    std::unordered_map<char32_t, BMFontChar> chars;
    std::unordered_map<uint64_t, int> kernings; // (first << 32 | second) -> amount

    static uint64_t kerningKey(char32_t first, char32_t second) { return (uint64_t(first) << 32) | second; }
};

class BMFontParser {
public:
    static constexpr size_t kMaxFileSize = 4 * 1024 * 1024;
    static constexpr int kMaxPages = 16;
    static constexpr int kMaxCoordinate = 16384;

    // True with `out` filled when the text is a complete, consistent font.
    static bool parse(const char* text, size_t size, BMFontData& out, std::string* error = nullptr);
};

} // namespace cocos2d
