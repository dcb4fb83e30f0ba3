// The puzzle event without drawing: what the panel shows for a state and a
// record, the prizes and texts, the join guard and poll rule, and the event
// board's points, clock, timeouts and threads with a fake clock and engine.

#include "features/institute/PuzzleBoardModel.h"
#include "features/institute/PuzzleMatchBoardModel.h"
#include "features/institute/PuzzleMatchRules.h"
#include "tests/features-institute/PuzzleFakes.h"
#include "tests/support/AnswerWait.h"

#include <gtest/gtest.h>

#include <map>

using namespace puzzlematch;

namespace {

tagPuzzleMatchInfo infoOf(uint8_t status)
{
    // Event 41 starts at 9:05 with a 120 s limit and ten, nine and eight point times of 30, 60 and
    // 90 s; the board tests' point boundaries rely on these.
    tagPuzzleMatchInfo info{};
    info.eventId = 41;
    info.status = status;
    info.startHour = 9;
    info.startMinute = 5;
    info.timeLimit = 120;
    info.eightPointTime = 90;
    info.ninePointTime = 60;
    info.tenPointTime = 30;
    return info;
}

tagPuzzleMatchResult recordOf(uint8_t joined, uint16_t score, uint8_t claimed)
{
    tagPuzzleMatchResult record{};
    record.joined = joined;
    record.score = score;
    // The 125 s used is what the panel check expects as 用时 125秒 whenever the joined view is shown.
    record.timeUsed = 125;
    record.awardClaimed = claimed;
    return record;
}

TEST(PuzzleMatchRules, ThePanelFollowsTheStateAndThePlayersRecord)
{
    using Start = PanelLook::StartTime;
    struct Case {
        uint8_t status, joined;
        uint16_t score;
        uint8_t claimed;
        const char* frame;
        Start start;
        bool ranking, ongoing, join;
        const char* scoreText;
        bool award, awardEnabled;
    };
    // Each row is status, joined, score, claimed, then the expected look. In these rows a score
    // shows only with a record in status 2 or 4, the award button needs status 4, a record and at
    // least 20 points and is enabled only while unclaimed, and the unknown status 7 leaves the
    // start time unchanged.
    const Case cases[] = {
        {0, 0, 0, 0, "status_normal.png", Start::kShown, false, false, false, "未参加", false, false},
        {1, 1, 50, 0, "status_normal.png", Start::kShown, false, false, false, "未参加", false, false},
        {2, 0, 0, 0, "status_ongoing.png", Start::kHidden, false, true, true, "未参加", false, false},
        {2, 1, 30, 0, "status_ongoing.png", Start::kHidden, false, true, false, "得分 30", false, false},
        {3, 0, 0, 0, "status_ongoing.png", Start::kHidden, false, true, false, "未参加", false, false},
        {4, 1, 20, 0, "status_over.png", Start::kHidden, true, false, false, "得分 20", true, true},
        {4, 1, 20, 1, "status_over.png", Start::kHidden, true, false, false, "得分 20", true, false},
        {4, 1, 19, 0, "status_over.png", Start::kHidden, true, false, false, "得分 19", false, false},
        {4, 0, 90, 0, "status_over.png", Start::kHidden, true, false, false, "未参加", false, false},
        {7, 0, 0, 0, "status_over.png", Start::kUnchanged, false, false, false, "未参加", false, false},
    };
    for (const Case& c : cases) {
        const PanelLook look = panelLook(infoOf(c.status), recordOf(c.joined, c.score, c.claimed));
        const std::string where = "status " + std::to_string(c.status) + " joined " + std::to_string(c.joined) +
            " score " + std::to_string(c.score);
        EXPECT_EQ(look.statusFrame, c.frame) << where;
        EXPECT_EQ(look.startTime, c.start) << where;
        EXPECT_EQ(look.rankingButton, c.ranking) << where;
        EXPECT_EQ(look.ongoingSprite, c.ongoing) << where;
        EXPECT_EQ(look.joinButton, c.join) << where;
        EXPECT_EQ(look.scoreText, c.scoreText) << where;
        EXPECT_EQ(look.timeText, look.joinedView ? "用时 125秒" : "") << where;
        EXPECT_EQ(look.awardButton, c.award) << where;
        EXPECT_EQ(look.awardEnabled, c.awardEnabled) << where;
    }
    EXPECT_EQ(startTimeText(9, 5), "开始时间 9点5分");
}

TEST(PuzzleMatchRules, PrizesTimesAndTheAwardMessage)
{
    // Tiers: rank 1 gets 2000, 2 to 5 get 1000, 6 to 20 get 500, 21 to 50 get 300, and 51 or rank
    // 0 get nothing.
    for (auto [rank, prize] :
         {std::pair{1, 2000}, {2, 1000}, {5, 1000}, {6, 500}, {20, 500}, {21, 300}, {50, 300}, {51, 0}, {0, 0}})
        EXPECT_EQ(prizeForRank(rank), prize) << rank;
    // The same 125 s reads as minutes and seconds in the ranking but as plain seconds on the
    // panel.
    EXPECT_EQ(rankingTimeText(125), "用时 2:05");
    EXPECT_EQ(panelTimeText(125), "用时 125秒");
    const AwardMessage plain = awardMessage(200, 0);
    EXPECT_EQ(plain.title, u"领奖成功");
    EXPECT_EQ(plain.text, u"大赛参与奖 200银两");
    // A non-zero rank prize changes the title and adds a second line.
    const AwardMessage ranked = awardMessage(200, 1000);
    EXPECT_EQ(ranked.title, u"消息");
    EXPECT_EQ(ranked.text, u"大赛参与奖 200银两\n大赛排名奖 1000银两");
}

TEST(PuzzleMatchRules, TheJoinGuardAndThePoll)
{
    // A last click of -1 stands for none; 1299 after a click at 1000 is too soon, and a joined
    // player is told so whatever the timing.
    EXPECT_EQ(joinClick(1000, -1, false), JoinClick::kJoin);
    EXPECT_EQ(joinClick(1000, -1, true), JoinClick::kAlreadyJoined);
    EXPECT_EQ(joinClick(1299, 1000, false), JoinClick::kTooSoon);
    EXPECT_EQ(joinClick(1300, 1000, true), JoinClick::kAlreadyJoined);
    // A clock near its start is no earlier click.
    EXPECT_EQ(joinClick(5, -1, false), JoinClick::kJoin);
    struct Case {
        bool built, visible;
        uint8_t status, joined;
        bool poll;
    };
    // Only the first row polls: a built, visible panel in status 3 for a player without a record;
    // every other row differs from it.
    for (const Case c : {Case{true, true, 3, 0, true}, Case{false, true, 3, 0, false}, Case{true, false, 3, 0, false},
                         Case{true, true, 4, 0, false}, Case{true, true, 2, 1, false}})
        EXPECT_EQ(shouldPoll(c.built, c.visible, infoOf(c.status), recordOf(c.joined, 0, 0)), c.poll)
            << c.built << c.visible << int(c.status) << int(c.joined);
}

// Records each view call the board model makes, so the tests can check what was awarded, submitted
// and closed; the give-up callback is kept to be called by hand.
struct MatchView : IPuzzleMatchBoardView {
    std::vector<int> awards, started;
    std::vector<std::pair<uint16_t, uint16_t>> submitted;
    int closed = 0, asked = 0, boardClosedCount = 0, total = 0;
    std::function<void()> giveUp;
    void clearCells() override {}
    void putStone(int, int, int, int, bool) override {}
    void putMark(int, int, int) override {}
    void setNumberOffset(int) override {}
    void setClickMask(int) override {}
    void showFiveLine(bool, const tagStoneInfo&, const tagStoneInfo&) override {}
    void puzzleStarted(int number) override { started.push_back(number); }
    void showAward(int type) override { awards.push_back(type); }
    void showTotalScore(int t) override { total = t; }
    void askToGiveUp(std::function<void()> yes) override
    {
        ++asked;
        giveUp = yes;
    }
    void closeBoard() override { ++closed; }
    void submitResult(uint16_t score, uint16_t time) override { submitted.push_back({score, time}); }
    void boardClosed() override { ++boardClosedCount; }
};

// Black to win at (5, 7) by an overline when column 7 is also black.
CmRecordFile matchLevel(bool overline)
{
    CmRecordFile file;
    // Black stands at x 2, 3, 4 and 6 on row 7, so (5, 7) fills a five; with (7, 7) added it makes
    // six. White's stones sit apart on row 0, and the records alternate colours.
    file.records = {{2, 7, 1}, {0, 0, 2}, {3, 7, 1}, {2, 0, 2}, {4, 7, 1}, {4, 0, 2}, {6, 7, 1}, {6, 0, 2}};
    if (overline) file.records.insert(file.records.end(), {{7, 7, 1}, {8, 0, 2}});
    return file;
}

struct MatchRig {
    MatchView view;
    // The fake clock starts at 5 000 000 ms and moves only when a test adds to it.
    std::atomic<int64_t> nowMs{5000000};
    ScriptedPuzzleEngine* engine = nullptr;
    std::unique_ptr<PuzzleMatchBoardModel> board;
    tagPuzzleMatchQuestionSet questions{};

    MatchRig()
    {
        auto scripted = std::make_unique<ScriptedPuzzleEngine>();
        engine = scripted.get();
        // Only chapter 1 levels 0, 1 and 2 exist; any other pair gives no file, which leaves the
        // board empty for that question.
        board = std::make_unique<PuzzleMatchBoardModel>(
            view, std::move(scripted), [this] { return nowMs.load(); },
            [](const std::string& path) -> std::optional<CmRecordFile> {
                if (path == PuzzleBoardModel::levelPath(1, 0)) return matchLevel(false);
                if (path == PuzzleBoardModel::levelPath(1, 1)) return matchLevel(true);
                if (path == PuzzleBoardModel::levelPath(1, 2)) {
                    CmRecordFile file; // white's four on row 0
                    // White holds x 0 to 3 on row 0, so a white reply at (4, 0) makes five.
                    file.records = {{2, 7, 1},   {0, 0, 2}, {3, 9, 1},  {1, 0, 2},
                                    {11, 11, 1}, {2, 0, 2}, {12, 3, 1}, {3, 0, 2}};
                    return file;
                }
                return std::nullopt;
            });
        // Every question defaults to chapter 1 level 0, the plain five at (5, 7).
        for (auto& q : questions.questions) q = {1, 0};
    }
    void start() { board->startEvent(questions, infoOf(2)); }
    void settle()
    {
        // Waits for the search to finish without drawing frames, then the tick applies the
        // computer's reply.
        ASSERT_TRUE(qptest::waitWithoutFrames([&] { return !board->thinking(); }));
        board->tick();
    }
};

TEST(PuzzleMatchBoard, PointsFollowTheTimeOfTheSolution)
{
    struct Case {
        int64_t ms;
        int points;
    };
    // Ten-point time 30 s, nine 60, eight 90, limit 120.
    for (const Case c : {Case{30000, 10}, Case{31000, 9}, Case{60999, 9}, Case{61000, 8}, Case{90000, 8},
                         Case{91000, 7}, Case{121000, 7}}) {
        MatchRig rig;
        rig.start();
        rig.nowMs += c.ms; // no tick in between: solved before the clock noticed the limit
        rig.board->click(5, 7);
        // 30 000 ms still scores 10 and 60 999 ms still 9, consistent with elapsed time counted in
        // whole seconds; 121 000 ms scores 7 because no tick has run to end the question.
        EXPECT_EQ(rig.board->score(0), c.points) << c.ms;
        EXPECT_EQ(rig.board->questionIndex(), 1) << c.ms;
        // Award type 7 marks a solved puzzle in these tests, 8 a lost or timed-out one.
        EXPECT_EQ(rig.view.awards, std::vector<int>{7}) << c.ms;
        EXPECT_EQ(rig.view.total, c.points) << c.ms;
    }
}

TEST(PuzzleMatchBoard, TheClockRunsWhileTheComputerThinksButTimesOutOnlyAfter)
{
    MatchRig rig;
    rig.start();
    rig.engine->answers = {{9, 9}};
    // A closed gate holds the search, so the computer keeps thinking while 125 s pass.
    rig.engine->open = false;
    rig.board->click(10, 10);
    rig.nowMs += 125000;
    rig.board->tick();
    EXPECT_EQ(rig.board->questionIndex(), 0) << "no timeout while the computer thinks";
    EXPECT_EQ(rig.board->countdownText(), "");
    rig.engine->open = true;
    ASSERT_TRUE(qptest::waitWithoutFrames([&] { return !rig.board->thinking(); }));
    rig.board->tick();
    // Once the reply lands, the next tick times the question out: no points, and the 125 s clamped
    // to the 120 s limit.
    EXPECT_EQ(rig.board->questionIndex(), 1);
    EXPECT_EQ(rig.board->score(0), 0);
    EXPECT_EQ(rig.board->seconds(0), 120) << "clamped to the limit";
    EXPECT_EQ(rig.view.awards, std::vector<int>{8});
}

TEST(PuzzleMatchBoard, AnOverlineWinsAndTheComputersFiveLoses)
{
    MatchRig rig;
    // Question 0 is the overline level and question 1 the one where white has four on row 0.
    rig.questions.questions[0] = {1, 1};
    rig.questions.questions[1] = {1, 2};
    rig.start();
    rig.board->click(5, 7);
    EXPECT_EQ(rig.board->score(0), 10);
    ASSERT_EQ(rig.board->questionIndex(), 1);
    // White answers (4, 0), completing its five, so the second question is lost.
    rig.engine->answers = {{4, 0}};
    rig.board->click(10, 10);
    rig.settle();
    EXPECT_EQ(rig.board->questionIndex(), 2);
    EXPECT_EQ(rig.board->score(1), 0);
    EXPECT_EQ(rig.view.awards, (std::vector<int>{7, 8}));
}

TEST(PuzzleMatchBoard, TheTenthPuzzleSendsTheTotalsOnceAndABadPairEndsByTimeout)
{
    MatchRig rig;
    // Chapter 13 and level 30 of chapter 1 are not in the loader, so questions 3 and 6 have empty
    // boards and can only time out.
    rig.questions.questions[3] = {13, 0};
    rig.questions.questions[6] = {1, 30};
    rig.start();
    for (int q = 0; q < 10; ++q) {
        ASSERT_EQ(rig.board->questionIndex(), q);
        if (q == 3 || q == 6) {
            rig.board->click(5, 7); // nothing to play on an empty board
            EXPECT_EQ(rig.board->game().GetMoveCount(), 0);
            // 121 s is past the 120 s limit; the tick ends the question.
            rig.nowMs += 121000;
            rig.board->tick();
            continue;
        }
        // Twenty seconds per solved puzzle is within the ten-point time.
        rig.nowMs += 20000;
        rig.board->click(5, 7);
    }
    EXPECT_EQ(rig.board->questionIndex(), -1);
    EXPECT_EQ(rig.board->countdownText(), "");
    ASSERT_EQ(rig.view.submitted.size(), 1u);
    // Eight solved puzzles at 10 points give 80; time is 8 × 20 s plus 120 s for each of the two
    // timeouts, 400 in all.
    EXPECT_EQ(rig.view.submitted[0], (std::pair<uint16_t, uint16_t>{80, 8 * 20 + 2 * 120}));
    rig.nowMs += 500000;
    rig.board->tick();
    EXPECT_EQ(rig.view.submitted.size(), 1u);
}

TEST(PuzzleMatchBoard, GivingUpSendsNothingAndClosesAfterTheQuestion)
{
    MatchRig rig;
    rig.start();
    // With an event running, leaving first asks; nothing closes until the give-up callback is
    // called.
    rig.board->leave();
    ASSERT_EQ(rig.view.asked, 1);
    EXPECT_EQ(rig.view.closed, 0);
    rig.view.giveUp();
    EXPECT_EQ(rig.view.closed, 1);
    EXPECT_EQ(rig.view.boardClosedCount, 1);
    EXPECT_TRUE(rig.view.submitted.empty());
    EXPECT_EQ(rig.board->questionIndex(), -1);
    // Once the event has ended, leave closes without asking again.
    rig.board->leave(); // no event: closes at once
    EXPECT_EQ(rig.view.asked, 1);
    EXPECT_EQ(rig.view.closed, 2);
}

// An engine that answers only once asked to stop: leaving must ask first.
TEST(PuzzleMatchBoardThreads, LeavingWhileTheComputerThinksNeverWaitsForTheSearch)
{
    // Runs once with the board kept and stopped, once with it destroyed mid-search; since the fake
    // engine holds until asked to stop, either way the test returns only if that request is made.
    for (bool destroy : {false, true}) {
        MatchRig rig;
        rig.start();
        rig.engine->holdUntilStopped = true;
        rig.board->click(10, 10);
        ASSERT_TRUE(rig.board->thinking());
        rig.board->leave();
        EXPECT_EQ(rig.view.asked, 0) << "the exit does nothing while the computer thinks";
        if (destroy) {
            // Destroying the model while the search is held returns only if the search was asked
            // to stop.
            rig.board.reset();
        } else {
            rig.board->stopComputer();
            EXPECT_FALSE(rig.board->thinking());
        }
    }
}

} // namespace
