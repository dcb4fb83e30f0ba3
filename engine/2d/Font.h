#pragma once
// A source of glyphs for labels: TrueType fonts rasterised on demand or
// AngelCode bitmap fonts. Glyph boxes are in pixels relative to the pen
// position on a line and to the line's top edge (y grows downwards).

namespace cocos2d {

class Texture2D;

struct FontGlyph {
    float advance = 0;
    // Ink box: left edge from the pen, top edge from the line's top.
    float offsetX = 0;
    float offsetY = 0;
    float width = 0;
    float height = 0;
    int page = -1; // texture page holding the ink; -1 for blank glyphs
    int srcX = 0; // ink box inside the page, pixels
    int srcY = 0;

    bool hasInk() const { return page >= 0 && width > 0 && height > 0; }
};

class Font {
public:
    virtual ~Font() = default;

    // Null when the font has nothing to draw for the character.
    virtual const FontGlyph* glyph(char32_t ch) = 0;
    // Extra advance between two neighbours (usually negative or 0).
    virtual float kerning(char32_t left, char32_t right) = 0;
    virtual float lineHeight() const = 0;

    virtual int pageCount() const = 0;
    // The texture of a page as of now; null when the page cannot be drawn.
    virtual Texture2D* pageTexture(int page) = 0;
};

} // namespace cocos2d
