/*
 * Tests use these checks to judge what a scene shows on screen. They redraw the running scene and
 * read window pixels back through the harness. Labels are found by walking visible nodes,
 * including widgets' protected children. measureCoverage repaints label fills in two probe colours
 * to learn how strongly each glyph pixel reaches the screen, and the text, colour and legibility
 * checks build on that map. Helpers change visibility or text colour only for a while, then
 * restore it and redraw, so each call ends with the scene as it found it. Without a view nothing
 * is drawn, and boxes come out with no size.
 */
#include "tests/support/ScreenAssertions.h"

#include "engine/2d/Label.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/StringUtils.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/renderer/Renderer.h"
#include "engine/ui/UIWidget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace qptest {

using namespace cocos2d;

namespace {

// A pixel counts as ink when hiding the label moves it this far (sum of channels).
constexpr int kInkStep = 60;
// Labels whose glyphs show at less than this strength are not read by the
// player: hidden behind a veil, fading, or clipped away.
constexpr double kSeenCoverage = 0.6;

// Sums the absolute red, green and blue differences and ignores alpha: (10,20,30) against
// (40,20,0) gives 30+0+30 = 60, just enough to count as ink where kInkStep is the bar.
int channelDistance(const Color4B& a, const Color4B& b)
{
    return std::abs(int(a.r) - int(b.r)) + std::abs(int(a.g) - int(b.g)) + std::abs(int(a.b) - int(b.b));
}

// Scales a channel to 0..1 and turns it into linear light, dividing below the knee and using the
// power curve above it, so 0 maps to 0 and 255 maps to 1.
double channelLuminance(uint8_t value)
{
    double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Blends per channel with rounding: alpha 0.5 of 255 over 0 gives 127.5, which lround makes 128.
Color3B mix(const Color3B& over, const Color3B& under, double alpha)
{
    auto m = [alpha](uint8_t a, uint8_t b) { return uint8_t(std::lround(a * alpha + b * (1 - alpha))); };
    return Color3B(m(over.r, under.r), m(over.g, under.g), m(over.b, under.b));
}

Color3B rgb(const Color4B& c)
{
    return Color3B(c.r, c.g, c.b);
}

std::string colorText(const Color3B& c)
{
    return "(" + std::to_string(int(c.r)) + "," + std::to_string(int(c.g)) + "," + std::to_string(int(c.b)) + ")";
}

// Takes the length of the world image of the local y axis, so rotation leaves it unchanged and
// ancestors' scales multiply: a node scaled 2 inside a parent scaled 0.5 gives 1.
float worldScaleY(const Node* node)
{
    AffineTransform t = node->getNodeToWorldTransform();
    return std::sqrt(t.c * t.c + t.d * t.d);
}

// Measures across 100 design units to keep rounding small; the absolute value also serves a window
// whose y axis runs downward.
float designToPixels(const EngineHarness& engine)
{
    Vec2 a = engine.designToWindow(Vec2(0, 0)), b = engine.designToWindow(Vec2(0, 100));
    return std::fabs(b.y - a.y) / 100;
}

// Gives the font size in window pixels as design size times world y scale times pixels per unit,
// e.g. 20 × 1.5 × 2 = 60. Fonts other than TTF and system use line height as their size.
float fontPixels(const EngineHarness& engine, const Label* label)
{
    float size = 0;
    switch (label->getLabelType()) {
    case Label::LabelType::TTF: size = label->getTTFConfig().fontSize; break;
    case Label::LabelType::SYSTEM_FONT: size = label->getSystemFontSize(); break;
    default: size = label->getLineHeight(); break;
    }
    return size * worldScaleY(label) * designToPixels(engine);
}

// Children, and for widgets the protected children (button titles, the
// label of a text widget or an entry box) too.
std::vector<Node*> drawnChildren(Node* node)
{
    // Works on a copy, so protected children can be added without touching the node's own list.
    std::vector<Node*> children(node->getChildren().begin(), node->getChildren().end());
    if (auto* widget = dynamic_cast<ui::Widget*>(node)) {
        for (Node* child : widget->getProtectedChildren())
            if (std::find(children.begin(), children.end(), child) == children.end()) children.push_back(child);
    }
    return children;
}

// Only space, newline and tab count as blank; a string made of them alone draws nothing and is
// never probed.
bool hasInk(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return c != ' ' && c != '\n' && c != '\t'; });
}

void collectLabels(Node* node, std::vector<Label*>& out)
{
    // Each invisible node cuts off its whole subtree, because its descendants are not drawn
    // either.
    if (!node || !node->isVisible()) return;
    if (auto* label = dynamic_cast<Label*>(node)) {
        // Each label once: a second entry would save the probe colour as its own.
        if (hasInk(label->getString()) && label->getContentSize().width > 0 &&
            std::find(out.begin(), out.end(), label) == out.end())
            out.push_back(label);
    }
    // The walk goes on into a label's own children as well.
    for (Node* child : drawnChildren(node)) collectLabels(child, out);
}

// Gives the centre of the content box in world (design) coordinates, which is where a fault is
// reported.
Vec2 boxCentre(const Node* node)
{
    const Size& s = node->getContentSize();
    return node->getNodeToWorldTransform().apply(Vec2(s.width / 2, s.height / 2));
}

// How strongly each label's fill reaches the screen, per pixel of its box
// (0 .. 1): the scene drawn with every fill magenta, then green; the change
// divided by the change expected of a glyph in the open. Outlines, shadows,
// clips, veils and opacity all lower it.
struct Coverage {
    // The label's box in window pixels; strength holds one value per pixel, row by row, in the
    // order pixelsIn returns them.
    PixelBox box;
    std::vector<float> strength;
    float peak = 0;
};

// Rounds are assigned greedily: each label takes the lowest round that no earlier overlapping
// label uses. If A overlaps B and C, but B and C do not overlap, then A gets 0, B gets 1 and C
// gets 1.
std::vector<Coverage> measureCoverage(const EngineHarness& engine, const std::vector<Label*>& labels)
{
    // Labels whose boxes overlap are probed in different rounds, so the ink
    // one of them leaves in the other's box is not taken for the other's.
    std::vector<PixelBox> boxes;
    for (Label* label : labels) boxes.push_back(windowBox(engine, label));
    auto overlap = [](const PixelBox& a, const PixelBox& b) {
        return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    };
    std::vector<int> round(labels.size(), 0);
    int rounds = labels.empty() ? 0 : 1;
    for (size_t i = 0; i < labels.size(); ++i) {
        // With i earlier labels, round[i] can reach at most i, so labels.size()+1 slots are always
        // enough to index.
        std::vector<bool> taken(labels.size() + 1, false);
        for (size_t j = 0; j < i; ++j)
            if (overlap(boxes[i], boxes[j])) taken[size_t(round[j])] = true;
        while (taken[size_t(round[i])]) ++round[i];
        rounds = std::max(rounds, round[i] + 1);
    }

    // The real fills are put back after each round, so a later round's probes are seen against
    // real neighbours, not probe colours.
    std::vector<Color4B> saved;
    for (Label* label : labels) saved.push_back(label->getTextColor());
    std::vector<std::vector<Color4B>> shots[2];
    shots[0].resize(labels.size());
    shots[1].resize(labels.size());
    // Magenta minus green is (255,−255,255), so every channel shows a full swing, with green's
    // sign reversed.
    const Color4B probes[2] = {Color4B(255, 0, 255, 255), Color4B(0, 255, 0, 255)};
    for (int r = 0; r < rounds; ++r) {
        for (int p = 0; p < 2; ++p) {
            for (size_t i = 0; i < labels.size(); ++i)
                if (round[i] == r) labels[i]->setTextColor(probes[p]);
            // Every label in the round is recoloured before a single redraw, which costs two
            // frames per round.
            redraw(engine);
            for (size_t i = 0; i < labels.size(); ++i)
                if (round[i] == r) shots[p][i] = pixelsIn(engine, boxes[i]);
        }
        for (size_t i = 0; i < labels.size(); ++i)
            if (round[i] == r) labels[i]->setTextColor(saved[i]);
    }
    // This last frame shows the restored colours, which later pixel reads depend on.
    redraw(engine);

    std::vector<Coverage> result;
    for (size_t i = 0; i < labels.size(); ++i) {
        Coverage c;
        c.box = windowBox(engine, labels[i]);
        const Color3B& tint = labels[i]->getDisplayedColor();
        // Multiplying the probe difference by tint/255 gives e, the change a fully shown glyph
        // pixel would make.
        const double e[3] = {double(tint.r), -double(tint.g), double(tint.b)};
        const double ee = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
        for (size_t k = 0; k < shots[0][i].size(); ++k) {
            const Color4B& m = shots[0][i][k];
            const Color4B& g = shots[1][i][k];
            const double d[3] = {double(m.r) - g.r, double(m.g) - g.g, double(m.b) - g.b};
            // Projects the measured change onto e and clamps it to 0..1. With a white tint, a
            // pixel at half opacity changes by about (128,−128,128), which gives 0.5. A black tint
            // makes ee zero, so every strength is 0.
            float s = ee > 0 ? float(std::clamp((d[0] * e[0] + d[1] * e[1] + d[2] * e[2]) / ee, 0.0, 1.0)) : 0.f;
            c.strength.push_back(s);
            c.peak = std::max(c.peak, s);
        }
        result.push_back(std::move(c));
    }
    return result;
}

// The pixels as drawn next to a stroke, strokes excluded.
std::vector<Color4B> ringAroundStrokes(const EngineHarness& engine, const Coverage& c)
{
    const int w = c.box.width(), h = c.box.height();
    const std::vector<Color4B> shown = pixelsIn(engine, c.box);
    // Index y*w+x matches the row-major order of both strength and pixelsIn.
    auto stroke = [&](int x, int y) { return c.strength[size_t(y * w + x)] >= 0.5f; };
    std::vector<Color4B> ring;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (stroke(x, y)) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    near = nx >= 0 && ny >= 0 && nx < w && ny < h && stroke(nx, ny);
                }
            if (near) ring.push_back(shown[size_t(y * w + x)]);
        }
    return ring;
}

// Takes the vector by value, so nth_element reorders only a copy. With an even count it picks the
// upper middle: of four pixels, the third darkest. An empty input gives black.
Color3B medianByLuminance(std::vector<Color4B> pixels)
{
    if (pixels.empty()) return Color3B::BLACK;
    auto lum = [](const Color4B& c) { return relativeLuminance(rgb(c)); };
    auto mid = pixels.begin() + long(pixels.size() / 2);
    std::nth_element(pixels.begin(), mid, pixels.end(),
                     [&](const Color4B& a, const Color4B& b) { return lum(a) < lum(b); });
    return rgb(*mid);
}

} // namespace

double relativeLuminance(const Color3B& color)
{
    // The weights sum to 1, so white gives 1.0 and black gives 0.
    return 0.2126 * channelLuminance(color.r) + 0.7152 * channelLuminance(color.g) + 0.0722 * channelLuminance(color.b);
}

double contrastRatio(const Color3B& a, const Color3B& b)
{
    double la = relativeLuminance(a), lb = relativeLuminance(b);
    // The order of the arguments does not matter. The ratio runs from 1 for equal colours to
    // (1+0.05)/(0+0.05) = 21 for black on white.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double requiredContrast(float textPixels)
{
    // Text at least 24 window pixels high needs 3:1; anything smaller, even 23.9, needs 4.5:1.
    return textPixels >= 24 ? 3.0 : 4.5;
}

PixelBox windowBox(const EngineHarness& engine, const Node* node)
{
    const Size& s = node->getContentSize();
    return windowBox(engine, node, Rect(0, 0, s.width, s.height));
}

PixelBox windowBox(const EngineHarness& engine, const Node* node, const Rect& local)
{
    // All four corners are transformed, since rotation or skew can carry any of them to an extreme
    // of the window box.
    AffineTransform t = node->getNodeToWorldTransform();
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    const float x0 = local.origin.x, y0 = local.origin.y;
    const float x1 = x0 + local.size.width, y1 = y0 + local.size.height;
    for (Vec2 corner : {Vec2(x0, y0), Vec2(x1, y0), Vec2(x0, y1), Vec2(x1, y1)}) {
        Vec2 w = engine.designToWindow(t.apply(corner));
        minX = std::min(minX, w.x);
        maxX = std::max(maxX, w.x);
        minY = std::min(minY, w.y);
        maxY = std::max(maxY, w.y);
    }
    PixelBox box;
    const Size frame = engine.view() ? engine.view()->getFrameSize() : Size::ZERO;
    // Floor and ceil widen the box to cover partly touched pixels, and then it is clipped to the
    // frame. With no view the frame is zero, so the box has no width.
    box.x0 = std::max(0, int(std::floor(minX)));
    box.y0 = std::max(0, int(std::floor(minY)));
    box.x1 = std::min(int(frame.width), int(std::ceil(maxX)));
    box.y1 = std::min(int(frame.height), int(std::ceil(maxY)));
    return box;
}

// Depth-first and pre-order, with an exact string match. Invisible subtrees are skipped, and the
// first hit wins, or null if there is none.
Label* findLabel(Node* root, const std::string& text)
{
    if (!root || !root->isVisible()) return nullptr;
    if (auto* label = dynamic_cast<Label*>(root); label && label->getString() == text) return label;
    for (Node* child : drawnChildren(root))
        if (Label* found = findLabel(child, text)) return found;
    return nullptr;
}

std::vector<Color4B> pixelsIn(const EngineHarness& engine, const PixelBox& box)
{
    std::vector<Color4B> pixels;
    // The std::max keeps the reserve size from going negative for an inverted box; the loops then
    // yield nothing.
    pixels.reserve(size_t(std::max(0, box.width() * box.height())));
    // Rows from y0, x running fastest, so pixel (x,y) sits at (y−y0)*width+(x−x0).
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) pixels.push_back(engine.pixelAtWindow(x, y));
    return pixels;
}

bool isShown(const Node* node)
{
    // Each ancestor must be visible as well; opacity is not looked at.
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// Draws one frame synchronously: it clears to the director's clear colour, visits the running
// scene, ends the frame and swaps. Without a view it returns at once.
void redraw(const EngineHarness& engine)
{
    Director* director = Director::getInstance();
    GLViewImpl* view = engine.view();
    if (!view) return;
    Renderer* renderer = view->getRenderer();
    renderer->clear(Color4B(director->getClearColor()));
    if (Scene* scene = director->getRunningScene()) scene->visit(renderer, AffineTransform::IDENTITY, 0);
    renderer->endFrame();
    view->swapBuffers();
}

PixelBox drawnBox(const EngineHarness& engine, Node* node, int margin)
{
    PixelBox area = windowBox(engine, node);
    const Size frame = engine.view() ? engine.view()->getFrameSize() : Size::ZERO;
    area.x0 = std::max(0, area.x0 - margin);
    area.y0 = std::max(0, area.y0 - margin);
    area.x1 = std::min(int(frame.width), area.x1 + margin);
    area.y1 = std::min(int(frame.height), area.y1 + margin);
    const bool wasVisible = node->isVisible();
    // The node is drawn visible even if it was hidden, so a hidden node's ink can still be
    // measured.
    node->setVisible(false);
    redraw(engine);
    std::vector<Color4B> without = pixelsIn(engine, area);
    node->setVisible(true);
    redraw(engine);
    std::vector<Color4B> with = pixelsIn(engine, area);
    node->setVisible(wasVisible);
    // A redraw is needed only when the node was hidden, since otherwise the last frame already
    // shows the real state.
    if (!wasVisible) redraw(engine);
    // Starts inverted, so the first ink pixel sets all four edges; if no pixel changes, the box
    // stays inverted and the default box is returned.
    PixelBox drawn{area.x1, area.y1, area.x0, area.y0};
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            const size_t k = size_t(y * area.width() + x);
            if (channelDistance(with[k], without[k]) < kInkStep) continue;
            drawn.x0 = std::min(drawn.x0, area.x0 + x);
            drawn.y0 = std::min(drawn.y0, area.y0 + y);
            drawn.x1 = std::max(drawn.x1, area.x0 + x + 1);
            drawn.y1 = std::max(drawn.y1, area.y0 + y + 1);
        }
    }
    return drawn.empty() ? PixelBox{} : drawn;
}

::testing::AssertionResult textDrawn(const EngineHarness& engine, Label* label)
{
    // Passes only when the label is shown, lies in the window, lays out a glyph, and shows ink
    // under both its first and its last glyph.
    if (!label) return ::testing::AssertionFailure() << "no label";
    const std::string name = "label \"" + label->getString() + "\"";
    if (!isShown(label)) return ::testing::AssertionFailure() << name << " is hidden";
    const PixelBox box = windowBox(engine, label);
    if (box.empty()) return ::testing::AssertionFailure() << name << " lies outside the window";
    // The first and the last glyph of the layout, by position.
    const LaidGlyph* first = nullptr;
    const LaidGlyph* last = nullptr;
    for (const LaidGlyph& g : label->getLayout().glyphs) {
        // Skips outline quads and zero-width glyphs such as spaces. On several lines the leftmost
        // and rightmost glyphs may sit on different lines.
        if (g.outline || g.quad.size.width <= 0) continue;
        if (!first || g.quad.origin.x < first->quad.origin.x) first = &g;
        if (!last || g.quad.origin.x + g.quad.size.width > last->quad.origin.x + last->quad.size.width) last = &g;
    }
    if (!first) return ::testing::AssertionFailure() << name << " lays out no glyph";
    const Coverage c = measureCoverage(engine, {label}).front();
    // Counts pixels of strength at least 0.25 inside the glyph quad clipped to the label box. The
    // index relies on c.box equalling box, since both come from windowBox on the same label.
    auto inkIn = [&](const LaidGlyph& g) {
        const PixelBox q = windowBox(engine, label, g.quad);
        int ink = 0;
        for (int y = std::max(q.y0, box.y0); y < std::min(q.y1, box.y1); ++y)
            for (int x = std::max(q.x0, box.x0); x < std::min(q.x1, box.x1); ++x)
                if (c.strength[size_t((y - box.y0) * box.width() + (x - box.x0))] >= 0.25f) ++ink;
        return ink;
    };
    const int atStart = inkIn(*first), atEnd = inkIn(*last);
    // Text clipped at either end, by the window or by a mask that lowers strength, fails here.
    if (atStart > 0 && atEnd > 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << " in window box (" << box.x0 << "," << box.y0 << ")-(" << box.x1
                                         << "," << box.y1 << ") shows ink pixels: first glyph " << atStart
                                         << ", last glyph " << atEnd;
}

// Gives each layout line's text and how tall the ink is in a cell at the line's start, relative to
// the line height.
std::vector<DrawnLine> drawnLines(const EngineHarness& engine, Label* label)
{
    std::vector<DrawnLine> lines;
    if (!label) return lines;
    const TextLayoutResult& layout = label->getLayout();
    std::u32string text;
    StringUtils::UTF8ToUTF32(label->getString(), text);
    const Size size = label->getContentSize();
    const float lineHeight = label->getLineHeight() * layout.scale;
    const float spacing = label->getLineSpacing();
    const size_t n = layout.lines.size();
    // Gives n lines plus n−1 gaps: three lines of 20 with spacing 4 give 68.
    const float block = float(n) * lineHeight + float(n > 0 ? n - 1 : 0) * spacing;
    // Measured downward from the top of the content box; top alignment keeps 0.
    float top = 0;
    if (label->getVerticalAlignment() == TextVAlignment::CENTER)
        top = std::floor((size.height - block) / 2);
    else if (label->getVerticalAlignment() == TextVAlignment::BOTTOM)
        top = size.height - block;
    const Coverage c = measureCoverage(engine, {label}).front();
    for (size_t i = 0; i < n; ++i) {
        DrawnLine line;
        const size_t begin = layout.lines[i].begin;
        // Line i runs up to the next line's begin, used as an index into the UTF-32 text; the last
        // line runs to the end of the text.
        const size_t end = i + 1 < n ? layout.lines[i + 1].begin : text.size();
        std::u32string own = text.substr(begin, end - begin);
        while (!own.empty() && (own.back() == U'\n' || StringUtils::isUnicodeSpace(own.back()))) own.pop_back();
        StringUtils::UTF32ToUTF8(own, line.text);

        // The cell: the line's left edge as aligned, three quarters of a line
        // height wide, so it holds the first glyph and no other.
        const float width = layout.lines[i].width;
        float left = 0;
        if (label->getHorizontalAlignment() == TextHAlignment::CENTER)
            left = std::floor((size.width - width) / 2);
        else if (label->getHorizontalAlignment() == TextHAlignment::RIGHT)
            left = size.width - width;
        const float lineTop = top + float(i) * (lineHeight + spacing);
        const PixelBox cell =
            windowBox(engine, label, Rect(left, size.height - lineTop - lineHeight, lineHeight * 0.75f, lineHeight));
        int first = -1, last = -1;
        // The break leaves only the x loop, so each row with ink is noted once. first and last end
        // up as the lowest and highest inked rows.
        for (int y = std::max(cell.y0, c.box.y0); y < std::min(cell.y1, c.box.y1); ++y)
            for (int x = std::max(cell.x0, c.box.x0); x < std::min(cell.x1, c.box.x1); ++x)
                if (c.strength[size_t((y - c.box.y0) * c.box.width() + (x - c.box.x0))] >= 0.25f) {
                    if (first < 0) first = y;
                    last = y;
                    break;
                }
        // Ink in rows 103..117 of a 20-row cell gives 15/20 = 0.75; no ink, or an empty cell,
        // gives 0.
        line.firstCellInk = first < 0 || cell.empty() ? 0.0 : double(last - first + 1) / cell.height();
        lines.push_back(std::move(line));
    }
    return lines;
}

::testing::AssertionResult setLikeChinese(const EngineHarness& engine, Label* label)
{
    // Lines may not start with a mark from kClosing or end with one from kOpening.
    static const std::u32string kClosing = U"。，、．！？；：）」』】》〉〕｝…—";
    static const std::u32string kOpening = U"（「『【《〈〔｛";
    if (!label) return ::testing::AssertionFailure() << "no label";
    std::ostringstream faults;
    for (const DrawnLine& line : drawnLines(engine, label)) {
        std::u32string text;
        StringUtils::UTF8ToUTF32(line.text, text);
        if (text.empty()) continue;
        if (kClosing.find(text.front()) != std::u32string::npos)
            faults << " \"" << line.text << "\" begins with a closing mark;";
        if (kOpening.find(text.back()) != std::u32string::npos)
            faults << " \"" << line.text << "\" ends with an opening mark;";
        // A first cell whose ink spans half the cell height or less, 0.5 included, is reported.
        if (line.firstCellInk <= 0.5)
            faults << " \"" << line.text << "\" opens with ink " << line.firstCellInk << " of the line high;";
    }
    // All findings from every line go into one failure message.
    if (faults.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "label \"" << label->getString() << "\":" << faults.str();
}

::testing::AssertionResult drawnInColour(const EngineHarness& engine, Label* label, const Color3B& colour,
                                         int tolerance)
{
    if (!label) return ::testing::AssertionFailure() << "no label";
    const std::string name = "label \"" + label->getString() + "\"";
    if (!isShown(label)) return ::testing::AssertionFailure() << name << " is hidden";
    const Coverage c = measureCoverage(engine, {label}).front();
    const std::vector<Color4B> shown = pixelsIn(engine, c.box);
    // Thin strokes cover few pixels whole and their edges blend into the rim
    // or the ground: the fill's own colour shows in the cores only.
    int core = 0, matching = 0;
    // Only core pixels of strength at least 0.9 are compared. Tolerance bounds the largest
    // single-channel difference.
    for (size_t k = 0; k < c.strength.size() && k < shown.size(); ++k) {
        if (c.strength[k] < 0.9f) continue;
        ++core;
        const Color4B& p = shown[k];
        if (std::max({std::abs(p.r - colour.r), std::abs(p.g - colour.g), std::abs(p.b - colour.b)}) <= tolerance)
            ++matching;
    }
    // Eight matching core pixels pass, however many others differ: 8 of 200 is enough.
    constexpr int kEnough = 8;
    ::testing::AssertionResult result =
        matching >= kEnough ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
    return result << name << ": " << matching << " of its " << core << " glyph core pixels drawn in "
                  << colorText(colour);
}

::testing::AssertionResult inksApart(const EngineHarness& engine, Node* a, Node* b, int gap)
{
    if (!a || !b) return ::testing::AssertionFailure() << "no node";
    // Each node's ink is measured with the other hidden, so where they overlap neither takes the
    // other's drawing as its own.
    auto inkAlone = [&](Node* node, Node* other) {
        const bool otherVisible = other->isVisible();
        other->setVisible(false);
        const PixelBox ink = drawnBox(engine, node);
        other->setVisible(otherVisible);
        redraw(engine);
        return ink;
    };
    const PixelBox inkA = inkAlone(a, b), inkB = inkAlone(b, a);
    if (inkA.empty() || inkB.empty())
        return ::testing::AssertionFailure() << (inkA.empty() ? "the first" : "the second") << " node draws nothing";
    // Boxes are half-open, so with gap 3, ink A ending at x 20 and ink B starting at 23 counts as
    // apart: 20+3 ≤ 23.
    const bool apart =
        inkA.x1 + gap <= inkB.x0 || inkB.x1 + gap <= inkA.x0 || inkA.y1 + gap <= inkB.y0 || inkB.y1 + gap <= inkA.y0;
    ::testing::AssertionResult result = apart ? ::testing::AssertionSuccess() : ::testing::AssertionFailure();
    return result << "ink at x " << inkA.x0 << ".." << inkA.x1 << ", y " << inkA.y0 << ".." << inkA.y1 << " and at x "
                  << inkB.x0 << ".." << inkB.x1 << ", y " << inkB.y0 << ".." << inkB.y1 << " (window pixels)";
}

::testing::AssertionResult visibleOnTopAt(const EngineHarness& engine, Node* node, const Vec2& design)
{
    if (!node) return ::testing::AssertionFailure() << "no node";
    // Since the node must be shown, making it visible again afterwards leaves its state as it was.
    if (!isShown(node)) return ::testing::AssertionFailure() << node->getDescription() << " is hidden";
    Vec2 w = engine.designToWindow(design);
    // One pixel under the design point, hidden against shown; a summed channel change of at least
    // 24 counts as visible.
    const int x = int(std::floor(w.x)), y = int(std::floor(w.y));
    node->setVisible(false);
    redraw(engine);
    Color4B without = engine.pixelAtWindow(x, y);
    node->setVisible(true);
    redraw(engine);
    Color4B with = engine.pixelAtWindow(x, y);
    if (channelDistance(with, without) >= 24) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << node->getDescription() << " does not show at (" << design.x << ","
                                         << design.y << "): the colour there is " << colorText(rgb(with))
                                         << " with it and " << colorText(rgb(without)) << " without it";
}

std::string describe(const LegibilityFault& f)
{
    // snprintf cuts the numbers text short at 95 characters.
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, " at (%.0f,%.0f), %.0f px: contrast %.2f:1, needs %.1f:1", f.position.x,
                  f.position.y, f.textPixels, f.ratio, f.required);
    return "\"" + f.text + "\"" + numbers + ", text " + colorText(f.textColor) + " on " + colorText(f.background);
}

std::vector<LegibilityFault> illegibleLabels(const EngineHarness& engine, Node* root)
{
    // Gives the same result without reporting how many labels were judged.
    return illegibleLabels(engine, root, nullptr);
}

std::vector<LegibilityFault> illegibleLabels(const EngineHarness& engine, Node* root, int* judged)
{
    // judged counts only the labels actually compared, not those skipped as unseen.
    if (judged) *judged = 0;
    // A null root means the whole running scene.
    if (!root) root = Director::getInstance()->getRunningScene();
    std::vector<Label*> labels;
    collectLabels(root, labels);
    std::vector<LegibilityFault> faults;
    if (labels.empty()) return faults;

    std::vector<Coverage> coverage = measureCoverage(engine, labels);
    // The fills drawn clear: what is left under a glyph is the background,
    // the label's own outline included (that is what the fill stands out from).
    std::vector<Color4B> saved;
    for (Label* label : labels) {
        saved.push_back(label->getTextColor());
        // A fully clear fill leaves the outline, shadow and whatever lies behind to be read.
        label->setTextColor(Color4B(0, 0, 0, 0));
    }
    redraw(engine);
    std::vector<std::vector<Color4B>> under;
    // Read at each label's coverage box, so under[i] lines up index for index with
    // coverage[i].strength.
    for (size_t i = 0; i < labels.size(); ++i) under.push_back(pixelsIn(engine, coverage[i].box));
    for (size_t i = 0; i < labels.size(); ++i) labels[i]->setTextColor(saved[i]);
    redraw(engine);

    for (size_t i = 0; i < labels.size(); ++i) {
        Label* label = labels[i];
        const Coverage& c = coverage[i];
        // Labels never shown at 0.6 strength or more, such as faded, veiled or clipped ones, are
        // skipped and not counted.
        if (c.box.empty() || c.peak < kSeenCoverage) continue;
        // What lies under the glyphs themselves, not the whole box. Bitmap
        // fonts carry their outline in the glyph picture, so it goes with a
        // clear fill: there the strokes stand out from what rings them.
        std::vector<Color4B> back;
        if (label->getLabelType() == Label::LabelType::BMFONT)
            back = ringAroundStrokes(engine, c);
        else
            for (size_t k = 0; k < c.strength.size(); ++k)
                if (c.strength[k] >= 0.3f) back.push_back(under[i][k]);
        // With fewer than four samples the median would be unsteady, so the whole box is used
        // instead.
        if (back.size() < 4) back = under[i];
        const Color3B background = medianByLuminance(back);

        const Color4B& fill = label->getTextColor();
        const Color3B& tint = label->getDisplayedColor();
        // Integer division truncates: a fill of 200 under a tint of 128 gives 100.
        const Color3B tinted(uint8_t(fill.r * tint.r / 255), uint8_t(fill.g * tint.g / 255),
                             uint8_t(fill.b * tint.b / 255));
        // Fill alpha times displayed opacity: 255 and 128 give about 0.502, blended over the
        // background below.
        const double alpha = fill.a / 255.0 * label->getDisplayedOpacity() / 255.0;
        const Color3B text = mix(tinted, background, alpha);

        const double ratio = contrastRatio(text, background);
        if (judged) ++*judged;
        const float pixels = fontPixels(engine, label);
        const double required = requiredContrast(pixels);
        // The small epsilon lets a ratio that only rounding pulls just below the threshold pass.
        if (ratio + 1e-9 >= required) continue;
        LegibilityFault fault;
        fault.text = label->getString();
        fault.position = boxCentre(label);
        fault.textColor = text;
        fault.background = background;
        fault.textPixels = pixels;
        fault.ratio = ratio;
        fault.required = required;
        faults.push_back(fault);
    }
    return faults;
}

::testing::AssertionResult allLabelsLegible(const EngineHarness& engine, Node* root)
{
    // On failure, each fault is listed on its own indented line.
    std::vector<LegibilityFault> faults = illegibleLabels(engine, root);
    if (faults.empty()) return ::testing::AssertionSuccess();
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    result << faults.size() << " label(s) hard to read:";
    for (const LegibilityFault& f : faults) result << "\n  " << describe(f);
    return result;
}

} // namespace qptest
