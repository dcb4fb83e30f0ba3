// The sect and collective views' behaviour: the join, quit, candidacy and
// vote guards, the card and map animations, the replayed collective game
// with its analysis, the proposals and the reward claim.

#include "features/institute/InstitutePanel.h"

#include "common/CGlobalUserInfo.h"
#include "common/IPlazaRequester.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/ClippingNode.h"
#include "engine/2d/actions/CallFunc.h"
#include "engine/2d/actions/DelayTime.h"
#include "engine/2d/actions/ScaleTo.h"
#include "engine/2d/actions/Sequence.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "features/institute/InstituteCatalogue.h"
#include "features/institute/InstituteGameListControl.h"
#include "features/institute/SectRules.h"
#include "features/institute/VariationDetailPanel.h"
#include "game/board/ChessBoard.h"
#include "widgets/ButtonEx.h"
#include "widgets/PopupMessage.h"
#include "widgets/WidgetHelpers.h"

#include <cstring>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

constexpr float kSectToastSeconds = 2.0f;
constexpr float kFlipStepSeconds = 0.1f;
// The stepping buttons analysis disables: all but one back.
constexpr int kSteppingWhileAnalysing[5] = {0, 1, 3, 4, 5};

const tagGlobalUserData* sectOwnUser()
{
    return CGlobalUserInfo::instance ? &CGlobalUserInfo::instance->user() : nullptr;
}

// One face of the card narrows, the other widens in its place.
Sequence* sectCardTurn(Node* shrinking, Node* growing)
{
    const float s = kFlipStepSeconds;
    return Sequence::create(ScaleTo::create(s, 0.86f, 1.0f), ScaleTo::create(s, 0.5f, 1.0f),
                            ScaleTo::create(s, 0.0f, 1.0f), CallFunc::create([shrinking, growing] {
                                shrinking->setVisible(false);
                                growing->setVisible(true);
                                growing->setScale(0.0f, 1.0f);
                                growing->runAction(Sequence::create(ScaleTo::create(kFlipStepSeconds, 0.5f, 1.0f),
                                                                    ScaleTo::create(kFlipStepSeconds, 0.86f, 1.0f),
                                                                    ScaleTo::create(kFlipStepSeconds, 1.0f, 1.0f)));
                            }));
}

} // namespace

// Sects.

void InstitutePanel::onJoinButton()
{
    const tagSectInfo& sect = _model.sectInfo();
    const tagGlobalUserData* user = sectOwnUser();
    // institute::joinStep decides from the player's own sect, the shown sect, the office and the
    // dan, with dan 0 when there is no user. Only AskJoin and AskQuit lead to a question; every
    // other step only shows its text as a toast.
    const institute::JoinStep step =
        institute::joinStep(_model.ownSectId(), sect.sectId, _model.office(), user ? user->dan : 0);
    switch (step) {
    case institute::JoinStep::AskJoin:
        // The join request is not sent here; askQuestion receives it as the yes action, with a
        // 20-second countdown.
        askQuestion(u"加入门派", u"您确定要加入该门派吗？", 20, [this] { _requests.sendJoinSect(); });
        break;
    case institute::JoinStep::AskQuit:
        askQuestion(u"退出门派", u"您确定要退出当前门派吗？", 20, [this] { _requests.sendQuitSect(); });
        break;
    default: toast(institute::sectStepText(step), kSectToastSeconds); break;
    }
}

void InstitutePanel::onCandidacyButton()
{
    const tagGlobalUserData* user = sectOwnUser();
    // With no global user the gold counts as 0. The Nothing step does nothing at all, with no
    // toast and no popup.
    switch (institute::candidacyStep(_model.ownSectId(), _model.isCandidate(), user ? user->gold : 0)) {
    case institute::CandidacyStep::Nothing: break;
    case institute::CandidacyStep::GoldShort: showMessage(u"参选费用为100元宝, 您的元宝不足"); break;
    case institute::CandidacyStep::Ask:
        // Unlike the join and quit questions, this one goes through askQueuedQuestion with a
        // 60-second countdown, and the candidacy request is its yes action.
        askQueuedQuestion(u"参选费用为100元宝, 确定要参加选举吗?", 60, [this] { _requests.sendCandidacy(); });
        break;
    }
}

void InstitutePanel::askQueuedQuestion(const std::u16string& text, int seconds, const std::function<void()>& onYes)
{
    PopupMessage* box = PopupMessage::create(u"消息", text, 2, seconds);
    // If the box cannot be created, nothing is shown and onYes never runs.
    if (!box) return;
    // Only kResultYes calls onYes; any other result leaves the request unsent.
    box->setCallback([onYes](int result) {
        if (result == PopupMessage::kResultYes) onYes();
    });
    queuePopup(box);
}

void InstitutePanel::voteCandidate(uint32_t userId)
{
    const tagSectInfo& sect = _model.sectInfo();
    const tagGlobalUserData* user = sectOwnUser();
    const institute::VoteStep step =
        institute::voteStep(_model.ownSectId(), sect.sectId, user ? user->experience : 0, sect.stage);
    if (step != institute::VoteStep::Send) {
        toast(institute::sectStepText(step), kSectToastSeconds);
        return;
    }
    // The vote body is three 32-bit values, 12 bytes: the shown sect id, the player's user id,
    // then the candidate's id.
    uint32_t body[3] = {sect.sectId, user->userId, userId};
    sendRequest(institutemain::kSect, SectSub::Vote, body, sizeof body);
}

void InstitutePanel::flipJoinCardToBack()
{
    // The card nodes are null before the build, so every animation here returns early until then.
    if (!isBuilt()) return;
    _cardFront->stopAllActions();
    _cardBack->stopAllActions();
    // The scales are reset before the new turn starts, so a flip always begins from a full front
    // and a hidden back, even if a previous flip was cut off halfway.
    _cardFront->setScale(1.0f, 1.0f);
    _cardBack->setScale(0.0f, 1.0f);
    _cardFront->runAction(sectCardTurn(_cardFront, _cardBack));
}

void InstitutePanel::flipJoinCardToFront()
{
    if (!isBuilt()) return;
    _cardFront->stopAllActions();
    _cardBack->stopAllActions();
    _cardBack->setScale(1.0f, 1.0f);
    _cardFront->setScale(0.0f, 1.0f);
    _cardBack->runAction(sectCardTurn(_cardBack, _cardFront));
}

void InstitutePanel::playMapOpenAnimation()
{
    if (!isBuilt()) return;
    // The stencil and the two named frame parts each start at 0.7 width and widen to full width
    // over 0.5 s; a frame part that is not found is skipped.
    Node* parts[3] = {_mapClip->getStencil(), _mapClip->getChildByName("MapFrameTop"),
                      _mapClip->getChildByName("MapFrameBottom")};
    for (Node* part : parts) {
        if (!part) continue;
        part->stopAllActions();
        part->setScale(0.7f, 1.0f);
        part->runAction(ScaleTo::create(0.5f, 1.0f, 1.0f));
    }
    _sect.marker->stopAllActions();
    // The marker starts flat (y scale 0) and waits 0.5 s while the map opens. It then grows to 0.9
    // and settles at 0.75, so the whole animation takes 1.2 s.
    _sect.marker->setScale(0.75f, 0.0f);
    _sect.marker->runAction(Sequence::create(DelayTime::create(0.5f), ScaleTo::create(0.5f, 0.75f, 0.9f),
                                             ScaleTo::create(0.2f, 0.75f, 0.75f)));
}

bool InstitutePanel::onSectButton(Ref* sender)
{
    if (sender == nullptr) return false;
    if (sender == _sect.joinButton) {
        onJoinButton();
    } else if (sender == _candidacyButton) {
        onCandidacyButton();
    } else if (sender == _cardButton) {
        // During a turn, visibility only swaps at the midpoint. So a press in the first half of a
        // flip toward the back calls flipJoinCardToBack again and restarts that same turn.
        if (_cardBack->isVisible())
            flipJoinCardToFront();
        else
            flipJoinCardToBack();
    } else if (sender == _proposalDetailsButton) {
        onProposalDetails();
    } else {
        // A replay button passes its own index 0..7 on. A sender that matches none of the handled
        // buttons returns false, so the caller can handle it elsewhere.
        for (int i = 0; i < 8; ++i) {
            if (sender != _replayButtons[i]) continue;
            onReplayButton(i);
            return true;
        }
        return false;
    }
    return true;
}

// Collective games.

void InstitutePanel::resetCollectiveGame()
{
    // A view position of 0 means no move is shown; the game, the board and the analysis are all
    // cleared.
    _viewPosition = 0;
    _collectiveGame.Reset();
    if (_board) _board->clear();
    setAnalyseMode(false);
}

void InstitutePanel::setAnalyseMode(bool on)
{
    _analyseMode = on;
    if (!isBuilt()) return;
    Button* button = _replayButtons[7];
    // The texture names the mode the button would switch to: "view" while analysing, "analyse"
    // otherwise.
    const std::string frame = getFrameName(on ? "view_view.png" : "view_analyse.png");
    button->loadTextures(frame, frame, "", Widget::TextureResType::PLIST);
    _board->setTrialMode(on);
    _board->setClickMask(on ? 1 : 0);
    // Analysis turns on the board's trial mode and click mask 1. It also disables buttons 0, 1, 3,
    // 4 and 5, so button 2 stays usable.
    for (int i : kSteppingWhileAnalysing) setWidgetEnabled(_replayButtons[i], !on);
}

void InstitutePanel::onReplayButton(int index)
{
    if (!isBuilt()) return;
    if (index == 6) {
        // The stored flag is read with default false, meaning numbers are shown, and then
        // inverted. The first press therefore stores true and hides the numbers, and the flag
        // persists across sessions.
        const bool hide = !UserDefault::getInstance()->getBoolForKey("HideStoneIndex", false);
        UserDefault::getInstance()->setBoolForKey("HideStoneIndex", hide);
        _board->setShowNumbers(!hide);
        _board->redraw();
        return;
    }
    if (index == 7) {
        setAnalyseMode(!_analyseMode);
        return;
    }
    if (index < 0 || index > 5) return;
    // institute::collectiveStep maps the button, the view position, the move count and the
    // analysis flag to an outcome. When acts is false nothing changes and no sound plays;
    // trialBack takes one trial stone off instead of moving the view.
    const institute::StepOutcome out = institute::collectiveStep(institute::CollectiveStep(index), _viewPosition,
                                                                 _collectiveGame.GetMoveCount(), _analyseMode);
    if (!out.acts) return;
    if (out.trialBack) {
        _board->trialBackOne();
    } else {
        _viewPosition = out.viewPosition;
        _board->setMoveCount(_viewPosition);
    }
    playSoundEffect(out.sound);
}

void InstitutePanel::replayCollectiveMoves()
{
    if (!isBuilt()) return;
    _collectiveGame.Reset();
    _board->clear();
    // The analysis ends, and the board keeps what it accepted before.
    const uint8_t mask = _board->model().clickMask;
    setAnalyseMode(false);
    _board->setClickMask(mask);
    const CGameLogic::MoveList& moves = _model.moves();
    // shown ends as the number of the last accepted stone or pass. A stone that PlaceStone rejects
    // (number 0) leaves no cell and keeps the previous value.
    uint8_t shown = 0;
    _board->editCells([&](ChessBoardModel& cells) {
        for (int i = 0; i < moves.GetSize(); ++i) {
            const tagStoneInfo& move = *moves.GetAt(i);
            if (move.colour == kPassBlack || move.colour == kPassWhite) {
                // A pass places no stone, but its number from Pass still counts as the shown
                // position.
                shown = uint8_t(_collectiveGame.Pass(move.colour == kPassBlack));
                continue;
            }
            const uint16_t number = _collectiveGame.PlaceStone(move.x, move.y, move.colour);
            if (number == 0) continue;
            // Each cell keeps the colour and the move number cut to 8 bits.
            cells.cells[boardIndex(move.x, move.y)] = {move.colour, uint8_t(number)};
            cells.lastMoveX = move.x;
            cells.lastMoveY = move.y;
            shown = uint8_t(number);
        }
    });
    // The view jumps to the last move, so the whole game is on the board.
    _viewPosition = shown;
    _board->setMoveCount(shown);
}

void InstitutePanel::onGameSelected()
{
    if (!isBuilt()) return;
    // The row is re-selected from the list's current index before it is read, so getSelectedRow
    // matches what was touched.
    _gameList->selectRow(int(_gameList->getCurSelectedIndex()));
    const tagInstituteGameItem* game = _gameList->getItem(_gameList->getSelectedRow());
    if (!game) return;
    _board->setClickMask(0);
    // A new selection cancels any armed proposal and hides the award button. Proposal status is
    // only requested when the player has a sect (id not 0) and that sect plays in this game.
    _awaitingProposal = false;
    _awardButton->setVisible(false);
    _proposalDetailsButton->setVisible(true);
    _requests.requestGameMoves(game->gameId);
    const uint32_t own = _model.ownSectId();
    if (own != 0 && (game->sectA == own || game->sectB == own)) _requests.requestProposalStatus(game->gameId);
}

void InstitutePanel::onProposalDetails()
{
    // The requests concern the move index _viewPosition - 1, i.e. the move last shown: viewing
    // move 5 asks about index 4. At position 0 there is no move, so nothing is sent.
    if (!isBuilt() || _viewPosition == 0) return;
    const tagInstituteGameItem* game = _gameList->getItem(_gameList->getSelectedRow());
    if (!game) return;
    const uint8_t move = uint8_t(_viewPosition - 1);
    _requests.requestVariations(game->gameId, move);
    const uint32_t own = _model.ownSectId();
    if (own != 0 && (game->sectA == own || game->sectB == own)) _requests.requestMyProposal(game->gameId, move);
}

void InstitutePanel::refreshAwardButton()
{
    if (!isBuilt()) return;
    const tagProposalStatus& status = _model.proposalStatus();
    const tagInstituteGameItem* game = _gameList->getItem(_gameList->getSelectedRow());
    _awardButton->setVisible(institute::awardButtonShown(game, status));
    // The button stays visible but is disabled once the status reports claimed as 1.
    setWidgetEnabled(_awardButton, status.claimed != 1);
}

void InstitutePanel::onPlay(uint32_t, int)
{
    if (!isBuilt()) return;
    const tagInstituteGameItem* game = _gameList->getItem(_gameList->getSelectedRow());
    if (!game) return;
    const institute::ProposalStep step =
        institute::proposalStep(*game, _model.ownSectId(), _model.proposalStatus().lastProposalMove);
    if (step != institute::ProposalStep::Arm) {
        toast(institute::sectStepText(step), kSectToastSeconds);
        return;
    }
    // The analysis must end first, because setAnalyseMode(false) sets the click mask to 0; the
    // next line then sets it back to 1.
    setAnalyseMode(false);
    _board->setClickMask(1);
    _awaitingProposal = true;
    toast(u"请在棋盘上选择您的落子建议", 3.0f);
}

void InstitutePanel::onShowBet(uint32_t)
{
    toast(u"玩法暂未开放！", kSectToastSeconds);
}

void InstitutePanel::onBoardClick(uint8_t x, uint8_t y)
{
    if (!_awaitingProposal) return;
    // One click per arming: the flag and the mask are cleared before any check. So a click off the
    // board or with no selected game still ends the wait and sends nothing.
    _awaitingProposal = false;
    if (_board) _board->setClickMask(0);
    const tagInstituteGameItem* game = _gameList ? _gameList->getItem(_gameList->getSelectedRow()) : nullptr;
    // Only points 0..14 on each axis are sent, together with the game's openMove.
    if (x >= 15 || y >= 15 || !game) return;
    _requests.sendProposal(game->gameId, game->openMove, x, y);
}
