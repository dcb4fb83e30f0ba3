// The tournaments in the plaza against the loopback plaza server: the list
// the building asks for, the requests a chosen row sends, and every reply of
// mains 9 and 15 with its size rule and its effect, as transcripts.

#include "PlazaHubFixture.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/IGameRoom.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"
#include "engine/ui/UIEditBox.h"
#include "features/competitions/MatchListControl.h"
#include "features/competitions/MatchPanel.h"
#include "features/institute/PuzzleMatchBoard.h"
#include "features/institute/PuzzleMatchPanel.h"
#include "features/society/SocietyPanel.h"
#include "features/store/StorePanel.h"
#include "features/store/UsePropertyPanel.h"
#include "tests/server/MatchBehaviours.h"
#include "tests/server/StoreBehaviours.h"
#include "tests/support/QuietRooms.h"
#include "widgets/AboveLayer.h"
#include "widgets/AwardPanel.h"
#include "widgets/ButtonEx.h"
#include "widgets/PopupLayer.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupNumberEdit.h"
#include "widgets/PopupStringEdit.h"

#include <gtest/gtest.h>

using namespace plazahub;
using namespace cocos2d;
namespace mb = MatchBehaviours;
namespace sb = StoreBehaviours;

namespace {

// Drives the plaza's tournament panel against the loopback plaza server and checks what the panel
// does. The fixture enters the plaza, waits for the bag, clicks the tournament building and waits
// for the lists. Each test then either sends main 9 or 15 replies through the server and waits for
// their effect, or presses widgets and compares the requests the server recorded as "main/sub hex"
// lines. Size rules are checked by calling onMatchMessage and onMatchGuessMessage directly with
// cut or padded bodies. Server-side answers to sign-ups, stakes and flowers come from a
// PlayerState that the fixture shares with the server behaviours, so each test sets its rules
// before choosing a match.
const std::string kMatchOwnHex = "4d000000"; // 77

// Hex of a 32-bit id as putU32At lays it out, the form match and user ids take in the request
// transcripts compared below.
std::string idHex(uint32_t id)
{
    Bytes bytes(4, 0);
    mb::putU32At(bytes, 0, id);
    return toHex(bytes);
}

// Fixture whose SetUp primes the server's answers before the plaza connects; the helpers below
// open the panel, filter requests, and wait for replies or popups.
class MatchHubTest : public PlazaHubTest {
protected:
    void SetUp() override
    {
        // The base fixture must be up first, since the server and the global user info used next
        // belong to it.
        PlazaHubTest::SetUp();
        ASSERT_TRUE(restest::useBuiltResources());
        // Baseline for every silver check: a 300 fee leaves 4700, a 1000 stake leaves 4000.
        global->globalUserInfo.user().silver = 5000;
        // Ten of item 61 in the bag; openByTheBuilding waits for that count, and the flower tests
        // count down from it (10 to 7 to 5).
        sb::answerGoodsAndBag(plazaServer, {sb::goods(61, 3, 120, 1)}, {{61, 10}});
        // Seven rows of types 1, 2, 3, 4, 5, 8 and 9, while only types 1, 2 and 8 get lists. Each
        // list row is 141 bytes, the size unit the first test checks.
        mb::answerList(plazaServer,
                       {mb::listRow(1, 1, 3, u"青枰之巅"), mb::listRow(2, 2, 1, u"快棋赛"), mb::listRow(3, 3, 1),
                        mb::listRow(4, 4, 1), mb::listRow(5, 5, 1), mb::listRow(8, 8, 1, u"自创赛"),
                        mb::listRow(9, 9, 1)});
    }

    // The plaza entered, the bag in, then the tournament building pressed and the lists in.
    MatchPanel* openByTheBuilding()
    {
        // Every failed step returns nullptr, so each test starts with ASSERT_NE on the result.
        if (!makePlaza()) return nullptr;
        StorePanel* store = plaza->getStorePanel();
        // The bag must be in before the building is pressed, or the flower counts would start from
        // a partial bag.
        if (!settle([&] { return store->getItemCount(61) == 10; })) return nullptr;
        ui::Button* building = plaza->map().getMapButton(2);
        const Size size = building->getContentSize();
        // Clicks the middle of the building, converted from its local size to world space as the
        // engine's click expects.
        engine->click(building->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
        engine->step();
        MatchPanel* panel = plaza->getMatchPanel();
        // The one custom (type 8) row marks that the list reply has been handled.
        if (!settle([&] { return panel->listOfType(8)->getItemCount() == 1; })) return nullptr;
        wait(1.0f); // the type cards slide in
        return panel;
    }
    // Keeps only requests of mains 9 and 15, in the order sent. rfind with position 0 is a
    // starts-with test, so a main such as 19 is not taken for 9.
    Lines matchRequests()
    {
        Lines lines;
        for (const std::string& line : requests(plazaServer))
            if (line.rfind("9/", 0) == 0 || line.rfind("15/", 0) == 0) lines.push_back(line);
        return lines;
    }
    // Frames with time passing until a message box shows the text: a box
    // queued behind another shows once that one has closed itself.
    bool messageShown(const std::string& text)
    {
        return stepUntil([&] { return qptest::findLabel(scene, text) != nullptr; });
    }
    // Sends and waits until the effect shows.
    void sendUntil(uint16_t mainCommand, uint16_t sub, const Bytes& body, const std::function<bool()>& done)
    {
        // Send first, then wait: the done check runs on frames stepped after the reply can arrive.
        plazaServer.send(mainCommand, sub, body);
        // The failure message names the main and sub that never took effect.
        ASSERT_TRUE(settle(done)) << mainCommand << "/" << sub;
    }
    // Sends, lets it arrive, and returns once a later marker reply is through.
    void sendAndPass(uint16_t mainCommand, uint16_t sub, const Bytes& body)
    {
        // For replies that must change nothing, where there is no effect to wait for.
        plazaServer.send(mainCommand, sub, body);
        // A type-2 row with id 600 plus the row count, sent after the body, serves as a marker.
        // With one row, id 601 is sent and the wait is for two. Once that row is listed, the
        // earlier body has been handled too. Each call leaves one extra row in the type-2 list.
        const int before = plaza->getMatchPanel()->listOfType(2)->getItemCount();
        plazaServer.send(9, 311, mb::listRow(600 + uint32_t(before), 2, 1));
        ASSERT_TRUE(settle([&] { return plaza->getMatchPanel()->listOfType(2)->getItemCount() == before + 1; }));
    }
    void press(Node* node, const qptest::WaitSite& site = {})
    {
        // A missing widget fails here rather than as a crash inside clickOn.
        ASSERT_NE(node, nullptr);
        engine->clickOn(node, site);
        // One frame, so the click's handler and any request it sends have run.
        engine->step();
    }
    uint32_t silver() { return global->globalUserInfo.user().silver; }

    // The custom tournament 8 with that detail, chosen from its list; the server keeps the player's state.
    MatchPanel* chooseCustom(const Bytes& detail)
    {
        // The detail answers the 312 request, with an empty player list for 313; sign-ups then go
        // through the shared PlayerState.
        mb::answerMatch(plazaServer, detail, {});
        mb::serveSignUpsStakesAndFlowers(plazaServer, server);
        MatchPanel* panel = openByTheBuilding();
        if (!panel) return nullptr;
        // The custom card opens list 8, whose single row is pressed next.
        press(panel->getTypeCard(MatchPanel::kCustomCard));
        press(panel->listOfType(8)->getItems().at(0));
        // The detail pane shows once the detail reply is in, so the sign-up button can be pressed.
        if (!settle([&] { return panel->getDetailPane()->isVisible(); })) return nullptr;
        return panel;
    }
    // The sign-up requests, whatever the replies asked for after them.
    Lines signUpRequests()
    {
        // Narrowed to sub 314 so the detail, player and bracket requests that sign-up replies set
        // off do not disturb the comparison.
        Lines lines;
        for (const std::string& line : matchRequests())
            if (line.rfind("9/314", 0) == 0) lines.push_back(line);
        return lines;
    }
    template <typename T>
    T* popupShown()
    {
        // Scans the scene's direct children each frame and keeps the last match, so with several
        // popups of that type the one added last is returned. It is nullptr if stepUntil gives up.
        T* found = nullptr;
        stepUntil([&] {
            for (Node* child : scene->getChildren())
                if (auto* popup = dynamic_cast<T*>(child)) found = popup;
            return found != nullptr;
        });
        return found;
    }
    // Clicks the popup's button of that result once it has opened.
    void answer(PopupLayer* popup, int result)
    {
        ASSERT_NE(popup, nullptr);
        // Half a second lets the popup's opening finish before its buttons take clicks.
        wait(0.5f);
        for (Node* item : popup->getButtonMenu()->getChildren()) {
            // Buttons are found by their tag, which equals the popup's result code (ok, yes,
            // cancel).
            if (item->getTag() != result) continue;
            // The item's position is in its parent's space, hence the conversion through the
            // parent.
            engine->click(item->getParent()->convertToWorldSpace(item->getPosition()));
            // Three frames let the popup close and its callback send any request.
            engine->step(3);
            return;
        }
        // Reached only when no button carries that result tag.
        ADD_FAILURE() << "no button " << result;
    }
    // Shared with serveSignUpsStakesAndFlowers: tests fill passwords, fees, silver and
    // bracketPlayers before the choice, and read signedUpTo afterwards.
    std::shared_ptr<mb::PlayerState> server = std::make_shared<mb::PlayerState>();
};

// The game room as the plaza drives it: it takes the server and shows itself.
struct RecordingRoom : qptest::QuietGameRoom {
    // Set by showRoom; the enter test checks it to see that the plaza moved into the room.
    bool shown = false;
    // The last server the plaza handed over; the enter test reads its serverId to see which venue
    // was picked.
    tagGameServer server{};
    uint16_t table = 0;
    bool isRoomShown() const override { return shown; }
    void setGameServer(const tagGameServer& entered) override { server = entered; }
    void setPendingTableId(uint16_t tableId) override { table = tableId; }
    uint16_t getPendingTableId() const override { return table; }
    void showRoom() override { shown = true; }
    // Always succeeds, so entry depends only on the plaza's choice of server.
    bool connectRoom() override { return true; }
};

// Takes the detail by value and sets its byte 39. The password test sets it to 1, which makes
// sign-up prompt for a password.
Bytes withCondition(Bytes detail, uint8_t condition)
{
    detail[39] = condition;
    return detail;
}

TEST_F(MatchHubTest, TheBuildingAsksForTheListsAndOnlyTypesOneTwoAndEightAreListed)
{
    MatchPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    // One list request of six bytes: the own id (77) then two more bytes.
    EXPECT_EQ(matchRequests(), (Lines{"9/311 " + kMatchOwnHex + "0a00"})) << "6 bytes";
    EXPECT_EQ(panel->listOfType(1)->getItemCount(), 1);
    EXPECT_EQ(panel->listOfType(2)->getItemCount(), 1);
    // Types 3 and 9 get no list, so their rows cannot be found at all.
    EXPECT_EQ(panel->findMatch(3), nullptr);
    EXPECT_EQ(panel->findMatch(9), nullptr);

    // A list of no tournaments is taken; a size that is no multiple of 141 is not.
    EXPECT_TRUE(panel->onMatchMessage(311, nullptr, 0));
    const Bytes row = mb::listRow(70, 2, 1);
    Bytes longer = row;
    longer.push_back(0);
    // 140 and 142 bytes are refused and nothing is added, while 282 bytes would be two rows.
    EXPECT_FALSE(panel->onMatchMessage(311, row.data(), 140));
    EXPECT_FALSE(panel->onMatchMessage(311, longer.data(), 142));
    EXPECT_EQ(panel->listOfType(2)->getItemCount(), 1);
    // A sub outside the handled set returns false.
    EXPECT_FALSE(panel->onMatchMessage(399, row.data(), 4)) << "an unknown sub";
}

TEST_F(MatchHubTest, ChoosingRowsSendsDetailAndPlayersAndForAChampionshipTheGuesses)
{
    // The server answers detail and player requests for match 2 with this detail and no players.
    mb::answerMatch(plazaServer, mb::detail(2, 2, 1), {});
    MatchPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    press(panel->getTypeCard(MatchPanel::kBlitzCard));
    press(panel->listOfType(2)->getItems().at(0));
    // Pressing a row sends detail (312) then players (313) for it; the wait is on the latter.
    ASSERT_TRUE(settle([&] { return !plazaServer.received(9, 313).empty(); }));
    press(panel->getListBackButton());
    wait(1.0f);
    // The championship card after backing out shows its list page, not the previous detail.
    press(panel->getTypeCard(MatchPanel::kChampionshipCard));
    EXPECT_EQ(panel->model().type(), 1);
    EXPECT_TRUE(panel->listOfType(1)->isVisible());
    EXPECT_TRUE(panel->getListPage()->isVisible());
    EXPECT_FALSE(panel->getDetailPane()->isVisible());
    press(panel->listOfType(1)->getItems().at(0));
    // A championship row additionally asks main 15 for the guesses (15/101), which is what is
    // awaited.
    ASSERT_TRUE(settle([&] { return !plazaServer.received(15, 101).empty(); }))
        << testing::PrintToString(matchRequests());
    // Each request carries the match id then the own id; only the championship row adds the guess
    // request.
    EXPECT_EQ(matchRequests(),
              (Lines{"9/311 " + kMatchOwnHex + "0a00", "9/312 " + idHex(2) + kMatchOwnHex,
                     "9/313 " + idHex(2) + kMatchOwnHex, "9/312 " + idHex(1) + kMatchOwnHex,
                     "9/313 " + idHex(1) + kMatchOwnHex, "15/101 " + idHex(1) + kMatchOwnHex}));
    auto* chosen = static_cast<ui::Button*>(panel->listOfType(1)->getItems().at(0)->getChildByName("Button"));
    // The selected row's button is disabled as the selection mark.
    EXPECT_FALSE(chosen->isEnabled()) << "the chosen row shows selected";
}

TEST_F(MatchHubTest, ADetailUpdatesItsRowAndChoosesTheFinalFromStateNine)
{
    MatchPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    Bytes detail = mb::detail(1, 1, 9);
    // Bytes 10 and 11 of the detail hold the player count, here 31, which shows in the row after
    // the update.
    mb::putU16At(detail, 10, 31);
    sendUntil(9, 312, detail, [&] { return panel->model().currentMatchId() == 1; });
    const tagMatchListItem* row = panel->findMatch(1);
    EXPECT_EQ(+row->state, 9);
    EXPECT_EQ(+row->players, 31);
    // State 9 selects group 4, the final. The current group's tab is disabled and tabs 0 to 3 stay
    // pressable.
    EXPECT_EQ(panel->model().group(), 4);
    EXPECT_FALSE(panel->getGroupTab(4)->isEnabled());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(panel->getGroupTab(i)->isEnabled()) << i;
    // A length of 325 is refused.
    EXPECT_FALSE(panel->onMatchMessage(312, detail.data(), 325));
}

TEST_F(MatchHubTest, PlayersOfAListedMatchSetOrClearTheParticipantFlag)
{
    MatchPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    // Match 8's list includes the own id 77, which sets the participant flag.
    sendUntil(9, 313, mb::players(8, {mb::player(12, u"甲"), mb::player(77, u"棋手")}),
              [&] { return panel->model().participant(); });
    EXPECT_EQ(panel->model().players().size(), 2u);
    // An empty list for the same match clears it again.
    sendUntil(9, 313, mb::players(8, {}), [&] { return !panel->model().participant(); });

    const Bytes unknown = mb::players(404, {mb::player(77, u"棋手")});
    // A list for unknown match 404 is refused and leaves the flag as it was.
    EXPECT_FALSE(panel->onMatchMessage(313, unknown.data(), uint16_t(unknown.size())));
    EXPECT_FALSE(panel->model().participant());
    const Bytes known = mb::players(8, {mb::player(77, u"棋手")});
    // One byte short of the body is refused.
    EXPECT_FALSE(panel->onMatchMessage(313, known.data(), uint16_t(known.size() - 1)));
}

TEST_F(MatchHubTest, ASignUpShowsItsMessageAsksAgainChargesTheFeeAndShowsTheAward)
{
    MatchPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    // The fee of 300 is taken from the 5000 baseline, leaving 4700.
    sendUntil(9, 314, mb::signedUp(8, 300), [&] { return silver() == 4700; });
    // A sign-up reply makes the panel ask again for detail and players of match 8.
    ASSERT_TRUE(settle([&] { return !plazaServer.received(9, 313).empty(); }));
    EXPECT_EQ(matchRequests(),
              (Lines{"9/311 " + kMatchOwnHex + "0a00", "9/312 " + idHex(8) + kMatchOwnHex,
                     "9/313 " + idHex(8) + kMatchOwnHex}));
    ASSERT_TRUE(messageShown("报名比赛成功！"));
    wait(0.5f);
    Label* message = qptest::findLabel(scene, "报名比赛成功！");
    ASSERT_NE(message, nullptr);
    // The label is also checked as drawn, not just present in the tree.
    EXPECT_TRUE(qptest::textDrawn(*engine, message));
    AwardPanel* award = plaza->getAwardPanel();
    EXPECT_TRUE(award->isVisible());
    // The sign-up award panel shows type 3 with one item.
    EXPECT_EQ(award->getAwardType(), 3u);
    EXPECT_EQ(award->getAwardItems().size(), 1u);

    const Bytes unknown = mb::signedUp(404, 300);
    // An unknown match is refused and charges nothing.
    EXPECT_FALSE(panel->onMatchMessage(314, unknown.data(), 12));
    EXPECT_EQ(silver(), 4700u);
}

TEST_F(MatchHubTest, LeavingATournamentAsksAgainAndOtherNoticesAreTaken)
{
    MatchPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    // Match 8 is made current so the leave notice has a match to refresh.
    sendUntil(9, 312, mb::detail(8, 8, 1), [&] { return panel->model().currentMatchId() == 8; });
    // The leave notice carries no body.
    plazaServer.send(9, 316);
    ASSERT_TRUE(messageShown("退出比赛成功！"));
    ASSERT_TRUE(settle([&] { return !plazaServer.received(9, 313).empty(); }));
    EXPECT_EQ(matchRequests(),
              (Lines{"9/311 " + kMatchOwnHex + "0a00", "9/312 " + idHex(8) + kMatchOwnHex,
                     "9/313 " + idHex(8) + kMatchOwnHex}));
    // Leaving refunds nothing, so silver stays at the baseline.
    EXPECT_EQ(silver(), 5000u);
    // Sub 320 with no body is accepted.
    EXPECT_TRUE(panel->onMatchMessage(320, nullptr, 0));
}

TEST_F(MatchHubTest, ABracketBeforeThePlayersLeavesTheSlotTablesZero)
{
    MatchPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    // With no player list, slots get user ids but no names or faces.
    panel->model().clearPlayers();
    // The bracket's tuples place user 12 in slot 0 and user 77 in slot 1.
    sendUntil(9, 317, mb::bracket(1, {{0, 12, 1}, {1, 77, 0}}), [&] { return panel->model().slot(0).userId == 12; });
    EXPECT_EQ(panel->model().slotName(0)[0], 0);
    EXPECT_EQ(panel->model().slotFace(1), 0);
    // A bracket reply alone does not switch to the bracket page.
    EXPECT_TRUE(panel->getListPage()->isVisible());
    EXPECT_FALSE(panel->getBracketPage()->isVisible());

    // Player 12 now comes with face 4, and a later bracket fills its slot from this list.
    sendUntil(9, 313, mb::players(1, {mb::player(12, u"黑白子", 4, 0, 2)}),
              [&] { return panel->model().players().size() == 1; });
    // The same bracket again now copies face 4 and the name into slot 0.
    sendUntil(9, 317, mb::bracket(1, {{0, 12, 1}}), [&] { return panel->model().slotFace(0) == 4; });
    EXPECT_EQ(std::u16string(panel->model().slotName(0)), u"黑白子");
}

TEST_F(MatchHubTest, AChangedChampionshipBracketIsAskedForAndUnknownMatchesAreRefused)
{
    MatchPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    Bytes id(4, 0);
    mb::putU32At(id, 0, 1);
    // Sub 321 carries only the four-byte id of the changed championship.
    plazaServer.send(9, 321, id);
    ASSERT_TRUE(settle([&] { return !plazaServer.received(9, 317).empty(); }));
    // The client answers by asking for that bracket: match id and own id, eight bytes.
    EXPECT_EQ(matchRequests().back(), "9/317 " + idHex(1) + kMatchOwnHex) << "8 bytes";

    mb::putU32At(id, 0, 404);
    // Unknown match 404 is refused, and so is a body shorter than four bytes.
    EXPECT_FALSE(panel->onMatchMessage(321, id.data(), 4));
    EXPECT_FALSE(panel->onMatchMessage(321, id.data(), 3));
}

TEST_F(MatchHubTest, RewardsShowTheirPlaceAndAlwaysCreditBothAmounts)
{
    MatchPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    // Place 1 has no text to wait for; places 2 and 5 each show their own text.
    const struct {
        uint8_t place;
        const char* text;
    } cases[] = {{1, ""}, {2, "成功领取到八强奖励！"}, {5, "成功领取到冠军奖励！"}};
    uint32_t expectedSilver = silver();
    uint32_t expectedPoints = global->globalUserInfo.user().arenaScore;
    for (const auto& c : cases) {
        // Each reward of 100 silver and 7 arena points is added whatever the place, so after three
        // rewards silver is 300 above the start.
        expectedSilver += 100;
        expectedPoints += 7;
        sendUntil(9, 341, mb::reward(c.place, 100, 7), [&] { return silver() == expectedSilver; });
        EXPECT_EQ(global->globalUserInfo.user().arenaScore, expectedPoints) << int(c.place);
        // An empty text skips the message check.
        if (*c.text) {
            EXPECT_TRUE(messageShown(c.text)) << int(c.place);
        }
        AwardPanel* award = plaza->getAwardPanel();
        // Reward awards show type 1 with two items, silver and arena points.
        EXPECT_EQ(award->getAwardType(), 1u);
        EXPECT_EQ(award->getAwardItems().size(), 2u) << "silver and arena points";
    }
    // The text of a third place kind never appears for these three places.
    EXPECT_EQ(qptest::findLabel(scene, "成功领取到四强奖励！"), nullptr);
}

TEST_F(MatchHubTest, FlowersReachTheFirstSlotOfTheReceiverAndLeaveTheBagEvenForAStranger)
{
    MatchPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    // User 12 holds slots 3 and 20, so the gift's effect on each can be told apart.
    sendUntil(9, 317, mb::bracket(1, {{3, 12, 1}, {20, 12, 0}}), [&] { return panel->model().slot(3).userId == 12; });
    StorePanel* store = plaza->getStorePanel();
    auto gift = [](uint32_t receiver, uint16_t count) {
        // Sixteen bytes: match id at 0, giver (own id 77) at 6, receiver at 10, and a 16-bit count
        // at 14; bytes 4 and 5 stay zero.
        Bytes body(16, 0);
        mb::putU32At(body, 0, 1);
        mb::putU32At(body, 6, 77);
        mb::putU32At(body, 10, receiver);
        mb::putU16At(body, 14, count);
        return body;
    };
    // Three flowers leave 7 of 10 in the bag.
    sendUntil(9, 344, gift(12, 3), [&] { return store->getItemCount(61) == 7; });
    EXPECT_EQ(panel->model().slotFlowers(3), 3);
    EXPECT_EQ(panel->model().slotFlowers(20), 0) << "only the first slot";
    EXPECT_NE(qptest::findLabel(scene, "送花成功！"), nullptr);
    // A receiver not in the bracket still takes 2 from the bag (7 to 5) but changes no slot.
    sendUntil(9, 344, gift(4040, 2), [&] { return store->getItemCount(61) == 5; });
    EXPECT_EQ(panel->model().slotFlowers(3), 3);
}

TEST_F(MatchHubTest, TheBracketsFlowerButtonGivesThroughTheStripAndTheEchoTakesThemFromTheBag)
{
    // Item data must be loaded for the use strip to list the flower item.
    ASSERT_TRUE(global->itemManager.loadUniqueItems());
    // Only user 12 counts as a bracket player for the server's flower answers.
    server->bracketPlayers = {12};
    mb::answerMatch(plazaServer, mb::detail(1, 1, 2), {mb::player(12, u"黑白子"), mb::player(77, u"棋手")});
    mb::serveSignUpsStakesAndFlowers(plazaServer, server);
    MatchPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    press(panel->getTypeCard(MatchPanel::kChampionshipCard));
    press(panel->listOfType(1)->getItems().at(0));
    ASSERT_TRUE(settle([&] { return panel->getDetailPane()->isVisible(); }));
    // Each top-eight rose carries its slot's user id as its tag once the bracket is in.
    sendUntil(9, 317, mb::bracket(1, {{3, 12, 1}, {4, 77, 1}}),
              [&] { return panel->getTopEightFlower(3)->getTag() == 12; });
    press(panel->getDetailButton(MatchPanel::kDetailsButton));
    ASSERT_TRUE(panel->getBracketPage()->isVisible());
    // Thirty frames let the bracket page finish showing before its roses are pressed.
    engine->step(30);
    UsePropertyPanel* strip = plaza->getUsePropertyPanel();

    // Slot 4 holds the own id 77, so its rose opens nothing.
    press(panel->getTopEightFlower(4));
    EXPECT_FALSE(strip->isVisible()) << "no flowers for oneself";

    press(panel->getTopEightFlower(3));
    ASSERT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->getMode(), UsePropertyMode::matchPlayer);
    EXPECT_EQ(strip->getTarget(), 12u);
    ASSERT_EQ(strip->getItems().size(), 1u);
    // The strip offers the one flower item with all 10 in the bag.
    EXPECT_EQ(strip->getItems()[0].count, 10u);
    engine->step(2);
    press(strip->getItemButton(strip->getItems()[0].key));
    engine->step(15);
    PopupNumberEdit* count = nullptr;
    // The count popup is added to the scene, so it is searched there; the last match wins.
    for (Node* child : scene->getChildren()) // queued on the scene
        if (auto* popup = dynamic_cast<PopupNumberEdit*>(child)) count = popup;
    ASSERT_NE(count, nullptr);
    // The maximum equals the bag count of 10.
    EXPECT_EQ(count->getMax(), 10u);
    count->value = 3;
    press(count->getButtonMenu()->getChildByTag(PopupLayer::kResultOk));
    ASSERT_TRUE(plazaServer.waitForMessage(9, 343));
    // Match id, two bytes "0700", the own id, receiver 12 and a 16-bit count of 3.
    EXPECT_EQ(matchRequests().back(), "9/343 " + idHex(1) + "0700" + kMatchOwnHex + idHex(12) + "0300")
        << "the tournament's id and key pass through";
    EXPECT_FALSE(strip->isVisible());

    StorePanel* store = plaza->getStorePanel();
    // The bag drops only when the server's echo arrives, 10 to 7.
    ASSERT_TRUE(settle([&] { return store->getItemCount(61) == 7; }));
    EXPECT_EQ(panel->model().slotFlowers(3), 3);
    EXPECT_TRUE(messageShown("送花成功！"));
    // Full opacity marks a rose of a player who has flowers.
    EXPECT_EQ(panel->getTopEightFlower(3)->getOpacity(), 255) << "a flowered player's rose";
}

TEST_F(MatchHubTest, ThePuzzleCardLeavesAnOpenEventBoardAndShowsTheEventPanel)
{
    MatchPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    PuzzleMatchPanel* event = plaza->getPuzzleMatchPanel();
    // Showing the panel, then the board, then hiding the panel leaves the board set visible inside
    // a hidden panel.
    event->show(true);
    PuzzleMatchBoard* board = event->getEventBoard();
    ASSERT_NE(board, nullptr);
    board->show(true);
    event->show(false);

    // The board hidden with its panel takes no touch: the card is clicked where it is drawn.
    press(panel->getTypeCard(MatchPanel::kPuzzleCard));
    // Opening the event panel from the card resets it to its own page.
    EXPECT_FALSE(board->isVisible()) << "the event panel shows its own page, not a stale board";
    EXPECT_EQ(plaza->getCurrentPanel(), PlazaPanelId::PuzzleMatch);
    EXPECT_TRUE(event->isVisible());
}

TEST_F(MatchHubTest, FailureTextsAreReadWithinTheirBodies)
{
    MatchPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    // A failure text is shown as sent.
    plazaServer.send(9, 360, mb::failure(u"报名已截止"));
    EXPECT_TRUE(messageShown("报名已截止"));
    // An empty text is replaced by a default message.
    plazaServer.send(9, 360, mb::failure(u""));
    EXPECT_TRUE(messageShown("操作失败"));
    // Main 15's failure uses its own default, with a trailing mark.
    plazaServer.send(15, 120, mb::failure(u""));
    EXPECT_TRUE(messageShown("操作失败!"));
    const Bytes short3(3, 0);
    // Three bytes are refused by both handlers.
    EXPECT_FALSE(panel->onMatchMessage(360, short3.data(), 3));
    EXPECT_FALSE(panel->onMatchGuessMessage(120, short3.data(), 3));
}

TEST_F(MatchHubTest, GuessesBetsStakesAndWinnings)
{
    MatchPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    // The guesses list fills five entries, and the one at index 4 has id 104.
    sendUntil(15, 101, mb::guesses(100, 300, 100), [&] { return panel->model().guess(4).guessId == 104; });
    // One bet on guess 102 with a stake of 400, read back at bet index 2.
    sendUntil(15, 102, mb::bets({{102, 1, 400}}), [&] { return panel->model().bet(2).stake == 400; });
    const Bytes wrongGuesses = mb::guesses(200);
    // A guesses body given as 794 bytes and a bets body as 49 bytes are refused.
    EXPECT_FALSE(panel->onMatchGuessMessage(101, wrongGuesses.data(), 794));
    const Bytes wrongBets = mb::bets({});
    EXPECT_FALSE(panel->onMatchGuessMessage(102, wrongBets.data(), 49));

    // Opens guessing with the current silver (5000) as the budget the chips may use.
    panel->model().openGuessing(silver());
    // A chip of 1000 is within budget, so the stake becomes 1000.
    ASSERT_TRUE(panel->model().addChip(1000));
    EXPECT_EQ(panel->model().stake(), 1000);
    // The accepted stake is charged (5000 to 4000), the pending stake clears, and the guess's left
    // total and the silver left are updated.
    sendUntil(15, 110, mb::stakeAccepted(100, 1000, 0), [&] { return silver() == 4000; });
    EXPECT_EQ(panel->model().stake(), 0);
    EXPECT_EQ(+panel->model().guess(0).leftTotal, 1300);
    EXPECT_EQ(panel->model().silverLeft(), 4000);
    // An acceptance for unknown guess 999 still charges its 500, leaving 3500.
    sendUntil(15, 110, mb::stakeAccepted(999, 500, 1), [&] { return silver() == 3500; });

    // Winnings of 1000 are credited (3500 to 4500). The message shows the net gain 1000 minus bet
    // 102's stake of 400, which is 600.
    sendUntil(15, 111, mb::winnings(102, 1000), [&] { return silver() == 4500; });
    EXPECT_TRUE(messageShown("领取成功！净收益600银两"));
    // The bet is marked claimed, and the award panel shows type 2.
    EXPECT_EQ(+panel->model().bet(2).claimed, 1);
    EXPECT_EQ(plaza->getAwardPanel()->getAwardType(), 2u);
    // Winnings for an unknown guess leave silver as it was; sendAndPass only confirms they were
    // handled.
    sendAndPass(15, 111, mb::winnings(999, 1000));
    EXPECT_EQ(silver(), 4500u);

    // Other subs are taken and change nothing.
    for (uint16_t sub : {103, 104, 112}) {
        const Bytes body(9, 1);
        EXPECT_TRUE(panel->onMatchGuessMessage(sub, body.data(), 9)) << sub;
    }
    EXPECT_EQ(silver(), 4500u);
    EXPECT_EQ(+panel->model().guess(0).leftTotal, 1300);
}

TEST_F(MatchHubTest, TheRewardButtonAsksForTheRewardAndTheChallengeCardOpensTheSocietyWithItsQuery)
{
    MatchPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    // The detail and the players of the chosen championship, then the bracket it asks for.
    sendUntil(9, 312, mb::detail(1, 1, 98), [&] { return panel->model().currentMatchId() == 1; });
    sendUntil(9, 313, mb::players(1, {mb::player(77, u"棋手")}), [&] { return panel->model().participant(); });
    // The own id in slot 5 with a value of 2 makes the reward button visible.
    sendUntil(9, 317, mb::bracket(1, {{5, 77, 2}}), [&] { return panel->getRewardButton()->isVisible(); });
    press(panel->getDetailButton(MatchPanel::kDetailsButton));
    press(panel->getRewardButton());
    ASSERT_TRUE(settle([&] { return !plazaServer.received(9, 340).empty(); }));
    // The reward request is match id and own id, eight bytes, and the button hides once it is
    // sent.
    EXPECT_EQ(matchRequests().back(), "9/340 " + idHex(1) + kMatchOwnHex) << "8 bytes";
    EXPECT_FALSE(panel->getRewardButton()->isVisible());

    press(panel->getBracketBackButton());
    press(panel->getListBackButton());
    engine->step(30);
    // The bracket and list pages are backed out of first, and thirty frames let the cards return
    // before the challenge card is pressed.
    press(panel->getTypeCard(MatchPanel::kChallengeCard));
    // The challenge card sends 4/500 and switches to the society panel's challenge page, hiding
    // the tournament panel.
    ASSERT_TRUE(settle([&] { return !plazaServer.received(4, 500).empty(); }));
    EXPECT_EQ(plaza->getCurrentPanel(), PlazaPanelId::Society);
    EXPECT_EQ(plaza->getSocietyPanel()->getShownPage(), SocietyPanel::kChallengePage);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(MatchHubTest, AFreeSignUpGoesAtOnceAndTheServerAcceptsIt)
{
    MatchPanel* panel = chooseCustom(mb::detail(8, 8, 1));
    ASSERT_NE(panel, nullptr);
    press(panel->getDetailButton(MatchPanel::kSignUpButton));
    ASSERT_TRUE(settle([&] { return !plazaServer.received(9, 314).empty(); }));
    // Match id, own id, a zero flag byte and 14 zero bytes: 4 + 4 + 1 + 14 = 23.
    EXPECT_EQ(signUpRequests(), (Lines{"9/314 " + idHex(8) + kMatchOwnHex + "00" + std::string(28, '0')}))
        << "23 bytes";
    EXPECT_TRUE(messageShown("报名比赛成功！"));
    // The server records the sign-up.
    EXPECT_EQ(server->signedUpTo, (std::vector<uint32_t>{8}));
}

TEST_F(MatchHubTest, APasswordIsTypedMaskedAndSentWithItsFlagAndAWrongOneIsRefused)
{
    // The server takes sign-ups to match 8 only with this password.
    server->passwords[8] = u"abc123";
    MatchPanel* panel = chooseCustom(withCondition(mb::detail(8, 8, 1), 1));
    ASSERT_NE(panel, nullptr);
    // Cancelled, then empty: nothing is sent.
    press(panel->getDetailButton(MatchPanel::kSignUpButton));
    auto* prompt = popupShown<PopupStringEdit>();
    ASSERT_NE(prompt, nullptr);
    // The prompt's edit box masks its input.
    EXPECT_EQ(prompt->getEditBox()->getInputFlag(), ui::EditBox::InputFlag::PASSWORD);
    prompt->getEditBox()->setText("abc123");
    // Cancel sends nothing even with text typed.
    answer(prompt, PopupLayer::kResultCancel);
    press(panel->getDetailButton(MatchPanel::kSignUpButton));
    prompt = popupShown<PopupStringEdit>();
    // OK with an empty box sends nothing either.
    answer(prompt, PopupLayer::kResultOk);

    press(panel->getDetailButton(MatchPanel::kSignUpButton));
    prompt = popupShown<PopupStringEdit>();
    ASSERT_NE(prompt, nullptr);
    prompt->getEditBox()->setText("abc124");
    // A wrong password is sent, and the server's refusal shows as a message.
    answer(prompt, PopupLayer::kResultOk);
    EXPECT_TRUE(messageShown("报名密码错误"));
    // The refusal box is closed so the next prompt is the newest popup.
    answer(popupShown<PopupMessage>(), PopupLayer::kResultOk);

    press(panel->getDetailButton(MatchPanel::kSignUpButton));
    prompt = popupShown<PopupStringEdit>();
    ASSERT_NE(prompt, nullptr);
    prompt->getEditBox()->setText("abc123");
    answer(prompt, PopupLayer::kResultOk);
    // Two sign-ups in all: the wrong password and the right one.
    ASSERT_TRUE(settle([&] { return plazaServer.received(9, 314).size() == 2; }));
    Lines signUps;
    for (const std::string& line : matchRequests())
        if (line.rfind("9/314", 0) == 0) signUps.push_back(line);
    // The password in 7 units, zero-filled.
    EXPECT_EQ(signUps,
              (Lines{"9/314 " + idHex(8) + kMatchOwnHex + "01" + "610062006300310032003400" + "0000",
                     "9/314 " + idHex(8) + kMatchOwnHex + "01" + "610062006300310032003300" + "0000"}));
    EXPECT_TRUE(messageShown("报名比赛成功！"));
}

TEST_F(MatchHubTest, AFeeIsAskedAboutAndTooLittleSilverSendsNothing)
{
    // The server knows a 300 fee and a balance of 200, so it will refuse whatever the client
    // believes.
    server->fees[8] = 300;
    server->silver = 200;
    MatchPanel* panel = chooseCustom(mb::detail(8, 8, 1, 300));
    ASSERT_NE(panel, nullptr);
    // One short of the fee: the client refuses locally and sends no request.
    global->globalUserInfo.user().silver = 299;
    press(panel->getDetailButton(MatchPanel::kSignUpButton));
    EXPECT_TRUE(messageShown("该比赛报名费为300银两, 您的银两不足"));
    answer(popupShown<PopupMessage>(), PopupLayer::kResultOk);
    wait(0.5f);
    EXPECT_TRUE(plazaServer.received(9, 314).empty());

    // Exactly the fee: the question, and yes sends; the server, which knows
    // the player has less, refuses and nothing is charged.
    global->globalUserInfo.user().silver = 300;
    press(panel->getDetailButton(MatchPanel::kSignUpButton));
    auto* question = popupShown<PopupMessage>();
    ASSERT_NE(question, nullptr);
    // With exactly the fee the client asks for confirmation instead.
    EXPECT_EQ(question->getContentLabel()->getString(), "该比赛报名费为300银两, 确定要报名吗?");
    answer(question, PopupLayer::kResultYes);
    ASSERT_TRUE(settle([&] { return !plazaServer.received(9, 314).empty(); }));
    // The fee is not in the body, which is the same 23 bytes as a free sign-up.
    EXPECT_EQ(signUpRequests(), (Lines{"9/314 " + idHex(8) + kMatchOwnHex + "00" + std::string(28, '0')}));
    EXPECT_TRUE(messageShown("银两不足"));
    // A refused sign-up charges nothing, and the server records none.
    EXPECT_EQ(silver(), 300u);
    EXPECT_TRUE(server->signedUpTo.empty());
}

TEST_F(MatchHubTest, OneStakePerGuessAndFlowersOnlyForBracketPlayers)
{
    // Only user 12 is in the bracket for the server's flower answers.
    server->bracketPlayers = {12};
    mb::answerMatch(plazaServer, mb::detail(1, 1, 2), {});
    mb::serveSignUpsStakesAndFlowers(plazaServer, server);
    MatchPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    press(panel->getTypeCard(MatchPanel::kChampionshipCard));
    press(panel->listOfType(1)->getItems().at(0));
    // The wait is for guess index 4 to hold id 5, which marks the guesses as in.
    ASSERT_TRUE(settle([&] { return panel->model().guess(4).guessId == 5; }));
    press(panel->getDetailButton(MatchPanel::kDetailsButton));
    press(panel->getGuessButton());
    // The second chip is worth 1000, as the charge from 5000 to 4000 shows.
    press(panel->getGuessWidget(MatchPanel::kFirstChip + 1));
    press(panel->getGuessWidget(MatchPanel::kRightBox));
    press(panel->getGuessWidget(MatchPanel::kSubmitButton));
    ASSERT_TRUE(settle([&] { return silver() == 4000; }));
    // Match id, a second 32-bit field, own id, side byte 01 and the 1000 stake.
    EXPECT_EQ(matchRequests().back(), "15/103 " + idHex(1) + idHex(1) + kMatchOwnHex + "01" + idHex(1000));
    EXPECT_EQ(+panel->model().bet(0).stake, 1000);
    // Submitting is disabled once the guess has a stake.
    EXPECT_FALSE(static_cast<ui::Widget*>(panel->getGuessWidget(MatchPanel::kSubmitButton))->isEnabled());

    // A second stake on the same guess is refused by the server.
    Bytes again(17, 0);
    mb::putU32At(again, 0, 1);
    mb::putU32At(again, 13, 100);
    plaza->sendPlazaRequest(15, 103, again.data(), again.size());
    EXPECT_TRUE(messageShown("已经竞猜过了"));
    EXPECT_EQ(silver(), 4000u);

    // Flowers: a player of the bracket gets them, anyone else is refused.
    Bytes gift(16, 0);
    mb::putU32At(gift, 0, 1);
    mb::putU32At(gift, 6, 77);
    mb::putU32At(gift, 10, 13);
    gift[14] = 1;
    plaza->sendPlazaRequest(9, 343, gift.data(), gift.size());
    EXPECT_TRUE(messageShown("该选手不在对阵表中"));
    mb::putU32At(gift, 10, 12);
    plaza->sendPlazaRequest(9, 343, gift.data(), gift.size());
    EXPECT_TRUE(messageShown("送花成功！"));
}

TEST_F(MatchHubTest, TheEnterButtonTakesThePlayerToTheFirstVenueOfTheKind)
{
    RecordingRoom room;
    // Three servers: one of kind 3 and two of kind 6, with ids 61 and 62.
    tagGameServer servers[3] = {};
    const uint16_t ids[3] = {30, 61, 62};
    const uint16_t kinds[3] = {3, 6, 6};
    {
        // The host's server list is shared, so it is filled under its mutex.
        std::lock_guard<std::mutex> lock(host.serverListMutex());
        for (int i = 0; i < 3; ++i) {
            servers[i].serverId = ids[i];
            servers[i].serverKind = kinds[i];
            host.serverList().Add(&servers[i]);
        }
    }
    mb::answerMatch(plazaServer, mb::detail(1, 1, 2), {});
    MatchPanel* panel = openByTheBuilding();
    ASSERT_NE(panel, nullptr);
    // The recording room stands in for the game room so entry can be observed.
    plaza->setGameRoom(&room);
    press(panel->getTypeCard(MatchPanel::kChampionshipCard));
    press(panel->listOfType(1)->getItems().at(0));
    ASSERT_TRUE(settle([&] { return panel->getDetailPane()->isVisible(); }));

    // No custom venue is open.
    panel->enterMatchRoom(8, 8);
    EXPECT_TRUE(messageShown("赛场暂未开放！"));
    press(panel->getDetailButton(MatchPanel::kEnterButton));
    EXPECT_TRUE(room.shown);
    // The championship enters the first server of its kind in list order: 61, not 62.
    EXPECT_EQ(+room.server.serverId, 61);
    EXPECT_FALSE(panel->isVisible());

    // In a room already: by its kind, a toast and no second entry.
    panel->show(true);
    wait(1.0f);
    // Entering the same kind shows a toast and no second entry.
    panel->enterMatchRoom(1, 1);
    EXPECT_TRUE(messageShown("您已经在比赛房间了！"));
    wait(2.0f);
    // Entering another kind asks to leave the current room first; the server stays 61.
    panel->enterMatchRoom(8, 8);
    EXPECT_TRUE(messageShown("请先退出当前对弈房间！"));
    EXPECT_EQ(room.server.serverId, 61);

    // The servers and the room live on this test's stack, so the host's list and the plaza's room
    // are emptied before they go.
    std::lock_guard<std::mutex> lock(host.serverListMutex());
    host.serverList().RemoveAll();
    plaza->setGameRoom(nullptr);
}

} // namespace
