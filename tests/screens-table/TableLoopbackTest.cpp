// Table windows on a real room connection to the loopback game server-> A
// small stand-in room (the real one lives beside the table screen) opens a
// window when the server seats the player or lets him watch, feeds it as
// the room does, wraps every table message for every window and carries
// what the windows send. The tests read as transcripts.

#include "tests/screens-table/TableRulesFixture.h"

#include "net/NetDelegate.h"
#include "tests/server/TableBehaviours.h"
#include "tests/server/TestServer.h"
#include "tests/support/AnswerWait.h"
#include "tests/support/QuietRooms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <thread>

namespace tabletest {
namespace {

using namespace std::chrono_literals;

// A test room that is also a network client: a 35-byte own status from the server opens windows
// for the seat and each watched table, every class 100 or 200 message goes wrapped to each open
// window, and what a window sends is unwrapped and sent on the connection. Closing a table sends
// the matching leave request and moves the window out of windows on the next message.
class LoopbackRoom : public NetDelegate, public qptest::QuietTableRoom {
public:
    struct OpenWindow {
        // view and clock are declared above model, so they are built before the model is given
        // them.
        explicit OpenWindow(LoopbackRoom& room) : model(nullptr, view, clock) { model.setRoom(&room); }
        RulesView view;
        FakeClock clock;
        TableModel model;
        // Set by closeTable; onMessage then stops feeding the window and moves it out of windows.
        bool closing = false;
    };

    explicit LoopbackRoom(uint16_t port) { setServerAddress(ServerAddress{TestServer::kHost, port}); }
    // Stops the network thread before the windows and the rest of the room are destroyed.
    ~LoopbackRoom() override { stopNetworkThread(); }

    // SitDownRequest and LookOnRequest: {table, chair, 33-unit password, flag}.
    void sitDown(uint16_t table, uint16_t chair) { seatRequest(4, table, chair); }
    // Watching uses sub 2 with chair 0, sitting uses sub 4; the transcript shows each as a 71-byte
    // request.
    void lookOn(uint16_t table) { seatRequest(2, table, 0); }

    bool pumpUntil(const std::function<bool()>& done)
    {
        // Checks the condition before and after each dispatch, so it returns as soon as it holds
        // without handing over more messages than needed.
        return qptest::waitWithoutFrames([&] {
            if (done()) return true;
            dispatchMessages(0.f);
            return done();
        });
    }
    // Searches only the open windows; a closed and retired window is not found.
    OpenWindow* find(uint16_t table)
    {
        for (auto& window : windows)
            if (window->model.getTableId() == table) return window.get();
        return nullptr;
    }

    // ITableRoom
    bool sendFromTable(ITableWindow*, uint16_t main, uint16_t sub, const void* body, size_t size) override
    {
        // Only main 1, sub 1 with at least 4 bytes is carried: the first 4 bytes give the
        // little-endian class and sub to send, the rest is the body, as in "C>S 200/1 (6)" for a
        // move.
        if (main != 1 || sub != 1 || size < 4) return false;
        const auto* bytes = static_cast<const uint8_t*>(body);
        send(uint16_t(bytes[0] | bytes[1] << 8), uint16_t(bytes[2] | bytes[3] << 8), bytes + 4, size - 4);
        return true;
    }
    void closeTable(uint16_t table) override
    {
        Bytes request;
        put16(request, table);
        // Leaving the own seat sends 3/5 with {table, chair, 1}, 5 bytes; seated at table 0 in
        // chair 1 this is {0, 0, 1, 0, 1}.
        if (table == _own.table) {
            put16(request, _own.chair);
            request.push_back(1);
            sendRequest(3, 5, request.data(), request.size());
        } else {
            // A watched table sends 3/3 with {table, chair} from the first slot naming it, 4 bytes
            // such as {3, 0, 0, 0}; a table neither seated nor watched sends nothing.
            for (int slot = 0; slot < 5; ++slot) {
                if (_own.watched[slot] != table) continue;
                put16(request, _watchedChairs[slot]);
                sendRequest(3, 3, request.data(), request.size());
                break;
            }
        }
        // Only marks the window: closeTable can be reached from that window's onRoomMessage inside
        // the loop in onMessage, and the window is moved out after that loop.
        if (OpenWindow* window = find(table)) window->closing = true;
        // Remembered so a later status naming this table does not reopen it.
        _closed.push_back(table);
    }
    // The other room queries give fixed answers and change no state.
    bool activateTable(ITableWindow*) override { return true; }
    bool standUp(uint16_t, uint16_t) override { return true; }
    bool promptTablePassword(uint16_t) override { return true; }
    bool isSeatedAtTable(uint16_t table) const override { return table == _own.table; }
    void setTableTabsShown(bool) override {}
    bool isRoomShown() const override { return true; }
    int roomStage() const override { return 4; }
    uint16_t roomKind() const override { return 3; }
    const tagGameServer& gameServer() const override { return _server; }
    uint8_t requestedTableMode() const override { return 127; }

    // In opening order: onOwnStatus opens the seated table before the watched ones.
    std::vector<std::unique_ptr<OpenWindow>> windows;
    // Counts every message given to onMessage, the dropped ones too; seatAndWatch waits for 6, the
    // 3/104, 100/100 and 100/101 of each table.
    size_t handled = 0;

protected:
    void onMessage(uint32_t command, const uint8_t* payload, uint16_t size) override
    {
        ++handled;
        // The command holds the main code in its low 16 bits and the sub in its high 16 bits.
        const uint16_t main = uint16_t(command);
        const uint16_t sub = uint16_t(command >> 16);
        const Bytes body(payload, payload + size);
        // Only a 35-byte 3/104 is read as a status; other classes than 100 and 200 are counted and
        // dropped.
        if (main == 3 && sub == 104 && size == 35) return onOwnStatus(body);
        if (main != 100 && main != 200) return;
        // The own seat's window first, then the watched ones.
        const Bytes message = wrap(main, sub, body);
        // Each window is given its own table id, so the wrapped message reaches it as a room
        // message of its table.
        for (auto& window : windows)
            if (!window->closing)
                window->model.onRoomMessage(window->model.getTableId(), 1, 2, message.data(), message.size());
        // A closed window stays with its owner until the room goes, so a test
        // holding it after a server fault fails cleanly instead of reading
        // freed memory.
        for (auto& window : windows)
            if (window->closing) _retired.push_back(std::move(window));
        // Moving a window into _retired leaves a null pointer in windows; the erase removes those,
        // so windows holds only open windows.
        windows.erase(std::remove(windows.begin(), windows.end(), nullptr), windows.end());
    }

private:
    void seatRequest(uint16_t sub, uint16_t table, uint16_t chair)
    {
        Bytes request;
        put16(request, table);
        put16(request, chair);
        // Table and chair, zeros up to 70 bytes, then the flag byte: 71 bytes, as in "C>S 3/4
        // (71)".
        request.resize(70, 0);
        request.push_back(1);
        sendRequest(3, sub, request.data(), request.size());
    }
    // {user id, byte, table at 5, chair at 7, watched tables at 9, watched
    // chairs at 19, status at 29, watch action at 30, flags}
    void onOwnStatus(const Bytes& body)
    {
        // Reads a little-endian 16-bit value at the given offset.
        auto word = [&](size_t at) { return uint16_t(body[at] | body[at + 1] << 8); };
        // A status of any other user is ignored.
        if (uint32_t(body[0] | body[1] << 8 | body[2] << 16 | body[3] << 24) != kOwnId) return;
        _own.userId = kOwnId;
        _own.table = word(5);
        _own.chair = word(7);
        for (int slot = 0; slot < 5; ++slot) {
            _own.watched[slot] = word(9 + 2 * slot);
            _watchedChairs[slot] = word(19 + 2 * slot);
        }
        _own.status = body[29];
        _own.watchAction = body[30];
        // open skips 0xFFFF, so unused watched slots and an unset own table open no window.
        open(_own.table);
        for (uint16_t table : _own.watched) open(table);
    }
    // As the room opens a window: TableInfo, the users, the end of the users.
    void open(uint16_t table)
    {
        // A status answer that overtakes the leave request names a closed
        // table still: it stays closed.
        if (table == 0xFFFF || find(table) || std::count(_closed.begin(), _closed.end(), table)) return;
        // The window gets the table id first, then the same three messages the room feeds a new
        // window, ending with the empty 3/104.
        windows.push_back(std::make_unique<OpenWindow>(*this));
        TableModel& model = windows.back()->model;
        model.setTableId(table);
        const Bytes info = tableInfo(kOwnId);
        const Bytes record = userRecord(_own, item(10, utf16(u"我")));
        model.onRoomMessage(table, 3, 102, info.data(), info.size());
        model.onRoomMessage(table, 4, 100, record.data(), record.size());
        model.onRoomMessage(table, 3, 104, nullptr, 0);
    }

    UserFields _own;
    std::vector<uint16_t> _closed;
    std::vector<std::unique_ptr<OpenWindow>> _retired;
    // Every slot starts as 0xFFFF until a status fills it.
    uint16_t _watchedChairs[5] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    tagGameServer _server{};
};

// Each test gets a fresh test server told to seat kOwnId and accept the game option, and a
// LoopbackRoom connected to its port.
class TableLoopback : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override { stop(); }

    void start()
    {
        server = std::make_unique<TestServer>();
        ASSERT_TRUE(server->isRunning());
        TableBehaviours::seatClient(*server, kOwnId);
        TableBehaviours::acceptGameOption(*server);
        room = std::make_unique<LoopbackRoom>(server->port());
    }
    void stop()
    {
        // The room goes first so its network thread stops before the server is stopped.
        room.reset();
        if (server) server->stop();
        server.reset();
    }

    // Seated at table 0 and watching table 3, both windows announced and
    // answered.
    void seatAndWatch()
    {
        room->sitDown(0, 1);
        ASSERT_TRUE(room->pumpUntil([&] { return room->find(0) != nullptr; }));
        // The server must have the window's GameOption before the next request, so the transcript
        // keeps one table's exchange before the other's.
        ASSERT_TRUE(server->waitForMessage(100, 1));
        room->lookOn(3);
        ASSERT_TRUE(room->pumpUntil([&] { return room->find(3) != nullptr; }));
        ASSERT_TRUE(server->waitForMessage(100, 1, 2));
        ASSERT_TRUE(room->pumpUntil([&] { return room->find(3) && room->find(3)->model.lookOnAllowed(); }));
        // Six handled messages means both tables' 3/104, 100/100 and 100/101 have reached the
        // room.
        ASSERT_TRUE(room->pumpUntil([&] { return room->handled == 6; }));
    }
    // Sends a table message with a marker behind it and pumps until the room
    // has handed both over.
    void deliver(uint16_t cls, uint16_t sub, const Bytes& payload)
    {
        // Messages are handled in order, so once the empty 100/11 marker is handled the table
        // message before it has been handled too.
        const size_t target = room->handled + 2;
        server->send(cls, sub, payload);
        server->send(100, 11, {});
        ASSERT_TRUE(room->pumpUntil([&] { return room->handled >= target; }));
    }
    Lines clientLines(size_t from) const
    {
        Lines lines;
        const Lines all = server->transcript();
        // rfind from position 0 tests for the "C>S" prefix, keeping only what the client sent.
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].rfind("C>S", 0) == 0) lines.push_back(all[i]);
        return lines;
    }

    std::unique_ptr<TestServer> server;
    std::unique_ptr<LoopbackRoom> room;
};

TEST_F(TableLoopback, AnUnknownSubClosesBothWindowsAndLeavesBothTables)
{
    seatAndWatch();
    EXPECT_EQ(server->transcript(),
              (Lines{"C>S 3/4 (71)", "S>C 3/104 (35)", "C>S 100/1 (11)", "S>C 100/100 (4)", "S>C 100/101 (113)",
                     "C>S 3/2 (71)", "S>C 3/104 (35)", "C>S 100/1 (11)", "S>C 100/100 (4)", "S>C 100/101 (113)"}));
    // GameOption: {table id, 1, 0x01002B00, 0}.
    const auto options = server->received(100, 1);
    ASSERT_EQ(options.size(), 2u);
    // The first two bytes are the little-endian table id, 0 for the seat and 3 for the watched
    // table.
    EXPECT_EQ(options[0].payload, (Bytes{0, 0, 1, 0x00, 0x2B, 0x00, 0x01, 0, 0, 0, 0}));
    EXPECT_EQ(options[1].payload, (Bytes{3, 0, 1, 0x00, 0x2B, 0x00, 0x01, 0, 0, 0, 0}));
    ASSERT_TRUE(room->find(0) && room->find(3)) << "a window the server opened is closed";
    EXPECT_TRUE(room->find(0)->model.gameOptionSent());
    EXPECT_FALSE(room->find(0)->model.isLookerOn());
    EXPECT_EQ(room->find(0)->model.getMyChairId(), 1);
    EXPECT_TRUE(room->find(3)->model.isLookerOn());

    const size_t from = server->transcript().size();
    server->send(200, 150, TableBehaviours::tablePayload(0, 22));
    // Sub 150 is answered by closing every window; the seat's 3/5 goes before the watched table's
    // 3/3.
    ASSERT_TRUE(room->pumpUntil([&] { return room->windows.empty(); }));
    ASSERT_TRUE(server->waitForMessage(3, 3));
    EXPECT_EQ(clientLines(from), (Lines{"C>S 3/5 (5)", "C>S 3/3 (4)"}));
    EXPECT_EQ(server->received(3, 5).front().payload, (Bytes{0, 0, 1, 0, 1}));
    EXPECT_EQ(server->received(3, 3).front().payload, (Bytes{3, 0, 0, 0}));
}

TEST_F(TableLoopback, InjectedFaultsCloseExactlyTheWindowsTheCatalogueSays)
{
    struct Case {
        const char* what;
        uint16_t cls;
        uint16_t sub;
        Bytes payload;
        Lines requests; // what the closings send
    };
    Bytes chatForThree = TableBehaviours::tablePayload(3, 24); // 17 + 2 * 3 is 23
    chatForThree[3] = 3;
    Bytes chatForFive = chatForThree;
    // The same chat line aimed at table 5, where no window is open, so nothing closes.
    chatForFive[0] = 5;
    const std::vector<Case> cases = {
        {"a move one byte short", 200, 101, TableBehaviours::misfit(200, 101, 3, -1), {"C>S 3/5 (5)", "C>S 3/3 (4)"}},
        {"a move one byte long", 200, 101, TableBehaviours::misfit(200, 101, 0, +1), {"C>S 3/5 (5)", "C>S 3/3 (4)"}},
        {"a wrong-size chat line of table 3", 100, 10, chatForThree, {"C>S 3/3 (4)"}},
        {"a wrong-size chat line of table 5", 100, 10, chatForFive, {}},
        {"a move of table 3", 200, 101, TableBehaviours::misfit(200, 101, 3, 0), {}},
        {"frame 201", 100, 201, Bytes(7, 1), {}},
        {"an undo request of 4 bytes", 200, 112, TableBehaviours::tablePayload(7, 4), {"C>S 3/5 (5)", "C>S 3/3 (4)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new server and room, so windows closed by one case do not change
        // the next.
        stop();
        start();
        seatAndWatch();
        const size_t from = server->transcript().size();
        deliver(c.cls, c.sub, c.payload);
        // Two requests mean both windows closed; the 3/5 of the seat is awaited before the 3/3.
        if (c.requests.size() == 2) {
            ASSERT_TRUE(server->waitForMessage(3, 5));
        }
        if (!c.requests.empty()) {
            ASSERT_TRUE(server->waitForMessage(3, 3));
        }
        EXPECT_EQ(clientLines(from), c.requests);
        // Each closing sends one request, so the windows left are 2 minus the requests: two
        // requests leave none, none leave both.
        EXPECT_EQ(room->windows.size(), 2 - c.requests.size());
    }
}

// The client's moves along row 7, the opponent's answers along row 8 with a
// pass in the middle.
const std::vector<std::array<uint8_t, 3>> kOpponentReplies = {
    {3, 8, 2}, {4, 8, 2}, {5, 8, 2}, {6, 8, 2}, {0, 0, 4}, {7, 8, 2}, {8, 8, 2}, {9, 8, 2}, {10, 8, 2},
};

// A rule-6 game in mode 6 with byo-yomi.
Bytes byoyomiGameBlock()
{
    Bytes block = TableBehaviours::ruleBlock(6, 6);
    // Sets the byte-yomi flag in the rule block.
    block[82] = 1; // byo-yomi
    return block;
}

// Turns the window's move list into {x, y, colour} triples to compare with the moves the server
// played.
std::vector<std::array<uint8_t, 3>> clientMoves(const TableModel& model)
{
    std::vector<std::array<uint8_t, 3>> moves;
    const auto& list = model.game().GetMoveList();
    for (int i = 0; i < list.GetSize(); ++i) {
        const tagStoneInfo& record = *list.GetAt(i);
        moves.push_back({record.x, record.y, record.colour});
    }
    return moves;
}

TEST_F(TableLoopback, AGameIsPlayedMoveByMoveAndResynchronisedWhenOutOfStep)
{
    const auto game = TableBehaviours::playGame(*server, byoyomiGameBlock(), kOpponentReplies);
    room->sitDown(0, 0);
    ASSERT_TRUE(room->pumpUntil([&] { return room->find(0) != nullptr; }));
    ASSERT_TRUE(room->pumpUntil([&] { return room->handled == 3; }));
    ASSERT_NE(room->find(0), nullptr) << "table 0's window is not open";
    TableModel& model = room->find(0)->model;
    RecordingView& view = room->find(0)->view;

    // ReadyRequest -> Ready -> GameStart.
    const size_t readyFrom = server->transcript().size();
    // The server's 100/2 asks for ready; the client answers 100/2 and the server starts the game
    // with 200/100.
    server->send(100, 2, {});
    ASSERT_TRUE(room->pumpUntil([&] { return model.gameState() == 1; }));
    const Lines ready = server->transcript();
    EXPECT_EQ(Lines(ready.begin() + long(readyFrom), ready.end()),
              (Lines{"S>C 100/2 (0)", "C>S 100/2 (2)", "S>C 200/100 (117)"}));
    EXPECT_EQ(model.turnChair(), 0);
    EXPECT_EQ(model.clocks().byoyomiMovesLeft(0), 10);

    const size_t from = server->transcript().size();
    for (uint8_t i = 0; i < 9; ++i) {
        // The first click at row 7 is sent; the click at row 6 before the echo must send nothing,
        // and the move count stays at 2 * i until both the echo and the reply arrive.
        model.onBoardClick(uint8_t(3 + i), 7);
        // Nothing is drawn before the echo, and a second click sends nothing.
        EXPECT_EQ(model.game().GetMoveCount(), 2 * i);
        model.onBoardClick(uint8_t(3 + i), 6);
        ASSERT_TRUE(room->pumpUntil([&] { return model.game().GetMoveCount() == 2 * (i + 1); })) << int(i);
    }
    Lines expected;
    for (int i = 0; i < 9; ++i) {
        // Each round is one client move and two 200/101 messages: the echo of the move and the
        // opponent's reply.
        expected.insert(expected.end(), {"C>S 200/1 (6)", "S>C 200/101 (22)", "S>C 200/101 (22)"});
    }
    Lines all = server->transcript();
    EXPECT_EQ(Lines(all.begin() + long(from), all.end()), expected);
    EXPECT_EQ(server->received(200, 1).front().payload, (Bytes{0, 0, 3, 7, 1, 1}));
    // The first move is at x 3 and the ninth at x 11 on row 7; the last byte runs 1 to 17 over the
    // client's moves.
    EXPECT_EQ(server->received(200, 1).back().payload, (Bytes{0, 0, 11, 7, 1, 17}));
    EXPECT_EQ(clientMoves(model), game->moves);
    EXPECT_EQ(model.game().GetColour(7, 8), 2);
    // Nine client moves and nine replies, the pass among them, make 18.
    EXPECT_EQ(model.shownMoves(), 18);
    // Side 1 ends 18000 below 600000: 2000 for each of its nine replies.
    EXPECT_EQ(model.clocks().sideClock(1), 600000 - 9 * 2000);
    EXPECT_NE(std::find(view.texts.begin(), view.texts.end(), u"白方 [ 放弃一手 ]"), view.texts.end());

    // One move out of step: the window asks for the list and rebuilds.
    const size_t resyncFrom = server->transcript().size();
    TableBehaviours::MoveFields ahead;
    ahead.moved = 1;
    ahead.next = 0;
    ahead.x = 14;
    ahead.y = 14;
    ahead.colour = 2;
    ahead.number = 20;
    // Move 20 while 18 are known is out of step: the window sends 200/30, gets the list as 200/130
    // and rebuilds, and (14,14) stays empty.
    server->send(200, 101, TableBehaviours::moveMade(0, ahead));
    ASSERT_TRUE(room->pumpUntil([&] { return view.has("rebuild shown 18 last 10,8"); }));
    all = server->transcript();
    EXPECT_EQ(Lines(all.begin() + long(resyncFrom), all.end()),
              (Lines{"S>C 200/101 (22)", "C>S 200/30 (2)", "S>C 200/130 (56)"}));
    EXPECT_EQ(clientMoves(model), game->moves);
    EXPECT_EQ(model.game().GetColour(14, 14), 0);

    // The clocks from the server, then byo-yomi.
    deliver(200, 124, TableBehaviours::clockUpdate(0, 4000, 300000, 0, 0));
    EXPECT_EQ(model.clocks().sideClock(0), 4000);
    deliver(200, 125, TableBehaviours::byoyomiStarted(0, 45000, 300000, 3, 10, 2, 1));
    EXPECT_EQ(model.clocks().timePhase(0), 2);
    EXPECT_EQ(model.clocks().byoyomiMovesLeft(0), 3);
    EXPECT_TRUE(view.has("sound 21"));
    model.onTick(1.0f);
    // One tick takes 45000 down to 44 seconds, shown with 3 of 10 byte-yomi moves left.
    EXPECT_EQ(view.clocks.clockText[0], "00:44   3 / 10");

    // Time running out is reported every second; the server takes repeats.
    deliver(200, 124, TableBehaviours::clockUpdate(0, 0, 300000, 0, 0));
    // With the clock at zero each tick reports to the server: three ticks give three 200/18
    // messages, a fourth gives four.
    for (int tick = 0; tick < 3; ++tick) model.onTick(1.0f);
    ASSERT_TRUE(server->waitForMessage(200, 18, 3));
    model.onTick(1.0f);
    ASSERT_TRUE(server->waitForMessage(200, 18, 4));
}

TEST_F(TableLoopback, AnOnlookerFollowsTheGameAndKeepsHisPlaceWhileBrowsing)
{
    room->lookOn(0);
    ASSERT_TRUE(room->pumpUntil([&] { return room->find(0) != nullptr; }));
    ASSERT_TRUE(room->pumpUntil([&] { return room->handled == 3; }));
    ASSERT_NE(room->find(0), nullptr) << "table 0's window is not open";
    TableModel& model = room->find(0)->model;
    EXPECT_TRUE(model.isLookerOn());
    deliver(200, 100, TableBehaviours::gameStart(0, byoyomiGameBlock()));
    ASSERT_EQ(model.gameState(), 1);

    // Move n goes to x (n-1)%15, y (n-1)/15, so move 16 is at (0,1); odd moves are chair 0 in
    // colour 1.
    auto play = [&](int from, int to) {
        for (int n = from; n <= to; ++n) {
            TableBehaviours::MoveFields move;
            move.moved = uint16_t((n - 1) % 2);
            move.next = uint16_t(n % 2);
            move.x = uint8_t((n - 1) % 15);
            move.y = uint8_t((n - 1) / 15);
            move.colour = uint8_t(n % 2 ? 1 : 2);
            move.number = uint8_t(n);
            deliver(200, 101, TableBehaviours::moveMade(0, move));
        }
    };
    play(1, 10);
    EXPECT_EQ(model.game().GetMoveCount(), 10);
    EXPECT_EQ(model.shownMoves(), 10);

    // Five steps back from move 10 show move 5; moves 11 to 14 arrive without moving the view.
    for (int step = 0; step < 5; ++step) model.gameModel().viewBack();
    EXPECT_EQ(model.shownMoves(), 5);
    play(11, 14);
    EXPECT_EQ(model.game().GetMoveCount(), 14);
    EXPECT_EQ(model.shownMoves(), 5);

    // After viewLast the view follows the game again, so the next moves show up to 16.
    model.gameModel().viewLast();
    play(15, 16);
    EXPECT_EQ(model.shownMoves(), 16);
    // An onlooker never sends a move.
    model.onBoardClick(14, 14);
    EXPECT_TRUE(server->received(200, 1).empty());
}

// rules, scene and game end

TEST_F(TableLoopback, AnOnlookerJoinsARunningGameFromItsSceneAndSeesItEnd)
{
    room->lookOn(3);
    ASSERT_TRUE(room->pumpUntil([&] { return room->find(3) != nullptr; }));
    ASSERT_TRUE(room->pumpUntil([&] { return room->handled == 3; }));
    ASSERT_NE(room->find(3), nullptr) << "table 3's window is not open";
    TableModel& model = room->find(3)->model;
    RulesView& view = room->find(3)->view;
    view.calls.clear();
    view.chat.clear();

    const size_t from = server->transcript().size();
    const Bytes block = TableBehaviours::ruleBlock(6, 2);
    // Each message is followed by a 100/11 marker, which is why the transcript alternates with
    // "S>C 100/11 (0)".
    deliver(100, 100, TableBehaviours::gameStatus(3, 1, 1));
    deliver(100, 101, TableBehaviours::ruleOptions(3, block));
    deliver(100, 102, TableBehaviours::gameScene(3, block, {{7, 9}, {9, 9}}));
    deliver(200, 119, TableBehaviours::moveList(3, {{7, 7, 1}, {8, 7, 2}, {7, 8, 1}, {8, 8, 2}}));
    Lines all = server->transcript();
    EXPECT_EQ(Lines(all.begin() + long(from), all.end()),
              (Lines{"S>C 100/100 (4)", "S>C 100/11 (0)", "S>C 100/101 (113)", "S>C 100/11 (0)", "S>C 100/102 (341)",
                     "S>C 100/11 (0)", "S>C 200/119 (14)", "S>C 100/11 (0)"}));
    EXPECT_EQ(model.gameState(), 1);
    EXPECT_EQ(model.rules().rule, 2);
    EXPECT_EQ(model.clocks().sideClock(0), 300000);
    EXPECT_EQ(model.clocks().moveClock(1), 20000);
    ASSERT_EQ(model.game().GetMarkList().GetSize(), 2);
    EXPECT_EQ(model.game().GetMarkList().GetAt(1)->x, 9);
    EXPECT_TRUE(view.has("offers 7,9 9,9"));
    EXPECT_EQ(model.game().GetMoveCount(), 4);
    EXPECT_EQ(model.seatName(1), u"白方");
    EXPECT_EQ(view.chat, std::vector<std::u16string>{u"system 第三手棋后黑白交换了"});
    EXPECT_TRUE(view.only("ask").empty());

    view.chat.clear();
    TableBehaviours::GameEndFields end;
    end.winner = 1;
    end.reason = 6;
    // Winner 1 with reason 6 ends the game; the chat gets the result line and the review prompt,
    // and no popup is shown.
    deliver(200, 118, TableBehaviours::gameEnd(3, end));
    EXPECT_EQ(model.gameState(), 2);
    EXPECT_EQ(view.chat,
              (std::vector<std::u16string>{u"system 选手认输,对局结束.\n[黑] - [白]  0 : 1",
                                           u"prompt [复盘状态] 对局者可以自由摆放棋子."}));
    EXPECT_TRUE(view.only("popup").empty());
    EXPECT_TRUE(view.has("button 1 off"));
}

TEST_F(TableLoopback, AGameOfFiveInARowEndsWithTheFiveTheWinPopupAndFreePlacing)
{
    // The opponent answers four moves along row 8; the fifth black stone wins.
    const auto game =
        TableBehaviours::playGame(*server, byoyomiGameBlock(), {{3, 8, 2}, {4, 8, 2}, {5, 8, 2}, {6, 8, 2}});
    room->sitDown(0, 0);
    ASSERT_TRUE(room->pumpUntil([&] { return room->find(0) != nullptr; }));
    ASSERT_TRUE(room->pumpUntil([&] { return room->handled == 3; }));
    ASSERT_NE(room->find(0), nullptr) << "table 0's window is not open";
    TableModel& model = room->find(0)->model;
    RulesView& view = room->find(0)->view;
    server->send(100, 2, {});
    ASSERT_TRUE(room->pumpUntil([&] { return model.gameState() == 1; }));
    for (uint8_t i = 0; i < 5; ++i) {
        model.onBoardClick(uint8_t(3 + i), 7);
        // Only four replies are scripted, so after the fifth black stone only the client's echo is
        // awaited.
        ASSERT_TRUE(room->pumpUntil([&] { return model.game().GetMoveCount() >= 2 * i + 1; })) << int(i);
        if (i < 4) {
            ASSERT_TRUE(room->pumpUntil([&] { return model.game().GetMoveCount() == 2 * (i + 1); }));
        }
    }
    view.calls.clear();
    view.chat.clear();

    const size_t from = server->transcript().size();
    TableBehaviours::GameEndFields end;
    end.winner = 0;
    end.reason = 3;
    end.trophies[0] = 15;
    end.silver[0] = 300;
    // The end record carries 15 trophies and 300 silver for side 0; both figures appear in the win
    // popup line.
    deliver(200, 118, TableBehaviours::gameEnd(0, end));
    Lines all = server->transcript();
    EXPECT_EQ(Lines(all.begin() + long(from), all.end()), (Lines{"S>C 200/118 (115)", "S>C 100/11 (0)"}));
    EXPECT_EQ(model.gameState(), 2);
    EXPECT_TRUE(view.has("five 3,7 7,7"));
    EXPECT_EQ(view.only("popup"), Lines{"popup 4 02010002:15 01010002:300"});
    EXPECT_EQ(view.chat.at(0), u"system 连五胜,对局结束.\n[黑] - [白]  1 : 0");
    EXPECT_TRUE(view.has("button 1 on"));
    EXPECT_TRUE(view.has("mask 1"));

    // In review the seated player places freely: looking at the last move,
    // a click goes to the server, which echoes it in state 2.
    ASSERT_TRUE(server->waitForMessage(200, 1, 5));
    const size_t reviewFrom = server->transcript().size();
    model.gameModel().viewLast();
    model.onBoardClick(0, 0);
    ASSERT_TRUE(server->waitForMessage(200, 1, 6));
    EXPECT_EQ(model.gameState(), 2);
    EXPECT_EQ(clientLines(reviewFrom), Lines{"C>S 200/1 (6)"});
}

// A clock past the signed range in a scene or an end record: the seated
// player's clock counts down from the largest value and never below zero.
TEST_F(TableLoopback, ServerClocksPastTheSignedRangeAreClampedAndNeverRunBelowZero)
{
    room->sitDown(0, 0);
    ASSERT_TRUE(room->pumpUntil([&] { return room->find(0) != nullptr; }));
    ASSERT_TRUE(room->pumpUntil([&] { return room->handled == 3; }));
    TableModel& model = room->find(0)->model;
    ASSERT_FALSE(model.isLookerOn());
    // Writes the bytes F0 FF FF FF, read little-endian as 4294967280, which lies past INT32_MAX.
    const auto putHuge = [](Bytes& bytes, size_t at) {
        for (size_t i = 0; i < 4; ++i) bytes[at + i] = i == 0 ? 0xF0 : 0xFF;
    };

    // Side 0's side and per-move clocks at 115 and 123; chair 0 to move.
    Bytes scene = TableBehaviours::gameScene(0, TableBehaviours::ruleBlock(6, 2), {});
    putHuge(scene, 115);
    putHuge(scene, 123);
    deliver(100, 102, scene);
    ASSERT_EQ(model.gameState(), 1);
    ASSERT_EQ(model.turnChair(), 0);
    EXPECT_EQ(model.clocks().sideClock(0), INT32_MAX);
    EXPECT_EQ(model.clocks().moveClock(0), INT32_MAX);
    // Three ticks take 3000 from side 0's clamped clock; side 1, not to move, keeps 240000.
    for (int second = 0; second < 3; ++second) model.onTick(1.0f);
    EXPECT_EQ(model.clocks().sideClock(0), INT32_MAX - 3000);
    EXPECT_EQ(model.clocks().sideClock(1), 240000) << "only the side to move counts down";

    // The end record's clocks of side 1 at 8 and 16.
    TableBehaviours::GameEndFields end;
    end.winner = 0;
    end.reason = 6;
    Bytes record = TableBehaviours::gameEnd(0, end);
    // Side 1's clocks in the end record are clamped the same way, while side 0's clock takes the
    // record's value of 100000.
    putHuge(record, 8);
    putHuge(record, 16);
    deliver(200, 118, record);
    ASSERT_EQ(model.gameState(), 2);
    EXPECT_EQ(model.clocks().sideClock(1), INT32_MAX);
    EXPECT_EQ(model.clocks().moveClock(1), INT32_MAX);
    EXPECT_EQ(model.clocks().sideClock(0), 100000);
}

} // namespace
} // namespace tabletest
