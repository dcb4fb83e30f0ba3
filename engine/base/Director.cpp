/*
 * Runs the engine's frame loop and keeps the scene stack, putting every scene change off until the
 * next frame. The director owns the scheduler, action manager and event dispatcher, and registers
 * the action manager with the scheduler at system priority. replaceScene, pushScene and popScene
 * only set _nextScene and _sendCleanupToScene; mainLoop applies them through setNextScene after
 * the scheduler update. end only sets a flag, and the next frame turns it into purge.
 * _runningScene and _nextScene each hold a reference of their own.
 */
#include "engine/base/Director.h"

#include "engine/2d/Scene.h"
#include "engine/2d/TransitionScene.h"
#include "engine/2d/actions/ActionManager.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"

namespace cocos2d {

Director* Director::getInstance()
{
    // Never destroyed: nodes released during static destruction still reach it.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
{
    _scheduler = new Scheduler();
    _actionManager = new ActionManager();
    _eventDispatcher = new EventDispatcher();
    // Actions step before any node update.
    _scheduler->scheduleUpdate(_actionManager, Scheduler::PRIORITY_SYSTEM, false);
}

Director::~Director()
{
    CC_SAFE_RELEASE(_runningScene);
    CC_SAFE_RELEASE(_nextScene);
    _scenesStack.clear();
    CC_SAFE_RELEASE(_openGLView);
    CC_SAFE_RELEASE(_eventDispatcher);
    CC_SAFE_RELEASE(_actionManager);
    CC_SAFE_RELEASE(_scheduler);
}

void Director::runWithScene(Scene* scene)
{
    if (!scene) return;
    // Once a scene is running or waiting, a further call acts as replaceScene.
    if (_runningScene || _nextScene) {
        replaceScene(scene);
        return;
    }
    // Clears a pending end, so a new run is not purged on its first frame.
    _purgeRequested = false;
    _scenesStack.pushBack(scene);
    scene->retain();
    _runningScene = scene;
    _eventDispatcher->markSceneGraphDirty();
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene)
{
    if (!scene) return;
    if (!_runningScene && !_nextScene) {
        runWithScene(scene);
        return;
    }
    _sendCleanupToScene = true;
    // Replacing swaps the top of the stack, or pushes when the stack is empty.
    if (_scenesStack.empty()) {
        _scenesStack.pushBack(scene);
    } else {
        _scenesStack.replace(_scenesStack.size() - 1, scene);
    }
    scene->retain();
    // A scene still waiting from an earlier call in the same frame is released and never entered.
    CC_SAFE_RELEASE(_nextScene);
    _nextScene = scene;
}

void Director::pushScene(Scene* scene)
{
    if (!scene) return;
    if (!_runningScene && !_nextScene) {
        runWithScene(scene);
        return;
    }
    // A push sets no cleanup, so the covered scene exits without being cleaned up.
    _sendCleanupToScene = false;
    _scenesStack.pushBack(scene);
    scene->retain();
    CC_SAFE_RELEASE(_nextScene);
    _nextScene = scene;
}

void Director::popScene()
{
    if (_scenesStack.empty()) return;
    _scenesStack.popBack();
    // Popping the last scene ends the director instead of switching scenes.
    if (_scenesStack.empty()) {
        end();
        return;
    }
    _sendCleanupToScene = true;
    Scene* below = _scenesStack.back();
    // The scene below gets a reference of its own for _nextScene, and the popped scene is cleaned
    // up when the switch happens.
    below->retain();
    CC_SAFE_RELEASE(_nextScene);
    _nextScene = below;
}

void Director::end()
{
    _purgeRequested = true;
}

void Director::setNextScene()
{
    Scene* next = _nextScene; // its reference moves to _runningScene
    _nextScene = nullptr;
    auto* runningTransition = dynamic_cast<TransitionScene*>(_runningScene);
    const bool nextIsTransition = dynamic_cast<TransitionScene*>(next) != nullptr;
    // A transition's own new scene entered when the transition started.
    const bool nextAlreadyEntered = runningTransition && runningTransition->getInScene() == next;
    if (_runningScene) {
        Scene* old = _runningScene;
        _runningScene = nullptr;
        // A transition takes the old scene over and lets it exit at its end.
        if (!nextIsTransition) {
            old->onExitTransitionDidStart();
            old->onExit();
            if (_sendCleanupToScene) old->cleanup();
        }
        old->release();
    }
    _runningScene = next;
    _eventDispatcher->markSceneGraphDirty();
    // Entering is skipped when a transition hands over a scene it has already entered.
    if (next && !nextAlreadyEntered) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

// Tears down in order: the running scene exits, is cleaned up and released; the waiting scene and
// the stack are dropped; timers, actions and listeners are removed; the pool is drained; then the
// window ends. Resetting _hasLastTime makes the next timed frame use the animation interval.
void Director::purge()
{
    _purgeRequested = false;
    if (_runningScene) {
        Scene* old = _runningScene;
        _runningScene = nullptr;
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        old->release();
    }
    CC_SAFE_RELEASE_NULL(_nextScene);
    _scenesStack.clear();
    _scheduler->unscheduleAll();
    _actionManager->removeAllActions();
    _eventDispatcher->removeAllEventListeners();
    PoolManager::getInstance()->drain();
    if (_openGLView) {
        GLView* view = _openGLView;
        _openGLView = nullptr;
        view->end();
        view->release();
    }
    _hasLastTime = false;
}

void Director::setOpenGLView(GLView* view)
{
    if (view == _openGLView) return;
    CC_SAFE_RETAIN(view);
    CC_SAFE_RELEASE(_openGLView);
    _openGLView = view;
}

Renderer* Director::getRenderer() const
{
    // Without a window this returns null, and the size and origin getters below return zero.
    return _openGLView ? _openGLView->getRenderer() : nullptr;
}

Size Director::getWinSize() const
{
    return _openGLView ? _openGLView->getDesignResolutionSize() : Size::ZERO;
}

Size Director::getVisibleSize() const
{
    return _openGLView ? _openGLView->getVisibleSize() : Size::ZERO;
}

Vec2 Director::getVisibleOrigin() const
{
    return _openGLView ? _openGLView->getVisibleOrigin() : Vec2::ZERO;
}

TextureCache* Director::getTextureCache() const
{
    return TextureCache::getInstance();
}

void Director::drawScene()
{
    if (!_openGLView) return;
    Renderer* renderer = _openGLView->getRenderer();
    if (renderer) {
        renderer->beginFrame(Color4B(_clearColor));
        if (_runningScene) _runningScene->visit(renderer, AffineTransform::IDENTITY, 0);
        renderer->endFrame();
    }
    // Buffers are presented even when there is no renderer.
    _openGLView->swapBuffers();
}

void Director::mainLoop(float dt)
{
    // A requested end is carried out at the start of a frame, and that frame does nothing else.
    if (_purgeRequested) {
        purge();
        return;
    }
    _deltaTime = dt;
    // Input may end the director or switch scenes; both wait for their turn below.
    if (_openGLView) _openGLView->pollEvents();
    if (!_paused) _scheduler->update(dt);
    // The switch comes after updates and before drawing, so the new scene is drawn in this same
    // frame.
    if (_nextScene) setNextScene();
    drawScene();
    ++_totalFrames;
    // Objects autoreleased during the frame are released at its end.
    PoolManager::getInstance()->drain();
}

void Director::mainLoop()
{
    auto now = std::chrono::steady_clock::now();
    float dt = _animationInterval;
    // The first frame, with no earlier time, uses the animation interval; a negative gap is
    // clamped to zero.
    if (_hasLastTime) dt = std::max(0.f, std::chrono::duration<float>(now - _lastTime).count());
    _lastTime = now;
    _hasLastTime = true;
    mainLoop(dt);
}

} // namespace cocos2d
