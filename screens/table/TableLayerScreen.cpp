// The table screen: background, the command strip, the left column with the
// player plates, the chat and its input row, the record and commentary bars,
// the board, the four slide-in panels and the rule options popup; then the
// panels' sliding, the wheel, the user list's paging and the controls by role.

#include "screens/table/TableLayer.h"

#include "common/DesignSpace.h"
#include "common/ITableRoom.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/actions/MoveTo.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerMouse.h"
#include "engine/base/EventMouse.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"
#include "engine/ui/UIEditBox.h"
#include "engine/ui/UISlider.h"
#include "game/board/ChessBoard.h"
#include "screens/table/ITableVoice.h"
#include "screens/table/RuleOptionPanel.h"
#include "screens/table/TablePanels.h"
#include "widgets/AboveLayer.h"
#include "widgets/CRichEditMessage.h"
#include "widgets/UserListControl.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetParts.h"

#include <chrono>
#include <new>
#include <utility>

using namespace cocos2d;
using namespace cocos2d::ui;
using tablescreen::TablePanel;

namespace {

// Slide time for the panel that opens, and for every panel when all close.
constexpr float kTableSlideSeconds = 0.3f;
// When one panel opens, the others leave in this time instead of sliding.
constexpr float kTableSnapSeconds = 0.01f;
// Height of each slide-in panel and of its background.
constexpr float kTablePanelHeight = 720;
// Milliseconds given to quitVoiceRoom when the window exits.
constexpr uint32_t kVoiceQuitTimeoutMs = 5000;
constexpr uint16_t kScreenButtonSound = 8;
// Brown used for the title outlines, the chat input text and the send and channel titles.
const Color3B kTableBrown(108, 49, 10);
const Color3B kTablePanelTitle(118, 74, 44);

// A panel's width and its x position while hidden; placePanels reads only hiddenX.
struct TableSlot {
    float width;
    float hiddenX;
};
// Indexed by TablePanel (None unused).
constexpr TableSlot kTableSlots[] = {{0, 0}, {440, -500}, {640, -700}, {600, -660}, {440, -500}};

// zoom goes to setZoomScale, which cocos2d adds to the scale while the button is pressed. A zoom
// of -0.1 shrinks the button a little, and 0 keeps it still.
Button* tableFrameButton(const char* frame, float zoom)
{
    auto* button = Button::create(getFrameName(frame), "", "", Widget::TextureResType::PLIST);
    button->setZoomScale(zoom);
    return button;
}

void tableTitleFont(Button* button, const char* text, float size)
{
    // Without the font file, the title keeps the button's existing font.
    if (FileUtils::getInstance()->isFileExist(kWidgetFont)) button->setTitleFontName(kWidgetFont);
    button->setTitleFontSize(size);
    button->setTitleText(text);
}

Scale9Sprite* tableNinePatch(const char* frame, float w, float h)
{
    Scale9Sprite* sprite = createFrameScale9(frame);
    sprite->setContentSize(Size(w, h));
    return sprite;
}

Label* tablePanelLabel(const char* text, float size)
{
    Label* label = createWidgetLabel(text, size);
    label->setTextColor(Color4B(kTablePanelTitle, 255));
    return label;
}

// A command button on "std_btn_2x.png" (or 4x): the title with a shadow and an outline.
Button* tableCommandButton(const char* frame, const char* title, const Vec2& at)
{
    // The button shrinks on press like the strip buttons, and its titles are 30 points.
    Button* button = tableFrameButton(frame, -0.1f);
    tableTitleFont(button, title, 30);
    if (Label* label = button->getTitleRenderer()) {
        label->enableShadow(Color4B::BLACK, Size(2, -2));
        label->enableOutline(Color4B(kTableBrown, 255), 2);
    }
    button->setPosition(at);
    return button;
}

// A "num.fnt" number; the widget font where the bitmap font is missing.
Label* tableNumberLabel()
{
    // When "num.fnt" cannot be loaded, a 24-point widget label is used instead.
    if (Label* label = Label::createWithBMFont("num.fnt", "")) return label;
    return createWidgetLabel("", 24);
}

int64_t tableSecondsNow()
{
    using namespace std::chrono;
    // Steady-clock seconds, so only differences matter; they feed the user list's load gate.
    return duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// ---- Entering and leaving ----

void TableLayer::onEnter()
{
    Layer::onEnter();
    // The tick runs every second while the layer is on screen. onExit unschedules it, so each
    // re-entry schedules it again.
    schedule(CC_SCHEDULE_SELECTOR(TableLayer::onTick), 1.0f);
    // The room adds a window once; should it come back, its nodes and its
    // user list are already there.
    if (_built) return;
    _built = true;
    buildScreen();
}

void TableLayer::onExit()
{
    // Queued popups are withdrawn before the layer itself exits. Unused textures are purged after
    // that, and then any voice room of this table is left.
    unschedule(CC_SCHEDULE_SELECTOR(TableLayer::onTick));
    withdrawQueuedPopups();
    Layer::onExit();
    Director::getInstance()->getTextureCache()->removeUnusedTextures();
    leaveVoiceRoomOfThisTable();
}

void TableLayer::leaveVoiceRoomOfThisTable()
{
    ITableRoom* room = _model->room();
    uint16_t serverId = 0, tableId = 0;
    // Quits only when the joined room is this table's room. With an unknown server or table
    // (kNone) the room is kept.
    if (!_voice || !room || !_voice->joinedVoiceRoom(serverId, tableId)) return;
    const uint16_t ownServer = room->gameServer().serverId, ownTable = _model->getTableId();
    if (ownServer == TableModel::kNone || ownTable == TableModel::kNone) return;
    if (serverId == ownServer && tableId == ownTable) _voice->quitVoiceRoom(kVoiceQuitTimeoutMs);
}

void TableLayer::onTick(float dt)
{
    // Counts seconds on screen, because the schedule runs once a second.
    ++_ticks;
    _model->onTick(dt);
}

bool TableLayer::onTouchBegan(Touch* touch, Event*)
{
    // claimsTouch decides from visibility, the touch's x and uiScale whether this layer takes the
    // touch.
    return tablescreen::claimsTouch(isVisible(), touch->getLocation().x, uiScale);
}

// ---- Building ----

void TableLayer::buildScreen()
{
    // This must come first, because every builder below reads _layout.
    _layout = tablescreen::TableLayout::forHeight(float(designHeight));
    buildBackground();
    buildCommandStrip();
    buildBoard();
    buildChat();
    _recordBars.buildBars();
    buildPlayPanel();
    buildBetPanel();
    buildUserPanel();
    buildVoicePanel();
    buildTableTalk();
    // The rule options popup starts hidden, at z 90 above the panels at z 4.
    _ruleOptions = RuleOptionPanel::create();
    _ruleOptions->setContentSize(Size(880, 720));
    _ruleOptions->setPosition(Vec2(400, _layout.margin));
    _ruleOptions->setVisible(false);
    addChild(_ruleOptions, 90);

    // Wheel events reach onScrollWheel only while this node is in the scene graph.
    auto* mouse = EventListenerMouse::create();
    mouse->onMouseScroll = [this](EventMouse* event) { onScrollWheel(event->getScrollY()); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(mouse, this);

    // Until the role is known the window shows the onlooker's controls.
    _controlsView.resetCommandButtons(true);
}

void TableLayer::buildBackground()
{
    // The background and the plates are laid out from the layout height h.
    const float h = _layout.height;
    Scale9Sprite* back = tableNinePatch("scale9_panel_bg3.png", kDesignWidth, h);
    back->setAnchorPoint(Vec2::ZERO);
    addChild(back, 0);
    Sprite* pattern = createFrameSprite("panel_bg2.png");
    pattern->setAnchorPoint(Vec2::ZERO);
    pattern->setOpacity(180);
    // The pattern is scaled 4 across. Vertically it is scaled 4 * h / 720, so 4 at a height of 720
    // and about 4.44 at a height of 800.
    pattern->setScale(4, 4 * h / 720);
    addChild(pattern, 0);

    Scale9Sprite* column = tableNinePatch("scale9_panel_bg2.png", 466, h - 10);
    column->setAnchorPoint(Vec2::ZERO);
    column->setPosition(Vec2(100, 5));
    addChild(column, 0);
    // Two player plates hang from h - 20, 125 apart: at h = 720 their tops are at 700 and 575.
    for (int i = 0; i < 2; ++i) {
        Scale9Sprite* plate = tableNinePatch("scale9_button_deep.png", 434, 125);
        plate->setAnchorPoint(Vec2(0, 1));
        plate->setPosition(Vec2(116, h - 20 - 125 * i));
        addChild(plate, 1);
        _plates[size_t(i)] = plate;
    }
    // The chat frame is h - 410 high and hangs from h - 275, so it ends 135 above the bottom.
    Scale9Sprite* chatFrame = tableNinePatch("scale9_bg3.png", 430, h - 410);
    chatFrame->setAnchorPoint(Vec2(0, 1));
    chatFrame->setPosition(Vec2(118, h - 275));
    addChild(chatFrame, 1);
}

void TableLayer::buildCommandStrip()
{
    // Strip buttons sit at x 10, scaled 0.8, and each click goes through onButton.
    auto strip = [this](const char* frame, float y) {
        Button* button = tableFrameButton(frame, -0.1f);
        button->setAnchorPoint(Vec2::ZERO);
        button->setScale(0.8f);
        button->setPosition(Vec2(10, y));
        button->addClickEventListener([this](Ref* sender) { onButton(sender); });
        addChild(button, 1);
        return button;
    };
    // Play and bet share y 245; the bet button starts hidden.
    _playButton = strip("room_play.png", 245);
    _betButton = strip("table_bet.png", 245);
    _betButton->setVisible(false);
    // The notice flag is a child of the bet button. showBetBadge shows it, and opening the bet
    // panel hides it.
    _betFlag = createFrameSprite("button_notice_flag.png");
    _betFlag->setPosition(Vec2(70, 70));
    _betFlag->setVisible(false);
    _betButton->addChild(_betFlag, 1);
    _userButton = strip("room_user.png", 165);
    _voiceButton = strip("table_voice.png", 85);
    // The count badge: the number of people in the table's voice room.
    Scale9Sprite* badge = tableNinePatch("scale9_text_bg1.png", 44, 24);
    // The badge and the count start hidden and are named, so they can be found by name.
    badge->setPosition(Vec2(90, 80));
    badge->setVisible(false);
    badge->setName("VoiceBadge");
    _voiceButton->addChild(badge, 1);
    Label* count = tableNumberLabel();
    count->setColor(Color3B(255, 0, 0));
    count->setScale(0.7f);
    count->setPosition(Vec2(90, 80));
    count->setVisible(false);
    count->setName("VoiceCount");
    _voiceButton->addChild(count, 2);
    _leaveButton = strip("room_exit.png", 5);
    // The staff's two buttons above the strip, where an onlooker sees them
    // too; hidden until the rules show them.
    const char* manage[] = {"编辑棋谱", "管理对局"};
    // The two buttons sit at y 400 and 330. Their enabled and visible state follows _controlsView
    // at build time.
    for (int i = 0; i < 2; ++i) {
        Button* button = tableCommandButton("std_btn_2x.png", manage[i], Vec2(10, 400 - 70 * i));
        button->setAnchorPoint(Vec2::ZERO);
        button->setScale(0.55f);
        button->setEnabled(_controlsView.manageButtonsOn());
        button->setVisible(_controlsView.manageButtonsOn());
        addChild(button, 1);
        _manageButtons[size_t(i)] = button;
    }
}

void TableLayer::buildBoard()
{
    // The window makes its own board, with this window as controller and drawing the game model;
    // setBoardWidget can swap it later.
    _board = ChessBoard::create();
    _board->controller = this;
    _board->model().setCellSource(&_model->gameModel());
    _board->setContentSize(Size(720, 720));
    _board->setBoardScale(1.0f); // 720 x 720, cells of 45
    _board->setAnchorPoint(Vec2::ZERO);
    _board->setPosition(Vec2(tablescreen::kBoardX, _layout.boardY()));
    UserDefault* defaults = UserDefault::getInstance();
    // HideStoneIndex is inverted into showNumbers. setShowNumbers is called only on a change, and
    // then redraw draws once with both settings.
    const bool numbers = !defaults->getBoolForKey("HideStoneIndex", false);
    if (_board->showNumbers != numbers) _board->setShowNumbers(numbers);
    _board->directClick = defaults->getBoolForKey("DirectClickStone", false);
    _board->redraw();
    addChild(_board, 1);
}

void TableLayer::buildChat()
{
    _chat = CRichEditMessage::create();
    // Scale 0.8 with sizes times 1.25 keeps the on-screen size at 422 by chatHeight, since 0.8 *
    // 1.25 = 1.
    _chat->setScale(0.8f);
    _chat->setAnchorPoint(Vec2::ZERO);
    _chat->setContentSize(Size(422 * 1.25f, _layout.chatHeight * 1.25f));
    _chat->setPosition(Vec2(122, 143));
    _chat->setScrollBarEnabled(false);
    _chat->setBackGroundImageScale9Enabled(true);
    _chat->setBackGroundImage(getFrameName("scale9_bg3.png"), Widget::TextureResType::PLIST);
    addChild(_chat, 4);

    _chatToggle = tableFrameButton("button_list.png", -0.1f);
    // The toggle starts flipped, in its collapsed place.
    _chatToggle->setPosition(Vec2(tablescreen::kToggleX, _layout.toggleY(false)));
    _chatToggle->setFlippedY(true);
    _chatToggle->addClickEventListener([this](Ref* sender) { onButton(sender); });
    addChild(_chatToggle, 4);

    // EditBox::create may fail. Then the row has no input, and onEmoticonChosen ignores any
    // choice.
    _chatInput = EditBox::create(Size(205, 48), createFrameScale9("scale9_text_bg1.png"));
    if (_chatInput) {
        _chatInput->setAnchorPoint(Vec2::ZERO);
        _chatInput->setPosition(Vec2(117, 82));
        _chatInput->setInputMode(EditBox::InputMode::SINGLE_LINE);
        _chatInput->setFont(kWidgetFont, 24);
        _chatInput->setFontColor(kTableBrown);
        _chatInput->setPlaceholderFont(kWidgetFont, 24);
        _chatInput->setPlaceholderFontColor(Color3B(128, 128, 128));
        _chatInput->setPlaceHolder("输入聊天");
        // Input is capped at 62 characters.
        _chatInput->setMaxLength(62);
        addChild(_chatInput, 2);
    }
    Button* emoticon = tableFrameButton("chat_expression.png", -0.1f);
    emoticon->setAnchorPoint(Vec2::ZERO);
    emoticon->setPosition(Vec2(330, 82));
    addChild(emoticon, 2);
    _emoticonButton = emoticon;
    emoticon->addClickEventListener([this](Ref* sender) { onButton(sender); });
    Button* send = tableFrameButton("chat_send.png", -0.05f);
    tableTitleFont(send, "发 送", 24);
    send->setTitleColor(kTableBrown);
    send->setAnchorPoint(Vec2(1, 0));
    // Send ends at x 499 because its anchor is on the right. The channel button starts there with
    // a left anchor, so the two sit side by side.
    send->setPosition(Vec2(499, 82));
    send->setName("ChatSend");
    addChild(send, 2);
    _channelButton = tableFrameButton("chat_channel.png", -0.05f);
    tableTitleFont(_channelButton, "公", 24);
    _channelButton->setTitleColor(kTableBrown);
    // Brown on the blue picture does not read without it.
    rimButtonTitle(_channelButton);
    _channelButton->setAnchorPoint(Vec2::ZERO);
    _channelButton->setPosition(Vec2(499, 82));
    _channelButton->addClickEventListener([this](Ref* sender) { onButton(sender); });
    addChild(_channelButton, 2);
}

void TableLayer::setChatExpanded(bool expanded)
{
    // The flag is stored first. The size, the toggle and the player frames change only once the
    // chat exists.
    _chatExpanded = expanded;
    if (!_chat) return;
    const float height = expanded ? _layout.expandedChatHeight : _layout.chatHeight;
    // This uses the same 1.25 factor as buildChat, so the shown height equals the layout height.
    _chat->setContentSize(Size(422 * 1.25f, height * 1.25f));
    _chatToggle->setFlippedY(!expanded);
    _chatToggle->setPositionY(_layout.toggleY(expanded));
    // The player frames hide while the chat is expanded.
    _playersView.setFramesShown(!expanded);
}

AboveLayer* TableLayer::slidePanel(float width, float hiddenX, TablePanel panel, const char* title)
{
    // The bet panel is made as a GameBetPanel so buildBetPanel's cast holds. Each panel starts at
    // its hidden x and registers its hide button under its TablePanel index.
    AboveLayer* layer = panel == TablePanel::Bet ? GameBetPanel::create() : AboveLayer::create();
    layer->setContentSize(Size(width, kTablePanelHeight));
    layer->setPosition(Vec2(hiddenX, _layout.margin));
    Scale9Sprite* back = tableNinePatch("scale9_panel_bg3.png", width, kTablePanelHeight);
    back->setAnchorPoint(Vec2::ZERO);
    layer->addChild(back);
    if (title) {
        Scale9Sprite* plate = createFrameScale9("scale9_text_bg2.png");
        // The insets cut the picture at its centre. For a 40-pixel-wide picture, the stretch strip
        // starts at 19.9 and is 0.2 wide, so both halves keep their shape when drawn at 200 by 50.
        const Size picture = plate->getOriginalSize();
        // The centred 0.005 of the picture stretches.
        plate->setCapInsets(
            Rect(picture.width * 0.4975f, picture.height * 0.4975f, picture.width * 0.005f, picture.height * 0.005f));
        plate->setContentSize(Size(200, 50));
        plate->setPosition(Vec2(220, 660));
        layer->addChild(plate, 1);
        Label* label = tablePanelLabel(title, 30);
        label->setPosition(Vec2(220, 660));
        layer->addChild(label, 2);
    }
    Button* hide = tableFrameButton("panel_hide.png", -0.1f);
    // The hide tab sticks out 10 past the panel's right edge, at mid-height.
    hide->setPosition(Vec2(width + 10, 360));
    hide->addClickEventListener([this, panel](Ref*) {
        playSound(kScreenButtonSound);
        closePanel(panel);
    });
    // On the bet panel the tab is at z 90, above the panel's own content; on the other panels it
    // is at z 1.
    layer->addChild(hide, panel == TablePanel::Bet ? 90 : 1);
    _hideButtons[size_t(panel)] = hide;
    addChild(layer, 4);
    return layer;
}

void TableLayer::buildPlayPanel()
{
    _playPanel = slidePanel(440, -500, TablePanel::Play, "对  弈");
    Scale9Sprite* frame = tableNinePatch("scale9_bg3.png", 340, 420);
    frame->setPosition(Vec2(220, 390));
    _playPanel->addChild(frame, 1);
    struct Place {
        TableButton button;
        const char* title;
        float x, y;
    };
    // Undo and StepBack share one spot. _commands is indexed by TableButton, so each button keeps
    // its own slot.
    const Place places[] = {
        {TableButton::Start, "开始", 140, 550},    {TableButton::Cancel, "取消", 300, 550},
        {TableButton::Draw, "提和", 140, 470},     {TableButton::Resign, "认输", 300, 470},
        {TableButton::Swap, "交换", 140, 390},     {TableButton::Undo, "悔棋", 300, 390},
        {TableButton::StepBack, "回退", 300, 390}, {TableButton::Skip, "略过", 140, 310},
        {TableButton::AddTime, "加时", 300, 310},  {TableButton::Submit, "提交", 140, 230},
    };
    for (const Place& place : places) {
        Button* button = tableCommandButton("std_btn_2x.png", place.title, Vec2(place.x, place.y));
        button->addClickEventListener([this](Ref* sender) { onButton(sender); });
        // Command buttons sit at z 90, above the frame at z 1.
        _playPanel->addChild(button, 90);
        _commands[size_t(place.button)] = button;
    }
    // This order sets the _smallButtons indices that onTableButton checks. The buttons sit at x
    // 85, 175, 265 and 355.
    const char* small[] = {"table_share.png", "table_save.png", "table_lock.png", "plaza_guide.png"};
    for (int i = 0; i < 4; ++i) {
        Button* button = tableFrameButton(small[i], -0.1f);
        button->setScale(0.7f);
        button->setPosition(Vec2(85 + 90 * i, 100));
        button->addClickEventListener([this](Ref* sender) { onButton(sender); });
        _playPanel->addChild(button, 2);
        _smallButtons[size_t(i)] = button;
    }
}

void TableLayer::buildBetPanel()
{
    // slidePanel made a GameBetPanel for Bet, so this cast is to the object's real type.
    _betPanel = static_cast<GameBetPanel*>(slidePanel(640, -700, TablePanel::Bet, nullptr));
    _betPanel->setTable(_betView.betTable());
}

void TableLayer::buildUserPanel()
{
    _userPanel = slidePanel(600, -660, TablePanel::Users, nullptr);
    _userList = UserListControl::create();
    _userList->setContentSize(Size(480, 660));
    _userList->setAnchorPoint(Vec2::ZERO);
    _userList->setPosition(Vec2(30, 30));
    _userList->setBounceEnabled(true);
    _userList->setScrollBarEnabled(false);
    // Scrolling moves the slider, and reaching the bottom asks for more rows, gated by time.
    _userList->ScrollView::addEventListener([this](Ref*, ScrollView::EventType type) {
        if (type == ScrollView::EventType::SCROLLING && _userSlider)
            _userSlider->setPercent(_userList->getScrollPercent());
        if (type == ScrollView::EventType::BOUNCE_BOTTOM) onUserListBottom(tableSecondsNow());
    });
    _userPanel->addChild(_userList, 1);
    _userListView.hookUserListMenu();

    _userSlider = Slider::create(getFrameName("slider_track.png"), getFrameName("slider_ball.png"),
                                 Widget::TextureResType::PLIST);
    _userSlider->loadProgressBarTexture(getFrameName("slider_progress.png"), Widget::TextureResType::PLIST);
    _userSlider->setScale9Enabled(true);
    _userSlider->setContentSize(Size(560, 12));
    // Rotated 90 degrees, the 560-long track stands beside the list.
    _userSlider->setRotation(90);
    _userSlider->setPosition(Vec2(545, 360));
    _userSlider->setPercent(0);
    // Moving the slider jumps the list to the same percent.
    _userSlider->addEventListener([this](Ref*, Slider::EventType type) {
        if (type == Slider::EventType::ON_PERCENTAGE_CHANGED)
            _userList->jumpToPercentVertical(float(_userSlider->getPercent()));
    });
    _userPanel->addChild(_userSlider, 1);

    _toButton = tableFrameButton("to.png", -0.1f);
    _toButton->setScale(0.75f);
    _toButton->setRotation(90);
    _toButton->setPosition(Vec2(545, 55));
    // The to button loads more rows and, when any were added, jumps to the end.
    _toButton->addClickEventListener([this](Ref*) {
        playSound(kScreenButtonSound);
        onUserListEnd();
    });
    _userPanel->addChild(_toButton, 1);
}

void TableLayer::buildVoicePanel()
{
    _voicePanel = slidePanel(440, -500, TablePanel::Voice, "语  音");
    Scale9Sprite* frame = tableNinePatch("scale9_bg3.png", 340, 460);
    frame->setPosition(Vec2(220, 370));
    _voicePanel->addChild(frame, 1);
    Button* join = tableCommandButton("std_btn_4x.png", "加入语音", Vec2(220, 80));
    // The join button is named, so it can be found by name.
    join->setName("VoiceJoin");
    join->addClickEventListener([this](Ref* sender) { onButton(sender); });
    _voicePanel->addChild(join, 90);
    // Their texts follow the table's mode (the table chat fills them).
    const float labelYs[] = {560, 400, 240};
    for (const float& y : labelYs) {
        Label* label = tablePanelLabel("", 30);
        // &y - labelYs is the element's index, giving VoiceRole0 to VoiceRole2; the loop takes y
        // by reference for that.
        label->setName("VoiceRole" + std::to_string(&y - labelYs));
        label->setPosition(Vec2(220, y));
        _voicePanel->addChild(label, 2);
    }
    Label* listeners = tableNumberLabel();
    listeners->setPosition(Vec2(220, 200));
    listeners->setVisible(false);
    listeners->setName("VoiceListeners");
    _voicePanel->addChild(listeners, 2);
    // Two rows of four seats. Row 0 at y 500 holds avatars 0 to 3, and row 1 at y 340 holds 4 to
    // 7, which onVoiceSeatButton reaches as 4 + guest.
    for (int row = 0; row < 2; ++row) {
        const float y = row == 0 ? 500 : 340;
        for (int i = 0; i < 4; ++i) {
            const float x = 100 + 80 * i;
            Sprite* avatar = createFrameSprite("avatar_none.png");
            avatar->setScale(0.6f);
            avatar->setPosition(Vec2(x, y));
            avatar->setName("VoiceAvatar" + std::to_string(row * 4 + i));
            _voicePanel->addChild(avatar, 2);
            Button* seat = tableFrameButton("avatar_frame.png", 0);
            seat->setScale(0.6f);
            seat->setPosition(Vec2(x, y));
            // Only the bottom row takes touches, and each seat passes its column, 0 to 3.
            seat->setTouchEnabled(row == 1);
            if (row == 1) seat->addClickEventListener([this, i](Ref*) { onVoiceSeatButton(i); });
            _voicePanel->addChild(seat, 3);
            Sprite* speaking = createFrameSprite("chat_voice.png");
            speaking->setScale(0.5f);
            speaking->setPosition(Vec2(x + 18, y - 14));
            speaking->setVisible(false);
            speaking->setName("VoiceSpeaking" + std::to_string(row * 4 + i));
            _voicePanel->addChild(speaking, 4);
            // Only the bottom row gets captions, placed at y 296 under the seats.
            if (row == 1) {
                Label* caption = tablePanelLabel("", 16);
                caption->setPosition(Vec2(x, 296));
                caption->setName("VoiceCaption" + std::to_string(i));
                _voicePanel->addChild(caption, 2);
            }
        }
    }
}

// ---- Slide-in panels ----

Node* TableLayer::panelHideButton(TablePanel panel) const
{
    // The modulo keeps any panel value inside the array.
    return _hideButtons[size_t(panel) % _hideButtons.size()];
}

void TableLayer::placePanels(TablePanel open, float seconds)
{
    // Index p matches TablePanel and kTableSlots: 1 play, 2 bet, 3 users, 4 voice. Panels not
    // built yet are skipped.
    AboveLayer* layers[] = {nullptr, _playPanel, _betPanel, _userPanel, _voicePanel};
    for (int p = 1; p <= 4; ++p) {
        AboveLayer* layer = layers[p];
        if (!layer) continue;
        // Stopping running moves lets a new slide replace one in progress.
        layer->stopAllActions();
        const bool isOpen = int(open) == p;
        const Vec2 to(isOpen ? 0 : kTableSlots[p].hiddenX, _layout.margin);
        // A time of 0 or less jumps. Otherwise the opened panel slides, or every panel when open
        // is None, and the rest snap away. For example, opening Bet slides it from -700 to 0 in
        // 0.3 s while Play moves to -500 in 0.01 s.
        if (seconds <= 0)
            layer->setPosition(to);
        else
            layer->runAction(MoveTo::create(isOpen || open == TablePanel::None ? seconds : kTableSnapSeconds, to));
    }
}

bool TableLayer::openPanel(TablePanel panel)
{
    // Does nothing before the build, or when _panels.show refuses the change.
    if (!_built || !_panels.show(panel)) return false;
    placePanels(panel, kTableSlideSeconds);
    if (panel == TablePanel::Bet) {
        // Opening the bet panel refreshes it and clears the notice flag.
        _betPanel->refreshOnOpen();
        _betFlag->setVisible(false);
    }
    // The room's table tabs stay hidden while a panel is open; closePanel shows them again.
    if (ITableRoom* room = _model->room()) room->setTableTabsShown(false);
    return true;
}

bool TableLayer::closePanel(TablePanel panel)
{
    if (!_built || !_panels.hide(panel)) return false;
    placePanels(TablePanel::None, kTableSlideSeconds);
    if (ITableRoom* room = _model->room()) room->setTableTabsShown(true);
    return true;
}

void TableLayer::hideSlidePanels()
{
    // The state resets even before the build; after it, the panels jump out of sight with no
    // slide.
    _panels.reset();
    if (_built) placePanels(TablePanel::None, 0);
}

// ---- Wheel and user list ----

void TableLayer::onScrollWheel(float value)
{
    if (!_built || !isVisible()) return;
    // wheelStep turns the wheel value into a step, and a step of 0 is ignored.
    const int step = tablescreen::wheelStep(value);
    if (step == 0) return;
    if (_panels.open() == TablePanel::Users) {
        // In the users panel a forward step may build more rows. userListPercent uses the row
        // counts from before and after to keep the view's place.
        const int before = _userList->builtRowCount;
        const int built = step > 0 ? _userList->loadMoreRows() : 0;
        setUserListPercent(tablescreen::userListPercent(step, before, built, _userSlider->getPercent()));
        return;
    }
    const int percent =
        tablescreen::chatPercent(step, _chat->getInnerContainerPosition().y, _chat->getInnerContainerSize().height);
    if (percent >= 0) _chat->jumpToPercentVertical(float(percent));
}

void TableLayer::setUserListPercent(int percent)
{
    // Passing the slider lets the call move both the list and the slider.
    _userList->scrollToPercent(percent, _userSlider);
}

void TableLayer::onUserListBottom(int64_t nowSeconds)
{
    // UserListLoadGate::tryLoad, given the current seconds, can turn a bounce away. A bounce that
    // builds no rows leaves the view where it is.
    if (!_userList || !tablescreen::UserListLoadGate::tryLoad(nowSeconds)) return;
    const int before = _userList->builtRowCount;
    const int built = _userList->loadMoreRows();
    if (built > 0) setUserListPercent(tablescreen::userListPercent(1, before, built, _userSlider->getPercent()));
}

void TableLayer::onUserListEnd()
{
    // Jumps to the end only when rows were added.
    if (_userList && _userList->loadMoreRows() > 0) setUserListPercent(100);
}

void TableLayer::refreshUserRelation(uint32_t userId)
{
    if (_userList) _userList->updateRelationship(userId);
}

// ---- Controls by role ----

void TableLayer::onButton(Ref* sender)
{
    // What the buttons do belongs to the game features; the strip opens
    // its panels. Each sounds first, as every button of the window does.
    if (onTableButton(sender)) return;
    // The order matters: table buttons first, then request buttons, then the strip. The Swap and
    // Submit commands are taken by neither handler above and go to the opening flow.
    if (onRequestButton(sender)) return;
    const bool strip = sender == _playButton || sender == _betButton || sender == _userButton ||
        sender == _voiceButton || sender == _commands[size_t(TableButton::Swap)] ||
        sender == _commands[size_t(TableButton::Submit)];
    if (!strip) return;
    playSound(kScreenButtonSound);
    if (sender == _playButton) openPanel(TablePanel::Play);
    if (sender == _betButton) openPanel(TablePanel::Bet);
    if (sender == _userButton) openPanel(TablePanel::Users);
    if (sender == _voiceButton) openPanel(TablePanel::Voice);
    if (sender == _commands[size_t(TableButton::Swap)]) _model->openingFlow().onSwapButton();
    if (sender == _commands[size_t(TableButton::Submit)]) _model->openingFlow().onSubmitButton();
}
