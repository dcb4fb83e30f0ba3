#pragma once
// The institute panel as the main scene holds it: the plaza in the content
// node scaled to a window of the test's size (1280 x 720 or 1600 x 900),
// the institute shown by the plaza's panel switch, the built resources.

#include "tests/support/EngineHarness.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "common/PlazaPanelId.h"
#include "engine/2d/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "features/institute/InstitutePanel.h"
#include "screens/plaza/PlazaLayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace instituteinplaza {

using namespace cocos2d;

class InstituteInPlaza : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override
    {
        const auto [width, height] = GetParam();
        engine = std::make_unique<qptest::EngineHarness>(width, height);
        applyDesignSpace(float(width), float(height));
        ASSERT_TRUE(restest::useBuiltResources());
        for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set) {
            const std::string name = ResourceManager::getAtlasName(set);
            if (name == "institute" || name == "puzzle" || name == "user")
                ResourceManager::getInstance()->loadAtlas(set);
        }
        // A returning player: the guide does not open over the plaza.
        ASSERT_TRUE(folder.ok());
        FileUtils::getInstance()->setWritablePath(folder.path() + "/");
        UserDefault::destroyInstance();
        UserDefault::getInstance()->setBoolForKey("GuideDone", true);
        previousUser = CGlobalUserInfo::instance;
        CGlobalUserInfo::instance = &user;
        user.user().userId = 77;
        scene = Scene::create();
        engine->show(scene);
        // The main scene's content node, scaled to the window.
        Node* content = Node::create();
        content->setScale(uiScale);
        scene->addChild(content);
        plaza = PlazaLayer::create();
        ASSERT_NE(plaza, nullptr);
        content->addChild(plaza);
        plaza->show(true);
        plaza->switchPanel(PlazaPanelId::Institute);
        panel = plaza->getInstitutePanel();
        ASSERT_TRUE(panel->isVisible());
        engine->step(2);
    }
    void TearDown() override
    {
        engine.reset();
        CGlobalUserInfo::instance = previousUser;
        applyDesignSpace(1280, 720);
        UserDefault::destroyInstance();
    }

    // The node's centre on the window's design plane.
    static Vec2 centreOf(Node* node)
    {
        const Size size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
    qptest::ScratchFolder folder{"qp-institute-in-plaza"};
    std::unique_ptr<qptest::EngineHarness> engine;
    CGlobalUserInfo user;
    CGlobalUserInfo* previousUser = nullptr;
    Scene* scene = nullptr;
    PlazaLayer* plaza = nullptr;
    InstitutePanel* panel = nullptr;
};

} // namespace instituteinplaza
