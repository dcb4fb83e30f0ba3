// The puzzle event in the plaza against the loopback plaza server, as
// transcripts: the state and the record, joining and playing the ten puzzles
// by their proofs, a question set the client must not trust, giving up, the
// ranking, the award and the server's refusals.

#include "tests/app-main-scene/PlazaHubFixture.h"
#include "tests/support/ScreenAssertions.h"

#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/MenuItem.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIListView.h"
#include "features/institute/PuzzleBoardModel.h"
#include "features/institute/PuzzleEngines.h"
#include "features/institute/PuzzleMatchBoard.h"
#include "features/institute/PuzzleMatchPanel.h"
#include "tests/server/PuzzleEventBehaviours.h"
#include "tools/levelgen/LevelProof.h"
#include "widgets/AboveLayer.h"
#include "widgets/PopupMessage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace plazahub;
namespace pe = PuzzleEventBehaviours;

namespace {

// Both hex strings are compared verbatim against request and payload bytes, so they must stay in
// the byte order the client sends.
const std::string kOwnHex = "4d000000"; // 77
const std::string kEventHex = "08000000"; // event 8

// Reads a whole data file from QP_SOURCE_DIR, or from the working directory when that variable is
// unset; a file that cannot be opened reads as an empty string.
std::string eventDataFile(const std::string& path)
{
    const char* source = std::getenv("QP_SOURCE_DIR");
    std::ifstream in(std::string(source ? source : ".") + "/resources/data/" + path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The shipped levels from their plain sources.
std::optional<CmRecordFile> eventLevel(const std::string& path)
{
    const std::string bytes = eventDataFile(path);
    return CmRecordFile::parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

class PuzzleEventHubTest : public PlazaHubTest {
protected:
    void SetUp() override
    {
        PlazaHubTest::SetUp();
        // The world holds the loopback server's event state, which the tests change before
        // entering and read back afterwards.
        world = pe::serve(plazaServer);
        std::array<std::pair<uint16_t, uint16_t>, 10> questions;
        for (uint16_t i = 0; i < 10; ++i) questions[i] = {uint16_t(1 + i), uint16_t(i * 2)};
        world->setQuestions(questions);
    }

    // Returns nullptr on any failed step so callers can stop with one ASSERT_NE; message 17/109
    // must arrive before the panel is switched.
    PuzzleMatchPanel* enter(bool fakeClock = false)
    {
        if (!makePlaza()) return nullptr;
        if (!plazaServer.waitForMessage(17, 109)) return nullptr;
        PuzzleMatchPanel* panel = plaza->getPuzzleMatchPanel();
        plaza->switchPanel(PlazaPanelId::PuzzleMatch);
        if (!panel->isVisible() || !panel->getEventBoard()) return nullptr;
        PuzzleClock clock;
        // With fakeClock the board reads boardMs, so a test moves time forward by adding to it
        // instead of waiting.
        if (fakeClock) clock = [this] { return boardMs.load(); };
        panel->getEventBoard()->useModel(std::make_unique<PuzzleFreeStyleEngine>(), clock, eventLevel);
        return panel;
    }
    Lines eventRequests() const
    {
        Lines lines;
        // A prefix test: rfind at position 0 keeps only lines that start with "10/53", the event's
        // requests.
        for (const std::string& line : requests(plazaServer))
            if (line.rfind("10/53", 0) == 0) lines.push_back(line);
        return lines;
    }
    std::vector<PopupMessage*> boxes(cocos2d::Node* root) const
    {
        // Its own, then those queued on the scene.
        std::vector<PopupMessage*> found;
        for (cocos2d::Node* host : {root, static_cast<cocos2d::Node*>(scene)}) {
            // When root is the scene itself, the second pass would list the same boxes twice, so
            // it is skipped.
            if (host == scene && root == scene) break;
            for (cocos2d::Node* child : host->getChildren())
                if (auto* box = dynamic_cast<PopupMessage*>(child)) found.push_back(box);
        }
        return found;
    }
    bool boxSays(cocos2d::Node* root, const std::string& text) const
    {
        for (PopupMessage* box : boxes(root))
            if (box->getContentLabel() && box->getContentLabel()->getString() == text) return true;
        return false;
    }
    void answerYes(PopupMessage* box)
    {
        // Activating the item found by its tag runs the same callback that a click on the yes
        // button would.
        auto* yes = dynamic_cast<cocos2d::MenuItem*>(box->getButtonMenu()->getChildByTag(PopupLayer::kResultYes));
        ASSERT_NE(yes, nullptr);
        yes->activate();
    }
    void joinOpenEvent(PuzzleMatchPanel* panel)
    {
        // The record request must have gone out and the status must be 2 (open) with the join
        // button shown before joining is possible.
        ASSERT_TRUE(settle([&] { return !plazaServer.received(10, 533).empty(); }));
        ASSERT_TRUE(settle([&] { return panel->matchInfo().status == 2 && panel->getJoinButton()->isVisible(); }));
        panel->onJoinButton();
        ASSERT_TRUE(settle([&] { return panel->getEventBoard()->isVisible(); }));
    }
    // Black by the proof; a white reply off it is met by a five.
    void solveByProof(PuzzleMatchBoard* board, int chapter, int index)
    {
        const std::string path = PuzzleBoardModel::levelPath(chapter, index);
        levelgen::Proof proof, unused;
        // The proof file holds a free-style and a renju proof; the event board uses only the
        // free-style one.
        ASSERT_TRUE(levelgen::parseProofFile(eventDataFile(path.substr(0, path.size() - 3) + ".proof"), proof, unused));
        PuzzleMatchBoardModel& model = board->model();
        const int question = model.questionIndex();
        size_t step = 0;
        // The loop ends when the question index moves on, which is how a solved or ended puzzle
        // shows here.
        while (model.questionIndex() == question && step < proof.size()) {
            model.click(proof[step].x, proof[step].y);
            // Black's own click can finish the puzzle, and then no white reply will come.
            if (model.questionIndex() != question) return;
            // An even move count means white has replied after black's move.
            ASSERT_TRUE(settle([&] { return !model.thinking() && model.game().GetMoveCount() % 2 == 0; }));
            const tagStoneInfo* reply = model.game().GetLastMove();
            ASSERT_NE(reply, nullptr);
            if (step + 1 < proof.size() && reply->x == proof[step + 1].x && reply->y == proof[step + 1].y) {
                step += 2;
                continue;
            }
            // The stones are copied into a LevelPosition so that fivePoints can find black's
            // winning cell under free-style rules.
            levelgen::LevelPosition now;
            for (int i = 0; i < 15; ++i)
                for (int j = 0; j < 15; ++j)
                    if (const int c = model.game().GetColour(i, j); c == 1 || c == 2) now.put(i, j, c);
            const auto fives = now.fivePoints(1, levelgen::Rules::kFree);
            ASSERT_FALSE(fives.empty());
            model.click(fives[0].x, fives[0].y);
            return;
        }
    }

    std::shared_ptr<pe::PuzzleEventWorld> world;
    // Starts high and only grows, so every time the fake clock reports is later than the last.
    std::atomic<int64_t> boardMs{1000000};
};

TEST_F(PuzzleEventHubTest, ShowingAsksForTheStateAndThenThePlayersRecord)
{
    PuzzleMatchPanel* panel = enter();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(settle([&] { return !plazaServer.received(10, 533).empty(); }));
    // The state request carries no body; the record request names the event and then the player.
    EXPECT_EQ(eventRequests(), (Lines{"10/530", "10/533 " + kEventHex + kOwnHex}));
    ASSERT_TRUE(settle([&] { return panel->matchInfo().eventId == 8; }));
    EXPECT_EQ(panel->getStartTimeLabel()->getString(), "开始时间 9点5分");
    EXPECT_EQ(panel->getScoreLabel()->getString(), "未参加");
}

TEST_F(PuzzleEventHubTest, TenPuzzlesSolvedByTheirProofsSendOneResult)
{
    world->setStatus(2);
    PuzzleMatchPanel* panel = enter();
    ASSERT_NE(panel, nullptr);
    joinOpenEvent(panel);
    PuzzleMatchBoard* board = panel->getEventBoard();
    for (int q = 0; q < 10; ++q) {
        ASSERT_EQ(board->model().questionIndex(), q);
        solveByProof(board, 1 + q, q * 2);
        // Each solved puzzle must score at least 7, however long it took.
        ASSERT_GE(board->model().score(q), 7) << "puzzle " << q;
    }
    ASSERT_TRUE(settle([&] { return !plazaServer.received(10, 534).empty(); }));
    ASSERT_TRUE(settle([&] { return boxSays(panel, "答题完成！"); }));
    // The short wait gives a second result time to arrive, so the count of exactly one below means
    // something.
    settleFor(std::chrono::milliseconds(50));
    const auto results = plazaServer.received(10, 534);
    ASSERT_EQ(results.size(), 1u);
    const Bytes& body = results[0].payload;
    // The body is the event, the player and the bytes "0100", followed by the score in bytes 10
    // and 11 and then two more bytes.
    ASSERT_EQ(body.size(), 14u);
    EXPECT_EQ(toHex(Bytes(body.begin(), body.begin() + 10)), kEventHex + kOwnHex + "0100");
    // Low byte first: bytes 0x40 and 0x00 give a score of 64.
    const int score = body[10] | body[11] << 8;
    EXPECT_EQ(score, board->model().totalScore());
    EXPECT_EQ(world->player(kOwnId).resultsAccepted, 1);
    EXPECT_EQ(world->player(kOwnId).score, score);
    EXPECT_EQ(eventRequests().front(), "10/530");
    // After the state request and the record request, the third request is the join.
    EXPECT_EQ(eventRequests()[2], "10/531");
}

// The server's pairs only ever become a checked file name: out of range, the
// puzzle is empty and ends by its timeout. The server then refuses a total
// time longer than the time since the join.
TEST_F(PuzzleEventHubTest, AnUntrustedPairGivesAnEmptyPuzzleThatEndsByTimeout)
{
    std::array<std::pair<uint16_t, uint16_t>, 10> questions;
    // Only the first two pairs are altered, one in chapter and one in level; these are the empty
    // puzzles checked below, and the other eight are chapter 1, level i.
    for (uint16_t i = 0; i < 10; ++i) questions[i] = {uint16_t(i == 0 ? 13 : 1), uint16_t(i == 1 ? 30 : i)};
    world->setQuestions(questions);
    world->setStatus(2);
    PuzzleMatchPanel* panel = enter(true);
    ASSERT_NE(panel, nullptr);
    joinOpenEvent(panel);
    PuzzleMatchBoardModel& model = panel->getEventBoard()->model();
    for (int q = 0; q < 10; ++q) {
        ASSERT_EQ(model.questionIndex(), q);
        if (q < 2) {
            EXPECT_EQ(model.game().GetMoveCount(), 0) << q;
        }
        // Moving the fake clock 121 s forward lets the question end by its timeout without a
        // single click.
        boardMs += 121000;
        ASSERT_TRUE(settle([&] { return model.questionIndex() != q; }));
    }
    ASSERT_TRUE(settle([&] { return !plazaServer.received(10, 534).empty(); }));
    ASSERT_TRUE(settle([&] { return world->player(kOwnId).resultsRefused == 1; }));
    ASSERT_TRUE(settle([&] { return boxSays(panel, "成绩无效"); }));
    // The score field is "0000" because no puzzle was solved.
    EXPECT_EQ(toHex(plazaServer.received(10, 534)[0].payload), kEventHex + kOwnHex + "0100" + "0000" + "b004");
}

TEST_F(PuzzleEventHubTest, GivingUpAsksFirstSendsNoResultAndAsksForTheStateAgain)
{
    world->setStatus(2);
    PuzzleMatchPanel* panel = enter();
    ASSERT_NE(panel, nullptr);
    joinOpenEvent(panel);
    PuzzleMatchBoard* board = panel->getEventBoard();
    // Leaving does not end the event at once; it first puts a question box on the board.
    board->model().leave();
    const auto questions = boxes(board);
    ASSERT_EQ(questions.size(), 1u);
    ASSERT_NE(questions[0]->getContentLabel(), nullptr);
    EXPECT_EQ(questions[0]->getContentLabel()->getString(), "你确实要[放弃本次活动] 吗？");
    // Counting the state requests first lets the wait below see the new request that follows
    // giving up.
    const size_t before = plazaServer.received(10, 530).size();
    answerYes(questions[0]);
    EXPECT_FALSE(board->isVisible());
    ASSERT_TRUE(settle([&] { return plazaServer.received(10, 530).size() > before; }));
    settleFor(std::chrono::milliseconds(50));
    // Giving up sends no result at all.
    EXPECT_TRUE(plazaServer.received(10, 534).empty());
    // A second join within 300 s only says so.
    panel->onJoinButton();
    EXPECT_NE(qptest::findLabel(panel, "您已经参加过了！"), nullptr);
    settleFor(std::chrono::milliseconds(50));
    // Only the first join reached the server; the second was answered locally.
    EXPECT_EQ(plazaServer.received(10, 531).size(), 1u);
}

TEST_F(PuzzleEventHubTest, TheRankingShowsItsRowsAndTheAwardIsClaimedOnce)
{
    // Status 4 with a joined player who has a record is what shows the ranking and award buttons.
    world->setStatus(4);
    pe::EventPlayer player;
    player.joined = true;
    player.score = 64;
    player.seconds = 125;
    world->setPlayer(kOwnId, player);
    // 200 silver for taking part and 500 for rank, so 1000 silver becomes 1700 after the claim.
    world->setAward(200, 500);
    global->globalUserInfo.user().silver = 1000;
    PuzzleMatchPanel* panel = enter();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(settle([&] { return panel->myResult().score == 64; }));
    EXPECT_EQ(panel->getTimeLabel()->getString(), "用时 125秒");
    ASSERT_TRUE(panel->getRankingButton()->isVisible());
    panel->onRankingButton();
    ASSERT_TRUE(settle([&] { return panel->getPrizeLayer()->isVisible(); }));
    // No rows have been set yet, so the server answers with an empty list.
    EXPECT_EQ(panel->getPrizeList()->getItems().size(), 0u) << "an empty ranking opens an empty popup";

    world->setRanking([] {
        Bytes rows;
        for (auto row :
             {pe::rankRow(u"天元", 1, 100, 95), pe::rankRow(u"星位", 2, 90, 125), pe::rankRow(u"棋手", 51, 64, 125)})
            rows.insert(rows.end(), row.begin(), row.end());
        return rows;
    }());
    panel->onRankingButton();
    ASSERT_TRUE(settle([&] { return panel->getPrizeList()->getItems().size() == 3; }));
    EXPECT_NE(qptest::findLabel(panel->getPrizeList(), "用时 2:05"), nullptr);
    // The list's third item is the rank-51 row.
    EXPECT_EQ(panel->getPrizeList()->getItems().at(2)->getChildByName("Prize"), nullptr) << "rank 51: no prize";

    ASSERT_TRUE(panel->getAwardButton()->isVisible());
    ASSERT_TRUE(panel->getAwardButton()->isEnabled());
    panel->onAwardButton();
    ASSERT_TRUE(settle([&] { return panel->myResult().awardClaimed == 1; }));
    EXPECT_TRUE(boxSays(panel, "大赛参与奖 200银两\n大赛排名奖 500银两"));
    EXPECT_EQ(global->globalUserInfo.user().silver, 1700u);
    // One successful claim disables the button, but the handler can still be called directly
    // below.
    EXPECT_FALSE(panel->getAwardButton()->isEnabled());
    EXPECT_EQ(eventRequests().back(), "10/536 " + kEventHex + kOwnHex);

    // The server refuses a second claim, with no text of its own.
    panel->onAwardButton();
    // With no text of its own from the server, the panel shows its generic failure message.
    ASSERT_TRUE(settle([&] { return boxSays(panel, "操作失败!"); }));
}

TEST_F(PuzzleEventHubTest, TheJourneysRepliesAreNotThisPanels)
{
    PuzzleMatchPanel* panel = enter();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(settle([&] { return panel->matchInfo().eventId == 8; }));
    const Bytes body(21, 0x02);
    // Sub-ids 500 to 513 belong to the journey, and the panel must pass every one of them on
    // without touching its event state.
    for (uint16_t sub = 500; sub <= 513; ++sub)
        EXPECT_FALSE(panel->onPuzzleMatchMessage(sub, body.data(), uint16_t(body.size()))) << sub;
    EXPECT_EQ(panel->matchInfo().eventId, 8u);
    // Event sub-ids whose bodies have these lengths are refused as well.
    EXPECT_FALSE(panel->onPuzzleMatchMessage(530, body.data(), 20));
    EXPECT_FALSE(panel->onPuzzleMatchMessage(532, body.data(), 27));
    EXPECT_FALSE(panel->onPuzzleMatchMessage(538, body.data(), 3));
}

} // namespace
