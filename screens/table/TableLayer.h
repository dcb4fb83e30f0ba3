#pragma once
// The window of one game table, as the room opens it: a layer that hosts the
// table's model, forwards the engine's events to it and draws what the model
// asks for. The room reaches it through ITableWindow. The screen is built
// on the first onEnter (TableLayerScreen.cpp); the places and rules it follows are
// in TableScreenRules.

#include "common/ITableWindow.h"
#include "engine/2d/Layer.h"
#include "game/board/IChessBoardController.h"
#include "screens/table/ITableClock.h"
#include "screens/table/ITableWindowView.h"
#include "screens/table/TableBetView.h"
#include "screens/table/TableBoardView.h"
#include "screens/table/TableChatView.h"
#include "screens/table/TableControlsView.h"
#include "screens/table/TableDialogs.h"
#include "screens/table/TableModel.h"
#include "screens/table/TablePlayersView.h"
#include "screens/table/TableRecordBars.h"
#include "screens/table/TableScreenRules.h"
#include "screens/table/TableUserListView.h"
// Betting.
#include "screens/table/BetBook.h"

#include <array>
#include <memory>
#include <vector>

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
class Slider;
} // namespace ui
} // namespace cocos2d
class AboveLayer;
class ChessBoard;
class CRichEditMessage;
class GameBetPanel;
class IPlazaInventory;
class IPlazaNavigator;
class IPlazaScreen;
class IPopupQueue;
class ITableVoice;
class PopupLayer;
class RuleOptionPanel;
class UserListControl;

class TableLayer : public cocos2d::Layer,
                   public ITableWindow,
                   public IChessBoardController,
                   // The roles of the screen it draws itself; the others are
                   // parts it owns, each handed to the model as its role.
                   private ITableWindowView,
                   private ITableClock {
public:
    static TableLayer* create();
    ~TableLayer() override;

    bool init() override;

    // ITableWindow
    cocos2d::Node* windowNode() override { return this; }
    void setRoom(ITableRoom* room) override { _model->setRoom(room); }
    // The main scene: the collection that won cards go to.
    void setInventory(IPlazaInventory* inventory) { _model->setInventory(inventory); }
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
    void setVoiceState(const uint8_t* block) override { _model->talk().setVoiceState(block); }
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
        _model->talk().setVoice(voice);
    }
    ITableVoice* voice() const { return _voice; }
    // The plaza's panels: the chat's item links open its item details.
    void setNavigator(IPlazaNavigator* navigator) { _navigator = navigator; }
    IPlazaNavigator* navigator() const { return _navigator; }
    // The plaza's layer, where the emoticon picker's membership question goes.
    void setPlazaScreen(IPlazaScreen* screen) { _plazaScreen = screen; }
    const std::u16string& windowTitle() const { return _windowTitle; }
    // The main scene's popup queue, which shows the window's questions,
    // message boxes and number entries; every window is handed one.
    void setPopupQueue(IPopupQueue* queue) { _popupQueue = queue; }
    // One of the window's popups, through the queue. A popup still open when
    // the window leaves the scene goes unanswered with it.
    void queuePopup(PopupLayer* popup);
    // A box with nothing to answer, through the queue: it reaches nothing of
    // the window, so it stays when the window goes (a notice that closes the
    // window is still read).
    void queueNotice(PopupLayer* popup);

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

    // The built screen, for the features and the tests; null before it.
    const tablescreen::TableLayout& layout() const { return _layout; }
    ChessBoard* board() const { return _board; }
    CRichEditMessage* chatView() const { return _chat; }
    cocos2d::ui::Button* chatToggle() const { return _chatToggle; }
    cocos2d::ui::Button* emoticonButton() const { return _emoticonButton; }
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
    bool isBuilt() const { return _built; }
    bool isSeatedHere() const;
    // The command buttons and the other controls by role.
    TableControlsView& controlsView() { return _controlsView; }
    // The record and commentary bars under the chat.
    TableRecordBars& recordBars() { return _recordBars; }
    const TableRecordBars& recordBars() const { return _recordBars; }
    // The player panels and the clock area.
    const TablePlayersView& playersView() const { return _playersView; }

protected:
    TableLayer();

private:
    // ITableWindowView
    bool isWindowShown() const override;
    void logRefusal(uint16_t main, uint16_t sub, size_t size) override;

    // moves and clocks
public:
    // The board the screen made; its clicks come here.
    void setBoardWidget(ChessBoard* board);

private:
    void playSound(uint16_t index) override;

    // ITableClock
    uint32_t wallSeconds() const override;
    uint32_t nowMilliseconds() const override;

    // The screen (TableLayerScreen.cpp).
    void buildScreen();
    void buildBackground();
    void buildCommandStrip();
    void buildBoard();
    void buildChat();
    void buildPlayPanel();
    void buildBetPanel();
    void buildUserPanel();
    void buildVoicePanel();
    AboveLayer* slidePanel(float width, float hiddenX, tablescreen::TablePanel panel, const char* title);
    void placePanels(tablescreen::TablePanel open, float seconds);
    void setUserListPercent(int percent);
    void onButton(cocos2d::Ref* sender);
    void leaveVoiceRoomOfThisTable();

    // The parts of the screen the model drives, made before it.
    TableBoardView _boardView;
    TableChatView _chatView;
    TableControlsView _controlsView;
    TableDialogs _dialogs;
    TableUserListView _userListView;
    TablePlayersView _playersView;
    TableRecordBars _recordBars;
    TableBetView _betView;
    std::unique_ptr<TableModel> _model;
    ITableVoice* _voice = nullptr;
    IPlazaNavigator* _navigator = nullptr;
    IPlazaScreen* _plazaScreen = nullptr;
    IPopupQueue* _popupQueue = nullptr;
    // The popups queued on the main scene, held until they close or the
    // window goes: they answer into this window's model.
    std::vector<PopupLayer*> _queuedPopups;
    void withdrawQueuedPopups();
    bool hasPopupQueue() const;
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
    cocos2d::ui::Button* _playButton = nullptr;
    cocos2d::ui::Button* _betButton = nullptr;
    cocos2d::Sprite* _betFlag = nullptr;
    cocos2d::ui::Button* _userButton = nullptr;
    cocos2d::ui::Button* _voiceButton = nullptr;
    cocos2d::ui::Button* _leaveButton = nullptr;
    AboveLayer* _playPanel = nullptr;
    GameBetPanel* _betPanel = nullptr;
    AboveLayer* _userPanel = nullptr;
    AboveLayer* _voicePanel = nullptr;
    std::array<cocos2d::Node*, 5> _hideButtons{};
    UserListControl* _userList = nullptr;
    cocos2d::ui::Slider* _userSlider = nullptr;
    cocos2d::ui::Button* _toButton = nullptr;
    RuleOptionPanel* _ruleOptions = nullptr;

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
    std::function<void(int)> _helpOpener;
    // Table chat, notices, voice seats and player panels (TableLayerTalk.cpp).
public:
    // Enter (main or keypad) sends the chat box's line, as the send button does.
    void onKeyReleased(int keyCode);
    void sendChatInput();
    // The plaza's relay of the voice engine's report: count pairs
    // {member id, status}.
    void onVoiceMembersSpeaking(const uint32_t* pairs, uint32_t count) override
    {
        _model->talk().onVoiceMembersSpeaking(reinterpret_cast<const uint32_t(*)[2]>(pairs), count);
    }
    cocos2d::Label* voiceBadgeLabel() const;
    cocos2d::ui::Button* voiceJoinButton() const;

private:
    class ChatLinks;
    void buildTableTalk();
    void onChatViewLink(cocos2d::ui::RichTextUI* view, int32_t kind, int32_t linkTag);
    std::shared_ptr<ChatLinks> _chatLinks; // shared: complete only in TableLayerTalk.cpp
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
    ISaveFileChooser* _saveChooser = nullptr;
    // shared: the chooser is complete only in TableLayerButtons.cpp
    std::shared_ptr<ISaveFileChooser> _ownSaveChooser;
    cocos2d::ui::Button* _emoticonButton = nullptr;
    // End of table buttons.
};
