// The institute in the plaza against the loopback plaza server: a won level
// travels as 10/512 from the panel's one-second timer, once per arming,
// survives a lost connection and a restart in its progress file, and is
// deleted by the server's answer, which judges the level itself.

#include "tests/app-main-scene/PlazaHubFixture.h"
#include "tests/support/ScreenAssertions.h"

#include "common/KeySettings.h"
#include "common/PathHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/MenuItem.h"
#include "engine/ui/UIButton.h"
#include "features/institute/InstituteCandidateListControl.h"
#include "features/institute/InstitutePanel.h"
#include "features/institute/PuzzleBoard.h"
#include "features/institute/PuzzleProgressFile.h"
#include "tests/server/InstituteBehaviours.h"
#include "widgets/PopupLayer.h"
#include "widgets/PopupMessage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

using namespace plazahub;
namespace ib = InstituteBehaviours;

namespace {

// Key loaded as ProgressKey in SetUp and handed to every PuzzleProgressFile built here, so the
// test reads and writes the same encrypted progress file that the panel uses.
const std::string kProgressKey = "0f1e2d3c4b5a6978";

// Each test gets a fresh loopback plaza server whose institute replies come from one shared world
// object. Tests change that world before enter() to shape what the server answers, and read it
// afterwards to see what the server accepted.
class InstituteHubTest : public PlazaHubTest {
protected:
    // The base SetUp runs first so plazaServer exists before ib::serve registers the institute
    // behaviours on it. The key is loaded before any panel is built, so the panel's progress file
    // uses it.
    void SetUp() override
    {
        PlazaHubTest::SetUp();
        KeySettings::getInstance()->loadFromText("ProgressKey=" + kProgressKey);
        world = ib::serve(plazaServer);
    }
    void TearDown() override
    {
        // Cleared so that later tests start without this fixture's progress key.
        KeySettings::getInstance()->loadFromText("");
        PlazaHubTest::TearDown();
    }

    // The plaza entered, its own requests answered.
    InstitutePanel* enter()
    {
        // A plaza that fails to build, or a 17/109 that never arrives, yields nullptr, and every
        // caller asserts against that. Waiting for 17/109 lets the plaza's start-up traffic pass
        // before a test inspects the transcript.
        if (!makePlaza()) return nullptr;
        if (!plazaServer.waitForMessage(17, 109)) return nullptr;
        return plaza->getInstitutePanel();
    }
    void openInstitute(InstitutePanel* panel)
    {
        // Showing the institute is what sends 10/500, 10/510 and 16/100, as the first test checks.
        plaza->switchPanel(PlazaPanelId::Institute);
        ASSERT_TRUE(panel->isVisible());
    }
    // Built anew on each call from the user data path and the shared key, so it names the same
    // file the panel writes for kOwnId.
    PuzzleProgressFile progressFile() const { return PuzzleProgressFile(getUserDataPath(), kProgressKey); }
    // True only while a won level is stored and no server answer has deleted it yet.
    bool fileExists() const { return std::ifstream(progressFile().pathFor(kOwnId)).good(); }
    // The institute's lines of the transcript.
    Lines instituteRequests() const
    {
        // Keeps the transcript order and drops every line that does not begin with "10/" or "16/".
        // An rfind at position 0 is a prefix test.
        Lines lines;
        for (const std::string& line : requests(plazaServer))
            if (line.rfind("10/", 0) == 0 || line.rfind("16/", 0) == 0) lines.push_back(line);
        return lines;
    }
    // Counts every 10/512 the server received, across all sessions, so a resend after a reconnect
    // adds to the same total.
    size_t resultsSent() const { return plazaServer.received(10, 512).size(); }
    // A level the server opened for the player, as after a 10/511.
    void serverOpened(uint8_t chapter, uint8_t level)
    {
        // Copy, change, write back. levelsPassed is set to the level index, so serverOpened(1, 4)
        // leaves 4 passed and an accepted result raises it to 5.
        ib::PlayerState player = world->player(kOwnId);
        player.levelOpen = true;
        player.openChapter = chapter;
        player.openLevel = level;
        player.levelsPassed = level;
        world->setPlayer(kOwnId, player);
    }
    // Waits a little over one second so that the panel's one-second timer has fired before the
    // test checks the server.
    void tick() { wait(1.05f); }

    // Shared with the server behaviours, so counters such as resultsAccepted show what the server
    // decided.
    std::shared_ptr<ib::InstituteWorld> world;
};

// The player id as four little-endian bytes, in hex. This prefix begins every request body that
// carries the player's own id.
const std::string kOwnHex = "4d000000"; // 77

TEST_F(InstituteHubTest, ShowingAsksForTheJourneyTheProgressAndTheSectStatus)
{
    // enter() answers the plaza's own requests, but the institute is still hidden at this point.
    InstitutePanel* panel = enter();
    ASSERT_NE(panel, nullptr);
    openInstitute(panel);
    // 16/100 is the last of the three requests that showing the panel sends.
    ASSERT_TRUE(plazaServer.waitForMessage(16, 100));
    ASSERT_TRUE(settle([&] { return panel->model().currentChapter() == 1; }));
    // The order matters: journey info first, then the player's progress, then the sect status, the
    // last two carrying the player id.
    EXPECT_EQ(instituteRequests(), (Lines{"10/500", "10/510 " + kOwnHex, "16/100 " + kOwnHex}));
    // Index 11 is the twelfth chapter. 25 is the level count in the journey info that the served
    // world sends. The unary plus makes gtest print a byte as a number.
    EXPECT_EQ(+panel->model().journeyInfo().levelCounts[11], 25);
}

TEST_F(InstituteHubTest, APendingResultGoesOutOncePerArming)
{
    // The server takes the results without answering: nothing clears them.
    plazaServer.on(10, 512, Behaviour());
    // The empty Behaviour registered above leaves every 10/512 unanswered, so the pending result
    // is never cleared during this test.
    InstitutePanel* panel = enter();
    ASSERT_NE(panel, nullptr);
    openInstitute(panel);
    // Recording a win stores the result and arms one send, but nothing goes out until the timer
    // fires.
    panel->recordLevelPassed(1, 0);
    EXPECT_TRUE(panel->hasPendingResult());
    tick();
    ASSERT_TRUE(plazaServer.waitForMessage(10, 512));
    // The payload is the own id, then chapter 1, then index 0: "4d000000" followed by "0100".
    EXPECT_EQ(toHex(plazaServer.received(10, 512).front().payload), kOwnHex + "0100");
    // Two more ticks with nothing re-arming them. settleFor gives any late message time to arrive
    // before the count is checked.
    tick();
    tick();
    settleFor(std::chrono::milliseconds(100));
    EXPECT_EQ(resultsSent(), 1u) << "no second send on the next ticks";

    // Showing the panel again re-arms the same pending result, so the next tick sends it a second
    // time.
    panel->show(true);
    tick();
    ASSERT_TRUE(plazaServer.waitForMessage(10, 512, 2)) << "showing the panel re-arms it";
    // Any panel button re-arms the send, and the Sects tab is simply a convenient one.
    panel->onButton(panel->getTab(InstitutePanel::kSectsTab));
    tick();
    ASSERT_TRUE(plazaServer.waitForMessage(10, 512, 3)) << "so does any panel button";
    tick();
    settleFor(std::chrono::milliseconds(100));
    EXPECT_EQ(resultsSent(), 3u);
    // The server never answered, so the file outlives all three sends.
    EXPECT_TRUE(fileExists());
}

TEST_F(InstituteHubTest, AResultLostWithTheConnectionIsSentAgainAfterAButtonAndThenDeleted)
{
    // The world opens chapter 1 level 4, so the resend that follows is judged valid.
    serverOpened(1, 4);
    // The connection drops with the first result unanswered.
    plazaServer.on(10, 512, Behaviour().close());
    InstitutePanel* panel = enter();
    ASSERT_NE(panel, nullptr);
    openInstitute(panel);
    panel->recordLevelPassed(1, 4);
    // The file is written when the win is recorded, before any send, so a dropped connection or a
    // restart cannot lose it.
    EXPECT_TRUE(fileExists()) << "stored at once";
    tick();
    ASSERT_TRUE(plazaServer.waitForMessage(10, 512));
    ASSERT_TRUE(plazaServer.waitForSessionClosed(1));
    // This tick sends nothing because the single arming was already spent on the lost send. The
    // count of 1 below confirms it.
    tick();
    EXPECT_TRUE(fileExists());
    EXPECT_TRUE(panel->hasPendingResult());
    EXPECT_EQ(resultsSent(), 1u);

    // From here on the server judges each 10/512 against the world and answers it.
    plazaServer.on(10, 512, ib::answerFrom(world, 10));
    // The button re-arms the send, and the tick that follows opens a second session to deliver it.
    panel->onButton(panel->getTab(InstitutePanel::kCollectiveTab));
    tick();
    ASSERT_TRUE(plazaServer.waitForMessage(10, 512, 2));
    ASSERT_TRUE(settle([&] { return !panel->hasPendingResult(); }));
    EXPECT_FALSE(fileExists()) << "the answer deletes the file";
    EXPECT_EQ(world->player(kOwnId).resultsAccepted, 1);
    // The world raised levelsPassed from 4 to 5, and the panel's model took the same number from
    // the answer.
    EXPECT_EQ(world->player(kOwnId).levelsPassed, 5);
    EXPECT_EQ(panel->model().levelsPassed(), 5);
    EXPECT_EQ(plazaServer.sessionCount(), 2) << "the send connected again";
}

TEST_F(InstituteHubTest, APendingFileFromAnEarlierRunIsSentOnTheFirstTickAfterShowing)
{
    // Opens chapter 2 level 0 so that the stored result below is accepted.
    serverOpened(2, 0);
    // Zero-initialised before the fields are set, so no unset member changes the saved record.
    tagPuzzleProgress pending{};
    pending.userId = kOwnId;
    pending.chapter = 2;
    pending.index = 0;
    // Saved before enter() so the panel finds it when it enters the scene, as if an earlier run
    // had left it.
    ASSERT_TRUE(progressFile().save(kOwnId, pending));
    InstitutePanel* panel = enter();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->hasPendingResult()) << "loaded when the panel entered the scene";
    // The result is already pending, but a hidden panel's tick does not send it.
    tick();
    settleFor(std::chrono::milliseconds(100));
    EXPECT_EQ(resultsSent(), 0u) << "nothing while the panel is hidden";
    openInstitute(panel);
    tick();
    ASSERT_TRUE(plazaServer.waitForMessage(10, 512));
    // The bytes are the own id, then chapter 2, then index 0.
    EXPECT_EQ(toHex(plazaServer.received(10, 512).front().payload), kOwnHex + "0200");
    // The server's answer deletes the file even though the panel was never shown.
    ASSERT_TRUE(settle([&] { return !fileExists(); }));
    EXPECT_EQ(world->player(kOwnId).resultsAccepted, 1);
}

TEST_F(InstituteHubTest, AForgedResultForALevelNeverOpenedGetsResultZeroAndIsStillDeleted)
{
    // Chapter 12 level 24 was never opened for this player, because the world's default player has
    // no open level.
    tagPuzzleProgress forged{};
    forged.userId = kOwnId;
    forged.chapter = 12;
    forged.index = 24;
    ASSERT_TRUE(progressFile().save(kOwnId, forged));
    InstitutePanel* panel = enter();
    ASSERT_NE(panel, nullptr);
    // Set after enter() so that any reward from the answer would show up as a change from 10.
    global->globalUserInfo.user().silver = 10;
    openInstitute(panel);
    tick();
    ASSERT_TRUE(plazaServer.waitForMessage(10, 512));
    // A refusal still clears the pending result and deletes the file, so a bad record is not
    // resent forever.
    ASSERT_TRUE(settle([&] { return !panel->hasPendingResult(); }));
    EXPECT_FALSE(fileExists());
    EXPECT_EQ(world->player(kOwnId).resultsRefused, 1);
    EXPECT_EQ(world->player(kOwnId).levelsPassed, 0);
    // The model keeps the server's result byte, and 0 here means refused.
    EXPECT_EQ(+panel->model().lastLevelResult().result, 0);
    EXPECT_EQ(global->globalUserInfo.user().silver, 10u) << "no reward";
    // The refusal also shows the data-error message as a label in the scene.
    EXPECT_NE(qptest::findLabel(scene, "数据错误，请重新打开界面！"), nullptr);
}

TEST_F(InstituteHubTest, ASectConversationJoinsVotesAndShowsTheServersRefusal)
{
    world->setElection(3, 2, 3600);
    // Candidate 502 starts with 9 votes and 501 with 4, so the list ranks 502 first, and one vote
    // lifts 501 to 5.
    world->addCandidate(3, 501, u"星位", 4);
    world->addCandidate(3, 502, u"天元", 9);
    // The 1200 to 1220 rise checked below comes from the vote's reply.
    global->globalUserInfo.user().experience = 1200;
    InstitutePanel* panel = enter();
    ASSERT_NE(panel, nullptr);
    // Emptied so that the only popup seen is the one the refused second join queues.
    queueScene->queued.clear();
    // A reference, not a copy, so the settle below sees popups added after this line.
    const std::vector<PopupLayer*>& boxes = queueScene->queued;
    openInstitute(panel);
    ASSERT_TRUE(plazaServer.waitForMessage(16, 100));
    panel->requests().querySect(3);
    ASSERT_TRUE(settle([&] { return panel->model().sectInfo().sectId == 3; }));
    panel->requests().sendJoinSect();
    ASSERT_TRUE(settle([&] { return panel->model().ownSectId() == 3; }));
    // A second join while already a member. The server refuses it, and the refusal arrives as a
    // queued popup, not a toast.
    panel->requests().sendJoinSect();
    ASSERT_TRUE(settle([&] { return !boxes.empty(); }));
    ASSERT_NE(boxes[0]->getContentLabel(), nullptr);
    EXPECT_EQ(boxes[0]->getContentLabel()->getString(), "您已经加入了门派");

    panel->requests().queryElection(3);
    InstituteCandidateListControl* list = panel->getCandidateList();
    ASSERT_TRUE(settle([&] { return list->getItemCount() == 2; }));
    EXPECT_EQ(+list->getItem(0)->userId, 502u) << "ranked by votes";
    panel->voteCandidate(501);
    // The vote's reply is followed by a fresh 16/104 election query. Waiting for two 16/104
    // ensures the refreshed counts have been asked for.
    ASSERT_TRUE(settle([&] { return panel->model().hasVoted() == 1 && plazaServer.received(16, 104).size() == 2; }));
    ASSERT_TRUE(settle([&] { return list->getItemCount() == 2 && list->getItem(1)->votes == 5; }));
    EXPECT_EQ(global->globalUserInfo.user().experience, 1220u);
    // "03000000" is sect 3 as four little-endian bytes. "f5010000" is candidate 501, that is
    // 0x1F5. The two identical 16/102 lines are the accepted join and the refused one.
    EXPECT_EQ(instituteRequests(),
              (Lines{"10/500", "10/510 " + kOwnHex, "16/100 " + kOwnHex, "16/101 03000000", "16/102 03000000" + kOwnHex,
                     "16/102 03000000" + kOwnHex, "16/104 03000000", "16/106 03000000" + kOwnHex + "f5010000",
                     "16/104 03000000"}));
}

TEST_F(InstituteHubTest, AJourneyLevelIsPaidForPlayedAndConfirmedByTheServer)
{
    // With lastUnlocked 3 the journey opens on chapter 3. With 4 levels passed, flags 0 to 4 are
    // enabled. With 9 attempts used, one of the ten is left.
    ib::PlayerState player;
    player.lastUnlocked = 3;
    player.levelsPassed = 4;
    player.attemptsUsed = 9;
    world->setPlayer(kOwnId, player);
    InstitutePanel* panel = enter();
    ASSERT_NE(panel, nullptr);
    // Set after enter() so the 100-silver charge shows as 500 falling to 400.
    global->globalUserInfo.user().silver = 500;
    openInstitute(panel);
    ASSERT_TRUE(settle([&] { return panel->model().currentChapter() == 3; }));
    ASSERT_TRUE(plazaServer.waitForMessage(16, 100));
    EXPECT_EQ(panel->journeyWidgets().attemptsLabel->getString(), "1");
    EXPECT_TRUE(panel->journeyWidgets().levelFlags[4]->isEnabled());
    EXPECT_FALSE(panel->journeyWidgets().levelFlags[5]->isEnabled());

    // A passed level replays at once, without the server.
    panel->onButton(panel->journeyWidgets().levelFlags[3]);
    EXPECT_TRUE(panel->getPuzzleBoard()->isVisible());
    EXPECT_TRUE(panel->getPuzzleBoard()->isReplay());
    panel->getPuzzleBoard()->show(false);

    // The next one costs 100 silver after the question.
    panel->onButton(panel->journeyWidgets().levelFlags[4]);
    PopupMessage* question = nullptr;
    // The question is taken to be the last PopupMessage among the panel's children.
    for (cocos2d::Node* child : panel->getChildren())
        if (auto* box = dynamic_cast<PopupMessage*>(child)) question = box;
    ASSERT_NE(question, nullptr);
    // The yes item is found by its tag and activated directly, not clicked.
    auto* yes = dynamic_cast<cocos2d::MenuItem*>(question->getButtonMenu()->getChildByTag(PopupLayer::kResultYes));
    ASSERT_NE(yes, nullptr);
    yes->activate();
    ASSERT_TRUE(settle([&] { return panel->getPuzzleBoard()->isVisible(); }));
    EXPECT_FALSE(panel->getPuzzleBoard()->isReplay());
    // The board opens on level index 4 only once the server has answered the 10/511 payment
    // request.
    EXPECT_EQ(panel->getPuzzleBoard()->level().index, 4);
    EXPECT_EQ(global->globalUserInfo.user().silver, 400u);

    // Won: the result goes out on the next tick and the answer opens the next level.
    panel->getPuzzleBoard()->levelWon();
    EXPECT_TRUE(fileExists());
    tick();
    ASSERT_TRUE(plazaServer.waitForMessage(10, 512));
    // On failure the stream prints the model's result byte and level count next to the world's
    // accepted and refused counters.
    ASSERT_TRUE(settle([&] { return panel->model().levelsPassed() == 5; }))
        << +panel->model().lastLevelResult().result << " " << +panel->model().levelsPassed() << " "
        << world->player(kOwnId).resultsAccepted << world->player(kOwnId).resultsRefused;
    EXPECT_FALSE(fileExists());
    // The answer opens flag 5, shows the board's next button and uses up the last attempt.
    EXPECT_TRUE(panel->journeyWidgets().levelFlags[5]->isEnabled());
    EXPECT_TRUE(panel->getPuzzleBoard()->getNextButton()->isVisible());
    EXPECT_EQ(panel->journeyWidgets().attemptsLabel->getString(), "0");
    EXPECT_EQ(world->player(kOwnId).resultsAccepted, 1);
    // "0304" is chapter 3, level 4 in both the payment request and the result that follows it.
    EXPECT_EQ(instituteRequests(),
              (Lines{"10/500", "10/510 " + kOwnHex, "16/100 " + kOwnHex, "10/511 " + kOwnHex + "0304",
                     "10/512 " + kOwnHex + "0304"}));
}

} // namespace
