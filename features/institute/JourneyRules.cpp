/*
 * Makes the journey screen's decisions from the server's chapter number, the last unlocked
 * chapter, the levels passed in it and the attempts used today. Out-of-range chapters and indexes
 * are only compared, never used to index. The frame-name helpers map any unexpected value to a
 * fixed picture.
 */
#include "features/institute/JourneyRules.h"

#include "features/institute/InstituteRules.h"

namespace institute {

int shownChapter(int chapter)
{
    // 0 before any progress shows chapter 1; 13 after the last chapter shows chapter 12.
    if (chapter < 1) return 1;
    return chapter > kChapterCount ? kChapterCount : chapter;
}

bool isLevelOpen(int chapter, int index, int lastUnlocked, int levelsPassed)
{
    if (index < 0 || index >= kLevelCount) return false;
    // With lastUnlocked 3 and levelsPassed 5, indexes 0..4 of chapter 3 replay and index 5 does
    // not. Every index of chapters 1 and 2 replays.
    return chapter < lastUnlocked || (chapter == lastUnlocked && index < levelsPassed);
}

bool isChapterFinished(int chapter, int lastUnlocked, int levelsPassed)
{
    return chapter < lastUnlocked || levelsPassed >= kLevelCount;
}

bool isFlagEnabled(bool finished, int index, int levelsPassed)
{
    // index == levelsPassed is the next level to play, so it also takes a click.
    return finished || index <= levelsPassed;
}

int attemptsLeft(int attemptsUsed)
{
    return attemptsUsed >= kDailyAttemptLimit ? 0 : kDailyAttemptLimit - attemptsUsed;
}

bool showsAddAttempts(int attemptsUsed)
{
    return attemptsUsed >= kDailyAttemptLimit;
}

uint8_t attemptsUsedFromLeft(uint8_t left)
{
    // Left 4 gives 6 used; left 10 or more gives 0.
    return left >= kDailyAttemptLimit ? 0 : uint8_t(kDailyAttemptLimit - left);
}

int avatarSlot(bool finished, int levelsPassed, int levelCount)
{
    if (finished || levelsPassed < 0 || levelsPassed >= levelCount) return -1;
    return levelsPassed;
}

PathScroll pathScrollTarget(bool finished, int levelsPassed)
{
    // Passed 8..13 scrolls to 33% in 1.5 s, 14..18 to 66% in 2 s, and 19 or more or a finished
    // chapter to the end. Fewer than 8 does not scroll.
    if (finished || levelsPassed >= 19) return {true, 100, 2.5f};
    if (levelsPassed >= 14) return {true, 66, 2.0f};
    if (levelsPassed >= 8) return {true, 33, 1.5f};
    return {};
}

LevelOpening levelOpening(int chapter, int index, bool retry, int lastUnlocked, int levelsPassed, int attemptsUsed)
{
    if (chapter < 1 || chapter > kChapterCount || index < 0 || index >= kLevelCount) return LevelOpening::Nothing;
    // An open level replays even when the day's attempts are spent; only a level not yet open
    // checks the limit.
    if (isLevelOpen(chapter, index, lastUnlocked, levelsPassed)) return LevelOpening::Replay;
    if (attemptsUsed >= kDailyAttemptLimit) return LevelOpening::DailyLimit;
    return retry ? LevelOpening::AskRetry : LevelOpening::AskNew;
}

NextChapter nextChapter(int chapter, int lastUnlocked)
{
    if (chapter >= kChapterCount) return NextChapter::LastChapter;
    return chapter < lastUnlocked ? NextChapter::Advance : NextChapter::Locked;
}

AddAttempts addAttempts(int attemptsUsed, uint32_t gold)
{
    if (attemptsUsed < kDailyAttemptLimit) return AddAttempts::AttemptsLeft;
    return gold < kAttemptsGold ? AddAttempts::GoldShort : AddAttempts::Ask;
}

std::string starFrame(int difficulty)
{
    const int shown = difficulty >= 1 && difficulty <= 5 ? difficulty : 1;
    return "star" + std::to_string(shown) + ".png";
}

std::string levelFlagFrame(int index)
{
    // Indexes 4, 9, 14, 19 and 24, the last of each group of five.
    return index % 5 == 4 ? "puzzle_flag_2.png" : "puzzle_flag_1.png";
}

std::string avatarFrameFor(uint8_t memberLevel)
{
    if (memberLevel == 0) return "avatar_frame.png";
    return memberLevel == 1 ? "avatar_frame_vip1.png" : "avatar_frame_vip2.png";
}

} // namespace institute
