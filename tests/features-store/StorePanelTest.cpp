// The store panel's replies: what each does to the bag, the balances, the
// collection, the award popup and the requests that follow, the payment
// page it opens, and the replies it refuses by size.

#include "StoreBytes.h"
#include "engine/2d/SpriteFrameCache.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/RecordingPlaza.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/support/TestFrames.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/CGlobalUserInfo.h"
#include "common/ItemManager.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollView.h"
#include "features/store/CollectionPanel.h"
#include "features/store/StorePanel.h"
#include "widgets/AwardPanel.h"
#include "widgets/PopupMessage.h"
#include "widgets/QuickMessageLayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace cocos2d;
using namespace storetest;

namespace {

// The account id every test runs as; kOwnIdBytes is its little-endian form, which is how it shows
// up at the front of each request payload below.
constexpr uint32_t kOwnId = 0x01020304;
const std::vector<uint8_t> kOwnIdBytes = {0x04, 0x03, 0x02, 0x01};
constexpr const char* kHost = "https://pay.example.test";

// Each test gets a fresh scene holding a store panel, an award panel and a collection panel, all
// wired to one recording requester. The global catalogue and user pointers are swapped in for the
// test and put back afterwards.
class StorePanelTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        qptest::EngineTest::SetUp();
        // The built art and the catalogue must load before any panel is created, since the panels
        // and replies look items up in them.
        ASSERT_TRUE(restest::useBuiltResources());
        ASSERT_TRUE(catalogue.loadUniqueItems());
        // The old global pointers are saved before they are replaced, so TearDown can restore them
        // and later tests do not see this fixture's objects.
        previousCatalogue = ItemManager::instance;
        ItemManager::instance = &catalogue;
        previousUser = CGlobalUserInfo::instance;
        CGlobalUserInfo::instance = &user;
        user.user().userId = kOwnId;
        scene = Scene::create();
        engine->show(scene);
        store = StorePanel::create();
        award = AwardPanel::create();
        collection = CollectionPanel::create();
        scene->addChild(store);
        // The award panel gets z-order 10 so it draws above the store and the collection.
        scene->addChild(award, 10);
        scene->addChild(collection);
        store->setRequester(&plaza);
        store->setAwardPanel(award);
        store->setCollectionPanel(collection);
        store->setPaymentHost(kHost);
        // The opener only records the URL, so a test can check which payment page was asked for
        // without opening a browser.
        store->urlOpener = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
    }
    // Only the two global pointers are restored here; the scene and panels are left to the engine
    // harness's own teardown.
    void TearDown() override
    {
        ItemManager::instance = previousCatalogue;
        CGlobalUserInfo::instance = previousUser;
        qptest::EngineTest::TearDown();
    }

    // The handler's return value is passed through: true means the reply was accepted, false means
    // it was refused, by size in the cases tested here.
    bool store14(uint16_t sub, const std::vector<uint8_t>& body)
    {
        return store->onStoreMessage(sub, body.data(), uint16_t(body.size()));
    }
    // This works like store14 but for main command 40; the body length is narrowed to 16 bits, as
    // the handlers take it.
    bool pay40(uint16_t sub, const std::vector<uint8_t>& body)
    {
        return store->onPaymentMessage(sub, body.data(), uint16_t(body.size()));
    }
    // Toasts sit on the store, so they show while it is open.
    bool toastShown(const std::string& text)
    {
        // The panel is shown and one frame is stepped before the search, so a toast added while
        // the store was hidden becomes visible.
        store->show(true);
        engine->step();
        Label* label = qptest::findLabel(scene, text);
        return label && qptest::isShown(label);
    }

    ItemManager catalogue;
    ItemManager* previousCatalogue = nullptr;
    CGlobalUserInfo user;
    CGlobalUserInfo* previousUser = nullptr;
    RecordingPlaza plaza;
    Scene* scene = nullptr;
    StorePanel* store = nullptr;
    AwardPanel* award = nullptr;
    CollectionPanel* collection = nullptr;
    std::vector<std::string> opened;
};

// The first call sends 14/100 with an empty body. The goods reply then triggers 14/101 with the
// own id. Once the goods are known, a second requestStore sends only 14/101, which makes three
// requests in all.
TEST_F(StorePanelTest, GoodsThenBagAreAskedForAndRepliesOfTheWrongSizeChangeNothing)
{
    store->requestStore();
    ASSERT_TRUE(store14(100, goodsList({{61, 3}, {1, 1}})));
    store14(101, bag({{61, 2}}));
    store->requestStore();
    EXPECT_EQ(plaza.sent, (std::vector<SentRequest>{{14, 100, {}}, {14, 101, kOwnIdBytes}, {14, 101, kOwnIdBytes}}))
        << "the goods list asks for the bag; then only the bag is asked for";

    // These balances are set to values that no refused reply may overwrite. The checks after the
    // loop prove that nothing was half-applied.
    user.user().gold = 5;
    user.user().silver = 6;
    struct Case {
        uint16_t main, sub, size;
    };
    // Each entry is a main command, a sub command and a body length that the handler must refuse.
    // For example, 40/210 is refused at 6 and at 8 bytes, while the later test passes it exactly
    // 7.
    const Case refused[] = {{14, 100, 0}, {14, 100, 13}, {14, 101, 6},  {14, 102, 7},  {14, 102, 9},
                            {14, 105, 8}, {14, 105, 10}, {14, 106, 24}, {14, 106, 26}, {40, 210, 6},
                            {40, 210, 8}, {40, 211, 0},  {40, 211, 2},  {40, 212, 3},  {40, 213, 8}};
    // All refused cases read from this one 64-byte body of 0x11, so only the length differs
    // between them.
    const std::vector<uint8_t> body(64, 0x11);
    for (const Case& c : refused) {
        const bool taken = c.main == 14 ? store->onStoreMessage(c.sub, body.data(), c.size)
                                        : store->onPaymentMessage(c.sub, body.data(), c.size);
        EXPECT_FALSE(taken) << c.main << "/" << c.sub << " with " << c.size << " bytes";
    }
    // The state from the earlier goods and bag replies is still intact: item 61 still counts 2 and
    // goods 1 is still listed.
    EXPECT_EQ(store->getItemCount(61), 2u);
    EXPECT_NE(store->findGoods(1), nullptr);
    EXPECT_EQ(user.user().gold, 5u);
    EXPECT_EQ(user.user().silver, 6u);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(plaza.sent.size(), 3u);

    // These subs are accepted whatever their body. 40/213 is accepted at 9 bytes although 8 is
    // refused, and an unknown payment sub with an empty body is also taken.
    for (uint16_t sub : {103, 104, 107, 999}) EXPECT_TRUE(store14(sub, {1, 2, 3})) << "sub " << sub;
    EXPECT_TRUE(pay40(213, std::vector<uint8_t>(9, 0)));
    EXPECT_TRUE(pay40(250, {}));
    // The two little-endian 32-bit words are 0x2710 = 10000 gold and 0x4E20 = 20000 silver, and
    // the reply overwrites both balances.
    ASSERT_TRUE(store14(102, {0x10, 0x27, 0, 0, 0x20, 0x4E, 0, 0}));
    EXPECT_EQ(user.user().gold, 10000u);
    EXPECT_EQ(user.user().silver, 20000u);
}

TEST_F(StorePanelTest, APurchaseLowersItsCurrencyFillsTheBagAndShowsTheAward)
{
    user.user().silver = 400;
    store14(101, bag({{62, 1}}));
    // Three of item 61 at 120 each, paid in the currency flagged 1, cost 360 silver, so 400 - 360
    // leaves 40.
    ASSERT_TRUE(store14(105, buyResult(61, 3, 120, 1)));
    EXPECT_EQ(user.user().silver, 40u);
    // The full id 0x0503003D, whose low half is 0x3D = 61, finds the same bag entry as the plain
    // 61 used elsewhere.
    EXPECT_EQ(store->getItemCount(0x0503003D), 3u);
    EXPECT_TRUE(store->model().bagHasNew());
    EXPECT_TRUE(toastShown("购买成功！"));
    EXPECT_TRUE(award->isVisible());
    EXPECT_EQ(award->getAwardType(), uint32_t(AwardPanel::kItemsObtained));
    EXPECT_EQ(award->getAwardItems().size(), 1u);

    // This second purchase of item 61 adds to its existing entry (3 + 2 = 5) instead of opening a
    // new one. The bag still holds 62 and 61.
    ASSERT_TRUE(store14(105, buyResult(61, 2, 1, 1)));
    EXPECT_EQ(store->getItemCount(61), 5u) << "added to the entry";
    EXPECT_EQ(store->model().bag().size(), 2u);

    user.user().gold = 1000;
    // The currency flag 0 takes the cost from gold. The cost of 65535 × 65536 is far above the
    // 1000 held, so gold ends at 0. The count 5 + 65535 is held at 65535.
    ASSERT_TRUE(store14(105, buyResult(61, 65535, 0x10000, 0)));
    EXPECT_EQ(user.user().gold, 0u) << "a cost above 2^32 empties the balance, never wraps it";
    EXPECT_EQ(store->getItemCount(61), 65535u) << "the count stops at 65,535";

    // A reset empties the bag contents but leaves the new-item mark set.
    store->reset();
    EXPECT_TRUE(store->model().bagHasNew()) << "a reset keeps the mark";
    EXPECT_EQ(store->getItemCount(61), 0u);
}

TEST_F(StorePanelTest, UsedItemsLeaveTheBagAndApplyTheirEffects)
{
    // Four holdings are set up here, each used once below with a different effect.
    store14(101, bag({{26, 2}, {82, 1}, {8, 3}, {61, 4}}));
    user.user().silver = 100;
    user.user().charm = 7;

    // The card list holds 12 and 7 around zeroed places. Only the non-zero places become
    // collection cards and award entries, so there are exactly two.
    ASSERT_TRUE(store14(106, useResult(26, 1, 0, 0, 0, 0, {12, 0, 0, 0, 7})));
    EXPECT_EQ(store->getItemCount(26), 1u);
    EXPECT_EQ(collection->getCardCount(12), 1u);
    EXPECT_EQ(collection->getCardCount(7), 1u);
    EXPECT_EQ(collection->getCardCount(0), 0u) << "empty card places add nothing";
    ASSERT_EQ(award->getAwardItems().size(), 2u) << "both cards in the award popup";
    EXPECT_TRUE(award->isVisible());
    EXPECT_TRUE(toastShown("使用成功！"));

    // Using item 82 removes its only copy, sets bit 18 of titleBits and adds the reply's 500
    // silver to the 100 held, giving 600.
    ASSERT_TRUE(store14(106, useResult(82, 1, 500)));
    EXPECT_EQ(store->getItemCount(82), 0u);
    EXPECT_EQ(user.user().titleBits, 1u << 18);
    EXPECT_EQ(user.user().silver, 600u);

    // The reply's 50 charm is added to the 7 held, giving 57.
    ASSERT_TRUE(store14(106, useResult(8, 1, 0, 50)));
    EXPECT_EQ(user.user().charm, 57u);
    // Five uses against four held removes the entry. The 999 silver and charm in the reply are not
    // applied for item 61, so both balances stay unchanged.
    ASSERT_TRUE(store14(106, useResult(61, 5, 999, 999)));
    EXPECT_EQ(store->getItemCount(61), 0u) << "using as many as owned removes the entry";
    EXPECT_EQ(user.user().silver, 600u);
    EXPECT_EQ(user.user().charm, 57u);
}

TEST_F(StorePanelTest, FailuresAndPendingOrdersShowTheirToasts)
{
    // 14/108 takes an empty body and only raises the failure toast.
    EXPECT_TRUE(store14(108, {}));
    EXPECT_TRUE(toastShown("操作失败！"));
    // A one-byte 40/211 reply shows the pending-order toast; the first test shows that 0 and 2
    // bytes are refused.
    EXPECT_TRUE(pay40(211, {0}));
    EXPECT_TRUE(toastShown("您还有未支付的订单，若要重新购买请在10分钟后重新尝试！"));
}

TEST_F(StorePanelTest, ACreatedOrderOpensTheHttpsPaymentPageOnlyForChannelZero)
{
    // The first four bytes read as an unsigned little-endian number give 4294967295, which becomes
    // WIDout_trade_no. The remaining three bytes make up the 7-byte length the handler accepts.
    const std::vector<uint8_t> order = {0xFF, 0xFF, 0xFF, 0xFF, 9, 9, 9};
    ASSERT_TRUE(pay40(210, order));
    EXPECT_EQ(opened,
              (std::vector<std::string>{
                  "https://pay.example.test/alipay.trade.page.pay/pagepay/pagepay.php?WIDout_trade_no=4294967295"}));

    struct Case {
        std::string name;
        std::string host;
        uint8_t channel;
    };
    // Each case breaks one condition for opening the page: the channel is not zero, the scheme is
    // not https, or the host part is empty or missing. In every case the reply is still accepted.
    const std::vector<Case> nothing = {
        {"another channel", kHost, 3},
        {"an http host", "http://pay.example.test", 0},
        {"no host", "", 0},
        {"a scheme without a host", "https://", 0},
        {"a host without a scheme", "pay.example.test", 0},
    };
    for (const Case& c : nothing) {
        opened.clear();
        store->setPaymentHost(c.host);
        store->setClientChannel(c.channel);
        EXPECT_TRUE(pay40(210, order)) << c.name;
        EXPECT_TRUE(opened.empty()) << c.name;
    }
}

TEST_F(StorePanelTest, ReceivedGoldShowsTheAwardAndAsksForTheBalances)
{
    // Zero, and -5 sent as 4294967291, show no award and send no request.
    for (int32_t amount : {0, -5}) {
        ASSERT_TRUE(pay40(212, u32(uint32_t(amount))));
        EXPECT_FALSE(award->isVisible()) << amount;
    }
    EXPECT_TRUE(plaza.sent.empty());
    // A positive amount of 250 opens the award with one entry and asks for the balances once with
    // 14/102.
    ASSERT_TRUE(pay40(212, u32(250)));
    EXPECT_TRUE(award->isVisible());
    EXPECT_EQ(award->getAwardItems().size(), 1u);
    EXPECT_EQ(plaza.sent, (std::vector<SentRequest>{{14, 102, kOwnIdBytes}}));
}

TEST_F(StorePanelTest, TheGoodsListStopsAtTheFirstItemTheCatalogueDoesNotKnow)
{
    store->show(true);
    // Goods 62 comes after the unknown 999 and is dropped. Category 3 therefore holds only 61. The
    // reply alone chooses no category, so no cards exist until showCategory.
    ASSERT_TRUE(store14(100, goodsList({{300, 1}, {1, 1}, {2, 1}, {61, 3}, {999, 3}, {62, 3}})));
    EXPECT_TRUE(store->getGoodsCards().empty());
    store->showCategory(3);
    ASSERT_EQ(store->getGoodsCards().size(), 1u);
    EXPECT_EQ(store->getGoodsCards()[0]->getTag(), 61);
    // Category 9 is not accepted, so the model stays on 3.
    store->showCategory(9);
    EXPECT_EQ(store->model().category(), 3) << "an unknown category keeps the current one";
}

TEST_F(StorePanelTest, TheStoreRenameChecksTheNameBeforeItAsks)
{
    // Three UTF-16 units are copied: the two characters and the terminating zero.
    std::memcpy(user.user().nickname, u"棋手", 3 * sizeof(char16_t));
    store->show(true);
    struct Case {
        std::u16string name;
        int result;
        std::string toast;
    };
    // The first two cases are confirmed with result 1 but fail a name check; the third is answered
    // with result 2. None of them may send a request.
    const std::vector<Case> refused = {
        {u"棋手", 1, "和原游戏名相同，请重新输入！"},
        {u"甲", 1, "游戏名过短，请重新输入！"},
        {u"新的名字", 2, ""},
    };
    for (const Case& c : refused) {
        store->onGameNameEntered(c.result, c.name);
        if (!c.toast.empty()) {
            EXPECT_TRUE(toastShown(c.toast)) << c.toast;
        }
    }
    EXPECT_TRUE(plaza.sent.empty());

    // The 3/304 payload is the own id followed by the name as UTF-16LE, zero-padded to 26 bytes.
    // Here that is 4 + 4 × 2 = 12 bytes of content and 14 bytes of padding.
    store->onGameNameEntered(1, u"新的名字");
    std::vector<uint8_t> expected = kOwnIdBytes;
    for (char16_t unit : std::u16string(u"新的名字"))
        expected.insert(expected.end(), {uint8_t(unit), uint8_t(unit >> 8)});
    expected.resize(26, 0);
    EXPECT_EQ(plaza.sent, (std::vector<SentRequest>{{3, 304, expected}}));

    std::vector<std::u16string> handed;
    // Once gameNameChange is set, an accepted name goes to it instead of the requester, so the
    // sent count stays at 1.
    store->gameNameChange = [&](const std::u16string& name) { handed.push_back(name); };
    store->onGameNameEntered(1, u"另一个名字");
    EXPECT_EQ(handed, (std::vector<std::u16string>{u"另一个名字"})) << "the profile's change operation sends it";
    EXPECT_EQ(plaza.sent.size(), 1u);
}

TEST_F(StorePanelTest, TheDetailAreaAndTheBuyButtonFollowTheBalances)
{
    // Both balances are one short of 360 (3 × 120), so a three-item order fails in either
    // currency.
    user.user().silver = 359;
    user.user().gold = 359;
    std::vector<unsigned> pages;
    store->introductionOpener = [&](unsigned page) { pages.push_back(page); };
    store->show(true);
    ASSERT_TRUE(store14(
        100, goodsList({{1, 1, 1, 3, 120, 0}, {2, 1, 1, 4, 10, 0}, {3, 1, 1, 3, 10, 0}, {61, 3, 1, 3, 120, 1}})));
    // The press helper clicks a node's centre in world space and then steps one frame so the click
    // takes effect.
    const auto press = [&](Node* node) {
        ASSERT_NE(node, nullptr);
        const Size size = node->getContentSize();
        engine->click(node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
        engine->step();
    };
    // Goods cards carry their item number as their tag, and this helper finds a card by that tag.
    const auto card = [&](uint16_t item) -> Node* {
        for (ui::Button* button : store->getGoodsCards())
            if (button->getTag() == item) return button;
        return nullptr;
    };
    const auto shown = [&](const std::string& text) {
        Label* label = qptest::findLabel(scene, text);
        return label && qptest::isShown(label);
    };
    // The message box with that text, answered with its OK button.
    const auto answerBox = [&](const std::string& text) {
        engine->step(15);
        Label* label = qptest::findLabel(scene, text);
        ASSERT_NE(label, nullptr) << text;
        for (Node* node = label; node; node = node->getParent())
            if (auto* box = dynamic_cast<PopupMessage*>(node)) {
                press(box->getButtonMenu()->getChildByTag(PopupLayer::kResultOk));
                engine->step(5);
                return;
            }
        ADD_FAILURE() << "no box around " << text;
    };

    store->showCategory(3);
    engine->step(25);
    EXPECT_TRUE(shown("            请选择左侧的道具吧"));
    EXPECT_FALSE(store->getPriceLabel()->isVisible()) << "no price without a selection";
    // Selecting the card starts the count at 1, and two increases raise it to 3, so the price
    // reads 3 × 120 = 360.
    press(card(61));
    press(store->getIncreaseButton());
    press(store->getIncreaseButton());
    EXPECT_EQ(store->getPriceLabel()->getString(), "360");
    EXPECT_EQ(store->getPriceLabel()->getColor(), Color3B(255, 0, 0)) << "359 silver cannot pay 360";
    press(store->getBuyButton());
    EXPECT_TRUE(shown("对不起，您的银两余额不足，不能购买！")) << "silver answers with a toast";

    store->showCategory(1);
    engine->step(25);
    // A card in category 1 shows its name label in the detail area once it is selected.
    press(card(1));
    EXPECT_TRUE(shown("一级会员卡"));
    press(store->getIncreaseButton());
    press(store->getIncreaseButton());
    // Gold 359 cannot pay 3 × 120, so a message box answers here. Silver answered with a toast
    // instead.
    press(store->getBuyButton());
    answerBox("对不起，您的元宝余额不足，不能购买！");
    press(card(2));
    press(store->getBuyButton());
    answerBox("暂不能购买此道具！");
    // Neither refused purchase may send a buy request; only the bag request that followed the
    // goods list is recorded.
    EXPECT_TRUE(plaza.sent.size() == 1u) << "only the bag request after the goods list";

    press(card(1));
    ASSERT_TRUE(store->getPrivilegeButton()->isVisible());
    // The privilege button passes a page number to introductionOpener: card 1 opens page 5 and
    // card 3 opens page 6.
    press(store->getPrivilegeButton());
    press(card(3));
    press(store->getPrivilegeButton());
    EXPECT_EQ(pages, (std::vector<unsigned>{5, 6})) << "cards 1 and 2 on page 5, 3 and 4 on page 6";
    store->showCategory(3);
    // Category 3 hides the privilege button.
    EXPECT_FALSE(store->getPrivilegeButton()->isVisible());
}

TEST_F(StorePanelTest, BagEntriesBeyondTheFortyEighthGetRowsOfTheirOwn)
{
    std::vector<Goods> goods;
    std::vector<std::pair<uint16_t, uint16_t>> entries;
    // Fifty goods and fifty bag entries are built, one of each item. That is two more than the 48
    // places of eight rows.
    for (uint16_t item = 1; item <= 50; ++item) {
        goods.push_back(Goods{item, 1});
        entries.push_back({item, 1});
        // Most of these goods are made up: their pictures are painted here.
        const std::string picture = "property_" + std::to_string(item) + ".png";
        if (!cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(picture))
            qptest::addSolidFrame(picture, 130, 130, cocos2d::Color4B(90, 120, 160, 255));
    }
    store->show(true);
    ASSERT_TRUE(store14(100, goodsList(goods)));
    ASSERT_TRUE(store14(101, bag(entries)));
    store->showBag(true);
    // Rows are 120 high (1060 - 940). Eight rows of six hold 48 entries, so entries 49 and 50 open
    // a ninth row.
    EXPECT_FLOAT_EQ(store->getBagGrid()->getInnerContainerSize().height, 1060.f) << "a ninth row";
    ASSERT_NE(store->getBagButton(50), nullptr);
    // Entry 50 is the second place of row nine, so x = 50 + 120 = 170 and y = 1010 - 8 × 120 = 50.
    EXPECT_EQ(store->getBagButton(50)->getPosition(), Vec2(170, 50)) << "the middle of the frame";
    EXPECT_EQ(store->getBagButton(1)->getPosition(), Vec2(50, 1010));

    // A one-entry bag shrinks the grid back to the eight-row height of 940.
    ASSERT_TRUE(store14(101, bag({{1, 1}})));
    EXPECT_FLOAT_EQ(store->getBagGrid()->getInnerContainerSize().height, 940.f) << "never fewer than eight rows";
}

// An empty inner box never counts as inside, so a part that was not drawn fails the check.
bool inside(const qptest::PixelBox& inner, const qptest::PixelBox& outer)
{
    return !inner.empty() && inner.x0 >= outer.x0 && inner.x1 <= outer.x1 && inner.y0 >= outer.y0 &&
        inner.y1 <= outer.y1;
}

// The comparisons are strict, so boxes that only share an edge do not overlap.
bool overlap(const qptest::PixelBox& a, const qptest::PixelBox& b)
{
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

TEST_F(StorePanelTest, EachBagItemIsDrawnInItsOwnFrameWithItsCountOnItAndAClickThereSelectsIt)
{
    store->show(true);
    // Goods 120 is on sale, but neither the catalogue nor the art knows it:
    // its place shows the unknown-item mark under its count.
    ASSERT_TRUE(store14(100, goodsList({Goods{61, 3}, Goods{62, 3}, Goods{1, 1}, Goods{120, 3}})));
    // The counts 12, 3, 1 and 5 give each count label distinct text to find.
    ASSERT_TRUE(store14(101, bag({{61, 12}, {62, 3}, {1, 1}, {120, 5}})));
    store->showBag(true);
    engine->step(3);
    EXPECT_FALSE(engine->screenshot("store_bag_items").empty());
    // The frames lie in grid order: slot i is frame i.
    const auto& frames = store->getBagFrames()->getChildren();
    const uint16_t items[] = {61, 62, 1, 120};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(items[i]);
        ui::Button* button = store->getBagButton(items[i]);
        ASSERT_NE(button, nullptr);
        const qptest::PixelBox frame = qptest::windowBox(*engine, frames.at(i));
        const qptest::PixelBox icon = qptest::drawnBox(*engine, button);
        EXPECT_TRUE(inside(icon, frame)) << "the picture stays in its own frame";
        EXPECT_GE(icon.width(), frame.width() / 2) << "a picture, not a bare count";
        EXPECT_GE(icon.height(), frame.height() / 2);
        // Only goods 120, which is unknown to the catalogue, uses the unknown-item frame.
        EXPECT_EQ(button->getRendererNormal()->getSpriteFrame() ==
                      SpriteFrameCache::getInstance()->getSpriteFrameByName("item_unknown.png"),
                  items[i] == 120);
        Label* count = nullptr;
        // The last Label among the button's children is taken as its count.
        for (Node* child : button->getChildren())
            if (auto* label = dynamic_cast<Label*>(child)) count = label;
        ASSERT_NE(count, nullptr);
        EXPECT_TRUE(qptest::textDrawn(*engine, count));
        EXPECT_TRUE(inside(qptest::drawnBox(*engine, count, 0), frame)) << "the count sits on its item";
        const Size size = frames.at(i)->getContentSize();
        // Clicking the frame's centre, not the button itself, must still select the item.
        engine->click(frames.at(i)->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
        engine->step(1);
        EXPECT_EQ(store->model().selectedItem(), items[i]);
        EXPECT_TRUE(inside(frame, qptest::windowBox(*engine, store->getSelectionFrame())))
            << "the selection ring is around the item";
    }
}

TEST_F(StorePanelTest, ThePurchaseToastStandsClearOfTheItemsObtainedPopup)
{
    store->show(true);
    ASSERT_TRUE(store14(100, goodsList({Goods{61, 3}})));
    user.user().silver = 400;
    // A purchase is made with the store already shown, so the toast and the award popup appear
    // together.
    ASSERT_TRUE(store14(105, buyResult(61, 3, 120, 1)));
    engine->step(3);
    EXPECT_FALSE(engine->screenshot("store_purchase_toast_and_award").empty());
    ASSERT_TRUE(award->isVisible());
    Label* toast = qptest::findLabel(scene, "购买成功！");
    ASSERT_NE(toast, nullptr);
    // The toast's box is measured on the background of the layer that holds it, not on the text
    // alone.
    auto* layer = dynamic_cast<QuickMessageLayer*>(toast->getParent());
    ASSERT_NE(layer, nullptr);
    const qptest::PixelBox toastBox = qptest::windowBox(*engine, layer->getBackground());
    // Each drawn part of the award popup must stay clear of the toast's background.
    const Node* parts[] = {award->getTitleSprite(), award->getBackgroundPanel(), award->getEffectNode()};
    for (const Node* part : parts)
        EXPECT_FALSE(overlap(toastBox, qptest::drawnBox(*engine, const_cast<Node*>(part), 0)));
    EXPECT_TRUE(qptest::textDrawn(*engine, toast));
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, layer));
}

} // namespace
