// Render textures: a scaled sprite drawn into 96x96, read back, saved as a
// JPEG into the writable path (complete when it appears) and decoded again.

#include "tests/engine-extras/ExtrasFixtures.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/PlantedLink.h"

#include "engine/2d/LayerColor.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace cocos2d;
using qptest::colorNear;

namespace {

// Reads the pixel at (x, y) assuming 4 bytes per pixel in rows of the image width.
Color4B imagePixel(const Image* image, int x, int y)
{
    const unsigned char* p = image->getData() + (size_t(y) * image->getWidth() + x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

class RenderTextureScene : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // mkdtemp fills the XXXXXX to give each run its own folder, used as the writable path.
        char pattern[] = "/tmp/qp-rt-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        FileUtils::getInstance()->setWritablePath(folder);
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(30, 60, 90, 255), 1280, 720));
        engine->show(scene);
    }
    void TearDown() override
    {
        // Only the files the tests are expected to leave are removed, so rmdir succeeds only when
        // nothing else remains.
        unlink((folder + "/face.jpg").c_str());
        unlink((folder + "/face.png").c_str());
        rmdir(folder.c_str());
        EngineTest::TearDown();
    }
    std::string folder;
};

TEST_F(RenderTextureScene, ScaledSpriteSavedAsJpegDecodesBack)
{
    RenderTexture* rt = RenderTexture::create(96, 96, Texture2D::PixelFormat::RGBA8888);
    ASSERT_NE(rt, nullptr);
    // A 48x24 picture scaled to fill the texture, as the avatar upload does.
    Sprite* picture = Sprite::createWithTexture(extrastest::solidTexture(48, 24, Color4B(200, 40, 30, 255)));
    // Scales of 2 and 4 stretch the 48x24 picture to exactly 96x96.
    picture->setScale(96.f / 48, 96.f / 24);
    picture->setAnchorPoint(Vec2::ZERO);
    picture->setPosition(0, 0);
    Renderer* renderer = Director::getInstance()->getRenderer();
    // Clearing to transparent black means any pixel the sprite missed would show as alpha 0.
    rt->beginWithClear(0, 0, 0, 0);
    picture->visit(renderer, AffineTransform::IDENTITY, 0);
    rt->end();
    // Queued draw commands run here, before the texture is read back.
    renderer->render();

    Image* image = rt->newImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 96);
    EXPECT_TRUE(colorNear(imagePixel(image, 48, 48), Color4B(200, 40, 30, 255)));
    // A pixel near a corner checks that the scaled picture reaches the edges.
    EXPECT_TRUE(colorNear(imagePixel(image, 1, 94), Color4B(200, 40, 30, 255)));
    image->release();

    // A link where a fixed temporary name would be must not be followed.
    qptest::PlantedLink link(folder + "/.partial-face.jpg", folder + "/victim");
    ASSERT_TRUE(link.planted());
    ASSERT_TRUE(rt->saveToFile("face.jpg"));
    // Saving must neither write through the link nor change its target.
    EXPECT_TRUE(link.victimUntouched());
    std::string path = FileUtils::getInstance()->getWritablePath() + "face.jpg";
    Image decoded;
    ASSERT_TRUE(decoded.initWithImageFile(path));
    EXPECT_EQ(decoded.getFileType(), Image::Format::JPG);
    EXPECT_EQ(decoded.getWidth(), 96);
    EXPECT_EQ(decoded.getHeight(), 96);
    // A wider tolerance of 8 allows for JPEG's lossy compression.
    EXPECT_TRUE(colorNear(imagePixel(&decoded, 48, 48), Color4B(200, 40, 30, 255), 8));
    // Nothing is left beside the final file.
    EXPECT_EQ(FileUtils::getInstance()->listFiles(folder),
              (std::vector<std::string>{".partial-face.jpg", "face.jpg", "victim"}));
    // The saved file is readable and writable by its owner only.
    EXPECT_EQ(qptest::permissionsOf(path), 0600u);
    // The test's own extra files are removed so TearDown can delete the folder.
    unlink((folder + "/.partial-face.jpg").c_str());
    unlink((folder + "/victim").c_str());
}

TEST_F(RenderTextureScene, PartialDrawKeepsTransparencyAndScreenAfterwards)
{
    RenderTexture* rt = RenderTexture::create(96, 96);
    Sprite* corner = extrastest::solidSprite(48, 48, Color4B::GREEN, Vec2::ZERO);
    corner->setAnchorPoint(Vec2::ZERO);
    rt->beginWithClear(0, 0, 0, 0);
    corner->visit(Director::getInstance()->getRenderer(), AffineTransform::IDENTITY, 0);
    rt->end();
    Image* image = rt->newImage();
    // Rows run top to bottom: the sprite fills the bottom-left quarter.
    EXPECT_TRUE(colorNear(imagePixel(image, 10, 85), Color4B::GREEN));
    // The top-right quarter was never drawn, so it keeps the clear alpha of 0.
    EXPECT_EQ(imagePixel(image, 85, 10).a, 0);
    image->release();
    ASSERT_TRUE(rt->saveToFile("face.png"));
    Image decoded;
    ASSERT_TRUE(decoded.initWithImageFile(FileUtils::getInstance()->getWritablePath() + "face.png"));
    // The PNG keeps that transparency after saving and decoding.
    EXPECT_EQ(imagePixel(&decoded, 85, 10).a, 0);

    // The screen draws as before once the target is popped.
    engine->step(1);
    // The background colour at the centre shows the screen is the draw target again.
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(640, 360)), Color4B(30, 60, 90, 255)));
}

} // namespace
