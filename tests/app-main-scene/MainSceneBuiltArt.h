#pragma once
// The program's generated art (build/app/resources) for a main-scene test,
// and the resource folders as they were once the test is done; and what a
// logon through the real login form needs.

#include "common/KeySettings.h"
#include "common/ResourceManager.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "screens/login/LoginManager.h"
#include "shell/AppDelegate.h"
#include "tests/support/Settle.h"
#include "tests/support/StartupArt.h"

#include <fstream>
#include <string>
#include <vector>

class MainSceneBuiltArt {
public:
    // With `dropStandIns` the main scene's stand-in pictures go first: a loaded
    // name is never replaced, so the popups' buttons and frames would keep
    // drawing as plain boxes.
    // With `asStartUp` only the sheets start-up loads (the screens load their
    // own as they are built), else every sheet.
    bool load(bool dropStandIns, bool asStartUp = false)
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
        if (asStartUp) {
            qptest::loadStartupAtlases(true);
            return true;
        }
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

// The word filter loaded, a machine identity, stones placed with one click and
// a server configuration naming 127.0.0.1: the login form can log on.
inline bool prepareFormLogon()
{
    ResourceManager::getInstance()->loadWordFilter();
    if (!qptest::settle([] { return ResourceManager::getInstance()->isLoaded(); })) return false;
    cocos2d::UserDefault::getInstance()->setStringForKey("MachineID", "00112233445566778899AABBCCDDEEFF");
    cocos2d::UserDefault::getInstance()->setBoolForKey("DirectClickStone", true);
    std::ofstream(LoginManager::configPath())
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
           "<key>server_1</key><dict><key>logon_address</key><string>127.0.0.1</string>"
           "<key>status</key><string>normal</string><key>time_to_serving</key><string>"
           "</string></dict>\n<key>version</key><dict><key>product_version</key>"
           "<string>7</string></dict>\n</dict>\n</plist>\n";
    return true;
}
