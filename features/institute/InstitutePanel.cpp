#include "features/institute/InstitutePanel.h"

#include "common/BoundedText.h"
#include "common/CGlobalUserInfo.h"
#include "common/IPlazaRequester.h"
#include "common/ItemManager.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollView.h"
#include "features/institute/InstituteCandidateListControl.h"
#include "features/institute/InstituteGameListControl.h"
#include "features/institute/InstituteRules.h"
#include "features/institute/VariationDetailPanel.h"
#include "widgets/AwardPanel.h"
#include "widgets/PanelFrame.h"
#include "widgets/PopupMessage.h"
#include "widgets/QuickMessageLayer.h"
#include "widgets/WidgetParts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

constexpr uint16_t kJourneyMain = 10;
constexpr uint16_t kSectMain = 16;
constexpr uint16_t kButtonSound = 8;
constexpr uint16_t kJoinedSound = 45;
constexpr uint32_t kVoteExperience = 1000;

const char* const kTabTitles[3] = {"历练", "门派", "大盘"};
const char* const kViewTitles[3] = {"棋道历练", "青枰门派", "大盘论道"};

// Award counts are signed 32-bit; larger amounts show as the largest.
int32_t awardCount(uint32_t amount)
{
    return int32_t(std::min<uint32_t>(amount, INT32_MAX));
}

void putInstituteWord(uint8_t* at, uint32_t word)
{
    std::memcpy(at, &word, sizeof word);
}

} // namespace

bool InstitutePanel::init()
{
    if (!DelayInitLayer::init()) return false;
    enableTimer(1.0f);
    return true;
}

void InstitutePanel::initUI()
{
    _titleLabel = buildPanelFrame(this, lobbyPanelSize(), kViewTitles[0]);
    _model.loadInstituteTable();
    const Size size = getPanelSize();
    for (int tab = 0; tab < 3; ++tab) {
        Button* button = createButton("std_btn_2x.png", "std_btn_2x_light.png", "std_btn_2x_light.png");
        button->setTitleFontName(kWidgetFont);
        button->setTitleFontSize(24);
        button->setTitleColor(Color3B(108, 49, 10));
        button->setTitleText(kTabTitles[tab]);
        button->setName(std::string("Tab") + std::to_string(tab));
        button->setPosition(Vec2(panelLeft() + 110 + 170 * tab, panelTop() - 70));
        button->addTouchEventListener([this](Ref* sender, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::ENDED) onButton(sender);
        });
        addChild(button, 2);
        _tabs[tab] = button;
    }
    Node** views[4] = {&_journeyView, &_mapView, &_sectView, &_collectiveView};
    for (Node** view : views) {
        *view = Node::create();
        addChild(*view, 1);
    }
    _gameList = InstituteGameListControl::create();
    _gameList->setController(this);
    _gameList->setDirection(ScrollView::Direction::VERTICAL);
    _gameList->setBounceEnabled(true);
    _gameList->setScrollBarEnabled(false);
    _gameList->setContentSize(Size(InstituteGameListControl::kRowWidth, size.height - 120));
    _gameList->setPosition(Vec2(panelLeft() + 20, panelBottom() + 20));
    _gameList->addEventListener([this](Ref*, ListView::EventType type) {
        if (type != ListView::EventType::ON_SELECTED_ITEM_END) return;
        _gameList->selectRow(int(_gameList->getCurSelectedIndex()));
        const tagInstituteGameItem* game = _gameList->getItem(_gameList->getSelectedRow());
        if (!game) return;
        requestGameMoves(game->gameId);
        const uint32_t own = _model.ownSectId();
        if (own != 0 && (game->sectA == own || game->sectB == own)) requestProposalStatus(game->gameId);
    });
    _collectiveView->addChild(_gameList);
    _variationPanel = VariationDetailPanel::create();
    _variationPanel->setPosition(Vec2(panelRight() - VariationDetailPanel::kWidth / 2 - 10, designCenterOfPanel()));
    _collectiveView->addChild(_variationPanel, 5);

    _electionOverlay = Node::create();
    _electionOverlay->setVisible(false);
    addChild(_electionOverlay, 3);
    _candidateList = InstituteCandidateListControl::create();
    _candidateList->setController(this);
    _candidateList->setDirection(ScrollView::Direction::VERTICAL);
    _candidateList->setScrollBarEnabled(false);
    _candidateList->setContentSize(Size(InstituteCandidateListControl::kRowWidth, size.height - 140));
    _candidateList->setPosition(Vec2(panelLeft(), panelBottom() + 20));
    _electionOverlay->addChild(_candidateList);
}

float InstitutePanel::designCenterOfPanel() const
{
    return (panelTop() + panelBottom()) / 2;
}

void InstitutePanel::show(bool visible)
{
    DelayInitLayer::show(visible);
    resetView();
    if (!visible) return;
    refreshJourney();
    requestJourneyInfo();
    requestJourneyProgress();
    requestSectStatus();
    if (_gameList) _gameList->resetSelection();
    _model.rearmPendingResult();
}

void InstitutePanel::resetView()
{
    if (!isBuilt()) return;
    switchTab(kJourneyTab);
    _electionOverlay->setVisible(false);
    _variationPanel->show(false);
    _model.resetSectState();
}

void InstitutePanel::switchTab(int tab)
{
    if (!isBuilt() || tab < kJourneyTab || tab > kCollectiveTab) return;
    _currentTab = tab;
    _titleLabel->setString(kViewTitles[tab]);
    for (int i = 0; i < 3; ++i) _tabs[i]->setEnabled(i != tab);
    _journeyView->setVisible(tab == kJourneyTab);
    _mapView->setVisible(tab == kSectsTab);
    _sectView->setVisible(false);
    _collectiveView->setVisible(tab == kCollectiveTab);
}

void InstitutePanel::refreshJourney()
{
    // The journey view and the map marker are drawn from the model; until
    // they exist there is nothing to redraw.
}

void InstitutePanel::onEnter()
{
    DelayInitLayer::onEnter();
    loadProgress();
}

void InstitutePanel::onTimer(float)
{
    if (isBuilt() && _collectiveView->isVisible()) _gameList->updateTimeLeft(_model.gameSecondsLeft());
    if (isVisible()) sendPendingResult();
}

void InstitutePanel::sendPendingResult()
{
    uint8_t body[6];
    if (_model.takePendingSend(body)) sendRequest(kJourneyMain, 512, body, sizeof body);
}

void InstitutePanel::recordLevelPassed(int chapter, int index)
{
    _model.recordLevelPassed(chapter, index);
}

void InstitutePanel::onButton(Ref* sender)
{
    playSoundEffect(kButtonSound);
    _model.rearmPendingResult();
    for (int tab = 0; tab < 3; ++tab) {
        if (sender != _tabs[tab]) continue;
        switchTab(tab);
        if (tab == kCollectiveTab) {
            _gameList->resetSelection();
            requestGameList();
        }
    }
}

// Replies.

bool InstitutePanel::onJourneyMessage(uint16_t sub, const uint8_t* data, uint16_t size)
{
    if (!_model.takeJourneyReply(sub, data, size)) return false;
    onJourneyReply(sub, data);
    return true;
}

void InstitutePanel::onJourneyReply(uint16_t sub, const uint8_t*)
{
    switch (sub) {
    case 500: refreshJourney(); break;
    case 510:
        _model.loadChapterLevels();
        refreshJourney();
        break;
    case 511: onLevelOpened(); break;
    case 512: onLevelResult(); break;
    case 513:
        toast(u"增加成功！", 3.0f);
        showCost(kGoldItem, _model.lastAttemptsCost());
        break;
    }
}

void InstitutePanel::onLevelOpened()
{
    const tagLevelOpened& opened = _model.lastLevelOpened();
    switch (opened.result) {
    case 0: showCost(kSilverItem, opened.silverCost); break;
    case 1: toast(u"抱歉，您的银两不足，开启新一关失败！", 2.0f); break;
    case 2: toast(u"今日过关数量已达上限！", 2.0f); break;
    default: toast(u"数据错误！", 2.0f); break;
    }
}

void InstitutePanel::onLevelResult()
{
    const tagLevelResult& result = _model.lastLevelResult();
    refreshJourney();
    if (result.result == 2) {
        const bool unlocked = result.newUnlockedChapter != 0 && result.newUnlockedChapter <= 12;
        toast(unlocked ? u"恭喜您通关成功并解锁了下一个棋院！" : u"恭喜您通关成功！", 3.0f);
    } else if (result.result != 1) {
        toast(u"数据错误，请重新打开界面！", 3.0f);
    }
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
    case 100:
    case 101: refreshJourney(); break;
    case 102:
        refreshJourney();
        toast(u"您加入了门派！", 2.0f);
        playSoundEffect(kJoinedSound);
        break;
    case 103:
        refreshJourney();
        toast(u"您退出了门派！", 2.0f);
        break;
    case 104: fillCandidateList(); break;
    case 105:
        if (_candidateList)
            _candidateList->addItem(_model.ownCandidateRow(uint16_t(_candidateList->getItemCount() + 1)));
        refreshJourney();
        toast(u"参选成功！", 2.0f);
        showCost(kGoldItem, InstituteModel::kCandidacyGold);
        break;
    case 106: {
        uint32_t silver, experience;
        std::memcpy(&silver, data, sizeof silver);
        std::memcpy(&experience, data + 4, sizeof experience);
        refreshJourney();
        toast(u"投票成功！", 2.0f);
        applyInstituteReward(kSectRewardPopup, 0, silver, experience);
        queryElection(_model.sectInfo().sectId);
        break;
    }
    case 110: fillGameList(); break;
    case 111: {
        // A selected game with another number of moves than the text: the list is stale.
        const tagInstituteGameItem* game = _gameList ? _gameList->getItem(_gameList->getSelectedRow()) : nullptr;
        if (_model.moveTextTaken() && game && int(game->openMove) != _model.moveCount()) requestGameList();
        break;
    }
    case 113:
        if (_variationPanel) _variationPanel->showMyProposal(data[1], data[2]);
        break;
    case 114:
        if (_variationPanel) {
            tagVariationSummary summary;
            std::memcpy(&summary, data, sizeof summary);
            _variationPanel->showVariations(summary);
        }
        break;
    case 115:
    case 118: {
        tagInstituteReward reward;
        std::memcpy(&reward, data, sizeof reward);
        if (sub == 115) toast(u"建议成功!", 2.0f);
        applyInstituteReward(kSectRewardPopup, reward.cardId, reward.silver, reward.experience);
        break;
    }
    case 141: {
        // The text runs to the end of the body; an odd last byte is no unit.
        std::u16string text = boundedText(data + 4, (size - 4u) / sizeof(char16_t));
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
    uint32_t most = 1;
    for (const tagInstituteCandidateItem& item : _model.candidates()) {
        const uint32_t votes = item.votes; // by value: the record is packed
        if (votes > most) most = votes;
    }
    _candidateList->setMaxCandidateVotes(most);
    for (const tagInstituteCandidateItem& item : _model.candidates()) _candidateList->addItem(item);
}

void InstitutePanel::fillGameList()
{
    if (!_gameList) return;
    _gameList->clearGames();
    for (const institute::OrderedGame& entry : institute::orderGames(_model.games(), _model.ownSectId()))
        _gameList->addItem(entry.game, entry.ownGame, entry.ownSide);
}

// Rewards and costs.

void InstitutePanel::applyInstituteReward(uint32_t popupType, uint16_t cardId, uint32_t silver, uint32_t experience)
{
    const bool levelUp = InstituteModel::applyReward(silver, experience);
    if (cardId != 0) {
        if (IPlazaRequester* requester = getRequester()) requester->addCollectionCard(cardId);
    }
    if (!_awardPanel) return;
    _awardPanel->showAward(popupType, levelUp ? 1 : 0);
    if (cardId != 0 && ItemManager::instance) {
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
    if (amount != 0) _awardPanel->addAwardItem(currencyItem, -awardCount(amount), 0);
    _awardPanel->show(true);
}

// Requests.

void InstitutePanel::requestJourneyInfo()
{
    sendRequest(kJourneyMain, 500);
}

void InstitutePanel::requestJourneyProgress()
{
    sendOwnIdRequest(kJourneyMain, 510);
}

void InstitutePanel::requestSectStatus()
{
    sendOwnIdRequest(kSectMain, 100);
}

void InstitutePanel::sendOpenLevel(uint8_t chapter, uint8_t levelIndex)
{
    uint8_t body[6];
    putInstituteWord(body, InstituteModel::loggedInUserId());
    body[4] = chapter;
    body[5] = levelIndex;
    sendRequest(kJourneyMain, 511, body, sizeof body);
}

void InstitutePanel::sendAddAttempts()
{
    sendOwnIdRequest(kJourneyMain, 513);
}

void InstitutePanel::querySect(uint32_t sectId)
{
    sendRequest(kSectMain, 101, &sectId, sizeof sectId);
}

void InstitutePanel::queryElection(uint32_t sectId)
{
    sendRequest(kSectMain, 104, &sectId, sizeof sectId);
}

void InstitutePanel::sendSectAndOwnId(uint16_t sub, uint32_t sectId)
{
    uint8_t body[8];
    putInstituteWord(body, sectId);
    putInstituteWord(body + 4, InstituteModel::loggedInUserId());
    sendRequest(kSectMain, sub, body, sizeof body);
}

void InstitutePanel::sendJoinSect()
{
    sendSectAndOwnId(102, _model.sectInfo().sectId);
}

void InstitutePanel::sendQuitSect()
{
    sendSectAndOwnId(103, _model.sectInfo().sectId);
}

void InstitutePanel::sendCandidacy()
{
    sendSectAndOwnId(105, _model.sectInfo().sectId);
}

void InstitutePanel::requestGameList()
{
    sendRequest(kSectMain, 110);
}

void InstitutePanel::requestGameMoves(uint32_t gameId)
{
    sendRequest(kSectMain, 111, &gameId, sizeof gameId);
}

void InstitutePanel::requestProposalStatus(uint32_t gameId)
{
    uint8_t body[8];
    putInstituteWord(body, gameId);
    putInstituteWord(body + 4, InstituteModel::loggedInUserId());
    sendRequest(kSectMain, 112, body, sizeof body);
}

void InstitutePanel::requestMyProposal(uint32_t gameId, uint8_t moveIndex)
{
    uint8_t body[9];
    putInstituteWord(body, gameId);
    putInstituteWord(body + 4, InstituteModel::loggedInUserId());
    body[8] = moveIndex;
    sendRequest(kSectMain, 113, body, sizeof body);
}

void InstitutePanel::requestVariations(uint32_t gameId, uint8_t moveIndex)
{
    uint8_t body[5];
    putInstituteWord(body, gameId);
    body[4] = moveIndex;
    sendRequest(kSectMain, 114, body, sizeof body);
}

void InstitutePanel::sendProposal(uint32_t gameId, uint8_t moveNumber, uint8_t x, uint8_t y)
{
    uint8_t body[16];
    putInstituteWord(body, gameId);
    putInstituteWord(body + 4, InstituteModel::loggedInUserId());
    putInstituteWord(body + 8, _model.ownSectId());
    body[12] = moveNumber;
    body[13] = x;
    body[14] = y;
    body[15] = moveNumber % 2 == 1 ? 1 : 0;
    sendRequest(kSectMain, 115, body, sizeof body);
}

void InstitutePanel::claimReward()
{
    const tagProposalStatus& status = _model.proposalStatus();
    if (status.claimed == 1) return;
    uint8_t body[12];
    putInstituteWord(body, status.gameId);
    putInstituteWord(body + 4, status.claimKey);
    putInstituteWord(body + 8, InstituteModel::loggedInUserId());
    sendRequest(kSectMain, 118, body, sizeof body);
}

// Row events.

void InstitutePanel::viewCandidate(uint32_t userId)
{
    if (IPlazaRequester* requester = getRequester()) requester->queryUserInfo(userId);
}

void InstitutePanel::voteCandidate(uint32_t userId)
{
    const tagSectInfo& sect = _model.sectInfo();
    const uint32_t own = _model.ownSectId();
    const tagGlobalUserData* user = CGlobalUserInfo::instance ? &CGlobalUserInfo::instance->user() : nullptr;
    if (own == 0 || own != sect.sectId) {
        toast(u"您不是该门派的成员无法投票！", 2.0f);
    } else if (!user || user->experience < kVoteExperience) {
        toast(u"达到5级的玩家才有投票权哦！", 2.0f);
    } else if (sect.stage != 2) {
        toast(u"现在不是投票阶段！", 2.0f);
    } else {
        uint8_t body[12];
        putInstituteWord(body, sect.sectId);
        putInstituteWord(body + 4, user->userId);
        putInstituteWord(body + 8, userId);
        sendRequest(kSectMain, 106, body, sizeof body);
    }
}

void InstitutePanel::onPlay(uint32_t, int)
{
    // A proposal is a click on the collective board, which this panel does not draw yet.
}

void InstitutePanel::onShowBet(uint32_t)
{
    // The game rows carry no bet button.
}

// Feedback.

void InstitutePanel::toast(const std::u16string& text, float seconds)
{
    QuickMessageLayer* layer = QuickMessageLayer::show(text, seconds);
    if (!layer) return;
    Node* host = getParent() ? getParent() : this;
    host->addChild(layer, QuickMessageLayer::kZOrder);
}

void InstitutePanel::showMessage(const std::u16string& text)
{
    PopupMessage* box = PopupMessage::create(u"消息", text, 1, 30);
    if (!box) return;
    if (popupQueue) {
        popupQueue(box);
    } else {
        addChild(box, QuickMessageLayer::kZOrder);
    }
}
