// The window's side of the table talk: the chat view's lines and links,
// Enter and the send button, the notices' popups, the board caption, and
// the left column's player panels with the voice marks, the voice button's
// badge and the voice panel's seats.

#include "screens/table/TableLayer.h"

#include "common/CGameUserManager.h"
#include "common/DesignSpace.h"
#include "common/IClientUserItem.h"
#include "common/ITableRoom.h"
#include "common/ResourceManager.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "common/tagCustomFaceData.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/actions/Repeat.h"
#include "engine/2d/actions/ScaleTo.h"
#include "engine/2d/actions/Sequence.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventKeyboard.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEditBox.h"
#include "game/board/ChessBoard.h"
#include "screens/table/ITableVoice.h"
#include "screens/table/TableRecords.h"
#include "screens/table/TableTalk.h"
#include "widgets/AboveLayer.h"
#include "widgets/CRichEditMessage.h"
#include "widgets/EffectSprite.h"
#include "widgets/PopupMessage.h"
#include "widgets/WidgetParts.h"

#include <memory>
#include <string>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

// Raw key codes compared in onKeyReleased; releasing either one sends the chat input.
constexpr int kTalkEnterKey = 164, kTalkPadEnterKey = 35;
// Sound id played by the send button before the line is submitted.
constexpr uint16_t kChatSendSound = 8;
// Brown used for the voice panel's listener number.
const Color3B kTalkBrown(108, 49, 10);

} // namespace

// The chat view's avatars report their user here.
class TableLayer::ChatLinks : public IRichTextUIDelegate {
public:
    // Holds a reference, so the model has to outlive this object.
    explicit ChatLinks(TableModel& model) : _model(model) {}
    // The view reports a signed id, which is converted to unsigned before it reaches the talk
    // model.
    void onChatLinkClicked(int32_t userId) override { _model.talk().onChatLinkClicked(uint32_t(userId)); }
    // Always true, so the chat view is always told to show the comment icon.
    bool showCommentIcon() override { return true; }

private:
    TableModel& _model;
};

// ---- Building and input ----

void TableLayer::buildTableTalk()
{
    // The layer owns the delegate through _chatLinks while the chat view only gets a raw pointer,
    // so _chatLinks must live as long as _chat uses it.
    _chatLinks = std::make_shared<ChatLinks>(*_model);
    // Without a chat view the delegate is still created but is never attached.
    if (_chat) {
        _chat->delegate = _chatLinks.get();
        _chat->linkTarget = this;
        // The view calls this member pointer on linkTarget, so the cast must match
        // RichTextUI::LinkHandler's signature.
        _chat->linkHandler = static_cast<RichTextUI::LinkHandler>(&TableLayer::onChatViewLink);
    }
    // If there is no child named ChatSend, or it is not a Button, the send button does nothing.
    if (auto* send = dynamic_cast<Button*>(getChildByName("ChatSend")))
        send->addClickEventListener([this](Ref*) {
            // The sound plays even when submitChatLine later refuses the line.
            playSound(kChatSendSound);
            sendChatInput();
        });
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](EventKeyboard::KeyCode key, Event*) {
        // Keys are ignored while the layer is hidden.
        if (isVisible()) onKeyReleased(int(key));
    };
    // Scene-graph priority ties the listener to this node, so it goes away with the layer.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    // The listener number reads on the panel's light frame.
    if (Node* listeners = _voicePanel ? _voicePanel->getChildByName("VoiceListeners") : nullptr)
        listeners->setColor(kTalkBrown);
    // Panels and caption are refreshed once the wiring is in place, so the first drawing already
    // has the links and listeners.
    _playersView.refreshPlayerPanels();
    _model->refreshCaption();
}

void TableLayer::onKeyReleased(int keyCode)
{
    if (keyCode == kTalkEnterKey || keyCode == kTalkPadEnterKey) sendChatInput();
}

void TableLayer::sendChatInput()
{
    if (!_chatInput) return;
    // The field is cleared only when the talk model accepts the line, so a refused line stays
    // there for editing.
    if (_model->talk().submitChatLine(toWideString(_chatInput->getText()))) _chatInput->setText("");
}

void TableLayer::onChatViewLink(RichTextUI*, int32_t kind, int32_t linkTag)
{
    // The link tag arrives signed and is passed on as an unsigned item id.
    _model->talk().onItemLinkClicked(kind, uint32_t(linkTag));
}

// ---- Player panels ----

Label* TableLayer::voiceBadgeLabel() const
{
    // Null when there is no voice button or its VoiceCount child is not a Label.
    return _voiceButton ? dynamic_cast<Label*>(_voiceButton->getChildByName("VoiceCount")) : nullptr;
}

Button* TableLayer::voiceJoinButton() const
{
    // Null when there is no voice panel or its VoiceJoin child is not a Button.
    return _voicePanel ? dynamic_cast<Button*>(_voicePanel->getChildByName("VoiceJoin")) : nullptr;
}
