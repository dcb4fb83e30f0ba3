// The lobby panels' chrome built by the panel base: the title on its ribbon
// is drawn and read, the close button closes where it is drawn, and a touch
// outside does what the panel asked for. The small popups' chrome, without a
// ribbon, follows the panel to a centre of its own and to a new size, and a
// window inside a panel gets it at the window's own size.

#include "WidgetFixture.h"

#include "tests/support/ScreenAssertions.h"

#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "widgets/DelayInitLayer.h"

using namespace cocos2d;
using widgettest::WidgetTest;

namespace {

// Brown as the panels write their titles; the orange is dark enough that
// brown on it cannot be read without the rim.
const Color4B kTitleBrown(118, 74, 44, 255);

class ChromePanel : public DelayInitLayer {
public:
    static ChromePanel* create(const PanelChrome& chrome)
    {
        auto* panel = new ChromePanel();
        panel->_chrome = chrome;
        panel->init();
        panel->autorelease();
        return panel;
    }
    void initUI() override
    {
        setPanelSize(Size(800, 540));
        if (_innerWindow) {
            // A window inside the panel, placed by the panel, with its own size.
            Node* window = Node::create();
            window->setPosition(Vec2(300, 200));
            addChild(window, 10);
            _chrome = innerWindowChrome(window, "scale9_panel_bg1.png", Size(400, 300));
        } else if (_chromeInChild) {
            // Everything placed from the panel's bottom-left corner, as some panels do.
            Node* root = Node::create();
            root->setPosition(Vec2(panelLeft(), panelBottom()));
            addChild(root);
            _chrome.parent = root;
        }
        nodes = buildChrome(_chrome);
    }
    void resize(const Size& size)
    {
        setPanelSize(size);
        placeChrome(nodes, _chrome);
    }
    bool _chromeInChild = false;
    bool _innerWindow = false;
    PanelChromeNodes nodes;

private:
    PanelChrome _chrome;
};

class PanelChromeTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        qptest::addFrame("scale9_panel_bg1.png", 60, 60, Color4B(255, 251, 242, 255));
        qptest::addFrame("title_bg1.png", 400, 70, Color4B(250, 230, 190, 255));
        qptest::addFrame("title_bg2.png", 300, 70, Color4B(220, 120, 30, 255));
        qptest::addFrame("panel_decorate2.png", 40, 120, Color4B(160, 40, 40, 255));
        qptest::addFrame("panel_close.png", 60, 60, Color4B(190, 60, 50, 255));
        qptest::addFrame("std_button_close2.png", 40, 40, Color4B(120, 30, 30, 255));
    }

    ChromePanel* showPanel(const PanelChrome& chrome, bool inChild = false)
    {
        ChromePanel* panel = ChromePanel::create(chrome);
        panel->_chromeInChild = inChild;
        scene->addChild(panel, 5);
        panel->show(true);
        engine->step(1);
        return panel;
    }

    // The middle of what the node draws on the window, in design units.
    Vec2 drawnCentre(Node* node)
    {
        const qptest::PixelBox box = qptest::drawnBox(*engine, node);
        EXPECT_FALSE(box.empty());
        const Vec2 middle((box.x0 + box.x1) / 2.0f, (box.y0 + box.y1) / 2.0f);
        const Vec2 origin = engine->designToWindow(Vec2::ZERO);
        const Vec2 unit = engine->designToWindow(Vec2(1, 1)) - origin;
        return Vec2((middle.x - origin.x) / unit.x, (middle.y - origin.y) / unit.y);
    }
};

PanelChrome titled(TitleRibbon ribbon)
{
    PanelChrome chrome;
    chrome.title = "游戏设置";
    chrome.titleColour = kTitleBrown;
    chrome.titleSize = 26;
    chrome.ribbon = ribbon;
    return chrome;
}

TEST_F(PanelChromeTest, TitleStandsReadableOnItsRibbonWhereverTheChromeIsAdded)
{
    const struct {
        TitleRibbon ribbon;
        bool inChild;
    } cases[] = {{TitleRibbon::Wide, false}, {TitleRibbon::Narrow, false}, {TitleRibbon::Narrow, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "narrow " << (c.ribbon == TitleRibbon::Narrow) << " child " << c.inChild);
        ChromePanel* panel = showPanel(titled(c.ribbon), c.inChild);
        Label* title = panel->nodes.title;
        // Its glyphs show (nothing covers them) and read on the ribbon; the
        // ribbon, in the middle of the panel's top, shows on the frame.
        EXPECT_TRUE(qptest::textDrawn(*engine, title));
        EXPECT_TRUE(qptest::allLabelsLegible(*engine, panel));
        EXPECT_NEAR(drawnCentre(title).x, 640, 2);
        EXPECT_TRUE(qptest::visibleOnTopAt(*engine, panel->nodes.ribbon, Vec2(640 - 120, 630 - 40)));
        EXPECT_NEAR(drawnCentre(panel->nodes.ribbon).x, 640, 1);
        // The frame covers exactly the panel rectangle, 800 x 540 round the centre.
        const qptest::PixelBox frame = qptest::drawnBox(*engine, panel->nodes.frame);
        const Vec2 low = engine->designToWindow(Vec2(240, 90)), high = engine->designToWindow(Vec2(1040, 630));
        EXPECT_NEAR(frame.width(), std::abs(high.x - low.x), 1);
        EXPECT_NEAR(frame.height(), std::abs(high.y - low.y), 1);
        EXPECT_NEAR(drawnCentre(panel->nodes.frame).x, 640, 1);
        EXPECT_NEAR(drawnCentre(panel->nodes.frame).y, 360, 1);
        panel->removeFromParent();
    }
}

TEST_F(PanelChromeTest, NarrowRibbonTitleIsReadOnlyThanksToItsRim)
{
    ChromePanel* panel = showPanel(titled(TitleRibbon::Narrow));
    ASSERT_TRUE(qptest::allLabelsLegible(*engine, panel));
    // The same title without its rim: the fault three panels once had.
    panel->nodes.title->disableEffect();
    EXPECT_FALSE(qptest::allLabelsLegible(*engine, panel));
}

TEST_F(PanelChromeTest, CloseButtonClosesWhereItIsDrawn)
{
    int closes = 0;
    const struct {
        bool ownClose;
        bool hidden;
        int closes;
    } cases[] = {{false, true, 0}, {true, false, 1}};
    for (const auto& c : cases) {
        PanelChrome chrome = titled(TitleRibbon::Wide);
        if (c.ownClose) chrome.onClose = [&] { ++closes; };
        closes = 0;
        ChromePanel* panel = showPanel(chrome);
        ui::Button* close = panel->nodes.close;
        const Vec2 at = drawnCentre(close);
        // At the top-right corner of the panel, over the frame.
        EXPECT_NEAR(at.x, 1040 - 50, 2);
        EXPECT_NEAR(at.y, 630 - 55, 2);
        EXPECT_TRUE(qptest::visibleOnTopAt(*engine, close, at));
        engine->click(at);
        EXPECT_EQ(!panel->isVisible(), c.hidden) << c.ownClose;
        EXPECT_EQ(closes, c.closes) << c.ownClose;
        panel->removeFromParent();
    }
}

TEST_F(PanelChromeTest, TouchOutsideDoesWhatThePanelAsks)
{
    const struct {
        OutsideTouch outside;
        bool hiddenAfter;
        int calls;
        int clicksUnder;
    } cases[] = {
        {OutsideTouch::Hides, true, 0, 0},
        {OutsideTouch::Calls, false, 1, 0},
        {OutsideTouch::Own, false, 0, 1},
        {OutsideTouch::Ignored, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.outside));
        int clicksUnder = 0;
        auto* under = ui::Button::create("panel_close.png", "", "", ui::Widget::TextureResType::PLIST);
        under->setPosition(Vec2(100, 100));
        under->addClickEventListener([&](Ref*) { ++clicksUnder; });
        scene->addChild(under);
        int calls = 0;
        PanelChrome chrome = titled(TitleRibbon::Wide);
        chrome.outside = c.outside;
        chrome.onOutsideTouch = [&] { ++calls; };
        ChromePanel* panel = showPanel(chrome);

        engine->click(Vec2(1040, 630)); // the corner is inside
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(calls, 0);
        engine->click(Vec2(100, 100));
        EXPECT_EQ(!panel->isVisible(), c.hiddenAfter);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(clicksUnder, c.clicksUnder);
        panel->removeFromParent();
        under->removeFromParent();
    }
}

TEST_F(PanelChromeTest, SmallPopupChromeFollowsItsCentreAndANewSize)
{
    const struct {
        bool ownCentre;
        Vec2 centre; // where the frame lies on the window, in design units
    } cases[] = {{false, Vec2(640, 360)}, {true, Vec2(500, 300)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ownCentre);
        PanelChrome chrome = smallPopupChrome("scale9_panel_bg1.png", Vec2(30, 30));
        chrome.title = "使用道具";
        chrome.titleColour = kTitleBrown;
        chrome.ribbonDrop = 24;
        chrome.titleBelowRibbon = 0;
        if (c.ownCentre) chrome.centre = c.centre;
        ChromePanel* panel = showPanel(chrome);
        EXPECT_EQ(panel->nodes.ribbon, nullptr);
        EXPECT_EQ(panel->nodes.ornament, nullptr);
        for (const Size& size : {Size(800, 540), Size(560, 300)}) {
            SCOPED_TRACE(size.width);
            if (size.width != 800) panel->resize(size);
            const float top = c.centre.y + size.height / 2, right = c.centre.x + size.width / 2;
            const qptest::PixelBox frame = qptest::drawnBox(*engine, panel->nodes.frame);
            const Vec2 unit = engine->designToWindow(Vec2(1, 1)) - engine->designToWindow(Vec2::ZERO);
            EXPECT_NEAR(frame.width(), size.width * std::abs(unit.x), 1);
            EXPECT_NEAR(frame.height(), size.height * std::abs(unit.y), 1);
            EXPECT_NEAR(drawnCentre(panel->nodes.frame).x, c.centre.x, 1);
            EXPECT_NEAR(drawnCentre(panel->nodes.frame).y, c.centre.y, 1);
            // The bare title near the top, drawn and read on the frame.
            EXPECT_TRUE(qptest::textDrawn(*engine, panel->nodes.title));
            EXPECT_TRUE(qptest::allLabelsLegible(*engine, panel));
            EXPECT_NEAR(drawnCentre(panel->nodes.title).y, top - 24, 3);
            const Vec2 at = drawnCentre(panel->nodes.close);
            EXPECT_NEAR(at.x, right - 30, 2);
            EXPECT_NEAR(at.y, top - 30, 2);
            EXPECT_TRUE(qptest::visibleOnTopAt(*engine, panel->nodes.close, at));
        }
        engine->click(drawnCentre(panel->nodes.close));
        EXPECT_FALSE(panel->isVisible()) << "the round button closes the popup";
        panel->removeFromParent();
    }
}

TEST_F(PanelChromeTest, AnInnerWindowsChromeLiesInTheWindowAtItsOwnSize)
{
    ChromePanel* panel = ChromePanel::create(PanelChrome());
    panel->_innerWindow = true;
    scene->addChild(panel, 5);
    panel->show(true);
    engine->step(1);
    // The frame fills the window, 400 x 300 from (300, 200), not the panel.
    const qptest::PixelBox frame = qptest::drawnBox(*engine, panel->nodes.frame);
    const Vec2 unit = engine->designToWindow(Vec2(1, 1)) - engine->designToWindow(Vec2::ZERO);
    EXPECT_NEAR(frame.width(), 400 * std::abs(unit.x), 1);
    EXPECT_NEAR(frame.height(), 300 * std::abs(unit.y), 1);
    EXPECT_NEAR(drawnCentre(panel->nodes.frame).x, 500, 1);
    EXPECT_NEAR(drawnCentre(panel->nodes.frame).y, 350, 1);
    const Vec2 at = drawnCentre(panel->nodes.close);
    EXPECT_NEAR(at.x, 700 - 40, 2);
    EXPECT_NEAR(at.y, 500 - 40, 2);
    // The window takes its own touches: one outside the panel leaves it up.
    engine->click(Vec2(20, 20));
    EXPECT_TRUE(panel->isVisible());
    engine->click(at);
    EXPECT_FALSE(panel->isVisible()) << "with no close action of its own, the panel hides";
}

} // namespace
