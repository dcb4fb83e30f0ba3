/*
 * Drives the institute window: three tabs (the journey, the sect map with its sect view and
 * election overlay, and the collective games), plus the dialogs and the award popups. Requests go
 * out through _requests, whose sender is this panel's sendRequest. Each reply goes to the model
 * first through onJourneyMessage or onSectMessage, and only when the model accepts it do
 * onJourneyReply or onSectReply redraw. A one-second timer updates the game and election
 * countdowns and sends any pending level result. Any button press rearms that result for another
 * send.
 */
#include "features/institute/InstitutePanel.h"

#include "common/BoundedText.h"
#include "common/CGlobalUserInfo.h"
#include "common/IPlazaRequester.h"
#include "common/ItemManager.h"
#include "common/ResourceManager.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"
#include "engine/ui/UIScrollView.h"
#include "features/institute/InstituteCandidateListControl.h"
#include "features/institute/InstituteCatalogue.h"
#include "features/institute/InstituteGameListControl.h"
#include "features/institute/InstituteRules.h"
#include "features/institute/JourneyRules.h"
#include "features/institute/PuzzleBoard.h"
#include "features/institute/VariationDetailPanel.h"
#include "game/board/ChessBoard.h"
#include "widgets/AwardPanel.h"
#include "widgets/ButtonEx.h"
#include "widgets/PopupMessage.h"
#include "widgets/QuickMessageLayer.h"
#include "widgets/WidgetParts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

constexpr uint16_t kButtonSound = 8;
constexpr uint16_t kHintSound = 45;

// Indexed by tab, so the order must match kJourneyTab through kCollectiveTab as switchTab uses
// them.
const char* const kViewTitles[3] = {"棋道历练", "青枰门派", "大盘论道"};

// Award counts are signed 32-bit; larger amounts show as the largest.
int32_t awardCount(uint32_t amount)
{
    // For example, 3,000,000,000 shows as 2,147,483,647.
    return int32_t(std::min<uint32_t>(amount, INT32_MAX));
}

} // namespace

InstitutePanel::InstitutePanel()
{
    // The panel stays registered for custom faces until its destructor removes it.
    ResourceManager::getInstance()->addCustomFaceObserver(this);
    // Every request that _requests builds goes out through sendRequest.
    _requests.setSender([this](uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size) {
        return sendRequest(mainCommand, subCommand, payload, size);
    });
}

InstitutePanel::~InstitutePanel()
{
    ResourceManager::getInstance()->removeCustomFaceObserver(this);
}

void InstitutePanel::onCustomFaceArrived(uint32_t, uint32_t, bool ownFace)
{
    // Only the player's own face triggers a redraw; other faces are ignored.
    if (ownFace) refreshJourney();
}

bool InstitutePanel::init()
{
    if (!DelayInitLayer::init()) return false;
    // One-second ticks drive onTimer.
    enableTimer(1.0f);
    return true;
}

void InstitutePanel::show(bool visible)
{
    DelayInitLayer::show(visible);
    // The view is reset on hiding as well as on showing; only a shown panel requeries journey
    // info, progress and sect status.
    resetView();
    if (!visible) return;
    refreshJourney();
    resetCollectiveGame();
    _requests.requestJourneyInfo();
    _requests.requestJourneyProgress();
    _requests.requestSectStatus();
    if (_gameList) _gameList->resetSelection();
    // Rearming lets a result that got no reply go out again at the next tick.
    _model.rearmPendingResult();
}

void InstitutePanel::resetView()
{
    // There is nothing to reset before the widgets exist.
    if (!isBuilt()) return;
    switchTab(kJourneyTab);
    for (Node* child : _journeyView->getChildren()) child->setOpacity(100);
    _sect.electionOverlay->setVisible(false);
    _puzzleBoard->show(false);
    _variationPanel->show(false);
    _cardButton->setScale(1.25f);
    _cardFront->setVisible(true);
    _cardBack->setVisible(false);
    _cardFront->setScale(1.0f);
    setAnalyseMode(false);
    _awaitingProposal = false;
    _gameList->resetSelection();
    _awardButton->setVisible(false);
    _proposalDetailsButton->setVisible(false);
    _model.resetSectState();
}

void InstitutePanel::switchTab(int tab)
{
    // Out-of-range tabs are ignored. The current tab's button is disabled so it cannot be pressed
    // again.
    if (!isBuilt() || tab < kJourneyTab || tab > kCollectiveTab) return;
    _currentTab = tab;
    _titleLabel->setString(kViewTitles[tab]);
    for (int i = 0; i < 3; ++i) _tabs[i]->setEnabled(i != tab);
    _journeyView->setVisible(tab == kJourneyTab);
    _mapView->setVisible(tab == kSectsTab);
    // The sect view is hidden on every tab switch, so the sect tab opens on the map.
    _sectView->setVisible(false);
    _collectiveView->setVisible(tab == kCollectiveTab);
}

void InstitutePanel::showChapter()
{
    if (!isBuilt()) return;
    // The server's chapter may be 0 (no progress) or 13 (all finished).
    _model.setCurrentChapter(institute::shownChapter(_model.currentChapter()));
    const int chapter = _model.currentChapter();
    _journey.pathScroll->jumpToLeft();
    _model.loadChapterLevels();
    // Takes the chapter's level count from the journey info, capped at kLevelCount; for example,
    // 30 gives 25.
    _levelCount = std::min<int>(_model.journeyInfo().levelCounts[chapter - 1], institute::kLevelCount);
    refreshJourney();
    fadeInJourneyView();
    // Whether the chapter is finished, together with the levels passed, decides whether and how
    // far the level path scrolls.
    const bool finished = institute::isChapterFinished(chapter, _model.lastUnlockedChapter(), _model.levelsPassed());
    const institute::PathScroll target = institute::pathScrollTarget(finished, _model.levelsPassed());
    if (target.scrolls) _journey.pathScroll->scrollToPercentHorizontal(target.percent, target.seconds, true);
}

void InstitutePanel::openLevel(int index, bool retry)
{
    const int chapter = _model.currentChapter();
    // levelOpening picks the case from the chapter, index, retry flag and the progress counters.
    const institute::LevelOpening opening = institute::levelOpening(chapter, index, retry, _model.lastUnlockedChapter(),
                                                                    _model.levelsPassed(), _model.attemptsUsed());
    if (opening == institute::LevelOpening::Nothing) return;
    _model.setLevelIndex(index);
    switch (opening) {
    // Replay loads the level locally, with no request and no cost.
    case institute::LevelOpening::Replay: {
        if (!_puzzleBoard) return;
        tagPuzzleInfo level = _model.levels()[size_t(index)];
        level.index = index;
        // The result names the chapter the server opened, even when its table is missing.
        level.chapter = chapter;
        _puzzleBoard->show(true);
        _puzzleBoard->loadLevel(level, true);
        break;
    }
    case institute::LevelOpening::DailyLimit:
        toast(u"您今日过关次数已用完！棋道的历练贵在持之以恒，请明日再来！", 2.0f);
        break;
    default: {
        const bool again = opening == institute::LevelOpening::AskRetry;
        // The other cases ask first in a 60-second dialog. Only a yes sends OpenLevel, whose reply
        // reaches onLevelOpened.
        askQuestion(again ? u"再次尝试" : u"开启新关卡",
                    again ? u"消耗100银两重新开启本关吗？" : u"消耗100银两开启新的一关吗？", 60,
                    [this, chapter, index] { _requests.sendOpenLevel(uint8_t(chapter), uint8_t(index)); });
        break;
    }
    }
}

void InstitutePanel::onForbiddenModeChanged(bool selected)
{
    _forbiddenMode = selected;
    // The choice is stored under PuzzleForbiddenMode.
    UserDefault::getInstance()->setBoolForKey("PuzzleForbiddenMode", selected);
    if (selected) toast(u"请注意，有禁模式难度可能会更高！", 3.0f);
    refreshJourney();
}

void InstitutePanel::onChapterButton(bool next)
{
    const int chapter = _model.currentChapter();
    if (!next) {
        // Going back stops at chapter 1.
        if (chapter <= 1) return;
        _model.setCurrentChapter(chapter - 1);
        showChapter();
        return;
    }
    switch (institute::nextChapter(chapter, _model.lastUnlockedChapter())) {
    case institute::NextChapter::Advance:
        _model.setCurrentChapter(chapter + 1);
        showChapter();
        break;
    case institute::NextChapter::LastChapter: chapterToast(u"已经是最后一章了"); break;
    case institute::NextChapter::Locked: chapterToast(u"下一章尚未解锁"); break;
    }
}

void InstitutePanel::chapterToast(const std::u16string& text)
{
    playSoundEffect(kChapterToastSound);
    showToastOnPanel(text, 0.5f);
}

void InstitutePanel::onAddAttemptsButton()
{
    // With no user record the gold counts as 0.
    const tagGlobalUserData* user = CGlobalUserInfo::instance ? &CGlobalUserInfo::instance->user() : nullptr;
    switch (institute::addAttempts(_model.attemptsUsed(), user ? user->gold : 0)) {
    case institute::AddAttempts::AttemptsLeft: panelToast(u"今日还有剩余历练次数。", 2.0f); break;
    case institute::AddAttempts::GoldShort: panelToast(u"花费20元宝可增加5次历练次数，您的元宝不足。", 2.0f); break;
    case institute::AddAttempts::Ask:
        askQuestion(u"增加历练次数", u"花费20元宝增加5次历练次数吗？", 20, [this] { _requests.sendAddAttempts(); });
        break;
    }
}

void InstitutePanel::askQuestion(const std::u16string& title, const std::u16string& text, int seconds,
                                 const std::function<void()>& onYes)
{
    PopupMessage* box = PopupMessage::create(title, text, 2, seconds);
    if (!box) return;
    // The callback holds its own copy of onYes, so it outlives the caller's function; only the yes
    // result runs it.
    box->setCallback([onYes](int result) {
        if (result == PopupMessage::kResultYes) onYes();
    });
    addChild(box, kQuestionZ);
}

// Right clicks on the board do nothing here.
void InstitutePanel::onBoardRightClick(uint8_t, uint8_t)
{
}

void InstitutePanel::onEnter()
{
    DelayInitLayer::onEnter();
    loadProgress();
}

void InstitutePanel::onTimer(float)
{
    // The game list's time is refreshed only while the collective view shows.
    if (isBuilt() && _collectiveView->isVisible()) _gameList->updateTimeLeft(_model.gameSecondsLeft());
    if (isBuilt() && _sect.electionOverlay->isVisible()) {
        // The election caption and time come from electionCountdown, and both are shown or hidden
        // together.
        const institute::ElectionCountdown countdown = institute::electionCountdown(_model.electionSecondsLeft());
        _sect.stageLabel->setString(countdown.caption);
        _sect.timeLeftLabel->setString(countdown.time);
        _sect.stageLabel->setVisible(countdown.shown);
        _sect.timeLeftLabel->setVisible(countdown.shown);
    }
    // Pending results go out only while the panel is visible.
    if (isVisible()) sendPendingResult();
}

void InstitutePanel::sendPendingResult()
{
    uint8_t body[6];
    // takePendingSend marks the result sent, so the timer sends it at most once until it is
    // rearmed.
    if (_model.takePendingSend(body)) sendRequest(institutemain::kJourney, JourneySub::LevelResult, body, sizeof body);
}

void InstitutePanel::recordLevelPassed(int chapter, int index)
{
    _model.recordLevelPassed(chapter, index);
}

void InstitutePanel::onButton(Ref* sender)
{
    playSoundEffect(kButtonSound);
    // Any press rearms the pending result, even before the widgets exist.
    _model.rearmPendingResult();
    if (!isBuilt()) return;
    IPlazaRequester* plaza = getRequester();
    if (sender == _closeButton) {
        // With a plaza the panel switches away; without one it just hides.
        if (plaza) {
            plaza->switchPanel(PlazaPanelId::None);
        } else {
            show(false);
        }
        return;
    }
    // Sect buttons are checked before the tabs, and a handled press stops here.
    if (onSectButton(sender)) return;
    for (int tab = 0; tab < 3; ++tab) {
        if (sender != _tabs[tab]) continue;
        switchTab(tab);
        if (tab == kJourneyTab) {
            for (Node* child : _journeyView->getChildren()) child->setOpacity(100);
            // The journey tab always reopens at the last unlocked chapter.
            _model.setCurrentChapter(_model.lastUnlockedChapter());
            showChapter();
        } else if (tab == kSectsTab) {
            _cardButton->setScale(1.25f);
            _cardFront->setVisible(true);
            _cardFront->setScale(1.0f);
            _cardBack->setVisible(false);
            playMapOpenAnimation();
        } else {
            // The collective tab clears the game, the selection and the award buttons, then asks
            // for a new game list.
            resetCollectiveGame();
            _gameList->resetSelection();
            _awardButton->setVisible(false);
            _proposalDetailsButton->setVisible(false);
            _requests.requestGameList();
        }
        return;
    }
    for (int index = 0; index < institute::kLevelCount; ++index) {
        if (sender == _journey.levelFlags[index]) {
            openLevel(index, false);
            return;
        }
    }
    // Institute button n stands for sect id n. The sect view replaces the map while that sect is
    // queried.
    for (int id = 1; id <= institute::kInstituteCount; ++id) {
        if (sender != _sect.instituteButtons[id - 1]) continue;
        _mapView->setVisible(false);
        _sectView->setVisible(true);
        _cardFront->setVisible(true);
        _cardFront->setScale(1.0f);
        _cardBack->setVisible(false);
        _requests.querySect(uint32_t(id));
        return;
    }
    if (sender == _journey.prevChapterButton || sender == _journey.nextChapterButton) {
        onChapterButton(sender == _journey.nextChapterButton);
    } else if (sender == _journey.attemptsIcon) {
        panelToast(u"今日剩余历练次数。只有成功闯过新的一关才会扣除。", 2.0f);
    } else if (sender == _journey.addAttemptsButton) {
        onAddAttemptsButton();
    } else if (sender == _journeyHelpButton || sender == _mapHelpButton || sender == _collectiveHelpButton) {
        // Each help button opens its own introduction page.
        if (plaza)
            plaza->showIntroductionPage(sender == _mapHelpButton ? 22 : sender == _collectiveHelpButton ? 23 : 24);
    } else if (sender == _backButton) {
        _mapView->setVisible(true);
        _sectView->setVisible(false);
        _sect.electionOverlay->setVisible(false);
        refreshJourney();
        playMapOpenAnimation();
    } else if (sender == _electionButton) {
        _sect.electionOverlay->setVisible(true);
        // Opening the overlay queries the election of the shown sect; the reply fills the
        // candidate list.
        _requests.queryElection(_model.sectInfo().sectId);
    } else if (sender == _electionCloseButton) {
        _sect.electionOverlay->setVisible(false);
    } else if (sender == _dailyIcons[0] || sender == _dailyIcons[1]) {
        if (plaza) plaza->showItemInfo(0x02010005);
    } else if (sender == _awardButton) {
        _requests.claimReward();
    } else {
        for (int office = 0; office < 5; ++office) {
            const uint32_t holder = _model.sectInfo().officeUserIds[office];
            // An office button asks for its holder's details only when the office is filled
            // (holder id not 0).
            if (sender == _officeButtons[office] && holder != 0 && plaza) plaza->queryUserInfo(holder);
        }
    }
}

// Replies.

bool InstitutePanel::onJourneyMessage(uint16_t sub, const uint8_t* data, uint16_t size)
{
    // A reply the model refuses returns false and leaves the widgets as they were.
    if (!_model.takeJourneyReply(sub, data, size)) return false;
    onJourneyReply(sub, data);
    return true;
}

void InstitutePanel::onJourneyReply(uint16_t sub, const uint8_t*)
{
    switch (sub) {
    case JourneySub::Info: refreshJourney(); break;
    case JourneySub::Progress: showChapter(); break;
    case JourneySub::OpenLevel: onLevelOpened(); break;
    case JourneySub::LevelResult: onLevelResult(); break;
    case JourneySub::AddAttempts:
        refreshJourney();
        // After the purchase the add button is hidden and the gold spent is shown.
        if (_journey.addAttemptsButton) _journey.addAttemptsButton->setVisible(false);
        toast(u"增加成功！", 3.0f);
        showCost(kGoldItem, _model.lastAttemptsCost());
        break;
    }
}

void InstitutePanel::onLevelOpened()
{
    const tagLevelOpened& opened = _model.lastLevelOpened();
    switch (opened.result) {
    // The silver was already deducted in the model; here the level loads and the cost is shown.
    case 0:
        if (_puzzleBoard) {
            // The model already checked levelIndex below kLevelCount, so the table index is in
            // range.
            tagPuzzleInfo level = _model.levels()[opened.levelIndex];
            level.index = opened.levelIndex;
            level.chapter = _model.currentChapter();
            _puzzleBoard->show(true);
            _puzzleBoard->loadLevel(level, false);
        }
        showCost(kSilverItem, opened.silverCost);
        break;
    case 1: toast(u"抱歉，您的银两不足，开启新一关失败！", 2.0f); break;
    case 2: toast(u"今日过关数量已达上限！", 2.0f); break;
    default: toast(u"数据错误！", 2.0f); break;
    }
}

void InstitutePanel::onLevelResult()
{
    const tagLevelResult& result = _model.lastLevelResult();
    refreshJourney();
    // Result 1 offers the next level. Result 2 reports the chapter finished, and also mentions an
    // unlock when the new chapter is 1 to 12. Any other result shows a data error.
    if (result.result == 1 && _puzzleBoard) _puzzleBoard->showNextLevelButton();
    if (result.result == 2) {
        const bool unlocked = result.newUnlockedChapter != 0 && result.newUnlockedChapter <= 12;
        toast(unlocked ? u"恭喜您通关成功并解锁了下一个棋院！" : u"恭喜您通关成功！", 3.0f);
    } else if (result.result != 1) {
        toast(u"数据错误，请重新打开界面！", 3.0f);
    }
    // Any nonzero result pays its card, silver and experience.
    if (result.result != 0) applyInstituteReward(kLevelRewardPopup, result.cardId, result.silver, result.experience);
}

bool InstitutePanel::onSectMessage(uint16_t sub, const uint8_t* data, uint16_t size)
{
    if (!_model.takeSectReply(sub, data, size)) return false;
    onSectReply(sub, data, size);
    return true;
}

void InstitutePanel::onSectReply(uint16_t sub, const uint8_t* data, uint16_t size)
{
    switch (sub) {
    case SectSub::Status:
    case SectSub::Info: refreshJourney(); break;
    case SectSub::Join:
        refreshJourney();
        toast(u"您加入了门派！", 2.0f);
        playSoundEffect(kHintSound);
        break;
    case SectSub::Quit:
        refreshJourney();
        toast(u"您退出了门派！", 2.0f);
        playSoundEffect(kHintSound);
        break;
    case SectSub::Election: fillCandidateList(); break;
    case SectSub::Candidacy:
        if (_candidateList)
            _candidateList->addItem(_model.ownCandidateRow(uint16_t(_candidateList->getItemCount() + 1)));
        refreshJourney();
        toast(u"参选成功！", 2.0f);
        showCost(kGoldItem, InstituteModel::kCandidacyGold);
        break;
    case SectSub::Vote: {
        // The body starts with the silver, then the experience, four bytes each.
        uint32_t silver, experience;
        std::memcpy(&silver, data, sizeof silver);
        std::memcpy(&experience, data + 4, sizeof experience);
        refreshJourney();
        toast(u"投票成功！", 2.0f);
        applyInstituteReward(kSectRewardPopup, 0, silver, experience);
        // The election is queried again so the vote counts refresh.
        _requests.queryElection(_model.sectInfo().sectId);
        break;
    }
    case SectSub::GameList: fillGameList(); break;
    case SectSub::GameMoves: {
        replayCollectiveMoves();
        // A selected game with another number of moves than the text: the list is stale.
        const tagInstituteGameItem* game = _gameList ? _gameList->getItem(_gameList->getSelectedRow()) : nullptr;
        // For example, a selected game with openMove 12 against a text of 11 moves requests the
        // list again.
        if (game && int(game->openMove) != _model.moveCount()) _requests.requestGameList();
        break;
    }
    case SectSub::ProposalStatus: refreshAwardButton(); break;
    case SectSub::MyProposal:
        // Bytes 1 and 2 of the body go to the variation panel.
        if (_variationPanel) _variationPanel->showMyProposal(data[1], data[2]);
        break;
    case SectSub::Variations:
        if (_variationPanel) {
            tagVariationSummary summary;
            std::memcpy(&summary, data, sizeof summary);
            _variationPanel->showVariations(summary);
        }
        break;
    case SectSub::Proposal:
    case SectSub::ClaimReward: {
        tagInstituteReward reward;
        // Proposal and ClaimReward both carry a reward record, and its card, silver and experience
        // go to the same popup.
        std::memcpy(&reward, data, sizeof reward);
        if (sub == SectSub::Proposal) toast(u"建议成功!", 2.0f);
        if (sub == SectSub::ClaimReward) refreshAwardButton();
        applyInstituteReward(kSectRewardPopup, reward.cardId, reward.silver, reward.experience);
        break;
    }
    case SectSub::Failure: {
        // The text runs to the end of the body; an odd last byte is no unit.
        std::u16string text = boundedText(data + 4, (size - 4u) / sizeof(char16_t));
        // For example, 11 bytes give (11 - 4) / 2 = 3 units. An empty text shows the default
        // failure message.
        showMessage(text.empty() ? u"操作失败" : text);
        break;
    }
    default: break;
    }
}

void InstitutePanel::fillCandidateList()
{
    if (!_candidateList) return;
    _candidateList->clear();
    _candidateList->setVoteButtonsEnabled(_model.voteButtonsEnabled());
    // Starts at 1 so the bar scale is at least 1; for example, votes of 3, 7 and 5 give 7.
    uint32_t most = 1;
    for (const tagInstituteCandidateItem& item : _model.candidates()) {
        const uint32_t votes = item.votes; // by value: the record is packed
        if (votes > most) most = votes;
    }
    _candidateList->setMaxCandidateVotes(most);
    // The scale and the vote-button setting are set before the rows are added, because each row
    // reads them when it is built.
    for (const tagInstituteCandidateItem& item : _model.candidates()) _candidateList->addItem(item);
}

void InstitutePanel::fillGameList()
{
    if (!_gameList) return;
    _gameList->clearGames();
    // orderGames decides the order and, for each game, whether it belongs to the own sect and on
    // which side.
    for (const institute::OrderedGame& entry : institute::orderGames(_model.games(), _model.ownSectId()))
        _gameList->addItem(entry.game, entry.ownGame, entry.ownSide);
}

// Rewards and costs.

void InstitutePanel::applyInstituteReward(uint32_t popupType, uint16_t cardId, uint32_t silver, uint32_t experience)
{
    // The record is updated first because its level check supplies the popup's level-up flag.
    const bool levelUp = InstituteModel::applyReward(silver, experience);
    if (cardId != 0) {
        // A card goes into the collection through the plaza even when no award panel exists.
        if (IPlazaRequester* requester = getRequester()) requester->addCollectionCard(cardId);
    }
    if (!_awardPanel) return;
    _awardPanel->showAward(popupType, levelUp ? 1 : 0);
    if (cardId != 0 && ItemManager::instance) {
        // The card is shown only when the item manager knows it.
        if (const tagUniqueItemInfo* card = ItemManager::instance->findCollectionItem(cardId))
            _awardPanel->addAwardItem(card->uniqueId, 1, 0);
    }
    if (silver != 0) _awardPanel->addAwardItem(kSilverItem, awardCount(silver), 0);
    if (experience != 0) _awardPanel->addAwardItem(kExperienceItem, awardCount(experience), 0);
    _awardPanel->show(true);
}

void InstitutePanel::showCost(uint32_t currencyItem, uint32_t amount)
{
    if (!_awardPanel) return;
    _awardPanel->showAward(kCostPopup, 0);
    // Costs show as negative counts; a zero amount shows the popup without an item.
    if (amount != 0) _awardPanel->addAwardItem(currencyItem, -awardCount(amount), 0);
    _awardPanel->show(true);
}

// Row events.

void InstitutePanel::viewCandidate(uint32_t userId)
{
    if (IPlazaRequester* requester = getRequester()) requester->queryUserInfo(userId);
}

// Feedback.

void InstitutePanel::toast(const std::u16string& text, float seconds)
{
    // Toasts go on the parent when there is one, otherwise on the panel itself.
    QuickMessageLayer::showOn(getParent() ? getParent() : this, text, seconds);
}

void InstitutePanel::panelToast(const std::u16string& text, float seconds)
{
    showToastOnPanel(text, seconds);
}

void InstitutePanel::showMessage(const std::u16string& text)
{
    queuePopup(PopupMessage::create(u"消息", text, 1, 30));
}
