#include "features/store/UsePropertyPanel.h"

#include "widgets/PanelFrame.h"

void UsePropertyPanel::initUI()
{
    buildPanelFrame(this, lobbyPanelSize(), "使用道具");
}

void UsePropertyPanel::addItem(uint32_t itemKey, uint32_t count)
{
    _items.push_back(Item{itemKey, count});
}

void UsePropertyPanel::openForLoudspeaker()
{
    _mode = Mode::loudspeaker;
    _prompt = "请输入喇叭喊话内容";
    _maxTextLength = kLoudspeakerLength;
    _giftTarget = 0;
    _items.clear();
}

void UsePropertyPanel::openForRoomGift(uint32_t userId)
{
    _mode = Mode::roomGift;
    _prompt.clear();
    _maxTextLength = 0;
    _giftTarget = userId;
    _items.clear();
}
