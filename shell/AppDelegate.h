#pragma once
// The program's application delegate: sets the user data folder as the
// engine's writable path, then on launch refuses a second copy, opens the one
// fixed-size window, sets up the design space and starts the scene flow.

#include "engine/platform/Application.h"
#include "shell/WindowPreset.h"

#include <string>

class AppDelegate : public cocos2d::Application {
public:
    // "青枰弈苑 " with its trailing blank.
    static const char16_t kWindowTitle[];
    static constexpr const char* kLockFileName = "instance.lock";
    // A second copy ends with it, so that a script can tell it from a clean run.
    static constexpr int kSecondCopyStatus = 3;

    AppDelegate();
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void initGLContextAttrs() override;

    // The ten resource folders, in lookup order.
    static const char* const kSearchPaths[10];

private:
    // False when no lock can be held (said on standard error); a second copy ends inside.
    static bool takeSingleInstanceLock();
    static bool openWindow();
    static void applyFirstRunDefaults();
    static void routeCloseToGameExit();
    static void placeWindowAtOrigin();
};
