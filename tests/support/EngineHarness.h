#pragma once
// Starts the engine without a window (SDL dummy drivers, a software renderer
// on a 1280x720 surface by default), steps frames at 25 fps, injects input
// through the window's real event translation, reads pixels and writes PNG
// screenshots to $QP_SCREENSHOT_DIR. Destroying it tears the engine down so
// the next test starts clean, and fails the test when the screen asked for a
// picture that no loaded sheet held while the shipped sheets were loaded.

#include "engine/base/Types.h"
#include "tests/support/AnswerWait.h"
#include "tests/support/MissingFrames.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace cocos2d {
class Director;
class GLViewImpl;
class Node;
class Scene;
} // namespace cocos2d

namespace qptest {

class EngineHarness {
public:
    // design size 0 = the window size. SHOW_ALL letterboxing.
    explicit EngineHarness(int windowWidth = 1280, int windowHeight = 720, float designWidth = 0,
                           float designHeight = 0);
    ~EngineHarness();
    EngineHarness(const EngineHarness&) = delete;
    EngineHarness& operator=(const EngineHarness&) = delete;

    cocos2d::GLViewImpl* view() const { return _view; }
    cocos2d::Director* director() const;

    // runWithScene (first time) or replaceScene, then one frame so it is on screen.
    void show(cocos2d::Scene* scene);
    // n frames of dt seconds each (Director::mainLoop(dt)).
    void step(int frames = 1, float dt = 0.04f);

    // Design point (origin bottom-left) -> window pixel (origin top-left).
    cocos2d::Vec2 designToWindow(const cocos2d::Vec2& design) const;

    // Left button = touch, at window pixels. A press (and a click) first
    // waits until the screen takes it (TouchReady.h): no frame when it does.
    void pressAtWindow(int x, int y, const WaitSite& site = {});
    void moveToWindow(int x, int y);
    void releaseAtWindow(int x, int y);
    void clickAtWindow(int x, int y, const WaitSite& site = {});
    // The same at design coordinates.
    void press(const cocos2d::Vec2& design, const WaitSite& site = {});
    void moveTo(const cocos2d::Vec2& design);
    void release(const cocos2d::Vec2& design);
    void click(const cocos2d::Vec2& design, const WaitSite& site = {});
    // A click meant for `target` (at its centre, or at a design point): it
    // waits, besides, until a press there would reach the target, so that no
    // panel still closing or popup over it takes the click.
    void clickOn(cocos2d::Node* target, const WaitSite& site = {});
    void clickOn(cocos2d::Node* target, const cocos2d::Vec2& design, const WaitSite& site = {});
    // A click at the node's centre that waits only for the scene, for a node
    // something covers on purpose: the cover is to take it.
    void clickCovered(cocos2d::Node* node, const WaitSite& site = {});
    // Right button press and release.
    void rightClick(const cocos2d::Vec2& design, const WaitSite& site = {});
    // SDL convention: positive = away from the user (the engine reports it negative).
    void wheel(float dy);
    // SDL key code (SDLK_ESCAPE ...): press then release.
    void tapKey(int sdlKey);
    void keyDown(int sdlKey);
    // The key-down a held key sends again.
    void keyRepeat(int sdlKey);
    void keyUp(int sdlKey);
    void typeText(const std::string& utf8);
    void requestClose();
    // The window resized by the window manager to width x height pixels.
    void resizeWindow(int width, int height);

    cocos2d::Color4B pixelAtWindow(int x, int y) const;
    cocos2d::Color4B pixelAt(const cocos2d::Vec2& design) const;
    // Writes <QP_SCREENSHOT_DIR or ./screenshots>/<name>.png; returns the path ("" on failure).
    std::string screenshot(const std::string& name) const;

private:
    void pressNow(const cocos2d::Vec2& design);
    cocos2d::GLViewImpl* _view = nullptr; // retained
    // A picture missed while the shipped sheets are loaded fails the test.
    MissingFrameCheck _framesWithSheets{true};
};

// gtest fixture owning one harness per test.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { engine = std::make_unique<EngineHarness>(); }
    void TearDown() override { engine.reset(); }
    std::unique_ptr<EngineHarness> engine;
};

// Colour channels within tolerance.
::testing::AssertionResult colorNear(const cocos2d::Color4B& actual, const cocos2d::Color4B& expected,
                                     int tolerance = 3);

} // namespace qptest
