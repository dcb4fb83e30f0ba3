#pragma once
// The store without its widgets: the goods slots of the five categories, the
// bag, the selection with its amount, and the rules of buying, using and
// renaming. The panel feeds it the server's replies and draws what it holds.

#include "features/store/StoreRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct tagGlobalUserData;

class StoreModel {
public:
    static constexpr int kCategoryCount = 5;
    static constexpr int kSlotCount = 128;
    static constexpr int kMaxAmount = 10;
    // The money category: one order buys one record, so the amount stays 1.
    static constexpr uint8_t kMoneyCategory = 5;
    static constexpr uint8_t kCurrencyGold = 0;
    static constexpr uint8_t kCurrencySilver = 1;
    static constexpr uint8_t kCurrencyMoney = 2;
    static constexpr uint16_t kMaxBagCount = 0xFFFF;

    // Goods list (14/100): false, and nothing changed, unless the size is
    // exactly 1 + 11 n. Keeps at most 128 records, those offered to the channel
    // and of a category 1..5.
    bool takeGoodsList(const uint8_t* data, uint16_t size, uint8_t channel);
    // Bag (14/101): a whole number of entries, 0 allowed.
    bool takeBag(const uint8_t* data, uint16_t size);
    // Forgets goods, bag and selection; bagHasNew stays.
    void reset();

    // First record with the item, categories 1..5 then slots in order; null when none.
    const tagStoreGoodsItem* findGoods(uint16_t item) const;
    const tagStoreGoodsItem* goodsAt(uint8_t category, int slot) const;
    int goodsCount(uint8_t category) const;
    bool goodsLoaded() const { return _goodsLoaded; }

    const std::vector<tagPropertyUserDataItem>& bag() const { return _bag; }
    // Only the low 16 bits of an item id count.
    uint16_t itemCount(uint32_t item) const;
    // Lowers the first entry with the item; the entry leaves at 0.
    void consumeItem(uint32_t item, uint16_t count);
    // Raises the first entry with the item (at most to 65,535) or appends one.
    void addItem(uint16_t item, uint16_t count);
    void setItemCount(uint16_t item, uint16_t count);

    // Selection.
    uint8_t category() const { return _category; }
    uint16_t selectedItem() const { return _selectedItem; }
    int amount() const { return _amount; }
    int useKind() const { return _useKind; }
    bool bagHasNew() const { return _bagHasNew; }
    void setBagHasNew(bool value) { _bagHasNew = value; }
    // Category 1..5, no selection, amount 1; false (nothing changed) for other values.
    bool chooseCategory(uint8_t category);
    // Back to category 1 with nothing selected.
    void clearSelection();
    void selectGoods(uint16_t item);
    void selectBagItem(uint16_t item);
    void setAmount(int amount) { _amount = amount; }
    // False when nothing needs redrawing.
    bool increaseAmount();
    bool decreaseAmount();

    // 0 not usable in the store, 1 one at a time, 2 several at a time.
    static int useKindOf(uint16_t item);

    enum class BuyStep { nothing, notOnSale, orderPayment, goldShort, silverShort, confirm };
    // What the buy button leads to with these balances.
    BuyStep checkBuy(uint32_t gold, uint32_t silver) const;

    enum class UseStep { nothing, usedUp, amountClamped, rename, send };
    struct UseDecision {
        UseStep step = UseStep::nothing;
        uint16_t count = 0;
    };
    // What the use button leads to; amountClamped has already lowered the amount.
    UseDecision checkUse();

    // amount x unit price of the selected goods, exact.
    static uint64_t totalPrice(const tagStoreGoodsItem& goods, int amount);
    // Red when the balance of the goods' currency cannot pay; money never.
    static bool priceUnaffordable(const tagStoreGoodsItem& goods, int amount, uint32_t gold, uint32_t silver);

    enum class RenameCheck { ok, sameName, tooShort, unclean };
    static RenameCheck checkRename(const std::u16string& name, const std::u16string& currentName, bool clean);

    // The balance effects of a purchase and of a used item on the player's record.
    static void applyPurchase(tagGlobalUserData& user, const tagStoreBuyResult& result);
    static void applyUse(tagGlobalUserData& user, const tagStoreUseResult& result);
    static uint32_t subtractClamped(uint32_t balance, uint64_t amount);
    static uint32_t addSaturated(uint32_t balance, uint64_t amount);

private:
    std::array<std::array<tagStoreGoodsItem, kSlotCount>, kCategoryCount> _slots{};
    std::array<uint8_t, kCategoryCount> _counts{};
    std::vector<tagPropertyUserDataItem> _bag;
    bool _goodsLoaded = false;
    bool _bagHasNew = false;
    uint8_t _category = 1;
    uint16_t _selectedItem = 0;
    int _amount = 1;
    int _useKind = 0;
};
