// The launch sequence of the application delegate, each case in a fresh
// process (the delegate opens the one window of its process): first-run
// default, window and design space, frame rate, search paths, and the window
// manager's close request going through the game's exit.

#include "TestFolders.h"
#include "common/DesignSpace.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/platform/UserDefault.h"
#include "shell/AppDelegate.h"
#include "shell/GameGlobal.h"
#include "shell/WindowPreset.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace cocos2d;

namespace {

// Ends the child process with 0 when every check held, else names the first failure.
#define CHILD_CHECK(condition)                                                                                         \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "failed: %s\n", #condition);                                                          \
            std::_Exit(1);                                                                                             \
        }                                                                                                              \
    } while (0)

// Gives the child process its own new temporary folder as APPDATA, so each launch starts from a
// folder no other case has written; storeBeforeLaunch and the delegate's writable path are both
// derived from this variable.
void useFreshUserFolder()
{
    std::string appData = qptest::makeTempFolder("launch");
    setenv("APPDATA", appData.c_str(), 1);
}

// The stored settings before the program starts.
void storeBeforeLaunch(bool guideDone, bool directClickStone)
{
    // Writes through a UserDefault that already looks in the folder the delegate will use (APPDATA
    // plus "/qingping/"), then drops that instance so the launch gets a fresh one instead of
    // reusing this one.
    FileUtils::getInstance()->setWritablePath(std::string(std::getenv("APPDATA")) + "/qingping/");
    UserDefault::getInstance()->setBoolForKey("GuideDone", guideDone);
    UserDefault::getInstance()->setBoolForKey("DirectClickStone", directClickStone);
    UserDefault::destroyInstance();
}

// The frame size the default launch must produce: preset 0 from windowSizeForPreset, given display
// 0's usable height as the full-screen client height and its usable width as the available width.
WindowSize expectedDefaultWindow()
{
    SDL_Rect usable{};
    SDL_GetDisplayUsableBounds(0, &usable);
    ScreenMetrics screen;
    screen.fullScreenClientHeight = usable.h;
    screen.availableWidth = usable.w;
    return windowSizeForPreset(0, screen);
}

// One launch scenario; when stored is false, guideDone and storedDirectClick are never written,
// and expectedDirectClick is the DirectClickStone value the launch must leave behind.
struct FirstRunCase {
    const char* name;
    bool stored; // settings stored before the launch
    bool guideDone;
    bool storedDirectClick;
    bool expectedDirectClick;
};

class FirstRunTest : public ::testing::TestWithParam<FirstRunCase> {};

// Runs in the child: launches and checks; ends the process.
[[noreturn]] void launchAndCheck(const FirstRunCase& c)
{
    useFreshUserFolder();
    if (c.stored) storeBeforeLaunch(c.guideDone, c.storedDirectClick);
    AppDelegate app;
    // Checked before any launch call, so the delegate's constructor alone must already have set
    // the writable path under APPDATA.
    CHILD_CHECK(FileUtils::getInstance()->getWritablePath() == std::string(std::getenv("APPDATA")) + "/qingping/");
    app.initGLContextAttrs();
    CHILD_CHECK(app.applicationDidFinishLaunching());

    // The default of false makes a missing key count as false; for example, the GuideDone case
    // stores false and must still read false, while NothingStored must read true.
    CHILD_CHECK(UserDefault::getInstance()->getBoolForKey("DirectClickStone", false) == c.expectedDirectClick);
    Director* director = Director::getInstance();
    auto* view = static_cast<GLViewImpl*>(director->getOpenGLView());
    CHILD_CHECK(view && !view->isHeadless());
    const WindowSize size = expectedDefaultWindow();
    CHILD_CHECK(int(view->getFrameSize().width) == size.width);
    CHILD_CHECK(int(view->getFrameSize().height) == size.height);
    // The design resolution is the design width and height scaled by uiScale, compared with a 0.01
    // tolerance for float rounding.
    CHILD_CHECK(std::fabs(view->getDesignResolutionSize().width - kDesignWidth * uiScale) < 0.01f);
    CHILD_CHECK(std::fabs(view->getDesignResolutionSize().height - designHeight * uiScale) < 0.01f);
    CHILD_CHECK(view->getResolutionPolicy() == ResolutionPolicy::SHOW_ALL);
    // An interval of 0.04 s means 25 frames per second.
    CHILD_CHECK(std::fabs(director->getAnimationInterval() - 0.04f) < 1e-6f);
    const Color4F clear = director->getClearColor();
    CHILD_CHECK(clear.r == 0 && clear.g == 0 && clear.b == 0 && clear.a == 1);
    int x = -1, y = -1;
    SDL_GetWindowPosition(view->getSDLWindow(), &x, &y);
    SDL_Rect usable{};
    SDL_GetDisplayUsableBounds(0, &usable);
    // The window must sit at the top-left corner of display 0's usable area.
    CHILD_CHECK(x == usable.x && y == usable.y);

    // The ten folders follow the resource root, in order.
    const auto paths = FileUtils::getInstance()->getSearchPaths();
    CHILD_CHECK(paths.size() >= 10);
    // Only the last ten search paths are checked, each ending in kSearchPaths[i] plus "/", in the
    // same order; for example, with 12 paths, i = 0 is compared against paths[2].
    for (size_t i = 0; i < 10; ++i) {
        const std::string tail = std::string(AppDelegate::kSearchPaths[i]) + "/";
        const std::string& path = paths[paths.size() - 10 + i];
        CHILD_CHECK(path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0);
    }

    // Right after launch, the state is Loading, the running scene is the global's current scene,
    // and a loading layer has been built.
    CHILD_CHECK(GameGlobal::getInstance()->getSceneState() == SceneState::Loading);
    CHILD_CHECK(director->getRunningScene() == GameGlobal::getInstance()->getCurrentScene());
    CHILD_CHECK(GameGlobal::getInstance()->getLoadingLayer() != nullptr);
    std::fprintf(stderr, "launched\n");
    std::_Exit(0);
}

TEST_P(FirstRunTest, LaunchSetsUpTheWindowAndTheFirstRunDefault)
{
    // With the "threadsafe" style, gtest re-runs the test binary for the child instead of forking
    // the running process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const FirstRunCase c = GetParam();
    EXPECT_EXIT(launchAndCheck(c), ::testing::ExitedWithCode(0), "launched");
}

// With nothing stored, or with the guide not done, DirectClickStone comes out true; once the guide
// is done, the stored value is kept. Each test is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(AppDelegate, FirstRunTest,
                         ::testing::Values(FirstRunCase{"NothingStored", false, false, false, true},
                                           FirstRunCase{"GuideNotDone", true, false, false, true},
                                           FirstRunCase{"GuideDone", true, true, false, false},
                                           // Left as the player set it, not written as "not GuideDone".
                                           FirstRunCase{"GuideDoneKeepsDirectClick", true, true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AppDelegateTest, WindowCloseLeavesThroughTheGamesExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // After one main-loop frame, the injected close request must end the process with code 0
    // through the game's exit; if injectCloseRequest simply returned, the child would exit with 5
    // and the test would fail.
    EXPECT_EXIT(
        {
            useFreshUserFolder();
            AppDelegate app;
            CHILD_CHECK(app.applicationDidFinishLaunching());
            Director::getInstance()->mainLoop(0.04f);
            std::fprintf(stderr, "launched\n");
            static_cast<GLViewImpl*>(Director::getInstance()->getOpenGLView())->injectCloseRequest();
            std::_Exit(5); // the close request must not simply return
        },
        ::testing::ExitedWithCode(0), "launched");
}

} // namespace
