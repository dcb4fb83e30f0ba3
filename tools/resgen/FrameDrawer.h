#pragma once
// Draws one manifest entry: a base recipe, then the optional pictogram
// ("icon=") and text ("text=") overlays every recipe accepts.

#include "tools/resgen/Canvas.h"
#include "tools/resgen/Manifest.h"
#include "tools/resgen/TextRenderer.h"

#include <string>

namespace resgen {

class FrameDrawer {
public:
    explicit FrameDrawer(TextRenderer& text) : _text(text) {}

    // False with a message for an unknown recipe or icon.
    bool draw(const Entry& entry, Canvas& canvas, std::string& error);

    // Pieces shared with the pictures and animations.
    void drawBoard(Canvas& c, float x, float y, float size, bool stones);
    void drawStone(Canvas& c, float cx, float cy, float radius, int colour /*0 black, 1 white, 2 grey*/,
                   float alpha = 1.0f);

private:
    bool drawBase(const Entry& e, Canvas& c, std::string& error);
    void drawOverlays(const Entry& e, Canvas& c, bool pressed);

    void glossyShape(Canvas& c, const Shape& shape, float top, float bottom, Color fill, Color border, float bw,
                     bool pressed, bool gloss);
    void panel(const Entry& e, Canvas& c);
    void avatar(const Entry& e, Canvas& c);
    void emblem(const Entry& e, Canvas& c);
    void building(const Entry& e, Canvas& c);
    void scene(const Entry& e, Canvas& c);

    TextRenderer& _text;
};

} // namespace resgen
