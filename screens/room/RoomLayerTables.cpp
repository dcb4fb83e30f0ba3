// The table windows: opening one (fed its table information and users),
// bringing one to front, closing one, the tab bar beside them, the delivery
// of table messages in both directions, the voice notifications and the
// windows' end when the player leaves the room.

#include "common/BoundedText.h"
#include "common/CClientUserItem.h"
#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "common/ITableWindow.h"
#include "common/RoomTableRecords.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "common/WireRead.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/ui/UIButton.h"
#include "screens/room/IRoomHost.h"
#include "screens/room/RoomLayer.h"
#include "screens/room/SeatingRules.h"
#include "session/RoomCatalogue.h"

#include <algorithm>
#include <cstring>

using namespace room;
using cocos2d::Vec2;
using cocos2d::ui::Button;
using cocos2d::ui::Widget;

namespace {

// Tabs sit one level above the windows so they draw over them.
constexpr int kTableWindowZ = 4;
constexpr int kTableTabZ = 5;
// A tab's y is the bar's top, minus kTabTop, minus one step per index: at a height of 720 and
// uiScale 1, tab 2 sits at 488 when laid out and 480 when shown. Hidden tabs only move to
// kTabHiddenX.
constexpr float kTabTop = 80, kTabLaidOutStep = 76, kTabShownStep = 80, kTabHiddenX = -100;
constexpr uint16_t kSoundButton = 8;

float tabBarTop()
{
    // The window height in design units, the window height divided by uiScale.
    return cocos2d::Director::getInstance()->getWinSize().height / uiScale;
}

} // namespace

// ---- finding windows ----

ITableWindow* RoomLayer::findTable(uint16_t tableId) const
{
    // Returns the first window with that table id, or null.
    for (ITableWindow* window : _tableWindows)
        if (window->getTableId() == tableId) return window;
    return nullptr;
}

bool RoomLayer::isTableOpen(uint16_t tableId) const
{
    // Both answers need the own user item; without it no table counts as open.
    return _session.ownUserItem() && findTable(tableId);
}

bool RoomLayer::isSeatedAtTable(uint16_t tableId) const
{
    // Open and also the table in the player's own user data.
    return _session.ownUserItem() && findTable(tableId) && _session.ownUserItem()->UserData()->tableId == tableId;
}

int RoomLayer::countWatchedWindows() const
{
    const uint16_t own = _session.ownTableId();
    return int(std::count_if(_tableWindows.begin(), _tableWindows.end(), [&](ITableWindow* window) {
        // Without an own user item every window counts as watched.
        return !_session.ownUserItem() || window->getTableId() != own;
    }));
}

// ---- opening, activating, closing ----

ITableWindow* RoomLayer::openTable(uint16_t tableId)
{
    // The room is shown first; null comes back with no logged-in user, no host, or a window
    // without a node.
    if (!isVisible()) show(true);
    if (loggedInUserId() == 0) return nullptr;
    if (ITableWindow* open = findTable(tableId)) {
        activateTable(open);
        return open;
    }
    ITableWindow* window = _host ? _host->createTableWindow() : nullptr;
    if (!window || !window->windowNode()) return nullptr;
    // The room is set and the node added before the id and title, and the window is listed before
    // its tab so indices pair.
    window->setRoom(this);
    addChild(window->windowNode(), kTableWindowZ);
    window->setTableId(tableId);
    const std::u16string title = tableTitle(tableId);
    window->setTitle(title, fieldText(_session.gameServer(), offsetof(tagGameServer, serverName), 32));
    window->setRoomRules(_session.ruleBlock());
    _tableWindows.push_back(window);

    Button* tab = Button::create(getFrameName("room_tag_normal.png"), getFrameName("room_tag_checked.png"),
                                 getFrameName("room_tag_checked.png"), Widget::TextureResType::PLIST);
    if (tab) {
        tab->setAnchorPoint(Vec2(0, 1));
        tab->setTitleText(toUtf8String(title));
        tab->setTitleFontName("zhunyuan.ttf");
        tab->setTitleFontSize(20);
        tab->setTitleColor(cocos2d::Color3B(85, 57, 35));
        tab->addClickEventListener([this, tab](cocos2d::Ref*) { onTableTabPressed(tab); });
        addChild(tab, kTableTabZ);
    }
    _tableTabs.push_back(tab); // null keeps the indices paired

    // Activated before it is fed, so the info and user records arrive at the window already in
    // front.
    activateTable(window);
    feedNewTable(window, tableId);
    return window;
}

void RoomLayer::feedNewTable(ITableWindow* window, uint16_t tableId)
{
    // The window gets the table info first, then one record per user, then the users-end event.
    TableInfo info{};
    info.ownTableId = _session.ownTableId();
    info.ownChairId = _session.ownUserItem() ? _session.ownUserItem()->UserData()->chairId : kInvalidChairId;
    info.ownUserId = loggedInUserId();
    info.rights = _session.rights();
    info.secondRights = _session.secondRights();
    info.serverWord0 = uint16_t(_session.gameServer().reserved1 & 0xFFFF);
    info.serverId = _session.gameServer().serverId;
    info.roomKind = _session.roomKind();
    info.roomOptions = _session.roomOptions();
    const std::u16string serverName = fieldText(_session.gameServer(), offsetof(tagGameServer, serverName), 32);
    // At most 32 units are copied; info is zero-initialised, so a 5-unit name copies 10 bytes and
    // the rest stays zero.
    std::memcpy(info.serverName, serverName.data(), std::min<size_t>(serverName.size(), 32) * sizeof(char16_t));
    window->onRoomMessage(tableId, tablemsg::kMainRoomEvent, tablemsg::kEventTableInfo,
                          reinterpret_cast<const uint8_t*>(&info), sizeof info);

    // An invalid table id gets the info and the users-end event with no records.
    if (tableId != kInvalidTableId) {
        const uint32_t count = _session.users().UserCount();
        // The players first, then the audience, each in the manager's order.
        for (int pass = 0; pass < 2; ++pass) {
            for (uint32_t i = 0; i < count; ++i) {
                IClientUserItem* user = _session.users().UserAt(uint16_t(i));
                if (!user) continue;
                const bool wanted = pass == 0 ? user->TableId() == tableId : user->IsWatchingTable(tableId);
                if (!wanted) continue;
                const std::vector<uint8_t> record = buildTableUserRecord(*user->UserData(), user->Relation());
                window->onRoomMessage(tableId, tablemsg::kMainUserRecord, tablemsg::kUserRecord, record.data(),
                                      record.size());
            }
        }
    }
    window->onRoomMessage(tableId, tablemsg::kMainRoomEvent, tablemsg::kEventUsersEnd, nullptr, 0);
}

bool RoomLayer::activateTable(ITableWindow* window)
{
    if (!window) return false;
    _activeTable = window;
    // Windows and tabs share indices: the active window's tab is disabled, every other tab enabled
    // and its window hidden with its slide panels.
    for (size_t i = 0; i < _tableWindows.size(); ++i) {
        ITableWindow* other = _tableWindows[i];
        if (other == window) {
            other->windowNode()->setVisible(true);
        } else {
            other->hideSlidePanels();
            other->windowNode()->setVisible(false);
        }
        if (_tableTabs[i]) _tableTabs[i]->setEnabled(other != window);
    }
    // The room tab is enabled whenever a table is in front, so it can bring back the hall.
    if (_roomTab) _roomTab->setEnabled(true);
    _tableListShown = false;
    syncHallAreas();
    layoutTableTabs();
    setTableTabsShown(true);
    showPlazaUi(false);
    return true;
}

void RoomLayer::removeTableWindow(size_t index)
{
    // index must be valid for both lists, which are always the same length.
    ITableWindow* window = _tableWindows[index];
    Button* tab = _tableTabs[index];
    _tableWindows.erase(_tableWindows.begin() + long(index));
    _tableTabs.erase(_tableTabs.begin() + long(index));
    if (_activeTable == window) _activeTable = nullptr;
    // The window's back-pointer is cleared so it cannot reach the room after removal.
    window->setRoom(nullptr);
    // The window may be closing itself from one of its own handlers: it
    // lives on to the end of the frame.
    cocos2d::Node* node = window->windowNode();
    node->retain();
    node->autorelease();
    node->removeFromParent();
    if (tab) tab->removeFromParent();
}

void RoomLayer::closeTable(uint16_t tableId)
{
    // Nothing happens without an own user item or for kInvalidTableId, not even the window's
    // removal.
    if (tableId == kInvalidTableId || !_session.ownUserItem()) return;
    tagUserData& own = *_session.ownUserItem()->UserData();
    if (_session.stage() == kStageInRoom) {
        // The seated table gets a stand-up with third field 1; a watched one a leave with the
        // chair from its slot, first matching slot only. Outside the room stage no request is
        // sent.
        if (own.tableId == tableId) {
            const StandUpRequest request{tableId, own.chairId, 1};
            sendRequest(kMainUser, kSubStandUp, &request, sizeof request);
        } else {
            for (int slot = 0; slot < 5; ++slot) {
                if (own.watchedTables[slot] != tableId) continue;
                const LeaveTableRequest request{tableId, own.watchedChairs[slot]};
                sendRequest(kMainUser, kSubLeaveTable, &request, sizeof request);
                break;
            }
        }
    }
    if (_session.roomKind() == 1 || _session.roomKind() == 2) {
        // Pairing rooms forget every other player's seat at once.
        for (uint32_t i = 0; i < _session.users().UserCount(); ++i) {
            IClientUserItem* user = _session.users().UserAt(uint16_t(i));
            if (!user || user == _session.ownUserItem()) continue;
            tagUserData& record = *user->UserData();
            record.userStatus = 1;
            record.tableId = kInvalidTableId;
            for (uint16_t& watched : record.watchedTables) watched = kInvalidTableId;
        }
    }
    // Only the first window with that id is removed.
    for (size_t i = 0; i < _tableWindows.size(); ++i) {
        if (_tableWindows[i]->getTableId() != tableId) continue;
        removeTableWindow(i);
        break;
    }
    // Cleared even when another seat is activated just below.
    _activeTable = nullptr;
    layoutTableTabs();
    // The seat just left is not "seated elsewhere" while the server has not
    // answered yet.
    const uint16_t seat = own.tableId;
    if (seat != kInvalidTableId && seat != tableId) {
        if (ITableWindow* window = findTable(seat)) activateTable(window);
        showPlazaUi(false);
    } else {
        for (size_t i = 0; i < _tableWindows.size(); ++i) {
            if (_tableTabs[i]) _tableTabs[i]->setEnabled(true);
            _tableWindows[i]->windowNode()->setVisible(false);
        }
        if (_roomTab) _roomTab->setEnabled(false);
        showPlazaUi(true);
    }
    showHallAreas();
}

void RoomLayer::showHallAreas()
{
    // Room kinds 1 and 2 show the pairing area; others the table list, with quick join hidden in
    // kind 6.
    if (_session.roomKind() == 1 || _session.roomKind() == 2) {
        _tableListShown = false;
        _quickJoinShown = false;
        _pairingAreaShown = true;
    } else {
        _tableListShown = true;
        _quickJoinShown = _session.roomKind() != 6;
        _pairingAreaShown = false;
    }
    syncHallAreas();
}

void RoomLayer::showPlazaUi(bool shown)
{
    if (IPlazaScreen* plaza = plazaScreen(_host)) plaza->setPlazaUiShown(shown);
}

void RoomLayer::closeTableWindows(bool sendLeave)
{
    const uint16_t seat = _session.ownTableId();
    // Removes the front window until none are left; with sendLeave false no request is sent.
    while (!_tableWindows.empty()) {
        const uint16_t tableId = _tableWindows.front()->getTableId();
        if (sendLeave && seat != kInvalidTableId && tableId == seat) {
            // The seated table stands up with third field 1; every other window leaves with chair
            // 0.
            const StandUpRequest request{tableId, _session.ownUserItem()->UserData()->chairId, 1};
            sendRequest(kMainUser, kSubStandUp, &request, sizeof request);
        } else if (sendLeave) {
            const LeaveTableRequest request{tableId, 0};
            sendRequest(kMainUser, kSubLeaveTable, &request, sizeof request);
        }
        removeTableWindow(0);
    }
    _activeTable = nullptr;
    // A request left pending would block every seat in the next room.
    clearPendingSeat();
    _session.seating().setQuickJoinCursor(-1);
}

// ---- tabs ----

void RoomLayer::layoutTableTabs()
{
    const float top = tabBarTop();
    for (size_t i = 0; i < _tableTabs.size(); ++i)
        if (_tableTabs[i]) _tableTabs[i]->setPosition(Vec2(0, top - kTabTop - kTabLaidOutStep * float(i)));
    // Laid out shown; the bar then follows the view.
    _tableTabsShown = true;
    // _tableTabsShown is forced true first so that a hidden panel's state still moves the tabs
    // away.
    setTableTabsShown(getShownPanel() == 0);
}

void RoomLayer::setTableTabsShown(bool shown)
{
    // No-op when the state is unchanged, so callers that moved tabs must reset _tableTabsShown
    // first.
    if (shown == _tableTabsShown) return;
    const float top = tabBarTop();
    if (shown) {
        if (_roomTab) _roomTab->setPosition(Vec2(0, top));
        for (size_t i = 0; i < _tableTabs.size(); ++i)
            if (_tableTabs[i]) _tableTabs[i]->setPosition(Vec2(0, top - kTabTop - kTabShownStep * float(i)));
    } else {
        // Hiding moves only x, keeping each tab's y for when it is shown again.
        if (_roomTab) _roomTab->setPositionX(kTabHiddenX);
        for (Button* tab : _tableTabs)
            if (tab) tab->setPositionX(kTabHiddenX);
    }
    _tableTabsShown = shown;
}

void RoomLayer::onRoomTabPressed()
{
    playSound(kSoundButton);
    // Tabs are shown only while panel 0 is shown.
    setTableTabsShown(getShownPanel() == 0);
    for (size_t i = 0; i < _tableWindows.size(); ++i) {
        if (_tableTabs[i]) _tableTabs[i]->setEnabled(true);
        _tableWindows[i]->hideSlidePanels();
        _tableWindows[i]->windowNode()->setVisible(false);
    }
    _activeTable = nullptr;
    if (_roomTab) _roomTab->setEnabled(false);
    showHallAreas();
    showPlazaUi(true);
}

void RoomLayer::onTableTabPressed(Button* tab)
{
    playSound(kSoundButton);
    const auto found = std::find(_tableTabs.begin(), _tableTabs.end(), tab);
    // The tab's index picks its window; an unknown tab is ignored.
    if (found != _tableTabs.end()) activateTable(_tableWindows[size_t(found - _tableTabs.begin())]);
}

// ---- messages between the server and the windows ----

void RoomLayer::deliverToTable(uint16_t tableId, uint16_t main, uint16_t sub, const void* body, size_t size)
{
    if (ITableWindow* window = findTable(tableId))
        window->onRoomMessage(tableId, main, sub, static_cast<const uint8_t*>(body), size);
}

void RoomLayer::onGameMessage(uint16_t main, uint16_t sub, const uint8_t* body, uint16_t size)
{
    // Bodies over kMaxTableBody are dropped before any window sees them.
    if (!_session.ownUserItem() || size > kMaxTableBody) return;
    const tagUserData& own = *_session.ownUserItem()->UserData();
    // deliveryTables picks from the own seat and watched slots; tables without a window are
    // skipped.
    for (uint16_t table : deliveryTables(own.tableId, own.watchedTables)) {
        if (ITableWindow* window = findTable(table)) window->onTableMessage(table, main, sub, body, size);
    }
}

bool RoomLayer::sendFromTable(ITableWindow* window, uint16_t main, uint16_t sub, const void* body, size_t size)
{
    static_cast<void>(window);
    // A wrapped body starts with the inner main and sub, two bytes each; the rest is sent on, so
    // size 10 sends 6 bytes and size 4 sends none.
    if (main == tablemsg::kMainWrapped && sub == tablemsg::kSubSend) {
        if (size < 4 || !body) return false;
        const uint16_t innerMain = readAt<uint16_t>(body, 0);
        const uint16_t innerSub = readAt<uint16_t>(body, 2);
        // Only table messages: a faulty window may not send room commands.
        if (innerMain != kMainFrame && innerMain != kMainGame) {
#ifndef NDEBUG
            cocos2d::log("table window message %u/%u refused", unsigned(innerMain), unsigned(innerSub));
#endif
            return false;
        }
        if (size == 4)
            sendRequest(innerMain, innerSub);
        else
            sendRequest(innerMain, innerSub, static_cast<const uint8_t*>(body) + 4, size - 4);
        return true;
    }
    if (main == kMainTableStatus && sub == tablemsg::kSubKickUser) {
        // A kick body of exactly 8 bytes: the user id at offset 0, the table id at 4.
        if (size != 8 || !body) return false;
        return askUserToLeave(window, readAt<uint32_t>(body, 0), readAt<uint16_t>(body, 4));
    }
    // Any other message is accepted with true, though nothing is sent.
    return true;
}

bool RoomLayer::sendTableMessage(ITableWindow* window, const TableOutMessage& message)
{
    static_cast<void>(window);
    // Only table messages: a faulty window may not send room commands.
    if (message.tableClass != kMainFrame && message.tableClass != kMainGame) {
#ifndef NDEBUG
        cocos2d::log("table window message %u/%u refused", unsigned(message.tableClass), unsigned(message.sub));
#endif
        return false;
    }
    if (message.size != 0 && !message.data) return false;
    // The body is the 2-byte table id followed by the data: 6 bytes of data send 8.
    std::vector<uint8_t> body(2 + message.size);
    std::memcpy(body.data(), &message.tableId, 2);
    if (message.size != 0) std::memcpy(body.data() + 2, message.data, message.size);
    sendRequest(message.tableClass, message.sub, body.data(), body.size());
    return true;
}

bool RoomLayer::askUserToLeave(ITableWindow* window, uint32_t userId, uint16_t tableId)
{
    static_cast<void>(window);
    return _session.userMenus().askUserToLeave(userId, tableId);
}

void RoomLayer::setTableVoiceState(uint16_t tableId, const uint8_t* voice)
{
    if (ITableWindow* window = findTable(tableId)) window->setVoiceState(voice);
}

void RoomLayer::notifyVoiceJoined(uint16_t tableId, uint8_t role, uint8_t memberId, uint16_t chair)
{
    ITableWindow* window = findTable(tableId);
    if (!window) return;
    const uint16_t ownChair = _session.ownUserItem() ? _session.ownUserItem()->UserData()->chairId : kInvalidChairId;
    const VoiceJoinedRecord record = makeVoiceJoined(tableId, loggedInUserId(), ownChair, role, memberId, chair);
    // The window frames and sends the record itself.
    window->sendTableMessage(kMainFrame, kSubVoiceJoined, &record, sizeof record);
}

void RoomLayer::notifyVoiceRoleChanged(uint16_t tableId, uint8_t role, uint8_t memberId, uint16_t chair)
{
    ITableWindow* window = findTable(tableId);
    VoiceRoleRecord record;
    // When makeVoiceRoleChanged fails nothing is sent.
    if (!window || !makeVoiceRoleChanged(tableId, loggedInUserId(), role, memberId, chair, record)) return;
    window->sendTableMessage(kMainFrame, kSubVoiceRoleChanged, &record, sizeof record);
}

void RoomLayer::notifyVoiceQuit(uint16_t tableId, uint8_t role, uint8_t memberId, uint16_t chair)
{
    static_cast<void>(chair);
    const uint16_t ownChair = _session.ownUserItem() ? _session.ownUserItem()->UserData()->chairId : kInvalidChairId;
    // The record is built before the lookup, since either path sends it.
    const VoiceQuitRecord record = makeVoiceQuit(tableId, loggedInUserId(), ownChair, role, memberId);
    if (ITableWindow* window = findTable(tableId)) {
        window->sendTableMessage(kMainFrame, kSubVoiceQuit, &record, sizeof record);
        return;
    }
    // The window is gone (it may have closed the voice room on its way out):
    // the room tells the table itself, framed as the window would.
    uint8_t framed[2 + sizeof record];
    std::memcpy(framed, &tableId, 2);
    std::memcpy(framed + 2, &record, sizeof record);
    sendRequest(kMainFrame, kSubVoiceQuit, framed, sizeof framed);
}
