#pragma once
// AngelCode bitmap fonts (text form + one page PNG) rasterised from the
// TrueType font: white glyphs, optionally outlined, so a label tint colours them.

#include "tools/resgen/TextRenderer.h"

#include <string>

namespace resgen {

struct BitmapFontStyle {
    int size = 30;
    int outline = 0;
    Color outlineColor{0, 0, 0, 1};
};

// Writes <dir>/<name>.fnt and <dir>/<name>.png. False with a message when a
// character has no glyph in the font.
bool writeBitmapFont(TextRenderer& text, const std::u32string& chars, const BitmapFontStyle& style,
                     const std::string& dir, const std::string& name, std::string& error);

} // namespace resgen
