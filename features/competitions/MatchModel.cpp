/*
 * Holds the tournament panel's data and the arithmetic on it, apart from any widget. Replies enter
 * through the take methods. takeDetail sets the current tournament and default group. takePlayers
 * appends players. takeBracket copies the 32 slots and fills per-slot tables by matching slot user
 * ids against the players already held, so players should arrive before the bracket. Guess replies
 * work the same way: bets are placed by guess id, so the guesses must be held first. The stake
 * fields track a bet being built between openGuessing and acceptStake.
 */
#include "features/competitions/MatchModel.h"

#include "common/BoundedText.h"

#include <cstring>

MatchModel::MatchModel(uint32_t silver)
{
    // Silver above INT32_MAX turns negative in these signed fields.
    _silverSnapshot = int32_t(silver);
    _silverLeft = int32_t(silver);
}

void MatchModel::reset()
{
    // _group is not reset here; the next takeDetail of type 1 or 2 sets it again.
    _current = MatchDetailRecord{};
    _type = kNone;
    _participant = false;
    _slots = {};
    clearBracket();
}

void MatchModel::clearBracket()
{
    _slotFlowers = {};
    _slotNames = {};
    _slotFaces = {};
    _slotFaceVersions = {};
    _slotMemberLevels = {};
}

bool MatchModel::takeDetail(const uint8_t* data, uint16_t size)
{
    if (size != sizeof(MatchDetailRecord) || !data) return false;
    std::memcpy(&_current, data, sizeof _current);
    // For example, state 9 or later of a championship selects group 4, the final, and state 8
    // selects group 0. Other types leave the group as it was.
    if (_current.type == kChampionship || _current.type == kBlitz) _group = _current.state >= 9 ? kFinalGroup : 0;
    return true;
}

tagMatchListItem MatchModel::listItemOf(const MatchDetailRecord& detail)
{
    // Value-initialised, so list fields a detail does not carry stay zero.
    tagMatchListItem item{};
    item.matchId = detail.matchId;
    item.type = detail.type;
    item.state = detail.state;
    item.carried = detail.carried;
    item.rule = detail.rule;
    item.players = detail.players;
    item.timeMode = detail.timeMode;
    item.mainMinutes = detail.mainMinutes;
    item.periodMinutes = detail.periodMinutes;
    item.periodMoves = detail.periodMoves;
    item.incrementSeconds = detail.incrementSeconds;
    std::memcpy(item.name, detail.name, sizeof item.name);
    std::memcpy(item.startTime, detail.startTime, sizeof item.startTime);
    return item;
}

bool MatchModel::takePlayers(const uint8_t* data, uint16_t size, uint32_t ownId)
{
    constexpr size_t kRecord = sizeof(tagMatchPlayerListItem);
    // The first 4 bytes are skipped. With 62-byte records, 128 bytes hold two players and 100
    // bytes are rejected.
    if (size < 4 || !data || (size - 4) % kRecord != 0) return false;
    // Participation is judged only from this reply's records.
    _participant = false;
    for (size_t at = 4; at < size; at += kRecord) {
        tagMatchPlayerListItem player;
        std::memcpy(&player, data + at, kRecord);
        // Appends: the panel clears the list before it asks again, so repeated replies do not pile
        // up.
        _players.push_back(player);
        if (player.userId == ownId) _participant = true;
    }
    return true;
}

void MatchModel::takeBracket(const MatchBracketRecord& bracket)
{
    // The per-slot tables are cleared after the copy, so a slot whose user is not among the
    // players keeps an empty name and zeros.
    std::memcpy(_slots.data(), bracket.slots, sizeof bracket.slots);
    clearBracket();
    for (int i = 0; i < kSlotCount; ++i) {
        const uint32_t userId = _slots[size_t(i)].userId;
        // Slot user id 0 marks an empty slot and is skipped.
        if (userId == 0) continue;
        for (const tagMatchPlayerListItem& player : _players) {
            if (player.userId != userId) continue;
            // A nickname that fills its field has no terminator of its own.
            storeBoundedText(_slotNames[size_t(i)].data(), _slotNames[size_t(i)].size(),
                             fieldText(player, offsetof(tagMatchPlayerListItem, nickname), 11));
            _slotFlowers[size_t(i)] = player.flowers;
            _slotFaces[size_t(i)] = player.faceId;
            _slotFaceVersions[size_t(i)] = player.customFaceVersion;
            _slotMemberLevels[size_t(i)] = player.memberLevel;
            break;
        }
    }
}

int MatchModel::addFlowers(uint32_t receiverId, uint16_t count)
{
    for (int i = 0; i < kSlotCount; ++i) {
        if (_slots[size_t(i)].userId != receiverId) continue;
        // The sum is cut back to 16 bits.
        _slotFlowers[size_t(i)] = uint16_t(_slotFlowers[size_t(i)] + count);
        return i;
    }
    return -1;
}

bool MatchModel::takeGuesses(const uint8_t* data, uint16_t size)
{
    if (size != sizeof _guesses || !data) return false;
    std::memcpy(_guesses.data(), data, sizeof _guesses);
    return true;
}

bool MatchModel::takeBets(const uint8_t* data, uint16_t size)
{
    if (size != sizeof _bets || !data) return false;
    for (int i = 0; i < kGuessCount; ++i) {
        MatchGuessBet bet;
        // Each of the five bets is placed by its guess id, not by its position. A bet whose guess
        // is not held is dropped, so takeGuesses must come first.
        std::memcpy(&bet, data + size_t(i) * sizeof bet, sizeof bet);
        const int at = findGuess(bet.guessId);
        if (at >= 0) _bets[size_t(at)] = bet;
    }
    return true;
}

int MatchModel::findGuess(uint32_t guessId) const
{
    for (int i = 0; i < kGuessCount; ++i)
        if (_guesses[size_t(i)].guessId == guessId) return i;
    return -1;
}

void MatchModel::acceptStake(const MatchStakeAccepted& accepted, uint32_t& silver)
{
    // The stake being built is dropped even when the guess is unknown.
    _stake = 0;
    const int at = findGuess(accepted.guessId);
    if (at >= 0) {
        MatchGuessRecord& guess = _guesses[size_t(at)];
        // Only sides 0 and 1 add to a total. Any other side is still recorded on the own bet.
        if (accepted.side == 0) {
            guess.leftTotal = guess.leftTotal + accepted.stake;
        } else if (accepted.side == 1) {
            guess.rightTotal = guess.rightTotal + accepted.stake;
        }
        _bets[size_t(at)].stake = accepted.stake;
        _bets[size_t(at)].side = accepted.side;
    }
    // The balance is clamped at zero. For example, silver 50 and a stake of 80 leaves 0, and the
    // snapshot and silver left both become 0.
    silver = lowered(silver, accepted.stake);
    _silverSnapshot = int32_t(silver);
    _silverLeft = int32_t(silver);
}

bool MatchModel::collectWinnings(const MatchWinningsPaid& paid, uint32_t& silver, int64_t& net)
{
    const int at = findGuess(paid.guessId);
    if (at < 0) return false;
    MatchGuessBet& bet = _bets[size_t(at)];
    // For example, paid 190 against a stake of 100 gives a net of 90. A loss is negative.
    net = int64_t(paid.paid) - int64_t(bet.stake);
    silver = raised(silver, paid.paid);
    bet.claimed = 1;
    return true;
}

void MatchModel::openGuessing(uint32_t silver)
{
    _silverSnapshot = int32_t(silver);
    _silverLeft = int32_t(silver);
    _stake = 0;
    _side = kNoSide;
}

bool MatchModel::addChip(int32_t value)
{
    // For example, 100 left and a chip of 30 gives a stake of 30 with 70 left. A chip of 120 is
    // refused and nothing changes.
    if (value <= 0 || _silverLeft < value) return false;
    _stake += value;
    _silverLeft -= value;
    return true;
}

void MatchModel::clearStake()
{
    // Undoes all chips since the window opened or the last clear.
    _silverLeft += _stake;
    _stake = 0;
}

void MatchModel::dropStake()
{
    _stake = 0;
    // The silver left returns to the snapshot rather than adding the stake back.
    _silverLeft = _silverSnapshot;
}

std::u16string MatchModel::rewardText(uint8_t place)
{
    switch (place) {
    case 2: return u"成功领取到八强奖励！";
    case 3: return u"成功领取到四强奖励！";
    case 4: return u"成功领取到亚军奖励！";
    case 5: return u"成功领取到冠军奖励！";
    // Any other place gives an empty text.
    default: return u"";
    }
}

std::u16string MatchModel::failureText(const uint8_t* data, uint16_t size, const std::u16string& fallback)
{
    if (!data || size < 4) return fallback;
    // The body after the 4-byte code is read as 16-bit units. For example, 11 bytes give (11 − 4)
    // / 2 = 3 units, and the odd byte is ignored.
    const std::u16string text = boundedText(data + 4, (size - 4u) / 2);
    return text.empty() ? fallback : text;
}

std::u16string MatchModel::winningsText(int64_t net)
{
    std::u16string text = u"领取成功！净收益";
    // A negative net keeps its minus sign from to_string.
    for (char c : std::to_string(net)) text.push_back(char16_t(c));
    return text + u"银两";
}

uint32_t MatchModel::lowered(uint32_t balance, int64_t amount)
{
    // The sum is taken in 64 bits, then clamped to the unsigned range. For example, 5 − 10 = −5
    // gives 0.
    const int64_t result = int64_t(balance) - amount;
    if (result < 0) return 0;
    return result > int64_t(UINT32_MAX) ? UINT32_MAX : uint32_t(result);
}

uint32_t MatchModel::raised(uint32_t balance, int64_t amount)
{
    // Raising is lowering by the negated amount, so it shares the same clamp at UINT32_MAX.
    return lowered(balance, -amount);
}
