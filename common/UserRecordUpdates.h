#pragma once
// The in-place updates of a user record by its score and status blocks,
// shared by the room's and the tables' managers.

#include "common/tagUserData.h"
#include "common/tagUserScore.h"
#include "common/tagUserStatus.h"

#include <cstdint>

class IClientUserItem;
class IUserManagerSink;

tagUserScore scoreOf(const tagUserData& record);
void applyScore(tagUserData& record, const tagUserScore& score);

// Device type, table, chair, watched lists, status, action and user value.
tagUserOldStatus oldStatusOf(const tagUserData& record);
// Table, chair, watched lists, status and action; the device type stays.
void applyStatus(tagUserData& record, const tagUserStatus& status);

// Unit-for-unit equality of a record's nickname with a text (11 units at most).
bool nicknameEquals(const tagUserData& record, const char16_t* nickname);

// The score and relation updates both managers make: change the item, then
// tell the sink (may be null) the old value. False for a null item or value.
bool updateUserScore(IClientUserItem* item, const tagUserScore* score, IUserManagerSink* sink);
bool updateUserRelation(IClientUserItem* item, const uint8_t* relation, IUserManagerSink* sink);
