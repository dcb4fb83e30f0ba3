#pragma once
// The store (plaza main 14) with the player's bag, and the payment orders
// (plaza main 40). Other screens read and lower the bag's counts here. The
// state and its rules live in StoreModel; this panel applies the replies to
// the player's record and draws the goods view, the bag view and the detail
// area.

#include "common/PlazaRequestSender.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "features/store/StoreModel.h"
#include "widgets/DelayInitLayer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

class AwardPanel;
class CollectionPanel;
class PopupLayer;
struct tagGlobalUserData;

namespace cocos2d {
class Label;
class Node;
class Sprite;
namespace ui {
class Button;
class Layout;
class ScrollView;
class Widget;
} // namespace ui
} // namespace cocos2d

class StorePanel : public DelayInitLayer, public PlazaRequestSender {
public:
    // The channel this build reports to the store and the payment server.
    static constexpr uint8_t kClientChannel = 0;
    static constexpr int kMessageBoxZ = 90;
    static constexpr float kToastSeconds = 0.5f;
    static constexpr float kToastClearance = 8;
    static constexpr float kPollSeconds = 1.0f;
    static constexpr const char* kPaymentPath = "/alipay.trade.page.pay/pagepay/pagepay.php?WIDout_trade_no=";

    CREATE_FUNC(StorePanel)

    // Plaza main 14 and 40: false, and nothing changed, for a body of the wrong size.
    virtual bool onStoreMessage(uint16_t sub, const uint8_t* data, uint16_t size);
    virtual bool onPaymentMessage(uint16_t sub, const uint8_t* data, uint16_t size);

    // The goods list (14/100, no body) until one has arrived, then the bag (14/101).
    void requestStore();
    void requestBag();
    void sendBuyRequest(uint16_t item, uint16_t count);
    void sendPaymentOrder(const tagStoreGoodsItem& goods);
    // Forgets goods, bag and selection; called at every plaza entry.
    void reset();

    void show(bool visible) override;
    // false: the goods view, true: the bag; category and selection stay.
    void showBag(bool bag);
    bool isBagShown() const { return _bagShown; }
    // Category 1..5 (other values keep the current one), then the goods view.
    void showCategory(uint8_t category);

    // Only the low 16 bits of the id count.
    uint32_t getItemCount(uint32_t itemId) const { return _model.itemCount(itemId); }
    // After a use the server confirmed; the entry leaves the bag at 0.
    void consumeItem(uint32_t itemId, uint16_t count);
    size_t getBagEntryCount() const { return _model.bag().size(); }
    bool areGoodsLoaded() const { return _model.goodsLoaded(); }
    const tagStoreGoodsItem* findGoods(uint16_t item) const { return _model.findGoods(item); }
    const StoreModel& model() const { return _model; }

    // Where the replies' effects go; the plaza sets them.
    void setAwardPanel(AwardPanel* panel) { _awardPanel = panel; }
    void setCollectionPanel(CollectionPanel* panel) { _collectionPanel = panel; }
    // The help page of the member privileges (5 or 6).
    std::function<void(unsigned page)> introductionOpener;
    // The room's own record, while a room is shown, follows the player's silver
    // after a purchase, or his member level after a member card.
    std::function<void(const tagGlobalUserData& user, bool memberCard)> ownRoomRecordSync;
    // A game-name change with its pending operation; without one the request goes out here.
    std::function<void(const std::u16string& name)> gameNameChange;
    // Opens the payment page; the program's URL opener unless a test sets its own.
    std::function<bool(const std::string& url)> urlOpener;
    // Scheme and host of the payment page, e.g. "https://pay.example.com"; only https is opened.
    void setPaymentHost(const std::string& host) { _paymentHost = host; }
    void setClientChannel(uint8_t channel) { _clientChannel = channel; }
    // The page address for an order, or "" when the host is not an https one.
    std::string paymentAddress(uint32_t orderNumber) const;

    // The widgets, once built.
    cocos2d::ui::Button* getBagTab() const { return _bagTab; }
    cocos2d::Sprite* getNewItemsMark() const { return _newItemsMark; }
    cocos2d::ui::Button* getCategoryButton(int index) const { return _categoryButtons[index]; }
    const std::vector<cocos2d::ui::Button*>& getGoodsCards() const { return _goodsCards; }
    cocos2d::ui::Button* getBagButton(uint16_t item) const;
    cocos2d::ui::Button* getBuyButton() const { return _buyButton; }
    cocos2d::ui::Button* getUseButton() const { return _useButton; }
    cocos2d::ui::Button* getPrivilegeButton() const { return _privilegeButton; }
    cocos2d::ui::Button* getIncreaseButton() const { return _increaseButton; }
    cocos2d::Label* getPriceLabel() const { return _priceLabel; }
    cocos2d::Label* getAmountLabel() const { return _amountLabel; }
    cocos2d::Label* getGoldLabel() const { return _goldLabel; }
    cocos2d::Label* getTitleLabel() const { return _titleLabel; }
    cocos2d::ui::ScrollView* getBagGrid() const { return _bagGrid; }
    cocos2d::Node* getBagFrames() const { return _bagFrames; }
    // What the selection frame marks in the bag view (shown or not).
    cocos2d::Sprite* getSelectionFrame() const { return _selectionFrame; }

    // The rename popup's result (the store's rename card).
    void onGameNameEntered(int result, const std::u16string& name);

protected:
    void initUI() override;
    void onTimer(float seconds) override;

    // Kept for tests that fill the bag without a reply.
    void setGoodsLoaded(bool loaded);
    void setItemCount(uint16_t itemId, uint32_t count);

private:
    bool onGoodsList(const uint8_t* data, uint16_t size);
    bool onBuyResult(const uint8_t* data, uint16_t size);
    bool onUseResult(const uint8_t* data, uint16_t size);
    void pollBalances();
    void toast(const std::u16string& text);
    void queueMessageBox(const std::u16string& text);
    void ask(const std::u16string& title, const std::function<void()>& onYes);
    void openPaymentPage(uint32_t orderNumber);

    void onButton(cocos2d::Ref* sender);
    void onBuy();
    void onUse();
    void openRenamePopup();
    void setViews(bool bag);
    void rebuildGoodsList();
    void rebuildBagGrid();
    void refreshDetail();
    void animateCategoryButtons();
    cocos2d::ui::Button* makeButton(const std::string& normal, const std::string& pressed, const std::string& title,
                                    float fontSize);

    StoreModel _model;
    bool _bagShown = false;
    uint32_t _lastGold = 0;
    uint32_t _lastSilver = 0;
    AwardPanel* _awardPanel = nullptr;
    CollectionPanel* _collectionPanel = nullptr;
    std::string _paymentHost;
    uint8_t _clientChannel = kClientChannel;

    cocos2d::ui::Button* _closeButton = nullptr;
    cocos2d::ui::Button* _storeTab = nullptr;
    cocos2d::ui::Button* _bagTab = nullptr;
    cocos2d::Sprite* _newItemsMark = nullptr;
    cocos2d::Label* _titleLabel = nullptr;
    cocos2d::ui::Layout* _goodsView = nullptr;
    cocos2d::ui::Layout* _bagView = nullptr;
    cocos2d::ui::Button* _categoryButtons[StoreModel::kCategoryCount] = {};
    cocos2d::ui::ScrollView* _goodsList = nullptr;
    std::vector<cocos2d::ui::Button*> _goodsCards;
    cocos2d::ui::ScrollView* _bagGrid = nullptr;
    cocos2d::Node* _bagFrames = nullptr;
    cocos2d::Node* _bagItems = nullptr;
    cocos2d::Sprite* _selectionFrame = nullptr;
    cocos2d::Sprite* _currencyIcon = nullptr;
    cocos2d::Label* _priceLabel = nullptr;
    cocos2d::ui::Button* _buyButton = nullptr;
    cocos2d::ui::Button* _useButton = nullptr;
    cocos2d::Label* _nameLabel = nullptr;
    cocos2d::Label* _descriptionLabel = nullptr;
    cocos2d::ui::Button* _privilegeButton = nullptr;
    cocos2d::Label* _amountLabel = nullptr;
    cocos2d::ui::Button* _increaseButton = nullptr;
    cocos2d::ui::Button* _decreaseButton = nullptr;
    cocos2d::Label* _silverLabel = nullptr;
    cocos2d::Label* _goldLabel = nullptr;
};
