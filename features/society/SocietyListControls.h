#pragma once
// The society panel's eight lists. Each keeps a zero-filled copy of every
// record it shows, one per row in row order, and builds a row whole the
// moment its record arrives: a background button without a click handler
// (a touch reaches the panel as the list view's selection) and the row's
// labels and sprites. Rows stripe by the row counter; the own row of the
// member, exchange and ranking lists takes "scale9_button6.png". UI thread
// only, no lock.

#include "engine/base/Ref.h"
#include "features/society/SocietyChatRules.h"
#include "features/society/SocietyListRecords.h"
#include "widgets/ItemListControl.h"

#include <cstdint>
#include <new>
#include <string>

// The roster of the player's own society.
class SocietyMemberListControl : public ItemListControl<tagSocietyMemberItem> {
public:
    static constexpr float kRowWidth = 750;
    static constexpr float kRowHeight = 70;

    CREATE_FUNC(SocietyMemberListControl)

    void addItem(const tagSocietyMemberItem& record);
    // The first row of that user id takes the record; its avatar, frame and
    // dan stay as they were.
    void updateItem(const tagSocietyMemberItem& record);
    // The row whose stored record is this very object; a copy matches nothing.
    void removeItem(const tagSocietyMemberItem* record);
    tagSocietyMemberItem* findItem(uint32_t userId) const { return ItemListControl::findItem(userId); }
    // Every row of that user id shows "在线" in blue.
    void setOnline(uint32_t userId);
    // Every row shows its whole last-logon text in brown again.
    void clearOnlineMarks();
    // A face has arrived: the avatar of every row of that user shows it.
    void updateAvatar(uint32_t userId, uint32_t faceVersion);
};

class SocietyFundListControl : public ItemListControl<tagSocietyFundItem> {
public:
    static constexpr float kRowWidth = 750;
    static constexpr float kRowHeight = 64;
    CREATE_FUNC(SocietyFundListControl)
    void addItem(const tagSocietyFundItem& record);
};

class SocietyApplyListControl : public ItemListControl<tagSocietyApplyItem> {
public:
    static constexpr float kRowWidth = 750;
    static constexpr float kRowHeight = 80;
    CREATE_FUNC(SocietyApplyListControl)
    void addItem(const tagSocietyApplyItem& record);
};

class SocietyExchangeListControl : public ItemListControl<tagSocietyExchangeListItemEx> {
public:
    static constexpr float kRowWidth = 720;
    static constexpr float kRowHeight = 64;
    CREATE_FUNC(SocietyExchangeListControl)
    // A match of the player's society takes "scale9_button6.png" and leaves the stripes as they were.
    void addItem(const tagSocietyExchangeListItemEx& item);
    // Every row and side naming that society takes the name.
    void updateSocietyName(uint32_t societyId, const std::u16string& name);
};

class SocietyRankListControl : public ItemListControl<tagSocietyRankItem> {
public:
    static constexpr float kRowWidth = 750;
    static constexpr float kRowHeight = 64;
    CREATE_FUNC(SocietyRankListControl)
    // The player's society takes "scale9_button6.png" and still advances the stripes.
    void addItem(const tagSocietyRankItem& record);
};

class SocietyRecruitListControl : public ItemListControl<tagSocietyRecruitItem> {
public:
    static constexpr float kRowWidth = 750;
    static constexpr float kRowHeight = 96;
    CREATE_FUNC(SocietyRecruitListControl)
    void addItem(const tagSocietyRecruitItem& record);
};

class SocietySearchListControl : public ItemListControl<tagSocietySearchItem> {
public:
    static constexpr float kRowWidth = 750;
    static constexpr float kRowHeight = 64;
    CREATE_FUNC(SocietySearchListControl)
    void addItem(const tagSocietySearchItem& record);
};

class ChallengeApplicationListControl : public ItemListControl<tagSocietyChallengeApplicationItem> {
public:
    static constexpr float kRowWidth = 500;
    static constexpr float kRowHeight = 100;
    CREATE_FUNC(ChallengeApplicationListControl)
    // Every row takes "scale9_button1.png".
    void addItem(const tagSocietyChallengeApplicationItem& record);
};

// The society chat's stream: one row per event, newest at the top.
class SocietyEventListControl : public ItemListControl<tagRTSocietyEventInfo> {
public:
    static constexpr float kRowWidth = 750;
    static constexpr float kRowHeight = 72;

    CREATE_FUNC(SocietyEventListControl)

    // False for a record whose n is above 30, whoever hands it in.
    bool addItem(const tagRTSocietyEventInfo& record, bool toTop);
    // A face has arrived: the first row of that sender shows it.
    void updateAvatar(uint32_t userId, uint32_t faceVersion);
};
