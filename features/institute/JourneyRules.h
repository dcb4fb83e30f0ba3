#pragma once
// The journey's rules without widgets: which levels replay, which flags take
// a click, where the avatar stands, how far the path scrolls, and what the
// level, chapter and attempt buttons decide. Chapter numbers come from the
// server (0 before any progress, 13 once all twelve are finished), so every
// rule takes them as they are and never indexes with them.

#include <cstdint>
#include <string>

namespace institute {

constexpr int kChapterCount = 12;
constexpr int kDailyAttemptLimit = 10;
constexpr uint32_t kAttemptsGold = 20;

// The chapter the journey shows for a chapter number: 1..12 as it is,
// below 1 the first, above 12 the last.
int shownChapter(int chapter);

// A level replays without the server in a chapter below the unlocked one,
// or in the unlocked one below the levels passed.
bool isLevelOpen(int chapter, int index, int lastUnlocked, int levelsPassed);
bool isChapterFinished(int chapter, int lastUnlocked, int levelsPassed);
// Flags of a finished chapter all take clicks; otherwise those up to the next level.
bool isFlagEnabled(bool finished, int index, int levelsPassed);

// The attempts count a byte gives; never below 0.
int attemptsLeft(int attemptsUsed);
bool showsAddAttempts(int attemptsUsed);
// attemptsUsed from a 10/513 reply: more than ten left counts as none used.
uint8_t attemptsUsedFromLeft(uint8_t left);

// The level slot the avatar stands above, or -1 for the chapter picture
// (a finished chapter, or no slot for the next level).
int avatarSlot(bool finished, int levelsPassed, int levelCount);

// Where the path scrolls when a chapter is shown.
struct PathScroll {
    bool scrolls = false;
    float percent = 0;
    float seconds = 0;
};
PathScroll pathScrollTarget(bool finished, int levelsPassed);

// A level flag, or the level board's restart and next buttons.
enum class LevelOpening { Nothing, Replay, DailyLimit, AskNew, AskRetry };
LevelOpening levelOpening(int chapter, int index, bool retry, int lastUnlocked, int levelsPassed, int attemptsUsed);

enum class NextChapter { Advance, LastChapter, Locked };
NextChapter nextChapter(int chapter, int lastUnlocked);

enum class AddAttempts { AttemptsLeft, GoldShort, Ask };
AddAttempts addAttempts(int attemptsUsed, uint32_t gold);

// "star1.png".."star5.png"; any other value shows one star.
std::string starFrame(int difficulty);
// Every fifth level carries the large flag.
std::string levelFlagFrame(int index);
// "avatar_frame.png", "avatar_frame_vip1.png", "avatar_frame_vip2.png".
std::string avatarFrameFor(uint8_t memberLevel);

} // namespace institute
