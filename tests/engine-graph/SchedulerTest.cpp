/*
 * Checks timing and ordering in the scheduler by running a number of fixed 0.04 s frames through
 * `GraphFixture` and seeing which frame each callback ran in: intervals, repeat counts and delays,
 * pausing as nodes leave and re-enter the scene, unscheduling from inside callbacks, selector
 * timers on a non-node target, update priorities, and functions posted from another thread. Time
 * advances only through `mainLoop`, so frame n ends at n × 0.04 s.
 */
#include "GraphFixture.h"

#include "engine/2d/Node.h"
#include "engine/base/Scheduler.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace cocos2d;
using graphtest::GraphFixture;
using graphtest::kFrame;

namespace {

class SchedulerTest : public GraphFixture {
protected:
    // Frame numbers (1-based) on which the callback ran during `count` frames.
    std::vector<int> fireFrames(Node* node, float interval, unsigned int repeat, float delay, int count)
    {
        std::vector<int> fired;
        int frame = 0;
        // The callback reads `frame` by reference, and the loop sets it before each `mainLoop`, so
        // each entry is the 1-based frame it ran in.
        node->schedule([&](float) { fired.push_back(frame); }, interval, repeat, delay, "probe");
        for (frame = 1; frame <= count; ++frame) director->mainLoop(kFrame);
        // The callback captures locals of this call, so it must be unscheduled before they go
        // away.
        node->unschedule("probe");
        return fired;
    }
};

struct TimerCase {
    const char* what;
    float interval;
    unsigned int repeat;
    float delay;
    int frames;
    std::vector<int> expected;
};

TEST_F(SchedulerTest, IntervalRepeatAndDelayAt25Fps)
{
    // Traces: at 0.1 s, frames 1–2 gather 0.08 s and frame 3 gathers 0.12 s and fires; counting
    // restarts from zero, giving 6 and 9. A 0.5 s delay is reached on frame 13 (0.52 s), since
    // frame 12 is only 0.48 s. A 0.2 s delay then fires on frame 5, and the 0.4 s interval adds 10
    // frames each time, giving 15 and 25 (repeat 2 gives three runs).
    const TimerCase cases[] = {
        {"every frame", 0.f, CC_REPEAT_FOREVER, 0.f, 4, {1, 2, 3, 4}},
        {"0.1 s fires once 0.12 s gathered, then counts from zero", 0.1f, CC_REPEAT_FOREVER, 0.f, 10, {3, 6, 9}},
        {"1 s at 25 fps fires on frame 25 despite float steps", 1.f, CC_REPEAT_FOREVER, 0.f, 50, {25, 50}},
        {"repeat 1 means two runs", 0.2f, 1, 0.f, 40, {5, 10}},
        {"repeat 0 means one run", 0.2f, 0, 0.f, 40, {5}},
        {"once after a delay", 0.f, 0, 0.5f, 40, {13}},
        {"delay then interval", 0.4f, 2, 0.2f, 60, {5, 15, 25}},
    };
    for (const TimerCase& c : cases) {
        Node* node = Node::create();
        scene->addChild(node);
        EXPECT_EQ(fireFrames(node, c.interval, c.repeat, c.delay, c.frames), c.expected) << c.what;
        node->removeFromParent();
    }
}

TEST_F(SchedulerTest, TimersPauseWithTheNode)
{
    Node* node = Node::create();
    // The retain keeps the node alive while it is out of the tree and frames drain the pool.
    node->retain();
    int runs = 0;
    node->schedule([&](float) { ++runs; }, "tick");
    frames(3);
    EXPECT_EQ(runs, 0) << "a node outside the running scene is paused";

    scene->addChild(node);
    frames(3);
    EXPECT_EQ(runs, 3);

    // Passing false keeps the timer but pauses it on exit; it resumes unchanged on the next enter.
    node->removeFromParentAndCleanup(false);
    frames(3);
    EXPECT_EQ(runs, 3) << "paused after onExit";

    scene->addChild(node);
    frames(2);
    EXPECT_EQ(runs, 5) << "resumed by onEnter";

    // Cleanup removes the node's timers for good, so adding it again does not bring them back.
    node->removeFromParentAndCleanup(true);
    scene->addChild(node);
    frames(2);
    EXPECT_EQ(runs, 5) << "cleanup unscheduled it";
    node->removeFromParent();
    node->release();
}

TEST_F(SchedulerTest, UnscheduleFromInsideCallbacks)
{
    Node* node = Node::create();
    scene->addChild(node);
    int self = 0, victim = 0, late = 0;
    node->schedule(
        [&](float) {
            ++self;
            node->unschedule("self");
            node->unschedule("victim");
            // A timer made here starts counting next frame.
            node->schedule([&](float) { ++late; }, "late");
        },
        "self");
    node->schedule([&](float) { ++victim; }, "victim");
    frames(3);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(victim, 0) << "unscheduled earlier in the same frame";
    EXPECT_EQ(late, 2);

    // Unscheduling everything of the node from its own callback.
    int all = 0;
    node->schedule(
        [&](float) {
            ++all;
            node->unscheduleAllCallbacks();
        },
        "all");
    frames(3);
    EXPECT_EQ(all, 1);
    EXPECT_EQ(late, 3);
}

// A `Ref` that is not a node has no enter or exit, so it is paused and resumed only through the
// scheduler.
class Counter : public Ref {
public:
    void tick(float) { ++ticks; }
    int ticks = 0;
};

TEST_F(SchedulerTest, SelectorsOnANonNodeTarget)
{
    Scheduler* scheduler = director->getScheduler();
    // It lives on the stack, so every schedule for it is removed before it goes out of scope.
    Counter counter;
    // 0.08 s is two frames, so four frames give ticks on frames 2 and 4.
    scheduler->schedule(CC_SCHEDULE_SELECTOR(Counter::tick), &counter, 0.08f, false);
    frames(4);
    EXPECT_EQ(counter.ticks, 2);
    EXPECT_TRUE(scheduler->isScheduled(CC_SCHEDULE_SELECTOR(Counter::tick), &counter));

    scheduler->pauseTarget(&counter);
    frames(4);
    EXPECT_EQ(counter.ticks, 2);
    scheduler->resumeTarget(&counter);
    frames(2);
    // After resuming, two more frames add just one tick.
    EXPECT_EQ(counter.ticks, 3);

    scheduler->unschedule(CC_SCHEDULE_SELECTOR(Counter::tick), &counter);
    frames(4);
    EXPECT_EQ(counter.ticks, 3);

    Counter paused;
    // Created already paused, with a zero interval: nothing runs until it is resumed, then it runs
    // every frame.
    scheduler->schedule(schedule_selector(Counter::tick), &paused, 0, true);
    frames(2);
    EXPECT_EQ(paused.ticks, 0);
    scheduler->resumeTarget(&paused);
    frames(2);
    EXPECT_EQ(paused.ticks, 2);
    scheduler->unscheduleAllForTarget(&paused);
}

class UpdateProbe : public Node {
public:
    static UpdateProbe* create(std::vector<std::string>* log, const std::string& name)
    {
        auto* probe = new UpdateProbe();
        probe->init();
        probe->autorelease();
        probe->_log = log;
        probe->setName(name);
        return probe;
    }
    void update(float dt) override { _log->push_back(getName()); }

private:
    std::vector<std::string>* _log = nullptr;
};

TEST_F(SchedulerTest, UpdatesRunByPriority)
{
    std::vector<std::string> log;
    auto* late = UpdateProbe::create(&log, "late");
    auto* normal = UpdateProbe::create(&log, "normal");
    auto* early = UpdateProbe::create(&log, "early");
    // Nodes are added in the reverse of their priority, which shows the order comes from priority,
    // not insertion.
    for (Node* n : {late, normal, early}) scene->addChild(n);
    late->scheduleUpdateWithPriority(5);
    normal->scheduleUpdate();
    // A lower priority runs earlier; `scheduleUpdate` uses 0, between -5 and 5.
    early->scheduleUpdateWithPriority(-5);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"early", "normal", "late"}));
    normal->unscheduleUpdate();
    log.clear();
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"early", "late"}));
}

TEST_F(SchedulerTest, FunctionsPostedFromOtherThreadsRunOnTheLoopThread)
{
    Scheduler* scheduler = director->getScheduler();
    const auto loopThread = std::this_thread::get_id();
    std::vector<int> order;
    std::atomic<int> offThread{0};
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            // Each function is queued from the worker thread, but it runs on the loop thread in
            // the next frame, in the order it was posted; `offThread` counts any run that happens
            // elsewhere.
            scheduler->performFunctionInCocosThread([&, i] {
                if (std::this_thread::get_id() != loopThread) ++offThread;
                order.push_back(i);
            });
        }
    });
    worker.join();
    EXPECT_TRUE(order.empty()) << "nothing runs before the next frame";
    frames(1);
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
    EXPECT_EQ(offThread.load(), 0);

    // A function posted while the queue runs waits for the next frame.
    int nested = 0;
    // The inner post is made while the queue is being run, so it waits one more frame.
    scheduler->performFunctionInCocosThread([&] { scheduler->performFunctionInCocosThread([&] { ++nested; }); });
    frames(1);
    EXPECT_EQ(nested, 0);
    frames(1);
    EXPECT_EQ(nested, 1);
}

} // namespace
