/*
 * Builds the institute's main 10 and main 16 bodies and runs InstituteWorld, an in-memory model
 * that answers requests from each player's recorded state. serve registers answerFrom behaviours
 * for the journey and sect subs. Each request passes through answer under the mutex: main 10 goes
 * to answerJourney, and other mains go to answerSect once any one-shot refusal has been checked.
 * The answering method pushes (sub, body) pairs that the behaviour sends back in order. The
 * Charge, Pay and People hooks run while the std::mutex is held, so they must not call back into
 * the world.
 */
#include "tests/server/InstituteBehaviours.h"

#include "tests/server/LoginBehaviours.h"
#include "tests/server/ServerSession.h"
#include "tests/server/TestServer.h"

#include <algorithm>

namespace InstituteBehaviours {

using LoginBehaviours::putText;
using LoginBehaviours::putU16;
using LoginBehaviours::putU32;

namespace {

// Assembles a little-endian word at offset at. A body too short gives 0, so a request without a
// user id acts on player 0 instead of failing.
uint32_t wordAt(const Bytes& body, size_t at)
{
    if (body.size() < at + 4) return 0;
    return uint32_t(body[at]) | uint32_t(body[at + 1]) << 8 | uint32_t(body[at + 2]) << 16 |
        uint32_t(body[at + 3]) << 24;
}

} // namespace

Bytes journeyInfo(uint16_t levelsPerInstitute)
{
    Bytes bytes;
    // Twelve counts, then zero padding up to 120 bytes.
    for (int i = 0; i < 12; ++i) putU16(bytes, levelsPerInstitute);
    bytes.resize(120, 0);
    return bytes;
}

Bytes journeyProgress(uint8_t lastUnlocked, uint8_t levelsPassed, uint8_t attemptsUsed)
{
    return Bytes{lastUnlocked, levelsPassed, attemptsUsed};
}

Bytes levelOpened(uint8_t result, uint8_t levelIndex, uint32_t silverCost)
{
    // The byte between the result and the level index is always 0.
    Bytes bytes{result, 0, levelIndex};
    putU32(bytes, silverCost);
    return bytes;
}

Bytes levelResult(uint8_t result, uint8_t chapter, uint8_t levelsPassed, uint8_t newUnlocked, uint16_t card,
                  uint32_t silver, uint32_t experience)
{
    Bytes bytes{result, chapter, levelsPassed, newUnlocked};
    putU16(bytes, card);
    putU32(bytes, silver);
    putU32(bytes, experience);
    return bytes;
}

Bytes attemptsAdded(uint8_t attemptsLeft, uint32_t goldCost)
{
    // Three zero bytes separate the attempts left from the gold cost.
    Bytes bytes{attemptsLeft, 0, 0, 0};
    putU32(bytes, goldCost);
    return bytes;
}

Bytes sectStatus(uint32_t ownSect, uint8_t office, uint8_t isCandidate, uint8_t hasVoted)
{
    Bytes bytes;
    putU32(bytes, 0);
    putU32(bytes, ownSect);
    bytes.insert(bytes.end(), {office, isCandidate, hasVoted});
    return bytes;
}

Bytes sectInfo(uint32_t sect, uint8_t stage, int32_t secondsLeft, uint32_t headId, const std::u16string& headName)
{
    Bytes bytes;
    putU32(bytes, sect);
    // Five zero bytes and then the stage: a prefix both sectInfo overloads share.
    bytes.insert(bytes.end(), 5, 0);
    bytes.push_back(stage);
    putU32(bytes, uint32_t(secondsLeft));
    putU32(bytes, headId);
    // Only the head is filled in. The other four ids, five faces, five zero words and, after the
    // head's name, four empty names are blanks; the closing 30 and 5 match Election's default
    // daily values.
    for (int i = 1; i < 5; ++i) putU32(bytes, 0);
    for (int i = 0; i < 5; ++i) putU16(bytes, 0);
    for (int i = 0; i < 5; ++i) putU32(bytes, 0);
    putText(bytes, headName, 11);
    for (int i = 1; i < 5; ++i) putText(bytes, u"", 11);
    putU32(bytes, 30);
    putU32(bytes, 5);
    return bytes;
}

Bytes sectInfo(uint32_t sect, uint8_t stage, int32_t secondsLeft, const std::vector<Office>& offices, int32_t daily0,
               int32_t daily1)
{
    // At most five offices are copied. Missing ones stay vacant (id 0, face 0, empty name) and
    // extras are dropped.
    Office five[5];
    for (size_t i = 0; i < 5 && i < offices.size(); ++i) five[i] = offices[i];
    Bytes bytes;
    putU32(bytes, sect);
    bytes.insert(bytes.end(), 5, 0);
    bytes.push_back(stage);
    putU32(bytes, uint32_t(secondsLeft));
    for (const Office& office : five) putU32(bytes, office.userId);
    for (const Office& office : five) putU16(bytes, office.face);
    for (int i = 0; i < 5; ++i) putU32(bytes, 0);
    for (const Office& office : five) putText(bytes, office.nickname, 11);
    putU32(bytes, uint32_t(daily0));
    putU32(bytes, uint32_t(daily1));
    return bytes;
}

Bytes candidate(uint32_t sect, uint16_t rank, uint32_t userId, const Profile& who, uint32_t votes)
{
    Bytes bytes;
    putU32(bytes, sect);
    putU16(bytes, rank);
    putU32(bytes, userId);
    putU16(bytes, who.face);
    putU32(bytes, who.faceVersion);
    bytes.push_back(who.memberLevel);
    putText(bytes, who.nickname, 11);
    putText(bytes, who.society, 11);
    bytes.push_back(who.dan);
    // A zero byte sits between the dan and the votes.
    bytes.push_back(0);
    putU32(bytes, votes);
    return bytes;
}

Bytes game(uint32_t gameId, uint32_t sectA, uint32_t sectB, uint8_t state, uint8_t sideToMove, uint8_t openMove,
           uint32_t participantsA, uint32_t participantsB)
{
    Bytes bytes;
    putU32(bytes, gameId);
    putU32(bytes, sectA);
    putU32(bytes, sectB);
    bytes.insert(bytes.end(), {0, state, 0, sideToMove, openMove});
    putU32(bytes, participantsA);
    putU32(bytes, participantsB);
    return bytes;
}

Bytes proposalStatus(uint32_t claimKey, uint32_t gameId, uint8_t lastProposalMove, uint8_t claimed)
{
    Bytes bytes;
    putU32(bytes, 0);
    putU32(bytes, claimKey);
    putU32(bytes, gameId);
    bytes.insert(bytes.end(), {0, lastProposalMove, claimed});
    return bytes;
}

Bytes summary(uint32_t gameId, uint8_t moveIndex, int32_t total, const std::vector<int32_t>& votes,
              const std::vector<uint16_t>& cells)
{
    Bytes bytes;
    putU32(bytes, gameId);
    bytes.push_back(moveIndex);
    putU32(bytes, uint32_t(total));
    // Votes and cells are each padded with zeros or cut to exactly five entries.
    for (size_t i = 0; i < 5; ++i) putU32(bytes, uint32_t(i < votes.size() ? votes[i] : 0));
    for (size_t i = 0; i < 5; ++i) putU16(bytes, i < cells.size() ? cells[i] : 0);
    return bytes;
}

Bytes reward(uint16_t card, uint32_t silver, uint32_t experience)
{
    Bytes bytes;
    putU16(bytes, card);
    putU32(bytes, silver);
    putU32(bytes, experience);
    return bytes;
}

Bytes failure(const std::u16string& text, uint32_t code)
{
    Bytes bytes;
    putU32(bytes, code);
    // The text takes its own length plus one unit, unlike the fixed widths of the other records.
    putText(bytes, text, text.size() + 1);
    return bytes;
}

Bytes join(const std::vector<Bytes>& records)
{
    Bytes bytes;
    for (const Bytes& record : records) bytes.insert(bytes.end(), record.begin(), record.end());
    return bytes;
}

PlayerState InstituteWorld::player(uint32_t userId)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // operator[] creates a default state for an unknown id, and a copy is returned.
    return _players[userId];
}

void InstituteWorld::setPlayer(uint32_t userId, const PlayerState& state)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _players[userId] = state;
}

void InstituteWorld::setLevelReward(uint16_t card, uint32_t silver, uint32_t experience)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _rewardCard = card;
    _rewardSilver = silver;
    _rewardExperience = experience;
}

void InstituteWorld::setElection(uint32_t sect, uint8_t stage, int32_t secondsLeft)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Creates the election on first use; the candidates and offices already set are kept.
    _elections[sect].stage = stage;
    _elections[sect].secondsLeft = secondsLeft;
}

void InstituteWorld::addCandidate(uint32_t sect, uint32_t userId, const std::u16string& nickname, uint32_t votes)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Appends, so adding the same user twice gives him two rows.
    _elections[sect].candidates.push_back({userId, nickname, votes});
}

void InstituteWorld::setPeople(People people)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _people = std::move(people);
}

void InstituteWorld::setGameCountdown(int32_t seconds)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _gameCountdown = seconds;
}

void InstituteWorld::addGame(const GameState& game)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _games.push_back(game);
}

void InstituteWorld::setOffices(uint32_t sect, const std::vector<Office>& offices, int32_t daily0, int32_t daily1)
{
    std::lock_guard<std::mutex> lock(_mutex);
    Election& election = _elections[sect];
    election.offices = offices;
    election.daily[0] = daily0;
    election.daily[1] = daily1;
}

void InstituteWorld::forceJoinedSect(uint32_t sect)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Only the next successful 16/102 uses this value, and that request resets it.
    _forcedJoin = sect;
}

void InstituteWorld::refuseNext(uint16_t sub, const std::u16string& text)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // A second refusal for the same sub replaces the first. Main 10 requests never look at
    // refusals.
    _refusals[sub] = text;
}

void InstituteWorld::setOpenCharge(Charge charge)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _openCharge = std::move(charge);
}

void InstituteWorld::setRewardPay(Pay pay)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _rewardPay = std::move(pay);
}

void InstituteWorld::rewardWith(uint16_t sub, uint32_t userId, uint16_t card, uint32_t silver, uint32_t experience,
                                std::vector<std::pair<uint16_t, Bytes>>& replies)
{
    // Runs only from answerSect, with _mutex already held.
    if (_rewardPay) _rewardPay(userId, silver, experience);
    replies.emplace_back(sub, reward(card, silver, experience));
}

void InstituteWorld::answer(uint16_t main, uint16_t sub, const Bytes& body,
                            std::vector<std::pair<uint16_t, Bytes>>& replies)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Any main other than 10 is handled as a sect request.
    if (main == 10) {
        answerJourney(sub, body, replies);
    } else {
        const auto refusal = _refusals.find(sub);
        if (refusal != _refusals.end()) {
            // The refusal is used once and sent as sub 141 under the request's main command.
            replies.emplace_back(141, failure(refusal->second));
            _refusals.erase(refusal);
            return;
        }
        answerSect(sub, body, replies);
    }
}

void InstituteWorld::answerJourney(uint16_t sub, const Bytes& body, std::vector<std::pair<uint16_t, Bytes>>& replies)
{
    // The user id is the body's first word, and the player is created on first use.
    PlayerState& player = _players[wordAt(body, 0)];
    switch (sub) {
    case 500: replies.emplace_back(500, journeyInfo(kLevelsPerChapter)); break;
    case 510:
        replies.emplace_back(510, journeyProgress(player.lastUnlocked, player.levelsPassed, player.attemptsUsed));
        break;
    case 511: {
        if (body.size() != 6) return;
        const uint8_t chapter = body[4], level = body[5];
        // A new level is the next one of the unlocked chapter; a passed one may be replayed.
        const bool reachable = chapter >= 1 && chapter <= player.lastUnlocked && level < kLevelsPerChapter &&
            (chapter < player.lastUnlocked || level <= player.levelsPassed);
        if (!reachable) {
            replies.emplace_back(511, levelOpened(3, level, 0));
            return;
        }
        if (player.attemptsUsed >= 10) {
            replies.emplace_back(511, levelOpened(2, level, 0));
            return;
        }
        // A Charge that returns false gives result 1 and leaves the player unchanged. Without a
        // Charge, opening is free here yet still reports kOpenCost.
        if (_openCharge && !_openCharge(wordAt(body, 0), kOpenCost)) {
            replies.emplace_back(511, levelOpened(1, level, 0));
            return;
        }
        // Recording the opened level means only a 512 for exactly this chapter and level is
        // accepted.
        player.levelOpen = true;
        player.openChapter = chapter;
        player.openLevel = level;
        replies.emplace_back(511, levelOpened(0, level, kOpenCost));
        break;
    }
    case 512: {
        if (body.size() != 6) return;
        const uint8_t chapter = body[4], level = body[5];
        // A result for another level, or a second report of the same level, gets result 0. It
        // counts in resultsRefused and uses no attempt.
        if (!player.levelOpen || chapter != player.openChapter || level != player.openLevel) {
            ++player.resultsRefused;
            replies.emplace_back(512, levelResult(0, chapter, player.levelsPassed, 0, 0, 0, 0));
            return;
        }
        // Closing the level here makes each opening good for one result only.
        player.levelOpen = false;
        ++player.resultsAccepted;
        ++player.attemptsUsed;
        // Only winning the next new level advances the count; replaying a passed level does not.
        if (chapter == player.lastUnlocked && level == player.levelsPassed) ++player.levelsPassed;
        uint8_t result = 1, unlocked = 0;
        // For example, a player with levelsPassed 24 in chapter 1 who wins level 24 reaches 25:
        // result 2, unlocked 2, lastUnlocked 2, and levelsPassed goes back to 0. From chapter 12
        // the reply says 13, but lastUnlocked stays 12.
        if (player.levelsPassed >= kLevelsPerChapter && chapter == player.lastUnlocked) {
            result = 2;
            unlocked = uint8_t(chapter + 1);
            player.lastUnlocked = unlocked <= 12 ? unlocked : player.lastUnlocked;
            player.levelsPassed = 0;
        }
        // The reward is paid for every accepted result, replays included.
        if (_rewardPay) _rewardPay(wordAt(body, 0), _rewardSilver, _rewardExperience);
        replies.emplace_back(
            512,
            levelResult(result, chapter, player.levelsPassed, unlocked, _rewardCard, _rewardSilver, _rewardExperience));
        break;
    }
    case 513: {
        // Gives back five attempts without going below zero. For example, 7 used becomes 2 and the
        // reply says 8 left; the gold cost of 20 is reported but not charged.
        player.attemptsUsed = player.attemptsUsed >= 5 ? uint8_t(player.attemptsUsed - 5) : 0;
        replies.emplace_back(513, attemptsAdded(uint8_t(10 - player.attemptsUsed), 20));
        break;
    }
    default: break;
    }
}

Bytes InstituteWorld::candidateList(uint32_t sect) const
{
    Bytes bytes;
    const auto found = _elections.find(sect);
    if (found == _elections.end()) return bytes;
    std::vector<Candidate> ranked = found->second.candidates;
    // stable_sort keeps insertion order among equal votes, and ranks start at 1.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Candidate& a, const Candidate& b) { return a.votes > b.votes; });
    uint16_t rank = 0;
    for (const Candidate& c : ranked) {
        Profile who;
        who.nickname = c.nickname;
        // When People is set, its profile replaces the whole row, including the nickname the
        // candidate was added with.
        if (_people) who = _people(c.userId);
        const Bytes record = candidate(sect, ++rank, c.userId, who, c.votes);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

const GameState* InstituteWorld::findGame(uint32_t gameId) const
{
    for (const GameState& game : _games)
        if (wordAt(game.record, 0) == gameId) return &game;
    return nullptr;
}

void InstituteWorld::answerSect(uint16_t sub, const Bytes& body, std::vector<std::pair<uint16_t, Bytes>>& replies)
{
    switch (sub) {
    case 100: {
        // The office field is always 0 here.
        const PlayerState& player = _players[wordAt(body, 0)];
        replies.emplace_back(100, sectStatus(player.ownSect, 0, player.isCandidate, player.hasVoted));
        break;
    }
    case 101: {
        const uint32_t sect = wordAt(body, 0);
        // operator[] turns an unknown sect into an empty election, answered with stage 0 and
        // vacant offices.
        const Election& election = _elections[sect];
        replies.emplace_back(101,
                             sectInfo(sect, election.stage, election.secondsLeft, election.offices, election.daily[0],
                                      election.daily[1]));
        break;
    }
    case 102: {
        // The server holds the join rules: one sect at a time, and the dan the sect asks.
        PlayerState& player = _players[wordAt(body, 4)];
        const uint32_t sect = wordAt(body, 0);
        if (player.ownSect != 0) {
            replies.emplace_back(141, failure(u"您已经加入了门派"));
            return;
        }
        // Sects 9-12 need dan 2 and sects 1-8 need dan 1, so a dan 1 player asking for sect 9 is
        // refused.
        if (sect < 1 || sect > 12 || player.dan < (sect > 8 ? 2 : 1)) {
            replies.emplace_back(141, failure(u"段位不足"));
            return;
        }
        player.ownSect = sect;
        Bytes reply;
        // The forced sect goes into the reply only; the player still records the sect he asked
        // for.
        putU32(reply, _forcedJoin != 0 ? _forcedJoin : player.ownSect);
        putU32(reply, 1);
        _forcedJoin = 0;
        replies.emplace_back(102, reply);
        break;
    }
    case 103: {
        PlayerState& player = _players[wordAt(body, 4)];
        // hasVoted is left as it was when the player leaves a sect.
        player.ownSect = 0;
        player.isCandidate = 0;
        replies.emplace_back(103, Bytes{});
        break;
    }
    case 104: replies.emplace_back(104, candidateList(wordAt(body, 0))); break;
    case 105: {
        PlayerState& player = _players[wordAt(body, 4)];
        // A candidate needs 100 gold, membership of the sect named, and stage 1. The fee comes
        // only out of PlayerState gold and never goes through Pay; the new row has an empty
        // nickname and 0 votes.
        if (player.gold < 100 || player.ownSect != wordAt(body, 0) || _elections[player.ownSect].stage != 1) {
            replies.emplace_back(141, failure(u"不能参选"));
            return;
        }
        player.gold -= 100;
        player.isCandidate = 1;
        _elections[wordAt(body, 0)].candidates.push_back({wordAt(body, 4), u"", 0});
        replies.emplace_back(105, Bytes{});
        break;
    }
    case 106: {
        PlayerState& player = _players[wordAt(body, 4)];
        const uint32_t votedSect = wordAt(body, 0);
        // A vote needs 1000 experience, membership of the sect, stage 2 and no earlier vote. The
        // candidate id is the third word; each row with that id gains one vote, and a vote for an
        // unknown id still uses up the player's vote.
        if (player.experience < 1000 || player.ownSect != votedSect || _elections[votedSect].stage != 2 ||
            player.hasVoted != 0) {
            replies.emplace_back(141, failure(u"不能投票"));
            return;
        }
        for (Candidate& c : _elections[wordAt(body, 0)].candidates)
            if (c.userId == wordAt(body, 8)) ++c.votes;
        player.hasVoted = 1;
        constexpr uint32_t kVoteSilver = 10, kVoteExperience = 20;
        if (_rewardPay) _rewardPay(wordAt(body, 4), kVoteSilver, kVoteExperience);
        Bytes reply;
        putU32(reply, kVoteSilver);
        putU32(reply, kVoteExperience);
        replies.emplace_back(106, reply);
        break;
    }
    case 110: {
        Bytes list;
        for (const GameState& game : _games) list.insert(list.end(), game.record.begin(), game.record.end());
        replies.emplace_back(110, list);
        // When set, the countdown follows the list as a zero byte and then the seconds as 16 bits.
        if (_gameCountdown >= 0) {
            Bytes countdown{0};
            putU16(countdown, uint16_t(_gameCountdown));
            replies.emplace_back(109, countdown);
        }
        break;
    }
    case 111:
        if (const GameState* game = findGame(wordAt(body, 0))) {
            Bytes text;
            // Each UTF-16 unit of the moves goes out as one 16-bit value.
            for (char16_t unit : game->moves) putU16(text, unit);
            replies.emplace_back(111, text);
        }
        break;
    case 112: {
        const PlayerState& player = _players[wordAt(body, 4)];
        const uint32_t gameId = wordAt(body, 0);
        const auto proposed = player.lastProposal.find(gameId);
        replies.emplace_back(112,
                             proposalStatus(7, gameId, proposed == player.lastProposal.end() ? 0 : proposed->second,
                                            player.rewardsClaimed.count(gameId) ? 1 : 0));
        break;
    }
    case 113:
        // For 111, 113 and 114, an unknown game id gets no reply at all.
        if (const GameState* game = findGame(wordAt(body, 0)))
            replies.emplace_back(113, Bytes{0, game->ownX, game->ownY, 0});
        break;
    case 114:
        if (const GameState* game = findGame(wordAt(body, 0)))
            if (game->summary.size() > 4 && body.size() > 4) {
                Bytes asked = game->summary;
                // body[4] is the move byte that follows the game id.
                asked[4] = body[4]; // the proposals of the move asked for
                replies.emplace_back(114, asked);
            }
        break;
    case 115: {
        // One proposal per player and move, rewarded once.
        if (body.size() != 16) return;
        PlayerState& player = _players[wordAt(body, 4)];
        const auto proposed = player.lastProposal.find(wordAt(body, 0));
        if (proposed != player.lastProposal.end() && proposed->second >= body[12]) {
            replies.emplace_back(141, failure(u"您已经提出过本步的建议了！"));
            return;
        }
        player.lastProposal[wordAt(body, 0)] = body[12];
        rewardWith(115, wordAt(body, 4), 0, 5, 10, replies);
        break;
    }
    case 118: {
        // Here the user id is at offset 8. Each game can be claimed once, for 100 silver and 50
        // experience.
        PlayerState& player = _players[wordAt(body, 8)];
        if (!player.rewardsClaimed.insert(wordAt(body, 0)).second) {
            replies.emplace_back(141, failure(u"奖励已领取"));
            return;
        }
        rewardWith(118, wordAt(body, 8), 0, 100, 50, replies);
        break;
    }
    default: break;
    }
}

Behaviour answerFrom(const std::shared_ptr<InstituteWorld>& world, uint16_t main)
{
    // The shared_ptr capture keeps the world alive as long as the behaviour. Replies go out in the
    // order they were pushed, all under the main the behaviour was built for, so a request with
    // none gets nothing back.
    return Behaviour().then([world, main](ServerSession& session, const ReceivedMessage& message) {
        std::vector<std::pair<uint16_t, Bytes>> replies;
        world->answer(main, message.subCommand, message.payload, replies);
        for (const auto& reply : replies) session.reply(main, reply.first, reply.second);
    });
}

std::shared_ptr<InstituteWorld> serve(TestServer& server)
{
    auto world = std::make_shared<InstituteWorld>();
    for (uint16_t sub : {500, 510, 511, 512, 513}) server.on(10, sub, answerFrom(world, 10));
    // Every sub from 100 to 118 is registered, including those answerSect ignores, such as
    // 107-109, 116 and 117; those get no reply.
    for (uint16_t sub = 100; sub <= 118; ++sub) server.on(16, sub, answerFrom(world, 16));
    return world;
}

} // namespace InstituteBehaviours
