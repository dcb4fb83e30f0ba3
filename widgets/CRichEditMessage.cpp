/*
 * Builds chat panel lines by appending rich-text elements to this view in order. Each add
 * operation opens its line with a new-line element and then appends icons, names and text.
 * appendPieces turns the pieces that ChatTextPieces splits out of a text into text, emoticon-image
 * and line-break elements. A chat message also builds an avatar node with a face, a frame, a name
 * and a bubble background; the bubble is sized from the unfiltered text, and the filtered text
 * with its emoticons is appended after it.
 */
#include "widgets/CRichEditMessage.h"

#include "widgets/CExpressionManager.h"
#include "widgets/ChatBubble.h"
#include "widgets/RichItemCustom.h"
#include "widgets/RichItemImage.h"
#include "widgets/RichItemNewLine.h"
#include "widgets/RichItemText.h"

#include "common/IClientUserItem.h"
#include "common/ItemManager.h"
#include "common/ResourceManager.h"
#include "common/TextHelpers.h"
#include "common/tagCustomFaceData.h"

#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/ui/UIButton.h"

#include <memory>
#include <new>

using namespace cocos2d;

namespace {

Color3B colourOf(uint32_t value)
{
    // The low byte is red: chatColour(86, 58, 36) unpacks to Color3B(86, 58, 36).
    return Color3B(uint8_t(value & 0xFF), uint8_t((value >> 8) & 0xFF), uint8_t((value >> 16) & 0xFF));
}

CExpressionManager* expressionTable()
{
    CExpressionManager* table = CExpressionManager::getInstance();
    // Loads the table on first use, so splitting and measuring see its codes.
    if (table && !table->isLoaded()) table->load();
    return table;
}

const char* avatarFrameImage(uint8_t level)
{
    // Level 0 has the plain frame, level 1 its own frame, and every higher level shares the second
    // VIP frame.
    if (level == 0) return "avatar_frame.png";
    return level == 1 ? "avatar_frame_vip1.png" : "avatar_frame_vip2.png";
}

} // namespace

CRichEditMessage::~CRichEditMessage() = default;

void CRichEditMessage::appendNewLine()
{
    pushBackElement(ui::RichItemNewLine::create());
}

void CRichEditMessage::appendImage(const std::string& name, float scale)
{
    pushBackElement(ui::RichItemImage::create(Color3B::WHITE, name, scale));
}

void CRichEditMessage::appendPieces(const std::vector<ChatPiece>& pieces, uint32_t colour)
{
    for (const ChatPiece& piece : pieces) {
        switch (piece.kind) {
        case ChatPiece::NEWLINE: appendNewLine(); break;
        case ChatPiece::EMOTICON:
            // An emoticon becomes an image element whose name and scale both come from its id.
            appendImage(ChatTextPieces::emoticonImage(piece.emoticonId),
                        ChatTextPieces::emoticonScale(piece.emoticonId));
            break;
        case ChatPiece::TEXT: {
            auto* item = ui::RichItemText::create(colourOf(colour), toUtf8String(piece.text), kFontSize, piece.linkTag);
            // If the text element cannot be created, this piece is skipped and the remaining
            // pieces are still appended.
            if (!item) break;
            if (piece.link) {
                item->underlineColor = Color4B::GREEN;
                item->underlineWidth = 2;
            }
            // Only text in exactly the notice colour gets the dark rim outline.
            if (colour == kNoticeColour) {
                item->outlineColor = Color4B(colourOf(kNoticeRimColour), 255);
                item->outlineWidth = 1;
            }
            pushBackElement(item);
            break;
        }
        }
    }
}

bool CRichEditMessage::appendText(const std::u16string& text, uint32_t colour, bool link, int32_t linkTag)
{
    std::vector<ChatPiece> pieces;
    // Splits at line breaks only, so any "#code" stays as plain text here.
    ChatTextPieces::splitLines(text, link, linkTag, pieces);
    appendPieces(pieces, colour);
    return true;
}

bool CRichEditMessage::appendName(const char16_t* name)
{
    // A null name appends nothing and returns false; appendNotice ignores this result and
    // continues.
    if (!name) return false;
    pushBackElement(ui::RichItemText::create(Color3B(141, 93, 44), toUtf8String(name), kFontSize, -1));
    return true;
}

bool CRichEditMessage::appendExpression(const std::u16string& text, uint32_t colour)
{
    CExpressionManager* table = expressionTable();
    // Without a table nothing is appended and false is returned.
    if (!table) return false;
    std::vector<ChatPiece> pieces;
    ChatTextPieces::splitEmoticons(text, *table, pieces);
    appendPieces(pieces, colour);
    return true;
}

float CRichEditMessage::measureText(const std::u16string& text)
{
    CExpressionManager* table = expressionTable();
    // Returns 0 without a table; otherwise ChatTextPieces measures the text against the table's
    // codes.
    return table ? ChatTextPieces::measureEmoticons(text, *table) : 0.0f;
}

void CRichEditMessage::buildAvatar(Node* node, uint32_t userId, const std::u16string& name, uint8_t memberLevel,
                                   uint16_t faceId, uint32_t customFaceVersion, uint8_t wornTitle)
{
    if (!node) return;
    std::string badge;
    bool blinks = false;
    // A worn title supplies a badge image; titles 16 and above make it blink.
    if (wornTitle != 0) {
        badge = ItemManager::getGameTitleImageName(wornTitle);
        blinks = wornTitle >= 16;
    }
    // The element is pushed before the face, frame and name are added to the node below.
    pushBackElement(ui::RichItemCustom::create(Color3B::WHITE, node, blinks, badge, Vec2(0, 6), memberLevel));

    // The face starts as the empty avatar. A non-zero custom face version hands it to
    // ResourceManager; otherwise the stock frame for faceId is used if that frame exists.
    if (Sprite* face = Sprite::createWithSpriteFrameName("avatar_none.png")) {
        face->setScale(0.5f);
        face->setAnchorPoint(Vec2(1, 1));
        face->setPosition(Vec2(-16, 29));
        ResourceManager* resources = ResourceManager::getInstance();
        if (customFaceVersion != 0) {
            resources->showCustomFace(face, userId, customFaceVersion);
        } else if (SpriteFrame* stock = SpriteFrameCache::getInstance()->getSpriteFrameByName(
                       ResourceManager::getAvatarImageName(faceId))) {
            face->setSpriteFrame(stock);
        }
        node->addChild(face);
    }
    if (ui::Button* frame =
            ui::Button::create(avatarFrameImage(memberLevel), "", "", ui::Widget::TextureResType::PLIST)) {
        frame->setName("AvatarFrame");
        // The tag carries the user id, cast to int, for the touch handler.
        frame->setTag(int(userId));
        frame->addTouchEventListener(
            [this](Ref* sender, ui::Widget::TouchEventType type) { onAvatarTouched(sender, type); });
        frame->setScale(0.5f);
        frame->setAnchorPoint(Vec2(1, 1));
        // Member frames sit 10 points further right than the plain frame.
        frame->setPosition(memberLevel != 0 ? Vec2(-5, 30) : Vec2(-15, 30));
        node->addChild(frame);
    }
    Label* label = Label::createWithTTF(toUtf8String(name), "zhunyuan.ttf", 24);
    // Falls back to a system font of the same name when the TTF label cannot be made.
    if (!label) label = Label::createWithSystemFont(toUtf8String(name), "zhunyuan.ttf", 24);
    if (label) {
        label->setTextColor(Color4B(108, 49, 10, 255));
        label->setAnchorPoint(Vec2::ZERO);
        // With a title the name starts at kTitledNameX, which leaves room for the badge before it.
        label->setPosition(wornTitle != 0 ? Vec2(kTitledNameX, 6) : Vec2(2, 6));
        node->addChild(label);
    }
}

bool CRichEditMessage::appendNotice(const char16_t* name, const char16_t* what, uint32_t colour, const char* icon)
{
    appendNewLine();
    // The icon becomes its own element before the name; the empty text adds nothing after it.
    if (icon) appendIconLine(icon, u"", 0);
    appendName(name);
    appendText(what, colour, false, -1);
    return true;
}

void CRichEditMessage::appendIconLine(const char* icon, const std::u16string& text, uint32_t colour)
{
    // The holder has no size: the sprite hangs by its right edge 15 points to its left, centred
    // vertically.
    Node* holder = Node::create();
    if (Sprite* sprite = Sprite::createWithSpriteFrameName(icon)) {
        sprite->setAnchorPoint(Vec2(1, 0.5f));
        sprite->setPosition(Vec2(-15, 0));
        holder->addChild(sprite);
    }
    pushBackElement(ui::RichItemCustom::create(Color3B::WHITE, holder, false, "", Vec2::ZERO, 0));
    if (!text.empty()) appendText(text, colour, false, -1);
}

bool CRichEditMessage::addUserEntered(IClientUserItem* user)
{
    if (!user) return false;
    std::u16string name = user->Nickname();
    // Entering and leaving use the chat colour and no icon; offline and return notices use the
    // notice colour and the system icon.
    return appendNotice(name.c_str(), u"进来了", kChatColour, nullptr);
}

bool CRichEditMessage::addUserLeft(IClientUserItem* user)
{
    if (!user) return false;
    std::u16string name = user->Nickname();
    return appendNotice(name.c_str(), u"离开了", kChatColour, nullptr);
}

bool CRichEditMessage::addUserOffline(const char16_t* name)
{
    return appendNotice(name, u"断线了", kNoticeColour, "image_system.png");
}

bool CRichEditMessage::addUserBack(const char16_t* name)
{
    return appendNotice(name, u"断线回来了", kNoticeColour, "image_system.png");
}

bool CRichEditMessage::addSystemMessage(const std::u16string& text)
{
    appendNewLine();
    // System and prompt lines differ only in their icon.
    appendIconLine("image_system.png", u"", 0);
    appendText(text, kSystemColour, false, -1);
    return true;
}

bool CRichEditMessage::addPromptMessage(const std::u16string& text)
{
    appendNewLine();
    appendIconLine("image_prompt.png", u"", 0);
    appendText(text, kSystemColour, false, -1);
    return true;
}

bool CRichEditMessage::addPlainLine(const std::u16string& text)
{
    appendNewLine();
    // Plain lines use the notice colour, so they also get the dark rim.
    appendText(text, kNoticeColour, false, -1);
    return true;
}

bool CRichEditMessage::addTrumpet(const char16_t* name, const std::u16string& text, const char* icon,
                                  const char16_t* says)
{
    appendNewLine();
    // A trumpet line is the icon, the name, the "says" phrase in trumpet red, and then the text
    // with its emoticons.
    appendImage(icon, 1.0f);
    appendName(name);
    appendText(says, kTrumpetColour, false, -1);
    // Words are masked before the emoticons are split out.
    appendExpression(filtered(text), kSystemColour);
    return true;
}

bool CRichEditMessage::addSmallTrumpet(const char16_t* name, const std::u16string& text)
{
    return addTrumpet(name, text, "image_trumpet.png", u"用小喇叭说：");
}

bool CRichEditMessage::addBigTrumpet(const char16_t* name, const std::u16string& text)
{
    return addTrumpet(name, text, "image_typhon.png", u"用大喇叭说：");
}

bool CRichEditMessage::addAwardMessage(const char16_t* name, const std::vector<UserItemInfo>& items)
{
    // A null name or an empty item list appends nothing.
    if (!name || items.empty()) return false;
    appendNewLine();
    appendName(name);
    appendText(u"获得了：", kSystemColour, false, -1);
    appendNewLine();
    for (const UserItemInfo& item : items) {
        // Each item reads as its name in brackets followed by its count, e.g. item "A" with count
        // 3 gives 【A】3, linked by its item id.
        std::u16string text = u"【" + toWideString(item.name) + u"】" + int64ToWideString(item.count);
        appendText(text, kAwardColour, true, item.itemId);
        // Four spaces separate the items on the same line.
        appendText(u"    ", kAwardColour, false, -1);
    }
    return true;
}

bool CRichEditMessage::commentIconApplies(uint8_t channel)
{
    // The comment icon needs channel 3 and a delegate that asks for it; without a delegate it is
    // off.
    return channel == kCommentChannel && delegate && delegate->showCommentIcon();
}

Size CRichEditMessage::bubbleSizeFor(const std::u16string& text, bool commentIcon)
{
    // The units are the text's estimate, plus the icon's share when it shows, plus the measured
    // emoticons; ChatBubble turns them into a size within this view's width.
    float estimate = ChatTextPieces::estimateUnits(text);
    if (commentIcon) estimate += ChatBubble::kCommentIconUnits;
    estimate += measureText(text);
    ChatBubbleSize s = ChatBubble::size(ChatBubble::units(estimate), getContentSize().width);
    return Size(float(s.width), float(s.height));
}

bool CRichEditMessage::addChatMessage(uint32_t userId, const std::u16string& nickname, uint8_t memberLevel,
                                      uint16_t faceId, uint32_t customFaceVersion, uint8_t wornTitle, uint8_t channel,
                                      const std::u16string& text)
{
    // The avatar line comes first; the bubble hangs from it, and a second new line starts the
    // message text.
    appendNewLine();
    Node* node = Node::create();
    node->setContentSize(Size(40, 45));
    node->setAnchorPoint(Vec2::ZERO);
    buildAvatar(node, userId, nickname, memberLevel, faceId, customFaceVersion, wornTitle);

    bool icon = commentIconApplies(channel);
    Size bubble = bubbleSizeFor(text, icon);
    // A nine-slice background is stretched to the estimated size and anchored at its top-left, 5
    // points left of the node's bottom edge.
    if (auto* background = ui::Scale9Sprite::createWithSpriteFrameName("chat_bg.png")) {
        background->setContentSize(bubble);
        background->setAnchorPoint(Vec2(0, 1));
        background->setPosition(Vec2(-5, 0));
        background->setName("ChatBubble");
        node->addChild(background);
    }
    if (Sprite* arrow = Sprite::createWithSpriteFrameName("chat_arrow.png")) {
        arrow->setScale(0.5f);
        arrow->setAnchorPoint(Vec2(1, 1));
        // The arrow sits just inside the bubble's top-left, pointing back toward the avatar.
        arrow->setPosition(Vec2(-3, -10));
        node->addChild(arrow);
    }
    appendNewLine();
    if (icon) appendImage("channel_comment.png", 1.0f);
    appendExpression(filtered(text), kChatColour);
    return true;
}

bool CRichEditMessage::addUserChat(IClientUserItem* user, uint8_t channel, const std::u16string& text)
{
    if (!user) return false;
    return addChatMessage(user->UserId(), user->Nickname(), user->MemberLevel(), user->FaceId(),
                          user->CustomFaceVersion(), user->WornTitle(), channel, text);
}

bool CRichEditMessage::addUserChatEx(IClientUserItem* user, uint8_t channel, uint32_t, const std::u16string& text)
{
    // The third argument is not used.
    return addUserChat(user, channel, text);
}

std::u16string CRichEditMessage::filtered(const std::u16string& text)
{
    std::u16string copy = text;
    // Masks a copy, so the caller's text is left unchanged.
    ResourceManager::getInstance()->maskFilteredWords(copy);
    return copy;
}
