#pragma once
// The institute without its widgets: the journey and sect state the replies
// of plaza mains 10 and 16 carry, the tables, and the pending level result
// with its progress file. Every reply is size-checked first; a reply that
// does not fit changes nothing. The panel applies the replies here, then
// draws what changed.

#include "features/institute/InstituteRecords.h"
#include "features/institute/InstituteTables.h"
#include "features/institute/PuzzleProgressFile.h"
#include "game/rules/CGameLogic.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class InstituteModel {
public:
    static constexpr int kDailyAttempts = 10;
    static constexpr uint32_t kCandidacyGold = 100;

    InstituteModel();

    // False, and nothing changed, for a sub that is not the institute's or a
    // body of the wrong size; sect ids outside 1..12 are refused the same way.
    bool takeJourneyReply(uint16_t sub, const uint8_t* data, uint16_t size);
    bool takeSectReply(uint16_t sub, const uint8_t* data, uint16_t size);

    // The sect status, proposal status, countdown and sect details zeroed.
    void resetSectState();

    // Experience and silver added to the player's record; true when the
    // experience raised his level.
    static bool applyReward(uint32_t silver, uint32_t experience);
    // Lowers the player's gold or silver, never below 0.
    static void spendGold(uint32_t amount);
    static void spendSilver(uint32_t amount);
    static uint32_t loggedInUserId();

    // The pending level result.
    void recordLevelPassed(int chapter, int index);
    bool hasPendingResult() const;
    bool saveProgress();
    bool loadProgress();
    // When a result waits unsent for the logged-in user: marks it sent and
    // gives the 6-byte 10/512 body.
    bool takePendingSend(uint8_t body[6]);
    // A sent result goes out again at the next tick.
    void rearmPendingResult();
    // Where the progress file lives; by default the user data folder and the
    // progress key of the keys setting, looked up at each use.
    void setProgressFile(std::shared_ptr<PuzzleProgressFile> file) { _progressFile = std::move(file); }

    // Wall-clock seconds for the countdowns.
    std::function<int64_t()> clock;

    // Tables.
    bool loadInstituteTable() { return institute::loadInstituteTable(_institutes); }
    bool loadChapterLevels() { return institute::loadChapterLevels(_levels, _currentChapter); }
    const institute::InstituteTable& institutes() const { return _institutes; }
    const institute::LevelTable& levels() const { return _levels; }

    // Journey.
    const tagJourneyInfo& journeyInfo() const { return _journeyInfo; }
    uint8_t lastUnlockedChapter() const { return _lastUnlockedChapter; }
    uint8_t levelsPassed() const { return _levelsPassed; }
    uint8_t attemptsUsed() const { return _attemptsUsed; }
    int currentChapter() const { return _currentChapter; }
    void setCurrentChapter(int chapter) { _currentChapter = chapter; }
    int levelIndex() const { return _levelIndex; }
    void setLevelIndex(int index) { _levelIndex = index; }
    const tagLevelOpened& lastLevelOpened() const { return _lastLevelOpened; }
    const tagLevelResult& lastLevelResult() const { return _lastLevelResult; }
    uint32_t lastAttemptsCost() const { return _lastAttemptsCost; }

    // Sects.
    uint32_t sectStatusWord() const { return _sectStatusWord; }
    uint32_t ownSectId() const { return _ownSectId; }
    uint8_t office() const { return _office; }
    uint8_t isCandidate() const { return _isCandidate; }
    uint8_t hasVoted() const { return _hasVoted; }
    const tagSectInfo& sectInfo() const { return _sectInfo; }
    int64_t electionBase() const { return _electionBase; }
    // The sect's seconds counted down from its 16/101 arrival.
    int64_t electionSecondsLeft() const { return int64_t(_sectInfo.secondsLeft) + _electionBase - now(); }
    // The candidates of the last 16/104 and whether they may be voted for.
    const std::vector<tagInstituteCandidateItem>& candidates() const { return _candidates; }
    bool voteButtonsEnabled() const { return _voteButtonsEnabled; }
    // The player's own row after his candidacy was accepted.
    tagInstituteCandidateItem ownCandidateRow(uint16_t rank) const;

    // Collective games.
    const std::vector<tagInstituteGameItem>& games() const { return _games; }
    const std::u16string& moveText() const { return _moveText; }
    // The number of moves the last 16/111 text holds.
    int moveCount() const { return int(_moveText.size() / 2); }
    const tagProposalStatus& proposalStatus() const { return _proposalStatus; }
    // Seconds left of the open move, counted down from the 16/109 reply.
    uint16_t gameSecondsLeft() const;

private:
    int64_t now() const;
    std::shared_ptr<PuzzleProgressFile> progressFile() const;
    void zeroSectStatus();

    tagJourneyInfo _journeyInfo{};
    uint8_t _lastUnlockedChapter = 1;
    uint8_t _levelsPassed = 0;
    uint8_t _attemptsUsed = 0;
    int _currentChapter = 0;
    int _levelIndex = 0;
    tagLevelOpened _lastLevelOpened{};
    tagLevelResult _lastLevelResult{};
    uint32_t _lastAttemptsCost = 0;

    uint32_t _sectStatusWord = 0;
    uint32_t _ownSectId = 0;
    uint8_t _office = 0;
    uint8_t _isCandidate = 0;
    uint8_t _hasVoted = 0;
    tagSectInfo _sectInfo{};
    int64_t _electionBase = 0;
    std::vector<tagInstituteCandidateItem> _candidates;
    bool _voteButtonsEnabled = false;

    std::vector<tagInstituteGameItem> _games;
    std::u16string _moveText;
    bool _moveTextTaken = false;
    tagProposalStatus _proposalStatus{};
    uint16_t _gameCountdown = 0;
    int64_t _countdownBase = 0;

    institute::InstituteTable _institutes{};
    institute::LevelTable _levels{};

    mutable std::mutex _progressMutex;
    tagPuzzleProgress _pendingResult{};
    std::shared_ptr<PuzzleProgressFile> _progressFile;

    // --- Collective games: the moves of the last accepted 16/111 text ---
public:
    const CGameLogic::MoveList& moves() const { return _moves; }

private:
    CGameLogic::MoveList _moves;
    // --- end of collective games ---
};
