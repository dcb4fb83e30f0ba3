#pragma once
// The society panel without its widgets: the own society and the society
// looked at, the institute challenge and exchange state, every main-4 request
// body and every main-4 reply. Widgets and lists hear of changes through
// ISocietyView, and only once the panel is built: a reply that comes before
// the first show (a name query of another screen, say) changes state only.

#include "features/society/SocietyRecords.h"
#include "features/society/SocietyTables.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct tagUserData;

class ISocietyView {
public:
    enum class List { rank, recruit, member, apply, fund, search, exchange, challengeApplications };
    // The sub-pages of page 1.
    enum class Node { chat, member, fund, apply };

    virtual ~ISocietyView() = default;
    virtual bool isBuilt() const = 0;
    // Plaza popups and sounds: shown whether or not the panel is built.
    virtual void showMessage(const std::u16string& text) = 0;
    virtual void showSilverSpent(uint32_t amount) = 0;
    virtual void playSound(int index) = 0;
    // The room's own user record while a room is shown; null otherwise.
    virtual tagUserData* roomOwnUser() = 0;
    // Widgets and lists: called only while built.
    virtual void showToast(const std::u16string& text) = 0;
    virtual void refreshView() = 0;
    virtual void clearList(List list) = 0;
    virtual void appendRow(List list, const uint8_t* record, size_t size) = 0;
    // One reply's records, back to back (size a multiple of recordSize): a row each, in order.
    virtual void appendRows(List list, const uint8_t* records, size_t size, size_t recordSize) = 0;
    virtual void showNode(Node node) = 0;
    virtual bool isFundListVisible() const = 0;
    virtual void updateExchangeName(uint32_t societyId, const std::u16string& name) = 0;
    virtual void showApplicationsPopup() = 0;
    virtual void showExchangeDetail() = 0;
    virtual void requestOnlineMembers() = 0;
    virtual void hidePanel() = 0;
    virtual void showPage(int page) = 0;
};

class SocietyModel {
public:
    using Sender = std::function<void(uint16_t sub, const std::vector<uint8_t>& body)>;

    static constexpr uint32_t kSilverItem = 0x01010002;
    static constexpr uint32_t kFoundingCost = 3000;

    SocietyModel();
    void setView(ISocietyView* view) { _view = view; }
    void setSender(Sender sender) { _sender = std::move(sender); }

    void reset();
    // False when the length breaks the sub's rule; nothing changed then.
    bool onMessage(uint16_t sub, const uint8_t* data, size_t size);
    // True when that reply takes the player out of the society he is in:
    // leaving it, or his society's record naming another or none.
    static bool leavesOwnSociety(uint16_t sub, const uint8_t* data, size_t size);

    // Requests (plaza main 4). Senders that need the player's society send nothing without one.
    void requestMySociety();
    void requestSocietyInfo(uint32_t societyId);
    void requestRanking();
    void requestRecruitBoard();
    void requestMemberList();
    void requestApplyList();
    void requestFundList();
    void requestSearch(const std::u16string& keyword);
    void requestCreate(const std::u16string& name, const std::u16string& declaration);
    void requestUpgrade();
    void requestSetLogo(uint32_t logo);
    void requestDeclaration(const std::u16string& text);
    void requestNotice(const std::u16string& text);
    void requestRecruit(const std::u16string& text);
    void requestTransferPresident(uint32_t memberId);
    void requestTakeOverPresident(uint32_t memberId);
    void requestSetRole(uint32_t memberId, uint8_t oldRole, uint8_t newRole);
    void requestExpel(uint32_t memberId);
    void requestJoin();
    void requestApprove(uint32_t applicantId);
    void requestRefuse(uint32_t applicantId);
    void requestQuit();
    void requestSetMatchBoard(uint32_t memberId, uint8_t board);
    void requestDonate(uint32_t amount);
    void requestChallengeOverview();
    void requestInstituteDetail(uint32_t instituteId);
    void requestApplyChallenge(uint8_t rule);
    void requestChallengeApplications();
    void requestExchangeList();
    void requestExchangeDetail(uint32_t exchangeId);
    void requestSendInvite();
    void requestAnswerInvite();
    void requestAcceptInvite();
    void requestRefuseInvite();

    // Replaces the record with the same id or appends it; selects and shows it.
    void cacheSocietyInfo(const tagSocietyInfo& info);
    const tagSocietyInfo* findCached(uint32_t societyId) const;

    const tagSocietyInfo& currentSociety() const { return _currentSociety; }
    const std::vector<tagSocietyInfo>& societyCache() const { return _cache; }
    uint32_t shownSocietyId() const { return _shownSocietyId; }
    void setShownSocietyId(uint32_t id) { _shownSocietyId = id; }
    uint32_t selectedSocietyId() const { return _selectedSocietyId; }
    int rankPage() const { return _rankPage; }
    int rankPageSize() const { return _rankPageSize; }
    const std::u16string& internalNotice() const { return _internalNotice; }
    uint8_t challengeApplyState() const { return _challengeApplyState; }
    uint32_t currentInstituteId() const { return _currentInstituteId; }
    void setCurrentInstituteId(uint32_t id) { _currentInstituteId = id; }
    uint8_t challengeRule() const { return _challengeRule; }
    const tagChallengeOverview& challengeOverview() const { return _challengeOverview; }
    const tagInstituteChallenge& instituteDetail() const { return _instituteDetail; }
    const tagExchangeStage& exchangeStage() const { return _exchangeStage; }
    tagExchangeMatch& exchangeMatch() { return _exchangeMatch; }
    const tagExchangeMatch& exchangeMatch() const { return _exchangeMatch; }
    // The last main-4 sub this panel sent; 0 before any.
    uint16_t lastSentSub() const { return _lastSentSub; }

    static uint32_t ownUserId();
    static uint32_t ownSocietyId();
    static uint8_t ownRole();

    // The level table the building page and the upgrade checks read.
    bool loadSocietyLevels();
    const SocietyLevelTable& levelTable() const { return _levelTable; }

private:
    void send(uint16_t sub, const std::vector<uint8_t>& body);
    bool built() const { return _view && _view->isBuilt(); }
    void setOwnSociety(uint32_t id, const std::u16string& name, uint8_t role);
    void spendSilver(uint32_t amount);
    void switchNode(ISocietyView::Node node);
    bool appendRecords(ISocietyView::List list, const uint8_t* data, size_t size, size_t recordSize, bool clearFirst);

    ISocietyView* _view = nullptr;
    SocietyLevelTable _levelTable;
    std::string _levelTablePath = "society_level.csv";
    Sender _sender;
    uint16_t _lastSentSub = 0;

    tagSocietyInfo _currentSociety{};
    std::vector<tagSocietyInfo> _cache;
    uint32_t _shownSocietyId = 0;
    uint32_t _selectedSocietyId = 0;
    int _rankPage = 1;
    int _rankPageSize = 50;
    std::u16string _internalNotice;
    uint8_t _challengeApplyState = 0;
    uint32_t _currentInstituteId = 0;
    uint8_t _challengeRule = 7;
    tagChallengeOverview _challengeOverview{};
    tagInstituteChallenge _instituteDetail{};
    tagExchangeStage _exchangeStage{};
    tagExchangeMatch _exchangeMatch{};
};

// What refreshView shows for the own-society buttons; pure so the rules are
// testable without widgets.
struct SocietyButtonStates {
    enum class Show { hide, show, keep };
    bool applyJoinVisible = false;
    bool buildVisible = false;
    Show upgradeAndRecruit = Show::keep;
    bool inviteExchangeVisible = false;
    Show applyChallenge = Show::hide;
    bool applyChallengeEnabled = false;
    std::u16string applyChallengeTitle;
    bool mySocietyLayoutHidden = false;
};
SocietyButtonStates societyButtonStates(uint8_t role, uint32_t ownSocietyId, uint32_t shownSocietyId,
                                        uint8_t exchangeStage, uint8_t challengeApplyState);
// The title of pages 1..4; empty for others.
std::u16string societyPageTitle(int page);
