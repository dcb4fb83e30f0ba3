// The room chat's handlers that tests watch on the room; the chat panel's
// view part does the work (RoomChatViewInput.cpp, RoomChatViewReceived.cpp).

#include "screens/room/RoomLayer.h"

void RoomLayer::addSystemLine(const std::u16string& text)
{
    _chatView.addSystemLine(text);
}

void RoomLayer::onKeyReleased(int keyCode)
{
    _chatView.onKeyReleased(keyCode);
}

void RoomLayer::onSendPressed()
{
    _chatView.sendChatInput(false);
}

void RoomLayer::onEmoticonPressed()
{
    _chatView.onEmoticonPressed();
}

void RoomLayer::onLoudspeakerPressed()
{
    _chatView.onLoudspeakerPressed();
}

void RoomLayer::onMatchFlower(const uint8_t* body, uint16_t size)
{
    _chatView.onMatchFlower(body, size);
}
