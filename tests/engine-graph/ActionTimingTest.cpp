/*
 * Checks the engine's actions frame by frame on nodes in a GraphFixture scene: each test adds
 * nodes, runs actions on them, then advances director->mainLoop a set number of frames with run().
 * run() also counts frames in a shared counter, which callbacks record to show on which frame they
 * fired and which tests reset to 0 between parts. The expected values follow from each frame
 * advancing 0.04 s: a 1 s MoveTo is 48% of the way after 12 frames. The cases cover moves,
 * sequences, repeats, spawns, callbacks, self-removal, cleanup, fades, scales, rotations, eases
 * and sprite-frame animation.
 */
#include "GraphFixture.h"

#include "engine/2d/Node.h"
#include "engine/2d/actions/Actions.h"

#include <functional>
#include <string>
#include <vector>

using namespace cocos2d;
using graphtest::GraphFixture;
using graphtest::Watched;

namespace {

// Adds nodes to the fixture's scene and steps the director one fixed frame at a time.
class ActionTimingTest : public GraphFixture {
protected:
    Node* add()
    {
        Node* node = Node::create();
        scene->addChild(node);
        return node;
    }
    // Frames run so far; callbacks push it to record when they fired, and tests set it back to 0
    // before each new part.
    int frame = 0;
    // frame is bumped before each mainLoop call, so a callback firing inside that step sees the
    // frame's own number.
    void run(int count)
    {
        for (int i = 0; i < count; ++i) {
            ++frame;
            director->mainLoop(graphtest::kFrame);
        }
    }
};

// One row: a factory for the action, how many frames to run, the position expected afterwards and
// whether any action should still be running.
struct MoveCase {
    const char* what;
    std::function<Action*()> make;
    int frames;
    Vec2 expected;
    bool stillRunning;
};

TEST_F(ActionTimingTest, PositionsAt25Fps)
{
    // At 0.04 s per frame: MoveBy 0.4 s after 5 frames is half of 100, 50; the two-part Sequence
    // after 7 frames (0.28 s) has finished its move to x 10 and is 0.08 s into the 0.2 s MoveBy, y
    // 4.
    const MoveCase cases[] = {
        {"MoveTo halfway", [] { return MoveTo::create(1.0f, Vec2(100, 0)); }, 12, {48, 0}, true},
        {"MoveTo done on frame 25", [] { return MoveTo::create(1.0f, Vec2(100, 0)); }, 25, {100, 0}, false},
        {"duration 0 applies on the first frame", [] { return MoveTo::create(0, Vec2(7, 7)); }, 1, {7, 7}, false},
        {"MoveBy", [] { return MoveBy::create(0.4f, Vec2(0, 100)); }, 5, {0, 50}, true},
        {"Sequence runs parts in turn",
         [] { return Sequence::create(MoveTo::create(0.2f, Vec2(10, 0)), MoveBy::create(0.2f, Vec2(0, 10)), nullptr); },
         7,
         {10, 4},
         true},
        {"Sequence with a jump in the middle",
         [] {
             // After 5 frames (0.2 s) the first move has just ended, the zero-length MoveTo jumps
             // to -50 in that step, and the last MoveBy has made no progress yet.
             return Sequence::create(MoveTo::create(0.2f, Vec2(10, 0)), MoveTo::create(0, Vec2(-50, 0)),
                                     MoveBy::create(0.2f, Vec2(50, 0)), nullptr);
         },
         5,
         {-50, 0},
         true},
        {"Repeat runs the body n times",
         [] { return Repeat::create(Sequence::create(MoveBy::create(0.2f, Vec2(10, 0)), nullptr), 3); },
         15,
         {30, 0},
         false},
        {"Repeat with 4294967295 runs practically forever",
         [] { return Repeat::create(MoveBy::create(0.2f, Vec2(1, 0)), 4294967295u); },
         50,
         {10, 0},
         true},
        {"RepeatForever", [] { return RepeatForever::create(MoveBy::create(0.12f, Vec2(1, 0))); }, 30, {10, 0}, true},
        {"Spawn lasts as long as its longest part",
         [] { return Spawn::create(MoveBy::create(0.2f, Vec2(10, 0)), MoveBy::create(0.4f, Vec2(0, 10)), NULL); },
         5,
         {10, 5},
         true},
    };
    // Each case uses a fresh node, removed afterwards, so actions from earlier cases cannot move
    // it.
    for (const MoveCase& c : cases) {
        Node* node = add();
        node->runAction(c.make());
        run(c.frames);
        EXPECT_NEAR(node->getPositionX(), c.expected.x, 1e-3) << c.what;
        EXPECT_NEAR(node->getPositionY(), c.expected.y, 1e-3) << c.what;
        // Repeat 3 of 0.2 s ends exactly on frame 15 at 30; the huge count and RepeatForever are
        // still going after 10 rounds (50 frames of 0.2 s, 30 frames of 0.12 s); the Spawn's 0.2 s
        // part is done and its 0.4 s part half way.
        EXPECT_EQ(node->getNumberOfRunningActions() > 0, c.stillRunning) << c.what;
        node->removeFromParent();
    }
}

TEST_F(ActionTimingTest, CallbacksFireOnTheirFrame)
{
    Node* node = add();
    std::vector<int> calls;
    Node* seen = nullptr;
    // Each 0.2 s delay is 5 frames, so the callbacks fire on frames 5 and 10; CallFuncN hands its
    // lambda the node running the action.
    node->runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([&] { calls.push_back(frame); }),
                                     DelayTime::create(0.2f), CallFuncN::create([&](Node* n) {
                                         seen = n;
                                         calls.push_back(frame);
                                     }),
                                     nullptr));
    run(12);
    EXPECT_EQ(calls, (std::vector<int>{5, 10}));
    EXPECT_EQ(seen, node);

    calls.clear();
    frame = 0;
    // A 0.08 s delay is 2 frames, so three rounds fire on frames 2, 4 and 6 and then stop.
    node->runAction(Repeat::create(
        Sequence::create(DelayTime::create(0.08f), CallFunc::create([&] { calls.push_back(frame); }), nullptr), 3));
    run(10);
    EXPECT_EQ(calls, (std::vector<int>{2, 4, 6}));

    calls.clear();
    frame = 0;
    // A 0.12 s delay is 3 frames: calls on 3, 6 and 9 until the tag-9 action is stopped, after
    // which 6 more frames add nothing.
    auto* forever = RepeatForever::create(
        Sequence::create(DelayTime::create(0.12f), CallFunc::create([&] { calls.push_back(frame); }), nullptr));
    forever->setTag(9);
    node->runAction(forever);
    run(9);
    EXPECT_EQ(calls, (std::vector<int>{3, 6, 9}));
    EXPECT_EQ(node->getActionByTag(9), forever);
    node->stopActionByTag(9);
    run(6);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(ActionTimingTest, RemoveSelfCleansUpAndFreesTheNode)
{
    bool destroyed = false;
    // Watched sets destroyed once the node is freed.
    auto* node = Watched<Node>::create(&destroyed);
    scene->addChild(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    bool after = false;
    // The 0.2 s delay ends on frame 5, where RemoveSelf detaches the node.
    node->runAction(Sequence::create(DelayTime::create(0.2f), RemoveSelf::create(),
                                     CallFunc::create([&] { after = true; }), nullptr));
    run(4);
    EXPECT_FALSE(destroyed);
    run(1);
    EXPECT_TRUE(destroyed) << "removed on frame 5 and released at the end of it";
    EXPECT_TRUE(after) << "the rest of the sequence still runs in that step";
    EXPECT_EQ(ticks, 4) << "actions step before timers: the cleanup on frame 5 stopped the timer first";
}

TEST_F(ActionTimingTest, ActionsRunOnlyWhileTheNodeRuns)
{
    Node* node = Node::create();
    // The node starts outside any scene and is detached twice, so the test's own reference keeps
    // it alive until the final release.
    node->retain();
    node->runAction(MoveBy::create(0.4f, Vec2(100, 0)));
    run(5);
    // An action on a node that is not running does not advance.
    EXPECT_EQ(node->getPositionX(), 0) << "not in the running scene yet";
    scene->addChild(node);
    run(5);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    // Detaching without cleanup keeps the action, but it stays paused while off-scene, so x stays
    // 50.
    node->removeFromParentAndCleanup(false);
    run(5);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    scene->addChild(node);
    node->removeFromParentAndCleanup(true);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0) << "cleanup stops actions";
    EXPECT_EQ(node->getReferenceCount(), 1u) << "and the manager let go of the node";
    node->release();
}

TEST_F(ActionTimingTest, FadesScalesRotationsAndEases)
{
    Node* node = add();
    node->setOpacity(0);
    // Half of the 0.4 s fade after 5 frames is 127.5 of 255, within 1 of 128.
    node->runAction(FadeIn::create(0.4f));
    run(5);
    EXPECT_NEAR(node->getOpacity(), 128, 1);
    run(5);
    EXPECT_EQ(node->getOpacity(), 255);
    // FadeTo reaches 50 after its 5 frames, then FadeOut takes it to 0 over the next 5.
    node->runAction(Sequence::create(FadeTo::create(0.2f, 50), FadeOut::create(0.2f), nullptr));
    run(5);
    EXPECT_EQ(node->getOpacity(), 50);
    run(5);
    EXPECT_EQ(node->getOpacity(), 0);

    // Scale and rotation run side by side as separate actions on the same node.
    node->runAction(ScaleTo::create(0.4f, 2.0f, 0.5f));
    node->runAction(RotateBy::create(0.4f, 90));
    run(10);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(node->getRotation(), 90);
    // ScaleBy multiplies the current 2 by 2, giving 4; RotateTo turns 90 back to 0.
    node->runAction(ScaleBy::create(0.2f, 2.0f));
    node->runAction(RotateTo::create(0.2f, 0));
    run(5);
    EXPECT_FLOAT_EQ(node->getScaleX(), 4.0f);
    EXPECT_NEAR(node->getRotation(), 0, 1e-4);

    // Hide and Show take effect within one frame, whether wrapped in a Sequence or not.
    node->runAction(Sequence::create(Hide::create(), nullptr));
    run(1);
    EXPECT_FALSE(node->isVisible());
    node->runAction(Show::create());
    run(1);
    EXPECT_TRUE(node->isVisible());

    // Eases keep the end points and bend the middle.
    node->setPosition(0, 0);
    auto* inOut = EaseInOut::create(MoveBy::create(0.4f, Vec2(100, 0)), 3.0f);
    node->runAction(inOut);
    // Two frames is a fifth of the 0.4 s ease; a linear move would already be at 20.
    run(2);
    EXPECT_LT(node->getPositionX(), 20) << "slow start";
    run(3);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3) << "symmetric";
    run(5);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    // Whatever the curve, each ease must land exactly on 100 after its full 10 frames.
    const std::function<ActionInterval*()> eases[] = {
        [] { return EaseBackInOut::create(MoveBy::create(0.4f, Vec2(100, 0))); },
        [] { return EaseSineInOut::create(MoveBy::create(0.4f, Vec2(100, 0))); },
        [] { return EaseIn::create(MoveBy::create(0.4f, Vec2(100, 0)), 2); },
        [] { return EaseOut::create(MoveBy::create(0.4f, Vec2(100, 0)), 2); },
    };
    for (const auto& make : eases) {
        node->setPosition(0, 0);
        node->runAction(make());
        run(10);
        EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    }
}

} // namespace

#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"

namespace {

TEST_F(ActionTimingTest, AnimateSwitchesFramesAtTheDelay)
{
    Vector<SpriteFrame*> frames;
    // The frames have no texture and serve only as identities; index gives -1 for a frame not in
    // the list.
    for (int i = 0; i < 4; ++i) frames.pushBack(SpriteFrame::createWithTexture(nullptr, Rect(i * 10.f, 0, 10, 10)));
    auto index = [&](Sprite* sprite) { return static_cast<int>(frames.getIndex(sprite->getSpriteFrame())); };

    Sprite* sprite = Sprite::create();
    sprite->retain(); // observed after it removes itself
    scene->addChild(sprite);
    // Four frames at 0.08 s, played twice, take 0.64 s or 16 frames, then RemoveSelf detaches the
    // sprite.
    sprite->runAction(
        Sequence::create(Repeat::create(Animate::create(Animation::createWithSpriteFrames(frames, 0.08f)), 2),
                         RemoveSelf::create(), nullptr));
    std::vector<int> shown{index(sprite)};
    for (int i = 0; i < 16; ++i) {
        run(1);
        // Samples are taken only while the sprite still has a parent.
        if (sprite->getParent()) shown.push_back(index(sprite));
    }
    // Inside a sequence the animation starts on the first step; frame i shows
    // while i * 0.08 <= elapsed < (i + 1) * 0.08; removed after the second loop.
    EXPECT_EQ(shown, (std::vector<int>{-1, 0, 1, 1, 2, 2, 3, 3, 0, 0, 1, 1, 2, 2, 3, 3}));
    sprite->release();

    Sprite* restored = Sprite::create();
    restored->setSpriteFrame(frames.at(2));
    scene->addChild(restored);
    Animation* animation = Animation::createWithSpriteFrames(frames, 0.04f, 2);
    animation->setRestoreOriginalFrame(true);
    // 4 frames × 0.04 s × 2 loops = 0.32 s.
    EXPECT_FLOAT_EQ(Animate::create(animation)->getDuration(), 0.32f);
    restored->runAction(Animate::create(animation));
    // 5 frames is 0.2 s, 0.04 s into the second 0.16 s loop, so frame 1 shows.
    run(5);
    EXPECT_EQ(index(restored), 1) << "second loop";
    // 9 frames is 0.36 s, past the 0.32 s end, so the frame set before the animation, 2, is back.
    run(4);
    EXPECT_EQ(index(restored), 2) << "original frame back when done";
}

} // namespace
