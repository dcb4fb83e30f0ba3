// The table window's player panels (name, dan, avatar and its frame, the
// voice mark, the sides' scores), the voice panel's seats and the voice
// button's badge, and the clock area with the status marks. Made on first
// use, over the player plates.

#include "screens/table/TablePlayersView.h"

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
#include "engine/ui/UIButton.h"
#include "engine/ui/UILoadingBar.h"
#include "screens/table/ITableVoice.h"
#include "screens/table/TableClocks.h"
#include "screens/table/TableLayer.h"
#include "screens/table/TableRecords.h"
#include "screens/table/TableTalk.h"
#include "widgets/AboveLayer.h"
#include "widgets/EffectSprite.h"
#include "widgets/WidgetParts.h"

#include <memory>
#include <string>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

// Over the player plates, under the slide-in panels (z 4) that open over them.
constexpr int kClockAreaZ = 3;
// Tag of a voice seat that shows no user; a seat with a user carries that user's id.
constexpr int kTalkNoTag = -1;
const Color3B kPlayerBrown(108, 49, 10);
// Width used for the stock face when the avatar_none frame cannot be found in the cache.
constexpr float kTalkStockFaceSize = 80;
// The stock face is shown at half size in the player panels and at 0.6 in the voice panel's seats.
constexpr float kTalkPanelFaceScale = 0.5f, kTalkSeatFaceScale = 0.6f;

// Shows a frame of the loaded atlases; a missing frame leaves the sprite.
void talkShowFrame(Sprite* sprite, const std::string& frame)
{
    // The name is resolved through getFrameName. If the cache has no such frame, the sprite keeps
    // whatever frame it showed before.
    if (!sprite) return;
    if (SpriteFrame* found = SpriteFrameCache::getInstance()->getSpriteFrameByName(getFrameName(frame)))
        sprite->setSpriteFrame(found);
}

// The user's custom face when it is on disk, else the stock face at
// `stockScale`. An uploaded picture of any size fills the stock face's place.
void talkShowFace(Sprite* sprite, IClientUserItem* user, float stockScale)
{
    if (!sprite) return;
    // The scale is reset first, so every path starts from stockScale and only a custom picture
    // overrides it.
    sprite->setScale(stockScale);
    if (!user) {
        talkShowFrame(sprite, "avatar_none.png");
        return;
    }
    const uint32_t version = user->CustomFaceVersion();
    // A version of 0 goes straight to the stock face for the user's FaceId. The same happens when
    // showCustomFace returns false.
    if (version != 0) {
        if (ResourceManager::getInstance()->showCustomFace(sprite, user->UserId(), version)) {
            SpriteFrame* none = SpriteFrameCache::getInstance()->getSpriteFrameByName(getFrameName("avatar_none.png"));
            // The custom picture is scaled so that its longer side matches the stock face's width
            // at stockScale. For example, a width of 80 at 0.5 gives 40, so a 200×100 picture gets
            // a scale of 40/200 = 0.2.
            const float place = (none ? none->getOriginalSize().width : kTalkStockFaceSize) * stockScale;
            const Size picture = sprite->getContentSize();
            const float longer = picture.width > picture.height ? picture.width : picture.height;
            // A picture of zero size keeps stockScale, which avoids a division by zero.
            if (longer > 0) sprite->setScale(place / longer);
            return;
        }
    }
    talkShowFrame(sprite, ResourceManager::getAvatarImageName(user->FaceId()));
}

void talkShowMark(Node* mark, bool shown, bool talking)
{
    if (!mark) return;
    // Any running pulse is stopped and the scale reset to 0.5 before each refresh, so repeated
    // calls never stack pulses or leave the mark part-way through one. A talking mark grows to 0.7
    // in 0.2 s and shrinks back to 0.5 in 0.1 s, three times over, and then rests.
    mark->stopAllActions();
    mark->setScale(0.5f);
    mark->setVisible(shown);
    if (shown && talking)
        mark->runAction(Repeat::create(Sequence::create(ScaleTo::create(0.2f, 0.7f), ScaleTo::create(0.1f, 0.5f)), 3));
}

} // namespace

Sprite* TablePlayersView::avatarSprite(int chair) const
{
    // The chair is masked to 0 to 3, so any int indexes one of the four avatars: chair 5 gives
    // avatar 1, and -1 gives avatar 3.
    return _talkAvatars[size_t(chair) & 3];
}

void TablePlayersView::refreshPlayerPanels()
{
    // Nothing is made or updated until the table layer is built.
    if (!_table.isBuilt()) return;
    const float top = float(designHeight);
    // Distances below the top design edge of each chair's name and dan row and of its avatar
    // centre, in chair order 0 to 3.
    static const float kNameBelowTop[4] = {45, 170, 75, 200};
    static const float kAvatarBelowTop[4] = {55, 180, 110, 235};
    // All four sets of widgets are made together on the first call after the table is built, so a
    // null first name stands for all of them missing.
    if (!_talkNames[0]) {
        for (size_t c = 0; c < 4; ++c) {
            Label* name = createWidgetLabel("", 20);
            name->setTextColor(Color4B(kPlayerBrown, 255));
            name->setAnchorPoint(Vec2(0, 0.5f));
            name->setDimensions(300, 60);
            // Centred in its area, so the name stands on its plate, not on the
            // plate's top edge.
            name->setVerticalAlignment(TextVAlignment::CENTER);
            name->setPosition(Vec2(310, top - kNameBelowTop[c]));
            _table.addChild(name, 2);
            _talkNames[c] = name;
            Sprite* dan = createFrameSprite("blank.png");
            dan->setAnchorPoint(Vec2(0, 0.5f));
            dan->setPosition(Vec2(260, top - kNameBelowTop[c]));
            _table.addChild(dan, 2);
            _talkDans[c] = dan;
            const Vec2 at(213, top - kAvatarBelowTop[c]);
            Sprite* avatar = EffectSprite::createWithSpriteFrameName("avatar_none.png");
            // If the EffectSprite cannot be made, a plain sprite is used. The dynamic_cast below
            // then gives null, and that avatar is never greyed.
            if (!avatar) avatar = createFrameSprite("avatar_none.png");
            avatar->setScale(0.5f);
            avatar->setPosition(at);
            _table.addChild(avatar, 2);
            _talkAvatars[c] = avatar;
            const std::string none = getFrameName("avatar_none.png");
            // The frame button starts on the none frame and is reloaded with the member-level
            // frame on each refresh. Its clicks reach _onFrameClick with the button as sender,
            // which frameChair maps back to a chair.
            Button* frame = Button::create(none, none, none, Widget::TextureResType::PLIST);
            frame->setZoomScale(-0.05f);
            frame->setPressedActionEnabled(true);
            frame->setScale(0.5f);
            frame->setPosition(at);
            // Follows _framesShown, so frames made after a call to setFramesShown still honour it.
            frame->setVisible(_framesShown);
            frame->addClickEventListener([this](Ref* sender) { _onFrameClick(sender); });
            _table.addChild(frame, 3);
            _talkFrames[c] = frame;
            Sprite* mark = createFrameSprite("chat_voice.png");
            mark->setScale(0.5f);
            mark->setPosition(at + Vec2(18, -14));
            mark->setVisible(false);
            _table.addChild(mark, 3);
            _talkVoiceMarks[c] = mark;
        }
    }

    const TableModel& model = _table.model();
    // In the relay state no chair users are looked up. Names and dans come from the model's seat
    // records, and every face is the stock one.
    const bool relay = model.gameState() == kGameRelay;
    const std::string none = getFrameName("avatar_none.png");
    for (size_t c = 0; c < 4; ++c) {
        IClientUserItem* user = relay ? nullptr : _table.model().userManager().ChairUser(uint16_t(c));
        auto* effect = dynamic_cast<EffectSprite*>(_talkAvatars[c]);
        // Each refresh resets the effect to kOwn before the grey test, so an avatar greyed earlier
        // returns to normal once the user's status changes.
        if (effect) effect->setEffect(EffectSprite::kOwn);
        if (relay) {
            const std::u16string name = model.seatName(int(c));
            _talkNames[c]->setString(toUtf8String(name));
            talkShowFace(_talkAvatars[c], nullptr, kTalkPanelFaceScale);
            _talkFrames[c]->loadTextures(none, none, none, Widget::TextureResType::PLIST);
            // An empty seat name shows the blank frame at full scale; otherwise the seat's dan
            // image is shown at 0.75.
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
        // Only a user status of 5 greys the avatar; every other status keeps kOwn.
        if (effect && user->UserStatus() == 5) effect->setEffect(EffectSprite::kGrey);
        const std::string frame = getFrameName(tabletalk::avatarFrameName(user->MemberLevel()));
        _talkFrames[c]->loadTextures(frame, frame, frame, Widget::TextureResType::PLIST);
        talkShowFrame(_talkDans[c], ResourceManager::getDanImageName(user->Dan()));
        _talkDans[c]->setScale(0.75f);
    }

    // The sides' scores, in half points.
    const bool scores = tabletalk::showsScores(model.gameState(), model.rules().gameMode);
    for (size_t side = 0; side < 2; ++side) {
        // Score labels are made only once scores are first shown. After that they are hidden
        // rather than removed whenever showsScores turns false.
        if (scores && !_talkScores[side]) {
            Label* label = createWidgetLabel("", 24);
            label->setTextColor(Color4B(kPlayerBrown, 255));
            // Side 0's score sits 105 below the top and side 1's 230 below it, level with the two
            // clock rows.
            label->setPosition(Vec2(150, top - (side == 0 ? 105 : 230)));
            _table.addChild(label, 2);
            _talkScores[side] = label;
        }
        if (!_talkScores[side]) continue;
        _talkScores[side]->setVisible(scores);
        if (scores) _talkScores[side]->setString(toUtf8String(tabletalk::scoreText(model.seriesScore(int(side)))));
    }
    // The voice panel is refreshed on every player refresh, so a change of chair user also updates
    // the voice seats.
    refreshVoicePanel();
}

void TablePlayersView::refreshVoicePanel()
{
    const tabletalk::VoiceBlock voice = tabletalk::VoiceBlock::read(_table.model().talk().voiceBlock());
    // Gives null when there is no voice panel, so every panel lookup below is simply skipped in
    // that case.
    auto panelChild = [this](const std::string& name) {
        return _table.voicePanel() ? _table.voicePanel()->getChildByName(name) : nullptr;
    };
    for (int c = 0; c < 4; ++c) {
        IClientUserItem* user = _table.model().userManager().ChairUser(uint16_t(c));
        // A chair counts as in the voice room when it has a user and a state above 0, and as
        // talking from state 2 up. State 1 shows a still mark; state 2 shows a pulsing one.
        const bool inRoom = user && voice.chairState[c] > 0;
        const bool talking = inRoom && voice.chairState[c] >= 2;
        talkShowMark(_talkVoiceMarks[size_t(c)], inRoom, talking);
        talkShowMark(panelChild("VoiceSpeaking" + std::to_string(c)), inRoom, talking);
        auto* seat = dynamic_cast<Sprite*>(panelChild("VoiceAvatar" + std::to_string(c)));
        if (!seat) continue;
        const bool seated = voice.chairState[c] > 0 && user;
        talkShowFace(seat, seated ? user : nullptr, kTalkSeatFaceScale);
        // The seat's tag holds the user id, or kTalkNoTag when the seat is empty.
        seat->setTag(seated ? int(user->UserId()) : kTalkNoTag);
    }
    for (int g = 0; g < 4; ++g) {
        const uint32_t id = voice.guestUser[g];
        // Guests use panel slots 4 to 7 for their marks and seats, but captions 0 to 3. An id of 0
        // is an empty slot. The mark follows the id alone, so a guest who cannot be found still
        // shows a mark, but with the stock face and kTalkNoTag.
        talkShowMark(panelChild("VoiceSpeaking" + std::to_string(4 + g)), id != 0, id != 0 && voice.guestState[g] >= 2);
        IClientUserItem* user = id != 0 ? _table.model().userManager().FindUserById(id) : nullptr;
        if (auto* seat = dynamic_cast<Sprite*>(panelChild("VoiceAvatar" + std::to_string(4 + g)))) {
            talkShowFace(seat, user, kTalkSeatFaceScale);
            seat->setTag(user ? int(id) : kTalkNoTag);
        }
        if (auto* caption = dynamic_cast<Label*>(panelChild("VoiceCaption" + std::to_string(g))))
            caption->setString(voice.invitationPending[g] != 0 ? "邀请中" : "");
    }

    // The voice button's badge: everyone in the table's voice room.
    const std::u16string badge = tabletalk::voiceBadgeText(tabletalk::voiceCount(voice));
    if (_table.voiceButton()) {
        if (Node* back = _table.voiceButton()->getChildByName("VoiceBadge")) back->setVisible(!badge.empty());
        if (Label* count = _table.voiceBadgeLabel()) {
            count->setVisible(!badge.empty());
            count->setString(toUtf8String(badge));
        }
    }
    if (auto* listeners = dynamic_cast<Label*>(panelChild("VoiceListeners")))
        listeners->setString(std::to_string(voice.listeners));

    ITableRoom* room = _table.model().room();
    // The join button reads as leave only when a voice interface and a room exist and the voice
    // reports being in this server's room for this table id.
    const bool joined = _table.voice() && room &&
        _table.voice()->isInVoiceRoom(room->gameServer().serverId, _table.model().getTableId());
    if (Button* join = _table.voiceJoinButton()) join->setTitleText(joined ? "退出语音" : "加入语音");

    const uint8_t mode = _table.model().rules().gameMode;
    const std::vector<std::u16string> captions = tabletalk::voiceRoleCaptions(mode);
    // At most three role labels are filled. Captions beyond the third are ignored, and labels
    // without a caption are blanked and hidden.
    for (size_t i = 0; i < 3; ++i) {
        auto* label = dynamic_cast<Label*>(panelChild("VoiceRole" + std::to_string(i)));
        if (!label) continue;
        label->setString(i < captions.size() ? toUtf8String(captions[i]) : "");
        label->setVisible(i < captions.size());
    }
    // The listener count is visible only in lecture mode.
    if (Node* listeners = panelChild("VoiceListeners")) listeners->setVisible(mode == kModeLecture);
}

void TablePlayersView::setStatusMark(int side, const char* frameName)
{
    // side & 1 picks one of the two sprites. If creation fails, the call returns and the next call
    // tries again.
    Sprite*& sprite = _statusSprites[side & 1];
    if (!sprite) {
        sprite = Sprite::createWithSpriteFrameName(frameName);
        if (!sprite) return;
        sprite->setScale(1.6f);
        // Side 1's mark sits 180 below the top and side 0's 55 below it, scaled to 1.6.
        sprite->setPosition(Vec2(150, float(designHeight) - ((side & 1) ? 180 : 55)));
        _table.addChild(sprite, kClockAreaZ);
    } else {
        // Later calls change only the frame; the position and scale set at creation stay.
        sprite->setSpriteFrame(frameName);
    }
}

void TablePlayersView::refreshClocks(const TableClockDisplay& display)
{
    const float top = float(designHeight);
    static const float kClockBelowTop[2] = {115, 240};
    for (int c = 0; c < 2; ++c) {
        if (!_clockLabels[c]) {
            _clockLabels[c] = Label::createWithBMFont("num.fnt", "");
            _reconnectLabels[c] = Label::createWithBMFont("num.fnt", "");
            // Both labels are made in the same pass. If either cannot be made, the whole refresh
            // returns at once, and the turn marker and per-move bars stay as they were for this
            // call.
            if (!_clockLabels[c] || !_reconnectLabels[c]) return;
            _clockLabels[c]->setAnchorPoint(Vec2(0, 0.5f));
            _clockLabels[c]->setPosition(Vec2(260, top - kClockBelowTop[c]));
            _table.addChild(_clockLabels[c], kClockAreaZ);
            _reconnectLabels[c]->setScale(0.75f);
            _reconnectLabels[c]->setAnchorPoint(Vec2(1, 0.5f));
            _reconnectLabels[c]->setPosition(Vec2(545, top - kClockBelowTop[c]));
            _reconnectLabels[c]->setVisible(false);
            _table.addChild(_reconnectLabels[c], kClockAreaZ);
        }
        _clockLabels[c]->setVisible(display.clocksShown);
        if (!display.clocksShown) continue;
        _clockLabels[c]->setString(display.clockText[c]);
        // kShow sets the text and shows the label, and kHide hides it. Any other value leaves the
        // label exactly as the previous call set it.
        if (display.reconnect[c] == TableClockDisplay::kShow) {
            _reconnectLabels[c]->setString(display.reconnectText[c]);
            _reconnectLabels[c]->setVisible(true);
        } else if (display.reconnect[c] == TableClockDisplay::kHide) {
            _reconnectLabels[c]->setVisible(false);
        }
    }

    if (display.clocksShown) {
        // The turn marker is made only once clocks are shown, and a failed creation is tried again
        // on the next call.
        if (!_turnMarker) {
            _turnMarker = Sprite::createWithSpriteFrameName("current_chair.png");
            if (_turnMarker) {
                _turnMarker->setAnchorPoint(Vec2(0, 0.5f));
                _table.addChild(_turnMarker, kClockAreaZ);
            }
        }
        if (_turnMarker) {
            float x = 0;
            float below = 0;
            tableclock::turnMarkerPlace(display.markerChair, x, below);
            _turnMarker->setVisible(display.markerShown);
            // The place from turnMarkerPlace is measured below the top edge. When x is 100000 or
            // more, y is set to 100000 as well instead.
            if (display.markerShown) _turnMarker->setPosition(Vec2(x, x >= 100000 ? 100000 : top - below));
        }
    }

    // Hidden again when a later rule block turns the per-move limit off.
    static const float kBarBelowTop[2] = {135, 260};
    static const float kCaptionBelowTop[2] = {130, 255};
    for (int c = 0; c < 2; ++c) {
        if (!display.perMoveBars) {
            if (_perMoveBars[c]) _perMoveBars[c]->setVisible(false);
            if (_perMoveCaptions[c]) _perMoveCaptions[c]->setVisible(false);
            continue;
        }
        if (!_perMoveBars[c]) {
            _perMoveBars[c] =
                ui::LoadingBar::create("blue_slider_progress.png", ui::Widget::TextureResType::PLIST, 100);
            _perMoveCaptions[c] = Label::createWithTTF("步时", "zhunyuan.ttf", 16);
            // If the bar or its caption cannot be made, the refresh returns, and later sides are
            // not updated on this call.
            if (!_perMoveBars[c] || !_perMoveCaptions[c]) return;
            _perMoveBars[c]->setAnchorPoint(Vec2(0, 0.5f));
            // The bar is stretched to 1.65 times its width and squashed to 0.4 times its height.
            _perMoveBars[c]->setScale(1.65f, 0.4f);
            _perMoveBars[c]->setPosition(Vec2(170, top - kBarBelowTop[c]));
            _table.addChild(_perMoveBars[c], kClockAreaZ);
            _perMoveCaptions[c]->setTextColor(Color4B(255, 0, 0, 255));
            // Red on the light clock area does not read without a dark rim.
            _perMoveCaptions[c]->enableOutline(Color4B(20, 10, 0, 255), 1);
            _perMoveCaptions[c]->setPosition(Vec2(150, top - kCaptionBelowTop[c]));
            _table.addChild(_perMoveCaptions[c], kClockAreaZ);
        }
        _perMoveBars[c]->setVisible(display.barShown[c]);
        _perMoveCaptions[c]->setVisible(display.barShown[c]);
        if (!display.barShown[c]) continue;
        _perMoveBars[c]->setPercent(display.barPercent[c]);
        // Any earlier pulse is stopped on each update. With pulse set, the caption restarts from
        // scale 1, grows to 1.4 and shrinks back, three times over.
        _perMoveCaptions[c]->stopAllActions();
        if (display.pulse[c]) {
            _perMoveCaptions[c]->setScale(1.0f);
            _perMoveCaptions[c]->runAction(
                Repeat::create(Sequence::create(ScaleTo::create(0.2f, 1.4f), ScaleTo::create(0.1f, 1.0f)), 3));
        }
    }
}

void TablePlayersView::setFramesShown(bool shown)
{
    // The setting is stored so that frames made later, in refreshPlayerPanels, take it too.
    _framesShown = shown;
    for (Button* frame : _talkFrames)
        if (frame) frame->setVisible(shown);
}

int TablePlayersView::frameChair(const Ref* sender) const
{
    // Returns -1 for a null sender or for any sender that is not one of the four frames.
    for (size_t c = 0; c < _talkFrames.size(); ++c)
        if (sender && _talkFrames[c] == sender) return int(c);
    return -1;
}
