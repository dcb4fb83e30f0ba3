// The settings store: write-through durability, restarts and concurrent use.
#include "engine/platform/UserDefault.h"

#include "engine/platform/FileUtils.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <thread>

using cocos2d::Data;
using cocos2d::FileUtils;
using cocos2d::UserDefault;

namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserDefault::destroyInstance();
        FileUtils::getInstance()->setWritablePath(folder.path());
    }
    void TearDown() override { UserDefault::destroyInstance(); }

    // What a new run of the program sees: the store read back from disk.
    UserDefault* restart()
    {
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }

    TempFolder folder;
};

TEST_F(UserDefaultTest, MissingKeysGiveTheDefaults)
{
    auto* store = UserDefault::getInstance();
    EXPECT_FALSE(store->getBoolForKey("GuideDone"));
    EXPECT_TRUE(store->getBoolForKey("GuideDone", true));
    EXPECT_EQ(store->getIntegerForKey("WindowSizeType"), 0);
    EXPECT_EQ(store->getIntegerForKey("WindowSizeType", 2), 2);
    EXPECT_EQ(store->getStringForKey("MachineID"), "");
    EXPECT_FLOAT_EQ(store->getFloatForKey("f", 1.5f), 1.5f);
    EXPECT_TRUE(store->getDataForKey("d").isNull());
}

TEST_F(UserDefaultTest, EveryTypeSurvivesARestartWithoutFlush)
{
    auto* store = UserDefault::getInstance();
    std::string raw("\x00\x01\xff<&>", 6);
    Data data;
    data.copy(reinterpret_cast<const unsigned char*>(raw.data()), 6);

    store->setBoolForKey("ShutDownSoundBG", true);
    store->setBoolForKey("RefuseChat", false);
    store->setIntegerForKey("FavoriteRule", -123456);
    store->setFloatForKey("volume", 0.3f);
    store->setDoubleForKey("ratio", 1.0 / 3.0);
    store->setStringForKey("AccountsRecord0", "棋手 <one> & \"two\"");
    store->setStringForKey("PasswordRecord0", "  edge blanks\r\n\tand controls\x01  ");
    store->setStringForKey("empty", "");
    store->setDataForKey("blob", data);
    store->setStringForKey("odd key\twith tab", "v");
    // No flush: the program may be ended at any point.

    store = restart();
    EXPECT_TRUE(store->getBoolForKey("ShutDownSoundBG"));
    EXPECT_FALSE(store->getBoolForKey("RefuseChat", true));
    EXPECT_EQ(store->getIntegerForKey("FavoriteRule"), -123456);
    EXPECT_EQ(store->getFloatForKey("volume"), 0.3f);
    EXPECT_EQ(store->getDoubleForKey("ratio"), 1.0 / 3.0);
    EXPECT_EQ(store->getStringForKey("AccountsRecord0"), "棋手 <one> & \"two\"");
    EXPECT_EQ(store->getStringForKey("PasswordRecord0"), "  edge blanks\r\n\tand controls\x01  ");
    EXPECT_EQ(store->getStringForKey("empty", "default"), "");
    EXPECT_EQ(store->getDataForKey("blob"), data);
    EXPECT_EQ(store->getStringForKey("odd key\twith tab"), "v");
}

TEST_F(UserDefaultTest, DeleteAndOverwriteAreDurable)
{
    auto* store = UserDefault::getInstance();
    store->setIntegerForKey("WindowSizeType", 3);
    store->setBoolForKey("MessageID_77", true);
    store->setIntegerForKey("WindowSizeType", 4);
    store->deleteValueForKey("MessageID_77");
    store = restart();
    EXPECT_EQ(store->getIntegerForKey("WindowSizeType"), 4);
    EXPECT_FALSE(store->getBoolForKey("MessageID_77"));
    EXPECT_EQ(FileUtils::getInstance()->listFiles(folder.path()), std::vector<std::string>{"UserDefault.xml"});
}

TEST_F(UserDefaultTest, CorruptStoreStartsEmptyAndIsRewritten)
{
    FileUtils::getInstance()->writeStringToFile("<userDefaultRoot><entry key=", UserDefault::getXMLFilePath());
    auto* store = UserDefault::getInstance();
    EXPECT_EQ(store->getIntegerForKey("WindowSizeType", 9), 9);
    store->setIntegerForKey("WindowSizeType", 1);
    EXPECT_EQ(restart()->getIntegerForKey("WindowSizeType"), 1);
}

TEST_F(UserDefaultTest, ConcurrentWritersLoseNothing)
{
    auto* store = UserDefault::getInstance();
    auto writer = [store](int base) {
        for (int i = 0; i < 50; ++i) {
            std::string key = "k" + std::to_string(base + i);
            store->setIntegerForKey(key.c_str(), base + i);
            store->getStringForKey("MachineID");
        }
    };
    std::thread a(writer, 0), b(writer, 1000);
    writer(2000);
    a.join();
    b.join();
    store = restart();
    for (int base : {0, 1000, 2000})
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(store->getIntegerForKey(("k" + std::to_string(base + i)).c_str(), -1), base + i);
}

} // namespace
