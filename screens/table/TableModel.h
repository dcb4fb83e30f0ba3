#pragma once
// The state of one table window and everything it does with messages: the
// message entry, the dispatcher over the table catalogue, the framing of
// what it sends, the room's events and user records and the table's users.
// No engine types: it reaches the room through ITableRoom, its screen
// through its role views (TableViewRoles) and the time through ITableClock. UI thread only.

#include "common/CGameUserManager.h"
#include "common/ITableWindow.h"
#include "common/IUserManagerSink.h"
#include "common/RoomTableRecords.h"
#include "common/TableRuleBlock.h"
#include "game/rules/CGameLogic.h"
#include "screens/table/TableBetModel.h"
#include "screens/table/TableCatalogue.h"
#include "screens/table/TableClockModel.h"
#include "screens/table/TableGame.h"
#include "screens/table/TableGameEnd.h"
#include "screens/table/TableOpening.h"
#include "screens/table/TableOpeningFlow.h"
#include "screens/table/TableRequests.h"
#include "screens/table/TableTalkModel.h"
#include "screens/table/TableViewRoles.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class IClientUserItem;
class ITableClock;
class IPlazaInventory;
class ITableRoom;
class ITableVoice;
// rules, scene and game end
struct GameEndRecord;

class TableModel : public IUserManagerSink {
public:
    static constexpr uint16_t kNone = 0xFFFF;
    static constexpr uint32_t kReconnectSeconds = TableClockModel::kReconnectSeconds;
    static constexpr uint32_t kDroppedReconnectSeconds = TableClockModel::kDroppedReconnectSeconds;
    static constexpr int kChairs = 4;
    static constexpr int kSides = 2;

    // `window` is what the room knows this window by.
    TableModel(ITableWindow* window, const TableViewRoles& views, ITableClock& clock);
    ~TableModel() override;
    TableModel(const TableModel&) = delete;
    TableModel& operator=(const TableModel&) = delete;

    // Set by the room when it opens the window.
    void setRoom(ITableRoom* room) { _room = room; }
    // Set by the main scene when it makes the window; none: won cards go nowhere.
    void setInventory(IPlazaInventory* inventory) { _gameEnd.setInventory(inventory); }
    void setTableId(uint16_t tableId);
    uint16_t getTableId() const { return _tableId; }
    void setTitle(const std::u16string& title, const std::u16string& serverName);
    void setRoomRules(const TableRuleBlock& rules) { _roomRules = rules; }
    // The table's active rule block (its rules message sets it).
    void setRules(const TableRuleBlock& rules) { _rules = rules; }
    void setByoyomiVoiceDisabled(bool disabled) { _byoyomiVoiceDisabled = disabled; }

    // The room's messages (mains 1 to 5); false when refused. A refused
    // main-1 message asks the room to close this window.
    bool onRoomMessage(uint16_t tableId, uint16_t main, uint16_t sub, const uint8_t* body, size_t size);
    // A wrapped server message {u16 class, u16 sub, payload}.
    bool onGameFrameMessage(uint16_t tableId, const uint8_t* message, size_t size);
    // A server message of a table class as the room received it; refused
    // as its wrapped form would be (onRoomMessage 1/1).
    bool onTableMessage(uint16_t tableId, uint16_t tableClass, uint16_t sub, const uint8_t* payload, size_t size);

    // {main, sub}, the table id for mains 100 and 200, then the data, out
    // through the room. False for more than 65,272 bytes of data or no room.
    bool sendTableMessage(uint16_t main, uint16_t sub, const void* data, size_t size);
    // Game class 200 with the table id alone.
    bool sendGameCommand(uint16_t sub);
    // Frame 2; false while the own user item does not exist.
    bool sendReady(const void* data, size_t size);

    uint16_t getMyChairId() const;
    bool isLookerOn() const;
    void activateIfHidden();
    void resetGameState();

    // Room events (main 3) and user records (main 4).
    bool onTableEvent(const uint8_t* body, size_t size, uint16_t sub);
    bool onUserRecord(uint16_t sub, const uint8_t* body, size_t size);

    // IUserManagerSink
    void OnUserAdded(IClientUserItem* item) override;
    void OnUserRemoved(IClientUserItem* item) override;
    void OnUserChanged(IClientUserItem* item) override;
    void OnUserRelationChanged(IClientUserItem* item, const uint8_t* oldRelation) override;
    void OnUserStatusChanged(IClientUserItem* item, const tagUserOldStatus* oldStatus) override;
    void OnUserScoreChanged(IClientUserItem* item, const tagUserScore* oldScore) override;

    // Handlers of the catalogue. The dispatcher calls them only with a
    // payload that fits its size rule and names this table (or every table,
    // for the system message); each returns false to refuse the content.
    // Game class 200.
    bool onPasswordChanged(const uint8_t* payload, size_t size);
    bool onTableNameChanged(const uint8_t* payload, size_t size);
    bool onGameStart(const uint8_t* payload, size_t size);
    bool onMoveMessage(const uint8_t* payload, size_t size);
    bool onDrawRefused(const uint8_t* payload, size_t size);
    bool onGameEnd(const uint8_t* payload, size_t size);
    bool onMoveList(const uint8_t* payload, size_t size);
    bool onGameCancelled(const uint8_t* payload, size_t size);
    bool onRulesChanged(const uint8_t* payload, size_t size);
    bool onMoveListResync(const uint8_t* payload, size_t size);
    // Frame class 100.
    bool onReadyRequest(const uint8_t* payload, size_t size);
    bool onGameStatus(const uint8_t* payload, size_t size);
    bool onRuleOptions(const uint8_t* payload, size_t size);
    bool onGameScene(const uint8_t* payload, size_t size);
    bool onLookonPermission(const uint8_t* payload, size_t size);
    bool onSystemMessage(const uint8_t* payload, size_t size);

    // State read by the screen and the tests.
    ITableRoom* room() const { return _room; }
    const std::u16string& title() const { return _title; }
    const std::u16string& serverName() const { return _serverName; }
    const TableRuleBlock& roomRules() const { return _roomRules; }
    const TableRuleBlock& rules() const { return _rules; }
    bool gameOptionSent() const { return _gameOptionSent; }
    uint32_t ownUserId() const { return _ownUserId; }
    uint32_t userRights() const { return _userRights; }
    uint32_t roomOptions() const { return _roomOptions; }
    const TableInfo& tableInfo() const { return _tableInfo; }
    bool lookOnAllowed() const { return _lookOnAllowed; }
    IClientUserItem* ownUser() const { return _ownUser; }
    CGameUserManager& userManager() { return _userManager; }
    const CGameLogic& game() const { return _game.logic(); }
    // The game sub-model: moves, shown count, the board drawn and the review.
    TableGame& gameModel() { return _game; }
    const TableGame& gameModel() const { return _game; }
    // The own opening step waits for its input: the review cannot go back five.
    bool openingHoldsReview() const;
    uint8_t gameState() const { return _gameState; }
    uint16_t blackSide() const { return _blackSide; }
    uint16_t turnChair() const { return _turnChair; }
    // The opening flow sub-model.
    const TableOpening& opening() const { return _opening; }
    // The clocks of the two sides and the reconnect grace.
    TableClockModel& clocks() { return _clocks; }
    const TableClockModel& clocks() const { return _clocks; }
    uint8_t nextColour() const { return _nextColour; }
    uint8_t placementMode() const { return _placementMode; }
    // The betting stage and stakes with the book the betting panel draws.
    TableBetModel& bets() { return _bets; }
    const TableBetModel& bets() const { return _bets; }
    uint8_t result() const { return _result; }
    bool byoyomiVoiceDisabled() const { return _byoyomiVoiceDisabled; }
    // Chat, links and voice seats.
    TableTalkModel& talk() { return _talk; }
    const TableTalkModel& talk() const { return _talk; }
    bool lectureGuestPlacing() const { return _lectureGuestPlacing; }

    // moves and clocks
    // The board's clicks (IChessBoardController, forwarded by the window).
    void onBoardClick(uint8_t x, uint8_t y);
    void onBoardRightClick(uint8_t x, uint8_t y);
    // The one-second table tick; dt in seconds from the scheduler.
    void onTick(float dt);
    void pickNextColour();
    // Calls into the opening rules, player panels and caption; the least
    // until those features complete them.
    void setOpeningState(uint16_t moveTotal);
    void showOpeningPrompt();
    bool checkOpeningRegion(uint16_t moveTotal, uint8_t x, uint8_t y);
    bool offerRule4Choice();
    void refreshCaption();
    void resetCommandButtons(bool lookerOn);
    // The own player is seated and to move.
    bool isOwnTurn() const;
    void setLectureGuestPlacing(bool placing) { _lectureGuestPlacing = placing; }
    uint8_t shownMoves() const { return _game.shownMoves(); }
    uint16_t seriesScore(int side) const { return _seriesScore[side & 1]; }
    // The most moves (stones and passes) a game holds: the move number is a byte.
    static constexpr uint16_t kMaxMoves = TableGame::kMaxMoves;

private:
    bool dispatchChecked(uint16_t cls, uint16_t sub, const uint8_t* payload, size_t size);
    bool isOwnTable(const uint8_t* payload, size_t size) const;
    bool readUserRecord(const uint8_t* body, size_t size);
    void sendGameOption();

protected:
    // The state; later table features and tests of derived models reach it.
    ITableWindow* _window;
    TableViewRoles _views;
    ITableClock& _clock;
    ITableRoom* _room = nullptr;
    uint16_t _tableId = 0;
    TableRuleBlock _roomRules{};
    bool _gameOptionSent = false;
    uint32_t _ownUserId = 0;
    uint32_t _userRights = 0;
    uint32_t _secondRights = 0;
    TableInfo _tableInfo{};
    int32_t _idleTicks = 0;
    int32_t _afterGameTicks = 0;
    bool _lookOnAllowed = false;
    IClientUserItem* _ownUser = nullptr;
    uint32_t _roomOptions = 0;
    CGameUserManager _userManager;
    TableRuleBlock _rules = newWindowDefaultBlock();
    bool _byoyomiVoiceDisabled = false;
    uint8_t _gameState = 4;
    uint16_t _blackSide = kNone;
    uint16_t _turnChair = kNone;
    TableClockModel _clocks{*this, _views.players, _views.window, _views.chat, _views.dialogs, _clock};
    TableOpening _opening{_rules};
    uint8_t _nextColour = 1;
    uint8_t _placementMode = 0;
    uint16_t _seriesScore[kSides] = {};
    TableGame _game{_views.board, _views.window};
    char16_t _seatNames[kChairs][11] = {};
    uint8_t _seatDans[kChairs] = {};
    uint8_t _result = 4;
    std::u16string _title;
    std::u16string _serverName;
    bool _lectureGuestPlacing = false;

    // moves and clocks
    bool replayMoveList(const uint8_t* payload, size_t size, bool afterResync);
    void sendPlaceStone(uint8_t x, uint8_t y);
    void refreshMoveButtons();

    // rules, scene and game end
public:
    // A scene's seat name, bounded to its 11 units.
    std::u16string seatName(int chair) const;
    uint8_t seatDan(int chair) const { return _seatDans[chair & 3]; }
    // The rewards of a game end and the result popup.
    TableGameEnd& gameEnd() { return _gameEnd; }

protected:
    bool isUserMatchRoom() const;
    void showRulePanel();
    void refreshManageButtons();
    void restoreSeatedControls(const uint8_t* scene);
    void addOpeningRecord(const uint8_t* scene);
    TableGameEnd _gameEnd{*this, _views.chat, _views.dialogs};

    // Openings.
public:
    // The local player's opening steps, inputs, Swap and Submit.
    TableOpeningFlow& openingFlow() { return _openingFlow; }

protected:
    // It plays the local steps on the game, the turn and the screen.
    friend class TableOpeningFlow;
    bool placeOpeningStone(uint8_t x, uint8_t y, uint8_t colour);
    TableOpeningFlow _openingFlow{*this};
    // Game requests and player commands.
public:
    // The command buttons, their dialogs and the answer questions.
    TableRequests& requests() { return _requests; }

protected:
    friend class TableRequests;
    TableRequests _requests{*this};
    // Betting: the catalogue routes games 140 to 146 to the betting model.
protected:
    TableBetModel _bets{*this, _views.bet, _views.chat, _views.dialogs};
    // Table chat, notices, voice seats and player panels.
public:
    // The board caption of the active rules.
    std::u16string captionText() const;

protected:
    TableTalkModel _talk{*this,         _views.chat,  _views.dialogs, _views.userList,
                         _views.window, _views.board, _views.players, _clock};
    // User menus.
public:
    // The table's user menu (TableUserMenu.h builds its entries): the
    // choice on the user with that id; nothing once he has left.
    void onUserMenuItem(int tag, uint32_t otherId);
    // The whisper popup's end: result 1 is OK with the typed text.
    void onWhisperInput(int result, const std::u16string& text, uint32_t otherId);
    // Table buttons: the commentary bar of a lecture or a free game (TableModelButtons.cpp).
public:
    // Modes 0, 1 and 4, for a seated player or a guest who may place.
    bool commentaryBarActs() const;
    // The placement box 0..3: the mode and the next colour; false outside
    // those modes.
    bool setPlacementMode(uint8_t mode);
    // (200, 13) {move, 1}: back to that move; 0 clears the board.
    bool sendCommentaryStepBack(uint8_t move);
    // End of table buttons.
};
