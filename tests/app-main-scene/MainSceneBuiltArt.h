#pragma once
// The program's generated art (build/app/resources) for a main-scene test,
// and the resource folders as they were once the test is done.

#include "common/KeySettings.h"
#include "common/ResourceManager.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "shell/AppDelegate.h"

#include <fstream>
#include <string>
#include <vector>

class MainSceneBuiltArt {
public:
    // With `dropStandIns` the main scene's stand-in pictures go first: a loaded
    // name is never replaced, so the popups' buttons and frames would keep
    // drawing as plain boxes.
    bool load(bool dropStandIns)
    {
        const std::string root = std::string(QP_BUILT_RESOURCES) + "/";
        if (!std::ifstream(root + "imagesets/common.plist")) return false;
        auto* files = cocos2d::FileUtils::getInstance();
        _oldRoot = files->getDefaultResourceRootPath();
        _oldSearchPaths = files->getSearchPaths();
        files->setDefaultResourceRootPath(root);
        for (const char* path : AppDelegate::kSearchPaths) files->addSearchPath(path);
        KeySettings::getInstance()->loadFromFile("keys.ini");
        if (dropStandIns) cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set)
            ResourceManager::getInstance()->loadAtlas(set);
        return true;
    }
    void unload()
    {
        for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set)
            ResourceManager::getInstance()->unloadAtlas(set);
        auto* files = cocos2d::FileUtils::getInstance();
        files->setDefaultResourceRootPath(_oldRoot);
        files->setSearchPaths(_oldSearchPaths);
    }

private:
    std::string _oldRoot;
    std::vector<std::string> _oldSearchPaths;
};
