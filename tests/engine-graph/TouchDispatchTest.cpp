/*
 * Drives the engine's event dispatcher with synthetic touch, keyboard, mouse and custom events
 * against the fixture's running scene, and checks which listeners hear each event and in what
 * order. The helper listen attaches a one-by-one touch listener to a node that appends
 * "<name>:<phase>" to the shared log. named builds and parents nodes, and tap sends a began,
 * moved, ended sequence for touch 0. Each test builds a small tree, registers listeners, clears
 * log, dispatches, then compares log with the expected sequence. Listeners bound to nodes go away
 * when the node is removed with cleanup, while fixed-priority ones are removed by hand.
 */
#include "GraphFixture.h"

#include "engine/2d/Node.h"
#include "engine/base/EventCustom.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/EventListenerMouse.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/base/Touch.h"

#include <string>
#include <vector>

using namespace cocos2d;
using graphtest::GraphFixture;
using Code = EventTouch::EventCode;

namespace {

class TouchDispatchTest : public GraphFixture {
protected:
    // A node with a touch listener that logs "<name>:<phase>".
    EventListenerTouchOneByOne* listen(Node* node, bool claim, bool swallow)
    {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        // The name is copied into each callback when the listener is made, so a listener later
        // moved to another node keeps logging under its first node's name, as
        // ListenerReaddedDuringDispatch relies on.
        const std::string name = node->getName();
        // Returning claim decides whether this listener receives the later phases of the touch;
        // with swallow set, a claim also keeps lower-priority listeners from seeing the touch at
        // all.
        listener->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + ":began");
            return claim;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ":cancelled"); };
        // Scene-graph priority: the listener follows its node's place in the drawing order, is
        // paused while the node is out of the running scene, and is unregistered when the node is
        // removed with cleanup.
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }
    // Among siblings with equal z, a later child is drawn later and so is offered touches first.
    Node* named(Node* parent, const std::string& name, int z)
    {
        Node* node = Node::create();
        node->setName(name);
        parent->addChild(node, z);
        return node;
    }
    // Every tap ends with ENDED, so the next tap's BEGAN on id 0 starts a new touch.
    void tap()
    {
        dispatcher()->dispatchTouch(Code::BEGAN, 0, Vec2(10, 10));
        dispatcher()->dispatchTouch(Code::MOVED, 0, Vec2(12, 10));
        dispatcher()->dispatchTouch(Code::ENDED, 0, Vec2(12, 10));
    }
    EventDispatcher* dispatcher() { return director->getEventDispatcher(); }

    // Holds every callback's entry in call order; tests clear it before the dispatch they check.
    std::vector<std::string> log;
};

// One row of the ordering table: claim and swallow flags for the earlier-added node "low" and the
// later-added "high", and the log one tap should produce.
struct OrderCase {
    const char* what;
    bool lowClaims, lowSwallows, highClaims, highSwallows;
    std::vector<std::string> expected;
};

TEST_F(TouchDispatchTest, LaterDrawnFirstSwallowingAndClaims)
{
    // In the third row high swallows but returns false from began, so there is no claim to swallow
    // with: low still gets began, claims, and alone receives moved and ended.
    const OrderCase cases[] = {
        {"both claim, nobody swallows",
         true,
         false,
         true,
         false,
         {"high:began", "low:began", "high:moved", "low:moved", "high:ended", "low:ended"}},
        {"a swallowing claim hides the touch from lower nodes",
         true,
         false,
         true,
         true,
         {"high:began", "high:moved", "high:ended"}},
        {"swallowing without a claim passes the touch on",
         true,
         false,
         false,
         true,
         {"high:began", "low:began", "low:moved", "low:ended"}},
        {"moves and release go only to claimers",
         false,
         false,
         true,
         false,
         {"high:began", "low:began", "high:moved", "high:ended"}},
    };
    for (const OrderCase& c : cases) {
        // Fresh nodes for every row, so one row's listeners never take part in the next.
        Node* low = named(scene, "low", 1);
        Node* high = named(scene, "high", 1); // same z, added later: drawn later
        listen(low, c.lowClaims, c.lowSwallows);
        listen(high, c.highClaims, c.highSwallows);
        log.clear();
        tap();
        EXPECT_EQ(log, c.expected) << c.what;
        // Removal with cleanup unregisters both listeners; without it the next row would also hear
        // from this row's nodes.
        low->removeFromParent();
        high->removeFromParent();
    }
}

TEST_F(TouchDispatchTest, PriorityFollowsZOrderAndTree)
{
    // Dispatch runs opposite to drawing order. Drawing here is under (z -1, before its parent
    // front), front (z 1), back (z 5), then back's child over; reversed this gives over, back,
    // front, under.
    Node* back = named(scene, "back", 5);
    Node* front = named(scene, "front", 1);
    Node* under = named(front, "under", -1); // drawn before its parent
    Node* over = named(back, "over", 0);
    for (Node* n : {back, front, under, over}) listen(n, false, false);
    auto* fixedFirst = EventListenerTouchOneByOne::create();
    fixedFirst->onTouchBegan = [this](Touch*, Event*) {
        log.push_back("fixed-1");
        return false;
    };
    // Fixed priorities sit outside the scene graph: -1 runs before every scene-graph listener and
    // 1 after all of them, as the expected log shows.
    dispatcher()->addEventListenerWithFixedPriority(fixedFirst, -1);
    auto* fixedLast = EventListenerTouchOneByOne::create();
    fixedLast->onTouchBegan = [this](Touch*, Event*) {
        log.push_back("fixed+1");
        return false;
    };
    dispatcher()->addEventListenerWithFixedPriority(fixedLast, 1);

    dispatcher()->dispatchTouch(Code::BEGAN, 0, Vec2());
    EXPECT_EQ(
        log,
        (std::vector<std::string>{"fixed-1", "over:began", "back:began", "front:began", "under:began", "fixed+1"}));
    // Finishes touch 0 before the next BEGAN reuses that id.
    dispatcher()->dispatchTouch(Code::CANCELLED, 0, Vec2());

    log.clear();
    // With back at z 0, below front's 1, drawing becomes back, over, under, front, so dispatch
    // turns to front, under, over, back.
    back->setLocalZOrder(0);
    dispatcher()->dispatchTouch(Code::BEGAN, 0, Vec2());
    EXPECT_EQ(
        log,
        (std::vector<std::string>{"fixed-1", "front:began", "under:began", "over:began", "back:began", "fixed+1"}));
    dispatcher()->dispatchTouch(Code::CANCELLED, 0, Vec2());
    // Fixed-priority listeners have no node whose removal would take them away, so they are
    // removed by hand.
    dispatcher()->removeEventListener(fixedFirst);
    dispatcher()->removeEventListener(fixedLast);
}

TEST_F(TouchDispatchTest, InvisibleRemovedAndDetachedNodes)
{
    Node* hidden = named(scene, "hidden", 0);
    // Neither visibility nor the node's zero size keeps touches away: the touch at (10,10) still
    // reaches it.
    hidden->setVisible(false);
    listen(hidden, true, false);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"hidden:began", "hidden:moved", "hidden:ended"}))
        << "invisible nodes still receive touches";

    // Detached without cleanup: paused; back in the scene: active again.
    hidden->retain();
    // The extra retain above keeps the node alive once its parent no longer holds it; removing
    // without cleanup leaves its listener registered but paused.
    hidden->removeFromParentAndCleanup(false);
    log.clear();
    tap();
    EXPECT_TRUE(log.empty());
    scene->addChild(hidden);
    tap();
    // All three phases arrive again: the listener resumes when the node re-enters the running
    // scene.
    EXPECT_EQ(log.size(), 3u);

    // Removed with cleanup: the listener is gone for good.
    EventListener* kept = listen(named(scene, "gone", 0), true, false);
    kept->retain();
    frames(1); // the autorelease pool lets go of its creation reference
    // Two references remain: the one taken just above and the dispatcher's.
    EXPECT_EQ(kept->getReferenceCount(), 2u);
    scene->getChildByName("gone")->removeFromParent();
    EXPECT_FALSE(kept->isRegistered());
    EXPECT_EQ(kept->getReferenceCount(), 1u) << "the dispatcher let go of it";
    kept->release();
    // This removal is with cleanup, so hidden's listener is unregistered; the release after it
    // balances the retain taken before the detach.
    hidden->removeFromParent();
    hidden->release();
    log.clear();
    tap();
    EXPECT_TRUE(log.empty());
    // Both listeners are gone, so nothing is left registered.
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
}

// Listeners removed from the middle, outside a dispatch: the rest keep
// their order (equal fixed priorities by registration) and their pauses.
TEST_F(TouchDispatchTest, RemovalsKeepTheOthersInOrder)
{
    // Five fixed listeners all at priority -1; with equal priorities they run in registration
    // order, f0 to f4.
    std::vector<EventListener*> fixed;
    for (int i = 0; i < 5; ++i) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this, i](Touch*, Event*) {
            log.push_back("f" + std::to_string(i));
            return false;
        };
        dispatcher()->addEventListenerWithFixedPriority(listener, -1);
        fixed.push_back(listener);
    }
    std::vector<Node*> nodes;
    // Four siblings at z 0; the later added is drawn later, so touch order is n3, n2, n1, n0.
    for (int i = 0; i < 4; ++i) {
        nodes.push_back(named(scene, "n" + std::to_string(i), 0));
        listen(nodes.back(), false, false);
    }
    dispatcher()->removeEventListener(fixed[1]);
    nodes[0]->removeFromParent();
    dispatcher()->removeEventListener(fixed[3]);
    nodes[2]->retain();
    nodes[2]->removeFromParentAndCleanup(false); // paused, kept
    // With f1 and f3 removed, n0 removed with cleanup and n2 paused, the expected order is f0, f2,
    // f4, n3, n1; none claims, so the ENDED only closes touch 0.
    dispatcher()->dispatchTouch(Code::BEGAN, 0, Vec2());
    dispatcher()->dispatchTouch(Code::ENDED, 0, Vec2());
    EXPECT_EQ(log, (std::vector<std::string>{"f0", "f2", "f4", "n3:began", "n1:began"}));
    // Six registrations: f0, f2, f4 and the listeners of n1, n2 and n3; the paused one still
    // counts.
    EXPECT_EQ(dispatcher()->getListenerCount(), 6u);

    log.clear();
    scene->addChild(nodes[2]); // drawn last now: first
    // The scene holds n2 again, so the test's extra reference can go.
    nodes[2]->release();
    dispatcher()->removeEventListener(fixed[0]);
    dispatcher()->dispatchTouch(Code::BEGAN, 0, Vec2());
    dispatcher()->dispatchTouch(Code::ENDED, 0, Vec2());
    EXPECT_EQ(log, (std::vector<std::string>{"f2", "f4", "n2:began", "n3:began", "n1:began"}));
}

TEST_F(TouchDispatchTest, ListenersChangedFromInsideCallbacks)
{
    Node* a = named(scene, "a", 0);
    Node* b = named(scene, "b", 1);
    // a is at z 0 and b at z 1, so b's listeners come first.
    listen(a, false, false);
    auto* self = EventListenerTouchOneByOne::create();
    // Captures by reference, so self, a and the fixture are read when the callback runs.
    self->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("b:began");
        dispatcher()->removeEventListener(self); // itself
        listen(b, false, false); // a new one, active from the next touch
        a->removeFromParent(); // a listener still to be called
        // The claim brings nothing later: the listener has already removed itself, so b:ended is
        // never logged.
        return true;
    };
    self->onTouchEnded = [&](Touch*, Event*) { log.push_back("b:ended"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(self, b);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"b:began"}));
    log.clear();
    // Only the listener added inside the callback remains on b; it logs as "b" and does not claim,
    // so this tap logs just its began.
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"b:began"}));
}

TEST_F(TouchDispatchTest, ListenerReaddedDuringDispatchAndClaimsOfPausedNodes)
{
    Node* a = named(scene, "a", 0);
    Node* b = named(scene, "b", 1);
    // a's listener claims every touch; the pointer is kept so the mover can take it over.
    auto* moving = listen(a, true, false);
    // b's listener moves a's listener over to b in the middle of a dispatch.
    auto* mover = EventListenerTouchOneByOne::create();
    // b is above a, so this runs before the listener it moves is offered the touch.
    mover->onTouchBegan = [&](Touch*, Event*) {
        dispatcher()->removeEventListener(moving);
        dispatcher()->addEventListenerWithSceneGraphPriority(moving, b);
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(mover, b);
    dispatcher()->dispatchTouch(Code::BEGAN, 0, Vec2());
    dispatcher()->dispatchTouch(Code::ENDED, 0, Vec2());
    EXPECT_EQ(dispatcher()->getListenerCount(), 2u) << "registered once, not twice";
    // Leaves the moved listener alone on b.
    dispatcher()->removeEventListener(mover);
    log.clear();
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "a:moved", "a:ended"})) << "it kept a's name, now on b";

    // A claim whose node leaves the scene mid-touch gets nothing more, even
    // when the node comes back before the next touch.
    log.clear();
    b->retain();
    // The moved listener, now on b, claims touch 0 and logs a:began.
    dispatcher()->dispatchTouch(Code::BEGAN, 0, Vec2());
    // Detaching b without cleanup pauses its listener while it holds the claim; the ENDED sent
    // during the pause is not delivered.
    b->removeFromParentAndCleanup(false);
    dispatcher()->dispatchTouch(Code::ENDED, 0, Vec2());
    scene->addChild(b);
    dispatcher()->dispatchTouch(Code::MOVED, 0, Vec2());
    EXPECT_EQ(log, (std::vector<std::string>{"a:began"}));
    b->release();
}

TEST_F(TouchDispatchTest, TouchLocationsAndTheClaimedTouch)
{
    Node* node = named(scene, "n", 0);
    auto* listener = EventListenerTouchOneByOne::create();
    // Filled only from the last MOVED, since every move overwrites them.
    Vec2 start, previous, location, delta;
    int id = -1;
    Node* currentTarget = nullptr;
    // Claiming in began is what lets the moved calls reach this listener.
    listener->onTouchBegan = [&](Touch*, Event* event) {
        currentTarget = event->getCurrentTarget();
        return true;
    };
    listener->onTouchMoved = [&](Touch* touch, Event*) {
        start = touch->getStartLocation();
        previous = touch->getPreviousLocation();
        location = touch->getLocation();
        delta = touch->getDelta();
        id = touch->getID();
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    dispatcher()->dispatchTouch(Code::BEGAN, 3, Vec2(1, 2));
    dispatcher()->dispatchTouch(Code::MOVED, 3, Vec2(5, 5));
    // On this move the previous location is (5,5) and the new one (8,9), so delta is (8-5, 9-5) =
    // (3,4); start stays at the BEGAN point (1,2).
    dispatcher()->dispatchTouch(Code::MOVED, 3, Vec2(8, 9));
    dispatcher()->dispatchTouch(Code::ENDED, 3, Vec2(8, 9));
    EXPECT_EQ(currentTarget, node);
    EXPECT_EQ(start, Vec2(1, 2));
    EXPECT_EQ(previous, Vec2(5, 5));
    EXPECT_EQ(location, Vec2(8, 9));
    EXPECT_EQ(delta, Vec2(3, 4));
    EXPECT_EQ(id, 3);
    // A move for a touch that never began is ignored.
    dispatcher()->dispatchTouch(Code::MOVED, 9, Vec2());
}

TEST_F(TouchDispatchTest, KeyboardAndMouseReachRunningNodes)
{
    Node* node = named(scene, "n", 0);
    auto* keys = EventListenerKeyboard::create();
    std::vector<int> released;
    // Only releases are recorded, so the ESCAPE press adds nothing.
    keys->onKeyReleased = [&](EventKeyboard::KeyCode code, Event*) { released.push_back(static_cast<int>(code)); };
    dispatcher()->addEventListenerWithSceneGraphPriority(keys, node);
    auto* mouse = EventListenerMouse::create();
    int rightUps = 0;
    float scroll = 0;
    mouse->onMouseUp = [&](Event* event) {
        // Counts only ups whose button compares equal to 1; the event below sets BUTTON_RIGHT.
        if (static_cast<EventMouse*>(event)->getMouseButton() == 1) ++rightUps;
    };
    mouse->onMouseScroll = [&](EventMouse* event) { scroll += event->getScrollY(); };
    dispatcher()->addEventListenerWithSceneGraphPriority(mouse, node);

    dispatcher()->dispatchKeyboard(EventKeyboard::KeyCode::KEY_ESCAPE, true);
    dispatcher()->dispatchKeyboard(EventKeyboard::KeyCode::KEY_ESCAPE, false);
    dispatcher()->dispatchKeyboard(EventKeyboard::KeyCode::KEY_ENTER, false);
    // The integer codes of ESCAPE and ENTER, in release order.
    EXPECT_EQ(released, (std::vector<int>{6, 164}));

    EventMouse up(EventMouse::MouseEventType::MOUSE_UP);
    up.setMouseButton(EventMouse::MouseButton::BUTTON_RIGHT);
    dispatcher()->dispatchMouse(up);
    EventMouse wheel(EventMouse::MouseEventType::SCROLL);
    // 0 horizontally and 1 vertically, so getScrollY makes scroll add up to 1.
    wheel.setScrollData(0, 1);
    dispatcher()->dispatchMouse(wheel);
    EXPECT_EQ(rightUps, 1);
    EXPECT_EQ(scroll, 1);

    std::vector<std::string> custom;
    // Custom listeners match on the event name; "other" reaches no listener, so its null user data
    // is never read.
    dispatcher()->addCustomEventListener(
        "loaded", [&](EventCustom* event) { custom.push_back(static_cast<const char*>(event->getUserData())); });
    dispatcher()->dispatchCustomEvent("loaded", const_cast<char*>("faces"));
    dispatcher()->dispatchCustomEvent("other", nullptr);
    EXPECT_EQ(custom, (std::vector<std::string>{"faces"}));

    node->retain();
    // Detached without cleanup: the keyboard listener is paused, so ENTER is not recorded a third
    // time.
    node->removeFromParentAndCleanup(false);
    dispatcher()->dispatchKeyboard(EventKeyboard::KeyCode::KEY_ENTER, false);
    EXPECT_EQ(released.size(), 2u) << "not in the running scene: paused";
    node->release();
}

} // namespace
