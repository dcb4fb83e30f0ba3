/*
 * Works out one bet record's texts, pictures and positions without creating any widget.
 */
#include "features/profile/BetRecordListControl.h"

#include "common/BoundedText.h"

#include <cstddef>

BetRecordRow BetRecordRow::of(const tagGameBetRecordItem& record, float rowHeight)
{
    BetRecordRow row;
    row.leftName = fieldText(record, offsetof(tagGameBetRecordItem, leftName), 23);
    row.rightName = fieldText(record, offsetof(tagGameBetRecordItem, rightName), 23);
    row.thirdText = fieldText(record, offsetof(tagGameBetRecordItem, thirdText), 23);
    const uint8_t option = record.option;
    const uint8_t result = record.result;
    static const char* const kResults[4] = {"game_result_win.png", "game_result_lose.png", "game_result_draw.png",
                                            "bet_result_cancel.png"};
    row.resultPicture = result < 4 ? kResults[result] : "game_result_none.png";
    // Results 0..2 are compared with the option: option 1 with result 1 shows success. Result 3 or
    // anything higher shows the cancel marker.
    if (result <= 2)
        row.markerPicture = option == result ? "bet_record_list_success.png" : "bet_record_list_failure.png";
    else
        row.markerPicture = "bet_record_list_cancel.png";
    // Under the left name, the right name or the result picture.
    static const float kColumns[3] = {125, 425, 275};
    // With row height 150 and option 1, the marker lands at (425, 52.5) and the stake at (430,
    // 30).
    if (option <= 2) {
        row.markerX = kColumns[option];
        row.markerY = 0.35f * rowHeight;
        row.stakeX = kColumns[option] + 5;
        row.stakeY = 0.2f * rowHeight;
    }
    row.stake = record.stake;
    // Subtracted as unsigned, then read as signed: payout 100 and stake 200 give -100, and payout
    // 500 with stake 200 gives 300.
    row.gain = int32_t(uint32_t(record.payout) - uint32_t(record.stake));
    row.gainIsLoss = row.gain < 0;
    return row;
}
