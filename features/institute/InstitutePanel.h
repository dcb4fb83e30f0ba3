#pragma once
// The institute: the journey of puzzle levels (plaza main 10) and the sects
// with their elections and collective games (plaza main 16). The state and
// its rules live in InstituteModel; this panel sends the requests, applies
// the replies there and shows their effects: toasts, rewards, the candidate
// and game lists and the variation popup. A won level waits in the progress
// file until the server has confirmed it.

#include "common/ICustomFaceObserver.h"
#include "common/PlazaRequestSender.h"
#include "engine/base/Ref.h"
#include "features/institute/ICandidateListController.h"
#include "features/institute/IInstituteGameListController.h"
#include "features/institute/InstituteModel.h"
#include "features/institute/InstituteRequests.h"
#include "game/board/IChessBoardController.h"
#include "widgets/DelayInitLayer.h"

#include <cstdint>
#include <functional>
#include <new>
#include <string>

class AwardPanel;
class ButtonEx;
class ChessBoard;
class InstituteCandidateListControl;
class PuzzleBoard;
class InstituteGameListControl;
class PopupLayer;
class VariationDetailPanel;

namespace cocos2d {
class ClippingNode;
class Event;
class Label;
class Node;
class Sprite;
class Touch;
namespace ui {
class Button;
class CheckBox;
class Scale9Sprite;
class ScrollView;
} // namespace ui
} // namespace cocos2d

// The journey's widgets; null before the build. The level slots hold the
// current chapter's levels, the rest null.
struct InstituteJourneyWidgets {
    cocos2d::ui::Button* prevChapterButton = nullptr;
    cocos2d::ui::Button* nextChapterButton = nullptr;
    cocos2d::ui::CheckBox* forbiddenCheckBox = nullptr;
    cocos2d::Label* chapterTitle = nullptr;
    cocos2d::Label* chapterInfo = nullptr;
    cocos2d::Label* attemptsLabel = nullptr;
    cocos2d::ui::Button* attemptsIcon = nullptr;
    cocos2d::ui::Button* addAttemptsButton = nullptr;
    cocos2d::ui::ScrollView* pathScroll = nullptr;
    cocos2d::Sprite* pathAvatar = nullptr;
    cocos2d::Sprite* pathFrame = nullptr;
    cocos2d::Sprite* pathMarker = nullptr;
    cocos2d::ui::Button* levelFlags[25] = {};
    cocos2d::Label* levelNames[25] = {};
    cocos2d::Sprite* levelStars[25] = {};
    cocos2d::ui::Scale9Sprite* levelNameBacks[25] = {};
};

// The map's and the sect view's widgets; null before the build. The
// institute buttons by sect id - 1; the offices: the head, then four elders.
struct InstituteSectWidgets {
    cocos2d::Node* electionOverlay = nullptr;
    cocos2d::ui::Button* instituteButtons[12] = {};
    cocos2d::Node* marker = nullptr;
    cocos2d::Sprite* markerFrame = nullptr;
    cocos2d::Label* officeNames[5] = {};
    cocos2d::Label* dailyLabels[2] = {};
    cocos2d::ui::Button* joinButton = nullptr;
    cocos2d::Label* stageLabel = nullptr;
    cocos2d::Label* timeLeftLabel = nullptr;
};

class InstitutePanel : public DelayInitLayer,
                       public PlazaRequestSender,
                       public ICandidateListController,
                       public IInstituteGameListController,
                       public IChessBoardController,
                       public ICustomFaceObserver {
public:
    enum Tab { kJourneyTab = 0, kSectsTab = 1, kCollectiveTab = 2 };
    static constexpr uint32_t kGoldItem = 0x01010001;
    static constexpr uint32_t kSilverItem = 0x01010002;
    static constexpr uint32_t kExperienceItem = 0x02010004;
    static constexpr uint32_t kSectRewardPopup = 1;
    static constexpr uint32_t kCostPopup = 3;
    static constexpr uint32_t kLevelRewardPopup = 7;
    static constexpr int kQuestionZ = 90;
    static constexpr uint16_t kChapterToastSound = 45;

    CREATE_FUNC(InstitutePanel)
    InstitutePanel();
    ~InstitutePanel() override;
    bool init() override;
    // The player's own face redraws the map marker and the level path.
    void onCustomFaceArrived(uint32_t userId, uint32_t version, bool ownFace) override;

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
    // Rebuilds the journey view for the current chapter (kept within 1..12).
    void showChapter();
    // A level of the current chapter: a replay at once, a new one after the
    // daily limit and the payment question.
    void openLevel(int index, bool retry);
    void onForbiddenModeChanged(bool selected);
    // The "当前…人" figure adds 0..3 from this at every redraw.
    std::function<int()> randomSource;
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

    // The journey's and the sects' requests (plaza mains 10 and 16).
    InstituteRequests& requests() { return _requests; }

    // The candidate rows.
    void viewCandidate(uint32_t userId) override;
    void voteCandidate(uint32_t userId) override;
    // The game rows; both act on the list's selected row.
    void onPlay(uint32_t tag, int side) override;
    void onShowBet(uint32_t tag) override;
    // The collective board.
    void onBoardClick(uint8_t x, uint8_t y) override;
    void onBoardRightClick(uint8_t x, uint8_t y) override;

    // Every button of the panel: the sound, a pending result re-armed, its action.
    void onButton(cocos2d::Ref* sender);
    void switchTab(int tab);

    // Where rewards and costs show; the plaza sets it.
    void setAwardPanel(AwardPanel* panel) { _awardPanel = panel; }

    InstituteModel& model() { return _model; }
    const InstituteModel& model() const { return _model; }
    int getCurrentTab() const { return _currentTab; }
    cocos2d::Label* getTitleLabel() const { return _titleLabel; }
    cocos2d::ui::Button* getTab(int tab) const { return tab >= 0 && tab < 3 ? _tabs[tab] : nullptr; }
    InstituteCandidateListControl* getCandidateList() const { return _candidateList; }
    InstituteGameListControl* getGameList() const { return _gameList; }
    VariationDetailPanel* getVariationPanel() const { return _variationPanel; }
    cocos2d::ui::Button* getCloseButton() const { return _closeButton; }
    cocos2d::Node* getJourneyView() const { return _journeyView; }
    cocos2d::Node* getMapView() const { return _mapView; }
    cocos2d::Node* getSectView() const { return _sectView; }
    cocos2d::Node* getCollectiveView() const { return _collectiveView; }
    PuzzleBoard* getPuzzleBoard() const { return _puzzleBoard; }
    ChessBoard* getCollectiveBoard() const { return _board; }
    int getLevelCount() const { return _levelCount; }
    const InstituteJourneyWidgets& journeyWidgets() const { return _journey; }
    const InstituteSectWidgets& sectWidgets() const { return _sect; }

protected:
    void initUI() override;

private:
    // The screen, built once.
    cocos2d::ui::Button* wireButton(cocos2d::ui::Button* button);
    void buildFrame();
    void buildMapView();
    void buildSectView();
    void buildElectionWindow();
    void buildCollectiveView();
    void buildJourneyView();
    void refreshAvatar(cocos2d::Sprite* avatar, cocos2d::Sprite* frame);
    // The marker on the player's institute and the shown sect.
    void refreshMarker();
    void refreshSectView();
    void refreshLevelSlot(int index, bool finished);
    void removeLevelSlot(int index);
    void fadeInJourneyView();
    void onChapterButton(bool next);
    void onAddAttemptsButton();
    void chapterToast(const std::u16string& text);
    void askQuestion(const std::u16string& title, const std::u16string& text, int seconds,
                     const std::function<void()>& onYes);

    void onJourneyReply(uint16_t sub, const uint8_t* data);
    void onSectReply(uint16_t sub, const uint8_t* data, uint16_t size);
    void onLevelOpened();
    void onLevelResult();
    void fillCandidateList();
    void fillGameList();
    void sendPendingResult();
    void toast(const std::u16string& text, float seconds);
    // On the panel itself, above its views.
    void panelToast(const std::u16string& text, float seconds);
    void showMessage(const std::u16string& text);

    InstituteModel _model;
    InstituteRequests _requests{_model};
    AwardPanel* _awardPanel = nullptr;
    int _currentTab = kJourneyTab;

    cocos2d::Label* _titleLabel = nullptr;
    cocos2d::ui::Button* _tabs[3] = {};
    cocos2d::Node* _journeyView = nullptr;
    cocos2d::Node* _mapView = nullptr;
    cocos2d::Node* _sectView = nullptr;
    cocos2d::Node* _collectiveView = nullptr;
    InstituteCandidateListControl* _candidateList = nullptr;
    InstituteGameListControl* _gameList = nullptr;
    VariationDetailPanel* _variationPanel = nullptr;

    cocos2d::ui::Button* _closeButton = nullptr;
    cocos2d::ClippingNode* _mapClip = nullptr;
    cocos2d::ui::Button* _mapHelpButton = nullptr;
    cocos2d::Sprite* _markerAvatar = nullptr;
    cocos2d::ui::Button* _backButton = nullptr;
    ButtonEx* _cardButton = nullptr;
    cocos2d::Node* _cardFront = nullptr;
    cocos2d::Node* _cardBack = nullptr;
    cocos2d::Sprite* _sectPicture = nullptr;
    cocos2d::Sprite* _sectInfoPicture = nullptr;
    cocos2d::Sprite* _joinDanSprite = nullptr;
    cocos2d::Label* _sectInfoLabel = nullptr;
    cocos2d::Sprite* _markerDan = nullptr;
    cocos2d::Label* _candidateLabel = nullptr;
    cocos2d::Label* _votedLabel = nullptr;
    cocos2d::Sprite* _officeAvatars[5] = {};
    cocos2d::ui::Button* _officeButtons[5] = {};
    cocos2d::ui::Button* _dailyIcons[2] = {};
    cocos2d::ui::Button* _electionButton = nullptr;
    cocos2d::ui::Button* _electionCloseButton = nullptr;
    cocos2d::ui::Button* _candidacyButton = nullptr;
    ChessBoard* _board = nullptr;
    cocos2d::ui::Button* _replayButtons[8] = {};
    cocos2d::ui::Button* _collectiveHelpButton = nullptr;
    cocos2d::ui::Button* _proposalDetailsButton = nullptr;
    cocos2d::ui::Button* _awardButton = nullptr;
    bool _analyseMode = false;

    cocos2d::ui::Button* _journeyHelpButton = nullptr;
    cocos2d::Sprite* _chapterPicture = nullptr;
    InstituteJourneyWidgets _journey;
    InstituteSectWidgets _sect;
    int _levelCount = 0;
    bool _forbiddenMode = false;
    PuzzleBoard* _puzzleBoard = nullptr;

    // --- Sects and collective games: the join and election guards, the
    // card and map animations, the replayed game and the proposals ---
public:
    void onJoinButton();
    void onCandidacyButton();
    void flipJoinCardToBack();
    void flipJoinCardToFront();
    void playMapOpenAnimation();
    void resetCollectiveGame();
    void setAnalyseMode(bool on);
    // The game list's selection: the moves and, for the own sect, the status.
    void onGameSelected();
    void onProposalDetails();
    // Replay buttons 0..5 (first .. last), 6 the move numbers, 7 analysis.
    void onReplayButton(int index);
    uint8_t getViewPosition() const { return _viewPosition; }
    bool isAnalysing() const { return _analyseMode; }
    bool isAwaitingProposal() const { return _awaitingProposal; }
    const CGameLogic& getCollectiveGame() const { return _collectiveGame; }
    cocos2d::ui::Button* getReplayButton(int i) const { return i >= 0 && i < 8 ? _replayButtons[i] : nullptr; }
    cocos2d::ui::Button* getAwardButton() const { return _awardButton; }
    cocos2d::ui::Button* getProposalDetailsButton() const { return _proposalDetailsButton; }
    cocos2d::ui::Button* getCandidacyButton() const { return _candidacyButton; }
    cocos2d::ui::Button* getElectionButton() const { return _electionButton; }
    cocos2d::Label* getCandidateLabel() const { return _candidateLabel; }
    cocos2d::Sprite* getJoinDanSprite() const { return _joinDanSprite; }
    cocos2d::ui::Button* getOfficeButton(int office) const
    {
        return office >= 0 && office < 5 ? _officeButtons[office] : nullptr;
    }

private:
    // True when the sender was one of the sect or collective buttons.
    bool onSectButton(cocos2d::Ref* sender);
    // The accepted move text on the board, all moves shown.
    void replayCollectiveMoves();
    void refreshAwardButton();
    void askQueuedQuestion(const std::u16string& text, int seconds, const std::function<void()>& onYes);
    CGameLogic _collectiveGame;
    uint8_t _viewPosition = 0;
    bool _awaitingProposal = false;
    // --- end of sects and collective games ---
};
