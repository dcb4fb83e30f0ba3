#pragma once
// The program's application delegate: opens the window and shows the first scene.

#include "engine/platform/Application.h"

class AppDelegate : public cocos2d::Application {
public:
    bool applicationDidFinishLaunching() override;
};
