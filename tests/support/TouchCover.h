#pragma once
// Controls that a click cannot reach where they are drawn. For every shown,
// enabled button, check box (the toggles) and menu item under root, a press
// is dispatched at its centre as the window would and taken back at once
// (began, then cancelled: nothing is activated); the first node that takes
// the press must be the control itself (for a menu item, its menu with that
// item selected). Controls whose centre lies off the window or outside a
// clipping parent (a list row scrolled away) are not judged.

#include "tests/support/EngineHarness.h"

#include "engine/base/Types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cocos2d {
class Node;
} // namespace cocos2d

namespace qptest {

struct CoveredControl {
    std::string control; // what it is and its title
    cocos2d::Vec2 centre; // design space
    std::string takenBy; // the node that took the press, or "nothing"
};
std::string describe(const CoveredControl& covered);

// Under root (the running scene by default); how many were judged (may be null).
std::vector<CoveredControl> coveredControls(const EngineHarness& engine, cocos2d::Node* root = nullptr,
                                            int* judged = nullptr);
::testing::AssertionResult noControlCovered(const EngineHarness& engine, cocos2d::Node* root = nullptr);

// What keeps a press at `design` (dispatched and taken back as above) from
// `target`: "" when it would go to the target, to a node inside it or to one
// it stands in (its menu, its list), or when nothing at all takes it (a
// disabled button is the target's own affair); else what takes it first.
// A target outside the running scene is kept away by that.
std::string pressKeptFrom(cocos2d::Node* target, const cocos2d::Vec2& design);
// What it is, its name, tag and title, and its parent's kind.
std::string describeNode(const cocos2d::Node* node);

} // namespace qptest
