// The institute without widgets: the rules of the lists and the variation
// summary, the two tables, the progress file, and the state the replies
// leave behind, and the requests whose bodies come from that state.

#include "features/institute/InstituteModel.h"
#include "common/CGlobalUserInfo.h"
#include "common/KeySettings.h"
#include "common/XXTEA.h"
#include "engine/platform/FileUtils.h"
#include "features/institute/InstituteRequests.h"
#include "features/institute/InstituteRules.h"
#include "features/institute/InstituteTables.h"
#include "features/institute/PuzzleProgressFile.h"
#include "tests/support/PlantedLink.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace institute;

namespace {

// Tests the institute's pure rules, its two enciphered CSV tables, the per-user progress file and
// the model's handling of replies, all without widgets. Table tests encipher CSV text with the
// data key into a scratch folder placed first on the file search path. Progress tests read and
// write through a PuzzleProgressFile bound to its own key. Model tests point the global user info
// at a local one with user id 77, drive time through an injected clock and restore the global
// afterwards. Request tests reuse that model setup and swap the network sender for one that
// records each main command, sub command and body.
const std::string kDataKey = "0123456789abcdef";
// Key given to every PuzzleProgressFile here; the tables use kDataKey instead.
const std::string kProgressKey = "fedcba9876543210";
using Body = std::vector<uint8_t>;

// Reads the whole file as raw bytes; a missing file yields an empty string, which the tests use to
// check that a file was deleted.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates or truncates the file and writes the bytes unchanged; a failed write is not reported.
void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Enciphers with the same XXTEA routine the code under test uses, copies the result into a string
// and releases the returned buffer with std::free.
std::string encipher(const std::string& plain, const std::string& key)
{
    size_t length = 0;
    unsigned char* cipher =
        xxteaEncrypt(reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), key, &length);
    std::string bytes(reinterpret_cast<const char*>(cipher), length);
    std::free(cipher);
    return bytes;
}

// A null result from input that will not decipher becomes an empty string, so callers check the
// size instead of a separate flag.
std::string decipher(const std::string& bytes, const std::string& key)
{
    size_t length = 0;
    unsigned char* plain =
        xxteaDecrypt(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), key, &length);
    if (!plain) return std::string();
    std::string text(reinterpret_cast<const char*>(plain), length);
    std::free(plain);
    return text;
}

// The memset also zeroes padding. Votes past those given are 0, and cells past those given default
// to their index, so the five cells are distinct points 0 to 4 unless overridden.
tagVariationSummary summaryOf(int32_t total, std::vector<int32_t> votes, std::vector<uint16_t> cells = {})
{
    tagVariationSummary summary;
    std::memset(&summary, 0, sizeof summary);
    summary.total = total;
    for (size_t i = 0; i < 5; ++i) {
        summary.votes[i] = i < votes.size() ? votes[i] : 0;
        summary.cells[i] = i < cells.size() ? cells[i] : uint16_t(i);
    }
    return summary;
}

} // namespace

TEST(InstituteRules, TimeLeftTexts)
{
    struct Case {
        uint16_t seconds;
        bool running;
        const char* text;
    };
    // Under an hour the text is m:ss and from an hour on it is h:mm:ss; zero seconds or a stopped
    // clock give an empty text. 65535, the largest uint16_t, is 18 h 12 min 15 s.
    const Case cases[] = {{3599, true, "59:59"}, {3600, true, "1:00:00"}, {61, true, "1:01"},
                          {0, true, ""},         {3599, false, ""},       {65535, true, "18:12:15"}};
    for (const Case& c : cases) EXPECT_EQ(timeLeftText(c.seconds, c.running), c.text) << c.seconds;
}

TEST(InstituteRules, GameRowPicturesPlayButtonAndOrder)
{
    const GameRowPictures running = gameRowPictures(4, 1);
    EXPECT_EQ(running.stone[0], "status_black_normal.png");
    EXPECT_EQ(running.stone[1], "status_white_thinking.png");
    EXPECT_EQ(running.corner, "status_ongoing.png");
    const GameRowPictures whiteWon = gameRowPictures(1, 0);
    EXPECT_EQ(whiteWon.stone[0], "status_black_lose.png");
    EXPECT_EQ(whiteWon.stone[1], "status_white_win.png");
    EXPECT_EQ(whiteWon.badge, "game_result_lose.png");
    // States 5 and 200 are outside the known ones and get blank stones, no badge and the over
    // corner.
    for (uint8_t state : {5, 200}) {
        const GameRowPictures odd = gameRowPictures(state, 0);
        EXPECT_EQ(odd.stone[0], "blank.png");
        EXPECT_EQ(odd.stone[1], "blank.png");
        EXPECT_EQ(odd.badge, "game_result_none.png");
        EXPECT_EQ(odd.corner, "status_over.png");
    }

    EXPECT_TRUE(showsPlayButton(true, 4, 1, 1));
    EXPECT_FALSE(showsPlayButton(true, 4, 0, 1)) << "the other side's turn";
    EXPECT_FALSE(showsPlayButton(false, 4, 1, 1)) << "another sect's game";
    EXPECT_FALSE(showsPlayButton(true, 0, 1, 1)) << "a finished game";

    auto gameOf = [](uint32_t id, uint32_t a, uint32_t b) {
        tagInstituteGameItem game;
        std::memset(&game, 0, sizeof game);
        game.gameId = id;
        game.sectA = a;
        game.sectB = b;
        return game;
    };
    // With own sect 4, the games that include sect 4 come first in input order: game 2 has it as
    // sect B, so ownSide is 1, and game 3 has it as sect A, so ownSide is 0. The rest follow, with
    // game 1 before game 4.
    const auto ordered = orderGames({gameOf(1, 2, 3), gameOf(2, 5, 4), gameOf(3, 4, 6), gameOf(4, 7, 8)}, 4);
    ASSERT_EQ(ordered.size(), 4u);
    EXPECT_EQ(+ordered[0].game.gameId, 2u);
    EXPECT_EQ(ordered[0].ownSide, 1);
    EXPECT_EQ(+ordered[1].game.gameId, 3u);
    EXPECT_EQ(ordered[1].ownSide, 0);
    EXPECT_FALSE(ordered[2].ownGame);
    EXPECT_EQ(+ordered[2].game.gameId, 1u);
    // Game 2 has sect A 0, so it and every game after it are dropped, leaving only game 1.
    EXPECT_TRUE(orderGames({gameOf(1, 4, 3), gameOf(2, 0, 3), gameOf(3, 5, 6)}, 4).size() == 1u)
        << "a record with sect 0 ends the list";
}

TEST(InstituteRules, SummaryCellsCountRowsFirstAndReadAsBoardPoints)
{
    struct Case {
        uint16_t cell;
        const char* text;
        uint8_t x, y;
    };
    // cell = y*15 + x, so 224 = 14*15 + 14 gives x 14, y 14. The letter names the column and the
    // number is 15 - y, so y 14 reads O1 and cell 15 (x 0, y 1) reads A14.
    const Case cases[] = {{0, "A15", 0, 0}, {224, "O1", 14, 14}, {14, "O15", 14, 0}, {15, "A14", 0, 1}};
    for (const Case& c : cases) {
        uint8_t x = 0, y = 0;
        ASSERT_TRUE(summaryCellToPoint(c.cell, x, y)) << c.cell;
        EXPECT_EQ(+x, +c.x) << c.cell;
        EXPECT_EQ(+y, +c.y) << c.cell;
        EXPECT_EQ(pointText(x, y), c.text) << c.cell;
    }
    uint8_t x = 0, y = 0;
    // A failed conversion leaves x and y at values that pointText renders as empty, not at 0,0,
    // which would read A15.
    EXPECT_FALSE(summaryCellToPoint(255, x, y));
    EXPECT_FALSE(summaryCellToPoint(300, x, y));
    EXPECT_EQ(pointText(x, y), "");
}

TEST(InstituteRules, VariationRowsShareAndBarAgainstTheLeader)
{
    // percent compares each row with the leader, so 30/50 gives 60 and 20/50 gives 40; share
    // compares it with the total, so 50/100 gives 50.0%.
    const auto three = variationRows(summaryOf(100, {50, 30, 20}));
    ASSERT_EQ(three.size(), 3u) << "no remainder without a full top five";
    EXPECT_EQ(three[0].percent, 100);
    EXPECT_EQ(three[1].percent, 60);
    EXPECT_EQ(three[2].percent, 40);
    EXPECT_EQ(shareText(three[0].share), "50.0%");
    EXPECT_EQ(shareText(three[1].share), "30.0%");

    // Each of the five rows has 10 of 80 votes, a 12.5% share. The sixth row holds the remaining
    // 80 - 50 = 30 votes: 37.5% of the total and 30/10*100 = 300 against the leader.
    const auto five = variationRows(summaryOf(80, {10, 10, 10, 10, 10}, {0, 1, 2, 3, 255}));
    ASSERT_EQ(five.size(), 6u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(shareText(five[i].share), "12.5%");
        EXPECT_EQ(five[i].percent, 100);
    }
    EXPECT_EQ(+five[4].kind, 1) << "cell 255 is a pass";
    EXPECT_EQ(+five[5].kind, 0) << "the remainder reads 其他, also after a pass";
    EXPECT_EQ(+five[5].x, 255);
    EXPECT_EQ(shareText(five[5].share), "37.5%");
    EXPECT_EQ(five[5].percent, 300);

    EXPECT_TRUE(variationRows(summaryOf(0, {10, 5})).empty());
    EXPECT_TRUE(variationRows(summaryOf(-3, {10, 5})).empty());
    // A total of 20 under the 50 counted votes would make the remainder -30; the sixth row is
    // still produced but must not go below zero.
    const auto short_ = variationRows(summaryOf(20, {10, 10, 10, 10, 10}));
    ASSERT_EQ(short_.size(), 6u);
    EXPECT_GE(short_[5].share, 0.0f) << "a total below the counts leaves no negative row";
    EXPECT_GE(short_[5].percent, 0);
}

TEST(InstituteRules, CandidateBarsAndLevelUp)
{
    // A zero leader gives 0, so the bar never divides by zero.
    EXPECT_EQ(candidateBarPercent(0, 1), 0);
    EXPECT_EQ(candidateBarPercent(0, 0), 0);
    EXPECT_EQ(candidateBarPercent(7, 7), 100);
    EXPECT_EQ(candidateBarPercent(2'000'000'000u, 2'000'000'000u), 100) << "votes x 100 in 64 bits";
    EXPECT_EQ(candidateBarPercent(1'000'000'000u, 2'000'000'000u), 50);
    // 990 plus 20 is expected to level up and 1010 plus 20 is not.
    EXPECT_TRUE(experienceLevelsUp(990, 20));
    EXPECT_FALSE(experienceLevelsUp(1010, 20));
    // In 32 bits, 0xFFFFFFF0 + 0x100 would wrap to 0xF0.
    EXPECT_FALSE(experienceLevelsUp(0xFFFFFFF0u, 0x100)) << "no wrap to a low level";
}

class InstituteTables : public ::testing::Test {
protected:
    // Tables are read through FileUtils and deciphered with the DataFileKey setting; the scratch
    // folder is added at the front of the search path.
    void SetUp() override
    {
        ASSERT_TRUE(folder.ok());
        KeySettings::getInstance()->loadFromText("DataFileKey=" + kDataKey);
        cocos2d::FileUtils::getInstance()->addSearchPath(folder.path(), true);
    }
    void TearDown() override
    {
        // Destroying the FileUtils singleton drops the added search path so later tests start from
        // a fresh instance; empty key text resets KeySettings.
        cocos2d::FileUtils::destroyInstance();
        KeySettings::getInstance()->loadFromText("");
    }
    void table(const std::string& name, const std::string& text)
    {
        // Stores a table as the loaders expect it: enciphered with the data key under the given
        // name in the scratch folder.
        writeBytes(folder / name, encipher(text, kDataKey));
    }

    qptest::ScratchFolder folder{"qp-institute-tables"};
};

TEST_F(InstituteTables, AChapterFillsAtMost25LevelsWithDefaultsForMissingColumns)
{
    std::string text = "Type,Difficulty,TimeLimit,PositionX,PositionY,Name,Opponent\r\n";
    // 27 rows, two more than the level table holds.
    for (int row = 1; row <= 27; ++row)
        text += "2," + std::to_string(row) + ",120,1.5,2.25,第" + std::to_string(row) + "关,棋手\r\n";
    table("puzzle3.csv", text);
    LevelTable levels;
    ASSERT_TRUE(loadChapterLevels(levels, 3));
    for (int i = 0; i < kLevelCount; ++i) {
        EXPECT_EQ(levels[size_t(i)].chapter, 3);
        EXPECT_EQ(levels[size_t(i)].index, -1);
        EXPECT_EQ(levels[size_t(i)].difficulty, i + 1);
    }
    EXPECT_EQ(levels[24].name, "第25关") << "rows 26 and 27 are left out";
    EXPECT_FLOAT_EQ(levels[0].positionY, 2.25f);
    EXPECT_EQ(levels[0].timeLimit, 120);
    EXPECT_EQ(levels[0].undoLimit, 5) << "missing columns keep their defaults";
    EXPECT_EQ(levels[0].aiLevel, 5);
    EXPECT_EQ(levels[0].forbidden, 0);

    // With only a Name column, difficulty falls back to 1 and the time limit to 300.
    table("puzzle4.csv", "Name\r\nonly\r\n");
    ASSERT_TRUE(loadChapterLevels(levels, 4));
    EXPECT_EQ(levels[0].difficulty, 1);
    EXPECT_EQ(levels[0].timeLimit, 300);
    EXPECT_EQ(levels[1].chapter, 0) << "rows the table lacks are reset";

    // A missing table returns false and leaves the levels unchanged; a table with only a header is
    // treated the same way.
    ASSERT_FALSE(loadChapterLevels(levels, 5)) << "no puzzle5.csv";
    EXPECT_EQ(levels[0].name, "only") << "a missing table leaves the levels as they were";
    table("puzzle6.csv", "Name\r\n");
    ASSERT_FALSE(loadChapterLevels(levels, 6)) << "a header alone counts as missing";
    EXPECT_EQ(levels[0].name, "only");

    // Chapters 0, 13 and -1 are refused even when a table exists, and unlike a missing table they
    // clear the levels.
    for (int chapter : {0, 13, -1}) {
        table("puzzle" + std::to_string(chapter) + ".csv", "Name\r\nx\r\n");
        EXPECT_FALSE(loadChapterLevels(levels, chapter));
        EXPECT_EQ(levels[0].name, "") << "chapter " << chapter << " loads nothing";
        EXPECT_EQ(levels[0].chapter, 0);
    }
}

TEST_F(InstituteTables, TheInstituteTableTakesTwelveRowsInFileOrder)
{
    std::string text = "InstituteID,Name,Style,Info\r\n";
    // 13 rows for a table that keeps 12.
    for (int row = 1; row <= 13; ++row) text += std::to_string(row) + ",n" + std::to_string(row) + ",s,info\r\n";
    table(kInstituteTable, text);
    InstituteTable institutes;
    ASSERT_TRUE(loadInstituteTable(institutes));
    EXPECT_EQ(institutes[0].instituteId, 1);
    EXPECT_EQ(institutes[11].name, "n12");
    EXPECT_EQ(institutes[11].info, "info");
    InstituteTable untouched;
    untouched[0].name = "kept";
    // The optional second argument names the file; a missing file returns false and leaves the
    // table unchanged.
    EXPECT_FALSE(loadInstituteTable(untouched, "missing.csv"));
    EXPECT_EQ(untouched[0].name, "kept");
}

class ProgressFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.ok()); }

    tagPuzzleProgress record(uint32_t user, uint32_t chapter, uint32_t index)
    {
        tagPuzzleProgress progress{};
        progress.userId = user;
        progress.chapter = chapter;
        progress.index = index;
        return progress;
    }

    qptest::ScratchFolder folder{"qp-institute-progress"};
    // The folder path is passed with a trailing slash and the file builds its paths below it.
    PuzzleProgressFile file{folder.path() + "/", kProgressKey};
};

TEST_F(ProgressFileTest, APendingRecordIsTwentyEncipheredBytesAndSavingNoneDeletesIt)
{
    const std::string path = file.pathFor(1234);
    // Each user gets a file under userdata named from the user id.
    EXPECT_EQ(path, folder.path() + "/userdata/p_r_r_1234.dat");
    tagPuzzleProgress sent = record(1234, 3, 7);
    sent.sent = 1;
    ASSERT_TRUE(file.save(1234, sent));
    const std::string bytes = readBytes(path);
    // The 16-byte record is stored as 20 enciphered bytes; after deciphering, the plain text is
    // copied straight into the struct.
    ASSERT_EQ(bytes.size(), 20u);
    const std::string plain = decipher(bytes, kProgressKey);
    ASSERT_EQ(plain.size(), 16u);
    tagPuzzleProgress stored;
    std::memcpy(&stored, plain.data(), sizeof stored);
    EXPECT_EQ(+stored.userId, 1234u);
    EXPECT_EQ(+stored.chapter, 3u);
    EXPECT_EQ(+stored.index, 7u);
    // The sent flag is cleared on save, so a reloaded record counts as pending again.
    EXPECT_EQ(+stored.sent, 0) << "never stored as sent";

    tagPuzzleProgress loaded{};
    ASSERT_TRUE(file.load(1234, loaded));
    EXPECT_EQ(+loaded.index, 7u);

    EXPECT_FALSE(file.save(0, sent)) << "nobody logged in";
    // Saving an all-zero record deletes the file, and deleting a file that is absent still returns
    // true.
    ASSERT_TRUE(file.save(1234, tagPuzzleProgress{}));
    EXPECT_TRUE(readBytes(path).empty());
    EXPECT_FALSE(file.load(1234, loaded));
    EXPECT_TRUE(file.save(1234, tagPuzzleProgress{})) << "deleting what is not there";
}

TEST_F(ProgressFileTest, FilesThatDoNotDecipherToSixteenBytesAreIgnored)
{
    ASSERT_TRUE(file.save(5, record(5, 1, 1)));
    const std::string path = file.pathFor(5);
    const tagPuzzleProgress before = record(9, 9, 9);
    // Raw bytes, a wrong deciphered length, a wrong key, an empty file and an oversized file must
    // each fail to load.
    const std::string cases[] = {
        std::string(20, '\x11'), // never enciphered
        encipher(std::string(20, '\x01'), kProgressKey), // deciphers to 20 bytes
        encipher(std::string(16, '\x01'), "another key....."),
        std::string(),
        std::string(4096, '\x01'),
    };
    for (const std::string& bytes : cases) {
        writeBytes(path, bytes);
        // The load target starts as a known record so the test can see that a failed load leaves
        // it unchanged.
        tagPuzzleProgress loaded = before;
        EXPECT_FALSE(file.load(5, loaded)) << bytes.size() << " bytes";
        EXPECT_EQ(+loaded.userId, 9u) << "the record stays as it was";
    }
}

TEST_F(ProgressFileTest, AWriteThatFailsHalfWayLeavesThePreviousFileWhole)
{
    ASSERT_TRUE(file.save(8, record(8, 2, 4)));
    const std::string path = file.pathFor(8);
    const std::string previous = readBytes(path);
    std::string written;
    // The injected writer receives the AtomicFile, records its temporary path, writes half the
    // bytes and reports failure, as a write that stops part-way would.
    file.setWriter([&](cocos2d::AtomicFile& target, const uint8_t* bytes, size_t size) {
        written = target.temporaryPath();
        target.write(bytes, size / 2);
        return false;
    });
    EXPECT_FALSE(file.save(8, record(8, 2, 5)));
    EXPECT_NE(written, path) << "the new bytes go beside the file";
    // The earlier file must stay byte for byte as it was, and the partial temporary file must be
    // removed.
    EXPECT_EQ(readBytes(path), previous);
    EXPECT_TRUE(readBytes(written).empty()) << "the half-written file is gone";
    tagPuzzleProgress loaded{};
    ASSERT_TRUE(file.load(8, loaded));
    EXPECT_EQ(+loaded.index, 4u);
}

TEST_F(ProgressFileTest, SavingFollowsNoLinkAndKeepsTheFilePrivate)
{
    // A link is planted at the temporary path the save uses, pathFor plus .tmp, and points at
    // another file in the scratch folder.
    qptest::PlantedLink link(file.pathFor(8) + ".tmp", folder / "victim");
    ASSERT_TRUE(link.planted());
    ASSERT_TRUE(file.save(8, record(8, 2, 4)));
    // The save must replace the link, not write through it, so the linked file keeps its contents.
    EXPECT_TRUE(link.victimUntouched());
    tagPuzzleProgress loaded{};
    ASSERT_TRUE(file.load(8, loaded));
    EXPECT_EQ(+loaded.index, 4u);
    // The saved file must end up readable and writable by its owner only.
    EXPECT_EQ(qptest::permissionsOf(file.pathFor(8)), 0600u);
}

class InstituteModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.ok());
        // The global pointer is saved before it is pointed at the fixture's user so TearDown can
        // restore it. The model shares the progress file and reads the time from now, which the
        // tests advance by hand.
        previousUser = CGlobalUserInfo::instance;
        CGlobalUserInfo::instance = &user;
        user.user().userId = 77;
        model.setProgressFile(progress);
        model.clock = [this] { return now; };
    }
    void TearDown() override { CGlobalUserInfo::instance = previousUser; }

    bool journey(uint16_t sub, const Body& body)
    {
        // Replies reach the model as a pointer and a 16-bit length, the same form the handlers
        // take.
        return model.takeJourneyReply(sub, body.data(), uint16_t(body.size()));
    }
    bool sect(uint16_t sub, const Body& body) { return model.takeSectReply(sub, body.data(), uint16_t(body.size())); }

    qptest::ScratchFolder folder{"qp-institute-model"};
    std::shared_ptr<PuzzleProgressFile> progress =
        std::make_shared<PuzzleProgressFile>(folder.path() + "/", kProgressKey);
    CGlobalUserInfo user;
    CGlobalUserInfo* previousUser = nullptr;
    InstituteModel model;
    int64_t now = 1000;
};

TEST_F(InstituteModelTest, JourneyInfoIsReplacedWholeOnlyByExactly120Bytes)
{
    Body info(120);
    // Bytes 1 to 120 make the byte-for-byte compare catch any offset error.
    for (size_t i = 0; i < info.size(); ++i) info[i] = uint8_t(i + 1);
    Body wrong(121, 0xEE);
    // Bodies of 119 and 121 bytes are refused, and the journey info stays zeroed.
    EXPECT_FALSE(journey(500, Body(wrong.begin(), wrong.begin() + 119)));
    EXPECT_FALSE(journey(500, wrong));
    EXPECT_EQ(+model.journeyInfo().levelCounts[0], 0);
    ASSERT_TRUE(journey(500, info));
    EXPECT_EQ(std::memcmp(&model.journeyInfo(), info.data(), 120), 0);
    // Sub commands 530 to 538 are not taken by this handler.
    for (uint16_t sub = 530; sub <= 538; ++sub) EXPECT_FALSE(journey(sub, Body(8))) << "the puzzle event's " << sub;
}

TEST_F(InstituteModelTest, SectIdsOutsideTheTwelveInstitutesAreRefused)
{
    // Status body: 11 bytes with the own sect id as the word at offset 4 and byte 8 set to 1.
    auto status = [](uint32_t own) {
        Body body(11, 0);
        std::memcpy(body.data() + 4, &own, 4);
        body[8] = 1;
        return body;
    };
    // 12 is accepted, 13 is refused and the previous id is kept, and 0 is accepted and clears the
    // own sect.
    ASSERT_TRUE(sect(100, status(12)));
    EXPECT_EQ(model.ownSectId(), 12u);
    EXPECT_FALSE(sect(100, status(13)));
    EXPECT_EQ(model.ownSectId(), 12u);
    ASSERT_TRUE(sect(100, status(0)));
    EXPECT_EQ(model.ownSectId(), 0u);

    // Sect info body: 182 bytes with the sect id as its first word.
    auto info = [](uint32_t id) {
        Body body(182, 0);
        std::memcpy(body.data(), &id, 4);
        return body;
    };
    for (uint32_t id : {0u, 13u, 0xFFFFFFFFu}) EXPECT_FALSE(sect(101, info(id))) << id;
    EXPECT_EQ(+model.sectInfo().sectId, 0u);
    ASSERT_TRUE(sect(101, info(1)));
    EXPECT_EQ(+model.sectInfo().sectId, 1u);
    // The model records the clock reading when the sect info arrives, here 1000.
    EXPECT_EQ(model.electionBase(), 1000);
    // The join reply's first word is 13, which is refused, so the own sect stays 0.
    EXPECT_FALSE(sect(102, {13, 0, 0, 0, 1, 0, 0, 0})) << "joining sect 13";
    EXPECT_EQ(model.ownSectId(), 0u);
}

TEST_F(InstituteModelTest, APendingResultIsSentOncePerArmingAndClearedByTheReply)
{
    uint8_t body[6];
    EXPECT_FALSE(model.takePendingSend(body));
    model.recordLevelPassed(2, 9);
    EXPECT_TRUE(model.hasPendingResult());
    ASSERT_TRUE(model.takePendingSend(body));
    // User id 77 as four little-endian bytes, then chapter 2 and index 9.
    EXPECT_EQ(Body(body, body + 6), (Body{77, 0, 0, 0, 2, 9}));
    EXPECT_FALSE(model.takePendingSend(body)) << "sent once";
    // Rearming allows exactly one more send.
    model.rearmPendingResult();
    EXPECT_TRUE(model.takePendingSend(body));

    // The result belongs to user 77; while user 78 is logged in it is not pending and is not sent
    // even after rearming.
    user.user().userId = 78;
    EXPECT_FALSE(model.hasPendingResult()) << "another player's result";
    model.rearmPendingResult();
    EXPECT_FALSE(model.takePendingSend(body));
    user.user().userId = 77;

    // Passing the level has already written a 20-byte progress file for user 77.
    ASSERT_TRUE(readBytes(progress->pathFor(77)).size() == 20u);
    ASSERT_TRUE(journey(512, {0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})) << "an error result";
    EXPECT_FALSE(model.hasPendingResult());
    EXPECT_TRUE(readBytes(progress->pathFor(77)).empty()) << "the file goes whatever the result";
}

TEST_F(InstituteModelTest, GameCountdownRunsFromItsArrival)
{
    // After a leading 0, bytes 1 and 2 hold 0x0E10 in little-endian order.
    ASSERT_TRUE(sect(109, {0, 0x10, 0x0E})); // 3,600 s
    EXPECT_EQ(model.gameSecondsLeft(), 3600);
    now += 1;
    EXPECT_EQ(model.gameSecondsLeft(), 3599);
    // 5001 s after arrival the countdown is clamped at 0.
    now += 5000;
    EXPECT_EQ(model.gameSecondsLeft(), 0);
}

namespace {

// Builds on the model fixture; the requests object reads its ids from that model.
class InstituteRequestsTest : public InstituteModelTest {
protected:
    struct Sent {
        uint16_t mainCommand;
        uint16_t subCommand;
        Body body;
        bool operator==(const Sent& other) const
        {
            return mainCommand == other.mainCommand && subCommand == other.subCommand && body == other.body;
        }
    };
    void SetUp() override
    {
        InstituteModelTest::SetUp();
        // Copies each payload into the recorded list and always reports success.
        requests.setSender([this](uint16_t mainCommand, uint16_t subCommand, const void* payload, size_t size) {
            const auto* bytes = static_cast<const uint8_t*>(payload);
            sent.push_back({mainCommand, subCommand, Body(bytes, bytes + size)});
            return true;
        });
    }
    // Appends each value's four bytes in host order, then the tail bytes as given.
    static Body words(std::initializer_list<uint32_t> values, const Body& tail = {})
    {
        Body body;
        for (uint32_t value : values) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
            body.insert(body.end(), bytes, bytes + 4);
        }
        body.insert(body.end(), tail.begin(), tail.end());
        return body;
    }
    InstituteRequests requests{model};
    std::vector<Sent> sent;
};

TEST_F(InstituteRequestsTest, SectRequestsTakeTheShownAndTheOwnSectFromTheModel)
{
    // The sect info makes 5 the shown sect, and the status body sets the own sect to 7.
    Body info(sizeof(tagSectInfo), 0);
    info[0] = 5;
    ASSERT_TRUE(sect(101, info));
    Body status(11, 0);
    status[4] = 7;
    ASSERT_TRUE(sect(100, status));
    requests.sendJoinSect();
    requests.sendQuitSect();
    requests.sendCandidacy();
    requests.sendProposal(42, 3, 4, 5);
    requests.sendProposal(42, 4, 4, 5);
    // Join, quit and candidacy each carry the shown sect 5 and user 77. A proposal carries 42,
    // user 77 and own sect 7, then the three given bytes and a final byte that is 1 when the
    // second argument is 3 and 0 when it is 4.
    EXPECT_EQ(sent,
              (std::vector<Sent>{
                  {16, 102, words({5, 77})},
                  {16, 103, words({5, 77})},
                  {16, 105, words({5, 77})},
                  {16, 115, words({42, 77, 7}, {3, 4, 5, 1})},
                  {16, 115, words({42, 77, 7}, {4, 4, 5, 0})},
              }));
}

TEST_F(InstituteRequestsTest, OwnIdRequestsWaitForALoggedInPlayer)
{
    // With no user info, the requests that need the own id send nothing; TearDown restores the
    // pointer afterwards.
    CGlobalUserInfo::instance = nullptr;
    requests.requestJourneyProgress();
    requests.requestSectStatus();
    requests.sendAddAttempts();
    EXPECT_TRUE(sent.empty());
    requests.requestJourneyInfo();
    // The journey info request goes out on main command 10, sub command 500, with an empty body.
    EXPECT_EQ(sent, (std::vector<Sent>{{10, 500, {}}})) << "the journey info carries no id";
}

} // namespace
