/*
 * Builds the shared setup for the collection tests. SetUp starts a headless engine at 1280 by
 * windowHeight() and loads the built resources. It installs the fixture's own ItemManager and
 * CGlobalUserInfo as the global instances, gives the player kOwnId, and fills a
 * FakeCollectionCatalogue with eight sets. It then puts a CollectionPanel, an AwardPanel and an
 * ItemInfoPanel on a PopupQueueScene. The panel is wired to the catalogue, to a SwitchingPlaza as
 * its requester, to both popups and to a hook that records sound indexes. TearDown puts the
 * previous globals back, drops the engine and resets the design space to 1280 by 720.
 */
#pragma once
// A collection panel on the headless engine with the generated art, a card
// catalogue of the test's own, a plaza that records requests and panel
// switches, the award popup and the item detail popup, and the sounds and
// message queueScene->queued it asks for.

#include "FakeCollectionCatalogue.h"
#include "tests/server/CollectionBehaviours.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/PopupQueueScene.h"
#include "tests/support/RecordingPlaza.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "common/ItemManager.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollView.h"
#include "features/store/CollectionPanel.h"
#include "features/store/ItemInfoPanel.h"
#include "widgets/AwardPanel.h"
#include "widgets/PopupLayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace collectiontest {

constexpr uint32_t kOwnId = 0x01020304;
// The same id as kOwnId, lowest byte first, which is how the requests in the tests carry it.
const std::vector<uint8_t> kOwnIdBytes = {0x04, 0x03, 0x02, 0x01};

// The plaza's switchPanel as the collection uses it: 0 closes the panel.
struct SwitchingPlaza : RecordingPlaza {
    // Records every switch, and only for PlazaPanelId::None hides the panel, so a close through
    // the plaza ends with the panel not visible; before panel is set only the record is kept.
    void switchPanel(PlazaPanelId panelId) override
    {
        switches.push_back(int(panelId));
        if (panelId == PlazaPanelId::None && panel) panel->show(false);
    }
    std::vector<int> switches;
    CollectionPanel* panel = nullptr;
};

class CollectionTest : public ::testing::Test {
protected:
    // The design area the window shows; taller than 720 leaves room below the frame.
    virtual int windowHeight() const { return 720; }

    // The globals are swapped and the user id set before any panel is created; a failed
    // ASSERT_TRUE ends SetUp there and gtest skips the test body.
    void SetUp() override
    {
        engine = std::make_unique<qptest::EngineHarness>(1280, windowHeight());
        applyDesignSpace(1280, float(windowHeight()));
        ASSERT_TRUE(restest::useBuiltResources());
        ASSERT_TRUE(items.loadUniqueItems());
        previousItems = ItemManager::instance;
        ItemManager::instance = &items;
        previousUser = CGlobalUserInfo::instance;
        CGlobalUserInfo::instance = &user;
        user.user().userId = kOwnId;

        // The first three numbers are the set id, its first card id and its card count; the brace
        // list gives the reward amounts in the order the model tests read them: gold, silver,
        // experience, loveliness, popularity.
        catalogue.addSet(1, 1, 2, {10, 20, 30, 40, 50}, 1);
        catalogue.addSet(2, 11, 3, {5, 6, 7, 8, 0}, 1);
        catalogue.addSet(3, 21, 3, {0, 100, 200, 0, 0}, 2);
        catalogue.addSet(4, 31, 9, {}, 2);
        catalogue.addSet(5, 41, 10, {}, 3);
        catalogue.addCard(6, 51); // set 6 has no row
        catalogue.addSet(7, 61, 3, {}, 4);
        catalogue.addSet(8, 71, 9, {50, 10000, 2000, 0, 0}, 4);

        // The queue scene is the scene itself, so message boxes the panel raises land in
        // queueScene->queued, where the tests read them.
        queueScene = qptest::PopupQueueScene::create();

        scene = queueScene;
        engine->show(scene);
        panel = CollectionPanel::create();
        award = AwardPanel::create();
        itemInfo = ItemInfoPanel::create();
        scene->addChild(panel);
        // The award popup at z 10 and the item detail at z 20 draw above the panel, and the detail
        // draws above the award.
        scene->addChild(award, 10);
        scene->addChild(itemInfo, 20);
        panel->setCatalogue(&catalogue);
        panel->setRequester(&plaza);
        // Without this link, a switch to None would be recorded but would leave the panel shown.
        plaza.panel = panel;
        panel->setAwardPanel(award);
        panel->setItemInfoPanel(itemInfo);
        // Indexes are kept in call order; the tests compare the whole vector.
        panel->soundEffect = [this](uint16_t index) { sounds.push_back(index); };
    }
    void TearDown() override
    {
        // The globals go back before the engine is destroyed, and the design space is reset so
        // that a taller subclass does not carry into the next test.
        ItemManager::instance = previousItems;
        CGlobalUserInfo::instance = previousUser;
        engine.reset();
        applyDesignSpace(1280, 720);
    }

    bool reply(uint16_t sub, const Bytes& body)
    {
        // The length is cut to uint16_t; the return value is the panel's accept (true) or refuse
        // (false).
        return panel->onCollectionMessage(sub, body.data(), uint16_t(body.size()));
    }
    // Frames of 0.04 s covering the given seconds.
    void wait(float seconds) { engine->step(int(seconds / 0.04f + 0.5f)); }
    static cocos2d::Vec2 centreOf(cocos2d::Node* node)
    {
        const cocos2d::Size size = node->getContentSize();
        return node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2));
    }
    void press(cocos2d::Node* node, const qptest::WaitSite& site = {})
    {
        // A failing ASSERT here returns only from press; the calling test goes on.
        ASSERT_NE(node, nullptr);
        engine->clickOn(node, centreOf(node), site);
        // One frame lets the press take effect before the test reads the result.
        engine->step();
    }
    bool shownText(cocos2d::Node* root, const std::string& text)
    {
        // True only when a label with exactly this text exists under root and is shown.
        cocos2d::Label* label = qptest::findLabel(root, text);
        return label && qptest::isShown(label);
    }

    std::unique_ptr<qptest::EngineHarness> engine;
    ItemManager items;
    ItemManager* previousItems = nullptr;
    CGlobalUserInfo user;
    CGlobalUserInfo* previousUser = nullptr;
    FakeCollectionCatalogue catalogue;
    SwitchingPlaza plaza;
    cocos2d::Scene* scene = nullptr;
    qptest::PopupQueueScene* queueScene = nullptr;
    CollectionPanel* panel = nullptr;
    AwardPanel* award = nullptr;
    ItemInfoPanel* itemInfo = nullptr;
    std::vector<uint16_t> sounds;
};

} // namespace collectiontest
