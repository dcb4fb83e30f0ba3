// Fuzzes the rasteriser with arbitrary vertices (NaN, infinities, slivers,
// runaway texture gradients), clips, blends, surface layouts and the quad
// cache, straight (guard rows around the canvas must stay untouched) and
// through the renderer (design-space vertices and indices, letterbox
// viewports, nested clips, several frames, recorded and drawn in part).

#include "engine/renderer/QuadRasterCache.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/SoftwareRaster.h"
#include "engine/renderer/Texture2D.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace cocos2d;

namespace {

// A cursor over the fuzz input. take() copies up to sizeof(T) bytes and zero-fills the rest once
// the input runs short, so any input length decodes. For example, with 3 bytes left, a float gets
// those 3 bytes plus one zero byte, size drops to 0, and every later take() returns a zero value.
struct Reader {
    const uint8_t* data;
    size_t size;
    template <class T>
    T take()
    {
        T value{};
        const size_t n = size < sizeof(T) ? size : sizeof(T);
        std::memcpy(&value, data, n);
        data += n;
        size -= n;
        return value;
    }
};

// kGuardRows counts the rows of sentinel bytes kept above and below the canvas in the direct path.
constexpr int kWidth = 48, kHeight = 40, kGuardRows = 2;

void throughRenderer(Reader& in)
{
    // The surface and its software renderer are static: they are created once per process and
    // reused by every run. Without them nothing can be exercised, so the run aborts.
    static SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    static SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!sdl) std::abort();
    Renderer renderer;
    renderer.setSDLRenderer(sdl);
    renderer.setSoftwareTarget(surface);
    // The viewport gets four arbitrary floats from the input, NaN and infinities included, plus
    // the canvas size.
    renderer.setViewport(in.take<float>(), in.take<float>(), in.take<float>(), in.take<float>(), kWidth, kHeight);
    // Each texture side is 1 to 8 texels. For example, a byte of 13 gives 1 + 13 % 8 = 6.
    const int tw = 1 + in.take<uint8_t>() % 8, th = 1 + in.take<uint8_t>() % 8;
    std::vector<uint8_t> texels(size_t(tw) * th * 4);
    for (auto& t : texels) t = in.take<uint8_t>();
    // The texture is allocated here and given up through release() at the end, after the last
    // frame has ended.
    auto* texture = new Texture2D();
    texture->initWithData(texels.data(), tw, th);
    if (in.take<uint8_t>() & 1) texture->setAliasTexParameters();
    // Recorded frames: each is compared with the one before and drawn in part.
    const bool recorded = in.take<uint8_t>() & 1;
    // When recording, the frame's clear colour takes its red channel from the input.
    if (recorded) renderer.beginFrame(Color4B(in.take<uint8_t>(), 30, 60, 255));
    // The low three bits of each op choose the action: 0 pushes a clip, 1 pops one, 2 ends the
    // frame, and 3 to 7 draw. Each op is decoded on its own, so pops can outnumber pushes and
    // frames can end with clips still pushed.
    while (in.size > 0) {
        const uint8_t op = in.take<uint8_t>();
        if (op % 8 == 0) {
            renderer.pushClipRect(Rect(in.take<float>(), in.take<float>(), in.take<float>(), in.take<float>()));
            continue;
        }
        if (op % 8 == 1) {
            renderer.popClipRect();
            continue;
        }
        if (op % 8 == 2) {
            renderer.endFrame();
            // Only recorded runs begin the next frame; unrecorded runs keep drawing between
            // endFrame calls.
            if (recorded) renderer.beginFrame(Color4B(in.take<uint8_t>(), 30, 60, 255));
            continue;
        }
        V2F_C4B_T2F v[6];
        for (auto& vertex : v) {
            vertex.vertices = Vec2(in.take<float>(), in.take<float>());
            vertex.colors = Color4B(in.take<uint8_t>(), in.take<uint8_t>(), in.take<uint8_t>(), in.take<uint8_t>());
            vertex.texCoords = Tex2F{in.take<float>(), in.take<float>()};
        }
        int indices[12];
        for (auto& index : indices) index = in.take<uint8_t>() % 7; // 6 is out of range: refused
        const BlendFunc blends[3] = {BlendFunc::ALPHA_NON_PREMULTIPLIED, BlendFunc::ADDITIVE, BlendFunc::DISABLE};
        // Bit 3 picks 12 indices (four triangles) or 6 (two).
        const int count = (op >> 3) % 2 ? 12 : 6;
        // Bit 7 picks textured, bit 6 passes no index array while count stays set, and (op >> 4) %
        // 3 picks the blend. For example, op 0xd3 (211): 211 % 8 = 3 draws; 26 % 2 = 0 gives 6
        // indices; it is textured; indices are null; 13 % 3 = 1 picks ADDITIVE.
        renderer.drawTriangles((op & 0x80) ? texture : nullptr, v, 6, (op & 0x40) ? nullptr : indices, count,
                               blends[(op >> 4) % 3]);
    }
    // This closes whichever frame is still open before the texture is released.
    renderer.endFrame();
    texture->release();
}

} // namespace

// The low bit of the first byte chooses the renderer path or the direct rasteriser path.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in{data, size};
    if (in.take<uint8_t>() & 1) {
        throughRenderer(in);
        return 0;
    }
    // Guard rows above and below the canvas must stay untouched.
    std::vector<uint8_t> memory(size_t(kWidth) * (kHeight + 2 * kGuardRows) * 4, 0x5a);
    RasterTarget target;
    // Pixels start kGuardRows rows into the buffer (48 * 2 * 4 = 384 bytes). Any write with y in
    // [0, 40) therefore stays between the two guard bands. The pitch equals width * 4, so there is
    // no row padding.
    target.pixels = memory.data() + size_t(kWidth) * kGuardRows * 4;
    target.pitch = kWidth * 4;
    target.width = kWidth;
    target.height = kHeight;
    // Layout 0 keeps RasterTarget's default channel shifts. Layout 1 moves red to bit 16 and blue
    // to bit 0, and layout 2 does the same and also drops alpha.
    const uint8_t layout = in.take<uint8_t>() % 3;
    if (layout == 1) {
        target.shiftR = 16, target.shiftB = 0; // ARGB
    } else if (layout == 2) {
        target.shiftR = 16, target.shiftB = 0, target.hasAlpha = false, target.shiftA = 0; // XRGB
    }
    const int tw = 1 + in.take<uint8_t>() % 16, th = 1 + in.take<uint8_t>() % 16;
    std::vector<uint8_t> texels(size_t(tw) * th * 4);
    for (auto& t : texels) t = in.take<uint8_t>();
    // The low bit picks bilinear or nearest sampling, the flag the tests name linear.
    RasterPicture picture{texels.data(), tw, th, (in.take<uint8_t>() & 1) != 0};
    QuadRasterCache cache;
    while (in.size > 0) {
        const uint8_t op = in.take<uint8_t>();
        // x0 and y0 range over -128..127, and x1 and y1 over -88..167. Clips can therefore be
        // inverted, empty, or reach past the canvas on any side.
        RasterClip clip{in.take<int8_t>(), in.take<int8_t>(), in.take<int8_t>() + 40, in.take<int8_t>() + 40};
        const RasterBlend blend = RasterBlend(op % 3);
        uint8_t rgba[4];
        for (auto& c : rgba) c = in.take<uint8_t>();
        RasterVertex v[4];
        for (auto& vertex : v) {
            vertex.x = in.take<float>();
            vertex.y = in.take<float>();
            vertex.u = in.take<float>();
            vertex.v = in.take<float>();
            // All four vertices share one colour, copied as four bytes starting at r.
            std::memcpy(&vertex.r, rgba, 4);
        }
        // (op >> 2) % 5 chooses the primitive: 0 is a triangle, 1 fillRect, 2 copy, and 3 and 4
        // the quad cache.
        switch ((op >> 2) % 5) {
        case 0: raster::triangle(target, clip, v[0], v[1], v[2], (op & 0x80) ? &picture : nullptr, blend); break;
        case 1:
            raster::fillRect(target, clip, in.take<int16_t>(), in.take<int16_t>(), in.take<int16_t>(),
                             in.take<int16_t>(), rgba, blend);
            break;
        case 2:
            // The source box comes from int8 values, so it can be negative or reach past the
            // picture. The destination comes from int16 values. Bits 5 and 6 pick the flips.
            raster::copy(target, clip, picture, in.take<int8_t>(), in.take<int8_t>(), in.take<int8_t>(),
                         in.take<int8_t>(), in.take<int16_t>(), in.take<int16_t>(), op & 0x20, op & 0x40, rgba, blend);
            break;
        default: {
            // The quad splits along the v[0]–v[2] diagonal, the same split the tests use.
            const RasterVertex* six[6] = {&v[0], &v[1], &v[2], &v[0], &v[2], &v[3]};
            int ox = 0, oy = 0;
            // The same quad is looked up twice because a picture is kept only when seen again, so
            // the second find can return an image. It is composited with Add when the blend is Add
            // and with Over otherwise.
            for (int i = 0; i < 2; ++i) {
                if (const QuadRasterCache::Image* image = cache.find(op, six, picture, target, ox, oy)) {
                    raster::composite(target, clip, image->pixels.data(), image->width, image->height, ox, oy,
                                      blend == RasterBlend::Add ? RasterBlend::Add : RasterBlend::Over);
                }
            }
            cache.endFrame();
            break;
        }
        }
    }
    // The first and last 384 bytes must still hold the fill byte. Any change aborts, so the fuzzer
    // records a write outside the canvas as a crash.
    const size_t guard = size_t(kWidth) * kGuardRows * 4;
    for (size_t i = 0; i < guard; ++i) {
        if (memory[i] != 0x5a || memory[memory.size() - 1 - i] != 0x5a) std::abort();
    }
    return 0;
}
