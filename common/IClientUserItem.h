#pragma once
// One user as a room or a table sees him: the record, the logged-in player's
// relation to him and companion data. Screens read users only through this.
// Texts come back as bounded copies (the record's fields may lack a
// terminator and the signature sits at an odd offset).

#include "common/tagUserData.h"

#include <cstdint>
#include <string>

class IClientUserItem {
public:
    static constexpr size_t kCompanionDataSize = 64;

    virtual int32_t SortKey() const = 0;
    virtual tagUserData* UserData() = 0;
    virtual uint16_t FaceId() const = 0;
    virtual uint32_t CustomFaceVersion() const = 0;
    virtual uint8_t Gender() const = 0;
    virtual uint8_t CountryIndex() const = 0;
    virtual const char16_t* CountryName() const = 0;
    virtual uint8_t ProvinceIndex() const = 0;
    virtual const char16_t* ProvinceName() const = 0;
    virtual uint32_t UserId() const = 0;
    virtual std::u16string Nickname() const = 0;
    virtual std::u16string Signature() const = 0;
    virtual uint8_t PrivilegeRank() const = 0;
    virtual uint8_t ExtraFlag() const = 0;
    virtual uint8_t MemberLevel() const = 0;
    virtual uint32_t SocietyId() const = 0;
    virtual std::u16string SocietyName() const = 0;
    virtual uint8_t SocietyRole() const = 0;
    virtual uint8_t DeviceType() const = 0;
    virtual uint16_t TableId() const = 0;
    virtual uint16_t ChairId() const = 0;
    virtual uint8_t UserStatus() const = 0;
    virtual uint8_t StatusAction() const = 0;
    virtual const uint16_t* WatchedTables() const = 0; // five entries
    virtual const uint16_t* WatchedChairs() const = 0; // five entries
    virtual bool IsAtTable(uint16_t tableId) const = 0;
    virtual bool IsWatchingTable(uint16_t tableId) const = 0;
    virtual uint16_t ExtraWord() const = 0;
    virtual uint8_t ExtraByte() const = 0;
    virtual uint32_t UserValue() const = 0;
    virtual void SetUserValue(uint32_t value) = 0;
    virtual uint8_t Dan() const = 0;
    virtual uint32_t Trophies() const = 0;
    virtual uint32_t ArenaScore() const = 0;
    virtual uint32_t Experience() const = 0;
    virtual uint32_t Prestige() const = 0;
    virtual uint32_t Charm() const = 0;
    virtual uint32_t Wealth() const = 0;
    virtual uint32_t Level() const = 0;
    // Experience figures of a level for level bars; they do not read the item.
    virtual uint32_t LevelExperienceSpan(uint16_t level) const = 0;
    virtual uint32_t LevelExperienceBase(uint16_t level) const = 0;
    virtual uint32_t Gold() const = 0;
    virtual uint32_t Silver() const = 0;
    virtual uint32_t Wins() const = 0;
    virtual uint32_t Losses() const = 0;
    virtual uint32_t Draws() const = 0;
    virtual uint32_t TotalGames() const = 0; // wraps at 32 bits
    virtual float WinRate() const = 0; // percent; 0 without games
    virtual float LossRate() const = 0;
    virtual float DrawRate() const = 0;
    virtual uint32_t BetWins() const = 0;
    virtual uint32_t BetLosses() const = 0;
    virtual uint32_t BetEarnings() const = 0;
    virtual uint32_t ExtraCounter() const = 0;
    virtual uint32_t TitleBits() const = 0;
    virtual uint8_t WornTitle() const = 0;
    virtual void SetTitleBits(uint32_t bits) = 0;
    virtual void SetWornTitle(uint8_t title) = 0;
    // Live relation from the profile's friend list and blacklist (1 friend,
    // 2 ignored, 0 none); the stored byte below is what sorting uses.
    virtual uint8_t Relation() const = 0;
    virtual void SetRelation(uint8_t relation) = 0;
    virtual const uint8_t* CompanionData() const = 0;
    // Copies 64 bytes; null changes nothing.
    virtual void SetCompanionData(const void* data) = 0;
    virtual ~IClientUserItem() = default;
};
