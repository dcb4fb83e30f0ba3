#pragma once
// Screen tests of the entry screens on the program's own generated
// resources: a headless engine at a window preset, a fresh settings store,
// the design space of that window, and helpers to read toasts and press
// buttons as the touch handlers see them.

#include "common/DesignSpace.h"
#include "common/ResourceManager.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "shell/AppDelegate.h"
#include "tests/screens-login/TestFolder.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/StartupArt.h"
#include "widgets/QuickMessageLayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace entrytest {

inline bool useBuiltResources()
{
    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    const std::string root = QP_BUILT_RESOURCES;
    files->addSearchPath(root, false);
    for (const char* folder : AppDelegate::kSearchPaths) files->addSearchPath(root + "/" + folder, false);
    // What start-up has loaded when the login scene shows.
    qptest::loadStartupAtlases(true);
    return cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName("login_logo.png") != nullptr;
}

// Texts of the toasts on a node, oldest first.
inline std::vector<std::string> toastTexts(cocos2d::Node* node)
{
    std::vector<std::string> texts;
    for (cocos2d::Node* child : node->getChildren()) {
        if (auto* toast = dynamic_cast<QuickMessageLayer*>(child)) {
            if (toast->getLabel()) texts.push_back(toast->getLabel()->getString());
        }
    }
    return texts;
}

inline void removeToasts(cocos2d::Node* node)
{
    std::vector<cocos2d::Node*> toasts;
    for (cocos2d::Node* child : node->getChildren()) {
        if (dynamic_cast<QuickMessageLayer*>(child)) toasts.push_back(child);
    }
    for (cocos2d::Node* toast : toasts) toast->removeFromParent();
}

// Bright, enabled and touchable together.
inline bool isEnabled(cocos2d::ui::Widget* widget)
{
    return widget && widget->isEnabled() && widget->isTouchEnabled();
}

// Whether a node is shown: it and every ancestor visible.
inline bool isShown(cocos2d::Node* node)
{
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

class EntryTest : public ::testing::Test {
protected:
    void SetUp() override { startEngine(1280, 720); }
    void TearDown() override { engine.reset(); }

    void startEngine(int width, int height)
    {
        engine.reset();
        engine = std::make_unique<qptest::EngineHarness>(width, height);
        applyDesignSpace(float(width), float(height));
        ASSERT_TRUE(useBuiltResources());
    }
    cocos2d::Scene* showInScene(cocos2d::Node* node)
    {
        cocos2d::Scene* scene = cocos2d::Scene::create();
        scene->addChild(node);
        engine->show(scene);
        return scene;
    }

    TestFolder folder;
    std::unique_ptr<qptest::EngineHarness> engine;
};

} // namespace entrytest
