#pragma once
// The item-use strip: a row of the player's items for one use away from the
// store (a present from a profile, a gift in a room or at a table, a flower
// for a tournament player, a loudspeaker shout, the rename card). An opener
// sets the mode and empties the row, the caller adds the items with their
// owned counts and shows the strip; touching an item asks for a count or a
// text and sends the request.

#include "common/PlazaRequestSender.h"
#include "engine/base/Ref.h"
#include "features/store/UsePropertyRules.h"
#include "widgets/DelayInitLayer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

class PopupLayer;
class StorePanel;

namespace cocos2d {
class Label;
class Sprite;
namespace ui {
class Button;
class ScrollView;
class Scale9Sprite;
} // namespace ui
} // namespace cocos2d

class UsePropertyPanel : public DelayInitLayer, public PlazaRequestSender {
public:
    using Mode = UsePropertyMode;
    static constexpr size_t kLoudspeakerLength = UsePropertyRules::kLoudspeakerCharacters;
    static constexpr int kMessageBoxZ = 1000;

    struct Item {
        uint32_t key;
        uint32_t count;
    };

    CREATE_FUNC(UsePropertyPanel)

    // Hiding clears the target.
    void show(bool visible) override;

    void openForPresent(uint32_t userId);
    void openForRoomGift(uint32_t userId);
    // The two tournament values go into the flower request unchanged.
    void openForMatchPlayer(uint32_t userId, uint32_t matchValue, uint16_t matchValue2);
    void openForLoudspeaker();
    void openForRename();

    // One more item on the row; skipped when the catalogue has no entry or picture for it.
    void addItem(uint32_t itemKey, uint32_t count);
    // A touch on the item button of that unique id.
    void onItemTouched(uint32_t itemKey);

    // Where owned counts come from and where a missing item leads.
    void setStorePanel(StorePanel* store) { _storePanel = store; }
    // The room connection for the loudspeaker; false when nothing was sent.
    std::function<bool(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size)> roomRequest;
    // The rename card's hand-over to the profile.
    std::function<void()> askNewGameName;

    Mode getMode() const { return _mode; }
    const std::string& getPrompt() const { return _prompt; }
    size_t getMaxTextLength() const { return _maxTextLength; }
    uint32_t getTarget() const { return _target; }
    uint32_t getGiftTarget() const { return _target; }
    const std::vector<Item>& getItems() const { return _items; }
    const UsePropertyRules::RowLayout& getRowLayout() const { return _layout; }
    cocos2d::ui::Button* getItemButton(uint32_t itemKey) const;

protected:
    void initUI() override;

private:
    void open(Mode mode, uint32_t target);
    void placeFrame();
    void offerStore(Mode mode);
    void askCount(uint32_t itemKey, uint32_t most);
    void sendCount(Mode mode, uint32_t target, uint32_t itemKey, uint16_t count);
    void askLoudspeakerText(uint32_t itemKey);
    uint32_t ownedCount(uint32_t itemKey) const;

    Mode _mode = Mode::none;
    std::string _prompt;
    size_t _maxTextLength = 0;
    uint32_t _target = 0;
    uint32_t _matchValue = 0;
    uint16_t _matchValue2 = 0;
    std::vector<Item> _items;
    std::vector<cocos2d::ui::Button*> _buttons;
    UsePropertyRules::RowLayout _layout;
    StorePanel* _storePanel = nullptr;

    PanelChromeNodes _chrome;
    cocos2d::ui::ScrollView* _row = nullptr;
};
