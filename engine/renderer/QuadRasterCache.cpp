/*
 * Keeps resampled pictures of textured quads from one frame to the next. find builds a byte key
 * from the quad's shape relative to its floored origin, its texels, its colours and the picture
 * id. It returns a whole cached image, or starts one on the quad's second sighting; makeRows then
 * fills the image a band of rows at a time, within a byte allowance per frame. endFrame rolls the
 * sighting sets over and resets the allowance. It also drops images unused for kKeepFrames, and
 * drops the least recently used once memory passes three quarters of the budget.
 */
#include "engine/renderer/QuadRasterCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>

namespace cocos2d {

bool QuadRasterCache::Key::operator==(const Key& o) const
{
    // Compares keys as bytes. This works because find zeroes each key before filling it, and the
    // size check in KeyHash shows the key has no padding bytes.
    return std::memcmp(this, &o, sizeof(Key)) == 0;
}

size_t QuadRasterCache::KeyHash::operator()(const Key& k) const
{
    // 8 bytes of id, 12 floats of positions, 12 floats of texels and 24 colour bytes. A total of
    // exactly 128 bytes leaves no padding that could differ between equal keys.
    static_assert(sizeof(Key) == 8 + 48 + 48 + 24, "keys are compared and hashed as bytes");
    return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(&k), sizeof(Key)));
}

const QuadRasterCache::Image* QuadRasterCache::find(unsigned long long pictureId, const RasterVertex* const six[6],
                                                    const RasterPicture& picture, const RasterTarget& screen,
                                                    int& originX, int& originY)
{
    for (int i = 0; i < 6; ++i) {
        // A vertex the rasteriser refuses is never cached; the caller draws the quad another way.
        if (!raster::drawable(*six[i])) return nullptr;
    }
    float minX = six[0]->x, maxX = six[0]->x, minY = six[0]->y, maxY = six[0]->y;
    for (int i = 1; i < 6; ++i) {
        minX = std::min(minX, six[i]->x);
        maxX = std::max(maxX, six[i]->x);
        minY = std::min(minY, six[i]->y);
        maxY = std::max(maxY, six[i]->y);
    }
    // The comparisons are negated so that a NaN extent is refused as well.
    if (!(maxX - minX < raster::kMaxCoordinate) || !(maxY - minY < raster::kMaxCoordinate)) return nullptr;
    const float ox = std::floor(minX), oy = std::floor(minY);
    // Example: x from 10.4 to 30.2 floors the origin to 10 and gives a width of ceil(30.2) - 10 =
    // 21. A zero extent still gets one pixel.
    const int width = std::max(1, int(std::ceil(maxX) - ox)), height = std::max(1, int(std::ceil(maxY) - oy));
    if (double(width) * double(height) > double(kMaxPixels)) return nullptr;

    Key key;
    // Every byte, padding included, is defined before the key is hashed and compared as bytes.
    std::memset(&key, 0, sizeof key);
    key.content = pictureId;
    for (int i = 0; i < 6; ++i) {
        // Exact: a float minus its own floor loses nothing.
        key.position[2 * i] = six[i]->x - ox;
        key.position[2 * i + 1] = six[i]->y - oy;
        key.texel[2 * i] = six[i]->u;
        key.texel[2 * i + 1] = six[i]->v;
        // Copies r, g, b and a as one four-byte block, the same way Renderer compares colours.
        std::memcpy(&key.color[4 * i], &six[i]->r, 4);
    }
    originX = int(ox);
    originY = int(oy);
    auto found = _images.find(key);
    if (found != _images.end()) {
        found->second.lastFrame = _frame;
        // An image still being built gets its next rows and stays null until it is whole.
        return makeRows(found->second, key, six, picture, screen) ? &found->second : nullptr;
    }
    const size_t hash = KeyHash()(key);
    const size_t size = size_t(width) * size_t(height) * 4;
    // A second sighting, in this frame or the one before, makes the picture.
    if (!_seenBefore.count(hash) && _seenNow.insert(hash).second) return nullptr;
    // Over budget, no new image is started; endFrame trims the cache.
    if (_bytes + size > _budget) return nullptr;

    Image& image = _images[key];
    image.width = width;
    image.height = height;
    image.lastFrame = _frame;
    image.pixels.reserve(size); // rows are added without moving the ones made
    // The whole image's size is counted at once, although its rows arrive over several frames.
    _bytes += size;
    return makeRows(image, key, six, picture, screen) ? &image : nullptr;
}

bool QuadRasterCache::makeRows(Image& image, const Key& key, const RasterVertex* const six[6],
                               const RasterPicture& picture, const RasterTarget& screen)
{
    // A whole image costs nothing more.
    if (image.rowsMade == image.height) return true;
    const size_t rowBytes = size_t(image.width) * 4;
    // Only whole rows fit within what is left of this frame's allowance. Example: width 500 gives
    // 2000-byte rows, so a fresh frame's 1048576 bytes allow 524 rows.
    const size_t allowed = _newBytes < kNewBytesPerFrame ? (kNewBytesPerFrame - _newBytes) / rowBytes : 0;
    const int rows = int(std::min(allowed, size_t(image.height - image.rowsMade)));
    // With the allowance spent, the caller draws the quad directly this frame and tries again when
    // it next sees the quad.
    if (rows <= 0) return false;
    _newBytes += size_t(rows) * rowBytes;
    // New rows start zeroed, that is transparent, before Replace writes them.
    image.pixels.resize(size_t(image.rowsMade + rows) * rowBytes, 0);
    // The target spans the whole image; the band keeps the drawing within
    // the rows there are. A pixel comes out the same whatever the clip.
    const RasterTarget target =
        RasterTarget::premultipliedImage(image.pixels.data(), image.width, image.height, screen);
    const RasterClip band{0, image.rowsMade, image.width, image.rowsMade + rows};
    RasterVertex local[6];
    for (int i = 0; i < 6; ++i) {
        local[i] = *six[i];
        // Vertices are moved into image coordinates using exactly the offsets stored in the key.
        local[i].x = key.position[2 * i];
        local[i].y = key.position[2 * i + 1];
    }
    // Replace stores the resampled pixels without blending them with what the band held.
    raster::triangle(target, band, local[0], local[1], local[2], &picture, RasterBlend::Replace);
    raster::triangle(target, band, local[3], local[4], local[5], &picture, RasterBlend::Replace);
    image.rowsMade += rows;
    return image.rowsMade == image.height;
}

void QuadRasterCache::endFrame()
{
    // This frame's sightings become the previous frame's, and the older set is dropped.
    _seenBefore.swap(_seenNow);
    _seenNow.clear();
    _newBytes = 0;
    ++_frame;
    // The age sweep runs every 25 frames, or sooner once memory passes three quarters of the
    // budget.
    if (_frame % 25 == 0 || _bytes > _budget * 3 / 4) {
        for (auto it = _images.begin(); it != _images.end();) {
            // Example: an image last used at frame 100 is dropped when the frame count reaches
            // 851.
            if (it->second.lastFrame + kKeepFrames < _frame) {
                _bytes -= it->second.bytes();
                it = _images.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Still above three quarters after the sweep, the least recently used images are dropped until
    // at most half the budget is used.
    if (_bytes > _budget * 3 / 4) evict(_budget / 2);
}

void QuadRasterCache::evict(size_t target)
{
    std::vector<std::pair<unsigned long long, const Key*>> order;
    order.reserve(_images.size());
    for (const auto& entry : _images) order.emplace_back(entry.second.lastFrame, &entry.first);
    // Sorted oldest first. Erasing from an unordered_map invalidates only the erased element, so
    // the key pointers still held stay valid.
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& item : order) {
        if (_bytes <= target) break;
        auto it = _images.find(*item.second);
        _bytes -= it->second.bytes();
        _images.erase(it);
    }
}

void QuadRasterCache::clear()
{
    // Also forgets every sighting. The frame counter keeps counting.
    _images.clear();
    _seenNow.clear();
    _seenBefore.clear();
    _bytes = 0;
    _newBytes = 0;
}

} // namespace cocos2d
