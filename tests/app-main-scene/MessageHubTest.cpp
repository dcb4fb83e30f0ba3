// The message box and the item-use strip in the plaza, against the loopback
// plaza server: the mail list asked for on entry and its badge, a message
// opened and claimed, the stakes tab, flowers given from the strip, and a
// loudspeaker shouted on the room's connection.

#include "LoopbackRoom.h"
#include "PlazaHubFixture.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEditBox.h"
#include "features/profile/MessageListControl.h"
#include "features/profile/MessagePanel.h"
#include "features/store/ItemInfoPanel.h"
#include "features/store/StorePanel.h"
#include "features/store/UsePropertyPanel.h"
#include "tests/server/LoginBehaviours.h"
#include "tests/server/MessageBehaviours.h"
#include "tests/server/StoreBehaviours.h"
#include "widgets/AwardPanel.h"
#include "widgets/PopupNumberEdit.h"
#include "widgets/PopupStringEdit.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace plazahub;
using namespace cocos2d;
namespace msgb = MessageBehaviours;
namespace sb = StoreBehaviours;

namespace {

const std::string kMailOwnHex = "4d000000"; // 77
constexpr uint32_t kHubFlower = 0x05030000 + 61;

class MessageHubTest : public PlazaHubTest {
protected:
    void SetUp() override
    {
        PlazaHubTest::SetUp();
        ASSERT_TRUE(restest::useBuiltResources());
        ASSERT_TRUE(global->itemManager.loadUniqueItems());
        sb::answerGoodsAndBag(plazaServer, {sb::goods(61, 3, 120, 1)}, {{61, 5}});
    }
    Lines lines(const std::string& prefix)
    {
        Lines kept;
        for (const std::string& line : requests(plazaServer))
            if (line.rfind(prefix, 0) == 0) kept.push_back(line);
        return kept;
    }
    void press(Node* node, const qptest::WaitSite& site = {})
    {
        ASSERT_NE(node, nullptr);
        engine->clickOn(node, site);
        engine->step();
    }
};

TEST_F(MessageHubTest, TheMailListOpensClaimsAndShowsStakes)
{
    plazaServer.on(
        7, 110,
        Behaviour().reply(7, 110, msgb::list({msgb::row(1, 0, 1, u"欢迎来到棋院"), msgb::row(2, 0, 0, u"比赛奖励")})));
    plazaServer.on(7, 111,
                   Behaviour().reply(7, 111,
                                     msgb::content(2, u"系统", {0x01010001, 0x0503003D}, {500, 2}, 0,
                                                   u"恭喜您在比赛中获得名次，请领取奖励。")));
    plazaServer.on(7, 113, Behaviour().reply(7, 113, msgb::claimResult({0x01010001, 0x04030015}, {500, 1})));
    plazaServer.on(15, 100, Behaviour().reply(15, 100, msgb::list({msgb::betRecord(1), msgb::betRecord(2)})));
    global->globalUserInfo.user().gold = 50;

    ASSERT_NE(makePlaza(), nullptr);
    MessagePanel* box = plaza->getMessagePanel();
    ASSERT_TRUE(plazaServer.waitForMessage(7, 110));
    // The list request sent on entry carries only the own id, and it comes before any other
    // request of main 7.
    EXPECT_EQ(lines("7/").front(), "7/110 " + kMailOwnHex);
    // Both rows come from the 7/110 reply; settling on the count waits for that reply to be
    // parsed.
    ASSERT_TRUE(settle([&] { return box->getMessageList()->getItemCount() == 2; }));
    EXPECT_TRUE(plaza->getMessageNoticeFlag()) << "an unread row while the box is hidden";
    MessageListControl* list = box->getMessageList();
    // The third field of each row picks the read-flag frame: row 1 has 1, row 2 has 0.
    EXPECT_EQ(list->readFlagFrame(*list->getItem(0)), "read_flag1.png");
    EXPECT_EQ(list->readFlagFrame(*list->getItem(1)), "read_flag0.png");

    plaza->switchPanel(PlazaPanelId::Message);
    // Asking again once the box is shown must refill the list rather than add to it, so the count
    // is still 2 after the second reply.
    box->queryMessages();
    ASSERT_TRUE(settle([&] { return box->getMessageList()->getItemCount() == 2; }));
    engine->step(30);
    EXPECT_TRUE(qptest::textDrawn(*engine, qptest::findLabel(scene, "比赛奖励")));
    EXPECT_FALSE(engine->screenshot("message_box_list").empty());

    // The row opens where it is drawn.
    press(list->getItems().at(1));
    ASSERT_TRUE(plazaServer.waitForMessage(7, 111));
    // The second drawn row is message 2, so the content request carries that id as four
    // little-endian bytes and nothing else.
    EXPECT_EQ(lines("7/111"), (Lines{"7/111 02000000"}));
    ASSERT_TRUE(settle([&] { return box->getClaimButton()->isVisible(); }));
    // The content reply has two attachments, so exactly the first two slots show and the third
    // stays hidden.
    EXPECT_TRUE(box->getSlotButton(0)->isVisible());
    EXPECT_TRUE(box->getSlotButton(1)->isVisible());
    EXPECT_FALSE(box->getSlotButton(2)->isVisible());
    EXPECT_EQ(box->getClaimButton()->getTitleText(), "领取");
    engine->step(5);
    EXPECT_FALSE(engine->screenshot("message_box_message").empty());

    press(box->getClaimButton());
    ASSERT_TRUE(plazaServer.waitForMessage(7, 113));
    // The claim request carries the message id first, then the own id.
    EXPECT_EQ(lines("7/113"), (Lines{"7/113 02000000" + kMailOwnHex}));
    AwardPanel* award = plaza->getAwardPanel();
    ASSERT_TRUE(settle([&] { return award->isVisible(); }));
    EXPECT_EQ(box->getClaimButton()->getTitleText(), "已领");
    // The claim credits the 500 from the claim reply onto the 50 set before the plaza was built:
    // 50 + 500 = 550. The unary plus prints the field as a number if the check fails.
    EXPECT_EQ(+global->globalUserInfo.user().gold, 550u);

    // The card in the reward popup opens its details, as it does in the main scene.
    global->inGameScene = true;
    engine->step(40);
    ui::Button* card = nullptr;
    // Each award button is tagged with its item's unique id, so the card from the claim reply is
    // found by that tag.
    for (const AwardPanel::AwardListItem& item : award->getAwardItems())
        if (item.button && uint32_t(item.button->getTag()) == 0x04030015u) card = item.button;
    ASSERT_NE(card, nullptr);
    press(card);
    ItemInfoPanel* details = plaza->getItemInfoPanel();
    ASSERT_TRUE(details->isVisible());
    EXPECT_EQ(details->getShownItem(), 0x04030015u);
    EXPECT_EQ(details->getLinkButton()->getTitleText(), "查看收藏");
    engine->step(5);
    EXPECT_FALSE(engine->screenshot("item_detail_from_award").empty());
    // Both popups are closed so the stakes tab is checked on the message box alone.
    details->show(false);
    award->show(false);

    box->openStakesTab();
    ASSERT_TRUE(plazaServer.waitForMessage(15, 100));
    // Like the list request, the stakes request carries only the own id.
    EXPECT_EQ(lines("15/100"), (Lines{"15/100 " + kMailOwnHex}));
    ASSERT_TRUE(settle([&] { return box->getBetRecordCount() == 2; }));
    engine->step(5);
    EXPECT_FALSE(engine->screenshot("message_box_stakes").empty());
}

TEST_F(MessageHubTest, FlowersGivenFromTheStripLowerTheBagWhenTheServerSaysSo)
{
    // The reply's layout is u32 0, target 900, item 61, count 2, then two more zero u32s. Only
    // this reply lowers the bag, from 5 to 3.
    Bytes given;
    LoginBehaviours::putU32(given, 0);
    LoginBehaviours::putU32(given, 900);
    LoginBehaviours::putU16(given, 61);
    LoginBehaviours::putU16(given, 2);
    LoginBehaviours::putU32(given, 0);
    LoginBehaviours::putU32(given, 0);
    plazaServer.on(17, 111, Behaviour().reply(17, 111, given));
    ASSERT_NE(makePlaza(), nullptr);
    StorePanel* store = plaza->getStorePanel();
    // SetUp's bag answer gives five of item 61, which is kHubFlower.
    ASSERT_TRUE(settle([&] { return store->getItemCount(kHubFlower) == 5; }));

    plaza->openPresentStrip(900, {{kHubFlower, store->getItemCount(kHubFlower)}});
    UsePropertyPanel* strip = plaza->getUsePropertyPanel();
    ASSERT_TRUE(strip->isVisible());
    engine->step(2);
    press(strip->getItemButton(kHubFlower));
    engine->step(15);
    PopupNumberEdit* count = nullptr;
    // The popup is added as a child of the running scene, not of the strip, so it is looked for
    // there.
    for (Node* child : scene->getChildren()) // queued on the scene
        if (auto* popup = dynamic_cast<PopupNumberEdit*>(child)) count = popup;
    ASSERT_NE(count, nullptr);
    // The count popup is capped at what the bag holds.
    EXPECT_EQ(count->getMax(), 5u);
    // The value is set directly rather than typed.
    count->value = 2;
    press(count->getButtonMenu()->getChildByTag(PopupLayer::kResultOk));
    ASSERT_TRUE(plazaServer.waitForMessage(17, 111));
    // After the own id come the target 900 and then sub id 61 with count 2, each little-endian.
    EXPECT_EQ(lines("17/111"), (Lines{"17/111 " + kMailOwnHex + "84030000" + "3d000200"}));
    ASSERT_TRUE(settle([&] { return store->getItemCount(kHubFlower) == 3; }));
    // The strip closes once the gift is sent.
    EXPECT_FALSE(strip->isVisible());
}

TEST_F(MessageHubTest, ARoomGiftIsFollowedByTheBagAndItsReplyAsksAgain)
{
    // The reply's three bytes are arbitrary. Its arrival alone must bring another bag request,
    // whatever it holds.
    plazaServer.on(17, 112, Behaviour().reply(17, 112, Bytes{1, 2, 3}));
    ASSERT_NE(makePlaza(), nullptr);
    StorePanel* store = plaza->getStorePanel();
    ASSERT_TRUE(settle([&] { return store->getItemCount(kHubFlower) == 5; }));
    // Bag requests made up to now (on entry) are counted, so only those after the gift are judged
    // below.
    const size_t bagsBefore = plazaServer.received(14, 101).size();

    UsePropertyPanel* strip = plaza->getUsePropertyPanel();
    strip->openForRoomGift(900);
    strip->addItem(kHubFlower, store->getItemCount(kHubFlower));
    strip->show(true);
    strip->onItemTouched(kHubFlower);
    engine->step(15);
    PopupNumberEdit* count = nullptr;
    for (Node* child : scene->getChildren()) // queued on the scene
        if (auto* popup = dynamic_cast<PopupNumberEdit*>(child)) count = popup;
    ASSERT_NE(count, nullptr);
    count->value = 1;
    press(count->getButtonMenu()->getChildByTag(PopupLayer::kResultOk));
    // At least two more bag requests are expected: one right after the gift and one for its reply.
    ASSERT_TRUE(settle([&] { return plazaServer.received(14, 101).size() >= bagsBefore + 2; }));
    const Lines sent = requests(plazaServer);
    const auto gift = std::find(sent.begin(), sent.end(), "17/112 " + kMailOwnHex + "84030000" + "3d000100");
    ASSERT_NE(gift, sent.end());
    ASSERT_NE(gift + 1, sent.end());
    EXPECT_EQ(*(gift + 1), "14/101 " + kMailOwnHex) << "the bag right after the gift";
    // Counting from the gift onward, there are exactly two bag requests.
    EXPECT_EQ(std::count(gift, sent.end(), "14/101 " + kMailOwnHex), 2) << "and once more for the reply";
    // The bag is never lowered locally for a room gift; it stays at what SetUp's bag answer
    // reports.
    EXPECT_EQ(store->getItemCount(kHubFlower), 5u) << "the server's bag, never lowered here";
}

TEST_F(MessageHubTest, ALoudspeakerGoesOutOnTheRoomConnectionOnlyWhileTheRoomShows)
{
    // Horn sub id 21 matches the goods and the bag answer on the next line, which hold two of it.
    constexpr uint32_t kHorn = 0x05020000 + 21;
    sb::answerGoodsAndBag(plazaServer, {sb::goods(21, 2, 50, 1)}, {{21, 2}});
    ASSERT_NE(makePlaza(), nullptr);
    StorePanel* store = plaza->getStorePanel();
    ASSERT_TRUE(settle([&] { return store->getItemCount(kHorn) == 2; }));
    UsePropertyPanel* strip = plaza->getUsePropertyPanel();
    // The strip is set up for the loudspeaker and the horn is touched without a click, so only the
    // popup's appearance is tested.
    auto openStrip = [&] {
        strip->openForLoudspeaker();
        strip->addItem(kHorn, store->getItemCount(kHorn));
        strip->show(true);
        strip->onItemTouched(kHorn);
        engine->step(15);
    };
    // Only the first text popup under the scene is returned.
    auto textPopup = [&]() -> PopupStringEdit* {
        for (Node* child : scene->getChildren()) // queued on the scene
            if (auto* popup = dynamic_cast<PopupStringEdit*>(child)) return popup;
        return nullptr;
    };

    // No room: the horn asks for nothing.
    openStrip();
    // With no room entered, touching the horn brings no text popup at all.
    EXPECT_EQ(textPopup(), nullptr);
    strip->show(false);

    TestServer game;
    // The room logs on as user 77, the same own id that kMailOwnHex encodes.
    RoomLayer* room = enterLoopbackRoom(scene, plaza, game, 77, [this](auto done) { return settle(done); });
    ASSERT_NE(room, nullptr);
    // The main scene keeps the plaza's popups over the room.
    room->setLocalZOrder(-1);
    openStrip();
    PopupStringEdit* text = textPopup();
    ASSERT_NE(text, nullptr);
    // The 62 units are written into the edit box, which takes UTF-8.
    const std::u16string shout(62, u'喊');
    text->getEditBox()->setText(toUtf8String(shout).c_str());
    press(text->getButtonMenu()->getChildByTag(PopupLayer::kResultOk));
    ASSERT_TRUE(game.waitForMessage(3, 1305));
    const Bytes sent = game.received(3, 1305).back().payload;
    // The payload is 138 bytes: a 10-byte head plus 64 UTF-16 units of 2 bytes each.
    ASSERT_EQ(sent.size(), 138u);
    // The head holds the own id, the horn's sub id 21 as two bytes, then four zero bytes.
    EXPECT_EQ(toHex(Bytes(sent.begin(), sent.begin() + 10)), kMailOwnHex + "1500" + "00000000");
    for (size_t unit = 0; unit < 62; ++unit)
        EXPECT_EQ(sent[10 + 2 * unit] | (sent[11 + 2 * unit] << 8), int(u'喊')) << unit;
    EXPECT_EQ(Bytes(sent.end() - 4, sent.end()), Bytes(4, 0)) << "units 62 and 63";
    EXPECT_FALSE(strip->isVisible());
    // The shout went out only on the room's own server.
    EXPECT_TRUE(plazaServer.received(3, 1305).empty()) << "never on the plaza";
    // The room's network thread is stopped before the local server `game` is destroyed at the end
    // of the scope.
    room->connection().stopNetworkThread();
}

} // namespace
