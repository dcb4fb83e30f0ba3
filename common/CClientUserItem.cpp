/*
 * Implements the user item's derived values over its flat user record: text fields read through
 * fieldText at their offsets, rates and level figures from the counters, and a relation read live
 * from one shared lookup that the profile registers. SetUserData fills the record whole and
 * ClearUserData zeroes it.
 */
#include "common/CClientUserItem.h"

#include "common/BoundedText.h"
#include "common/IUserRelationLookup.h"
#include "common/UserLevel.h"
#include "common/UserPlaceNames.h"

#include <cstring>

namespace {

// Shared by every item and never deleted here; null until setRelationLookup runs.
const IUserRelationLookup* g_relationLookup = nullptr;

constexpr uint8_t kRelationFriend = 1;
constexpr uint8_t kRelationIgnored = 2;

} // namespace

void CClientUserItem::setRelationLookup(const IUserRelationLookup* lookup)
{
    g_relationLookup = lookup;
}

CClientUserItem::CClientUserItem()
{
    std::memset(&_userData, 0, sizeof _userData);
    std::memset(_companionData, 0, sizeof _companionData);
    // Empty watched slots hold kInvalidTableId, not zero.
    for (int i = 0; i < 5; ++i) _userData.watchedTables[i] = kInvalidTableId;
}

int32_t CClientUserItem::SortKey() const
{
    // Uses the stored relation, not the live lookup. Example: a friend of member level 2 with
    // privilege rank 1 scores 1000 + 200 + 10000 = 11200.
    int32_t key = _cbRelation == kRelationFriend ? 1000 : 0;
    key += int32_t(_userData.memberLevel) * 100;
    if (_userData.privilegeRank != 0) key += int32_t(_userData.privilegeRank) * 10000;
    return key;
}

const char16_t* CClientUserItem::CountryName() const
{
    return countryName(_userData.countryIndex);
}

const char16_t* CClientUserItem::ProvinceName() const
{
    return provinceName(_userData.provinceIndex);
}

std::u16string CClientUserItem::Nickname() const
{
    return fieldText(_userData, offsetof(tagUserData, nickname), 11);
}

std::u16string CClientUserItem::Signature() const
{
    return fieldText(_userData, offsetof(tagUserData, signature), 32);
}

std::u16string CClientUserItem::SocietyName() const
{
    return fieldText(_userData, offsetof(tagUserData, societyName), 11);
}

const uint16_t* CClientUserItem::WatchedTables() const
{
    const auto* base = reinterpret_cast<const uint8_t*>(&_userData);
    return reinterpret_cast<const uint16_t*>(base + offsetof(tagUserData, watchedTables));
}

const uint16_t* CClientUserItem::WatchedChairs() const
{
    const auto* base = reinterpret_cast<const uint8_t*>(&_userData);
    return reinterpret_cast<const uint16_t*>(base + offsetof(tagUserData, watchedChairs));
}

bool CClientUserItem::IsAtTable(uint16_t tableId) const
{
    return tableId != kInvalidTableId && tableId == _userData.tableId;
}

// A table the user sits at is not also counted as watched.
bool CClientUserItem::IsWatchingTable(uint16_t tableId) const
{
    if (tableId == _userData.tableId) return false;
    for (int i = 0; i < 5; ++i) {
        if (_userData.watchedTables[i] == tableId) return true;
    }
    return false;
}

uint32_t CClientUserItem::Level() const
{
    return levelFromExperience(_userData.experience);
}

uint32_t CClientUserItem::LevelExperienceSpan(uint16_t level) const
{
    // The span of level L equals base(L) minus base(L-1): level 3 spans 200, level 1 spans 0.
    return level == 0 ? 0 : (uint32_t(level) - 1) * 100;
}

uint32_t CClientUserItem::LevelExperienceBase(uint16_t level) const
{
    // 50 * L * (L - 1): level 2 starts at 100, level 3 at 300.
    return (50 * uint32_t(level) - 50) * uint32_t(level);
}

uint32_t CClientUserItem::TotalGames() const
{
    return _userData.wins + _userData.losses + _userData.draws;
}

float CClientUserItem::rateOf(uint32_t count) const
{
    const uint32_t total = TotalGames();
    // A percentage of all games, and 0 when there are none: 3 wins of 12 give 25.0.
    if (total == 0) return 0.0f;
    return static_cast<float>(double(count) * 100.0 / double(total));
}

uint8_t CClientUserItem::Relation() const
{
    if (!g_relationLookup) return 0;
    // Friend is checked first, so a user on both lists reads as a friend; the byte set by
    // SetRelation is not consulted.
    if (g_relationLookup->isFriend(_userData.userId)) return kRelationFriend;
    if (g_relationLookup->isBlacklisted(_userData.userId)) return kRelationIgnored;
    return 0;
}

void CClientUserItem::SetCompanionData(const void* data)
{
    // A null pointer leaves the current bytes.
    if (data) std::memcpy(_companionData, data, sizeof _companionData);
}

void CClientUserItem::SetUserData(const tagUserData& record)
{
    std::memcpy(&_userData, &record, sizeof _userData);
}

void CClientUserItem::ClearUserData()
{
    // Companion data is left as it was.
    _cbRelation = 0;
    std::memset(&_userData, 0, sizeof _userData);
}
