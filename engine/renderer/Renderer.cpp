#include "engine/renderer/Renderer.h"

#include "engine/renderer/Texture2D.h"

#include <SDL.h>

#include <cmath>

namespace cocos2d {

namespace {

SDL_BlendMode sdlBlendMode(const BlendFunc& blend)
{
    if (blend.isAdditive()) return SDL_BLENDMODE_ADD;
    if (blend == BlendFunc::DISABLE) return SDL_BLENDMODE_NONE;
    // Normal and non-premultiplied both mean "over" for our straight-alpha textures.
    return SDL_BLENDMODE_BLEND;
}

} // namespace

Renderer::~Renderer() = default;

void Renderer::setSDLRenderer(SDL_Renderer* renderer)
{
    _sdl = renderer;
    _clips.clear();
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
    static thread_local std::vector<SDL_Vertex> converted;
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
    if (SDL_RenderGeometry(_sdl, sdlTexture, converted.data(), vertexCount, indices, indices ? indexCount : 0) == 0) {
        ++_drawCalls;
    }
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
