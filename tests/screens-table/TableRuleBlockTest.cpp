// The 111-byte rule block: its bytes at their places, the two default
// blocks, the rule panel's clamp, the bounded name and the names of the
// codes.

#include "common/TableRuleBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Little-endian: the low byte comes first, so bytes 0x34, 0x12 give 0x1234; the shift binds before
// the OR.
uint16_t wordAt(const uint8_t* bytes, size_t offset)
{
    return uint16_t(bytes[offset] | bytes[offset + 1] << 8);
}
// Two little-endian words, the lower one first, make the 32-bit value.
uint32_t longAt(const uint8_t* bytes, size_t offset)
{
    return uint32_t(wordAt(bytes, offset)) | uint32_t(wordAt(bytes, offset + 2)) << 16;
}

TEST(TableRuleBlock, EveryFieldSitsAtItsOffsetAndSurvivesARoundTrip)
{
    uint8_t wire[111];
    // Since 7 is odd, i * 7 + 3 taken modulo 256 differs for every one of the 111 bytes, so a
    // field read from the wrong offset shows a different value; byte 80, for example, holds 563 -
    // 512 = 51.
    for (size_t i = 0; i < sizeof wire; ++i) wire[i] = uint8_t(i * 7 + 3);
    TableRuleBlock block;
    // The copy puts the bytes into the struct unchanged, so the checks below hold only for a
    // packed layout on a little-endian host; reserved1 at 99 and wagerAmount at 101 sit at odd
    // offsets.
    std::memcpy(&block, wire, sizeof block);

    // Unary plus turns each field into a plain int value, so a failure prints numbers rather than
    // characters and no reference binds to a packed member.
    EXPECT_EQ(+block.gameMode, wire[80]);
    EXPECT_EQ(+block.rule, wire[81]);
    EXPECT_EQ(+block.timeControlKind, wire[82]);
    EXPECT_EQ(+block.openingFlag, wire[83]);
    EXPECT_EQ(+block.mainMinutes, wordAt(wire, 84));
    EXPECT_EQ(+block.byoYomiMinutes, wordAt(wire, 86));
    EXPECT_EQ(+block.movesPerPeriod, wordAt(wire, 88));
    EXPECT_EQ(+block.secondsPerMove, wordAt(wire, 90));
    EXPECT_EQ(+block.perMoveLimit, wordAt(wire, 92));
    EXPECT_EQ(+block.firstMoverChair, wordAt(wire, 94));
    EXPECT_EQ(+block.secondMoverChair, wordAt(wire, 96));
    EXPECT_EQ(+block.wagerKind, wire[98]);
    // reserved1 is signed, so the word is read as int16_t before comparing.
    EXPECT_EQ(+block.reserved1, int16_t(wordAt(wire, 99)));
    EXPECT_EQ(+block.wagerAmount, int32_t(longAt(wire, 101)));
    EXPECT_EQ(+block.reserved2, wordAt(wire, 105));
    EXPECT_EQ(+block.optionBits, longAt(wire, 107));

    // Copying back must reproduce all 111 bytes, which shows the struct neither drops nor rewrites
    // any byte.
    uint8_t back[111];
    std::memcpy(back, &block, sizeof back);
    EXPECT_EQ(std::memcmp(back, wire, sizeof wire), 0);
}

TEST(TableRuleBlock, TheTwoDefaultsDifferOnlyInRuleAndWager)
{
    const TableRuleBlock panel = ruleSettingsDefaultBlock();
    const TableRuleBlock window = newWindowDefaultBlock();
    // The shared expectations run once for each block through a list of two pointers.
    for (const TableRuleBlock* block : {&panel, &window}) {
        EXPECT_EQ(ruleBlockName(*block), u"");
        EXPECT_EQ(+block->gameMode, 6);
        EXPECT_EQ(+block->timeControlKind, 2);
        EXPECT_EQ(+block->openingFlag, 0);
        EXPECT_EQ(+block->mainMinutes, 30);
        EXPECT_EQ(+block->byoYomiMinutes, 5);
        EXPECT_EQ(+block->movesPerPeriod, 10);
        EXPECT_EQ(+block->secondsPerMove, 30);
        EXPECT_EQ(+block->perMoveLimit, 0);
        EXPECT_EQ(+block->firstMoverChair, 0);
        EXPECT_EQ(+block->secondMoverChair, 1);
        EXPECT_EQ(+block->wagerKind, 0);
        // reserved1 defaults to -1, while reserved2 defaults to 0.
        EXPECT_EQ(+block->reserved1, -1);
        EXPECT_EQ(+block->reserved2, 0);
        EXPECT_EQ(+block->optionBits, 0u);
    }
    EXPECT_EQ(+panel.rule, 1);
    EXPECT_EQ(+panel.wagerAmount, 100);
    EXPECT_EQ(+window.rule, 0);
    EXPECT_EQ(+window.wagerAmount, 0);
}

TEST(TableRuleBlock, ThePanelClampsEachLimitAndLeavesTheRest)
{
    struct Case {
        uint16_t main, byo, moves, seconds;
        uint16_t wantMain, wantByo, wantMoves, wantSeconds;
    };
    // Each limit is raised to at least 1 and capped at 180, 20, 20 and 120. The cases cover zero,
    // one above the cap, the cap itself, the floor, values in range, and 0xFFFF, which must come
    // out capped.
    const Case cases[] = {
        {0, 0, 0, 0, 1, 1, 1, 1},
        {181, 21, 21, 500, 180, 20, 20, 120},
        {180, 20, 20, 120, 180, 20, 20, 120},
        {1, 1, 1, 1, 1, 1, 1, 1},
        {45, 3, 7, 60, 45, 3, 7, 60},
        {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 180, 20, 20, 120},
    };
    for (const Case& c : cases) {
        TableRuleBlock block = ruleSettingsDefaultBlock();
        block.mainMinutes = c.main;
        block.byoYomiMinutes = c.byo;
        block.movesPerPeriod = c.moves;
        block.secondsPerMove = c.seconds;
        // perMoveLimit 999 and the option bits are set out of range on purpose; finding them
        // unchanged shows the clamp touches only the four limits.
        block.perMoveLimit = 999;
        block.optionBits = 0x01 | 0x08 | 0x40000;
        clampRuleBlock(block);
        // Streaming the input value into the message names the case that failed.
        EXPECT_EQ(+block.mainMinutes, c.wantMain) << c.main;
        EXPECT_EQ(+block.byoYomiMinutes, c.wantByo) << c.byo;
        EXPECT_EQ(+block.movesPerPeriod, c.wantMoves) << c.moves;
        EXPECT_EQ(+block.secondsPerMove, c.wantSeconds) << c.seconds;
        EXPECT_EQ(+block.perMoveLimit, 999);
        EXPECT_EQ(+block.optionBits, 0x01u | 0x08u | 0x40000u);
    }
}

TEST(TableRuleBlock, TheNameIsBoundedToItsFortyUnits)
{
    // From the server: 40 units and no NUL.
    TableRuleBlock block{};
    // All 40 units are filled with no terminator, as the server can send them.
    for (int i = 0; i < 40; ++i) block.tableName[i] = char16_t(u'A' + i % 26);
    // gameMode directly follows the 40-unit name, so a reader that ran past the field would take
    // 0x41 as a 41st unit; a size of 40 shows the read stops at the field's end.
    block.gameMode = 0x41; // the byte after the field must not join the name
    EXPECT_EQ(ruleBlockName(block).size(), 40u);

    // Thirty-nine units is the most setRuleBlockName keeps, because unit 39 is left as a NUL.
    const std::u16string thirtyNine(39, u'桌');
    setRuleBlockName(block, thirtyNine);
    EXPECT_EQ(ruleBlockName(block), thirtyNine);
    EXPECT_EQ(block.tableName[39], 0);
    EXPECT_EQ(+block.gameMode, 0x41);

    // A 40-unit name is cut to its first 39 units.
    setRuleBlockName(block, std::u16string(40, u'x'));
    EXPECT_EQ(ruleBlockName(block), std::u16string(39, u'x'));
    EXPECT_EQ(block.tableName[39], 0);

    // After the long name, a one-unit name must zero every later unit, not only the one after the
    // text, so no tail of the old name remains.
    setRuleBlockName(block, u"短");
    EXPECT_EQ(ruleBlockName(block), u"短");
    for (int i = 1; i < 40; ++i) EXPECT_EQ(block.tableName[i], 0) << i;
}

TEST(TableRuleBlock, CodesHaveTheirNames)
{
    const std::vector<std::pair<int, const char16_t*>> rules = {
        {1, u"三手交换五手多打规则"},
        {2, u"三手交换五手两打规则"},
        {3, u"索索夫规则"},
        {4, u"塔拉-山口规则"},
        {5, u"连换规则"},
        {6, u"无禁手规则"},
        {7, u"无禁手一手交换规则"},
        {8, u"无禁手两次交换规则"},
        {30, u"上海规则"},
        {31, u"有禁手规则"},
        {32, u"连换规则(无禁手)"},
    };
    // ASSERT_NE stops the test before a null pointer could be passed to the u16string constructor.
    for (const auto& [code, name] : rules) {
        ASSERT_NE(tableRuleName(uint8_t(code)), nullptr) << code;
        EXPECT_EQ(std::u16string(tableRuleName(uint8_t(code))), name) << code;
    }
    // Codes before 1, in the gap from 9 to 29, and after 32 have no name.
    for (int code : {0, 9, 29, 33, 255}) EXPECT_EQ(tableRuleName(uint8_t(code)), nullptr) << code;
    // The board caption names rule 32 its own way; the others as everywhere.
    EXPECT_EQ(std::u16string(tableRuleCaptionName(32)), u"无禁手连换规则");
    EXPECT_EQ(std::u16string(tableRuleCaptionName(31)), u"有禁手规则");
    EXPECT_EQ(tableRuleCaptionName(9), nullptr);

    EXPECT_EQ(std::u16string(tableGameModeName(6)), u"自选模式");
    EXPECT_EQ(std::u16string(tableGameModeName(7)), u"四人联棋");
    EXPECT_EQ(tableGameModeName(127), nullptr);
    // Icons are narrow file names, so they are compared with EXPECT_STREQ.
    EXPECT_STREQ(tableGameModeIcon(2), "game_mode_betting.png");
    EXPECT_EQ(tableGameModeIcon(127), nullptr);
    EXPECT_EQ(std::u16string(timeControlKindName(0)), u"包干制");
    EXPECT_EQ(std::u16string(timeControlKindName(1)), u"读秒制");
    EXPECT_EQ(std::u16string(timeControlKindName(2)), u"加秒制");
    EXPECT_EQ(timeControlKindName(3), nullptr);
    // For code 1 the second argument picks between the two texts; for code 0 only true is checked.
    EXPECT_EQ(std::u16string(openingChoiceName(0, true)), u"猜先开局");
    EXPECT_EQ(std::u16string(openingChoiceName(1, true)), u"我方开局");
    EXPECT_EQ(std::u16string(openingChoiceName(1, false)), u"对方开局");
}

TEST(TableRuleBlock, LectureTimingBelongsToTheLectureMode)
{
    // Arguments (3, 4) give 3, (3, 6) give 2, and (1, 6) give 1, so a first argument of 3 is kept
    // only with a second argument of 4.
    EXPECT_EQ(timeControlKindForMode(3, 4), 3);
    EXPECT_EQ(timeControlKindForMode(3, 6), 2);
    EXPECT_EQ(timeControlKindForMode(1, 6), 1);
}

} // namespace
