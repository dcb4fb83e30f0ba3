#pragma once
// What the sect view and the collective view decide before anything is
// sent: who may join, quit, stand, vote or propose, and how the replay
// buttons move the shown move. The client only asks politely; the server
// refuses the same cases with 16/141.

#include "features/institute/InstituteRecords.h"

#include <cstdint>
#include <string>

namespace institute {

// The dan a player needs to join that institute's sect.
int joinConditionDan(uint32_t sectId);

enum class JoinStep { DanTooLow, AskJoin, OfficeHolder, AskQuit, OtherSect };
JoinStep joinStep(uint32_t ownSectId, uint32_t shownSectId, uint8_t office, uint8_t dan);

enum class CandidacyStep { Nothing, GoldShort, Ask };
CandidacyStep candidacyStep(uint32_t ownSectId, uint8_t isCandidate, uint32_t gold);

enum class VoteStep { NotMember, LevelTooLow, NotVotingStage, Send };
VoteStep voteStep(uint32_t ownSectId, uint32_t shownSectId, uint32_t experience, uint8_t stage);

enum class ProposalStep { NotMember, GameOver, OtherSidesTurn, AlreadyProposed, Arm };
ProposalStep proposalStep(const tagInstituteGameItem& game, uint32_t ownSectId, uint8_t lastProposalMove);

// The toast of a refusal; empty for the steps that go on.
std::u16string sectStepText(JoinStep step);
std::u16string sectStepText(VoteStep step);
std::u16string sectStepText(ProposalStep step);

// The reward button stands under a finished game the status speaks of.
bool awardButtonShown(const tagInstituteGameItem* selected, const tagProposalStatus& status);

// The replay buttons in their order on the board: first, back five, back
// one, forward one, forward five, last.
enum class CollectiveStep { First, BackFive, BackOne, ForwardOne, ForwardFive, Last };
struct StepOutcome {
    bool acts = false;
    bool trialBack = false; // analysing: the last trial stone goes instead
    uint8_t viewPosition = 0;
    uint16_t sound = 0;
};
StepOutcome collectiveStep(CollectiveStep step, uint8_t viewPosition, uint16_t total, bool analysing);

} // namespace institute
