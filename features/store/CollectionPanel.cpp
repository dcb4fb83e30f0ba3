#include "features/store/CollectionPanel.h"

#include "widgets/PanelFrame.h"

void CollectionPanel::initUI()
{
    buildPanelFrame(this, lobbyPanelSize(), "收藏");
}

bool CollectionPanel::onCollectionMessage(uint16_t, const uint8_t*, uint16_t)
{
    // The sets are read with the collection's pages; until then refused.
    return false;
}

void CollectionPanel::playEnterAnimation()
{
    // There are no set entries to slide in yet.
}

void CollectionPanel::requestCollection()
{
    sendOwnIdRequest(12, 400);
}

void CollectionPanel::addCard(uint32_t cardId)
{
    ++_cards[cardId];
}

uint32_t CollectionPanel::getCardCount(uint32_t cardId) const
{
    const auto found = _cards.find(cardId);
    return found == _cards.end() ? 0 : found->second;
}
