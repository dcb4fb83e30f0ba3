/*
 * Runs the engine headless for tests and drives it the way a user would. The constructor picks
 * SDL's dummy drivers, creates a headless view sized to the window, sets a SHOW_ALL design
 * resolution on it and gives it to the director at 25 frames a second. Input calls turn design
 * points into window pixels through the view's renderer, flooring them, and hand them to the
 * view's injection calls; presses and clicks first wait until the screen would take the touch. The
 * destructor ends the director, drains the autorelease pool, checks the missed-frame record, then
 * destroys the singletons and releases the view.
 */
#include "tests/support/EngineHarness.h"

#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "engine/base/Ref.h"
#include "engine/base/ZipUtils.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "tests/support/TouchReady.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <sys/stat.h>

namespace qptest {

using namespace cocos2d;

namespace {

// Creates each prefix that ends before a '/' and then the whole path, ignoring mkdir's result so
// folders that already exist pass. For "a/b" it makes "a" at i=1, then "a/b" at i=3. Starting at 1
// skips the empty prefix of an absolute path.
void makeFolders(const std::string& path)
{
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
    }
}

} // namespace

EngineHarness::EngineHarness(int windowWidth, int windowHeight, float designWidth, float designHeight)
{
    // Tests never open a window or an audio device.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // An overwrite flag of 0 keeps any driver the environment already names.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    GLViewImpl::initSDL();
    _view = GLViewImpl::createHeadless(windowWidth, windowHeight);
    // The test is marked failed and _view stays null; designToWindow, the pixel reads and
    // screenshot then fall back to their empty answers.
    if (!_view) {
        ADD_FAILURE() << "cannot create the headless view: " << SDL_GetError();
        return;
    }
    // Balanced by the release in the destructor.
    _view->retain();
    // A design size of 0 (or less) means the window's own size in pixels.
    _view->setDesignResolutionSize(designWidth > 0 ? designWidth : float(windowWidth),
                                   designHeight > 0 ? designHeight : float(windowHeight), ResolutionPolicy::SHOW_ALL);
    Director* d = Director::getInstance();
    d->setOpenGLView(_view);
    // 1/25 s matches step's default dt of 0.04 s.
    d->setAnimationInterval(1.f / 25);
}

EngineHarness::~EngineHarness()
{
    Director* d = Director::getInstance();
    // The director's end drops scenes, timers, actions and listeners and closes the view.
    d->end();
    // One pass of the loop with no time lets the requested end be carried out before the view is
    // detached.
    d->mainLoop(0);
    d->setOpenGLView(nullptr);
    // Autoreleased objects go before the missed-frame check and before the caches and file
    // utilities are destroyed.
    PoolManager::getInstance()->drain();
    _framesWithSheets.expectNone();
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    ZipUtils::resetPvrEncryptionKey();
    FileUtils::destroyInstance();
    if (_view) _view->release();
    // A second drain frees what the teardown itself autoreleased, the view included.
    PoolManager::getInstance()->drain();
}

Director* EngineHarness::director() const
{
    return Director::getInstance();
}

void EngineHarness::show(Scene* scene)
{
    Director* d = Director::getInstance();
    if (!d->getRunningScene())
        d->runWithScene(scene);
    else
        d->replaceScene(scene);
    // One frame so the new scene is what the window shows.
    step(1);
}

void EngineHarness::step(int frames, float dt)
{
    for (int i = 0; i < frames; ++i) Director::getInstance()->mainLoop(dt);
}

Vec2 EngineHarness::designToWindow(const Vec2& design) const
{
    return _view ? _view->getRenderer()->designToWindow(design) : design;
}

void EngineHarness::pressAtWindow(int x, int y, const WaitSite& site)
{
    // waitUntilTouchable works in design points, so the pixel is converted back; a null target
    // accepts any receiver.
    const Vec2 design = _view->getRenderer()->windowToDesign(Vec2(float(x), float(y)));
    waitUntilTouchable(design, nullptr, site);
    _view->injectMouseButton(SDL_BUTTON_LEFT, true, x, y);
}
void EngineHarness::moveToWindow(int x, int y)
{
    _view->injectMouseMove(x, y, true);
}
void EngineHarness::releaseAtWindow(int x, int y)
{
    _view->injectMouseButton(SDL_BUTTON_LEFT, false, x, y);
}

void EngineHarness::clickAtWindow(int x, int y, const WaitSite& site)
{
    pressAtWindow(x, y, site);
    releaseAtWindow(x, y);
}

namespace {
// Flooring rather than truncating: 100.7 gives pixel 100, and -0.3 gives -1 instead of 0.
int px(float v)
{
    return int(std::floor(v));
}
} // namespace

// Presses with no wait, for callers that have already waited in their own way.
void EngineHarness::pressNow(const Vec2& design)
{
    Vec2 w = designToWindow(design);
    _view->injectMouseButton(SDL_BUTTON_LEFT, true, px(w.x), px(w.y));
}
void EngineHarness::press(const Vec2& design, const WaitSite& site)
{
    waitUntilTouchable(design, nullptr, site);
    pressNow(design);
}
void EngineHarness::moveTo(const Vec2& design)
{
    Vec2 w = designToWindow(design);
    moveToWindow(px(w.x), px(w.y));
}
void EngineHarness::release(const Vec2& design)
{
    Vec2 w = designToWindow(design);
    releaseAtWindow(px(w.x), px(w.y));
}

void EngineHarness::click(const Vec2& design, const WaitSite& site)
{
    press(design, site);
    release(design);
}

void EngineHarness::clickOn(Node* target, const WaitSite& site)
{
    if (!target) {
        ADD_FAILURE_AT(site.file, site.line) << "a click on no node";
        return;
    }
    const Size size = target->getContentSize();
    // The centre of the content size in the node's own space, made a design point; a 200x80 node
    // gives local (100, 40).
    clickOn(target, target->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)), site);
}

void EngineHarness::clickCovered(Node* node, const WaitSite& site)
{
    if (!node) {
        ADD_FAILURE_AT(site.file, site.line) << "a click on no node";
        return;
    }
    const Size size = node->getContentSize();
    // Goes through click, so the wait ignores which node would take the press.
    click(node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)), site);
}

void EngineHarness::clickOn(Node* target, const Vec2& design, const WaitSite& site)
{
    if (!target) {
        ADD_FAILURE_AT(site.file, site.line) << "a click on no node";
        return;
    }
    // Passing the target makes the wait last until a press at this point would reach it, not just
    // any node.
    waitUntilTouchable(design, target, site);
    pressNow(design);
    release(design);
}

void EngineHarness::rightClick(const Vec2& design, const WaitSite& site)
{
    waitUntilTouchable(design, nullptr, site);
    Vec2 w = designToWindow(design);
    _view->injectMouseButton(SDL_BUTTON_RIGHT, true, px(w.x), px(w.y));
    // Press and release go in with no frame between them.
    _view->injectMouseButton(SDL_BUTTON_RIGHT, false, px(w.x), px(w.y));
}

void EngineHarness::wheel(float dy)
{
    _view->injectWheel(0, dy);
}
void EngineHarness::keyDown(int sdlKey)
{
    _view->injectKey(sdlKey, true);
}
void EngineHarness::keyRepeat(int sdlKey)
{
    _view->injectKey(sdlKey, true, true);
}
void EngineHarness::keyUp(int sdlKey)
{
    _view->injectKey(sdlKey, false);
}

void EngineHarness::tapKey(int sdlKey)
{
    keyDown(sdlKey);
    keyUp(sdlKey);
}

void EngineHarness::typeText(const std::string& utf8)
{
    _view->injectTextInput(utf8);
}
void EngineHarness::requestClose()
{
    _view->injectCloseRequest();
}

void EngineHarness::resizeWindow(int width, int height)
{
    _view->injectResize(width, height);
}

Color4B EngineHarness::pixelAtWindow(int x, int y) const
{
    return _view ? _view->readPixel(x, y) : Color4B();
}

Color4B EngineHarness::pixelAt(const Vec2& design) const
{
    Vec2 w = designToWindow(design);
    return pixelAtWindow(px(w.x), px(w.y));
}

std::string EngineHarness::screenshot(const std::string& name) const
{
    const char* dir = std::getenv("QP_SCREENSHOT_DIR");
    // An empty QP_SCREENSHOT_DIR counts as unset.
    std::string folder = dir && *dir ? dir : "screenshots";
    makeFolders(folder);
    std::string path = folder + "/" + name + ".png";
    return _view && _view->saveScreenshot(path) ? path : std::string();
}

::testing::AssertionResult colorNear(const Color4B& actual, const Color4B& expected, int tolerance)
{
    // Every channel, alpha included, must be within tolerance on its own: actual red 250 against
    // 255 with tolerance 3 differs by 5 and fails.
    auto diff = [](int a, int b) { return std::abs(a - b); };
    if (diff(actual.r, expected.r) <= tolerance && diff(actual.g, expected.g) <= tolerance &&
        diff(actual.b, expected.b) <= tolerance && diff(actual.a, expected.a) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "colour (" << int(actual.r) << ',' << int(actual.g) << ',' << int(actual.b)
                                         << ',' << int(actual.a) << ") is not near (" << int(expected.r) << ','
                                         << int(expected.g) << ',' << int(expected.b) << ',' << int(expected.a) << ")";
}

} // namespace qptest
