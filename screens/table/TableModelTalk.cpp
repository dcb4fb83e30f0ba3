// The table's notices and settings: the look-on permission, the server's
// system notices, the table's name and password and the board caption. The
// catalogue routes the chat and voice frames to the talk model.

#include "common/ITableRoom.h"
#include "screens/table/TableModel.h"
#include "screens/table/TablePayload.h"
#include "screens/table/TableTalk.h"
#include "screens/table/TableViewRoles.h"

#include <cstring>

bool TableModel::onLookonPermission(const uint8_t* payload, size_t size)
{
    LookonPermissionRecord record;
    if (!TablePayload(payload, size).record(0, record)) return false;
    if (!isLookerOn()) return true;
    _lookOnAllowed = record.permission == 1;
    _views.chat.addColouredText(_lookOnAllowed ? u"\n您被允许观看玩家游戏" : u"\n您被禁止观看玩家游戏",
                                tabletalk::kLookonColour);
    return true;
}

bool TableModel::onSystemMessage(const uint8_t* payload, size_t size)
{
    TableSystemMessageHead head;
    const TablePayload reader(payload, size);
    if (!reader.record(0, head) || size <= sizeof head ||
        size != sizeof head + 2 * (size_t(head.count1) + size_t(head.count2)))
        return false;
    std::u16string text;
    if (!reader.text(sizeof head, size_t(head.count1) + head.count2, text)) return false;
    if (head.flags & tabletalk::kSystemCloseWindow) _gameOptionSent = false;
    if (head.flags & tabletalk::kSystemLine) _views.chat.addSystemLine(text);
    if (head.flags & tabletalk::kSystemPopup) _views.dialogs.showMessageBox(text);
    // Closing the window takes its room away: the leave that follows still
    // needs it.
    ITableRoom* room = _room;
    if ((head.flags & tabletalk::kSystemCloseWindow) && room) room->closeTable(_tableId);
    if ((head.flags & tabletalk::kSystemLeaveRoom) && room) room->leaveRoom();
    return true;
}

bool TableModel::onTableNameChanged(const uint8_t* payload, size_t size)
{
    TableNameRecord record;
    if (!TablePayload(payload, size).record(0, record)) return false;
    setRuleBlockName(_rules, fieldText(record, offsetof(TableNameRecord, name), 40));
    refreshCaption();
    return true;
}

bool TableModel::onPasswordChanged(const uint8_t* payload, size_t size)
{
    TablePasswordRecord record;
    if (!TablePayload(payload, size).record(0, record)) return false;
    if (isLookerOn()) return true;
    // Shown to the seated player only; never written to a log.
    const std::u16string password = fieldText(record, offsetof(TablePasswordRecord, password), 33);
    if (password.empty()) {
        _views.chat.addSystemLine(u"进入本桌的密码取消了");
        return true;
    }
    _views.chat.addSystemLine(u"进入本桌的密码设定为" + password);
    _views.dialogs.showNotice(u"进入本桌的密码设定为" + password);
    return true;
}

void TableModel::refreshCaption()
{
    _views.board.setCaption(captionText());
}

std::u16string TableModel::captionText() const
{
    return tabletalk::boardCaption(_rules);
}
