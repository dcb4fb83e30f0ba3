#pragma once
// Pictures of scaled, rotated or tinted quads kept from one frame to the
// next. Resampling a picture costs several times more than putting an
// already resampled one on screen, and most of a 2D scene stands still, so
// a quad seen again is drawn once into a premultiplied image and afterwards
// only composited. Images are keyed by the quad's shape relative to its
// whole-pixel origin, its texture coordinates, colours and the texture's
// content id: a quad that merely moves by whole pixels reuses its image, and
// a texture whose pixels change never matches its old images.
//
// A quad is cached on its second sighting (a quad that changes every frame,
// like a fade, never is); images unused for a while, or beyond the memory
// budget, are dropped at the end of a frame.

#include "engine/renderer/SoftwareRaster.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace cocos2d {

class QuadRasterCache {
public:
    struct Image {
        std::vector<uint8_t> pixels; // premultiplied, in the screen's layout; the rows made so far
        int width = 0, height = 0;
        int rowsMade = 0;
        unsigned long long lastFrame = 0;
        size_t bytes() const { return size_t(width) * size_t(height) * 4; }
    };

    // The image of the two triangles (a, b, c) and (d, e, f) of one picture,
    // or null when it is not worth keeping or not whole yet. origin: the
    // window pixel of the image's top-left corner.
    // Images are made in the pixel layout of screen. pictureId names the
    // picture's pixels and filtering (a texture's content id and filter).
    const Image* find(unsigned long long pictureId, const RasterVertex* const six[6], const RasterPicture& picture,
                      const RasterTarget& screen, int& originX, int& originY);
    void endFrame();
    void clear();

    size_t bytes() const { return _bytes; }
    size_t size() const { return _images.size(); }
    void setBudget(size_t bytes) { _budget = bytes; }

    // Larger quads are drawn directly: their images would crowd the budget.
    // A screen's background fills the window, and resampling it is most of
    // a whole-window draw: windows up to 2560x1600 keep theirs.
    static constexpr int kMaxPixels = 2560 * 1600;
    // Frames an image may go unused before it is dropped: 30 s, so a panel
    // or screen opened again soon after finds its pictures (the budget still
    // drops the least recently used first).
    static constexpr unsigned long long kKeepFrames = 750;
    // Bytes of image rows one frame makes: a screen seen the second time
    // would otherwise make all of its images in one frame, every one fresh
    // memory. An image is made a band of rows at a time, in the frames it is
    // seen in, and drawn directly until it is whole. A megabyte: each fresh
    // page costs tens of microseconds on a virtual machine, and the rows'
    // resampling comes on top of drawing the quad straight, so four held a
    // room's frames after its first draw for 30 ms and more.
    static constexpr size_t kNewBytesPerFrame = size_t(1) << 20;

private:
    struct Key {
        unsigned long long content;
        float position[12]; // relative to the image origin
        float texel[12];
        uint8_t color[24];
        bool operator==(const Key& o) const;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };

    void evict(size_t target);
    // Makes the next rows of `image` the frame's allowance permits; true
    // once it is whole.
    bool makeRows(Image& image, const Key& key, const RasterVertex* const six[6], const RasterPicture& picture,
                  const RasterTarget& screen);

    std::unordered_map<Key, Image, KeyHash> _images;
    // Hashes of uncached quads seen in this frame and in the one before.
    std::unordered_set<size_t> _seenNow, _seenBefore;
    size_t _bytes = 0;
    size_t _newBytes = 0; // made this frame
    size_t _budget = size_t(64) << 20;
    unsigned long long _frame = 1;
};

} // namespace cocos2d
