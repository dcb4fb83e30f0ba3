// The guide's shipped tutorial positions: twelve consecutive plain files,
// each a whole record container whose records stand on the board, with a
// title and an explanation.

#include "ResourceTestSupport.h"

#include "game/records/CmRecordFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TutorialResources, TwelvePositionsPassTheContainerChecks)
{
    int count = 0;
    for (;; ++count) {
        const std::string path = restest::builtRoot() + "/tutorial/level_0_" + std::to_string(count) + ".cm";
        const std::string bytes = restest::readFile(path);
        if (bytes.empty()) break;
        const auto file = CmRecordFile::parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ASSERT_TRUE(file.has_value()) << path;
        EXPECT_FALSE(file->text1.empty()) << path << " has a title";
        EXPECT_FALSE(file->text2.empty()) << path << " has an explanation";
    }
    EXPECT_EQ(count, 12);
}

} // namespace
