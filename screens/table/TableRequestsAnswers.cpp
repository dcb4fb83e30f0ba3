// The questions the opponent's requests put to the seated player: draw, undo
// and cancel. A question left unanswered until its timer closes it counts as
// a refusal.

#include "common/TextHelpers.h"
#include "screens/table/TableCatalogue.h"
#include "screens/table/TableModel.h"
#include "screens/table/TableRequests.h"
#include "screens/table/TableViewRoles.h"

namespace {

constexpr int kAnswerYes = 6;

} // namespace

void TableRequests::askDrawAnswer()
{
    _table._views.dialogs.askAnswer(TableQuestion::Draw, 0, u"对手请求 [ 和棋 ] 你是否同意？");
}

void TableRequests::askUndoAnswer(uint8_t moveNumber)
{
    _table._views.dialogs.askAnswer(TableQuestion::Undo, moveNumber,
                                    u"对手请求 [ 悔棋到第" + int64ToWideString(moveNumber) + u"步 ]你是否同意？");
}

void TableRequests::askCancelAnswer()
{
    _table._views.dialogs.askAnswer(TableQuestion::Cancel, 0, u"对手请求 [ 取消本局 ] 你是否同意？");
}

void TableRequests::answerQuestion(TableQuestion question, uint8_t moveNumber, int result)
{
    const uint8_t agree = result == kAnswerYes ? 1 : 0;
    switch (question) {
    case TableQuestion::Draw:
        _table.sendTableMessage(tableclass::kGame, TableGameSubToServer::DrawReply, &agree, 1);
        break;
    case TableQuestion::Undo: {
        const uint8_t reply[2] = {moveNumber, agree};
        _table.sendTableMessage(tableclass::kGame, TableGameSubToServer::UndoReply, reply, sizeof reply);
        break;
    }
    case TableQuestion::Cancel:
        _table.sendTableMessage(tableclass::kGame, TableGameSubToServer::CancelReply, &agree, 1);
        break;
    }
}
