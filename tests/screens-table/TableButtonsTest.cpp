// The checks behind the table's own buttons, as tables of cases.

#include "screens/table/TableButtons.h"

#include <gtest/gtest.h>

namespace {

using namespace tablebuttons;

// Only stage 3 or 4, with the status known, status 4 and the player here, asks first. Each
// refusing case changes one of these from the asking baseline.
TEST(TableButtonRules, LeaveAsksOnlyWhileThePlayerPlaysHereInAnOpenRoom)
{
    struct Case {
        int stage;
        bool known;
        uint8_t status;
        bool here;
        bool asks;
    } cases[] = {
        {4, true, 4, true, true},  {5, true, 4, true, false},  {4, false, 4, true, false}, {4, true, 2, true, false},
        {4, true, 3, true, false}, {4, true, 4, false, false}, {3, true, 4, true, true},
    };
    // The unary plus prints the uint8_t status as a number, not as a character.
    for (const Case& c : cases)
        EXPECT_EQ(leaveAsksFirst(c.stage, c.known, c.status, c.here), c.asks)
            << c.stage << " " << c.known << " " << +c.status << " " << c.here;
}

// The rows show the order of precedence. Being in this room gives Quit, then joined elsewhere,
// then busy joining. After that, seated players get AnchorNational in mode 4 and AnchorTeam in
// modes 0 and 6. Onlookers are let in only in mode 4 and refused in modes 5 and 6.
TEST(TableButtonRules, VoiceJoinButtonDecisionTable)
{
    struct Case {
        bool inThisRoom, elsewhere, joining, seated;
        uint8_t mode;
        VoiceJoin expected;
    } cases[] = {
        // Being in this table's room wins over everything else.
        {true, true, true, true, 4, VoiceJoin::Quit},
        {false, true, true, true, 4, VoiceJoin::JoinedElsewhere},
        {false, false, true, true, 4, VoiceJoin::Busy},
        {false, false, false, true, 4, VoiceJoin::AnchorNational},
        {false, false, false, true, 0, VoiceJoin::AnchorTeam},
        {false, false, false, true, 6, VoiceJoin::AnchorTeam},
        {false, false, false, false, 4, VoiceJoin::ListenerNational},
        {false, false, false, false, 6, VoiceJoin::OnlookerRefused},
        {false, false, false, false, 5, VoiceJoin::OnlookerRefused},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decideVoiceJoin(c.inThisRoom, c.elsewhere, c.joining, c.seated, c.mode), c.expected)
            << c.inThisRoom << c.elsewhere << c.joining << c.seated << " mode " << +c.mode;
}

// Seated with kind 3 ends on 1 from 1 or 3, and so does seated with kind 1 from 3. An onlooker
// with kind 1 or 2 ends on 3. With kind 3 an onlooker toggles between 1 and 3, and with kind 0
// goes from 3 to 1.
TEST(TableButtonRules, ChatChannelSeatedStaysPublicArenaOnlookerStaysComment)
{
    struct Case {
        bool seated;
        uint16_t kind;
        uint8_t current, next;
    } cases[] = {
        {true, 3, 1, 1},  {true, 3, 3, 1},  {true, 1, 3, 1},  {false, 1, 1, 3}, {false, 1, 3, 3},
        {false, 2, 3, 3}, {false, 3, 1, 3}, {false, 3, 3, 1}, {false, 0, 3, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(+nextChatChannel(c.seated, c.kind, c.current), +c.next)
            << c.seated << " kind " << c.kind << " from " << +c.current;
}

// In mode 0 the colour follows the parity of the stone count: 0 and 8 give 1, 7 gives 2. Modes 1,
// 2 and 3 give a fixed value whatever the count.
TEST(TableButtonRules, PlacementModeGivesTheNextColour)
{
    EXPECT_EQ(+placementNextColour(0, 0), 1);
    EXPECT_EQ(+placementNextColour(0, 7), 2);
    EXPECT_EQ(+placementNextColour(0, 8), 1);
    for (int stones : {0, 1}) {
        EXPECT_EQ(+placementNextColour(1, stones), 1);
        EXPECT_EQ(+placementNextColour(2, stones), 2);
        EXPECT_EQ(+placementNextColour(3, stones), 65);
    }
}

} // namespace
