/*
 * Applies the table messages of main 4 to the game list's per-table blocks. The dispatcher picks
 * the record type and whether exactly one record is expected, and the template walks the body
 * record by record. Each apply function edits only the fields its record carries in the block from
 * getTableState, then hands a copy of the whole block back through applyTableState.
 */
#include "session/TableState.h"

#include "session/GameListModel.h"

#include <cstring>

namespace room {
namespace {

template <typename Record>
bool forEachRecord(const uint8_t* body, uint16_t size, bool single, void (*apply)(GameListModel&, const Record&, bool),
                   GameListModel& list, bool forceFourPlayer)
{
    // A list is any nonzero multiple of the record size: e.g. 34 bytes are two 17-byte status
    // records, while 35 bytes are refused before anything is applied.
    if (!body || size == 0 || size % sizeof(Record) != 0) return false;
    if (single && size != sizeof(Record)) return false;
    for (size_t at = 0; at < size; at += sizeof(Record)) {
        Record record;
        // Copied out so the body needs no alignment.
        std::memcpy(&record, body + at, sizeof record);
        apply(list, record, forceFourPlayer);
    }
    return true;
}

void applyStatus(GameListModel& list, const TableStatus& record, bool forceFourPlayer)
{
    TableStatusBlock* block = list.getTableState(record.tableId);
    if (!block) return;
    // Only the single status sub in room kind 4 forces mode 7; the list sub keeps the mode as
    // sent.
    block->mode = forceFourPlayer ? 7 : record.mode;
    block->status = record.status;
    block->byte3 = record.byte3;
    block->userCount = record.userCount;
    block->byte6 = record.byte6;
    block->word7 = record.word7;
    block->byte11 = record.byte11;
    block->locked = record.locked;
    block->word13 = record.word13;
    // Status 4 also clears the game information and the seats, so no players are left over on that
    // table.
    if (block->status == 4) {
        std::memset(block->playerNames, 0, sizeof block->playerNames);
        std::memset(block->playerDans, 0, sizeof block->playerDans);
        block->word107 = 0;
        block->byte109 = 4;
        std::memset(block->seats, 0, sizeof block->seats);
    }
    const TableStatusBlock copy = *block;
    list.applyTableState(record.tableId, &copy);
}

void applyGameInfo(GameListModel& list, const TableGameInfo& record, bool)
{
    TableStatusBlock* block = list.getTableState(record.tableId);
    if (!block) return;
    // Only the game-information fields change; status and seats stay as they were.
    std::memcpy(block->playerNames, record.playerNames, sizeof block->playerNames);
    std::memcpy(block->playerDans, record.playerDans, sizeof block->playerDans);
    block->word107 = record.word107;
    block->byte109 = record.byte109;
    const TableStatusBlock copy = *block;
    list.applyTableState(record.tableId, &copy);
}

void applySeats(GameListModel& list, const TableSeatInfo& record, bool)
{
    TableStatusBlock* block = list.getTableState(record.tableId);
    if (!block) return;
    std::memcpy(block->seats, record.seats, sizeof block->seats);
    const TableStatusBlock copy = *block;
    list.applyTableState(record.tableId, &copy);
}

} // namespace

bool applyTableStateMessage(GameListModel& list, uint16_t roomKind, uint16_t sub, const uint8_t* body, uint16_t size)
{
    switch (sub) {
    case kSubTableStatus: return forEachRecord<TableStatus>(body, size, true, applyStatus, list, roomKind == 4);
    case kSubTableStatusList: return forEachRecord<TableStatus>(body, size, false, applyStatus, list, false);
    case kSubTableGameInfo: return forEachRecord<TableGameInfo>(body, size, true, applyGameInfo, list, false);
    case kSubTableGameInfoList: return forEachRecord<TableGameInfo>(body, size, false, applyGameInfo, list, false);
    case kSubTableSeatInfo: return forEachRecord<TableSeatInfo>(body, size, true, applySeats, list, false);
    case kSubTableSeatInfoList: return forEachRecord<TableSeatInfo>(body, size, false, applySeats, list, false);
    default: return false;
    }
}

size_t tableListRecordSize(uint16_t sub)
{
    // The sizes are 17, 97 and 82 bytes, as the header's static checks fix them.
    switch (sub) {
    case kSubTableStatusList: return sizeof(TableStatus);
    case kSubTableGameInfoList: return sizeof(TableGameInfo);
    case kSubTableSeatInfoList: return sizeof(TableSeatInfo);
    default: return 0;
    }
}

} // namespace room
