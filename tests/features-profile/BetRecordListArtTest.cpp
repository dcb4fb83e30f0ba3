// The message box's past stakes drawn with the generated art: the plaza's
// 15/100 reply fills the list with a win, a loss, a draw and a cancelled
// stake; the screenshot shows the stakes tab.

#include "tests/support/EngineHarness.h"
#include "tests/support/RecordingPlaza.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/CGlobalUserInfo.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UILayout.h"
#include "features/profile/BetRecordListControl.h"
#include "features/profile/MessagePanel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace cocos2d;

namespace {

// The names go in as UTF-16 with no terminator of their own; the zero-initialised record supplies
// the 0 units that end them. The table number is option plus one, so option 0 gives "第1桌".
tagGameBetRecordItem pastStake(const std::u16string& left, const std::u16string& right, uint8_t option, uint8_t result,
                               uint32_t stake, uint32_t payout)
{
    tagGameBetRecordItem record{};
    std::memcpy(record.leftName, left.data(), left.size() * 2);
    std::memcpy(record.rightName, right.data(), right.size() * 2);
    const std::u16string third = u"2026-12-14 第" + std::u16string(1, char16_t(u'1' + option)) + u"桌";
    std::memcpy(record.thirdText, third.data(), third.size() * 2);
    record.option = option;
    record.result = result;
    record.stake = stake;
    record.payout = payout;
    return record;
}

class BetRecordListArt : public qptest::EngineTest {
protected:
    // APPDATA and the writable path point at the scratch folder, and UserDefault is destroyed
    // before the engine starts, so saved settings are created anew inside the scratch folder.
    void SetUp() override
    {
        ASSERT_TRUE(scratch.ok());
        ::setenv("APPDATA", scratch.path().c_str(), 1);
        FileUtils::getInstance()->setWritablePath(scratch.path() + "/");
        UserDefault::destroyInstance();
        qptest::EngineTest::SetUp();
        ASSERT_TRUE(restest::useBuiltResources());
        previousUser = CGlobalUserInfo::instance;
        CGlobalUserInfo::instance = &user;
        user.user().userId = 0x01020304;
        scene = Scene::create();
        engine->show(scene);
        panel = MessagePanel::create();
        scene->addChild(panel);
        panel->setRequester(&plaza);
        panel->show(true);
    }
    // TearDown undoes SetUp: it restores the user pointer, stops the engine, drops UserDefault
    // again and unsets APPDATA so later tests do not write into the scratch folder.
    void TearDown() override
    {
        CGlobalUserInfo::instance = previousUser;
        qptest::EngineTest::TearDown();
        UserDefault::destroyInstance();
        ::unsetenv("APPDATA");
    }

    // scratch is declared first, so it is created before the other members and is ready when SetUp
    // uses its path.
    qptest::ScratchFolder scratch{"qp-bets"};
    CGlobalUserInfo user;
    CGlobalUserInfo* previousUser = nullptr;
    RecordingPlaza plaza;
    Scene* scene = nullptr;
    MessagePanel* panel = nullptr;
};

// dynamic_cast returns null when the named child is missing or is not a Label, while at() throws
// on a row past the end.
Label* rowLabel(BetRecordListControl* list, int row, const char* name)
{
    return dynamic_cast<Label*>(list->getItems().at(size_t(row))->getChildByName(name));
}

TEST_F(BetRecordListArt, TheStakesTabListsWinsLossesDrawsAndCancelledStakes)
{
    // The stakes tab is opened before the reply arrives, so the rows go into its list.
    panel->openStakesTab();
    const std::vector<tagGameBetRecordItem> records = {
        pastStake(u"黑龙", u"白虎", 0, 0, 300, 570),
        pastStake(u"青松", u"翠竹", 2, 1, 200, 0),
        pastStake(u"明月", u"清风", 2, 2, 100, 385),
        pastStake(u"山高", u"水长", 1, 3, 500, 500),
    };
    // The reply is the four records' raw bytes laid back to back, as onBetRecords expects whole
    // records.
    std::vector<uint8_t> reply(records.size() * sizeof(tagGameBetRecordItem));
    std::memcpy(reply.data(), records.data(), reply.size());
    ASSERT_TRUE(panel->onBetRecords(100, reply.data(), uint16_t(reply.size())));
    // 25 frames of 0.05 s let the list lay out and draw its rows before they are checked.
    engine->step(25, 0.05f);

    BetRecordListControl* list = panel->getStakesList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 4);
    ASSERT_EQ(list->getItems().size(), 4u);
    // Each gain is payout minus stake: 570 − 300 = 270, 0 − 200 = −200, 385 − 100 = 285 and 500 −
    // 500 = 0. Only the loss is drawn with more red than green.
    const char* gains[4] = {"270", "-200", "285", "0"};
    const bool losses[4] = {false, true, false, false};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        Label* gain = rowLabel(list, row, "Gain");
        ASSERT_NE(gain, nullptr);
        EXPECT_EQ(gain->getString(), gains[row]);
        EXPECT_EQ(gain->getColor().r > gain->getColor().g, losses[row]);
    }
    // The win on the left: the marker stands under the left name; the draw
    // staked in a lost game: under the result picture.
    EXPECT_EQ(list->getItems().at(0)->getChildByName("Marker")->getPositionX(), 125);
    EXPECT_EQ(list->getItems().at(1)->getChildByName("Marker")->getPositionX(), 275);
    EXPECT_TRUE(qptest::textDrawn(*engine, rowLabel(list, 0, "LeftName")));
    // The empty-list placeholder must be either absent or hidden once rows exist.
    EXPECT_FALSE(panel->getStakesEmpty() && panel->getStakesEmpty()->isVisible());
    EXPECT_FALSE(engine->screenshot("message_bet_records").empty());

    // A second reply adds its rows; the tab opened again starts over.
    ASSERT_TRUE(panel->onBetRecords(100, reply.data(), uint16_t(sizeof(tagGameBetRecordItem))));
    EXPECT_EQ(list->getItemCount(), 5);
    // Opening the tab again empties the list.
    panel->openStakesTab();
    EXPECT_EQ(list->getItemCount(), 0);
}

} // namespace
