#include "engine/renderer/Renderer.h"

#include "engine/renderer/Texture2D.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace cocos2d {

namespace {

// SDL's software renderer turns two triangles that make an axis-aligned
// rectangle and share its top-left/bottom-right diagonal into a plain
// rectangle copy, and that copy ignores a texture turned by 90 degrees
// against the screen (rotated frames, nodes turned by 90). Each such pair is
// split along the other diagonal (drawn as triangles, correctly); a pair
// whose texture is aligned is split along that diagonal (the fast copy).
void chooseQuadDiagonals(const std::vector<SDL_Vertex>& v, const int* indices, int indexCount, std::vector<int>& out)
{
    out.assign(indices, indices + indexCount);
    if (indexCount % 6 != 0) return;
    for (int i = 0; i < indexCount; i += 6) {
        int* a = &out[size_t(i)];
        int* b = a + 3;
        // The two vertices both triangles use, and the one only each has.
        int shared[2], sharedCount = 0, onlyA = -1;
        for (int j = 0; j < 3; ++j) {
            if (a[j] == b[0] || a[j] == b[1] || a[j] == b[2]) {
                if (sharedCount < 2) shared[sharedCount] = a[j];
                ++sharedCount;
            } else {
                onlyA = a[j];
            }
        }
        if (sharedCount != 2 || onlyA < 0) continue;
        int onlyB = -1;
        for (int j = 0; j < 3; ++j) {
            if (b[j] != shared[0] && b[j] != shared[1]) onlyB = b[j];
        }
        if (onlyB < 0) continue;
        const SDL_Vertex& corner = v[size_t(onlyA)];
        const SDL_Vertex& side = v[size_t(shared[0])];
        float dx = side.position.x - corner.position.x, dy = side.position.y - corner.position.y;
        float du = side.tex_coord.x - corner.tex_coord.x, dv = side.tex_coord.y - corner.tex_coord.y;
        bool turned = (dx * dx > dy * dy) != (du * du > dv * dv);
        // Window pixels (y down): the top-left/bottom-right diagonal has dx*dy > 0.
        const SDL_Vertex& s0 = v[size_t(shared[0])];
        const SDL_Vertex& s1 = v[size_t(shared[1])];
        bool sharesTopLeftDiagonal = (s0.position.x - s1.position.x) * (s0.position.y - s1.position.y) > 0;
        if (turned == sharesTopLeftDiagonal) {
            const int resplit[6] = {onlyA, shared[0], onlyB, onlyA, onlyB, shared[1]};
            std::copy(resplit, resplit + 6, a);
        }
    }
}

bool gFastPath = true;

std::vector<SDL_Vertex>& convertedVertices()
{
    static thread_local std::vector<SDL_Vertex> converted;
    return converted;
}

// channel * modulation / 255 (SDL's rounding) for every channel value; the
// last colour's table is kept, since neighbouring quads usually share it.
const uint8_t (&modulationTable(const SDL_Color& c))[4][256]
{
    static thread_local uint8_t table[4][256];
    static thread_local uint32_t tableColor = 0xffffffffu;
    static thread_local bool filled = false;
    uint32_t key = uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
    if (!filled || key != tableColor) {
        const unsigned mods[4] = {c.r, c.g, c.b, c.a};
        for (int k = 0; k < 4; ++k) {
            for (unsigned v = 0; v < 256; ++v) table[k][v] = uint8_t(v * mods[k] / 255);
        }
        tableColor = key;
        filled = true;
    }
    return table;
}

SDL_BlendMode sdlBlendMode(const BlendFunc& blend)
{
    if (blend.isAdditive()) return SDL_BLENDMODE_ADD;
    if (blend == BlendFunc::DISABLE) return SDL_BLENDMODE_NONE;
    // Normal and non-premultiplied both mean "over" for our straight-alpha textures.
    return SDL_BLENDMODE_BLEND;
}

} // namespace

struct Renderer::Quad {
    SDL_FRect dst; // window pixels
    SDL_Rect src;  // texels
    int flip = 0;  // SDL_RendererFlip bits
    SDL_Color color;
};

// The scratch texture belongs to its SDL renderer, which frees it when it is
// destroyed (possibly before this object), so it is only ever forgotten here.
Renderer::~Renderer() = default;

void Renderer::setSDLRenderer(SDL_Renderer* renderer)
{
    if (renderer != _sdl) {
        _scratch = nullptr;
        _scratchWidth = _scratchHeight = 0;
    }
    _sdl = renderer;
    _clips.clear();
    _savedTargets.clear();
    _clipEmpty = false;
    applyClip();
}

void Renderer::setViewport(float scaleX, float scaleY, float offsetX, float offsetY, int windowWidth, int windowHeight)
{
    _scaleX = scaleX;
    _scaleY = scaleY;
    _offsetX = offsetX;
    _offsetY = offsetY;
    _windowWidth = windowWidth;
    _windowHeight = windowHeight;
    applyClip();
}

Vec2 Renderer::designToWindow(const Vec2& design) const
{
    return Vec2(design.x * _scaleX + _offsetX, float(_windowHeight) - (design.y * _scaleY + _offsetY));
}

Vec2 Renderer::windowToDesign(const Vec2& window) const
{
    float sx = _scaleX != 0 ? _scaleX : 1, sy = _scaleY != 0 ? _scaleY : 1;
    return Vec2((window.x - _offsetX) / sx, (float(_windowHeight) - window.y - _offsetY) / sy);
}

void Renderer::clear(const Color4B& color)
{
    if (!_sdl) return;
    SDL_SetRenderDrawColor(_sdl, color.r, color.g, color.b, color.a);
    SDL_RenderClear(_sdl);
}

void Renderer::drawTriangles(Texture2D* texture, const V2F_C4B_T2F* vertices, int vertexCount,
                             const int* indices, int indexCount, const BlendFunc& blend)
{
    if (!_sdl || !vertices || vertexCount <= 0) return;
    if (_clipEmpty) return; // fully clipped away
    SDL_Texture* sdlTexture = nullptr;
    if (texture) {
        sdlTexture = texture->getSDLTexture(_sdl);
        if (!sdlTexture) return;
        SDL_SetTextureBlendMode(sdlTexture, sdlBlendMode(blend));
    } else {
        SDL_SetRenderDrawBlendMode(_sdl, sdlBlendMode(blend));
    }
    std::vector<SDL_Vertex>& converted = convertedVertices();
    converted.resize(size_t(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const V2F_C4B_T2F& v = vertices[i];
        Vec2 p = designToWindow(v.vertices);
        converted[i].position = SDL_FPoint{p.x, p.y};
        converted[i].color = SDL_Color{v.colors.r, v.colors.g, v.colors.b, v.colors.a};
        converted[i].tex_coord = SDL_FPoint{v.texCoords.u, v.texCoords.v};
    }
    if (indices) {
        for (int i = 0; i < indexCount; ++i) {
            if (indices[i] < 0 || indices[i] >= vertexCount) return;
        }
    }
    bool drawn = false;
    if (indices && !sdlTexture && gFastPath && indexCount == 6) {
        // An opaque colour rectangle: "over" equals a plain fill, which SDL does
        // many times faster than a blended one.
        Quad quad;
        SDL_BlendMode mode = sdlBlendMode(blend);
        if ((mode == SDL_BLENDMODE_BLEND || mode == SDL_BLENDMODE_NONE) && findQuad(converted.data(), indices, 0, 0, quad)
            && quad.color.a == 255) {
            SDL_SetRenderDrawBlendMode(_sdl, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(_sdl, quad.color.r, quad.color.g, quad.color.b, 255);
            if (SDL_RenderFillRectF(_sdl, &quad.dst) == 0) {
                ++_drawCalls;
                ++_rectCopies;
            }
            return;
        }
    }
    if (indices && sdlTexture && gFastPath && indexCount % 6 == 0) {
        // Rectangles go out as copies, everything else batched as triangles, in order.
        _pending.clear();
        for (int i = 0; i < indexCount; i += 6) {
            Quad quad;
            if (!findQuad(converted.data(), indices + i, texture->getPixelsWide(), texture->getPixelsHigh(), quad)) {
                _pending.insert(_pending.end(), indices + i, indices + i + 6);
                continue;
            }
            if (!_pending.empty()) {
                drawn |= drawGeometry(sdlTexture, vertexCount, _pending.data(), int(_pending.size()));
                _pending.clear();
            }
            if (copyQuad(texture, sdlTexture, quad, int(sdlBlendMode(blend)))) {
                drawn = true;
                ++_rectCopies;
            }
        }
        if (!_pending.empty()) drawn |= drawGeometry(sdlTexture, vertexCount, _pending.data(), int(_pending.size()));
    } else {
        drawn = drawGeometry(sdlTexture, vertexCount, indices, indices ? indexCount : 0);
    }
    if (drawn) ++_drawCalls;
}

bool Renderer::drawGeometry(SDL_Texture* sdlTexture, int vertexCount, const int* indices, int indexCount)
{
    const std::vector<SDL_Vertex>& converted = convertedVertices();
    static thread_local std::vector<int> split;
    if (indices && sdlTexture) {
        chooseQuadDiagonals(converted, indices, indexCount, split);
        indices = split.data();
    }
    return SDL_RenderGeometry(_sdl, sdlTexture, converted.data(), vertexCount, indices, indices ? indexCount : 0) == 0;
}

bool Renderer::findQuad(const SDL_Vertex* v, const int* six, int textureWidth, int textureHeight, Quad& quad)
{
    // Two triangles sharing two opposite corners of the rectangle.
    const int* a = six;
    const int* b = six + 3;
    int shared[2] = {-1, -1}, sharedCount = 0, onlyA = -1, onlyB = -1;
    for (int j = 0; j < 3; ++j) {
        if (a[j] == b[0] || a[j] == b[1] || a[j] == b[2]) {
            if (sharedCount < 2) shared[sharedCount] = a[j];
            ++sharedCount;
        } else {
            onlyA = a[j];
        }
    }
    if (sharedCount != 2 || onlyA < 0 || shared[0] == shared[1]) return false;
    for (int j = 0; j < 3; ++j) {
        if (b[j] != shared[0] && b[j] != shared[1]) onlyB = b[j];
    }
    if (onlyB < 0 || onlyB == onlyA) return false;
    const SDL_Vertex& p = v[shared[0]];
    const SDL_Vertex& r = v[shared[1]];
    float x0 = p.position.x, y0 = p.position.y, x1 = r.position.x, y1 = r.position.y;
    if (x0 == x1 || y0 == y1) return false;
    auto at = [](const SDL_Vertex& w, float x, float y) { return w.position.x == x && w.position.y == y; };
    const SDL_Vertex* x0y1 = nullptr;
    const SDL_Vertex* x1y0 = nullptr;
    if (at(v[onlyA], x0, y1) && at(v[onlyB], x1, y0)) {
        x0y1 = &v[onlyA];
        x1y0 = &v[onlyB];
    } else if (at(v[onlyA], x1, y0) && at(v[onlyB], x0, y1)) {
        x1y0 = &v[onlyA];
        x0y1 = &v[onlyB];
    } else {
        return false;
    }
    auto sameColor = [](const SDL_Color& c, const SDL_Color& d) { return c.r == d.r && c.g == d.g && c.b == d.b && c.a == d.a; };
    if (!sameColor(p.color, r.color) || !sameColor(p.color, x0y1->color) || !sameColor(p.color, x1y0->color)) return false;
    quad.color = p.color;
    float left = std::min(x0, x1), top = std::min(y0, y1);
    quad.dst = SDL_FRect{left, top, std::max(x0, x1) - left, std::max(y0, y1) - top};
    if (textureWidth <= 0 || textureHeight <= 0) {
        quad.src = SDL_Rect{0, 0, 0, 0};
        quad.flip = 0;
        return true; // a colour fill
    }
    // The texture follows the window axes: u changes only along x, v only along y.
    float u0 = p.tex_coord.x, v0 = p.tex_coord.y, u1 = r.tex_coord.x, v1 = r.tex_coord.y;
    if (x0y1->tex_coord.x != u0 || x0y1->tex_coord.y != v1 || x1y0->tex_coord.x != u1 || x1y0->tex_coord.y != v0) {
        return false;
    }
    // A copy reads whole texels inside the texture; anything else stays with triangles.
    int texel[4];
    const float edges[4] = {u0 * float(textureWidth), u1 * float(textureWidth), v0 * float(textureHeight), v1 * float(textureHeight)};
    const int limits[4] = {textureWidth, textureWidth, textureHeight, textureHeight};
    for (int k = 0; k < 4; ++k) {
        float rounded = std::round(edges[k]);
        if (std::fabs(edges[k] - rounded) > 1e-3f || rounded < 0 || rounded > float(limits[k])) return false;
        texel[k] = int(rounded);
    }
    if (texel[0] == texel[1] || texel[2] == texel[3]) return false;
    int uLeft = x0 < x1 ? texel[0] : texel[1], uRight = x0 < x1 ? texel[1] : texel[0];
    int vTop = y0 < y1 ? texel[2] : texel[3], vBottom = y0 < y1 ? texel[3] : texel[2];
    quad.flip = (uLeft > uRight ? SDL_FLIP_HORIZONTAL : 0) | (vTop > vBottom ? SDL_FLIP_VERTICAL : 0);
    quad.src = SDL_Rect{std::min(uLeft, uRight), std::min(vTop, vBottom), std::abs(uRight - uLeft), std::abs(vBottom - vTop)};
    return true;
}

bool Renderer::copyQuad(const Texture2D* texture, SDL_Texture* sdlTexture, const Quad& quad, int blendMode)
{
    const SDL_Color c = quad.color;
    SDL_Texture* from = sdlTexture;
    SDL_Rect src = quad.src;
    bool modulated = c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
    if (modulated) {
        // Tint and opacity baked into a copy of the texels: the blit then takes
        // SDL's plain alpha path instead of its per-pixel slow path.
        SDL_Texture* scratch = tintedScratch(src.w, src.h);
        void* locked = nullptr;
        int pitch = 0;
        SDL_Rect area{0, 0, src.w, src.h};
        if (scratch && SDL_LockTexture(scratch, &area, &locked, &pitch) == 0) {
            const uint8_t(&table)[4][256] = modulationTable(c);
            const uint8_t* r = table[0];
            const uint8_t* g = table[1];
            const uint8_t* b = table[2];
            const uint8_t* a = table[3];
            const unsigned char* pixels = texture->getPixels();
            const size_t stride = size_t(texture->getPixelsWide()) * 4;
            for (int y = 0; y < src.h; ++y) {
                const unsigned char* in = pixels + size_t(src.y + y) * stride + size_t(src.x) * 4;
                unsigned char* out = static_cast<unsigned char*>(locked) + size_t(y) * size_t(pitch);
                for (int x = 0; x < src.w; ++x, in += 4, out += 4) {
                    // One 32-bit store per texel (byte order as in memory: R, G, B, A).
                    const unsigned char texel[4] = {r[in[0]], g[in[1]], b[in[2]], a[in[3]]};
                    std::memcpy(out, texel, 4);
                }
            }
            SDL_UnlockTexture(scratch);
            SDL_ScaleMode scale = SDL_ScaleModeLinear;
            SDL_GetTextureScaleMode(sdlTexture, &scale);
            SDL_SetTextureScaleMode(scratch, scale);
            SDL_SetTextureBlendMode(scratch, SDL_BlendMode(blendMode));
            from = scratch;
            src = area;
            modulated = false;
        }
    }
    if (from == sdlTexture) {
        SDL_SetTextureColorMod(sdlTexture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(sdlTexture, c.a);
    }
    // The software renderer's Ex variant goes through a slower blit even unflipped.
    bool ok = quad.flip == 0 ? SDL_RenderCopyF(_sdl, from, &src, &quad.dst) == 0
                             : SDL_RenderCopyExF(_sdl, from, &src, &quad.dst, 0, nullptr, SDL_RendererFlip(quad.flip)) == 0;
    if (modulated) {
        // Triangles take their colour from the vertices; leave no modulation behind.
        SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
        SDL_SetTextureAlphaMod(sdlTexture, 255);
    }
    return ok;
}

SDL_Texture* Renderer::tintedScratch(int width, int height)
{
    if (_scratch && width <= _scratchWidth && height <= _scratchHeight) return _scratch;
    if (_scratch) SDL_DestroyTexture(_scratch);
    _scratchWidth = std::max(width, _scratchWidth);
    _scratchHeight = std::max(height, _scratchHeight);
    _scratch = SDL_CreateTexture(_sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, _scratchWidth, _scratchHeight);
    if (!_scratch) _scratchWidth = _scratchHeight = 0;
    return _scratch;
}

void Renderer::setFastPathEnabled(bool enabled)
{
    gFastPath = enabled;
}

bool Renderer::isFastPathEnabled()
{
    return gFastPath;
}

void Renderer::drawQuad(Texture2D* texture, const V2F_C4B_T2F quad[4], const BlendFunc& blend)
{
    static const int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
    drawTriangles(texture, quad, 4, kQuadIndices, 6, blend);
}

void Renderer::pushClipRect(const Rect& designRect)
{
    Rect r = designRect;
    if (r.size.width < 0) { r.origin.x += r.size.width; r.size.width = -r.size.width; }
    if (r.size.height < 0) { r.origin.y += r.size.height; r.size.height = -r.size.height; }
    if (!_clips.empty()) {
        const Rect& outer = _clips.back();
        float x0 = std::max(r.getMinX(), outer.getMinX()), x1 = std::min(r.getMaxX(), outer.getMaxX());
        float y0 = std::max(r.getMinY(), outer.getMinY()), y1 = std::min(r.getMaxY(), outer.getMaxY());
        r = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
    }
    _clips.push_back(r);
    applyClip();
}

void Renderer::popClipRect()
{
    if (!_clips.empty()) _clips.pop_back();
    applyClip();
}

bool Renderer::pushRenderTarget(SDL_Texture* target, int width, int height)
{
    if (!_sdl || !target || width <= 0 || height <= 0) return false;
    SDL_Texture* previous = SDL_GetRenderTarget(_sdl);
    if (SDL_SetRenderTarget(_sdl, target) != 0) return false;
    _savedTargets.push_back({previous, _scaleX, _scaleY, _offsetX, _offsetY, _windowWidth, _windowHeight, _clips});
    _clips.clear();
    setViewport(1, 1, 0, 0, width, height);
    return true;
}

void Renderer::popRenderTarget()
{
    if (_savedTargets.empty() || !_sdl) return;
    SavedTarget saved = std::move(_savedTargets.back());
    _savedTargets.pop_back();
    SDL_SetRenderTarget(_sdl, saved.target);
    _clips = std::move(saved.clips);
    setViewport(saved.scaleX, saved.scaleY, saved.offsetX, saved.offsetY, saved.windowWidth, saved.windowHeight);
}

Rect Renderer::currentClip() const
{
    return _clips.empty() ? Rect::ZERO : _clips.back();
}

void Renderer::applyClip()
{
    if (!_sdl) return;
    // Letterbox bars are never drawn on: the design area is the outermost clip.
    int bx = std::max(0, int(std::lround(_offsetX))), by = std::max(0, int(std::lround(_offsetY)));
    SDL_Rect area{bx, by, std::max(0, _windowWidth - 2 * bx), std::max(0, _windowHeight - 2 * by)};
    bool barsShown = bx > 0 || by > 0;
    _clipEmpty = false;
    if (_clips.empty()) {
        SDL_RenderSetClipRect(_sdl, barsShown ? &area : nullptr);
        return;
    }
    const Rect& r = _clips.back();
    // Window pixels: the design rectangle's top-left maps to the smallest y.
    Vec2 a = designToWindow(Vec2(r.getMinX(), r.getMaxY()));
    Vec2 b = designToWindow(Vec2(r.getMaxX(), r.getMinY()));
    int x0 = std::max(int(std::lround(a.x)), area.x), y0 = std::max(int(std::lround(a.y)), area.y);
    int x1 = std::min(int(std::lround(b.x)), area.x + area.w), y1 = std::min(int(std::lround(b.y)), area.y + area.h);
    SDL_Rect clip{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (clip.w == 0 || clip.h == 0) {
        // SDL would take an empty rectangle as "no clipping"; drawTriangles skips instead.
        _clipEmpty = true;
        return;
    }
    SDL_RenderSetClipRect(_sdl, &clip);
}

} // namespace cocos2d
