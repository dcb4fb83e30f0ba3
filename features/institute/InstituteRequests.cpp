/*
 * Builds the request bodies for the journey (main 10) and sect (main 16) sub-commands and hands
 * each one to the sender the panel installs. Bodies are byte arrays filled field by field at fixed
 * offsets. They combine the caller's arguments, the player's id and values read from the model at
 * send time: the shown sect, the own sect and the last proposal status. Every public method
 * ignores whether the send succeeded.
 */
#include "features/institute/InstituteRequests.h"

#include "common/CGlobalUserInfo.h"
#include "features/institute/InstituteCatalogue.h"

#include <cstring>

namespace {

// Copies the word's bytes in host byte order; memcpy needs no alignment, so it can write at any
// offset inside a byte array, such as body + 4.
void putInstituteWord(uint8_t* at, uint32_t word)
{
    std::memcpy(at, &word, sizeof word);
}

} // namespace

InstituteRequests::InstituteRequests(const InstituteModel& model) : _model(model)
{
}

bool InstituteRequests::send(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size) const
{
    // With no sender set, the request fails with false instead of calling an empty std::function,
    // which would throw.
    return _sender && _sender(mainCommand, subCommand, payload, size);
}

bool InstituteRequests::sendOwnId(uint16_t mainCommand, uint16_t subCommand) const
{
    // No player logged in: nothing goes out.
    if (!CGlobalUserInfo::instance) return false;
    const uint32_t own = CGlobalUserInfo::instance->user().userId;
    // The four-byte body is the id in host order.
    return send(mainCommand, subCommand, &own, sizeof own);
}

void InstituteRequests::requestJourneyInfo()
{
    send(institutemain::kJourney, JourneySub::Info);
}

void InstituteRequests::requestJourneyProgress()
{
    sendOwnId(institutemain::kJourney, JourneySub::Progress);
}

void InstituteRequests::requestSectStatus()
{
    sendOwnId(institutemain::kSect, SectSub::Status);
}

void InstituteRequests::sendOpenLevel(uint8_t chapter, uint8_t levelIndex)
{
    uint8_t body[6];
    // Six-byte body: player id at bytes 0 to 3, then chapter at byte 4 and level index at byte 5.
    putInstituteWord(body, InstituteModel::loggedInUserId());
    body[4] = chapter;
    body[5] = levelIndex;
    send(institutemain::kJourney, JourneySub::OpenLevel, body, sizeof body);
}

void InstituteRequests::sendAddAttempts()
{
    sendOwnId(institutemain::kJourney, JourneySub::AddAttempts);
}

void InstituteRequests::querySect(uint32_t sectId)
{
    send(institutemain::kSect, SectSub::Info, &sectId, sizeof sectId);
}

void InstituteRequests::queryElection(uint32_t sectId)
{
    send(institutemain::kSect, SectSub::Election, &sectId, sizeof sectId);
}

void InstituteRequests::sendSectAndOwnId(uint16_t sub, uint32_t sectId)
{
    uint8_t body[8];
    putInstituteWord(body, sectId);
    // Eight bytes: the sect id first, then the player's id.
    putInstituteWord(body + 4, InstituteModel::loggedInUserId());
    send(institutemain::kSect, sub, body, sizeof body);
}

void InstituteRequests::sendJoinSect()
{
    // Names the sect from the model's sect info, the one being shown, rather than the player's own
    // sect.
    sendSectAndOwnId(SectSub::Join, _model.sectInfo().sectId);
}

void InstituteRequests::sendQuitSect()
{
    sendSectAndOwnId(SectSub::Quit, _model.sectInfo().sectId);
}

void InstituteRequests::sendCandidacy()
{
    sendSectAndOwnId(SectSub::Candidacy, _model.sectInfo().sectId);
}

void InstituteRequests::requestGameList()
{
    send(institutemain::kSect, SectSub::GameList);
}

void InstituteRequests::requestGameMoves(uint32_t gameId)
{
    send(institutemain::kSect, SectSub::GameMoves, &gameId, sizeof gameId);
}

void InstituteRequests::requestProposalStatus(uint32_t gameId)
{
    uint8_t body[8];
    putInstituteWord(body, gameId);
    putInstituteWord(body + 4, InstituteModel::loggedInUserId());
    send(institutemain::kSect, SectSub::ProposalStatus, body, sizeof body);
}

void InstituteRequests::requestMyProposal(uint32_t gameId, uint8_t moveIndex)
{
    uint8_t body[9];
    putInstituteWord(body, gameId);
    putInstituteWord(body + 4, InstituteModel::loggedInUserId());
    body[8] = moveIndex;
    send(institutemain::kSect, SectSub::MyProposal, body, sizeof body);
}

void InstituteRequests::requestVariations(uint32_t gameId, uint8_t moveIndex)
{
    uint8_t body[5];
    putInstituteWord(body, gameId);
    body[4] = moveIndex;
    send(institutemain::kSect, SectSub::Variations, body, sizeof body);
}

void InstituteRequests::sendProposal(uint32_t gameId, uint8_t moveNumber, uint8_t x, uint8_t y)
{
    // Sixteen bytes: game id, player id and own sect id at offsets 0, 4 and 8, then move number,
    // x, y and a parity flag.
    uint8_t body[16];
    putInstituteWord(body, gameId);
    putInstituteWord(body + 4, InstituteModel::loggedInUserId());
    putInstituteWord(body + 8, _model.ownSectId());
    body[12] = moveNumber;
    body[13] = x;
    body[14] = y;
    // An odd move number gives 1 and an even one gives 0, so move 3 sends 1 and move 4 sends 0.
    body[15] = moveNumber % 2 == 1 ? 1 : 0;
    send(institutemain::kSect, SectSub::Proposal, body, sizeof body);
}

void InstituteRequests::claimReward()
{
    const tagProposalStatus& status = _model.proposalStatus();
    // Only a claimed value of exactly 1 stops the request; any other value sends it.
    if (status.claimed == 1) return;
    uint8_t body[12];
    putInstituteWord(body, status.gameId);
    // The claim key is taken from the model's proposal status and sits between the game id and the
    // player's id.
    putInstituteWord(body + 4, status.claimKey);
    putInstituteWord(body + 8, InstituteModel::loggedInUserId());
    send(institutemain::kSect, SectSub::ClaimReward, body, sizeof body);
}
