#pragma once
// The society panel (plaza panel 9): the player's own society, the ranking,
// the institute challenge and the exchange matches, and every plaza main-4
// request and reply. The state and the protocol live in SocietyModel; this
// class is its frame and view. The society chat has its own connection to the
// logon host.

#include "common/ICustomFaceObserver.h"
#include "common/PlazaRequestSender.h"
#include "common/tagGameServer.h"
#include "engine/base/Ref.h"
#include "features/society/SocietyModel.h"
#include "widgets/DelayInitLayer.h"

#include <cstdint>
#include <functional>
#include <new>
#include <string>

namespace cocos2d {
class Label;
class Sprite;
namespace ui {
class Button;
class Layout;
} // namespace ui
} // namespace cocos2d
class AwardPanel;
class ChallengeApplicationListControl;
class PopupLayer;
class SocietyApplyListControl;
class SocietyExchangeListControl;
class SocietyFundListControl;
class SocietyMemberListControl;
class SocietyRankListControl;
class SocietyRecruitListControl;
class SocietySearchListControl;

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

    // Show: reset and redraw. Hide: nothing more yet (the chat history comes with the chat).
    void show(bool visible) override;

    // Plaza main 4.
    virtual bool onSocietyMessage(uint16_t sub, const uint8_t* data, uint16_t size);
    // Asks for that society's record (plaza main 4 sub 501) and shows the panel.
    void requestSocietyInfo(uint32_t societyId);
    // Forgets every society state and, once built, returns the widgets to page 1.
    void resetSociety();
    // Shares an online record in the society chat.
    void shareGameRecord(uint32_t recordId);
    // The record last handed to shareGameRecord; 0 for none.
    uint32_t getSharedRecordId() const { return _sharedRecordId; }
    // Posts the player's game (table 0xFFFF: none) to the society chat.
    void shareCurrentGame(const tagGameServer* server, uint16_t tableId);
    // Pages 1..4 and their requests; any other value hides the panel.
    void showPage(int page) override;
    // The tabs and the back button: like showPage, but pages 1 and 2 ask
    // again only through a tab, and nothing is redrawn.
    void chooseTab(int page, bool throughBack);
    void refreshView() override;

    // Where the society chat connects: the logon host, port 10355.
    void setChatAddress(std::string host, uint16_t port);
    const std::string& getChatHost() const { return _chatHost; }
    uint16_t getChatPort() const { return _chatPort; }

    void setAwardPanel(AwardPanel* panel) { _awardPanel = panel; }
    // Opens a numbered help page; the help button asks for page 4.
    std::function<void(unsigned page)> introductionOpener;
    // Where messages go; the panel itself when unset.
    std::function<void(PopupLayer* box)> popupQueue;

    SocietyModel& model() { return _model; }
    uint32_t getRequestedSocietyId() const { return _requestedSocietyId; }
    int getShownPage() const { return _page; }

    // Widgets, for the view tests; null before the build.
    cocos2d::Label* getTitleLabel() const { return _titleLabel; }
    cocos2d::ui::Button* getTab(int page) const { return page >= 1 && page <= 4 ? _tabs[page - 1] : nullptr; }
    cocos2d::ui::Button* getCloseButton() const { return _closeButton; }
    cocos2d::ui::Button* getBackButton() const { return _backButton; }
    cocos2d::ui::Button* getHelpButton() const { return _helpButton; }
    cocos2d::ui::Button* getCreateSocietyButton() const { return _createSocietyButton; }
    cocos2d::Sprite* getNotJoinedSprite() const { return _notJoinedSprite; }
    cocos2d::ui::Layout* getLayout(int index) const
    {
        return index >= 0 && index < kLayoutCount ? _layouts[index] : nullptr;
    }
    int getBuildCount() const { return _buildCount; }
    // The eight lists; null before the build.
    SocietyMemberListControl* getMemberList() const { return _memberList; }
    SocietyFundListControl* getFundList() const { return _fundList; }
    SocietyApplyListControl* getApplyList() const { return _applyList; }
    SocietyExchangeListControl* getExchangeList() const { return _exchangeList; }
    SocietyRankListControl* getRankList() const { return _rankList; }
    SocietyRecruitListControl* getRecruitList() const { return _recruitList; }
    SocietySearchListControl* getSearchList() const { return _searchList; }
    ChallengeApplicationListControl* getChallengeApplicationList() const { return _challengeApplicationList; }

    // ISocietyView.
    bool isBuilt() const override { return DelayInitLayer::isBuilt(); }
    void showMessage(const std::u16string& text) override;
    void showSilverSpent(uint32_t amount) override;
    void playSound(int index) override;
    tagUserData* roomOwnUser() override;
    void showToast(const std::u16string& text) override;
    void hidePanel() override;
    void clearList(List list) override;
    void appendRow(List list, const uint8_t* record, size_t size) override;
    void appendRows(List list, const uint8_t* records, size_t size, size_t recordSize) override;
    void updateExchangeName(uint32_t societyId, const std::u16string& name) override;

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
    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event);
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event);
    void onButton(cocos2d::Ref* sender);
    void close();
    void layOutPage(int page, bool sendRequest);
    void showNotJoined();
    void buildLists();
    cocos2d::ui::Button* makeButton(const std::string& normal, const std::string& pressed, const std::u16string& title,
                                    float fontSize);

    SocietyModel _model;
    AwardPanel* _awardPanel = nullptr;
    std::string _chatHost;
    uint32_t _sharedRecordId = 0;
    uint16_t _chatPort = 0;
    uint32_t _requestedSocietyId = 0;
    int _page = 1;
    int _buildCount = 0;

    cocos2d::Label* _titleLabel = nullptr;
    cocos2d::ui::Button* _closeButton = nullptr;
    cocos2d::ui::Button* _tabs[4] = {};
    cocos2d::ui::Button* _backButton = nullptr;
    cocos2d::ui::Button* _helpButton = nullptr;
    cocos2d::ui::Button* _createSocietyButton = nullptr;
    cocos2d::Sprite* _notJoinedSprite = nullptr;
    cocos2d::ui::Layout* _layouts[kLayoutCount] = {};

    SocietyMemberListControl* _memberList = nullptr;
    SocietyFundListControl* _fundList = nullptr;
    SocietyApplyListControl* _applyList = nullptr;
    SocietyExchangeListControl* _exchangeList = nullptr;
    SocietyRankListControl* _rankList = nullptr;
    SocietyRecruitListControl* _recruitList = nullptr;
    SocietySearchListControl* _searchList = nullptr;
    // Shown by the applications popup, which adds it; kept here meanwhile.
    ChallengeApplicationListControl* _challengeApplicationList = nullptr;
};
