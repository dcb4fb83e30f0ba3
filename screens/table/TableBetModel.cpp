// The betting messages of a table: the stage announcements (140 to 143; 144
// is the dispatcher's), the whole stake list (145) and one new stake (146),
// and the own stake request. The server's "side" byte of a stake is the
// betting stage, so the 2 x 3 totals are per stage and option. The book
// takes each stake; the panel draws the book.

#include "screens/table/TableBetModel.h"

#include "common/CGlobalUserInfo.h"
#include "common/IClientUserItem.h"
#include "common/TableRuleBlock.h"
#include "screens/table/BetStake.h"
#include "screens/table/ITableBetView.h"
#include "screens/table/ITableChatView.h"
#include "screens/table/ITableDialogs.h"
#include "screens/table/TableBetRecords.h"
#include "screens/table/TableCatalogue.h"
#include "screens/table/TableModel.h"
#include "screens/table/TablePayload.h"

#include <cstddef>

namespace {

// Stage and option index the per-stage, per-option running sums in onBetList, so any stake outside
// these bounds is rejected.
bool betCodesInRange(uint8_t stage, uint8_t option)
{
    return stage <= kBetSecondStage && option <= kBetDraw;
}

} // namespace

TableBetModel::TableBetModel(TableModel& table, ITableBetView& bet, ITableChatView& chat, ITableDialogs& dialogs)
    : _table(table), _bet(bet), _chat(chat), _dialogs(dialogs)
{
}

void TableBetModel::setBetStage(uint8_t stage)
{
    // Keeps the book's stage and the bet panel's stage in step.
    _book.setStage(stage);
    _bet.setBetStage(stage);
}

void TableBetModel::resetGame()
{
    // Clears the stakes but keeps the stage; restart also resets the panel and sets no betting.
    _book.clearStakes();
}

void TableBetModel::restart()
{
    _book.reset();
    _bet.resetBetPanel();
    setBetStage(kBetNoBetting);
}

bool TableBetModel::onBetStageOver(const uint8_t*, size_t)
{
    setBetStage(kBetFinished);
    return true;
}

void TableBetModel::enterBetStage(uint8_t stage, const char16_t* line)
{
    // Only the first stage starts a fresh book and panel; later stages keep the stakes already
    // made.
    if (stage == kBetFirstStage) {
        _book.reset();
        _bet.resetBetPanel();
    }
    setBetStage(stage);
    const uint8_t mode = _table.rules().gameMode;
    const bool announcedMode = mode == kModeLive || mode == kModeQuiz || mode == kModeMatch || mode == kModeScoring;
    IClientUserItem* own = _table.ownUser();
    const bool seatedHere = own && own->TableId() == _table.getTableId();
    // The stage line goes only to onlookers in the four listed modes. A player seated at this
    // table never sees it, while one whose own user item is missing does.
    if (announcedMode && !seatedHere) _chat.addSystemLine(line);
}

bool TableBetModel::onBetFirstStage(const uint8_t*, size_t)
{
    enterBetStage(kBetFirstStage, u"本局胜负竞猜第一阶段(0-15手)开始了,欢迎大家参与.");
    return true;
}

bool TableBetModel::onBetSecondStage(const uint8_t*, size_t)
{
    enterBetStage(kBetSecondStage, u"本局胜负竞猜第二阶段(16-30手)开始了,欢迎大家参与.");
    return true;
}

bool TableBetModel::onBetSecondClosed(const uint8_t*, size_t)
{
    enterBetStage(kBetSecondClosed, u"本局胜负竞猜第二阶段结束了.");
    return true;
}

bool TableBetModel::onBetCancelled(const uint8_t*, size_t)
{
    enterBetStage(kBetNoBetting, u"本局胜负竞猜取消了.所有竞猜金额已经退还.");
    return true;
}

bool TableBetModel::onBetList(const uint8_t* payload, size_t size)
{
    _book.reset();
    // After the reset, the book's stage is pushed back to the panel before the stakes arrive.
    _bet.resetBetPanel();
    setBetStage(_book.betStage());
    // The list's running sums; the book takes each stake with them.
    int64_t sums[BetBook::kStages][BetBook::kOptions] = {};

    const TablePayload reader(payload, size);
    // The first two bytes are skipped and fixed-size records follow; a trailing partial record is
    // ignored. For example, a size of 2 + 3 × record size + 5 reads three records.
    for (size_t offset = 2; offset + sizeof(BetStakeRecord) <= size; offset += sizeof(BetStakeRecord)) {
        BetStakeRecord record;
        if (!reader.record(offset, record)) return false;
        // An out-of-range stage or option ends the list; what came before stays.
        if (!betCodesInRange(record.stage, record.option)) return false;
        int64_t* totals = sums[record.stage];
        // Each stake carries its stage's sums up to and including itself. For example, 100 and
        // then 200 on option 0 give the second stake totals[0] = 300.
        totals[record.option] += record.stake;
        BetStake stake;
        stake.nickname = fieldText(record, offsetof(BetStakeRecord, nickname), 11);
        stake.stage = record.stage;
        stake.option = record.option;
        stake.amount = record.stake;
        for (int k = 0; k < BetBook::kOptions; ++k) stake.totals[k] = totals[k];
        _book.addStake(stake);
        _bet.addBetStake(stake);
    }
    return true;
}

bool TableBetModel::onBetPlaced(const uint8_t* payload, size_t size)
{
    BetPlacedRecord record;
    if (!TablePayload(payload, size).record(0, record)) return false;
    if (!betCodesInRange(record.stage, record.option)) return false;
    BetStake stake;
    stake.userId = record.userId;
    stake.nickname = fieldText(record, offsetof(BetPlacedRecord, nickname), 11);
    stake.stage = record.stage;
    stake.option = record.option;
    stake.amount = record.stake;
    // Here the totals come from the server's record, not from summing.
    for (int k = 0; k < BetBook::kOptions; ++k) stake.totals[k] = record.totals[k];
    _book.addStake(stake);
    _bet.addBetStake(stake);
    // The badge shows only for someone else's stake while the bet panel is closed.
    if (stake.userId != _table.ownUserId() && !_bet.isBetPanelOpen()) _bet.showBetBadge();
    return true;
}

bool TableBetModel::placeBet(uint32_t userId, uint8_t stage, uint8_t option, int32_t amount)
{
    const uint8_t mode = _table.rules().gameMode;
    // The refusals run in order: a lecture is refused silently, a seated player is told, betting
    // past the second stage is refused silently, and a stake under 100 is told.
    if (mode == kModeLecture) return false;
    IClientUserItem* own = _table.ownUser();
    if (own && own->TableId() == _table.getTableId()) {
        _chat.addSystemLine(u"您是对局者,还是专心下棋吧 ^_^");
        return false;
    }
    if (_book.betStage() > kBetSecondStage) return false;
    if (amount < 100) {
        _chat.addSystemLine(u"最少需要押100银两才能参与竞猜");
        return false;
    }
    // After the cap toast the stake stays home: the player is never told
    // "over the cap" while it goes out.
    if ((mode == kModeMatch || mode == kModeFree || mode == kModeFourPlayer) && amount > 500) {
        _dialogs.showToast(u"不能超过本局竞猜金额上限！");
        return false;
    }
    BetRequestData data{userId, stage, option, amount};
    // Returns whether the message was sent; the stake is not added to the book here.
    return _table.sendTableMessage(tableclass::kGame, TableGameSubToServer::PlaceStake, &data, sizeof data);
}

// ---- The panel's table ----

int64_t TableBetModel::ownSilver() const
{
    // 0 when no global user info exists.
    return CGlobalUserInfo::instance ? int64_t(CGlobalUserInfo::instance->user().silver) : 0;
}

uint32_t TableBetModel::ownUserId() const
{
    // Falls back to the table's own user id when no global user info exists.
    return CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().userId : _table.ownUserId();
}

std::u16string TableBetModel::ownNickname() const
{
    IClientUserItem* own = _table.ownUser();
    return own ? own->Nickname() : std::u16string();
}

uint8_t TableBetModel::gameMode() const
{
    return _table.rules().gameMode;
}

void TableBetModel::showToast(const std::u16string& text)
{
    _dialogs.showToast(text);
}

IClientUserItem* TableBetModel::chairUser(int chair) const
{
    return _table.userManager().ChairUser(uint16_t(chair));
}

uint16_t TableBetModel::firstMoverChair() const
{
    return _table.rules().firstMoverChair;
}
