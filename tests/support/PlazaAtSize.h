#pragma once
// The plaza as the main scene holds it: in the content node scaled to a
// window of the test's size (1280 x 720 or 1600 x 900), on the built
// resources, with the player's user folder in a scratch folder of its own.

#include "tests/support/EngineHarness.h"
#include "tests/support/ScratchFolder.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "common/ResourceManager.h"
#include "engine/2d/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "screens/plaza/PlazaLayer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace qptest {

class PlazaAtSize : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    explicit PlazaAtSize(const char* folderName) : folder(folderName) {}

    // A returning player's plaza (the guide does not open by itself) or a
    // new player's, with the atlases named loaded before it.
    void buildPlaza(bool returningPlayer, std::initializer_list<const char*> atlases = {})
    {
        const auto [width, height] = GetParam();
        engine = std::make_unique<EngineHarness>(width, height);
        applyDesignSpace(float(width), float(height));
        ASSERT_TRUE(restest::useBuiltResources());
        for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set) {
            const std::string name = ResourceManager::getAtlasName(set);
            for (const char* wanted : atlases)
                if (name == wanted) ResourceManager::getInstance()->loadAtlas(set);
        }
        ASSERT_TRUE(folder.ok());
        cocos2d::FileUtils::getInstance()->setWritablePath(folder.path() + "/");
        cocos2d::UserDefault::destroyInstance();
        if (returningPlayer) cocos2d::UserDefault::getInstance()->setBoolForKey("GuideDone", true);
        previousUser = CGlobalUserInfo::instance;
        CGlobalUserInfo::instance = &user;
        user.user().userId = 77;
        scene = cocos2d::Scene::create();
        engine->show(scene);
        cocos2d::Node* content = cocos2d::Node::create();
        content->setScale(uiScale);
        scene->addChild(content);
        plaza = PlazaLayer::create();
        ASSERT_NE(plaza, nullptr);
        content->addChild(plaza);
        plaza->show(true);
    }
    void TearDown() override
    {
        engine.reset();
        if (previousUser || CGlobalUserInfo::instance == &user) CGlobalUserInfo::instance = previousUser;
        applyDesignSpace(1280, 720);
        cocos2d::UserDefault::destroyInstance();
    }
    // "1280x720" or "1600x900", for messages and screenshots.
    std::string at() const { return std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second); }

    ScratchFolder folder;
    std::unique_ptr<EngineHarness> engine;
    CGlobalUserInfo user;
    CGlobalUserInfo* previousUser = nullptr;
    cocos2d::Scene* scene = nullptr;
    PlazaLayer* plaza = nullptr;
};

} // namespace qptest
