// The sects and the collective games in the plaza against the loopback plaza
// server, as transcripts: a sect opened from the map, joined, its election
// stood in and voted in, left; the server refusing what a client's guards
// would have stopped; a collective game chosen, replayed and asked about.

#include "tests/app-main-scene/PlazaHubFixture.h"
#include "tests/support/ScreenAssertions.h"

#include "common/DesignSpace.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISlider.h"
#include "features/institute/InstituteCandidateListControl.h"
#include "features/institute/InstituteGameListControl.h"
#include "features/institute/InstitutePanel.h"
#include "features/institute/VariationDetailPanel.h"
#include "game/board/ChessBoard.h"
#include "tests/server/InstituteBehaviours.h"
#include "widgets/AwardPanel.h"
#include "widgets/PopupLayer.h"
#include "widgets/PopupMessage.h"

#include <gtest/gtest.h>

#include <memory>

using namespace plazahub;
namespace ib = InstituteBehaviours;

namespace {

// Own id 77 is 0x4d, written as little-endian hex in the form the transcript lines use.
const std::string kSectsOwnHex = "4d000000"; // 77

// The plaza hub fixture with the institute behaviours served. The test sets up the server-side
// world before the plaza opens, and the server replies from it.
class InstituteSectsHubTest : public PlazaHubTest {
protected:
    void SetUp() override
    {
        PlazaHubTest::SetUp();
        // The world is shared with the served behaviours, so calls on it during a test change what
        // later replies say.
        world = ib::serve(plazaServer);
    }

    // The plaza entered and the institute shown, its first requests answered.
    InstitutePanel* openInstitute()
    {
        // The plaza has to send 17/109 before the institute is switched to. Showing it then sends
        // 16/100, and the panel is ready once the replies have set the current chapter to 1. Any
        // failed wait returns null, so the caller's ASSERT_NE stops the test.
        if (!makePlaza() || !plazaServer.waitForMessage(17, 109)) return nullptr;
        InstitutePanel* panel = plaza->getInstitutePanel();
        plaza->switchPanel(PlazaPanelId::Institute);
        if (!panel->isVisible() || !plazaServer.waitForMessage(16, 100)) return nullptr;
        if (!settle([&] { return panel->model().currentChapter() == 1; })) return nullptr;
        return panel;
    }
    // The main-16 lines of the transcript.
    Lines sectRequests() const
    {
        Lines lines;
        // rfind with a start of 0 only matches at the front, so this keeps just the lines that
        // start with "16/".
        for (const std::string& line : requests(plazaServer))
            if (line.rfind("16/", 0) == 0) lines.push_back(line);
        return lines;
    }
    // The newest question box on the panel.
    PopupMessage* question(InstitutePanel* panel) const
    {
        // Children are kept in the order they were added, so the last PopupMessage found is the
        // newest. Null means no box was shown.
        PopupMessage* found = nullptr;
        for (cocos2d::Node* child : panel->getChildren())
            if (auto* box = dynamic_cast<PopupMessage*>(child)) found = box;
        return found;
    }
    void answerYes(PopupLayer* box)
    {
        ASSERT_NE(box, nullptr);
        // The click only comes after 0.4 s of waiting, and 0.1 s more passes afterwards before the
        // caller looks at the result.
        wait(0.4f);
        cocos2d::Node* yes = box->getButtonMenu()->getChildByTag(PopupLayer::kResultYes);
        ASSERT_NE(yes, nullptr);
        // The button's position is in its menu's space, so it goes through world space and uiScale
        // to reach the design coordinates the click takes.
        engine->click(yes->getParent()->convertToWorldSpace(yes->getPosition()) / uiScale);
        wait(0.1f);
    }
    std::string boxText(size_t i) const
    {
        // An index past the queued boxes, or a box without a label, gives an empty string rather
        // than failing.
        cocos2d::Label* label = i < queueScene->queued.size() ? queueScene->queued[i]->getContentLabel() : nullptr;
        return label ? label->getString() : std::string();
    }
    bool shown(const std::string& text) { return qptest::findLabel(scene, text) != nullptr; }
    bool hasVoteButtons(InstituteCandidateListControl* list) const
    {
        // A row has a child named "Vote" only while its vote button is shown.
        for (cocos2d::ui::Widget* row : list->getItems())
            if (row->getChildByName("Vote")) return true;
        return false;
    }

    std::shared_ptr<ib::InstituteWorld> world;
};

TEST_F(InstituteSectsHubTest, ASectIsOpenedJoinedStoodInVotedInAndLeft)
{
    // Sect 8 has office holders 501 and 503 with the second office empty, and daily values of 30
    // and 5. The first becomes the "+30/天" label checked below.
    world->setOffices(8, {{501, 1, u"掌门人"}, {}, {503, 2, u"长老乙"}}, 30, 5);
    // Stage 1 is the sign-up stage, whose label the test checks once the election is opened.
    world->setElection(8, 1, 200000);
    world->addCandidate(8, 501, u"掌门人", 0);
    world->addCandidate(8, 502, u"星位", 0);
    tagGlobalUserData& own = global->globalUserInfo.user();
    // With dan 1, sect 8 can be joined. Gold 150 leaves 50 after the 100-gold candidacy, and
    // experience 1200 becomes 1220 after the vote reward.
    own.dan = 1;
    own.gold = 150;
    own.experience = 1200;
    InstitutePanel* panel = openInstitute();
    ASSERT_NE(panel, nullptr);

    panel->onButton(panel->getTab(InstitutePanel::kSectsTab));
    panel->onButton(panel->sectWidgets().instituteButtons[8 - 1]);
    ASSERT_TRUE(settle([&] { return panel->model().sectInfo().sectId == 8; }));
    EXPECT_TRUE(panel->getSectView()->isVisible());
    EXPECT_EQ(panel->sectWidgets().officeNames[0]->getString(), "掌门人");
    // The empty second office shows the vacant text, not a name.
    EXPECT_EQ(panel->sectWidgets().officeNames[1]->getString(), "虚位以待");
    EXPECT_EQ(panel->sectWidgets().officeNames[2]->getString(), "长老乙");
    EXPECT_EQ(panel->sectWidgets().dailyLabels[0]->getString(), "+30/天");

    panel->onButton(panel->sectWidgets().joinButton);
    answerYes(question(panel));
    ASSERT_TRUE(settle([&] { return panel->model().ownSectId() == 8; }));
    EXPECT_TRUE(shown("您加入了门派！"));
    EXPECT_EQ(panel->sectWidgets().joinButton->getTitleText(), "退出门派");
    EXPECT_TRUE(panel->sectWidgets().marker->isVisible());
    // The own-sect marker sits 30 units above the joined institute's button.
    EXPECT_EQ(panel->sectWidgets().marker->getPosition(),
              panel->sectWidgets().instituteButtons[8 - 1]->getPosition() + cocos2d::Vec2(0, 30));

    // Sign-up stage: rows with bars and no vote buttons; standing costs 100 gold.
    panel->onButton(panel->getElectionButton());
    InstituteCandidateListControl* list = panel->getCandidateList();
    // The two candidates set in the world above are listed before the player stands.
    ASSERT_TRUE(settle([&] { return list->getItemCount() == 2; }));
    EXPECT_NE(list->getItems().at(0)->getChildByName("VoteBar"), nullptr);
    EXPECT_FALSE(hasVoteButtons(list));
    // The stage label and the candidacy button are read only after 1.1 s have passed.
    wait(1.1f);
    EXPECT_EQ(panel->sectWidgets().stageLabel->getString(), "距报名结束");
    EXPECT_TRUE(panel->getCandidacyButton()->isVisible());
    panel->onButton(panel->getCandidacyButton());
    // The candidacy question goes to the queue scene, not onto the panel, so it is answered from
    // there.
    ASSERT_EQ(queueScene->queued.size(), 1u);
    answerYes(queueScene->queued[0]);
    ASSERT_TRUE(settle([&] { return list->getItemCount() == 3; }));
    EXPECT_EQ(+list->getItem(2)->rank, 3);
    EXPECT_EQ(+list->getItem(2)->userId, kOwnId);
    // 150 − 100 = 50 gold is left once the server accepts the candidacy.
    EXPECT_EQ(own.gold, 50u);
    // Award type 3 is the popup for the gold the candidacy cost.
    EXPECT_EQ(plaza->getAwardPanel()->getAwardType(), 3u) << "the cost popup";
    EXPECT_TRUE(panel->getCandidateLabel()->isVisible());
    EXPECT_FALSE(panel->getCandidacyButton()->isVisible());

    // Voting stage: the sect read again, vote buttons until the vote.
    world->setElection(8, 2, 90000);
    // The world now says stage 2, but the client only learns this by asking for the sect again,
    // which sends the second 16/101 in the transcript.
    panel->onButton(panel->sectWidgets().instituteButtons[8 - 1]);
    ASSERT_TRUE(settle([&] { return panel->model().sectInfo().stage == 2; }));
    panel->onButton(panel->getElectionButton());
    // The second 16/104 is the candidate list asked for again in the voting stage. The vote
    // buttons come with it.
    ASSERT_TRUE(settle([&] { return plazaServer.received(16, 104).size() == 2 && hasVoteButtons(list); }));
    // The vote for 501 goes out as 16/106 with f5010000. Its reply makes the panel ask for the
    // candidates a third time.
    panel->voteCandidate(501);
    ASSERT_TRUE(settle([&] { return plazaServer.received(16, 104).size() == 3 && list->getItemCount() == 3; }));
    ASSERT_TRUE(settle([&] { return !hasVoteButtons(list); }));
    // The vote reward raises experience from 1200 to 1220.
    EXPECT_EQ(own.experience, 1220u);
    EXPECT_EQ(plaza->getAwardPanel()->getAwardType(), 1u);
    plaza->getAwardPanel()->show(false); // the player closes the reward

    panel->onButton(panel->sectWidgets().joinButton);
    answerYes(question(panel));
    ASSERT_TRUE(settle([&] { return panel->model().ownSectId() == 0; }));
    EXPECT_TRUE(shown("您退出了门派！"));
    // The expected order is: status, sect 8, join, candidates, candidacy, sect re-read,
    // candidates, vote for 501, candidates again, quit. Each body starts with sect 8 and, where
    // the server needs it, the own id.
    EXPECT_EQ(
        sectRequests(),
        (Lines{"16/100 " + kSectsOwnHex, "16/101 08000000", "16/102 08000000" + kSectsOwnHex, "16/104 08000000",
               "16/105 08000000" + kSectsOwnHex, "16/101 08000000", "16/104 08000000",
               "16/106 08000000" + kSectsOwnHex + "f5010000", "16/104 08000000", "16/103 08000000" + kSectsOwnHex}));
}

TEST_F(InstituteSectsHubTest, TheServerRefusesWhatTheClientsGuardsWouldHaveStopped)
{
    // A client without guards, as a modified one would be: the server still says no.
    ib::PlayerState player;
    // The server's own copy of the player is below every limit: dan 1, gold 99 and experience 990,
    // under the 1000 that voting needs. The local experience is raised to 5000 below, so only the
    // server's figures refuse.
    player.dan = 1;
    player.gold = 99;
    player.experience = 990;
    world->setPlayer(kOwnId, player);
    // Both sects are in the voting stage, so a candidacy is also out of its stage.
    world->setElection(9, 2, 3600);
    world->setElection(3, 2, 3600);
    InstitutePanel* panel = openInstitute();
    ASSERT_NE(panel, nullptr);
    global->globalUserInfo.user().experience = 5000;
    // requests() sends straight to the server without the panel's guards, so every refusal below
    // comes from the server.
    panel->requests().querySect(9);
    ASSERT_TRUE(settle([&] { return panel->model().sectInfo().sectId == 9; }));
    panel->requests().sendJoinSect();
    // Sect 9 asks for dan 2 and the player has dan 1. Each refusal adds one queued box, which is
    // what each count below waits for.
    ASSERT_TRUE(settle([&] { return queueScene->queued.size() == 1; })) << "join below the dan";
    panel->requests().querySect(3);
    ASSERT_TRUE(settle([&] { return panel->model().sectInfo().sectId == 3; }));
    panel->requests().sendCandidacy();
    ASSERT_TRUE(settle([&] { return queueScene->queued.size() == 2; })) << "candidacy without a sect";
    panel->requests().sendJoinSect();
    // The join of sect 3 is accepted, which lets the next candidacy fail on gold alone.
    ASSERT_TRUE(settle([&] { return panel->model().ownSectId() == 3; }));
    panel->requests().sendCandidacy();
    ASSERT_TRUE(settle([&] { return queueScene->queued.size() == 3; })) << "candidacy without the gold";
    panel->voteCandidate(1);
    ASSERT_TRUE(settle([&] { return queueScene->queued.size() == 4; })) << "vote below level 5";
    EXPECT_EQ(boxText(0), "段位不足");
    EXPECT_EQ(boxText(1), "不能参选");
    EXPECT_EQ(boxText(2), "不能参选");
    EXPECT_EQ(boxText(3), "不能投票");
    // The server's state shows that none of the refused requests took effect: the player is still
    // in sect 3, still has 99 gold, and has not voted.
    EXPECT_EQ(world->player(kOwnId).ownSect, 3u);
    EXPECT_EQ(world->player(kOwnId).gold, 99u);
    EXPECT_EQ(world->player(kOwnId).hasVoted, 0);

    // A joined sect outside the twelve is refused by the client: nothing moves.
    panel->requests().sendQuitSect();
    // The player leaves first so that the forced join below has a zero own sect to keep.
    ASSERT_TRUE(settle([&] { return panel->model().ownSectId() == 0; }));
    // From here the server answers a join with sect 40, a number outside the twelve institutes.
    world->forceJoinedSect(40);
    panel->requests().sendJoinSect();
    ASSERT_TRUE(plazaServer.waitForMessage(16, 102));
    // Nothing visible changes, so the test waits a fixed 300 ms and then checks that the own sect
    // and the marker stayed unchanged.
    settleFor(std::chrono::milliseconds(300));
    EXPECT_EQ(panel->model().ownSectId(), 0u);
    EXPECT_FALSE(panel->sectWidgets().marker->isVisible());
}

TEST_F(InstituteSectsHubTest, ACollectiveGameIsChosenReplayedAndAskedAbout)
{
    ib::PlayerState player;
    player.ownSect = 3;
    // Membership in sect 3 makes the list and the proposal below apply to the player.
    world->setPlayer(kOwnId, player);
    ib::GameState own;
    own.record = ib::game(11, 5, 3, 4, 1, 3);
    // Three moves: "Hh" and "Ii" give black stones at (7, 7) and (8, 8), and white's "Pp" between
    // them puts no stone on the board.
    own.moves = u"HhPpIi";
    // Summary cells are coded as x + 15·y, so 7 + 15·9 is (7, 9).
    own.summary = ib::summary(11, 2, 10, {6, 4}, {7 + 15 * 9, 8 + 15 * 9});
    own.ownX = 7;
    own.ownY = 9;
    ib::GameState other;
    other.record = ib::game(12, 6, 7, 4, 0, 1);
    other.moves = u"Hh";
    ib::GameState cut;
    cut.record = ib::game(13, 8, 0, 4, 0, 0);
    ib::GameState hidden;
    hidden.record = ib::game(14, 3, 9, 4, 0, 0);
    // Only game 11 is listed. The third record ends the list, so game 14 after it is never listed,
    // and game 12 before it is not listed either.
    for (const ib::GameState& game : {other, own, cut, hidden, other}) world->addGame(game);
    InstitutePanel* panel = openInstitute();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(settle([&] { return panel->model().ownSectId() == 3; }));

    panel->onButton(panel->getTab(InstitutePanel::kCollectiveTab));
    InstituteGameListControl* list = panel->getGameList();
    ASSERT_TRUE(settle([&] { return list->getItemCount() == 1; }));
    wait(0.2f);
    EXPECT_EQ(list->getItemCount(), 1) << "the zero sect of the third record ends the list";
    EXPECT_EQ(+list->getItem(0)->gameId, 11u);

    // A click on the row selects it.
    cocos2d::ui::Widget* row = list->getItems().at(0);
    // The click lands 40 units from the row's left and 20 below its top, taken from row space
    // through world space into design coordinates.
    engine->click(row->convertToWorldSpace(cocos2d::Vec2(40, row->getContentSize().height - 20)) / uiScale);
    // View position 3 shows all three moves of game 11.
    ASSERT_TRUE(settle([&] { return panel->getViewPosition() == 3; }));
    ChessBoard* board = panel->getCollectiveBoard();
    EXPECT_EQ(board->model().cells[boardIndex(7, 7)].colour, kStoneBlack);
    EXPECT_EQ(board->model().cells[boardIndex(8, 8)].colour, kStoneBlack);
    EXPECT_TRUE(panel->getProposalDetailsButton()->isVisible());

    // Button 2 steps back one move, from 3 to 2. Button 5 then brings the view back to 3 before
    // the details are asked for.
    panel->onButton(panel->getReplayButton(2));
    EXPECT_EQ(panel->getViewPosition(), 2);
    panel->onButton(panel->getReplayButton(5));
    panel->onButton(panel->getProposalDetailsButton());
    ASSERT_TRUE(settle([&] { return panel->getVariationPanel()->isVisible(); }));
    // The details ask for move index 2, which is the view position 3 minus one, as the 114 and 113
    // lines of the transcript show.
    ASSERT_TRUE(plazaServer.waitForMessage(16, 113));

    // White to move in a game where the sect plays white: a proposal.
    panel->onPlay(0, 1);
    // The 16/115 body carries the game, the own id and sect 3, then move 3, cell (7, 9) and a last
    // byte of 1. In the black-side panel test that byte is 0.
    panel->onBoardClick(7, 9);
    ASSERT_TRUE(settle([&] { return shown("建议成功!"); }));
    // After the status come the game list (110), the move text (111), the proposal status (112),
    // the summary and own proposal for move 2 (114, 113), and the proposal itself (115).
    EXPECT_EQ(sectRequests(),
              (Lines{"16/100 " + kSectsOwnHex, "16/110", "16/111 0b000000", "16/112 0b000000" + kSectsOwnHex,
                     "16/114 0b00000002", "16/113 0b000000" + kSectsOwnHex + "02",
                     "16/115 0b000000" + kSectsOwnHex + "03000000" + "03070901"}));
}

} // namespace
