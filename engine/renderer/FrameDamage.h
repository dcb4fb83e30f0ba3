#pragma once
// Where two frames can differ. A frame is the ordered list of its draw calls,
// each reduced to a signature (everything that decides its pixels, hashed)
// and the window rectangle it may touch. A pixel whose covering calls are the
// same, in the same order, in both frames comes out the same, so only the
// rectangles of calls that appeared, went away or changed places need to be
// drawn again.

#include "engine/renderer/SoftwareRaster.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cocos2d {

struct DrawSignature {
    uint64_t hash = 0;
    RasterClip bounds; // window pixels the call may touch
};

namespace damage {

// Rectangles outside of which now draws the same pixels as before.
std::vector<RasterClip> compare(const std::vector<DrawSignature>& before, const std::vector<DrawSignature>& now);

// Joins rectangles that overlap or cost no more drawn as one, then the
// cheapest pairs until at most maxRects are left; empty ones are dropped.
// The rectangles left never overlap (a pixel is drawn again only once).
void merge(std::vector<RasterClip>& rects, size_t maxRects);

RasterClip intersect(const RasterClip& a, const RasterClip& b);
RasterClip unite(const RasterClip& a, const RasterClip& b);

} // namespace damage

} // namespace cocos2d
