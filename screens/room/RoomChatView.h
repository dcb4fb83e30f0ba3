#pragma once
// The room's chat panel: its two channel tabs, the hall and whisper views,
// the whisper partners, the chat input and the unread marks, what the input
// sends and how received chat is shown. The chat's state, its rules and the
// reading of its messages are the room session's (RoomChatModel).

#include <cstdint>
#include <deque>
#include <string>

namespace cocos2d {
class Node;
} // namespace cocos2d
namespace cocos2d::ui {
class Button;
class EditBox;
} // namespace cocos2d::ui
class AboveLayer;
class CRichEditMessage;
class IClientUserItem;
class RoomLayer;
class WhisperUserListControl;

class RoomChatView {
public:
    explicit RoomChatView(RoomLayer& room) : _room(room) {}

    // Builds the panel hidden left of the screen; the chat button's badge
    // goes onto the button.
    void build(float panelY, cocos2d::ui::Button* chatButton);
    // The chat panel: channel 1 hall, 5 whisper (its two tabs).
    void selectChatChannel(uint8_t channel);
    // Unread marks: the chat button's badge and a channel tab's (1 or 5).
    void setChatBadgeShown(bool shown);
    void setChannelBadgeShown(uint8_t channel, bool shown);
    // A finished selection in the whisper partner list (in the room only).
    void onWhisperPartnerSelected(int row);
    // A user who left the room: out of the whisper partners, and no longer
    // the whisper target, when he was a partner.
    void removeWhisperPartner(uint32_t userId);
    // Empties both chat views and the partner list and hides the marks.
    void clear();

    // A received chat line into its view; while a backlog is taken in, or
    // lines still wait, it waits too (drawPendingChat).
    void showChatLine(bool whisper, IClientUserItem* sender, uint8_t channel, const std::u16string& text);
    // Each frame, from the connection: at most 3 waiting chat lines drawn.
    void drawPendingChat();
    void setTakingBacklog(bool taking) { _takingBacklog = taking; }
    size_t pendingChatLines() const { return _pendingHallLines.size() + _pendingWhispers.size(); }
    void dropPendingChat()
    {
        _pendingHallLines.clear();
        _pendingWhispers.clear();
    }

    // ---- the chat input (RoomChatViewInput.cpp) ----
    // The chat rules against the own user and the room: true lets the line
    // go; a refusal is shown in the hall view or as a toast.
    bool checkChatText(const std::u16string& text, uint8_t channel);
    // The chat input's text on the current channel; the Enter key and the
    // send button answer the arena and wealth halls differently.
    void sendChatInput(bool byEnterKey);
    // What the room's key and chat button handlers do: Enter sends, the
    // emoticon button opens the picker, the loudspeaker button its panel.
    void onKeyReleased(int keyCode);
    void onEmoticonPressed();
    void onLoudspeakerPressed();
    // The picker's choice: "#" and the emoticon's code after the input's text.
    void onExpressionChosen(int index);
    // The pulsing whisper notice (the room's button).
    void setWhisperNoticeShown(bool shown);
    // The whisper notice pressed: the hall in front with the chat panel open
    // on the whisper channel.
    void onWhisperNoticePressed();
    // Empties both chat views and the partner list, resets the sliders and
    // hides every unread mark.
    void clearChatPanel();

    // ---- received (RoomChatViewReceived.cpp) ----
    // Received chat: false refuses the body.
    bool onHallChat(const uint8_t* body, uint16_t size);
    bool onWhisper(const uint8_t* body, uint16_t size);
    bool onLoudspeaker(const uint8_t* body, uint16_t size);
    bool onGift(const uint8_t* body, uint16_t size);
    // Main 8 sub 331 of its exact size: a system line and a banner.
    void onMatchFlower(const uint8_t* body, uint16_t size);
    // Lines in the hall view: a system line and an orange notice line.
    void addSystemLine(const std::u16string& text);
    void addOrangeLine(const std::u16string& text);
    // A whisper partner in the partner list, selected.
    void selectWhisperPartner(uint32_t userId, const std::u16string& nickname);

    AboveLayer* getChatPanel() const { return _chatPanel; }
    CRichEditMessage* getPublicChatView() const { return _publicChat; }
    CRichEditMessage* getWhisperView() const { return _whisperChat; }
    WhisperUserListControl* getWhisperList() const { return _whisperList; }
    cocos2d::ui::EditBox* getChatInput() const { return _chatInput; }
    cocos2d::ui::Button* getChannelTab(uint8_t channel) const
    {
        return channel == 5 ? _channelTabs[1] : _channelTabs[0];
    }
    cocos2d::Node* getChatBadge() const { return _chatBadge; }
    cocos2d::Node* getChannelBadge(uint8_t channel) const
    {
        return channel == 5 ? _channelBadges[1] : _channelBadges[0];
    }

private:
    RoomLayer& _room;
    AboveLayer* _chatPanel = nullptr;
    CRichEditMessage* _publicChat = nullptr;
    CRichEditMessage* _whisperChat = nullptr;
    WhisperUserListControl* _whisperList = nullptr;
    cocos2d::ui::EditBox* _chatInput = nullptr;
    cocos2d::ui::Button* _channelTabs[2] = {};
    cocos2d::Node* _channelBadges[2] = {};
    cocos2d::Node* _chatBadge = nullptr;
    // Chat lines waiting for their frame, the sender's looks as received.
    struct PendingChatLine {
        uint32_t userId;
        std::u16string nickname;
        uint8_t memberLevel;
        uint16_t faceId;
        uint32_t customFaceVersion;
        uint8_t wornTitle;
        uint8_t channel;
        std::u16string text;
    };
    std::deque<PendingChatLine> _pendingHallLines;
    std::deque<PendingChatLine> _pendingWhispers;
    bool _takingBacklog = false;
};
