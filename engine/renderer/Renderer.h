#pragma once
// Draws textured triangles. Positions arrive in design coordinates (origin
// bottom-left, y up); the renderer maps them to window pixels through the
// letterbox viewport. With an accelerated SDL renderer everything goes
// through SDL_RenderGeometry; when the window is a plain surface (software
// rendering, and the headless tests) our own rasteriser draws into it, with
// quads that stand still kept as ready pictures between frames.

#include "engine/base/Types.h"
#include "engine/renderer/FrameDamage.h"
#include "engine/renderer/QuadRasterCache.h"
#include "engine/renderer/RasterWorkers.h"
#include "engine/renderer/SoftwareRaster.h"

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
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
    // The surface the SDL renderer draws on, when it is a software one: from
    // then on we draw into it ourselves (render targets still go through
    // SDL). Null, or a surface of a format we do not handle, leaves all to SDL.
    void setSoftwareTarget(SDL_Surface* surface);
    bool drawsInSoftware() const;
    // A frame of the director: from beginFrame the draw calls are recorded;
    // endFrame compares them with the frame before and draws again only the
    // window areas where the two can differ (all of the window after
    // anything the calls do not show changed: the target, the viewport, the
    // clear colour, pixels drawn outside a frame, invalidate()). With an
    // accelerated SDL renderer a frame that changed is drawn whole. endFrame
    // also ages the kept quad pictures.
    void beginFrame(const Color4B& clearColor);
    void endFrame();
    // The window must be drawn whole at the next frame (its pixels were lost).
    void invalidate() { _wholeDamaged = true; }
    // The last frame was recorded, and the window rectangles it drew again:
    // none when it shows what the frame before showed.
    bool lastFrameRecorded() const { return _lastFrameRecorded; }
    const std::vector<RasterClip>& frameDamage() const { return _damage; }
    // Off: every frame is drawn whole, as it is recorded (benchmarks and
    // tests compare the two).
    static void setPartialRedrawEnabled(bool enabled);
    static bool isPartialRedrawEnabled();
    // Off: quads are never kept as pictures (their rounding differs slightly
    // from drawing straight, which exact comparisons cannot allow).
    static void setQuadPicturesEnabled(bool enabled);
    // Drawing in software, the areas that changed are drawn in bands of rows
    // on this many threads, the caller among them, and the frame is shown
    // the frame it is drawn: a new screen's first draw costs the window's
    // whole area, which one thread draws in more than a frame at the window
    // sizes players use. 1 (the headless engine's, and the default): the
    // caller alone. A window sets what the machine has.
    void setDrawThreads(int threads);
    int drawThreads() const;
    // How the last frame's damage was drawn in software: its bands, whether
    // they were handed to the other drawing threads, and how many of them
    // those threads drew (the caller drew the rest).
    struct FrameBands {
        int bands = 0;
        bool shared = false;
        int byOtherThreads = 0;
    };
    const FrameBands& lastFrameBands() const { return _frameBands; }
    const QuadRasterCache& quadCache() const { return _quadCache; }

    // Design space -> window pixels: pixel = design * scale + offset, y flipped
    // against the window height (letterbox bars are outside the viewport).
    void setViewport(float scaleX, float scaleY, float offsetX, float offsetY, int windowWidth, int windowHeight);
    Vec2 designToWindow(const Vec2& design) const;
    Vec2 windowToDesign(const Vec2& window) const;

    void clear(const Color4B& color);

    // texture may be null: the triangles are filled with their vertex colours.
    // A texture that failed to load draws nothing and never crashes.
    void drawTriangles(Texture2D* texture, const V2F_C4B_T2F* vertices, int vertexCount, const int* indices,
                       int indexCount, const BlendFunc& blend);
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
    // Calls the nodes made, drawn or not (clipped away, or left out of a
    // partial redraw): what visiting the scene cost the renderer.
    unsigned long long recordedCallCount() const { return _recordedCalls; }
    // Quads our rasteriser drew as one-to-one copies, fills or kept pictures
    // (counted inside the draw calls above).
    unsigned long long rasterQuadCount() const { return _rasterQuads; }
    void resetStats()
    {
        _drawCalls = 0;
        _recordedCalls = 0;
        _rasterQuads = 0;
    }

    // Our rasteriser is used where it can be (on by default); off sends
    // everything through SDL, so tests can compare both.
    static void setFastPathEnabled(bool enabled);
    static bool isFastPathEnabled();

private:
    // A draw call of the frame being recorded.
    struct RecordedDraw {
        Texture2D* texture; // retained until the frame is drawn
        BlendFunc blend;
        size_t firstVertex, vertexCount, firstIndex, indexCount;
        bool indexed;
        RasterClip clip; // the clip in window pixels when it was made
    };

    // A software draw call turned into raster steps once, then replayed in
    // each band of the window it reaches (by any drawing thread: steps only
    // read what they point to).
    struct RasterStep {
        enum class Kind : uint8_t { Triangle, Fill, Copy, Composite };
        Kind kind;
        RasterBlend mode;
        bool flipX, flipY;
        int y0, y1; // the window rows it may touch
        int x, y, w, h; // the destination rectangle (a triangle: unused)
        int sx, sy; // a copy's source corner
        uint32_t a, b, c; // a triangle's vertices in _planVertices
        uint8_t rgba[4];
        const uint8_t* image; // a kept picture
    };
    struct PlannedCall {
        RasterClip clip, bounds;
        RasterPicture picture;
        bool textured;
        size_t firstStep, stepCount;
    };

    void record(Texture2D* texture, const V2F_C4B_T2F* vertices, int vertexCount, const int* indices, int indexCount,
                const BlendFunc& blend);
    void drawRecorded();
    void drawNow(Texture2D* texture, const V2F_C4B_T2F* vertices, int vertexCount, const int* indices, int indexCount,
                 const BlendFunc& blend);
    void setPixelClip(const RasterClip& clip);
    RasterClip windowRect() const { return RasterClip{0, 0, _windowWidth, _windowHeight}; }
    void applyClip();
    bool drawGeometry(SDL_Texture* sdlTexture, int vertexCount, const int* indices, int indexCount);
    void planSoftware(Texture2D* texture, const V2F_C4B_T2F* vertices, int vertexCount, const int* indices,
                      int indexCount, const BlendFunc& blend, const RasterClip& clip, const RasterClip& bounds);
    void planQuad(Texture2D* texture, const RasterPicture* picture, uint32_t base, const int* six, RasterBlend mode);
    void planTriangle(uint32_t a, uint32_t b, uint32_t c, RasterBlend mode);
    void replay(const PlannedCall& call, const RasterClip& area) const;
    void clearPlan();
    // The frame's damage drawn in software: every call that reaches it
    // planned, then the bands drawn on the drawing threads.
    void drawDamageInSoftware();

    SDL_Renderer* _sdl = nullptr;
    float _scaleX = 1, _scaleY = 1, _offsetX = 0, _offsetY = 0;
    int _windowWidth = 0, _windowHeight = 0;
    std::vector<Rect> _clips;
    bool _clipEmpty = false; // the current clip covers no window pixel
    RasterClip _clipPixels; // the current clip (or the design area) in window pixels
    RasterTarget _software; // pixels null: SDL draws everything

    struct SavedTarget {
        SDL_Texture* target;
        float scaleX, scaleY, offsetX, offsetY;
        int windowWidth, windowHeight;
        std::vector<Rect> clips;
    };
    std::vector<SavedTarget> _savedTargets;
    unsigned long long _drawCalls = 0;
    unsigned long long _recordedCalls = 0;
    unsigned long long _rasterQuads = 0;
    QuadRasterCache _quadCache;
    std::vector<RasterVertex> _planVertices;
    std::vector<RasterStep> _planSteps;
    std::vector<PlannedCall> _planCalls;
    std::unique_ptr<RasterWorkers> _workers;
    FrameBands _frameBands;

    // Partial redraw: this frame's calls, and what the window showed before.
    bool _recording = false;
    bool _lastFrameRecorded = false;
    bool _wholeDamaged = true;
    Color4B _frameClear;
    std::vector<RecordedDraw> _draws;
    std::vector<V2F_C4B_T2F> _drawVertices;
    std::vector<int> _drawIndices;
    std::vector<DrawSignature> _signatures, _shownSignatures;
    struct FrameSetting {
        float scaleX, scaleY, offsetX, offsetY;
        int width, height;
        Color4B clear;
        void* pixels;
        bool software;
        bool operator==(const FrameSetting& o) const;
    };
    FrameSetting _shownSetting{};
    std::vector<RasterClip> _damage;
};

} // namespace cocos2d
