/*
 * Builds a bitmap font for a given character set. Each character is rendered through SDL_ttf, and
 * its alpha is drawn white over an optional outline in the style's colour on a padded canvas. All
 * glyphs are then packed into one atlas, written as a text .fnt description beside a PNG of the
 * atlas. Each picture is named after its code point, and that name ties a packed frame back to its
 * id and advance.
 */
#include "tools/resgen/BitmapFontWriter.h"

#include "tools/atlaspack/AtlasPacker.h"
#include "tools/resgen/Output.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <sstream>

namespace resgen {

namespace {

// Alpha of a rendered glyph surface.
std::vector<float> alphaOf(SDL_Surface* s, int& w, int& h)
{
    // Converted to ARGB8888 so alpha is always the top byte of each 32-bit pixel. If conversion
    // fails, the size is 0×0 and the result is empty.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    w = c ? c->w : 0;
    h = c ? c->h : 0;
    std::vector<float> out(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const Uint32* row =
            reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(c->pixels) + y * c->pitch);
        for (int x = 0; x < w; ++x) out[size_t(y) * w + x] = ((row[x] >> 24) & 0xFF) / 255.f;
    }
    if (c) SDL_FreeSurface(c);
    return out;
}

} // namespace

bool writeBitmapFont(TextRenderer& text, const std::u32string& charsIn, const BitmapFontStyle& style,
                     const std::string& dir, const std::string& name, std::string& error)
{
    // Sorted and deduplicated so each code point becomes exactly one picture with a unique name.
    std::u32string chars = charsIn;
    std::sort(chars.begin(), chars.end());
    chars.erase(std::unique(chars.begin(), chars.end()), chars.end());
    TTF_Font* plain = text.font(style.size, 0, false);
    TTF_Font* outlined = style.outline > 0 ? text.font(style.size, style.outline, false) : nullptr;
    if (!plain) {
        error = "font not open";
        return false;
    }
    struct Metric {
        int advance = 0;
    };
    std::map<std::string, Metric> metrics;
    std::vector<atlaspack::Picture> pictures;
    for (char32_t ch : chars) {
        // Space is exempt from the glyph check. Any other character without a glyph fails the
        // whole font.
        if (ch != U' ' && !TTF_GlyphIsProvided32(plain, Uint32(ch))) {
            error = name + ": no glyph for U+" + std::to_string(uint32_t(ch));
            return false;
        }
        int minx, maxx, miny, maxy, advance = 0;
        TTF_GlyphMetrics32(plain, Uint32(ch), &minx, &maxx, &miny, &maxy, &advance);
        const int o = style.outline;
        atlaspack::Picture p;
        p.name = "U" + std::to_string(uint32_t(ch));
        SDL_Surface* fs = TTF_RenderGlyph32_Blended(plain, Uint32(ch), SDL_Color{255, 255, 255, 255});
        int fw = 0, fh = 0;
        std::vector<float> fa;
        if (fs) {
            fa = alphaOf(fs, fw, fh);
            SDL_FreeSurface(fs);
        }
        // A glyph that renders nothing becomes a transparent box as wide as its advance (at least
        // 1) and as tall as the font.
        if (fw == 0) {
            fw = std::max(1, advance);
            fh = TTF_FontHeight(plain);
            fa.assign(size_t(fw) * fh, 0.0f);
        }
        // The canvas is padded by the outline width on each side. The outline render is drawn from
        // the top left and the fill is offset by o; for example, outline 2 and a 10×12 glyph make
        // a 14×16 canvas with the fill at (2, 2).
        Canvas glyph(fw + 2 * o, fh + 2 * o);
        if (outlined) {
            if (SDL_Surface* os = TTF_RenderGlyph32_Blended(outlined, Uint32(ch), SDL_Color{255, 255, 255, 255})) {
                int ow = 0, oh = 0;
                auto oa = alphaOf(os, ow, oh);
                SDL_FreeSurface(os);
                // The outline render is clipped to the canvas.
                for (int y = 0; y < oh && y < glyph.height(); ++y)
                    for (int x = 0; x < ow && x < glyph.width(); ++x)
                        glyph.blendPixel(x, y, style.outlineColor, oa[size_t(y) * ow + x]);
            }
        }
        for (int y = 0; y < fh; ++y)
            for (int x = 0; x < fw; ++x)
                glyph.blendPixel(x + o, y + o, Color::rgb(255, 255, 255), fa[size_t(y) * fw + x]);
        p.width = glyph.width();
        p.height = glyph.height();
        p.rgba = glyph.rgba();
        // Advances are keyed by picture name, since the packer's frames are found again by name.
        metrics[p.name].advance = advance;
        pictures.push_back(std::move(p));
    }
    atlaspack::Atlas atlas;
    if (!atlaspack::pack(std::move(pictures), atlas, error)) return false;
    std::ostringstream fnt;
    fnt << "info face=\"zhunyuan\" size=" << style.size
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=2,2\n";
    fnt << "common lineHeight=" << TTF_FontLineSkip(plain) << " base=" << TTF_FontAscent(plain)
        << " scaleW=" << atlas.width << " scaleH=" << atlas.height << " pages=1 packed=0\n";
    fnt << "page id=0 file=\"" << name << ".png\"\n";
    fnt << "chars count=" << atlas.frames.size() << "\n";
    std::vector<std::pair<uint32_t, const atlaspack::Placement*>> ordered;
    // Names are "U" plus the decimal code point, so dropping the first character recovers the id.
    // The frames are then written in code point order.
    for (const auto& f : atlas.frames) ordered.emplace_back(uint32_t(std::stoul(f.name.substr(1))), &f);
    std::sort(ordered.begin(), ordered.end());
    for (const auto& [cp, f] : ordered) {
        // Offsets of minus the outline width shift the padded picture back, so the fill sits where
        // an unpadded glyph would.
        fnt << "char id=" << cp << " x=" << f->x << " y=" << f->y << " width=" << f->width << " height=" << f->height
            << " xoffset=" << -style.outline << " yoffset=" << -style.outline
            << " xadvance=" << metrics[f->name].advance << " page=0 chnl=15\n";
    }
    if (!writeText(dir + "/" + name + ".fnt", fnt.str()) ||
        !savePng(dir + "/" + name + ".png", atlas.width, atlas.height, atlas.rgba)) {
        error = "cannot write " + dir + "/" + name;
        return false;
    }
    return true;
}

} // namespace resgen
