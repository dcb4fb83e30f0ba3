#pragma once
// Pixel assertions for screen tests: they judge what the player sees on the
// harness's frame, not the scene graph. Each one redraws the running scene
// without advancing time (timers and actions stand still), so the scene is
// the same before and after.
//
//   textDrawn(engine, label)          the label's first and last glyphs are
//                                     drawn (not cut by a clip)
//   visibleOnTopAt(engine, node, pt)  the colour at pt changes when the node
//                                     is hidden: nothing covers it there
//   drawnInColour(engine, label, c)   the glyphs' cores are drawn in colour
//                                     c, not only their blended edges
//   inksApart(engine, a, b)           a's ink and b's ink, each found with
//                                     the other hidden, do not meet
//   drawnLines(engine, label)         each wrapped line's text and the
//                                     height of the ink that opens it
//   setLikeChinese(engine, label)     no wrapped line opens with a closing
//                                     mark or ends with an opening one
//   allLabelsLegible(engine)          every label the player can see has a
//                                     WCAG contrast of 4.5:1 against the
//                                     median colour under its glyphs (3:1
//                                     from 24 px); a drawn outline counts as
//                                     what the glyphs stand on
//
// A label's ink is found by drawing its fill in two probe colours and
// comparing, so colours, tints, clips, covers and veils all count as drawn.

#include "tests/support/EngineHarness.h"

#include "engine/base/Types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cocos2d {
class Label;
class Node;
} // namespace cocos2d

namespace qptest {

// WCAG 2 relative luminance (0 black .. 1 white) and contrast ratio (1 .. 21).
double relativeLuminance(const cocos2d::Color3B& color);
double contrastRatio(const cocos2d::Color3B& a, const cocos2d::Color3B& b);
// The contrast text of this size needs: 3 from 24 px, else 4.5.
double requiredContrast(float textPixels);

// Window pixels, half-open: [x0, x1) x [y0, y1), clipped to the window.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};
// The node's content rectangle on the window.
PixelBox windowBox(const EngineHarness& engine, const cocos2d::Node* node);
// A rectangle in the node's space on the window.
PixelBox windowBox(const EngineHarness& engine, const cocos2d::Node* node, const cocos2d::Rect& local);

// The node and all its ancestors visible.
bool isShown(const cocos2d::Node* node);

// The first shown label under root with exactly this text, or null.
cocos2d::Label* findLabel(cocos2d::Node* root, const std::string& text);

// Draws the running scene again without advancing time.
void redraw(const EngineHarness& engine);
// The box's pixels, row by row from the top, as last drawn.
std::vector<cocos2d::Color4B> pixelsIn(const EngineHarness& engine, const PixelBox& box);

// The bounding box of the pixels that change when the node is hidden, looked
// for in its box grown by margin pixels; empty when it draws nothing there.
PixelBox drawnBox(const EngineHarness& engine, cocos2d::Node* node, int margin = 4);

// Ink where the label's first and last glyph are laid out: the whole text is
// drawn, not cut by a clip or the window's edge.
::testing::AssertionResult textDrawn(const EngineHarness& engine, cocos2d::Label* label);
// Glyph cores in this colour: among the pixels the label's fill reaches at
// nearly full strength (its strokes' edges blend into a rim or the ground),
// enough drawn in it within the tolerance.
::testing::AssertionResult drawnInColour(const EngineHarness& engine, cocos2d::Label* label,
                                         const cocos2d::Color3B& colour, int tolerance = 6);
// The ink of a (drawn with b hidden) and the ink of b (drawn with a hidden)
// at least gap pixels apart across or up: neither runs into or under the other.
::testing::AssertionResult inksApart(const EngineHarness& engine, cocos2d::Node* a, cocos2d::Node* b, int gap = 1);
// The pixel at the design point changes when the node is hidden.
::testing::AssertionResult visibleOnTopAt(const EngineHarness& engine, cocos2d::Node* node,
                                          const cocos2d::Vec2& design);

// A label's wrapped lines as the player sees them: the text of each line the
// layout made (without the spaces and newline its break swallowed) and how
// tall the fill's ink stands in the line's first glyph cell, as a share of
// the line's height. A line opened by a whole character stands well over
// half of it; one opened by a stop or a comma, small and low, far under.
struct DrawnLine {
    std::string text;
    double firstCellInk = 0;
};
std::vector<DrawnLine> drawnLines(const EngineHarness& engine, cocos2d::Label* label);
// Every wrapped line of a label of Chinese text set as Chinese typesetting
// sets it: no line begins with a closing mark (。，、！？）」… and the like)
// or ends with an opening one (（「《…), and on screen each opens with a
// whole character, its first cell's ink over half the line high.
::testing::AssertionResult setLikeChinese(const EngineHarness& engine, cocos2d::Label* label);

struct LegibilityFault {
    std::string text;
    cocos2d::Vec2 position; // design space, the label's box centre
    cocos2d::Color3B textColor;
    cocos2d::Color3B background;
    float textPixels = 0;
    double ratio = 0;
    double required = 0;
};
std::string describe(const LegibilityFault& fault);

// Labels under root (the running scene by default) that the player sees, that
// is whose glyphs show through at nearly full strength (not hidden, clipped
// away, covered or veiled), and whose contrast is too low.
std::vector<LegibilityFault> illegibleLabels(const EngineHarness& engine, cocos2d::Node* root = nullptr);
// The same, with how many labels were judged (out: may be null).
std::vector<LegibilityFault> illegibleLabels(const EngineHarness& engine, cocos2d::Node* root, int* judged);
::testing::AssertionResult allLabelsLegible(const EngineHarness& engine, cocos2d::Node* root = nullptr);

} // namespace qptest
