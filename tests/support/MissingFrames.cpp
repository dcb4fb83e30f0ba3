#include "tests/support/MissingFrames.h"

#include "engine/2d/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qptest {

MissingFrameCheck::MissingFrameCheck()
{
    cocos2d::SpriteFrameCache::setMissingFrameWatcher([this](const std::string& name) {
        if (std::find(_names.begin(), _names.end(), name) == _names.end()) _names.push_back(name);
    });
}

MissingFrameCheck::~MissingFrameCheck()
{
    cocos2d::SpriteFrameCache::setMissingFrameWatcher(nullptr);
    expectNone();
}

std::vector<std::string> MissingFrameCheck::take()
{
    std::vector<std::string> names;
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
