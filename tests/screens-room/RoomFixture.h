/*
 * Builds the world every room test runs in: RecordingHost takes every outward role the room is
 * handed and records each call as a string, a counter or a retained popup, and wireRoom hands that
 * one host to a room in each role. TestRoom replaces the room's handlers and views with recorders
 * that write into one shared hooks list, so calls from different views land in a single ordered
 * log. RoomTest::SetUp must build the engine first, then point storage at the scratch folder, then
 * set the global user info, and only then create and wire the room, because the room reads all of
 * these. TearDown undoes these steps in reverse order. Tests drive the room with deliver, tickAt,
 * settle and enter, and read the results back from host and room.
 */
#pragma once
// A room on the headless engine with a host that records what the room asks
// of the main scene, a room subclass that records the calls to its other
// handlers (users, tables, games, system messages, the table list, seating
// and table windows), the logged-in player 1001 with a known digest, and a user
// data folder of its own. The room stays out of the scene: tests tick its
// timer themselves (onTimer) with the process-wide counter set as they need.

#include "common/CClientUserItem.h"
#include "common/CGlobalUserInfo.h"
#include "common/IClientUserItem.h"
#include "common/IPendingAction.h"
#include "common/IProgramExit.h"
#include "common/IServerCounts.h"
#include "common/TextHelpers.h"
#include "common/tagUserData.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "screens/room/IRoomHost.h"
#include "screens/room/RoomLayer.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/RecordingLogon.h"
#include "tests/support/RecordingPlaza.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Settle.h"
#include "tests/support/TestFrames.h"
#include "widgets/PopupLayer.h"
#include "widgets/PopupMessage.h"
#include "widgets/QuickMessageLayer.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace roomtest {

using namespace std::chrono_literals;

// The own user's id; addOwnUser files a record under it so getOwnUserItem can find it.
constexpr uint32_t kOwnUserId = 1001;
// Thirty-two characters; SetUp copies 33 char16_t units, so the terminating null is copied too.
constexpr const char16_t* kDigest = u"0123456789ABCDEF0123456789ABCDEF";

// The main scene and the plaza's roles in one, as GameLayer hands them in.
class RecordingHost : public IRoomHost,
                      public IServerCounts,
                      public IPendingAction,
                      public IProgramExit,
                      public qptest::QuietLogon,
                      public qptest::RecordingRoomPlaza {
public:
    using AwardItems = IRoomHost::AwardItems;
    using FlaggedAwardItem = IRoomHost::FlaggedAwardItem;
    // One showAward call, with its type and a copy of its items.
    struct Award {
        uint32_t type;
        AwardItems items;
    };

    // Releases the popups it still holds, so none outlive the host.
    ~RecordingHost() override { clearPopups(); }
    void clearPopups()
    {
        // Each popup was retained once in addPopup and is released once here; the list is then
        // cleared, so TearDown and the destructor can both call this without releasing twice.
        for (PopupLayer* popup : popups) popup->release();
        popups.clear();
    }

    // Returns the roles built once when the host was constructed, so every call gets the same
    // object.
    const PlazaRoles& plazaRoles() override { return _roles; }
    void switchPanel(PlazaPanelId id) override
    {
        calls.push_back("switchPanel " + std::to_string(int(id)));
        // Only a switch to None is logged as "left", so a test can check that leaving comes after
        // the popups and notices it logs.
        if (id == PlazaPanelId::None && order) order->push_back("left");
    }
    void runPendingAction() override { calls.push_back("pending action"); }
    void setPlazaShown(bool shown) override { calls.push_back(shown ? "plaza shown" : "plaza hidden"); }
    void addPopup(PopupLayer* popup) override
    {
        // Retained because no scene holds the popup; without this, draining the autorelease pool
        // would free it before popupTexts reads it.
        popup->retain();
        popups.push_back(popup);
        if (order) order->push_back("popup");
    }
    void checkServerMaintenance() override
    {
        ++maintenanceChecks;
        // Lets a test act during the check itself, for example by changing state the room reads
        // next.
        if (onMaintenanceCheck) onMaintenanceCheck();
    }
    void showAward(uint32_t type, const AwardItems& items) override { awards.push_back({type, items}); }
    void setOnlinePresentNoticeFlag(bool shown) override
    {
        // Only hiding the flag is counted; showing it is ignored.
        if (!shown) ++badgeClears;
    }
    void hidePresentPanel() override { ++presentPanelHides; }
    // Returns false and leaves onlineCount untouched for a server that is not in online; with
    // online[7] = 40 it returns true and sets 40.
    bool findServerOnlineCount(uint16_t serverId, uint32_t& onlineCount) override
    {
        auto found = online.find(serverId);
        if (found == online.end()) return false;
        onlineCount = found->second;
        return true;
    }
    void exitProgram() override { ++exits; }
    void updateOnlineCount(uint16_t, uint32_t) override {}
    ITableWindow* createTableWindow() override { return nullptr; }
    void pushScrollNotice(int type, const std::u16string& text, int count) override
    {
        // Type 2, text "hi" and count 3 are recorded as "2 hi 3".
        notices.push_back(std::to_string(type) + " " + toUtf8String(text) + " " + std::to_string(count));
        if (order) order->push_back("notice");
    }
    void applyPlazaBoardSettings() override { ++plazaBoardSettings; }

    // Title and text of every popup, "title|text".
    std::vector<std::string> popupTexts() const
    {
        std::vector<std::string> texts;
        for (PopupLayer* popup : popups)
            texts.push_back(popup->getTitleLabel()->getString() + "|" + popup->getContentLabel()->getString());
        return texts;
    }

    std::vector<std::string> calls;
    std::vector<PopupLayer*> popups;
    std::vector<Award> awards;
    std::map<uint16_t, uint32_t> online;
    std::function<void()> onMaintenanceCheck;
    int maintenanceChecks = 0;
    // Banner notices ("type text count"), the plaza's boards set, and, when
    // a test hands a log in, popups, notices and leaving in their order.
    std::vector<std::string> notices;
    int plazaBoardSettings = 0;
    std::vector<std::string>* order = nullptr;
    int badgeClears = 0;
    int presentPanelHides = 0;
    int exits = 0;

private:
    // Built from roles() once, when the host is constructed.
    PlazaRoles _roles = roles();
};

// Takes a room a test made: retained, with the host in every role it is
// handed and the fixture's fixed dice.
template <class Room, class Host>
void wireRoom(Room* room, Host& host)
{
    // The retain keeps the room alive past the autorelease pool; RoomTest releases it in TearDown
    // or in showOfflineRoom.
    room->retain();
    room->setHost(&host);
    room->setServerCounts(&host);
    room->setPendingAction(&host);
    room->setLogon(&host);
    room->setProgramExit(&host);
    // The room's dice always roll 3, so any outcome that depends on them repeats from run to run.
    room->random = [] { return 3; };
}

// The room with its other handlers recorded, one line per call.
class TestRoom : public RoomLayer {
public:
    // Each view keeps a reference to this room's hooks, which already exists when the constructor
    // body runs.
    TestRoom()
    {
        setTableWindows(std::make_unique<Windows>(*this));
        setTableListView(std::make_unique<TableList>(*this));
        setSeatingView(std::make_unique<Seating>(*this));
        setPairingView(std::make_unique<Pairing>(*this));
    }
    // Two-phase creation: a nothrow new, then init, then autorelease; a failed init deletes the
    // object and returns null.
    static TestRoom* create()
    {
        auto* room = new (std::nothrow) TestRoom();
        if (room && room->init()) {
            room->autorelease();
            return room;
        }
        delete room;
        return nullptr;
    }

    std::vector<std::string> hooks;
    std::vector<std::u16string> systemLines;
    // User records are only recorded unless the room is to take them in.
    bool takesUsers = false;
    // Offline: requests are recorded ("3/120 (0)") and nothing is sent.
    bool offline = false;
    std::vector<std::string> requests;

    // Offline, main 3, sub 120 with an empty body is recorded as "3/120 (0)" and nothing is sent.
    void sendRequest(uint16_t main, uint16_t sub, const void* body, size_t size) override
    {
        if (!offline) return RoomLayer::sendRequest(main, sub, body, size);
        requests.push_back(std::to_string(main) + "/" + std::to_string(sub) + " (" + std::to_string(size) + ")");
    }

protected:
    // Every user record is noted, and it reaches the room only when takesUsers is set.
    void onUserRecordMessage(uint16_t sub, const uint8_t* body, uint16_t size) override
    {
        note("user", sub, size);
        if (takesUsers) RoomLayer::onUserRecordMessage(sub, body, size);
    }
    // Table status and recommended games are noted and then still handled by the room.
    void onTableStatusMessage(uint16_t sub, const uint8_t* body, uint16_t size) override
    {
        note("table", sub, size);
        RoomLayer::onTableStatusMessage(sub, body, size);
    }
    void onRecommendedGameMessage(uint16_t sub, const uint8_t* body, uint16_t size) override
    {
        note("recommended", sub, size);
        RoomLayer::onRecommendedGameMessage(sub, body, size);
    }
    // Game messages are only noted, with main in the label; the body is not read.
    void onGameMessage(uint16_t main, uint16_t sub, const uint8_t*, uint16_t size) override
    {
        note("game " + std::to_string(main), sub, size);
    }
    // These handlers get no sub, so each is noted with a fixed one: 1 for system messages, 331 for
    // flowers.
    void onSystemMessage(const uint8_t*, uint16_t size) override { note("system", 1, size); }
    void onMatchFlower(const uint8_t*, uint16_t size) override { note("flower", 331, size); }
    // The table list's and seating's hooks, recorded.
    class TableList : public RoomTableListView {
    public:
        // The list writes to the room's hooks, so its calls interleave in order with the other
        // views' calls.
        explicit TableList(TestRoom& room) : RoomTableListView(room), _hooks(room.hooks) {}
        void initTables(uint16_t tables, uint16_t chairs) override
        {
            _hooks.push_back("initTables " + std::to_string(tables) + " " + std::to_string(chairs));
            // The base still builds the list, so the room's state stays real.
            RoomTableListView::initTables(tables, chairs);
        }
        void clearTableList() override
        {
            _hooks.push_back("clearTableList");
            RoomTableListView::clearTableList();
        }

    private:
        std::vector<std::string>& _hooks;
    };
    class Seating : public RoomSeatingView {
    public:
        explicit Seating(TestRoom& room) : RoomSeatingView(room), _hooks(room.hooks) {}
        // Quick joins and clicks are only recorded; the base seating never runs.
        void quickJoin(uint8_t mode) override { _hooks.push_back("quickJoin " + std::to_string(mode)); }
        void onTableClicked(uint16_t table, uint16_t chair) override
        {
            _hooks.push_back("clicked " + std::to_string(table) + " " + std::to_string(chair));
        }

    private:
        std::vector<std::string>& _hooks;
    };
    // The table windows' hooks, recorded.
    class Windows : public RoomTableWindows {
    public:
        explicit Windows(TestRoom& room) : RoomTableWindows(room), _hooks(room.hooks) {}
        void setTableVoiceState(uint16_t table, const uint8_t*) override
        {
            _hooks.push_back("voice " + std::to_string(table));
        }
        // Returns null, so the room gets no window for the table.
        ITableWindow* openTable(uint16_t table) override
        {
            _hooks.push_back("openTable " + std::to_string(table));
            return nullptr;
        }
        void closeTableWindows(bool sendLeave) override
        {
            _hooks.push_back(std::string("closeTableWindows ") + (sendLeave ? "sending" : "silent"));
        }
        // A 4-byte body is read as one word in host byte order, and any other size gives 0; table
        // 2, main 100, sub 5 with word 9 is recorded as "window 2 100/5 9".
        void sendToTableWindow(uint16_t table, uint16_t main, uint16_t sub, const void* body, uint16_t size) override
        {
            uint32_t word = 0;
            if (size == 4) std::memcpy(&word, body, 4);
            _hooks.push_back("window " + std::to_string(table) + " " + std::to_string(main) + "/" +
                             std::to_string(sub) + " " + std::to_string(word));
        }

    private:
        std::vector<std::string>& _hooks;
    };
    // Always reports success, so the room goes on as if it were looking on.
    bool lookOnTable(uint16_t table, uint16_t chair) override
    {
        hooks.push_back("lookOnTable " + std::to_string(table) + " " + std::to_string(chair));
        return true;
    }
    // The pairing view's hooks, recorded.
    class Pairing : public RoomPairingView {
    public:
        explicit Pairing(TestRoom& room) : RoomPairingView(room), _hooks(room.hooks) {}
        void buildPairingArea() override
        {
            _hooks.push_back("buildPairingArea");
            RoomPairingView::buildPairingArea();
        }
        void clearRecommendedGames() override
        {
            _hooks.push_back("clearRecommendedGames");
            RoomPairingView::clearRecommendedGames();
        }

    protected:
        std::vector<std::string>& _hooks;
    };
    // System lines are collected here instead of being shown.
    void addSystemLine(const std::u16string& text) override { systemLines.push_back(text); }

private:
    // Produces lines of the form "what sub (size)", for example "user 100 (64)".
    void note(const std::string& what, uint16_t sub, uint16_t size)
    {
        hooks.push_back(what + " " + std::to_string(sub) + " (" + std::to_string(size) + ")");
    }
};

// A zeroed record: with no table given, the user stands with an invalid chair; with a table, it
// sits on chair 0.
inline tagUserData userRecord(uint32_t userId, uint8_t status, uint16_t table = kInvalidTableId)
{
    tagUserData record;
    std::memset(&record, 0, sizeof record);
    record.userId = userId;
    record.userStatus = status;
    record.tableId = table;
    record.chairId = table == kInvalidTableId ? kInvalidChairId : 0;
    // Every watched slot is marked invalid, because zero would name table 0 and chair 0.
    for (auto& watched : record.watchedTables) watched = kInvalidTableId;
    for (auto& chair : record.watchedChairs) chair = kInvalidChairId;
    return record;
}

class RoomTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        // The engine comes first, because the frames and the room below need it.
        engine = std::make_unique<qptest::EngineHarness>(windowWidth, windowHeight);
        ASSERT_TRUE(folder.ok());
        cocos2d::FileUtils::getInstance()->setWritablePath(folder.path() + "/");
        // Dropping the instance makes the next one read and write under the scratch folder set
        // just above.
        cocos2d::UserDefault::destroyInstance();
        // Blank 40 by 40 frames under these names, so widgets that look them up can build.
        for (const char* frame : {"scale9_panel_bg2.png", "scale9_text_bg3.png", "scale9_bg3.png", "popup_menu_bg.png",
                                  "std_button_yes.png", "std_button_yes_selected.png"})
            qptest::addFrame(frame, 40, 40, cocos2d::Color4B(200, 200, 200, 255));
        // The global user info is pointed at this fixture's member before the room exists, and
        // cleared again in TearDown.
        CGlobalUserInfo::instance = &userInfo;
        userInfo.user().userId = kOwnUserId;
        std::memcpy(userInfo.user().passwordDigest, kDigest, 33 * sizeof(char16_t));
        room = TestRoom::create();
        ASSERT_NE(room, nullptr);
        wireRoom(room, host);
        // The room's clock reads clockSeconds, so a test moves time by assigning to it.
        room->clock = [this] { return clockSeconds; };
        // A 0.3-second connect timeout makes failed connects end quickly.
        room->connection().setConnectTimeout(0.3f);
    }
    void TearDown() override
    {
        if (room) {
            // The network thread is stopped first, so it no longer touches the room once the room
            // is released.
            room->connection().stopNetworkThread();
            room->release();
            room = nullptr;
        }
        host.clearPopups();
        // Popups and the room were released just above, so this step frees them while the engine
        // still exists.
        engine->step(1); // drains the autorelease pool while the engine lives
        CGlobalUserInfo::instance = nullptr;
        EngineTest::TearDown();
        cocos2d::UserDefault::destroyInstance();
    }

    // Puts a room the test made in place of the fixture's and shows it
    // offline on a scene of its own, in room 3 of server 1.
    cocos2d::Scene* showOfflineRoom(TestRoom* made)
    {
        // Releases the fixture's room; made must come from TestRoom::create, because wireRoom
        // retains it again.
        room->release();
        room = made;
        wireRoom(room, host);
        room->clock = [this] { return clockSeconds; };
        room->offline = true;
        cocos2d::Scene* shown = cocos2d::Scene::create();
        shown->addChild(room);
        engine->show(shown);
        // Server record with port 1 and kind 3, set after the room is on a shown scene.
        room->setGameServer(server(1, 3));
        room->showRoom();
        return shown;
    }

    // Frames without time passing: the pump runs, the room's timer does not.
    static bool settle(const std::function<bool()>& done, const qptest::WaitSite& site = {})
    {
        // Runs frames until done returns true; the wait is reported against site.
        return qptest::settle(done, site);
    }
    static void settleFor(std::chrono::milliseconds duration) { qptest::settleFor(duration); }

    // One tick of the room's timer with the process-wide counter at `count`.
    void tickAt(int count)
    {
        // tickAt(10) sets the counter to 9 and then calls onTimer once with one second.
        RoomLayer::setTickCount(count - 1);
        room->onTimer(1.0f);
    }

    tagGameServer server(uint16_t port, uint16_t kind = 3, const char16_t* name = u"新手一区") const
    {
        tagGameServer record;
        std::memset(&record, 0, sizeof record);
        record.serverId = 7;
        record.serverKind = kind;
        record.port = port;
        record.onlineCount = 40;
        const std::u16string address = u"127.0.0.1";
        std::memcpy(record.serverAddress, address.data(), address.size() * 2);
        const std::u16string text = name;
        std::memcpy(record.serverName, text.data(), text.size() * 2);
        return record;
    }

    // The plaza's way in: setGameServer, showRoom, connectRoom.
    void enter(uint16_t port, uint16_t kind = 3)
    {
        // In the plaza's order: the server is set, the room is shown, and only then connected.
        room->setGameServer(server(port, kind));
        room->showRoom();
        room->connectRoom();
    }

    // The own user, through the manager, as the room adds users.
    CClientUserItem* addOwnUser(uint8_t status, uint16_t table = kInvalidTableId)
    {
        const tagUserData record = userRecord(kOwnUserId, status, table);
        // Add-or-update, so calling again with a new status updates the same user.
        room->getUserManager().AddOrUpdateUser(&record);
        return room->getOwnUserItem();
    }

    void deliver(uint16_t main, uint16_t sub, const std::vector<uint8_t>& body)
    {
        // main fills the low 16 bits and sub the high 16; main 3, sub 120 gives 3 | (120 << 16) =
        // 7864323. An empty body is passed as null with size 0.
        room->onMessage(uint32_t(main) | (uint32_t(sub) << 16), body.empty() ? nullptr : body.data(),
                        uint16_t(body.size()));
    }

    // The texts of the quick messages that are direct children of the room, in child order.
    std::vector<std::string> toasts() const
    {
        std::vector<std::string> texts;
        for (cocos2d::Node* child : room->getChildren())
            if (auto* toast = dynamic_cast<QuickMessageLayer*>(child)) texts.push_back(toast->getLabel()->getString());
        return texts;
    }

    // SetUp reads these, so values set in a test's constructor take effect.
    int windowWidth = 1280, windowHeight = 720; // screen tests set them in their constructor
    qptest::ScratchFolder folder{"qp-room"};
    CGlobalUserInfo userInfo;
    RecordingHost host;
    TestRoom* room = nullptr;
    // The starting time in seconds that the room's clock returns until a test changes it.
    int64_t clockSeconds = 1700000000;
};

} // namespace roomtest
