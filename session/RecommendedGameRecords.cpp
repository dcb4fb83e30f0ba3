/*
 * Reads the bodies of room main 10 into a RecommendedGameUpdate, and gives the text of a record's
 * nicknames and betting stage. A body is copied into packed records only when its size is a whole,
 * non-zero number of them.
 */
#include "session/RecommendedGameRecords.h"

#include "common/BoundedText.h"
#include "session/RoomCatalogue.h"

#include <cstring>
#include <utility>

namespace room {

namespace {

// Whole records of that type only, at least one.
template <typename Record>
bool readAll(const uint8_t* body, size_t size, std::vector<Record>& records)
{
    // A 146-byte body gives two 73-byte records; a body of 150 or 0 bytes is refused before
    // anything is written.
    if (size < sizeof(Record) || size % sizeof(Record) != 0) return false;
    records.resize(size / sizeof(Record));
    // One copy fills the vector, because the packed records hold their bytes in the order the
    // static asserts fix.
    std::memcpy(records.data(), body, size);
    return true;
}

} // namespace

std::u16string betStageText(uint8_t stage)
{
    switch (stage) {
    case 0: return u"竞猜第一阶段";
    case 1: return u"竞猜第二阶段";
    case 2: return u"竞猜截止投注";
    default: return u"";
    }
}

std::u16string recommendedNickname(const RecommendedGameRecord& record, int player)
{
    // player & 1 picks one of the two 11-unit names: player 1's name starts 22 bytes later, at
    // offset 32.
    const size_t offset = offsetof(RecommendedGameRecord, nickname) + size_t(player & 1) * 11 * sizeof(char16_t);
    return fieldText(record, offset, 11);
}

bool readRecommendedGames(uint16_t sub, const uint8_t* body, size_t size, RecommendedGameUpdate& update)
{
    if (!body) return false;
    // The body is read into a local and moved out only on success, so update is left as it was on
    // any refusal.
    RecommendedGameUpdate read;
    read.sub = sub;
    switch (sub) {
    case kSubRecommendedOne:
        // Sub 1 takes exactly one record, 73 bytes.
        if (size != sizeof(RecommendedGameRecord) || !readAll(body, size, read.records)) return false;
        break;
    case kSubRecommendedAll:
        if (!readAll(body, size, read.records)) return false;
        break;
    case kSubRecommendedCounts:
        if (!readAll(body, size, read.counts)) return false;
        break;
    case kSubRecommendedRemove:
        if (size != sizeof read.tableId) return false;
        std::memcpy(&read.tableId, body, sizeof read.tableId);
        break;
    default: return false;
    }
    update = std::move(read);
    return true;
}

} // namespace room
