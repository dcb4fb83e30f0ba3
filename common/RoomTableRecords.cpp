/*
 * Converts between the in-memory user record and the packed room records. userEnteredOf and
 * applyUserEntered copy the shared fields in each direction, and buildTableUserRecord and
 * readTableUserRecord wrap those fields with a relation byte and a text tail. A built 4/100 body
 * is the 47-byte head followed by the bytes writeUserTail produced. The reader takes the head,
 * resets what the head does not carry, then parses the tail.
 */
#include "common/RoomTableRecords.h"

#include "common/UserRecordTail.h"

#include <cstring>

UserEnteredRecord userEnteredOf(const tagUserData& user, uint8_t watchAction)
{
    UserEnteredRecord record{};
    record.userId = user.userId;
    record.faceId = user.faceId;
    record.customFaceVersion = user.customFaceVersion;
    record.countryIndex = user.countryIndex;
    record.provinceIndex = user.provinceIndex;
    record.privilegeRank = user.privilegeRank;
    record.extraFlag = user.extraFlag;
    record.memberLevel = user.memberLevel;
    record.societyId = user.societyId;
    record.dan = user.dan;
    record.titleBits = user.titleBits;
    record.wornTitle = user.wornTitle;
    record.deviceType = user.deviceType;
    record.tableId = user.tableId;
    record.chairId = user.chairId;
    std::memcpy(record.watchedTables, user.watchedTables, sizeof record.watchedTables);
    record.userStatus = user.userStatus;
    record.statusAction = watchAction;
    record.userValue = user.userValue;
    return record;
}

void applyUserEntered(const UserEnteredRecord& in, tagUserData& out)
{
    out.userId = in.userId;
    out.faceId = in.faceId;
    out.gender = in.faceId < 6 ? 1 : 0;
    out.customFaceVersion = in.customFaceVersion;
    out.countryIndex = in.countryIndex;
    out.provinceIndex = in.provinceIndex;
    out.privilegeRank = in.privilegeRank;
    out.extraFlag = in.extraFlag;
    out.memberLevel = in.memberLevel;
    out.societyId = in.societyId;
    out.dan = in.dan;
    out.titleBits = in.titleBits;
    out.wornTitle = in.wornTitle;
    out.deviceType = in.deviceType;
    out.tableId = in.tableId;
    out.chairId = in.chairId;
    std::memcpy(out.watchedTables, in.watchedTables, sizeof out.watchedTables);
    out.userStatus = in.userStatus;
    out.userValue = in.userValue;
}

std::vector<uint8_t> buildTableUserRecord(const tagUserData& user, uint8_t relation)
{
    TableUserRecordHead head{};
    head.relation = relation;
    // The watch-action slot is filled from the user's own statusAction, and readTableUserRecord
    // restores it into statusAction.
    head.user = userEnteredOf(user, user.statusAction);

    // The table's record carries no signature.
    tagUserData texts = user;
    std::memset(texts.signature, 0, sizeof texts.signature);
    // The buffer first makes room for the longest tail; the resize below trims the body to the
    // head plus the bytes actually written.
    std::vector<uint8_t> body(sizeof head + tablemsg::kUserTailLimit);
    std::memcpy(body.data(), &head, sizeof head);
    const uint16_t tail = writeUserTail(texts, body.data() + sizeof head, tablemsg::kUserTailLimit);
    body.resize(sizeof head + tail);
    return body;
}

bool readTableUserRecord(const uint8_t* body, size_t size, tagUserData& user, uint8_t& relation)
{
    if (body == nullptr || size < sizeof(TableUserRecordHead)) return false;
    TableUserRecordHead head;
    std::memcpy(&head, body, sizeof head);
    user = tagUserData{};
    relation = head.relation;
    applyUserEntered(head.user, user);
    // The head carries no watched chairs, so each one is set to kInvalidChairId rather than left
    // at zero.
    for (uint16_t& chair : user.watchedChairs) chair = kInvalidChairId;
    user.statusAction = head.user.statusAction;
    const size_t tail = size - sizeof head;
    // The tail length is capped to fit readUserTail's 16-bit size: a 70,047-byte body leaves
    // 70,000 tail bytes, which are passed as 65,535.
    readUserTail(body + sizeof head, uint16_t(tail > 0xFFFF ? 0xFFFF : tail), user);
    std::memset(user.signature, 0, sizeof user.signature);
    return true;
}
