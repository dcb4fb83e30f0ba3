// The message entry and the dispatcher over the table catalogue. The cases
// are the catalogue's rules written out by hand: each size that fits is
// accepted, the nearest misfits close the window, and the same message for
// another table changes nothing.

#include "tests/screens-table/TableFixture.h"

#include <gtest/gtest.h>

namespace tabletest {
namespace {

// A payload of `size` bytes for the table; the move lists (119, 130) carry
// letter marks, which every list may hold any number of, so that only the
// size decides.
Bytes sizedPayload(uint16_t cls, uint16_t sub, size_t size)
{
    Bytes bytes = payload(0, size);
    if (cls == 200 && (sub == 119 || sub == 130))
        for (size_t at = 4; at < size; at += 3) bytes[at] = 'A';
    return bytes;
}

struct SizeCase {
    uint16_t cls;
    uint16_t sub;
    std::vector<size_t> fits;
    std::vector<size_t> misfits;
    bool readsTableId = true;
};

// From the catalogue; the minimums of 112, 115, 116, 120 and 121 are what
// their handlers read.
const std::vector<SizeCase>& catalogueCases()
{
    static const std::vector<SizeCase> cases = {
        {200, 11, {69}, {68, 70}},
        {200, 24, {82}, {81, 83}},
        {200, 100, {117}, {116, 118}},
        {200, 101, {22}, {21, 23}},
        {200, 102, {24}, {23, 25}},
        {200, 103, {25}, {24, 26}},
        {200, 104, {18, 20, 40}, {0, 16, 17, 19, 21}},
        {200, 105, {22}, {21, 23}},
        {200, 106, {21}, {20, 22}},
        {200, 107, {5}, {4, 6}},
        {200, 111, {15}, {14, 16}},
        {200, 112, {5, 6, 40}, {0, 2, 4}},
        {200, 113, {3}, {2, 4}},
        {200, 114, {20}, {19, 21}},
        {200, 115, {4, 5, 40}, {0, 2, 3}},
        {200, 116, {2, 3, 40}, {0, 1}},
        {200, 117, {18}, {17, 19}},
        {200, 118, {115}, {114, 116}},
        {200, 119, {2, 5, 302}, {0, 1, 3, 4, 6}},
        {200, 120, {4, 5, 40}, {0, 2, 3}},
        {200, 121, {2, 3, 40}, {0, 1}},
        {200, 122, {4}, {3, 5}},
        {200, 123, {113}, {112, 114}},
        {200, 124, {18}, {17, 19}},
        {200, 125, {16}, {15, 17}},
        {200, 130, {2, 5, 302}, {0, 1, 3, 4, 6}},
        {200, 140, {2}, {1, 3}},
        {200, 141, {2}, {1, 3}},
        {200, 142, {2}, {1, 3}},
        {200, 143, {2}, {1, 3}},
        {200, 144, {2}, {1, 3}},
        {200, 145, {2, 30, 58}, {1, 29, 31, 57}},
        {200, 146, {46}, {45, 47}},
        {100, 12, {164}, {163, 165}},
        {100, 100, {4}, {3, 5}},
        {100, 101, {113}, {112, 114}},
        {100, 102, {337, 339, 341}, {335, 336, 338}},
        {100, 103, {3}, {2, 4}},
        {100, 2, {0, 1, 2, 77}, {}, false},
        {100, 11, {0, 1, 9}, {}, false},
        {100, 136, {0, 1, 9}, {}, false},
        {100, 201, {0, 1, 9}, {}, false},
    };
    return cases;
}

class Dispatch : public ::testing::Test {
protected:
    // A fresh window at table 0 where the player sits (so that the rules and
    // the scene are read too).
    std::unique_ptr<Window> seatedWindow()
    {
        auto window = std::make_unique<Window>(room, 0);
        window->openSeated(0, 4); // playing: a ready request is not answered
        room.sent.clear();
        window->view.calls.clear();
        return window;
    }

    FakeRoom room;
};

TEST_F(Dispatch, EverySizeTheCatalogueAllowsIsTakenAndEveryNearMisfitClosesTheWindow)
{
    for (const SizeCase& c : catalogueCases()) {
        for (size_t size : c.fits) {
            auto window = seatedWindow();
            EXPECT_TRUE(window->server(c.cls, c.sub, sizedPayload(c.cls, c.sub, size)))
                << c.cls << "/" << c.sub << " " << size;
            EXPECT_TRUE(room.closed.empty()) << c.cls << "/" << c.sub << " " << size;
            EXPECT_TRUE(window->view.refusals.empty());
            room.closed.clear();
        }
        for (size_t size : c.misfits) {
            auto window = seatedWindow();
            EXPECT_FALSE(window->server(c.cls, c.sub, payload(0, size))) << c.cls << "/" << c.sub << " " << size;
            EXPECT_EQ(room.closed, std::vector<uint16_t>{0}) << c.cls << "/" << c.sub << " " << size;
            const std::string logged =
                std::to_string(c.cls) + "/" + std::to_string(c.sub) + " (" + std::to_string(size) + ")";
            EXPECT_EQ(window->view.refusals, Lines{logged});
            room.closed.clear();
        }
    }
}

TEST_F(Dispatch, AWellFormedMessageForAnotherTableChangesNothing)
{
    for (const SizeCase& c : catalogueCases()) {
        if (!c.readsTableId) continue;
        auto window = seatedWindow();
        Bytes body = payload(3, c.fits.front());
        if (c.sub == 100 && c.cls == 100) body[2] = 1, body[3] = 1; // a running game, look-on allowed
        EXPECT_TRUE(window->server(c.cls, c.sub, body)) << c.cls << "/" << c.sub;
        EXPECT_TRUE(room.closed.empty()) << c.cls << "/" << c.sub;
        EXPECT_TRUE(room.sent.empty()) << c.cls << "/" << c.sub;
        EXPECT_TRUE(window->view.calls.empty()) << c.cls << "/" << c.sub;
        EXPECT_EQ(+window->model.gameState(), 4) << c.cls << "/" << c.sub;
        EXPECT_FALSE(window->model.lookOnAllowed());
        EXPECT_EQ(+window->model.bets().betStage(), 4);
    }
}

// Messages whose handler looks at the table id before the size: a misfit
// for another table is ignored, one for this table closes it.
TEST_F(Dispatch, ChatVoiceAndSystemMessagesCheckTheirTableFirst)
{
    struct Case {
        const char* what;
        uint16_t sub;
        Bytes fits; // for table 0
        Bytes misfit;
    };
    auto chat = [](uint16_t table, uint16_t units, size_t size) {
        Bytes bytes = payload(table, size);
        bytes[3] = uint8_t(units);
        return bytes;
    };
    auto chatEx = [](uint16_t table, uint16_t units, size_t size) {
        Bytes bytes = payload(table, size);
        bytes[37] = uint8_t(units);
        return bytes;
    };
    // flags, unread, table id at 4, count 1 at 6, unread, count 2 at 10, text
    auto system = [](uint16_t table, uint16_t first, uint16_t second, size_t size) {
        Bytes bytes(size, 0);
        bytes[0] = 1;
        bytes[4] = uint8_t(table);
        bytes[5] = uint8_t(table >> 8);
        bytes[6] = uint8_t(first);
        if (size > 10) bytes[10] = uint8_t(second);
        return bytes;
    };
    const std::vector<Case> cases = {
        {"ChatLine 17+2u", 10, chat(0, 3, 23), chat(0, 3, 24)},
        {"ChatLine short", 10, chat(0, 0, 17), chat(0, 0, 16)},
        {"ChatLineEx 39+2u", 15, chatEx(0, 4, 47), chatEx(0, 4, 46)},
        {"VoiceSeat 130", 130, payload(0, 12), payload(0, 11)},
        {"VoiceSeat 131", 131, payload(0, 10), payload(0, 12)},
        {"VoiceSeat 132", 132, payload(0, 12), payload(0, 10)},
        {"VoiceSeat 133", 133, payload(0, 10), payload(0, 9)},
        {"VoiceSeat 134", 134, payload(0, 10), payload(0, 11)},
        {"SystemMessage counts", 200, system(0, 2, 1, 18), system(0, 2, 1, 19)},
        {"SystemMessage of 12", 200, system(0, 1, 0, 14), system(0, 0, 0, 12)},
        {"SystemMessage count mismatch", 200, system(0, 0, 3, 18), system(0, 0, 3, 16)},
    };
    for (const Case& c : cases) {
        auto window = seatedWindow();
        EXPECT_TRUE(window->server(100, c.sub, c.fits)) << c.what;
        EXPECT_TRUE(room.closed.empty()) << c.what;

        // The same misfit for table 3 is none of this window's business.
        Bytes other = c.misfit;
        const size_t idAt = c.sub == 200 ? 4 : 0;
        other[idAt] = 3;
        EXPECT_TRUE(window->server(100, c.sub, other)) << c.what;
        EXPECT_TRUE(room.closed.empty()) << c.what;

        EXPECT_FALSE(window->server(100, c.sub, c.misfit)) << c.what;
        EXPECT_EQ(room.closed, std::vector<uint16_t>{0}) << c.what;
        room.closed.clear();
    }

    // A system message for every table (0xFFFF) is this table's too.
    auto window = seatedWindow();
    EXPECT_TRUE(window->server(100, 200, system(0xFFFF, 2, 0, 16)));
    EXPECT_FALSE(window->server(100, 200, system(0xFFFF, 2, 0, 17)));
    EXPECT_EQ(room.closed, std::vector<uint16_t>{0});
    room.closed.clear();
    // Too short to name a table at all.
    for (uint16_t sub : {10, 15, 130}) {
        auto shortWindow = seatedWindow();
        EXPECT_FALSE(shortWindow->server(100, sub, Bytes{0})) << sub;
    }
    EXPECT_FALSE(seatedWindow()->server(100, 200, Bytes(5, 0)));
    EXPECT_EQ(room.closed.size(), 4u);
}

TEST_F(Dispatch, RulesAndSceneAreIgnoredWhatEverTheirSizeUntilTheOwnUserArrives)
{
    Window window(room, 0);
    ASSERT_TRUE(window.room(3, 102, tableInfo(kOwnId)));
    EXPECT_TRUE(window.server(100, 101, payload(0, 5)));
    EXPECT_TRUE(window.server(100, 102, payload(0, 338)));
    EXPECT_TRUE(room.closed.empty());
}

TEST_F(Dispatch, UnknownClassesSubsAndTruncatedWrappingsClose)
{
    const std::vector<Bytes> bodies = {
        wrap(200, 150, payload(0, 22)),
        wrap(200, 1, payload(0, 6)),
        wrap(100, 3, payload(0, 4)),
        wrap(100, 1, payload(0, 11)),
        wrap(300, 101, payload(0, 22)),
        wrap(0, 0, {}),
        Bytes{200, 0, 101},
        Bytes{},
    };
    for (const Bytes& body : bodies) {
        auto window = seatedWindow();
        EXPECT_FALSE(window->room(1, 2, body)) << body.size();
        EXPECT_EQ(room.closed, std::vector<uint16_t>{0});
        EXPECT_EQ(window->view.refusals.size(), 1u);
        room.closed.clear();
    }
}

TEST_F(Dispatch, TheRoomLevelMainsBeyondTheWrappedMessage)
{
    auto window = seatedWindow();
    // Main 1 with any other sub closes.
    EXPECT_FALSE(window->room(1, 3, wrap(200, 101, payload(0, 22))));
    EXPECT_EQ(room.closed, std::vector<uint16_t>{0});
    EXPECT_EQ(window->view.refusals, Lines{"1/3 (26)"});
    room.closed.clear();
    // Mains 2 and 5 are ignored; others refused without closing.
    EXPECT_TRUE(window->room(2, 7, Bytes(9, 1)));
    EXPECT_TRUE(window->room(5, 1, {}));
    EXPECT_FALSE(window->room(6, 1, {}));
    EXPECT_FALSE(window->room(3, 99, {}));
    EXPECT_FALSE(window->room(3, 108, {}));
    EXPECT_FALSE(window->room(4, 105, Bytes(8, 0)));
    // A body over 10,230 bytes is refused and the window stays, even a
    // wrapped one; 10,230 itself passes.
    Bytes big = wrap(200, 119, sizedPayload(200, 119, 10227 - 1));
    ASSERT_EQ(big.size(), 10230u);
    EXPECT_TRUE(window->room(1, 2, big));
    big.push_back(0);
    EXPECT_FALSE(window->room(1, 2, big));
    EXPECT_TRUE(room.closed.empty());
    // The dispatcher itself ignores a call for another window's id.
    EXPECT_TRUE(window->model.onGameFrameMessage(3, nullptr, 0));
}

// Two windows as the room keeps them: the own seat at table 0 and watching
// table 3; every wrapped message goes to both.
class TwoWindows : public Dispatch {
protected:
    void SetUp() override
    {
        UserFields own;
        own.userId = kOwnId;
        own.table = 0;
        own.chair = 0;
        own.status = 2;
        own.watched[0] = 3;
        seat.open({own});
        watch.open({own});
        room.sent.clear();
        seat.view.calls.clear();
        watch.view.calls.clear();
    }
    // Delivers to each window the room still has; returns the results.
    std::vector<bool> deliver(uint16_t cls, uint16_t sub, const Bytes& body)
    {
        std::vector<bool> results;
        for (Window* window : {&seat, &watch}) {
            const uint16_t table = window->model.getTableId();
            if (std::find(room.closed.begin(), room.closed.end(), table) != room.closed.end()) continue;
            results.push_back(window->server(cls, sub, body));
        }
        return results;
    }

    Window seat{room, 0};
    Window watch{room, 3};
};

TEST_F(TwoWindows, AnUnknownSubClosesBoth)
{
    EXPECT_EQ(deliver(200, 150, payload(0, 22)), (std::vector<bool>{false, false}));
    EXPECT_EQ(room.closed, (std::vector<uint16_t>{0, 3}));
}

TEST_F(TwoWindows, AMisfitMoveClosesBothWhicheverTableItNames)
{
    for (size_t size : {21, 23}) {
        room.closed.clear();
        EXPECT_EQ(deliver(200, 101, payload(0, size)), (std::vector<bool>{false, false})) << size;
        EXPECT_EQ(room.closed, (std::vector<uint16_t>{0, 3})) << size;
    }
    room.closed.clear();
    EXPECT_EQ(deliver(200, 101, payload(3, 22)), (std::vector<bool>{true, true}));
    EXPECT_TRUE(room.closed.empty());
}

TEST_F(TwoWindows, AMisfitChatLineClosesOnlyItsOwnTable)
{
    Bytes chat = payload(3, 24); // 17 + 2 * 3 would be 23
    chat[3] = 3;
    EXPECT_EQ(deliver(100, 10, chat), (std::vector<bool>{true, false}));
    EXPECT_EQ(room.closed, std::vector<uint16_t>{3});
}

TEST_F(TwoWindows, IgnoredFrameSubsPassSilently)
{
    EXPECT_EQ(deliver(100, 11, {}), (std::vector<bool>{true, true}));
    EXPECT_EQ(deliver(100, 201, Bytes(3, 9)), (std::vector<bool>{true, true}));
    EXPECT_TRUE(room.closed.empty());
    EXPECT_TRUE(room.sent.empty());
    EXPECT_TRUE(seat.view.calls.empty());
    EXPECT_TRUE(watch.view.calls.empty());
}

TEST_F(TwoWindows, DispatcherMessagesActOnlyForTheirTable)
{
    // Draw refused, betting over, game status and the loudspeaker for table 3.
    Bytes status = payload(3, 4);
    status[2] = 1;
    status[3] = 1;
    Bytes loudspeaker = payload(3, 164);
    loudspeaker[12] = 'A';
    loudspeaker[34] = 'h';
    loudspeaker[36] = 'i';
    EXPECT_EQ(deliver(200, 116, payload(3, 2)), (std::vector<bool>{true, true}));
    EXPECT_EQ(deliver(200, 144, payload(3, 2)), (std::vector<bool>{true, true}));
    EXPECT_EQ(deliver(100, 100, status), (std::vector<bool>{true, true}));
    EXPECT_EQ(deliver(100, 12, loudspeaker), (std::vector<bool>{true, true}));

    EXPECT_TRUE(seat.view.calls.empty());
    EXPECT_EQ(+seat.model.gameState(), 4);
    EXPECT_EQ(watch.view.calls, (Lines{"button 0 on", "system ????? [ ?? ]", "bet stage 3", "trumpet A|hi"}));
    EXPECT_EQ(watch.view.texts.front(), u"对手不同意 [ 和棋 ]");
    EXPECT_EQ(+watch.model.bets().betStage(), 3);
    EXPECT_EQ(+watch.model.gameState(), 1);
    EXPECT_TRUE(watch.model.lookOnAllowed());
    EXPECT_TRUE(room.closed.empty());
}

TEST_F(TwoWindows, NoGuestSeatReadsNothing)
{
    EXPECT_EQ(deliver(100, 136, {}), (std::vector<bool>{true, true}));
    EXPECT_EQ(seat.view.texts, std::vector<std::u16string>{u"暂无空闲的嘉宾位！"});
}

} // namespace
} // namespace tabletest
