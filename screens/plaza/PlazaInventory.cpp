// The plaza's inventory role over its store, collection, award and
// item-use panels.

#include "screens/plaza/PlazaInventory.h"

#include "features/profile/UserInfoPanel.h"
#include "features/store/CollectionPanel.h"
#include "features/store/StorePanel.h"
#include "features/store/UsePropertyPanel.h"
#include "screens/plaza/PlazaLayer.h"
#include "widgets/AwardPanel.h"

#include <initializer_list>

namespace {

// Equals the first item the gift panel lists (base 0x05030000 plus 61); the match flower gift
// offers this one item.
constexpr uint32_t kPlazaFlowerKey = 0x05030000 + 61;

// The item-use panel with items of one catalogue type, each with its owned count.
void fillRoomUsePanel(UsePropertyPanel* panel, StorePanel* store, uint32_t catalogueBase,
                      std::initializer_list<uint32_t> items)
{
    // Each item enters the panel as catalogueBase plus its number, e.g. 0x05020000 and 21 give
    // 0x05020015, while its count is asked of the store by the bare number; with no store every
    // count is 0.
    for (uint32_t item : items) panel->addItem(catalogueBase + item, store ? store->getItemCount(item) : 0);
    panel->show(true);
}

} // namespace

void PlazaInventory::consumeItem(uint16_t itemId, uint16_t count)
{
    // Without a store panel the consumption is dropped.
    if (_plaza.getStorePanel()) _plaza.getStorePanel()->consumeItem(itemId, count);
}

uint32_t PlazaInventory::getItemCount(uint32_t bagItem)
{
    // Answers 0 when the plaza has no store panel.
    return _plaza.getStorePanel() ? _plaza.getStorePanel()->getItemCount(bagItem) : 0;
}

void PlazaInventory::addCollectionCard(uint32_t cardId)
{
    if (_plaza.getCollectionPanel()) _plaza.getCollectionPanel()->addCard(cardId);
}

void PlazaInventory::showItemAward(uint32_t itemId, uint32_t amount)
{
    // Each award method returns without effect when the award panel is missing; otherwise it sets
    // the award type first, then adds the items, then shows the panel.
    if (!_plaza.getAwardPanel()) return;
    _plaza.getAwardPanel()->showAward(AwardPanel::kRewards, 0);
    // The unsigned amount is converted to int32_t, so amounts above INT32_MAX wrap to negative
    // values.
    _plaza.getAwardPanel()->addAwardItem(itemId, int32_t(amount), 0);
    _plaza.getAwardPanel()->show(true);
}

void PlazaInventory::showAward(uint32_t type, const AwardItems& items)
{
    if (!_plaza.getAwardPanel()) return;
    _plaza.getAwardPanel()->showAward(type, 0);
    // Items are added with flags 0; showFlaggedAward is the variant that passes each item's own
    // flags.
    for (const auto& [itemId, count] : items) _plaza.getAwardPanel()->addAwardItem(itemId, count, 0);
    _plaza.getAwardPanel()->show(true);
}

void PlazaInventory::showFlaggedAward(uint32_t type, const std::vector<FlaggedAwardItem>& items)
{
    if (!_plaza.getAwardPanel()) return;
    _plaza.getAwardPanel()->showAward(type, 0);
    for (const FlaggedAwardItem& item : items)
        _plaza.getAwardPanel()->addAwardItem(item.itemId, item.count, item.flags);
    _plaza.getAwardPanel()->show(true);
}

bool PlazaInventory::openPresentStrip(uint32_t userId, const std::vector<std::pair<uint32_t, uint32_t>>& items)
{
    // Returns false only when the item-use panel is missing; an empty item list still opens the
    // strip.
    if (!_plaza.getUsePropertyPanel()) return false;
    _plaza.getUsePropertyPanel()->openForPresent(userId);
    for (const auto& [item, count] : items) _plaza.getUsePropertyPanel()->addItem(item, count);
    _plaza.getUsePropertyPanel()->show(true);
    return true;
}

bool PlazaInventory::openRenameStrip(uint32_t cardItem, uint32_t count)
{
    if (!_plaza.getUsePropertyPanel() || !_plaza.getUserInfoPanel()) return false;
    // The callback is replaced on every call and looks the profile panel up when it fires, not
    // now.
    _plaza.getUsePropertyPanel()->askNewGameName = [this] { _plaza.getUserInfoPanel()->askNewGameName(); };
    _plaza.getUsePropertyPanel()->openForRename();
    _plaza.getUsePropertyPanel()->addItem(cardItem, count);
    _plaza.getUsePropertyPanel()->show(true);
    return true;
}

void PlazaInventory::openMatchFlowerGift(uint32_t matchId, uint16_t key, uint32_t receiverId)
{
    // Needs both panels, since the flower's owned count comes from the store; otherwise nothing
    // opens.
    if (!_plaza.getUsePropertyPanel() || !_plaza.getStorePanel()) return;
    _plaza.getUsePropertyPanel()->openForMatchPlayer(receiverId, matchId, key);
    _plaza.getUsePropertyPanel()->addItem(kPlazaFlowerKey, _plaza.getStorePanel()->getItemCount(kPlazaFlowerKey));
    _plaza.getUsePropertyPanel()->show(true);
}

void PlazaInventory::openGiftPanel(uint32_t userId)
{
    if (!_plaza.getUsePropertyPanel()) return;
    _plaza.getUsePropertyPanel()->openForRoomGift(userId);
    // Lists five items; with no store panel each is listed with count 0.
    fillRoomUsePanel(_plaza.getUsePropertyPanel(), _plaza.getStorePanel(), 0x05030000, {61, 62, 63, 64, 65});
}

void PlazaInventory::openLoudspeakerPanel()
{
    if (!_plaza.getUsePropertyPanel()) return;
    _plaza.getUsePropertyPanel()->openForLoudspeaker();
    // The same fill as the gift panel, with two items on a different base.
    fillRoomUsePanel(_plaza.getUsePropertyPanel(), _plaza.getStorePanel(), 0x05020000, {21, 22});
}
