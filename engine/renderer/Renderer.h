#pragma once
// Draws textured triangles through SDL_RenderGeometry. Positions arrive in
// design coordinates (origin bottom-left, y up); the renderer maps them to
// window pixels through the letterbox viewport. Works the same on an
// accelerated renderer and on the software renderer used by tests.

#include "engine/base/Types.h"

#include <vector>

struct SDL_Renderer;

namespace cocos2d {

class Texture2D;

class Renderer {
public:
    Renderer() = default;
    ~Renderer();

    // The SDL renderer to draw on; the renderer does not own it.
    void setSDLRenderer(SDL_Renderer* renderer);
    SDL_Renderer* getSDLRenderer() const { return _sdl; }

    // Design space -> window pixels: pixel = design * scale + offset, y flipped
    // against the window height (letterbox bars are outside the viewport).
    void setViewport(float scaleX, float scaleY, float offsetX, float offsetY, int windowWidth, int windowHeight);
    Vec2 designToWindow(const Vec2& design) const;
    Vec2 windowToDesign(const Vec2& window) const;

    void clear(const Color4B& color);

    // texture may be null: the triangles are filled with their vertex colours.
    // A texture that failed to load draws nothing and never crashes.
    void drawTriangles(Texture2D* texture, const V2F_C4B_T2F* vertices, int vertexCount,
                       const int* indices, int indexCount, const BlendFunc& blend);
    // Convenience: a quad given as bottom-left, bottom-right, top-left, top-right.
    void drawQuad(Texture2D* texture, const V2F_C4B_T2F quad[4], const BlendFunc& blend);

    // Clip rectangles are in design coordinates; nested clips intersect.
    void pushClipRect(const Rect& designRect);
    void popClipRect();
    bool hasClip() const { return !_clips.empty(); }
    Rect currentClip() const; // design coordinates; meaningful only when hasClip()

    unsigned long long drawCallCount() const { return _drawCalls; }
    void resetStats() { _drawCalls = 0; }

private:
    void applyClip();

    SDL_Renderer* _sdl = nullptr;
    float _scaleX = 1, _scaleY = 1, _offsetX = 0, _offsetY = 0;
    int _windowWidth = 0, _windowHeight = 0;
    std::vector<Rect> _clips;
    bool _clipEmpty = false; // the current clip covers no window pixel
    unsigned long long _drawCalls = 0;
};

} // namespace cocos2d
