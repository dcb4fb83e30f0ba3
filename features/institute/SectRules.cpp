/*
 * Each function maps the player's sect, office, dan, gold, experience or a game record to one step
 * enum and keeps no state. The view goes ahead on AskJoin, AskQuit, Ask, Send or Arm and shows
 * sectStepText for the refusals. collectiveStep gives the replay buttons' new shown move, or a
 * trial-stone undo while analysing, together with the sound to play.
 */
#include "features/institute/SectRules.h"

#include <algorithm>

namespace institute {

namespace {

// voteStep compares against 1000 experience; stage 2 is voting, and game state 4 is a game still
// being played.
constexpr uint32_t kSectVoteExperience = 1000; // level 5
constexpr uint8_t kVotingStage = 2;
constexpr uint8_t kRunningGame = 4;
constexpr uint16_t kStepBackSound = 17;
constexpr uint16_t kStepForwardSound = 18;

} // namespace

// Sects 1 to 8 ask dan 1 and any higher id asks dan 2, so sect 9 gives 2.
int joinConditionDan(uint32_t sectId)
{
    return sectId > 8 ? 2 : 1;
}

JoinStep joinStep(uint32_t ownSectId, uint32_t shownSectId, uint8_t office, uint8_t dan)
{
    // A player without a sect is checked against the shown sect's dan. A member of the shown sect
    // may quit only without an office. A member of another sect is refused whatever the dan.
    if (ownSectId == 0) return int(dan) < joinConditionDan(shownSectId) ? JoinStep::DanTooLow : JoinStep::AskJoin;
    if (ownSectId == shownSectId) return office != 0 ? JoinStep::OfficeHolder : JoinStep::AskQuit;
    return JoinStep::OtherSect;
}

CandidacyStep candidacyStep(uint32_t ownSectId, uint8_t isCandidate, uint32_t gold)
{
    // Being outside a sect or already a candidate gives no step at all; otherwise 99 gold gives
    // GoldShort and 100 gives Ask.
    if (ownSectId == 0 || isCandidate != 0) return CandidacyStep::Nothing;
    return gold < 100 ? CandidacyStep::GoldShort : CandidacyStep::Ask;
}

VoteStep voteStep(uint32_t ownSectId, uint32_t shownSectId, uint32_t experience, uint8_t stage)
{
    // The order of the tests picks the toast: membership first, then experience (999 gives
    // LevelTooLow), then the stage.
    if (ownSectId == 0 || ownSectId != shownSectId) return VoteStep::NotMember;
    if (experience < kSectVoteExperience) return VoteStep::LevelTooLow;
    if (stage != kVotingStage) return VoteStep::NotVotingStage;
    return VoteStep::Send;
}

ProposalStep proposalStep(const tagInstituteGameItem& game, uint32_t ownSectId, uint8_t lastProposalMove)
{
    const uint32_t sectA = game.sectA, sectB = game.sectB;
    // A zero own sect matches neither side, even when a side's sect field is 0.
    const bool isA = ownSectId != 0 && sectA == ownSectId;
    const bool isB = ownSectId != 0 && sectB == ownSectId;
    if (!isA && !isB) return ProposalStep::NotMember;
    if (game.state != kRunningGame) return ProposalStep::GameOver;
    // Side 0 to move is A's turn and side 1 is B's.
    if ((isA && game.sideToMove == 1) || (isB && game.sideToMove == 0)) return ProposalStep::OtherSidesTurn;
    // With openMove 12, a last proposal at move 12 gives AlreadyProposed and one at move 11 gives
    // Arm.
    if (lastProposalMove >= game.openMove) return ProposalStep::AlreadyProposed;
    return ProposalStep::Arm;
}

// The steps that go on (AskJoin, AskQuit) give an empty string, as does Send or Arm in the
// overloads below.
std::u16string sectStepText(JoinStep step)
{
    switch (step) {
    case JoinStep::DanTooLow: return u"您尚未达到加入该门派的段位条件！";
    case JoinStep::OfficeHolder: return u"您在门派中担任着重要职位，不能退出！";
    case JoinStep::OtherSect: return u"您已经加入了其他门派！";
    default: return {};
    }
}

std::u16string sectStepText(VoteStep step)
{
    switch (step) {
    case VoteStep::NotMember: return u"您不是该门派的成员无法投票！";
    case VoteStep::LevelTooLow: return u"达到5级的玩家才有投票权哦！";
    case VoteStep::NotVotingStage: return u"现在不是投票阶段！";
    default: return {};
    }
}

std::u16string sectStepText(ProposalStep step)
{
    switch (step) {
    case ProposalStep::NotMember: return u"您不是该棋院成员，不能献策！";
    case ProposalStep::GameOver: return u"棋局已经结束！";
    case ProposalStep::OtherSidesTurn: return u"现在该对方行棋！";
    case ProposalStep::AlreadyProposed: return u"您已经提出过本步的建议了！";
    default: return {};
    }
}

// A null selection gives false. The selected game must be the one the status names and must no
// longer be running.
bool awardButtonShown(const tagInstituteGameItem* selected, const tagProposalStatus& status)
{
    return selected && selected->gameId == status.gameId && selected->state != kRunningGame;
}

// Outside analysis the new position is clamped to 0 through min(total, 255), since viewPosition is
// a byte. At 3, back five gives 0; at 252 with 300 moves, forward five gives 255. acts is set even
// when the position does not change, for instance First at 0.
StepOutcome collectiveStep(CollectiveStep step, uint8_t viewPosition, uint16_t total, bool analysing)
{
    StepOutcome out;
    out.viewPosition = viewPosition;
    const bool forwards =
        step == CollectiveStep::ForwardOne || step == CollectiveStep::ForwardFive || step == CollectiveStep::Last;
    if (analysing) {
        // Only one back acts while analysing, on the trial stones.
        if (step != CollectiveStep::BackOne) return out;
        out.acts = true;
        out.trialBack = true;
        out.sound = kStepBackSound;
        return out;
    }
    const int at = viewPosition;
    const int last = std::min<int>(total, 255);
    int next = at;
    switch (step) {
    case CollectiveStep::First: next = 0; break;
    case CollectiveStep::BackFive: next = std::max(at - 5, 0); break;
    case CollectiveStep::BackOne: next = std::max(at - 1, 0); break;
    case CollectiveStep::ForwardOne: next = std::min(at + 1, last); break;
    case CollectiveStep::ForwardFive: next = std::min(at + 5, last); break;
    case CollectiveStep::Last: next = last; break;
    }
    out.acts = true;
    out.viewPosition = uint8_t(next);
    // Forward one, forward five and last play 18; all other steps play 17.
    out.sound = forwards ? kStepForwardSound : kStepBackSound;
    return out;
}

} // namespace institute
