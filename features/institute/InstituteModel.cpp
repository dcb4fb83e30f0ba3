/*
 * Keeps the institute's state outside the widgets and applies the plaza replies to it.
 * takeJourneyReply and takeSectReply first check the body size against the sub, then read fixed
 * records, update counters and the player's record, and return true so the panel can redraw. The
 * static helpers edit the global user record, clamping at 0 and at UINT32_MAX. The pending level
 * result lives under _progressMutex: recordLevelPassed stores and saves it, takePendingSend hands
 * it out once and marks it sent, rearmPendingResult allows another send, and a LevelResult reply
 * clears it.
 */
#include "features/institute/InstituteModel.h"

#include "common/BoundedText.h"
#include "common/CGlobalUserInfo.h"
#include "common/KeySettings.h"
#include "common/PathHelpers.h"
#include "common/TextHelpers.h"
#include "common/WireRead.h"
#include "features/institute/InstituteCatalogue.h"
#include "features/institute/InstituteRules.h"
#include "features/institute/JourneyRules.h"
#include "game/rules/MoveText.h"

#include <cstring>
#include <ctime>

namespace {

bool validSectId(uint32_t sectId)
{
    // Ids run from 1 to kInstituteCount, so 0 is refused here.
    return sectId >= 1 && sectId <= uint32_t(institute::kInstituteCount);
}

tagGlobalUserData* ownUserRecord()
{
    // Returns null when no user info exists, which turns the static helpers into no-ops and makes
    // loggedInUserId return 0.
    return CGlobalUserInfo::instance ? &CGlobalUserInfo::instance->user() : nullptr;
}

} // namespace

InstituteModel::InstituteModel() = default;

int64_t InstituteModel::now() const
{
    // A set clock replaces time(), so both countdowns follow it.
    return clock ? clock() : int64_t(std::time(nullptr));
}

uint32_t InstituteModel::loggedInUserId()
{
    const tagGlobalUserData* user = ownUserRecord();
    // 0 means no logged-in user; the pending-result checks treat userId 0 as no result.
    return user ? user->userId : 0;
}

bool InstituteModel::applyReward(uint32_t silver, uint32_t experience)
{
    tagGlobalUserData* user = ownUserRecord();
    if (!user) return false;
    // The level check uses the experience from before the addition.
    const bool levelUp = institute::experienceLevelsUp(user->experience, experience);
    // Both sums are taken in 64 bits and clamped. For example, experience 4,294,967,000 plus 500
    // stays at 4,294,967,295 instead of wrapping.
    const uint64_t newExperience = uint64_t(user->experience) + experience;
    const uint64_t newSilver = uint64_t(user->silver) + silver;
    user->experience = newExperience > UINT32_MAX ? UINT32_MAX : uint32_t(newExperience);
    user->silver = newSilver > UINT32_MAX ? UINT32_MAX : uint32_t(newSilver);
    return levelUp;
}

void InstituteModel::spendGold(uint32_t amount)
{
    // Floors at 0: gold 50 spending 80 leaves 0.
    if (tagGlobalUserData* user = ownUserRecord()) user->gold = user->gold > amount ? user->gold - amount : 0;
}

void InstituteModel::spendSilver(uint32_t amount)
{
    if (tagGlobalUserData* user = ownUserRecord()) user->silver = user->silver > amount ? user->silver - amount : 0;
}

bool InstituteModel::takeJourneyReply(uint16_t sub, const uint8_t* data, uint16_t size)
{
    // A sub or size that does not fit returns false before anything is read.
    if (!institute::journeyReplyFits(sub, size)) return false;
    switch (sub) {
    case JourneySub::Info: _journeyInfo = readAt<tagJourneyInfo>(data); break;
    case JourneySub::Progress: {
        const auto progress = readAt<tagJourneyProgress>(data);
        _lastUnlockedChapter = progress.lastUnlockedChapter;
        _levelsPassed = progress.levelsPassed;
        _attemptsUsed = progress.attemptsUsed;
        // The shown chapter jumps to the last unlocked one.
        _currentChapter = _lastUnlockedChapter;
        break;
    }
    case JourneySub::OpenLevel: {
        // The level index picks one of the chapter's 25 levels: a larger one
        // is refused like a body of the wrong size, before anything is paid.
        const auto opened = readAt<tagLevelOpened>(data);
        if (opened.levelIndex >= institute::kLevelCount) return false;
        _lastLevelOpened = opened;
        // Silver is deducted locally only for an accepted opening (result 0).
        if (_lastLevelOpened.result == 0) spendSilver(_lastLevelOpened.silverCost);
        break;
    }
    case JourneySub::LevelResult: {
        // Whatever the result, the server has the pending one now.
        {
            std::lock_guard<std::mutex> lock(_progressMutex);
            // The pending result is cleared and saved before the record is read, so the file no
            // longer holds a result to resend.
            _pendingResult = tagPuzzleProgress{};
        }
        saveProgress();
        _lastLevelResult = readAt<tagLevelResult>(data);
        const tagLevelResult& result = _lastLevelResult;
        // Result 1 counts, and result 2 counts only when it names a newly unlocked chapter. A
        // counted result takes an attempt and the passed count, and result 2 also moves the last
        // unlocked chapter. Result 2 with chapter 0 leaves every counter as it was.
        if (result.result == 1 || (result.result == 2 && result.newUnlockedChapter != 0)) {
            if (result.result == 2) _lastUnlockedChapter = result.newUnlockedChapter;
            ++_attemptsUsed;
            _levelsPassed = result.levelsPassed;
        }
        break;
    }
    case JourneySub::AddAttempts: {
        const auto added = readAt<tagAttemptsAdded>(data);
        // The server sends the attempts left and the used count is derived from it; the gold cost
        // is deducted locally.
        _attemptsUsed = institute::attemptsUsedFromLeft(added.attemptsLeft);
        _lastAttemptsCost = added.goldCost;
        spendGold(added.goldCost);
        break;
    }
    }
    return true;
}

bool InstituteModel::takeSectReply(uint16_t sub, const uint8_t* data, uint16_t size)
{
    if (!institute::sectReplyFits(sub, size)) return false;
    switch (sub) {
    case SectSub::Status: {
        const auto status = readAt<tagSectStatus>(data);
        // The own sect later picks one of the twelve institutes.
        if (status.ownSectId > uint32_t(institute::kInstituteCount)) return false;
        _sectStatusWord = status.statusWord;
        _ownSectId = status.ownSectId;
        _office = status.office;
        _isCandidate = status.isCandidate;
        _hasVoted = status.hasVoted;
        break;
    }
    case SectSub::Info: {
        // The sect id is the body's first four bytes and is checked before the record is copied.
        if (!validSectId(readAt<uint32_t>(data))) return false;
        _sectInfo = readAt<tagSectInfo>(data);
        // The arrival time is the base that electionSecondsLeft counts down from.
        _electionBase = now();
        break;
    }
    case SectSub::Join: {
        if (!validSectId(readAt<uint32_t>(data))) return false;
        // The old status is zeroed first, so office, candidacy and vote flags do not carry over
        // into the new sect. The body gives the sect id, then the status word.
        zeroSectStatus();
        _ownSectId = readAt<uint32_t>(data);
        _sectStatusWord = readAt<uint32_t>(data + 4);
        break;
    }
    case SectSub::Quit: zeroSectStatus(); break;
    case SectSub::Election:
        // Vote buttons are enabled only when the player has not voted and the sect is in stage 2.
        _voteButtonsEnabled = _hasVoted != 1 && _sectInfo.stage == 2;
        _candidates.clear();
        // One record is read per sizeof step across the whole body; the list is replaced, not
        // appended to.
        for (size_t at = 0; at < size; at += sizeof(tagInstituteCandidateItem))
            _candidates.push_back(readAt<tagInstituteCandidateItem>(data + at));
        break;
    case SectSub::Candidacy:
        _isCandidate = 1;
        spendGold(kCandidacyGold);
        break;
    case SectSub::Vote: _hasVoted = 1; break;
    case SectSub::GameCountdown: {
        uint16_t seconds;
        // The seconds sit unaligned at byte 1, hence the memcpy. The base records when they
        // arrived.
        std::memcpy(&seconds, data + 1, sizeof seconds);
        _gameCountdown = seconds;
        _countdownBase = now();
        break;
    }
    case SectSub::GameList:
        _games.clear();
        for (size_t at = 0; at < size; at += sizeof(tagInstituteGameItem))
            _games.push_back(readAt<tagInstituteGameItem>(data + at));
        break;
    case SectSub::GameMoves: {
        // Checked whole before the board sees it: a text that does not replay
        // leaves the shown game as it is.
        const std::u16string text = boundedText(data, size / sizeof(char16_t));
        CGameLogic::MoveList moves;
        // The text is parsed into a temporary list. _moveTextTaken keeps the outcome even when the
        // text is refused and the old text and moves stay.
        _moveTextTaken = MoveText::parse(text, moves);
        if (!_moveTextTaken) return false;
        _moveText = text;
        _moves = moves;
        break;
    }
    case SectSub::ProposalStatus: _proposalStatus = readAt<tagProposalStatus>(data); break;
    // No status follows a claim: the reward counts as claimed until the next one says otherwise.
    case SectSub::ClaimReward: _proposalStatus.claimed = 1; break;
    // Subs that fit but keep no state here, such as MyProposal, Variations, Proposal and Failure,
    // still return true so the panel handles them.
    default: break;
    }
    return true;
}

tagInstituteCandidateItem InstituteModel::ownCandidateRow(uint16_t rank) const
{
    tagInstituteCandidateItem row;
    // Zeroed so that fields the user record does not fill, and the tails of the copied strings,
    // are 0.
    std::memset(&row, 0, sizeof row);
    row.sectId = _sectInfo.sectId;
    row.rank = rank;
    row.ownRowMark = 4;
    // Without a user record the row holds only the sect, rank and mark.
    if (const tagGlobalUserData* user = ownUserRecord()) {
        row.userId = user->userId;
        row.faceId = user->faceId;
        row.customFaceVersion = user->customFaceVersion;
        row.memberLevel = user->memberLevel;
        std::memcpy(row.nickname, user->nickname, sizeof row.nickname);
        std::memcpy(row.societyName, user->societyName, sizeof row.societyName);
        row.dan = user->dan;
    }
    return row;
}

uint16_t InstituteModel::gameSecondsLeft() const
{
    // The result is countdown plus arrival time minus now, clamped to 0..65535. For example, 30 s
    // received at 1000 gives 18 at 1012 and 0 from 1030 on.
    const int64_t left = int64_t(_gameCountdown) + _countdownBase - now();
    return left > 0 ? uint16_t(left > 0xFFFF ? 0xFFFF : left) : 0;
}

void InstituteModel::zeroSectStatus()
{
    // Clears only the five status fields; the sect details, candidates and games stay.
    _sectStatusWord = 0;
    _ownSectId = 0;
    _office = 0;
    _isCandidate = 0;
    _hasVoted = 0;
}

void InstituteModel::resetSectState()
{
    // Candidates, games and move text are left as they are.
    zeroSectStatus();
    _proposalStatus = tagProposalStatus{};
    _gameCountdown = 0;
    _countdownBase = 0;
    _sectInfo = tagSectInfo{};
}

std::shared_ptr<PuzzleProgressFile> InstituteModel::progressFile() const
{
    if (_progressFile) return _progressFile;
    // Without a set file a new one is built on each call, so the data path and key are read at
    // each use.
    return std::make_shared<PuzzleProgressFile>(getUserDataPath(), KeySettings::getInstance()->getProgressKey());
}

void InstituteModel::recordLevelPassed(int chapter, int index)
{
    {
        std::lock_guard<std::mutex> lock(_progressMutex);
        _pendingResult = tagPuzzleProgress{};
        _pendingResult.userId = loggedInUserId();
        _pendingResult.chapter = uint32_t(chapter);
        _pendingResult.index = uint32_t(index);
        _pendingResult.sent = 0;
    }
    saveProgress();
}

bool InstituteModel::hasPendingResult() const
{
    // Only a result that belongs to the logged-in user counts. With no user, own is 0 and the
    // first test fails.
    const uint32_t own = loggedInUserId();
    return _pendingResult.userId != 0 && _pendingResult.userId == own;
}

bool InstituteModel::saveProgress()
{
    tagPuzzleProgress record;
    {
        std::lock_guard<std::mutex> lock(_progressMutex);
        // The record is copied under the lock so the file write runs without holding it.
        record = _pendingResult;
    }
    return progressFile()->save(loggedInUserId(), record);
}

bool InstituteModel::loadProgress()
{
    tagPuzzleProgress record{};
    // On failure the current pending result is kept.
    if (!progressFile()->load(loggedInUserId(), record)) return false;
    // A loaded result is marked unsent, so it goes out at the next send.
    record.sent = 0;
    std::lock_guard<std::mutex> lock(_progressMutex);
    _pendingResult = record;
    return true;
}

bool InstituteModel::takePendingSend(uint8_t body[6])
{
    const uint32_t own = loggedInUserId();
    std::lock_guard<std::mutex> lock(_progressMutex);
    // Returns nothing for an empty result, another user's result or one already handed out. The
    // sent mark stops the timer from resending it on every tick.
    if (_pendingResult.userId == 0 || _pendingResult.userId != own || _pendingResult.sent != 0) return false;
    _pendingResult.sent = 1;
    // The body holds the user id in memory order in bytes 0–3, then the chapter in byte 4 and the
    // index in byte 5, each cut to 8 bits.
    std::memcpy(body, &_pendingResult.userId, 4);
    body[4] = uint8_t(_pendingResult.chapter);
    body[5] = uint8_t(_pendingResult.index);
    return true;
}

void InstituteModel::rearmPendingResult()
{
    std::lock_guard<std::mutex> lock(_progressMutex);
    // Only a sent result is rearmed; an empty or unsent one is left alone.
    if (_pendingResult.sent == 1) _pendingResult.sent = 0;
}
