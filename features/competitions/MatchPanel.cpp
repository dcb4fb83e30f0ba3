// The tournament panel's requests and replies (plaza mains 9 and 15).

#include "features/competitions/MatchPanel.h"

#include "common/CGlobalUserInfo.h"
#include "common/ResourceManager.h"
#include "features/competitions/CompetitionCatalogue.h"
#include "features/competitions/MatchListControl.h"
#include "widgets/AwardPanel.h"
#include "widgets/PopupMessage.h"
#include "widgets/QuickMessageLayer.h"

#include <cstring>

namespace {

// The count sent in each list query.
constexpr uint16_t kMatchesPerList = 10;

uint32_t* ownSilver()
{
    // Points straight into the global user's silver, so writes through it change the shared
    // balance. It is null when there is no global user.
    return CGlobalUserInfo::instance ? &CGlobalUserInfo::instance->user().silver : nullptr;
}

uint32_t ownIdOrZero()
{
    return CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().userId : 0;
}

} // namespace

// The model's silver snapshot starts from the balance at construction.
MatchPanel::MatchPanel() : _model(ownSilver() ? *ownSilver() : 0)
{
    // Registered here and removed in the destructor, so face arrivals reach this panel only while
    // it exists.
    ResourceManager::getInstance()->addCustomFaceObserver(this);
}

MatchPanel::~MatchPanel()
{
    ResourceManager::getInstance()->removeCustomFaceObserver(this);
}

// ---- requests ----

void MatchPanel::sendMatchQuery(uint16_t mainCommand, uint16_t sub, uint32_t matchId)
{
    MatchIdQuery query{};
    const std::optional<uint32_t> signedIn = ownUserId();
    // Nothing is sent when ownUserId yields no id.
    if (!signedIn) return;
    query.userId = *signedIn;
    query.matchId = matchId;
    sendRequest(mainCommand, sub, &query, sizeof query);
}

void MatchPanel::queryMatch(uint32_t matchId)
{
    // The players are cleared between the two requests because takePlayers appends. The players
    // reply is then added to an empty list.
    sendMatchQuery(competitionmain::kMatch, MatchSub::Detail, matchId);
    _model.clearPlayers();
    sendMatchQuery(competitionmain::kMatch, MatchSub::Players, matchId);
}

void MatchPanel::showAndQueryMatches()
{
    // The first call builds the panel by showing it.
    if (!isBuilt()) show(true);
    // All three lists are emptied before asking, so the reply's rows replace the old ones instead
    // of joining them.
    for (MatchListControl* list : {_championshipList, _blitzList, _customList})
        if (list) list->removeAllItems();
    MatchListQuery query{};
    const std::optional<uint32_t> signedIn = ownUserId();
    if (!signedIn) return;
    query.userId = *signedIn;
    query.count = kMatchesPerList;
    sendRequest(competitionmain::kMatch, MatchSub::List, &query, sizeof query);
}

// ---- lists ----

MatchListControl* MatchPanel::listOfType(uint8_t type) const
{
    switch (type) {
    case MatchModel::kChampionship: return _championshipList;
    case MatchModel::kBlitz: return _blitzList;
    case MatchModel::kCustom: return _customList;
    // Challenge, exchange and puzzle tournaments have no list, so their rows and updates are
    // dropped.
    default: return nullptr;
    }
}

const tagMatchListItem* MatchPanel::findMatch(uint32_t matchId) const
{
    for (MatchListControl* list : {_championshipList, _blitzList, _customList}) {
        if (!list) continue;
        // The first list holding the id wins.
        if (const tagMatchListItem* item = list->findItem(matchId)) return item;
    }
    return nullptr;
}

// ---- replies of main 9 ----

bool MatchPanel::onMatchMessage(uint16_t sub, const uint8_t* data, uint16_t size)
{
    switch (sub) {
    case MatchSub::List: return onMatchList(data, size);
    case MatchSub::Detail: return onMatchDetail(data, size);
    case MatchSub::Players: return onMatchPlayers(data, size);
    case MatchSub::SignUp: return onSignUpResult(data, size);
    case MatchSub::Quit: return onQuitResult();
    case MatchSub::Bracket: return onMatchBracket(data, size);
    // Accepted with no action.
    case MatchSub::Ignored320: return true;
    case MatchSub::BracketChanged: return onBracketChanged(data, size);
    case MatchSub::RewardResult: return onRewardResult(data, size);
    case MatchSub::FlowerResult: return onFlowerResult(data, size);
    // A failure body shorter than the 4-byte code is rejected without a popup.
    case MatchSub::Failure: return size >= 4 && showFailureText(data, size);
    default: return false;
    }
}

bool MatchPanel::onMatchList(const uint8_t* data, uint16_t size)
{
    constexpr size_t kRecord = sizeof(tagMatchListItem);
    // A size that is not a whole number of records is rejected. An empty body is accepted and adds
    // nothing.
    if (size % kRecord != 0) return false;
    for (size_t at = 0; at < size; at += kRecord) {
        tagMatchListItem item;
        std::memcpy(&item, data + at, kRecord);
        if (MatchListControl* list = listOfType(item.type)) list->addItem(item);
    }
    return true;
}

bool MatchPanel::onMatchDetail(const uint8_t* data, uint16_t size)
{
    if (!_model.takeDetail(data, size)) return false;
    const MatchDetailRecord& detail = _model.current();
    if (MatchListControl* list = listOfType(detail.type)) list->updateItem(MatchModel::listItemOf(detail));
    // The default group chosen by takeDetail is shown on its tab.
    if (detail.type == MatchModel::kChampionship || detail.type == MatchModel::kBlitz) chooseGroupTab(_model.group());
    refreshMatchDetail();
    return true;
}

bool MatchPanel::onMatchPlayers(const uint8_t* data, uint16_t size)
{
    if (size < 4 || (size - 4) % sizeof(tagMatchPlayerListItem) != 0) return false;
    uint32_t matchId = 0;
    std::memcpy(&matchId, data, sizeof matchId);
    // Players of a match that is in none of the lists are rejected before the model is touched.
    if (!findMatch(matchId)) return false;
    if (!_model.takePlayers(data, size, ownIdOrZero())) return false;
    // The server answers the detail before the players, so the detail's
    // redraw found the list still empty: the players window and the sign-up
    // button of the tournament shown are only right once they are here.
    if (matchId == _model.currentMatchId()) refreshMatchDetail();
    return true;
}

bool MatchPanel::onSignUpResult(const uint8_t* data, uint16_t size)
{
    MatchSignUpResult result;
    if (size != sizeof result) return false;
    std::memcpy(&result, data, sizeof result);
    if (!findMatch(result.matchId)) return false;
    queueMessage(u"报名比赛成功！");
    // The requery shows the new player list and sign-up state.
    queryMatch(result.matchId);
    // The fee is taken from the shared balance, clamped at zero. The notice then shows it as a
    // negative silver count.
    if (uint32_t* silver = ownSilver()) *silver = MatchModel::lowered(*silver, result.fee);
    showAward(AwardPanel::kNotice, kSilverItem, -int64_t(result.fee), 0, 0);
    return true;
}

bool MatchPanel::onQuitResult()
{
    queueMessage(u"退出比赛成功！");
    // The current tournament is asked for again to show the player leaving.
    queryMatch(_model.currentMatchId());
    return true;
}

bool MatchPanel::onMatchBracket(const uint8_t* data, uint16_t size)
{
    MatchBracketRecord bracket;
    if (size != sizeof bracket) return false;
    std::memcpy(&bracket, data, sizeof bracket);
    // Replaces the slots and rebuilds the per-slot tables from the players held.
    _model.takeBracket(bracket);
    // The list page with the detail pane; the details button opens the bracket.
    showPage(kListPage);
    refreshMatchDetail();
    return true;
}

bool MatchPanel::onBracketChanged(const uint8_t* data, uint16_t size)
{
    uint32_t matchId = 0;
    if (size != sizeof matchId) return false;
    std::memcpy(&matchId, data, sizeof matchId);
    const tagMatchListItem* row = findMatch(matchId);
    if (!row) return false;
    // Only championships and blitz have a bracket worth fetching again. Other types just redraw
    // the list page.
    if (row->type == MatchModel::kChampionship || row->type == MatchModel::kBlitz) {
        sendMatchQuery(competitionmain::kMatch, MatchSub::Bracket, matchId);
    } else {
        showPage(kListPage);
        refreshMatchDetail();
    }
    return true;
}

bool MatchPanel::onRewardResult(const uint8_t* data, uint16_t size)
{
    MatchRewardResult reward;
    if (size != sizeof reward) return false;
    std::memcpy(&reward, data, sizeof reward);
    queueMessage(MatchModel::rewardText(reward.place));
    // Silver and arena points both rise with the same clamp at UINT32_MAX.
    if (uint32_t* silver = ownSilver()) *silver = MatchModel::raised(*silver, reward.silver);
    if (CGlobalUserInfo::instance) {
        uint32_t& points = CGlobalUserInfo::instance->user().arenaScore;
        points = MatchModel::raised(points, reward.arenaPoints);
    }
    // Each item appears only when its count is non-zero.
    showAward(AwardPanel::kRewards, kSilverItem, reward.silver, kArenaPointsItem, reward.arenaPoints);
    return true;
}

bool MatchPanel::onFlowerResult(const uint8_t* data, uint16_t size)
{
    MatchFlowerGift gift;
    if (size != sizeof gift) return false;
    std::memcpy(&gift, data, sizeof gift);
    toast(u"送花成功！");
    // The panel is redrawn only when the receiver holds a bracket slot.
    if (_model.addFlowers(gift.receiverId, gift.count) >= 0) refreshMatchDetail();
    // The flowers left the bag whoever received them.
    if (IPlazaRequester* plaza = getRequester()) plaza->consumeItem(uint16_t(kFlowerItem), gift.count);
    return true;
}

bool MatchPanel::showFailureText(const uint8_t* data, uint16_t size)
{
    queuePopup(createFailurePopup(data, size, u"操作失败"));
    return true;
}

PopupMessage* MatchPanel::createFailurePopup(const uint8_t* data, uint16_t size, const std::u16string& fallback)
{
    return PopupMessage::create(u"消息", MatchModel::failureText(data, size, fallback), 1, 30);
}

// ---- replies of main 15 ----

bool MatchPanel::onMatchGuessMessage(uint16_t sub, const uint8_t* data, uint16_t size)
{
    switch (sub) {
    case MatchGuessSub::Guesses:
        if (!_model.takeGuesses(data, size)) return false;
        refreshMatchDetail();
        return true;
    case MatchGuessSub::Bets:
        if (!_model.takeBets(data, size)) return false;
        refreshMatchDetail();
        return true;
    case MatchGuessSub::StakeAccepted: return onStakeAccepted(data, size);
    case MatchGuessSub::WinningsPaid: return onWinningsPaid(data, size);
    case MatchGuessSub::Failure:
        if (size < 4) return false;
        queuePopup(createFailurePopup(data, size, u"操作失败!"));
        return true;
    // Unknown subs of main 15 count as handled, unlike main 9, where they return false.
    default: return true;
    }
}

bool MatchPanel::onStakeAccepted(const uint8_t* data, uint16_t size)
{
    MatchStakeAccepted accepted;
    if (size != sizeof accepted) return false;
    std::memcpy(&accepted, data, sizeof accepted);
    uint32_t unused = 0;
    uint32_t* silver = ownSilver();
    // Without a global user, the model still updates, and the silver written back lands in a
    // local.
    _model.acceptStake(accepted, silver ? *silver : unused);
    refreshMatchDetail();
    // The coin flies after the redraw has shown the new totals.
    flyStakeCoin(accepted.side);
    return true;
}

bool MatchPanel::onWinningsPaid(const uint8_t* data, uint16_t size)
{
    MatchWinningsPaid paid;
    if (size != sizeof paid) return false;
    std::memcpy(&paid, data, sizeof paid);
    uint32_t unused = 0;
    uint32_t* silver = ownSilver();
    int64_t net = 0;
    // Winnings for a guess that is not held are accepted silently, with no message.
    if (!_model.collectWinnings(paid, silver ? *silver : unused, net)) return true;
    queueMessage(MatchModel::winningsText(net));
    refreshMatchDetail();
    showAward(AwardPanel::kItemsObtained, kSilverItem, paid.paid, 0, 0);
    return true;
}

// ---- feedback ----

void MatchPanel::queueMessage(const std::u16string& text)
{
    queuePopup(PopupMessage::create(u"消息", text, 1, 30));
}

void MatchPanel::toast(const std::u16string& text)
{
    showToastOnPanel(text, kToastSeconds);
}

void MatchPanel::showAward(uint32_t type, uint32_t firstItem, int64_t firstCount, uint32_t secondItem,
                           int64_t secondCount)
{
    // Without an award panel, no award is shown at all.
    if (!_awardPanel) return;
    _awardPanel->showAward(type, 0);
    // Counts are narrowed to 32 bits for the award panel.
    if (firstItem != 0 && firstCount != 0) _awardPanel->addAwardItem(firstItem, int32_t(firstCount), 0);
    if (secondItem != 0 && secondCount != 0) _awardPanel->addAwardItem(secondItem, int32_t(secondCount), 0);
    _awardPanel->show(true);
}

void MatchPanel::onCustomFaceArrived(uint32_t userId, uint32_t version, bool)
{
    // Faces that arrive before the panel is built are ignored.
    if (!isBuilt()) return;
    if (_playerList) _playerList->updateAvatar(userId, 0, version);
    // Also redraws the detail, so the bracket slots pick up the new face.
    refreshMatchDetail();
}
