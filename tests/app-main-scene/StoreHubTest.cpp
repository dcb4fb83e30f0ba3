// The store in the plaza against the loopback plaza server: the goods and
// bag it asks for on entry, its goods view, a purchase of silver goods from
// the choice to the bag, the balance poll, and a money order that ends at
// the payment page.

#include "PlazaHubFixture.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/support/TestFrames.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/BoundedText.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEditBox.h"
#include "features/store/ItemInfoPanel.h"
#include "features/store/StorePanel.h"
#include "tests/server/PlazaBehaviours.h"
#include "tests/server/ProfileBehaviours.h"
#include "tests/server/StoreBehaviours.h"
#include "widgets/AwardPanel.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupStringEdit.h"

#include <gtest/gtest.h>

using namespace plazahub;
using namespace cocos2d;
namespace sb = StoreBehaviours;

namespace {

// The goods list in SetUp puts this item in category 3, its second argument, which the tests reach
// through category button 2.
constexpr uint16_t kGift = 61; // 鲜花, a gift
constexpr uint16_t kMoneyItem = 93; // sold for money in the gold category

// Before each test the own balances are set to 400 silver and 50 gold, and the loopback server is
// told how to answer the goods and bag requests. The tests then drive the real plaza scene through
// clicks and frame steps.
class StoreHubTest : public PlazaHubTest {
protected:
    void SetUp() override
    {
        PlazaHubTest::SetUp();
        // Both loads must succeed before any panel is built, since the store cards and bag buttons
        // look up item pictures and names.
        ASSERT_TRUE(restest::useBuiltResources());
        ASSERT_TRUE(global->itemManager.loadUniqueItems());
        tagGlobalUserData& own = global->globalUserInfo.user();
        // These balances feed the purchase test: 400 silver covers three gifts at 360, leaving the
        // 40 that the test waits for.
        own.silver = 400;
        own.gold = 50;
        // Eight goods and an empty bag. The second argument sorts goods into categories, so
        // category 1 holds items 1, 2 and 5, which is the three cards the store button shows.
        // Tests that need a bag override it with their own 14/101 behaviour.
        sb::answerGoodsAndBag(plazaServer,
                              {sb::goods(1, 1, 300, 0, 3), sb::goods(2, 1, 600, 0, 0), sb::goods(5, 1, 100, 0, 4),
                               sb::goods(kGift, 3, 120, 1), sb::goods(62, 3, 80, 1), sb::goods(kMoneyItem, 5, 6, 2),
                               sb::goods(6, 2, 50, 0), sb::goods(23, 4, 10, 1)},
                              {});
    }

    // The plaza entered, its goods and bag in.
    StorePanel* enterPlaza()
    {
        // Returns null on any failure, so every caller checks with ASSERT_NE before using the
        // store.
        if (!makePlaza()) return nullptr;
        StorePanel* store = plaza->getStorePanel();
        // A fixed payment host lets the money order test compare the whole page address.
        store->setPaymentHost("https://pay.example.test");
        // Addresses are recorded instead of opened, and returning true reports the open as done.
        store->urlOpener = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        // The bag is asked for once the goods list has come through the pump.
        if (!settle([&] { return !plazaServer.received(14, 101).empty(); })) return nullptr;
        if (!settle([&] { return store->areGoodsLoaded(); })) return nullptr;
        return store;
    }

    // The plaza's store button: panel 14, the goods view, the store request.
    void pressStoreButton(StorePanel* store)
    {
        // Same order as the plaza's own button: the panel is switched first, then the goods view
        // is forced and the store is asked for its contents.
        plaza->switchPanel(PlazaPanelId::Store);
        store->showBag(false);
        store->requestStore();
    }

    // The content centre is converted to world space because the engine's click takes screen
    // coordinates, not node-local ones.
    static Vec2 centreOf(Node* node)
    {
        const Size size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
    void press(Node* node)
    {
        ASSERT_NE(node, nullptr);
        // The extra step lets the touch be handled before the caller looks at the result.
        engine->click(centreOf(node));
        engine->step();
    }
    ui::Button* card(StorePanel* store, uint16_t item)
    {
        // Goods cards carry their item id as tag, so a card is found by item and null comes back
        // if the current category lacks it.
        for (ui::Button* button : store->getGoodsCards())
            if (button->getTag() == item) return button;
        return nullptr;
    }
    // The yes button of the question with that title, once it has opened.
    Node* yesOf(const std::string& title)
    {
        // The half second gives the question time to open before its title label is searched.
        wait(0.5f);
        Label* label = qptest::findLabel(scene, title);
        if (!label) return nullptr;
        // Walks up from the title label to the enclosing PopupMessage and takes its yes button by
        // result tag. It is null when there is no label, no popup or no button menu.
        for (Node* node = label; node; node = node->getParent())
            if (auto* popup = dynamic_cast<PopupMessage*>(node))
                return popup->getButtonMenu() ? popup->getButtonMenu()->getChildByTag(PopupLayer::kResultYes) : nullptr;
        return nullptr;
    }
    Lines storeRequests()
    {
        Lines lines;
        for (const std::string& line : requests(plazaServer))
            if (line.rfind("14/", 0) == 0 || line.rfind("40/", 0) == 0) lines.push_back(line);
        return lines;
    }

    // Every address the store asked to open, in order.
    std::vector<std::string> opened;
};

const std::string kStoreOwnHex = "4d000000"; // 77

TEST_F(StoreHubTest, EnteringThePlazaAsksForTheGoodsThenTheBag)
{
    StorePanel* store = enterPlaza();
    ASSERT_NE(store, nullptr);
    // The goods request has no body, and the bag request carries the own id.
    EXPECT_EQ(storeRequests(), (Lines{"14/100", "14/101 " + kStoreOwnHex}));
    EXPECT_NE(store->findGoods(kGift), nullptr);
}

TEST_F(StoreHubTest, TheStoreButtonOpensCategoryOneWithTheButtonsSlidingAndTheCardsGrowing)
{
    StorePanel* store = enterPlaza();
    ASSERT_NE(store, nullptr);
    // A non-default category and the bag view are set first, so the test shows that the store
    // button resets both.
    store->showCategory(3);
    store->showBag(true);
    pressStoreButton(store);
    engine->step(1);

    EXPECT_TRUE(store->isVisible());
    EXPECT_FALSE(store->isBagShown());
    // Categories count from 1 and buttons from 0, so category 1 is button 0, which is disabled
    // while current.
    EXPECT_EQ(store->model().category(), 1);
    EXPECT_FALSE(store->getCategoryButton(0)->isEnabled()) << "the current category's button";
    EXPECT_TRUE(store->getCategoryButton(2)->isEnabled());
    ASSERT_EQ(store->getGoodsCards().size(), 3u);
    // Settled buttons sit at 450 − 80·i, so button 4 ends at 130. One frame in, it is still below
    // that.
    EXPECT_LT(store->getCategoryButton(4)->getPositionY(), 130.f) << "still sliding in";
    EXPECT_LT(store->getGoodsCards()[2]->getScale(), 1.f) << "still growing";

    // After 1.5 seconds every slide and grow animation must have finished.
    wait(1.5f);
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(store->getCategoryButton(i)->getPositionY(), 450.f - 80 * i);
    for (ui::Button* card : store->getGoodsCards()) EXPECT_FLOAT_EQ(card->getScale(), 1.f);
    EXPECT_TRUE(qptest::textDrawn(*engine, store->getTitleLabel()));
    EXPECT_TRUE(qptest::textDrawn(*engine, qptest::findLabel(store, "一级会员卡")));
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    engine->screenshot("store-goods");
}

TEST_F(StoreHubTest, BuyingThreeGiftsWithSilverFromChoiceToBag)
{
    StorePanel* store = enterPlaza();
    ASSERT_NE(store, nullptr);
    // The purchase request is answered with a bought notice for three gifts.
    plazaServer.on(14, 103, Behaviour().reply(14, 105, sb::bought(kGift, 3, 120, 1)));
    pressStoreButton(store);
    wait(1.5f);

    press(store->getCategoryButton(2));
    wait(1.0f);
    press(card(store, kGift));
    // The amount starts at 1, so two presses give 3, and the price label shows 3 × 120 = 360.
    press(store->getIncreaseButton());
    press(store->getIncreaseButton());
    EXPECT_EQ(store->getAmountLabel()->getString(), "3");
    EXPECT_EQ(store->getPriceLabel()->getString(), "360");
    EXPECT_TRUE(store->getPriceLabel()->isVisible());
    // White price text means the balance covers the price.
    EXPECT_EQ(store->getPriceLabel()->getColor(), Color3B(255, 255, 255)) << "400 silver pay for 360";

    press(store->getBuyButton());
    Node* yes = yesOf("购买道具");
    ASSERT_NE(yes, nullptr);
    press(yes);
    ASSERT_TRUE(settle([&] { return !plazaServer.received(14, 103).empty(); }));
    // The 13-byte request body is compared as hex, with the own id spliced in after the item and
    // amount.
    EXPECT_EQ(storeRequests().back(), "14/103 3d000300" + kStoreOwnHex + "0000000000") << "13 bytes";

    // 400 − 360 = 40 silver once the bought notice has been applied.
    ASSERT_TRUE(settle([&] { return global->globalUserInfo.user().silver == 40; }));
    // The new items mark is raised by the purchase and cleared by opening the bag, as checked
    // below.
    EXPECT_TRUE(store->getNewItemsMark()->isVisible());
    Label* toast = qptest::findLabel(scene, "购买成功！");
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, toast));
    AwardPanel* award = plaza->getAwardPanel();
    EXPECT_TRUE(award->isVisible());
    EXPECT_EQ(award->getAwardItems().size(), 1u);
    engine->screenshot("store-purchase");

    // The award panel is closed first so its layer does not take the bag tab's click.
    press(award->getCloseButton());
    wait(0.5f);
    press(store->getBagTab());
    EXPECT_TRUE(store->isBagShown());
    EXPECT_FALSE(store->getNewItemsMark()->isVisible());
    ui::Button* item = store->getBagButton(kGift);
    ASSERT_NE(item, nullptr);
    Label* count = qptest::findLabel(item, "3");
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, count));
    press(item);
    EXPECT_TRUE(store->getSelectionFrame()->isVisible());
    // The selection frame shows, but a gift offers no use button.
    EXPECT_FALSE(store->getUseButton()->isVisible()) << "a gift is not used in the store";
    engine->screenshot("store-bag");
}

TEST_F(StoreHubTest, ABalanceChangedElsewhereShowsWithinASecondEvenWhileHidden)
{
    StorePanel* store = enterPlaza();
    ASSERT_NE(store, nullptr);
    pressStoreButton(store);
    wait(0.2f);
    EXPECT_EQ(store->getGoldLabel()->getString(), "50");
    // The panel is hidden and the gold is changed in the user data directly, with no server
    // message. Only the store's own polling can bring 777 to the label within the second.
    plaza->switchPanel(PlazaPanelId::None);
    global->globalUserInfo.user().gold = 777;
    wait(1.0f);
    EXPECT_EQ(store->getGoldLabel()->getString(), "777");
}

TEST_F(StoreHubTest, AMoneyItemOrdersPaymentAndTheCreatedOrderOpensThePaymentPage)
{
    StorePanel* store = enterPlaza();
    ASSERT_NE(store, nullptr);
    // 4294967295 is the largest 32-bit unsigned value, so the page address must carry it
    // unchanged.
    plazaServer.on(40, 200, Behaviour().reply(40, 210, sb::orderCreated(4294967295u)));
    pressStoreButton(store);
    wait(1.5f);
    // Button 4 is category 5, where the money item is listed.
    press(store->getCategoryButton(4));
    wait(1.0f);
    press(card(store, kMoneyItem));
    press(store->getIncreaseButton());
    // The increase press leaves the amount at 1 for a money item.
    EXPECT_EQ(store->getAmountLabel()->getString(), "1") << "one order buys one record";
    press(store->getBuyButton());
    Node* yes = yesOf("购买元宝");
    ASSERT_NE(yes, nullptr);
    press(yes);
    ASSERT_TRUE(settle([&] { return !plazaServer.received(40, 200).empty(); }));
    // The 7-byte payment request holds the own id followed by the item.
    EXPECT_EQ(storeRequests().back(), "40/200 " + kStoreOwnHex + "5d0000") << "7 bytes";
    ASSERT_TRUE(settle([&] { return !opened.empty(); }));
    EXPECT_EQ(opened,
              (std::vector<std::string>{"https://pay.example.test/alipay.trade.page.pay/pagepay/"
                                        "pagepay.php?WIDout_trade_no=4294967295"}));
}

// Bag buttons take places in bag order, and an item without goods keeps its place empty. The
// checks on X positions depend on that.
TEST_F(StoreHubTest, UsingBagItemsSendsTheCountTheRulesAllow)
{
    // Item 99 has no goods: its place in the grid stays empty.
    plazaServer.on(14, 101, Behaviour().reply(14, 101, sb::bag({{99, 1}, {6, 2}, {23, 3}})));
    StorePanel* store = enterPlaza();
    ASSERT_NE(store, nullptr);
    // Item 23 is not in the shipped catalogue: its picture is painted here.
    qptest::addSolidFrame("property_23.png", 130, 130, cocos2d::Color4B(90, 120, 160, 255));
    // Waits for the custom bag to arrive before the view is opened.
    ASSERT_TRUE(settle([&] { return store->getItemCount(23) == 3; }));
    pressStoreButton(store);
    wait(1.5f);
    press(store->getBagTab());
    EXPECT_EQ(store->getBagButton(99), nullptr);
    ASSERT_NE(store->getBagButton(6), nullptr);
    // Places are 120 apart, which puts item 6 at 170 and item 23 at 290.
    EXPECT_FLOAT_EQ(store->getBagButton(6)->getPositionX(), 170.f) << "the middle of the second place";
    EXPECT_FLOAT_EQ(store->getBagButton(23)->getPositionX(), 290.f);

    // A record reset: always one, whatever the amount shows.
    press(store->getBagButton(6));
    EXPECT_TRUE(store->getUseButton()->isVisible());
    // The amount is raised to 2, but the use request for item 6 still carries one.
    press(store->getIncreaseButton());
    press(store->getUseButton());
    ASSERT_TRUE(settle([&] { return !plazaServer.received(14, 104).empty(); }));
    EXPECT_EQ(storeRequests().back(), "14/104 06000100" + kStoreOwnHex + "00000000");

    // Five asked for, three owned: the amount drops to three and nothing goes out; the next press uses three.
    press(store->getBagButton(23));
    // Four presses take the amount from 1 to 5, above the 3 owned.
    for (int i = 0; i < 4; ++i) press(store->getIncreaseButton());
    EXPECT_EQ(store->getAmountLabel()->getString(), "5");
    press(store->getUseButton());
    // The first use press only clamps the amount to the owned count.
    EXPECT_EQ(store->getAmountLabel()->getString(), "3");
    // A short settle gives any wrongly sent request time to reach the server before the count is
    // checked.
    settleFor(std::chrono::milliseconds(100));
    EXPECT_EQ(plazaServer.received(14, 104).size(), 1u);
    press(store->getUseButton());
    ASSERT_TRUE(settle([&] { return plazaServer.received(14, 104).size() == 2; }));
    EXPECT_EQ(storeRequests().back(), "14/104 17000300" + kStoreOwnHex + "00000000");

    // The server confirms the reset: the bag loses it and shows the rest.
    Bytes used(25, 0);
    used[0] = 6;
    used[2] = 2;
    plazaServer.send(14, 106, used);
    ASSERT_TRUE(settle([&] { return store->getItemCount(6) == 0; }));
    EXPECT_EQ(store->getBagButton(6), nullptr);
    EXPECT_NE(store->getBagButton(23), nullptr);
    Label* done = qptest::findLabel(scene, "使用成功！");
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, done));

    // The last one of the selected item gone, the use button says so.
    press(store->getBagButton(23));
    // The bag update empties item 23 while it is still selected. The use button stays and answers
    // with a message instead of a request.
    plazaServer.send(14, 101, sb::bag({{23, 0}}));
    ASSERT_TRUE(settle([&] { return store->getItemCount(23) == 0; }));
    ASSERT_TRUE(store->getUseButton()->isVisible());
    press(store->getUseButton());
    EXPECT_NE(qptest::findLabel(scene, "该道具已经使用完了！"), nullptr);
}

// The rename card used from the bag waits for the server as the profile's own
// change does: the new name and the spent card once the server agrees.
TEST_F(StoreHubTest, TheBagsRenameCardRenamesThePlayerOnceTheServerAgrees)
{
    plazaServer.on(14, 101, Behaviour().reply(14, 101, sb::bag({{5, 1}})));
    // The rename request 3/304 is answered with a success change notice.
    plazaServer.on(3, 304, Behaviour().reply(3, 900, ProfileBehaviours::changeDone(0, u"")));
    StorePanel* store = enterPlaza();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(settle([&] { return store->getItemCount(5) == 1; }));
    pressStoreButton(store);
    wait(1.5f);
    press(store->getBagTab());
    press(store->getBagButton(5));
    press(store->getUseButton());
    wait(0.5f);
    // std::function lets the lambda call itself. The name entry popup is searched depth first from
    // the scene root, since its place in the tree is not fixed.
    const std::function<PopupStringEdit*(Node*)> entryIn = [&](Node* root) -> PopupStringEdit* {
        if (auto* entry = dynamic_cast<PopupStringEdit*>(root)) return entry;
        for (Node* child : root->getChildren())
            if (PopupStringEdit* entry = entryIn(child)) return entry;
        return nullptr;
    };
    PopupStringEdit* entry = entryIn(scene);
    ASSERT_NE(entry, nullptr);
    entry->getEditBox()->setText("新名字");
    press(entry->getButtonMenu()->getChildByTag(PopupLayer::kResultOk));
    // The rename must reach the server before the nickname is checked, because the name changes
    // only on the server's reply.
    ASSERT_TRUE(plazaServer.waitForMessage(3, 304));
    // The stored nickname is read through boundedText with limit 11 before being compared with the
    // entered name.
    ASSERT_TRUE(settle([&] { return boundedText(global->globalUserInfo.user().nickname, 11) == u"新名字"; }));
    // The card leaves the bag only after the server agreed.
    EXPECT_EQ(store->getItemCount(5), 0u) << "the card is spent";
}

TEST_F(StoreHubTest, AnItemsDetailsLeadToTheBag)
{
    StorePanel* store = enterPlaza();
    ASSERT_NE(store, nullptr);
    ItemInfoPanel* details = plaza->getItemInfoPanel();
    // A non-null result means the details panel accepted the item.
    ASSERT_NE(details->showItem(0x0503003D), nullptr);
    wait(0.5f);
    // The link closes the details and opens the store on its bag view, making Store the current
    // panel.
    press(details->getLinkButton());
    EXPECT_FALSE(details->isVisible());
    EXPECT_TRUE(store->isVisible());
    EXPECT_TRUE(store->isBagShown());
    EXPECT_EQ(plaza->getCurrentPanel(), PlazaPanelId::Store);
}

} // namespace

namespace {

// The store as the plaza shows it, at each window size the player can pick.
class StoreHubAtSize : public StoreHubTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override
    {
        // The size is set before the base SetUp runs, so the plaza is built at it.
        windowWidth = GetParam().first;
        windowHeight = GetParam().second;
        StoreHubTest::SetUp();
    }
};

} // namespace

// Every text of the store reads clearly where the program puts it: the
// goods with their prices and the bag with its counts and detail.
TEST_P(StoreHubAtSize, TheGoodsAndTheBagReadClearly)
{
    // A bag holding three gifts and two of item 6, so both the goods card and a bag count are on
    // screen.
    plazaServer.on(14, 101, Behaviour().reply(14, 101, sb::bag({{kGift, 3}, {6, 2}})));
    StorePanel* store = enterPlaza();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(settle([&] { return store->getItemCount(kGift) == 3; }));
    pressStoreButton(store);
    wait(1.5f);
    press(store->getCategoryButton(2)); // the gifts
    wait(1.0f);
    press(card(store, kGift));
    // Gives names such as "1280x720", which keep each size's screenshots apart.
    const std::string size = std::to_string(windowWidth) + "x" + std::to_string(windowHeight);
    engine->screenshot("store_goods_" + size);
    EXPECT_TRUE(qptest::allLabelsLegible(*engine)) << "goods at " << size;
    press(store->getBagTab());
    press(store->getBagButton(kGift));
    wait(0.5f);
    engine->screenshot("store_bag_" + size);
    EXPECT_TRUE(qptest::allLabelsLegible(*engine)) << "bag at " << size;
}

// Each parameterised test runs once per pair, so twice here.
INSTANTIATE_TEST_SUITE_P(WindowSizes, StoreHubAtSize,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1600, 900)));
