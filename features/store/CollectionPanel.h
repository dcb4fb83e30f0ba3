#pragma once
// The card collection (plaza main 12): the keeper of the player's cards and
// of the redeem counts of the eight sets, and the plaza panel that shows a
// set's cards, greyed or collected, opens a card's detail and redeems a
// complete set. The state and its rules live in CollectionModel. Cards won
// anywhere are reported here through addCard.

#include "common/PlazaRequestSender.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "features/store/CollectionModel.h"
#include "widgets/DelayInitLayer.h"

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

class AboveLayer;
class AwardPanel;
class ItemInfoPanel;
class PopupLayer;

namespace cocos2d {
class Event;
class Label;
class Sprite;
class Touch;
namespace ui {
class Button;
class ScrollView;
} // namespace ui
} // namespace cocos2d

class CollectionPanel : public DelayInitLayer, public PlazaRequestSender {
public:
    static constexpr float kWidth = 1280;
    static constexpr float kHeight = 720;
    static constexpr int kDetailZ = 10;
    static constexpr int kMessageBoxZ = 90;
    static constexpr float kToastSeconds = 0.5f;
    static constexpr uint16_t kButtonSound = 8;
    static constexpr int kRewardSlots = 4;
    static constexpr const char* kStarsName = "Stars";

    CREATE_FUNC(CollectionPanel)

    // Plaza main 12: false, and nothing changed, for a body of the wrong size.
    virtual bool onCollectionMessage(uint16_t sub, const uint8_t* data, uint16_t size);

    // 12/400 with the player's id; the replies 400 and 401 refill the cards and counts.
    void requestCollection();
    // One more card of that id won; recorded whether the panel is shown or not.
    void addCard(uint16_t cardId);
    uint32_t getCardCount(uint16_t cardId) const { return _model.cardCount(cardId); }
    const CollectionModel& model() const { return _model; }
    // Tests hand in a catalogue of their own; null is the program's.
    void setCatalogue(const ICollectionCatalogue* catalogue) { _model.setCatalogue(catalogue); }

    // Hiding also hides the card detail and the tab marker and selects set 8.
    void show(bool visible) override;
    // Set 1..8 with its tab marked and scrolled into view; other values do nothing.
    void selectSet(uint8_t setId);
    // Redraws the selected set once the panel is built.
    void refresh();
    // The tabs slide in, then the marker lands on the last tab.
    void playEnterAnimation();
    void showCardDetail(uint16_t cardId);
    // The redeem button: 12/402 for a complete set, else the toast.
    void redeem();

    // Where the replies' effects go; the plaza sets them.
    void setAwardPanel(AwardPanel* panel) { _awardPanel = panel; }
    void setItemInfoPanel(ItemInfoPanel* panel) { _itemInfoPanel = panel; }
    // Sound effects by index; the sound player unless a test sets its own.
    std::function<void(uint16_t index)> soundEffect;

    // The widgets, once built.
    cocos2d::Label* getTitleLabel() const { return _titleLabel; }
    cocos2d::ui::Button* getCloseButton() const { return _closeButton; }
    cocos2d::ui::ScrollView* getSetList() const { return _setList; }
    const std::vector<cocos2d::ui::Button*>& getSetTabs() const { return _tabs; }
    cocos2d::Sprite* getTabMarker() const { return _tabMarker; }
    cocos2d::ui::ScrollView* getCardView() const { return _cardView; }
    // The card buttons of the selected set, in index order.
    std::vector<cocos2d::ui::Button*> getCardButtons() const;
    cocos2d::ui::Button* getCardButton(uint16_t cardId) const;
    cocos2d::ui::Button* getRedeemButton() const { return _redeemButton; }
    cocos2d::Label* getOwnedLabel() const { return _ownedLabel; }
    cocos2d::Label* getSourceLabel() const { return _sourceLabel; }
    cocos2d::Label* getStatusLabel() const { return _statusLabel; }
    cocos2d::ui::Button* getRewardButton(int slot) const { return _rewardButtons[slot]; }
    cocos2d::Sprite* getRewardIcon(int slot) const { return _rewardIcons[slot]; }
    cocos2d::Label* getRewardLabel(int slot) const { return _rewardLabels[slot]; }
    // Frame names the status sprite and the reward icons last took.
    const std::string& getStatusFrame() const { return _statusFrame; }
    const std::string& getRewardFrame(int slot) const { return _rewardFrames[slot]; }
    AboveLayer* getDetailLayer() const { return _detailLayer; }
    cocos2d::ui::Button* getDetailCloseButton() const { return _detailCloseButton; }
    cocos2d::Sprite* getDetailCard() const { return _detailCard; }
    cocos2d::Label* getDetailNameLabel() const { return _detailName; }
    cocos2d::Label* getDetailCategoryLabel() const { return _detailCategory; }

    // The swallowing listener: every touch while shown; one ending outside the frame closes it.

protected:
    void initUI() override;

private:
    bool onRedeemResult(const uint8_t* data, uint16_t size);
    bool onRedeemFailure(const uint8_t* data, uint16_t size);
    void playSound(uint16_t index);
    void toast(const std::u16string& text);
    void close();
    void onButton(cocos2d::Ref* sender);
    void onEnterAnimationDone();
    void moveMarkerTo(cocos2d::ui::Button* tab);
    void refreshRewards(uint8_t setId);
    void rebuildCards(uint8_t setId, const tagCollectionTypeInfo* set);
    void buildDetailLayer();
    cocos2d::ui::Button* makeButton(const std::string& frame, float zoom);
    cocos2d::Vec2 at(float x, float y) const;

    CollectionModel _model;
    AwardPanel* _awardPanel = nullptr;
    ItemInfoPanel* _itemInfoPanel = nullptr;

    cocos2d::Label* _titleLabel = nullptr;
    cocos2d::ui::Button* _closeButton = nullptr;
    cocos2d::ui::ScrollView* _setList = nullptr;
    std::vector<cocos2d::ui::Button*> _tabs;
    cocos2d::Sprite* _tabMarker = nullptr;
    cocos2d::ui::ScrollView* _cardView = nullptr;
    cocos2d::ui::Button* _redeemButton = nullptr;
    cocos2d::Label* _ownedLabel = nullptr;
    cocos2d::Label* _sourceLabel = nullptr;
    cocos2d::Sprite* _statusSprite = nullptr;
    cocos2d::Label* _statusLabel = nullptr;
    std::string _statusFrame;
    cocos2d::ui::Button* _rewardButtons[kRewardSlots] = {};
    cocos2d::Sprite* _rewardIcons[kRewardSlots] = {};
    cocos2d::Label* _rewardLabels[kRewardSlots] = {};
    std::string _rewardFrames[kRewardSlots];
    AboveLayer* _detailLayer = nullptr;
    cocos2d::ui::Button* _detailCloseButton = nullptr;
    cocos2d::Sprite* _detailCard = nullptr;
    cocos2d::Sprite* _detailPicture = nullptr;
    cocos2d::Label* _detailName = nullptr;
    cocos2d::Label* _detailCategory = nullptr;
    cocos2d::Label* _detailDescription = nullptr;
};
