// Scene-graph costs per frame without drawing: visiting a large tree, stepping
// many actions and timers, routing a touch through many listeners, and rows
// with touch listeners entering and leaving the scene (goal for 1,000 and
// 10,000 rows: one frame, 40 ms).

#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/2d/actions/MoveBy.h"
#include "engine/2d/actions/RepeatForever.h"
#include "engine/2d/actions/Sequence.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"

#include <benchmark/benchmark.h>

using namespace cocos2d;

namespace {

// 20 groups of 100 nodes with mixed z orders, as in a busy screen.
Scene* buildScene(int groups, int perGroup)
{
    Scene* scene = Scene::create();
    for (int g = 0; g < groups; ++g) {
        Node* group = Node::create();
        group->setPosition(float(g * 10), float(g * 5));
        // Group z orders cycle through -1, 0 and 1. Child z orders run from -5 to 5 in a shuffled
        // order (i = 1 gives 5, i = 2 gives 4), so children are not added in z order.
        scene->addChild(group, g % 3 - 1);
        for (int i = 0; i < perGroup; ++i) {
            Node* node = Node::create();
            node->setPosition(float(i), float(i * 2));
            node->setRotation(float(i % 7));
            group->addChild(node, (i * 7919) % 11 - 5);
        }
    }
    return scene;
}

void tearDown()
{
    // end takes effect on the next mainLoop, which releases the running scene so the next
    // benchmark can start its own with runWithScene.
    Director::getInstance()->end();
    Director::getInstance()->mainLoop(0);
}

void BM_VisitTree2000(benchmark::State& state)
{
    Director* director = Director::getInstance();
    director->runWithScene(buildScene(20, 100));
    Scene* scene = director->getRunningScene();
    for (auto _ : state) {
        // Visiting with an identity parent transform and no renderer times only the traversal and
        // the transform work.
        scene->visit(nullptr, AffineTransform::IDENTITY, 0);
        benchmark::ClobberMemory();
    }
    tearDown();
}
BENCHMARK(BM_VisitTree2000);

void BM_Frame500MovingNodes(benchmark::State& state)
{
    Director* director = Director::getInstance();
    director->runWithScene(buildScene(5, 100));
    Scene* scene = director->getRunningScene();
    for (Node* group : scene->getChildren()) {
        for (Node* node : group->getChildren()) {
            node->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(0.4f, Vec2(10, 0)), MoveBy::create(0.4f, Vec2(-10, 0)), nullptr)));
            // Each of the 500 nodes gets an endless back-and-forth move and a 0.1 s timer, so
            // every frame steps 500 actions and checks 500 timers.
            node->schedule([](float) {}, 0.1f, "timer");
        }
    }
    // A 0.04 s step is one frame at the program's 25 frames a second.
    for (auto _ : state) director->mainLoop(0.04f);
    tearDown();
}
BENCHMARK(BM_Frame500MovingNodes);

void BM_TouchThrough200Listeners(benchmark::State& state)
{
    Director* director = Director::getInstance();
    director->runWithScene(buildScene(10, 20));
    Scene* scene = director->getRunningScene();
    EventDispatcher* dispatcher = director->getEventDispatcher();
    for (Node* group : scene->getChildren()) {
        for (Node* node : group->getChildren()) {
            auto* listener = EventListenerTouchOneByOne::create();
            // Because no listener claims the touch, the dispatcher offers each touch to all 200
            // listeners.
            listener->onTouchBegan = [](Touch*, Event*) { return false; };
            dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
        }
    }
    for (auto _ : state) {
        dispatcher->dispatchTouch(EventTouch::EventCode::BEGAN, 0, Vec2(5, 5));
        // A began and an ended touch at the same point form one tap per iteration.
        dispatcher->dispatchTouch(EventTouch::EventCode::ENDED, 0, Vec2(5, 5));
    }
    tearDown();
}
BENCHMARK(BM_TouchThrough200Listeners);

// Each row a node with three listening children, as a list row with its
// buttons; built into the running scene and removed again.
void BM_BuildAndClearListeningRows(benchmark::State& state)
{
    Director* director = Director::getInstance();
    director->runWithScene(Scene::create());
    Scene* scene = director->getRunningScene();
    EventDispatcher* dispatcher = director->getEventDispatcher();
    Node* list = Node::create();
    scene->addChild(list);
    // One frame runs first so the list is part of the running scene. Rows added later enter it at
    // once, and their listeners become active.
    director->mainLoop(0);
    const int rows = int(state.range(0));
    for (auto _ : state) {
        for (int r = 0; r < rows; ++r) {
            Node* row = Node::create();
            for (int b = 0; b < 3; ++b) {
                Node* button = Node::create();
                auto* listener = EventListenerTouchOneByOne::create();
                listener->onTouchBegan = [](Touch*, Event*) { return false; };
                dispatcher->addEventListenerWithSceneGraphPriority(listener, button);
                row->addChild(button);
            }
            list->addChild(row);
        }
        list->removeAllChildren();
        director->mainLoop(0); // the frame that frees them
    }
    tearDown();
}
// 1000 rows make 4000 nodes and 3000 listeners, and 10000 rows make 40000 nodes and 30000
// listeners.
BENCHMARK(BM_BuildAndClearListeningRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
