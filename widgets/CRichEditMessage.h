#pragma once
// The chat and event view of the room and of every table: operations that
// each append one kind of line (chat messages with avatar and bubble, users
// entering and leaving, system, prompt and plain lines, loudspeakers,
// received items). Chat texts carry emoticons as "#code"; only the
// expression operations turn them into pictures.

#include "engine/base/Ref.h"
#include "widgets/ChatTextPieces.h"
#include "widgets/RichTextUI.h"
#include "widgets/UserItemInfo.h"

#include <cstdint>
#include <new>
#include <string>
#include <vector>

class IClientUserItem;

// Colours as the callers pass them: red in bits 0-7, green 8-15, blue 16-23.
constexpr uint32_t chatColour(uint8_t r, uint8_t g, uint8_t b)
{
    return r | (g << 8) | (b << 16);
}

class CRichEditMessage : public cocos2d::ui::RichTextUI {
public:
    static constexpr uint32_t kChatColour = chatColour(86, 58, 36);
    // Bright orange reads on the light chat panels only through its dark rim.
    static constexpr uint32_t kNoticeColour = chatColour(255, 128, 0);
    static constexpr uint32_t kNoticeRimColour = chatColour(72, 36, 8);
    static constexpr uint32_t kSystemColour = chatColour(30, 20, 12);
    // A deeper red than pure red, which reads at only 3.8:1 on the light chat panels.
    static constexpr uint32_t kTrumpetColour = chatColour(204, 0, 0);
    // A deeper green than the items' bright green, as the light chat panels need (4.5:1).
    static constexpr uint32_t kAwardColour = chatColour(0, 118, 0);
    static constexpr float kFontSize = 22;
    static constexpr uint8_t kCommentChannel = 3;
    // A chat line's name starts here when a title badge stands before it:
    // the badge (at its offset, left edge 0) must end before this.
    static constexpr float kTitledNameX = 92;

    CREATE_FUNC(CRichEditMessage)
    ~CRichEditMessage() override;

    // Building blocks.
    bool appendText(const std::u16string& text, uint32_t colour, bool link, int32_t linkTag);
    bool appendName(const char16_t* name);
    bool appendExpression(const std::u16string& text, uint32_t colour);
    float measureText(const std::u16string& text);
    void buildAvatar(cocos2d::Node* node, uint32_t userId, const std::u16string& name, uint8_t memberLevel,
                     uint16_t faceId, uint32_t customFaceVersion, uint8_t wornTitle);

    // Lines.
    bool addUserEntered(IClientUserItem* user);
    bool addUserLeft(IClientUserItem* user);
    bool addUserOffline(const char16_t* name);
    bool addUserBack(const char16_t* name);
    bool addSystemMessage(const std::u16string& text);
    bool addPromptMessage(const std::u16string& text);
    bool addPlainLine(const std::u16string& text);
    bool addSmallTrumpet(const char16_t* name, const std::u16string& text);
    bool addBigTrumpet(const char16_t* name, const std::u16string& text);
    bool addAwardMessage(const char16_t* name, const std::vector<UserItemInfo>& items);
    bool addChatMessage(uint32_t userId, const std::u16string& nickname, uint8_t memberLevel, uint16_t faceId,
                        uint32_t customFaceVersion, uint8_t wornTitle, uint8_t channel, const std::u16string& text);
    bool addUserChat(IClientUserItem* user, uint8_t channel, const std::u16string& text);
    bool addUserChatEx(IClientUserItem* user, uint8_t channel, uint32_t ignored, const std::u16string& text);

    // The bubble of a chat text in this view (estimate before filtering).
    cocos2d::Size bubbleSizeFor(const std::u16string& text, bool commentIcon);

protected:
    CRichEditMessage() = default;

private:
    void appendPieces(const std::vector<ChatPiece>& pieces, uint32_t colour);
    void appendNewLine();
    void appendImage(const std::string& name, float scale);
    void appendIconLine(const char* icon, const std::u16string& text, uint32_t colour);
    bool appendNotice(const char16_t* name, const char16_t* what, uint32_t colour, const char* icon);
    bool addTrumpet(const char16_t* name, const std::u16string& text, const char* icon, const char16_t* says);
    bool commentIconApplies(uint8_t channel);
    static std::u16string filtered(const std::u16string& text);
};
