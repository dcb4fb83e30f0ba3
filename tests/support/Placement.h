#pragma once
// Where a popup or panel stands on the window, in world units (the harness's
// click coordinates): the extent of all it draws, and the check that its frame
// lies at the place its screen gives it (in the main scene's design units,
// scaled by the UI scale about the window's corner) and that nothing it draws
// leaves the window.

#include "tests/support/MenuPlacement.h"

#include "engine/2d/ClippingNode.h"
#include "engine/2d/Label.h"
#include "engine/2d/Layer.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UILayout.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <typeinfo>

namespace qptest {

inline std::string describeBox(const cocos2d::Rect& box)
{
    std::ostringstream text;
    text << "(" << box.getMinX() << ", " << box.getMinY() << ") .. (" << box.getMaxX() << ", " << box.getMaxY() << ")";
    return text.str();
}

namespace detail {
inline cocos2d::Rect unite(const cocos2d::Rect& a, const cocos2d::Rect& b)
{
    const float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
    return cocos2d::Rect(x0, y0, std::max(a.getMaxX(), b.getMaxX()) - x0, std::max(a.getMaxY(), b.getMaxY()) - y0);
}

// Where the pictures and labels whose boxes leave the window are, for a failure's message.
struct Leaving {
    cocos2d::Size window;
    std::string found;
};

inline void growExtent(const cocos2d::Node* node, cocos2d::Rect& extent, bool& any, Leaving* leaving = nullptr)
{
    if (!node->isVisible() || node->getDisplayedOpacity() == 0) return;
    if (dynamic_cast<const cocos2d::LayerColor*>(node)) return; // a veil over the whole window
    auto include = [&] {
        const cocos2d::Size size = node->getContentSize();
        if (size.width <= 0 || size.height <= 0 || !node->getParent()) return;
        const cocos2d::Rect box = screenBox(node);
        extent = any ? unite(extent, box) : box;
        if (leaving && leaving->found.size() < 400 &&
            (box.getMinX() < -1 || box.getMinY() < -1 || box.getMaxX() > leaving->window.width + 1 ||
             box.getMaxY() > leaving->window.height + 1))
            leaving->found += " [" + std::string(typeid(*node).name()) + " \"" + node->getName() + "\" tag " +
                std::to_string(node->getTag()) + " at " + describeBox(box) + "]";
        any = true;
    };
    // Clipped content counts as its clip: rows scrolled away draw nothing.
    if (auto* layout = dynamic_cast<const cocos2d::ui::Layout*>(node); layout && layout->isClippingEnabled()) {
        include();
        return;
    }
    if (auto* clip = dynamic_cast<const cocos2d::ClippingNode*>(node); clip && clip->getStencil()) {
        cocos2d::Rect inner;
        bool drawn = false;
        for (const cocos2d::Node* child : node->getChildren()) growExtent(child, inner, drawn);
        const cocos2d::Node* stencil = clip->getStencil();
        if (drawn && stencil->getContentSize().width > 0 && stencil->getParent()) {
            const cocos2d::Rect window = screenBox(stencil);
            const float x0 = std::max(inner.getMinX(), window.getMinX()),
                        x1 = std::min(inner.getMaxX(), window.getMaxX());
            const float y0 = std::max(inner.getMinY(), window.getMinY()),
                        y1 = std::min(inner.getMaxY(), window.getMaxY());
            if (x1 > x0 && y1 > y0) inner = cocos2d::Rect(x0, y0, x1 - x0, y1 - y0);
        }
        if (drawn) {
            extent = any ? unite(extent, inner) : inner;
            any = true;
        }
        return;
    }
    if (dynamic_cast<const cocos2d::Sprite*>(node) || dynamic_cast<const cocos2d::Label*>(node) ||
        dynamic_cast<const cocos2d::ui::Scale9Sprite*>(node))
        include();
    for (const cocos2d::Node* child : node->getChildren()) growExtent(child, extent, any, leaving);
}
} // namespace detail

// What the node and its shown descendants draw (pictures and labels), in
// world units; a clipping list or node counts as no more than its clip.
inline cocos2d::Rect drawnExtent(const cocos2d::Node* node)
{
    cocos2d::Rect extent;
    bool any = false;
    detail::growExtent(node, extent, any);
    return extent;
}

// The frame's box is the design rectangle scaled by `scale`, within a pixel
// or two, and everything the popup draws lies inside the window.
inline ::testing::AssertionResult placedAt(const cocos2d::Node* popup, const cocos2d::Node* frame,
                                           const cocos2d::Rect& design, float scale)
{
    if (!popup || !frame) return ::testing::AssertionFailure() << "no popup or no frame";
    const cocos2d::Rect want(design.origin.x * scale, design.origin.y * scale, design.size.width * scale,
                             design.size.height * scale);
    const cocos2d::Rect box = screenBox(frame);
    // A picture may hang a few units out (its clear rim), never rows of it.
    const float kNear = 2, kSlack = 4 * scale;
    if (std::abs(box.getMinX() - want.getMinX()) > kNear || std::abs(box.getMinY() - want.getMinY()) > kNear ||
        std::abs(box.getMaxX() - want.getMaxX()) > kNear || std::abs(box.getMaxY() - want.getMaxY()) > kNear)
        return ::testing::AssertionFailure()
            << "the frame is at " << describeBox(box) << ", not at " << describeBox(want);
    const cocos2d::Size window = cocos2d::Director::getInstance()->getWinSize();
    cocos2d::Rect drawn;
    bool any = false;
    detail::Leaving leaving{window, ""};
    detail::growExtent(popup, drawn, any, &leaving);
    if (drawn.getMinX() < -kSlack || drawn.getMinY() < -kSlack || drawn.getMaxX() > window.width + kSlack ||
        drawn.getMaxY() > window.height + kSlack)
        return ::testing::AssertionFailure() << "what it draws, " << describeBox(drawn) << ", leaves the "
                                             << window.width << " x " << window.height << " window:" << leaving.found;
    return ::testing::AssertionSuccess();
}

} // namespace qptest
