#include "engine/renderer/FrameDamage.h"

#include <algorithm>
#include <unordered_map>

namespace cocos2d {
namespace damage {

namespace {

int64_t area(const RasterClip& r)
{
    return r.empty() ? 0 : int64_t(r.x1 - r.x0) * (r.y1 - r.y0);
}

bool overlaps(const RasterClip& a, const RasterClip& b)
{
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Pixels drawn for nothing when a and b are drawn as their union.
int64_t mergeCost(const RasterClip& a, const RasterClip& b)
{
    return area(unite(a, b)) - area(a) - area(b);
}

} // namespace

RasterClip intersect(const RasterClip& a, const RasterClip& b)
{
    return RasterClip{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

RasterClip unite(const RasterClip& a, const RasterClip& b)
{
    if (a.empty()) return b;
    if (b.empty()) return a;
    return RasterClip{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

std::vector<RasterClip> compare(const std::vector<DrawSignature>& before, const std::vector<DrawSignature>& now)
{
    std::vector<RasterClip> out;
    if (before.size() == now.size()) {
        bool same = true;
        for (size_t i = 0; same && i < now.size(); ++i) same = before[i].hash == now[i].hash;
        if (same) return out;
    }
    // Calls found in both frames (equal hashes mean equal calls, bounds included).
    std::unordered_map<uint64_t, int> unmatched;
    unmatched.reserve(before.size());
    for (const DrawSignature& s : before) ++unmatched[s.hash];
    std::vector<uint64_t> keptNow, keptBefore;
    keptNow.reserve(now.size());
    for (const DrawSignature& s : now) {
        auto it = unmatched.find(s.hash);
        if (it != unmatched.end() && it->second > 0) {
            --it->second;
            keptNow.push_back(s.hash);
        } else {
            out.push_back(s.bounds); // new or changed
        }
    }
    std::vector<RasterClip> keptBounds;
    keptBefore.reserve(keptNow.size());
    keptBounds.reserve(keptNow.size());
    for (const DrawSignature& s : before) {
        auto it = unmatched.find(s.hash);
        if (it->second > 0) {
            --it->second;
            out.push_back(s.bounds); // gone or changed
        } else {
            keptBefore.push_back(s.hash);
            keptBounds.push_back(s.bounds);
        }
    }
    // Calls kept but drawn in another order: a pair that swapped places has
    // at least one of them at a position that differs, and the pixels they
    // share lie inside both.
    std::unordered_map<uint64_t, RasterClip> boundsOf;
    for (size_t i = 0; i < keptBefore.size(); ++i) {
        if (keptBefore[i] != keptNow[i]) {
            out.push_back(keptBounds[i]);
            boundsOf.emplace(keptNow[i], RasterClip{});
        }
    }
    if (!boundsOf.empty()) {
        for (size_t i = 0; i < keptBefore.size(); ++i) {
            auto it = boundsOf.find(keptBefore[i]);
            if (it != boundsOf.end()) it->second = keptBounds[i];
        }
        for (const auto& entry : boundsOf) out.push_back(entry.second);
    }
    out.erase(std::remove_if(out.begin(), out.end(), [](const RasterClip& r) { return r.empty(); }), out.end());
    return out;
}

void merge(std::vector<RasterClip>& rects, size_t maxRects)
{
    rects.erase(std::remove_if(rects.begin(), rects.end(), [](const RasterClip& r) { return r.empty(); }), rects.end());
    if (rects.empty()) return;
    // Pairwise merging is quadratic: beyond this many, one rectangle it is.
    const size_t kMaxPairwise = 96;
    if (rects.size() > kMaxPairwise || maxRects <= 1) {
        RasterClip all = rects[0];
        for (const RasterClip& r : rects) all = unite(all, r);
        rects.assign(1, all);
        return;
    }
    // A grown rectangle may now meet one already passed: repeat until none does.
    auto joinOverlapping = [&rects] {
        for (bool joined = true; joined;) {
            joined = false;
            for (size_t i = 0; i < rects.size(); ++i) {
                for (size_t j = i + 1; j < rects.size(); ++j) {
                    if (overlaps(rects[i], rects[j]) || mergeCost(rects[i], rects[j]) <= 0) {
                        rects[i] = unite(rects[i], rects[j]);
                        rects.erase(rects.begin() + std::ptrdiff_t(j));
                        j = i;
                        joined = true;
                    }
                }
            }
        }
    };
    joinOverlapping();
    while (rects.size() > maxRects) {
        size_t bestI = 0, bestJ = 1;
        int64_t best = mergeCost(rects[0], rects[1]);
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const int64_t cost = mergeCost(rects[i], rects[j]);
                if (cost < best) best = cost, bestI = i, bestJ = j;
            }
        }
        rects[bestI] = unite(rects[bestI], rects[bestJ]);
        rects.erase(rects.begin() + std::ptrdiff_t(bestJ));
        joinOverlapping();
    }
}

} // namespace damage
} // namespace cocos2d
