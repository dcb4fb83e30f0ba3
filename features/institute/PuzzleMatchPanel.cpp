/*
 * Builds and drives the lobby panel of the puzzle event. initUI lays out the picture, rules list,
 * event details, the player's record, the buttons, a hidden ranking overlay and a full-screen
 * event board. Server replies arrive in onPuzzleMatchMessage, which updates _info, _record or
 * _questions and then calls refreshView. refreshView takes every widget's text and visibility from
 * panelLook. An info reply triggers a request for the player's record, and a join reply opens and
 * starts the board. The board's callbacks send the result and query again. Widgets exist only
 * after the delayed build, so handlers that touch them first check isBuilt.
 */
#include "features/institute/PuzzleMatchPanel.h"

#include "common/BoundedText.h"
#include "common/CGlobalUserInfo.h"
#include "common/CSVParser.h"
#include "common/DesignSpace.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "common/WireRead.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UIListView.h"
#include "features/institute/PuzzleMatchBoard.h"
#include "features/institute/PuzzleMatchRules.h"
#include "widgets/AboveLayer.h"
#include "widgets/AwardPanel.h"
#include "widgets/PopupMessage.h"
#include "widgets/QuickMessageLayer.h"
#include "widgets/TextListControl.h"
#include "widgets/WidgetParts.h"

#include <cstring>

using namespace cocos2d;
using namespace puzzlematch;

namespace {

constexpr float kEventPanelWidth = 960;
constexpr float kEventPanelHeight = 640;
// Interval in seconds of the info poll started in onEnter.
constexpr float kEventPollSeconds = 30;
constexpr uint16_t kEventButtonSound = 8;
constexpr uint32_t kEventSilverItem = 0x01010002;
// Selects the rules page file introduction_10.csv in loadIntroduction.
constexpr int kEventIntroductionPage = 10;

Label* eventLabel(const std::string& text, float size, const Color4B& colour)
{
    // Every text label on the panel goes through here: the widget font at the given size,
    // recoloured.
    Label* label = createWidgetLabel(text, size);
    label->setTextColor(colour);
    return label;
}

} // namespace

// The join guard measures time on the steady clock unless setClock replaces it.
PuzzleMatchPanel::PuzzleMatchPanel() : _clock(steadyPuzzleClock())
{
}

void PuzzleMatchPanel::onEnter()
{
    DelayInitLayer::onEnter();
    // Polling runs only while the panel is in the scene; onExit passes 0 to switch it off.
    enableTimer(kEventPollSeconds);
}

void PuzzleMatchPanel::onExit()
{
    enableTimer(0);
    DelayInitLayer::onExit();
}

ui::Button* PuzzleMatchPanel::panelButton(const std::string& frame, const std::string& title)
{
    // An empty title leaves the button as a bare image, as the ranking button uses it.
    ui::Button* button = createButton(frame, "", "");
    if (!title.empty()) {
        button->setTitleFontName(kWidgetFont);
        // Shown at 0.75: 32 pt keeps the title at 24 px.
        button->setTitleFontSize(32);
        button->setTitleColor(Color3B(108, 49, 10));
        button->setTitleText(title);
    }
    button->setPressedActionEnabled(true);
    return button;
}

void PuzzleMatchPanel::initUI()
{
    setPanelSize(Size(kEventPanelWidth, kEventPanelHeight));
    // The panel is centred on x 640: 640 - 960 / 2 gives a left edge of 160. The bottom edge is
    // centred vertically on designCenterY the same way.
    _panelLeft = 640 - kEventPanelWidth / 2;
    _panelBottom = designCenterY - kEventPanelHeight / 2;
    const float left = _panelLeft, bottom = _panelBottom;

    // The ribbon rides on the frame's top edge with the title on its middle,
    // the ornament fills the corner, and the pieces stack lower than on the
    // other lobby panels.
    PanelChrome chrome;
    chrome.title = "妙手解谜";
    chrome.titleColour = Color4B(118, 74, 44, 255);
    chrome.ribbonDrop = 10;
    chrome.titleBelowRibbon = 0;
    chrome.ornament = Ornament::Corner;
    chrome.ornamentZ = chrome.ribbonZ = 1;
    chrome.titleZ = 2;
    chrome.closeZ = 3;
    chrome.closeZooms = false;
    // Closing hides the event board as well, so it is not left showing once the panel is gone.
    chrome.onClose = [this] {
        playSoundEffect(kEventButtonSound);
        if (_eventBoard) _eventBoard->show(false);
        show(false);
    };
    buildChrome(chrome);

    // Left half: the event's picture and its rules.
    Sprite* picture = createFrameSprite("match_type_puzzle.png");
    picture->setAnchorPoint(Vec2(0.5f, 0));
    picture->setPosition(Vec2(left + 240, bottom + 305));
    addChild(picture, 1);
    ui::Scale9Sprite* rulesBack = createFrameScale9("scale9_text_bg1.png");
    rulesBack->setContentSize(Size(360, 260));
    rulesBack->setAnchorPoint(Vec2(0.5f, 1));
    rulesBack->setPosition(Vec2(left + 240, bottom + 300));
    addChild(rulesBack, 1);

    // Right half: the event and the player's record.
    const float cx = left + 670;
    ui::Scale9Sprite* infoBack = createFrameScale9("scale9_bg1.png");
    infoBack->setContentSize(Size(470, 510));
    infoBack->setAnchorPoint(Vec2(0.5f, 0));
    infoBack->setPosition(Vec2(cx, bottom + 40));
    addChild(infoBack, 1);
    ui::Scale9Sprite* mineBack = createFrameScale9("scale9_bg3.png");
    mineBack->setContentSize(Size(420, 170));
    mineBack->setAnchorPoint(Vec2(0.5f, 0));
    mineBack->setPosition(Vec2(cx, bottom + 60));
    addChild(mineBack, 1);
    // Two header plates with their titles, placed 510 and 210 above the panel bottom.
    for (auto [text, y] : {std::pair<const char*, float>{"比赛信息", 510}, {"我的比赛", 210}}) {
        Sprite* header = createFrameSprite("text_bg2.png");
        header->setScale(1.25f);
        header->setPosition(Vec2(cx, bottom + y));
        addChild(header, 2);
        // Light on the dark header plate.
        Label* label = eventLabel(text, 24, Color4B(255, 246, 224, 255));
        label->setPosition(Vec2(cx, bottom + y));
        addChild(label, 3);
    }
    // The frame set here is only the first one; refreshView swaps it to match the event state.
    _statusSprite = createFrameSprite("status_preparing.png");
    _statusSprite->setAnchorPoint(Vec2(0, 1));
    _statusSprite->setPosition(Vec2(left + 435, bottom + 550));
    addChild(_statusSprite, 2);
    _startTimeLabel = eventLabel("", 24, Color4B(141, 93, 44, 255));
    _startTimeLabel->setPosition(Vec2(cx, bottom + 400));
    addChild(_startTimeLabel, 2);
    // The ongoing sprite and the ranking button sit on the same spot. refreshView sets each one's
    // visibility from panelLook.
    _ongoingSprite = createFrameSprite("room_type_image4.png");
    _ongoingSprite->setScale(0.65f);
    _ongoingSprite->setPosition(Vec2(cx, bottom + 360));
    addChild(_ongoingSprite, 2);
    _rankingButton = panelButton("rank_list_bg.png", "");
    _rankingButton->setScale(0.75f);
    _rankingButton->setPosition(Vec2(cx, bottom + 360));
    _rankingButton->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
        if (type != ui::Widget::TouchEventType::ENDED) return;
        playSoundEffect(kEventButtonSound);
        onRankingButton();
    });
    addChild(_rankingButton, 3);
    _joinButton = panelButton("std_btn_4x.png", "我要参赛");
    _joinButton->setScale(0.75f);
    _joinButton->setPosition(Vec2(cx, bottom + 270));
    _joinButton->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
        if (type != ui::Widget::TouchEventType::ENDED) return;
        playSoundEffect(kEventButtonSound);
        onJoinButton();
    });
    addChild(_joinButton, 3);
    _scoreLabel = eventLabel("", 24, Color4B(108, 49, 10, 255));
    _scoreLabel->setAnchorPoint(Vec2(0, 0.5f));
    _scoreLabel->setPosition(Vec2(left + 530, bottom + 140));
    addChild(_scoreLabel, 3);
    _timeLabel = eventLabel("", 24, Color4B(108, 49, 10, 255));
    _timeLabel->setAnchorPoint(Vec2(0, 0.5f));
    _timeLabel->setPosition(Vec2(left + 530, bottom + 100));
    addChild(_timeLabel, 3);
    // The award button's third frame is what it shows when disabled; refreshView sets its enabled
    // state.
    _awardButton = createButton("get_award_normal.png", "get_award_normal.png", "get_award_enabled.png");
    _awardButton->setPosition(Vec2(left + 770, bottom + 125));
    _awardButton->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
        if (type != ui::Widget::TouchEventType::ENDED) return;
        playSoundEffect(kEventButtonSound);
        onAwardButton();
    });
    addChild(_awardButton, 3);

    // The rules list and the prize overlay are positioned from _panelLeft and _panelBottom, so
    // those must be set first.
    loadIntroduction();
    buildPrizeLayer();

    // onSubmit forwards the board's totals to the server. onClosed marks the player joined and
    // queries again, so the panel shows the server's record. onAward shows the award panel only if
    // one has been set.
    _eventBoard = PuzzleMatchBoard::create();
    _eventBoard->onSubmit = [this](uint16_t score, uint16_t time) { submitResult(score, time); };
    _eventBoard->onClosed = [this] {
        _record.joined = 1;
        queryMatchInfo();
    };
    _eventBoard->onAward = [this](int type) {
        if (!_awardPanel) return;
        _awardPanel->showAward(uint32_t(type), 0);
        _awardPanel->show(true);
    };
    _eventBoard->setVisible(false);
    // The board covers the whole screen, not only the panel.
    _eventBoard->setPosition(Vec2(0, 0));
    addChild(_eventBoard, 10);
}

void PuzzleMatchPanel::loadIntroduction()
{
    // The list is created once; later calls only empty and refill it.
    if (!_introList) {
        _introList = TextListControl::create();
        _introList->rowWidth = 340;
        _introList->hideUnknownColours = true;
        _introList->setDirection(ui::ScrollView::Direction::VERTICAL);
        _introList->setBounceEnabled(true);
        _introList->setScrollBarEnabled(false);
        _introList->setContentSize(Size(340, 240));
        _introList->setAnchorPoint(Vec2(0.5f, 1));
        _introList->setPosition(Vec2(_panelLeft + 240, _panelBottom + 290));
        addChild(_introList, 2);
    }
    _introList->removeAll();
    const std::string path = "introduction_" + std::to_string(kEventIntroductionPage) + ".csv";
    // Without the file, the list stays empty.
    if (!FileUtils::getInstance()->isFileExist(path)) return;
    ValueVector rows;
    loadCSVFile(path, rows, true);
    // Reading starts at row 1, so the first parsed row is never shown, and rows that are not maps
    // are skipped.
    for (size_t i = 1; i < rows.size(); ++i)
        if (rows[i].getType() == Value::Type::MAP) _introList->addItem(textItemFromRow(rows[i].asValueMap()));
}

void PuzzleMatchPanel::buildPrizeLayer()
{
    _prizeLayer = AboveLayer::create();
    _prizeLayer->setContentSize(Size(540, 500));
    // The overlay sits at z 90, above the board at z 10, and is placed in screen coordinates
    // rather than relative to the panel.
    _prizeLayer->setPosition(Vec2(370, _panelBottom + 100));
    _prizeLayer->setVisible(false);
    addChild(_prizeLayer, 90);
    PanelChrome chrome = innerWindowChrome(_prizeLayer, "scale9_panel_bg2.png", Size(540, 500));
    chrome.closeZooms = false;
    chrome.closeZ = 2;
    chrome.onClose = [this] {
        playSoundEffect(kEventButtonSound);
        _prizeLayer->setVisible(false);
    };
    buildChrome(chrome);
    ui::Scale9Sprite* plate = createFrameScale9("scale9_text_bg4.png");
    plate->setContentSize(Size(200, 50));
    plate->setPosition(Vec2(270, 460));
    _prizeLayer->addChild(plate, 1);
    Label* heading = eventLabel("获奖名单", 24, Color4B(118, 74, 44, 255));
    heading->setPosition(Vec2(270, 460));
    _prizeLayer->addChild(heading, 2);
    _prizeList = ui::ListView::create();
    _prizeList->setDirection(ui::ScrollView::Direction::VERTICAL);
    _prizeList->setBounceEnabled(true);
    _prizeList->setContentSize(Size(500, 360));
    _prizeList->setPosition(Vec2(20, 50));
    _prizeLayer->addChild(_prizeList, 1);
    Label* footer = eventLabel("参与奖", 22, Color4B::YELLOW);
    footer->enableOutline(Color4B(108, 49, 10, 255), 2);
    footer->setPosition(Vec2(200, 30));
    _prizeLayer->addChild(footer, 1);
    Sprite* silver = createFrameSprite("silver.png");
    silver->setScale(0.7f);
    silver->setAnchorPoint(Vec2(1, 0.5f));
    silver->setPosition(Vec2(300, 30));
    _prizeLayer->addChild(silver, 1);
    // If the bitmap font cannot be loaded, a plain widget label shows the same text.
    Label* amount = Label::createWithBMFont("num.fnt", "+200");
    if (!amount) amount = createWidgetLabel("+200", 20);
    amount->setColor(Color3B::GREEN);
    amount->setScale(0.7f);
    amount->setAnchorPoint(Vec2(0, 0.5f));
    amount->setPosition(Vec2(310, 30));
    _prizeLayer->addChild(amount, 1);
}

void PuzzleMatchPanel::addRankRow(const tagPuzzleMatchRankItem& item, size_t row)
{
    const Size size(500, 100);
    ui::Layout* layout = ui::Layout::create();
    layout->setContentSize(size);
    // Row backgrounds alternate by row parity, with a deeper frame when pressed.
    ui::Button* back =
        createButton(row % 2 == 0 ? "scale9_button1.png" : "scale9_button2.png", "scale9_button_deep.png", "");
    back->setScale9Enabled(true);
    back->setContentSize(size);
    back->setPosition(Vec2(250, 50));
    layout->addChild(back, 0);
    const int rank = item.rank;
    Label* index = Label::createWithBMFont("num.fnt", std::to_string(rank));
    if (!index) index = createWidgetLabel(std::to_string(rank), 24);
    index->setName("Index");
    index->setPosition(Vec2(30, 50));
    layout->addChild(index, 1);
    // Ranks 1 to 3 also get a medal sprite drawn over the rank number.
    if (rank >= 1 && rank <= 3) {
        static const char* const medals[3] = {"rank_1st.png", "rank_2nd.png", "rank_3rd.png"};
        Sprite* medal = createFrameSprite(medals[rank - 1]);
        medal->setScale(0.5f);
        medal->setPosition(Vec2(40, 50));
        layout->addChild(medal, 2);
    }
    // fieldText reads the nickname by its offset within the item, with 11 passed as its length,
    // and the result is converted to UTF-8 for the label.
    Label* name = eventLabel(toUtf8String(fieldText(item, offsetof(tagPuzzleMatchRankItem, nickname), 11)), 24,
                             Color4B(108, 49, 10, 255));
    name->setPosition(Vec2(250, 60));
    layout->addChild(name, 1);
    Label* score = eventLabel("得分 " + std::to_string(item.score), 20, Color4B(141, 93, 44, 255));
    score->setPosition(Vec2(180, 20));
    layout->addChild(score, 1);
    Label* time = eventLabel(rankingTimeText(item.timeUsed), 20, Color4B(141, 93, 44, 255));
    time->setPosition(Vec2(320, 20));
    layout->addChild(time, 1);
    // The silver icon and amount appear only when prizeForRank returns a non-zero prize for this
    // rank.
    if (const int prize = prizeForRank(rank)) {
        Sprite* silver = createFrameSprite("silver.png");
        silver->setScale(0.7f);
        silver->setPosition(Vec2(450, 60));
        layout->addChild(silver, 1);
        Label* amount = Label::createWithBMFont("num.fnt", "+" + std::to_string(prize));
        if (!amount) amount = createWidgetLabel("+" + std::to_string(prize), 20);
        amount->setColor(Color3B::GREEN);
        amount->setScale(0.7f);
        amount->setName("Prize");
        amount->setPosition(Vec2(450, 20));
        layout->addChild(amount, 1);
    }
    _prizeList->pushBackCustomItem(layout);
}

void PuzzleMatchPanel::show(bool visible)
{
    // The base class shows or hides the panel first. The prize overlay is always hidden on either
    // call once the panel is built.
    DelayInitLayer::show(visible);
    if (isBuilt()) _prizeLayer->setVisible(false);
    if (!visible) return;
    // On becoming visible, fresh info is requested and the widgets are drawn at once from the
    // cached state until the reply arrives.
    queryMatchInfo();
    refreshView();
}

void PuzzleMatchPanel::onTimer(float)
{
    // shouldPoll decides from the build state, the visibility, the event info and the record
    // whether this tick asks again.
    if (shouldPoll(isBuilt(), isVisible(), _info, _record)) queryMatchInfo();
}

void PuzzleMatchPanel::queryMatchInfo()
{
    sendRequest(kMain, kSubInfo);
}

void PuzzleMatchPanel::sendPlayerRequest(uint16_t sub)
{
    // The body carries the current event id and the signed-in user id; without a user, nothing is
    // sent.
    tagPuzzleMatchPlayer body{};
    body.eventId = _info.eventId;
    const std::optional<uint32_t> signedIn = ownUserId();
    if (!signedIn) return;
    const uint32_t userId = *signedIn;
    body.userId = userId;
    sendRequest(kMain, sub, &body, sizeof body);
}

void PuzzleMatchPanel::submitResult(uint16_t score, uint16_t timeUsed)
{
    // The local record is filled with the totals, marked joined and unclaimed, and then sent whole
    // as the result body. Without a signed-in user, no request is sent.
    _record.eventId = _info.eventId;
    const std::optional<uint32_t> signedIn = ownUserId();
    if (!signedIn) return;
    const uint32_t userId = *signedIn;
    _record.userId = userId;
    _record.joined = 1;
    _record.awardClaimed = 0;
    _record.score = score;
    _record.timeUsed = timeUsed;
    sendRequest(kMain, kSubResult, &_record, sizeof _record);
}

void PuzzleMatchPanel::onJoinButton()
{
    // The clock gives milliseconds; joinClick works in whole seconds.
    const int64_t now = _clock() / 1000;
    // joinClick decides from the last join time and the joined flag. Too soon shows a toast,
    // already joined does nothing, and a join marks the record and stamps the time before sending,
    // so the next call sees both.
    switch (joinClick(now, _lastJoinSeconds, _record.joined != 0)) {
    case JoinClick::kTooSoon: toast(u"您已经参加过了！"); break;
    case JoinClick::kAlreadyJoined: break;
    case JoinClick::kJoin:
        _record.joined = 1;
        _lastJoinSeconds = now;
        sendRequest(kMain, kSubJoin);
        break;
    }
}

void PuzzleMatchPanel::onRankingButton()
{
    sendRequest(kMain, kSubRanking);
}

void PuzzleMatchPanel::onAwardButton()
{
    // The award request carries the event and user ids like the record request.
    sendPlayerRequest(kSubAward);
}

void PuzzleMatchPanel::refreshView()
{
    if (!isBuilt()) return;
    // panelLook derives every widget's state from the event info and the player's record.
    const PanelLook look = panelLook(_info, _record);
    // The start time text is refreshed even when the label ends up hidden.
    _startTimeLabel->setString(startTimeText(_info.startHour, _info.startMinute));
    _statusSprite->setSpriteFrame(getFrameName(look.statusFrame));
    // kUnchanged leaves the label's visibility as it was.
    if (look.startTime != PanelLook::StartTime::kUnchanged)
        _startTimeLabel->setVisible(look.startTime == PanelLook::StartTime::kShown);
    _rankingButton->setVisible(look.rankingButton);
    _ongoingSprite->setVisible(look.ongoingSprite);
    _joinButton->setVisible(look.joinButton);
    _scoreLabel->setString(look.scoreText);
    _timeLabel->setString(look.timeText);
    // When joined, the score is left-anchored at x 530, above the time label. Otherwise it is
    // centred at x 670, the centre of the right half.
    if (look.joinedView) {
        _scoreLabel->setAnchorPoint(Vec2(0, 0.5f));
        _scoreLabel->setPosition(Vec2(_panelLeft + 530, _panelBottom + 140));
    } else {
        _scoreLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
        _scoreLabel->setPosition(Vec2(_panelLeft + 670, _panelBottom + 140));
    }
    _awardButton->setVisible(look.awardButton);
    // setBright keeps the button's look in step with whether it can be pressed.
    _awardButton->setEnabled(look.awardEnabled);
    _awardButton->setBright(look.awardEnabled);
}

void PuzzleMatchPanel::message(const std::u16string& title, const std::u16string& text)
{
    queuePopup(PopupMessage::create(title, text, 1, 30));
}

void PuzzleMatchPanel::toast(const std::u16string& text)
{
    showToastOnPanel(text, 0.5f);
}

void PuzzleMatchPanel::onAward(const tagPuzzleMatchAward& award)
{
    // The claim is marked locally first, so the refresh at the end shows it.
    _record.awardClaimed = 1;
    const AwardMessage text = awardMessage(award.participationSilver, award.rankingSilver);
    message(text.title, text.text);
    // Both amounts are summed in 64 bits and added to the cached silver, which is then cut back to
    // 32 bits. For example, 200 + 500 adds 700.
    const int64_t sum = int64_t(award.participationSilver) + award.rankingSilver;
    if (CGlobalUserInfo::instance) {
        uint32_t& silver = CGlobalUserInfo::instance->user().silver;
        silver = uint32_t(int64_t(silver) + sum);
    }
    // The award panel appears only when something was gained and a panel has been set.
    if (sum > 0 && _awardPanel) {
        _awardPanel->showAward(AwardPanel::kRewards, 0);
        _awardPanel->addAwardItem(kEventSilverItem, int32_t(sum), 0);
        _awardPanel->show(true);
    }
    refreshView();
}

bool PuzzleMatchPanel::onPuzzleMatchMessage(uint16_t sub, const uint8_t* data, uint16_t size)
{
    // A null body is accepted only with size 0, for subs that need no body.
    if (!data && size > 0) return false;
    switch (sub) {
    case kSubInfo:
        // The size must match exactly; on a mismatch false is returned and nothing changes.
        if (size != sizeof(tagPuzzleMatchInfo)) return false;
        _info = readAt<tagPuzzleMatchInfo>(data);
        refreshView();
        // The record is cleared after the refresh and asked for again; the kSubRecord reply
        // refreshes the view once more.
        _record = tagPuzzleMatchResult{};
        sendPlayerRequest(kSubRecord);
        return true;
    case kSubJoin:
        if (size != sizeof(tagPuzzleMatchQuestionSet)) return false;
        _questions = readAt<tagPuzzleMatchQuestionSet>(data);
        // The questions and the joined mark are kept even before the build; the board is shown and
        // started only once it exists.
        _record.joined = 1;
        if (isBuilt()) {
            _eventBoard->show(true);
            _eventBoard->startEvent(_questions, _info);
        }
        refreshView();
        return true;
    case kSubRanking:
        // The body must be a whole number of rank items, so 3 items give 3 rows and 0 bytes give
        // an empty list.
        if (size % sizeof(tagPuzzleMatchRankItem) != 0) return false;
        if (isBuilt()) {
            _prizeLayer->setVisible(true);
            _prizeList->removeAllItems();
            for (size_t i = 0; i < size / sizeof(tagPuzzleMatchRankItem); ++i)
                addRankRow(readAt<tagPuzzleMatchRankItem>(data + i * sizeof(tagPuzzleMatchRankItem)), i);
        }
        refreshView();
        return true;
    case kSubRecord:
        if (size != sizeof(tagPuzzleMatchResult)) return false;
        _record = readAt<tagPuzzleMatchResult>(data);
        refreshView();
        return true;
    case kSubResultAccepted:
        // This reply needs no body and its size is not checked.
        message(u"消息", u"答题完成！");
        refreshView();
        return true;
    case kSubAwardGranted:
        if (size != sizeof(tagPuzzleMatchAward)) return false;
        onAward(readAt<tagPuzzleMatchAward>(data));
        return true;
    case kSubFailure: {
        // The first 4 bytes are skipped, and the rest are handed to boundedText as 2-byte units:
        // 24 bytes give 10 units. Empty text falls back to a general failure message.
        if (size < 4) return false;
        const std::u16string text = boundedText(data + 4, (size - 4) / 2);
        message(u"消息", text.empty() ? u"操作失败!" : text);
        return true;
    }
    // Any other sub is reported as not handled.
    default: return false;
    }
}
