// A past stake's row worked out without drawing: result picture, marker and
// its column by the option, the net gain and its colour, and the three
// server texts read within their 23 units.

#include "features/profile/BetRecordListControl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Copies the three fixed names into the zeroed record as UTF-16 units, at two bytes per unit. Each
// text therefore ends at a NUL inside its field. Option, result, stake and payout are set as
// given.
tagGameBetRecordItem betRecord(uint8_t option, uint8_t result, uint32_t stake, uint32_t payout)
{
    tagGameBetRecordItem record{};
    const std::u16string left = u"左方", right = u"右方", third = u"第3局";
    std::memcpy(record.leftName, left.data(), left.size() * 2);
    std::memcpy(record.rightName, right.data(), right.size() * 2);
    std::memcpy(record.thirdText, third.data(), third.size() * 2);
    record.option = option;
    record.stake = stake;
    record.result = result;
    record.payout = payout;
    return record;
}

} // namespace

TEST(BetRecordRow, PicturesMarkersColumnsAndGainFollowOptionAndResult)
{
    constexpr float kHeight = 150;
    struct Case {
        const char* what;
        uint8_t option, result;
        uint32_t stake, payout;
        const char* resultPicture;
        const char* marker;
        float markerX, stakeX;
        int32_t gain;
        bool loss;
    };
    // The result picture follows the result alone: 0 win, 1 lose, 2 draw, 3 cancel, anything else
    // none. The marker is success when the option matches the result, cancel for results 3 and 9,
    // and failure otherwise. Marker X is 125, 425 and 275 for options 0, 1 and 2, and stake X sits
    // 5 further right. Gain is payout minus stake as a signed value, for example 950 - 1000 = -50,
    // which marks a loss.
    const Case cases[] = {
        {"won on the left", 0, 0, 100, 190, "game_result_win.png", "bet_record_list_success.png", 125, 130, 90, false},
        {"draw staked, left lost", 2, 1, 300, 0, "game_result_lose.png", "bet_record_list_failure.png", 275, 280, -300,
         true},
        {"right side's win", 1, 1, 200, 390, "game_result_lose.png", "bet_record_list_success.png", 425, 430, 190,
         false},
        {"draw", 2, 2, 100, 385, "game_result_draw.png", "bet_record_list_success.png", 275, 280, 285, false},
        {"cancelled, returned", 0, 3, 500, 500, "bet_result_cancel.png", "bet_record_list_cancel.png", 125, 130, 0,
         false},
        {"no result", 1, 9, 100, 100, "game_result_none.png", "bet_record_list_cancel.png", 425, 430, 0, false},
        {"payout below the stake", 0, 0, 1000, 950, "game_result_win.png", "bet_record_list_success.png", 125, 130, -50,
         true},
        {"option outside 0..2", 5, 0, 100, 0, "game_result_win.png", "bet_record_list_failure.png", 0, 0, -100, true},
    };
    // SCOPED_TRACE names the failing case, because every case shares the same expectations.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BetRecordRow row = BetRecordRow::of(betRecord(c.option, c.result, c.stake, c.payout), kHeight);
        EXPECT_STREQ(row.resultPicture, c.resultPicture);
        EXPECT_STREQ(row.markerPicture, c.marker);
        EXPECT_EQ(row.markerX, c.markerX);
        EXPECT_EQ(row.stakeX, c.stakeX);
        // Y offsets scale with the row height: 0.35 * 150 = 52.5 and 0.2 * 150 = 30. An option
        // above 2 leaves the marker and stake at 0 on both axes.
        EXPECT_FLOAT_EQ(row.markerY, c.option <= 2 ? 0.35f * kHeight : 0);
        EXPECT_FLOAT_EQ(row.stakeY, c.option <= 2 ? 0.2f * kHeight : 0);
        EXPECT_EQ(row.stake, c.stake);
        EXPECT_EQ(row.gain, c.gain);
        EXPECT_EQ(row.gainIsLoss, c.loss);
        EXPECT_EQ(row.leftName, u"左方");
        EXPECT_EQ(row.thirdText, u"第3局");
    }
}

// Fills every unit of all three text fields, so no field holds a terminating NUL.
TEST(BetRecordRow, NamesThatFillTheirFieldsStopAtTheField)
{
    tagGameBetRecordItem record = betRecord(0, 0, 100, 200);
    // 23 units each, no NUL anywhere: the fields run into each other and the
    // trailing bytes without a bound.
    for (char16_t& unit : record.leftName) unit = u'甲';
    for (char16_t& unit : record.rightName) unit = u'乙';
    for (char16_t& unit : record.thirdText) unit = u'丙';
    // Sets the bytes after the fields to nonzero 0x41. A reader that ran on to the next NUL would
    // pick these up.
    std::memset(record.unread, 0x41, sizeof record.unread);
    const BetRecordRow row = BetRecordRow::of(record, 150);
    // Each text is cut at exactly its field's 23 units.
    EXPECT_EQ(row.leftName, std::u16string(23, u'甲'));
    EXPECT_EQ(row.rightName, std::u16string(23, u'乙'));
    EXPECT_EQ(row.thirdText, std::u16string(23, u'丙'));
}
