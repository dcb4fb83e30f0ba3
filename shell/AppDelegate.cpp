#include "shell/AppDelegate.h"

#include "common/DesignSpace.h"
#include "common/PathHelpers.h"
#include "common/TextHelpers.h"
#include "common/UserDataFolder.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/platform/UserDefault.h"
#include "engine/platform/WindowName.h"
#include "shell/GameGlobal.h"
#include "shell/QuitRequest.h"
#include "shell/SingleInstanceLock.h"

#include <SDL.h>

#include <cstdio>

using namespace cocos2d;

const char16_t AppDelegate::kWindowTitle[] = u"青枰弈苑 ";

const char* const AppDelegate::kSearchPaths[10] = {"imagesets",    "config",    "fonts", "manual",
                                                   "puzzle",       "tutorial",  "sound", "ui/expression",
                                                   "ui/animation", "ui/effects"};

namespace {

constexpr float kFrameInterval = 0.04f; // 25 frames per second

// Held for the life of the process; the system drops it when the process ends.
SingleInstanceLock& instanceLock()
{
    static SingleInstanceLock lock;
    return lock;
}

struct UsableArea {
    SDL_Rect bounds{0, 0, 0, 0};
    bool known = false;
};

UsableArea usableArea()
{
    UsableArea area;
    if (SDL_GetDisplayUsableBounds(0, &area.bounds) == 0 && area.bounds.w > 0 && area.bounds.h > 0) {
        area.known = true;
    } else if (SDL_GetDisplayBounds(0, &area.bounds) == 0 && area.bounds.w > 0 && area.bounds.h > 0) {
        area.known = true;
    }
    return area;
}

} // namespace

AppDelegate::AppDelegate()
{
    const UserDataFolder folder = prepareUserDataFolder(UserDataEnvironment::current());
    if (folder.path.empty()) {
        // No writable path (not even the engine's default): the launch ends before anything is written.
        std::fprintf(stderr, "qingping: cannot start: %s.\n", folder.problem.c_str());
        FileUtils::getInstance()->setWritablePath("");
        return;
    }
    std::string why;
    if (!canWriteFolder(folder.path, &why)) {
        std::fprintf(stderr,
                     "qingping: cannot write the user folder %s (%s): settings, remembered accounts and downloads "
                     "are not kept; the packaged files are read where they are.\n",
                     folder.path.c_str(), why.c_str());
    }
    // Before anything opens the user-default store, so it lives in the user data folder.
    FileUtils::getInstance()->setWritablePath(folder.path);
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::initGLContextAttrs()
{
    GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    GLView::setGLContextAttrs(attrs);
}

bool AppDelegate::takeSingleInstanceLock()
{
    const std::string path = getUserDataPath() + kLockFileName;
    std::string why;
    switch (instanceLock().acquire(path, &why)) {
    case SingleInstanceLock::Result::Taken:
    case SingleInstanceLock::Result::NotNeeded: return true;
    case SingleInstanceLock::Result::HeldElsewhere:
        // Another copy runs: say so, bring its window forward and end at once.
        std::fprintf(stderr, "qingping: another copy is already running (it holds %s); this one ends.\n",
                     instanceLock().target().c_str());
        raiseWindowNamed(toUtf8String(kWindowTitle));
        GameGlobal::exitGame(kSecondCopyStatus);
        return false;
    case SingleInstanceLock::Result::Unavailable: break;
    }
    std::fprintf(stderr,
                 "qingping: cannot start: the single-copy lock %s cannot be opened (%s); remove what stands in its "
                 "place.\n",
                 path.c_str(), why.c_str());
    return false;
}

bool AppDelegate::openWindow()
{
    Director* director = Director::getInstance();
    if (director->getOpenGLView()) return true;
    GLViewImpl::initSDL();
    UsableArea area = usableArea();
    ScreenMetrics screen;
    // The usable area already leaves out panels; the window manager puts its
    // frame around the client area.
    screen.fullScreenClientHeight = area.known ? area.bounds.h : 720;
    screen.captionHeight = 0;
    screen.availableWidth = area.known ? area.bounds.w : 1280;
    const int preset = UserDefault::getInstance()->getIntegerForKey("WindowSizeType", 0);
    const WindowSize size = windowSizeForPreset(preset, screen);
    GLViewImpl* view = GLViewImpl::createWithRect(toUtf8String(kWindowTitle),
                                                  Rect(0, 0, float(size.width), float(size.height)), 1.0f, false);
    if (!view) return false;
    director->setOpenGLView(view);
    return true;
}

void AppDelegate::routeCloseToGameExit()
{
    // The window manager's close button goes the way of the game's own exit.
    if (GLView* view = Director::getInstance()->getOpenGLView()) view->setCloseHandler(requestQuit);
}

void AppDelegate::placeWindowAtOrigin()
{
    auto* view = dynamic_cast<GLViewImpl*>(Director::getInstance()->getOpenGLView());
    if (!view) return;
    UsableArea area = usableArea();
    view->setWindowPosition(area.known ? area.bounds.x : 0, area.known ? area.bounds.y : 0);
}

void AppDelegate::applyFirstRunDefaults()
{
    UserDefault* settings = UserDefault::getInstance();
    // A new player places stones with a single click until the guide is done.
    if (!settings->getBoolForKey("GuideDone", false)) settings->setBoolForKey("DirectClickStone", true);
}

bool AppDelegate::applicationDidFinishLaunching()
{
    FileUtils* files = FileUtils::getInstance();
    if (files->getWritablePath().empty()) return false; // no user data folder: said why at construction
    for (const char* path : kSearchPaths) files->addSearchPath(path, false);

    // Before anything is created: a second copy ends here.
    if (!takeSingleInstanceLock()) return false;

    if (!openWindow()) return false;
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    const Size frame = view->getFrameSize();
    applyDesignSpace(frame.width, frame.height);
    view->setDesignResolutionSize(float(kDesignWidth) * uiScale, float(designHeight) * uiScale,
                                  ResolutionPolicy::SHOW_ALL);
    director->setAnimationInterval(kFrameInterval);
    director->setClearColor(Color4F(0, 0, 0, 1));
    applyFirstRunDefaults();
    routeCloseToGameExit();
    placeWindowAtOrigin();

    GameGlobal::getInstance()->switchScene(SceneState::Loading);
    return true;
}
