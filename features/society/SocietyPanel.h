#pragma once
// The society panel (plaza panel 9): the player's own society, the ranking,
// the institute challenge and the exchange matches, and every plaza main-4
// request and reply. The state and the protocol live in SocietyModel; this
// class is its frame and view. The chat page (SocietyChatPage, with its own
// connection to the logon host) and the building page (SocietyBuildingPage)
// are views of their own that the panel owns.

#include "common/ICustomFaceObserver.h"
#include "common/PlazaRequestSender.h"
#include "common/tagGameServer.h"
#include "engine/base/Ref.h"
#include "engine/ui/UICheckBox.h"
#include "engine/ui/UIListView.h"
#include "engine/ui/UIWidget.h"
#include "features/society/SocietyBuildingPage.h"
#include "features/society/SocietyChatPage.h"
#include "features/society/SocietyChatRules.h"
#include "features/society/SocietyListRecords.h"
#include "features/society/SocietyModel.h"
#include "features/society/SocietyPopups.h"
#include "features/society/SocietyTables.h"
#include "widgets/DelayInitLayer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace cocos2d {
class ClippingNode;
class Label;
class Sprite;
namespace ui {
class Button;
class EditBox;
class Layout;
class Slider;
class Text;
} // namespace ui
} // namespace cocos2d
class AboveLayer;
class AwardPanel;
class PopupMenu;
class TextListControl;
class ChallengeApplicationListControl;
class PopupLayer;
class SocietyApplyListControl;
class SocietyExchangeListControl;
class SocietyFundListControl;
class SocietyMemberListControl;
class SocietyRankListControl;
class SocietyRecruitListControl;
class SocietySearchListControl;
class SocietyEventListControl;

// The panel's lists: the eight of the society pages, the chat's events and
// the exchange detail's text; null before the build.
struct SocietyLists {
    SocietyMemberListControl* memberList = nullptr;
    SocietyFundListControl* fundList = nullptr;
    SocietyApplyListControl* applyList = nullptr;
    SocietyExchangeListControl* exchangeList = nullptr;
    SocietyRankListControl* rankList = nullptr;
    SocietyRecruitListControl* recruitList = nullptr;
    SocietySearchListControl* searchList = nullptr;
    // Shown by the applications popup, which adds it; kept here meanwhile.
    ChallengeApplicationListControl* challengeApplicationList = nullptr;
    SocietyEventListControl* eventList = nullptr;
    TextListControl* exchangeTextList = nullptr;
};

// The widgets of pages 1 and 2, the information column and the building
// page; null before the build.
struct SocietyPageWidgets {
    // Page 1 without a society.
    cocos2d::ui::Button* createSocietyButton = nullptr;
    cocos2d::Sprite* notJoinedSprite = nullptr;
    // Page 1 and its sub-pages by ISocietyView::Node (chat, member, fund, apply).
    cocos2d::Node* societyNodes[4] = {};
    cocos2d::ui::Button* societySubTabs[4] = {};
    cocos2d::ui::EditBox* chatEditBox = nullptr;
    cocos2d::ui::Button* sendButton = nullptr;
    cocos2d::ui::Button* buildButton = nullptr;
    cocos2d::ui::Button* quitButton = nullptr;
    // Page 2 and its sub-pages by SocietyPanel::RankSub.
    cocos2d::Node* rankNodes[3] = {};
    cocos2d::ui::Button* rankSubTabs[3] = {};
    cocos2d::ui::Button* searchAgainButton = nullptr;
    cocos2d::ui::Button* inviteExchangeButton = nullptr;
    // The building page and the logo chooser.
    cocos2d::ui::Button* applyJoinButton = nullptr;
    cocos2d::ui::Button* recruitButton = nullptr;
    cocos2d::ui::Button* donateButton = nullptr;
    cocos2d::ui::Button* editDeclarationButton = nullptr;
    cocos2d::ui::Button* editNoticeButton = nullptr;
    cocos2d::ui::Button* upgradeButton = nullptr;
    cocos2d::ui::Button* logoButton = nullptr;
    AboveLayer* logoChooser = nullptr;
    cocos2d::ui::Text* declarationText = nullptr;
    cocos2d::ui::Text* noticeText = nullptr;
    cocos2d::Label* levelFromLabel = nullptr;
    cocos2d::Label* levelToLabel = nullptr;
    // 0 max member from, 1 to, 2 ranked members from, 3 to.
    cocos2d::Label* limitLabels[4] = {};
    // 0 honour, 1 members, 2 fund.
    cocos2d::ui::Slider* needSliders[3] = {};
    cocos2d::Label* needLabels[3] = {};
    // The information column; the values: 0 president, 1 level, 2 members,
    // 3 honour, 4 cups, 5 weekly activity.
    cocos2d::Label* infoValueLabels[6] = {};
    cocos2d::Label* infoNameLabel = nullptr;
    cocos2d::ui::Text* infoDeclarationText = nullptr;
    cocos2d::Sprite* infoLogoSprite = nullptr;
};

// The widgets of pages 3 and 4; null before the build.
struct SocietyMatchWidgets {
    // Page 3: the map, the applications popup and the institute detail.
    cocos2d::ui::Button* challengeHelpButton = nullptr;
    cocos2d::ui::Button* instituteButtons[12] = {};
    cocos2d::Sprite* challengeFlags[12] = {};
    cocos2d::ui::Button* applyChallengeButton = nullptr;
    cocos2d::ui::Button* viewApplicationsButton = nullptr;
    cocos2d::ui::Button* enterArenaButton = nullptr;
    cocos2d::Sprite* challengeStatusSprite = nullptr;
    AboveLayer* applicationsPopup = nullptr;
    cocos2d::ui::Button* applicationsCloseButton = nullptr;
    cocos2d::Label* instituteTitleLabel = nullptr;
    cocos2d::ui::Button* residentButton = nullptr;
    cocos2d::Label* residentNameLabel = nullptr;
    cocos2d::ui::Button* rewardItemButtons[2] = {};
    cocos2d::Label* rewardItemLabels[2] = {};
    cocos2d::Label* challengerNameLabel = nullptr;
    cocos2d::Label* defenderNameLabel = nullptr;
    cocos2d::ui::Button* challengerButton = nullptr;
    cocos2d::ui::Button* defenderButton = nullptr;
    cocos2d::Label* challengeLeftLabels[4] = {};
    cocos2d::Label* challengeRightLabels[4] = {};
    cocos2d::Sprite* challengeResultSprites[4] = {};
    cocos2d::Label* challengeScoreLabel = nullptr;
    cocos2d::Sprite* challengeWinSprite = nullptr;
    cocos2d::ui::Button* challengeManualButton = nullptr;
    cocos2d::Label* challengeInfoLabel = nullptr;
    cocos2d::ui::Button* challengeRuleHelpButton = nullptr;
    // Page 4: the list and the detail.
    cocos2d::ui::Button* exchangeEnterArenaButton = nullptr;
    cocos2d::ui::Button* startExchangeButton = nullptr;
    cocos2d::Label* exchangeStageLabel = nullptr;
    cocos2d::Label* exchangeLeftNameLabel = nullptr;
    cocos2d::Label* exchangeRightNameLabel = nullptr;
    cocos2d::ui::Button* exchangeLeftButton = nullptr;
    cocos2d::ui::Button* exchangeRightButton = nullptr;
    cocos2d::Label* exchangeLeftLabels[8] = {};
    cocos2d::Label* exchangeRightLabels[8] = {};
    cocos2d::Sprite* exchangeResultSprites[8] = {};
    cocos2d::Label* exchangeScoreLabel = nullptr;
    cocos2d::ui::Button* tableCountButton = nullptr;
    cocos2d::ui::Button* matchRuleButton = nullptr;
    cocos2d::Label* noAidLabel = nullptr;
    cocos2d::ui::Button* exchangeManualButton = nullptr;
    cocos2d::ui::Button* sendInviteButton = nullptr;
    cocos2d::ui::Button* acceptInviteButton = nullptr;
    cocos2d::ui::Button* refuseInviteButton = nullptr;
    cocos2d::ui::Button* matchTimeButton = nullptr;
    cocos2d::ui::CheckBox* noAidCheckBox = nullptr;
};

class SocietyPanel : public DelayInitLayer, public PlazaRequestSender, public ISocietyView, public ICustomFaceObserver {
public:
    static constexpr int kOwnSocietyPage = 1;
    static constexpr int kRankingPage = 2;
    static constexpr int kChallengePage = 3;
    static constexpr int kExchangePage = 4;
    static constexpr int kLayoutCount = 8;

    CREATE_FUNC(SocietyPanel)
    SocietyPanel();
    ~SocietyPanel() override;

    // Show: reset, redraw and log the chat on. Hide: the chat stream is kept in its history file.
    void show(bool visible) override;

    // Plaza main 4.
    virtual bool onSocietyMessage(uint16_t sub, const uint8_t* data, uint16_t size);
    // Asks for that society's record (plaza main 4 sub 501) and shows the panel.
    void requestSocietyInfo(uint32_t societyId);
    // Forgets every society state and, once built, returns the widgets to page 1.
    void resetSociety();
    // Pages 1..4 and their requests; any other value hides the panel.
    void showPage(int page) override;
    // The tabs and the back button: like showPage, but pages 1 and 2 ask
    // again only through a tab, and nothing is redrawn.
    void chooseTab(int page, bool throughBack);
    void refreshView() override;

    // The society chat page: its connection, the event stream and the shares.
    SocietyChatPage& chat() { return _chat; }
    void requestOnlineMembers() override;

    void setAwardPanel(AwardPanel* panel) { _awardPanel = panel; }
    // Opens a numbered help page; the help button asks for page 4.
    std::function<void(unsigned page)> introductionOpener;

    SocietyModel& model() { return _model; }
    uint32_t getRequestedSocietyId() const { return _requestedSocietyId; }
    int getShownPage() const { return _page; }

    // Widgets, for the view tests; null before the build.
    cocos2d::Label* getTitleLabel() const { return _titleLabel; }
    cocos2d::ui::Button* getTab(int page) const { return page >= 1 && page <= 4 ? _tabs[page - 1] : nullptr; }
    cocos2d::ui::Button* getCloseButton() const { return _closeButton; }
    cocos2d::ui::Button* getBackButton() const { return _backButton; }
    cocos2d::ui::Button* getHelpButton() const { return _helpButton; }
    cocos2d::ui::Layout* getLayout(int index) const
    {
        return index >= 0 && index < kLayoutCount ? _layouts[index] : nullptr;
    }
    int getBuildCount() const { return _buildCount; }

    // The building page: the level display, the upgrade and the logo.
    SocietyBuildingPage& building() { return _building; }

    // The list selections.
    using ListEvent = cocos2d::ui::ListView::EventType;
    void onRankListEvent(cocos2d::Ref* sender, ListEvent type);
    void onRecruitListEvent(cocos2d::Ref* sender, ListEvent type);
    void onSearchListEvent(cocos2d::Ref* sender, ListEvent type);
    void onExchangeListEvent(cocos2d::Ref* sender, ListEvent type);
    void onFundListEvent(cocos2d::Ref* sender, ListEvent type);
    void onMemberListEvent(cocos2d::Ref* sender, ListEvent type);
    void onApplyListEvent(cocos2d::Ref* sender, ListEvent type);
    void onNoAidCheckBox(cocos2d::Ref* sender, cocos2d::ui::CheckBox::EventType type);
    void setNoAidCheckBox(cocos2d::ui::CheckBox* box) { _match.noAidCheckBox = box; }

    // The society of a chosen row: asked for, and the join button for a player without one.
    void chooseSociety(uint32_t societyId);
    void requestRecruitBoard();
    void promptSocietySearch();
    bool loadExchangeRules();
    // The map of page 3 unrolls sideways; nothing before the map exists.
    void playMapOpenAnimation();
    void setMapClipper(cocos2d::ClippingNode* clipper) { _mapClipper = clipper; }
    // The cached name, or null after a query for it went out.
    const char16_t* getSocietyName(uint32_t societyId);

    // The row menus: open on a row's record, choose with the kept copy.
    // Null when no menu opens.
    PopupMenu* openMemberMenu(const tagSocietyMemberItem* record);
    PopupMenu* openApplyMenu(const tagSocietyApplyItem* record);
    // Takes its own copy: a row record handed in may change as the rows are updated.
    void onMemberMenu(int tag, tagSocietyMemberItem kept);
    void onApplyMenu(int tag, uint32_t applicantId);

    // The management dialogs, each a chain of popups; the buttons run them.
    void createSociety();
    void applyJoin();
    void quitSociety();
    void donate();
    void publishRecruit();
    void editDeclaration();
    void editNotice();

    // Pages 3 and 4: the institute detail, the challenge, the arena and the exchange invitation.
    void openInstitute(int instituteId);
    void applyChallenge();
    void enterArena();
    // A society logo button: its tag is the society, 0 for none.
    void openSocietyOfLogo(uint32_t societyId);
    // 0 the first daily reward, 1 the second.
    void showRewardItem(int index);
    void showChallengeRuleHelp();
    void openMatchManuals(uint32_t matchId);
    void startExchange();
    void prepareInvitation();
    void chooseMatchTime();
    void chooseTableCount();
    void chooseMatchRule();
    void sendInvite();
    void answerInvite(bool accept);

    const SocietyMatchWidgets& matchWidgets() const { return _match; }
    const SocietyLists& lists() const { return _lists; }
    const SocietyPageWidgets& pageWidgets() const { return _pages; }

    // The sub-pages of page 2 (rank, recruit, search), the index of pageWidgets().rankNodes and rankSubTabs.
    enum RankSub { kRankSub, kRecruitSub, kSearchSub };
    // The logo the column shows; -1 for none.
    int getInfoLogoShown() const { return _infoLogoShown; }
    // Fills the information column from the cache; id 0 empties it, an id not cached leaves it.
    void showSocietyInfo(uint32_t societyId);

    // ISocietyView.
    bool isBuilt() const override { return DelayInitLayer::isBuilt(); }
    void showMessage(const std::u16string& text) override;
    void showSilverSpent(uint32_t amount) override;
    void playSound(int index) override;
    tagUserData* roomOwnUser() override;
    void showToast(const std::u16string& text) override;
    void hidePanel() override;
    void showExchangeDetail() override;
    void showApplicationsPopup() override;
    void clearList(List list) override;
    void appendRow(List list, const uint8_t* record, size_t size) override;
    void appendRows(List list, const uint8_t* records, size_t size, size_t recordSize) override;
    void updateExchangeName(uint32_t societyId, const std::u16string& name) override;
    void showNode(ISocietyView::Node node) override;
    bool isFundListVisible() const override;

    // ICustomFaceObserver: the member list shows an arrived face.
    void onCustomFaceArrived(uint32_t userId, uint32_t version, bool ownFace) override;

    // The layouts, in build order.
    enum LayoutIndex {
        kRanking,
        kMySociety,
        kInfo,
        kBuilding,
        kChallengeMap,
        kInstitute,
        kExchangeList,
        kExchangeDetail
    };

protected:
    void initUI() override;

private:
    void onButton(cocos2d::Ref* sender);
    void close();
    void layOutPage(int page, bool sendRequest);
    void showNotJoined();
    void buildLists();
    cocos2d::ui::Button* makeButton(const std::string& normal, const std::string& pressed, const std::u16string& title,
                                    float fontSize);

    void buildRankingPage();
    void buildInfoColumn();
    void buildMySocietyPage();
    void chooseRankSub(int sub);
    void buildChallengePages();
    void buildExchangePages();
    // Pages 3 and 4 from the panel's state.
    void refreshMatchPages();
    // True when the sender was a button of pages 3 and 4.
    bool onMatchButton(cocos2d::Ref* sender);
    void promptSocietyName();
    void promptNewDeclaration(const std::u16string& name);
    // A row update of the member found again by id; a row gone is left alone.
    void changeMemberRow(uint32_t userId, const std::function<void(tagSocietyMemberItem&)>& change);
    void setMatchBoard(const tagSocietyMemberItem& kept, uint8_t board);
    template <typename Record, typename ListControl>
    const Record* selectedRecord(ListControl* list, ListEvent type) const;

    SocietyModel _model;
    // The questions, prompts, menus and toasts; a popup answered after the panel went does nothing.
    SocietyPopups _popups{*this};
    AwardPanel* _awardPanel = nullptr;
    uint32_t _requestedSocietyId = 0;
    int _page = 1;
    int _buildCount = 0;

    cocos2d::Label* _titleLabel = nullptr;
    cocos2d::ui::Button* _closeButton = nullptr;
    cocos2d::ui::Button* _tabs[4] = {};
    cocos2d::ui::Button* _backButton = nullptr;
    cocos2d::ui::Button* _helpButton = nullptr;
    cocos2d::ui::Layout* _layouts[kLayoutCount] = {};

    // Page 2.
    // The information column.
    int _infoLogoShown = -1;
    // Page 1.
    // Page 4's exchange detail.
    SocietyMatchWidgets _match;
    SocietyLists _lists;
    SocietyPageWidgets _pages;
    // The widgets without showing the panel (a share before the first show).
    void buildHidden();
    cocos2d::ClippingNode* _mapClipper = nullptr;
    // Declared last, so it goes first: its connection stops before the lists it fills.
    SocietyChatPage _chat{*this};
    SocietyBuildingPage _building{*this};
    friend class SocietyBuildingPage;
    friend class SocietyChatPage;
};
