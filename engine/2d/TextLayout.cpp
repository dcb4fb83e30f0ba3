/*
 * Lays a UTF-32 string out as glyph quads for a label. layout runs LineBreaker at a scale; under
 * SHRINK, while the block overflows the box, it multiplies the scale by 0.92 and tries again, up
 * to 40 extra times, down to about 0.036. LineBreaker fills Lines with Placed glyphs whose pens
 * and ink Extents drive the wrapping: words wrap, spaces never do, and a punctuation rule can
 * carry a line's last characters down with the next word. layout then aligns each line in the
 * content box, drops glyphs that CLAMP cuts off, and lists outline rings before all fill quads.
 * tailWidths measures the widest remaining line from each index at scale 1.
 */
#include "engine/2d/TextLayout.h"

#include "engine/base/LineBreakRules.h"
#include "engine/base/StringUtils.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace cocos2d {

namespace {

// Tolerance added to every width and height comparison, so a fit that comes out a hair over the
// limit through float rounding still counts as a fit.
constexpr float kFitSlack = 0.01f;

// One glyph on a line. pen is its origin in line coordinates, already scaled; space marks
// characters isSpace accepts, which are used for trimming and for telling whether a line holds a
// word.
struct Placed {
    const FontGlyph* fill = nullptr;
    const FontGlyph* outline = nullptr;
    float pen = 0;
    bool space = false;
};

// Starts inverted (left at max, right at lowest) so it reads as empty until the first add; an
// empty extent has width 0 and is ignored when merged.
struct Extent {
    float left = std::numeric_limits<float>::max();
    float right = std::numeric_limits<float>::lowest();
    bool empty() const { return right < left; }
    float width() const { return empty() ? 0.f : right - left; }
    void add(float l, float r)
    {
        left = std::min(left, l);
        right = std::max(right, r);
    }
    void add(const Extent& o)
    {
        if (!o.empty()) add(o.left, o.right);
    }
};

// pen and last carry on where placement stopped, so the next word continues at the right x and is
// kerned against the previous character.
struct Line {
    explicit Line(size_t first = 0) : begin(first) {}
    size_t begin; // index in the text of its first character
    std::vector<Placed> items;
    Extent extent;
    float pen = 0;
    char32_t last = 0;
    bool hasWord = false; // holds more than spaces
};

// Left edge of the outline ring, centred on the fill glyph.
float outlineLeft(const Placed& p)
{
    // Centres the wider ring: fill offsetX 1, fill width 10 and outline width 14 give 1 - floor(4
    // / 2) = -1. An outline width of 15 gives floor(2.5) = 2, which also yields -1.
    return p.fill->offsetX - std::floor((p.outline->width - p.fill->width) / 2);
}

// Horizontal box of one glyph as drawn (ink and ring) or, for a blank glyph,
// the space it advances over.
Extent extentOf(const Placed& p, float scale)
{
    // An inked glyph spans its ink and its ring; a blank glyph such as a space spans its advance,
    // so spaces still count toward line width.
    Extent e;
    if (p.fill->hasInk()) {
        e.add(p.pen + p.fill->offsetX * scale, p.pen + (p.fill->offsetX + p.fill->width) * scale);
        if (p.outline && p.outline->hasInk()) {
            float left = outlineLeft(p);
            e.add(p.pen + left * scale, p.pen + (left + p.outline->width) * scale);
        }
    } else {
        e.add(p.pen, p.pen + p.fill->advance * scale);
    }
    return e;
}

bool isSpace(char32_t ch)
{
    // Newline is excluded because run treats it as a hard break, not as a space.
    return ch != U'\n' && StringUtils::isUnicodeSpace(ch);
}

// Lays the text out into lines at one scale.
class LineBreaker {
public:
    LineBreaker(Font& font, const TextLayoutParams& params, float scale, float wrapWidth)
        : _font(font), _params(params), _scale(scale), _wrap(wrapWidth)
    {
    }

    // Characters are classified as follows: a newline starts a line, other controls except tab are
    // skipped, spaces are placed one at a time, each character that breaksAnywhere is a word of
    // its own, and any other run is one word.
    std::vector<Line> run(const std::u32string& text)
    {
        if (text.empty()) return {};
        _lines.assign(1, Line());
        _wrapped = false;
        size_t i = 0;
        while (i < text.size()) {
            char32_t ch = text[i];
            if (ch == U'\n') {
                // The new line starts after the newline character; clearing _wrapped keeps the
                // leading spaces of a hard line.
                _lines.emplace_back(i + 1);
                _wrapped = false;
                ++i;
            } else if (ch < 0x20 && ch != U'\t') {
                ++i; // other control characters draw nothing
            } else if (isSpace(ch)) {
                addSpace(ch);
                ++i;
            } else if (LineBreakRules::breaksAnywhere(ch)) {
                addWord(text, i, i + 1);
                ++i;
            } else {
                size_t end = i + 1;
                // A word ends at any control character (tab included), a space or a character that
                // may break anywhere.
                while (end < text.size() && text[end] >= 0x20 && !isSpace(text[end]) &&
                       !LineBreakRules::breaksAnywhere(text[end])) {
                    ++end;
                }
                addWord(text, i, end);
                i = end;
            }
        }
        return std::move(_lines);
    }

private:
    // Places characters [begin, end) after the line's pen without committing.
    std::vector<Placed> place(const Line& line, const std::u32string& text, size_t begin, size_t end, float& pen,
                              char32_t& last) const
    {
        std::vector<Placed> placed;
        // Placement resumes from the line's pen and last character. Tab is drawn as a space, and
        // characters the font lacks are skipped with no pen move and no kerning.
        pen = line.pen;
        last = line.last;
        for (size_t k = begin; k < end; ++k) {
            char32_t ch = text[k] == U'\t' ? U' ' : text[k];
            const FontGlyph* fill = _font.glyph(ch);
            if (!fill) continue;
            if (last) pen += _font.kerning(last, ch) * _scale;
            Placed p;
            p.fill = fill;
            // Only inked glyphs get an outline ring.
            p.outline = _params.outlineFont && fill->hasInk() ? _params.outlineFont->glyph(ch) : nullptr;
            p.pen = pen;
            p.space = isSpace(text[k]);
            placed.push_back(p);
            // Every advance, including a space's, adds additionalKerning and is scaled.
            pen += (fill->advance + _params.additionalKerning) * _scale;
            last = ch;
        }
        return placed;
    }

    void commit(Line& line, std::vector<Placed>& placed, float pen, char32_t last)
    {
        for (const Placed& p : placed) line.extent.add(extentOf(p, _scale));
        line.items.insert(line.items.end(), placed.begin(), placed.end());
        line.pen = pen;
        line.last = last;
        // hasWord stays true once any non-space glyph has been committed.
        line.hasWord =
            line.hasWord || std::any_of(placed.begin(), placed.end(), [](const Placed& p) { return !p.space; });
    }

    bool fits(const Line& line, const std::vector<Placed>& placed) const
    {
        // A wrap width of zero or less means no wrapping.
        if (_wrap <= 0) return true;
        Extent e = line.extent;
        for (const Placed& p : placed) e.add(extentOf(p, _scale));
        return e.width() <= _wrap + kFitSlack;
    }

    void addSpace(char32_t ch)
    {
        Line& line = _lines.back();
        // Spaces at the very start of a wrapped line are dropped.
        if (_wrapped && line.items.empty()) return; // a wrapped line starts at its first word
        std::u32string one(1, ch);
        float pen;
        char32_t last;
        std::vector<Placed> placed = place(line, one, 0, 1, pen, last);
        // A space that would overflow is dropped, so spaces never cause a wrap.
        if (!fits(line, placed)) return; // a space never starts a new line
        commit(line, placed, pen, last);
    }

    void addWord(const std::u32string& text, size_t begin, size_t end)
    {
        Line* line = &_lines.back();
        float pen;
        char32_t last;
        std::vector<Placed> placed = place(*line, text, begin, end, pen, last);
        if (placed.empty()) return;
        // Only a line that already holds a word wraps, so the first word of a line is always
        // committed.
        if (line->hasWord && !fits(*line, placed)) {
            const size_t from = carriedFrom(*line, text, begin, end);
            if (from < begin) dropCarried(*line, text, from, begin);
            // Trailing spaces are removed before the break, so they do not count toward this
            // line's width or alignment.
            trimTrailingSpaces(*line);
            _lines.emplace_back(from);
            _wrapped = true;
            line = &_lines.back();
            // Placement starts again from the fresh line at pen 0 with no last character, so there
            // is no kerning across the break.
            placed = place(*line, text, from, end, pen, last);
        }
        // A word wider than the wrap width stays whole on a line of its own.
        commit(*line, placed, pen, last);
    }

    // Where the new line starts when [begin, end) does not fit: earlier than
    // begin when the punctuation rule carries the line's last characters down
    // with it, as long as the line keeps a word and the carried text fits.
    size_t carriedFrom(const Line& line, const std::u32string& text, size_t begin, size_t end) const
    {
        // Skips the line's leading spaces and controls to find its first word, then lets settle
        // pick where the carried text starts.
        if (begin == 0 || !LineBreakRules::keepsTogether(text[begin - 1], text[begin])) return begin;
        size_t word = line.begin;
        while (word < begin && (text[word] < 0x20 || isSpace(text[word]))) ++word;
        const size_t from = LineBreakRules::settle(text, word, begin);
        if (from == begin) return begin;
        // Counts glyphs that would stay behind; if none of them is a non-space, carrying would
        // empty the line, so the break stays at begin.
        const size_t kept = line.items.size() - std::min(line.items.size(), carriedGlyphs(text, from, begin));
        if (std::none_of(line.items.begin(), line.items.begin() + std::ptrdiff_t(kept),
                         [](const Placed& p) { return !p.space; }))
            return begin;
        const Line fresh(from);
        float pen;
        char32_t last;
        // The carried text plus the word must fit on an empty line; otherwise the break falls just
        // before the word.
        return fits(fresh, place(fresh, text, from, end, pen, last)) ? from : begin;
    }

    // Glyphs placed for [from, begin): the carried text holds no space or
    // control character, so each of its characters with a glyph placed one.
    size_t carriedGlyphs(const std::u32string& text, size_t from, size_t begin) const
    {
        // Counts carried characters that have a glyph, matching the glyphs that place put on the
        // line for them.
        size_t n = 0;
        for (size_t k = from; k < begin; ++k)
            if (_font.glyph(text[k])) ++n;
        return n;
    }

    void dropCarried(Line& line, const std::u32string& text, size_t from, size_t begin)
    {
        // Drops the carried characters' glyphs from the end of the line; the extent is rebuilt
        // right after by trimTrailingSpaces.
        line.items.resize(line.items.size() - std::min(line.items.size(), carriedGlyphs(text, from, begin)));
    }

    void trimTrailingSpaces(Line& line)
    {
        while (!line.items.empty() && line.items.back().space) line.items.pop_back();
        // The extent is rebuilt from scratch because an Extent can only grow.
        line.extent = Extent();
        for (const Placed& p : line.items) line.extent.add(extentOf(p, _scale));
    }

    Font& _font;
    const TextLayoutParams& _params;
    float _scale;
    float _wrap;
    std::vector<Line> _lines;
    bool _wrapped = false;
};

float baseLineHeight(Font& font, const TextLayoutParams& params)
{
    // An explicit lineHeight wins; otherwise the font's line height grows by the outline width on
    // each side.
    if (params.lineHeight > 0) return params.lineHeight;
    float height = font.lineHeight();
    if (params.outlineFont) height += 2.f * float(params.outlineWidth);
    return height;
}

} // namespace

TextLayoutResult TextLayout::layout(const std::u32string& text, Font& font, const TextLayoutParams& params)
{
    const Size& box = params.dimensions;
    // A box width takes precedence over maxLineWidth as the wrap width.
    const float wrap = box.width > 0 ? box.width : params.maxLineWidth;
    // RESIZE_HEIGHT ignores the box height, so the content grows to fit the lines.
    const bool boxHeight = box.height > 0 && params.overflow != LabelOverflow::RESIZE_HEIGHT;

    float scale = 1;
    std::vector<Line> lines;
    float blockWidth = 0, blockHeight = 0, lineHeight = 0;
    for (int attempt = 0;; ++attempt) {
        LineBreaker breaker(font, params, scale, wrap);
        lines = breaker.run(text);
        lineHeight = baseLineHeight(font, params) * scale;
        blockWidth = 0;
        for (const Line& line : lines) blockWidth = std::max(blockWidth, line.extent.width());
        size_t n = lines.size();
        // Spacing only goes between lines: 3 lines of height 20 with spacing 4 give 3*20 + 2*4 =
        // 68.
        blockHeight = n ? float(n) * lineHeight + float(n - 1) * params.lineSpacing : 0.f;
        bool overflows = (box.width > 0 && blockWidth > box.width + kFitSlack) ||
            (boxHeight && blockHeight > box.height + kFitSlack);
        // Any overflow mode other than SHRINK keeps scale 1.
        if (params.overflow != LabelOverflow::SHRINK || !overflows || attempt >= 40) break;
        scale *= 0.92f;
    }

    TextLayoutResult result;
    result.scale = scale;
    result.lineCount = int(lines.size());
    // A dimension the box does not fix takes the laid-out block's size.
    result.contentSize.width = box.width > 0 ? box.width : blockWidth;
    result.contentSize.height = boxHeight ? box.height : blockHeight;
    const float width = result.contentSize.width, height = result.contentSize.height;

    float top = 0;
    if (params.vAlign == TextVAlignment::CENTER)
        top = std::floor((height - blockHeight) / 2);
    else if (params.vAlign == TextVAlignment::BOTTOM)
        top = height - blockHeight;
    // With an outline, fills drop by the outline width so the ring stays inside the line height.
    const float fillDrop = params.outlineFont ? float(params.outlineWidth) : 0.f;
    const bool clamp = params.overflow == LabelOverflow::CLAMP;

    std::vector<LaidGlyph> fills;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        float lineWidth = line.extent.width();
        // Every line is reported, including those CLAMP hides below.
        result.lines.push_back({line.begin, lineWidth});
        float lineTop = top + float(i) * (lineHeight + params.lineSpacing);
        // CLAMP hides a line whose bottom passes the box bottom; line tops are measured downward
        // from the top of the content.
        if (clamp && boxHeight && lineTop + lineHeight > height + kFitSlack) continue;
        float x = 0;
        if (params.hAlign == TextHAlignment::CENTER)
            x = std::floor((width - lineWidth) / 2);
        else if (params.hAlign == TextHAlignment::RIGHT)
            x = width - lineWidth;
        // Shifts the line so its ink's left edge lands on the aligned x; an extent.left of -1
        // moves the glyphs right by 1.
        x -= line.extent.empty() ? 0.f : line.extent.left;

        for (const Placed& p : line.items) {
            if (!p.fill->hasInk()) continue;
            // Under CLAMP with a box width, a glyph whose ink or ring crosses either side is
            // dropped on its own.
            if (clamp && box.width > 0) {
                Extent e = extentOf(p, scale);
                if (x + e.left < -kFitSlack || x + e.right > width + kFitSlack) continue;
            }
            const FontGlyph& g = *p.fill;
            LaidGlyph fill;
            fill.page = g.page;
            fill.src = Rect(float(g.srcX), float(g.srcY), g.width, g.height);
            float fillTop = lineTop + (g.offsetY + fillDrop) * scale;
            // Flips to y up: the quad's bottom is height - fillTop - the scaled glyph height.
            fill.quad = Rect(x + p.pen + g.offsetX * scale, height - fillTop - g.height * scale, g.width * scale,
                             g.height * scale);
            fills.push_back(fill);
            if (p.outline && p.outline->hasInk()) {
                const FontGlyph& o = *p.outline;
                LaidGlyph ring;
                ring.outline = true;
                ring.page = o.page;
                ring.src = Rect(float(o.srcX), float(o.srcY), o.width, o.height);
                // The ring is centred vertically on the fill, as outlineLeft centres it
                // horizontally.
                float ringTop = fillTop - std::floor((o.height - g.height) / 2) * scale;
                ring.quad = Rect(x + p.pen + outlineLeft(p) * scale, height - ringTop - o.height * scale,
                                 o.width * scale, o.height * scale);
                result.glyphs.push_back(ring);
            }
        }
    }
    // Every ring precedes every fill in the output.
    result.glyphs.insert(result.glyphs.end(), fills.begin(), fills.end());
    return result;
}

// widths[k] is the widest line among the rest of k's line and every whole line after it, at scale
// 1 and with newline breaks only; widths[n] is 0.
std::vector<float> TextLayout::tailWidths(const std::u32string& text, Font& font, const TextLayoutParams& params)
{
    // Pens count from the start of each line; a tail's pens differ from
    // these by one constant, which cancels out of its extent's width.
    const size_t n = text.size();
    std::vector<Extent> boxes(n);
    float pen = 0;
    char32_t last = 0;
    for (size_t k = 0; k < n; ++k) {
        if (text[k] == U'\n') {
            pen = 0;
            last = 0;
            continue;
        }
        // Entries for newlines, controls and glyphless characters stay empty and add nothing.
        if (text[k] < 0x20 && text[k] != U'\t') continue;
        const char32_t ch = text[k] == U'\t' ? U' ' : text[k];
        const FontGlyph* fill = font.glyph(ch);
        if (!fill) continue;
        // Kerning here is unscaled, consistent with the scale of 1.
        if (last) pen += font.kerning(last, ch);
        Placed p;
        p.fill = fill;
        p.outline = params.outlineFont && fill->hasInk() ? params.outlineFont->glyph(ch) : nullptr;
        p.pen = pen;
        boxes[k] = extentOf(p, 1);
        pen += fill->advance + params.additionalKerning;
        last = ch;
    }
    std::vector<float> widths(n + 1, 0.f);
    Extent line;
    float below = 0; // the widest whole line after the current one
    // The sweep runs backwards. For "ab\ncdef", positions in the second line get that line's tail
    // width, and positions in the first line get the larger of their own tail and the full second
    // line.
    for (size_t k = n; k-- > 0;) {
        if (text[k] == U'\n') {
            below = std::max(below, line.width());
            line = Extent();
        } else {
            line.add(boxes[k]);
        }
        widths[k] = std::max(below, line.width());
    }
    return widths;
}

} // namespace cocos2d
