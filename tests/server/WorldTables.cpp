/*
 * Serves the loopback world's other tables: a fixed list of busy tables, and a scripted game at
 * the live table that an eight-step cycle of the room's life advances, finishes and restarts.
 * stepIndex maps a count of life steps to a place in that cycle, and liveMoves and liveRunning
 * read the game's state there. show sends a watcher that state as of the steps done, while life
 * builds the messages that one step adds. Both take the side clocks from the same per-move times,
 * so a watcher who arrives mid-game sees the clocks the broadcasts would have left.
 */
#include "tests/server/WorldTables.h"

#include "tests/server/LoginBehaviours.h"
#include "tests/server/ServerSession.h"
#include "tests/server/TableBehaviours.h"
#include "tests/server/WorldOpponent.h"

#include <algorithm>
#include <string>

namespace WorldTables {

using LoginBehaviours::putU16;
using LoginBehaviours::putU32;

// Table 12 is the live one (status 1), 13 is over, 14 is analysing, and 15 is idle and locked with
// empty names; idle entries are neither watchable nor listed by gameInfos.
const Busy kBusy[4] = {
    {12, 1, 2, 0, {u"黑子", u"白子"}, {5, 5}},
    {13, 3, 0, 0, {u"落子无悔", u"举棋不定"}, {3, 2}},
    {14, 2, 2, 0, {u"复盘达人", u"一着不慎"}, {6, 1}},
    {15, 4, 0, 1, {u"", u""}, {0, 0}},
};

namespace {

constexpr uint16_t kNone = 0xFFFF;
constexpr uint32_t kLivePlayers[2] = {2201, 2202};
// The live game's moves after each of the life's eight steps, and before the first.
constexpr size_t kMovesAfterStep[8] = {7, 10, 13, 16, 17, 17, 0, 4};
// The count before any life step has run, equal to the cycle's last entry, so step 1 goes on from
// move 5.
constexpr size_t kMovesAtStart = 4;
// Cycle index whose step plays the final move and ends the game; this index and the next report
// the game as not running.
constexpr size_t kEndStep = 4;
// Cycle index at which the board drops to zero moves and a new game starts.
constexpr size_t kStartStep = 6;

// Linear search; returns null for any table not in kBusy.
const Busy* busy(uint16_t table)
{
    for (const Busy& entry : kBusy)
        if (entry.table == table) return &entry;
    return nullptr;
}

size_t stepIndex(size_t stepsDone)
{
    // Steps are counted from 1, so step 1 maps to index 0 and step 9 back to 0; liveMoves and
    // liveRunning handle zero steps before calling this.
    return (stepsDone - 1) % 8;
}

// The time move `number` took its side: the moves a life step brings share
// that step's time, so the clocks fall as fast as the watcher's own clock.
uint32_t moveMillis(size_t number, uint32_t stepMillis)
{
    // Walks the cycle from the restart index, where the board holds no moves, and splits each
    // growing step's time evenly among the moves it adds. With stepMillis 6000, moves 1 to 4 take
    // 1500 each, moves 5 to 16 take 2000, and move 17, alone in its step, takes 6000.
    size_t before = kMovesAfterStep[kStartStep];
    for (size_t i = 1; i <= 8; ++i) {
        const size_t after = kMovesAfterStep[(kStartStep + i) % 8];
        if (after > before && number > before && number <= after) return stepMillis / uint32_t(after - before);
        // Keeping the maximum holds before at 17 past the step that clears the board, so the later
        // entries match no move.
        before = std::max(before, after);
    }
    // For move numbers that no step of the cycle reaches.
    return stepMillis / 3;
}

// The side clocks after `moves` moves, black (chair 0) first.
std::array<uint32_t, 2> clocksAfter(size_t moves, uint32_t mainMillis, uint32_t stepMillis)
{
    uint32_t spent[2] = {0, 0};
    // Odd move numbers are black's and even ones white's: after 4 moves at 1500 each, each side
    // has spent 3000.
    for (size_t number = 1; number <= moves; ++number) spent[(number - 1) % 2] += moveMillis(number, stepMillis);
    // Clamped so a side's clock stops at zero instead of wrapping.
    return {mainMillis - std::min(mainMillis, spent[0]), mainMillis - std::min(mainMillis, spent[1])};
}

Bytes liveMove(size_t number, uint32_t mainMillis, uint32_t stepMillis)
{
    const auto& stone = liveGame()[number - 1];
    const auto clocks = clocksAfter(number, mainMillis, stepMillis);
    TableBehaviours::MoveFields move;
    // Move 1 is made by chair 0 and hands the turn to chair 1.
    move.moved = uint16_t((number - 1) % 2);
    move.next = uint16_t(number % 2);
    std::copy(clocks.begin(), clocks.end(), move.clocks);
    move.x = stone[0];
    move.y = stone[1];
    move.colour = stone[2];
    move.number = uint8_t(number);
    return TableBehaviours::moveMade(kLiveTable, move);
}

void putName(Bytes& bytes, const std::u16string& name, size_t units)
{
    Bytes field(units * 2, 0);
    // Stops one unit short of `units` so the last unit stays zero as a terminator; longer names
    // are cut, and each unit is written low byte first.
    for (size_t i = 0; i < name.size() && i + 1 < units; ++i) {
        field[2 * i] = uint8_t(name[i]);
        field[2 * i + 1] = uint8_t(name[i] >> 8);
    }
    bytes.insert(bytes.end(), field.begin(), field.end());
}

// 100/102: the table's state for a window that comes to it. `over`: the game
// is finished and black won.
Bytes scene(const Busy& table, size_t moves, bool over, uint32_t mainMillis, uint32_t stepMillis)
{
    const auto clocks = clocksAfter(moves, mainMillis, stepMillis);
    Bytes bytes;
    putU16(bytes, table.table);
    const Bytes block = WorldOpponent::tableBlock(table.table, mainMillis, 0);
    bytes.insert(bytes.end(), block.begin(), block.end());
    putU16(bytes, 0); // black side
    for (uint32_t clock : {clocks[0], clocks[1], 0u, 0u}) putU32(bytes, clock);
    bytes.insert(bytes.end(), {1, 1}); // main time
    for (int i = 0; i < 4; ++i) putU16(bytes, 0); // byo-yomi moves, pending requests
    bytes.insert(bytes.end(), {3, 3, 0, 0}); // past the opening, no swap
    bytes.insert(bytes.end(), {0, 0, 0}); // offers, announced, undo move
    // The side to move is chair 0 after an even number of moves, and none once the game is over.
    putU16(bytes, over ? kNone : uint16_t(moves % 2));
    bytes.push_back(over ? 2 : 1);
    bytes.insert(bytes.end(), {0, 0});
    bytes.insert(bytes.end(), {9, 9, 9, 9, 9, 9});
    putU16(bytes, over ? 2 : 0); // series scores
    putU16(bytes, 0);
    bytes.push_back(4); // no betting
    // Four chairs of 11 units each; chairs 2 and 3 stay blank.
    for (int chair = 0; chair < 4; ++chair) putName(bytes, chair < 2 ? table.names[chair] : u"", 11);
    bytes.insert(bytes.end(), {table.dans[0], table.dans[1], 0, 0});
    bytes.push_back(over ? 0 : 4);
    putName(bytes, u"", 40);
    return bytes;
}

Bytes playerStatus(uint32_t userId, uint16_t chair, uint8_t status)
{
    TableBehaviours::UserStatusFields fields;
    fields.userId = userId;
    fields.table = kLiveTable;
    fields.chair = chair;
    fields.status = status;
    return TableBehaviours::userStatus(fields);
}

Bytes gameInfo(const Busy& table)
{
    return WorldOpponent::tableGameInfo(table.table, table.names[0], table.dans[0], table.names[1], table.dans[1]);
}

} // namespace

bool watchable(uint16_t table)
{
    const Busy* entry = busy(table);
    // Idle tables cannot be watched, nor can tables absent from kBusy.
    return entry && entry->status != 4;
}

Bytes tableStates(uint16_t tables)
{
    Bytes states;
    for (uint16_t table = 0; table < tables; ++table) {
        const Busy* entry = busy(table);
        // Tables not in kBusy are reported idle with no users.
        const Bytes one = entry ? WorldOpponent::tableStatus(table, entry->status, entry->users, entry->locked)
                                : WorldOpponent::tableStatus(table, 4, 0);
        states.insert(states.end(), one.begin(), one.end());
    }
    return states;
}

Bytes gameInfos()
{
    Bytes infos;
    for (const Busy& table : kBusy) {
        // Idle tables have no last game to report.
        if (table.status == 4) continue;
        const Bytes one = gameInfo(table);
        infos.insert(infos.end(), one.begin(), one.end());
    }
    return infos;
}

const std::vector<std::array<uint8_t, 3>>& liveGame()
{
    // Black's closed threes on row 11 and column G meet at G11: two fours,
    // white blocks one, and G12 makes five.
    static const std::vector<std::array<uint8_t, 3>> kGame = {
        {7, 7, 1}, {8, 8, 2},  {6, 8, 1},  {8, 6, 2},  {6, 9, 1}, {6, 6, 2},  {6, 7, 1},  {5, 9, 2},  {4, 10, 1},
        {9, 9, 2}, {3, 10, 1}, {2, 10, 2}, {5, 10, 1}, {9, 5, 2}, {6, 10, 1}, {7, 10, 2}, {6, 11, 1},
    };
    return kGame;
}

size_t liveMoves(size_t stepsDone)
{
    // With no steps done the board holds the starting four moves.
    return stepsDone == 0 ? kMovesAtStart : kMovesAfterStep[stepIndex(stepsDone)];
}

bool liveRunning(size_t stepsDone)
{
    if (stepsDone == 0) return true;
    const size_t index = stepIndex(stepsDone);
    // False from the ending step until the restart step, where a new game runs with zero moves.
    return index != kEndStep && index != kEndStep + 1;
}

void show(ServerSession& session, uint16_t table, size_t stepsDone, uint32_t mainMillis, uint32_t stepMillis,
          bool movesOnly)
{
    const Busy* entry = busy(table);
    // Nothing is sent for idle or unknown tables.
    if (!entry || !watchable(table)) return;
    const bool live = table == kLiveTable;
    // Tables other than the live one show the whole scripted game as finished.
    const size_t moves = live ? liveMoves(stepsDone) : liveGame().size();
    const bool over = !live || !liveRunning(stepsDone);
    // The prefix of the scripted game that is on the board at this point.
    const std::vector<std::array<uint8_t, 3>> played(liveGame().begin(), liveGame().begin() + long(moves));
    if (!movesOnly) {
        session.reply(100, 100, TableBehaviours::gameStatus(table, over ? 2 : 1, 1));
        session.reply(100, 101, TableBehaviours::ruleOptions(table, WorldOpponent::tableBlock(table, mainMillis, 0)));
        session.reply(100, 102, scene(*entry, moves, over, mainMillis, stepMillis));
    }
    // Sent in both modes, so a movesOnly watcher gets just the current board.
    session.reply(200, 130, TableBehaviours::moveList(table, played));
}

std::vector<Message> life(size_t stepsDone, uint32_t mainMillis, uint32_t stepMillis)
{
    std::vector<Message> messages;
    const size_t index = stepIndex(stepsDone);
    const Busy& table = *busy(kLiveTable);
    // The restart step seats both players, marks the table playing and starts the game before any
    // move.
    if (index == kStartStep) {
        for (uint16_t chair = 0; chair < 2; ++chair)
            messages.push_back({3, 104, playerStatus(kLivePlayers[chair], chair, 4)});
        messages.push_back({4, 100, WorldOpponent::tableStatus(kLiveTable, 1, 2)});
        messages.push_back(
            {200, 100, TableBehaviours::gameStart(kLiveTable, WorldOpponent::tableBlock(kLiveTable, mainMillis, 0))});
    }
    // Only the moves this step adds: step 1 sends moves 5 to 7, the restart step sends none
    // because its count drops to 0, and the step after sends moves 1 to 4.
    for (size_t number = liveMoves(stepsDone - 1) + 1; number <= liveMoves(stepsDone); ++number)
        messages.push_back({200, 101, liveMove(number, mainMillis, stepMillis)});
    // Placed after the loop so the game ends only once the final move has been sent.
    if (index == kEndStep) {
        TableBehaviours::GameEndFields end;
        end.winner = 0;
        end.reason = 3;
        // The clocks after all 17 moves, the same values a later scene of the finished game shows.
        const auto clocks = clocksAfter(liveGame().size(), mainMillis, stepMillis);
        std::copy(clocks.begin(), clocks.end(), end.clocks);
        end.scores[0] = 2;
        end.scores[1] = 0;
        messages.push_back({200, 118, TableBehaviours::gameEnd(kLiveTable, end)});
        // Then the table is reported over, its last game is listed, and both players are reported
        // with status 2.
        messages.push_back({4, 100, WorldOpponent::tableStatus(kLiveTable, 3, 2)});
        messages.push_back({4, 102, gameInfo(table)});
        for (uint16_t chair = 0; chair < 2; ++chair)
            messages.push_back({3, 104, playerStatus(kLivePlayers[chair], chair, 2)});
    }
    return messages;
}

} // namespace WorldTables
