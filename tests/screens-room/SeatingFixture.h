/*
 * Builds the fixture for the seating tests: SeatingTest starts an engine harness, a scratch
 * folder, the loopback TestServer and a SeatingRoom wired to a WindowHost. enterRoom then plays
 * the logon exchange until the room reaches its in-room stage. From that point SeatingRoom records
 * each outgoing request as a "main/sub hex" line, using the same request() formatter the builders
 * below use for expected lines. expectWireMatchesRequests compares those lines with what the
 * server received after the mark enterRoom takes. RecordingWindow instances made by WindowHost all
 * write one shared log, tagged by table id, which events() filters back per window.
 */
#pragma once
// The room logged on to the loopback game server, with its own seat and
// watch handlers and its table windows: the host hands out recording
// windows, the room notes every request it sends (the test then checks the
// server received exactly those bytes) and every sound. Users go straight
// into the room's user manager.

#include "common/CClientUserItem.h"
#include "common/CGlobalUserInfo.h"
#include "common/ITableRoom.h"
#include "common/ITableWindow.h"
#include "common/IUserRelationLookup.h"
#include "common/RoomTableRecords.h"
#include "common/TextHelpers.h"
#include "engine/2d/Menu.h"
#include "engine/2d/MenuItem.h"
#include "engine/2d/Node.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIEditBox.h"
#include "game/board/ChessBoard.h"
#include "screens/room/RoomLayer.h"
#include "tests/screens-room/RoomFixture.h"
#include "tests/server/TestServer.h"
#include "tests/support/QuietRooms.h"
#include "tests/support/TestBytes.h"
#include "widgets/PopupStringEdit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

namespace seatingtest {

using qptest::le;
using qptest::operator+;

using namespace std::chrono_literals;
using roomtest::kOwnUserId;
using Lines = std::vector<std::string>;

// Writes two lowercase hex digits per byte with no separators, so {0x0A, 0xFF} gives "0aff" and a
// size of 0 gives "". digits has room for the two digits plus snprintf's terminator.
inline std::string hex(const uint8_t* bytes, size_t size)
{
    std::string text;
    char digits[3];
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
        text += digits;
    }
    return text;
}

inline std::string hex(const Bytes& bytes)
{
    return hex(bytes.data(), bytes.size());
}

// Little-endian fields, then raw parts.
// A password field of 33 units.
inline Bytes passwordField(const std::u16string& text)
{
    // 66 zero bytes hold 33 UTF-16 units. Only the first 32 units of text are copied, so the last
    // unit is always zero and longer text is cut. Each unit goes in low byte first: u"ab" starts
    // 61 00 62 00 and is zero after that.
    Bytes bytes(66, 0);
    for (size_t i = 0; i < text.size() && i < 32; ++i) {
        bytes[2 * i] = uint8_t(text[i]);
        bytes[2 * i + 1] = uint8_t(text[i] >> 8);
    }
    return bytes;
}

// "main/sub hex" of one request.
inline std::string request(uint16_t main, uint16_t sub, const Bytes& body)
{
    // Produces the same shape expectWireMatchesRequests builds from the server's received
    // messages, e.g. request(3, 3, {05 00 01 00}) gives "3/3 05000100".
    return std::to_string(main) + "/" + std::to_string(sub) + " " + hex(body);
}
inline std::string lookOn(uint16_t table, uint16_t chair, const std::u16string& password = u"")
{
    // Body is table and chair as 2-byte little-endian values, the 66-byte password field, then a
    // final byte of 1: 71 bytes in all.
    return request(3, 2, le({{table, 2}, {chair, 2}}) + passwordField(password) + Bytes{1});
}
inline std::string sitDown(uint16_t table, uint16_t chair, uint8_t chosen, const std::u16string& password = u"")
{
    // Same layout as lookOn, but the final byte is the caller's chosen value instead of a fixed 1.
    return request(3, 4, le({{table, 2}, {chair, 2}}) + passwordField(password) + Bytes{chosen});
}
inline std::string standUp(uint16_t table, uint16_t chair, uint8_t byRoom)
{
    // A 5-byte body: table and chair as 2-byte values, then byRoom as a single byte.
    return request(3, 5, le({{table, 2}, {chair, 2}, {byRoom, 1}}));
}
inline std::string leaveTable(uint16_t table, uint16_t chair)
{
    return request(3, 3, le({{table, 2}, {chair, 2}}));
}

// A window that keeps everything the room tells it, in one log shared by
// all windows ("5: 3/102 (100)"), and frames what it sends as the table
// window does: {main, sub}, then for mains 100 and 200 the table id, then
// the data.
class RecordingWindow : public cocos2d::Node, public ITableWindow {
public:
    // One message as the window saw it; for sent messages, tableId is the window's id at the time
    // of sending.
    struct Message {
        uint16_t tableId, main, sub;
        Bytes body;
    };

    // Two-phase creation: a failed init deletes the object and returns nullptr. Otherwise the
    // window is autoreleased, so it lives past the current frame only if someone retains it, as
    // WindowHost does. The log pointer must be non-null before note() runs.
    static RecordingWindow* create(Lines* sharedLog)
    {
        auto* window = new (std::nothrow) RecordingWindow();
        if (!window || !window->init()) {
            delete window;
            return nullptr;
        }
        window->_log = sharedLog;
        window->autorelease();
        return window;
    }

    // The window is its own node, so the room adds this object to the scene directly.
    cocos2d::Node* windowNode() override { return this; }
    void setRoom(ITableRoom* room) override { _room = room; }
    void setTableId(uint16_t tableId) override { _tableId = tableId; }
    uint16_t getTableId() const override { return _tableId; }
    void setTitle(const std::u16string& title, const std::u16string& serverName) override
    {
        note("title " + toUtf8String(title) + "|" + toUtf8String(serverName));
    }
    void setRoomRules(const TableRuleBlock& rules) override
    {
        this->rules = rules;
        note("rules");
    }
    // A null body is stored as empty even when size is nonzero, while the log line still shows the
    // size passed in. The method always reports the message as handled.
    bool onRoomMessage(uint16_t tableId, uint16_t main, uint16_t sub, const uint8_t* body, size_t size) override
    {
        messages.push_back({tableId, main, sub, body ? Bytes(body, body + size) : Bytes()});
        note(std::to_string(main) + "/" + std::to_string(sub) + " (" + std::to_string(size) + ")");
        return true;
    }
    bool onTableMessage(uint16_t tableId, uint16_t tableClass, uint16_t sub, const uint8_t* payload,
                        size_t size) override
    {
        // Table messages are re-wrapped into the single wrapped main/sub pair and go through
        // onRoomMessage, so both paths end up in messages and in the log.
        const std::vector<uint8_t> wrapped = qptest::wrapTableMessage(tableClass, sub, payload, size);
        return onRoomMessage(tableId, tablemsg::kMainWrapped, tablemsg::kSubWrapped, wrapped.data(), wrapped.size());
    }
    bool sendTableMessage(uint16_t main, uint16_t sub, const void* data, size_t size) override
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        // The message is recorded before forwarding, so it appears in sent even when no room is
        // set. In that case the method returns false without sending.
        sent.push_back({_tableId, main, sub, bytes ? Bytes(bytes, bytes + size) : Bytes()});
        return _room && _room->sendTableMessage(this, TableOutMessage{main, sub, _tableId, data, size});
    }
    void hideSlidePanels() override { note("hideSlidePanels"); }
    void refreshUserRelation(uint32_t userId) override { note("relation " + std::to_string(userId)); }
    void setVoiceState(const uint8_t* block) override
    {
        // Copies exactly kVoiceBlockSize bytes from block, so block must point to at least that
        // many.
        voice.assign(block, block + kVoiceBlockSize);
        note("voice");
    }
    ChessBoard* boardView() override { return board; }
    // pairs holds count member/status pairs laid out flat, e.g. {5, 1, 9, 0} with count 2 gives
    // "5:1 9:0". A count of 0 adds an empty line.
    void onVoiceMembersSpeaking(const uint32_t* pairs, uint32_t count) override
    {
        std::string line;
        for (uint32_t i = 0; i < count; ++i)
            line += (i ? " " : "") + std::to_string(pairs[2 * i]) + ":" + std::to_string(pairs[2 * i + 1]);
        speaking.push_back(line);
    }

    ITableRoom* room() const { return _room; }
    // This window's lines of the shared log, without the table prefix.
    Lines events() const
    {
        // The prefix includes ": ", so window 1 does not pick up the lines of window 12. For "12:
        // rules", window 12 gets "rules".
        Lines mine;
        const std::string prefix = std::to_string(_tableId) + ": ";
        for (const std::string& line : *_log)
            if (line.compare(0, prefix.size(), prefix) == 0) mine.push_back(line.substr(prefix.size()));
        return mine;
    }

    std::vector<Message> messages;
    std::vector<Message> sent; // what it was asked to send
    TableRuleBlock rules{};
    Bytes voice;
    ChessBoard* board = nullptr; // a test's board, a child of the window
    Lines speaking; // "member:status ..." per voice list

private:
    // Tags every line with the current table id. Lines noted before setTableId carry "65535: ".
    void note(const std::string& line) { _log->push_back(std::to_string(_tableId) + ": " + line); }
    Lines* _log = nullptr;
    ITableRoom* _room = nullptr;
    // 0xFFFF until the room assigns a table.
    uint16_t _tableId = 0xFFFF;
};

// The main scene's side: windows (kept alive for the test's checks after
// they close) and the plaza's side controls.
class WindowHost : public roomtest::RecordingHost {
public:
    ~WindowHost() override
    {
        // Balances the retain taken in createTableWindow, so windows the room has closed stay
        // valid until the fixture ends.
        for (RecordingWindow* window : windows) window->release();
    }
    ITableWindow* createTableWindow() override
    {
        // Tests set windowsAvailable to false to make the room see a failed window creation.
        if (!windowsAvailable) return nullptr;
        RecordingWindow* window = RecordingWindow::create(&windowLog);
        // The extra retain keeps the window alive after the room closes it, so tests can still
        // read messages, sent and events().
        window->retain();
        windows.push_back(window);
        return window;
    }
    void setPlazaUiShown(bool shown) override { calls.push_back(shown ? "plaza ui shown" : "plaza ui hidden"); }

    bool windowsAvailable = true;
    std::vector<RecordingWindow*> windows;
    Lines windowLog;
};

// The room with its requests noted ("3/4 hex") and sent on, and its sounds.
class SeatingRoom : public RoomLayer {
public:
    static SeatingRoom* create()
    {
        auto* room = new (std::nothrow) SeatingRoom();
        if (room && room->init()) {
            room->autorelease();
            return room;
        }
        delete room;
        return nullptr;
    }
    void sendRequest(uint16_t main, uint16_t sub, const void* body, size_t size) override
    {
        const auto* bytes = static_cast<const uint8_t*>(body);
        // The request is recorded before forwarding, so the line exists even if the send then
        // fails. The wire check is what shows it reached the server.
        requests.push_back(request(main, sub, bytes ? Bytes(bytes, bytes + size) : Bytes()));
        RoomLayer::sendRequest(main, sub, body, size);
    }
    // Sounds are only recorded, never passed on to RoomLayer.
    void playSound(uint16_t index) override { sounds.push_back(index); }
    void addSystemLine(const std::u16string& text) override
    {
        // order is optional; system lines and table closes are logged there only when a test sets
        // it, to check the order of the room's steps.
        if (order) order->push_back("line " + toUtf8String(text));
        RoomLayer::addSystemLine(text);
    }
    void closeTable(uint16_t tableId) override
    {
        if (order) order->push_back("closeTable " + std::to_string(tableId));
        RoomLayer::closeTable(tableId);
    }

    Lines* order = nullptr; // a test's log of the room's steps
    Lines requests;
    std::vector<uint16_t> sounds;
};

class Blacklist : public IUserRelationLookup {
public:
    // No user is ever a friend; only ids placed in ids count as blacklisted.
    bool isFriend(uint32_t) const override { return false; }
    bool isBlacklisted(uint32_t userId) const override { return ids.count(userId) != 0; }
    std::set<uint32_t> ids;
};

class SeatingTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        // The engine comes first so the asserts below run with a live harness.
        engine = std::make_unique<qptest::EngineHarness>(1280, 720);
        ASSERT_TRUE(folder.ok());
        ASSERT_TRUE(server.isRunning());
        // The writable path points into the scratch folder before UserDefault's singleton is
        // destroyed, so its next use starts afresh instead of carrying values from an earlier
        // test.
        cocos2d::FileUtils::getInstance()->setWritablePath(folder.path() + "/");
        cocos2d::UserDefault::destroyInstance();
        // Registers plain 40x40 grey frames under the names that popups, buttons and room tags
        // load.
        for (const char* frame :
             {"scale9_panel_bg2.png", "scale9_text_bg3.png", "scale9_text_bg1.png", "scale9_bg3.png",
              "popup_menu_bg.png", "std_button_yes.png", "std_button_yes_selected.png", "std_button_no.png",
              "std_button_no_selected.png", "std_button_cancel.png", "std_button_cancel_selected.png",
              "room_tag_normal.png", "room_tag_checked.png"})
            qptest::addFrame(frame, 40, 40, cocos2d::Color4B(200, 200, 200, 255));
        // The global user info and the relation lookup point at fixture members. TearDown clears
        // both after the room is released.
        CGlobalUserInfo::instance = &userInfo;
        userInfo.user().userId = kOwnUserId;
        CClientUserItem::setRelationLookup(&blacklist);
        room = SeatingRoom::create();
        ASSERT_NE(room, nullptr);
        roomtest::wireRoom(room, host);
        // A fixed clock makes any time the room computes the same on every run.
        room->clock = [] { return int64_t(1700000000); };
        // A short connect timeout keeps a failed connection from stalling a test.
        room->connection().setConnectTimeout(0.3f);
    }
    void TearDown() override
    {
        if (room) {
            // The network thread is stopped before the room is released, so no reply from the
            // server reaches a released room.
            room->connection().stopNetworkThread();
            room->release();
            room = nullptr;
        }
        host.clearPopups();
        // One engine step after clearing popups lets the scene process the removals before the
        // globals are cleared and the server stops.
        engine->step(1);
        CClientUserItem::setRelationLookup(nullptr);
        CGlobalUserInfo::instance = nullptr;
        server.stop();
        EngineTest::TearDown();
        cocos2d::UserDefault::destroyInstance();
    }

    static bool settle(const std::function<bool()>& done, const qptest::WaitSite& site = {})
    {
        return qptest::settle(done, site);
    }

    tagGameServer gameServer(uint16_t kind) const
    {
        tagGameServer record;
        // The record is zeroed first, so the copied address and name need no terminator of their
        // own. The server name is cut at 32 units.
        std::memset(&record, 0, sizeof record);
        record.reserved1 = 0xA1B2C3D4;
        record.serverId = 7;
        record.serverKind = kind;
        record.port = server.port();
        const std::u16string address = u"127.0.0.1";
        std::memcpy(record.serverAddress, address.data(), address.size() * 2);
        std::memcpy(record.serverName, serverName.data(), std::min<size_t>(serverName.size(), 32) * 2);
        return record;
    }

    // Logged on and in the room (stage 4) with the room's configuration;
    // the own user is there, sitting nowhere. Requests are noted from here.
    void enterRoom(uint16_t kind, uint16_t tables, uint32_t options = 0, uint32_t rights = 0)
    {
        // Each step waits for the one before it: the server must see 1/1 before the logon replies
        // go out. The own user is added only after the room has taken the configured kind.
        room->setGameServer(gameServer(kind));
        room->showRoom();
        room->connectRoom();
        ASSERT_TRUE(server.waitForMessage(1, 1));
        // The rights value goes first in this reply, so a test can start with any rights.
        server.send(1, 100, le({{rights, 4}, {0x55667788, 4}}));
        server.send(2, 101, le({{tables, 2}, {2, 2}, {kind, 2}, {options, 4}}));
        // The room's people come before the logon's end, the player among them.
        ASSERT_TRUE(settle([&] { return room->session().roomKind() == kind; }));
        own = addUser(kOwnUserId, u"我自己");
        ASSERT_EQ(room->getOwnUserItem(), own);
        server.send(1, 102);
        ASSERT_TRUE(settle([&] { return room->getStage() == RoomLayer::kStageInRoom; }));
        ASSERT_TRUE(server.waitForMessage(3, 120));
        // Logon traffic is excluded from the checks: the room's request list is emptied and _skip
        // marks how many messages the server already has.
        room->requests.clear();
        _skip = server.received().size();
    }

    CClientUserItem* addUser(uint32_t id, const std::u16string& nickname, uint16_t table = kInvalidTableId,
                             uint16_t chair = kInvalidChairId, uint8_t status = 1)
    {
        // userRecord sets the id, status and table; the chair is set after it. The nickname is cut
        // at 10 units.
        tagUserData record = roomtest::userRecord(id, status, table);
        record.chairId = chair;
        std::memcpy(record.nickname, nickname.data(), std::min<size_t>(nickname.size(), 10) * 2);
        return static_cast<CClientUserItem*>(room->getUserManager().AddOrUpdateUser(&record));
    }

    // Seats a user in the table list's chair slot (as the room users do).
    void seat(CClientUserItem* user, uint16_t table, uint16_t chair)
    {
        // Updates both the table list's chair slot and the user's own record; the user's status is
        // left as it was.
        room->session().tables().setChairUser(table, chair, user);
        user->UserData()->tableId = table;
        user->UserData()->chairId = chair;
    }
    // table must be below the room's table count.
    TableStatusBlock& state(uint16_t table) { return *room->session().tables().getTableState(table); }

    // Every request the room noted since enterRoom reached the server with
    // exactly these bytes, in this order.
    void expectWireMatchesRequests()
    {
        // Waits until the server holds at least as many messages past _skip as the room recorded.
        // Every later message is then compared, so an extra or reordered message also fails.
        const size_t count = room->requests.size();
        ASSERT_TRUE(settle([&] { return server.received().size() >= _skip + count; }));
        Lines wire;
        const std::vector<ReceivedMessage> received = server.received();
        for (size_t i = _skip; i < received.size(); ++i)
            wire.push_back(request(received[i].mainCommand, received[i].subCommand, received[i].payload));
        EXPECT_EQ(wire, room->requests);
    }

    std::vector<std::string> toasts() const
    {
        std::vector<std::string> texts;
        // Only direct children of the room that are QuickMessageLayer count, in child order.
        for (cocos2d::Node* child : room->getChildren())
            if (auto* toast = dynamic_cast<QuickMessageLayer*>(child)) texts.push_back(toast->getLabel()->getString());
        return texts;
    }
    void clearToasts()
    {
        // Matches are gathered first and removed afterwards, since removing a child while looping
        // over getChildren changes the container being walked.
        std::vector<cocos2d::Node*> found;
        for (cocos2d::Node* child : room->getChildren())
            if (dynamic_cast<QuickMessageLayer*>(child)) found.push_back(child);
        for (cocos2d::Node* child : found) child->removeFromParent();
    }
    // "title|text" of message boxes, "edit:title" of text entries.
    Lines popups() const
    {
        Lines texts;
        for (PopupLayer* popup : host.popups) {
            const std::string title = popup->getTitleLabel() ? popup->getTitleLabel()->getString() : "";
            if (dynamic_cast<PopupStringEdit*>(popup))
                texts.push_back("edit:" + title);
            else
                texts.push_back(title + "|" + (popup->getContentLabel() ? popup->getContentLabel()->getString() : ""));
        }
        return texts;
    }
    // Answers the popup with that result (a text entry gets the text first).
    void answer(size_t index, int result, const std::string& text = "")
    {
        // The popup's button is found by a tag equal to result. A text entry gets its text before
        // the button is activated, so the room reads the new text.
        ASSERT_LT(index, host.popups.size());
        PopupLayer* popup = host.popups[index];
        if (auto* edit = dynamic_cast<PopupStringEdit*>(popup)) {
            ASSERT_NE(edit->getEditBox(), nullptr);
            edit->getEditBox()->setText(text.c_str());
        }
        ASSERT_NE(popup->getButtonMenu(), nullptr);
        auto* item = dynamic_cast<cocos2d::MenuItem*>(popup->getButtonMenu()->getChildByTag(result));
        ASSERT_NE(item, nullptr) << "no button " << result;
        item->activate();
    }

    RecordingWindow* window(uint16_t table) const
    {
        // nullptr when the room has no window for that table.
        return dynamic_cast<RecordingWindow*>(room->tableWindows().findTable(table));
    }

    TestServer server;
    qptest::ScratchFolder folder{"qp-room-seating"};
    CGlobalUserInfo userInfo;
    Blacklist blacklist;
    WindowHost host;
    SeatingRoom* room = nullptr;
    CClientUserItem* own = nullptr;
    std::u16string serverName = u"新手一区";

private:
    // Number of server messages received before the room entered the room, so the wire check skips
    // them.
    size_t _skip = 0;
};

} // namespace seatingtest
