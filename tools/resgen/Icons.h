#pragma once
// Pictograms drawn from primitives into a square box.

#include "tools/resgen/Canvas.h"

#include <string>

namespace resgen {

// Draws the pictogram `name` into the square (x, y, size) in `color`; false
// when the name is unknown.
bool drawIcon(Canvas& canvas, const std::string& name, float x, float y, float size, Color color);

// A rotated ellipse (leaves, petals, wings).
Shape rotatedEllipse(float cx, float cy, float rx, float ry, float angle);

} // namespace resgen
