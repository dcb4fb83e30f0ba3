#pragma once
// The program's generated art (build/app/resources) loaded as start-up loads
// it: the common and login sheets, the game sheet, then the loading screen's
// steps. A screen that loads a sheet of its own does so itself, as it does in
// the program; nothing else is loaded, so a picture the program would miss is
// missed here too.

#include "common/KeySettings.h"
#include "common/ResourceManager.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/MissingFrames.h"

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <string>

namespace qptest {

// The resource folders the program searches, under root.
inline const char* const kShippedArtFolders[] = {"imagesets", "config", "fonts"};

// The sheets alone, the resource folders already searched. With `loginShown`
// false the login sheet is dropped again, as it is once the game scene shows.
inline void loadStartupAtlases(bool loginShown = false)
{
    ResourceManager* resources = ResourceManager::getInstance();
    for (const char* atlas : {"common", "login", "game"})
        for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set)
            if (std::string(ResourceManager::getAtlasName(set)) == atlas) resources->loadAtlas(set);
    for (int frame = 0; !resources->loadNextStep(frame); frame += 10) {}
    if (!loginShown)
        for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set)
            if (std::string(ResourceManager::getAtlasName(set)) == "login") resources->unloadAtlas(set);
}

// The folders, the keys and the sheets. False when the build has no generated art.
inline bool loadStartupArt(const std::string& root, bool loginShown = false)
{
    if (!std::ifstream(root + "/imagesets/common.plist")) return false;
    auto* files = cocos2d::FileUtils::getInstance();
    files->setDefaultResourceRootPath(root + "/");
    for (const char* path : kShippedArtFolders) files->addSearchPath(path);
    KeySettings::getInstance()->loadFromFile(KeySettings::kFileName);
    loadStartupAtlases(loginShown);
    return true;
}

// Every sheet unloaded again, for the next test of the same program.
inline void unloadAllArt()
{
    for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set) ResourceManager::getInstance()->unloadAtlas(set);
}

// For a test that draws with pictures painted on the spot: the frames it
// asked for and never painted must be in the shipped sheets that start-up
// and the screen itself (`ownSheets`) load, or the program misses them too.
// Loads those sheets at the end of the test.
inline void expectShippedFrames(MissingFrameCheck& check, const std::string& root,
                                std::initializer_list<const char*> ownSheets)
{
    const std::vector<std::string> names = check.take();
    if (names.empty() || !loadStartupArt(root)) return;
    ResourceManager* resources = ResourceManager::getInstance();
    for (const char* sheet : ownSheets)
        for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set)
            if (std::string(ResourceManager::getAtlasName(set)) == sheet) resources->loadAtlas(set);
    std::string missing;
    for (const std::string& name : names)
        if (!cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) missing += " " + name;
    if (!missing.empty()) ADD_FAILURE() << "sprite frames not found, nor in the shipped sheets:" << missing;
}

} // namespace qptest
