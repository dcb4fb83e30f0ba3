// Pixels of a drawn scene: background layer, sprites (tint, opacity, additive,
// trim offset, flip, no stretch), nine-slice (normal and grey), DrawNode and
// nested clip rectangles. Writes a screenshot for inspection.

#include "tests/engine-media/MediaFixtures.h"
#include "tests/support/ClipNode.h"
#include "tests/support/EngineHarness.h"

#include "engine/2d/DrawNode.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

#include <gtest/gtest.h>

using namespace cocos2d;
using namespace mediatest;
using qptest::ClipNode;
using qptest::colorNear;

namespace {

// Colour of the full-screen LayerColor behind every scene. Probes expect it wherever nothing else
// covers the pixel.
const Color4B kBackground(40, 80, 120, 255);

// Wraps the picture's RGBA in a new texture and hands it to the autorelease pool. It outlives the
// pool only if a sprite or frame takes a reference first.
Texture2D* textureOf(const atlaspack::Picture& picture)
{
    auto* texture = new Texture2D();
    texture->initWithData(picture.rgba.data(), picture.width, picture.height);
    texture->autorelease();
    return texture;
}

// 30x30: blue 10x10 corners, yellow edges, green centre.
atlaspack::Picture ninePatch()
{
    // The yellow fill is overwritten, because the loop below sets every pixel. A pixel in both
    // edge bands is blue, in neither band green, otherwise yellow. For example, (5,15) has edgeX
    // true and edgeY false, so it is yellow.
    atlaspack::Picture p = solidPicture("nine", 30, 30, Color4B::YELLOW);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            bool edgeX = x < 10 || x >= 20, edgeY = y < 10 || y >= 20;
            Color4B c = edgeX && edgeY ? Color4B::BLUE : (!edgeX && !edgeY ? Color4B::GREEN : Color4B::YELLOW);
            unsigned char* px = &p.rgba[(size_t(y) * 30 + x) * 4];
            px[0] = c.r;
            px[1] = c.g;
            px[2] = c.b;
            px[3] = c.a;
        }
    }
    return p;
}

// The sprite is placed by position with its default anchor. Probes treat that position as its
// centre: a 40x40 sprite at (100,100) covers 80..120.
Sprite* solidSprite(const Color4B& color, int w, int h, const Vec2& position)
{
    Sprite* sprite = Sprite::createWithTexture(textureOf(solidPicture("s", w, h, color)));
    sprite->setPosition(position);
    return sprite;
}

// Tests here use the harness member engine to show a scene, advance frames, take screenshots and
// read screen pixels.
class DrawnScene : public qptest::EngineTest {};

// Builds one scene with one case per node, renders a frame, then checks a table of screen pixels
// against colours worked out from each case.
TEST_F(DrawnScene, PixelsMatchWhatWasDrawn)
{
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kBackground, 1280, 720));

    // The sprite covers 80..120, so (81,81) lies inside it and (125,100) beside it.
    scene->addChild(solidSprite(Color4B(255, 0, 0, 255), 40, 40, Vec2(100, 100)));

    // The white texture tinted green gives (0,255,0). At opacity 128 it mixes about half and half
    // with the background: (0+40)/2=20, (255+80)/2≈168, (0+120)/2=60, which is the probe's
    // (20,168,60).
    Sprite* tinted = solidSprite(Color4B::WHITE, 40, 40, Vec2(200, 100));
    tinted->setColor(Color3B(0, 255, 0));
    tinted->setOpacity(128);
    scene->addChild(tinted);

    // Additive blending adds the sprite to the background: (100+40, 0+80, 0+120) = (140,80,120).
    Sprite* additive = solidSprite(Color4B(100, 0, 0, 255), 40, 40, Vec2(300, 100));
    additive->setBlendFunc(BlendFunc::ADDITIVE);
    scene->addChild(additive);

    // Trimmed frame: a 10x10 picture placed 10 px right of the centre of a 30x30 original.
    Texture2D* orange = textureOf(solidPicture("o", 10, 10, Color4B(255, 127, 0, 255)));
    // The offset moves the 10x10 picture's centre from 600 to 610, so it covers 605..615. The
    // original centre at 598 is therefore bare background.
    Sprite* trimmed = Sprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(orange, Rect(0, 0, 10, 10), false, Vec2(10, 0), Size(30, 30)));
    trimmed->setPosition(600, 400);
    scene->addChild(trimmed);
    EXPECT_EQ(trimmed->getContentSize(), Size(30, 30));

    // Content size is layout only.
    Sprite* unstretched = solidSprite(Color4B::MAGENTA, 20, 20, Vec2(700, 400));
    unstretched->setAnchorPoint(Vec2::ZERO);
    unstretched->setContentSize(Size(100, 100));
    scene->addChild(unstretched);

    // Flip: left half red, right half blue -> mirrored.
    auto halves = solidPicture("h", 20, 10, Color4B::RED);
    // Clearing red and setting blue on x 10..19 turns the right half blue. Green is already 0 in
    // the red fill.
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x) {
            unsigned char* px = &halves.rgba[(size_t(y) * 20 + x) * 4];
            px[0] = 0;
            px[2] = 255;
        }
    Sprite* flipped = Sprite::createWithTexture(textureOf(halves));
    flipped->setPosition(900, 400);
    // The sprite spans 890..910. Mirrored, the blue half shows on the left (893) and the red half
    // on the right (907).
    flipped->setFlippedX(true);
    scene->addChild(flipped);

    // The cap rect (10,10,10,10) marks the centre slice. Stretched to 200x100 from (400,50), the
    // corners keep their 10 px, so (404,54) and (596,146) are blue. (412,62) is just past the
    // corner and already green.
    Texture2D* nineTexture = textureOf(ninePatch());
    auto* nine = ui::Scale9Sprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(nineTexture, Rect(0, 0, 30, 30)), Rect(10, 10, 10, 10));
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->getOriginalSize(), Size(30, 30));
    nine->setAnchorPoint(Vec2::ZERO);
    nine->setContentSize(Size(200, 100));
    nine->setPosition(400, 50);
    scene->addChild(nine);

    // No cap rect is given here. In GRAY state the colours become luminance. Green (0,255,0) gives
    // 0.587*255≈150 and blue gives 0.114*255≈29, which are the probes at (745,95) and (703,53).
    auto* grey =
        ui::Scale9Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(nineTexture, Rect(0, 0, 30, 30)));
    grey->setAnchorPoint(Vec2::ZERO);
    grey->setPreferredSize(Size(90, 90));
    grey->setPosition(700, 50);
    grey->setState(ui::Scale9Sprite::State::GRAY);
    scene->addChild(grey);

    auto* draw = DrawNode::create();
    // Green at alpha 0.2 over the background: 40*0.8=32, 255*0.2+80*0.8=115, 120*0.8=96, which is
    // the probe's (32,115,96).
    draw->drawSolidRect(Vec2(100, 300), Vec2(200, 400), Color4F(0, 1, 0, 0.2f));
    scene->addChild(draw);

    // The outer clip spans x 950..1000, y 100..150 and the inner clip x 900..980, y 120..220. Only
    // their overlap, 950..980 by 120..150, shows the magenta sprite, which covers 900..1100 by
    // 50..250.
    ClipNode* outer = ClipNode::create(Rect(950, 100, 50, 50));
    ClipNode* inner = ClipNode::create(Rect(900, 120, 80, 100));
    inner->addChild(solidSprite(Color4B::MAGENTA, 200, 200, Vec2(1000, 150)));
    outer->addChild(inner);
    scene->addChild(outer);
    // Drawn after the clipped nodes: the clip must be gone again.
    scene->addChild(solidSprite(Color4B::WHITE, 20, 20, Vec2(1200, 600)));

    // show puts the scene on screen, and step(1) renders one more frame before the screenshot and
    // the probes.
    engine->show(scene);
    engine->step(1);
    EXPECT_FALSE(engine->screenshot("engine_media_drawn_scene").empty());

    struct Probe {
        const char* what;
        Vec2 at;
        Color4B expected;
    } probes[] = {
        {"background", Vec2(20, 700), kBackground},
        {"sprite", Vec2(100, 100), Color4B(255, 0, 0, 255)},
        {"sprite edge inside", Vec2(81, 81), Color4B(255, 0, 0, 255)},
        {"beside sprite", Vec2(125, 100), kBackground},
        {"tint and opacity", Vec2(200, 100), Color4B(20, 168, 60, 255)},
        {"additive", Vec2(300, 100), Color4B(140, 80, 120, 255)},
        {"trimmed picture right of centre", Vec2(610, 400), Color4B(255, 127, 0, 255)},
        {"trimmed: original centre empty", Vec2(598, 400), kBackground},
        {"no stretch: picture", Vec2(710, 410), Color4B::MAGENTA},
        {"no stretch: rest of content size", Vec2(760, 460), kBackground},
        {"flipped: left shows blue", Vec2(893, 400), Color4B::BLUE},
        {"flipped: right shows red", Vec2(907, 400), Color4B::RED},
        {"nine: bottom-left corner", Vec2(404, 54), Color4B::BLUE},
        {"nine: top-right corner", Vec2(596, 146), Color4B::BLUE},
        {"nine: left edge", Vec2(404, 100), Color4B::YELLOW},
        {"nine: bottom edge", Vec2(500, 54), Color4B::YELLOW},
        {"nine: centre", Vec2(500, 100), Color4B::GREEN},
        {"nine: centre near corner", Vec2(412, 62), Color4B::GREEN},
        {"grey nine: centre", Vec2(745, 95), Color4B(150, 150, 150, 255)},
        {"grey nine: corner", Vec2(703, 53), Color4B(29, 29, 29, 255)},
        {"draw node fill", Vec2(150, 350), Color4B(32, 115, 96, 255)},
        {"clip: inside both", Vec2(960, 130), Color4B::MAGENTA},
        {"clip: inside outer only", Vec2(990, 130), kBackground},
        {"clip: inside inner only", Vec2(930, 130), kBackground},
        {"clip: below both", Vec2(960, 110), kBackground},
        {"after clip", Vec2(1200, 600), Color4B::WHITE},
    };
    // Tolerance 3 allows for rounding in blending, such as the half-and-half mixes above.
    for (const auto& p : probes) {
        EXPECT_TRUE(colorNear(engine->pixelAt(p.at), p.expected, 3)) << p.what;
    }
}

// Missing files and frames give null from the factories. Sprites left empty, or given a texture
// that was never initialised, draw nothing. A renderer with no SDL renderer accepts every call
// without drawing.
TEST_F(DrawnScene, MissingPicturesDrawNothingAndNeverCrash)
{
    EXPECT_EQ(Sprite::create("no-such-picture.png"), nullptr);
    EXPECT_EQ(ui::Scale9Sprite::createWithSpriteFrameName("no-such-frame.png"), nullptr);

    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kBackground, 1280, 720));
    Sprite* empty = Sprite::create();
    empty->setPosition(100, 100);
    scene->addChild(empty);
    Sprite* keeps = solidSprite(Color4B::RED, 10, 10, Vec2(300, 300));
    keeps->setTexture("no-such-picture.png"); // unchanged
    // A missing frame name also leaves the red texture in place, as (300,300) shows.
    keeps->setSpriteFrame("no-such-frame.png");
    scene->addChild(keeps);
    auto* invalid = new Texture2D(); // never initialised
    Sprite* broken = Sprite::create();
    broken->setTexture(invalid);
    broken->setTextureRect(Rect(0, 0, 10, 10));
    broken->setPosition(500, 500);
    scene->addChild(broken);
    // Released after being attached, so the sprite is left as its only holder. At (500,500) the
    // sprite draws nothing and the background shows.
    invalid->release();
    engine->show(scene);

    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(100, 100)), kBackground));
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(300, 300)), Color4B::RED));
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(500, 500)), kBackground));

    Renderer detached; // no SDL renderer at all
    V2F_C4B_T2F quad[4] = {};
    // A null texture and an all-zero quad produce no draw call.
    detached.drawQuad(nullptr, quad, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    detached.pushClipRect(Rect(0, 0, 10, 10));
    detached.popClipRect();
    detached.popClipRect(); // unbalanced pop is ignored
    EXPECT_EQ(detached.drawCallCount(), 0u);
}

// Checks DrawNode shapes, their borders and line width, and that a nine-slice passes its opacity
// and colour on to a child sprite.
TEST_F(DrawnScene, ShapesAndNineSliceCascade)
{
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kBackground, 1280, 720));

    auto* shapes = DrawNode::create();
    const Vec2 square[4] = {Vec2(100, 100), Vec2(200, 100), Vec2(200, 200), Vec2(100, 200)};
    // The 4 px yellow border is drawn on the square's edge at x=100 but does not reach x=96.
    shapes->drawPolygon(square, 4, Color4F(1, 0, 0, 1), 4, Color4F(1, 1, 0, 1));
    // The round cap reaches past the end point at x=400, so (403,100) is blue. The stroke does not
    // reach y=108.
    shapes->drawSegment(Vec2(300, 100), Vec2(400, 100), 5, Color4F(0, 0, 1, 1));
    shapes->drawDot(Vec2(500, 100), 8, Color4F(1, 1, 1, 1));
    // The line width is set before drawRect, so the outline at x=600 is wide enough to hit the
    // probe. The inside stays background.
    shapes->setLineWidth(4);
    shapes->drawRect(Vec2(600, 100), Vec2(700, 200), Color4F(0, 1, 0, 1));
    scene->addChild(shapes);

    // Opacity and colour of a nine-slice reach its children.
    auto* nine = ui::Scale9Sprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(textureOf(solidPicture("w", 30, 30, Color4B::WHITE)), Rect(0, 0, 30, 30)));
    nine->setContentSize(Size(100, 60));
    nine->setPosition(900, 150);
    Sprite* child = solidSprite(Color4B::WHITE, 10, 10, Vec2(150, 30));
    nine->addChild(child);
    nine->setOpacity(128);
    nine->setColor(Color3B(255, 0, 0));
    scene->addChild(nine);
    engine->show(scene);
    // The displayed values show the cascade: the child's own opacity and colour were never set.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 0));

    struct Probe {
        const char* what;
        Vec2 at;
        Color4B expected;
    } probes[] = {
        {"polygon fill", Vec2(150, 150), Color4B(255, 0, 0, 255)},
        {"polygon border", Vec2(100, 150), Color4B(255, 255, 0, 255)},
        {"outside polygon border", Vec2(96, 150), kBackground},
        {"segment middle", Vec2(350, 100), Color4B(0, 0, 255, 255)},
        {"segment round end", Vec2(403, 100), Color4B(0, 0, 255, 255)},
        {"beyond segment", Vec2(350, 108), kBackground},
        {"dot", Vec2(500, 100), Color4B::WHITE},
        {"rect outline", Vec2(600, 150), Color4B(0, 255, 0, 255)},
        {"rect inside", Vec2(650, 150), kBackground},
        {"translucent tinted nine-slice", Vec2(900, 150), Color4B(147, 40, 60, 255)},
        {"cascaded child", Vec2(1000, 150), Color4B(147, 40, 60, 255)},
    };
    for (const auto& p : probes) {
        EXPECT_TRUE(colorNear(engine->pixelAt(p.at), p.expected, 3)) << p.what;
    }
}

// Checks that rotated sheet frames and nodes turned by 90 degrees show their pictures the right
// way up on screen.
TEST_F(DrawnScene, RotatedFramesAreDrawnUpright)
{
    // An upright 10x20 picture, red above blue, stored turned clockwise:
    // its top edge lies along the right of a 20x10 region.
    auto stored = solidPicture("r", 20, 10, Color4B::BLUE);
    // Red on x 10..19 of the 20x10 stored picture is the upright picture's top half, per the
    // comment above.
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x) {
            unsigned char* px = &stored.rgba[(size_t(y) * 20 + x) * 4];
            px[0] = 255;
            px[2] = 0;
        }
    Texture2D* texture = textureOf(stored);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kBackground, 1280, 720));
    // The rotated flag with source size 10x20 reads the 20x10 stored region back as an upright
    // 10x20 picture.
    Sprite* sprite = Sprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(texture, Rect(0, 0, 10, 20), true, Vec2::ZERO, Size(10, 20)));
    sprite->setPosition(100, 100);
    scene->addChild(sprite);

    // A node turned by 90 degrees clockwise: its left edge (red) ends on top.
    auto halves = solidPicture("h", 20, 10, Color4B::BLUE);
    // Here the left half, x 0..9, is red.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            unsigned char* px = &halves.rgba[(size_t(y) * 20 + x) * 4];
            px[0] = 255;
            px[2] = 0;
        }
    Sprite* turned = Sprite::createWithTexture(textureOf(halves));
    // The 20x10 sprite turned about its centre at (200,100) spans y 90..110, with red on top:
    // (200,106) is red and (200,94) blue.
    turned->setRotation(90);
    turned->setPosition(200, 100);
    scene->addChild(turned);
    auto* turnedNine =
        ui::Scale9Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(textureOf(halves), Rect(0, 0, 20, 10)));
    // The 60x30 nine-slice turned spans y 70..130, hence red at 128 and blue at 72.
    turnedNine->setContentSize(Size(60, 30));
    turnedNine->setRotation(90);
    turnedNine->setPosition(300, 100);
    scene->addChild(turnedNine);
    engine->show(scene);
    EXPECT_EQ(sprite->getContentSize(), Size(10, 20));
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(200, 106)), Color4B::RED));
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(200, 94)), Color4B::BLUE));
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(300, 128)), Color4B::RED));
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(300, 72)), Color4B::BLUE));
    // The upright 10x20 sprite spans 95..105 by 90..110. (108,100) lies outside its 10 px width
    // and shows background.
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(100, 105)), Color4B::RED));
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(100, 95)), Color4B::BLUE));
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(108, 100)), kBackground));
}

// Checks the grey and outline textures made from the texture's pixels, and that updating the
// texture also updates what is drawn and the grey copy made next.
TEST_F(DrawnScene, GreyAndOutlineVariantsComeFromTheCpuCopy)
{
    // A transparent 12x12 picture with an opaque red square at x and y 4..7.
    auto picture = solidPicture("p", 12, 12, Color4B(0, 0, 0, 0));
    for (int y = 4; y < 8; ++y)
        for (int x = 4; x < 8; ++x) {
            unsigned char* px = &picture.rgba[(size_t(y) * 12 + x) * 4];
            px[0] = 255;
            px[1] = 0;
            px[2] = 0;
            px[3] = 255;
        }
    Texture2D* texture = textureOf(picture);
    // A fresh whole-picture rect is built on every call, so each call asks with the same region.
    auto greyWhole = [texture] {
        Rect whole(0, 0, 12, 12);
        return texture->getGreyPart(whole, false);
    };
    Texture2D* grey = greyWhole();
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey, greyWhole()) << "made once";
    // The luminance of red is 0.299*255≈76. Transparent pixels keep alpha 0.
    EXPECT_EQ(grey->pixelAt(5, 5), Color4B(76, 76, 76, 255));
    EXPECT_EQ(grey->pixelAt(0, 0).a, 0);

    Texture2D* outline = texture->getOutlineTexture(2, Color3B::YELLOW);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->pixelAt(5, 5), Color4B(255, 0, 0, 255)) << "picture stays on top";
    // The red square starts at x=4. With radius 2 the yellow outline covers x=2 but not x=1.
    EXPECT_EQ(outline->pixelAt(2, 5), Color4B(255, 255, 0, 255)) << "grown by the radius";
    EXPECT_EQ(outline->pixelAt(1, 5).a, 0) << "not beyond it";

    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kBackground, 1280, 720));
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setEffect(SpriteEffect::GREY);
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    engine->show(scene);
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(100, 100)), Color4B(76, 76, 76, 255)));

    // Updating a region after it has been drawn reaches the screen and the variants.
    const unsigned char blue[4 * 4] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    // A 2-wide region at x=11 would end at x=13, past the 12-pixel width, so the update is
    // refused.
    EXPECT_FALSE(texture->updateWithData(blue, 11, 0, 2, 2)) << "outside the picture";
    ASSERT_TRUE(texture->updateWithData(blue, 5, 5, 2, 2));
    sprite->setEffect(SpriteEffect::NORMAL);
    engine->step(1);
    // The sprite covers 94..106, and the centre probe falls on the updated 2x2 blue region.
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(100, 100)), Color4B(0, 0, 255, 255)));
    // The grey copy is made again from the new pixels: blue gives 0.114*255≈29.
    EXPECT_EQ(greyWhole()->pixelAt(5, 5), Color4B(29, 29, 29, 255));
}

// A sheet of three frames: red at (0, 0, 10, 10), blue at (10, 0, 10, 10)
// and a turned 10x20 frame at (20, 0) stored 20 wide, 10 high, green above
// yellow when upright. Grey frames are grey copies of their frame alone.
TEST_F(DrawnScene, GreyFramesOfASheetGreyOnlyTheirFrame)
{
    // The base fill leaves x 0..9 red, the first frame.
    auto sheet = solidPicture("sheet", 40, 10, Color4B::RED);
    auto paint = [&sheet](int x0, int x1, const Color4B& c) {
        for (int y = 0; y < 10; ++y)
            for (int x = x0; x < x1; ++x) {
                unsigned char* px = &sheet.rgba[(size_t(y) * 40 + x) * 4];
                px[0] = c.r;
                px[1] = c.g;
                px[2] = c.b;
                px[3] = c.a;
            }
    };
    paint(10, 20, Color4B::BLUE);
    paint(20, 30, Color4B::YELLOW); // the turned frame's bottom half
    paint(30, 40, Color4B::GREEN); // its top half
    Texture2D* texture = textureOf(sheet);
    // Integer luminance rounded to nearest. Blue gives (255*114+500)/1000 = 29, and yellow gives
    // (255*299+255*587+500)/1000 = 226.
    const auto luma = [](const Color4B& c) {
        const uint8_t l = uint8_t((c.r * 299u + c.g * 587u + c.b * 114u + 500u) / 1000u);
        return Color4B(l, l, l, 255);
    };

    Rect blue(10, 0, 10, 10);
    // The rect is passed by reference and rewritten into the part's own coordinates, as the next
    // checks assert.
    Texture2D* part = texture->getGreyPart(blue, false);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getPixelsWide(), 10);
    EXPECT_EQ(part->getPixelsHigh(), 10);
    EXPECT_EQ(blue, Rect(0, 0, 10, 10)) << "the rectangle moved into the part";
    EXPECT_EQ(part->pixelAt(0, 0), luma(Color4B::BLUE));
    // A fresh rect is needed because the earlier one was rewritten to (0,0,10,10).
    Rect again(10, 0, 10, 10);
    EXPECT_EQ(texture->getGreyPart(again, false), part) << "made once";
    Rect turned(20, 0, 10, 20);
    // The frame is 10x20 upright, but with the turned flag the part keeps the stored 20x10 layout.
    Texture2D* turnedPart = texture->getGreyPart(turned, true);
    ASSERT_NE(turnedPart, nullptr);
    EXPECT_EQ(turnedPart->getPixelsWide(), 20) << "a turned frame lies turned";
    EXPECT_EQ(turnedPart->getPixelsHigh(), 10);

    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kBackground, 1280, 720));
    Sprite* sprite = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(10, 0, 10, 10)));
    sprite->setEffect(SpriteEffect::GREY);
    // Scaled 4 times, the 10x10 frame covers 80..120. (83,117) near its corner must show only
    // blue's grey, with no red from the neighbouring frame at x 0..9.
    sprite->setScale(4);
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    // Grey and upright together: the green top and yellow bottom give their own luminance values
    // at (200,106) and (200,94).
    Sprite* upright = Sprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(texture, Rect(20, 0, 10, 20), true, Vec2::ZERO, Size(10, 20)));
    upright->setEffect(SpriteEffect::GREY);
    upright->setPosition(200, 100);
    scene->addChild(upright);
    // The 60x30 nine-slice from the red frame spans 270..330 by 85..115. Its corner at (272,114)
    // stays red's grey and takes nothing from the blue frame beside it.
    auto* nine = ui::Scale9Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, 10, 10)));
    nine->setContentSize(Size(60, 30));
    nine->setState(ui::Scale9Sprite::State::GRAY);
    nine->setPosition(300, 100);
    scene->addChild(nine);
    engine->show(scene);
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(100, 100)), luma(Color4B::BLUE)));
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(83, 117)), luma(Color4B::BLUE))) << "no neighbour at the edge";
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(200, 106)), luma(Color4B::GREEN)));
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(200, 94)), luma(Color4B::YELLOW)));
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(300, 100)), luma(Color4B::RED)));
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(272, 114)), luma(Color4B::RED)));

    // New pixels make the parts again.
    const unsigned char white[4] = {255, 255, 255, 255};
    // Sheet pixel (12,2) lies in the blue frame at local (2,2). The grey part made after the
    // update shows it as white.
    ASSERT_TRUE(texture->updateWithData(white, 12, 2, 1, 1));
    Rect updated(10, 0, 10, 10);
    EXPECT_EQ(texture->getGreyPart(updated, false)->pixelAt(2, 2), Color4B(255, 255, 255, 255));
}

} // namespace
