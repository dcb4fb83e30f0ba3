/*
 * Opens TrueType faces through SDL_ttf and shares them through a process-wide cache keyed by path,
 * rounded pixel size and outline width. get is the only way to build a FontTTF. glyph() rasterises
 * each code point on its first request: SDL_ttf renders it white, the picture is converted to
 * RGBA32 and trimmed to its inked pixels, and the trimmed pixels go into the font's own atlas.
 * Later requests return the stored FontGlyph.
 */
#include "engine/2d/FontTTF.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace cocos2d {

namespace {

using FontKey = std::tuple<std::string, int, int>;

// A function-local static, so it is built on first use. It keeps every font alive until purgeCache
// drops its references.
std::map<FontKey, std::shared_ptr<FontTTF>>& ttfFontCache()
{
    static std::map<FontKey, std::shared_ptr<FontTTF>> cache;
    return cache;
}

bool ensureTTF()
{
    // TTF_Init returns 0 on success, so the library is initialised at most once, by the first get.
    return TTF_WasInit() > 0 || TTF_Init() == 0;
}

// Glyph pictures are white; labels colour them through vertex colours.
const SDL_Color kWhite{255, 255, 255, 255};

// Smallest box holding every pixel with some alpha; false when none has.
bool inkBox(const SDL_Surface* rgba, SDL_Rect& box)
{
    // The box starts inverted, so the first inked pixel sets all four edges; x1 still at -1
    // afterwards means no pixel had alpha.
    int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are stepped by pitch, which can exceed w * 4, and byte 3 of each RGBA32 pixel is
        // alpha.
        const auto* row = static_cast<const unsigned char*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
        for (int x = 0; x < rgba->w; ++x) {
            if (row[x * 4 + 3] == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return false;
    box = SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    return true;
}

} // namespace

std::shared_ptr<FontTTF> FontTTF::get(const std::string& fullPath, float size, int outline)
{
    if (fullPath.empty() || !ensureTTF()) return nullptr;
    // Sizes that round alike share one font: 11.6 and 12.4 both give 12 pixels, and 0.3 gives 1.
    int pixels = std::clamp(int(std::lround(size)), 1, 512);
    outline = std::clamp(outline, 0, 64);
    FontKey key{fullPath, pixels, outline};
    auto& cache = ttfFontCache();
    auto found = cache.find(key);
    if (found != cache.end()) return found->second;

    TTF_Font* font = TTF_OpenFont(fullPath.c_str(), pixels);
    if (!font) return nullptr;
    // The outline is set before any glyph is rendered, so every glyph of this instance carries it.
    TTF_SetFontOutline(font, outline);
    std::shared_ptr<FontTTF> made(new FontTTF(font, fullPath, pixels, outline));
    cache.emplace(key, made);
    return made;
}

void FontTTF::purgeCache()
{
    ttfFontCache().clear();
}

// The atlas argument grows with the drawn glyph size: size 40 with outline 5 gives 50 > 48, so
// 1024.
FontTTF::FontTTF(TTF_Font* font, std::string path, int size, int outline)
    : _font(font), _path(std::move(path)), _size(size), _outline(outline), _lineSkip(TTF_FontLineSkip(font)),
      _atlas(size + 2 * outline > 48 ? 1024 : 512)
{
}

FontTTF::~FontTTF()
{
    // TTF_Quit frees every face along with the library: closing one after it would free twice.
    if (_font && TTF_WasInit() > 0) TTF_CloseFont(_font);
}

float FontTTF::lineHeight() const
{
    // With a line skip of 20 and outline 2 this gives 24.
    return float(_lineSkip + 2 * _outline);
}

bool FontTTF::hasGlyph(char32_t ch) const
{
    return TTF_GlyphIsProvided32(_font, Uint32(ch)) != 0;
}

float FontTTF::kerning(char32_t left, char32_t right)
{
    return float(TTF_GetFontKerningSizeGlyphs32(_font, Uint32(left), Uint32(right)));
}

const FontGlyph* FontTTF::glyph(char32_t ch)
{
    // Values beyond the last Unicode code point get no glyph at all.
    if (ch > 0x10FFFF) return nullptr;
    auto found = _glyphs.find(ch);
    // A failed rasterisation is stored too, so it is not retried. The returned pointer stays valid
    // because unordered_map keeps element addresses across rehashing.
    if (found == _glyphs.end()) found = _glyphs.emplace(ch, rasterise(ch)).first;
    return &found->second;
}

FontGlyph FontTTF::rasterise(char32_t ch)
{
    FontGlyph glyph;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(_font, Uint32(ch), &minX, &maxX, &minY, &maxY, &advance) != 0) return glyph;
    glyph.advance = float(advance);

    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(_font, Uint32(ch), kWhite);
    if (!rendered) return glyph;
    // The conversion guarantees 4 bytes per pixel with alpha last, which inkBox and the atlas copy
    // both rely on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return glyph;

    SDL_Rect box;
    // A glyph with no ink, such as a space, keeps its advance but takes no atlas space and has
    // zero size.
    if (inkBox(rgba, box)) {
        // SDL_ttf moves a glyph with a negative left bearing right so that it
        // starts at column 0; its baseline sits on the ascent row.
        int penX = std::max(0, -minX);
        // For example, minX -3 gives penX 3, and ink starting at column 0 gives offsetX -3.
        glyph.offsetX = float(box.x - penX);
        glyph.offsetY = float(box.y);
        glyph.width = float(box.w);
        glyph.height = float(box.h);
        const auto* pixels = static_cast<const unsigned char*>(rgba->pixels);
        // Passes the address of the ink box's top-left pixel with the surface pitch, so the atlas
        // copies only the box; add fills in the glyph's page and source position.
        _atlas.add(pixels + size_t(box.y) * size_t(rgba->pitch) + size_t(box.x) * 4, box.w, box.h, rgba->pitch,
                   glyph.page, glyph.srcX, glyph.srcY);
    }
    SDL_FreeSurface(rgba);
    return glyph;
}

} // namespace cocos2d
