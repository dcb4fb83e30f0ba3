// The rule options panel's logic without drawing: loading, the seat checks,
// the room's normalisation, clamps, the wager and the name, the menus and
// help pages by room kind, deferred choices and the check boxes.

#include "screens/table/RuleOptionModel.h"

#include "common/WordFilter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// An IRuleOptionHost whose seats, own chair, seating and table are plain fields each test sets;
// refusals are recorded in a list rather than shown, and masking goes through a WordFilter that
// knows one word.
class FakeRuleHost : public IRuleOptionHost {
public:
    FakeRuleHost()
    {
        // The filter's only word, given as the UTF-8 bytes of a semicolon-ended list; the clamp
        // test expects each of its two characters to become '*'.
        const std::string words = "坏词;";
        filter.addWordsFromFile(reinterpret_cast<const unsigned char*>(words.data()), words.size());
    }
    // Masking with 3 keeps any chair number inside the four flags, so chair 5 would read
    // occupied[1].
    bool chairOccupied(int chair) const override { return occupied[chair & 3]; }
    uint16_t myChairId() const override { return myChair; }
    // Both conditions must hold for a deferred choice to apply; the deferred-choice test breaks
    // each one in turn, first with table 4 and then with seated false.
    bool mayApplyChoice(uint16_t tableId) const override { return seated && tableId == table; }
    void showRefusal(const std::u16string& text) override { refusals.push_back(text); }
    void maskWords(std::u16string& text) const override { filter.maskFilteredWords(text); }

    // By default the player sits alone on chair 0 of table 3.
    bool occupied[4] = {true, false, false, false};
    uint16_t myChair = 0;
    bool seated = true;
    uint16_t table = 3;
    std::vector<std::u16string> refusals;
    WordFilter filter;
};

// Starts from the default block and overrides only the mode and the rule, so every other field
// keeps its default value.
TableRuleBlock freeBlock(uint8_t mode = kModeFree, uint8_t rule = 7)
{
    TableRuleBlock block = ruleSettingsDefaultBlock();
    block.gameMode = mode;
    block.rule = rule;
    return block;
}

struct Panel {
    // host is declared before model and is therefore built first, which the model's constructor
    // needs because it takes the host. onBuilt runs before any block is loaded, so each later load
    // redraws at once. The refusals are cleared so that a test sees only those its own load
    // causes.
    explicit Panel(uint16_t kind = 3) : model(host)
    {
        model.setRoomKind(kind);
        model.onBuilt();
        host.refusals.clear();
    }
    void load(const TableRuleBlock& block, bool userMatch = false) { model.setRuleBlock(block, userMatch); }
    FakeRuleHost host;
    RuleOptionModel model;
};

// Keeps only the shown text of each menu entry, which is the pair's first half.
std::vector<std::u16string> titles(const RuleOptionModel::MenuItems& items)
{
    std::vector<std::u16string> out;
    for (const auto& item : items) out.push_back(item.first);
    return out;
}
// Keeps only the tag that a choice of each menu entry sends back, which is the pair's second half.
std::vector<int> tags(const RuleOptionModel::MenuItems& items)
{
    std::vector<int> out;
    for (const auto& item : items) out.push_back(item.second);
    return out;
}

} // namespace

// A model that has not been built has room kind 5. Loading rule 0 stores rule 1 at once, but the
// clamp of mainMinutes waits for onBuilt.
TEST(RuleOptionModel, LoadsRuleZeroAsOneAndRedrawsOnlyOnceBuilt)
{
    FakeRuleHost host;
    RuleOptionModel model(host);
    EXPECT_EQ(model.roomKind(), 5);
    TableRuleBlock block = freeBlock(kModeFree, 0);
    block.mainMinutes = 0;
    model.setRuleBlock(block, false);
    EXPECT_EQ(+model.block().rule, 1);
    EXPECT_EQ(+model.block().mainMinutes, 0); // not built: no redraw yet
    model.onBuilt();
    // The redraw in onBuilt raises the zero main time to its floor of 1.
    EXPECT_EQ(+model.block().mainMinutes, 1);
    EXPECT_EQ(model.controls().ruleTitle, u"三手交换五手多打规则");
}

// With mode 6 the free mode and mode 7 the four-player mode, a refused mode is replaced and its
// refusal recorded. Free mode with chair 2 or chair 3 taken falls to 7. A lecture refused for
// another player or for the player's own seat falls to 6.
TEST(RuleOptionModel, SeatChecksRefuseAndChangeTheMode)
{
    struct Case {
        const char* what;
        uint8_t mode;
        bool occupied[4];
        uint16_t myChair;
        uint8_t expectedMode;
        std::vector<std::u16string> refusals;
    };
    // The refusal for a lecture asked from outside chairs 0 and 1, including by a player who is
    // not seated, whose own chair is 0xFFFF.
    const std::u16string seat = u"您在当前的座位,不能开始讲解！请到【左方1号椅】或者【右方1号椅】就坐进行讲解.";
    const Case cases[] = {
        {"free with chair 2 taken", 6, {true, true, true, false}, 0, 7, {u"【左方2号椅】有其他玩家就坐,不能切换模式."}},
        {"free with chair 3 taken",
         6,
         {true, false, false, true},
         0,
         7,
         {u"【右方2号椅】有其他玩家就坐,不能切换模式."}},
        {"lecture with another seated", 4, {true, true, false, false}, 0, 6, {u"有其他玩家就坐,不能开始讲解！"}},
        {"lecture while not seated", 4, {false, false, false, false}, 0xFFFF, 6, {seat}},
        // Free mode is checked again at once: chair 2 is the player's own.
        {"lecture from chair 2",
         4,
         {false, false, true, false},
         2,
         7,
         {u"【左方2号椅】有其他玩家就坐,不能切换模式.", seat}},
        {"free alone", 6, {true, false, false, false}, 0, 6, {}},
    };
    // Each case gets a fresh Panel so that no block or refusal carries over from the case before
    // it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Panel panel;
        // Replaces all four default seat flags with the case's own.
        std::memcpy(panel.host.occupied, c.occupied, sizeof c.occupied);
        panel.host.myChair = c.myChair;
        panel.load(freeBlock(c.mode));
        EXPECT_EQ(+panel.model.block().gameMode, c.expectedMode);
        EXPECT_EQ(panel.host.refusals, c.refusals);
        // The mode title follows the mode after normalisation, not the mode that was loaded.
        EXPECT_EQ(panel.model.controls().modeTitle, c.expectedMode == 7 ? u"四人联棋" : u"自选模式");
    }
}

// A lecture that nobody blocks: the player's chair 1 becomes the first mover and chair 0 the
// second, time kind 3 and opening flag 1 are forced, and a free room clears the option bits. The
// opening, rule, main time and option controls are all locked.
TEST(RuleOptionModel, ALectureAloneInChairOneOpensFromThatChair)
{
    Panel panel;
    panel.host.occupied[0] = false;
    panel.host.occupied[1] = true;
    panel.host.myChair = 1;
    TableRuleBlock block = freeBlock(kModeLecture);
    block.optionBits = kOptionUndoLimit3 | kOptionNoAssistance;
    panel.load(block);
    const TableRuleBlock& b = panel.model.block();
    EXPECT_TRUE(panel.host.refusals.empty());
    EXPECT_EQ(+b.gameMode, 4);
    EXPECT_EQ(+b.firstMoverChair, 1);
    EXPECT_EQ(+b.secondMoverChair, 0);
    EXPECT_EQ(+b.timeControlKind, 3);
    EXPECT_EQ(+b.openingFlag, 1);
    // The undo and assistance bits are dropped here; the room test shows that a user-match room
    // keeps the undo bit in a lecture.
    EXPECT_EQ(+b.optionBits, 0u);
    const RuleOptionControls& c = panel.model.controls();
    EXPECT_EQ(c.modeTitle, u"讲解模式");
    EXPECT_EQ(c.openingTitle, u"我方开局");
    EXPECT_FALSE(c.openingEnabled);
    EXPECT_FALSE(c.ruleEnabled);
    EXPECT_FALSE(c.mainEnabled);
    EXPECT_FALSE(c.optionsEnabled);
    // Kind 3: no time box; a click changes the kind until the next redraw.
    EXPECT_EQ(c.timeBox, -1);
    EXPECT_FALSE(c.secondsEnabled || c.byoyomiEnabled || c.movesEnabled);
    // The click writes the time kind straight into the block and enables the byo-yomi control to
    // match.
    panel.model.clickTimeKind(1);
    EXPECT_EQ(+b.timeControlKind, 1);
    EXPECT_EQ(panel.model.controls().timeBox, 1);
    EXPECT_TRUE(panel.model.controls().byoyomiEnabled);
    // A refresh normalises again, so the lecture puts kind 3 back.
    panel.model.refresh();
    EXPECT_EQ(+b.timeControlKind, 3);
    EXPECT_EQ(panel.model.controls().timeBox, -1);
}

// Out-of-range times are clamped to their bounds: main 0 becomes 1, seconds 500 become 120,
// byo-yomi 21 becomes 20 and moves 0 become 1. Both wager fields are zeroed, reserved1 is set to
// -1 and each filtered word in the name is masked.
TEST(RuleOptionModel, ClampsStripsTheWagerAndMasksTheName)
{
    Panel panel;
    TableRuleBlock block = freeBlock();
    block.mainMinutes = 0;
    block.secondsPerMove = 500;
    block.byoYomiMinutes = 21;
    block.movesPerPeriod = 0;
    block.wagerKind = kWagerMutualStake;
    block.wagerAmount = 500;
    block.reserved1 = 7;
    // The filtered word appears twice, so two pairs of '*' are expected.
    setRuleBlockName(block, u"好坏词桌坏词");
    panel.load(block);
    const TableRuleBlock& b = panel.model.block();
    EXPECT_EQ(+b.mainMinutes, 1);
    EXPECT_EQ(+b.secondsPerMove, 120);
    EXPECT_EQ(+b.byoYomiMinutes, 20);
    EXPECT_EQ(+b.movesPerPeriod, 1);
    EXPECT_EQ(+b.wagerKind, 0);
    EXPECT_EQ(+b.wagerAmount, 0);
    EXPECT_EQ(+b.reserved1, -1);
    EXPECT_EQ(ruleBlockName(b), u"好**桌**");
    const RuleOptionControls& c = panel.model.controls();
    EXPECT_EQ(c.name, u"好**桌**");
    EXPECT_EQ(c.mainTitle, u"主时限1分钟");
    EXPECT_EQ(c.secondsTitle, u"每步加120秒");
    EXPECT_EQ(c.byoyomiTitle, u"每20分钟");
    EXPECT_EQ(c.movesTitle, u"完成1步");
}

// A user-match room (kind 7) turns every mode except lecture into 3. A free room (kind 3) turns
// 127, 3 and 5 into 6 and keeps 7. The name control and the option boxes are enabled only outside
// a user match.
TEST(RuleOptionModel, TheRoomDecidesModesAndControls)
{
    struct Case {
        const char* what;
        bool userMatch;
        uint8_t mode;
        uint8_t expectedMode;
    };
    const Case cases[] = {
        {"user match, none", true, 127, 3},  {"user match, scoring", true, 5, 3}, {"user match, free", true, 6, 3},
        {"user match, lecture", true, 4, 4}, {"free room, none", false, 127, 6},  {"free room, match", false, 3, 6},
        {"free room, scoring", false, 5, 6}, {"free room, four", false, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Panel panel(c.userMatch ? 7 : 3);
        TableRuleBlock block = freeBlock(c.mode);
        // Every case is given the lecture time kind. Outside lecture mode it becomes kind 2, with
        // only the per-move seconds control enabled.
        block.timeControlKind = kTimeLecture;
        // Expected to be 0x10 afterwards when the user-match room keeps it in a lecture.
        block.optionBits = kOptionUndoLimit3;
        panel.load(block, c.userMatch);
        const TableRuleBlock& b = panel.model.block();
        const RuleOptionControls& controls = panel.model.controls();
        EXPECT_EQ(+b.gameMode, c.expectedMode);
        EXPECT_EQ(controls.nameEnabled, !c.userMatch);
        if (c.expectedMode == kModeLecture) {
            EXPECT_EQ(+b.timeControlKind, 3);
            EXPECT_EQ(+b.optionBits, 0x10u); // a user-match room keeps them
        } else {
            EXPECT_EQ(+b.timeControlKind, 2);
            EXPECT_EQ(controls.timeBox, 2);
            EXPECT_TRUE(controls.secondsEnabled);
            EXPECT_FALSE(controls.byoyomiEnabled);
        }
        EXPECT_EQ(controls.optionsEnabled, !c.userMatch);
    }
}

TEST(RuleOptionModel, MenusAndHelpPagesByRoomKind)
{
    // A user-match room offers only the match mode and the lecture mode, with tags 3 and 4.
    Panel userMatch(7);
    userMatch.load(freeBlock(), true);
    EXPECT_EQ(titles(userMatch.model.menuItems(RuleOptionModel::Menu::Mode)),
              (std::vector<std::u16string>{u"比赛模式", u"讲解模式"}));
    EXPECT_EQ(tags(userMatch.model.menuItems(RuleOptionModel::Menu::Mode)), (std::vector<int>{3, 4}));
    // A room of kind 4 is built in mode 7 and offers nothing else.
    Panel fourPlayers(4);
    EXPECT_EQ(+fourPlayers.model.block().gameMode, 7); // built in mode 7
    EXPECT_EQ(tags(fourPlayers.model.menuItems(RuleOptionModel::Menu::Mode)), std::vector<int>{7});
    Panel free(3);
    EXPECT_EQ(tags(free.model.menuItems(RuleOptionModel::Menu::Mode)), (std::vector<int>{6, 7, 4}));
    EXPECT_EQ(tags(free.model.menuItems(RuleOptionModel::Menu::Opening)), (std::vector<int>{1, 2, 3}));

    // The rule tags offered by each room kind. Kinds 5 to 7 list nine rules, including 31. Kinds 3
    // and 4 share a shorter list, and kinds 1 and 2 offer none.
    const std::vector<std::pair<uint16_t, std::vector<int>>> rules = {
        {3, {7, 6, 8}},
        {4, {7, 6, 8, 1, 2}},
        {5, {1, 2, 3, 4, 5, 31, 7, 8, 6}},
        {6, {1, 2, 3, 4, 5, 31, 7, 8, 6}},
        {7, {1, 2, 3, 4, 5, 31, 7, 8, 6}},
        {2, {}},
        {1, {}},
    };
    for (const auto& [kind, expected] : rules) {
        Panel panel(kind);
        EXPECT_EQ(tags(panel.model.menuItems(RuleOptionModel::Menu::Rule)), expected) << kind;
    }
    Panel five(5);
    // Index 5 holds tag 31 in the kind-5 list.
    EXPECT_EQ(titles(five.model.menuItems(RuleOptionModel::Menu::Rule))[5], u"有禁手规则");

    // Rules 1 to 8 each have a help page, in no simple order; 30, 31 and 32 give page 0.
    const std::vector<std::pair<uint8_t, int>> pages = {{1, 15}, {2, 16}, {3, 17}, {4, 18}, {5, 19}, {6, 21},
                                                        {7, 14}, {8, 20}, {30, 0}, {31, 0}, {32, 0}};
    // The rule is cast to int so that a failure prints it as a number, not as a character.
    for (const auto& [rule, page] : pages) EXPECT_EQ(RuleOptionModel::helpPage(rule), page) << int(rule);
}

TEST(RuleOptionModel, DeferredChoicesApplyOnlyWhileSeatedAtTheirTable)
{
    Panel panel;
    TableRuleBlock block = freeBlock();
    block.optionBits = kOptionNoAssistance | kOptionNoSpectatorBets;
    panel.load(block);

    // Arguments: the table the choice was made for, the menu, and the chosen tag. Table 3 matches
    // the host, so the rule is applied at once.
    panel.model.chooseMenuItem(3, RuleOptionModel::Menu::Rule, 8);
    EXPECT_EQ(+panel.model.block().rule, 8);
    EXPECT_EQ(panel.model.controls().ruleTitle, u"无禁手两次交换规则");
    // The hidden option bits travel unchanged through an edit.
    EXPECT_EQ(+panel.model.block().optionBits, 0x09u);
    // Check box 1 switches bit 0x10 alone and leaves 0x09 as it was.
    panel.model.clickOption(1, true);
    EXPECT_EQ(+panel.model.block().optionBits, 0x19u);
    panel.model.clickOption(1, false);
    EXPECT_EQ(+panel.model.block().optionBits, 0x09u);

    // Opening tag 3 hands the first move to chair 1, while tag 2 gives it back to the player's own
    // side.
    panel.model.chooseMenuItem(3, RuleOptionModel::Menu::Opening, 3);
    EXPECT_EQ(+panel.model.block().openingFlag, 1);
    EXPECT_EQ(+panel.model.block().firstMoverChair, 1);
    EXPECT_EQ(panel.model.controls().openingTitle, u"对方开局");
    panel.model.chooseMenuItem(3, RuleOptionModel::Menu::Opening, 2);
    EXPECT_EQ(panel.model.controls().openingTitle, u"我方开局");

    // The number prompt is limited to 180 minutes and opens at 30.
    EXPECT_EQ(panel.model.numberEntry(RuleOptionModel::Number::MainMinutes).prompt, u"主时限(分钟): ");
    EXPECT_EQ(panel.model.numberEntry(RuleOptionModel::Number::MainMinutes).max, 180u);
    EXPECT_EQ(panel.model.numberEntry(RuleOptionModel::Number::MainMinutes).start, 30u);
    // Only the first call changes anything. Result 2 is a cancel, and a zero value is not applied
    // even with result 1, so 45 remains.
    panel.model.chooseNumber(3, RuleOptionModel::Number::MainMinutes, 1, 45);
    panel.model.chooseNumber(3, RuleOptionModel::Number::MainMinutes, 2, 60); // cancelled
    panel.model.chooseNumber(3, RuleOptionModel::Number::MainMinutes, 1, 0);
    EXPECT_EQ(+panel.model.block().mainMinutes, 45);
    EXPECT_EQ(panel.model.controls().mainTitle, u"主时限45分钟");

    // Made for another table, or after the player left: dropped.
    panel.model.chooseMenuItem(4, RuleOptionModel::Menu::Rule, 6);
    // After the player leaves, even a choice for table 3 is dropped, so the rule stays 8 and the
    // seconds keep their default of 30.
    panel.host.seated = false;
    panel.model.chooseMenuItem(3, RuleOptionModel::Menu::Rule, 6);
    panel.model.chooseNumber(3, RuleOptionModel::Number::SecondsPerMove, 1, 10);
    EXPECT_EQ(+panel.model.block().rule, 8);
    EXPECT_EQ(+panel.model.block().secondsPerMove, 30);
}

// The name holds 39 UTF-16 units. A surrogate pair that would straddle the limit is dropped whole,
// so 38 characters plus a pair (40 units) keep only the 38.
TEST(RuleOptionModel, TheNameIsCutAtThirtyNineUnitsOnACodePointBoundary)
{
    Panel panel;
    const std::u16string pair = u"\U0001F600"; // two units
    std::u16string name(38, u'桌');
    panel.model.setName(name + pair); // 40 units: the pair would be split
    EXPECT_EQ(ruleBlockName(panel.model.block()), name);
    panel.model.setName(std::u16string(37, u'桌') + pair); // 39 units fit
    EXPECT_EQ(ruleBlockName(panel.model.block()), std::u16string(37, u'桌') + pair);
    // Plain text is simply cut at 39 units.
    panel.model.setName(std::u16string(45, u'a'));
    EXPECT_EQ(ruleBlockName(panel.model.block()), std::u16string(39, u'a'));
}
