// The online records in the plaza against the loopback plaza server, read
// as transcripts of main 6: the own records, a list with a ragged reply and
// a four-player row, a picked row replayed on the board, and the charged
// look at another player's records.

#include "PlazaHubFixture.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIListView.h"
#include "features/records/ManualPanel.h"
#include "game/board/ChessBoard.h"
#include "tests/server/RecordBehaviours.h"
#include "widgets/AwardPanel.h"
#include "widgets/PopupMessage.h"

#include <gtest/gtest.h>

using namespace plazahub;
using namespace cocos2d;
namespace rb = RecordBehaviours;

namespace {

class RecordsHubTest : public PlazaHubTest {
protected:
    void SetUp() override
    {
        PlazaHubTest::SetUp();
        ASSERT_TRUE(restest::useBuiltResources());
        global->globalUserInfo.user().silver = 1000;
    }

    // Returns null when makePlaza fails, so callers must check it; the one step lets the switch to
    // the records panel take effect before the panel is read.
    ManualPanel* enterRecords()
    {
        if (!makePlaza()) return nullptr;
        plaza->switchPanel(PlazaPanelId::Manual);
        engine->step();
        return plaza->getManualPanel();
    }
    // Fails the test instead of clicking a null node, then steps once so the click's handlers have
    // run before the next assertion.
    void press(Node* node, const qptest::WaitSite& site = {})
    {
        ASSERT_NE(node, nullptr);
        engine->clickOn(node, site);
        engine->step();
    }
    // The button of the box that shows that text.
    Node* boxButton(const std::string& text, int tag)
    {
        // The half-second wait lets the popup finish appearing; the search then climbs from the
        // label through its parents to the first PopupMessage and returns null if there is no
        // label, popup or button menu.
        wait(0.5f);
        Label* label = qptest::findLabel(scene, text);
        if (!label) return nullptr;
        for (Node* node = label; node; node = node->getParent())
            if (auto* popup = dynamic_cast<PopupMessage*>(node))
                return popup->getButtonMenu() ? popup->getButtonMenu()->getChildByTag(tag) : nullptr;
        return nullptr;
    }
    // Main 6 in both directions.
    Lines recordTranscript()
    {
        Lines lines;
        // Only lines containing " 6/" are kept, so traffic of other mains drops out while the C>S
        // and S>C markers and arrival order stay.
        for (const std::string& line : plazaServer.transcript())
            if (line.find(" 6/") != std::string::npos) lines.push_back(line);
        return lines;
    }
};

TEST_F(RecordsHubTest, OwnRecordsListedPickedAndReplayed)
{
    plazaServer.on(6, 101,
                   Behaviour().reply(6, 101,
                                     rb::list({rb::row(31, u"棋手", u"对手", u"2026-12-01 20:15", 310),
                                               rb::row(32, u"甲", u"乙", u"2026-12-02 21:00", 320, 7, u"丙", u"丁")})));
    plazaServer.on(6, 104, Behaviour().reply(6, 104, rb::record(u"黑胜 5A=H10,J9;", u"HhPxIiJjKk")));
    ManualPanel* panel = enterRecords();
    ASSERT_NE(panel, nullptr);

    press(panel->getButton(ManualPanel::kMyRecords));
    // settle waits until the reply has filled two rows, so the checks below do not race the
    // network.
    ASSERT_TRUE(settle([&] { return panel->getOnlineList()->getItemCount() == 2; }));
    ui::ListView* list = panel->getOnlineList();
    EXPECT_NE(qptest::findLabel(list->getItems().at(1), "丁"), nullptr) << "four players, four names";

    // Resizing to 280 bytes leaves a length that is not the list's own, and the count staying at 2
    // shows that such a reply is ignored.
    Bytes ragged = rb::list({rb::row(33, u"a", u"b", u"c", 1), rb::row(34, u"a", u"b", u"c", 1)});
    ragged.resize(280);
    plazaServer.send(6, 101, ragged);
    settleFor(std::chrono::milliseconds(300));
    EXPECT_EQ(panel->getOnlineList()->getItemCount(), 2) << "280 bytes change nothing";

    // The wait lets the list finish its layout so the press lands on row 0.
    wait(0.5f);
    press(list->getItems().at(0));
    // Five moves in the game model show the record from row 31 was fetched and loaded before the
    // board is checked.
    ASSERT_TRUE(settle([&] { return panel->getGame().GetMoveCount() == 5; }));
    EXPECT_EQ(panel->getSelectedRecord(), 31u);
    ChessBoard* board = panel->getBoard();
    EXPECT_EQ(board->model().moveCount, 5);
    // The fifth move's alternatives show lettered in place of the fifth stone.
    wait(0.5f);
    const struct {
        int x, y;
        const char* letter;
    } marks[] = {{7, 5, "A1"}, {9, 6, "A2"}}; // the board letters them in list order
    // Each mark needs a display at that point with the letter as its label, its stone shown and
    // its text actually drawn.
    for (const auto& mark : marks) {
        const tagStoneDisplay* shown = board->alterationDisplayAt(mark.x, mark.y);
        ASSERT_NE(shown, nullptr) << mark.letter;
        ASSERT_NE(shown->label, nullptr);
        EXPECT_EQ(shown->label->getString(), mark.letter);
        EXPECT_TRUE(qptest::isShown(shown->stone));
        EXPECT_TRUE(qptest::textDrawn(*engine, shown->label)) << mark.letter;
    }
    EXPECT_EQ(requests(plazaServer).back(), "6/104 1f00000036010000");
    EXPECT_EQ(recordTranscript(),
              (Lines{"C>S 6/101 (9)", "S>C 6/101 (278)", "S>C 6/101 (280)", "C>S 6/104 (8)", "S>C 6/104 (1295)"}));
    engine->screenshot("records-online-game");
}

TEST_F(RecordsHubTest, AnotherPlayersRecordsCostSilverWhenAsked)
{
    // The keeper is installed on the server before the plaza is made, so it answers every records
    // request of this test.
    rb::Keeper keeper(1000, 200);
    keeper.install(plazaServer);
    ManualPanel* panel = enterRecords();
    ASSERT_NE(panel, nullptr);
    const std::string paid = "查询他人棋谱需要花费200银两（会员免费），若无记录则不收费。您确定要查询吗？";

    // 199 is one below the 200 charge, so the query stops at the short-silver box and sends
    // nothing.
    global->globalUserInfo.user().silver = 199;
    panel->queryUserManuals(5);
    ASSERT_NE(boxButton("查询他人棋谱需要花费200银两, 您的银两不足", PopupLayer::kResultOk), nullptr);
    press(boxButton("查询他人棋谱需要花费200银两, 您的银两不足", PopupLayer::kResultOk));

    // With 1000 silver the query asks for confirmation first, and only the yes button sends the
    // request.
    global->globalUserInfo.user().silver = 1000;
    panel->queryUserManuals(5);
    press(boxButton(paid, PopupLayer::kResultYes));
    // Polling the client balance waits for the charged reply; the keeper's own count must fall to
    // 800 as well.
    ASSERT_TRUE(settle([&] { return global->globalUserInfo.user().silver == 800; }));
    EXPECT_EQ(keeper.silver(), 800u);
    AwardPanel* award = plaza->getAwardPanel();
    EXPECT_TRUE(award->isVisible());
    EXPECT_EQ(award->getAwardType(), uint32_t(AwardPanel::kNotice));
    // The notice award shows on top while the records panel stays visible beneath it.
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(requests(plazaServer).back(),
              "6/101 4d00000000"
              "05000000");
    EXPECT_EQ(recordTranscript(), (Lines{"C>S 6/101 (9)", "S>C 6/103 (6)"})) << "the short box sent nothing";
}

} // namespace
