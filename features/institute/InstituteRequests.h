#pragma once
// The institute's requests on the plaza connection: the journey (main 10)
// and the sects (main 16). The bodies take the shown sect, the own sect and
// the proposal status from the model; no widgets. The panel hands in how a
// request goes out.

#include "features/institute/InstituteModel.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

class InstituteRequests {
public:
    // False when nothing was sent.
    using Sender = std::function<bool(uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size)>;

    explicit InstituteRequests(const InstituteModel& model);
    void setSender(Sender sender) { _sender = std::move(sender); }

    void requestJourneyInfo();
    void requestJourneyProgress();
    void requestSectStatus();
    void sendOpenLevel(uint8_t chapter, uint8_t levelIndex);
    void sendAddAttempts();
    void querySect(uint32_t sectId);
    void queryElection(uint32_t sectId);
    // {sect id, own id} with the sub.
    void sendSectAndOwnId(uint16_t sub, uint32_t sectId);
    // Join, quit and candidacy name the sect the model shows.
    void sendJoinSect();
    void sendQuitSect();
    void sendCandidacy();
    void requestGameList();
    void requestGameMoves(uint32_t gameId);
    void requestProposalStatus(uint32_t gameId);
    void requestMyProposal(uint32_t gameId, uint8_t moveIndex);
    void requestVariations(uint32_t gameId, uint8_t moveIndex);
    void sendProposal(uint32_t gameId, uint8_t moveNumber, uint8_t x, uint8_t y);
    // Nothing when the model's proposal status says the reward was claimed.
    void claimReward();

private:
    bool send(uint16_t mainCommand, uint16_t subCommand, const void* payload = nullptr, size_t size = 0) const;
    // The body is the player's id; nothing before a player is logged in.
    bool sendOwnId(uint16_t mainCommand, uint16_t subCommand) const;

    const InstituteModel& _model;
    Sender _sender;
};
