#pragma once
// The collection (plaza main 12): the sets of collection cards and how many
// of each card the player has obtained.

#include "common/PlazaRequestSender.h"
#include "engine/base/Ref.h"
#include "widgets/DelayInitLayer.h"

#include <cstdint>
#include <map>
#include <new>

class CollectionPanel : public DelayInitLayer, public PlazaRequestSender {
public:
    CREATE_FUNC(CollectionPanel)

    // Plaza main 12.
    virtual bool onCollectionMessage(uint16_t sub, const uint8_t* data, uint16_t size);
    // Slides the set entries in.
    void playEnterAnimation();
    // Plaza main 12 sub 400 with the player's id.
    void requestCollection();
    // One more card of that id obtained.
    void addCard(uint32_t cardId);
    // Cards of that id obtained since the panel was made.
    uint32_t getCardCount(uint32_t cardId) const;

protected:
    void initUI() override;

private:
    std::map<uint32_t, uint32_t> _cards;
};
