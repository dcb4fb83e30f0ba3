/*
 * Copies score and status blocks between a packed user record and their separate structures, and
 * performs the score and relation updates both managers share. updateUserScore and
 * updateUserRelation take the old value first, write the new one through the item, and then give
 * the sink a pointer to the old value.
 */
#include "common/UserRecordUpdates.h"

#include "common/BoundedText.h"
#include "common/IClientUserItem.h"
#include "common/IUserManagerSink.h"

#include <cstring>
#include <string>

tagUserScore scoreOf(const tagUserData& record)
{
    tagUserScore score;
    score.dan = record.dan;
    score.trophies = record.trophies;
    score.arenaScore = record.arenaScore;
    score.experience = record.experience;
    score.prestige = record.prestige;
    score.charm = record.charm;
    score.wealth = record.wealth;
    score.gold = record.gold;
    score.silver = record.silver;
    score.wins = record.wins;
    score.losses = record.losses;
    score.draws = record.draws;
    score.betWins = record.betWins;
    score.betLosses = record.betLosses;
    score.betEarnings = record.betEarnings;
    return score;
}

void applyScore(tagUserData& record, const tagUserScore& score)
{
    record.dan = score.dan;
    record.trophies = score.trophies;
    record.arenaScore = score.arenaScore;
    record.experience = score.experience;
    record.prestige = score.prestige;
    record.charm = score.charm;
    record.wealth = score.wealth;
    record.gold = score.gold;
    record.silver = score.silver;
    record.wins = score.wins;
    record.losses = score.losses;
    record.draws = score.draws;
    record.betWins = score.betWins;
    record.betLosses = score.betLosses;
    record.betEarnings = score.betEarnings;
}

tagUserOldStatus oldStatusOf(const tagUserData& record)
{
    tagUserOldStatus old;
    old.status.deviceType = record.deviceType;
    old.status.tableId = record.tableId;
    old.status.chairId = record.chairId;
    // Five pairs of watched table and chair are copied, here and in applyStatus.
    for (int i = 0; i < 5; ++i) {
        old.status.watchedTables[i] = record.watchedTables[i];
        old.status.watchedChairs[i] = record.watchedChairs[i];
    }
    old.status.userStatus = record.userStatus;
    old.status.statusAction = record.statusAction;
    old.userValue = record.userValue;
    return old;
}

void applyStatus(tagUserData& record, const tagUserStatus& status)
{
    // applyStatus leaves deviceType and userValue as they were, though oldStatusOf captures both.
    record.tableId = status.tableId;
    record.chairId = status.chairId;
    for (int i = 0; i < 5; ++i) {
        record.watchedTables[i] = status.watchedTables[i];
        record.watchedChairs[i] = status.watchedChairs[i];
    }
    record.userStatus = status.userStatus;
    record.statusAction = status.statusAction;
}

bool nicknameEquals(const tagUserData& record, const char16_t* nickname)
{
    if (!nickname) return false;
    const std::u16string own = fieldText(record, offsetof(tagUserData, nickname), 11);
    // The wanted text may be longer than a field can hold: then no match.
    for (size_t i = 0; i <= own.size(); ++i) {
        const char16_t wanted = nickname[i];
        const char16_t have = i < own.size() ? own[i] : u'\0';
        if (wanted != have) return false;
    }
    return true;
}

bool updateUserScore(IClientUserItem* item, const tagUserScore* score, IUserManagerSink* sink)
{
    if (!item || !score) return false;
    // The record is changed in place through the item's pointer; old is taken before applyScore
    // overwrites it.
    tagUserData& record = *item->UserData();
    const tagUserScore old = scoreOf(record);
    applyScore(record, *score);
    // old lives on this stack frame, so the sink may use its address only during the call.
    if (sink) sink->OnUserScoreChanged(item, &old);
    return true;
}

bool updateUserRelation(IClientUserItem* item, const uint8_t* relation, IUserManagerSink* sink)
{
    if (!item || !relation) return false;
    // The old relation is read before SetRelation replaces it.
    const uint8_t old = item->Relation();
    item->SetRelation(*relation);
    if (sink) sink->OnUserRelationChanged(item, &old);
    return true;
}
