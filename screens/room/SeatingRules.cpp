/*
 * Builds the records sent when the player joins a table's voice channel, changes role in it or
 * quits it, the table title and invitation question shown to the player, and the list of table
 * windows a server table message is handed to. Each function works only from its arguments and
 * keeps no state between calls.
 */
#include "screens/room/SeatingRules.h"

#include "common/TextHelpers.h"

#include <algorithm>
#include <cstring>

namespace room {

VoiceJoinedRecord makeVoiceJoined(uint16_t table, uint32_t ownId, uint16_t ownChair, uint8_t role, uint8_t memberId,
                                  uint16_t chair)
{
    VoiceJoinedRecord record{};
    record.tableId = table;
    record.userId = ownId;
    // Role 3 keeps the own chair, role 2 alone carries the guest chair, and any role other than 2
    // or 3 is sent as 1 with member id 0. For example role 0 goes out as role 1, member 0, both
    // chairs kNoSeat.
    record.chairId = role == 3 ? ownChair : kNoSeat;
    record.role = role == 2 || role == 3 ? role : 1;
    record.memberId = role == 2 || role == 3 ? memberId : 0;
    record.guestChair = role == 2 ? chair : kNoSeat;
    return record;
}

bool makeVoiceRoleChanged(uint16_t table, uint32_t ownId, uint8_t role, uint8_t memberId, uint16_t chair,
                          VoiceRoleRecord& record)
{
    // Returns before touching the record, so on false the caller's record keeps whatever it held.
    if (role != 1 && role != 2) return false;
    record = VoiceRoleRecord{};
    record.tableId = table;
    record.userId = ownId;
    record.role = role;
    record.chairId = role == 2 ? chair : kNoSeat;
    record.memberId = role == 2 ? memberId : 0;
    return true;
}

VoiceQuitRecord makeVoiceQuit(uint16_t table, uint32_t ownId, uint16_t ownChair, uint8_t role, uint8_t memberId)
{
    VoiceQuitRecord record{};
    record.tableId = table;
    record.userId = ownId;
    // The same role rules as joining, without a guest chair.
    record.chairId = role == 3 ? ownChair : kNoSeat;
    record.role = role == 2 || role == 3 ? role : 1;
    record.memberId = role == 2 || role == 3 ? memberId : 0;
    return record;
}

std::u16string tableTitle(uint16_t table)
{
    // Tables are counted from 0 here and from 1 on screen, so table 0 reads "第1桌 ".
    return u"第" + toWideString(std::to_string(uint32_t(table) + 1)) + u"桌 ";
}

std::u16string invitationText(const std::u16string& inviter, uint16_t table, uint8_t kind)
{
    const std::u16string head =
        u"[ " + inviter + u" ]邀请您加入[ 第" + toWideString(std::to_string(uint32_t(table) + 1)) + u"桌 ]";
    // Kind 2 adds the paid-lesson wording; every other kind gets the plain question.
    return head + (kind == 2 ? u"进行[ 付费指导 ]对局，是否同意？" : u"进行对局，是否同意？");
}

std::vector<uint16_t> deliveryTables(uint16_t ownTable, const uint16_t (&watched)[5])
{
    std::vector<uint16_t> tables;
    // The own table goes first, then each watched slot in order, with kNoSeat slots and repeats
    // skipped. For own 3 and watched {3, 7, kNoSeat, 7, 2} the result is {3, 7, 2}.
    if (ownTable != kNoSeat) tables.push_back(ownTable);
    for (uint16_t table : watched)
        if (table != kNoSeat && std::find(tables.begin(), tables.end(), table) == tables.end()) tables.push_back(table);
    return tables;
}

} // namespace room
