// What the buttons of pages 3 and 4 do: the institute detail, applying for
// the challenge, the way into the match server, and preparing, editing,
// sending and answering an exchange invitation.

#include "features/society/SocietyPanel.h"

#include "common/IPlazaRequester.h"
#include "common/TextHelpers.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "features/society/SocietyDialogRules.h"
#include "features/society/SocietyMatchView.h"
#include "features/society/SocietyPageParts.h"
#include "widgets/PopupMenu.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupNumberEdit.h"

#include <cstring>

using namespace cocos2d;

namespace {

constexpr uint32_t kMatchQuestionSeconds = 30;
constexpr uint16_t kMatchServerKind = 6;
constexpr uint16_t kNoPendingTable = 0xFFFF;
constexpr int kArenaSound = 42;

} // namespace

void SocietyPanel::openInstitute(int instituteId)
{
    _model.requestInstituteDetail(uint32_t(instituteId));
    // The detail waits for its reply before it is drawn.
    _model.setCurrentInstituteId(0);
    // The layouts exist only once the delayed layer is built; before that only refreshView runs,
    // so the page switch is skipped.
    if (DelayInitLayer::isBuilt()) {
        _layouts[kChallengeMap]->setVisible(false);
        _layouts[kInstitute]->setVisible(true);
        _backButton->setVisible(true);
    }
    refreshView();
}

void SocietyPanel::applyChallenge()
{
    // Only a manager role gets the confirm question; everyone else gets a toast and nothing is
    // sent.
    if (!isSocietyManager(SocietyModel::ownRole())) {
        showToast(u"社长和副社长才有此权限！");
        return;
    }
    _popups.askQuestion(
        u"花费1000棋社基金申请挑战吗？", kMatchQuestionSeconds,
        [this] {
            // The menu offers rules 1 and 7 only; a tag of zero or less, such as a dismissed menu,
            // sends no request.
            _popups.showPlazaMenu({{1, matchRuleName(1)}, {7, matchRuleName(7)}}, u"选择比赛规则", [this](int tag) {
                if (tag > 0) _model.requestApplyChallenge(uint8_t(tag));
            });
        },
        u"申请挑战");
}

void SocietyPanel::enterArena()
{
    IPlazaRequester* requester = getRequester();
    // Without a requester the kind is -1, the same as being in no room, and the lookup below then
    // shows the not-open toast.
    const int shownKind = requester ? requester->shownRoomServerKind() : -1;
    if (shownKind >= 0) {
        // Being in a room of the match server kind and being in any other room give two different
        // toasts.
        showToast(shownKind == kMatchServerKind ? u"您已经在比赛房间了！" : u"请先退出当前对弈房间！");
        return;
    }
    tagGameServer server;
    // The server record is zeroed so that any field the lookup does not fill stays 0.
    std::memset(&server, 0, sizeof server);
    if (!requester || !requester->findGameServerOfKind(kMatchServerKind, server)) {
        showToast(u"赛场暂未开放！");
        return;
    }
    playSound(kArenaSound);
    // The plaza panel is closed before entering, with kNoPendingTable as the table argument.
    requester->switchPanel(PlazaPanelId::None);
    requester->enterGameServer(&server, kNoPendingTable);
}

void SocietyPanel::openSocietyOfLogo(uint32_t societyId)
{
    // A logo without a society behind it does nothing.
    if (societyId < 1) return;
    // The current society is reset before the request, so the old one's data is not left on screen
    // while the reply is pending.
    resetSociety();
    _model.requestSocietyInfo(societyId);
}

void SocietyPanel::showRewardItem(int index)
{
    // Society items of main type 6, sub type 1: number 3, then number 1.
    const uint32_t item = index == 0 ? 0x06010003u : 0x06010001u;
    if (IPlazaRequester* requester = getRequester()) requester->showItemInfo(item);
}

void SocietyPanel::showChallengeRuleHelp()
{
    // A help page of 0 means the rule has none, and nothing opens if no introductionOpener is set.
    const int page = challengeRuleHelpPage(_model.challengeRule());
    if (page != 0 && introductionOpener) introductionOpener(unsigned(page));
}

void SocietyPanel::openMatchManuals(uint32_t matchId)
{
    if (matchId == 0) return;
    if (IPlazaRequester* requester = getRequester()) requester->queryMatchManuals(matchId);
}

void SocietyPanel::startExchange()
{
    PopupMessage* box =
        PopupMessage::create(u"发起比赛", u"请在棋社列表中选择对手或者搜索您想邀请的棋社。", 1, kMatchQuestionSeconds);
    if (!box) return;
    // The callback may run after the panel is gone; an expired token makes it do nothing, and only
    // an OK result moves to the ranking page.
    std::weak_ptr<int> alive = _popups.alive();
    box->setCallback([this, alive](int result) {
        if (!alive.expired() && result == PopupLayer::kResultOk) showPage(kRankingPage);
    });
    _popups.queuePopup(box);
}

void SocietyPanel::prepareInvitation()
{
    // Nothing happens until a society is selected; then any match already held is overwritten.
    const uint32_t opponent = _model.selectedSocietyId();
    if (opponent == 0) return;
    tagExchangeMatch& match = _model.exchangeMatch();
    // Defaults for a new invitation: our society invites the selected one on tag 4 of the time
    // menu, 4 players each and rule 7, with every byte of results set to 4.
    std::memset(&match, 0, sizeof match);
    match.exchangeId = 0xFFFFFFFFu;
    match.invitingId = SocietyModel::ownSocietyId();
    match.invitedId = opponent;
    match.day = 4;
    match.players = 4;
    match.rule = 7;
    match.status = 255;
    std::memset(match.results, 4, sizeof match.results);
    showPage(kExchangePage);
    showExchangeDetail();
}

void SocietyPanel::showExchangeDetail()
{
    if (!DelayInitLayer::isBuilt()) return;
    _layouts[kExchangeList]->setVisible(false);
    _layouts[kExchangeDetail]->setVisible(true);
    _backButton->setVisible(true);
}

void SocietyPanel::chooseMatchTime()
{
    _popups.showPlazaMenu({{4, u"周四 20:30"}, {5, u"周五 20:30"}, {6, u"周六 20:30"}}, u"", [this](int tag) {
        // Tags outside 4..6 are ignored; tag 5 picks kDays[1], the second entry.
        if (tag < 4 || tag > 6) return;
        _model.exchangeMatch().day = uint8_t(tag);
        // The title alone: no redraw.
        static const char16_t* const kDays[3] = {u"周四 20:30", u"周五 20:30", u"周六 20:30"};
        SocietyPageParts::termTitle(_match.matchTimeButton, toUtf8String(kDays[tag - 4]));
    });
}

void SocietyPanel::chooseTableCount()
{
    // Always from 4, whatever the match holds now.
    PopupNumberEdit* edit = PopupNumberEdit::create(u"每方各几名选手?   ", 3, 8, 4, false, 1);
    if (!edit) return;
    std::weak_ptr<int> alive = _popups.alive();
    edit->setCallback([this, alive, edit](int result) {
        if (alive.expired() || result != PopupLayer::kResultOk || edit->value == 0) return;
        _model.exchangeMatch().players = uint8_t(edit->value);
        refreshView();
    });
    _popups.queuePopup(edit);
}

void SocietyPanel::chooseMatchRule()
{
    std::vector<std::pair<int, std::u16string>> rules;
    // Exchange matches offer rules 1, 2, 3, 7 and 8, each shown by its rule name.
    for (int rule : {1, 2, 3, 7, 8}) rules.emplace_back(rule, matchRuleName(uint8_t(rule)));
    _popups.showPlazaMenu(rules, u"", [this](int tag) {
        if (tag <= 0) return;
        _model.exchangeMatch().rule = uint8_t(tag);
        refreshView();
    });
}

void SocietyPanel::sendInvite()
{
    const tagExchangeMatch& match = _model.exchangeMatch();
    if (match.rule == 0) {
        showToast(u"请选择比赛规则！");
        return;
    }
    // Sending is possible only while the exchange stage is 1; otherwise the button does nothing.
    if (_model.exchangeStage().stage != 1) return;
    const uint32_t own = SocietyModel::ownSocietyId();
    const bool manager = isSocietyManager(SocietyModel::ownRole());
    const uint32_t invited = match.invitedId;
    const uint32_t inviting = match.invitingId;
    // Our society invites and we manage it: ask first, then send for 500 fund. We are the invited
    // society and manage it: answer at once, without a question. Any other case does nothing.
    if (invited != 0 && inviting == own && manager) {
        _popups.askQuestion(
            u"邀请棋社交流赛需要花费500棋社基金.您确定要发送邀请吗？", kMatchQuestionSeconds,
            [this] { _model.requestSendInvite(); }, u"棋社交流赛");
    } else if (own != 0 && invited == own && manager) {
        // The invited side's changed rules are its answer.
        _model.requestAnswerInvite();
    }
}

void SocietyPanel::answerInvite(bool accept)
{
    const uint32_t invited = _model.exchangeMatch().invitedId;
    // Only the invited society may answer, and any nonzero role is enough here, not just a
    // manager.
    if (invited == 0 || invited != SocietyModel::ownSocietyId() || SocietyModel::ownRole() == 0) return;
    if (accept) {
        _model.requestAcceptInvite();
    } else {
        _model.requestRefuseInvite();
    }
}
