/*
 * Holds the store's client-side state: the goods parsed from the server's list into per-category
 * slots, the user's bag, and the current selection (category, item, amount, use kind). Buying and
 * using go through checkBuy and checkUse, which return the next step for the UI to take.
 * applyPurchase and applyUse then update the global user data from the server's result records.
 * Balance arithmetic uses 64-bit intermediates with clamping, so a cost never wraps a balance.
 */
#include "features/store/StoreModel.h"

#include "common/tagGlobalUserData.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Channels 0 and 20 read bit 0 of the flags; every other channel reads bit 1.
bool offeredTo(uint16_t flags, uint8_t channel)
{
    const bool ownChannels = channel == 0 || channel == 20;
    return ownChannels ? (flags & 1) != 0 : (flags & 2) != 0;
}

bool inRange(uint16_t item, uint16_t low, uint16_t high)
{
    return item >= low && item <= high;
}

} // namespace

// Rejects a buffer whose size is not exactly one count byte plus that many records; for example, a
// count of 3 needs 1 + 3·sizeof(tagStoreGoodsItem) bytes. The old table is cleared only after that
// check. At most kSlotCount records are read, and goods not offered to the channel, with a
// category out of range, or for a full category are dropped.
bool StoreModel::takeGoodsList(const uint8_t* data, uint16_t size, uint8_t channel)
{
    if (size < 1 || !data) return false;
    const size_t declared = data[0];
    if (size != 1 + declared * sizeof(tagStoreGoodsItem)) return false;
    _counts.fill(0);
    for (auto& category : _slots) category.fill(tagStoreGoodsItem{});
    const size_t taken = std::min<size_t>(declared, kSlotCount);
    for (size_t i = 0; i < taken; ++i) {
        tagStoreGoodsItem record;
        // Each record is copied out because the buffer holds packed records with no alignment.
        std::memcpy(&record, data + 1 + i * sizeof record, sizeof record);
        if (!offeredTo(record.flags, channel)) continue;
        // A category without slots of its own would write past the table.
        if (record.category < 1 || record.category > kCategoryCount) continue;
        uint8_t& count = _counts[record.category - 1];
        if (count >= kSlotCount) continue;
        _slots[record.category - 1][count++] = record;
    }
    _goodsLoaded = true;
    return true;
}

// The size must be a whole number of bag records. Size 0 empties the bag and is accepted with a
// null pointer.
bool StoreModel::takeBag(const uint8_t* data, uint16_t size)
{
    if (size % sizeof(tagPropertyUserDataItem) != 0 || (size > 0 && !data)) return false;
    _bag.resize(size / sizeof(tagPropertyUserDataItem));
    if (size > 0) std::memcpy(_bag.data(), data, size);
    return true;
}

void StoreModel::reset()
{
    _goodsLoaded = false;
    _counts.fill(0);
    for (auto& category : _slots) category.fill(tagStoreGoodsItem{});
    _bag.clear();
    clearSelection();
}

// Searches only the filled slots of each category and returns the first match.
const tagStoreGoodsItem* StoreModel::findGoods(uint16_t item) const
{
    for (int category = 0; category < kCategoryCount; ++category)
        for (int slot = 0; slot < _counts[category]; ++slot)
            if (_slots[category][slot].item == item) return &_slots[category][slot];
    return nullptr;
}

const tagStoreGoodsItem* StoreModel::goodsAt(uint8_t category, int slot) const
{
    if (category < 1 || category > kCategoryCount || slot < 0 || slot >= _counts[category - 1]) return nullptr;
    return &_slots[category - 1][slot];
}

int StoreModel::goodsCount(uint8_t category) const
{
    return category >= 1 && category <= kCategoryCount ? _counts[category - 1] : 0;
}

// Bag entries hold 16-bit ids, so only the low half of the item id is compared. An item not in the
// bag counts as 0.
uint16_t StoreModel::itemCount(uint32_t item) const
{
    const uint16_t id = uint16_t(item & 0xFFFF);
    for (const tagPropertyUserDataItem& entry : _bag)
        if (entry.item == id) return entry.count;
    return 0;
}

// Using as many as are owned, or more, removes the entry. Fewer just lowers the count, so the
// count never underflows. An item not in the bag is ignored.
void StoreModel::consumeItem(uint32_t item, uint16_t count)
{
    const uint16_t id = uint16_t(item & 0xFFFF);
    for (auto entry = _bag.begin(); entry != _bag.end(); ++entry) {
        if (entry->item != id) continue;
        if (entry->count > count) {
            entry->count = uint16_t(entry->count - count);
        } else {
            _bag.erase(entry);
        }
        return;
    }
}

// Merges into an existing entry, capped at kMaxBagCount. A new item is appended with the count as
// given.
void StoreModel::addItem(uint16_t item, uint16_t count)
{
    for (tagPropertyUserDataItem& entry : _bag) {
        if (entry.item != item) continue;
        entry.count = uint16_t(std::min<uint32_t>(uint32_t(entry.count) + count, kMaxBagCount));
        return;
    }
    _bag.push_back(tagPropertyUserDataItem{item, count});
}

// A count of 0 removes the entry, by consuming all of it; any other count overwrites or appends.
void StoreModel::setItemCount(uint16_t item, uint16_t count)
{
    if (count == 0) {
        consumeItem(item, itemCount(item));
        return;
    }
    for (tagPropertyUserDataItem& entry : _bag) {
        if (entry.item == item) {
            entry.count = count;
            return;
        }
    }
    _bag.push_back(tagPropertyUserDataItem{item, count});
}

bool StoreModel::chooseCategory(uint8_t category)
{
    if (category < 1 || category > kCategoryCount) return false;
    _category = category;
    _selectedItem = 0;
    _amount = 1;
    return true;
}

void StoreModel::clearSelection()
{
    _category = 1;
    _selectedItem = 0;
    _amount = 1;
    _useKind = 0;
}

void StoreModel::selectGoods(uint16_t item)
{
    _selectedItem = item;
    _amount = 1;
}

void StoreModel::selectBagItem(uint16_t item)
{
    _selectedItem = item;
    _amount = 1;
    _useKind = useKindOf(item);
}

// In the money category the amount is held at 1 and never changes.
bool StoreModel::increaseAmount()
{
    if (_category == kMoneyCategory) {
        _amount = 1;
        return false;
    }
    if (_amount >= kMaxAmount) return false;
    ++_amount;
    return true;
}

bool StoreModel::decreaseAmount()
{
    if (_category == kMoneyCategory) {
        _amount = 1;
        return false;
    }
    if (_amount <= 1) return false;
    --_amount;
    return true;
}

// Use kind 2 covers the item ids checkUse lets send in amounts, kind 1 covers ids 5–8, 26–28 and
// 52, and 0 covers everything else.
int StoreModel::useKindOf(uint16_t item)
{
    if (inRange(item, 1, 4) || item == 23 || item == 24 || inRange(item, 81, 84)) return 2;
    if (inRange(item, 5, 8) || inRange(item, 26, 28) || item == 52) return 1;
    return 0;
}

StoreModel::BuyStep StoreModel::checkBuy(uint32_t gold, uint32_t silver) const
{
    if (_selectedItem == 0) return BuyStep::nothing;
    // A goods list may have come since the selection and dropped the item.
    const tagStoreGoodsItem* goods = findGoods(_selectedItem);
    if (!goods) return BuyStep::nothing;
    if (goods->saleStatus == 0 || goods->saleStatus == 4) return BuyStep::notOnSale;
    if (goods->currency == kCurrencyMoney) return BuyStep::orderPayment;
    // Free goods pass; the server decides.
    if (goods->price != 0) {
        // Dividing the balance by the unit price avoids multiplying by the amount. With 250 gold
        // at price 100, 2 units are affordable, so asking for 3 gives goldShort.
        if (goods->currency == kCurrencyGold && gold / goods->price < uint64_t(_amount)) return BuyStep::goldShort;
        if (goods->currency == kCurrencySilver && silver / goods->price < uint64_t(_amount))
            return BuyStep::silverShort;
    }
    return BuyStep::confirm;
}

// For the multi-amount ids, an amount above the owned count is lowered to that count and reported
// as amountClamped with nothing sent. With 3 owned and 5 asked, the amount becomes 3, and the next
// call sends 3. A single owned copy is always sent as 1.
StoreModel::UseDecision StoreModel::checkUse()
{
    if (_selectedItem == 0) return {};
    const uint16_t owned = itemCount(_selectedItem);
    if (owned == 0) return {UseStep::usedUp, 0};
    const uint16_t item = _selectedItem;
    if (inRange(item, 1, 4) || item == 23 || item == 24 || inRange(item, 81, 84)) {
        if (owned == 1) return {UseStep::send, 1};
        if (_amount > owned) {
            _amount = owned;
            return {UseStep::amountClamped, 0};
        }
        return {UseStep::send, uint16_t(_amount)};
    }
    if (inRange(item, 6, 8) || inRange(item, 26, 28)) return {UseStep::send, 1};
    if (item == 5) return {UseStep::rename, 0};
    // Item 52 and any other id not listed give the default decision.
    return {};
}

// A negative amount counts as zero. The product is 64-bit, so it cannot overflow.
uint64_t StoreModel::totalPrice(const tagStoreGoodsItem& goods, int amount)
{
    return uint64_t(goods.price) * uint64_t(std::max(amount, 0));
}

// Goods paid in money are never unaffordable here, since payment goes through an order.
bool StoreModel::priceUnaffordable(const tagStoreGoodsItem& goods, int amount, uint32_t gold, uint32_t silver)
{
    const uint64_t price = totalPrice(goods, amount);
    if (goods.currency == kCurrencyGold) return gold < price;
    if (goods.currency == kCurrencySilver) return silver < price;
    return false;
}

// The checks run in order: same name, then length (one character or less is too short), then the
// caller's cleanliness result.
StoreModel::RenameCheck StoreModel::checkRename(const std::u16string& name, const std::u16string& currentName,
                                                bool clean)
{
    if (name == currentName) return RenameCheck::sameName;
    if (name.size() <= 1) return RenameCheck::tooShort;
    if (!clean) return RenameCheck::unclean;
    return RenameCheck::ok;
}

// A cost at or above the balance leaves 0 instead of wrapping.
uint32_t StoreModel::subtractClamped(uint32_t balance, uint64_t amount)
{
    return amount >= balance ? 0 : uint32_t(balance - amount);
}

// Caps the sum at the largest 32-bit value.
uint32_t StoreModel::addSaturated(uint32_t balance, uint64_t amount)
{
    const uint64_t sum = uint64_t(balance) + amount;
    return sum > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max() : uint32_t(sum);
}

void StoreModel::applyPurchase(tagGlobalUserData& user, const tagStoreBuyResult& result)
{
    const uint64_t cost = uint64_t(result.count) * result.price;
    if (result.currency == kCurrencyGold) user.gold = subtractClamped(user.gold, cost);
    if (result.currency == kCurrencySilver) user.silver = subtractClamped(user.silver, cost);
}

void StoreModel::applyUse(tagGlobalUserData& user, const tagStoreUseResult& result)
{
    const uint16_t item = result.item;
    if (inRange(item, 1, 4)) {
        user.memberLevel = result.memberLevel;
        user.memberTerm = result.memberDays;
    } else if (item == 6) {
        user.wins = user.losses = user.draws = 0;
    } else if (item == 7) {
        user.betWins = user.betLosses = user.betEarnings = 0;
    } else if (item == 8) {
        user.charm = addSaturated(user.charm, result.charm);
    } else if (inRange(item, 81, 84)) {
        // Items 81 to 84 set title bits 17 to 20 (0x20000 shifted by item − 81) and add the silver
        // the result grants.
        user.titleBits |= 0x20000u << (item - 81);
        user.silver = addSaturated(user.silver, result.silver);
    }
}
