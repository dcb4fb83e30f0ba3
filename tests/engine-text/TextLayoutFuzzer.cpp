// Random texts through the glyph layout in every overflow mode and alignment,
// boxes and wrap widths of 0, 1 and ordinary sizes, with and without a rim,
// on a made-up font (uneven advances, blank and missing glyphs, kerning).
// The widths of a text's tails must be those of laying each tail out.
// Input: [mode][box width][box height][wrap width][text as UTF-16 LE units].
#include "engine/2d/Font.h"
#include "engine/2d/TextLayout.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

using namespace cocos2d;

namespace {

class MadeUpFont : public Font {
public:
    explicit MadeUpFont(int rim) : _rim(rim) {}

    const FontGlyph* glyph(char32_t ch) override
    {
        if (ch % 13 == 0) return nullptr;
        auto found = _glyphs.find(ch);
        if (found != _glyphs.end()) return &found->second;
        FontGlyph g;
        g.advance = float(ch % 23);
        const int ink = int(ch % 11);
        if (ink > 0 && ch % 7 != 0) {
            g.page = 0;
            g.width = float(ink + 2 * _rim);
            g.height = float(10 + 2 * _rim);
            g.offsetX = float(int(ch % 5) - 2 - _rim);
            g.offsetY = float(ch % 4);
        }
        return &_glyphs.emplace(ch, g).first->second;
    }
    float kerning(char32_t left, char32_t right) override
    {
        return (left ^ right) % 5 == 0 ? -float((left + right) % 3) : 0.f;
    }
    float lineHeight() const override { return float(20 + 2 * _rim); }
    int pageCount() const override { return 1; }
    Texture2D* pageTexture(int) override { return nullptr; }

private:
    int _rim;
    std::unordered_map<char32_t, FontGlyph> _glyphs;
};

float sizeFrom(uint8_t byte, float step)
{
    // 0 and 1 as often as ordinary sizes.
    if (byte % 3 == 0) return 0.f;
    if (byte % 3 == 1) return 1.f;
    return float(byte) * step;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A shrinking box lays the text out up to 40 times: inputs stay short.
    if (size < 4 || size > 4096) return 0;
    static MadeUpFont fill(0), ring(1);

    TextLayoutParams params;
    const uint8_t mode = data[0];
    params.overflow = LabelOverflow(mode & 3);
    params.hAlign = TextHAlignment((mode >> 2) % 3);
    params.vAlign = TextVAlignment((mode >> 4) % 3);
    if (mode & 0x40) {
        params.outlineFont = &ring;
        params.outlineWidth = 1;
    }
    if (mode & 0x80) params.additionalKerning = float(data[1] % 4) - 1.5f;
    params.dimensions = Size(sizeFrom(data[1], 3.f), sizeFrom(data[2], 2.f));
    params.maxLineWidth = sizeFrom(data[3], 2.f);
    std::u32string text;
    for (size_t i = 4; i + 1 < size; i += 2) text.push_back(char32_t(data[i] | (data[i + 1] << 8)));

    TextLayoutResult result = TextLayout::layout(text, fill, params);
    if (result.glyphs.size() > 2 * text.size()) __builtin_trap();
    if (!std::isfinite(result.contentSize.width) || !std::isfinite(result.contentSize.height)) __builtin_trap();
    if (result.contentSize.width < 0 || result.contentSize.height < 0) __builtin_trap();
    if (result.lines.size() != size_t(result.lineCount)) __builtin_trap();

    // The same text unboxed and unwrapped: its tails measured in one pass.
    TextLayoutParams free = params;
    free.dimensions = Size::ZERO;
    free.maxLineWidth = 0;
    free.overflow = LabelOverflow::NONE;
    const std::vector<float> tails = TextLayout::tailWidths(text, fill, free);
    if (tails.size() != text.size() + 1) __builtin_trap();
    for (size_t k : {size_t(0), text.size() / 3, text.size() / 2, text.size() - text.size() / 8, text.size()}) {
        if (k > text.size()) continue;
        if (tails[k] != TextLayout::layout(text.substr(k), fill, free).contentSize.width) __builtin_trap();
    }
    return 0;
}
