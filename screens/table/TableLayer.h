#pragma once
// The window of one game table, as the room opens it: a layer that hosts the
// table's model, forwards the engine's events to it and draws what the model
// asks for. The room reaches it through ITableWindow. The screen is built
// on the first onEnter (TableScreen.cpp); the places and rules it follows are
// in TableScreenRules.

#include "common/ITableWindow.h"
#include "engine/2d/Layer.h"
#include "game/board/IChessBoardController.h"
#include "screens/table/ITableClock.h"
#include "screens/table/ITableView.h"
#include "screens/table/TableModel.h"
#include "screens/table/TableScreenRules.h"
// Betting.
#include "screens/table/BetBook.h"

#include <array>
#include <memory>

namespace cocos2d {
class Event;
class EventMouse;
class Label;
class Touch;
class Sprite;
namespace ui {
class Button;
class RichTextUI;
class CheckBox;
class EditBox;
class LoadingBar;
class Slider;
} // namespace ui
} // namespace cocos2d
class AboveLayer;
class AwardPanel;
class ChessBoard;
class CRichEditMessage;
class GameBetPanel;
class ITableHost;
class ITableVoice;
class RuleOptionPanel;
class UserListControl;

class TableLayer : public cocos2d::Layer,
                   public ITableWindow,
                   public IChessBoardController,
                   private ITableView,
                   private ITableClock {
public:
    static TableLayer* create();
    ~TableLayer() override;

    bool init() override;

    // ITableWindow
    cocos2d::Node* windowNode() override { return this; }
    void setRoom(ITableRoom* room) override { _model->setRoom(room); }
    // The main scene: the collection that won cards go to.
    void setHost(ITableHost* host) { _model->setHost(host); }
    // Also titles the window "第N桌" (N = id + 1).
    void setTableId(uint16_t tableId) override;
    uint16_t getTableId() const override { return _model->getTableId(); }
    void setTitle(const std::u16string& title, const std::u16string& serverName) override;
    void setRoomRules(const TableRuleBlock& rules) override { _model->setRoomRules(rules); }
    bool onRoomMessage(uint16_t tableId, uint16_t main, uint16_t sub, const uint8_t* body, size_t size) override;
    bool onTableMessage(uint16_t tableId, uint16_t tableClass, uint16_t sub, const uint8_t* payload,
                        size_t size) override;
    bool sendTableMessage(uint16_t main, uint16_t sub, const void* data, size_t size) override;
    void hideSlidePanels() override;
    void refreshUserRelation(uint32_t userId) override;
    void setVoiceState(const uint8_t* block) override { _model->setVoiceState(block); }
    // The room applies the board settings through it.
    ChessBoard* boardView() override { return _board; }

    bool onGameFrameMessage(uint16_t tableId, const uint8_t* message, size_t size);
    bool sendGameCommand(uint16_t sub) { return _model->sendGameCommand(sub); }
    bool sendReady(const void* data, size_t size) { return _model->sendReady(data, size); }
    uint16_t getMyChairId() const { return _model->getMyChairId(); }
    bool isLookerOn() const { return _model->isLookerOn(); }
    void activateIfHidden() { _model->activateIfHidden(); }
    void resetGameState() { _model->resetGameState(); }

    // IChessBoardController: the board's clicks reach the game features.
    void onBoardClick(uint8_t x, uint8_t y) override { _model->onBoardClick(x, y); }
    void onBoardRightClick(uint8_t x, uint8_t y) override { _model->onBoardRightClick(x, y); }

    TableModel& model() { return *_model; }
    const TableModel& model() const { return *_model; }

    void onEnter() override;
    void onExit() override;
    // Every second while the window is in the scene, shown or not.
    void onTick(float dt);
    // The wheel's value as the engine reports it.
    void onScrollWheel(float value);
    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event);

    // The plaza's voice state and engine; none: never in a voice room.
    void setVoice(ITableVoice* voice)
    {
        _voice = voice;
        _model->setVoice(voice);
    }
    const std::u16string& windowTitle() const { return _windowTitle; }

    // The slide-in panels: open from None only, close with the open one's
    // hide button.
    bool openPanel(tablescreen::TablePanel panel);
    bool closePanel(tablescreen::TablePanel panel);
    tablescreen::TablePanel openedPanel() const { return _panels.open(); }
    void setChatExpanded(bool expanded);
    bool isChatExpanded() const { return _chatExpanded; }
    // The user list builds more rows: at its bottom (at most every two
    // seconds over all windows) and with "to.png".
    void onUserListBottom(int64_t nowSeconds);
    void onUserListEnd();

    // ITableView, public for the game features.
    void resetCommandButtons(bool notSeatedHere) override;
    void showStepBackButton(bool stepBack) override;
    void resetCommandButtonsForSeat();

    // The built screen, for the features and the tests; null before it.
    const tablescreen::TableLayout& layout() const { return _layout; }
    ChessBoard* board() const { return _board; }
    CRichEditMessage* chatView() const { return _chat; }
    cocos2d::ui::Button* chatToggle() const { return _chatToggle; }
    cocos2d::ui::EditBox* chatInput() const { return _chatInput; }
    cocos2d::ui::Button* channelButton() const { return _channelButton; }
    cocos2d::ui::Button* commandButton(TableButton button) const { return _commands[size_t(button)]; }
    // Share, save, lock, guide.
    cocos2d::ui::Button* smallButton(int i) const { return _smallButtons[size_t(i) & 3]; }
    cocos2d::ui::Button* playButton() const { return _playButton; }
    // Edit record (0) and manage game (1), above the command strip.
    cocos2d::ui::Button* manageButton(int i) const { return _manageButtons[size_t(i) & 1]; }
    cocos2d::ui::Button* betButton() const { return _betButton; }
    cocos2d::Sprite* betNoticeFlag() const { return _betFlag; }
    cocos2d::ui::Button* userButton() const { return _userButton; }
    cocos2d::ui::Button* voiceButton() const { return _voiceButton; }
    cocos2d::ui::Button* leaveButton() const { return _leaveButton; }
    cocos2d::Node* recordBar() const { return _recordBar; }
    cocos2d::Node* commentaryBar() const { return _commentaryBar; }
    cocos2d::ui::Button* analyseButton() const { return _analyseButton; }
    cocos2d::Node* playerPlate(int i) const { return _plates[size_t(i) & 1]; }
    AboveLayer* playPanel() const { return _playPanel; }
    GameBetPanel* betPanel() const { return _betPanel; }
    AboveLayer* userPanel() const { return _userPanel; }
    AboveLayer* voicePanel() const { return _voicePanel; }
    cocos2d::Node* panelHideButton(tablescreen::TablePanel panel) const;
    UserListControl* userList() const { return _userList; }
    cocos2d::ui::Slider* userSlider() const { return _userSlider; }
    cocos2d::ui::Button* userListEndButton() const { return _toButton; }
    RuleOptionPanel* ruleOptionPanel() const { return _ruleOptions; }
    int tickCount() const { return _ticks; }

protected:
    TableLayer();

private:
    // ITableView
    bool isWindowShown() const override;
    void logRefusal(uint16_t main, uint16_t sub, size_t size) override;
    void addSystemLine(const std::u16string& text) override;
    void addBigTrumpet(const std::u16string& name, const std::u16string& text) override;
    void addUserEntered(IClientUserItem* user) override;
    void addUserLeft(IClientUserItem* user) override;
    void addUserOffline(IClientUserItem* user) override;
    void addUserBack(IClientUserItem* user) override;
    void showToast(const std::u16string& text) override;
    void setButtonEnabled(TableButton button, bool enabled) override;
    void setUserListOwner(uint32_t ownUserId, uint32_t roomOptions) override;
    void addUserRow(IClientUserItem* user) override;
    void removeUserRow(IClientUserItem* user) override;
    void updateUserRow(IClientUserItem* user) override;
    void setBetStage(uint8_t stage) override;
    void refreshPlayerPanels() override;

    // moves and clocks
public:
    // The board the screen made; its clicks come here.
    void setBoardWidget(ChessBoard* board);
    ChessBoard* boardWidget() const { return _board; }
    // The clock area, made on first use (null before).
    cocos2d::Label* clockLabel(int side) const { return _clockLabels[side & 1]; }
    cocos2d::Label* reconnectLabel(int side) const { return _reconnectLabels[side & 1]; }
    cocos2d::Sprite* turnMarker() const { return _turnMarker; }
    cocos2d::Sprite* statusMarkSprite(int side) const { return _statusSprites[side & 1]; }

private:
    void boardClear() override;
    void boardPlaceStone(uint8_t x, uint8_t y, uint8_t colour, uint8_t number) override;
    void boardSetCell(uint8_t x, uint8_t y, uint8_t colour, uint8_t number) override;
    void boardRebuild(const TableBoardCells& cells) override;
    void boardSetMoveCount(uint8_t count) override;
    void boardSetClickMask(uint8_t mask) override;
    void boardSetTrialMode(bool on) override;
    bool boardInTrialMode() const override;
    void boardTrialBackOne() override;
    void boardHideMarks() override;
    void boardPlayStartAnimation(uint8_t mode) override;
    void boardHideOffers() override;
    void playSound(uint16_t index) override;
    void setButtonShown(TableButton button, bool shown) override;
    void showWagerAward(int32_t silver) override;
    void resetBetPanel() override;
    void tickBetPanel() override;
    void showLectureToolbar(bool lecture) override {}
    void setStatusMark(int side, const char* frameName) override;
    void refreshClocks(const TableClockDisplay& display) override;

    cocos2d::Label* _clockLabels[2] = {};
    cocos2d::Label* _reconnectLabels[2] = {};
    cocos2d::Sprite* _turnMarker = nullptr;
    cocos2d::ui::LoadingBar* _perMoveBars[2] = {};
    cocos2d::Label* _perMoveCaptions[2] = {};
    cocos2d::Sprite* _statusSprites[2] = {};
    AwardPanel* _awardPanel = nullptr;

    // ITableClock
    uint32_t wallSeconds() const override;
    uint32_t nowMilliseconds() const override;

    // The screen (TableScreen.cpp).
    void buildScreen();
    void buildBackground();
    void buildCommandStrip();
    void buildBoard();
    void buildChat();
    void buildBars();
    void buildPlayPanel();
    void buildBetPanel();
    void buildUserPanel();
    void buildVoicePanel();
    AboveLayer* slidePanel(float width, float hiddenX, tablescreen::TablePanel panel, const char* title);
    void placePanels(tablescreen::TablePanel open, float seconds);
    void setUserListPercent(int percent);
    void updateBars();
    void onButton(cocos2d::Ref* sender);
    void applyCommandState(const tablescreen::CommandState& state);
    void leaveVoiceRoomOfThisTable();
    bool isSeatedHere() const;

    std::unique_ptr<TableModel> _model;
    ITableVoice* _voice = nullptr;
    std::u16string _windowTitle;
    bool _built = false;
    int _ticks = 0;
    tablescreen::TableLayout _layout;
    tablescreen::SlidePanels _panels;
    bool _chatExpanded = false;

    std::array<cocos2d::Node*, 2> _plates{};
    ChessBoard* _board = nullptr;
    CRichEditMessage* _chat = nullptr;
    cocos2d::ui::Button* _chatToggle = nullptr;
    cocos2d::ui::EditBox* _chatInput = nullptr;
    cocos2d::ui::Button* _channelButton = nullptr;
    std::array<cocos2d::ui::Button*, kTableButtonCount> _commands{};
    std::array<cocos2d::ui::Button*, 4> _smallButtons{};
    std::array<cocos2d::ui::Button*, 2> _manageButtons{};
    bool _manageButtonsOn = false; // kept for a screen built later
    cocos2d::ui::Button* _playButton = nullptr;
    cocos2d::ui::Button* _betButton = nullptr;
    cocos2d::Sprite* _betFlag = nullptr;
    cocos2d::ui::Button* _userButton = nullptr;
    cocos2d::ui::Button* _voiceButton = nullptr;
    cocos2d::ui::Button* _leaveButton = nullptr;
    cocos2d::Node* _recordBar = nullptr;
    cocos2d::Node* _commentaryBar = nullptr;
    cocos2d::ui::Button* _analyseButton = nullptr;
    std::array<cocos2d::ui::CheckBox*, 4> _modeBoxes{};
    AboveLayer* _playPanel = nullptr;
    GameBetPanel* _betPanel = nullptr;
    AboveLayer* _userPanel = nullptr;
    AboveLayer* _voicePanel = nullptr;
    std::array<cocos2d::Node*, 5> _hideButtons{};
    UserListControl* _userList = nullptr;
    cocos2d::ui::Slider* _userSlider = nullptr;
    cocos2d::ui::Button* _toButton = nullptr;
    RuleOptionPanel* _ruleOptions = nullptr;

    // rules, scene and game end (TableLayerGameEnd.cpp)
    void showRulePanel(const TableRuleBlock& rules, bool userMatchRoom) override;
    void setManageButtons(bool on) override;
    void boardSetOffers(const tagAlterationInfo* points, size_t count) override;
    void askAnswer(TableQuestion question, uint8_t moveNumber, const std::u16string& text) override;
    void addPlainLine(const std::u16string& text) override;
    void addPromptLine(const std::u16string& text) override;
    void addCardLine(const std::u16string& nickname, uint32_t itemId) override;
    void boardShowFiveLine(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) override;
    void boardShowForbiddenPoint(uint8_t x, uint8_t y) override;
    void showResultPopup(uint32_t kind, const std::vector<TableAwardItem>& items) override;
    void showNotice(const std::u16string& text) override;
    // The window's popups sit above everything else on it.
    static constexpr int kTablePopupZ = 200;

    // Openings (TableLayerOpenings.cpp).
    void boardShowMoveRegion(uint8_t k) override;
    void boardShowOffers(bool shown) override;
    void boardSetLastMove(uint8_t x, uint8_t y) override;
    void boardShowClickEffect(uint8_t x, uint8_t y) override;
    void askOpeningCount(bool afterThreeStones, const std::u16string& prompt, uint8_t min, uint8_t max,
                         uint8_t value) override;
    void askOpeningChoice(const std::u16string& text) override;
    void askLetter(uint8_t x, uint8_t y) override;
    // Game requests and player commands.
public:
    // The numbered help pages (the plaza's introduction panel); none: no help.
    void setHelpOpener(std::function<void(int)> opener) { _helpOpener = std::move(opener); }
    void openHelpPage(int page);
    // The rule panel's OK.
    void applyRuleOptions();

private:
    // The command buttons of the requests; false for any other sender.
    bool onRequestButton(cocos2d::Ref* sender);
    void askConfirm(TableConfirm command, const std::u16string& text) override;
    void askNumber(TableNumberEntry entry, const std::u16string& prompt, uint32_t min, uint32_t max,
                   uint32_t start) override;
    std::function<void(int)> _helpOpener;
    // Betting.
    void addBetStake(const BetStake& stake) override;
    bool isBetPanelOpen() const override;
    void showBetBadge() override;
    // The table as its betting panel reads it (TableLayerBetting.cpp).
    IBetPanelTable* betTable();
    std::unique_ptr<IBetPanelTable> _betTable;
    // Table chat, notices, voice seats and player panels (TableLayerTalk.cpp).
public:
    // Enter (main or keypad) sends the chat box's line, as the send button does.
    void onKeyReleased(int keyCode);
    void sendChatInput();
    // The plaza's relay of the voice engine's report: count pairs
    // {member id, status}.
    void onVoiceMembersSpeaking(const uint32_t* pairs, uint32_t count) override
    {
        _model->onVoiceMembersSpeaking(reinterpret_cast<const uint32_t(*)[2]>(pairs), count);
    }
    // The player panels per chair (null before the first refresh).
    cocos2d::Label* nicknameLabel(int chair) const { return _talkNames[size_t(chair) & 3]; }
    cocos2d::Sprite* avatarSprite(int chair) const;
    cocos2d::ui::Button* avatarFrame(int chair) const { return _talkFrames[size_t(chair) & 3]; }
    cocos2d::Sprite* danBadge(int chair) const { return _talkDans[size_t(chair) & 3]; }
    cocos2d::Sprite* voiceMark(int chair) const { return _talkVoiceMarks[size_t(chair) & 3]; }
    cocos2d::Label* scoreLabel(int side) const { return _talkScores[size_t(side) & 1]; }
    cocos2d::Label* voiceBadgeLabel() const;
    cocos2d::ui::Button* voiceJoinButton() const;

private:
    class ChatLinks;
    void buildTableTalk();
    void onChatViewLink(cocos2d::ui::RichTextUI* view, int32_t kind, int32_t linkTag);
    void refreshVoicePanel();
    void addUserChat(IClientUserItem* sender, uint8_t channel, const std::u16string& text) override;
    void addUserChatEx(IClientUserItem* sender, uint8_t channel, const std::u16string& text) override;
    void addChatMessage(const TableChatSender& sender, uint8_t channel, const std::u16string& text) override;
    void addColouredText(const std::u16string& text, uint32_t colour) override;
    void showMessageBox(const std::u16string& text) override;
    void askVoiceInvitation(const std::u16string& text, uint16_t seat) override;
    void showItemDetails(uint32_t itemId) override;
    void setCaption(const std::u16string& text) override;
    std::shared_ptr<ChatLinks> _chatLinks; // shared: complete only in TableLayerTalk.cpp
    std::array<cocos2d::Label*, 4> _talkNames{};
    std::array<cocos2d::Sprite*, 4> _talkDans{};
    std::array<cocos2d::Sprite*, 4> _talkAvatars{};
    std::array<cocos2d::ui::Button*, 4> _talkFrames{};
    std::array<cocos2d::Sprite*, 4> _talkVoiceMarks{};
    std::array<cocos2d::Label*, 2> _talkScores{};
    // User menus (TableLayerUserMenu.cpp).
public:
    // The table's user menu on that user, at z 90; none when the model
    // gives no entries.
    void showUserMenu(IClientUserItem* user) override;
    // A finished selection in the user list opens the menu on its row.
    void onUserListSelected();

private:
    void hookUserListMenu();
    void askWhisperText(uint32_t userId) override;
    void showMenuMessage(const std::u16string& text) override;
    // Table buttons and saving the game as a record (TableLayerButtons.cpp).
public:
    // The save dialog; none: the platform's own, made on first use.
    void setSaveFileChooser(class ISaveFileChooser* chooser) { _saveChooser = chooser; }
    // The last chosen record name, shared by all table windows for the run.
    static std::string& lastRecordName();
    // "table_save.png": the shown game as a RenLib record.
    void saveShownGame();
    // "room_exit.png": asks first while the player plays here.
    void leaveTable();
    // "chat_channel.png".
    void switchChatChannel();
    // "view_stone_number.png" in either bar.
    void toggleStoneNumbers();
    cocos2d::ui::Button* stoneNumberButton(int bar) const { return _stoneNumberButtons[size_t(bar) & 1]; }
    // The commentary bar: placement box 0..3, "view_first.png" and
    // "view_previous.png".
    void onPlacementModeChanged(int box);
    void clearCommentary();
    void stepCommentaryBack();
    cocos2d::ui::CheckBox* placementBox(int box) const { return _modeBoxes[size_t(box) & 3]; }
    // "view_analyse.png" / "view_view.png": an onlooker tries moves on the
    // board; the button is swapped in place.
    void toggleTrialPlay();
    bool inTrialPlay() const { return _trialPlay; }
    // The record bar: first, previous-fast, previous, next, next-fast, last.
    cocos2d::ui::Button* recordButton(int i) const { return _recordButtons[size_t(i) % 6]; }
    // The voice panel's join button.
    void onVoiceJoinButton();
    // "chat_expression.png": the picker; a chosen emoticon's "#" and code go
    // after the input's text while the room is shown and in stage 4.
    void onEmoticonButton();
    void onEmoticonChosen(int index);
    // "button_list.png": the other chat height, shown from its top when
    // expanded and from its bottom when back to normal.
    void toggleChatHeight();
    // "table_lock.png": the room's table password, for the seated player or
    // an onlooker of management rank 3 or more (the server decides).
    void onLockButton();
    // "plaza_guide.png": the plaza's guide panel, through the room.
    void onGuideButton();
    // "table_share.png": "您尚未加入棋社" without a society.
    void onShareButton();
    // "开始": the room's pairing in mode 5, else the start panel after the
    // play panel closed.
    void onStartButton();
    // Guest seat 0..3 of the voice panel: ask the guest off the microphone,
    // or his details for an onlooker.
    void onVoiceSeatButton(int guest);
    // A player panel's avatar: the user's details from the room.
    void onAvatarClicked(int chair);

private:
    // The buttons of this block; false for any other sender.
    bool onTableButton(cocos2d::Ref* sender);
    void viewRecordFirst();
    void viewRecordBackFive();
    void viewRecordBack();
    void viewRecordForward();
    void viewRecordForwardFive();
    void viewRecordLast();
    ISaveFileChooser* _saveChooser = nullptr;
    // shared: the chooser is complete only in TableLayerButtons.cpp
    std::shared_ptr<ISaveFileChooser> _ownSaveChooser;
    std::array<cocos2d::ui::Button*, 2> _stoneNumberButtons{};
    std::array<cocos2d::ui::Button*, 2> _commentaryButtons{};
    std::array<cocos2d::ui::Button*, 6> _recordButtons{};
    bool _trialPlay = false;
    cocos2d::ui::Button* _emoticonButton = nullptr;
    // End of table buttons.
};
