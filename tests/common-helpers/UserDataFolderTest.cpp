// Where the user data folder is for each environment, and that without the
// usual variables it is a folder of the user's own or none at all.

#include "common/UserDataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test gets a fresh folder from mkdtemp, which fills in the pattern in place, so it must be a
// writable array. TearDown removes the folder with an error_code so that a failed removal does not
// throw.
class UserDataFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qp_userfolder_XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        root = made;
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    // The arguments fill appData, xdgDataHome, home and accountHome in that order. The uid
    // defaults to the effective uid, so ownership checks agree with the folders the test itself
    // creates.
    UserDataEnvironment env(std::string appData, std::string xdg, std::string home, std::string account,
                            uid_t uid = geteuid())
    {
        UserDataEnvironment e;
        e.appData = std::move(appData);
        e.xdgDataHome = std::move(xdg);
        e.home = std::move(home);
        e.accountHome = std::move(account);
        e.uid = uid;
        return e;
    }
    std::string root;
};

TEST_F(UserDataFolderTest, TheVariablesNameTheFolderInOrder)
{
    struct Case {
        const char* what;
        UserDataEnvironment e;
        std::string want;
    };
    // APPDATA beats XDG_DATA_HOME, which beats HOME. The trailing slash in "/x/" yields no doubled
    // slash. Relative values are skipped, falling through to HOME plus ".local/share".
    const Case cases[] = {
        {"APPDATA first", env("/a", "/x", "/h", "/p"), "/a/qingping/"},
        {"then XDG_DATA_HOME", env("", "/x/", "/h", "/p"), "/x/qingping/"},
        {"then HOME", env("", "", "/h", "/p"), "/h/.local/share/qingping/"},
        {"relative values do not count", env("rel", "also/rel", "/h", ""), "/h/.local/share/qingping/"},
    };
    for (const Case& c : cases) {
        // locateUserDataFolder reports no problem for these paths even though none of them exists.
        const UserDataFolder folder = locateUserDataFolder(c.e);
        EXPECT_EQ(folder.path, c.want) << c.what;
        EXPECT_EQ(folder.problem, "") << c.what;
    }
}

TEST_F(UserDataFolderTest, WithoutVariablesTheAccountsOwnHomeOrNothing)
{
    // The account's home: made private below it.
    const UserDataFolder own = prepareUserDataFolder(env("", "", "", root));
    ASSERT_EQ(own.path, root + "/.local/share/qingping/");
    struct stat st {};
    ASSERT_EQ(stat(own.path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_TRUE(canWriteFolder(own.path));

    // The parent folders exist, but the final name is taken by a regular file.
    const std::string blocked = root + "/blocked";
    mkdir(blocked.c_str(), 0700);
    mkdir((blocked + "/.local").c_str(), 0700);
    mkdir((blocked + "/.local/share").c_str(), 0700);
    std::ofstream(blocked + "/.local/share/qingping") << "not a folder";

    struct Case {
        const char* what;
        UserDataEnvironment e;
        const char* says;
    };
    // Every failure leaves the path empty, and its problem text names the reason and advises to
    // set HOME.
    const Case cases[] = {
        {"no home in the account database", env("", "", "", ""), "has no home folder"},
        {"a relative home", env("", "", "", "home/me"), "has no home folder"},
        {"a home that is not there", env("", "", "", root + "/gone"), "does not exist"},
        {"a home of another user", env("", "", "", root, geteuid() + 1), "belongs to another user"},
        {"our name taken by a file", env("", "", "", blocked), "is not a folder of this user's own"},
    };
    for (const Case& c : cases) {
        const UserDataFolder folder = prepareUserDataFolder(c.e);
        EXPECT_EQ(folder.path, "") << c.what;
        EXPECT_NE(folder.problem.find(c.says), std::string::npos) << c.what << ": " << folder.problem;
        EXPECT_NE(folder.problem.find("set HOME"), std::string::npos) << c.what << ": " << folder.problem;
    }
}

TEST_F(UserDataFolderTest, AFolderThatCannotBeMadeIsNamedAndNotWritable)
{
    // A file where a parent folder should be: nobody, root included, can write below it.
    const std::string file = root + "/file";
    std::ofstream(file) << "x";
    // Prepare still names the APPDATA path even though it cannot be created. canWriteFolder then
    // reports why through its second argument.
    const UserDataFolder folder = prepareUserDataFolder(env(file, "", "", ""));
    EXPECT_EQ(folder.path, file + "/qingping/");
    std::string why;
    EXPECT_FALSE(canWriteFolder(folder.path, &why));
    EXPECT_EQ(why, "Not a directory");
}

TEST_F(UserDataFolderTest, AnExistingFolderOpenToOthersBecomesTheUsersAlone)
{
    struct Case {
        const char* what;
        UserDataEnvironment e;
        std::string folder;
    };
    // Both folders already exist, opened to 0755, and prepare must narrow them to 0700 and return
    // the path with a trailing slash.
    const Case cases[] = {
        {"named by XDG_DATA_HOME", env("", root + "/xdg", "", ""), root + "/xdg/qingping"},
        {"below the account's home", env("", "", "", root), root + "/.local/share/qingping"},
    };
    for (const Case& c : cases) {
        std::filesystem::create_directories(c.folder);
        // Set with chmod after creation, so the starting mode does not depend on the umask.
        ASSERT_EQ(chmod(c.folder.c_str(), 0755), 0);
        EXPECT_EQ(prepareUserDataFolder(c.e).path, c.folder + "/") << c.what;
        struct stat st {};
        ASSERT_EQ(stat(c.folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << c.what;
    }
}

} // namespace
