/*
 * Sends the store's requests and applies the server's replies for plaza mains 14 and 40 to the
 * StoreModel, the player's global record and the award and collection panels. The first
 * requestStore asks for the goods list. Its reply is taken by the model and in turn asks for the
 * bag; later calls go straight to the bag. Every reply with a body checks its size before reading,
 * and most end in refreshDetail so the drawn detail follows the model. A payment order ends in a
 * page address built only from an https host and the order number.
 */
#include "features/store/StorePanel.h"

#include "common/BoundedText.h"
#include "common/CGlobalUserInfo.h"
#include "common/ItemManager.h"
#include "common/ResourceManager.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/platform/Application.h"
#include "features/store/CollectionPanel.h"
#include "features/store/StoreCatalogue.h"
#include "widgets/AwardPanel.h"
#include "widgets/QuickMessageLayer.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

#ifndef QP_PAYMENT_HOST
#define QP_PAYMENT_HOST ""
#endif

// Points user at the player's global record and returns true. When no CGlobalUserInfo instance
// exists it returns false and leaves user untouched, so callers start user at null and later
// checks on it see the failure.
bool userRecord(tagGlobalUserData*& user)
{
    if (!CGlobalUserInfo::instance) return false;
    user = &CGlobalUserInfo::instance->user();
    return true;
}

} // namespace

// ---- requests ----

void StorePanel::requestStore()
{
    // Once the goods have arrived, only the bag is asked for again. Before that the goods list
    // goes out, and its reply (onGoodsList) asks for the bag itself.
    if (_model.goodsLoaded()) {
        requestBag();
    } else {
        sendRequest(storemain::kStore, StoreSub::Goods);
    }
}

void StorePanel::requestBag()
{
    sendOwnIdRequest(storemain::kStore, StoreSub::Bag);
}

void StorePanel::sendBuyRequest(uint16_t item, uint16_t count)
{
    tagStoreBuyRequest request{};
    const std::optional<uint32_t> signedIn = ownUserId();
    // Without a signed-in user id nothing is sent.
    if (!signedIn) return;
    request.userId = *signedIn;
    request.item = item;
    request.count = count;
    sendRequest(storemain::kStore, StoreSub::Buy, &request, sizeof request);
}

void StorePanel::sendPaymentOrder(const tagStoreGoodsItem& goods)
{
    tagPaymentOrderRequest request{};
    const std::optional<uint32_t> signedIn = ownUserId();
    if (!signedIn) return;
    request.userId = *signedIn;
    request.item = goods.item;
    // The channel goes with the order, and the OrderCreated reply opens the payment page only
    // while this panel's channel is 0.
    request.channel = _clientChannel;
    sendRequest(storemain::kPayment, PaymentSub::Order, &request, sizeof request);
}

void StorePanel::reset()
{
    _model.reset();
}

void StorePanel::setGoodsLoaded(bool loaded)
{
    if (loaded) {
        // A one-byte body holding 0 has size 1 + 11 × 0, so the model accepts it as a goods list
        // of zero records and counts the goods as loaded.
        const uint8_t empty = 0;
        _model.takeGoodsList(&empty, 1, _clientChannel);
    } else {
        _model.reset();
    }
}

void StorePanel::setItemCount(uint16_t itemId, uint32_t count)
{
    // The model's counts are 16-bit, so larger counts are clamped rather than wrapped: 70,000
    // becomes 65,535 instead of 4,464.
    _model.setItemCount(itemId, uint16_t(count > StoreModel::kMaxBagCount ? StoreModel::kMaxBagCount : count));
}

void StorePanel::consumeItem(uint32_t itemId, uint16_t count)
{
    _model.consumeItem(itemId, count);
    refreshDetail();
}

// ---- replies ----

bool StorePanel::onStoreMessage(uint16_t sub, const uint8_t* data, uint16_t size)
{
    switch (sub) {
    case StoreSub::Goods: return onGoodsList(data, size);
    case StoreSub::Bag:
        if (!_model.takeBag(data, size)) return false;
        refreshDetail();
        return true;
    case StoreSub::Balances: {
        // The body is two 4-byte values, gold then silver, copied straight into the record.
        // Without a record the values are dropped, but the detail still redraws.
        if (size != 8) return false;
        tagGlobalUserData* user = nullptr;
        if (userRecord(user)) {
            std::memcpy(&user->gold, data, 4);
            std::memcpy(&user->silver, data + 4, 4);
        }
        refreshDetail();
        return true;
    }
    case StoreSub::BuyResult: return onBuyResult(data, size);
    case StoreSub::UseResult: return onUseResult(data, size);
    // A failure reply is accepted whatever its size and only shows a toast.
    case StoreSub::Failure: toast(u"操作失败！"); return true;
    // Unknown sub-commands are accepted and ignored.
    default: return true;
    }
}

bool StorePanel::onGoodsList(const uint8_t* data, uint16_t size)
{
    if (!_model.takeGoodsList(data, size, _clientChannel)) return false;
    // The cards exist only once the widgets are built; before that, initUI builds them from the
    // model.
    if (isBuilt()) rebuildGoodsList();
    requestBag();
    return true;
}

bool StorePanel::onBuyResult(const uint8_t* data, uint16_t size)
{
    tagStoreBuyResult result;
    // The body must be exactly one tagStoreBuyResult, which is copied into a local record rather
    // than read in place.
    if (size != sizeof result) return false;
    std::memcpy(&result, data, sizeof result);
    tagGlobalUserData* user = nullptr;
    // The balance change lands on the record first. Then the item enters the bag, and the
    // new-items flag is raised for the following refreshDetail to draw.
    if (userRecord(user)) StoreModel::applyPurchase(*user, result);
    _model.addItem(result.item, result.count);
    _model.setBagHasNew(true);
    refreshDetail();
    if (_awardPanel) {
        _awardPanel->showAward(AwardPanel::kItemsObtained, 0);
        const tagUniqueItemInfo* info =
            ItemManager::instance ? ItemManager::instance->findPropertyItem(result.item) : nullptr;
        // A zero count or an item the catalogue does not know still shows the award popup, only
        // without that item.
        if (info && result.count != 0) _awardPanel->addAwardItem(info->uniqueId, result.count, 0);
        _awardPanel->show(true);
    }
    toast(u"购买成功！");
    // user stays null when there was no record, so the room sync is skipped then; false marks a
    // purchase rather than a member card.
    if (user && ownRoomRecordSync) ownRoomRecordSync(*user, false);
    return true;
}

bool StorePanel::onUseResult(const uint8_t* data, uint16_t size)
{
    tagStoreUseResult result;
    if (size != sizeof result) return false;
    std::memcpy(&result, data, sizeof result);
    // The bag is lowered before the balances change, so the redraw already shows the new count.
    _model.consumeItem(result.item, result.count);
    refreshDetail();
    tagGlobalUserData* user = nullptr;
    if (userRecord(user)) {
        StoreModel::applyUse(*user, result);
        // Items 1 to 4 pass true, so the room's own record follows the new member level.
        if (result.item >= 1 && result.item <= 4 && ownRoomRecordSync) ownRoomRecordSync(*user, true);
    }
    // Items 26 to 28 return up to five card ids. Each nonzero id goes to the collection and into
    // the award popup with a count of 1; zero ids are skipped.
    if (result.item >= 26 && result.item <= 28) {
        if (_awardPanel) _awardPanel->showAward(AwardPanel::kItemsObtained, 0);
        // The packed record leaves the card ids unaligned: read them as bytes.
        uint16_t cards[5];
        std::memcpy(cards, data + offsetof(tagStoreUseResult, cards), sizeof cards);
        for (uint16_t card : cards) {
            if (card == 0) continue;
            if (_collectionPanel) _collectionPanel->addCard(card);
            const tagUniqueItemInfo* info =
                ItemManager::instance ? ItemManager::instance->findCollectionItem(card) : nullptr;
            if (info && _awardPanel) _awardPanel->addAwardItem(info->uniqueId, 1, 0);
        }
        if (_awardPanel) _awardPanel->show(true);
    }
    toast(u"使用成功！");
    return true;
}

bool StorePanel::onPaymentMessage(uint16_t sub, const uint8_t* data, uint16_t size)
{
    switch (sub) {
    case PaymentSub::OrderCreated: {
        // The order number is read from the first 4 bytes of the 7-byte body.
        if (size != 7) return false;
        uint32_t order = 0;
        std::memcpy(&order, data, sizeof order);
        // Other channels accept the reply without opening anything.
        if (_clientChannel == 0) openPaymentPage(order);
        return true;
    }
    case PaymentSub::OrderPending:
        if (size != 1) return false;
        toast(u"您还有未支付的订单，若要重新购买请在10分钟后重新尝试！");
        return true;
    case PaymentSub::Received: {
        if (size != 4) return false;
        int32_t gold = 0;
        std::memcpy(&gold, data, sizeof gold);
        // A zero or negative amount is accepted but shows nothing.
        if (gold <= 0) return true;
        if (_awardPanel) {
            _awardPanel->showAward(AwardPanel::kItemsObtained, 0);
            _awardPanel->addAwardItem(ItemManager::kGold, gold, 0);
            _awardPanel->show(true);
        }
        // The balances are asked for again, and their reply (StoreSub::Balances) writes gold and
        // silver into the record.
        sendOwnIdRequest(storemain::kStore, StoreSub::Balances);
        return true;
    }
    // The status reply is only size-checked; nothing is applied.
    case PaymentSub::OrderStatus: return size == 9;
    default: return true;
    }
}

std::string StorePanel::paymentAddress(uint32_t orderNumber) const
{
    // A host set through setPaymentHost wins over the build-time QP_PAYMENT_HOST.
    const std::string host = _paymentHost.empty() ? std::string(QP_PAYMENT_HOST) : _paymentHost;
    static const std::string kScheme = "https://";
    // Only a host of our own deployment over TLS; the order number is the only part the server supplies.
    if (host.compare(0, kScheme.size(), kScheme) != 0 || host.size() == kScheme.size()) return "";
    std::string base = host;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + kPaymentPath + std::to_string(orderNumber);
}

void StorePanel::openPaymentPage(uint32_t orderNumber)
{
    const std::string address = paymentAddress(orderNumber);
    if (address.empty()) {
        std::fprintf(stderr, "store: no https payment host is set; order %u not opened\n", orderNumber);
        return;
    }
    // A set urlOpener takes the address instead of the platform. With neither present, the order
    // is not opened and nothing is reported.
    if (urlOpener) {
        urlOpener(address);
    } else if (cocos2d::Application* app = cocos2d::Application::getInstance()) {
        app->openURL(address);
    }
}

// ---- balances and feedback ----

void StorePanel::onTimer(float)
{
    pollBalances();
}

void StorePanel::pollBalances()
{
    tagGlobalUserData* user = nullptr;
    if (!userRecord(user)) return;
    // Redraws only when gold or silver changed since the last poll. The timer runs this every
    // kPollSeconds, so balances changed elsewhere reach the labels.
    if (user->gold == _lastGold && user->silver == _lastSilver) return;
    _lastGold = user->gold;
    _lastSilver = user->silver;
    refreshDetail();
}

void StorePanel::toast(const std::u16string& text)
{
    QuickMessageLayer* layer = showToastOnPanel(text, kToastSeconds);
    if (!layer) return;
    // The popup of what was just bought or drawn lies above the store, and its
    // title and burst would cover the toast: the toast goes below the popup.
    if (_awardPanel && _awardPanel->isVisible() && _awardPanel->getBackgroundPanel()) {
        Node* frame = _awardPanel->getBackgroundPanel();
        const Vec2 bottom = frame->getParent()->convertToWorldSpace(Vec2(0, frame->getBoundingBox().getMinY()));
        // The award frame's bottom edge is taken to world space and then into the toast layer's
        // space, and the toast is kept kToastClearance (8) units below it.
        layer->keepBelow(layer->convertToNodeSpace(bottom).y - kToastClearance);
    }
}

void StorePanel::onGameNameEntered(int result, const std::u16string& name)
{
    // Only result 1 goes on; any other result drops the name.
    if (result != 1) return;
    tagGlobalUserData* user = nullptr;
    const std::u16string current =
        userRecord(user) ? fieldText(*user, offsetof(tagGlobalUserData, nickname), 11) : std::u16string();
    const bool clean = ResourceManager::getInstance()->isTextClean(name);
    switch (StoreModel::checkRename(name, current, clean)) {
    case StoreModel::RenameCheck::sameName: toast(u"和原游戏名相同，请重新输入！"); return;
    case StoreModel::RenameCheck::tooShort: toast(u"游戏名过短，请重新输入！"); return;
    case StoreModel::RenameCheck::unclean: toast(u"游戏名中含有敏感字符，请重新输入！"); return;
    case StoreModel::RenameCheck::ok: break;
    }
    // A gameNameChange hook takes the checked name in place of the request sent here.
    if (gameNameChange) {
        gameNameChange(name);
        return;
    }
    tagGameNameChangeRequest request{};
    const std::optional<uint32_t> signedIn = ownUserId();
    if (!signedIn) return;
    request.userId = *signedIn;
    // The name is stored in the request bounded to 11 units.
    storeBoundedText(request.name, 11, name);
    sendRequest(storemain::kUser, StoreUserSub::GameNameChange, &request, sizeof request);
}
