#pragma once
// Where a context menu opened from a button stands: hanging just under the
// button (or standing just over it when the screen has no room below), inside
// the screen, its first item on top where it is drawn. Boxes are in world
// units, the harness's click coordinates.

#include "tests/support/ScreenAssertions.h"

#include "engine/2d/Menu.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/base/Director.h"
#include "widgets/PopupMenu.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace qptest {

// The node's box in world units.
inline cocos2d::Rect screenBox(const cocos2d::Node* node)
{
    const cocos2d::Rect box = node->getBoundingBox();
    const cocos2d::Node* parent = node->getParent();
    const cocos2d::Vec2 a = parent->convertToWorldSpace(box.origin);
    const cocos2d::Vec2 b = parent->convertToWorldSpace(cocos2d::Vec2(box.getMaxX(), box.getMaxY()));
    return cocos2d::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

inline cocos2d::Vec2 screenCentre(const cocos2d::Node* node)
{
    const cocos2d::Rect box = screenBox(node);
    return cocos2d::Vec2(box.getMidX(), box.getMidY());
}

// The menu's items must have been placed (its scale-in has run).
inline ::testing::AssertionResult opensAtButton(const EngineHarness& engine, PopupMenu* menu,
                                                const cocos2d::Node* button)
{
    if (!menu || !button) return ::testing::AssertionFailure() << "no menu or no button";
    if (menu->getButtonMenu()->getChildren().empty()) return ::testing::AssertionFailure() << "an empty menu";
    const cocos2d::Rect at = screenBox(button);
    const cocos2d::Rect box = screenBox(menu->getBackground());
    const cocos2d::Size screen = cocos2d::Director::getInstance()->getWinSize();
    std::ostringstream where;
    where << "button (" << at.getMinX() << ".." << at.getMaxX() << ", " << at.getMinY() << ".." << at.getMaxY()
          << "), menu (" << box.getMinX() << ".." << box.getMaxX() << ", " << box.getMinY() << ".." << box.getMaxY()
          << ") in " << screen.width << " x " << screen.height;
    constexpr float kSlack = 1, kNear = 12;
    if (box.getMinX() < -kSlack || box.getMaxX() > screen.width + kSlack || box.getMinY() < -kSlack ||
        box.getMaxY() > screen.height + kSlack)
        return ::testing::AssertionFailure() << "the menu leaves the screen: " << where.str();
    const bool under = box.getMaxY() <= at.getMinY() + kSlack && box.getMaxY() >= at.getMinY() - kNear;
    const bool over = box.getMinY() >= at.getMaxY() - kSlack && box.getMinY() <= at.getMaxY() + kNear;
    if (!under && !over) return ::testing::AssertionFailure() << "the menu is not at its button: " << where.str();
    if (box.getMinX() >= at.getMaxX() || box.getMaxX() <= at.getMinX())
        return ::testing::AssertionFailure() << "the menu is beside its button: " << where.str();
    cocos2d::Node* first = menu->getButtonMenu()->getChildren().front();
    ::testing::AssertionResult top = visibleOnTopAt(engine, first, screenCentre(first));
    if (!top) return top << " (the first item, " << where.str() << ")";
    return ::testing::AssertionSuccess();
}

} // namespace qptest
