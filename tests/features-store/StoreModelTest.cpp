// The store without widgets: the size rules of the goods list and the bag,
// the channel filter and the slot bounds, the bag's counts, and the rules of
// amounts, buying, using, renaming and the balance arithmetic.

#include "StoreBytes.h"

#include "common/tagGlobalUserData.h"
#include "features/store/StoreModel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

using storetest::Goods;
using storetest::goodsList;

namespace {

constexpr uint32_t kMax32 = std::numeric_limits<uint32_t>::max();

std::vector<uint16_t> itemsOf(const StoreModel& model, uint8_t category)
{
    // Walks the category's slots in order, so the result shows both which goods were kept and in
    // what order.
    std::vector<uint16_t> items;
    for (int slot = 0; slot < model.goodsCount(category); ++slot) items.push_back(model.goodsAt(category, slot)->item);
    return items;
}

StoreModel withGoods(const std::vector<Goods>& goods)
{
    StoreModel model;
    const std::vector<uint8_t> body = goodsList(goods);
    // Parses with channel 0. A refused list is reported as a test failure, but the empty model is
    // still returned.
    EXPECT_TRUE(model.takeGoodsList(body.data(), uint16_t(body.size()), 0));
    return model;
}

TEST(StoreModelTest, GoodsListIsTakenOnlyAtItsExactSize)
{
    const std::vector<uint8_t> three = goodsList({{1, 1}, {2, 1}, {3, 2}});
    // One count byte plus three 11-byte records.
    ASSERT_EQ(three.size(), 34u);
    struct Case {
        uint16_t size;
        bool taken;
    };
    // One byte short, one byte over and an empty body are all refused; only the exact 34 passes.
    for (const Case c : {Case{33, false}, Case{35, false}, Case{0, false}, Case{34, true}}) {
        StoreModel model;
        std::vector<uint8_t> body = three;
        // The buffer stays at least one byte long, so data() has storage even when the declared
        // size is 0. For 35, a zero byte is appended.
        body.resize(std::max<size_t>(c.size, 1));
        EXPECT_EQ(model.takeGoodsList(body.data(), c.size, 0), c.taken) << c.size << " bytes";
        // goodsLoaded follows the result, so a refused list leaves the model unloaded.
        EXPECT_EQ(model.goodsLoaded(), c.taken) << c.size << " bytes";
    }
}

TEST(StoreModelTest, AtMost128RecordsAreKeptAndOtherCategoriesAreDropped)
{
    std::vector<Goods> many;
    for (int i = 0; i < 200; ++i) many.push_back(Goods{uint16_t(i + 1), 3});
    const std::vector<uint8_t> body = goodsList(many);
    // That is 1 + 200×11, and the count 200 still fits in its byte.
    ASSERT_EQ(body.size(), 2201u);
    StoreModel model;
    ASSERT_TRUE(model.takeGoodsList(body.data(), uint16_t(body.size()), 0));
    // Records past the 128th are dropped: slots 0–127 hold items 1–128, and item 129 is found
    // nowhere.
    EXPECT_EQ(model.goodsCount(3), 128);
    EXPECT_EQ(model.goodsAt(3, 127)->item, 128);
    EXPECT_EQ(model.findGoods(129), nullptr);

    // Categories 0 and 6 have no slots; the records around them stay in order.
    const StoreModel mixed = withGoods({{10, 0}, {11, 1}, {12, 6}, {13, 5}, {14, 255}, {15, 1}});
    // Items 11 and 15 stay in arrival order in category 1, even with records of other categories
    // between them.
    EXPECT_EQ(itemsOf(mixed, 1), (std::vector<uint16_t>{11, 15}));
    EXPECT_EQ(itemsOf(mixed, 5), (std::vector<uint16_t>{13}));
    EXPECT_EQ(mixed.findGoods(10), nullptr);
    EXPECT_EQ(mixed.findGoods(12), nullptr);
}

TEST(StoreModelTest, GoodsAreKeptByTheChannelFlags)
{
    std::vector<Goods> goods;
    // Four goods in category 2, items 100 to 103, whose flags run from 0 to 3.
    for (uint16_t flags = 0; flags < 4; ++flags) goods.push_back(Goods{uint16_t(100 + flags), 2, flags});
    const std::vector<uint8_t> body = goodsList(goods);
    struct Case {
        uint8_t channel;
        std::vector<uint16_t> kept;
    };
    // Channels 0 and 20 keep flags 1 and 3, channel 7 keeps flags 2 and 3, and flags 0 is kept by
    // none of them.
    for (const Case& c : {Case{0, {101, 103}}, Case{20, {101, 103}}, Case{7, {102, 103}}}) {
        StoreModel model;
        ASSERT_TRUE(model.takeGoodsList(body.data(), uint16_t(body.size()), c.channel));
        EXPECT_EQ(itemsOf(model, 2), c.kept) << "channel " << int(c.channel);
    }
}

TEST(StoreModelTest, FindGoodsTakesTheFirstByCategoryThenSlot)
{
    // Item 7 is listed in category 4 at 50 and twice in category 2 at 60 and 70. The lower
    // category wins before list order, and within it the first slot.
    const StoreModel model = withGoods({{7, 4, 1, 3, 50}, {7, 2, 1, 3, 60}, {7, 2, 1, 3, 70}});
    ASSERT_NE(model.findGoods(7), nullptr);
    EXPECT_EQ(model.findGoods(7)->price, 60u);
}

TEST(StoreModelTest, BagRepliesTakeWholeEntriesOnly)
{
    StoreModel model;
    // Little-endian entries: item 61 with count 5, item 0x053D with count 1, then two trailing
    // bytes that a size of 8 leaves out.
    const uint8_t entries[] = {61, 0, 5, 0, 0x3D, 0x05, 1, 0, 1, 0};
    ASSERT_TRUE(model.takeBag(entries, 8));
    EXPECT_EQ(model.itemCount(61), 5);
    EXPECT_EQ(model.itemCount(0x0503003D), 5) << "only the low 16 bits of a unique id count";
    EXPECT_EQ(model.itemCount(0x053D), 1);

    // Six bytes is not a whole number of four-byte entries, so the whole reply is refused.
    EXPECT_FALSE(model.takeBag(entries, 6));
    EXPECT_EQ(model.bag().size(), 2u) << "a refused bag changes nothing";
    // An empty reply is valid and empties the bag, even with a null pointer.
    EXPECT_TRUE(model.takeBag(nullptr, 0));
    EXPECT_TRUE(model.bag().empty());
}

TEST(StoreModelTest, ConsumingLowersTheFirstEntryAndRemovesItAtZero)
{
    StoreModel model;
    model.setItemCount(61, 5);
    model.setItemCount(62, 2);
    // Matched by the low 16 bits, 0x003D = 61, so 5 − 3 leaves 2.
    model.consumeItem(0x0503003D, 3);
    EXPECT_EQ(model.itemCount(61), 2);
    // Consuming more than is held (5 of 2) ends at 0 and removes the entry instead of wrapping.
    model.consumeItem(61, 5);
    EXPECT_EQ(model.itemCount(61), 0);
    ASSERT_EQ(model.bag().size(), 1u);
    EXPECT_EQ(model.bag()[0].item, 62) << "the entries behind move up";
    // An item that is not in the bag is ignored.
    model.consumeItem(99, 1);
    EXPECT_EQ(model.bag().size(), 1u);

    // A purchase adds to the entry, at most to 65,535, or appends one.
    model.addItem(62, 3);
    model.addItem(63, 4);
    EXPECT_EQ(model.itemCount(62), 5);
    EXPECT_EQ(model.bag().back().item, 63);
    model.setItemCount(64, 65535);
    // addItem saturates: 65535 + 10 stays 65535.
    model.addItem(64, 10);
    EXPECT_EQ(model.itemCount(64), 65535);
}

TEST(StoreModelTest, ResetForgetsGoodsBagAndSelectionButNotTheNewItemsMark)
{
    StoreModel model = withGoods({{3, 2}});
    model.setItemCount(3, 4);
    model.chooseCategory(2);
    model.selectGoods(3);
    model.setBagHasNew(true);
    // After reset the category is back at 1 and nothing is selected, while the new-items mark
    // survives.
    model.reset();
    EXPECT_FALSE(model.goodsLoaded());
    EXPECT_EQ(model.findGoods(3), nullptr);
    EXPECT_EQ(model.itemCount(3), 0);
    EXPECT_EQ(model.category(), 1);
    EXPECT_EQ(model.selectedItem(), 0);
    EXPECT_TRUE(model.bagHasNew());
}

TEST(StoreModelTest, UseKindByItem)
{
    struct Case {
        uint16_t item;
        int kind;
    };
    // Kind 2 for items 1, 4, 23, 24, 81 and 84; kind 1 for 5, 8, 26, 28 and 52. Every other listed
    // item, including 0 and 1001, has kind 0.
    const Case cases[] = {{1, 2},  {4, 2},  {23, 2}, {24, 2}, {81, 2}, {84, 2}, {5, 1},  {8, 1},  {26, 1},
                          {28, 1}, {52, 1}, {0, 0},  {9, 0},  {22, 0}, {25, 0}, {61, 0}, {85, 0}, {1001, 0}};
    for (const Case& c : cases) EXPECT_EQ(StoreModel::useKindOf(c.item), c.kind) << "item " << c.item;
}

TEST(StoreModelTest, AmountStaysWithinOneToTenAndIsPinnedInTheMoneyCategory)
{
    StoreModel model = withGoods({{1, 1}, {90, 5, 1, 3, 10, 2}});
    // Goods 1 is in category 1, the model's starting category. The amount starts at 1, so five
    // raises give 6.
    model.selectGoods(1);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(model.increaseAmount());
    EXPECT_EQ(model.amount(), 6);
    for (int i = 0; i < 10; ++i) model.increaseAmount();
    EXPECT_EQ(model.amount(), 10);
    // At the cap a raise returns false, telling the caller nothing changed.
    EXPECT_FALSE(model.increaseAmount());
    for (int i = 0; i < 12; ++i) model.decreaseAmount();
    EXPECT_EQ(model.amount(), 1);
    EXPECT_FALSE(model.decreaseAmount());

    // Category 5 holds goods 90, paid in currency 2. There the amount stays at 1 and every raise
    // returns false.
    ASSERT_TRUE(model.chooseCategory(5));
    model.selectGoods(90);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(model.increaseAmount()) << "nothing to redraw";
    EXPECT_EQ(model.amount(), 1);
    // 0 and 6 are refused and leave the chosen category as it was.
    EXPECT_FALSE(model.chooseCategory(6));
    EXPECT_FALSE(model.chooseCategory(0));
    EXPECT_EQ(model.category(), 5);
}

TEST(StoreModelTest, BuyGates)
{
    using Step = StoreModel::BuyStep;
    struct Case {
        std::string name;
        Goods goods;
        int amount;
        uint32_t gold, silver;
        Step step;
    };
    // Sale status 3 is on sale, while 0 and 4 are not. Currency 1 is checked against silver and 0
    // against gold, with 3 × 120 = 360 as the bar.
    const std::vector<Case> cases = {
        {"not on sale", {61, 3, 1, 0, 120, 1}, 1, 0, 1000, Step::notOnSale},
        {"sold out", {61, 3, 1, 4, 120, 1}, 1, 0, 1000, Step::notOnSale},
        {"discount", {61, 3, 1, 3, 120, 1}, 3, 0, 360, Step::confirm},
        {"silver short by one", {61, 3, 1, 3, 120, 1}, 3, 100000, 359, Step::silverShort},
        {"gold short by one", {61, 3, 1, 3, 120, 0}, 3, 359, 100000, Step::goldShort},
        {"gold enough", {61, 3, 1, 3, 120, 0}, 3, 360, 0, Step::confirm},
        {"free goods pass", {61, 3, 1, 3, 0, 0}, 10, 0, 0, Step::confirm},
        {"free silver goods pass", {61, 3, 1, 3, 0, 1}, 10, 0, 0, Step::confirm},
        {"money orders", {90, 5, 1, 3, 10, 2}, 1, 0, 0, Step::orderPayment},
        {"other currency", {61, 3, 1, 3, 120, 9}, 1, 0, 0, Step::confirm},
        {"large prices do not wrap", {61, 3, 1, 3, 0x80000000u, 1}, 2, 0, kMax32, Step::silverShort},
    };
    for (const Case& c : cases) {
        StoreModel model = withGoods({c.goods});
        // Before any selection, checkBuy reports nothing whatever the balances.
        EXPECT_EQ(model.checkBuy(c.gold, c.silver), Step::nothing) << c.name << ": nothing selected";
        model.selectGoods(c.goods.item);
        model.setAmount(c.amount);
        // In the last case 2 × 0x80000000 is 2^32, which would be 0 in 32 bits. Silver of 2^32 − 1
        // is still short, so the total is not wrapped.
        EXPECT_EQ(model.checkBuy(c.gold, c.silver), c.step) << c.name;
    }

    // A goods list without the selected item leaves nothing to buy.
    StoreModel model = withGoods({{61, 3, 1, 3, 120, 1}});
    model.selectGoods(61);
    const std::vector<uint8_t> other = goodsList({{62, 3}});
    // A new list without item 61 leaves the selection pointing at nothing, so even maximal
    // balances buy nothing.
    ASSERT_TRUE(model.takeGoodsList(other.data(), uint16_t(other.size()), 0));
    EXPECT_EQ(model.checkBuy(kMax32, kMax32), Step::nothing);
}

TEST(StoreModelTest, UseRules)
{
    using Step = StoreModel::UseStep;
    StoreModel model;
    model.setItemCount(23, 3);
    model.selectBagItem(23);
    model.setAmount(5);
    // Owning 3 but asking for 5, the first check lowers the amount to 3 and reports the clamp
    // instead of sending.
    StoreModel::UseDecision decision = model.checkUse();
    EXPECT_EQ(decision.step, Step::amountClamped);
    EXPECT_EQ(model.amount(), 3);
    // On the second check the amount is within what is owned, so all 3 are sent.
    decision = model.checkUse();
    EXPECT_EQ(decision.step, Step::send);
    EXPECT_EQ(decision.count, 3);

    struct Case {
        uint16_t item;
        uint16_t owned;
        int amount;
        Step step;
        uint16_t count;
    };
    // Items 6, 26 and 1 send one even when more is asked for and owned, while 82 sends the 2 asked
    // for. Item 5 leads to rename, 52, 61 and 0 to nothing, and 7 with none owned to usedUp.
    const Case cases[] = {
        {6, 4, 5, Step::send, 1},     {26, 2, 7, Step::send, 1},  {1, 1, 4, Step::send, 1},
        {82, 9, 2, Step::send, 2},    {5, 1, 1, Step::rename, 0}, {52, 3, 1, Step::nothing, 0},
        {61, 3, 1, Step::nothing, 0}, {7, 0, 1, Step::usedUp, 0}, {0, 3, 1, Step::nothing, 0},
    };
    for (const Case& c : cases) {
        StoreModel one;
        // An owned count of 0 leaves the bag with no entry for the item, rather than an entry of
        // count 0.
        if (c.owned) one.setItemCount(c.item, c.owned);
        one.selectBagItem(c.item);
        one.setAmount(c.amount);
        const StoreModel::UseDecision d = one.checkUse();
        EXPECT_EQ(d.step, c.step) << "item " << c.item;
        EXPECT_EQ(d.count, c.count) << "item " << c.item;
    }
}

TEST(StoreModelTest, PriceTurnsRedOnlyWhenTheBalanceOfItsCurrencyIsShort)
{
    struct Case {
        uint8_t currency;
        uint32_t gold, silver;
        bool red;
    };
    // Currency 1 is weighed against silver and 0 against gold, at exactly 360 and at one below.
    // Currencies 2 and 7 are never red, even with empty balances.
    const Case cases[] = {{1, 0, 360, false}, {1, 1000, 359, true}, {0, 359, 1000, true},
                          {0, 360, 0, false}, {2, 0, 0, false},     {7, 0, 0, false}};
    for (const Case& c : cases) {
        const tagStoreGoodsItem goods{61, 3, 1, 3, 120, c.currency};
        EXPECT_EQ(StoreModel::totalPrice(goods, 3), 360u);
        EXPECT_EQ(StoreModel::priceUnaffordable(goods, 3, c.gold, c.silver), c.red)
            << "currency " << int(c.currency) << " gold " << c.gold << " silver " << c.silver;
    }
}

TEST(StoreModelTest, RenameChecksInOrder)
{
    using Check = StoreModel::RenameCheck;
    struct Case {
        std::u16string name;
        bool clean;
        Check check;
    };
    // The first case is both the current name and unclean, yet sameName comes back, so the name
    // comparison comes before cleanliness. Empty and one-character names are too short, and two
    // ASCII letters are enough.
    const Case cases[] = {
        {u"棋手", false, Check::sameName}, {u"", true, Check::tooShort}, {u"甲", true, Check::tooShort},
        {u"坏词", false, Check::unclean},  {u"新名字", true, Check::ok}, {u"ab", true, Check::ok},
    };
    for (const Case& c : cases) EXPECT_EQ(StoreModel::checkRename(c.name, u"棋手", c.clean), c.check);
}

TEST(StoreModelTest, PurchasesLowerTheirCurrencyAndNeverWrap)
{
    struct Case {
        std::string name;
        tagStoreBuyResult result;
        uint32_t gold, silver;
    };
    // Each buys 3, so 3 × 100 = 300 comes off 1000. Then 3 × 400 = 1200 exceeds 1000 and stops at
    // 0, and 65535 × 65536 = 4,294,901,760 stops at 0 too.
    const std::vector<Case> cases = {
        {"silver", {61, 3, 100, 1}, 1000, 700},
        {"gold", {61, 3, 100, 0}, 700, 1000},
        {"money changes nothing here", {61, 3, 100, 2}, 1000, 1000},
        {"more than owned stops at 0", {61, 3, 400, 1}, 1000, 0},
        {"count x price above 2^32", {61, 65535, 0x10000u, 1}, 1000, 0},
    };
    for (const Case& c : cases) {
        // Zero-initialised, so every field other than gold and silver starts at 0.
        tagGlobalUserData user{};
        user.gold = 1000;
        user.silver = 1000;
        StoreModel::applyPurchase(user, c.result);
        EXPECT_EQ(user.gold, c.gold) << c.name;
        EXPECT_EQ(user.silver, c.silver) << c.name;
    }
}

// The fields a used item may change.
std::vector<uint32_t> effectFields(const tagGlobalUserData& u)
{
    // Gathered into one vector, so a single comparison shows every field that differs.
    return {u.memberLevel, u.memberTerm,  u.wins,  u.losses, u.draws,  u.betWins,
            u.betLosses,   u.betEarnings, u.charm, u.gold,   u.silver, u.titleBits};
}

TEST(StoreModelTest, UsedItemEffects)
{
    tagGlobalUserData before{};
    before.memberLevel = 1;
    before.memberTerm = 5;
    before.wins = 10;
    before.losses = 11;
    before.draws = 12;
    before.betWins = 3;
    before.betLosses = 4;
    before.betEarnings = 5;
    before.charm = 100;
    before.silver = 1000;
    before.titleBits = 1;

    struct Case {
        uint16_t item;
        void (*expect)(tagGlobalUserData&);
    };
    // Each result carries silver 500, charm 50, level 3 and 30 days. Item 3 replaces level and
    // term, 6 and 7 zero their records, and 8 adds charm 50. Items 81, 82 and 84 set title bit
    // item − 64 and add silver 500.
    const Case cases[] = {
        {3, [](tagGlobalUserData& u) { u.memberLevel = 3, u.memberTerm = 30; }},
        {6, [](tagGlobalUserData& u) { u.wins = u.losses = u.draws = 0; }},
        {7, [](tagGlobalUserData& u) { u.betWins = u.betLosses = u.betEarnings = 0; }},
        {8, [](tagGlobalUserData& u) { u.charm = 150; }},
        {82, [](tagGlobalUserData& u) { u.titleBits |= 1u << 18, u.silver = 1500; }},
        {81, [](tagGlobalUserData& u) { u.titleBits |= 1u << 17, u.silver = 1500; }},
        {84, [](tagGlobalUserData& u) { u.titleBits |= 1u << 20, u.silver = 1500; }},
        {61, [](tagGlobalUserData&) {}},
        {26, [](tagGlobalUserData&) {}},
    };
    for (const Case& c : cases) {
        tagStoreUseResult result{};
        result.item = c.item;
        result.count = 1;
        result.silver = 500;
        result.charm = 50;
        result.memberLevel = 3;
        result.memberDays = 30;
        // Each case starts from the same snapshot, so effects do not build up from one item to the
        // next.
        tagGlobalUserData user = before;
        tagGlobalUserData expected = before;
        c.expect(expected);
        StoreModel::applyUse(user, result);
        EXPECT_EQ(effectFields(user), effectFields(expected)) << "item " << c.item;
    }

    // Additions stop at the largest balance.
    tagGlobalUserData rich{};
    rich.charm = kMax32 - 10;
    rich.silver = kMax32 - 10;
    // Fields in order are item, count, silver, charm, member level, member days and cards, so item
    // 8 brings charm 50 and item 83 silver 50.
    tagStoreUseResult charm{8, 1, 0, 50, 0, 0, {}};
    tagStoreUseResult title{83, 1, 50, 0, 0, 0, {}};
    StoreModel::applyUse(rich, charm);
    StoreModel::applyUse(rich, title);
    // (2^32 − 1) − 10 + 50 would wrap to 39. Both fields stop at the maximum instead.
    EXPECT_EQ(rich.charm, kMax32);
    EXPECT_EQ(rich.silver, kMax32);
}

} // namespace
