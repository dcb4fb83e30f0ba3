/*
 * Tests the sprite, nine-slice, button and checkbox creators against solid frames placed in the
 * frame cache, inside the engine test fixture. Each creator is expected to take its frames by name
 * from that cache. A missing enciphered picture must still give a sprite object, left without a
 * texture.
 */
#include "common/SpriteHelpers.h"

#include "tests/support/EngineHarness.h"
#include "tests/support/TestFrames.h"

#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/renderer/Texture2D.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace cocos2d;

void addFrame(const std::string& name, int w, int h)
{
    // Every frame has the same translucent grey colour, so only its name and size matter to these
    // tests.
    qptest::addSolidFrame(name, w, h, Color4B(200, 200, 200, 200));
}

class SpriteHelpers : public qptest::EngineTest {};

TEST_F(SpriteHelpers, CreatorsTakeFramesFromTheCache)
{
    addFrame("helper_frame.png", 40, 20);
    addFrame("helper_cross.png", 10, 10);

    EXPECT_EQ(getFrameName("helper_frame.png"), "helper_frame.png");

    Sprite* sprite = createSpriteWithFrameName("helper_frame.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(40, 20));
    // An unknown frame name gives null rather than an empty sprite.
    EXPECT_EQ(createSpriteWithFrameName("no_such_frame.png"), nullptr);

    // The inset rectangle lies inside the 40 x 20 frame. A new content size is then kept exactly
    // as set.
    ui::Scale9Sprite* nine = createScale9SpriteWithInsets(Rect(5, 5, 30, 10), "helper_frame.png");
    ASSERT_NE(nine, nullptr);
    nine->setContentSize(Size(200, 80));
    EXPECT_EQ(nine->getContentSize(), Size(200, 80));
    EXPECT_NE(createScale9Sprite("helper_frame.png"), nullptr);

    // An empty third frame name still builds a button, whose size comes from the first frame.
    ui::Button* button = createButton("helper_frame.png", "helper_frame.png", "");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getContentSize(), Size(40, 20));

    ui::CheckBox* box = createCheckBox("helper_frame.png", "helper_cross.png");
    ASSERT_NE(box, nullptr);
    // A new checkbox starts unselected.
    EXPECT_FALSE(box->isSelected());
}

TEST_F(SpriteHelpers, MissingEncipheredPictureLeavesAnEmptySprite)
{
    // Unlike createSpriteWithFrameName, a missing file still returns a sprite, just one with no
    // texture.
    Sprite* sprite = createEncryptedSprite("no_such_picture.jpg");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), nullptr);
}

} // namespace
