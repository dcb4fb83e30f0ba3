#pragma once
// The game room's session: the one connection to the game server the player
// chose, its logon and stages, the heartbeat and the connection watch, the
// routing of every game-server message, and the room's state that needs no
// screen (its kind, options and rights, the rule block, the users and the
// table list). It draws nothing and schedules nothing: its view pumps it
// (the backlog each frame, the server switch, the one-second tick) and hears
// of what happened through IRoomSessionObserver.
//
// Threads: onConnected, onConnectTimeout and onDisconnected run on the
// connection's network thread and touch only the stage, the three
// connection flags (atomics) and the logon prepared beforehand (under its
// mutex). Everything else runs on the UI thread.

#include "common/CPlazaUserManager.h"
#include "common/TableRuleBlock.h"
#include "common/tagGameServer.h"
#include "session/GameListModel.h"
#include "session/RoomCatalogue.h"
#include "session/RoomChatModel.h"
#include "session/RoomConnection.h"
#include "session/RoomPairingModel.h"
#include "session/RoomPresentModel.h"
#include "session/RoomSeatingModel.h"
#include "session/RoomUserMenuModel.h"
#include "session/RoomUserRules.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class CClientUserItem;
class IClientUserItem;

// What the room session tells its view, on the UI thread. The message
// families the session does not read itself are handed on whole.
class IRoomSessionObserver {
public:
    virtual ~IRoomSessionObserver() = default;

    // The first message arrived: from now on the view takes the connection's
    // backlog each frame (RoomSession::takeBacklog).
    virtual void onRoomMessagesStarted() = 0;
    // Logon: refused with the server's reason (the connection is closed and
    // the stage 5), a newer client required (likewise), and finished (the
    // stage is 4).
    virtual void onLogonRefused(const std::u16string& reason) = 0;
    virtual void onNewVersionRequired() = 0;
    virtual void onLogonFinished() = 0;
    // Main 2: the room's kind and options are the session's now; the table
    // count and chairs of the configuration. And the player's new rights.
    virtual void onRoomConfigured(uint16_t tableCount, uint16_t chairsPerTable) = 0;
    virtual void onRightsChanged(uint32_t rights) = 0;
    // Main 3 (users, seating, chat, presents): false refuses the body.
    virtual bool onUserMessage(uint16_t sub, const uint8_t* body, uint16_t size) = 0;
    // Main 4 (table states, the rule block, voice seats).
    virtual void onTableStatusMessage(uint16_t sub, const uint8_t* body, uint16_t size) = 0;
    // Main 7 sub 101, of its exact size.
    virtual void onBetResult(const BetResultNotice& notice) = 0;
    // Main 8 sub 331, of its exact size.
    virtual void onMatchFlower(const uint8_t* body, uint16_t size) = 0;
    // Main 10.
    virtual void onRecommendedGameMessage(uint16_t sub, const uint8_t* body, uint16_t size) = 0;
    // Mains 100 and 200: a table window's messages.
    virtual void onGameMessage(uint16_t main, uint16_t sub, const uint8_t* body, uint16_t size) = 0;
    // Main 1000 sub 1.
    virtual void onSystemMessage(const uint8_t* body, uint16_t size) = 0;
};

class RoomSession {
public:
    enum RoomStage : int32_t {
        kStageIdle = 0,
        kStageLogonSent = 2,
        kStageLogonAccepted = 3,
        kStageInRoom = 4,
        kStageClosed = 5,
    };
    static constexpr int kMaxMissedTicks = 10;
    static constexpr int kHeartbeatPeriod = 60; // ticks
    // Ticks a logon may go unfinished while the server says nothing and
    // nothing of it waits to be taken in, before the room gives the server
    // up as it would a connect time-out.
    static constexpr int kMaxLogonTicks = 20;
    // A frame takes in messages one at a time until this much of its time
    // is spent (or they run out): a cheap backlog goes in a few frames, a
    // costly one leaves the frame its time, however large its messages.
    static constexpr int64_t kFrameWorkMicroseconds = 8000;
    static constexpr int kMostMessagesPerFrame = 3000;
    // Within the backlog a list of table states (4/101, 4/103, 4/105) goes
    // to the view this many records at a time, the budget looked at between
    // runs: one 4/101 of 3,840 states held a frame for 20 to 80 ms where
    // fresh memory is slow to map. The rest waits, ahead of every later
    // message, for the next frame.
    static constexpr size_t kTableRecordsPerRun = 64;
    // A resort of the table list goes on in each frame for this long (the
    // timer starts it): a room of 65,535 tables whose states had all come
    // in held one frame for 30 to 120 ms when resorted in one go.
    static constexpr int64_t kResortMicrosecondsPerFrame = 8000;

    // The last message through onMessage: its command and whether a handler
    // took it (a handler here accepted its size and sub, or it was handed
    // on to its handler).
    struct Routing {
        uint16_t mainCommand = 0;
        uint16_t subCommand = 0;
        bool handled = false;
    };

    // How a connection outside the room ended (the first flag set wins).
    enum class ConnectionEnd { None, TimedOut, Closed, Failed };

    explicit RoomSession(IRoomSessionObserver& observer);
    ~RoomSession();
    RoomSession(const RoomSession&) = delete;
    RoomSession& operator=(const RoomSession&) = delete;

    // ---- the server and the connection (RoomSession.cpp) ----
    // Copies the record and takes its address and port; while a connection
    // is up the address waits for connectRoom.
    void setGameServer(const tagGameServer& server);
    // Prepares the logon and connects to the server set last. While a
    // connection to another address is up, that one is closed first and the
    // new address connected once it is closed (pollServerSwitch).
    bool connectRoom();
    // A server switch under way: true while it still waits for the old
    // connection to close.
    bool pollServerSwitch();
    bool isSwitchPending() const { return _switchPending; }
    // Every request of the room: the logon is prepared first when the
    // request is about to reopen a closed connection, so the server sees the
    // logon before the request.
    void sendRequest(uint16_t mainCommand, uint16_t subCommand, const void* body = nullptr, size_t size = 0);
    // Where the room's own requests go out (the seat and watch requests and
    // the like): the view's request path, which tests watch; unset, straight
    // to sendRequest.
    std::function<void(uint16_t mainCommand, uint16_t subCommand, const void* body, size_t size)> requestOutlet;
    void request(uint16_t mainCommand, uint16_t subCommand, const void* body = nullptr, size_t size = 0);
    // Closes the connection, or has it close once open; stage 5. Both give
    // the room up until the next connectRoom: what it still holds is
    // dropped, and it sends and opens nothing.
    void closeConnection();
    // Closes an open connection; stage 5.
    void dropConnection();
    void resetConnectionFlags();
    // Takes in what waits, a message (or a run of table states) at a time,
    // while the frame's work budget lasts, and at least one. The pump hands
    // over one message a frame until the first call, none from then on.
    void takeBacklog();
    // A list of table states is partly handed on: the rest waits for the
    // next frame's backlog, and every message behind it with it.
    bool isHoldingTableStates() const { return !_heldStates.body.empty(); }
    // Microseconds of a steady clock, for the frame's work budget; tests
    // and fuzz targets set their own.
    std::function<int64_t()> workClock;
    // A frame's share of a resort of the tables under way, on the same clock.
    void continueTableResort();
    RoomConnection& connection() { return _connection; }

    // ---- the watch, once a tick ----
    // In the room: false when the heartbeat went unanswered too long (the
    // stage is 5 then).
    bool watchHeartbeat();
    // True when the heartbeat is due this tick (the player sits or watches);
    // the answer is awaited from now on.
    bool heartbeatDue(int tick, bool seatedOrWatching);
    // A logon that takes too long is given up; the time-out is told when
    // the room is shown.
    void watchLogon(bool shown);
    ConnectionEnd takeConnectionEnd();

    // ---- routing (RoomSessionRouting.cpp) ----
    // The message entry: routes by main command; always true.
    bool onMessage(uint32_t command, const uint8_t* body, uint16_t size);
    const Routing& lastRouting() const { return _lastRouting; }
    // The rule block (4/150 of its exact size) and the table states of main 4.
    void applyTableStatus(uint16_t sub, const uint8_t* body, uint16_t size);

    // ---- network-thread callbacks, through the connection ----
    // A message just read: true takes it (the heartbeat answer, which
    // counts on arrival whatever waits in front of it).
    bool onMessageArrived(uint32_t command);
    void onConnected();
    void onConnectTimeout();
    void onDisconnected(int reason);
    void onConnectFailed(int code);
    void onRequestsAfterClose();
    void onConnectionMessage(uint32_t command, const uint8_t* payload, uint16_t size);

    // ---- state ----
    RoomStage stage() const { return RoomStage(_stage.load()); }
    void setStage(RoomStage stage) { _stage = stage; }
    const tagGameServer& gameServer() const { return _gameServer; }
    void setOnlineCount(uint32_t count) { _gameServer.onlineCount = count; }
    uint16_t serverPort() const { return _serverPort; }
    uint32_t rights() const { return _rights; }
    uint32_t secondRights() const { return _secondRights; }
    uint16_t roomKind() const { return _roomKind; }
    uint32_t roomOptions() const { return _roomOptions; }
    const TableRuleBlock& ruleBlock() const { return _ruleBlock; }
    void clearRuleBlock() { _ruleBlock = TableRuleBlock{}; }
    int heartbeatMisses() const { return _heartbeatMisses; }
    bool isHeartbeatAnswered() const { return _heartbeatAnswered; }
    CPlazaUserManager& users() { return _users; }
    const CPlazaUserManager& users() const { return _users; }
    GameListModel& tables() { return _tables; }
    const GameListModel& tables() const { return _tables; }
    // The player's own item: the first added user with the logged-in id.
    CClientUserItem* ownUserItem() const { return _ownUserItem; }
    void setOwnUserItem(CClientUserItem* item) { _ownUserItem = item; }
    // The seat or watch request in flight, quick join's cursor, the seat
    // check and the verdicts of seating (RoomSeatingModel.cpp).
    RoomSeatingModel& seating() { return _seating; }
    const RoomSeatingModel& seating() const { return _seating; }
    // The chat's channel, whisper partner, rules and requests
    // (RoomChatModel.cpp).
    RoomChatModel& chat() { return _chat; }
    const RoomChatModel& chat() const { return _chat; }
    // Automatic pairing's requests, waiting count and last seat
    // (RoomPairingModel.cpp).
    RoomPairingModel& pairing() { return _pairing; }
    const RoomPairingModel& pairing() const { return _pairing; }
    // What the user menus leave behind (RoomUserMenuModel.cpp).
    RoomUserMenuModel& userMenus() { return _userMenus; }
    const RoomUserMenuModel& userMenus() const { return _userMenus; }

private:
    void prepareLogon();
    void giveUp();
    int64_t workMicroseconds() const;
    bool frameBudgetSpent() const;
    // Main 4: a list of table states taken in the backlog goes on in runs.
    void handOnTableStatus(uint16_t sub, const uint8_t* body, uint16_t size);
    // Hands the runs of the list from `at` while the budget lasts (one at
    // least) and the room is not given up; where it stopped.
    size_t handOnTableRuns(uint16_t sub, const uint8_t* body, size_t size, size_t at);
    void handOnHeldTableStates();
    bool onLogonMessage(uint16_t sub, const uint8_t* body, uint16_t size);
    bool onRoomConfigMessage(uint16_t sub, const uint8_t* body, uint16_t size);
    bool onBetMessage(uint16_t sub, const uint8_t* body, uint16_t size);

    IRoomSessionObserver& _observer;
    CPlazaUserManager _users;
    GameListModel _tables;
    CClientUserItem* _ownUserItem = nullptr;
    RoomSeatingModel _seating{*this};
    RoomChatModel _chat{*this};
    RoomPairingModel _pairing{*this};
    RoomUserMenuModel _userMenus{*this};
    std::string _serverHost;
    uint16_t _serverPort = 0;
    tagGameServer _gameServer{};
    TableRuleBlock _ruleBlock{};
    std::atomic<bool> _connectTimedOut{false};
    std::atomic<bool> _connectionClosed{false};
    std::atomic<bool> _connectFailed{false};
    std::atomic<bool> _heartbeatAnswered{true};
    int _heartbeatMisses = 0;
    uint32_t _rights = 0;
    uint32_t _secondRights = 0;
    uint16_t _roomKind = 0;
    uint32_t _roomOptions = 0;
    std::atomic<int32_t> _stage{kStageIdle};
    std::atomic<int> _logonTicks{0}; // ticks since the server last said something
    // Left, refused or timed out: nothing of this room goes out or comes in
    // until the next entry.
    std::atomic<bool> _givenUp{false};
    // Left while the connection was still opening: it closes once open.
    std::atomic<bool> _closeOnConnect{false};
    Routing _lastRouting;
    bool _switchPending = false; // a connection to another address is being closed
    // Requests made while the switch waits: the new server's, sent behind its
    // logon once the switch connects it (the old connection could reopen to
    // the old address if it finished closing just as a request reached it).
    struct HeldRequest {
        uint16_t mainCommand;
        uint16_t subCommand;
        std::vector<uint8_t> body;
    };
    std::vector<HeldRequest> _switchRequests;
    bool _messagesStarted = false;
    // The backlog of this frame: whether it is being taken, since when.
    bool _takingBacklog = false;
    int64_t _backlogStart = 0;
    // Of a list of table states, what is still to be handed on.
    struct HeldTableStates {
        uint16_t sub = 0;
        std::vector<uint8_t> body;
        size_t next = 0;
    };
    HeldTableStates _heldStates;
    // Counts the times the room was given up: a hand-over under way stops
    // when it changes.
    uint64_t _givenUpCount = 0;

    // Guards the prepared logon, and orders a connection's opening against
    // a leave (the flag and the stage each sets).
    std::mutex _logonMutex;
    std::vector<uint8_t> _preparedLogon; // the next connection's first message

    // ---- online presents and the room's users ----
public:
    // The present schedule and claims (RoomPresentModel.cpp).
    RoomPresentModel& presents() { return _presents; }
    const RoomPresentModel& presents() const { return _presents; }

    // The room's users (RoomSessionUsers.cpp). Who looks at the records:
    // the room's anonymity, the logged-in id and the own item's rank.
    roomusers::Viewer userViewer() const;
    // Kinds 1 and 2, which keep no online count of their users.
    bool isPairingRoom() const;
    uint16_t ownTableId() const;
    // 3/100 and 3/101 read as the player may see them; false refuses the body.
    bool readUserRecord(uint16_t sub, const uint8_t* body, uint16_t size, tagUserData& record) const;
    // What taking a read record into the users leaves for the view: the user
    // to announce (3/100 announces him even when known, 3/101 only when
    // new), whether the online count changed, and a details reply to show
    // as the profile (3/101 of a known user, who changes silently but for
    // the table list's row of his seat).
    struct UserAdmission {
        IClientUserItem* arrived = nullptr;
        bool counted = false;
        bool showProfile = false;
    };
    UserAdmission admitUser(uint16_t sub, const tagUserData& record);
    // 3/103 (seen in full only), 3/104 (true: a user left a room that counts
    // its users), 3/105 and 3/110; the changed user, or null.
    void applyUserScore(const uint8_t* body, uint16_t size);
    bool applyUserStatus(const uint8_t* body, uint16_t size);
    IClientUserItem* applyUserTitle(const uint8_t* body, uint16_t size);
    IClientUserItem* applyRefuseFlags(const uint8_t* body, uint16_t size);
    // A chair of the table list (one outside it is left alone): a user
    // placed, or cleared when it is still his.
    void placeInChair(IClientUserItem* item, uint16_t tableId, uint16_t chairId);
    void clearChairOf(IClientUserItem* item, uint16_t tableId, uint16_t chairId);
    // The table list's row of that seat drawn again (a seat outside the list:
    // nothing): it shows its players' names, dans and faces.
    void refreshTableRowOf(uint16_t tableId, uint16_t chairId);
    // Asks the server to remove a seated user (8) or a watcher (9) from the
    // own table.
    void sendRemovalRequest(uint16_t sub, uint16_t tableId, uint16_t chairId, uint32_t otherUserId);

private:
    RoomPresentModel _presents{*this};
    // ---- end of online presents and the room's users ----

    RoomConnection _connection{*this}; // last: its thread ends first
};
