// Whole openings against the loopback game server, which plays the
// opponent's side: the player's clicks, declarations, choices, Submit and
// Swap go out as the exact opening bodies, and the player's board ends with
// the same stones as the server's record. Read as transcripts.

#include "tests/screens-table/TableFixture.h"

#include "net/NetDelegate.h"
#include "tests/server/TableBehaviours.h"
#include "tests/server/TableOpeningBehaviours.h"
#include "tests/server/TestServer.h"
#include "tests/support/AnswerWait.h"
#include "tests/support/QuietRooms.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace tabletest {
namespace {

using namespace std::chrono_literals;
namespace Opening = TableOpeningBehaviours;

// A room that seats the player at one table and carries its messages.
class OpeningRoom : public NetDelegate, public qptest::QuietTableRoom {
public:
    // The model gets no parent window, and setRoom points it back at this room, so each message
    // the table sends comes out through sendFromTable below. The address is the loopback server's
    // host with the port the test server reports.
    explicit OpeningRoom(uint16_t port) : model(nullptr, view, clock)
    {
        model.setRoom(this);
        setServerAddress(ServerAddress{TestServer::kHost, port});
    }
    // The network thread is stopped in the destructor body, which runs before the model, clock and
    // view members are destroyed.
    ~OpeningRoom() override { stopNetworkThread(); }

    // The request carries the table and chair as two 16-bit fields and is then padded with zeros
    // to 70 bytes. A final byte of 1 makes a 71-byte body, sent as 3/4.
    void sitDown(uint16_t table, uint16_t chair)
    {
        Bytes request;
        put16(request, table);
        put16(request, chair);
        request.resize(70, 0);
        request.push_back(1);
        sendRequest(3, 4, request.data(), request.size());
    }
    // Frames are not drawn while waiting. Each round checks the condition, dispatches what has
    // arrived, then checks again, so a message that completes the condition ends the wait in the
    // same round.
    bool pumpUntil(const std::function<bool()>& done)
    {
        return qptest::waitWithoutFrames([&] {
            if (done()) return true;
            dispatchMessages(0.f);
            return done();
        });
    }

    // ITableRoom
    bool sendFromTable(ITableWindow*, uint16_t main, uint16_t sub, const void* body, size_t size) override
    {
        // The table's messages come on route 1/1, and the first four bytes of the body hold the
        // real main and sub, low byte first. For example, {200, 0, 1, 0, ...} goes out as 200/1
        // with the rest as its payload. Any other route, or a body too short to hold that head, is
        // refused.
        if (main != 1 || sub != 1 || size < 4) return false;
        const auto* bytes = static_cast<const uint8_t*>(body);
        send(uint16_t(bytes[0] | bytes[1] << 8), uint16_t(bytes[2] | bytes[3] << 8), bytes + 4, size - 4);
        return true;
    }
    // Only counted: every case ends by expecting no table to have been closed.
    void closeTable(uint16_t) override { ++closed; }
    bool activateTable(ITableWindow*) override { return true; }
    bool standUp(uint16_t, uint16_t) override { return true; }
    bool promptTablePassword(uint16_t) override { return true; }
    // The room counts itself seated only at the table whose id open() gave the model.
    bool isSeatedAtTable(uint16_t table) const override { return table == model.getTableId(); }
    void setTableTabsShown(bool) override {}
    bool isRoomShown() const override { return true; }
    int roomStage() const override { return 4; }
    uint16_t roomKind() const override { return 3; }
    const tagGameServer& gameServer() const override { return _server; }
    uint8_t requestedTableMode() const override { return 127; }

    RecordingView view;
    FakeClock clock;
    TableModel model;
    bool opened = false;
    size_t handled = 0;
    int closed = 0;

protected:
    // The command keeps the main in its low 16 bits and the sub in the high 16.
    void onMessage(uint32_t command, const uint8_t* payload, uint16_t size) override
    {
        // Counted before any filtering, so ignored messages count too; settle compares this with
        // the number of S>C lines the server has logged.
        ++handled;
        const uint16_t main = uint16_t(command);
        const uint16_t sub = uint16_t(command >> 16);
        const Bytes body(payload, payload + size);
        // Only the first 35-byte 3/104 opens the table; later ones, like the rest of the room
        // traffic, are dropped.
        if (main == 3 && sub == 104 && size == 35 && !opened) return open(body);
        if (main != 100 && main != 200) return;
        // Game messages (main 100 or 200) are wrapped and handed to the model as room messages of
        // route 1/2 for the seated table.
        const Bytes message = wrap(main, sub, body);
        model.onRoomMessage(model.getTableId(), 1, 2, message.data(), message.size());
    }

private:
    // TableInfo, the own user record at the seat the server gave, the end of
    // the users.
    void open(const Bytes& body)
    {
        // The seat is read from the room's reply: table from bytes 5 and 6, chair from 7 and 8,
        // status from byte 29.
        UserFields own;
        own.userId = kOwnId;
        own.table = uint16_t(body[5] | body[6] << 8);
        own.chair = uint16_t(body[7] | body[8] << 8);
        own.status = body[29];
        // The table id is set first so the three messages below are addressed to the table the
        // model now holds.
        model.setTableId(own.table);
        const Bytes info = tableInfo(kOwnId);
        const Bytes record = userRecord(own);
        model.onRoomMessage(own.table, 3, 102, info.data(), info.size());
        model.onRoomMessage(own.table, 4, 100, record.data(), record.size());
        model.onRoomMessage(own.table, 3, 104, nullptr, 0);
        // Set last, so a pumpUntil waiting on it ends only after the table info, the own record
        // and the empty 3/104 ending the users have all been handled.
        opened = true;
    }
    tagGameServer _server{};
};

// What the player does: a click, a declaration (after three stones or after
// the fourth move), the rule-4 answer, Submit or Swap.
struct Act {
    // For a click, a and b are the cell's x and y. For a declaration, a is the number declared.
    // For Choose, a nonzero a accepts the offers.
    enum Kind { Click, DeclareThree, DeclareFourth, Choose, Submit, Swap } kind;
    uint8_t a = 0;
    uint8_t b = 0;
    bool sends = false; // the step goes out and the server answers
};
// A click sends only when `sends` is set; the other stones of a group are held by the model until
// the last one.
Act click(uint8_t x, uint8_t y, bool sends = false)
{
    return {Act::Click, x, y, sends};
}

// The data starts after the two-byte table id, which play checks separately.
struct Sent {
    uint16_t sub;
    Bytes data; // after the table id
};

// `opponent` is what the server plays, `player` what the test does, `sent` the client's 200
// messages expected in order, and `stones` the count of stones on both boards at the end.
struct OpeningCase {
    const char* what;
    uint8_t rule;
    uint16_t clientChair;
    uint16_t firstMover;
    std::vector<Opening::Step> opponent;
    std::vector<Act> player;
    std::vector<Sent> sent;
    size_t stones;
    Lines transcript = {}; // from the server's ReadyRequest on, when given
};

// The model's move list becomes (x, y, colour) triples in playing order, the form the server keeps
// in game->moves.
std::vector<std::array<uint8_t, 3>> boardOf(const TableModel& model)
{
    std::vector<std::array<uint8_t, 3>> moves;
    const auto& list = model.game().GetMoveList();
    for (int i = 0; i < list.GetSize(); ++i)
        moves.push_back({list.GetAt(i)->x, list.GetAt(i)->y, list.GetAt(i)->colour});
    return moves;
}

class TableOpeningsLoopback : public ::testing::Test {
protected:
    // Runs one opening. It seats the client, starts the game, replays the player's acts and waits
    // for every answer, then compares what was sent and both boards.
    void play(const OpeningCase& c)
    {
        SCOPED_TRACE(c.what);
        TestServer server;
        ASSERT_TRUE(server.isRunning());
        TableBehaviours::seatClient(server, kOwnId);
        TableBehaviours::acceptGameOption(server);
        Bytes block = TableBehaviours::ruleBlock(3, c.rule);
        // Byte 94 takes the first mover and byte 96 the other chair: XOR 1 turns 0 into 1 and 1
        // into 0.
        block[94] = uint8_t(c.firstMover);
        block[96] = uint8_t(c.firstMover ^ 1);
        // The server's opening script is set up before the room connects. The game record it
        // returns is shared with the server thread, so it is read under its mutex.
        const auto game = Opening::playOpening(server, block, c.clientChair, c.opponent);
        OpeningRoom room(server.port());
        room.sitDown(2, c.clientChair);
        ASSERT_TRUE(room.pumpUntil([&] { return room.opened; }));
        ASSERT_TRUE(server.waitForMessage(100, 1));
        // The answers to the game option are logged after the request; the
        // case's transcript starts once both are in.
        ASSERT_TRUE(room.pumpUntil([&] { return server.transcriptCount("S>C 100/101") > 0; }));
        // Counts the server answers the test has caused so far. settle waits for the script to
        // reach that count, then for the room to have handled every message the server has sent.
        size_t answered = 0;
        auto settle = [&] {
            ASSERT_TRUE(room.pumpUntil([&] {
                std::lock_guard<std::mutex> lock(game->mutex);
                return game->answered >= answered;
            }));
            ASSERT_TRUE(room.pumpUntil([&] { return room.handled >= server.transcriptCount("S>C"); }));
        };
        // Taken before the 100/2 below, so a case's transcript begins with "S>C 100/2 (0)".
        const size_t from = server.transcript().size();
        server.send(100, 2, {});
        ++answered;
        settle();
        ASSERT_EQ(room.model.gameState(), 1);

        for (const Act& act : c.player) {
            TableModel& m = room.model;
            switch (act.kind) {
            case Act::Click: m.onBoardClick(act.a, act.b); break;
            case Act::DeclareThree: m.openingFlow().onThreeStonesDeclared(act.a); break;
            case Act::DeclareFourth: m.openingFlow().onFourthDeclaredAnswer(act.a); break;
            case Act::Choose: m.openingFlow().onOpeningChoiceAnswer(act.a != 0); break;
            case Act::Submit: m.openingFlow().onSubmitButton(); break;
            case Act::Swap: m.openingFlow().onSwapButton(); break;
            }
            // Declarations, Submit and Swap always go out; a click goes out only when marked. Each
            // of these expects one more answer.
            if (act.sends || act.kind == Act::DeclareThree || act.kind == Act::DeclareFourth ||
                act.kind == Act::Submit || act.kind == Act::Swap) {
                ++answered;
                settle();
            }
        }

        if (!c.transcript.empty()) {
            const Lines all = server.transcript();
            EXPECT_EQ(Lines(all.begin() + long(from), all.end()), c.transcript);
        }
        // Only the client's 200 messages with a sub below 100 count as opening bodies.
        std::vector<Sent> sent;
        for (const ReceivedMessage& message : server.received())
            if (message.mainCommand == 200 && message.subCommand < 100)
                sent.push_back({message.subCommand, Bytes(message.payload.begin() + 2, message.payload.end())});
        ASSERT_EQ(sent.size(), c.sent.size());
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].sub, c.sent[i].sub) << i;
            EXPECT_EQ(sent[i].data, c.sent[i].data) << i;
            // The first message of each sub must name table 2, the table sitDown asked for.
            EXPECT_EQ(server.received(200, sent[i].sub).front().payload[0], 2); // the table id
        }
        std::lock_guard<std::mutex> lock(game->mutex);
        EXPECT_EQ(boardOf(room.model), game->moves);
        EXPECT_EQ(game->moves.size(), c.stones);
        EXPECT_EQ(room.model.blackSide(), game->blackSide);
        EXPECT_EQ(game->nextStep, c.opponent.size());
        EXPECT_EQ(room.closed, 0);
        // The view must have recorded at least one "mask" entry.
        EXPECT_TRUE(room.view.only("mask").size() > 0);
    }
};

TEST_F(TableOpeningsLoopback, ThreeStoneOpeningsWithDeclaredOrFixedOffers)
{
    // The three clicks go out together as sub 3: the x's 7, 8, 9, then the y's 7, 8, 6, then the
    // declared 3. The three offers follow as x, y pairs in sub 4. Move 7 is sent as x, y, colour 1
    // and its number 7.
    play({"rule 1: the player opens and declares three offers",
          1,
          0,
          0,
          {Opening::move(6, 6, 2), Opening::fifthAndSixth(1, 0, 10, 10)},
          {click(7, 7),
           click(8, 8),
           click(9, 6),
           {Act::DeclareThree, 3},
           click(0, 0),
           click(1, 0),
           click(2, 0, true),
           click(11, 11, true)},
          {{3, {7, 8, 9, 7, 8, 6, 3}}, {4, {0, 0, 1, 0, 2, 0}}, {1, {11, 11, 1, 7}}},
          7,
          {"S>C 100/2 (0)", "C>S 100/2 (2)", "S>C 200/100 (117)", "C>S 200/3 (9)", "S>C 200/103 (25)",
           "S>C 200/101 (22)", "C>S 200/4 (8)", "S>C 200/104 (24)", "S>C 200/105 (22)", "C>S 200/1 (6)",
           "S>C 200/101 (22)"}});
    // (3, 3) is not one of the two offers and leaves no trace in what is sent. Sub 5 carries the
    // chosen offer (1, 0) and the sixth move (12, 12).
    play({"rule 2: the opponent opens, the player chooses of two offers",
          2,
          1,
          0,
          {Opening::threeStones(7, 7, 8, 8, 9, 6, 0), Opening::offers({{0, 0}, {1, 0}}), Opening::move(13, 13, 1)},
          {click(6, 6, true), click(3, 3), click(1, 0), click(12, 12, true)},
          {{1, {6, 6, 2, 4}}, {5, {1, 0, 12, 12}}},
          7});
    // Sub 6 carries the fourth move (3, 3) with the declared 2. The player then picks (14, 14)
    // from the opponent's offers and plays (12, 12).
    play({"rule 3: the player declares two offers with a fourth move anywhere",
          3,
          1,
          0,
          {Opening::threeStones(7, 7, 8, 8, 9, 6, 0), Opening::offers({{0, 0}, {14, 14}})},
          {click(3, 3), {Act::DeclareFourth, 2}, click(14, 14), click(12, 12, true)},
          {{6, {3, 3, 2}}, {5, {14, 14, 12, 12}}},
          6});
    // Swap goes out as sub 21 with an empty body. The player then places the two offers (0, 0) and
    // (14, 0), sent together as sub 4.
    play({"rule 30: the player swaps, the opponent declares, the player places the offers",
          30,
          1,
          0,
          {Opening::threeStones(7, 7, 8, 8, 9, 6, 0), Opening::fourth(6, 6, 2), Opening::fifthAndSixth(0, 0, 12, 12)},
          {{Act::Swap}, click(0, 0), click(14, 0, true)},
          {{21, {}}, {4, {0, 0, 14, 0}}},
          6});
}

TEST_F(TableOpeningsLoopback, TheCentreSquareOpeningWithAndWithoutTheSevenOffers)
{
    // Both clicks send, so each waits for the opponent's reply before the next act.
    const std::vector<Act> toFour = {click(7, 7, true), click(6, 8, true)};
    std::vector<Act> plain = toFour;
    // Choose 0 turns down the offers, and the single fifth move goes out like any other move, with
    // number 5.
    plain.insert(plain.end(), {{Act::Choose, 0}, click(9, 9, true)});
    play({"rule 4: one fifth move",
          4,
          0,
          0,
          {Opening::move(8, 8, 2), Opening::move(8, 5, 2), Opening::move(10, 10, 2)},
          plain,
          {{1, {7, 7, 1, 1}}, {1, {6, 8, 1, 3}}, {1, {9, 9, 1, 5}}},
          6});
    std::vector<Act> seven = toFour;
    seven.push_back({Act::Choose, 1});
    Bytes offers;
    // The seven offers are (0, 0) to (6, 0); only the last click sends. The expected body is their
    // 14 bytes as x, y pairs.
    for (uint8_t x = 0; x < 7; ++x) {
        seven.push_back(click(x, 0, x == 6));
        offers.insert(offers.end(), {x, 0});
    }
    play({"rule 4: seven offers",
          4,
          0,
          0,
          {Opening::move(8, 8, 2), Opening::move(8, 5, 2), Opening::fifthAndSixth(3, 0, 12, 12)},
          seven,
          {{1, {7, 7, 1, 1}}, {1, {6, 8, 1, 3}}, {4, offers}},
          6});
}

TEST_F(TableOpeningsLoopback, ExchangeOpeningsWithTwoStonesSubmitAndSwaps)
{
    // Sub 2 sends the two stones as x's, y's, then colours: (7, 7) black and (8, 8) white. The
    // lone stone (5, 5) waits for Submit, which sends it as move 5.
    play({"rule 5: two stones, then one stone and Submit",
          5,
          0,
          0,
          {Opening::twoStones(6, 6, 1, 9, 9, 2), Opening::move(10, 10, 2)},
          {click(7, 7), click(8, 8, true), click(5, 5), {Act::Submit}},
          {{2, {7, 8, 7, 8, 1, 2}}, {1, {5, 5, 1, 5}}},
          6});
    // After the Swap (sub 21), the player's two stones go out as {5, 10, 5, 10, 1, 2}.
    play({"rule 5: the player swaps after the opponent's two stones",
          5,
          1,
          0,
          {Opening::twoStones(7, 7, 1, 8, 8, 2), Opening::twoStones(6, 6, 1, 9, 9, 2)},
          {{Act::Swap}, click(5, 5), click(10, 10, true)},
          {{21, {}}, {2, {5, 10, 5, 10, 1, 2}}},
          6});
    // The three free stones are sent as x's 1, 2, 13, y's 1, 2, 13, then 1. After the opponent's
    // two stones, the sixth move is white at (10, 10).
    play({"rule 8: three stones anywhere, the opponent's two stones, the sixth move",
          8,
          0,
          0,
          {Opening::twoStones(5, 5, 2, 6, 6, 1)},
          {click(1, 1), click(2, 2), click(13, 13, true), click(10, 10, true)},
          {{3, {1, 2, 13, 1, 2, 13, 1}}, {1, {10, 10, 2, 6}}},
          6});
    // The opponent's swap arrives as 200/117, so the player's second stone is white, move 2, and
    // the game stops at three stones.
    play({"rule 7: the opponent swaps after the first stone",
          7,
          0,
          0,
          {Opening::swap(), Opening::move(9, 9, 1)},
          {click(7, 7, true), click(8, 8, true)},
          {{1, {7, 7, 1, 1}}, {1, {8, 8, 2, 2}}},
          3,
          {"S>C 100/2 (0)", "C>S 100/2 (2)", "S>C 200/100 (117)", "C>S 200/1 (6)", "S>C 200/101 (22)",
           "S>C 200/117 (18)", "C>S 200/1 (6)", "S>C 200/101 (22)", "S>C 200/101 (22)"}});
}

} // namespace
} // namespace tabletest
