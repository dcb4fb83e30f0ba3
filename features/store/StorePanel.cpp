#include "features/store/StorePanel.h"

#include "widgets/PanelFrame.h"

void StorePanel::initUI()
{
    buildPanelFrame(this, lobbyPanelSize(), "商城");
}

// The goods, bag and payment messages are read with the store's pages; until
// then they are refused.
bool StorePanel::onStoreMessage(uint16_t, const uint8_t*, uint16_t)
{
    return false;
}

bool StorePanel::onPaymentMessage(uint16_t, const uint8_t*, uint16_t)
{
    return false;
}

void StorePanel::requestStore()
{
    if (_goodsLoaded) {
        sendOwnIdRequest(14, 101);
    } else {
        sendRequest(14, 100);
    }
}

void StorePanel::reset()
{
    _bag.clear();
    _goodsLoaded = false;
    _bagShown = false;
}

void StorePanel::showBag(bool bag)
{
    _bagShown = bag;
}

uint32_t StorePanel::getItemCount(uint16_t itemId) const
{
    const auto found = _bag.find(itemId);
    return found == _bag.end() ? 0 : found->second;
}

void StorePanel::consumeItem(uint16_t itemId, uint16_t count)
{
    const auto found = _bag.find(itemId);
    if (found == _bag.end()) return;
    // The server's count may be behind what was used here.
    if (found->second <= count) {
        _bag.erase(found);
    } else {
        found->second -= count;
    }
}

void StorePanel::setItemCount(uint16_t itemId, uint32_t count)
{
    if (count == 0) {
        _bag.erase(itemId);
    } else {
        _bag[itemId] = count;
    }
}
