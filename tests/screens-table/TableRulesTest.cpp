// The rules message when a window opens and the owner's rule changes: the
// room's defaults, the user-match and four-player overrides, and what the
// seated player, an onlooker and a manager are given.

#include "tests/screens-table/TableRulesFixture.h"

using namespace tabletest;

namespace {

// kRulesTable + 1 is used throughout as another table whose messages must be ignored.
constexpr uint16_t kRulesTable = 6;

// Every field checked in the tests differs from messageFields, so each result shows which source
// it came from.
RuleFields roomFields()
{
    RuleFields room;
    room.mode = 1;
    room.rule = 2;
    room.kind = 1;
    room.mainMinutes = 15;
    room.byoyomiMinutes = 2;
    room.movesPerPeriod = 5;
    room.wagerKind = 1;
    room.wager = 500;
    // The room opening flag here decides the opening flag in the user-match cases.
    room.options = kOptionRoomOpeningFlag | kOptionNoSpectatorChat;
    return room;
}

// A window with the room's block and a mode, opening flag and per-move limit
// from earlier messages.
void prepare(RulesWindow& window, const RuleFields& room = roomFields())
{
    // Besides the room block, the model's current rules get mode 5, opening flag 1 and per-move
    // limit 40, none of which are in either block, so a test can see whether these earlier values
    // survive.
    window.model.setRoomRules(ruleBlockOf(namedRuleBytes(room, u"房间桌")));
    window.model._rules.gameMode = 5;
    window.model._rules.openingFlag = 1;
    window.model._rules.perMoveLimit = 40;
}

RuleFields messageFields(uint8_t rule)
{
    RuleFields message;
    message.mode = 6;
    message.rule = rule;
    message.kind = 2;
    message.mainMinutes = 30;
    // firstMover 1 is why black side and turn come out as 1 in every case.
    message.firstMover = 1;
    message.wagerKind = 2;
    message.wager = 80;
    message.options = 0x10;
    return message;
}

} // namespace

TEST(TableRuleOptions, IsIgnoredWithoutTheOwnUserOrForAnotherTableAndAMisfitClosesTheWindow)
{
    RulesRoom room;
    const Bytes message = rulesMessage(kRulesTable, namedRuleBytes(messageFields(3), u"桌"));
    {
        RulesWindow window(room, kRulesTable);
        // Before open the own user is unknown, so the message is accepted but changes neither the
        // rules nor the view.
        EXPECT_TRUE(window.server(100, 101, message));
        EXPECT_EQ(+window.model.rules().rule, 0);
        EXPECT_TRUE(window.view.calls.empty());
    }
    {
        RulesWindow window(room, kRulesTable);
        window.open(0);
        EXPECT_TRUE(window.server(100, 101, rulesMessage(kRulesTable + 1, namedRuleBytes(messageFields(3), u"桌"))));
        EXPECT_EQ(+window.model.rules().rule, 0);
        EXPECT_TRUE(window.view.calls.empty());
    }
    // Sizes 112 and 114 are one short of and one past the 113-byte body; each is refused and
    // closes this table exactly once.
    for (size_t size : {size_t(112), size_t(114)}) {
        RulesWindow window(room, kRulesTable);
        window.open(0);
        Bytes misfit = message;
        misfit.resize(size, 0);
        // One room serves every iteration, so its closed list is cleared to see only this
        // message's effect.
        room.closed.clear();
        EXPECT_FALSE(window.server(100, 101, misfit)) << size;
        EXPECT_EQ(room.closed, std::vector<uint16_t>{kRulesTable}) << size;
        EXPECT_EQ(+window.model.rules().rule, 0);
    }
}

TEST(TableRuleOptions, RebuildsTheRulesFromTheRoomThenTakesTheBlockOrTheRoomsOverrides)
{
    struct Case {
        const char* what;
        uint16_t serverKind;
        uint8_t modeHint;
        uint8_t messageRule;
        uint32_t roomOptions;
        uint8_t rule, mode, opening, wagerKind;
        int32_t wager;
        uint16_t perMoveLimit, mainMinutes;
        std::u16string name;
    };
    const uint32_t withFlag = roomFields().options;
    const uint32_t noFlag = kOptionNoSpectatorChat;
    // Rule 0 keeps the room block plus the earlier mode, opening flag and per-move limit; a
    // non-zero rule takes the whole message block; hint 7 overrides the mode either way; server
    // kind 7 keeps the room block with mode 3 even under hint 7, and the opening flag follows the
    // room's option flag.
    const Case cases[] = {
        {"rule 0: the room's", 3, 127, 0, withFlag, 2, 5, 1, 0, 0, 40, 15, u"房间桌"},
        {"a rule: the whole block", 3, 127, 3, withFlag, 3, 6, 0, 2, 80, 0, 30, u"新桌"},
        {"four-player hint", 3, 7, 3, withFlag, 3, 7, 0, 2, 80, 0, 30, u"新桌"},
        {"four-player hint, rule 0", 3, 7, 0, withFlag, 2, 7, 1, 0, 0, 40, 15, u"房间桌"},
        {"user match, room flag", 7, 127, 3, withFlag, 2, 3, 1, 0, 0, 40, 15, u"房间桌"},
        {"user match, no room flag", 7, 7, 3, noFlag, 2, 3, 0, 0, 0, 40, 15, u"房间桌"},
    };
    for (const Case& c : cases) {
        RulesRoom room;
        room.server.serverKind = c.serverKind;
        room.modeHint = c.modeHint;
        RulesWindow window(room, kRulesTable);
        RuleFields roomBlock = roomFields();
        roomBlock.options = c.roomOptions;
        prepare(window, roomBlock);
        window.open(0);
        const Bytes block = namedRuleBytes(messageFields(c.messageRule), u"新桌");
        ASSERT_TRUE(window.server(100, 101, rulesMessage(kRulesTable, block))) << c.what;

        const TableRuleBlock& rules = window.model.rules();
        EXPECT_EQ(+rules.rule, c.rule) << c.what;
        EXPECT_EQ(+rules.gameMode, c.mode) << c.what;
        EXPECT_EQ(+rules.openingFlag, c.opening) << c.what;
        EXPECT_EQ(+rules.wagerKind, c.wagerKind) << c.what;
        EXPECT_EQ(+rules.wagerAmount, c.wager) << c.what;
        EXPECT_EQ(+rules.perMoveLimit, c.perMoveLimit) << c.what;
        EXPECT_EQ(+rules.mainMinutes, c.mainMinutes) << c.what;
        EXPECT_EQ(ruleBlockName(rules), c.name) << c.what;
        // Where the rules come from the room block, its remaining fields are checked too,
        // including the default chairs 0 and 1 and reserved1 at -1.
        if (c.messageRule == 0 || c.serverKind == 7) {
            EXPECT_EQ(+rules.timeControlKind, 1) << c.what;
            EXPECT_EQ(+rules.optionBits, c.roomOptions) << c.what;
            EXPECT_EQ(+rules.firstMoverChair, 0) << c.what;
            EXPECT_EQ(+rules.secondMoverChair, 1) << c.what;
            EXPECT_EQ(+rules.reserved1, -1) << c.what;
        }
        // Black side and turn come from the message in every room.
        EXPECT_EQ(window.model.blackSide(), 1) << c.what;
        EXPECT_EQ(window.model.turnChair(), 1) << c.what;
    }
}

TEST(TableRuleOptions, TheSeatedPlayerGetsThePanelAndStartAndManagersTheirButtonsByMode)
{
    struct Case {
        const char* what;
        uint16_t chair;
        uint8_t status, rank, rule, mode;
        Lines calls;
    };
    // A seated user with a rule gets the panel and sound 11; button 1 is on only with status 2. A
    // rule of 0 gives no panel. Rank 1 or 2 turns the manage buttons on only with mode 0 or 2.
    const Case cases[] = {
        {"seated, a rule", 0, 2, 0, 3, 6, {"rule panel 3", "sound 11", "button 1 on", "manage off"}},
        {"seated, playing", 1, 3, 0, 3, 6, {"rule panel 3", "sound 11", "button 1 off", "manage off"}},
        {"seated, no rule", 0, 2, 0, 0, 6, {"button 1 on", "manage off"}},
        {"onlooker", 0xFFFF, 1, 0, 3, 6, {"button 1 off", "manage off"}},
        {"manager, live", 0xFFFF, 1, 1, 3, 0, {"button 1 off", "manage on"}},
        {"manager, quiz", 0xFFFF, 1, 2, 3, 2, {"button 1 off", "manage on"}},
        {"manager, free", 0xFFFF, 1, 1, 3, 6, {"button 1 off", "manage off"}},
    };
    for (const Case& c : cases) {
        RulesRoom room;
        RulesWindow window(room, kRulesTable);
        RuleFields roomBlock = roomFields();
        // The room rule is 0 so that the rule-0 message leaves rule 0 and shows no panel.
        roomBlock.rule = 0;
        prepare(window, roomBlock);
        window.open(c.chair, c.status, c.rank);
        RuleFields message = messageFields(c.rule);
        message.mode = c.mode;
        ASSERT_TRUE(window.server(100, 101, rulesMessage(kRulesTable, namedRuleBytes(message, u"桌")))) << c.what;
        EXPECT_EQ(window.view.calls, c.calls) << c.what;
    }
}

TEST(TableRulesChanged, TakesTheBlockAndInAUserMatchRoomKeepsOnlyItsOpeningFlag)
{
    for (uint16_t kind : {uint16_t(3), uint16_t(7)}) {
        RulesRoom room;
        room.server.serverKind = kind;
        RulesWindow window(room, kRulesTable);
        prepare(window);
        window.open(0);
        window.view.shown = false;
        // The change carries opening flag 1, which both room kinds keep.
        ASSERT_TRUE(window.server(200, 123, rulesMessage(kRulesTable, namedRuleBytes(messageFields(3), u"新桌", 1))));

        const TableRuleBlock& rules = window.model.rules();
        const bool match = kind == 7;
        EXPECT_EQ(+rules.rule, 3);
        EXPECT_EQ(+rules.openingFlag, 1);
        EXPECT_EQ(+rules.mainMinutes, 30);
        // In the user-match room (kind 7) only rule, opening flag and main minutes come from the
        // change; mode 3, no wager, the room's options and the room's name remain.
        EXPECT_EQ(+rules.gameMode, match ? 3 : 6);
        EXPECT_EQ(+rules.wagerKind, match ? 0 : 2);
        EXPECT_EQ(+rules.wagerAmount, match ? 0 : 80);
        EXPECT_EQ(+rules.optionBits, match ? roomFields().options : 0x10u);
        EXPECT_EQ(ruleBlockName(rules), match ? u"房间桌" : u"新桌");
        EXPECT_EQ(window.view.calls, (Lines{std::string("rule panel 3") + (match ? " match" : ""), "sound 11"}));
        // The seated player's room gets one activation per change.
        EXPECT_EQ(room.activations, 1);
    }
    // An onlooker takes the rules without a panel; another table's change is ignored.
    RulesRoom room;
    RulesWindow window(room, kRulesTable);
    window.open(0xFFFF);
    // A change for another table leaves rule 0; the next one for this table applies.
    ASSERT_TRUE(window.server(200, 123, rulesMessage(kRulesTable + 1, namedRuleBytes(messageFields(4), u"桌"))));
    EXPECT_EQ(+window.model.rules().rule, 0);
    ASSERT_TRUE(window.server(200, 123, rulesMessage(kRulesTable, namedRuleBytes(messageFields(4), u"桌"))));
    EXPECT_EQ(+window.model.rules().rule, 4);
    // The onlooker's change records no view call and no activation.
    EXPECT_TRUE(window.view.calls.empty());
    EXPECT_EQ(room.activations, 0);
}
