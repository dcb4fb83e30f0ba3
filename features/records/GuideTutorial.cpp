#include "features/records/GuideTutorial.h"

#include "engine/platform/UserDefault.h"

std::string GuideTutorial::levelFile(int index)
{
    return "level_0_" + std::to_string(index) + ".cm";
}

int GuideTutorial::countLevels(const std::function<bool(const std::string&)>& exists)
{
    int count = 0;
    while (exists(levelFile(count))) ++count;
    return count;
}

std::optional<CmRecordFile> GuideTutorial::loadLevel(int index)
{
    // The tutorials are plain files a player can edit: the container checks
    // every record against the board before any of it is used.
    return CmRecordFile::load(levelFile(index), false);
}

bool GuideTutorial::refreshPending()
{
    _pending = !cocos2d::UserDefault::getInstance()->getBoolForKey(kGuideDoneKey, false);
    return _pending;
}

GuideTutorial::Answer GuideTutorial::answerFor(Action action)
{
    // The basic tab is the tutorial itself: it never asks.
    if (action == Action::BasicTab) return Answer::Proceed;
    return refreshPending() ? Answer::AskSkip : Answer::Proceed;
}

void GuideTutorial::markDone()
{
    cocos2d::UserDefault::getInstance()->setBoolForKey(kGuideDoneKey, true);
    _pending = false;
}

std::string GuideTutorial::pageLabel() const
{
    if (_levelCount < 1) return {};
    return std::to_string(_index + 1) + " / " + std::to_string(_levelCount);
}

bool GuideTutorial::previous()
{
    if (_index <= 0) return false;
    --_index;
    return true;
}

bool GuideTutorial::next()
{
    if (_index + 1 >= _levelCount) return false;
    ++_index;
    // Reaching the last position ends the tutorial at once.
    if (atLast()) markDone();
    return true;
}
