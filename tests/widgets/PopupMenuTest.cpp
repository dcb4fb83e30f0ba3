// The context menu: geometry of the stacked items, which callback an item
// reports to, and the silent close on a touch outside its items.

#include "WidgetFixture.h"

#include "engine/2d/Menu.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/ui/UIButton.h"
#include "widgets/PopupMenu.h"

using namespace cocos2d;
using widgettest::WidgetTest;

namespace {

class PopupMenuTest : public WidgetTest {
protected:
    // Items get tags 11, 12, and so on, with names cycling through the four; the wait lets the
    // menu settle before clicks are aimed at it.
    PopupMenu* openMenu(int items)
    {
        PopupMenu* menu = PopupMenu::create();
        static const char* const names[] = {"查看资料", "加为好友", "私聊", "加入黑名单"};
        for (int i = 0; i < items; ++i) {
            menu->addItem(PopupMenu::kItemNormal, PopupMenu::kItemSelected, names[i % 4], 11 + i, Color3B(108, 49, 10));
        }
        scene->addChild(menu, 90);
        wait(0.4f);
        return menu;
    }
};

TEST_F(PopupMenuTest, ItemsStackFromTheTopOfACentredBackground)
{
    PopupMenu* menu = openMenu(3);
    // The height is 20 plus 60 per item: 20 + 3 × 60 = 200.
    EXPECT_EQ(menu->getMenuSize(), Size(220, 200)); // 20 + 3 x 60 high, item width + 20 wide
    EXPECT_EQ(menu->getBackground()->getContentSize(), Size(220, 200));
    EXPECT_EQ(menu->getBackground()->getPosition(), Vec2(640, 360));
    // The top of the background is its centre plus half its height, 360 + 200 / 2 = 460. Item i
    // sits at 460 - 40 - 60i, giving 420, 360 and 300.
    const float top = 360 + 100;
    auto& items = menu->getButtonMenu()->getChildren();
    ASSERT_EQ(items.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items.at(i)->getPosition(), Vec2(640, top - 40 - 60 * float(i))) << "item " << i;
    }
}

TEST_F(PopupMenuTest, ChosenItemReportsItsTagOnlyAndCloses)
{
    PopupMenu* menu = openMenu(3);
    // The menu removes itself when an item is chosen; the retain keeps it alive for the check
    // after that.
    menu->retain();
    std::vector<int> tags;
    std::vector<std::string> names;
    menu->setCallback([&](int tag) { tags.push_back(tag); });
    menu->setNameCallback([&](const std::string& name) { names.push_back(name); });
    engine->click(Vec2(640, 360)); // the middle item
    // For a plain item only the tag callback fires, with 12 for the middle item, and the name
    // callback stays silent.
    EXPECT_EQ(tags, std::vector<int>{12});
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(isInScene(menu));
    menu->release();
}

TEST_F(PopupMenuTest, NamedItemReportsItsNameWithoutATagCallback)
{
    PopupMenu* menu = PopupMenu::create();
    menu->addNamedItem("张三", "account-1", Color3B::BLACK);
    menu->addNamedItem("李四", "account-2", Color3B::BLACK);
    std::vector<std::string> names;
    menu->setNameCallback([&](const std::string& name) { names.push_back(name); });
    scene->addChild(menu, 90);
    wait(0.4f);
    // Two items make 20 + 2 × 60 = 140 high, so the item centres sit at 390 and 330. The name
    // callback gets the second argument given to `addNamedItem`.
    engine->click(Vec2(640, 360 - 30)); // second item: 140 high, items at 360 + 30 and 360 - 30
    EXPECT_EQ(names, std::vector<std::string>{"account-2"});
}

TEST_F(PopupMenuTest, TouchOutsideTheItemsClosesSilentlyAndIsSwallowed)
{
    int clicks = 0;
    auto* under = ui::Button::create("std_button_no.png", "", "", ui::Widget::TextureResType::PLIST);
    under->setPosition(Vec2(100, 100));
    under->addClickEventListener([&](Ref*) { ++clicks; });
    scene->addChild(under, 0);

    PopupMenu* menu = openMenu(2);
    menu->retain();
    int reports = 0;
    menu->setCallback([&](int) { ++reports; });
    // A touch outside the items closes the menu with no report, and the touch never reaches the
    // button under it.
    engine->click(Vec2(100, 100));
    EXPECT_FALSE(isInScene(menu));
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(clicks, 0) << "the closing touch does not reach the screen";
    engine->click(Vec2(100, 100));
    // Once the menu has gone, the same point reaches the button.
    EXPECT_EQ(clicks, 1);
    menu->release();
}

TEST_F(PopupMenuTest, ABackgroundSetDuringTheScaleInStillShowsTheItems)
{
    PopupMenu* menu = PopupMenu::create();
    menu->addItem(PopupMenu::kItemNormal, PopupMenu::kItemSelected, "私聊", 11, Color3B(108, 49, 10));
    scene->addChild(menu, 90);
    // Only two frames run, so the background is replaced while the menu is still appearing.
    engine->step(2);
    ui::Scale9Sprite* old = menu->getBackground();
    // The retain keeps the old background alive so its parent can still be checked after
    // `setBackground` detaches it.
    old->retain();
    auto* background = ui::Scale9Sprite::create();
    menu->setBackground(background);
    EXPECT_EQ(old->getParent(), nullptr);
    old->release();
    EXPECT_EQ(background->getParent(), menu);
    // The new background takes the menu's centre and size, and the items stay shown and can still
    // be chosen.
    EXPECT_EQ(background->getPosition(), Vec2(640, 360));
    EXPECT_EQ(background->getContentSize(), menu->getMenuSize());
    EXPECT_TRUE(menu->getButtonMenu()->isVisible());
    int chosen = 0;
    menu->setCallback([&](int tag) { chosen = tag; });
    engine->click(Vec2(640, 360));
    EXPECT_EQ(chosen, 11);
}

} // namespace
