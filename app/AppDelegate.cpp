/*
 * Starts the program: opens a 1280x720 window, hands it to the director, fixes the design size and
 * a 25-per-second frame interval, and runs a first scene holding only one window-sized coloured
 * layer.
 */
#include "app/AppDelegate.h"

#include "engine/2d/LayerColor.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/platform/GLViewImpl.h"

using namespace cocos2d;

namespace {
constexpr float kWindowWidth = 1280;
constexpr float kWindowHeight = 720;
} // namespace

bool AppDelegate::applicationDidFinishLaunching()
{
    Director* director = Director::getInstance();
    GLViewImpl* view = GLViewImpl::createWithRect("青枰弈苑 ", Rect(0, 0, kWindowWidth, kWindowHeight), 1.0f, false);
    if (!view) return false;
    director->setOpenGLView(view);
    // SHOW_ALL keeps the 1280x720 design coordinates and scales them to fit the window without
    // stretching them.
    view->setDesignResolutionSize(kWindowWidth, kWindowHeight, ResolutionPolicy::SHOW_ALL);
    director->setAnimationInterval(1.0f / 25);
    director->setClearColor(Color4F(0, 0, 0, 1));

    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(214, 178, 122, 255), kWindowWidth, kWindowHeight));
    director->runWithScene(scene);
    return true;
}
