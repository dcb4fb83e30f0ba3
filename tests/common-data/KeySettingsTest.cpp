/*
 * Tests how KeySettings parses key=value text. Named keys are kept with the spaces around them
 * trimmed. Lines starting with ';' or '#', unknown names and lines without '=' are ignored, and
 * each load replaces all earlier values. The second test reads the keys file from the source tree
 * named by QP_SOURCE_DIR.
 */
#include "common/KeySettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

TEST(KeySettings, ParsesNamedKeysAndIgnoresTheRest)
{
    KeySettings keys;
    keys.loadFromText("; comment\r\n# another\r\n  DataFileKey = abc \r\nImageKey=def\nnoise\n"
                      "ProgressKey=ghi\nAtlasKey=1, 0x2,ffffffff,00000004\nOther=1\n");
    EXPECT_EQ(keys.getDataFileKey(), "abc");
    EXPECT_EQ(keys.getImageKey(), "def");
    EXPECT_EQ(keys.getProgressKey(), "ghi");
    uint32_t parts[4] = {};
    ASSERT_TRUE(keys.getAtlasKey(parts));
    EXPECT_EQ(parts[0], 1u);
    EXPECT_EQ(parts[1], 2u);
    EXPECT_EQ(parts[2], 0xFFFFFFFFu);
    EXPECT_EQ(parts[3], 4u);

    keys.loadFromText("ImageKey=x\n");
    EXPECT_EQ(keys.getDataFileKey(), "") << "a reload forgets keys it does not name";
    EXPECT_FALSE(keys.getAtlasKey(parts));
    // AtlasKey needs exactly four hex parts that each fit 32 bits, so three or five parts, a
    // non-hex part and a nine-digit part are all refused.
    for (const char* bad : {"AtlasKey=1,2,3", "AtlasKey=1,2,3,4,5", "AtlasKey=1,2,zz,4", "AtlasKey=123456789,1,2,3"}) {
        keys.loadFromText(bad);
        EXPECT_FALSE(keys.getAtlasKey(parts)) << bad;
    }
}

TEST(KeySettings, ShippedFileHoldsTheDataKeys)
{
    const char* source = std::getenv("QP_SOURCE_DIR");
    // An unset variable fails the test instead of skipping it.
    ASSERT_NE(source, nullptr);
    std::ifstream file(std::string(source) + "/resources/config/keys.ini");
    std::stringstream text;
    text << file.rdbuf();
    KeySettings keys;
    keys.loadFromText(text.str());
    EXPECT_EQ(keys.getDataFileKey(), "1f7c4e0b9a3d6e2c8b05f4a1d7e93c60");
    EXPECT_EQ(keys.getImageKey(), "9b2e6f10c4a87d35e09f2b6c1a4d8e73");
    EXPECT_EQ(keys.getProgressKey(), "e4a07c3b91f25d68b3c0e7a19f46d2b8");
    uint32_t parts[4];
    EXPECT_TRUE(keys.getAtlasKey(parts));
}
