#pragma once
// Owns the frame loop, the running scene and the engine services (scheduler,
// action manager, event dispatcher). One frame: input -> scheduler update
// (UI-thread tasks, actions, updates, timers) -> scene switch -> clear + draw ->
// present -> autorelease pool drain. Works without a window (no input, no drawing).

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Vector.h"

#include <chrono>

namespace cocos2d {

class ActionManager;
class EventDispatcher;
class GLView;
class Node;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

class Director : public Ref {
public:
    static Director* getInstance();

    // Enters the first scene at once.
    void runWithScene(Scene* scene);
    // Switches at the next frame, between the scheduler update and drawing. The
    // old scene exits, is cleaned up and released.
    void replaceScene(Scene* scene);
    // Suspends the running scene (exit, no cleanup) and shows another.
    void pushScene(Scene* scene);
    // Back to the scene below; with none left the director ends.
    void popScene();
    Scene* getRunningScene() const { return _runningScene; }
    // The scene the next frame switches to; null when none is waiting.
    Scene* getNextScene() const { return _nextScene; }

    // Ends at the next frame: scenes exit and are released, the window closes.
    void end();
    bool isEnding() const { return _purgeRequested; }
    // True when the scene being replaced is to be cleaned up (replace, not push).
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }

    // One frame of dt seconds (tests drive the loop with this).
    void mainLoop(float dt);
    // One frame timed by the clock (the application's loop).
    void mainLoop();

    void setAnimationInterval(float interval) { _animationInterval = interval; }
    float getAnimationInterval() const { return _animationInterval; }
    unsigned int getTotalFrames() const { return _totalFrames; }
    float getDeltaTime() const { return _deltaTime; }

    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return _openGLView; }
    Renderer* getRenderer() const;

    // Design resolution; zero without a window.
    Size getWinSize() const;
    Size getWinSizeInPixels() const { return getWinSize(); }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    void setClearColor(const Color4F& color) { _clearColor = color; }
    const Color4F& getClearColor() const { return _clearColor; }

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    TextureCache* getTextureCache() const;

    // Timers and actions stand still while paused; drawing goes on.
    void pause() { _paused = true; }
    void resume() { _paused = false; }
    bool isPaused() const { return _paused; }

    // Design-space points are already the engine's GL coordinates.
    Vec2 convertToGL(const Vec2& point) const { return point; }
    Vec2 convertToUI(const Vec2& point) const { return point; }

private:
    Director();
    ~Director() override;

    void setNextScene();
    void purge();
    void drawScene();

    Scene* _runningScene = nullptr; // retained
    Scene* _nextScene = nullptr; // retained
    bool _sendCleanupToScene = false;
    Vector<Scene*> _scenesStack;

    GLView* _openGLView = nullptr;
    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;

    float _animationInterval = 1.f / 25;
    float _deltaTime = 0;
    unsigned int _totalFrames = 0;
    Color4F _clearColor{0, 0, 0, 1};
    bool _purgeRequested = false;
    bool _paused = false;
    bool _hasLastTime = false;
    std::chrono::steady_clock::time_point _lastTime;
};

} // namespace cocos2d
