#pragma once
// The tournament panel's data without its widgets: the chosen tournament,
// its players, the bracket with the per-slot tables filled from the players,
// the five guesses with the player's own bets, the stake being built and the
// chosen group. The panel feeds it the replies; every reader checks the size
// first and changes nothing when it does not fit.

#include "features/competitions/MatchRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class MatchModel {
public:
    static constexpr int kSlotCount = 32;
    static constexpr int kGuessCount = 5;
    static constexpr int kFinalGroup = 4;
    static constexpr uint8_t kNoSide = 3;
    static constexpr uint8_t kFlagNoRecords = 0x40;

    enum Type : uint8_t {
        kNone = 0,
        kChampionship = 1,
        kBlitz = 2,
        kChallenge = 3,
        kExchange = 4,
        kPuzzle = 5,
        kCustom = 8,
    };

    // Silver snapshot and silver left start at the player's silver.
    explicit MatchModel(uint32_t silver = 0);

    // Forgets the chosen tournament and the bracket; players, guesses and bets stay.
    void reset();

    // 9/312: false unless exactly 326 bytes. Types 1 and 2 choose the default
    // group: the final from state 9 on, else the first group.
    bool takeDetail(const uint8_t* data, uint16_t size);
    // The list row a detail updates.
    static tagMatchListItem listItemOf(const MatchDetailRecord& detail);
    // 9/313 after the id was found in a list: false unless 4 + n x 62 bytes.
    bool takePlayers(const uint8_t* data, uint16_t size, uint32_t ownId);
    void clearPlayers() { _players.clear(); }
    // 9/317 body, already checked for its 228 bytes.
    void takeBracket(const MatchBracketRecord& bracket);
    // The first slot of the receiver gains the flowers; its index, or -1.
    int addFlowers(uint32_t receiverId, uint16_t count);

    // 15/101 (795 bytes) and 15/102 (50 bytes).
    bool takeGuesses(const uint8_t* data, uint16_t size);
    bool takeBets(const uint8_t* data, uint16_t size);
    int findGuess(uint32_t guessId) const;
    // 15/110: the stake being built goes; a known guess gains the stake on its
    // side and the own bet takes it. The silver falls either way; the snapshot
    // and the silver left follow it.
    void acceptStake(const MatchStakeAccepted& accepted, uint32_t& silver);
    // 15/111: false for an unknown guess; else the net gain (paid minus stake),
    // the silver rises by the amount paid and the bet is marked claimed.
    bool collectWinnings(const MatchWinningsPaid& paid, uint32_t& silver, int64_t& net);

    // Texts of the replies.
    static std::u16string rewardText(uint8_t place);
    // The text after the 32-bit code, up to the first 0 unit or the body's
    // end; the fallback when it is empty or the body is shorter than 4 bytes.
    static std::u16string failureText(const uint8_t* data, uint16_t size, const std::u16string& fallback);
    static std::u16string winningsText(int64_t net);
    // Balances never wrap.
    static uint32_t lowered(uint32_t balance, int64_t amount);
    static uint32_t raised(uint32_t balance, int64_t amount);

    const MatchDetailRecord& current() const { return _current; }
    uint32_t currentMatchId() const { return _current.matchId; }
    const std::vector<tagMatchPlayerListItem>& players() const { return _players; }
    bool participant() const { return _participant; }
    const MatchBracketSlot& slot(int i) const { return _slots[size_t(i)]; }
    uint16_t slotFlowers(int i) const { return _slotFlowers[size_t(i)]; }
    // The slot player's nickname: at most 10 units and always terminated.
    const char16_t* slotName(int i) const { return _slotNames[size_t(i)].data(); }
    uint16_t slotFace(int i) const { return _slotFaces[size_t(i)]; }
    uint32_t slotFaceVersion(int i) const { return _slotFaceVersions[size_t(i)]; }
    uint8_t slotMemberLevel(int i) const { return _slotMemberLevels[size_t(i)]; }
    const MatchGuessRecord& guess(int i) const { return _guesses[size_t(i)]; }
    const MatchGuessBet& bet(int i) const { return _bets[size_t(i)]; }

    uint8_t type() const { return _type; }
    void setType(uint8_t type) { _type = type; }
    int group() const { return _group; }
    void setGroup(int group) { _group = group; }

    int32_t silverSnapshot() const { return _silverSnapshot; }
    int32_t silverLeft() const { return _silverLeft; }
    int32_t stake() const { return _stake; }
    uint8_t side() const { return _side; }
    float odds(int side) const { return _odds[size_t(side & 1)]; }
    // The guessing window opens with the player's silver, no stake and no side.
    void openGuessing(uint32_t silver);
    // A chip moves its value from the silver left to the stake; false when
    // the silver left cannot pay it.
    bool addChip(int32_t value);
    // Clear: the stake goes back to the silver left.
    void clearStake();
    // The silver changed under the window: no stake, the silver left back at the snapshot.
    void dropStake();
    void setSide(uint8_t side) { _side = side; }
    void setOdds(int side, float odds) { _odds[size_t(side & 1)] = odds; }

private:
    void clearBracket();

    MatchDetailRecord _current{};
    uint8_t _type = kNone;
    bool _participant = false;
    std::vector<tagMatchPlayerListItem> _players;
    std::array<MatchBracketSlot, kSlotCount> _slots{};
    std::array<uint16_t, kSlotCount> _slotFlowers{};
    std::array<std::array<char16_t, 11>, kSlotCount> _slotNames{};
    std::array<uint16_t, kSlotCount> _slotFaces{};
    std::array<uint32_t, kSlotCount> _slotFaceVersions{};
    std::array<uint8_t, kSlotCount> _slotMemberLevels{};
    std::array<MatchGuessRecord, kGuessCount> _guesses{};
    std::array<MatchGuessBet, kGuessCount> _bets{};
    int32_t _silverSnapshot = 0;
    int32_t _silverLeft = 0;
    int32_t _stake = 0;
    uint8_t _side = kNoSide;
    std::array<float, 2> _odds{{2.0f, 2.0f}};
    int _group = 0;
};
