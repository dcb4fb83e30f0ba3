/*
 * Sets up a live room whose outward calls are all recorded instead of acted on. UsersHost turns
 * online-count updates, profile openings and own-profile refreshes into strings and a counter.
 * RelationTable answers friend and blacklist questions from two id sets. UsersRoom swaps in
 * table-window and seating recorders that share the room's `events` list, and when `offline` is
 * set it logs outgoing requests instead of sending them. UserWire builds message bodies by copying
 * record structs byte for byte and appending DataDescriptor items. UsersTest wires these into one
 * room in SetUp, and offline tests start with configure, which delivers the room configuration.
 */
#pragma once
// The room with its users live: a room whose table-window and seating seams
// record what each window would get and what the room asked of them, a host
// that also records the chooser's counts and the profile, and helpers that
// build the wire records of the user messages.

#include "common/IUserRelationLookup.h"
#include "common/RoomTableRecords.h"
#include "session/RoomCatalogue.h"
#include "session/RoomUserRules.h"
#include "tests/screens-room/RoomFixture.h"

#include <algorithm>
#include <set>
#include <stdlib.h>

namespace roomtest {

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

class UsersHost : public RecordingHost {
public:
    // One entry per call, formatted as "serverId:count". With the fixture's server id 7 and one
    // user present, the entry is "7:1".
    void updateOnlineCount(uint16_t serverId, uint32_t count) override
    {
        counts.push_back(std::to_string(serverId) + ":" + std::to_string(count));
    }
    void showUserProfile(bool own, const tagUserData* record) override
    {
        // Other users are logged by id. A null record is logged as "user 0", so a missing record
        // shows up without crashing the recorder.
        profiles.push_back(own ? std::string("own") : "user " + std::to_string(record ? record->userId : 0));
    }
    void refreshOwnProfile() override { ++ownProfileRefreshes; }

    std::vector<std::string> counts;
    std::vector<std::string> profiles;
    int ownProfileRefreshes = 0;
};

// Friends and the blacklist as the profile would give them.
class RelationTable : public IUserRelationLookup {
public:
    // Both answers come from plain set membership, so a test can change relations between messages
    // and the next lookup sees the change.
    bool isFriend(uint32_t userId) const override { return friends.count(userId) != 0; }
    bool isBlacklisted(uint32_t userId) const override { return ignored.count(userId) != 0; }
    std::set<uint32_t> friends, ignored;
};

// One line per window delivery, seam call and request:
//   "w7 4/100 u2002", "w7 4/102 u2002 t3 c1 s2 a6", "open 7", "close 7",
//   "close window 7" (without a request), "pending cleared",
//   "3/9 {7,1,1001,2002}".
class UsersRoom : public RoomLayer {
public:
    UsersRoom()
    {
        // The room owns both recorders. Each recorder keeps a reference back to this room, so
        // everything it logs goes into this room's `events`.
        setTableWindows(std::make_unique<Windows>(*this));
        setSeatingView(std::make_unique<Seating>(*this));
    }
    // Follows the engine's create pattern: a nothrow new, then init, then autorelease. If init
    // fails the object is deleted; if new itself failed, `delete` on the null pointer does
    // nothing.
    static UsersRoom* create()
    {
        auto* room = new (std::nothrow) UsersRoom();
        if (room && room->init()) {
            room->autorelease();
            return room;
        }
        delete room;
        return nullptr;
    }

    // While false, requests go to the real connection through RoomLayer::sendRequest. UsersOnline
    // leaves it false so the loopback server receives them.
    bool offline = false;
    Lines events;
    std::vector<std::u16string> systemLines;
    // The bodies of the window deliveries, in order.
    std::vector<Bytes> windowBodies;

    // Offline, a request becomes "main/sub" plus either its decoded removal fields or its byte
    // count. The choice is made by size alone: any body exactly as large as TableRemovalRequest is
    // printed as one, for example "3/9 {7,2,1001,2002}".
    void sendRequest(uint16_t main, uint16_t sub, const void* body, size_t size) override
    {
        if (!offline) return RoomLayer::sendRequest(main, sub, body, size);
        std::string line = std::to_string(main) + "/" + std::to_string(sub);
        if (size == sizeof(TableRemovalRequest)) {
            TableRemovalRequest request;
            std::memcpy(&request, body, sizeof request);
            line += " {" + std::to_string(request.tableId) + "," + std::to_string(request.chairId) + "," +
                std::to_string(request.ownUserId) + "," + std::to_string(request.otherUserId) + "}";
        } else {
            line += " (" + std::to_string(size) + ")";
        }
        events.push_back(line);
    }

protected:
    // The table windows' seams, recorded.
    class Windows : public RoomTableWindows {
    public:
        explicit Windows(UsersRoom& room) : RoomTableWindows(room), _room(room) {}
        void sendToTableWindow(uint16_t table, uint16_t main, uint16_t sub, const void* body, uint16_t size) override
        {
            const auto* bytes = static_cast<const uint8_t*>(body);
            // A copy of every window body is kept, so a test can decode it after the call, as
            // readTableUserRecord does later.
            _room.windowBodies.emplace_back(bytes, bytes + size);
            // The user record starts with the relation byte.
            const size_t idAt = sub == tablemsg::kUserRecord ? 1 : 0;
            uint32_t userId = 0;
            // The user id is at offset 1 for user records and offset 0 otherwise. A body too short
            // to hold four bytes at that offset logs "u0".
            if (size >= idAt + 4) std::memcpy(&userId, bytes + idAt, 4);
            std::string line = "w" + std::to_string(table) + " " + std::to_string(main) + "/" + std::to_string(sub) +
                " u" + std::to_string(userId);
            // The seat fields are printed as int16, so a 0xFFFF table or chair reads as "t-1 c-1".
            // Unary plus prints the one-byte status and action as numbers rather than characters.
            if (sub == tablemsg::kUserStatus && size == sizeof(TableStatusRecord)) {
                TableStatusRecord record;
                std::memcpy(&record, body, sizeof record);
                line += " t" + std::to_string(int16_t(record.status.status.tableId)) + " c" +
                    std::to_string(int16_t(record.status.status.chairId)) + " s" +
                    std::to_string(+record.status.status.userStatus) + " a" +
                    std::to_string(+record.status.status.statusAction);
            }
            _room.events.push_back(line);
        }
        ITableWindow* openTable(uint16_t table) override
        {
            _room.events.push_back("open " + std::to_string(table));
            // No window object is created, so the room gets null back. Only the "open N" line
            // shows that a window was asked for.
            return nullptr;
        }
        void closeTableWindow(uint16_t table) override
        {
            // Logged as "close window N", which keeps it apart from closeTable's "close N", the
            // path that also goes through the room's request.
            _room.events.push_back("close window " + std::to_string(table));
        }

    private:
        UsersRoom& _room;
    };

    // Recorded in place of the room's own closing of a table.
    void closeTable(uint16_t table) override { events.push_back("close " + std::to_string(table)); }
    // Seating's seam, recorded.
    class Seating : public RoomSeatingView {
    public:
        explicit Seating(UsersRoom& room) : RoomSeatingView(room), _room(room) {}
        // Logged as "pending cleared". In the seat cases it comes before "open N" when the own
        // user takes or watches a seat.
        void clearPendingSeat() override { _room.events.push_back("pending cleared"); }

    private:
        UsersRoom& _room;
    };

    // Kept as UTF-16 so tests can compare the friend-arrival text exactly.
    void addSystemLine(const std::u16string& text) override { systemLines.push_back(text); }
};

// Wire records of the user messages.
struct UserWire {
    // Appends the object's in-memory bytes, so the wire body has host byte order and whatever
    // layout the struct has.
    static void put(Bytes& bytes, const void* data, size_t size)
    {
        const auto* raw = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), raw, raw + size);
    }
    // A DataDescriptor item {u16 size, u16 type, bytes}.
    static void item(Bytes& bytes, uint16_t type, const std::u16string& text, bool withNul = true)
    {
        // The size counts the terminating unit only when withNul is set: u"名" gives 4 bytes with
        // it and 2 without. Leaving the NUL out lets tests build exact sizes such as 22 or 64
        // bytes.
        const uint16_t size = uint16_t((text.size() + (withNul ? 1 : 0)) * 2);
        put(bytes, &size, 2);
        put(bytes, &type, 2);
        put(bytes, text.data(), text.size() * 2);
        if (withNul) bytes.insert(bytes.end(), {0, 0});
    }
    // Starts from a zeroed 46-byte record (70 bytes on the wire minus two 12-byte items). It
    // defaults to standing with no table, chair or watched tables, and dan 3, which the screen
    // tests draw as dan_3.
    static UserEnteredRecord entered(uint32_t userId, uint8_t status = 1, uint16_t table = kInvalidTableId,
                                     uint16_t chair = kInvalidChairId)
    {
        UserEnteredRecord record;
        std::memset(&record, 0, sizeof record);
        record.userId = userId;
        record.tableId = table;
        record.chairId = chair;
        for (int i = 0; i < 5; ++i) record.watchedTables[i] = kInvalidTableId;
        record.userStatus = status;
        record.dan = 3;
        return record;
    }
    static Bytes enteredBody(const UserEnteredRecord& record, const std::u16string& nick,
                             const std::u16string& society = u"")
    {
        Bytes bytes;
        put(bytes, &record, sizeof record);
        // An empty string adds no item at all. The tests read type 10 back as the nickname and
        // type 11 as the society name.
        if (!nick.empty()) item(bytes, 10, nick);
        if (!society.empty()) item(bytes, 11, society);
        return bytes;
    }
    // Unlike entered, dan stays 0 here; status 1 and every seat field is set to none.
    static UserInfoRecord info(uint32_t userId)
    {
        UserInfoRecord record;
        std::memset(&record, 0, sizeof record);
        record.userId = userId;
        record.tableId = kInvalidTableId;
        record.chairId = kInvalidChairId;
        for (int i = 0; i < 5; ++i) record.watchedTables[i] = kInvalidTableId;
        record.userStatus = 1;
        return record;
    }
    static Bytes infoBody(const UserInfoRecord& record, const std::u16string& nick)
    {
        Bytes bytes;
        put(bytes, &record, sizeof record);
        if (!nick.empty()) item(bytes, 10, nick);
        return bytes;
    }
    // Both the watched tables and the watched chairs are set to none. Entered records carry no
    // watched chairs, so a status block is what introduces them.
    static tagUserOldStatus block(uint16_t table, uint16_t chair, uint8_t status, uint8_t action = 0)
    {
        tagUserOldStatus block;
        std::memset(&block, 0, sizeof block);
        block.status.tableId = table;
        block.status.chairId = chair;
        for (int i = 0; i < 5; ++i) {
            block.status.watchedTables[i] = kInvalidTableId;
            block.status.watchedChairs[i] = kInvalidChairId;
        }
        block.status.userStatus = status;
        block.status.statusAction = action;
        return block;
    }
    static Bytes statusBody(uint32_t userId, const tagUserOldStatus& status)
    {
        // An aggregate of id then block; it travels as 35 bytes in the transcripts.
        const UserStatusUpdate update{userId, status};
        Bytes bytes;
        put(bytes, &update, sizeof update);
        return bytes;
    }
    template <typename Record>
    static Bytes of(const Record& record)
    {
        // Any record type goes out as its raw bytes, including padding.
        Bytes bytes;
        put(bytes, &record, sizeof record);
        return bytes;
    }
};

class UsersTest : public qptest::EngineTest {
protected:
    // The face cache's folder follows APPDATA, and the writable path and UserDefault follow the
    // scratch folder, so no state from an earlier test is reused.
    void SetUp() override
    {
        engine = std::make_unique<qptest::EngineHarness>(windowWidth, windowHeight);
        ASSERT_TRUE(folder.ok());
        ::setenv("APPDATA", folder.path().c_str(), 1); // the face cache lives below it
        cocos2d::FileUtils::getInstance()->setWritablePath(folder.path() + "/");
        cocos2d::UserDefault::destroyInstance();
        for (const char* frame :
             {"scale9_panel_bg2.png", "scale9_text_bg3.png", "scale9_bg3.png", "popup_menu_bg.png",
              "std_button_yes.png", "std_button_yes_selected.png", "std_button_no.png", "std_button_no_selected.png"})
            qptest::addFrame(frame, 40, 40, cocos2d::Color4B(200, 200, 200, 255));
        // The room reads the player's data through this global. It is pointed at the fixture's
        // copy before the room exists, and TearDown unsets it.
        CGlobalUserInfo::instance = &userInfo;
        userInfo.user().userId = kOwnUserId;
        // Copies 33 UTF-16 units of the digest, whatever kDigest holds.
        std::memcpy(userInfo.user().passwordDigest, kDigest, 33 * sizeof(char16_t));
        // Set before the room is created and cleared in TearDown, so friend and blacklist
        // decisions always read this table.
        CClientUserItem::setRelationLookup(&relations);
        room = UsersRoom::create();
        ASSERT_NE(room, nullptr);
        wireRoom(room, host);
        // Pins the room's clock so anything it stamps is the same on every run.
        room->clock = [] { return int64_t(1700000000); };
        room->connection().setConnectTimeout(0.3f);
    }
    void TearDown() override
    {
        if (room) {
            // The network thread is stopped before the room is released.
            room->connection().stopNetworkThread();
            room->release();
            room = nullptr;
        }
        // Popups are dropped and one frame is stepped before the global pointers are unset, while
        // anything still running can reach them.
        host.clearPopups();
        engine->step(1);
        CClientUserItem::setRelationLookup(nullptr);
        CGlobalUserInfo::instance = nullptr;
        EngineTest::TearDown();
        cocos2d::UserDefault::destroyInstance();
    }

    tagGameServer server(uint16_t port, uint16_t kind) const
    {
        tagGameServer record;
        std::memset(&record, 0, sizeof record);
        // Server id 7 is what makes the online-count lines read "7:n".
        record.serverId = 7;
        record.serverKind = kind;
        record.port = port;
        record.onlineCount = 40;
        const std::u16string address = u"127.0.0.1";
        // The address is copied without a terminator; the memset above supplies the zeros after
        // it.
        std::memcpy(record.serverAddress, address.data(), address.size() * 2);
        return record;
    }

    // Offline: the room configuration of that kind, tables and options.
    void configure(uint16_t kind, uint16_t tables, uint32_t options = 0)
    {
        room->offline = true;
        room->setGameServer(server(1, kind));
        // The same configuration message 2/101 that enterRoom has the server send, here delivered
        // straight to the room.
        RoomConfig config{tables, 2, kind, options};
        deliver(2, 101, UserWire::of(config));
    }

    void deliver(uint16_t main, uint16_t sub, const Bytes& body)
    {
        // The message id packs main into the low 16 bits and sub into the high 16: main 3, sub 100
        // gives 3 + 100·65536 = 6553603. An empty body is passed as null and the size is cut to 16
        // bits.
        room->onMessage(uint32_t(main) | (uint32_t(sub) << 16), body.empty() ? nullptr : body.data(),
                        uint16_t(body.size()));
    }
    void user(uint16_t sub, const Bytes& body) { deliver(3, sub, body); }

    IClientUserItem* find(uint32_t userId) { return room->getUserManager().FindUserById(userId); }
    std::u16string nickOf(uint32_t userId)
    {
        IClientUserItem* item = find(userId);
        return item ? item->Nickname() : u"<none>";
    }

    int windowWidth = 1280, windowHeight = 720;
    qptest::ScratchFolder folder{"qp-room-users"};
    CGlobalUserInfo userInfo;
    UsersHost host;
    RelationTable relations;
    UsersRoom* room = nullptr;
};

} // namespace roomtest
