// The tournament panel's actions: sign-up with its password prompt and fee
// question, the entry into the venue, the bracket view with its lines and
// game buttons, the flower gift, and the guessing window.

#include "features/competitions/MatchPanel.h"

#include "common/AvatarPicture.h"
#include "common/BoundedText.h"
#include "common/BracketLayout.h"
#include "common/CGlobalUserInfo.h"
#include "common/ResourceManager.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "common/tagCustomFaceData.h"
#include "engine/2d/DrawNode.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/actions/Actions.h"
#include "engine/2d/actions/EaseBackInOut.h"
#include "engine/2d/actions/RemoveSelf.h"
#include "engine/2d/actions/RepeatForever.h"
#include "engine/2d/actions/ScaleTo.h"
#include "engine/2d/actions/Sequence.h"
#include "engine/2d/actions/Spawn.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"
#include "engine/ui/UIEditBox.h"
#include "features/competitions/CompetitionCatalogue.h"
#include "features/competitions/MatchRules.h"
#include "widgets/AboveLayer.h"
#include "widgets/FrameAnimation.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupStringEdit.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetParts.h"

#include <cstring>
#include <memory>

using namespace cocos2d;

namespace {

// Sound effect that enterMatchRoom plays just before it closes the panel and enters the venue's
// game server.
constexpr uint16_t kDrumSound = 42;
// Password prompt result that counts as accepted; every other result drops the sign-up without a
// message.
constexpr int kPromptOk = 1;
// Fee question result that sends the sign-up; any other answer only wipes the held password.
constexpr int kQuestionYes = 6;
// Caps both the prompt's input and the UTF-16 units copied into the request, so a longer password
// is cut to its first six units.
constexpr uint32_t kPasswordLength = 6;
// Table argument that enterMatchRoom passes to enterGameServer together with the chosen server.
constexpr uint16_t kNoTable = 0xFFFF;

// Stores the optimiser may not drop: password copies are overwritten before they are freed.
void wipeSignUpBytes(void* data, size_t size)
{
    // size counts bytes, not characters, so callers that wipe a u16string pass its length times
    // sizeof(char16_t).
    volatile uint8_t* bytes = static_cast<volatile uint8_t*>(data);
    while (size--) *bytes++ = 0;
}

// The password the fee question keeps, wiped however the question ends.
struct HeldSignUpPassword {
    std::u16string text;
    // Tells a held empty-of-password state apart from a real password, so the question's callback
    // can pass null to sendSignUp when no prompt was shown.
    bool present = false;
    // The shared holder dies with the last copy of the question's callback, so the text is wiped
    // even if the callback never runs.
    ~HeldSignUpPassword() { wipe(); }
    void wipe()
    {
        // Overwrites the characters in the string's own buffer before clear, since clear only
        // shortens the string; empty strings have nothing to overwrite.
        if (!text.empty()) wipeSignUpBytes(&text[0], text.size() * sizeof(char16_t));
        // After this, a second wipe (the destructor after the callback) finds the string empty and
        // does nothing.
        text.clear();
    }
};

// Gives 0 without global user info; onFlowerButton compares tags against it, and real tags start
// at 1, so then no tag is taken for the own slot.
uint32_t matchPanelOwnId()
{
    return CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().userId : 0;
}

// Gives 0 without global user info, so signUpWith then refuses any positive fee and the stake
// check in onGuessButton fails.
uint32_t matchPanelOwnSilver()
{
    return CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().silver : 0;
}

// The same decimal text goes into both the shortfall message and the fee question.
std::u16string matchFeeDecimal(int32_t fee)
{
    return int64ToWideString(fee);
}

// Null labels are skipped; the UTF-16 text is turned into the UTF-8 string that the Label takes.
void setBracketLabel(Label* label, const std::u16string& text)
{
    if (label) label->setString(toUtf8String(text));
}

// Fully opaque red for lines MatchRules marks red, fully opaque blue for all others.
Color4F bracketLineColour(int line)
{
    return MatchRules::lineIsRed(line) ? Color4F(1, 0, 0, 1) : Color4F(0, 0, 1, 1);
}

// Member level 2 and above share the vip2 frame, so level 5 gets "avatar_frame_vip2.png" and level
// 0 the plain frame.
std::string slotFrameName(uint8_t memberLevel)
{
    if (memberLevel >= 2) return "avatar_frame_vip2.png";
    if (memberLevel == 1) return "avatar_frame_vip1.png";
    return "avatar_frame.png";
}

// One frame for the normal, pressed and disabled looks, so the button never changes picture when
// touched; the frame comes from a loaded sprite sheet.
void loadButtonPicture(ui::Button* button, const std::string& picture)
{
    if (!button) return;
    const std::string frame = ResourceManager::getFrameName(picture);
    button->loadTextures(frame, frame, frame, ui::Widget::TextureResType::PLIST);
}

// Indexed by the model's group: four group titles, then the championship title, so the group must
// lie in 0 to 4 when refreshGuessing reads it.
constexpr const char16_t* kGuessTitles[5] = {u"青龙组晋级者竞猜", u"白虎组晋级者竞猜", u"朱雀组晋级者竞猜",
                                             u"玄武组晋级者竞猜", u"冠军竞猜"};

} // namespace

// ---- sign-up ----

void MatchPanel::signUp()
{
    const MatchDetailRecord& current = _model.current();
    // An entry condition of 1 asks for the password first; any other value goes straight to the
    // fee step with no password.
    if (current.entryCondition == 1) {
        PopupStringEdit* prompt = PopupStringEdit::create(u"请输入报名密码", kPasswordLength, false);
        if (!prompt) return;
        // Masks the typed characters on screen.
        if (ui::EditBox* box = prompt->getEditBox()) box->setInputFlag(ui::EditBox::InputFlag::PASSWORD);
        // The callback captures the prompt so it can read the typed text when the prompt closes;
        // only an accepted result moves on.
        prompt->setCallback([this, prompt](int result) {
            if (result == kPromptOk) onSignUpPassword(result, prompt->getText());
        });
        // Sign-up resumes in onSignUpPassword once the prompt is answered, so nothing more happens
        // here.
        queuePopup(prompt);
        return;
    }
    signUpWith(current.matchId, current.fee, nullptr);
}

void MatchPanel::onSignUpPassword(int result, const std::u16string& password)
{
    // An empty password is dropped silently, the same as a cancelled prompt.
    if (result != kPromptOk || password.empty()) return;
    // The match and fee are read again at answer time, from whichever tournament is current when
    // the prompt closes.
    const MatchDetailRecord& current = _model.current();
    signUpWith(current.matchId, current.fee, &password);
}

void MatchPanel::signUpWith(uint32_t matchId, int32_t fee, const std::u16string* password)
{
    // A fee of zero or less sends the request at once, with no question.
    if (fee <= 0) {
        sendSignUp(matchId, password);
        return;
    }
    const std::u16string amount = matchFeeDecimal(fee);
    // Compared in 64 bits, so a fee of 500 against 300 silver shows the shortfall message and asks
    // nothing.
    if (int64_t(matchPanelOwnSilver()) < int64_t(fee)) {
        queueMessage(u"该比赛报名费为" + amount + u"银两, 您的银两不足");
        return;
    }
    // Shared, so each copy of the callback sees one password copy, which the callback or the last
    // owner's destructor wipes.
    auto held = std::make_shared<HeldSignUpPassword>();
    if (password) {
        held->text = *password;
        held->present = true;
    }
    PopupMessage* question = PopupMessage::create(u"消息", u"该比赛报名费为" + amount + u"银两, 确定要报名吗?", 2, 60);
    if (!question) return;
    // The question signs up for the tournament it asked about, whatever is chosen meanwhile.
    question->setCallback([this, matchId, held](int result) {
        // Yes sends for the match id captured above; a fee question asked without a password sends
        // null.
        if (result == kQuestionYes) sendSignUp(matchId, held->present ? &held->text : nullptr);
        // Runs after every answer, so the held copy never outlives the question's result.
        held->wipe();
    });
    queuePopup(question);
}

void MatchPanel::sendSignUp(uint32_t matchId, const std::u16string* password)
{
    // Zero-filled, so hasPassword stays 0 without a password and the units past a short password
    // stay 0.
    MatchSignUpRequest request{};
    const std::optional<uint32_t> signedIn = ownUserId();
    // Without a signed-in user nothing is sent.
    if (!signedIn) return;
    request.userId = *signedIn;
    request.matchId = matchId;
    if (password) {
        request.hasPassword = 1;
        // A password of 8 units sends only its first 6; one of 4 units leaves the last two units
        // 0.
        const size_t units = std::min(password->size(), size_t(kPasswordLength));
        std::memcpy(request.password, password->data(), units * sizeof(char16_t));
    }
    sendRequest(competitionmain::kMatch, MatchSub::SignUp, &request, sizeof request);
    // The request, password included, is overwritten once it has been handed to sendRequest.
    wipeSignUpBytes(&request, sizeof request);
}

// ---- venue ----

void MatchPanel::enterMatchRoom(uint32_t matchId, uint8_t type)
{
    // Match id 0 names no tournament and is ignored.
    if (matchId == 0) return;
    const uint16_t kind = MatchRules::venueKind(type);
    // Kind 0 means the type has no venue, so nothing happens.
    if (kind == 0) return;
    IPlazaRequester* plaza = getRequester();
    if (!plaza) return;
    // A non-negative kind means a room is already on screen: the same kind means the player is in
    // the venue, any other kind means they must leave that room first.
    const int roomKind = plaza->shownRoomServerKind();
    if (roomKind >= 0) {
        toast(roomKind == int(kind) ? u"您已经在比赛房间了！" : u"请先退出当前对弈房间！");
        return;
    }
    tagGameServer server{};
    // Without a game server of the venue's kind the player only sees the toast.
    if (!plaza->findGameServerOfKind(kind, server)) {
        toast(u"赛场暂未开放！");
        return;
    }
    playSoundEffect(kDrumSound);
    // The panel is switched away before the server is entered.
    plaza->switchPanel(PlazaPanelId::None);
    plaza->enterGameServer(&server, kNoTable);
}

// ---- bracket ----

void MatchPanel::showSlotFace(Sprite* avatar, int slot)
{
    // Draws the face of the slot's user with the face data and version the model keeps for that
    // slot.
    showAvatar(avatar, _model.slot(slot).userId, _model.slotFace(slot), _model.slotFaceVersion(slot));
}

void MatchPanel::emptyBracketSlot(BracketSlotWidgets& widgets, bool shown)
{
    setBracketLabel(widgets.name, u"");
    widgets.avatar->setSpriteFrame(ResourceManager::getFrameName("avatar_bg.png"));
    loadButtonPicture(widgets.frame, "avatar_frame.png");
    // Tag -1 is below 1, so onFlowerButton ignores taps on an empty slot.
    widgets.frame->setTag(-1);
    widgets.flower->setTag(-1);
    widgets.name->setVisible(shown);
    widgets.avatar->setVisible(shown);
    widgets.frame->setVisible(shown);
    // A shown empty slot keeps a faint flower at opacity 80; a hidden one hides it fully.
    widgets.flower->setOpacity(shown ? 80 : 0);
    setBracketLabel(widgets.count, u"");
}

// Fills one slot from the model and tags its frame and flower with the player's id; frameZ lifts
// the frame above the view's other pieces (3 in a group view, 4 in the final).
void MatchPanel::fillBracketSlot(BracketSlotWidgets& widgets, int slot, int frameZ)
{
    const uint32_t userId = _model.slot(slot).userId;
    setBracketLabel(widgets.name, _model.slotName(slot));
    showSlotFace(widgets.avatar, slot);
    widgets.avatar->setScale(0.5f);
    loadButtonPicture(widgets.frame, slotFrameName(_model.slotMemberLevel(slot)));
    widgets.frame->setLocalZOrder(frameZ);
    // onFlowerButton reads these tags back as the gift's receiver.
    widgets.frame->setTag(int(userId));
    widgets.flower->setTag(int(userId));
    const uint16_t flowers = _model.slotFlowers(slot);
    // Both the flower's opacity and the count text come from MatchRules for the slot's flower
    // count.
    widgets.flower->setOpacity(MatchRules::flowerOpacity(flowers));
    setBracketLabel(widgets.count, MatchRules::flowerCountText(flowers));
}

// Shows either one group's eight slots or, from kFinalView on, the four group winners and the
// champion, with the lines, round times and game buttons computed by MatchRules.
void MatchPanel::refreshBracket()
{
    if (!isBuilt()) return;
    const MatchDetailRecord& current = _model.current();
    const int group = _model.group();
    const bool finalView = group >= MatchRules::kFinalView;
    // All five group tabs are shown on every refresh.
    for (ui::Button* tab : _groupTabs) tab->setVisible(true);

    // The first refresh builds the shared table, view background, line layer and round boxes;
    // _lineNode doubles as the built-once flag.
    if (!_lineNode) {
        Sprite* table = createFrameSprite("match_table_bg.png");
        table->setAnchorPoint(Vec2(0.5f, 0));
        table->setPosition(Vec2(640, 20));
        _bracketPage->addChild(table, 1);
        _viewBackground = createFrameSprite("match_table_bg_top8.png");
        // The bracket printed in it registers with the lines through the shared table.
        _viewBackground->setPosition(Vec2(BracketLayout::kViewCentre.x, BracketLayout::kViewCentre.y));
        _bracketPage->addChild(_viewBackground, 1);
        _lineNode = DrawNode::create();
        _lineNode->setLineWidth(2);
        _bracketPage->addChild(_lineNode, 2);
        // Five round boxes placed evenly around the centre x of 640, all at y 331.
        const float xs[5] = {438, 509, 640, 771, 842};
        for (int i = 0; i < 5; ++i) {
            ui::Scale9Sprite* box = createFrameScale9("scale9_text_bg5.png");
            box->setContentSize(Size(70, 20));
            box->setPosition(Vec2(xs[i], 331));
            _bracketPage->addChild(box, 1);
            Label* label = Label::createWithTTF("", "zhunyuan.ttf", 16);
            // Falls back to the widget label helper when the TTF font cannot make a label.
            if (!label) label = createWidgetLabel("", 16);
            label->setPosition(Vec2(xs[i], 331));
            _bracketPage->addChild(label, 1);
            _roundBoxes[size_t(i)] = box;
            _roundLabels[size_t(i)] = label;
        }
    }
    // The background switches between the top-four and top-eight pictures on each refresh.
    _viewBackground->setSpriteFrame(
        ResourceManager::getFrameName(finalView ? "match_table_bg_top4.png" : "match_table_bg_top8.png"));

    // Marks are computed over all kSlotCount slots starting at slot 0, for the current group.
    const MatchRules::LineMarks marks = MatchRules::lineMarks(&_model.slot(0), MatchModel::kSlotCount, group);
    _championAvatar->setSpriteFrame(ResourceManager::getFrameName("avatar_bg.png"));
    _championAvatar->setScale(0.65f);
    loadButtonPicture(_championFrame, finalView ? "frame_top1.png" : "frame_top4.png");
    const MatchRules::GameMarks games = MatchRules::gameMarks(marks);

    // Round start times come from the detail's 32-byte start time field and its main minutes.
    const std::array<std::u16string, 5> times =
        MatchRules::roundTimes(fieldText(current, offsetof(MatchDetailRecord, startTime), 32), current.mainMinutes);

    // The lines are cleared and redrawn from scratch each time; each line's polyline has three
    // points, drawn as two segments.
    _lineNode->clear();
    for (int line : MatchRules::drawnLines(marks, group, current.state)) {
        const MatchRules::Polyline points = MatchRules::linePoints(line);
        const Color4F colour = bracketLineColour(line);
        for (int i = 0; i < 2; ++i)
            _lineNode->drawSegment(Vec2(points[size_t(i)].x, points[size_t(i)].y),
                                   Vec2(points[size_t(i + 1)].x, points[size_t(i + 1)].y), 1.5f, colour);
    }
    // Reset to -1 so the champion frame names no gift receiver unless a winner is found below.
    _championFrame->setTag(-1);

    // A group view shows slots 8*group to 8*group+7, so group 2 shows slots 16 to 23.
    if (!finalView) {
        bool winner = false;
        for (int i = 0; i < 8; ++i) {
            const int slot = 8 * group + i;
            BracketSlotWidgets& widgets = _topEight[size_t(i)];
            // A slot is drawn filled only when the state allows filled slots and a user sits in
            // it.
            const bool filled = MatchRules::slotsFilled(current.state) && _model.slot(slot).userId != 0;
            if (filled) {
                fillBracketSlot(widgets, slot, 3);
            } else {
                emptyBracketSlot(widgets, true);
                // An empty slot still shows its flower count.
                const uint16_t flowers = _model.slotFlowers(slot);
                widgets.flower->setOpacity(MatchRules::flowerOpacity(flowers));
                setBracketLabel(widgets.count, MatchRules::flowerCountText(flowers));
            }
            // Forced visible after filling or emptying, so all eight slots show in a group view.
            widgets.name->setVisible(true);
            widgets.avatar->setVisible(true);
            widgets.frame->setVisible(true);
            widgets.avatar->setScale(0.5f);
            // A slot that reached round 3 takes the centre frame; if several do, the later slot
            // overwrites the earlier.
            if (_model.slot(slot).furthestRound >= 3) {
                winner = true;
                _championFrame->setTag(int(_model.slot(slot).userId));
                showSlotFace(_championAvatar, slot);
            }
        }
        // No winner in the group leaves the plain avatar background in the centre.
        if (!winner) _championAvatar->setSpriteFrame(ResourceManager::getFrameName("avatar_bg.png"));
        // The top-four slots are hidden in a group view.
        for (BracketSlotWidgets& widgets : _topFour) emptyBracketSlot(widgets, false);
    } else {
        // The final view hides the eight group slots and fills top-four slot k from group k.
        for (BracketSlotWidgets& widgets : _topEight) emptyBracketSlot(widgets, false);
        for (int k = 0; k < 4; ++k) {
            BracketSlotWidgets& widgets = _topFour[size_t(k)];
            emptyBracketSlot(widgets, true);
            // Group k covers slots 8k to 8k+7; the first slot there with round 3 or more fills the
            // frame and the loop stops, and round 5 also makes it the champion.
            for (int slot = 8 * k; slot < 8 * k + 8; ++slot) {
                if (_model.slot(slot).furthestRound < 3) continue;
                fillBracketSlot(widgets, slot, 4);
                if (_model.slot(slot).furthestRound == 5) {
                    _championFrame->setTag(int(_model.slot(slot).userId));
                    showSlotFace(_championAvatar, slot);
                }
                break;
            }
        }
    }
    // The centre avatar's scale is set again after the branches may have redrawn it.
    _championAvatar->setScale(0.65f);

    // A box index below 0 hides that round box and its label; any other value picks the time shown
    // in it.
    const std::array<int, 5> boxes = MatchRules::roundBoxes(group, current.state);
    for (size_t i = 0; i < 5; ++i) {
        const bool shown = boxes[i] >= 0;
        _roundBoxes[i]->setVisible(shown);
        _roundLabels[i]->setVisible(shown);
        setBracketLabel(_roundLabels[i], shown ? times[size_t(boxes[i])] : std::u16string());
    }

    // The last game gets no button here; buttons are made when their game is marked and removed
    // when the mark goes, with the game index as tag.
    for (int game = 0; game < MatchRules::kGameCount - 1; ++game) {
        ui::Button*& button = _gameButtons[size_t(game)];
        if (games[size_t(game)] && !button) {
            button = wireButton(createButton("match_table_game.png", "", ""));
            button->setTag(game);
            const MatchRules::Point at = MatchRules::gameButtonPosition(game);
            button->setPosition(Vec2(at.x, at.y));
            _bracketPage->addChild(button, 4);
        } else if (!games[size_t(game)] && button) {
            button->removeFromParent();
            button = nullptr;
        }
    }
}

// Only a finished touch counts; the tag is the user id set by fillBracketSlot, so empty slots (-1)
// and the player's own slot open no gift.
void MatchPanel::onFlowerButton(Ref* sender, ui::Widget::TouchEventType type)
{
    if (type != ui::Widget::TouchEventType::ENDED) return;
    auto* button = dynamic_cast<Node*>(sender);
    const int tag = button ? button->getTag() : -1;
    if (tag < 1 || uint32_t(tag) == matchPanelOwnId()) return;
    const MatchDetailRecord& current = _model.current();
    if (IPlazaRequester* plaza = getRequester())
        plaza->openMatchFlowerGift(current.matchId, current.key, uint32_t(tag));
}

// ---- guessing ----

void MatchPanel::refreshGuessing()
{
    if (!isBuilt()) return;
    const int group = _model.group();
    const MatchGuessRecord& guess = _model.guess(group);
    const MatchGuessBet& bet = _model.bet(group);
    setBracketLabel(_guessTitle, kGuessTitles[group]);
    // The two side totals also give the overall total that each side's odds are computed against.
    const int64_t totals[2] = {guess.leftTotal, guess.rightTotal};
    const int64_t total = totals[0] + totals[1];
    for (int side = 0; side < 2; ++side) {
        setBracketLabel(static_cast<Label*>(_guessWidgets[size_t(kLeftTotal + side)]), int64ToWideString(totals[side]));
        const float odds = MatchRules::guessOdds(totals[side], total);
        // The odds are kept in the model as well as shown.
        _model.setOdds(side, odds);
        static_cast<Label*>(_guessWidgets[size_t(kLeftOdds + side)])->setString(MatchRules::oddsText(odds));
        // The player's own stake shows only on the side they bet; the other side shows 0.
        const bool own = bet.stake > 0 && bet.side == side;
        setBracketLabel(static_cast<Label*>(_guessWidgets[size_t(kLeftGuessed + side)]),
                        own ? int64ToWideString(bet.stake) : u"0");
    }
    setBracketLabel(static_cast<Label*>(_guessWidgets[kOwnSilver]), int64ToWideString(_model.silverLeft()));
    setBracketLabel(static_cast<Label*>(_guessWidgets[kStakeLabel]), int64ToWideString(_model.stake()));

    const MatchRules::BarSplit bar = MatchRules::stakeBar(totals[0], totals[1]);
    Node* left = _guessWidgets[kLeftBar];
    left->setPosition(Vec2(MatchRules::kBarX, 510));
    // Bar widths are scaled against 160, so a width of 80 draws the bar at half its width.
    left->setScaleX(bar.leftWidth / 160.0f);
    left->setScaleY(1);
    Node* right = _guessWidgets[kRightBar];
    // Anchored at its bottom-left, so the right bar grows rightwards from rightX.
    right->setAnchorPoint(Vec2(0, 0));
    right->setPosition(Vec2(bar.rightX, 510));
    right->setScaleX(bar.rightWidth / 160.0f);
    right->setScaleY(1);

    // The two fire animations are removed by name and made again, so repeated refreshes keep
    // exactly one at each end of the bar.
    for (int i = 0; i < 2; ++i) {
        const std::string name = "ScaleBarFire" + std::to_string(i);
        if (_guessingWindow->getChildByName(name)) _guessingWindow->removeChildByName(name);
        Sprite* fire = playFrameAnimation("fire1.plist", "fire1", 0, 0.04f);
        if (!fire) continue;
        fire->setName(name);
        fire->setPosition(Vec2(i == 0 ? 394 : 886, 535));
        _guessingWindow->addChild(fire, 2);
    }

    auto* stamp = static_cast<Sprite*>(_guessWidgets[kStatusStamp]);
    auto placeStamp = [stamp](const char* frame, float x) {
        stamp->setSpriteFrame(ResourceManager::getFrameName(frame));
        stamp->setPosition(Vec2(x, 480));
    };
    // States 0 and 1 centre their stamp; state 2 puts the result stamp at x 490 for result 0, 790
    // for result 1, or the cancel stamp in the centre for 3; other values leave the stamp as it
    // was.
    if (guess.state == 0) placeStamp("bet_status0.png", 640);
    if (guess.state == 1) placeStamp("bet_status1.png", 640);
    if (guess.state == 2) {
        if (guess.result == 0) placeStamp("bet_status2.png", 490);
        if (guess.result == 1) placeStamp("bet_status2.png", 790);
        if (guess.result == 3) placeStamp("game_result_cancel.png", 640);
    }
}

void MatchPanel::refreshBetControls()
{
    if (!isBuilt()) return;
    const int group = _model.group();
    // MatchRules decides every control's state from the group's guess, the placed bet, the chosen
    // side, the pending stake and the silver left.
    const MatchRules::BetControls controls = MatchRules::betControls(
        _model.guess(group), _model.bet(group), _model.side(), _model.stake(), _model.silverLeft());
    auto* leftBox = static_cast<ui::CheckBox*>(_guessWidgets[kLeftBox]);
    auto* rightBox = static_cast<ui::CheckBox*>(_guessWidgets[kRightBox]);
    setWidgetEnabled(leftBox, controls.boxes);
    setWidgetEnabled(rightBox, controls.boxes);
    setWidgetEnabled(static_cast<ui::Widget*>(_guessWidgets[kClearButton]), controls.boxes);
    leftBox->setSelected(controls.leftSelected);
    rightBox->setSelected(controls.rightSelected);
    setWidgetEnabled(static_cast<ui::Widget*>(_guessWidgets[kSubmitButton]), controls.submit);
    for (int i = 0; i < 5; ++i)
        setWidgetEnabled(static_cast<ui::Widget*>(_guessWidgets[size_t(kFirstChip + i)]), controls.chips[size_t(i)]);
    auto* reward = static_cast<ui::Widget*>(_guessWidgets[kGuessRewardButton]);
    reward->setVisible(controls.rewardShown);
    // The reward button's enabled state is applied only while it is shown.
    if (controls.rewardShown) setWidgetEnabled(reward, controls.rewardEnabled);
}

// Returns true for any guessing control, even when nothing changes, and false for other senders so
// the caller can handle them.
bool MatchPanel::onGuessButton(Ref* sender)
{
    const int group = _model.group();
    const MatchGuessRecord& guess = _model.guess(group);
    const MatchGuessBet& bet = _model.bet(group);
    for (int i = 0; i < 5; ++i) {
        if (sender != _guessWidgets[size_t(kFirstChip + i)]) continue;
        // Chips only add while the guess is in state 0 and the model accepts the chip; a refused
        // chip redraws nothing.
        if (guess.state == 0 && _model.addChip(MatchRules::kChipValues[size_t(i)])) {
            refreshMatchDetail();
            flyChipCoin(i);
        }
        return true;
    }
    if (sender == _guessWidgets[kClearButton]) {
        if (guess.state != 0) return true;
        _model.clearStake();
        refreshMatchDetail();
        return true;
    }
    if (sender == _guessWidgets[kSubmitButton]) {
        const uint8_t side = _model.side();
        // Submitting outside state 0, without a side or with no stake does nothing.
        if (guess.state != 0 || side > 1 || _model.stake() == 0) return true;
        // The silver changed since the window opened (a purchase, a reward): the stake is void.
        const int64_t snapshot = _model.silverSnapshot();
        // With a snapshot of 1000, a stake of 200 and 800 left, the check passes only if the
        // account still holds 1000; at 1200 the stake is dropped.
        if (snapshot != int64_t(_model.silverLeft()) + _model.stake() || snapshot != int64_t(matchPanelOwnSilver())) {
            _model.dropStake();
            refreshMatchDetail();
            return true;
        }
        // A group that already holds a placed stake gets no second one.
        if (bet.stake > 0) return true;
        // Disabled before sending, so repeated taps send at most one request.
        setWidgetEnabled(static_cast<ui::Widget*>(_guessWidgets[kSubmitButton]), false);
        MatchStakeRequest request{};
        const std::optional<uint32_t> signedIn = ownUserId();
        if (!signedIn) return true;
        request.userId = *signedIn;
        request.guessId = guess.guessId;
        request.matchId = _model.currentMatchId();
        request.side = side;
        request.stake = _model.stake();
        sendRequest(competitionmain::kGuess, MatchGuessSub::Stake, &request, sizeof request);
        return true;
    }
    if (sender == _guessWidgets[kGuessRewardButton]) {
        if (!MatchRules::canCollect(guess, bet)) return true;
        // The body is the guess id followed by the signed-in user's id.
        uint32_t body[2] = {guess.guessId, 0};
        const std::optional<uint32_t> signedIn = ownUserId();
        if (!signedIn) return true;
        body[1] = *signedIn;
        sendRequest(competitionmain::kGuess, MatchGuessSub::Winnings, body, sizeof body);
        return true;
    }
    return false;
}

// The two boxes act as one choice: the tapped box is selected, the other cleared, and the side
// stored; other senders are ignored.
void MatchPanel::onGuessSideChanged(Ref* sender, int)
{
    auto* leftBox = static_cast<ui::CheckBox*>(_guessWidgets[kLeftBox]);
    auto* rightBox = static_cast<ui::CheckBox*>(_guessWidgets[kRightBox]);
    if (sender == leftBox) {
        leftBox->setSelected(true);
        rightBox->setSelected(false);
        _model.setSide(0);
    } else if (sender == rightBox) {
        leftBox->setSelected(false);
        rightBox->setSelected(true);
        _model.setSide(1);
    } else {
        return;
    }
    refreshMatchDetail();
}

void MatchPanel::flyChipCoin(int chip)
{
    // Only chips 0 to 4 exist; the coin flies from the chip to the stake label in 0.4 seconds and
    // then removes itself.
    if (!isBuilt() || chip < 0 || chip > 4) return;
    Sprite* coin = createFrameSprite("silver.png");
    coin->setPosition(_guessWidgets[size_t(kFirstChip + chip)]->getPosition());
    _guessingWindow->addChild(coin, 5);
    coin->runAction(Sequence::create(MoveTo::create(0.4f, _guessWidgets[kStakeLabel]->getPosition()),
                                     RemoveSelf::create(), nullptr));
}

void MatchPanel::flyStakeCoin(uint8_t side)
{
    // Only sides 0 and 1 exist; the coin moves from the stake label to the side's box in 0.6
    // seconds, growing to three times its size and back, then removes itself.
    if (!isBuilt() || side > 1) return;
    Sprite* coin = createFrameSprite("silver.png");
    coin->setPosition(_guessWidgets[kStakeLabel]->getPosition());
    _guessingWindow->addChild(coin, 5);
    const Vec2 target = _guessWidgets[size_t(kLeftBox + side)]->getPosition();
    coin->runAction(Sequence::create(
        Spawn::create(EaseBackInOut::create(MoveTo::create(0.6f, target)),
                      Sequence::create(ScaleTo::create(0.5f, 3.0f), ScaleTo::create(0.1f, 1.0f), nullptr), nullptr),
        RemoveSelf::create(), nullptr));
}
