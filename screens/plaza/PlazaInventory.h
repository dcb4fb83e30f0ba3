#pragma once
// The player's things as the plaza keeps them, over the plaza's store,
// collection, award and item-use panels. The plaza plays this role through
// it (a base of the plaza, so the one plaza pointer the panels hold still
// reaches every role).

#include "common/IPlazaInventory.h"

#include <cstdint>
#include <utility>
#include <vector>

class PlazaLayer;

class PlazaInventory : public virtual IPlazaInventory {
public:
    explicit PlazaInventory(PlazaLayer& plaza) : _plaza(plaza) {}

    void consumeItem(uint16_t itemId, uint16_t count) override;
    uint32_t getItemCount(uint32_t bagItem) override;
    void addCollectionCard(uint32_t cardId) override;
    void showItemAward(uint32_t itemId, uint32_t amount) override;
    void showAward(uint32_t type, const AwardItems& items) override;
    void showFlaggedAward(uint32_t type, const std::vector<FlaggedAwardItem>& items) override;
    bool openPresentStrip(uint32_t userId, const std::vector<std::pair<uint32_t, uint32_t>>& items) override;
    bool openRenameStrip(uint32_t cardItem, uint32_t count) override;
    void openMatchFlowerGift(uint32_t matchId, uint16_t key, uint32_t receiverId) override;
    void openGiftPanel(uint32_t userId) override;
    void openLoudspeakerPanel() override;

private:
    PlazaLayer& _plaza;
};
