/*
 * Checks the director's scene life cycle and the order of work inside one frame, by having scenes,
 * nodes and a view append to a shared log that each test compares after every `mainLoop` call.
 * `LoggedScene` records enter, exit, cleanup and deletion, so the first test can show when
 * replace, push, pop and `end()` act and when the last reference goes. `ProbeView` and
 * `FrameProbe` log input polling, touches, actions, updates, timers, drawing and presenting. Both
 * tests use the one director singleton, and each ends with `end()` plus a frame, leaving no
 * running scene and no view.
 */
#include "engine/base/Director.h"
#include "engine/2d/Scene.h"
#include "engine/base/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace cocos2d;

namespace {

// A scene that logs its life cycle into a shared list.
class LoggedScene : public Scene {
public:
    // `_log` is set after `init()`, so nothing init does is logged; the destructor writes through
    // it unconditionally, so the log must outlive the scene.
    static LoggedScene* create(std::vector<std::string>* log, const std::string& name)
    {
        auto* scene = new LoggedScene();
        scene->init();
        scene->autorelease();
        scene->_log = log;
        scene->setName(name);
        return scene;
    }
    // A "deleted" entry shows the exact frame in which the scene's last reference was dropped.
    ~LoggedScene() override { _log->push_back(getName() + ":deleted"); }
    void onEnter() override
    {
        // Each override calls the base first, so an entry means the base step has already
        // finished.
        Scene::onEnter();
        _log->push_back(getName() + ":enter");
    }
    void onExit() override
    {
        Scene::onExit();
        _log->push_back(getName() + ":exit");
    }
    void cleanup() override
    {
        Scene::cleanup();
        _log->push_back(getName() + ":cleanup");
    }

private:
    std::vector<std::string>* _log = nullptr;
};

using Log = std::vector<std::string>;

TEST(DirectorScenes, ReplacePushPopAndEnd)
{
    Director* director = Director::getInstance();
    // No view is set yet, so the window size is zero, and the animation interval is the 0.04 s
    // that these frames also pass.
    EXPECT_EQ(director->getOpenGLView(), nullptr);
    EXPECT_EQ(director->getWinSize(), Size::ZERO) << "no window: no size, but the loop still runs";
    EXPECT_FLOAT_EQ(director->getAnimationInterval(), 0.04f);
    Log log;

    // Unlike replace, push and pop, `runWithScene` enters its scene at once, with no frame needed.
    director->runWithScene(LoggedScene::create(&log, "first"));
    EXPECT_EQ(log, (Log{"first:enter"})) << "the first scene enters at once";
    ASSERT_NE(director->getRunningScene(), nullptr);
    // After this frame, "first" has no pending autorelease, so the switch below frees it inside
    // the switching frame.
    director->mainLoop(0.04f); // the director's reference is the only one left

    // Replacing waits for the frame; the old scene exits, is cleaned up and freed.
    log.clear();
    int ticks = 0;
    Scene* second = LoggedScene::create(&log, "second");
    // The timer sits on "first"; ticks reaching 1 proves the old scene's scheduler work ran before
    // the switch.
    director->getRunningScene()->schedule([&](float) { ++ticks; }, "tick");
    director->replaceScene(second);
    // Replacing only queues the change; nothing is logged until the next frame.
    EXPECT_TRUE(log.empty());
    director->mainLoop(0.04f);
    EXPECT_EQ(log, (Log{"first:exit", "first:cleanup", "first:deleted", "second:enter"}));
    EXPECT_EQ(ticks, 1) << "the old scene's timers ran during the frame that switched";
    EXPECT_EQ(director->getRunningScene(), second);

    // A scene retained elsewhere survives its replacement and can come back.
    log.clear();
    // This extra reference keeps "second" alive through its exit and cleanup, leaving a count of
    // exactly 1 afterwards.
    second->retain();
    director->replaceScene(LoggedScene::create(&log, "third"));
    director->mainLoop(0.04f);
    EXPECT_EQ(log, (Log{"second:exit", "second:cleanup", "third:enter"}));
    EXPECT_EQ(second->getReferenceCount(), 1u);

    // Push keeps the scene below without cleanup; pop brings it back.
    log.clear();
    director->pushScene(second);
    director->mainLoop(0.04f);
    // Push exits "third" without cleaning it up, so it keeps its timers and can come back.
    EXPECT_EQ(log, (Log{"third:exit", "second:enter"}));
    log.clear();
    director->popScene();
    director->mainLoop(0.04f);
    // Pop does clean up "second", but our own reference still keeps it from being deleted.
    EXPECT_EQ(log, (Log{"second:exit", "second:cleanup", "third:enter"}));
    // This drops the last reference and deletes "second"; the clear below discards that entry.
    second->release();

    // end() tears everything down on the next frame.
    log.clear();
    const unsigned int framesBefore = director->getTotalFrames();
    director->end();
    EXPECT_TRUE(director->isEnding());
    director->mainLoop(0.04f);
    EXPECT_EQ(log, (Log{"third:exit", "third:cleanup", "third:deleted"}));
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_FALSE(director->isEnding());
    // The ending frame is not counted in the total.
    EXPECT_EQ(director->getTotalFrames(), framesBefore);
}

} // namespace

#include "engine/2d/Layer.h"
#include "engine/2d/actions/CallFunc.h"
#include "engine/2d/actions/DelayTime.h"
#include "engine/2d/actions/RepeatForever.h"
#include "engine/2d/actions/Sequence.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/platform/GLView.h"

namespace {

// A window stand-in that reports when the director polls input and presents.
class ProbeView : public GLView {
public:
    // With SHOW_ALL, the smaller scale, 800/1280 = 0.625 (against 600/720 ≈ 0.833), fits the whole
    // 1280x720 design; that is why the test expects scenes of that size.
    explicit ProbeView(Log* log) : _log(log)
    {
        setFrameSizeInternal(800, 600);
        setDesignResolutionSize(1280, 720, ResolutionPolicy::SHOW_ALL);
    }
    void end() override { _log->push_back("view:end"); }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override { _log->push_back("present"); }
    // A touch begin and end at (1, 1) are dispatched during polling, so any touch listener fires
    // in the input phase, ahead of the scheduler.
    void pollEvents() override
    {
        _log->push_back("input");
        Director::getInstance()->getEventDispatcher()->dispatchTouch(EventTouch::EventCode::BEGAN, 0, Vec2(1, 1));
        Director::getInstance()->getEventDispatcher()->dispatchTouch(EventTouch::EventCode::ENDED, 0, Vec2(1, 1));
    }

private:
    Log* _log;
};

class FrameProbe : public Node {
public:
    static FrameProbe* create(Log* log)
    {
        auto* probe = new FrameProbe();
        probe->init();
        probe->autorelease();
        probe->_log = log;
        return probe;
    }
    void update(float) override { _log->push_back("update"); }
    void draw(Renderer*, const AffineTransform&, uint32_t) override { _log->push_back("draw"); }

private:
    Log* _log = nullptr;
};

TEST(DirectorFrame, InputThenSchedulerThenDrawThenPresent)
{
    Director* director = Director::getInstance();
    Log log;
    auto* view = new ProbeView(&log);
    // The director keeps its own reference, so releasing ours leaves the view owned by the
    // director alone.
    director->setOpenGLView(view);
    view->release();

    Scene* scene = Scene::create();
    EXPECT_EQ(scene->getContentSize(), Size(1280, 720)) << "scenes take the visible size";
    EXPECT_EQ(Layer::create()->getContentSize(), Size(1280, 720)) << "layers take the window's design size";
    director->runWithScene(scene);
    auto* probe = FrameProbe::create(&log);
    scene->addChild(probe);
    probe->scheduleUpdate();
    probe->schedule([&](float) { log.push_back("timer"); }, "timer");
    // The 0.04 s delay runs out in the first 0.04 s frame, so "action" is already logged in that
    // frame, just before "update".
    probe->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.04f), CallFunc::create([&] { log.push_back("action"); }), nullptr)));
    auto* listener = EventListenerTouchOneByOne::create();
    // The began handler returns false, so the touch is not claimed; it is logged just once.
    listener->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("touch");
        return false;
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, probe);

    director->mainLoop(0.04f);
    // One frame: input and touches, then actions, then updates, then timers, then drawing, then
    // presenting.
    EXPECT_EQ(log, (Log{"input", "touch", "action", "update", "timer", "draw", "present"}));

    log.clear();
    director->end();
    director->mainLoop(0.04f);
    // Only the view's `end` is logged: no input, update, draw or present happens in the ending
    // frame.
    EXPECT_EQ(log, (Log{"view:end"})) << "ending closes the window without another frame";
    EXPECT_EQ(director->getOpenGLView(), nullptr);
}

} // namespace
