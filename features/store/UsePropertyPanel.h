#pragma once
// The item-use panel: a strip of the player's items for one use, either a
// loudspeaker message in the room or a gift to a player in the room or at a
// table (gifts go through the plaza). The caller opens it in a mode, adds the
// items and shows it.

#include "common/PlazaRequestSender.h"
#include "engine/base/Ref.h"
#include "widgets/DelayInitLayer.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

class UsePropertyPanel : public DelayInitLayer, public PlazaRequestSender {
public:
    enum class Mode { none, loudspeaker, roomGift };
    static constexpr size_t kLoudspeakerLength = 62;

    struct Item {
        uint32_t key;
        uint32_t count;
    };

    CREATE_FUNC(UsePropertyPanel)

    // One more item on the strip.
    void addItem(uint32_t itemKey, uint32_t count);
    // An empty strip in loudspeaker mode: prompt "请输入喇叭喊话内容", at most
    // kLoudspeakerLength characters.
    void openForLoudspeaker();
    // An empty strip for gifts to that player.
    void openForRoomGift(uint32_t userId);

    Mode getMode() const { return _mode; }
    const std::string& getPrompt() const { return _prompt; }
    size_t getMaxTextLength() const { return _maxTextLength; }
    uint32_t getGiftTarget() const { return _giftTarget; }
    const std::vector<Item>& getItems() const { return _items; }

protected:
    void initUI() override;

private:
    Mode _mode = Mode::none;
    std::string _prompt;
    size_t _maxTextLength = 0;
    uint32_t _giftTarget = 0;
    std::vector<Item> _items;
};
