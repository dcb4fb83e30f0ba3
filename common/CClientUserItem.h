/*
 * Declares the concrete user item: a fixed user record, companion bytes, a stored relation byte,
 * and accessors that mostly return record fields directly. The user managers take items from the
 * pools, fill them with SetUserData, SetRelation and SetCompanionData, and wipe them with
 * ClearUserData before handing them back. The setters and the mutable UserData pointer write
 * straight into the record, so every reader sees a change at once.
 */
#pragma once
// The one implementation of IClientUserItem. Items are created and recycled
// only by the user managers; a new item has everything zeroed, relation 0
// and its five watched tables empty (0xFFFF).

#include "common/IClientUserItem.h"

class IUserRelationLookup;

class CClientUserItem : public IClientUserItem {
public:
    CClientUserItem();

    // The profile registers its relation lists here once built; null = none.
    static void setRelationLookup(const IUserRelationLookup* lookup);

    // Combines the stored relation, member level and privilege rank, so friends, members and
    // privileged users get higher keys.
    int32_t SortKey() const override;
    // Mutable access to the record; the managers change table, chair, status and face version
    // through it without going through the item's setters.
    tagUserData* UserData() override { return &_userData; }
    uint16_t FaceId() const override { return _userData.faceId; }
    uint32_t CustomFaceVersion() const override { return _userData.customFaceVersion; }
    uint8_t Gender() const override { return _userData.gender; }
    uint8_t CountryIndex() const override { return _userData.countryIndex; }
    const char16_t* CountryName() const override;
    uint8_t ProvinceIndex() const override { return _userData.provinceIndex; }
    const char16_t* ProvinceName() const override;
    uint32_t UserId() const override { return _userData.userId; }
    std::u16string Nickname() const override;
    std::u16string Signature() const override;
    uint8_t PrivilegeRank() const override { return _userData.privilegeRank; }
    uint8_t ExtraFlag() const override { return _userData.extraFlag; }
    uint8_t MemberLevel() const override { return _userData.memberLevel; }
    uint32_t SocietyId() const override { return _userData.societyId; }
    std::u16string SocietyName() const override;
    uint8_t SocietyRole() const override { return _userData.societyRole; }
    uint8_t DeviceType() const override { return _userData.deviceType; }
    uint16_t TableId() const override { return _userData.tableId; }
    uint16_t ChairId() const override { return _userData.chairId; }
    uint8_t UserStatus() const override { return _userData.userStatus; }
    uint8_t StatusAction() const override { return _userData.statusAction; }
    // WatchedTables points at the record's five watched-table entries; both pointers stay valid as
    // long as the item does.
    const uint16_t* WatchedTables() const override;
    const uint16_t* WatchedChairs() const override;
    // True only for a real table id equal to the user's own.
    bool IsAtTable(uint16_t tableId) const override;
    bool IsWatchingTable(uint16_t tableId) const override;
    uint16_t ExtraWord() const override { return _userData.extraWord; }
    uint8_t ExtraByte() const override { return _userData.extraByte; }
    uint32_t UserValue() const override { return _userData.userValue; }
    void SetUserValue(uint32_t value) override { _userData.userValue = value; }
    uint8_t Dan() const override { return _userData.dan; }
    uint32_t Trophies() const override { return _userData.trophies; }
    uint32_t ArenaScore() const override { return _userData.arenaScore; }
    uint32_t Experience() const override { return _userData.experience; }
    uint32_t Prestige() const override { return _userData.prestige; }
    uint32_t Charm() const override { return _userData.charm; }
    uint32_t Wealth() const override { return _userData.wealth; }
    // Level derives from experience alone; the span and base give the experience range of any
    // level, independent of this user.
    uint32_t Level() const override;
    uint32_t LevelExperienceSpan(uint16_t level) const override;
    uint32_t LevelExperienceBase(uint16_t level) const override;
    uint32_t Gold() const override { return _userData.gold; }
    uint32_t Silver() const override { return _userData.silver; }
    uint32_t Wins() const override { return _userData.wins; }
    uint32_t Losses() const override { return _userData.losses; }
    uint32_t Draws() const override { return _userData.draws; }
    uint32_t TotalGames() const override;
    // Percentages of TotalGames, not fractions.
    float WinRate() const override { return rateOf(_userData.wins); }
    float LossRate() const override { return rateOf(_userData.losses); }
    float DrawRate() const override { return rateOf(_userData.draws); }
    uint32_t BetWins() const override { return _userData.betWins; }
    uint32_t BetLosses() const override { return _userData.betLosses; }
    uint32_t BetEarnings() const override { return _userData.betEarnings; }
    uint32_t ExtraCounter() const override { return _userData.extraCounter; }
    uint32_t TitleBits() const override { return _userData.titleBits; }
    uint8_t WornTitle() const override { return _userData.wornTitle; }
    void SetTitleBits(uint32_t bits) override { _userData.titleBits = bits; }
    void SetWornTitle(uint8_t title) override { _userData.wornTitle = title; }
    // Relation asks the registered lookup on every call, while SetRelation stores a byte that only
    // SortKey and StoredRelation read.
    uint8_t Relation() const override;
    void SetRelation(uint8_t relation) override { _cbRelation = relation; }
    // Points at kCompanionDataSize bytes owned by the item.
    const uint8_t* CompanionData() const override { return _companionData; }
    void SetCompanionData(const void* data) override;

    // Manager side: the whole record, and back to the state of a new item
    // apart from what the managers leave in place.
    void SetUserData(const tagUserData& record);
    // Zeroes the record and the stored relation; companion bytes stay until the next
    // SetCompanionData.
    void ClearUserData();
    // The byte set by SetRelation, as opposed to the live lookup behind Relation.
    uint8_t StoredRelation() const { return _cbRelation; }

private:
    // Shared by the three rate getters; it guards against a user with no games.
    float rateOf(uint32_t count) const;

    // Aligned so the watched-table arrays can be handed out as u16 pointers.
    alignas(8) tagUserData _userData;
    // Set only through SetRelation and zeroed by ClearUserData.
    uint8_t _cbRelation = 0;
    // Zeroed only by the constructor; a pooled item keeps the last bytes copied in until
    // SetCompanionData overwrites them.
    uint8_t _companionData[kCompanionDataSize];
};
