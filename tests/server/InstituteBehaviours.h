#pragma once
// The plaza server's institute: the journey (main 10 subs 500-513) and the
// sects with their elections and collective games (main 16), laid out byte
// by byte, independently of the client's records. InstituteWorld keeps each
// player's journey and sect state, as the real server would: a level result
// (10/512) counts only for the chapter and level the server opened for that
// player (10/511); anything else gets result 0.
//
//   auto world = InstituteBehaviours::serve(server);
//   world->setLevelReward(0, 50, 20);
//   ... the client opens level 3 of chapter 1, wins it, reports it ...
//   EXPECT_EQ(world->player(77).levelsPassed, 4);

#include "tests/server/Behaviour.h"
#include "tests/server/Bytes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class TestServer;

namespace InstituteBehaviours {

// 10/500: the level count of each institute, nobody training or finished.
Bytes journeyInfo(uint16_t levelsPerInstitute);
// 10/510.
Bytes journeyProgress(uint8_t lastUnlocked, uint8_t levelsPassed, uint8_t attemptsUsed);
// 10/511.
Bytes levelOpened(uint8_t result, uint8_t levelIndex, uint32_t silverCost);
// 10/512.
Bytes levelResult(uint8_t result, uint8_t chapter, uint8_t levelsPassed, uint8_t newUnlocked, uint16_t card,
                  uint32_t silver, uint32_t experience);
// 10/513.
Bytes attemptsAdded(uint8_t attemptsLeft, uint32_t goldCost);
// 16/100.
Bytes sectStatus(uint32_t ownSect, uint8_t office, uint8_t isCandidate, uint8_t hasVoted);
// 16/101: the head's id and nickname, stage and seconds left.
Bytes sectInfo(uint32_t sect, uint8_t stage, int32_t secondsLeft, uint32_t headId = 0,
               const std::u16string& headName = u"");
// One office of a 16/101 record: holder, stock face, nickname.
struct Office {
    uint32_t userId = 0;
    uint16_t face = 0;
    std::u16string nickname;
};
// 16/101 with all five offices (head first; missing ones vacant) and the two daily values.
Bytes sectInfo(uint32_t sect, uint8_t stage, int32_t secondsLeft, const std::vector<Office>& offices, int32_t daily0,
               int32_t daily1);
// What a candidate's row says of him besides his votes.
struct Profile {
    std::u16string nickname;
    uint16_t face = 1;
    uint32_t faceVersion = 0;
    uint8_t memberLevel = 0;
    uint8_t dan = 3;
    std::u16string society;
};
// One 67-byte 16/104 record.
Bytes candidate(uint32_t sect, uint16_t rank, uint32_t userId, const Profile& who, uint32_t votes);
// One 25-byte 16/110 record.
Bytes game(uint32_t gameId, uint32_t sectA, uint32_t sectB, uint8_t state, uint8_t sideToMove, uint8_t openMove,
           uint32_t participantsA = 0, uint32_t participantsB = 0);
// 16/112.
Bytes proposalStatus(uint32_t claimKey, uint32_t gameId, uint8_t lastProposalMove, uint8_t claimed);
// 16/114: five votes and five cells (y * 15 + x).
Bytes summary(uint32_t gameId, uint8_t moveIndex, int32_t total, const std::vector<int32_t>& votes,
              const std::vector<uint16_t>& cells);
// 16/115 and 16/118.
Bytes reward(uint16_t card, uint32_t silver, uint32_t experience);
// 16/141: a code and the text.
Bytes failure(const std::u16string& text, uint32_t code = 1);
// Concatenated records.
Bytes join(const std::vector<Bytes>& records);

struct PlayerState {
    uint8_t lastUnlocked = 1;
    uint8_t levelsPassed = 0;
    uint8_t attemptsUsed = 0;
    // The level the server opened and has not yet seen a result for.
    bool levelOpen = false;
    uint8_t openChapter = 0;
    uint8_t openLevel = 0;
    uint32_t ownSect = 0;
    uint8_t isCandidate = 0;
    uint8_t hasVoted = 0;
    int resultsAccepted = 0;
    int resultsRefused = 0;
    // What the sects check: the join condition, the candidacy fee and the vote level.
    uint8_t dan = 1;
    uint32_t gold = 1000;
    uint32_t experience = 1200;
    // The collective games: the move number of his last proposal in each
    // game, and the games whose reward he has claimed.
    std::map<uint32_t, uint8_t> lastProposal;
    std::set<uint32_t> rewardsClaimed;
};

struct GameState {
    Bytes record; // 25 bytes
    std::u16string moves; // two characters per move
    Bytes summary; // 39 bytes, answered for whichever move is asked; empty: none
    uint8_t ownX = 255, ownY = 255;
};

// The server's side of the institute, shared with the test that set it up.
class InstituteWorld {
public:
    static constexpr uint16_t kLevelsPerChapter = 25;
    static constexpr uint32_t kOpenCost = 100;

    // A copy of the player's state (created on first use).
    PlayerState player(uint32_t userId);
    void setPlayer(uint32_t userId, const PlayerState& state);
    // What a passed level gives.
    void setLevelReward(uint16_t card, uint32_t silver, uint32_t experience);
    // Election of a sect: stage and the candidates (user id, nickname, votes).
    void setElection(uint32_t sect, uint8_t stage, int32_t secondsLeft);
    void addCandidate(uint32_t sect, uint32_t userId, const std::u16string& nickname, uint32_t votes);
    // Who a user id is: a candidate's row then carries that person's name,
    // face, dan and society, as his profile shows them. Without it a row has
    // the name it was added with.
    using People = std::function<Profile(uint32_t userId)>;
    void setPeople(People people);
    // The seconds left of the collective games' open move, sent (16/109)
    // after each game list; below 0 (the default) none is sent.
    void setGameCountdown(int32_t seconds);
    void addGame(const GameState& game);
    // The office holders and daily values a 16/101 of that sect carries.
    void setOffices(uint32_t sect, const std::vector<Office>& offices, int32_t daily0, int32_t daily1);
    // The next 16/102 names this sect, whatever was asked (a faulty server).
    void forceJoinedSect(uint32_t sect);
    // Refuses the next request of that main-16 sub with a 16/141 text.
    void refuseNext(uint16_t sub, const std::u16string& text);
    // Takes the price of opening a level from the user's silver; false (not
    // enough) answers "not enough silver". Without one nothing is taken.
    using Charge = std::function<bool(uint32_t userId, uint32_t silver)>;
    void setOpenCharge(Charge charge);
    // Pays what a reply rewards (a passed level, a vote, a proposal, a
    // claim) into the user's purse and experience. Without one nothing is paid.
    using Pay = std::function<void(uint32_t userId, uint32_t silver, uint32_t experience)>;
    void setRewardPay(Pay pay);

    // Each builds the reply of one request; the behaviours call them on the server thread.
    void answer(uint16_t main, uint16_t sub, const Bytes& body, std::vector<std::pair<uint16_t, Bytes>>& replies);

private:
    struct Candidate {
        uint32_t userId;
        std::u16string nickname;
        uint32_t votes;
    };
    struct Election {
        uint8_t stage = 0;
        int32_t secondsLeft = 0;
        std::vector<Candidate> candidates;
        std::vector<Office> offices;
        int32_t daily[2] = {30, 5};
    };
    void answerJourney(uint16_t sub, const Bytes& body, std::vector<std::pair<uint16_t, Bytes>>& replies);
    void answerSect(uint16_t sub, const Bytes& body, std::vector<std::pair<uint16_t, Bytes>>& replies);
    Bytes candidateList(uint32_t sect) const;
    // A reward's reply, paid to the user.
    void rewardWith(uint16_t sub, uint32_t userId, uint16_t card, uint32_t silver, uint32_t experience,
                    std::vector<std::pair<uint16_t, Bytes>>& replies);
    const GameState* findGame(uint32_t gameId) const;

    std::mutex _mutex;
    std::map<uint32_t, PlayerState> _players;
    std::map<uint32_t, Election> _elections;
    std::vector<GameState> _games;
    std::map<uint16_t, std::u16string> _refusals;
    uint16_t _rewardCard = 0;
    uint32_t _rewardSilver = 50;
    uint32_t _rewardExperience = 20;
    uint32_t _forcedJoin = 0;
    Charge _openCharge;
    Pay _rewardPay;
    People _people;
    int32_t _gameCountdown = -1;
};

// Answers main 10 subs 500-513 and main 16 subs 100-118 from a new world.
std::shared_ptr<InstituteWorld> serve(TestServer& server);
// The world's answer to any request of that main command, for a test that
// puts it back after scripting a fault.
Behaviour answerFrom(const std::shared_ptr<InstituteWorld>& world, uint16_t main);

} // namespace InstituteBehaviours
