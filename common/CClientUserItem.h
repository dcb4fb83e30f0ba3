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

    int32_t SortKey() const override;
    tagUserData* UserData() override { return &m_UserData; }
    uint16_t FaceId() const override { return m_UserData.faceId; }
    uint32_t CustomFaceVersion() const override { return m_UserData.customFaceVersion; }
    uint8_t Gender() const override { return m_UserData.gender; }
    uint8_t CountryIndex() const override { return m_UserData.countryIndex; }
    const char16_t* CountryName() const override;
    uint8_t ProvinceIndex() const override { return m_UserData.provinceIndex; }
    const char16_t* ProvinceName() const override;
    uint32_t UserId() const override { return m_UserData.userId; }
    std::u16string Nickname() const override;
    std::u16string Signature() const override;
    uint8_t PrivilegeRank() const override { return m_UserData.privilegeRank; }
    uint8_t ExtraFlag() const override { return m_UserData.extraFlag; }
    uint8_t MemberLevel() const override { return m_UserData.memberLevel; }
    uint32_t SocietyId() const override { return m_UserData.societyId; }
    std::u16string SocietyName() const override;
    uint8_t SocietyRole() const override { return m_UserData.societyRole; }
    uint8_t DeviceType() const override { return m_UserData.deviceType; }
    uint16_t TableId() const override { return m_UserData.tableId; }
    uint16_t ChairId() const override { return m_UserData.chairId; }
    uint8_t UserStatus() const override { return m_UserData.userStatus; }
    uint8_t StatusAction() const override { return m_UserData.statusAction; }
    const uint16_t* WatchedTables() const override;
    const uint16_t* WatchedChairs() const override;
    bool IsAtTable(uint16_t tableId) const override;
    bool IsWatchingTable(uint16_t tableId) const override;
    uint16_t ExtraWord() const override { return m_UserData.extraWord; }
    uint8_t ExtraByte() const override { return m_UserData.extraByte; }
    uint32_t UserValue() const override { return m_UserData.userValue; }
    void SetUserValue(uint32_t value) override { m_UserData.userValue = value; }
    uint8_t Dan() const override { return m_UserData.dan; }
    uint32_t Trophies() const override { return m_UserData.trophies; }
    uint32_t ArenaScore() const override { return m_UserData.arenaScore; }
    uint32_t Experience() const override { return m_UserData.experience; }
    uint32_t Prestige() const override { return m_UserData.prestige; }
    uint32_t Charm() const override { return m_UserData.charm; }
    uint32_t Wealth() const override { return m_UserData.wealth; }
    uint32_t Level() const override;
    uint32_t LevelExperienceSpan(uint16_t level) const override;
    uint32_t LevelExperienceBase(uint16_t level) const override;
    uint32_t Gold() const override { return m_UserData.gold; }
    uint32_t Silver() const override { return m_UserData.silver; }
    uint32_t Wins() const override { return m_UserData.wins; }
    uint32_t Losses() const override { return m_UserData.losses; }
    uint32_t Draws() const override { return m_UserData.draws; }
    uint32_t TotalGames() const override;
    float WinRate() const override { return rateOf(m_UserData.wins); }
    float LossRate() const override { return rateOf(m_UserData.losses); }
    float DrawRate() const override { return rateOf(m_UserData.draws); }
    uint32_t BetWins() const override { return m_UserData.betWins; }
    uint32_t BetLosses() const override { return m_UserData.betLosses; }
    uint32_t BetEarnings() const override { return m_UserData.betEarnings; }
    uint32_t ExtraCounter() const override { return m_UserData.extraCounter; }
    uint32_t TitleBits() const override { return m_UserData.titleBits; }
    uint8_t WornTitle() const override { return m_UserData.wornTitle; }
    void SetTitleBits(uint32_t bits) override { m_UserData.titleBits = bits; }
    void SetWornTitle(uint8_t title) override { m_UserData.wornTitle = title; }
    uint8_t Relation() const override;
    void SetRelation(uint8_t relation) override { m_cbRelation = relation; }
    const uint8_t* CompanionData() const override { return m_CompanionData; }
    void SetCompanionData(const void* data) override;

    // Manager side: the whole record, and back to the state of a new item
    // apart from what the managers leave in place.
    void SetUserData(const tagUserData& record);
    void ClearUserData();
    uint8_t StoredRelation() const { return m_cbRelation; }

private:
    float rateOf(uint32_t count) const;

    // Aligned so the watched-table arrays can be handed out as u16 pointers.
    alignas(8) tagUserData m_UserData;
    uint8_t m_cbRelation = 0;
    uint8_t m_CompanionData[kCompanionDataSize];
};
