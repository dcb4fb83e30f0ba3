#pragma once
// The table's two clocks between the server's values: the main and per-move
// time of each side, the byo-yomi phase and moves, the time stamp of the last
// server value and the reconnect grace of a dropped player. The tick counts
// down the side to move and reports the own player's time-outs; the server
// owns the time. Owned by the table model, which it reads for the rules and
// the turn. UI thread only.

#include <climits>
#include <cstddef>
#include <cstdint>

class ITableClock;
class ITableChatView;
class ITableDialogs;
class ITablePlayersView;
class ITableWindowView;
class TableModel;

class TableClockModel {
public:
    static constexpr int kSides = 2;
    static constexpr uint32_t kReconnectSeconds = 300;
    static constexpr uint32_t kDroppedReconnectSeconds = 298;
    // Server milliseconds into the model's signed clocks: a value past the
    // signed range would count down below zero and never time out.
    static int32_t clockFromServer(uint32_t milliseconds)
    {
        return int32_t(milliseconds > uint32_t(INT32_MAX) ? uint32_t(INT32_MAX) : milliseconds);
    }
    // Modes 3, 5, 6 and 7 run clocks.
    static bool runsInMode(uint8_t mode);

    // The clocks draw through the players role; the byo-yomi sounds, lines and
    // notices go to the window, the chat and the popups.
    TableClockModel(TableModel& table, ITablePlayersView& players, ITableWindowView& window, ITableChatView& chat,
                    ITableDialogs& dialogs, ITableClock& clock);
    TableClockModel(const TableClockModel&) = delete;
    TableClockModel& operator=(const TableClockModel&) = delete;

    uint32_t clockStamp() const { return _clockStamp; }
    int32_t sideClock(int side) const { return _sideClock[side & 1]; }
    int32_t moveClock(int side) const { return _moveClock[side & 1]; }
    uint16_t byoyomiMovesLeft(int side) const { return _byoyomiMovesLeft[side & 1]; }
    uint8_t timePhase(int side) const { return _timePhase[side & 1]; }
    uint8_t reconnectFlag(int side) const { return _reconnectFlags[side & 1]; }
    uint32_t reconnectSeconds(int side) const { return _reconnectSeconds[side & 1]; }
    uint32_t lastWallClock() const { return _lastWallClock; }

    // The values a server record brings.
    void setSideClock(int side, int32_t milliseconds) { _sideClock[side & 1] = milliseconds; }
    void setMoveClock(int side, int32_t milliseconds) { _moveClock[side & 1] = milliseconds; }
    void setByoyomiMovesLeft(int side, uint16_t moves) { _byoyomiMovesLeft[side & 1] = moves; }
    void setTimePhase(int side, uint8_t phase) { _timePhase[side & 1] = phase; }
    void setClockStamp(uint32_t milliseconds) { _clockStamp = milliseconds; }
    // The stamp of values just taken from the server.
    void stampNow();
    // The reconnect grace of a side: flag 1 counts it down.
    void setReconnect(int side, uint8_t flag, uint32_t seconds);
    void setLastWallClock(uint32_t seconds) { _lastWallClock = seconds; }
    // The mark beside a side's clock: 0 normal, 1 thinking, 2 won, 3 lost,
    // 4 drawn; a kind the clock area has no frame for is not shown.
    void setStatusMark(int side, int kind);
    // No game's clocks; the byo-yomi moves stay (a scene or start sets them).
    void reset();
    // A game's start: the full times of the table's rules, main time first.
    void startGame();
    // What a move or an opening step brings: each side's main time and
    // byo-yomi moves; the per-move time starts over.
    template <class MoveRecord>
    void takeMoveClocks(const MoveRecord& record)
    {
        for (int side = 0; side < kSides; ++side) {
            _sideClock[side] = clockFromServer(record.sideClock[side]);
            _byoyomiMovesLeft[side] = record.byoyomiMovesLeft[side];
        }
        restartMoveClocks();
    }
    // What added time or a taken-back move brings: each side's main time.
    template <class Record>
    void takeSideClocks(const Record& record)
    {
        for (int side = 0; side < kSides; ++side) _sideClock[side] = clockFromServer(record.sideClock[side]);
        stampNow();
    }
    // Games 124 and 125 (the table's catalogue checked their size and table);
    // values outside a running game are dropped.
    bool onClockUpdate(const uint8_t* payload, size_t size);
    bool onByoyomiStarted(const uint8_t* payload, size_t size);
    // Game 111: minutes one seated player gave the other, told in the chat
    // and, to the players, as a notice.
    bool onTimeAdded(const uint8_t* payload, size_t size);

    // False when the tick ends with a report (the redraw waits a tick).
    bool tickClocks(float dt);
    void tickReconnect();
    void refreshClocks();

private:
    void restartMoveClocks();

    TableModel& _table;
    ITablePlayersView& _players;
    ITableWindowView& _window;
    ITableChatView& _chat;
    ITableDialogs& _dialogs;
    ITableClock& _clock;
    uint32_t _clockStamp = 0;
    int32_t _sideClock[kSides] = {};
    int32_t _moveClock[kSides] = {};
    uint16_t _byoyomiMovesLeft[kSides] = {};
    uint8_t _timePhase[kSides] = {1, 1};
    uint8_t _reconnectFlags[kSides] = {};
    uint32_t _reconnectSeconds[kSides] = {kReconnectSeconds, kReconnectSeconds};
    uint32_t _lastWallClock = 0;
};
