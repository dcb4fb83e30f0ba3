// The settings store: write-through durability, restarts, damaged files and concurrent use.
#include "engine/platform/UserDefault.h"
#include "tests/support/DurableCallLog.h"

#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefaultSalvage.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

using cocos2d::Data;
using cocos2d::FileUtils;
using cocos2d::UserDefault;

namespace {

// Returns the file's bytes unchanged. A missing or unreadable file gives an empty string, so the
// copy checks below fail when an expected copy was never made.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test gets its own empty writable folder. The store file therefore starts absent, and the
// listing check can expect exactly one file.
class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Dropping any earlier instance before switching the writable path means no store bound to
        // a previous test's folder survives into this one.
        UserDefault::destroyInstance();
        FileUtils::getInstance()->setWritablePath(folder.path());
    }
    // The folder member is destroyed after TearDown, so the store instance is gone before its
    // files are removed.
    void TearDown() override { UserDefault::destroyInstance(); }

    // What a new run of the program sees: the store read back from disk.
    UserDefault* restart()
    {
        // Dropping the singleton and asking again builds the store afresh from whatever the file
        // on disk holds. Nothing kept in memory carries over.
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }

    TempFolder folder;
};

// For an absent key each getter returns its second argument. Without one it returns false, 0, an
// empty string or null data.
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
    // These six bytes hold a NUL, a high byte and XML markup characters. The round trip passes
    // only if the blob reaches disk unaltered by escaping or by a terminator.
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
    // An empty stored string must stay distinct from an absent key. After the restart it reads
    // back as "", not as the "default" argument.
    store->setStringForKey("empty", "");
    store->setDataForKey("blob", data);
    // A key holding a tab must survive as a key, not only as a value.
    store->setStringForKey("odd key\twith tab", "v");
    // No flush: the program may be ended at any point.

    store = restart();
    EXPECT_TRUE(store->getBoolForKey("ShutDownSoundBG"));
    EXPECT_FALSE(store->getBoolForKey("RefuseChat", true));
    EXPECT_EQ(store->getIntegerForKey("FavoriteRule"), -123456);
    // Exact equality, not a tolerance: the stored float and double text must read back to the
    // identical bits.
    EXPECT_EQ(store->getFloatForKey("volume"), 0.3f);
    EXPECT_EQ(store->getDoubleForKey("ratio"), 1.0 / 3.0);
    EXPECT_EQ(store->getStringForKey("AccountsRecord0"), "棋手 <one> & \"two\"");
    EXPECT_EQ(store->getStringForKey("PasswordRecord0"), "  edge blanks\r\n\tand controls\x01  ");
    EXPECT_EQ(store->getStringForKey("empty", "default"), "");
    EXPECT_EQ(store->getDataForKey("blob"), data);
    EXPECT_EQ(store->getStringForKey("odd key\twith tab"), "v");
}

// An overwrite and a delete each reach disk with no flush.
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
    // The replacement leaves no temporary or extra file behind.
    EXPECT_EQ(FileUtils::getInstance()->listFiles(folder.path()), std::vector<std::string>{"UserDefault.xml"});
}

TEST_F(UserDefaultTest, EachSetReplacesTheFileInsteadOfRewritingIt)
{
    auto* store = UserDefault::getInstance();
    store->setStringForKey("AccountsRecord0", "alice");
    const std::string path = UserDefault::getXMLFilePath();
    const std::string before = folder / "before.xml";
    // The hard link pins the file's current inode. If the next set writes a new file and renames
    // it over the path, the link keeps the old bytes while the path shows the new ones.
    ASSERT_EQ(::link(path.c_str(), before.c_str()), 0);
    const std::string old = readFile(before);
    store->setStringForKey("AccountsRecord1", "bob");
    // A writer that truncated the file in place would have changed the old copy too.
    EXPECT_EQ(readFile(before), old);
    EXPECT_NE(readFile(path), old);
}

// Each case writes damaged text over the store and starts twice. The listed keys must keep their
// values, the others must read as absent, and the damaged bytes must sit in the .bad copy.
TEST_F(UserDefaultTest, ADamagedStoreKeepsEveryWholeEntryAndACopyBesideIt)
{
    const std::vector<std::pair<std::string, std::string>> settings = {
        {"AccountsRecord0", "棋手 <one> & \"two\""},
        {"MachineID", "00112233445566778899AABBCCDDEEFF"},
        {"PasswordRecord0", "  edge blanks\r\n\tand controls\x01  "}, // stored base64-encoded
        {"WindowSizeType", "3"},
    };
    auto* store = UserDefault::getInstance();
    for (const auto& [key, value] : settings) store->setStringForKey(key.c_str(), value);
    const std::string path = UserDefault::getXMLFilePath();
    const std::string whole = readFile(path);
    // Keeps the text up to `extra` characters past the first match of the marker. `<entry
    // key="WindowSizeType">` is 28 characters, so extra 29 keeps that tag plus one character of
    // its value. "PasswordRecord0" with 4 stops at "Pass", inside the key.
    auto upTo = [&](const std::string& marker, size_t extra) { return whole.substr(0, whole.find(marker) + extra); };
    std::string damagedMiddle = whole;
    // Finds the closing tag that follows MachineID and shortens its 8 characters to `</entr`. Only
    // that entry is broken; the entries after it stay whole.
    const size_t machineEnd = damagedMiddle.find("</entry>", damagedMiddle.find("MachineID"));
    damagedMiddle.replace(machineEnd, 8, "</entr");

    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"cut in the last value",
         upTo("<entry key=\"WindowSizeType\">", 29),
         {"AccountsRecord0", "MachineID", "PasswordRecord0"}},
        {"cut in a key", upTo("PasswordRecord0", 4), {"AccountsRecord0", "MachineID"}},
        {"cut in a closing tag", upTo("</entry>", 5), {}},
        {"cut before any entry", "<userDefaultRoot><entry key=", {}},
        {"one entry damaged in the middle", damagedMiddle, {"AccountsRecord0", "PasswordRecord0", "WindowSizeType"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(c.text, path));
        ::unlink((path + ".bad").c_str());
        // On the second start the .bad copy must still equal the damaged text. A whole rewritten
        // store therefore adds no copy and replaces none.
        for (int run = 0; run < 2; ++run) {
            // The first start reads the damaged file; the second the file the first rewrote.
            store = restart();
            for (const auto& [key, value] : settings) {
                const bool kept = std::find(c.kept.begin(), c.kept.end(), key) != c.kept.end();
                // "<lost>" as the default tells an absent key apart from any real stored value.
                EXPECT_EQ(store->getStringForKey(key.c_str(), "<lost>"), kept ? value : "<lost>")
                    << c.what << ", start " << run + 1 << ": " << key;
            }
            EXPECT_EQ(readFile(path + ".bad"), c.text) << c.what;
        }
    }
}

// Each damaged store is kept: a second damage goes beside the first copy,
// not over it. While the store cannot be written (a full disk), the damaged
// file stays where it is, for the next start to read again.
TEST_F(UserDefaultTest, EveryDamagedStoreIsKeptAside)
{
    const std::string path = UserDefault::getXMLFilePath();
    const std::string damages[] = {
        "<userDefaultRoot><entry key=\"AccountsRecord0\">one</entry><entry key=\"Mach",
        "<userDefaultRoot><entry key=\"AccountsRecord0\">two</entry><entr",
        "<userDefaultRoot><entry key=\"AccountsRecord0\">three</entry><",
    };
    // Two different damages across two starts. The first copy goes to .bad and the second beside
    // it to .bad.2.
    for (const std::string& damaged : {damages[0], damages[1]}) {
        ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(damaged, path));
        EXPECT_EQ(restart()->getStringForKey("AccountsRecord0"), damaged == damages[0] ? "one" : "two");
    }
    EXPECT_EQ(readFile(path + ".bad"), damages[0]);
    EXPECT_EQ(readFile(path + ".bad.2"), damages[1]);
    // This start reads the store rewritten after the second damage, so the salvaged value has
    // reached disk.
    EXPECT_EQ(restart()->getStringForKey("AccountsRecord0"), "two") << "the rewritten store";

    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(damages[2], path));
    std::string seen, said;
    {
        // While `full` is in scope, the store's rewrite is expected to fail with ENOSPC, which is
        // checked in the captured stderr.
        qptest::DiskFullSyncs full;
        testing::internal::CaptureStderr();
        seen = restart()->getStringForKey("AccountsRecord0");
        said = testing::internal::GetCapturedStderr();
    }
    // The salvaged value is still served in memory. The damaged file stays in place, and no third
    // copy exists yet.
    EXPECT_EQ(seen, "three") << "kept for this run";
    EXPECT_EQ(readFile(path), damages[2]);
    EXPECT_NE(::access((path + ".bad.3").c_str(), F_OK), 0);
    EXPECT_NE(said.find(std::strerror(ENOSPC)), std::string::npos) << said;
    // With `full` out of scope this start reads the same damaged file again. It now rewrites the
    // store and sets the copy aside as .bad.3.
    EXPECT_EQ(restart()->getStringForKey("AccountsRecord0"), "three");
    EXPECT_EQ(readFile(path + ".bad.3"), damages[2]) << "set aside once the store is written";
}

TEST_F(UserDefaultTest, TheSalvageReadsAWholeStoreAsTheParserDoes)
{
    // The corpus path comes from the environment. The test fails, rather than skips, when the
    // variable is unset.
    const char* source = std::getenv("QP_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string whole = readFile(std::string(source) + "/tests/engine-services/corpus/settings/store.xml");
    ASSERT_FALSE(whole.empty());
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(whole, UserDefault::getXMLFilePath()));
    auto* store = restart();
    // The salvage routine must yield exactly the pairs the normal load served for a whole file.
    // This corpus has six; the fourth has a tab in its key.
    const auto salvaged = cocos2d::salvageSettings(whole);
    ASSERT_EQ(salvaged.size(), 6u);
    for (const auto& entry : salvaged) {
        EXPECT_EQ(store->getStringForKey(entry.key.c_str(), "<missing>"), entry.value) << entry.key;
    }
    EXPECT_EQ(salvaged[3].key, "odd key\twith tab");
    EXPECT_EQ(salvaged[3].value, "v中中");
    // A store that parses whole leaves no .bad copy.
    EXPECT_NE(::access((UserDefault::getXMLFilePath() + ".bad").c_str(), F_OK), 0) << "a whole store leaves no copy";
}

TEST_F(UserDefaultTest, ConcurrentWritersLoseNothing)
{
    auto* store = UserDefault::getInstance();
    // Each writer sets 50 keys from its base and reads between sets. The bases 0, 1000 and 2000
    // never overlap, and the main thread acts as the third writer.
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
    // All 150 keys must survive the restart. No writer's file replacement may drop another
    // thread's earlier set.
    store = restart();
    for (int base : {0, 1000, 2000})
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(store->getIntegerForKey(("k" + std::to_string(base + i)).c_str(), -1), base + i);
}

// The search resumes one character past each match, so overlapping matches count: "aa" occurs
// twice in "aaa".
size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST_F(UserDefaultTest, AFileFarTooLargeIsMovedAsideUnreadAndSaidSo)
{
    const std::string path = UserDefault::getXMLFilePath();
    // Sparse: 64 MiB of zero bytes that take no room in the test's folder.
    std::ofstream(path).close();
    // 64 << 20 is 67108864 bytes. Growing an empty file with truncate leaves a hole rather than
    // written zeros.
    ASSERT_EQ(::truncate(path.c_str(), off_t{64} << 20), 0);
    struct stat before {};
    // The inode is recorded so the later check can tell a rename from a copy.
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    testing::internal::CaptureStderr();
    auto* store = restart();
    // The oversized file is not read. The store starts empty and returns the default.
    EXPECT_EQ(store->getStringForKey("MachineID", "<none>"), "<none>");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("is larger than"), std::string::npos) << said;

    struct stat aside {};
    ASSERT_EQ(::stat((path + ".bad").c_str(), &aside), 0);
    EXPECT_EQ(aside.st_ino, before.st_ino) << "moved, not copied";
    // The store stays usable after the move: a new set writes a fresh file that the next start
    // reads.
    store->setStringForKey("MachineID", "00FF");
    EXPECT_EQ(restart()->getStringForKey("MachineID"), "00FF");
}

TEST_F(UserDefaultTest, AFolderInPlaceOfTheStoreIsSaidOnceNotSilently)
{
    const std::string path = UserDefault::getXMLFilePath();
    // A directory at the store's path makes every write fail.
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    testing::internal::CaptureStderr();
    auto* store = restart();
    store->setStringForKey("AccountsRecord0", "棋手");
    store->setIntegerForKey("WindowSizeType", 3);
    const std::string said = testing::internal::GetCapturedStderr();
    // Two sets produce exactly one error line naming the path.
    EXPECT_EQ(occurrences(said, "cannot write the settings file " + path), 1u) << said;
    EXPECT_EQ(store->getStringForKey("AccountsRecord0"), "棋手") << "kept for this run";
}

} // namespace
