// Nodes removing, adding and re-parenting each other from inside timers,
// actions and touch callbacks, in a fixed pseudo-random script. The checks
// are the invariants; the sanitizer build catches any dangling pointer.

#include "GraphFixture.h"

#include "engine/2d/Node.h"
#include "engine/2d/actions/Actions.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"

#include <functional>
#include <random>
#include <vector>

using namespace cocos2d;
using graphtest::GraphFixture;

namespace {

class TreeChurnTest : public GraphFixture {
protected:
    // A fixed seed, so every run replays the same script of picks.
    std::mt19937 rng{12345};
    // Returns 0 to n-1 inclusive; n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    // Every node currently under the scene.
    std::vector<Node*> all()
    {
        // Depth-first, each parent before its children; the scene itself is not included.
        std::vector<Node*> nodes;
        std::function<void(Node*)> walk = [&](Node* n) {
            for (Node* c : n->getChildren()) {
                nodes.push_back(c);
                walk(c);
            }
        };
        walk(scene);
        return nodes;
    }
    Node* randomNode()
    {
        auto nodes = all();
        // Falls back to the scene when it has no descendants, so callers always get a node.
        return nodes.empty() ? scene : nodes[pick(int(nodes.size()))];
    }
    // Something disruptive, run from inside a callback.
    int mischiefs = 0;
    void mischief()
    {
        ++mischiefs;
        // One of six tree or action changes on a random node, made while a timer, action or touch
        // callback is running.
        switch (pick(6)) {
        case 0: randomNode()->removeFromParent(); break;
        case 1: randomNode()->removeFromParentAndCleanup(false); break;
        case 2: grow(randomNode()); break;
        case 3: randomNode()->setLocalZOrder(pick(5) - 2); break;
        case 4: randomNode()->stopAllActions(); break;
        case 5: randomNode()->removeAllChildren(); break;
        }
    }
    void grow(Node* parent)
    {
        Node* node = Node::create();
        // Local z-order from -2 to 2, the same range mischief uses in case 3.
        parent->addChild(node, pick(5) - 2);
        switch (pick(4)) {
        // Interval 0.04 * pick(3): 0, 0.04 or 0.08 seconds.
        case 0: node->schedule([this](float) { mischief(); }, 0.04f * pick(3), "m"); break;
        case 1:
            // After a delay of 0, 0.04, 0.08 or 0.12 seconds, make mischief, then either remove
            // the node or move it; the casts give both choices one type for the conditional.
            node->runAction(Sequence::create(DelayTime::create(0.04f * pick(4)),
                                             CallFunc::create([this] { mischief(); }),
                                             pick(2) ? static_cast<FiniteTimeAction*>(RemoveSelf::create())
                                                     : static_cast<FiniteTimeAction*>(MoveBy::create(0.1f, Vec2(1, 1))),
                                             nullptr));
            break;
        case 2: {
            auto* listener = EventListenerTouchOneByOne::create();
            listener->setSwallowTouches(pick(2) == 0);
            listener->onTouchBegan = [this](Touch*, Event*) {
                mischief();
                return pick(2) == 0;
            };
            listener->onTouchEnded = [this](Touch*, Event*) { mischief(); };
            director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
            break;
        }
        default: node->runAction(RepeatForever::create(RotateBy::create(0.08f, 30))); break;
        }
    }
};

TEST_F(TreeChurnTest, CallbacksRearrangingTheTreeLeaveItConsistent)
{
    // Each round tops the tree up while it has fewer than 40 nodes, taps in about one round of
    // three, and advances one frame so timers and actions fire.
    for (int round = 0; round < 300; ++round) {
        if (all().size() < 40) grow(randomNode());
        if (pick(3) == 0) {
            auto* dispatcher = director->getEventDispatcher();
            dispatcher->dispatchTouch(EventTouch::EventCode::BEGAN, 0, Vec2());
            dispatcher->dispatchTouch(EventTouch::EventCode::ENDED, 0, Vec2());
        }
        director->mainLoop(graphtest::kFrame);
        // Invariants after each frame: every reachable node is running, is found among its
        // parent's children and still holds a reference.
        for (Node* node : all()) {
            ASSERT_TRUE(node->isRunning());
            ASSERT_EQ(node->getParent()->getChildren().getIndex(node) >= 0, true);
            ASSERT_GE(node->getReferenceCount(), 1u);
        }
    }
    EXPECT_GT(mischiefs, 100) << "the script must actually disturb the tree";
}

} // namespace
