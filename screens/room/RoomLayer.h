#pragma once
// The game room's screen: the view of the room session (session/RoomSession.h,
// which owns the connection to the game server the player chose in the
// plaza, its logon and stages, and the routing of its messages), the
// one-second room timer that pumps it, the reactions to a broken connection
// and leaving the room. The main scene keeps the layer hidden while the
// player is on the plaza; the timer runs while it is hidden.
//
// The screen is built in RoomLayerScreen.cpp (the title, the whisper notice
// and the hall areas in RoomLayerChatPanel.cpp). Its parts: the table list
// (RoomTableListView), seating (RoomSeatingView, its decisions in the
// session's RoomSeatingModel), the table windows (RoomTableWindows), the chat
// panel (RoomChatView), the user list and menus (RoomUserListView,
// RoomUserMenuView), automatic pairing with the recommended games
// (RoomPairingView) and the settings push (RoomSettingsPush). What stays
// here: the users' records (RoomLayerUsers.cpp), the chat keys
// (RoomLayerChat.cpp), the online present (RoomLayerPresents.cpp), the table
// menus and buttons acted for a window (RoomLayerTable*.cpp) and the system
// message's effects (RoomLayerSystemMessage.cpp). Handlers of whole message
// families are virtual so that tests can watch the routing.
//
// Everything here runs on the UI thread; the session's network-thread
// callbacks stay inside the session.

#include "common/ICustomFaceObserver.h"
#include "common/IGameRoom.h"
#include "common/ITableRoom.h"
#include "common/TableRuleBlock.h"
#include "engine/base/Ref.h"
#include "screens/room/RoomChatView.h"
#include "screens/room/RoomPairingView.h"
#include "screens/room/RoomScreenRules.h"
#include "screens/room/RoomSeatingView.h"
#include "screens/room/RoomSettingsPush.h"
#include "screens/room/RoomTableListView.h"
#include "screens/room/RoomTableWindows.h"
#include "screens/room/RoomUserListView.h"
#include "screens/room/RoomUserMenuView.h"
#include "session/GameListModel.h"
#include "session/RoomCatalogue.h"
#include "session/RoomSession.h"
#include "widgets/DelayInitLayer.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

class CClientUserItem;
class IRoomHost;
class IServerCounts;
class IPendingAction;
class ILogonAccess;
class IProgramExit;
class ITableWindow;
namespace cocos2d {
class Label;
namespace ui {
class Button;
} // namespace ui
} // namespace cocos2d

class RoomLayer : public DelayInitLayer,
                  public ICustomFaceObserver,
                  public IGameRoom,
                  public ITableRoom,
                  public IRoomSessionObserver {
public:
    using RoomStage = RoomSession::RoomStage;
    static constexpr RoomStage kStageIdle = RoomSession::kStageIdle;
    static constexpr RoomStage kStageLogonSent = RoomSession::kStageLogonSent;
    static constexpr RoomStage kStageLogonAccepted = RoomSession::kStageLogonAccepted;
    static constexpr RoomStage kStageInRoom = RoomSession::kStageInRoom;
    static constexpr RoomStage kStageClosed = RoomSession::kStageClosed;

    static constexpr uint8_t kStatusPlaying = 4;
    static constexpr int kHeartbeatPeriod = RoomSession::kHeartbeatPeriod;
    static constexpr int kMaxMissedTicks = RoomSession::kMaxMissedTicks;
    static constexpr int kMaxLogonTicks = RoomSession::kMaxLogonTicks;
    static constexpr int kResortPeriod = 10;
    static constexpr int kOnlineCountPeriod = 60;
    static constexpr float kTimerSeconds = 1.0f;
    static constexpr float kToastSeconds = 0.5f;
    static constexpr uint32_t kLogonFailureSeconds = 60;
    static constexpr uint32_t kNewVersionSeconds = 600;
    static constexpr uint32_t kClaimFailureSeconds = 30;
    static constexpr uint32_t kSilverItemId = 0x01010002;
    static constexpr uint32_t kRightNoSit = 1, kRightNoWatch = 2, kRightNoHallChat = 8;
    static constexpr uint32_t kOptionNoHallChat = 2, kOptionAnonymous = 0x80;
    static constexpr size_t kRuleBlockSize = 111;

    using Routing = RoomSession::Routing;

    CREATE_FUNC(RoomLayer)

    RoomLayer();
    ~RoomLayer() override;
    bool init() override;
    void onExit() override;
    void setHost(IRoomHost* host)
    {
        _host = host;
        _tableWindows->setHost(host);
    }
    // The game-server list's online counts; none: the room keeps its own.
    void setServerCounts(IServerCounts* counts) { _serverCounts = counts; }
    // Run once the player has left; none: nothing to run.
    void setPendingAction(IPendingAction* pending) { _pendingAction = pending; }
    // The login service's maintenance check after a failed connection, and
    // the program's end a new version asks for; none: neither.
    void setLogon(ILogonAccess* logon) { _logon = logon; }
    void setProgramExit(IProgramExit* exit) { _programExit = exit; }

    // The show operation: builds the screen on the first show, sets the
    // visibility and the kind-dependent areas, and hides the plaza map while
    // shown (IRoomHost::setPlazaShown with !visible).
    void show(bool visible) override;
    // The one-second timer.
    void onTimer(float seconds) override;

    // ---- IGameRoom: the plaza's way in ----
    bool isRoomShown() const override { return isVisible(); }
    void setGameServer(const tagGameServer& server) override;
    void setPendingTableId(uint16_t tableId) override { _pendingTableId = tableId; }
    tagUserData* ownUserData() override;
    uint16_t getPendingTableId() const override { return _pendingTableId; }
    void showRoom() override { show(true); }
    // Prepares the logon and connects to the server set last. While a
    // connection to another address is up, that one is closed first and the
    // new address connected once it is closed.
    bool connectRoom() override;

    // ---- the connection ----
    // Every request of the room (and, later, of its table windows): the
    // logon is prepared first when the request is about to reopen a closed
    // connection, so the server sees the logon before the request.
    virtual void sendRequest(uint16_t mainCommand, uint16_t subCommand, const void* body = nullptr, size_t size = 0);
    // The message entry: routes by main command; always true.
    bool onMessage(uint32_t command, const uint8_t* body, uint16_t size)
    {
        return _session.onMessage(command, body, size);
    }
    RoomConnection& connection() { return _session.connection(); }
    RoomSession& session() { return _session; }
    const RoomSession& session() const { return _session; }

    // ---- leaving ----
    // The player's own item has user status 4.
    bool isPlaying() const override;
    void leaveRoom() override;

    // ---- faces ----
    void onCustomFaceChanged(uint32_t userId, uint32_t version);
    void onCustomFaceArrived(uint32_t userId, uint32_t version, bool ownFace) override;

    // The relation icon of that user in the room's list and the windows' lists.
    void refreshUserRows(uint32_t userId) override;
    void sendRoomRequest(uint16_t mainCommand, uint16_t subCommand, const void* body, size_t size) override
    {
        sendRequest(mainCommand, subCommand, body, size);
    }

protected:
    // Tests put in a part whose hooks record.
    void setTableWindows(std::unique_ptr<RoomTableWindows> part);
    void setTableListView(std::unique_ptr<RoomTableListView> part) { _tableListView = std::move(part); }
    void setSeatingView(std::unique_ptr<RoomSeatingView> part) { _seatingView = std::move(part); }
    void setPairingView(std::unique_ptr<RoomPairingView> part);

public:
    // ---- state ----
    CClientUserItem* getOwnUserItem() const { return _session.ownUserItem(); }
    CPlazaUserManager& getUserManager() { return _session.users(); }
    const tagGameServer& getGameServer() const { return _session.gameServer(); }
    RoomStage getStage() const { return _session.stage(); }
    const std::u16string& getRoomTitle() const { return _roomTitle; }
    uint16_t roomTableCount() const override { return _session.tables().tableCount(); }

    // ---- the screen ----
    // Side panels: 0 none, 1 chat, 2 users. Refused while a panel moves or
    // for the panel already shown.
    void showSidePanel(int mode);
    int getShownPanel() const { return _shownPanel; }
    bool isPanelMoving() const { return _panelMoving; }
    // The quick-join button.
    void onQuickJoinPressed();
    // The table list's view part (RoomTableListView.cpp).
    RoomTableListView& tableListView() { return *_tableListView; }
    // The chat panel's view part (RoomChatView.cpp).
    RoomChatView& chatView() { return _chatView; }
    const RoomChatView& chatView() const { return _chatView; }
    // The user panel's view part (RoomUserListView.cpp).
    RoomUserListView& userListView() { return _userListView; }
    const RoomUserListView& userListView() const { return _userListView; }
    cocos2d::ui::Button* getScreenButton(int index) const
    {
        return index >= 0 && index < 4 ? _roundButtons[index] : nullptr;
    }
    // The last 4/150 (zero until then and after leaving).

    // ---- room screen ----
    // Back in the scene: a slide cut short by leaving it never ended.
    void onEnter() override;

    // The chat input's keys and buttons; what they send is the chat rules'.
    virtual void onKeyReleased(int keyCode);
    virtual void onSendPressed();
    virtual void onEmoticonPressed();
    virtual void onLoudspeakerPressed();
    cocos2d::ui::Button* getWhisperNotice() const { return _whisperNotice; }
    cocos2d::Label* getRoomTitleLabel() const { return _roomTitleLabel; }
    cocos2d::Node* getTableArea() const { return _tableArea; }
    // The table area, the quick-join button and the pairing view shown as
    // the room kind wants them.
    void syncHallAreas();

    // The tick counter: one for the whole process, never reset (tests set it).
    static int tickCount() { return s_tickCount.load(); }
    static void setTickCount(int count) { s_tickCount = count; }
    // Seconds since 1970 (tests fix it) and the random source of the
    // pairing screen's waiting count (tests fix it).
    std::function<int64_t()> clock;
    std::function<int()> random;
    int64_t now() const;

    // The room title by kind, set once the logon has finished.
    static std::u16string roomTitleFor(uint16_t kind, const std::u16string& serverName);

    // ---- seating and table windows ----
    // Seating's view part (RoomSeatingView.cpp), which the seat and watch
    // requests a window or the plaza asks for go to.
    RoomSeatingView& seatingView() { return *_seatingView; }
    bool lookOnTable(uint16_t tableId, uint16_t chairId) override
    {
        return _seatingView->lookOnTable(tableId, chairId);
    }
    bool standUp(uint16_t tableId, uint16_t chairId) override { return _seatingView->standUp(tableId, chairId); }
    bool promptTablePassword(uint16_t tableId) override { return _seatingView->promptTablePassword(tableId); }

    // ---- the table windows (RoomTableWindows.cpp) ----
    RoomTableWindows& tableWindows() { return *_tableWindows; }
    // The hall's areas as the room kind wants them (the hall in front), or
    // the table list hidden behind a table window.
    void showHallAreas(bool hallInFront);
    // What windows, the plaza and the session ask of the room's windows.
    bool activateTable(ITableWindow* window) override { return _tableWindows->activateTable(window); }
    void closeTable(uint16_t tableId) override { _tableWindows->closeTable(tableId); }
    bool isTableOpen(uint16_t tableId) const { return _tableWindows->isTableOpen(tableId); }
    bool isSeatedAtTable(uint16_t tableId) const override { return _tableWindows->isSeatedAtTable(tableId); }
    void setTableTabsShown(bool shown) override { _tableWindows->setTableTabsShown(shown); }
    bool sendTableMessage(ITableWindow* window, const TableOutMessage& message) override
    {
        return _tableWindows->sendTableMessage(window, message);
    }
    bool askUserToLeave(ITableWindow* window, uint32_t userId, uint16_t tableId) override
    {
        return _tableWindows->askUserToLeave(window, userId, tableId);
    }
    bool sendFromTable(ITableWindow* window, uint16_t main, uint16_t sub, const void* body, size_t size)
    {
        return _tableWindows->sendFromTable(window, main, sub, body, size);
    }
    void notifyVoiceJoined(uint16_t tableId, uint8_t role, uint8_t memberId, uint16_t chair) override
    {
        _tableWindows->notifyVoiceJoined(tableId, role, memberId, chair);
    }
    void notifyVoiceRoleChanged(uint16_t tableId, uint8_t role, uint8_t memberId, uint16_t chair) override
    {
        _tableWindows->notifyVoiceRoleChanged(tableId, role, memberId, chair);
    }
    void notifyVoiceQuit(uint16_t tableId, uint8_t role, uint8_t memberId, uint16_t chair) override
    {
        _tableWindows->notifyVoiceQuit(tableId, role, memberId, chair);
    }
    bool showVoiceMembers(uint16_t tableId, const uint32_t* pairs, uint32_t count) override
    {
        return _tableWindows->showVoiceMembers(tableId, pairs, count);
    }
    void onGameMessage(uint16_t main, uint16_t sub, const uint8_t* body, uint16_t size) override
    {
        _tableWindows->onGameMessage(main, sub, body, size);
    }

    // ---- ITableRoom: what a window reads of the room ----
    int roomStage() const override { return int(_session.stage()); }
    uint16_t roomKind() const override { return _session.roomKind(); }
    const tagGameServer& gameServer() const override { return _session.gameServer(); }
    uint8_t requestedTableMode() const override { return _session.seating().tableModeHint(); }
    // Game requests and player commands: a table's Start in a pairing room.
    void showRatedGamePanel() override { _pairingView->showRatedGamePanel(); }
    // Table buttons (RoomLayerTableButtons.cpp).
    void shareTableGame(uint16_t tableIdOrNone) override;
    void showGuidePanel() override;

    // Sound effects (tests listen).
    virtual void playSound(uint16_t index);

    // ---- chat and user menus ----
    // User menus.
    // The table menu's actions carried out for a window (RoomLayerTableMenus.cpp).
    void requestUserDetails(uint32_t userId) override;
    void showUserSociety(uint32_t societyId) override;
    void showUserRecords(uint32_t userId) override;
    void openUserGifts(uint32_t userId) override;
    void sendUserRelationRequest(uint16_t sub, uint32_t otherId) override;
    void whisperFromMenu(uint32_t userId, const std::u16string& text) override;

    // ---- online presents ----
    // The schedule query (3/120, no body) and the claim of the current
    // present (3/121, its index): the session's (RoomPresentModel.cpp).
    void queryOnlinePresent() override;
    void claimOnlinePresent() override;

protected:
    void initUI() override;

    // ---- IRoomSessionObserver: what the session hands its view ----
    void onRoomMessagesStarted() override;
    void onLogonRefused(const std::u16string& reason) override;
    void onNewVersionRequired() override;
    void onLogonFinished() override;
    void onRoomConfigured(uint16_t tableCount, uint16_t chairsPerTable) override;
    void onRightsChanged(uint32_t rights) override;
    bool onUserMessage(uint16_t sub, const uint8_t* body, uint16_t size) override;
    void onBetResult(const BetResultNotice& notice) override;

    // Main 3: the user records and society invitations (RoomLayerUsers.cpp).
    virtual void onUserRecordMessage(uint16_t sub, const uint8_t* body, uint16_t size);
    // Main 4: table states into the table list, the room's rule block and
    // the voice seats of an open table window.
    void onTableStatusMessage(uint16_t sub, const uint8_t* body, uint16_t size) override;
    // Recommended games (the pairing view's) and system messages
    // (RoomLayerSystemMessage.cpp).
    void onRecommendedGameMessage(uint16_t sub, const uint8_t* body, uint16_t size) override;
    void onSystemMessage(const uint8_t* body, uint16_t size) override;
    void onMatchFlower(const uint8_t* body, uint16_t size) override;
    // A system line in the room chat.
    virtual void addSystemLine(const std::u16string& text);

private:
    // Each frame once messages came: the waiting chat lines, then the
    // connection's backlog.
    void takeBacklog(float);
    void queuePopup(const std::u16string& title, const std::u16string& text, uint32_t autoCloseSeconds,
                    std::function<void(int)> onResult = {});
    void showToast(const std::u16string& text);
    bool isSeatedOrWatching() const;
    // A pairing room shows its pairing area, any other its table list (and
    // quick join but in kind 6).
    void showKindAreas(bool pairingRoom);
    void pollServerSwitch(float);
    uint32_t loggedInUserId() const;

    IRoomHost* _host = nullptr;
    IServerCounts* _serverCounts = nullptr;
    IPendingAction* _pendingAction = nullptr;
    ILogonAccess* _logon = nullptr;
    IProgramExit* _programExit = nullptr;

    bool _backlogScheduled = false;
    bool _switchScheduled = false;

    // The screen (built by initUI).
    cocos2d::ui::Button* _roundButtons[4] = {};
    bool _hallInFront = true; // no table window in front of the hall
    int _shownPanel = 0;
    bool _panelMoving = false;
    uint16_t _pendingTableId = kNoTable;
    std::unique_ptr<RoomTableListView> _tableListView = std::make_unique<RoomTableListView>(*this);

    // room screen
    void buildTitleAndWhisperNotice();
    cocos2d::ui::Button* _whisperNotice = nullptr;
    cocos2d::Label* _roomTitleLabel = nullptr;
    cocos2d::Node* _tableArea = nullptr;

    // Kind-dependent areas of the screen.
    std::u16string _roomTitle;

    static inline std::atomic<int> s_tickCount{0};

    // seating and table windows
    friend class RoomSeatingView;
    std::unique_ptr<RoomSeatingView> _seatingView = std::make_unique<RoomSeatingView>(*this);
    std::unique_ptr<RoomTableWindows> _tableWindows = std::make_unique<RoomTableWindows>(*this);

    // ---- pairing, recommended games, settings ----
    // (RoomPairingView.cpp, RoomPairingViewRecommendedGames.cpp, RoomSettingsPush.cpp)
public:
    // The pairing area, its popups and the recommended games.
    RoomPairingView& pairingView() { return *_pairingView; }
    const RoomPairingView& pairingView() const { return *_pairingView; }
    // Also a table's Start in a scoring table (mode 5).
    void startAutoPair() override { _pairingView->startAutoPair(); }
    // The settings panel saved its keys: refuse flags, then board settings.
    void syncRefuseFlags() override { _settingsPush.syncRefuseFlags(); }
    void applyBoardSettings() override { _settingsPush.applyBoardSettings(); }

private:
    friend class RoomSettingsPush; // the plaza's boards through the host
    std::unique_ptr<RoomPairingView> _pairingView = std::make_unique<RoomPairingView>(*this);
    RoomSettingsPush _settingsPush{*this};
    // ---- end of pairing ----

private:
    // ---- the chat, the users and the user menus' view parts ----
    // They act for the room: its host, popups and toasts.
    friend class RoomChatView;
    friend class RoomUserListView;
    friend class RoomUserMenuView;

public:
    // The room's user menu (RoomUserMenuView.cpp).
    RoomUserMenuView& userMenuView() { return _userMenuView; }

private:
    RoomUserMenuView _userMenuView{*this};
    // ---- end of the chat, users and user menus ----
    RoomChatView _chatView{*this};
    RoomUserListView _userListView{*this};
    RoomSession _session{*this}; // last: its connection's thread ends first
};
