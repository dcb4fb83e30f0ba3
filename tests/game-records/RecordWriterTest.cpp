// The RenLib writer byte for byte, read back by an independent reader, and
// the saving steps when the disk lets them down.

#include "RenLibTestReader.h"
#include "game/records/LibraryFile.h"
#include "game/records/MoveNode.h"
#include "game/records/RecordSaving.h"
#include "platform/ISaveFileChooser.h"
#include "tests/support/DurableCallLog.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScreenAssertions.h"

#include "engine/2d/Scene.h"
#include "engine/platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using Bytes = std::vector<uint8_t>;

// Twenty header bytes that every written record starts with. RenLibTestReader.h keeps its own
// copy, so a wrong byte in the writer fails both the byte comparison and the read-back.
const Bytes kHeader = {0xFF, 0x52, 0x65, 0x6E, 0x4C, 0x69, 0x62, 0xFF, 0x03, 0x04,
                       0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
// "放弃一手" in UTF-8 and its two end bytes (12 is even).
const Bytes kPassNode = {0x01, 0x18, 0xE6, 0x94, 0xBE, 0xE5, 0xBC, 0x83,
                         0xE4, 0xB8, 0x80, 0xE6, 0x89, 0x8B, 0x00, 0x00};

// Takes `a` by value and appends to that copy, so `x + y` leaves both operands untouched. This
// lets the case table join byte runs inline.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Builds the game's move list in the same order as the given stones, so the written bytes follow
// the vector's order.
CGameLogic::MoveList moveList(const std::vector<tagStoneInfo>& moves)
{
    CGameLogic::MoveList list;
    for (const tagStoneInfo& m : moves) list.Add(m);
    return list;
}

Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as raw bytes. A missing file gives an empty vector, which the tests use
    // to tell an emptied file from one that was never opened.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The writer on a fresh descriptor of the path, as a save hands it one.
bool attachTo(LibraryFile& file, const std::string& path)
{
    // O_TRUNC empties a reused path such as case.lib, so an earlier, longer run cannot leave stale
    // trailing bytes.
    return file.attach(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no set order, so the names are sorted before tests compare them
    // with an exact list.
    std::sort(names.begin(), names.end());
    return names;
}

// What the reader must find: stones and passes in order, marks dropped.
std::vector<qptest::ReadMove> expectedMoves(const std::vector<tagStoneInfo>& moves)
{
    std::vector<qptest::ReadMove> out;
    for (const tagStoneInfo& m : moves) {
        // Colours 65..90 are marks. They write no node, so they are dropped here; this is why the
        // marks-only case reads back as no moves at all.
        if (m.colour >= 65 && m.colour <= 90) continue;
        qptest::ReadMove r;
        // Colours 3 and 4 both become the same pass node, whatever x and y they carry. The reader
        // sees a pass with the writer's fixed comment and coordinates left at 0.
        if (m.colour == 3 || m.colour == 4) {
            r.pass = true;
            r.comment = "放弃一手";
        } else {
            r.x = m.x;
            r.y = m.y;
        }
        out.push_back(r);
    }
    return out;
}

struct WriterCase {
    const char* name;
    std::vector<tagStoneInfo> moves;
    Bytes body; // after the header
};

TEST(RenLibWriter, MoveListsGiveTheirExactBytesAndReadBack)
{
    std::vector<tagStoneInfo> manyPasses;
    // 0x78 is the centre: the reader gives x = 120 % 16 - 1 = 7 and y = 120 / 16 = 7.
    Bytes manyPassBody = {0x78, 0x00};
    manyPasses.push_back({7, 7, 1});
    for (int i = 0; i < 80; ++i) {
        // Alternates pass colours 4 and 3 so that both kinds are covered. Each one adds the same
        // 16-byte kPassNode.
        manyPasses.push_back({0, 0, static_cast<uint8_t>(i % 2 ? 3 : 4)});
        manyPassBody = manyPassBody + kPassNode;
    }
    manyPasses.push_back({14, 14, 2});
    manyPassBody = manyPassBody + Bytes{0xEF, 0x00};
    // The body is 2 + 80 * 16 + 2 = 1284 bytes. The assert keeps the case over 1024 bytes if the
    // pass count is ever lowered.
    ASSERT_GT(manyPassBody.size(), 1024u);

    // In the expected bodies, 0x01 is (0, 0) and 0xEF is (14, 14) by the reader's pos % 16 - 1 and
    // pos / 16. A list that starts with a pass, or holds only marks, begins with a 0x00 0x00 pair.
    // The reader takes that pair as the root and skips it.
    const std::vector<WriterCase> cases = {
        {"centre first", {{7, 7, 1}, {8, 7, 2}}, {0x78, 0x00, 0x79, 0x00}},
        {"top-left first", {{0, 0, 1}}, {0x00, 0x00, 0x01, 0x00}},
        {"bottom-right", {{7, 7, 1}, {14, 14, 2}}, {0x78, 0x00, 0xEF, 0x00}},
        {"a pass", {{7, 7, 1}, {3, 9, 4}}, Bytes{0x78, 0x00} + kPassNode},
        {"first pass carrying (7, 7)", {{7, 7, 3}, {7, 7, 2}}, Bytes{0x00, 0x00} + kPassNode + Bytes{0x78, 0x00}},
        {"marks skipped, centre stone after them", {{2, 2, 65}, {7, 7, 1}, {3, 3, 66}}, {0x78, 0x00}},
        {"marks only, one on the centre", {{7, 7, 65}, {1, 1, 66}}, {0x00, 0x00}},
        {"empty list", {}, {}},
        {"many passes past the buffer", manyPasses, manyPassBody},
    };
    qptest::ScratchFolder folder;
    for (const WriterCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / "case.lib";
        // Each case reuses one path, so this also checks that a save replaces what the previous
        // case wrote.
        ASSERT_EQ(writeGameRecordFile(path, moveList(c.moves)), RecordWriteResult::Saved);
        const Bytes bytes = readFile(path);
        EXPECT_EQ(bytes, kHeader + c.body);
        // The bytes are also parsed by the separate reader. This catches writer and test table
        // agreeing on a layout the node grammar would reject.
        const auto read = qptest::readRenLib(bytes);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, expectedMoves(c.moves));
    }
}

TEST(RenLibWriter, TestReaderRejectsAWrongHeaderAndAnOpenComment)
{
    const Bytes good = kHeader + Bytes{0x78, 0x00} + kPassNode;
    ASSERT_TRUE(qptest::readRenLib(good).has_value());
    Bytes badHeader = good;
    // Changing one header byte must be enough for the reader to refuse the whole file.
    badHeader[9] = 0x05;
    EXPECT_FALSE(qptest::readRenLib(badHeader).has_value());
    // The comment's pairs never hold a zero byte.
    const Bytes open = kHeader + Bytes{0x01, 0x18, 0x41, 0x42};
    // Flag 0x18 announces a comment, but 'A' 'B' has no zero and the data ends. The reader runs
    // out of pairs and gives nullopt.
    EXPECT_FALSE(qptest::readRenLib(open).has_value());
}

TEST(RenLibWriter, CommentEndMarkFillsWholePairs)
{
    qptest::ScratchFolder folder;
    LibraryFile file;
    ASSERT_TRUE(attachTo(file, folder / "c.lib"));
    file.writeComment(u"abc"); // odd: one zero
    file.writeComment(u"ab"); // even: two zeros
    ASSERT_TRUE(file.close());
    // No header appears, because writeHeader was never called. The writer puts out only what it is
    // asked for, and each comment ends on a whole pair: 3 + 1 and 2 + 2 bytes.
    EXPECT_EQ(readFile(folder / "c.lib"), (Bytes{'a', 'b', 'c', 0, 'a', 'b', 0, 0}));
}

TEST(RenLibWriter, AttachingOnAnOpenFileDropsItsPendingBytes)
{
    qptest::ScratchFolder folder;
    LibraryFile file;
    ASSERT_TRUE(attachTo(file, folder / "a.lib"));
    file.writeHeader();
    file.put2(0x78, 0x00);
    ASSERT_TRUE(attachTo(file, folder / "b.lib"));
    file.put2(0x01, 0x00);
    ASSERT_TRUE(file.close());
    // The header reached a.lib while the 0x78 pair did not. The header is written at once; put2
    // pairs wait in the writer and are thrown away, not flushed, when it is attached again.
    EXPECT_EQ(readFile(folder / "a.lib"), kHeader);
    EXPECT_EQ(readFile(folder / "b.lib"), (Bytes{0x01, 0x00}));
}

TEST(RenLibWriter, OpeningAPathCreatesOrEmptiesItAndAFolderIsRefused)
{
    qptest::ScratchFolder folder;
    writeFile(folder / "old.lib", Bytes(64, 0x55));
    LibraryFile file;
    // old.lib starts with 64 bytes. Opening it empties it even though nothing is ever flushed to
    // it.
    ASSERT_TRUE(file.open(folder / "old.lib"));
    file.put2(0x78, 0x00);
    ASSERT_TRUE(file.open(folder / "new.lib")) << "the pending pair is dropped";
    file.writeHeader();
    ASSERT_TRUE(file.close());
    EXPECT_EQ(readFile(folder / "old.lib"), Bytes{}) << "emptied";
    EXPECT_EQ(readFile(folder / "new.lib"), kHeader);

    // A folder cannot be opened as a record. The failed open also leaves the writer closed, not
    // still attached to new.lib.
    EXPECT_FALSE(file.open(folder.path())) << "a folder";
    EXPECT_FALSE(file.isOpen());
}

TEST(RenLibWriter, DestructorClosesAFileLeftOpen)
{
    qptest::ScratchFolder folder;
    {
        LibraryFile file;
        ASSERT_TRUE(attachTo(file, folder / "left.lib"));
        file.writeHeader();
        file.put2(0x78, 0x00);
    }
    // Leaving the scope without close() still flushes the pending pair behind the header.
    EXPECT_EQ(readFile(folder / "left.lib"), kHeader + Bytes({0x78, 0x00}));
}

TEST(RenLibWriter, PassNodeAndRootNode)
{
    // 255, 255 builds a pass node. Its x and y read back as 1, not 255.
    const MoveNode pass(255, 255);
    EXPECT_EQ(pass.x(), 1);
    EXPECT_EQ(pass.y(), 1);
    EXPECT_EQ(pass.flags(), MoveNode::kPass);
    const MoveNode root(0, 0);
    EXPECT_EQ(root.positionByte(), 0);
    EXPECT_EQ(root.flags(), 0u);
    // Setting a non-empty comment raises kHasComment, and setting an empty one clears it again.
    MoveNode commented(8, 8);
    commented.setComment(u"x");
    EXPECT_EQ(commented.flags(), MoveNode::kHasComment);
    commented.setComment(u"");
    EXPECT_EQ(commented.flags(), 0u);
}

TEST(RenLibWriter, SavingOverAnExistingFileReplacesAllOfIt)
{
    qptest::ScratchFolder folder;
    const std::string path = folder / "old.lib";
    // The old file is 5000 bytes, longer than the new 22-byte record. Any old byte left past the
    // end would show in the comparison.
    writeFile(path, Bytes(5000, 0xAB));
    ASSERT_EQ(writeGameRecordFile(path, moveList({{7, 7, 1}})), RecordWriteResult::Saved);
    EXPECT_EQ(readFile(path), kHeader + Bytes({0x78, 0x00}));
    // Only old.lib remains, so the save leaves no side file behind in the folder.
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"old.lib"});
}

TEST(RenLibWriter, ASavedRecordIsSyncedBeforeItsRenameAndItsFolderAfter)
{
    using Call = qptest::DurableCallLog::Call;
    qptest::ScratchFolder folder;
    const std::string path = folder / "game.lib";
    const Bytes record = kHeader + Bytes({0x78, 0x00});
    // The log exists before the save so that it records the save's file, rename and folder calls
    // in order.
    qptest::DurableCallLog log;
    ASSERT_EQ(writeGameRecordFile(path, moveList({{7, 7, 1}})), RecordWriteResult::Saved);
    // A power cut after the save must find the whole record, not an empty file.
    EXPECT_EQ(log.calls(),
              (std::vector<Call>{{"sync file " + std::string(record.begin(), record.end()), 0},
                                 {"rename to game.lib", 0},
                                 {"sync folder", 0}}));
    EXPECT_EQ(readFile(path), record);
    // The record arrives under its final name only; no temporary name is left in the folder.
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"game.lib"});
}

// A writer whose n-th write (1 = the header) or close fails.
class FailingLibraryFile : public LibraryFile {
public:
    // A failWrite of 0 never fails, because the counter is incremented before the comparison and
    // so reaches 1 on the first write.
    FailingLibraryFile(int failWrite, bool failClose) : _failWrite(failWrite), _failClose(failClose) {}

protected:
    bool writeRaw(const uint8_t* data, size_t size) override
    {
        if (++_writes == _failWrite) return false;
        return LibraryFile::writeRaw(data, size);
    }
    bool closeRaw() override
    {
        // The real close runs first, so the descriptor is released even when the test then reports
        // a failed close.
        const bool closed = LibraryFile::closeRaw();
        return closed && !_failClose;
    }

private:
    int _failWrite;
    bool _failClose;
    int _writes = 0;
};

// Answers at once with a fixed path (or a cancel) and remembers the request.
class FixedChooser : public ISaveFileChooser {
public:
    explicit FixedChooser(std::optional<std::string> path) : _path(std::move(path)) {}
    // Calls the answer before returning, so saveGameRecord finishes inside the call.
    void chooseSaveFile(const SaveFileRequest& request, Answer answer) override
    {
        requests.push_back(request);
        answer(_path);
    }
    std::vector<SaveFileRequest> requests;

private:
    std::optional<std::string> _path;
};

// Keeps the answer for the test to give later, as a desktop dialog does.
class LaterChooser : public ISaveFileChooser {
public:
    // Stores the callback unanswered. The test calls it later, after the screen is gone.
    void chooseSaveFile(const SaveFileRequest&, Answer answer) override { pending = std::move(answer); }
    Answer pending;
};

class RecordSaving : public qptest::EngineTest {};

TEST_F(RecordSaving, FailedWritesSayTheyFailedAndKeepTheOldFile)
{
    // Many passes, so the record takes the header write, one full buffer and the rest.
    std::vector<tagStoneInfo> moves = {{7, 7, 1}};
    // One stone and 70 passes make 2 + 70 * 16 = 1122 body bytes after the header. This count
    // lines the failing write numbers 1, 2 and 3 up with the case names.
    for (int i = 0; i < 70; ++i) moves.push_back({0, 0, 3});
    const Bytes oldBytes = {'o', 'l', 'd'};

    struct FailCase {
        const char* name;
        int failWrite;
        bool failClose;
        bool missingFolder;
    };
    const std::vector<FailCase> cases = {
        {"header write", 1, false, false},        {"full-buffer write", 2, false, false},
        {"last write at close", 3, false, false}, {"close", 0, true, false},
        {"folder missing", 0, false, true},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        qptest::ScratchFolder folder;
        // The missing-folder case points into a subfolder that does not exist. No old file is
        // written there, so only the failure toast is checked.
        const std::string path = c.missingFolder ? folder / "gone/r.lib" : folder / "r.lib";
        if (!c.missingFolder) writeFile(path, oldBytes);
        auto* scene = cocos2d::Scene::create();
        engine->show(scene);
        FixedChooser chooser(path);
        std::string lastName;
        // The factory hands the save a writer that fails on the chosen write or on close.
        saveGameRecord(scene, moveList(moves), chooser, lastName,
                       [&] { return std::make_unique<FailingLibraryFile>(c.failWrite, c.failClose); });
        EXPECT_NE(qptest::findLabel(scene, "棋谱保存失败！"), nullptr);
        EXPECT_EQ(qptest::findLabel(scene, "棋谱已保存！"), nullptr);
        if (!c.missingFolder) {
            // After any failure, old.lib still holds "old" and no other entry is in the folder.
            EXPECT_EQ(readFile(path), oldBytes);
            EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"r.lib"});
        }
    }
}

TEST_F(RecordSaving, SavedToastCancelAndTheRememberedName)
{
    qptest::ScratchFolder folder;
    auto* scene = cocos2d::Scene::create();
    engine->show(scene);
    std::string lastName;

    // A nullopt answer means cancel. It must write no file and show neither toast.
    FixedChooser cancel(std::nullopt);
    saveGameRecord(scene, moveList({{7, 7, 1}}), cancel, lastName);
    EXPECT_TRUE(folderEntries(folder.path()).empty());
    EXPECT_EQ(qptest::findLabel(scene, "棋谱已保存！"), nullptr);
    EXPECT_EQ(qptest::findLabel(scene, "棋谱保存失败！"), nullptr);

    FixedChooser save(folder / "game1.lib");
    saveGameRecord(scene, moveList({{7, 7, 1}}), save, lastName);
    EXPECT_NE(qptest::findLabel(scene, "棋谱已保存！"), nullptr);
    EXPECT_EQ(qptest::findLabel(scene, "棋谱保存失败！"), nullptr);
    // Only the file name is remembered, not the folder path.
    EXPECT_EQ(lastName, "game1.lib");
    ASSERT_EQ(save.requests.size(), 1u);
    EXPECT_EQ(save.requests[0].title, u"保存");
    EXPECT_EQ(save.requests[0].filterName, u"五子棋棋谱文件(*.lib)");
    EXPECT_EQ(save.requests[0].defaultExtension, "lib");

    saveGameRecord(scene, moveList({{7, 7, 1}}), save, lastName);
    // The second request offers the name remembered from the first save.
    EXPECT_EQ(save.requests[1].lastName, "game1.lib");
}

// The screen is not held for the answer: once closed it goes at once; a
// later answer still writes the record, with no toast and no name kept.
TEST_F(RecordSaving, AScreenClosedBeforeTheAnswerGoesAndTheRecordIsStillWritten)
{
    qptest::ScratchFolder folder;
    auto* scene = cocos2d::Scene::create();
    engine->show(scene);
    cocos2d::Node* screen = cocos2d::Node::create();
    scene->addChild(screen);
    // The test holds its own reference so it can read the count after the screen leaves the scene.
    screen->retain();
    engine->step(1); // the creation's autorelease let go
    LaterChooser later;
    std::string lastName = "old.lib";
    saveGameRecord(screen, moveList({{7, 7, 1}, {8, 8, 2}}), later, lastName);
    screen->removeFromParent();
    // A count of 1 means only the test's retain is left: the pending save keeps no reference to
    // the screen.
    EXPECT_EQ(screen->getReferenceCount(), 1u);
    screen->release();

    ASSERT_TRUE(later.pending);
    // Answering after the screen has been destroyed still writes late.lib. It leaves lastName as
    // it was and adds no label to the scene.
    later.pending(folder / "late.lib");
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"late.lib"});
    EXPECT_EQ(lastName, "old.lib");
    EXPECT_EQ(qptest::findLabel(scene, "棋谱已保存！"), nullptr);
}

} // namespace
