/*
 * Keeps one process-wide list of live MissingFrameCheck objects. The first check added installs a
 * single watcher on SpriteFrameCache that passes each missing frame name to every listed check,
 * and removing the last one clears it. Each check keeps distinct names in the order first heard.
 * take hands them over and clears them, while expectNone and the destructor turn any that are left
 * into one test failure.
 */
#include "tests/support/MissingFrames.h"

#include "engine/2d/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qptest {

// Every live check hears every report.
struct MissingFrameWatchers {
    static std::vector<MissingFrameCheck*>& checks()
    {
        static std::vector<MissingFrameCheck*> all;
        return all;
    }
    static void add(MissingFrameCheck* check)
    {
        // The watcher is installed only when the list goes from empty to one, so nested checks
        // share it.
        if (checks().empty())
            cocos2d::SpriteFrameCache::setMissingFrameWatcher([](const std::string& name) {
                for (MissingFrameCheck* one : checks()) one->heard(name);
            });
        checks().push_back(check);
    }
    static void remove(MissingFrameCheck* check)
    {
        checks().erase(std::remove(checks().begin(), checks().end(), check), checks().end());
        if (checks().empty()) cocos2d::SpriteFrameCache::setMissingFrameWatcher(nullptr);
    }
};

MissingFrameCheck::MissingFrameCheck(bool onlyWithSheets) : _onlyWithSheets(onlyWithSheets)
{
    MissingFrameWatchers::add(this);
}

MissingFrameCheck::~MissingFrameCheck()
{
    // The check leaves the list before its last report, so the watcher never reaches a destroyed
    // check.
    MissingFrameWatchers::remove(this);
    expectNone();
}

void MissingFrameCheck::heard(const std::string& name)
{
    // Sheets are counted when each name is heard, so a name asked for before any sheet loads stays
    // out.
    if (_onlyWithSheets && cocos2d::SpriteFrameCache::getInstance()->getLoadedSheetCount() == 0) return;
    // A repeated name is stored once, at its first report.
    if (std::find(_names.begin(), _names.end(), name) == _names.end()) _names.push_back(name);
}

std::vector<std::string> MissingFrameCheck::take()
{
    std::vector<std::string> names;
    // The swap leaves _names empty for the next reports.
    names.swap(_names);
    return names;
}

void MissingFrameCheck::expectNone()
{
    const std::vector<std::string> names = take();
    if (names.empty()) return;
    std::string list;
    for (const std::string& name : names) list += " " + name;
    ADD_FAILURE() << "sprite frames not found:" << list;
}

} // namespace qptest
