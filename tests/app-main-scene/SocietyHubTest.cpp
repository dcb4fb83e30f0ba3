// The society panel in the plaza against the loopback plaza server: the
// society building opens it on the own society, the tabs ask for their
// pages, the own society's reply names the player's society, and the close
// button writes the society names.

#include "PlazaHubFixture.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/BoundedText.h"
#include "common/PathHelpers.h"
#include "common/ResourceManager.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "features/society/SocietyPanel.h"
#include "tests/server/SocietyBehaviours.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace plazahub;
using namespace cocos2d;
namespace sob = SocietyBehaviours;

namespace {

class SocietyHubTest : public PlazaHubTest {
protected:
    void SetUp() override
    {
        PlazaHubTest::SetUp();
        ASSERT_TRUE(restest::useBuiltResources());
    }

    // The plaza entered, then its society building pressed.
    SocietyPanel* openByTheBuilding()
    {
        if (!makePlaza()) return nullptr;
        engine->step();
        ui::Button* building = plaza->getMapButton(4);
        if (!building) return nullptr;
        const Size size = building->getContentSize();
        engine->click(building->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
        engine->step();
        SocietyPanel* panel = plaza->getSocietyPanel();
        if (!settle([&] { return !plazaServer.received(4, 500).empty(); })) return nullptr;
        return panel;
    }
    Lines societyRequests()
    {
        Lines lines;
        for (const std::string& line : requests(plazaServer))
            if (line.rfind("4/", 0) == 0) lines.push_back(line);
        return lines;
    }
    void press(Node* node)
    {
        ASSERT_NE(node, nullptr);
        const Size size = node->getContentSize();
        engine->click(node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
        engine->step();
    }
};

const std::string kOwnHex = "4d000000"; // 77

TEST_F(SocietyHubTest, TheBuildingOpensTheOwnSocietyPageAndAsksOnceWithoutASociety)
{
    SocietyPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->getPanelSize(), Size(1280, 720));
    for (int page = 1; page <= 4; ++page) EXPECT_EQ(panel->getTab(page)->isEnabled(), page != 1);
    ASSERT_NE(panel->getNotJoinedSprite(), nullptr);
    EXPECT_TRUE(panel->getNotJoinedSprite()->isVisible());
    engine->step();
    Label* notJoined = qptest::findLabel(scene, "您尚未加入棋社哦！");
    ASSERT_NE(notJoined, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, notJoined));
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, panel, Vec2(640, 360))) << "the frame is drawn over the plaza";
    EXPECT_EQ(panel->getCreateSocietyButton()->getTitleText(), "创建棋社");
    settleFor(std::chrono::milliseconds(100));
    EXPECT_EQ(societyRequests(), Lines{"4/500 " + kOwnHex});
    engine->screenshot("society_page1_without_society");
}

TEST_F(SocietyHubTest, TheTabsAskForTheirPages)
{
    SocietyPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    const char* names[] = {"", "society_tab_my_society", "society_tab_ranking", "society_tab_challenge",
                           "society_tab_exchange"};
    for (int page : {2, 3, 4, 1}) {
        press(panel->getTab(page));
        EXPECT_EQ(panel->getShownPage(), page);
        engine->screenshot(names[page]);
    }
    ASSERT_TRUE(settle([&] { return societyRequests().size() >= 5; }));
    EXPECT_EQ(societyRequests(), (Lines{"4/500 " + kOwnHex, "4/502 0100000032000000", "4/560", "4/570",
                                        "4/500 " + kOwnHex}));
}

TEST_F(SocietyHubTest, TheOwnSocietyReplyNamesThePlayersSociety)
{
    sob::answerMySociety(plazaServer, sob::mySociety(4242, u"黑白社", 4, 1, u"周六集训"));
    SocietyPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    const tagGlobalUserData& own = global->globalUserInfo.user();
    ASSERT_TRUE(settle([&] { return own.societyId == 4242; }));
    EXPECT_EQ(boundedText(own.societyName, 11), u"黑白社");
    EXPECT_EQ(own.societyRole, 4);
    EXPECT_EQ(panel->model().internalNotice(), u"周六集训");
    EXPECT_EQ(panel->model().shownSocietyId(), 4242u);
}

TEST_F(SocietyHubTest, TheCloseButtonWritesTheSocietyNamesAndClosesThePanel)
{
    SocietyPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    ResourceManager::getInstance()->setSocietyName(5, u"远方");
    press(panel->getCloseButton());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(std::ifstream(getUserDataPath() + "society/society_name.dat").good());
}

} // namespace
