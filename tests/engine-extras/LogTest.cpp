// log() writes one whole line to stderr; CCLOG compiles in every build.

#include "engine/base/Log.h"

#include <gtest/gtest.h>

TEST(Log, WritesOneFormattedLine)
{
    testing::internal::CaptureStderr();
    cocos2d::log("download %s failed: %d", "serverconfig.conf", 404);
    CCLOG("debug only %d", 1);
    std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(written.find("download serverconfig.conf failed: 404\n"), 0u);
#if defined(NDEBUG)
    EXPECT_EQ(written.find("debug only"), std::string::npos);
#else
    EXPECT_NE(written.find("debug only 1\n"), std::string::npos);
#endif
}
