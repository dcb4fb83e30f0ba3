// Scroll views: events while dragging and bouncing, jumps, animated scrolls, inertia.

#include "UiFixture.h"

#include "engine/ui/UIButton.h"
#include "engine/ui/UIListView.h"
#include "engine/ui/UIScrollView.h"

#include <algorithm>

using namespace cocos2d;
using namespace cocos2d::ui;
using uitest::UiTest;

namespace {

using Ev = ScrollView::EventType;

// Each scroll event is stored as its integer value, so tests count and order events by the numbers
// pinned in EnumValuesAreFixed: 0 top, 1 bottom, 4 scrolling, 5 bounce top, 6 bounce bottom.
class ScrollViewTest : public UiTest {
protected:
    // A 300 x 200 view at (100, 100) over a 300 x 500 inner container, at its top.
    ScrollView* addView(bool bounce)
    {
        ScrollView* view = ScrollView::create();
        view->setDirection(ScrollView::Direction::VERTICAL);
        view->setContentSize(Size(300, 200));
        // A 500-high inner container in a 200-high view leaves 300 of travel. Top-aligned is y =
        // 200 - 500 = -300, and the bottom end is y = 0.
        view->setInnerContainerSize(Size(300, 500));
        view->setPosition(Vec2(100, 100));
        view->setBounceEnabled(bounce);
        // The listener captures this, so it writes into the fixture's own vector for the whole
        // test.
        view->addEventListener([this](Ref*, Ev type) { scrollEvents.push_back(int(type)); });
        scene->addChild(view);
        // One frame is stepped so tests read positions after the view has laid out.
        engine->step();
        return view;
    }
    size_t count(int type) const { return size_t(std::count(scrollEvents.begin(), scrollEvents.end(), type)); }
    ptrdiff_t firstOf(int type) const
    {
        // An absent event yields scrollEvents.size(), so it orders after every recorded one in
        // comparisons such as firstOf(4) < firstOf(1).
        return std::find(scrollEvents.begin(), scrollEvents.end(), type) - scrollEvents.begin();
    }

    std::vector<int> scrollEvents;
};

TEST_F(ScrollViewTest, EnumValuesAreFixed)
{
    // Screens compare these numbers.
    EXPECT_EQ(int(Widget::TouchEventType::BEGAN), 0);
    EXPECT_EQ(int(Widget::TouchEventType::MOVED), 1);
    EXPECT_EQ(int(Widget::TouchEventType::ENDED), 2);
    EXPECT_EQ(int(Widget::TouchEventType::CANCELED), 3);
    EXPECT_EQ(int(ListView::EventType::ON_SELECTED_ITEM_START), 0);
    EXPECT_EQ(int(ListView::EventType::ON_SELECTED_ITEM_END), 1);
    EXPECT_EQ(int(Ev::SCROLL_TO_TOP), 0);
    EXPECT_EQ(int(Ev::SCROLL_TO_BOTTOM), 1);
    EXPECT_EQ(int(Ev::SCROLL_TO_LEFT), 2);
    EXPECT_EQ(int(Ev::SCROLL_TO_RIGHT), 3);
    EXPECT_EQ(int(Ev::SCROLLING), 4);
    EXPECT_EQ(int(Ev::BOUNCE_TOP), 5);
    EXPECT_EQ(int(Ev::BOUNCE_BOTTOM), 6);
}

// Dragging up 400 pixels is more than the 300 of travel, so with bounce on the content is pulled
// past y 0.
TEST_F(ScrollViewTest, DragPastTheBottomScrollsReachesTheEndAndBouncesBack)
{
    ScrollView* view = addView(true);
    EXPECT_EQ(view->getInnerContainerPosition().y, -300) << "top aligned";
    drag(Vec2(250, 120), Vec2(250, 520), 8);
    EXPECT_GT(view->getInnerContainerPosition().y, 0) << "pulled past the end";
    EXPECT_GT(count(4), 0u);
    ASSERT_GT(count(1), 0u);
    // Scrolling events must come before the first SCROLL_TO_BOTTOM, and the single BOUNCE_BOTTOM
    // after it.
    EXPECT_LT(firstOf(4), firstOf(1));
    EXPECT_EQ(count(6), 1u);
    EXPECT_GT(firstOf(6), firstOf(1));
    // Twenty frames give the bounce-back time to finish before the resting position is checked.
    engine->step(20);
    EXPECT_NEAR(view->getInnerContainerPosition().y, 0, 0.01f) << "rests at the bottom";
    EXPECT_EQ(count(5), 0u);
}

TEST_F(ScrollViewTest, DragPastTheTopBouncesAtTheTop)
{
    ScrollView* view = addView(true);
    // Dragging down 100 from the top-aligned start pulls past the top. This reports SCROLL_TO_TOP
    // (0) and exactly one BOUNCE_TOP (5).
    drag(Vec2(250, 280), Vec2(250, 180), 4);
    EXPECT_GT(count(0), 0u);
    EXPECT_EQ(count(5), 1u);
    engine->step(20);
    EXPECT_NEAR(view->getInnerContainerPosition().y, -300, 0.01f);
}

TEST_F(ScrollViewTest, WithoutBounceTheContentStopsAtTheEnd)
{
    ScrollView* view = addView(false);
    drag(Vec2(250, 120), Vec2(250, 520), 8);
    // Without bounce the 400-pixel drag is clamped at the end, y 0, and no BOUNCE_BOTTOM is sent.
    EXPECT_EQ(view->getInnerContainerPosition().y, 0);
    EXPECT_GT(count(1), 0u);
    EXPECT_EQ(count(6), 0u);
    engine->step(20);
    EXPECT_EQ(view->getInnerContainerPosition().y, 0);
}

TEST_F(ScrollViewTest, JumpsByPercent)
{
    ScrollView* view = addView(true);
    const struct {
        float percent;
        float y;
    } cases[] = {{0, -300}, {100, 0}, {50, -150}, {150, 0}, {-10, -300}};
    for (const auto& c : cases) {
        view->jumpToPercentVertical(c.percent);
        EXPECT_EQ(view->getInnerContainerPosition().y, c.y) << c.percent;
    }
    view->jumpToTop();
    EXPECT_EQ(view->getInnerContainerPosition().y, -300);
    view->jumpToBottom();
    EXPECT_EQ(view->getInnerContainerPosition().y, 0);

    view->setDirection(ScrollView::Direction::HORIZONTAL);
    // A 900-wide container in the 300-wide view leaves 600 of travel, so 100 % is x -600 and the
    // left end is x 0.
    view->setInnerContainerSize(Size(900, 200));
    view->jumpToPercentHorizontal(100);
    EXPECT_EQ(view->getInnerContainerPosition().x, -600);
    view->jumpToLeft();
    EXPECT_EQ(view->getInnerContainerPosition().x, 0);
    EXPECT_TRUE(scrollEvents.empty()) << "jumps report nothing";
}

TEST_F(ScrollViewTest, AttenuatedScrollArrivesOnTime)
{
    ScrollView* view = addView(false);
    view->setDirection(ScrollView::Direction::HORIZONTAL);
    view->setInnerContainerSize(Size(900, 200));
    // The scroll lasts 1.0 seconds with attenuation on. A linear scroll would be at -300 at its
    // half.
    view->scrollToPercentHorizontal(100, 1.0f, true);
    engine->step(12); // 0.48 s: eased out, past the linear half
    float x = view->getInnerContainerPosition().x;
    EXPECT_LT(x, -300);
    EXPECT_GT(x, -600);
    // With the 12 steps above taking 0.48 s, 25 steps in all cover the full second, so the target
    // is reached exactly.
    engine->step(13);
    EXPECT_EQ(view->getInnerContainerPosition().x, -600);
    EXPECT_GT(count(4), 0u);
}

TEST_F(ScrollViewTest, InnerContainerIsNeverSmallerThanTheView)
{
    ScrollView* view = addView(true);
    // A size smaller than the view is raised to the view's 300 x 200. That leaves no travel, so
    // the position is (0, 0).
    view->setInnerContainerSize(Size(100, 50));
    EXPECT_EQ(view->getInnerContainerSize(), Size(300, 200));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, ChildrenLiveInTheInnerContainer)
{
    ScrollView* view = addView(true);
    Node* child = Node::create();
    // addChild on the view forwards to the inner container, yet getChildren and getChildByName on
    // the view still find the child.
    view->addChild(child, 2, "row");
    EXPECT_EQ(child->getParent(), view->getInnerContainer());
    EXPECT_EQ(view->getChildren().size(), 1u);
    EXPECT_EQ(view->getChildByName("row"), child);
    view->removeAllChildren();
    EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 0);
}

TEST_F(ScrollViewTest, FlickKeepsScrollingAfterReleaseOnlyWithInertia)
{
    // Each pass builds a fresh view and removes it at the end, so the second pass starts from the
    // top-aligned position again.
    for (bool inertia : {true, false}) {
        ScrollView* view = addView(false);
        view->setInertiaScrollEnabled(inertia);
        // Eighty pixels in only two frames is a fast flick, which is what gives inertia a speed to
        // carry on with.
        drag(Vec2(250, 120), Vec2(250, 200), 2);
        float atRelease = view->getInnerContainerPosition().y;
        engine->step(10);
        if (inertia) {
            EXPECT_GT(view->getInnerContainerPosition().y, atRelease + 10);
        } else {
            EXPECT_EQ(view->getInnerContainerPosition().y, atRelease);
        }
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, FlickIntoTheEndOvershootsThenBouncesBack)
{
    ScrollView* view = addView(true);
    // 90 % puts the content at y -30, so the flick's inertia can overshoot y 0.
    view->jumpToPercentVertical(90);
    drag(Vec2(250, 120), Vec2(250, 200), 2);
    float peak = view->getInnerContainerPosition().y;
    // The overshoot is transient, so its peak is sampled every frame rather than read once at the
    // end.
    for (int i = 0; i < 30; ++i) {
        engine->step();
        peak = std::max(peak, view->getInnerContainerPosition().y);
    }
    EXPECT_GT(peak, 0) << "inertia carried it past the end";
    EXPECT_NEAR(view->getInnerContainerPosition().y, 0, 0.01f);
    EXPECT_EQ(count(6), 1u);
    EXPECT_GT(count(1), 0u);
}

TEST_F(ScrollViewTest, MouseWheelIsLeftToTheScreens)
{
    ScrollView* view = addView(true);
    // The pointer is placed over the view before the wheel turns, so the wheel is aimed at the
    // view, yet it must neither move it nor send events.
    engine->moveTo(Vec2(250, 200));
    engine->wheel(-3);
    engine->step(5);
    EXPECT_EQ(view->getInnerContainerPosition().y, -300);
    EXPECT_TRUE(scrollEvents.empty());
}

TEST_F(ScrollViewTest, ButtonOutsideTheViewCannotBeTouched)
{
    ScrollView* view = addView(true);
    Button* button =
        Button::create(frame("sv_btn.png", 100, 100, Color4B::GREEN), "", "", Widget::TextureResType::PLIST);
    // Straddles the view's top edge (world y 300): half is clipped away.
    button->setPosition(Vec2(150, 500));
    // The view forwards the button into its inner container, whose y is -300. The button's centre
    // (local y 500) therefore lands at world y 100 - 300 + 500 = 300, and its 100-pixel height
    // spans 250..350.
    view->addChild(button);
    // Touch types are logged by name, so takeEvents() can be compared with plain strings.
    button->addTouchEventListener([this](Ref*, Widget::TouchEventType t) { log(uitest::touchName(int(t))); });
    engine->step();
    engine->click(Vec2(250, 320)); // on the button, above the view
    // takeEvents() empties the log, so the second click is checked on its own.
    EXPECT_TRUE(takeEvents().empty());
    engine->click(Vec2(250, 280)); // on the button, inside the view
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"BEGAN", "ENDED"}));
}

} // namespace
