#pragma once
// The player's things as the plaza keeps them: the store's bag, the card
// collection, the award popup and the item-use strips that give or use
// items. The plaza implements it; panels, the room and its tables are
// handed it.

#include <cstdint>
#include <utility>
#include <vector>

class IPlazaInventory {
public:
    // (item id, count) pairs of an award popup.
    using AwardItems = std::vector<std::pair<uint32_t, int32_t>>;
    // An award item with its reward flags (a double-reward mark when flags & 3).
    struct FlaggedAwardItem {
        uint32_t itemId;
        int32_t count;
        uint32_t flags;
    };

    virtual ~IPlazaInventory() = default;
    // The store's bag loses items given or used outside the store.
    virtual void consumeItem(uint16_t itemId, uint16_t count) = 0;
    // How many of that bag item the store knows the player has.
    virtual uint32_t getItemCount(uint32_t bagItem) = 0;
    // One more collection card of that id (its sub id), won outside the
    // collection, whether or not the item catalogue knows it.
    virtual void addCollectionCard(uint32_t cardId) = 0;
    // The award popup: one item and its amount; a type with (item, count)
    // entries; entries that carry reward flags.
    virtual void showItemAward(uint32_t itemId, uint32_t amount) = 0;
    virtual void showAward(uint32_t type, const AwardItems& items) = 0;
    virtual void showFlaggedAward(uint32_t type, const std::vector<FlaggedAwardItem>& items) = 0;
    // The item strip for a present to that user or for the rename card, with
    // {item, count} entries; false where there is no such strip.
    virtual bool openPresentStrip(uint32_t userId, const std::vector<std::pair<uint32_t, uint32_t>>& items) = 0;
    virtual bool openRenameStrip(uint32_t cardItem, uint32_t count) = 0;
    // The item-use strip for a flower gift to a tournament player.
    virtual void openMatchFlowerGift(uint32_t matchId, uint16_t key, uint32_t receiverId) = 0;
    // The item-use panel giving the five room gifts (61 .. 65, with their
    // owned counts) to that user.
    virtual void openGiftPanel(uint32_t userId) = 0;
    // The item-use panel for the two loudspeakers (items 21 and 22) with
    // their owned counts.
    virtual void openLoudspeakerPanel() = 0;
};
