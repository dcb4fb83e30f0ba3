// The message box: button layout, result codes, the automatic close, the
// single close report and the modal swallowing of touches.

#include "WidgetFixture.h"

#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/MenuItem.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/ui/UIButton.h"
#include "widgets/PopupMessage.h"

#include <map>

using namespace cocos2d;
using widgettest::WidgetTest;

namespace {

class PopupMessageTest : public WidgetTest {
protected:
    // Opens a box in the scene, logging results and close reports, and lets the pop-in finish.
    PopupMessage* open(uint32_t buttons, uint32_t seconds)
    {
        PopupMessage* popup = PopupMessage::create(u"消息", u"您确定要退出游戏吗？", buttons, seconds);
        popup->setCallback([this](int result) { results.push_back(result); });
        popup->setCloseCallback([this](PopupLayer*) { ++closeReports; });
        scene->addChild(popup, 10);
        wait(0.4f);
        return popup;
    }

    static std::map<int, Vec2> buttonPositions(PopupLayer* popup)
    {
        std::map<int, Vec2> out;
        for (Node* item : popup->getButtonMenu()->getChildren()) out[item->getTag()] = item->getPosition();
        return out;
    }

    std::vector<int> results;
    int closeReports = 0;
};

TEST_F(PopupMessageTest, ButtonsStandByTheirResultCodes)
{
    // Bottom row: designHeight / 2 - 360 / 2 + 52.
    const float row = 360 - 180 + 52;
    struct Case {
        uint32_t buttons;
        uint32_t seconds;
        std::map<int, Vec2> expected;
    } cases[] = {
        {1, 0, {{1, Vec2(640, row)}}}, {2, 30, {{7, Vec2(520, row)}, {6, Vec2(760, row)}}}, {0, 30, {}}, {3, 30, {}},
        {3, 0, {{1, Vec2(640, row)}}}, // no timer either: it must be closable
    };
    for (const Case& c : cases) {
        PopupMessage* popup = open(c.buttons, c.seconds);
        EXPECT_EQ(buttonPositions(popup), c.expected) << "buttons " << c.buttons;
        EXPECT_TRUE(popup->getButtonMenu()->isVisible());
        EXPECT_TRUE(popup->getContentLabel()->isVisible());
        popup->removeFromParent();
    }
}

TEST_F(PopupMessageTest, EachButtonReportsItsCodeOnceThenTheBoxCloses)
{
    struct Case {
        uint32_t buttons;
        Vec2 click;
        int expected;
    } cases[] = {
        {1, {640, 232}, 1},
        {2, {760, 232}, 6},
        {2, {520, 232}, 7},
    };
    for (const Case& c : cases) {
        results.clear();
        closeReports = 0;
        PopupMessage* popup = open(c.buttons, 30);
        popup->retain();
        engine->click(c.click);
        engine->step(2);
        EXPECT_EQ(results, std::vector<int>{c.expected});
        EXPECT_EQ(closeReports, 1);
        EXPECT_FALSE(isInScene(popup));
        // Its time-out is gone with it.
        wait(31);
        EXPECT_EQ(results.size(), 1u);
        popup->release();
    }
}

TEST_F(PopupMessageTest, UnansweredQuestionReportsTwoAfterItsCloseAnimation)
{
    PopupMessage* popup = open(2, 2);
    popup->retain();
    wait(1.5f); // 1.9 s after opening
    EXPECT_TRUE(results.empty());
    wait(0.3f);
    EXPECT_TRUE(results.empty()) << "still animating";
    EXPECT_TRUE(isInScene(popup));
    wait(0.4f);
    EXPECT_EQ(results, std::vector<int>{2});
    EXPECT_EQ(closeReports, 1);
    EXPECT_FALSE(isInScene(popup));
    popup->release();
}

TEST_F(PopupMessageTest, ButtonPressedDuringTheAutoCloseWinsAlone)
{
    PopupMessage* popup = open(1, 1);
    popup->retain();
    wait(0.7f); // the close animation has begun; the box is still there
    ASSERT_TRUE(isInScene(popup));
    // The box is shrinking around its centre; the button's centre moves towards it.
    Vec2 button = popup->getButtonMenu()->getChildByTag(1)->convertToWorldSpaceAR(Vec2::ZERO);
    engine->click(button);
    wait(1.0f);
    EXPECT_EQ(results, std::vector<int>{1});
    EXPECT_EQ(closeReports, 1);
    popup->release();
}

TEST_F(PopupMessageTest, ResultCallbackMayDropTheBoxItself)
{
    PopupMessage* popup = open(1, 0);
    popup->setCallback([&](int result) {
        results.push_back(result);
        popup->removeFromParent(); // the owner's only reference goes here
    });
    engine->click(Vec2(640, 232));
    engine->step(2);
    EXPECT_EQ(results, std::vector<int>{1});
    EXPECT_EQ(closeReports, 1);
}

TEST_F(PopupMessageTest, SwallowsEveryTouchItsOwnButtonsDoNotTake)
{
    int clicks = 0;
    auto* under = ui::Button::create("std_button_no.png", "", "", ui::Widget::TextureResType::PLIST);
    under->setPosition(Vec2(100, 100));
    under->addClickEventListener([&](Ref*) { ++clicks; });
    scene->addChild(under, 0);
    auto* underCentre = ui::Button::create("std_button_no.png", "", "", ui::Widget::TextureResType::PLIST);
    underCentre->setPosition(Vec2(640, 232));
    underCentre->addClickEventListener([&](Ref*) { clicks += 100; });
    scene->addChild(underCentre, 0);

    open(1, 0);
    engine->click(Vec2(100, 100)); // far outside the box
    engine->click(Vec2(640, 400)); // on the box
    EXPECT_EQ(clicks, 0);
    engine->click(Vec2(640, 232)); // the box's own button, over the other one
    engine->step(1);
    EXPECT_EQ(results, std::vector<int>{1});
    EXPECT_EQ(clicks, 0);
    engine->click(Vec2(100, 100));
    EXPECT_EQ(clicks, 1) << "touches reach the screen once the box is gone";
}

// Parts set on a box replace the old ones: before it opens, during its
// scale-in and once it is laid out.
TEST_F(PopupMessageTest, PartsSetOnTheBoxReplaceTheOldOnesAndAreLaidOut)
{
    const float row = 360 - 180 + 52;
    auto* early = ui::Scale9Sprite::create();
    early->retain();
    PopupMessage* popup = PopupMessage::create(u"消息", u"好", 1, 0);
    popup->setBackground(early); // kept until the box is added
    popup->setCallback([this](int result) { results.push_back(result); });
    scene->addChild(popup, 10);
    EXPECT_EQ(early->getParent(), popup);
    EXPECT_EQ(early->getContentSize(), Size(660, 360));

    // Cut into the scale-in, whose end would lay the box out.
    engine->step(2);
    auto* during = ui::Scale9Sprite::create();
    popup->setBackground(during);
    EXPECT_EQ(early->getParent(), nullptr);
    early->release();
    EXPECT_EQ(during->getParent(), popup);
    EXPECT_TRUE(popup->getButtonMenu()->isVisible()) << "laid out at once";
    EXPECT_EQ(popup->getButtonMenu()->getChildByTag(1)->getPosition(), Vec2(640, row));

    wait(0.4f);
    Label* oldTitle = popup->getTitleLabel();
    oldTitle->retain();
    Menu* oldMenu = popup->getButtonMenu();
    oldMenu->retain();
    Label* title = Label::create();
    popup->setTitleLabel(title);
    EXPECT_EQ(oldTitle->getParent(), nullptr);
    EXPECT_EQ(title->getParent(), popup);
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(title->getPosition(), Vec2(640, 360 + 180 - 50));
    auto* menu = Menu::create();
    auto* yes =
        MenuItemSprite::create(createFrameSprite("std_button_yes.png"), createFrameSprite("std_button_yes.png"));
    yes->setTag(PopupLayer::kResultYes);
    menu->addChild(yes);
    popup->setButtonMenu(menu);
    EXPECT_EQ(oldMenu->getParent(), nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(yes->getPosition(), Vec2(640, row));
    popup->setTitleBackground(ui::Scale9Sprite::create());
    EXPECT_TRUE(popup->getTitleBackground()->isVisible());
    EXPECT_EQ(popup->getTitleBackground()->getPosition(), Vec2(640, 360 + 180 - 50));
    oldTitle->release();
    oldMenu->release();
}

} // namespace
