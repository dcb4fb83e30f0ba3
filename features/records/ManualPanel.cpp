/*
 * Builds and drives the game-record panel. initUI puts three sibling nodes under one root: the
 * replay view (board, step buttons, both lists), the record bar and the classic view. The show
 * methods and onButton switch which of them is visible and set _viewState. Server replies enter
 * through onManualMessage, which routes by sub-id to handlers that fill the online list under its
 * mutex, take the silver charge, or replay a record onto _game and the board. Most public entry
 * points first check isBuilt and call show(true), because the widgets exist only after the delayed
 * build. _selectedRecord feeds the save and share checks.
 */
#include "features/records/ManualPanel.h"

#include "common/BoundedText.h"
#include "common/CGlobalUserInfo.h"
#include "common/ItemManager.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIListView.h"

#include "game/board/ChessBoard.h"
#include "game/records/PromptSaveFileChooser.h"
#include "game/records/RecordSaving.h"
#include "widgets/AwardPanel.h"
#include "widgets/PopupMessage.h"
#include "widgets/QuickMessageLayer.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetParts.h"
#include <cstring>

using namespace cocos2d;

namespace {
constexpr uint16_t kRecordButtonSound = 8;
constexpr float kToastSeconds = 0.5f;
constexpr float kBoardScale = 7.0f / 9.0f;
const Color3B kTitleColour(118, 74, 44);
const Color3B kButtonTitleColour(108, 49, 10);
const Color3B kTabTitleColour(85, 57, 35);
const Color3B kInfoColour(141, 93, 44);
const char16_t* const kGameTitle = u"游戏对局谱";
const char16_t* const kClassicTitle = u"经典比赛谱";

// The step buttons the analysis mode greys out ("previous" stays).
constexpr int kSteppingButtons[] = {ManualPanel::kFirst, ManualPanel::kBackFive, ManualPanel::kNext,
                                    ManualPanel::kForwardFive, ManualPanel::kLast};

// Converts the UTF-16 text to UTF-8 for the widget label and gives it the colour at full opacity.
Label* panelLabel(const std::u16string& text, float size, const Color3B& colour)
{
    Label* label = createWidgetLabel(toUtf8String(text), size);
    label->setTextColor(Color4B(colour, 255));
    return label;
}

ui::Scale9Sprite* panelBackground(const char* frame, const Size& size)
{
    // A missing frame still gives an (empty) sprite, so the panel builds without its atlas.
    ui::Scale9Sprite* sprite = createScale9SpriteWithInsets(centeredCapInsets(frame, 0.05f), frame);
    // The inset variant can come back null. The fallback then builds the sprite without computed
    // insets, and setContentSize below runs on whichever one was made.
    if (!sprite) sprite = createFrameScale9(frame);
    sprite->setContentSize(size);
    return sprite;
}
} // namespace

ManualPanel::ManualPanel() = default;
ManualPanel::~ManualPanel() = default;

// The root sits at the panel's left-bottom corner, so every position set below is in the 1280 x
// 720 panel space. The three container nodes must exist before the build calls fill them.
// applyHideStoneIndex runs last because it needs _board.
void ManualPanel::initUI()
{
    setPanelSize(Size(1280, 720));
    Node* root = Node::create();
    root->setPosition(Vec2(panelLeft(), panelBottom()));
    addChild(root);

    PanelChrome chrome;
    chrome.title = toUtf8String(kGameTitle);
    chrome.titleColour = Color4B(kTitleColour, 255);
    chrome.insetFrame = true;
    chrome.closeZoom = -0.1f;
    // Close goes through onButton like every other button, so it plays the same button sound.
    chrome.onClose = [this] { onButton(kClose); };
    chrome.parent = root;
    const PanelChromeNodes nodes = buildChrome(chrome);
    _title = nodes.title;
    _buttons[kClose] = nodes.close;
    const struct {
        int id;
        const char* title;
        float y;
    } tabs[] = {{kGameTab, "游\n戏", 549}, {kClassicTab, "经\n典", 416}};
    for (const auto& tab : tabs) {
        ui::Button* button = ui::Button::create(getFrameName("tag1_normal.png"), getFrameName("tag1_selected.png"),
                                                getFrameName("tag1_selected.png"), ui::Widget::TextureResType::PLIST);
        button->setTitleFontName(kWidgetFont);
        button->setTitleFontSize(26);
        button->setTitleColor(kTabTitleColour);
        button->setTitleText(tab.title);
        button->setPosition(Vec2(1236, tab.y));
        const int id = tab.id;
        button->addTouchEventListener([this, id](Ref*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::ENDED) onButton(id);
        });
        _buttons[id] = button;
        root->addChild(button, 1);
    }
    Sprite* rope = createFrameSprite("tag1_rope_x2.png");
    rope->setAnchorPoint(Vec2(0.5f, 1));
    rope->setPosition(Vec2(1236, 640));
    // The rope draws at z 2, over the tabs at z 1.
    root->addChild(rope, 2);

    _replayView = Node::create();
    root->addChild(_replayView, 1);
    _recordBar = Node::create();
    // The record bar sits at z 2 over the replay view, so its buttons and the empty-list picture
    // draw above the list.
    root->addChild(_recordBar, 2);
    _classicView = Node::create();
    root->addChild(_classicView, 1);
    buildReplayView();
    buildRecordBar();
    buildClassicView();
    applyHideStoneIndex();
}

// Stores the button in _buttons[id] and replaces any earlier pointer for that id; setAnalyseMode
// depends on this to swap the analyse button. An empty title leaves the button untitled, as the
// step buttons are.
ui::Button* ManualPanel::makeButton(int id, const std::string& frame, const std::string& title)
{
    ui::Button* button = createButton(frame, "", "");
    button->setPressedActionEnabled(true);
    button->setZoomScale(-0.1f);
    if (!title.empty()) {
        button->setTitleFontName(kWidgetFont);
        button->setTitleFontSize(30);
        button->setTitleColor(kButtonTitleColour);
        button->setTitleText(title);
    }
    // The id is captured by value, so each button reports its own id. Only a touch that ends on
    // the button acts.
    button->addTouchEventListener([this, id](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) onButton(id);
    });
    _buttons[id] = button;
    return button;
}

void ManualPanel::buildReplayView()
{
    ui::Scale9Sprite* listBackground = panelBackground("scale9_panel_bg3.png", Size(540, 380));
    listBackground->setPosition(Vec2(920, 300));
    _replayView->addChild(listBackground, 0);
    ui::Scale9Sprite* infoBackground = panelBackground("scale9_text_bg1.png", Size(540, 140));
    infoBackground->setAnchorPoint(Vec2(0.5f, 0));
    infoBackground->setPosition(Vec2(920, 495));
    _replayView->addChild(infoBackground, 0);

    _board = ChessBoard::create();
    // Board callbacks reach this panel's empty onBoardClick overrides. The click mask is 0 here
    // and becomes 1 only in analysis mode.
    _board->controller = this;
    _board->origin = Vec2::ZERO;
    _board->setContentSize(Size(560, 560));
    _board->setAnchorPoint(Vec2::ZERO);
    _board->setPosition(Vec2(70, 83));
    _board->setBoardScale(kBoardScale);
    _board->directClick = true;
    // The preference is read before the first redraw, so the first drawing already shows or hides
    // the move numbers.
    _board->showNumbers = !UserDefault::getInstance()->getBoolForKey(kHideStoneIndexKey, false);
    _board->redraw();
    _board->setClickMask(0);
    _replayView->addChild(_board, 1);

    _info = panelLabel(u"", 20, kInfoColour);
    _info->setDimensions(500, 120);
    _info->setAnchorPoint(Vec2(0.5f, 0));
    _info->setPosition(Vec2(920, 500));
    _replayView->addChild(_info, 1);

    const struct {
        int id;
        const char* frame;
        float x;
    } steps[] = {{kFirst, "view_first.png", 75},
                 {kBackFive, "view_previous_fast.png", 145},
                 {kPrevious, "view_previous.png", 215},
                 {kNext, "view_next.png", 285},
                 {kForwardFive, "view_next_fast.png", 355},
                 {kLast, "view_last.png", 425},
                 {kStoneNumbers, "view_stone_number.png", 495},
                 {kAnalyse, "view_analyse.png", 565}};
    // Each step button is anchored bottom-left at y 25, with the buttons 70 apart from x 75 to
    // 565.
    for (const auto& s : steps) {
        ui::Button* button = makeButton(s.id, s.frame);
        button->setAnchorPoint(Vec2::ZERO);
        button->setPosition(Vec2(s.x, 25));
        _replayView->addChild(button, 2);
    }

    // Both lists get the same size and centre. The own-records view shows only the online list,
    // and the classic game view shows only the game list.
    _onlineList = ManualListControl::create();
    _onlineList->onRowPicked = [this](int row) { onRecordSelected(row); };
    _gameList = ui::ListView::create();
    // The cast gives both elements the same ui::ListView* type, so they fit one initializer list.
    for (ui::ListView* list : {static_cast<ui::ListView*>(_onlineList), _gameList}) {
        list->setDirection(ui::ScrollView::Direction::VERTICAL);
        list->setBounceEnabled(true);
        list->setContentSize(Size(520, 360));
        list->setAnchorPoint(Vec2(0.5f, 0.5f));
        list->setPosition(Vec2(920, 300));
        _replayView->addChild(list, 1);
    }
    _onlineList->setName("GameManualList");
    _onlineList->setScrollBarEnabled(false);
    _gameList->setName("LocalManualList");

    // The back button is shown only in the classic game view.
    ui::Button* back = makeButton(kBack, "std_btn_4x.png", "返  回");
    back->setScale(0.85f);
    back->setPosition(Vec2(920, 70));
    _replayView->addChild(back, 2);
}

void ManualPanel::buildRecordBar()
{
    const struct {
        int id;
        const char* title;
        float x;
    } buttons[] = {{kMyRecords, "我的棋谱", 750}, {kShare, "棋社分享", 920}, {kSave, "保存棋谱", 1090}};
    for (const auto& b : buttons) {
        ui::Button* button = makeButton(b.id, "std_btn_4x.png", b.title);
        button->setScale(0.85f);
        button->setPosition(Vec2(b.x, 70));
        _recordBar->addChild(button, 1);
    }
    // Drawn at z 0 under the bar's buttons. Its visibility is set only through
    // refreshEmptyListPicture.
    _emptyListPicture = createFrameSprite("manual_search.png");
    _emptyListPicture->setOpacity(180);
    _emptyListPicture->setPosition(Vec2(920, 300));
    _recordBar->addChild(_emptyListPicture, 0);
    Label* caption = createWidgetLabel("棋谱记录", 30);
    caption->enableOutline(Color4B(108, 49, 10, 255), 2);
    caption->enableShadow(Color4B::BLACK, Size(2, -2));
    caption->setPosition(Vec2(80, -40));
    _emptyListPicture->addChild(caption);
}

void ManualPanel::buildClassicView()
{
    ui::Scale9Sprite* left = panelBackground("scale9_bg1.png", Size(360, 600));
    left->setAnchorPoint(Vec2::ZERO);
    left->setPosition(Vec2(100, 40));
    _classicView->addChild(left, 0);
    ui::Scale9Sprite* right = panelBackground("scale9_panel_bg3.png", Size(640, 400));
    right->setAnchorPoint(Vec2(0.5f, 0));
    right->setPosition(Vec2(860, 50));
    _classicView->addChild(right, 0);
    Sprite* split = createFrameSprite("panel_split.png");
    split->setAnchorPoint(Vec2::ZERO);
    split->setPosition(Vec2(500, 27));
    _classicView->addChild(split, 1);
    // The backgrounds and split line go in first, so the content built next draws over them.
    buildClassicContent();
}

// Showing always returns to the own-records view. Hiding clears the game, board, selection and
// info label, but only after the build, since before it none of these widgets exist. The online
// rows and _infoText are kept when hiding.
void ManualPanel::show(bool visible)
{
    DelayInitLayer::show(visible);
    if (visible) {
        showOwnRecords();
    } else if (isBuilt()) {
        clearGameAndBoard();
        _selectedRecord = 0;
        _info->setString("");
    }
}

// The current tab's button is disabled and the other enabled. Analysis mode is turned off and the
// empty-list picture follows the current row count.
void ManualPanel::showOwnRecords()
{
    _viewState = ManualViewState::OwnRecords;
    _replayView->setVisible(true);
    _recordBar->setVisible(true);
    _classicView->setVisible(false);
    _onlineList->setVisible(true);
    _gameList->setVisible(false);
    _buttons[kBack]->setVisible(false);
    setWidgetEnabled(_buttons[kGameTab], false);
    setWidgetEnabled(_buttons[kClassicTab], true);
    _title->setString(toUtf8String(kGameTitle));
    setAnalyseMode(false);
    refreshEmptyListPicture();
}

// The lists' own visibility is left alone, because the replay view that holds them is hidden.
void ManualPanel::showClassicSets()
{
    _viewState = ManualViewState::ClassicSets;
    _replayView->setVisible(false);
    _recordBar->setVisible(false);
    _classicView->setVisible(true);
    setWidgetEnabled(_buttons[kGameTab], true);
    setWidgetEnabled(_buttons[kClassicTab], false);
    _title->setString(toUtf8String(kClassicTitle));
    showMatchSets(_matchType);
}

// Clearing the selection makes a classic game fail the save and share checks. The tabs and title
// are not touched here.
void ManualPanel::showClassicGame()
{
    if (!isBuilt()) return;
    _viewState = ManualViewState::ClassicGame;
    _replayView->setVisible(true);
    _recordBar->setVisible(false);
    _classicView->setVisible(false);
    _onlineList->setVisible(false);
    _gameList->setVisible(true);
    _buttons[kBack]->setVisible(true);
    _selectedRecord = 0;
}

bool ManualPanel::onManualMessage(uint16_t sub, const uint8_t* data, uint16_t size)
{
    using namespace ManualRecords;
    switch (sub) {
    case kSubUserList: return onRecordList(data, size);
    case kSubQueryResult: return onQueryResult(data, size);
    case kSubRecord: return onRecord(data, size);
    case kSubFailure: return onFailure(data, size);
    default: return true; // 102, 105 and the rest carry nothing for us
    }
}

// The reply is a packed array of tagManualListItem. A size of 3 rows is accepted as three items,
// while 3 rows plus one byte is refused. An empty reply is accepted and changes nothing.
bool ManualPanel::onRecordList(const uint8_t* data, uint16_t size)
{
    constexpr size_t kRow = sizeof(tagManualListItem);
    if (size % kRow != 0) return false;
    const size_t count = size / kRow;
    if (count == 0) return true;
    // Builds and shows the panel before the lock, because _onlineList exists only after the build.
    if (!isVisible() || !isBuilt()) show(true);
    std::lock_guard<std::mutex> lock(_onlineList->getListMutex());
    for (size_t i = 0; i < count; ++i) {
        tagManualListItem item;
        // Each row is copied into a local item before addItem, which makes its own copy.
        std::memcpy(&item, data + i * kRow, kRow);
        _onlineList->addItem(item);
    }
    refreshEmptyListPicture();
    return true;
}

// The reply must be exactly one tagManualQueryResult. When nothing was found, only the toast
// appears: no charge and no panel change.
bool ManualPanel::onQueryResult(const uint8_t* data, uint16_t size)
{
    if (size != sizeof(tagManualQueryResult)) return false;
    tagManualQueryResult result;
    std::memcpy(&result, data, sizeof result);
    if (result.found == 0) {
        toast(u"没有查询到棋谱记录哦！");
        return true;
    }
    if (result.charge != 0) {
        if (CGlobalUserInfo::instance) {
            uint32_t& silver = CGlobalUserInfo::instance->user().silver;
            // A charge above the purse empties it rather than wrapping round.
            silver = result.charge > silver ? 0 : silver - result.charge;
            if (IPlazaRequester* plaza = getRequester())
                if (tagUserData* own = plaza->roomOwnUserData()) own->silver = silver;
        }
        if (_awardPanel) {
            _awardPanel->showAward(AwardPanel::kNotice, 0);
            // The award notice shows the charge as a negative silver item.
            _awardPanel->addAwardItem(ItemManager::kSilver, -static_cast<int32_t>(result.charge), 0);
            _awardPanel->show(true);
        }
    }
    // Only shows the panel; the rows themselves arrive with the separate list message.
    show(true);
    return true;
}

bool ManualPanel::onRecord(const uint8_t* data, uint16_t size)
{
    // The reply must hold at least a whole tagManualRecord; any bytes after it are ignored. The
    // text fields are read with their length in char16_t units.
    if (size < sizeof(tagManualRecord)) return false;
    const std::u16string moveText =
        boundedText(data + offsetof(tagManualRecord, moves), sizeof(tagManualRecord::moves) / sizeof(char16_t));
    CGameLogic::MoveList moves;
    // A text that does not replay whole leaves the board with its game.
    if (!ManualRecords::parseMoveText(moveText, moves)) return false;
    const std::u16string info =
        boundedText(data + offsetof(tagManualRecord, info), sizeof(tagManualRecord::info) / sizeof(char16_t));

    // The build must come first, because clearGameAndBoard uses _board.
    if (!isBuilt()) show(true);
    clearGameAndBoard();
    setAnalyseMode(false);
    replayMoves(moves);

    CGameLogic::MarkList gameMarks;
    ChessBoardModel::AlterationList boardMarks;
    for (const tagAlterationInfo& mark : ManualRecords::parseAlterations(info)) {
        gameMarks.Add(mark);
        boardMarks.Add(mark);
    }
    // The parsed marks are applied only when the info text contains this marker; otherwise they
    // are dropped.
    if (info.find(u"5A=") != std::u16string::npos) {
        _game.SetAlterations(gameMarks);
        _board->setAlterations(boardMarks);
        // The board takes new marks only with a redraw.
        _board->redraw();
    }
    _infoText = toUtf8String(info);
    _info->setString(_infoText);
    // Brings the own-records view to the front without clearing the board that was just filled.
    show(true);
    return true;
}

bool ManualPanel::onFailure(const uint8_t* data, uint16_t size)
{
    if (size < 4) return false;
    // The text starts after 4 bytes, and the remaining bytes are halved into characters: a size of
    // 24 gives up to 10 characters. A size of exactly 4 gives empty text and the default message.
    std::u16string text = boundedText(data + 4, (size - 4) / sizeof(char16_t));
    if (text.empty()) text = u"操作失败!";
    queuePopup(PopupMessage::create(u"消息", text, 1, 30));
    return true;
}

void ManualPanel::clearOnlineList()
{
    if (!_onlineList) return;
    {
        std::lock_guard<std::mutex> lock(_onlineList->getListMutex());
        _onlineList->clear();
    }
    refreshEmptyListPicture();
}

void ManualPanel::refreshEmptyListPicture()
{
    // Follows every change of the list, so the picture never covers rows
    // that arrived after the view was set up.
    if (_emptyListPicture && _onlineList) _emptyListPicture->setVisible(_onlineList->getItemCount() == 0);
}

void ManualPanel::queryUserManuals(uint32_t userId)
{
    // Showing and then hiding builds the widgets without leaving the panel on screen.
    if (!isBuilt()) {
        show(true);
        show(false);
    }
    const tagGlobalUserData* user = CGlobalUserInfo::instance ? &CGlobalUserInfo::instance->user() : nullptr;
    if (!user) return;
    using ManualRecords::QueryStep;
    // The decision uses the user's own id, the target id, the member level and the silver.
    const QueryStep step =
        ManualRecords::decideQuery(user->userId, userId, user->memberLevel, static_cast<int32_t>(user->silver));
    switch (step) {
    // SendNow sends the request directly, with no question.
    case QueryStep::SendNow: requestOtherUserManuals(userId); return;
    case QueryStep::SilverShort:
        queuePopup(PopupMessage::create(u"消息", ManualRecords::questionText(step), 1, 30));
        return;
    case QueryStep::AskFree:
    case QueryStep::AskPaid: {
        PopupMessage* box = PopupMessage::create(u"棋谱查询", ManualRecords::questionText(step), 2, 30);
        if (!box) return;
        // Only a yes sends the request; any other answer does nothing.
        box->setCallback([this, userId](int result) {
            if (result == PopupLayer::kResultYes) requestOtherUserManuals(userId);
        });
        queuePopup(box);
        return;
    }
    }
}

void ManualPanel::requestOtherUserManuals(uint32_t userId)
{
    if (!CGlobalUserInfo::instance) return;
    const tagGlobalUserData& user = CGlobalUserInfo::instance->user();
    // The list is emptied first, so the reply's rows replace the old ones instead of adding to
    // them.
    clearOnlineList();
    // The query carries the asking user's id and member level, then the target id.
    tagManualQuery query{user.userId, user.memberLevel, userId};
    sendRequest(ManualRecords::kMain, ManualRecords::kSubUserList, &query, sizeof query);
}

void ManualPanel::queryMatchManuals(uint32_t matchId)
{
    if (!isBuilt()) show(true);
    // resetView empties the online list, so the reply fills a clean list.
    resetView();
    sendRequest(ManualRecords::kMain, ManualRecords::kSubMatchList, &matchId, sizeof matchId);
}

void ManualPanel::queryMatchRoundManuals(uint32_t matchId, uint32_t key)
{
    if (!isBuilt()) show(true);
    resetView();
    // The pair holds the match id and the round key.
    tagManualPair pair{matchId, key};
    sendRequest(ManualRecords::kMain, ManualRecords::kSubMatchRoundList, &pair, sizeof pair);
}

void ManualPanel::querySocietyManuals(uint32_t recordId)
{
    // A zero id sends nothing.
    if (recordId == 0) return;
    if (!isBuilt()) {
        show(true);
        show(false);
    }
    // The link carries no key, and the record stays unselected: it cannot be saved or shared.
    _selectedRecord = 0;
    tagManualPair pair{recordId, 0};
    sendRequest(ManualRecords::kMain, ManualRecords::kSubRecord, &pair, sizeof pair);
}

void ManualPanel::onRecordSelected(int row)
{
    // getItem gives null for a row outside 0 .. count - 1, so such a row is ignored.
    const tagManualListItem* item = _onlineList ? _onlineList->getItem(row) : nullptr;
    if (!item) return;
    tagManualPair pair{item->recordId, item->recordKey};
    // The selection is recorded when the request is sent, before the record arrives.
    _selectedRecord = pair.first;
    sendRequest(ManualRecords::kMain, ManualRecords::kSubRecord, &pair, sizeof pair);
}

// Turns trial mode off and the click mask to 0, but leaves the analyse button and _replay's mode
// alone. Callers follow with setAnalyseMode(false) where that matters.
void ManualPanel::clearGameAndBoard()
{
    _game.Reset();
    _board->clear();
    _board->setTrialMode(false);
    _board->setClickMask(0);
    _replay.setStep(0);
}

void ManualPanel::resetView()
{
    // The plaza calls this on every entry; the widgets exist only after the first show.
    if (!isBuilt()) return;
    // Unlike hiding, this also empties the online list and _infoText.
    clearGameAndBoard();
    clearOnlineList();
    _selectedRecord = 0;
    _infoText.clear();
    _info->setString("");
}

// Redraws only when the stored value differs from the board's. With no stored value, the numbers
// show.
void ManualPanel::applyHideStoneIndex()
{
    if (!_board) return;
    const bool showNumbers = !UserDefault::getInstance()->getBoolForKey(kHideStoneIndexKey, false);
    if (showNumbers != _board->showNumbers) {
        _board->showNumbers = showNumbers;
        _board->redraw();
    }
}

void ManualPanel::setAnalyseMode(bool on)
{
    // Before the build there is no button or board to change.
    if (!isBuilt()) return;
    // The button changes its picture with the mode; it is made anew in place.
    ui::Button* old = _buttons[kAnalyse];
    const Vec2 position = old->getPosition();
    old->removeFromParent();
    // makeButton replaces _buttons[kAnalyse] with the new button, which then takes the old
    // button's position.
    ui::Button* button = makeButton(kAnalyse, on ? "view_view.png" : "view_analyse.png");
    button->setAnchorPoint(Vec2::ZERO);
    button->setPosition(position);
    _replayView->addChild(button, 2);

    _replay.setAnalysing(on);
    _board->setTrialMode(on);
    _board->setClickMask(on ? 1 : 0);
    // While analysing, every step button except "previous" is greyed out.
    for (int id : kSteppingButtons) setWidgetEnabled(_buttons[id], !on);
}

// Reset, turn analysis off, then replay. _selectedRecord is set last because resetView zeroes it.
void ManualPanel::loadGame(const CGameLogic::MoveList& moves, uint32_t recordId)
{
    if (!isBuilt()) show(true);
    resetView();
    setAnalyseMode(false);
    replayMoves(moves);
    _selectedRecord = recordId;
}

// Walks the move list in order, and shown ends as the latest move number. A pass sets shown to the
// number Pass returns. A letter colour is written as a mark with number 255 and does not change
// shown or the last move. A stone that PlaceStone numbers 0 is skipped. Off-board letters and
// stones are skipped. For example, stones numbered 1, 2 and 3 leave step 3 with all three shown.
void ManualPanel::replayMoves(const CGameLogic::MoveList& moves)
{
    ChessBoardModel& model = _board->model();
    uint8_t shown = 0;
    for (int i = 0; i < moves.GetSize(); ++i) {
        const tagStoneInfo& move = *moves.GetAt(i);
        if (move.colour == kPassBlack || move.colour == kPassWhite) {
            shown = static_cast<uint8_t>(_game.Pass(move.colour == kPassBlack));
        } else if (move.colour >= kLetterFirst && move.colour <= kLetterLast) {
            if (!onBoard(move.x, move.y)) continue;
            _game.SetStone(move.x, move.y, move.colour);
            model.cells[boardIndex(move.x, move.y)] = {move.colour, 255};
        } else if (onBoard(move.x, move.y)) {
            const uint16_t number = _game.PlaceStone(move.x, move.y, move.colour);
            if (number == 0) continue;
            model.cells[boardIndex(move.x, move.y)] = {move.colour, static_cast<uint8_t>(number)};
            model.lastMoveX = move.x;
            model.lastMoveY = move.y;
            shown = static_cast<uint8_t>(number);
        }
    }
    _replay.setStep(shown);
    _board->setMoveCount(shown);
}

void ManualPanel::onButton(int id)
{
    // The sound plays for every id, including unknown ones.
    playSoundEffect(kRecordButtonSound);
    switch (id) {
    case kClose: show(false); break;
    case kGameTab:
        resetView();
        showOwnRecords();
        break;
    case kClassicTab:
        resetView();
        setAnalyseMode(false);
        showClassicSets();
        break;
    case kBack:
        // Unlike showClassicSets, this does not call showMatchSets, so the set list stays as it
        // was and the tabs and title are unchanged.
        _viewState = ManualViewState::ClassicSets;
        _replayView->setVisible(false);
        _recordBar->setVisible(false);
        _classicView->setVisible(true);
        resetView();
        setAnalyseMode(false);
        break;
    case kMyRecords:
        resetView();
        setAnalyseMode(false);
        // Own records are requested directly with the user's own id, with no question asked.
        if (CGlobalUserInfo::instance) requestOtherUserManuals(CGlobalUserInfo::instance->user().userId);
        break;
    case kShare: shareRecord(); break;
    case kSave: saveRecord(); break;
    case kFirst: step(ReplayButton::First); break;
    case kBackFive: step(ReplayButton::BackFive); break;
    case kPrevious: step(ReplayButton::Previous); break;
    case kNext: step(ReplayButton::Next); break;
    case kForwardFive: step(ReplayButton::ForwardFive); break;
    case kLast: step(ReplayButton::Last); break;
    case kStoneNumbers: toggleStoneNumbers(); break;
    case kAnalyse: setAnalyseMode(!_replay.analysing()); break;
    default: break;
    }
}

void ManualPanel::step(ReplayButton button)
{
    // The total is the sum of black and white stones in _game. _replay decides the new step, and
    // this method only applies it.
    const uint16_t total = static_cast<uint16_t>(_game.GetBlackCount() + _game.GetWhiteCount());
    const ManualReplay::Outcome out = _replay.press(button, total);
    // When _replay does not act, nothing changes and no sound plays.
    if (!out.acts) return;
    if (out.trialBack)
        _board->trialBackOne();
    else
        _board->setMoveCount(out.step);
    playSoundEffect(out.sound);
}

void ManualPanel::toggleStoneNumbers()
{
    UserDefault* defaults = UserDefault::getInstance();
    const bool hidden = defaults->getBoolForKey(kHideStoneIndexKey, false);
    // The new value goes to UserDefault, so later builds and applyHideStoneIndex read it.
    defaults->setBoolForKey(kHideStoneIndexKey, !hidden);
    // Numbers show exactly when the new value is false.
    _board->setShowNumbers(hidden);
}

void ManualPanel::shareRecord()
{
    // Without user info, the society id is 0.
    const uint32_t societyId = CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().societyId : 0;
    switch (ManualReplay::checkShare(societyId, _selectedRecord)) {
    case ShareCheck::NoSociety: toast(u"您尚未加入棋社"); break;
    case ShareCheck::NoSelection: toast(u"请先选择要分享的棋谱！"); break;
    case ShareCheck::Share:
        if (IPlazaRequester* plaza = getRequester()) plaza->shareGameRecord(_selectedRecord);
        break;
    }
}

void ManualPanel::saveRecord()
{
    // A selection that fails canSave, such as the zero after a link or classic load, does nothing.
    if (!ManualReplay::canSave(_selectedRecord)) return;
    if (!_chooser) {
        // A chooser handed in through setSaveFileChooser comes first. Otherwise one is made once
        // and kept in _ownChooser.
        if (!_ownChooser) _ownChooser = makeSaveFileChooser(this);
        _chooser = _ownChooser.get();
    }
    saveGameRecord(this, _game.GetMoveList(), *_chooser, _lastSaveName);
}

void ManualPanel::toast(const char16_t* text)
{
    // Every toast on this panel lasts kToastSeconds.
    showToastOnPanel(text, kToastSeconds);
}
