/*
 * Turns UTF-8 text into coverage masks through SDL_ttf and blends them into a Canvas. open only
 * checks that the font file loads; font then opens and caches one TTF_Font for each size, outline
 * and bold combination, and mask renders through it. draw shrinks the size until the line fits,
 * then stamps shadow, outline and fill in that order, so later layers lie over earlier ones.
 * drawVertical splits the text into code points and draws each one as its own line.
 */
#include "tools/resgen/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace resgen {

std::u32string utf8Decode(const std::string& text)
{
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = (unsigned char)text[i];
        // The lead byte sets the length: 0xxxxxxx gives 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4. Any
        // other byte gives 0 and is skipped one byte at a time, and so is the lead byte of a
        // sequence cut off by the end of the text.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > text.size()) {
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte. For "é" (C3 A9) that is 0xC3 & 0x1F = 3, and
        // the loop below gives (3 << 6) | 0x29 = 0xE9.
        char32_t cp = len == 1 ? c : (c & (0x7F >> len));
        for (int k = 1; k < len; ++k) cp = (cp << 6) | ((unsigned char)text[i + k] & 0x3F);
        out.push_back(cp);
        i += len;
    }
    return out;
}

std::string utf8Encode(char32_t c)
{
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Three-byte form: U+20AC gives E2 82 AC.
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xF0 | (c >> 18));
        s += char(0x80 | ((c >> 12) & 0x3F));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

TextRenderer::~TextRenderer()
{
    // Closes every cached font, so it has to run while SDL_ttf is still initialised.
    for (auto& f : _fonts) TTF_CloseFont(f.second);
}

bool TextRenderer::open(const std::string& fontPath)
{
    if (!TTF_WasInit() && TTF_Init() != 0) return false;
    // The font is opened at one size only to see that the file loads. _path is set only on
    // success, so isOpen stays false after a failure.
    TTF_Font* probe = TTF_OpenFont(fontPath.c_str(), 16);
    if (!probe) return false;
    TTF_CloseFont(probe);
    _path = fontPath;
    return true;
}

TTF_Font* TextRenderer::font(int size, int outline, bool bold)
{
    // Packs outline and bold into one part of the key: outline 2 with bold gives 5. Each
    // combination gets its own font, which stays cached until destruction.
    const auto key = std::make_pair(size, outline * 2 + (bold ? 1 : 0));
    auto it = _fonts.find(key);
    if (it != _fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(_path.c_str(), size);
    if (!f) return nullptr;
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    if (outline > 0) TTF_SetFontOutline(f, outline);
    if (bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    _fonts[key] = f;
    return f;
}

bool TextRenderer::hasGlyph(char32_t c)
{
    TTF_Font* f = font(24, 0, false);
    return f && TTF_GlyphIsProvided32(f, Uint32(c));
}

std::vector<float> TextRenderer::mask(const std::string& text, int size, int outline, bool bold, int& w, int& h)
{
    w = h = 0;
    TTF_Font* f = font(size, outline, bold);
    if (!f || text.empty()) return {};
    // Renders in opaque white and keeps only the alpha. After conversion to ARGB8888, alpha is the
    // top byte, so the result is pure coverage.
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return {};
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!c) return {};
    w = c->w;
    h = c->h;
    std::vector<float> out(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const Uint32* row =
            reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(c->pixels) + y * c->pitch);
        for (int x = 0; x < w; ++x) out[size_t(y) * w + x] = ((row[x] >> 24) & 0xFF) / 255.f;
    }
    SDL_FreeSurface(c);
    return out;
}

namespace {

void stamp(Canvas& canvas, const std::vector<float>& m, int w, int h, float x0, float y0, const Paint& paint)
{
    const int ox = int(std::lround(x0)), oy = int(std::lround(y0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float cov = m[size_t(y) * w + x];
            if (cov > 0) canvas.blendPixel(ox + x, oy + y, paint(float(ox + x), float(oy + y)), cov);
        }
}

} // namespace

void TextRenderer::draw(Canvas& canvas, const std::string& text, float cx, float cy, TextStyle style, float maxWidth)
{
    if (!isOpen() || text.empty()) return;
    int size = style.size;
    int w = 0, h = 0;
    std::vector<float> m;
    for (;;) {
        m = mask(text, size, 0, style.bold, w, h);
        // Stops when the line plus an outline on both sides fits, or at size 8. Otherwise the size
        // is scaled by the room over the measured width, at most halved, then reduced by one. Size
        // 24, w 300, maxWidth 150 and no outline give max(8, 12 - 1) = 11.
        if (maxWidth <= 0 || w + 2 * style.outlineWidth <= maxWidth || size <= 8) break;
        size = std::max(8, int(size * std::max(0.5f, (maxWidth - 2 * style.outlineWidth) / float(w))) - 1);
    }
    if (m.empty()) return;
    const float x0 = cx - w / 2.0f, y0 = cy - h / 2.0f;
    if (style.shadow.a > 0) {
        // The shadow offset grows with size: size 32 moves it 2 units along +y, and it is never
        // less than 1.
        const float d = std::max(1.0f, size / 16.0f);
        if (style.outlineWidth > 0) {
            int ow = 0, oh = 0;
            auto om = mask(text, size, style.outlineWidth, style.bold, ow, oh);
            stamp(canvas, om, ow, oh, x0 - style.outlineWidth, y0 - style.outlineWidth + d, solid(style.shadow));
        } else {
            stamp(canvas, m, w, h, x0, y0 + d, solid(style.shadow));
        }
    }
    if (style.outlineWidth > 0 && style.outline.a > 0) {
        int ow = 0, oh = 0;
        auto om = mask(text, size, style.outlineWidth, style.bold, ow, oh);
        stamp(canvas, om, ow, oh, x0 - style.outlineWidth, y0 - style.outlineWidth, solid(style.outline));
    }
    stamp(canvas, m, w, h, x0, y0, style.fill);
}

void TextRenderer::drawVertical(Canvas& canvas, const std::string& text, float cx, float cy, TextStyle style)
{
    const std::u32string chars = utf8Decode(text);
    const float step = style.size * 1.1f;
    // Centres the column. With 3 characters at size 20, step is 22, so the first one sits at cy -
    // 22.
    float y = cy - step * (chars.size() - 1) / 2.0f;
    for (char32_t c : chars) {
        draw(canvas, utf8Encode(c), cx, y, style);
        y += step;
    }
}

} // namespace resgen
