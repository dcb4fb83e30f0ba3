/*
 * Tests the text conversion helpers and the user-folder helpers. The fixture points APPDATA at a
 * scratch folder, so getUserDataPath, and every copy made below it, land in that folder.
 */
#include "common/PathHelpers.h"
#include "common/TextHelpers.h"

#include "engine/platform/FileUtils.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(TextHelpers, Conversions)
{
    EXPECT_EQ(toUtf8String(static_cast<const char16_t*>(nullptr)), "");
    EXPECT_EQ(toUtf8String(u""), "");
    // Each of these three characters takes 3 bytes in UTF-8, so the result is 9 bytes.
    EXPECT_EQ(toUtf8String(u"青枰弈").size(), 9u);
    EXPECT_EQ(toUtf8String(u"青枰弈苑 "), "青枰弈苑 ");
    EXPECT_EQ(toWideString("五子棋 ok"), u"五子棋 ok");
    EXPECT_EQ(toWideString(""), u"");
}

TEST(TextHelpers, Numbers)
{
    EXPECT_EQ(intToString(INT_MIN), "-2147483648");
    // Ten digits plus the minus sign.
    EXPECT_EQ(intToString(INT_MIN).size(), 11u);
    EXPECT_EQ(intToString(0), "0");
    // A value beyond the 32-bit range exercises the 64-bit path.
    EXPECT_EQ(int64ToWideString(10000000000LL), u"10000000000");
    EXPECT_EQ(int64ToWideString(-5), u"-5");
}

class UserFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.ok());
        root = folder.path();
        // The last argument 1 overwrites any APPDATA already set. TearDown removes it again so
        // later tests do not inherit it.
        setenv("APPDATA", root.c_str(), 1);
    }
    void TearDown() override { unsetenv("APPDATA"); }
    qptest::ScratchFolder folder{"qp-appdata"};
    std::string root;
};

TEST_F(UserFolder, UserDataPathIsStableAndCreated)
{
    std::string first = getUserDataPath();
    // The path is APPDATA plus "/qingping/", with the trailing slash, and calling it again returns
    // the same string.
    EXPECT_EQ(first, root + "/qingping/");
    struct stat st {};
    // A successful stat shows that the call created the folder as well as naming it.
    EXPECT_EQ(stat(first.c_str(), &st), 0);
    EXPECT_EQ(getUserDataPath(), first);
}

TEST_F(UserFolder, CopyResourceOnlyWhenFound)
{
    std::string resources = root + "/res/";
    mkdir(resources.c_str(), 0700);
    // The const char* insertion stops at the embedded zero, so the file holds only "a\r\nb". This
    // is the content expected below.
    std::ofstream(resources + "serverconfig.conf", std::ios::binary) << "a\r\nb\0c";
    auto* files = cocos2d::FileUtils::getInstance();
    files->addSearchPath(resources, true);
    // The config subfolder is created here so that a copy has a destination. The case at the end
    // checks a destination that was never made.
    createDirectoryIfMissing(getUserDataPath() + "config");

    copyResourceToUserFolder("nothing_here.conf", "config/");
    // A nonzero access result means the file is absent: nothing is copied when the resource is not
    // found.
    EXPECT_NE(access((getUserDataPath() + "config/nothing_here.conf").c_str(), F_OK), 0);

    copyResourceToUserFolder("serverconfig.conf", "config/");
    std::ifstream copied(getUserDataPath() + "config/serverconfig.conf", std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(copied)), {});
    EXPECT_EQ(content, "a\r\nb"); // bytes kept as they are

    // A missing subfolder: nothing is written and nothing breaks.
    copyResourceToUserFolder("serverconfig.conf", "no_such_folder/");
    EXPECT_NE(access((getUserDataPath() + "no_such_folder/serverconfig.conf").c_str(), F_OK), 0);
}

} // namespace
