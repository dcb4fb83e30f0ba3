#include "engine/2d/TransitionScene.h"

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"

namespace cocos2d {

TransitionScene* TransitionScene::create(float duration, Scene* scene)
{
    auto* transition = new (std::nothrow) TransitionScene();
    if (transition && transition->initWithDuration(duration, scene)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

bool TransitionScene::initWithDuration(float duration, Scene* scene)
{
    if (!scene || !Scene::init()) return false;
    Director* director = Director::getInstance();
    Scene* running = director->getRunningScene();
    if (running == scene) return false;
    _duration = duration > 0 ? duration : 0;
    _inScene = scene;
    _inScene->retain();
    // With nothing running the transition starts from an empty scene.
    _outScene = running ? running : Scene::create();
    if (!_outScene) return false;
    _outScene->retain();
    return true;
}

TransitionScene::~TransitionScene()
{
    CC_SAFE_RELEASE(_inScene);
    CC_SAFE_RELEASE(_outScene);
}

void TransitionScene::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags)
{
    // Only the visible one of the two shows.
    if (_outScene) _outScene->visit(renderer, transform, flags);
    if (_inScene) _inScene->visit(renderer, transform, flags);
}

void TransitionScene::onEnter()
{
    Scene::onEnter();
    Director* director = Director::getInstance();
    // Replaced (not pushed) scenes are cleaned up when the transition ends.
    _cleanupOutScene = director->isSendCleanupToScene();
    director->getEventDispatcher()->setEnabled(false);
    _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
}

void TransitionScene::onExit()
{
    Scene::onExit();
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    _outScene->onExit();
    if (_finished) {
        _inScene->onEnterTransitionDidFinish();
    } else {
        // Replaced before the end: the new scene never runs, so it leaves too.
        _inScene->onExit();
    }
}

void TransitionScene::cleanup()
{
    Scene::cleanup();
    if (_cleanupOutScene) _outScene->cleanup();
    if (!_finished) _inScene->cleanup();
}

void TransitionScene::hideOutShowIn()
{
    _inScene->setVisible(true);
    _outScene->setVisible(false);
}

void TransitionScene::finish()
{
    if (_finished) return;
    _finished = true;
    _inScene->setVisible(true);
    _inScene->setPosition(0, 0);
    _inScene->setScale(1.0f);
    _inScene->setRotation(0.0f);
    // The old scene may be shown again later (kept by its owner).
    _outScene->setVisible(true);
    _outScene->setPosition(0, 0);
    _outScene->setScale(1.0f);
    _outScene->setRotation(0.0f);
    Director::getInstance()->replaceScene(_inScene);
}

} // namespace cocos2d
