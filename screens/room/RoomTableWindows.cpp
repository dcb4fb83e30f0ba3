// The room's table windows (see RoomTableWindows.h): opening one (fed its
// table information and users), bringing one to front, closing one, the tab
// bar beside them, the delivery of table messages in both directions, the
// voice notifications and the windows' end when the player leaves the room.

#include "screens/room/RoomTableWindows.h"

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

constexpr int kTableWindowZ = 4;
constexpr int kTableTabZ = 5;
// When laid out, a table tab hangs kTabTop below the bar's top and the tabs are spaced
// kTabLaidOutStep apart; a shown bar spaces them kTabShownStep apart. For example, the third tab
// (i = 2) sits at top - 232 when laid out and at top - 240 when shown. A hidden bar changes only
// x, so each tab keeps its height.
constexpr float kTabTop = 80, kTabLaidOutStep = 76, kTabShownStep = 80, kTabHiddenX = -100;
constexpr uint16_t kSoundButton = 8;

const cocos2d::Color3B kRoomTabColor(85, 57, 35);

// Dividing the window height by uiScale gives the screen's height in layout units, and the tabs
// hang from it by their top edge (anchor (0, 1)).
float tabBarTop()
{
    return cocos2d::Director::getInstance()->getWinSize().height / uiScale;
}

// This returns 0 when there is no global user info, and openTable treats 0 as not logged in.
uint32_t loggedInUser()
{
    return CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().userId : 0;
}

} // namespace

RoomTableWindows::~RoomTableWindows()
{
    // No window may reach a room that is gone.
    for (ITableWindow* window : _tableWindows) window->setRoom(nullptr);
}

void RoomTableWindows::buildRoomTab()
{
    // The checked frame is used for both the pressed and the disabled state, so a disabled tab
    // looks checked: it stands for whatever is in front.
    auto* hallTab = Button::create(getFrameName("room_tag_normal.png"), getFrameName("room_tag_checked.png"),
                                   getFrameName("room_tag_checked.png"), Widget::TextureResType::PLIST);
    hallTab->setTitleFontSize(20);
    hallTab->setTitleColor(kRoomTabColor);
    hallTab->setTitleText("大厅 ");
    // Top left, a little below the edge until the tab bar first moves (the
    // bar slides by x and puts it at the very top).
    hallTab->setAnchorPoint(Vec2(0, 1));
    hallTab->setPosition(Vec2(_tableTabsShown ? 0 : -100, tabBarTop() - 4));
    // The tab starts disabled because the hall is in front. activateTable enables it, and
    // onRoomTabPressed and closeTableWindow disable it again.
    hallTab->setEnabled(false);
    hallTab->addClickEventListener([this](cocos2d::Ref*) { onRoomTabPressed(); });
    // Z 5 matches kTableTabZ, which puts the tab above the table windows at kTableWindowZ.
    _room.addChild(hallTab, 5);
    _roomTab = hallTab;
}

// ---- finding windows ----

ITableWindow* RoomTableWindows::findTable(uint16_t tableId) const
{
    // The scan runs in opening order and the first match wins; openTable reuses an open window
    // rather than adding a second one for the same id.
    for (ITableWindow* window : _tableWindows)
        if (window->getTableId() == tableId) return window;
    return nullptr;
}

bool RoomTableWindows::isTableOpen(uint16_t tableId) const
{
    // Without the own user item this returns false, even when a window for the table is open.
    return _room.session().ownUserItem() && findTable(tableId);
}

bool RoomTableWindows::isSeatedAtTable(uint16_t tableId) const
{
    // True only when a window is open and the own user's table is this one.
    return _room.session().ownUserItem() && findTable(tableId) &&
        _room.session().ownUserItem()->UserData()->tableId == tableId;
}

int RoomTableWindows::countWatchedWindows() const
{
    // Every window except the own seat's is counted. For example, with the seat at 3 and windows
    // for 3, 7 and 9, the count is 2. Without an own user item, every window counts.
    const uint16_t own = _room.session().ownTableId();
    return int(std::count_if(_tableWindows.begin(), _tableWindows.end(), [&](ITableWindow* window) {
        return !_room.session().ownUserItem() || window->getTableId() != own;
    }));
}

// ---- opening, activating, closing ----

ITableWindow* RoomTableWindows::openTable(uint16_t tableId)
{
    // The room is shown first, even when the call then opens nothing because no one is logged in.
    if (!_room.isVisible()) _room.show(true);
    if (loggedInUser() == 0) return nullptr;
    // An open window is only brought to front; it is not fed again.
    if (ITableWindow* open = findTable(tableId)) {
        activateTable(open);
        return open;
    }
    // Without a host, or when the host gives no window or no node, nothing is recorded and no tab
    // is made.
    ITableWindow* window = _host ? _host->createTableWindow() : nullptr;
    if (!window || !window->windowNode()) return nullptr;
    // The room is set before the node enters the scene.
    window->setRoom(&_room);
    _room.addChild(window->windowNode(), kTableWindowZ);
    window->setTableId(tableId);
    // The title is computed once and used by both the window and its tab.
    const std::u16string title = tableTitle(tableId);
    // The server name is read from the serverName field of the game server, at most 32 characters.
    window->setTitle(title, fieldText(_room.session().gameServer(), offsetof(tagGameServer, serverName), 32));
    window->setRoomRules(_room.session().ruleBlock());
    _tableWindows.push_back(window);

    Button* tab = Button::create(getFrameName("room_tag_normal.png"), getFrameName("room_tag_checked.png"),
                                 getFrameName("room_tag_checked.png"), Widget::TextureResType::PLIST);
    // If the tab cannot be created, a null is pushed in its place.
    if (tab) {
        tab->setAnchorPoint(Vec2(0, 1));
        tab->setTitleText(toUtf8String(title));
        tab->setTitleFontName("zhunyuan.ttf");
        tab->setTitleFontSize(20);
        tab->setTitleColor(cocos2d::Color3B(85, 57, 35));
        // The tab is captured by pointer rather than by index, because removals shift the indices;
        // onTableTabPressed looks up its position at click time.
        tab->addClickEventListener([this, tab](cocos2d::Ref*) { onTableTabPressed(tab); });
        _room.addChild(tab, kTableTabZ);
    }
    _tableTabs.push_back(tab); // null keeps the indices paired

    // Activation comes before feeding: the new window is shown, and its tab (now the last one) is
    // laid out before any table data reaches it.
    activateTable(window);
    feedNewTable(window, tableId);
    return window;
}

void RoomTableWindows::feedNewTable(ITableWindow* window, uint16_t tableId)
{
    // Value-initialised, so every field not set below is zero, including the unused tail of
    // serverName.
    TableInfo info{};
    info.ownTableId = _room.session().ownTableId();
    // When there is no own user item, the chair is kInvalidChairId.
    info.ownChairId =
        _room.session().ownUserItem() ? _room.session().ownUserItem()->UserData()->chairId : kInvalidChairId;
    info.ownUserId = loggedInUser();
    info.rights = _room.session().rights();
    info.secondRights = _room.session().secondRights();
    // Only the low 16 bits of reserved1 are kept.
    info.serverWord0 = uint16_t(_room.session().gameServer().reserved1 & 0xFFFF);
    info.serverId = _room.session().gameServer().serverId;
    info.roomKind = _room.session().roomKind();
    info.roomOptions = _room.session().roomOptions();
    const std::u16string serverName = fieldText(_room.session().gameServer(), offsetof(tagGameServer, serverName), 32);
    // At most 32 UTF-16 units are copied. A shorter name leaves the rest zero from info{}, while a
    // name of 32 or more fills the field with no terminator.
    std::memcpy(info.serverName, serverName.data(), std::min<size_t>(serverName.size(), 32) * sizeof(char16_t));
    window->onRoomMessage(tableId, tablemsg::kMainRoomEvent, tablemsg::kEventTableInfo,
                          reinterpret_cast<const uint8_t*>(&info), sizeof info);

    // For an invalid table id, the window gets only the table information and the end marker.
    if (tableId != kInvalidTableId) {
        const uint32_t count = _room.session().users().UserCount();
        // The players first, then the audience, each in the manager's order.
        for (int pass = 0; pass < 2; ++pass) {
            for (uint32_t i = 0; i < count; ++i) {
                IClientUserItem* user = _room.session().users().UserAt(i);
                if (!user) continue;
                // Pass 0 takes the users seated at the table and pass 1 those watching it. A
                // seated player is never also sent as an audience member in the same pass.
                const bool wanted = pass == 0 ? user->TableId() == tableId : user->IsWatchingTable(tableId);
                if (!wanted) continue;
                const std::vector<uint8_t> record = buildTableUserRecord(*user->UserData(), user->Relation());
                window->onRoomMessage(tableId, tablemsg::kMainUserRecord, tablemsg::kUserRecord, record.data(),
                                      record.size());
            }
        }
    }
    // The end marker is sent even when no user records went out.
    window->onRoomMessage(tableId, tablemsg::kMainRoomEvent, tablemsg::kEventUsersEnd, nullptr, 0);
}

// A null window returns false and changes nothing.
bool RoomTableWindows::activateTable(ITableWindow* window)
{
    if (!window) return false;
    _activeTable = window;
    for (size_t i = 0; i < _tableWindows.size(); ++i) {
        ITableWindow* other = _tableWindows[i];
        // Only the chosen window stays visible; each other window closes its slide panels before
        // it is hidden.
        if (other == window) {
            other->windowNode()->setVisible(true);
        } else {
            other->hideSlidePanels();
            other->windowNode()->setVisible(false);
        }
        // Every tab except the active window's is enabled, so the active tab shows the checked
        // frame.
        if (_tableTabs[i]) _tableTabs[i]->setEnabled(other != window);
    }
    // Enabling the room tab lets the player bring the hall back.
    if (_roomTab) _roomTab->setEnabled(true);
    _room.showHallAreas(false);
    layoutTableTabs();
    // layoutTableTabs leaves the bar shown only while panel 0 is up; this call then forces it
    // shown whatever the panel.
    setTableTabsShown(true);
    showPlazaUi(false);
    return true;
}

void RoomTableWindows::removeTableWindow(size_t index)
{
    // The index must be valid for both vectors, which stay paired index for index.
    ITableWindow* window = _tableWindows[index];
    Button* tab = _tableTabs[index];
    // Both vectors are erased at the same index so that window i keeps matching tab i.
    _tableWindows.erase(_tableWindows.begin() + long(index));
    _tableTabs.erase(_tableTabs.begin() + long(index));
    if (_activeTable == window) _activeTable = nullptr;
    // The window may be closing itself from one of its own handlers: it
    // lives on to the end of the frame.
    cocos2d::Node* node = window->windowNode();
    // The retain is balanced by the autorelease, so the node outlives the scene releasing it at
    // removeFromParent and is freed only when the pool drains.
    node->retain();
    node->autorelease();
    // Leaving the scene it quits its table's voice room, which it finds
    // through the room: the room is taken from it only afterwards.
    node->removeFromParent();
    window->setRoom(nullptr);
    // A null tab, left by a failed creation, is skipped.
    if (tab) tab->removeFromParent();
}

void RoomTableWindows::closeTable(uint16_t tableId)
{
    // With an invalid id or no own user item nothing happens, and the window stays open.
    if (tableId == kInvalidTableId || !_room.session().ownUserItem()) return;
    const tagUserData& own = *_room.session().ownUserItem()->UserData();
    // Requests go out only in the in-room stage; in any other stage the window is just removed.
    if (_room.session().stage() == RoomSession::kStageInRoom) {
        if (own.tableId == tableId) {
            const StandUpRequest request{tableId, own.chairId, 1};
            _room.sendRequest(kMainUser, kSubStandUp, &request, sizeof request);
        } else {
            // The five watched slots are searched, and the first one holding the table supplies
            // the chair. If no slot matches, no request is sent.
            for (int slot = 0; slot < 5; ++slot) {
                if (own.watchedTables[slot] != tableId) continue;
                const LeaveTableRequest request{tableId, own.watchedChairs[slot]};
                _room.sendRequest(kMainUser, kSubLeaveTable, &request, sizeof request);
                break;
            }
        }
    }
    // The window is closed whether or not a request went out.
    closeTableWindow(tableId);
}

void RoomTableWindows::closeTableWindow(uint16_t tableId)
{
    if (tableId == kInvalidTableId || !_room.session().ownUserItem()) return;
    const tagUserData& own = *_room.session().ownUserItem()->UserData();
    // Only the local user records change: each other user gets status 1, no table and every
    // watched slot cleared.
    if (_room.session().roomKind() == 1 || _room.session().roomKind() == 2) {
        // Pairing rooms forget every other player's seat at once.
        for (uint32_t i = 0; i < _room.session().users().UserCount(); ++i) {
            IClientUserItem* user = _room.session().users().UserAt(i);
            if (!user || user == _room.session().ownUserItem()) continue;
            tagUserData& record = *user->UserData();
            record.userStatus = 1;
            record.tableId = kInvalidTableId;
            for (uint16_t& watched : record.watchedTables) watched = kInvalidTableId;
        }
    }
    // Only the first window with this table id is removed.
    for (size_t i = 0; i < _tableWindows.size(); ++i) {
        if (_tableWindows[i]->getTableId() != tableId) continue;
        removeTableWindow(i);
        break;
    }
    // The active window is cleared even when it was a different table; the branches below decide
    // what comes to front.
    _activeTable = nullptr;
    layoutTableTabs();
    // The seat just left is not "seated elsewhere" while the server has not
    // answered yet.
    const uint16_t seat = own.tableId;
    // For example, seated at 5 and closing watched table 7, window 5 comes to front. Closing 5
    // itself goes to the hall, because own.tableId is still 5.
    if (seat != kInvalidTableId && seat != tableId) {
        if (ITableWindow* window = findTable(seat)) activateTable(window);
        showPlazaUi(false);
    } else {
        // Back in the hall: every tab is enabled, every window is hidden, the room tab is disabled
        // and the plaza UI is shown.
        for (size_t i = 0; i < _tableWindows.size(); ++i) {
            if (_tableTabs[i]) _tableTabs[i]->setEnabled(true);
            _tableWindows[i]->windowNode()->setVisible(false);
        }
        if (_roomTab) _roomTab->setEnabled(false);
        showPlazaUi(true);
    }
    _room.showHallAreas(true);
}

void RoomTableWindows::showPlazaUi(bool shown)
{
    // Without a plaza screen from the host, nothing happens.
    if (IPlazaScreen* plaza = plazaScreen(_host)) plaza->setPlazaUiShown(shown);
}

void RoomTableWindows::closeTableWindows(bool sendLeave)
{
    // The seat is read once, before any window goes.
    const uint16_t seat = _room.session().ownTableId();
    // Each pass removes the front window, so the loop always ends.
    while (!_tableWindows.empty()) {
        const uint16_t tableId = _tableWindows.front()->getTableId();
        // The own seat gets a stand-up request. Every other table gets a leave request with chair
        // 0.
        if (sendLeave && seat != kInvalidTableId && tableId == seat) {
            const StandUpRequest request{tableId, _room.session().ownUserItem()->UserData()->chairId, 1};
            _room.sendRequest(kMainUser, kSubStandUp, &request, sizeof request);
        } else if (sendLeave) {
            const LeaveTableRequest request{tableId, 0};
            _room.sendRequest(kMainUser, kSubLeaveTable, &request, sizeof request);
        }
        removeTableWindow(0);
    }
    _activeTable = nullptr;
    // A request left pending would block every seat in the next room.
    _room.seatingView().clearPendingSeat();
    // -1 resets the quick-join cursor.
    _room.session().seating().setQuickJoinCursor(-1);
}

// ---- tabs ----

void RoomTableWindows::layoutTableTabs()
{
    // Tab i goes to top - 80 - 76 * i. For example, the second tab (i = 1) sits at top - 156.
    const float top = tabBarTop();
    for (size_t i = 0; i < _tableTabs.size(); ++i)
        if (_tableTabs[i]) _tableTabs[i]->setPosition(Vec2(0, top - kTabTop - kTabLaidOutStep * float(i)));
    // Laid out shown; the bar then follows the view.
    _tableTabsShown = true;
    // Because the flag was just set to true, a call with false really moves the tabs aside. A call
    // with true returns at once and keeps the 76-unit spacing.
    setTableTabsShown(_room.getShownPanel() == 0);
}

void RoomTableWindows::setTableTabsShown(bool shown)
{
    // Nothing moves when the bar is already in the asked state, so a shown bar keeps its laid-out
    // positions.
    if (shown == _tableTabsShown) return;
    const float top = tabBarTop();
    if (shown) {
        // A shown bar puts the room tab at the very top.
        if (_roomTab) _roomTab->setPosition(Vec2(0, top));
        for (size_t i = 0; i < _tableTabs.size(); ++i)
            if (_tableTabs[i]) _tableTabs[i]->setPosition(Vec2(0, top - kTabTop - kTabShownStep * float(i)));
    } else {
        // Hiding changes only x, so the heights from the last layout are kept.
        if (_roomTab) _roomTab->setPositionX(kTabHiddenX);
        for (Button* tab : _tableTabs)
            if (tab) tab->setPositionX(kTabHiddenX);
    }
    _tableTabsShown = shown;
}

void RoomTableWindows::onRoomTabPressed()
{
    // Sound 8 is the button click, as used elsewhere in the room.
    _room.playSound(kSoundButton);
    // The bar stays shown only while panel 0 is up.
    setTableTabsShown(_room.getShownPanel() == 0);
    // Every window is hidden with its slide panels closed, and every tab is enabled so that any
    // table can be brought back.
    for (size_t i = 0; i < _tableWindows.size(); ++i) {
        if (_tableTabs[i]) _tableTabs[i]->setEnabled(true);
        _tableWindows[i]->hideSlidePanels();
        _tableWindows[i]->windowNode()->setVisible(false);
    }
    _activeTable = nullptr;
    if (_roomTab) _roomTab->setEnabled(false);
    _room.showHallAreas(true);
    showPlazaUi(true);
}

void RoomTableWindows::onTableTabPressed(Button* tab)
{
    _room.playSound(kSoundButton);
    // A tab that is no longer in the list does nothing.
    const auto found = std::find(_tableTabs.begin(), _tableTabs.end(), tab);
    if (found != _tableTabs.end()) activateTable(_tableWindows[size_t(found - _tableTabs.begin())]);
}

// ---- messages between the server and the windows ----

void RoomTableWindows::deliverToTable(uint16_t tableId, uint16_t main, uint16_t sub, const void* body, size_t size)
{
    // Only the first window with the id receives the message; with none, the message is dropped.
    if (ITableWindow* window = findTable(tableId))
        window->onRoomMessage(tableId, main, sub, static_cast<const uint8_t*>(body), size);
}

void RoomTableWindows::onGameMessage(uint16_t main, uint16_t sub, const uint8_t* body, uint16_t size)
{
    // A message without the own user item, or with a body larger than kMaxTableBody, is dropped.
    if (!_room.session().ownUserItem() || size > kMaxTableBody) return;
    const tagUserData& own = *_room.session().ownUserItem()->UserData();
    // The own seat and the watched tables decide the targets, and each of them with an open window
    // gets the message.
    for (uint16_t table : deliveryTables(own.tableId, own.watchedTables)) {
        if (ITableWindow* window = findTable(table)) window->onTableMessage(table, main, sub, body, size);
    }
}

bool RoomTableWindows::sendFromTable(ITableWindow* window, uint16_t main, uint16_t sub, const void* body, size_t size)
{
    // The wrapped body is a u16 main at 0, a u16 sub at 2, then the payload.
    if (main == tablemsg::kMainWrapped && sub == tablemsg::kSubSend) {
        // A body under 4 bytes, or a null body, is refused.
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
        // A 4-byte body has no payload and is sent without one. A 10-byte body sends its last 6
        // bytes.
        if (size == 4)
            _room.sendRequest(innerMain, innerSub);
        else
            _room.sendRequest(innerMain, innerSub, static_cast<const uint8_t*>(body) + 4, size - 4);
        return true;
    }
    if (main == kMainTableStatus && sub == tablemsg::kSubKickUser) {
        // The kick body must be exactly 8 bytes: a u32 user id at 0 and a u16 table id at 4. The
        // last 2 bytes are not read.
        if (size != 8 || !body) return false;
        return askUserToLeave(window, readAt<uint32_t>(body, 0), readAt<uint16_t>(body, 4));
    }
    // Any other message is accepted but sent nowhere.
    return true;
}

bool RoomTableWindows::sendTableMessage(ITableWindow* window, const TableOutMessage& message)
{
    static_cast<void>(window);
    // Only table messages: a faulty window may not send room commands.
    if (message.tableClass != kMainFrame && message.tableClass != kMainGame) {
#ifndef NDEBUG
        cocos2d::log("table window message %u/%u refused", unsigned(message.tableClass), unsigned(message.sub));
#endif
        return false;
    }
    // A nonzero size with no data is refused.
    if (message.size != 0 && !message.data) return false;
    // The body is 2 bytes of table id in memory order, then the data. For example, 6 bytes of data
    // make an 8-byte body.
    std::vector<uint8_t> body(2 + message.size);
    std::memcpy(body.data(), &message.tableId, 2);
    if (message.size != 0) std::memcpy(body.data() + 2, message.data, message.size);
    _room.sendRequest(message.tableClass, message.sub, body.data(), body.size());
    return true;
}

bool RoomTableWindows::askUserToLeave(ITableWindow* window, uint32_t userId, uint16_t tableId)
{
    static_cast<void>(window);
    // The answer is the session's user menus' own answer.
    return _room.session().userMenus().askUserToLeave(userId, tableId);
}

void RoomTableWindows::setTableVoiceState(uint16_t tableId, const uint8_t* voice)
{
    // A table without an open window is ignored.
    if (ITableWindow* window = findTable(tableId)) window->setVoiceState(voice);
}

void RoomTableWindows::notifyVoiceJoined(uint16_t tableId, uint8_t role, uint8_t memberId, uint16_t chair)
{
    ITableWindow* window = findTable(tableId);
    // Without an open window, the join is not reported at all.
    if (!window) return;
    // When there is no own user item, the chair is kInvalidChairId.
    const uint16_t ownChair =
        _room.session().ownUserItem() ? _room.session().ownUserItem()->UserData()->chairId : kInvalidChairId;
    const VoiceJoinedRecord record = makeVoiceJoined(tableId, loggedInUser(), ownChair, role, memberId, chair);
    window->sendTableMessage(kMainFrame, kSubVoiceJoined, &record, sizeof record);
}

void RoomTableWindows::notifyVoiceRoleChanged(uint16_t tableId, uint8_t role, uint8_t memberId, uint16_t chair)
{
    ITableWindow* window = findTable(tableId);
    VoiceRoleRecord record;
    // The record is sent only when it can be built and the window exists.
    if (!window || !makeVoiceRoleChanged(tableId, loggedInUser(), role, memberId, chair, record)) return;
    window->sendTableMessage(kMainFrame, kSubVoiceRoleChanged, &record, sizeof record);
}

void RoomTableWindows::notifyVoiceQuit(uint16_t tableId, uint8_t role, uint8_t memberId, uint16_t chair)
{
    static_cast<void>(chair);
    const uint16_t ownChair =
        _room.session().ownUserItem() ? _room.session().ownUserItem()->UserData()->chairId : kInvalidChairId;
    // The record is built before the lookup, so both ways out send the same record.
    const VoiceQuitRecord record = makeVoiceQuit(tableId, loggedInUser(), ownChair, role, memberId);
    if (ITableWindow* window = findTable(tableId)) {
        window->sendTableMessage(kMainFrame, kSubVoiceQuit, &record, sizeof record);
        return;
    }
    // The window is gone (it may have closed the voice room on its way out):
    // the room tells the table itself, framed as the window would.
    uint8_t framed[2 + sizeof record];
    // The framing (u16 table id, then the record) matches what sendTableMessage builds.
    std::memcpy(framed, &tableId, 2);
    std::memcpy(framed + 2, &record, sizeof record);
    _room.sendRequest(kMainFrame, kSubVoiceQuit, framed, sizeof framed);
}
