#pragma once
// A table model with a room, a screen and a clock that record what the model
// asks of them, and the room's records laid out byte by byte from the wire
// layouts (independently of the client's structs).

#include "common/IClientUserItem.h"
#include "common/ITableRoom.h"
#include "screens/table/BetStake.h"
#include "screens/table/ITableClock.h"
#include "screens/table/ITableView.h"
#include "screens/table/TableClocks.h"
#include "screens/table/TableModel.h"
#include "tests/support/QuietRooms.h"
#include "tests/support/QuietTableView.h"
#include "tests/support/TestBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace tabletest {

using Bytes = std::vector<uint8_t>;
using qptest::operator+;
using Lines = std::vector<std::string>;

// Low byte first: 0x1234 appends 0x34 and then 0x12.
inline void put16(Bytes& bytes, uint16_t value)
{
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}
inline void put32(Bytes& bytes, uint32_t value)
{
    // Shifts by 0, 8, 16 and 24 bits, so 0x01020304 appends 04 03 02 01, in the same low-first
    // order as put16.
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}
// A payload of `size` bytes that starts with the table id (when it fits).
inline Bytes payload(uint16_t table, size_t size)
{
    // The payload is zero-filled to `size`. The table id fills the first two bytes only where they
    // fit, so size 1 keeps just its low byte and size 0 yields an empty payload.
    Bytes bytes(size, 0);
    if (size >= 1) bytes[0] = uint8_t(table);
    if (size >= 2) bytes[1] = uint8_t(table >> 8);
    return bytes;
}
// A server message as the room wraps it: {u16 class, u16 sub, payload}.
inline Bytes wrap(uint16_t cls, uint16_t sub, const Bytes& body)
{
    // Window::server sends this result as the body of a room 1/2 message, so the class and sub
    // lead the body.
    Bytes bytes;
    put16(bytes, cls);
    put16(bytes, sub);
    return bytes + body;
}

// 3/102: own table, own chair, own user id, rights, second rights, server
// word 0, server id, room kind, 2 zero bytes, room options at 24, server name
// of 32 units at 28, 8 zero bytes.
inline Bytes tableInfo(uint32_t ownUserId, uint32_t rights = 0, uint32_t roomOptions = 0)
{
    // Offsets follow the comment above: 2+2+4+4+4+2+2+2+2 puts room options at byte 24. The fixed
    // values 0x55, 7, 9 and 3 fill the slots between rights and the zero pair.
    Bytes bytes;
    put16(bytes, 0);
    put16(bytes, 0);
    put32(bytes, ownUserId);
    put32(bytes, rights);
    put32(bytes, 0x55);
    put16(bytes, 7);
    put16(bytes, 9);
    put16(bytes, 3);
    put16(bytes, 0);
    put32(bytes, roomOptions);
    // Options end at byte 28. A 32-unit name is 64 bytes, reaching 92, and 8 zero bytes bring the
    // record to 100, all left zero by this resize.
    bytes.resize(100, 0);
    return bytes;
}

// These are the user-record fields the tests vary. By default a user has no table or chair
// (0xFFFF), has status 1 and watches nothing; userRecord writes each field at its offset.
struct UserFields {
    uint32_t userId = 0;
    uint16_t table = 0xFFFF;
    uint16_t chair = 0xFFFF;
    uint8_t status = 1;
    uint8_t watchAction = 0;
    uint8_t rank = 0;
    uint8_t relation = 0;
    // userRecord writes all five slots. onlookedGameUsers and seatPlayers set only the first slot
    // to mark a watched table.
    uint16_t watched[5] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
};

// One DataDescriptor item {u16 size, u16 type, bytes}.
inline Bytes item(uint16_t type, const Bytes& bytes, int declaredSize = -1)
{
    // declaredSize lets a test write a size that differs from the bytes that follow. A negative
    // value, the default, writes the real length.
    Bytes out;
    put16(out, uint16_t(declaredSize < 0 ? bytes.size() : size_t(declaredSize)));
    put16(out, type);
    return out + bytes;
}
inline Bytes utf16(const std::u16string& text, bool nul = true)
{
    // Each UTF-16 unit is written as a low-first u16, so u"ab" becomes 61 00 62 00 00 00 with the
    // terminator. Passing nul=false drops the final zero unit.
    Bytes bytes;
    for (char16_t unit : text) put16(bytes, unit);
    if (nul) put16(bytes, 0);
    return bytes;
}

// 4/100: relation, then the 46-byte user-entered layout, then the items.
inline Bytes userRecord(const UserFields& user, const Bytes& items = {})
{
    // The leading relation byte shifts the 46-byte layout by one, which puts the rank at 13 and
    // the member level at 15. The fixed part is therefore 47 bytes before the items.
    Bytes bytes{user.relation};
    put32(bytes, user.userId);
    put16(bytes, 3); // face
    put32(bytes, 0); // custom face
    bytes.push_back(0); // country
    bytes.push_back(0); // province
    bytes.push_back(user.rank);
    bytes.push_back(0);
    bytes.push_back(0); // member level
    put32(bytes, 0); // society id
    bytes.push_back(1); // dan
    put32(bytes, 0); // titles
    bytes.push_back(0);
    bytes.push_back(3); // device
    put16(bytes, user.table);
    put16(bytes, user.chair);
    for (uint16_t watched : user.watched) put16(bytes, watched);
    bytes.push_back(user.status);
    bytes.push_back(user.watchAction);
    put32(bytes, 0);
    return bytes + items;
}

// The 4/100 records an onlooker of a game under way at `table` is sent:
// users 700 and 701 playing on chairs 0 and 1, then the onlooker himself.
// A record carries its name item where a name is given.
inline std::vector<Bytes> onlookedGameUsers(uint16_t table, uint32_t onlooker,
                                            const std::u16string (&names)[3] = {u"", u"", u""})
{
    // Only a non-empty name adds an item: type 10 with the name NUL-terminated. An empty name adds
    // no item at all.
    auto withName = [](const UserFields& user, const std::u16string& name) {
        return userRecord(user, name.empty() ? Bytes() : item(10, utf16(name)));
    };
    std::vector<Bytes> records;
    for (uint16_t chair = 0; chair < 2; ++chair) {
        UserFields player;
        // The ids come from the chair (700 and 701). Both players sit at `table` with status 4.
        player.userId = 700 + chair;
        player.table = table;
        player.chair = chair;
        player.status = 4;
        records.push_back(withName(player, names[chair]));
    }
    // The onlooker keeps table and chair at 0xFFFF and the default status 1, and names the table
    // only in his first watched slot.
    UserFields own;
    own.userId = onlooker;
    own.watched[0] = table;
    records.push_back(withName(own, names[2]));
    return records;
}

// 4/102: user id, the 31-byte status block, a zero byte.
inline Bytes statusRecord(uint32_t userId, uint16_t table, uint16_t chair, uint8_t status, uint8_t watchAction = 0)
{
    // The record is 36 bytes: the user id (4), the 31-byte block (a byte 3, table, chair, ten
    // 0xFFFF words, status, watch action and a zero u32, so 1+2+2+20+1+1+4) and one trailing zero
    // byte.
    Bytes bytes;
    put32(bytes, userId);
    bytes.push_back(3);
    put16(bytes, table);
    put16(bytes, chair);
    for (int i = 0; i < 10; ++i) put16(bytes, 0xFFFF);
    bytes.push_back(status);
    bytes.push_back(watchAction);
    put32(bytes, 0);
    bytes.push_back(0);
    return bytes;
}

struct SentMessage {
    uint16_t main;
    uint16_t sub;
    Bytes body;
};

class FakeRoom : public qptest::QuietTableRoom {
public:
    // Copies `size` bytes from `body` and always reports success. sentLines reads the first four
    // bytes of the copy as the framed class and sub.
    bool sendFromTable(ITableWindow*, uint16_t main, uint16_t sub, const void* body, size_t size) override
    {
        const auto* bytes = static_cast<const uint8_t*>(body);
        sent.push_back({main, sub, Bytes(bytes, bytes + size)});
        return true;
    }
    // Each close is recorded in call order, so repeated closes of one table appear more than once.
    void closeTable(uint16_t tableId) override { closed.push_back(tableId); }
    bool activateTable(ITableWindow*) override
    {
        // Counts the calls so a test can check how often the model brought its window forward. The
        // call always succeeds.
        ++activations;
        return true;
    }
    bool standUp(uint16_t, uint16_t) override { return true; }
    bool promptTablePassword(uint16_t) override { return true; }
    bool isSeatedAtTable(uint16_t) const override { return false; }
    void setTableTabsShown(bool) override {}
    bool isRoomShown() const override { return true; }
    // These answers are fixed. Only roomKind and gameServer read fields that a test can set.
    int roomStage() const override { return 4; }
    uint16_t roomKind() const override { return kind; }
    const tagGameServer& gameServer() const override { return server; }
    uint8_t requestedTableMode() const override { return 127; }

    // The framed table messages the windows sent: "100/1 (11)".
    Lines sentLines() const
    {
        Lines lines;
        for (const SentMessage& message : sent) {
            // A message shorter than four bytes has no class and sub to read and is left out. The
            // count in brackets is the length after those four bytes, so a 15-byte message reads
            // "100/1 (11)".
            if (message.body.size() < 4) continue;
            // Both words are read low byte first, matching put16.
            const uint16_t main = uint16_t(message.body[0] | message.body[1] << 8);
            const uint16_t sub = uint16_t(message.body[2] | message.body[3] << 8);
            lines.push_back(std::to_string(main) + "/" + std::to_string(sub) + " (" +
                            std::to_string(message.body.size() - 4) + ")");
        }
        return lines;
    }

    std::vector<SentMessage> sent;
    std::vector<uint16_t> closed;
    int activations = 0;
    uint16_t kind = 3;
    tagGameServer server{};
};

// Records the calls the table tests read; the rest are quiet.
class RecordingView : public qptest::QuietTableView {
public:
    bool isWindowShown() const override { return shown; }
    // Refusals go to their own list, not to `calls`, in the same "main/sub (size)" form as
    // sentLines.
    void logRefusal(uint16_t main, uint16_t sub, size_t size) override
    {
        refusals.push_back(std::to_string(main) + "/" + std::to_string(sub) + " (" + std::to_string(size) + ")");
    }
    void addSystemLine(const std::u16string& text) override { note("system", text); }
    void addBigTrumpet(const std::u16string& name, const std::u16string& text) override
    {
        note("trumpet", name + u"|" + text);
    }
    void addUserEntered(IClientUserItem* user) override { note("entered", user); }
    void addUserLeft(IClientUserItem* user) override { note("left", user); }
    void addUserOffline(IClientUserItem* user) override { note("offline", user); }
    void addUserBack(IClientUserItem* user) override { note("back", user); }
    void setManageButtons(bool) override {}
    void showToast(const std::u16string& text) override { note("toast", text); }
    void setButtonEnabled(TableButton button, bool enabled) override
    {
        calls.push_back(std::string("button ") + std::to_string(int(button)) + (enabled ? " on" : " off"));
    }
    void setUserListOwner(uint32_t ownUserId, uint32_t roomOptions) override
    {
        calls.push_back("owner " + std::to_string(ownUserId) + " " + std::to_string(roomOptions));
    }
    void addUserRow(IClientUserItem* user) override { note("row+", user); }
    void removeUserRow(IClientUserItem* user) override { note("row-", user); }
    void updateUserRow(IClientUserItem* user) override { note("row", user); }
    void refreshPlayerPanels() override { calls.push_back("panels"); }
    void setBetStage(uint8_t stage) override { calls.push_back("bet stage " + std::to_string(stage)); }

    // moves and clocks
    void boardClear() override { calls.push_back("board clear"); }
    void boardPlaceStone(uint8_t x, uint8_t y, uint8_t colour, uint8_t number) override
    {
        calls.push_back("stone " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(colour) + " #" +
                        std::to_string(number));
    }
    void boardSetCell(uint8_t x, uint8_t y, uint8_t colour, uint8_t number) override
    {
        calls.push_back("cell " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(colour) + " #" +
                        std::to_string(number));
    }
    void boardRebuild(const TableBoardCells& cells) override
    {
        // Keeps the last cells for tests that inspect the board. The line adds only the shown
        // count and the last point.
        rebuilt = cells;
        calls.push_back("rebuild shown " + std::to_string(cells.shownMoves) + " last " + std::to_string(cells.lastX) +
                        "," + std::to_string(cells.lastY));
    }
    void boardSetMoveCount(uint8_t count) override { calls.push_back("count " + std::to_string(count)); }
    void boardSetClickMask(uint8_t mask) override { calls.push_back("mask " + std::to_string(mask)); }
    void boardSetTrialMode(bool on) override
    {
        // The flag is both recorded and returned by boardInTrialMode, so the model reads back the
        // last mode it set.
        trial = on;
        calls.push_back(std::string("trial ") + (on ? "on" : "off"));
    }
    bool boardInTrialMode() const override { return trial; }
    void boardTrialBackOne() override { calls.push_back("trial back"); }
    void boardHideMarks() override { calls.push_back("hide marks"); }
    void boardPlayStartAnimation(uint8_t mode) override { calls.push_back("start animation " + std::to_string(mode)); }
    void boardHideOffers() override { calls.push_back("hide offers"); }
    void playSound(uint16_t index) override { calls.push_back("sound " + std::to_string(index)); }
    void setButtonShown(TableButton button, bool shown) override
    {
        calls.push_back(std::string("show ") + std::to_string(int(button)) + (shown ? " on" : " off"));
    }
    void showStepBackButton(bool shown) override
    {
        calls.push_back(std::string("step back ") + (shown ? "on" : "off"));
    }
    void showWagerAward(int32_t silver) override { calls.push_back("award " + std::to_string(silver)); }
    void resetBetPanel() override { calls.push_back("reset bets"); }
    void tickBetPanel() override {}
    void showLectureToolbar(bool lecture) override { lectureToolbar = lecture; }
    void setStatusMark(int side, const char* frameName) override
    {
        calls.push_back("mark " + std::to_string(side) + " " + frameName);
    }
    void refreshClocks(const TableClockDisplay& display) override
    {
        // Clock redraws keep only the latest display and a count, and add no line to `calls`, so
        // `calls` stays free of per-tick noise.
        clocks = display;
        ++clockRedraws;
    }
    // The calls that start with `prefix`, in order.
    Lines only(const std::string& prefix) const
    {
        Lines out;
        // rfind with start 0 can match only at position 0, which makes this a prefix test. For
        // example, "mark" picks "mark 1 status_black_win.png" but never a line that merely
        // contains "mark".
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0) out.push_back(call);
        return out;
    }
    bool trial = false;
    bool lectureToolbar = false;
    TableBoardCells rebuilt;
    TableClockDisplay clocks;
    int clockRedraws = 0;

    // Compares whole lines, so "button 1 on" does not match "button 10 on".
    bool has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

    // Betting.
    void addBetStake(const BetStake& stake) override
    {
        // Every stake is kept whole in `stakes`. The line shows only stage, option and amount.
        stakes.push_back(stake);
        calls.push_back("stake " + std::to_string(stake.stage) + "/" + std::to_string(stake.option) + " " +
                        std::to_string(stake.amount));
    }
    bool isBetPanelOpen() const override { return betPanelOpen; }
    void showBetBadge() override { calls.push_back("bet badge"); }
    std::vector<BetStake> stakes;
    bool betPanelOpen = false;

    bool shown = true;
    Lines calls;
    Lines refusals;

private:
    void note(const char* what, IClientUserItem* user)
    {
        // A null user is written as "null". Otherwise the line carries the user id, for example
        // "entered 700".
        calls.push_back(std::string(what) + " " + (user ? std::to_string(user->UserId()) : "null"));
    }
    void note(const char* what, const std::u16string& text)
    {
        std::string ascii;
        // Units at or above 128 become '?', so the line is only an ASCII sketch of the text. The
        // exact text is kept in `texts`, in the same order.
        for (char16_t unit : text) ascii += unit < 128 ? char(unit) : '?';
        calls.push_back(std::string(what) + " " + ascii);
        texts.push_back(text);
    }

public:
    std::vector<std::u16string> texts;
};

class FakeClock : public ITableClock {
public:
    // Both clocks stand still until a test assigns new values.
    uint32_t wallSeconds() const override { return seconds; }
    uint32_t nowMilliseconds() const override { return milliseconds; }
    uint32_t seconds = 1000;
    uint32_t milliseconds = 50000;
};

// The model with its protected state in reach.
class TestModel : public TableModel {
public:
    using TableModel::TableModel;
    using TableModel::_blackSide;
    using TableModel::_gameState;
    using TableModel::_nextColour;
    using TableModel::_opening;
    using TableModel::_placementMode;
    using TableModel::_result;
    using TableModel::_rules;
    using TableModel::_turnChair;
    using TableModel::_game;
};

// open() passes this id to tableInfo as the own user, and openSeated gives the own record the same
// id.
constexpr uint32_t kOwnId = 501;

// One window of a table, opened the way the room opens it.
struct Window {
    // model is declared after view and clock, so both are constructed before the model receives
    // them. Moving the model above them would hand it unconstructed members. The first argument is
    // passed as null.
    explicit Window(FakeRoom& room, uint16_t table) : model(nullptr, view, clock)
    {
        model.setRoom(&room);
        model.setTableId(table);
    }
    bool room(uint16_t main, uint16_t sub, const Bytes& body)
    {
        // Every message is addressed to the window's own table id. An empty body is passed as a
        // null pointer with size 0.
        return model.onRoomMessage(model.getTableId(), main, sub, body.empty() ? nullptr : body.data(), body.size());
    }
    // A server message travels inside a room 1/2 message whose body is {class, sub, payload}.
    bool server(uint16_t cls, uint16_t sub, const Bytes& body) { return room(1, 2, wrap(cls, sub, body)); }
    // TableInfo, the given users, then the end of the users.
    void open(std::initializer_list<UserFields> users, uint32_t ownId = kOwnId)
    {
        // A failing ASSERT here returns only from open(). The calling test goes on unless it wraps
        // the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(room(3, 102, tableInfo(ownId)));
        for (const UserFields& user : users) ASSERT_TRUE(room(4, 100, userRecord(user)));
        ASSERT_TRUE(room(3, 104, {}));
    }
    // Seated at this table (status 2) or watching it.
    void openSeated(uint16_t chair = 0, uint8_t status = 2)
    {
        // The own record sits at this window's table on `chair`, so the model finds its own user
        // among the players.
        UserFields own;
        own.userId = kOwnId;
        own.table = model.getTableId();
        own.chair = chair;
        own.status = status;
        open({own});
    }

    RecordingView view;
    FakeClock clock;
    // Must stay last among the members, because its constructor takes `view` and `clock`.
    TestModel model;
};

} // namespace tabletest
