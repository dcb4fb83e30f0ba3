#pragma once
// The big backgrounds (enciphered JPEGs) and the frames of the animation
// sheets, drawn from a theme or a time parameter.

#include "tools/resgen/Canvas.h"
#include "tools/resgen/FrameDrawer.h"
#include "tools/resgen/Manifest.h"

#include <string>

namespace resgen {

// recipe "landscape", theme=login|plaza|institute|path|arena.
bool drawLandscape(const Entry& entry, Canvas& canvas, FrameDrawer& drawer, std::string& error);

// One frame of an animation kind at time t in [0,1).
bool drawAnimationFrame(const std::string& kind, Canvas& canvas, float t, FrameDrawer& drawer);

} // namespace resgen
