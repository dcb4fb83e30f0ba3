#pragma once
// Places the glyphs of a text: line breaking (CJK characters break anywhere,
// other scripts at spaces, at least one glyph per line, '\n' always, no line
// starting with closing punctuation or ending with an opening bracket),
// kerning, alignment inside a box and overflow handling. The result is the
// quads to draw and the size they cover, so a label's reported size is the
// size it draws.

#include "engine/2d/Font.h"
#include "engine/base/Types.h"

#include <string>
#include <vector>

namespace cocos2d {

enum class LabelOverflow {
    NONE, // lines run past the box
    CLAMP, // lines and glyphs outside the box are dropped
    SHRINK, // the text is scaled down until it fits the box
    RESIZE_HEIGHT // the box's height follows the wrapped text
};

struct TextLayoutParams {
    Size dimensions; // box; a side of 0 takes the text's own extent
    float maxLineWidth = 0; // wrap width when the box has no width; 0 = no wrapping
    TextHAlignment hAlign = TextHAlignment::LEFT;
    TextVAlignment vAlign = TextVAlignment::TOP;
    LabelOverflow overflow = LabelOverflow::NONE;
    float lineHeight = 0; // 0 = the font's
    float lineSpacing = 0; // extra space between lines
    float additionalKerning = 0;
    Font* outlineFont = nullptr; // glyphs drawn under the fill, centred on them
    int outlineWidth = 0;
};

struct LaidGlyph {
    Rect quad; // label space: origin bottom-left, y up
    Rect src; // pixels inside its page
    int page = 0;
    bool outline = false;
};

struct LaidLine {
    size_t begin = 0; // index in the text of its first character
    float width = 0;
};

struct TextLayoutResult {
    std::vector<LaidGlyph> glyphs; // outlines first, then fills
    Size contentSize;
    int lineCount = 0;
    std::vector<LaidLine> lines;
    float scale = 1; // below 1 when SHRINK scaled the text down
};

class TextLayout {
public:
    static TextLayoutResult layout(const std::u32string& text, Font& font, const TextLayoutParams& params);
    // The width a label with no box and no wrap width reports for each tail
    // of the text: [k] for the characters from k on, k in [0, size]. One pass
    // over the text, so a long text is measured once however it is cut.
    static std::vector<float> tailWidths(const std::u32string& text, Font& font, const TextLayoutParams& params);
};

} // namespace cocos2d
