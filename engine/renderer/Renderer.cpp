/*
 * Turns draw calls into pixels, either through SDL or through a CPU rasteriser that writes the
 * window surface directly. Between beginFrame and endFrame, calls are recorded with a hash
 * signature and window bounds. drawRecorded compares them with the last frame shown and redraws
 * only the merged damage: in software it plans each call as fills, copies, cached composites or
 * triangles, then replays them band by band, on worker threads when the area is large. Drawing
 * into a pushed target, or outside a frame, goes straight to drawNow and forces a whole redraw
 * next frame.
 */
#include "engine/renderer/Renderer.h"

#include "engine/renderer/RasterWorkers.h"
#include "engine/renderer/Texture2D.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace cocos2d {

namespace {

// Two triangles given as six indices that share one edge: the shared
// corners, and the corner only each of them has.
struct QuadCorners {
    int shared[2];
    int onlyA, onlyB;
};

// Example: indices 0,1,2,2,1,3 share corners 1 and 2, so shared is {1,2}, onlyA is 0 and onlyB is
// 3. Fails unless exactly two distinct corners are shared and each triangle has a distinct fourth
// corner.
bool quadCorners(const int* six, QuadCorners& q)
{
    const int* a = six;
    const int* b = six + 3;
    int sharedCount = 0;
    q.onlyA = q.onlyB = -1;
    for (int j = 0; j < 3; ++j) {
        if (a[j] == b[0] || a[j] == b[1] || a[j] == b[2]) {
            if (sharedCount < 2) q.shared[sharedCount] = a[j];
            ++sharedCount;
        } else {
            q.onlyA = a[j];
        }
    }
    if (sharedCount != 2 || q.onlyA < 0 || q.shared[0] == q.shared[1]) return false;
    for (int j = 0; j < 3; ++j) {
        if (b[j] != q.shared[0] && b[j] != q.shared[1]) q.onlyB = b[j];
    }
    return q.onlyB >= 0 && q.onlyB != q.onlyA;
}

// SDL's software renderer turns two triangles that make an axis-aligned
// rectangle and share its top-left/bottom-right diagonal into a plain
// rectangle copy, and that copy ignores a texture turned by 90 degrees
// against the screen (rotated frames, nodes turned by 90). Each such pair is
// split along the other diagonal (drawn as triangles, correctly); a pair
// whose texture is aligned is split along that diagonal (the fast copy).
void chooseQuadDiagonals(const std::vector<SDL_Vertex>& v, const int* indices, int indexCount, std::vector<int>& out)
{
    // The output starts as a copy, so index counts that are not a multiple of six pass through
    // unchanged.
    out.assign(indices, indices + indexCount);
    if (indexCount % 6 != 0) return;
    for (int i = 0; i < indexCount; i += 6) {
        int* a = &out[size_t(i)];
        QuadCorners q;
        if (!quadCorners(a, q)) continue;
        const SDL_Vertex& corner = v[size_t(q.onlyA)];
        const SDL_Vertex& side = v[size_t(q.shared[0])];
        float dx = side.position.x - corner.position.x, dy = side.position.y - corner.position.y;
        float du = side.tex_coord.x - corner.tex_coord.x, dv = side.tex_coord.y - corner.tex_coord.y;
        // turned is true when the edge from the lone corner to a shared corner runs mostly
        // horizontally on screen but mostly vertically in the texture, or the other way round.
        bool turned = (dx * dx > dy * dy) != (du * du > dv * dv);
        // Window pixels (y down): the top-left/bottom-right diagonal has dx*dy > 0.
        const SDL_Vertex& s0 = v[size_t(q.shared[0])];
        const SDL_Vertex& s1 = v[size_t(q.shared[1])];
        bool sharesTopLeftDiagonal = (s0.position.x - s1.position.x) * (s0.position.y - s1.position.y) > 0;
        // When the wanted diagonal is the other one, the pair is rewritten to share the onlyA to
        // onlyB edge. Turned pairs move off the top-left diagonal and aligned pairs move onto it.
        if (turned == sharesTopLeftDiagonal) {
            const int resplit[6] = {q.onlyA, q.shared[0], q.onlyB, q.onlyA, q.onlyB, q.shared[1]};
            std::copy(resplit, resplit + 6, a);
        }
    }
}

// These flags are shared by every Renderer and set through the matching static setters.
bool gFastPath = true;
bool gPartialRedraw = true;
bool gQuadPictures = true;
// Sums areas without removing overlaps. Callers pass merged damage, where the header says
// rectangles never overlap.
int64_t areaOf(const std::vector<RasterClip>& rects)
{
    int64_t area = 0;
    for (const RasterClip& r : rects) area += int64_t(r.x1 - r.x0) * (r.y1 - r.y0);
    return area;
}

// Rectangles a partial frame is drawn in: few, so that a draw call crossing
// several is not set up many times.
constexpr size_t kMaxDamageRects = 8;
// Rows of a band: enough bands for every drawing thread, each small enough
// to stay in the processor's cache while every call reaching it is drawn.
constexpr int kBandRows = 32;
// Less than this many pixels to draw are not worth waking the threads for.
constexpr int64_t kThreadedArea = 64 * 1024;

static_assert(sizeof(V2F_C4B_T2F) == 20, "vertices are hashed as bytes: no padding");

// Signature of a draw call: all that decides its pixels.
class CallHasher {
public:
    // Hashes 8 bytes at a time. A tail of 1 to 7 bytes is zero-padded and tagged with its length
    // in the top byte, so tails of different lengths hash differently.
    void add(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (; size >= 8; size -= 8, bytes += 8) {
            uint64_t word;
            std::memcpy(&word, bytes, 8);
            mix(word);
        }
        if (size > 0) {
            uint64_t word = 0;
            std::memcpy(&word, bytes, size);
            mix(word ^ (uint64_t(size) << 56));
        }
    }
    void add(uint64_t value) { mix(value); }
    // A final shift-xor folds the high bits into the low ones.
    uint64_t value() const { return _h ^ (_h >> 31); }

private:
    void mix(uint64_t word)
    {
        // Xor, multiply and shift-xor make the result depend on the order the words are added.
        _h = (_h ^ word) * 0x9E3779B97F4A7C15ull;
        _h ^= _h >> 29;
    }
    uint64_t _h = 0x2545F4914F6CDD1Dull;
};

int clampedPixel(float value)
{
    // Keeps a value within ±1e7 before the int conversion. Callers pass only values they have
    // checked to be finite or in range.
    return int(std::clamp(value, -1e7f, 1e7f));
}

std::vector<SDL_Vertex>& convertedVertices()
{
    // One conversion buffer per thread, reused so it is not reallocated for every draw.
    static thread_local std::vector<SDL_Vertex> converted;
    return converted;
}

SDL_BlendMode sdlBlendMode(const BlendFunc& blend)
{
    // Additive is tested first; DISABLE writes the source unblended.
    if (blend.isAdditive()) return SDL_BLENDMODE_ADD;
    if (blend == BlendFunc::DISABLE) return SDL_BLENDMODE_NONE;
    // Normal and non-premultiplied both mean "over" for our straight-alpha textures.
    return SDL_BLENDMODE_BLEND;
}

RasterBlend rasterBlend(const BlendFunc& blend)
{
    if (blend.isAdditive()) return RasterBlend::Add;
    if (blend == BlendFunc::DISABLE) return RasterBlend::Replace;
    return RasterBlend::Over;
}

// The two lone corners lie on opposite sides of the shared edge, so the
// triangles do not overlap.
bool splitsCleanly(const RasterVertex* v, const QuadCorners& q)
{
    // Signed cross products of each lone corner against the shared edge. A negative product means
    // the corners lie on opposite sides; a corner exactly on the line fails.
    const RasterVertex& p = v[q.shared[0]];
    const RasterVertex& r = v[q.shared[1]];
    auto side = [&](const RasterVertex& w) {
        return double(r.x - p.x) * double(w.y - p.y) - double(r.y - p.y) * double(w.x - p.x);
    };
    return side(v[q.onlyA]) * side(v[q.onlyB]) < 0;
}

// An axis-aligned rectangle in window pixels with one colour and, when
// textured, texture coordinates that follow the window axes.
struct AlignedRect {
    float left, top, right, bottom;
    float uLeft, uRight, vTop, vBottom;
    uint8_t rgba[4];
};

bool alignedRect(const RasterVertex* v, const QuadCorners& q, AlignedRect& out)
{
    const RasterVertex& p = v[q.shared[0]];
    const RasterVertex& r = v[q.shared[1]];
    // A shared diagonal with equal x or equal y cannot be a rectangle's diagonal.
    if (p.x == r.x || p.y == r.y) return false;
    const RasterVertex& a = v[q.onlyA];
    const RasterVertex& b = v[q.onlyB];
    const RasterVertex* cornerAt[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}}; // [right][bottom]
    const float left = std::min(p.x, r.x), right = std::max(p.x, r.x);
    const float top = std::min(p.y, r.y), bottom = std::max(p.y, r.y);
    // Each of the four corners must sit on a distinct corner of the bounding box and carry the
    // same colour bytes as the first shared corner.
    for (const RasterVertex* w : {&p, &r, &a, &b}) {
        const bool isLeft = w->x == left, isRight = w->x == right, isTop = w->y == top, isBottom = w->y == bottom;
        if ((!isLeft && !isRight) || (!isTop && !isBottom)) return false;
        const RasterVertex*& slot = cornerAt[isRight][isBottom];
        if (slot) return false;
        slot = w;
        if (std::memcmp(&w->r, &p.r, 4) != 0) return false;
    }
    const RasterVertex& tl = *cornerAt[0][0];
    const RasterVertex& tr = *cornerAt[1][0];
    const RasterVertex& bl = *cornerAt[0][1];
    const RasterVertex& br = *cornerAt[1][1];
    // u must stay constant down each side and v along the top and bottom; a rotated or skewed
    // mapping is left to triangles.
    if (tl.u != bl.u || tr.u != br.u || tl.v != tr.v || bl.v != br.v) return false;
    out = AlignedRect{left, top, right, bottom, tl.u, tr.u, tl.v, bl.v, {p.r, p.g, p.b, p.a}};
    return true;
}

// First pixel whose centre lies at or after an edge: how triangles cover.
inline int firstCovered(float edge)
{
    // Example: an edge at 10.5 gives ceil(10.0) = 10, since pixel 10's centre lies on that edge;
    // an edge at 10.6 gives 11.
    return int(std::ceil(edge - 0.5f));
}

// Window pixel nearest to a coordinate, kept in a range no sum of them overflows.
int nearestPixel(float value)
{
    const float limit = 1e7f;
    if (!(value > -limit)) return -int(limit); // NaN too
    if (!(value < limit)) return int(limit);
    return int(std::lround(value));
}

bool isWhole(float value, int& whole)
{
    const float rounded = std::round(value);
    // Whole within a thousandth of a pixel, so 63.9996 counts as 64. Values beyond the
    // rasteriser's coordinate range are refused.
    if (std::fabs(value - rounded) > 1e-3f || std::fabs(rounded) > raster::kMaxCoordinate) return false;
    whole = int(rounded);
    return true;
}

} // namespace

// The SDL renderer owns nothing of ours; the surface belongs to the window.
Renderer::~Renderer()
{
    // Recorded draws hold a retain on their textures until the frame is drawn or dropped.
    for (RecordedDraw& d : _draws) CC_SAFE_RELEASE(d.texture);
}

void Renderer::setSDLRenderer(SDL_Renderer* renderer)
{
    // Switching renderers drops the software surface and, with it, the quad cache.
    if (renderer != _sdl) setSoftwareTarget(nullptr);
    _sdl = renderer;
    // Nothing is known of the new renderer's contents, so the next frame is drawn whole.
    _wholeDamaged = true;
    _clips.clear();
    _savedTargets.clear();
    _clipEmpty = false;
    applyClip();
}

void Renderer::setSoftwareTarget(SDL_Surface* surface)
{
    RasterTarget target;
    // A surface that describe refuses becomes an empty target, which turns software drawing off.
    if (!surface || !RasterTarget::describe(surface, target)) target = RasterTarget();
    if (target.pixels != _software.pixels) {
        _quadCache.clear();
        _wholeDamaged = true; // a new surface holds none of the last frame
    }
    _software = target;
}

bool Renderer::drawsInSoftware() const
{
    // Software drawing needs a surface, the fast path switched on, and no pushed render target.
    return _software.pixels && gFastPath && _savedTargets.empty();
}

void Renderer::setPartialRedrawEnabled(bool enabled)
{
    gPartialRedraw = enabled;
}

bool Renderer::isPartialRedrawEnabled()
{
    return gPartialRedraw;
}

void Renderer::setQuadPicturesEnabled(bool enabled)
{
    gQuadPictures = enabled;
}

void Renderer::setDrawThreads(int threads)
{
    threads = std::max(1, threads);
    if (threads == drawThreads()) return;
    // reset destroys the old pool, whose destructor joins its threads; asking for 1 thread keeps
    // no pool.
    _workers.reset(threads > 1 ? new RasterWorkers(threads) : nullptr);
}

int Renderer::drawThreads() const
{
    return _workers ? _workers->threads() : 1;
}

bool Renderer::FrameSetting::operator==(const FrameSetting& o) const
{
    // The surface pointer and the software switch are compared too, so a new surface or a change
    // of path forces a whole redraw.
    return scaleX == o.scaleX && scaleY == o.scaleY && offsetX == o.offsetX && offsetY == o.offsetY &&
        width == o.width && height == o.height && clear == o.clear && pixels == o.pixels && software == o.software;
}

void Renderer::beginFrame(const Color4B& clearColor)
{
    _lastFrameRecorded = false;
    _damage.clear();
    _frameBands = FrameBands();
    // Without partial redraw, or inside a render target, the frame is cleared now and calls are
    // drawn as they come.
    if (!_sdl || !gPartialRedraw || !_savedTargets.empty()) {
        clear(clearColor);
        return;
    }
    // Drops whatever is still recorded from before and releases its textures.
    for (RecordedDraw& d : _draws) CC_SAFE_RELEASE(d.texture);
    _draws.clear();
    _drawVertices.clear();
    _drawIndices.clear();
    _signatures.clear();
    _frameClear = clearColor;
    // From here until endFrame, drawTriangles and clear record instead of drawing.
    _recording = true;
}

void Renderer::endFrame()
{
    if (_recording) drawRecorded();
    // The cache advances a frame whether or not this frame was recorded.
    _quadCache.endFrame();
}

void Renderer::record(Texture2D* texture, const V2F_C4B_T2F* vertices, int vertexCount, const int* indices,
                      int indexCount, const BlendFunc& blend)
{
    // Null indices count as none, so the hash and the replay agree on the call.
    if (!indices) indexCount = 0;
    RecordedDraw d{texture,
                   blend,
                   _drawVertices.size(),
                   size_t(vertexCount),
                   _drawIndices.size(),
                   size_t(indexCount),
                   indices != nullptr,
                   _clipPixels};
    // Retained so the texture outlives the frame even if the caller lets it go; drawRecorded or
    // clear releases it.
    CC_SAFE_RETAIN(texture);
    _drawVertices.insert(_drawVertices.end(), vertices, vertices + vertexCount);
    if (indices) _drawIndices.insert(_drawIndices.end(), indices, indices + indexCount);

    // Every pixel the call may touch lies within a pixel of its vertices.
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool finite = true;
    for (int i = 0; i < vertexCount; ++i) {
        const Vec2 p = designToWindow(vertices[i].vertices);
        // A NaN or infinite vertex leaves the bounds as the whole clip.
        finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
        if (i == 0) {
            minX = maxX = p.x;
            minY = maxY = p.y;
        } else {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
    }
    RasterClip bounds = _clipPixels;
    if (finite) {
        // One pixel of margin before and two after the floored and ceiled extent. Example: x from
        // 10.3 to 20.7 gives 9 to 23, then cut to the clip.
        bounds = damage::intersect(bounds,
                                   RasterClip{clampedPixel(std::floor(minX)) - 1, clampedPixel(std::floor(minY)) - 1,
                                              clampedPixel(std::ceil(maxX)) + 2, clampedPixel(std::ceil(maxY)) + 2});
    }

    CallHasher hash;
    // The texture counts by content id and filter, so a texture whose pixels change gives a new
    // signature, with the same id scheme the quad cache uses.
    hash.add(texture ? texture->contentId() * 2 + (texture->isLinear() ? 1 : 0) : 0);
    hash.add(uint64_t(blend.src) << 32 | blend.dst);
    // A call drawn under another clip draws other pixels, so the clip's bytes are hashed too.
    hash.add(&d.clip, sizeof d.clip);
    // Counts and the indexed flag share one word, so calls whose buffers are split differently
    // hash apart.
    hash.add(uint64_t(vertexCount) << 32 | uint32_t(indexCount) << 1 | (indices ? 1 : 0));
    hash.add(vertices, sizeof(V2F_C4B_T2F) * size_t(vertexCount));
    if (indices) hash.add(indices, sizeof(int) * size_t(indexCount));
    _signatures.push_back(DrawSignature{hash.value(), bounds});
    _draws.push_back(d);
}

void Renderer::drawRecorded()
{
    _recording = false;
    _lastFrameRecorded = true;
    // Decided once per frame and stored in setting, so a switch of path forces a whole redraw next
    // frame.
    const bool software = drawsInSoftware();
    const FrameSetting setting{_scaleX,       _scaleY,     _offsetX,         _offsetY, _windowWidth,
                               _windowHeight, _frameClear, _software.pixels, software};
    // The surface may already be smaller than the window size last told.
    const RasterClip window = software ? damage::intersect(windowRect(), _software.bounds()) : windowRect();
    _damage.clear();
    // Any change of viewport, clear colour or surface, a surface drawn on outside a frame, or a
    // new renderer redraws the whole window; otherwise only where the calls differ.
    if (_wholeDamaged || !(setting == _shownSetting)) {
        _damage.push_back(window);
    } else {
        _damage = damage::compare(_shownSignatures, _signatures);
        // Cut to the window before merging, so merge never joins rectangles across area that is
        // not shown.
        for (RasterClip& r : _damage) r = damage::intersect(r, window);
        damage::merge(_damage, kMaxDamageRects);
        // An accelerated renderer's back buffer holds no earlier frame.
        if (!software && !_damage.empty()) _damage.assign(1, window);
    }

    // An unchanged frame draws nothing, and the surface keeps the last frame's pixels.
    if (!_damage.empty()) {
        if (software) {
            SDL_RenderFlush(_sdl); // nothing SDL still holds may land after our pixels
            drawDamageInSoftware();
        } else {
            SDL_RenderSetClipRect(_sdl, nullptr);
            SDL_SetRenderDrawColor(_sdl, _frameClear.r, _frameClear.g, _frameClear.b, _frameClear.a);
            SDL_RenderClear(_sdl);
            // The SDL path clears everything and replays every call in order, each under its own
            // recorded clip.
            for (size_t i = 0; i < _draws.size(); ++i) {
                const RecordedDraw& d = _draws[i];
                // A call recorded under an empty clip would go unclipped through setPixelClip, so
                // it is skipped here.
                if (d.clip.empty()) continue;
                setPixelClip(d.clip);
                drawNow(d.texture, _drawVertices.data() + d.firstVertex, int(d.vertexCount),
                        d.indexed ? _drawIndices.data() + d.firstIndex : nullptr, int(d.indexCount), d.blend);
                ++_drawCalls;
            }
        }
        // Restores the clip of the current clip stack, which the per-call clips replaced.
        applyClip();
    }

    for (RecordedDraw& d : _draws) CC_SAFE_RELEASE(d.texture);
    _draws.clear();
    _drawVertices.clear();
    _drawIndices.clear();
    // The swap comes after drawing because drawDamageInSoftware reads this frame's bounds from
    // _signatures. These signatures then become the baseline for the next comparison.
    _shownSignatures.swap(_signatures);
    _signatures.clear();
    _shownSetting = setting;
    _wholeDamaged = false;
}

void Renderer::drawDamageInSoftware()
{
    // Each frame's plan starts from empty.
    clearPlan();
    for (size_t i = 0; i < _draws.size(); ++i) {
        const RecordedDraw& d = _draws[i];
        bool reached = false;
        // A call is planned only if both its clip and its bounds meet some damage rectangle; a
        // call that reaches none cannot change a damaged pixel.
        for (const RasterClip& area : _damage) {
            reached = reached ||
                (!damage::intersect(d.clip, area).empty() && !damage::intersect(_signatures[i].bounds, area).empty());
        }
        if (!reached) continue;
        planSoftware(d.texture, _drawVertices.data() + d.firstVertex, int(d.vertexCount),
                     d.indexed ? _drawIndices.data() + d.firstIndex : nullptr, int(d.indexCount), d.blend, d.clip,
                     _signatures[i].bounds);
        ++_drawCalls;
    }
    // Damage rectangles never overlap, so each band is a thread's alone and
    // each pixel sees every call once, in order.
    std::vector<RasterClip> bands;
    // Example: damage over rows 10 to 80 becomes bands 10 to 42, 42 to 74 and 74 to 80.
    for (const RasterClip& area : _damage) {
        for (int y = area.y0; y < area.y1; y += kBandRows)
            bands.push_back(RasterClip{area.x0, y, area.x1, std::min(area.y1, y + kBandRows)});
    }
    const uint8_t rgba[4] = {_frameClear.r, _frameClear.g, _frameClear.b, _frameClear.a};
    const std::function<void(int)> drawBand = [&](int index) {
        const RasterClip& band = bands[size_t(index)];
        // Each band is first cleared to the frame colour, then every planned call is replayed over
        // it in recorded order.
        raster::fillRect(_software, band, band.x0, band.y0, band.x1 - band.x0, band.y1 - band.y0, rgba,
                         RasterBlend::Replace);
        for (const PlannedCall& call : _planCalls) {
            // Calls whose bounds miss the band are skipped without walking their steps.
            if (damage::intersect(call.bounds, band).empty()) continue;
            const RasterClip clip = damage::intersect(call.clip, band);
            if (!clip.empty()) replay(call, clip);
        }
    };
    _frameBands.bands = int(bands.size());
    // Workers are used only when at least 65536 pixels are damaged; _frameBands records how the
    // bands were shared.
    if (_workers && areaOf(_damage) >= kThreadedArea) {
        _frameBands.shared = true;
        _frameBands.byOtherThreads = _workers->run(int(bands.size()), drawBand);
    } else {
        for (size_t i = 0; i < bands.size(); ++i) drawBand(int(i));
    }
    // Plan storage is emptied, so nothing planned is kept past the frame.
    clearPlan();
}

void Renderer::clearPlan()
{
    _planVertices.clear();
    _planSteps.clear();
    _planCalls.clear();
}

void Renderer::setPixelClip(const RasterClip& clip)
{
    _clipPixels = clip;
    _clipEmpty = clip.empty();
    // An empty clip is never sent to SDL, which would take it as no clipping; _clipEmpty marks it
    // instead.
    if (_sdl && !_clipEmpty) {
        const SDL_Rect r{clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0};
        SDL_RenderSetClipRect(_sdl, &r);
    }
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
    // Flips y: design y grows upward, window y downward. Example: scale 2, offsets 0 and window
    // height 600 map design (10, 50) to (20, 500).
    return Vec2(design.x * _scaleX + _offsetX, float(_windowHeight) - (design.y * _scaleY + _offsetY));
}

Vec2 Renderer::windowToDesign(const Vec2& window) const
{
    // A zero scale counts as 1, so the inverse never divides by zero.
    float sx = _scaleX != 0 ? _scaleX : 1, sy = _scaleY != 0 ? _scaleY : 1;
    return Vec2((window.x - _offsetX) / sx, (float(_windowHeight) - window.y - _offsetY) / sy);
}

void Renderer::clear(const Color4B& color)
{
    if (!_sdl) return;
    if (_savedTargets.empty()) {
        // Inside a recorded frame, a clear discards what has been recorded so far and sets the
        // colour the frame starts from.
        if (_recording) {
            // The frame starts again from this colour.
            for (RecordedDraw& d : _draws) CC_SAFE_RELEASE(d.texture);
            _draws.clear();
            _drawVertices.clear();
            _drawIndices.clear();
            _signatures.clear();
            _frameClear = color;
            return;
        }
        // A clear outside a frame changes the whole surface, so the next frame cannot be compared
        // with the last.
        _wholeDamaged = true;
    }
    if (drawsInSoftware()) {
        SDL_RenderFlush(_sdl); // nothing SDL still holds may land after our pixels
        const uint8_t rgba[4] = {color.r, color.g, color.b, color.a};
        // Fills the whole surface, ignoring the clip.
        raster::fillRect(_software, _software.bounds(), 0, 0, _software.width, _software.height, rgba,
                         RasterBlend::Replace);
        return;
    }
    SDL_SetRenderDrawColor(_sdl, color.r, color.g, color.b, color.a);
    SDL_RenderClear(_sdl);
}

void Renderer::drawTriangles(Texture2D* texture, const V2F_C4B_T2F* vertices, int vertexCount, const int* indices,
                             int indexCount, const BlendFunc& blend)
{
    if (!_sdl || !vertices || vertexCount <= 0) return;
    // Counted before clipping and validation, so this counts calls asked for, not calls drawn.
    ++_recordedCalls;
    if (_clipEmpty) return; // fully clipped away
    if (indices) {
        for (int i = 0; i < indexCount; ++i) {
            // A single out-of-range index drops the whole call.
            if (indices[i] < 0 || indices[i] >= vertexCount) return;
        }
    }
    if (texture && !texture->isValid()) return;
    if (_savedTargets.empty()) {
        if (_recording) {
            record(texture, vertices, vertexCount, indices, indexCount, blend);
            return;
        }
        _wholeDamaged = true; // drawn outside a frame: the next one cannot build on it
    }
    drawNow(texture, vertices, vertexCount, indices, indexCount, blend);
    ++_drawCalls;
}

void Renderer::drawNow(Texture2D* texture, const V2F_C4B_T2F* vertices, int vertexCount, const int* indices,
                       int indexCount, const BlendFunc& blend)
{
    if (drawsInSoftware()) {
        // Software drawing plans this one call and replays it at once, with the current clip as
        // both its clip and its bounds.
        clearPlan();
        planSoftware(texture, vertices, vertexCount, indices, indexCount, blend, _clipPixels, _clipPixels);
        // front() is this call, because the plan was just cleared.
        replay(_planCalls.front(), _clipPixels);
        clearPlan();
        return;
    }
    SDL_Texture* sdlTexture = nullptr;
    if (texture) {
        sdlTexture = texture->getSDLTexture(_sdl);
        // A texture that SDL cannot provide skips the call.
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
    drawGeometry(sdlTexture, vertexCount, indices, indices ? indexCount : 0);
}

bool Renderer::drawGeometry(SDL_Texture* sdlTexture, int vertexCount, const int* indices, int indexCount)
{
    const std::vector<SDL_Vertex>& converted = convertedVertices();
    static thread_local std::vector<int> split;
    // Diagonals are re-chosen only for textured, indexed calls; the quads these fixes apply to are
    // textured.
    if (indices && sdlTexture) {
        chooseQuadDiagonals(converted, indices, indexCount, split);
        indices = split.data();
    }
    return SDL_RenderGeometry(_sdl, sdlTexture, converted.data(), vertexCount, indices, indices ? indexCount : 0) == 0;
}

void Renderer::planSoftware(Texture2D* texture, const V2F_C4B_T2F* vertices, int vertexCount, const int* indices,
                            int indexCount, const BlendFunc& blend, const RasterClip& clip, const RasterClip& bounds)
{
    // The caller has checked the indices and the texture.
    const uint32_t base = uint32_t(_planVertices.size());
    _planVertices.resize(_planVertices.size() + size_t(vertexCount));
    const float texelsWide = texture ? float(texture->getPixelsWide()) : 0.f;
    const float texelsHigh = texture ? float(texture->getPixelsHigh()) : 0.f;
    for (int i = 0; i < vertexCount; ++i) {
        const V2F_C4B_T2F& v = vertices[i];
        const Vec2 p = designToWindow(v.vertices);
        RasterVertex& r = _planVertices[base + size_t(i)];
        r.x = p.x;
        r.y = p.y;
        // Texture coordinates are scaled to texels: u 0.5 on a 256-wide texture becomes 128.
        r.u = v.texCoords.u * texelsWide;
        r.v = v.texCoords.v * texelsHigh;
        r.r = v.colors.r;
        r.g = v.colors.g;
        r.b = v.colors.b;
        r.a = v.colors.a;
    }
    PlannedCall call{clip, bounds, RasterPicture{}, texture != nullptr, _planSteps.size(), 0};
    if (texture) {
        call.picture = RasterPicture{texture->getPixels(), texture->getPixelsWide(), texture->getPixelsHigh(),
                                     texture->isLinear()};
    }
    _planCalls.push_back(call);
    // Points into _planCalls and is used only while this call is planned; planning a later call
    // may move the vector.
    const RasterPicture* picture = texture ? &_planCalls.back().picture : nullptr;
    const RasterBlend mode = rasterBlend(blend);
    // Index counts in multiples of six are taken as quads, and other counts as plain triangles.
    // Vertices without indices are taken as consecutive triples, and a trailing remainder is
    // ignored.
    if (indices && indexCount % 6 == 0) {
        for (int i = 0; i < indexCount; i += 6) planQuad(texture, picture, base, indices + i, mode);
    } else if (indices) {
        for (int i = 0; i + 2 < indexCount; i += 3)
            planTriangle(base + indices[i], base + indices[i + 1], base + indices[i + 2], mode);
    } else {
        for (int i = 0; i + 2 < vertexCount; i += 3) planTriangle(base + i, base + i + 1, base + i + 2, mode);
    }
    _planCalls.back().stepCount = _planSteps.size() - _planCalls.back().firstStep;
}

void Renderer::planTriangle(uint32_t a, uint32_t b, uint32_t c, RasterBlend mode)
{
    // The rows a triangle can touch, which replay uses to skip areas it misses.
    const float top = std::min({_planVertices[a].y, _planVertices[b].y, _planVertices[c].y});
    const float bottom = std::max({_planVertices[a].y, _planVertices[b].y, _planVertices[c].y});
    RasterStep step{};
    step.kind = RasterStep::Kind::Triangle;
    step.mode = mode;
    // A vertex past the drawable range (NaN too) leaves the rows open; the
    // rasteriser refuses it.
    step.y0 = top > -raster::kMaxCoordinate ? clampedPixel(std::floor(top)) - 1 : -int(raster::kMaxCoordinate) - 1;
    step.y1 = bottom < raster::kMaxCoordinate ? clampedPixel(std::ceil(bottom)) + 2 : int(raster::kMaxCoordinate) + 2;
    // Absolute vertex indices, base already added.
    step.a = a;
    step.b = b;
    step.c = c;
    _planSteps.push_back(step);
}

void Renderer::replay(const PlannedCall& call, const RasterClip& area) const
{
    const RasterPicture* picture = call.textured ? &call.picture : nullptr;
    const RasterVertex* v = _planVertices.data();
    for (size_t i = call.firstStep; i < call.firstStep + call.stepCount; ++i) {
        const RasterStep& s = _planSteps[i];
        // Steps whose rows miss the area are skipped; the area also clips every step that is
        // drawn.
        if (s.y1 <= area.y0 || s.y0 >= area.y1) continue;
        switch (s.kind) {
        case RasterStep::Kind::Triangle:
            raster::triangle(_software, area, v[s.a], v[s.b], v[s.c], picture, s.mode);
            break;
        case RasterStep::Kind::Fill: raster::fillRect(_software, area, s.x, s.y, s.w, s.h, s.rgba, s.mode); break;
        case RasterStep::Kind::Copy:
            raster::copy(_software, area, *picture, s.sx, s.sy, s.w, s.h, s.x, s.y, s.flipX, s.flipY, s.rgba, s.mode);
            break;
        case RasterStep::Kind::Composite:
            raster::composite(_software, area, s.image, s.w, s.h, s.x, s.y, s.mode);
            break;
        }
    }
}

void Renderer::planQuad(Texture2D* texture, const RasterPicture* picture, uint32_t base, const int* six,
                        RasterBlend mode)
{
    const RasterVertex* v = _planVertices.data() + base;
    bool drawable = true;
    for (int i = 0; i < 6; ++i) drawable = drawable && raster::drawable(v[six[i]]);
    QuadCorners corners;
    auto twoTriangles = [&] {
        planTriangle(base + six[0], base + six[1], base + six[2], mode);
        planTriangle(base + six[3], base + six[4], base + six[5], mode);
    };
    // Undrawable vertices, or a pair that does not share an edge, go to the rasteriser as
    // triangles, which either draws or refuses them.
    if (!drawable || !quadCorners(six, corners)) {
        twoTriangles();
        return;
    }
    RasterStep step{};
    step.mode = mode;
    // An axis-aligned rectangle covers the same pixels as its two triangles.
    AlignedRect rect;
    const bool aligned = alignedRect(v, corners, rect);
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (aligned) {
        // Edges are chosen by pixel centres, as triangles cover: left 10.5 and right 20.5 cover
        // pixels 10 to 19.
        x0 = firstCovered(rect.left);
        x1 = firstCovered(rect.right);
        y0 = firstCovered(rect.top);
        y1 = firstCovered(rect.bottom);
        std::memcpy(step.rgba, rect.rgba, 4);
        // An untextured aligned rectangle becomes a solid fill in its colour.
        if (!picture) {
            step.kind = RasterStep::Kind::Fill;
            step.x = x0, step.y = y0, step.w = x1 - x0, step.h = y1 - y0;
            step.y0 = y0, step.y1 = y1;
            _planSteps.push_back(step);
            ++_rasterQuads;
            return;
        }
    }
    // One texel per pixel: a copy picks exactly the texels the triangles would.
    int uLeft = 0, uRight = 0, vTop = 0, vBottom = 0;
    // Example: a rectangle from x 10.0 to 42.0 with u from 0 to 32 spans 32 pixels and 32 texels,
    // so it qualifies in x; u from 0 to 64 would not.
    const bool oneToOne = aligned && isWhole(rect.uLeft, uLeft) && isWhole(rect.uRight, uRight) &&
        isWhole(rect.vTop, vTop) && isWhole(rect.vBottom, vBottom) && std::abs(uRight - uLeft) == x1 - x0 &&
        std::abs(vBottom - vTop) == y1 - y0 && std::fabs(rect.right - rect.left - float(x1 - x0)) < 1e-3f &&
        std::fabs(rect.bottom - rect.top - float(y1 - y0)) < 1e-3f;
    // Small copies (glyphs) cost less than looking them up.
    const bool worthKeeping = !oneToOne || int64_t(x1 - x0) * (y1 - y0) >= 256;
    // An untextured quad (a particle without its picture) has no picture to keep.
    if (picture && gQuadPictures && mode != RasterBlend::Replace && worthKeeping && splitsCleanly(v, corners)) {
        const RasterVertex* ordered[6] = {&v[six[0]], &v[six[1]], &v[six[2]], &v[six[3]], &v[six[4]], &v[six[5]]};
        int ox = 0, oy = 0;
        // The cache id is the content id doubled, plus one for linear filtering, matching the
        // signature's texture word.
        if (const QuadRasterCache::Image* image = _quadCache.find(texture->contentId() * 2 + (picture->linear ? 1 : 0),
                                                                  ordered, *picture, _software, ox, oy)) {
            // A whole cached image stands in for the quad as a composite at the image's origin.
            step.kind = RasterStep::Kind::Composite;
            step.image = image->pixels.data();
            step.x = ox, step.y = oy, step.w = image->width, step.h = image->height;
            step.y0 = oy, step.y1 = oy + image->height;
            _planSteps.push_back(step);
            ++_rasterQuads;
            return;
        }
    }
    // A one-to-one quad that is not cached becomes a texel copy.
    if (oneToOne) {
        step.kind = RasterStep::Kind::Copy;
        step.sx = std::min(uLeft, uRight), step.sy = std::min(vTop, vBottom);
        step.w = x1 - x0, step.h = y1 - y0;
        step.x = x0, step.y = y0;
        // Flipped wherever the texture coordinates run backwards against the window axes.
        step.flipX = uLeft > uRight, step.flipY = vTop > vBottom;
        step.y0 = y0, step.y1 = y1;
        _planSteps.push_back(step);
        ++_rasterQuads;
        return;
    }
    // Anything else, such as rotated, skewed, scaled or not yet cached quads, is drawn as two
    // triangles.
    twoTriangles();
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
    // Triangles (0, 1, 2) and (2, 1, 3) share corners 1 and 2.
    static const int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
    drawTriangles(texture, quad, 4, kQuadIndices, 6, blend);
}

void Renderer::pushClipRect(const Rect& designRect)
{
    Rect r = designRect;
    // A negative size is turned around so that the min and max below come out in order.
    if (r.size.width < 0) {
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    // Each pushed clip is cut to the one below it, so the top clip alone decides. Disjoint clips
    // leave a zero-size rectangle.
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
    // Saves the previous target, viewport and clip stack. While any target is pushed, drawing
    // skips recording and software drawing.
    _savedTargets.push_back({previous, _scaleX, _scaleY, _offsetX, _offsetY, _windowWidth, _windowHeight, _clips});
    _clips.clear();
    // A target uses its own pixels: unit scale, no offset, and its size as the window.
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
    // setViewport also reapplies the restored clip.
    setViewport(saved.scaleX, saved.scaleY, saved.offsetX, saved.offsetY, saved.windowWidth, saved.windowHeight);
}

Rect Renderer::currentClip() const
{
    // With no clip pushed, an empty rectangle is returned.
    return _clips.empty() ? Rect::ZERO : _clips.back();
}

void Renderer::applyClip()
{
    // Letterbox bars are never drawn on: the design area is the outermost clip.
    int bx = std::max(0, nearestPixel(_offsetX)), by = std::max(0, nearestPixel(_offsetY));
    SDL_Rect area{bx, by, std::max(0, _windowWidth - 2 * bx), std::max(0, _windowHeight - 2 * by)};
    bool barsShown = bx > 0 || by > 0;
    _clipEmpty = false;
    if (_clips.empty()) {
        _clipPixels = RasterClip{area.x, area.y, area.x + area.w, area.y + area.h};
        // Without bars, SDL clipping is switched off altogether.
        if (_sdl) SDL_RenderSetClipRect(_sdl, barsShown ? &area : nullptr);
        return;
    }
    const Rect& r = _clips.back();
    // Window pixels: the design rectangle's top-left maps to the smallest y.
    Vec2 a = designToWindow(Vec2(r.getMinX(), r.getMaxY()));
    Vec2 b = designToWindow(Vec2(r.getMaxX(), r.getMinY()));
    // Rounded to the nearest pixel and cut to the design area.
    int x0 = std::max(nearestPixel(a.x), area.x), y0 = std::max(nearestPixel(a.y), area.y);
    int x1 = std::min(nearestPixel(b.x), area.x + area.w), y1 = std::min(nearestPixel(b.y), area.y + area.h);
    SDL_Rect clip{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    _clipPixels = RasterClip{clip.x, clip.y, clip.x + clip.w, clip.y + clip.h};
    if (clip.w == 0 || clip.h == 0) {
        // SDL would take an empty rectangle as "no clipping"; drawTriangles skips instead.
        _clipEmpty = true;
        // An empty clip is not passed to SDL, so SDL keeps the clip it had before.
        return;
    }
    if (_sdl) SDL_RenderSetClipRect(_sdl, &clip);
}

} // namespace cocos2d
