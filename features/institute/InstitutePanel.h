#pragma once
// The institute: the journey of puzzle levels (plaza main 10) and the sects
// with their elections and collective games (plaza main 16). The state and
// its rules live in InstituteModel; this panel sends the requests, applies
// the replies there and shows their effects: toasts, rewards, the candidate
// and game lists and the variation popup. A won level waits in the progress
// file until the server has confirmed it.

#include "common/PlazaRequestSender.h"
#include "engine/base/Ref.h"
#include "features/institute/ICandidateListController.h"
#include "features/institute/IInstituteGameListController.h"
#include "features/institute/InstituteModel.h"
#include "widgets/DelayInitLayer.h"

#include <cstdint>
#include <functional>
#include <new>
#include <string>

class AwardPanel;
class InstituteCandidateListControl;
class InstituteGameListControl;
class PopupLayer;
class VariationDetailPanel;

namespace cocos2d {
class Label;
class Node;
namespace ui {
class Button;
}
} // namespace cocos2d

class InstitutePanel : public DelayInitLayer,
                       public PlazaRequestSender,
                       public ICandidateListController,
                       public IInstituteGameListController {
public:
    enum Tab { kJourneyTab = 0, kSectsTab = 1, kCollectiveTab = 2 };
    static constexpr uint32_t kGoldItem = 0x01010001;
    static constexpr uint32_t kSilverItem = 0x01010002;
    static constexpr uint32_t kExperienceItem = 0x02010004;
    static constexpr uint32_t kSectRewardPopup = 1;
    static constexpr uint32_t kCostPopup = 3;
    static constexpr uint32_t kLevelRewardPopup = 7;
    static constexpr int kQuestionZ = 90;

    CREATE_FUNC(InstitutePanel)
    bool init() override;

    // Plaza main 10; the plaza hands the same message to the puzzle event next.
    virtual bool onJourneyMessage(uint16_t sub, const uint8_t* data, uint16_t size);
    // Plaza main 16.
    virtual bool onSectMessage(uint16_t sub, const uint8_t* data, uint16_t size);

    // The first show builds the panel; every show(true) asks for the journey
    // and the sect status and sends a pending level result again.
    void show(bool visible) override;
    // Back to the journey tab with the sect state zeroed; called whenever
    // the plaza enters the scene. Nothing before the panel is built.
    void resetView();
    // Redraws what the journey shows.
    void refreshJourney();
    void onEnter() override;
    void onTimer(float seconds) override;

    // The pending level result.
    void recordLevelPassed(int chapter, int index);
    bool hasPendingResult() const { return _model.hasPendingResult(); }
    bool saveProgress() { return _model.saveProgress(); }
    bool loadProgress() { return _model.loadProgress(); }

    // The reward popup after a reply: the experience, the card, the silver.
    void applyInstituteReward(uint32_t popupType, uint16_t cardId, uint32_t silver, uint32_t experience);
    // The cost popup: one item of -amount in that currency.
    void showCost(uint32_t currencyItem, uint32_t amount);

    // Requests.
    void requestJourneyInfo();
    void requestJourneyProgress();
    void requestSectStatus();
    void sendOpenLevel(uint8_t chapter, uint8_t levelIndex);
    void sendAddAttempts();
    void querySect(uint32_t sectId);
    void queryElection(uint32_t sectId);
    void sendJoinSect();
    void sendQuitSect();
    void sendCandidacy();
    void requestGameList();
    void requestGameMoves(uint32_t gameId);
    void requestProposalStatus(uint32_t gameId);
    void requestMyProposal(uint32_t gameId, uint8_t moveIndex);
    void requestVariations(uint32_t gameId, uint8_t moveIndex);
    void sendProposal(uint32_t gameId, uint8_t moveNumber, uint8_t x, uint8_t y);
    void claimReward();

    // The candidate rows.
    void viewCandidate(uint32_t userId) override;
    void voteCandidate(uint32_t userId) override;
    // The game rows; both act on the list's selected row.
    void onPlay(uint32_t tag, int side) override;
    void onShowBet(uint32_t tag) override;

    // Every button of the panel: the sound, a pending result re-armed, its action.
    void onButton(cocos2d::Ref* sender);
    void switchTab(int tab);

    // Where rewards and costs show, and where the message boxes go; the plaza sets them.
    void setAwardPanel(AwardPanel* panel) { _awardPanel = panel; }
    std::function<void(PopupLayer* box)> popupQueue;

    InstituteModel& model() { return _model; }
    const InstituteModel& model() const { return _model; }
    int getCurrentTab() const { return _currentTab; }
    cocos2d::Label* getTitleLabel() const { return _titleLabel; }
    cocos2d::ui::Button* getTab(int tab) const { return tab >= 0 && tab < 3 ? _tabs[tab] : nullptr; }
    cocos2d::Node* getElectionOverlay() const { return _electionOverlay; }
    InstituteCandidateListControl* getCandidateList() const { return _candidateList; }
    InstituteGameListControl* getGameList() const { return _gameList; }
    VariationDetailPanel* getVariationPanel() const { return _variationPanel; }

protected:
    void initUI() override;

private:
    void onJourneyReply(uint16_t sub, const uint8_t* data);
    void onSectReply(uint16_t sub, const uint8_t* data, uint16_t size);
    void onLevelOpened();
    void onLevelResult();
    void fillCandidateList();
    void fillGameList();
    void sendPendingResult();
    void sendSectAndOwnId(uint16_t sub, uint32_t sectId);
    void toast(const std::u16string& text, float seconds);
    float designCenterOfPanel() const;
    void showMessage(const std::u16string& text);

    InstituteModel _model;
    AwardPanel* _awardPanel = nullptr;
    int _currentTab = kJourneyTab;

    cocos2d::Label* _titleLabel = nullptr;
    cocos2d::ui::Button* _tabs[3] = {};
    cocos2d::Node* _journeyView = nullptr;
    cocos2d::Node* _mapView = nullptr;
    cocos2d::Node* _sectView = nullptr;
    cocos2d::Node* _collectiveView = nullptr;
    cocos2d::Node* _electionOverlay = nullptr;
    InstituteCandidateListControl* _candidateList = nullptr;
    InstituteGameListControl* _gameList = nullptr;
    VariationDetailPanel* _variationPanel = nullptr;
};
