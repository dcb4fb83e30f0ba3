#pragma once
// Draws textured triangles through SDL_RenderGeometry. Positions arrive in
// design coordinates (origin bottom-left, y up); the renderer maps them to
// window pixels through the letterbox viewport. Works the same on an
// accelerated renderer and on the software renderer used by tests.

#include "engine/base/Types.h"

#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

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

    // Offscreen drawing (render textures): until the matching pop, design
    // (0,0)-(width,height) maps 1:1 onto the target's pixels (y up) and no clip
    // applies; the pop brings back the previous target, viewport and clips.
    // False (and nothing pushed) when the target cannot be selected.
    bool pushRenderTarget(SDL_Texture* target, int width, int height);
    void popRenderTarget();
    // Draw calls reach SDL at once; kept for code that flushes explicitly.
    void render() {}

    unsigned long long drawCallCount() const { return _drawCalls; }
    // Quads drawn as rectangle copies (a part of the draw calls above).
    unsigned long long rectCopyCount() const { return _rectCopies; }
    void resetStats() { _drawCalls = 0; _rectCopies = 0; }

    // Textured quads that are axis-aligned rectangles in the window are drawn
    // as rectangle copies (on by default); off sends everything through
    // triangles, so tests can compare both.
    static void setFastPathEnabled(bool enabled);
    static bool isFastPathEnabled();

private:
    struct Quad; // an axis-aligned textured rectangle in window pixels

    void applyClip();
    static bool findQuad(const SDL_Vertex* vertices, const int* six, int textureWidth, int textureHeight, Quad& quad);
    bool copyQuad(const Texture2D* texture, SDL_Texture* sdlTexture, const Quad& quad, int blendMode);
    bool drawGeometry(SDL_Texture* sdlTexture, int vertexCount, const int* indices, int indexCount);
    SDL_Texture* tintedScratch(int width, int height);

    SDL_Renderer* _sdl = nullptr;
    float _scaleX = 1, _scaleY = 1, _offsetX = 0, _offsetY = 0;
    int _windowWidth = 0, _windowHeight = 0;
    std::vector<Rect> _clips;
    bool _clipEmpty = false; // the current clip covers no window pixel

    struct SavedTarget {
        SDL_Texture* target;
        float scaleX, scaleY, offsetX, offsetY;
        int windowWidth, windowHeight;
        std::vector<Rect> clips;
    };
    std::vector<SavedTarget> _savedTargets;
    unsigned long long _drawCalls = 0;
    unsigned long long _rectCopies = 0;
    // Reused for tinted or translucent copies: SDL's software blitters are
    // several times slower with colour/alpha modulation than without.
    SDL_Texture* _scratch = nullptr;
    int _scratchWidth = 0, _scratchHeight = 0;
    std::vector<int> _pending; // triangles waiting for one geometry call
};

} // namespace cocos2d
