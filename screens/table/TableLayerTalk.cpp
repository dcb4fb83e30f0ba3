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

constexpr int kTalkEnterKey = 164, kTalkPadEnterKey = 35;
constexpr uint32_t kTalkOkButton = 1, kTalkYesNoButtons = 2, kTalkQuestionSeconds = 30;
constexpr int kTalkNoTag = -1;
const Color3B kTalkBrown(108, 49, 10);
constexpr float kTalkStockFaceSize = 80;
constexpr float kTalkPanelFaceScale = 0.5f, kTalkSeatFaceScale = 0.6f;

// Shows a frame of the loaded atlases; a missing frame leaves the sprite.
void talkShowFrame(Sprite* sprite, const std::string& frame)
{
    if (!sprite) return;
    if (SpriteFrame* found = SpriteFrameCache::getInstance()->getSpriteFrameByName(getFrameName(frame)))
        sprite->setSpriteFrame(found);
}

// The user's custom face when it is on disk, else the stock face at
// `stockScale`. An uploaded picture of any size fills the stock face's place.
void talkShowFace(Sprite* sprite, IClientUserItem* user, float stockScale)
{
    if (!sprite) return;
    sprite->setScale(stockScale);
    if (!user) {
        talkShowFrame(sprite, "avatar_none.png");
        return;
    }
    const uint32_t version = user->CustomFaceVersion();
    if (version != 0) {
        auto face = std::make_unique<tagCustomFaceData>();
        face->length = 0;
        ResourceManager* resources = ResourceManager::getInstance();
        if (resources->loadCustomFace(user->UserId(), version, face.get()) &&
            resources->setCustomFaceTexture(sprite, face->length, face->image)) {
            SpriteFrame* none = SpriteFrameCache::getInstance()->getSpriteFrameByName(getFrameName("avatar_none.png"));
            const float place = (none ? none->getOriginalSize().width : kTalkStockFaceSize) * stockScale;
            const Size picture = sprite->getContentSize();
            const float longer = picture.width > picture.height ? picture.width : picture.height;
            if (longer > 0) sprite->setScale(place / longer);
            return;
        }
    }
    talkShowFrame(sprite, ResourceManager::getAvatarImageName(user->FaceId()));
}

void talkShowMark(Node* mark, bool shown, bool talking)
{
    if (!mark) return;
    mark->stopAllActions();
    mark->setScale(0.5f);
    mark->setVisible(shown);
    if (shown && talking)
        mark->runAction(Repeat::create(Sequence::create(ScaleTo::create(0.2f, 0.7f), ScaleTo::create(0.1f, 0.5f)), 3));
}

} // namespace

// The chat view's avatars report their user here.
class TableLayer::ChatLinks : public IRichTextUIDelegate {
public:
    explicit ChatLinks(TableModel& model) : _model(model) {}
    void onChatLinkClicked(int32_t userId) override { _model.talk().onChatLinkClicked(uint32_t(userId)); }
    bool showCommentIcon() override { return true; }

private:
    TableModel& _model;
};

// ---- Building and input ----

void TableLayer::buildTableTalk()
{
    _chatLinks = std::make_shared<ChatLinks>(*_model);
    if (_chat) {
        _chat->delegate = _chatLinks.get();
        _chat->linkTarget = this;
        _chat->linkHandler = static_cast<RichTextUI::LinkHandler>(&TableLayer::onChatViewLink);
    }
    if (auto* send = dynamic_cast<Button*>(getChildByName("ChatSend")))
        send->addClickEventListener([this](Ref*) { sendChatInput(); });
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](EventKeyboard::KeyCode key, Event*) {
        if (isVisible()) onKeyReleased(int(key));
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    // The listener number reads on the panel's light frame.
    if (Node* listeners = _voicePanel ? _voicePanel->getChildByName("VoiceListeners") : nullptr)
        listeners->setColor(kTalkBrown);
    refreshPlayerPanels();
    _model->refreshCaption();
}

void TableLayer::onKeyReleased(int keyCode)
{
    if (keyCode == kTalkEnterKey || keyCode == kTalkPadEnterKey) sendChatInput();
}

void TableLayer::sendChatInput()
{
    if (!_chatInput) return;
    if (_model->talk().submitChatLine(toWideString(_chatInput->getText()))) _chatInput->setText("");
}

void TableLayer::onChatViewLink(RichTextUI*, int32_t kind, int32_t linkTag)
{
    _model->talk().onItemLinkClicked(kind, uint32_t(linkTag));
}

// ---- Chat view ----

void TableLayer::addSystemLine(const std::u16string& text)
{
    if (_chat) _chat->addSystemMessage(text);
}

void TableLayer::addBigTrumpet(const std::u16string& name, const std::u16string& text)
{
    if (_chat) _chat->addBigTrumpet(name.c_str(), text);
}

void TableLayer::addUserEntered(IClientUserItem* user)
{
    if (_chat) _chat->addUserEntered(user);
}

void TableLayer::addUserLeft(IClientUserItem* user)
{
    if (_chat) _chat->addUserLeft(user);
}

void TableLayer::addUserOffline(IClientUserItem* user)
{
    if (_chat && user) _chat->addUserOffline(user->Nickname().c_str());
}

void TableLayer::addUserBack(IClientUserItem* user)
{
    if (_chat && user) _chat->addUserBack(user->Nickname().c_str());
}

void TableLayer::addUserChat(IClientUserItem* sender, uint8_t channel, const std::u16string& text)
{
    if (_chat) _chat->addUserChat(sender, channel, text);
}

void TableLayer::addUserChatEx(IClientUserItem* sender, uint8_t channel, const std::u16string& text)
{
    if (_chat) _chat->addUserChatEx(sender, channel, 0, text);
}

void TableLayer::addChatMessage(const TableChatSender& sender, uint8_t channel, const std::u16string& text)
{
    if (_chat)
        _chat->addChatMessage(sender.userId, sender.name, sender.memberLevel, sender.faceId, sender.customFaceVersion,
                              sender.avatarByte, channel, text);
}

void TableLayer::addColouredText(const std::u16string& text, uint32_t colour)
{
    if (_chat) _chat->appendText(text, colour, false, 0);
}

// ---- Popups and caption ----

void TableLayer::showMessageBox(const std::u16string& text)
{
    if (PopupMessage* popup = PopupMessage::create(_windowTitle, text, kTalkOkButton, 0)) addChild(popup, kTablePopupZ);
}

void TableLayer::askVoiceInvitation(const std::u16string& text, uint16_t seat)
{
    PopupMessage* popup = PopupMessage::create(u"消息", text, kTalkYesNoButtons, kTalkQuestionSeconds);
    if (!popup) return;
    TableModel* model = _model.get();
    popup->setCallback([model, seat](int result) { model->talk().onVoiceInvitationAnswer(result, seat); });
    addChild(popup, kTablePopupZ);
}

void TableLayer::showItemDetails(uint32_t itemId)
{
    if (_voice) _voice->showItemDetails(itemId);
}

void TableLayer::setCaption(const std::u16string& text)
{
    if (_board) _board->setCaption(toUtf8String(text));
}

// ---- Player panels ----

Sprite* TableLayer::avatarSprite(int chair) const
{
    return _talkAvatars[size_t(chair) & 3];
}

Label* TableLayer::voiceBadgeLabel() const
{
    return _voiceButton ? dynamic_cast<Label*>(_voiceButton->getChildByName("VoiceCount")) : nullptr;
}

Button* TableLayer::voiceJoinButton() const
{
    return _voicePanel ? dynamic_cast<Button*>(_voicePanel->getChildByName("VoiceJoin")) : nullptr;
}

void TableLayer::refreshPlayerPanels()
{
    if (!_built) return;
    const float top = float(designHeight);
    static const float kNameBelowTop[4] = {45, 170, 75, 200};
    static const float kAvatarBelowTop[4] = {55, 180, 110, 235};
    if (!_talkNames[0]) {
        for (size_t c = 0; c < 4; ++c) {
            Label* name = createWidgetLabel("", 20);
            name->setTextColor(Color4B(kTalkBrown, 255));
            name->setAnchorPoint(Vec2(0, 0.5f));
            name->setDimensions(300, 60);
            // Centred in its area, so the name stands on its plate, not on the
            // plate's top edge.
            name->setVerticalAlignment(TextVAlignment::CENTER);
            name->setPosition(Vec2(310, top - kNameBelowTop[c]));
            addChild(name, 2);
            _talkNames[c] = name;
            Sprite* dan = createFrameSprite("blank.png");
            dan->setAnchorPoint(Vec2(0, 0.5f));
            dan->setPosition(Vec2(260, top - kNameBelowTop[c]));
            addChild(dan, 2);
            _talkDans[c] = dan;
            const Vec2 at(213, top - kAvatarBelowTop[c]);
            Sprite* avatar = EffectSprite::createWithSpriteFrameName("avatar_none.png");
            if (!avatar) avatar = createFrameSprite("avatar_none.png");
            avatar->setScale(0.5f);
            avatar->setPosition(at);
            addChild(avatar, 2);
            _talkAvatars[c] = avatar;
            const std::string none = getFrameName("avatar_none.png");
            Button* frame = Button::create(none, none, none, Widget::TextureResType::PLIST);
            frame->setZoomScale(-0.05f);
            frame->setPressedActionEnabled(true);
            frame->setScale(0.5f);
            frame->setPosition(at);
            frame->addClickEventListener([this](Ref* sender) { onButton(sender); });
            addChild(frame, 3);
            _talkFrames[c] = frame;
            Sprite* mark = createFrameSprite("chat_voice.png");
            mark->setScale(0.5f);
            mark->setPosition(at + Vec2(18, -14));
            mark->setVisible(false);
            addChild(mark, 3);
            _talkVoiceMarks[c] = mark;
        }
    }

    const TableModel& model = *_model;
    const bool relay = model.gameState() == kGameRelay;
    const std::string none = getFrameName("avatar_none.png");
    for (size_t c = 0; c < 4; ++c) {
        IClientUserItem* user = relay ? nullptr : _model->userManager().ChairUser(uint16_t(c));
        auto* effect = dynamic_cast<EffectSprite*>(_talkAvatars[c]);
        if (effect) effect->setEffect(EffectSprite::kOwn);
        if (relay) {
            const std::u16string name = model.seatName(int(c));
            _talkNames[c]->setString(toUtf8String(name));
            talkShowFace(_talkAvatars[c], nullptr, kTalkPanelFaceScale);
            _talkFrames[c]->loadTextures(none, none, none, Widget::TextureResType::PLIST);
            talkShowFrame(_talkDans[c],
                          name.empty() ? "blank.png" : ResourceManager::getDanImageName(model.seatDan(int(c))));
            _talkDans[c]->setScale(name.empty() ? 1.0f : 0.75f);
            continue;
        }
        if (!user) {
            _talkNames[c]->setString("");
            talkShowFace(_talkAvatars[c], nullptr, kTalkPanelFaceScale);
            _talkFrames[c]->loadTextures(none, none, none, Widget::TextureResType::PLIST);
            talkShowFrame(_talkDans[c], "blank.png");
            _talkDans[c]->setScale(1.0f);
            continue;
        }
        _talkNames[c]->setString(toUtf8String(user->Nickname()));
        talkShowFace(_talkAvatars[c], user, kTalkPanelFaceScale);
        if (effect && user->UserStatus() == 5) effect->setEffect(EffectSprite::kGrey);
        const std::string frame = getFrameName(tabletalk::avatarFrameName(user->MemberLevel()));
        _talkFrames[c]->loadTextures(frame, frame, frame, Widget::TextureResType::PLIST);
        talkShowFrame(_talkDans[c], ResourceManager::getDanImageName(user->Dan()));
        _talkDans[c]->setScale(0.75f);
    }

    // The sides' scores, in half points.
    const bool scores = tabletalk::showsScores(model.gameState(), model.rules().gameMode);
    for (size_t side = 0; side < 2; ++side) {
        if (scores && !_talkScores[side]) {
            Label* label = createWidgetLabel("", 24);
            label->setTextColor(Color4B(kTalkBrown, 255));
            label->setPosition(Vec2(150, top - (side == 0 ? 105 : 230)));
            addChild(label, 2);
            _talkScores[side] = label;
        }
        if (!_talkScores[side]) continue;
        _talkScores[side]->setVisible(scores);
        if (scores) _talkScores[side]->setString(toUtf8String(tabletalk::scoreText(model.seriesScore(int(side)))));
    }
    refreshVoicePanel();
}

void TableLayer::refreshVoicePanel()
{
    const tabletalk::VoiceBlock voice = tabletalk::VoiceBlock::read(_model->talk().voiceBlock());
    auto panelChild = [this](const std::string& name) {
        return _voicePanel ? _voicePanel->getChildByName(name) : nullptr;
    };
    for (int c = 0; c < 4; ++c) {
        IClientUserItem* user = _model->userManager().ChairUser(uint16_t(c));
        const bool inRoom = user && voice.chairState[c] > 0;
        const bool talking = inRoom && voice.chairState[c] >= 2;
        talkShowMark(_talkVoiceMarks[size_t(c)], inRoom, talking);
        talkShowMark(panelChild("VoiceSpeaking" + std::to_string(c)), inRoom, talking);
        auto* seat = dynamic_cast<Sprite*>(panelChild("VoiceAvatar" + std::to_string(c)));
        if (!seat) continue;
        const bool seated = voice.chairState[c] > 0 && user;
        talkShowFace(seat, seated ? user : nullptr, kTalkSeatFaceScale);
        seat->setTag(seated ? int(user->UserId()) : kTalkNoTag);
    }
    for (int g = 0; g < 4; ++g) {
        const uint32_t id = voice.guestUser[g];
        talkShowMark(panelChild("VoiceSpeaking" + std::to_string(4 + g)), id != 0, id != 0 && voice.guestState[g] >= 2);
        IClientUserItem* user = id != 0 ? _model->userManager().FindUserById(id) : nullptr;
        if (auto* seat = dynamic_cast<Sprite*>(panelChild("VoiceAvatar" + std::to_string(4 + g)))) {
            talkShowFace(seat, user, kTalkSeatFaceScale);
            seat->setTag(user ? int(id) : kTalkNoTag);
        }
        if (auto* caption = dynamic_cast<Label*>(panelChild("VoiceCaption" + std::to_string(g))))
            caption->setString(voice.invitationPending[g] != 0 ? "邀请中" : "");
    }

    // The voice button's badge: everyone in the table's voice room.
    const std::u16string badge = tabletalk::voiceBadgeText(tabletalk::voiceCount(voice));
    if (_voiceButton) {
        if (Node* back = _voiceButton->getChildByName("VoiceBadge")) back->setVisible(!badge.empty());
        if (Label* count = voiceBadgeLabel()) {
            count->setVisible(!badge.empty());
            count->setString(toUtf8String(badge));
        }
    }
    if (auto* listeners = dynamic_cast<Label*>(panelChild("VoiceListeners")))
        listeners->setString(std::to_string(voice.listeners));

    ITableRoom* room = _model->room();
    const bool joined = _voice && room && _voice->isInVoiceRoom(room->gameServer().serverId, _model->getTableId());
    if (Button* join = voiceJoinButton()) join->setTitleText(joined ? "退出语音" : "加入语音");

    const uint8_t mode = _model->rules().gameMode;
    const std::vector<std::u16string> captions = tabletalk::voiceRoleCaptions(mode);
    for (size_t i = 0; i < 3; ++i) {
        auto* label = dynamic_cast<Label*>(panelChild("VoiceRole" + std::to_string(i)));
        if (!label) continue;
        label->setString(i < captions.size() ? toUtf8String(captions[i]) : "");
        label->setVisible(i < captions.size());
    }
    if (Node* listeners = panelChild("VoiceListeners")) listeners->setVisible(mode == kModeLecture);
}
