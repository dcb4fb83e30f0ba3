#pragma once
// Text from the project's TrueType font, drawn into a Canvas with an optional
// outline and drop shadow. Sizes shrink until the text fits the given width.

#include "tools/resgen/Canvas.h"

#include <map>
#include <string>
#include <utility>

struct _TTF_Font;

namespace resgen {

struct TextStyle {
    int size = 24;
    Paint fill = solid(Color::rgb(255, 255, 255));
    Color outline{0, 0, 0, 0};
    int outlineWidth = 0;
    Color shadow{0, 0, 0, 0};
    bool bold = false;
};

class TextRenderer {
public:
    ~TextRenderer();
    bool open(const std::string& fontPath);
    bool isOpen() const { return !_path.empty(); }

    // Coverage mask (0..1) of one line of UTF-8 text; width/height out.
    std::vector<float> mask(const std::string& text, int size, int outline, bool bold, int& w, int& h);
    // Draws the text centred on (cx, cy), no wider than maxWidth (0 = any).
    void draw(Canvas& canvas, const std::string& text, float cx, float cy, TextStyle style, float maxWidth = 0);
    // Vertical text: one character a line, centred on (cx, cy).
    void drawVertical(Canvas& canvas, const std::string& text, float cx, float cy, TextStyle style);
    bool hasGlyph(char32_t c);
    _TTF_Font* font(int size, int outline, bool bold);

private:
    std::string _path;
    std::map<std::pair<int, int>, _TTF_Font*> _fonts; // (size, outline*2+bold)
};

// The code points of a UTF-8 text (invalid bytes are skipped).
std::u32string utf8Decode(const std::string& text);
std::string utf8Encode(char32_t c);

} // namespace resgen
