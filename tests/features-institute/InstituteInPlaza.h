#pragma once
// The institute panel as the main scene holds it: the plaza in the content
// node scaled to a window of the test's size (1280 x 720 or 1600 x 900),
// the institute shown by the plaza's panel switch, the built resources.

#include "tests/support/PlazaAtSize.h"
#include "tests/support/ScreenAssertions.h"

#include "common/PlazaPanelId.h"
#include "features/institute/InstitutePanel.h"

#include <gtest/gtest.h>

namespace instituteinplaza {

using namespace cocos2d;

class InstituteInPlaza : public qptest::PlazaAtSize {
protected:
    InstituteInPlaza() : PlazaAtSize("qp-institute-in-plaza") {}
    void SetUp() override
    {
        buildPlaza(true, {"institute", "puzzle", "user"});
        if (HasFatalFailure()) return;
        plaza->switchPanel(PlazaPanelId::Institute);
        panel = plaza->getInstitutePanel();
        ASSERT_TRUE(panel->isVisible());
        engine->step(2);
    }

    // The node's centre on the window's design plane.
    static Vec2 centreOf(Node* node)
    {
        const Size size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
    InstitutePanel* panel = nullptr;
};

} // namespace instituteinplaza
