#pragma once
// Screen tests on the program's own generated resources (the `resources`
// target): the search folders the program uses, and the sheets start-up loads.

#include "common/KeySettings.h"
#include "common/ResourceManager.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "shell/AppDelegate.h"
#include "tests/support/StartupArt.h"

#include <string>

namespace restest {

inline bool useBuiltResources()
{
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    const std::string root = QP_BUILT_RESOURCES;
    files->addSearchPath(root, false);
    for (const char* folder : AppDelegate::kSearchPaths) files->addSearchPath(root + "/" + folder, false);
    // An earlier test of the same program may have read the keys before these folders were searched.
    KeySettings::getInstance()->loadFromFile(KeySettings::kFileName);
    // The sheets start-up loads, the login sheet kept; a screen's own sheet
    // is loaded by the screen, as in the program.
    qptest::loadStartupAtlases(true);
    return cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName("item_frame.png") != nullptr;
}

} // namespace restest
