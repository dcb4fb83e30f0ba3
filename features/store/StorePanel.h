#pragma once
// The store (plaza main 14) with the player's bag, and the payments (plaza
// main 40). The bag counts the items the player owns by their 16-bit id.

#include "common/PlazaRequestSender.h"
#include "engine/base/Ref.h"
#include "widgets/DelayInitLayer.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <new>

class StorePanel : public DelayInitLayer, public PlazaRequestSender {
public:
    CREATE_FUNC(StorePanel)

    // Plaza main 14.
    virtual bool onStoreMessage(uint16_t sub, const uint8_t* data, uint16_t size);
    // Plaza main 40.
    virtual bool onPaymentMessage(uint16_t sub, const uint8_t* data, uint16_t size);
    // The goods list (plaza main 14 sub 100, no body), or only the bag (sub
    // 101 with the player's id) once the goods are loaded.
    void requestStore();
    // Forgets the goods and the bag; called whenever the plaza enters the scene.
    void reset();
    // false: the goods view, true: the bag.
    void showBag(bool bag);
    bool isBagShown() const { return _bagShown; }

    // How many of the item the player owns; 0 when none.
    uint32_t getItemCount(uint16_t itemId) const;
    // Lowers the owned count, at most to 0, where the entry leaves the bag.
    void consumeItem(uint16_t itemId, uint16_t count);
    // Items with a count in the bag.
    size_t getBagEntryCount() const { return _bag.size(); }

    bool areGoodsLoaded() const { return _goodsLoaded; }

protected:
    void initUI() override;

    // The goods and bag replies store through these.
    void setGoodsLoaded(bool loaded) { _goodsLoaded = loaded; }
    void setItemCount(uint16_t itemId, uint32_t count);

private:
    std::map<uint16_t, uint32_t> _bag;
    bool _goodsLoaded = false;
    bool _bagShown = false;
};
