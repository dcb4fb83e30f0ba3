// Screenshots of the shared widgets for people to look at, written to
// $QP_SCREENSHOT_DIR: message boxes, entries, the context menu, a toast,
// falling leaves, a shine, grey and outline sprites and a pressed ButtonEx.
// They are drawn on the program's generated art, and every text on them
// must read: drawn where it stands, with enough contrast.

#include "WidgetFixture.h"
#include "tests/support/ScreenAssertions.h"

#include "common/ResourceManager.h"
#include "engine/2d/Label.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Menu.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Image.h"
#include "engine/ui/UIEditBox.h"
#include "widgets/BlinkNode.h"
#include "widgets/ButtonEx.h"
#include "widgets/EffectSprite.h"
#include "widgets/Leaves.h"
#include "widgets/PopupMenu.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupNumberEdit.h"
#include "widgets/PopupStringEdit.h"
#include "widgets/QuickMessageLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <unistd.h>

using namespace cocos2d;
using widgettest::WidgetTest;
using widgettest::addFrame;

namespace {

// RGBA pixels of a w x h disc of one colour on transparency, soft at the rim.
std::vector<unsigned char> discPixels(int w, int h, const Color4B& color)
{
    // Alpha is clamp(r − d, 0, 1), with r two pixels short of half the smaller side, so the disc
    // fades over about one pixel and leaves a clear margin. For 120 × 120, r = 58, and a pixel
    // centre 57.7 from the middle gets alpha 0.3 × 255, cut to 76.
    std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 4, 0);
    const float cx = float(w) / 2, cy = float(h) / 2, r = float(std::min(w, h)) / 2 - 2;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The 0.5 measures from each pixel's centre, keeping the disc symmetric about the
            // middle.
            float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            unsigned char* p = &pixels[(size_t(y) * size_t(w) + size_t(x)) * 4];
            float a = std::clamp(r - d, 0.0f, 1.0f);
            p[0] = color.r;
            p[1] = color.g;
            p[2] = color.b;
            p[3] = (unsigned char)(a * float(color.a));
        }
    }
    return pixels;
}

// Builds a square disc frame and registers it under the name, for sprites to look up.
void addDiscFrame(const std::string& name, int size, const Color4B& color)
{
    std::vector<unsigned char> pixels = discPixels(size, size, color);
    qptest::addFrameFromPixels(name, pixels.data(), size, size);
}

// A soft white bar, the shine that sweeps over a badge.
void writeSparkFile(const std::string& path)
{
    // Alpha peaks at 220 on the middle column and falls linearly to 0 at the left edge: x = 0
    // gives 0, x = 10 gives 110 and x = 20 gives 220.
    const int w = 40, h = 160;
    std::vector<unsigned char> pixels(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &pixels[(size_t(y) * w + size_t(x)) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = (unsigned char)(220.0f * (1.0f - std::fabs(float(x) - w / 2.0f) / (w / 2.0f)));
        }
    }
    // Written as an image file 40 wide and 160 high, with 8 bits per channel, to the path the
    // caller chose.
    Image image;
    image.initWithRawData(pixels.data(), ssize_t(pixels.size()), w, h, 8);
    image.saveToFile(path, false);
}

class WidgetGalleryTest : public WidgetTest {
protected:
    // The generated atlases instead of the plain stand-in frames.
    void SetUp() override
    {
        // EngineTest::SetUp is called directly, skipping WidgetTest's, so the plain frames from
        // addWidgetFrames never load and the atlases from the built resources supply the art. The
        // assertion checks that the atlases gave a frame the popups use.
        qptest::EngineTest::SetUp();
        FileUtils* files = FileUtils::getInstance();
        const std::string root = QP_BUILT_RESOURCES;
        for (const char* folder : {"imagesets", "config", "fonts"}) files->addSearchPath(root + "/" + folder, false);
        ResourceManager::getInstance()->loadAtlas(0); // common
        ResourceManager::getInstance()->loadAtlas(1); // login
        ASSERT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("scale9_text_bg3.png"), nullptr);
        scene = Scene::create();
        engine->show(scene);
    }

    // A fresh scene on a green table-cloth backdrop.
    Scene* freshScene()
    {
        // Replaces the scene member each time, so after shoot() the checks on scene look at the
        // widgets just built. The colour layer at z −10 stays under them.
        scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(40, 90, 60, 255)), -10);
        engine->show(scene);
        return scene;
    }

    // Builds on a fresh scene and lets the default 0.5 s of animation play. It then needs a
    // non-empty screenshot and every label legible.
    void shoot(const std::string& name, const std::function<void(Scene*)>& build, float settle = 0.5f)
    {
        build(freshScene());
        wait(settle);
        EXPECT_FALSE(engine->screenshot("widgets_" + name).empty()) << name;
        EXPECT_TRUE(qptest::allLabelsLegible(*engine)) << name;
    }
    // A popup's title and body are drawn inside their boxes, and the popup on top.
    void expectPopupTexts(PopupLayer* popup)
    {
        ASSERT_NE(popup, nullptr);
        for (Label* label : {popup->getTitleLabel(), popup->getContentLabel()}) {
            // Missing or empty labels are skipped. The last check takes a point 8 px in from the
            // content background's left edge at half its height, where the popup must show on top.
            if (!label || label->getString().empty()) continue;
            EXPECT_TRUE(qptest::textDrawn(*engine, label));
        }
        Node* back = popup->getContentBackground();
        ASSERT_NE(back, nullptr);
        const Size size = back->getContentSize();
        EXPECT_TRUE(qptest::visibleOnTopAt(*engine, popup, back->convertToWorldSpace(Vec2(8, size.height / 2))));
    }
    template <class T>
    T* childOf(Scene* s)
    {
        // Only direct children are searched, and the first of type T wins.
        for (Node* child : s->getChildren())
            if (auto* found = dynamic_cast<T*>(child)) return found;
        return nullptr;
    }
};

TEST_F(WidgetGalleryTest, Screenshots)
{
    shoot("message_one_button",
          [](Scene* s) { s->addChild(PopupMessage::create(u"消息", u"棋谱已经保存到本地棋谱列表中。", 1, 0)); });
    // scene now holds the box just shot, found by type among its children.
    expectPopupTexts(childOf<PopupMessage>(scene));
    shoot("message_two_buttons", [](Scene* s) {
        s->addChild(PopupMessage::create(u"离别是为了下一次的相逢...", u"您确定要退出游戏吗？", 2, 30));
    });
    expectPopupTexts(childOf<PopupMessage>(scene));
    shoot("number_entry",
          [](Scene* s) { s->addChild(PopupNumberEdit::create(u"主时限(分钟): ", 1, 180, 30, false, 1)); });
    expectPopupTexts(childOf<PopupNumberEdit>(scene));
    // The entry gets its text after its own 0.4 s inside the build, before shoot's settle begins.
    shoot("text_entry", [this](Scene* s) {
        PopupStringEdit* popup = PopupStringEdit::create(u"请输入新棋社名称", 10, false);
        s->addChild(popup);
        wait(0.4f);
        popup->getEditBox()->setText("青枰弈苑");
    });
    shoot("context_menu", [](Scene* s) {
        PopupMenu* menu = PopupMenu::create();
        menu->addItem(PopupMenu::kItemNormal, PopupMenu::kItemSelected, "查看资料", 1, Color3B(108, 49, 10));
        menu->addItem(PopupMenu::kItemNormal, PopupMenu::kItemSelected, "加为好友", 2, Color3B(108, 49, 10));
        menu->addItem(PopupMenu::kItemNormal, PopupMenu::kItemSelected, "私聊", 3, Color3B(108, 49, 10));
        s->addChild(menu, 90);
    });
    if (PopupMenu* menu = childOf<PopupMenu>(scene)) {
        // Only Label nodes directly under each menu item are checked.
        for (Node* item : menu->getButtonMenu()->getChildren())
            for (Node* child : item->getChildren())
                if (auto* label = dynamic_cast<Label*>(child)) {
                    EXPECT_TRUE(qptest::textDrawn(*engine, label));
                }
    } else {
        ADD_FAILURE() << "no context menu";
    }
    shoot("toast", [](Scene* s) {
        s->addChild(QuickMessageLayer::show(u"您正在进行游戏，请先退出游戏桌！", 3.0f), QuickMessageLayer::kZOrder);
    });
    if (QuickMessageLayer* toast = childOf<QuickMessageLayer>(scene))
        EXPECT_TRUE(qptest::textDrawn(*engine, toast->getLabel()));
    else
        ADD_FAILURE() << "no toast";
    // Gives the leaves 4 s to fall before the shot.
    shoot(
        "falling_leaves", [](Scene* s) { s->addChild(Leaves::create()); }, 4.0f);

    // Shine, effects and the button: pictures drawn here, shaders in a folder.
    char pattern[] = "/tmp/qp_widgets_gallery_XXXXXX";
    // A unique folder on the search path holds the two shaders and spark.png, and the badge and
    // avatar disc frames are registered in the cache by name.
    std::string folder = mkdtemp(pattern);
    std::ofstream(folder + "/effectgrey.fsh") << "// effectgrey\nvoid main() {}\n";
    std::ofstream(folder + "/effectoutline.fsh") << "uniform vec3 u_outlineColor;\nvoid main() {}\n";
    FileUtils::getInstance()->addSearchPath(folder);
    writeSparkFile(folder + "/spark.png");
    addDiscFrame("badge.png", 120, Color4B(220, 180, 40, 255));
    addDiscFrame("avatar.png", 120, Color4B(90, 150, 220, 255));
    addFrame("wide_button.png", 200, 70, Color4B(80, 130, 210, 255));

    // The badge is wrapped in a BlinkNode at the screen centre and shot after 0.85 s.
    shoot(
        "blinking_shine",
        [](Scene* s) {
            auto* spark = Sprite::createWithSpriteFrameName("badge.png");
            BlinkNode* blink = BlinkNode::create(spark);
            blink->setPosition(Vec2(640, 360));
            s->addChild(blink);
        },
        0.85f);
    shoot("grey_and_outline", [](Scene* s) {
        // Effects 0, 1 and 2 stand side by side at x = 400, 640 and 880, scaled 1.5.
        const int effects[] = {0, 1, 2};
        for (int i = 0; i < 3; ++i) {
            EffectSprite* sprite = EffectSprite::createWithSpriteFrameName("avatar.png");
            sprite->setPosition(Vec2(400 + 240 * float(i), 360));
            sprite->setScale(1.5f);
            sprite->setEffect(effects[i]);
            s->addChild(sprite);
        }
    });
    // Two buttons stand at x = 500 and 780, and i = 1 picks the second title for the right one.
    // After one frame the press lands on that button and is held through the settle and the shot.
    shoot("pressed_button_ex", [this](Scene* s) {
        for (int i = 0; i < 2; ++i) {
            ButtonEx* button = createButtonEx("wide_button.png", "", "");
            button->setZoomScale(0.15f);
            button->setTitleText(i ? "按下" : "松开");
            button->setTitleFontSize(28);
            auto* icon = Sprite::createWithSpriteFrameName("leaf.png");
            icon->setPosition(Vec2(-70, 0));
            button->addContent(icon);
            button->setPosition(Vec2(500 + 280 * float(i), 360));
            s->addChild(button);
        }
        engine->step(1);
        engine->press(Vec2(780, 360));
    });
    // The titles are checked while the press still holds; then it is released.
    for (Node* child : scene->getChildren())
        if (auto* button = dynamic_cast<ButtonEx*>(child)) {
            EXPECT_TRUE(qptest::textDrawn(*engine, button->getTitleRenderer()));
        }
    engine->release(Vec2(780, 360));

    // The files go first so that rmdir finds the folder empty.
    std::remove((folder + "/effectgrey.fsh").c_str());
    std::remove((folder + "/effectoutline.fsh").c_str());
    std::remove((folder + "/spark.png").c_str());
    rmdir(folder.c_str());
}

} // namespace
