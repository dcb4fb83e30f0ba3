#pragma once
// Texture coordinates of a point of an upright frame picture. The frame's
// rectangle is in texture pixels (top-left origin); a rotated frame lies in
// the texture turned on its side, its upright left edge along the region's top.

#include "engine/base/Types.h"

namespace cocos2d {

// ux from the picture's left edge, uy from its bottom edge, both in pixels.
inline Tex2F frameTexCoord(const Rect& rect, bool rotated, float ux, float uy, float textureWidth, float textureHeight)
{
    float tx, ty;
    if (rotated) {
        tx = rect.origin.x + uy;
        ty = rect.origin.y + ux;
    } else {
        tx = rect.origin.x + ux;
        ty = rect.origin.y + rect.size.height - uy;
    }
    return Tex2F{tx / textureWidth, ty / textureHeight};
}

} // namespace cocos2d
