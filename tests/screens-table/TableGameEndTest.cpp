// The end of a game (game 118) and its cancellation (game 122): the review
// state, marks, the five and the forbidden point, the result line, rewards,
// stakes, hints and the seated player's result popup.

#include "tests/screens-table/TableRulesFixture.h"

#include "tests/support/RecordingPlaza.h"

using namespace tabletest;

namespace {

// Every window in these tests uses table 8. gameEnd writes it first, and one case sends 9 to check
// that another table is ignored.
constexpr uint16_t kEndTable = 8;

// `member` is written into the member-level byte of the user record, and `society` is sent as item
// 11 after the name.
struct Player {
    uint16_t chair;
    std::u16string nick;
    uint8_t member = 0;
    std::u16string society = u"";
};

// The own user sits at `ownChair` (0xFFFF: watches) among the players; the
// player at the own chair is the own user.
void seatPlayers(RulesWindow& window, uint16_t ownChair, const std::vector<Player>& players)
{
    TestModel& model = window.model;
    const Bytes info = tableInfo(kOwnId);
    // Sends straight to the model with kEndTable rather than through Window::room, in the same
    // order: table info, the user records, then 3/104.
    ASSERT_TRUE(model.onRoomMessage(kEndTable, 3, 102, info.data(), info.size()));
    bool ownSeated = false;
    for (const Player& player : players) {
        UserFields user;
        // The player on ownChair gets kOwnId and every other player gets 700 + chair, so chair 3
        // becomes 703.
        user.userId = player.chair == ownChair ? kOwnId : 700 + player.chair;
        ownSeated |= player.chair == ownChair;
        user.table = kEndTable;
        user.chair = player.chair;
        user.status = 3;
        // Both items are NUL-terminated UTF-16. An empty society still yields an item holding only
        // the 2-byte terminator.
        Bytes record = userRecord(user, item(10, utf16(player.nick)) + item(11, utf16(player.society)));
        // Byte 15 is the member level: relation (0), id (1-4), face (5-6), custom face (7-10),
        // country, province, rank and a zero byte take 11 to 14.
        record[15] = player.member;
        ASSERT_TRUE(model.onRoomMessage(kEndTable, 4, 100, record.data(), record.size()));
    }
    // If no listed player sits on ownChair, whether because it is 0xFFFF or because that chair is
    // absent, the own user joins as an onlooker who watches only this table.
    if (!ownSeated) {
        UserFields own;
        own.userId = kOwnId;
        own.watched[0] = kEndTable;
        own.watched[1] = 0xFFFF;
        const Bytes record = userRecord(own, item(10, utf16(u"我")));
        ASSERT_TRUE(model.onRoomMessage(kEndTable, 4, 100, record.data(), record.size()));
    }
    ASSERT_TRUE(model.onRoomMessage(kEndTable, 3, 104, nullptr, 0));
}

const std::vector<Player> kTwo = {{0, u"黑子"}, {1, u"白子"}};
const std::vector<Player> kFour = {{0, u"甲"}, {1, u"乙"}, {2, u"丙"}, {3, u"丁"}};

// A running game of `mode` with black at chair `black`.
void startGame(RulesWindow& window, uint8_t mode, uint16_t black = 0, uint8_t wagerKind = 0, int32_t wager = 0)
{
    // The rule is fixed at 6, and `black` is sent as the first mover, which decides which chair
    // plays black in the result lines and marks.
    RuleFields rules;
    rules.mode = mode;
    rules.rule = 6;
    rules.firstMover = black;
    rules.wagerKind = wagerKind;
    rules.wager = wager;
    ASSERT_TRUE(window.server(200, 100, gameStart(rules, kEndTable)));
    // Clearing here leaves only what the end or the cancellation produces for each test to check.
    window.view.calls.clear();
    window.view.chat.clear();
}

// Each array is indexed by chair. By default there is no winner (0xFFFF), the reason is 6 and the
// series scores are 2 and 0.
struct EndFields {
    uint16_t table = kEndTable;
    uint16_t winner = 0xFFFF;
    int32_t trophies[4] = {};
    int32_t arena[4] = {};
    int32_t silver[4] = {};
    int32_t honour[4] = {};
    int32_t match[4] = {};
    uint8_t matchKind = 0;
    uint16_t cards[4] = {};
    uint8_t reason = 6;
    uint8_t outcome = 0;
    uint16_t scores[2] = {2, 0};
};

// Game 118 laid out field by field, 115 bytes.
Bytes gameEnd(const EndFields& e)
{
    // The size adds up to 115: 4 (table, winner) + 16 (clocks) + 80 (five blocks of four int32) +
    // 1 + 8 (cards) + 1 + 1 + 4 (scores).
    Bytes bytes;
    put16(bytes, e.table);
    put16(bytes, e.winner);
    // The clocks are fixed. The review test reads 100000 back as sideClock(0) and 6000 as
    // moveClock(1).
    for (uint32_t clock : {100000u, 90000u, 5000u, 6000u}) put32(bytes, clock);
    // The blocks are written per chair in the order trophies, arena, silver, honour, match. A
    // negative value keeps its bits through the uint32_t cast, so -8 goes out as 0xFFFFFFF8.
    for (const int32_t* values : {e.trophies, e.arena, e.silver, e.honour, e.match})
        for (int chair = 0; chair < 4; ++chair) put32(bytes, uint32_t(values[chair]));
    bytes.push_back(e.matchKind);
    for (uint16_t card : e.cards) put16(bytes, card);
    bytes.push_back(e.reason);
    bytes.push_back(e.outcome);
    for (uint16_t score : e.scores) put16(bytes, score);
    return bytes;
}

std::vector<std::u16string> chatOf(const RulesView& view, const std::u16string& kind)
{
    std::vector<std::u16string> out;
    for (const std::u16string& line : view.chat)
        if (line.rfind(kind + u" ", 0) == 0) out.push_back(line.substr(kind.size() + 1));
    return out;
}

} // namespace

TEST(TableGameEnd, IsIgnoredForAnotherTableOrWhenNoGameRuns)
{
    RulesRoom room;
    {
        RulesWindow window(room, kEndTable);
        seatPlayers(window, 0, kTwo);
        startGame(window, 6);
        EndFields other;
        other.table = kEndTable + 1;
        // The message is still accepted (true) but changes nothing: the running state 1 from
        // startGame stays, and there are no view calls or chat.
        EXPECT_TRUE(window.server(200, 118, gameEnd(other)));
        EXPECT_EQ(+window.model.gameState(), 1);
        EXPECT_TRUE(window.view.calls.empty());
        EXPECT_TRUE(window.view.chat.empty());
    }
    {
        RulesWindow window(room, kEndTable);
        seatPlayers(window, 0, kTwo);
        window.view.calls.clear();
        // With no game started the state is 4 and stays 4, and no view call or chat appears.
        EXPECT_TRUE(window.server(200, 118, gameEnd(EndFields{})));
        EXPECT_EQ(+window.model.gameState(), 4);
        EXPECT_TRUE(window.view.calls.empty());
        EXPECT_TRUE(window.view.chat.empty());
    }
    {
        // A winning chair that is no chair is refused before anything changes.
        RulesWindow window(room, kEndTable);
        seatPlayers(window, 0, kTwo);
        startGame(window, 6);
        EndFields bad;
        // Chairs run 0 to 3, so 4 makes the handler return false before the state leaves 1.
        bad.winner = 4;
        EXPECT_FALSE(window.server(200, 118, gameEnd(bad)));
        EXPECT_EQ(+window.model.gameState(), 1);
    }
}

TEST(TableGameEnd, LeavesTheSeatedPlayerInReviewWithSoundsMarksAndTheFive)
{
    RulesRoom room;
    RulesWindow window(room, kEndTable);
    seatPlayers(window, 1, kTwo);
    startGame(window, 6, 1);
    // Five black stones on row 9 from x 3 to 7 go straight into the logic, which gives the end a
    // five to report as "five 3,9 7,9".
    for (uint8_t x = 3; x < 8; ++x) window.model._game.logic().PlaceStone(x, 9, 1);
    EndFields end;
    end.winner = 1;
    end.reason = 3;
    end.scores[0] = 4;
    // The series scores are sent as 4 and 6, and seriesScore(1) must read the 6.
    end.scores[1] = 6;
    ASSERT_TRUE(window.server(200, 118, gameEnd(end)));

    EXPECT_EQ(+window.model.gameState(), 2);
    // The end clears the turn to 0xFFFF.
    EXPECT_EQ(window.model.turnChair(), 0xFFFF);
    EXPECT_EQ(window.model.seriesScore(1), 6);
    EXPECT_EQ(window.model.clocks().sideClock(0), 100000);
    EXPECT_EQ(window.model.clocks().moveClock(1), 6000);
    const RulesView& view = window.view;
    EXPECT_EQ(view.only("sound"), Lines{"sound 14"});
    EXPECT_TRUE(view.has("button 1 on"));
    EXPECT_TRUE(view.has("mask 1"));
    EXPECT_TRUE(view.has("step back on"));
    EXPECT_TRUE(view.has("five 3,9 7,9"));
    // Black sits at chair 1 and won.
    EXPECT_EQ(view.only("mark"), (Lines{"mark 1 status_black_win.png", "mark 0 status_white_lose.png"}));
    // Chair 1's player is named first as black, and the score reads 1 : 0 for black.
    EXPECT_EQ(chatOf(view, u"system"), std::vector<std::u16string>{u"连五胜,对局结束.\n[黑]白子 - [白]黑子  1 : 0"});
    EXPECT_EQ(chatOf(view, u"prompt"),
              std::vector<std::u16string>{
                  u"[复盘状态] 对局者可以自由摆放棋子,使用'回退'按钮可任意回退多步. \n使用'开始'按钮可以新开一局."});
    // The seated winner gets popup 4. The popup tests below show 5 for a loss and 6 for a draw.
    EXPECT_EQ(view.only("popup"), Lines{"popup 4"});

    // The forbidden point on the last move; the time-out sound after the game-over one.
    RulesWindow second(room, kEndTable);
    seatPlayers(second, 0xFFFF, kTwo);
    startGame(second, 6);
    // The last move sits at 4,5, and reason 4 marks the forbidden point there.
    second.model._game.logic().PlaceStone(4, 5, 1);
    end.reason = 4;
    ASSERT_TRUE(second.server(200, 118, gameEnd(end)));
    EXPECT_TRUE(second.view.has("forbidden 4,5"));
    RulesWindow third(room, kEndTable);
    seatPlayers(third, 0xFFFF, kTwo);
    startGame(third, 6);
    // Reason 5 adds sound 22 after the game-over sound 14.
    end.reason = 5;
    ASSERT_TRUE(third.server(200, 118, gameEnd(end)));
    EXPECT_EQ(third.view.only("sound"), (Lines{"sound 14", "sound 22"}));
}

TEST(TableGameEnd, ModesWithoutAContestEndWithTheirSingleLine)
{
    const std::pair<uint8_t, std::u16string> cases[] = {
        {0, u"直播已经结束"}, {1, u"习题已经取消"}, {2, u"竞猜已经结束"}, {4, u"讲解已经取消"}};
    // The own player sits on chair 0 and wins silver here, yet these modes give only their one
    // system line, with no popup, no marks and no reward lines.
    for (const auto& [mode, text] : cases) {
        RulesRoom room;
        RulesWindow window(room, kEndTable);
        seatPlayers(window, 0, kTwo);
        startGame(window, mode);
        EndFields end;
        end.winner = 0;
        end.silver[0] = 50;
        ASSERT_TRUE(window.server(200, 118, gameEnd(end)));
        EXPECT_EQ(window.view.chat, std::vector<std::u16string>{u"system " + text}) << +mode;
        EXPECT_TRUE(window.view.only("popup").empty());
        EXPECT_TRUE(window.view.only("mark").empty());
        EXPECT_EQ(+window.model.gameState(), 2);
    }
}

TEST(TableGameEnd, TheResultLineNamesTheSidesOrTeamsOrTakesTheFixedForm)
{
    struct Case {
        const char* what;
        uint8_t mode;
        uint16_t black;
        std::vector<Player> players;
        uint16_t winner;
        uint8_t reason;
        std::u16string line;
    };
    // Seat 0xFFFF makes the own user an onlooker in every case. Winner 0xFFFF with reason 2 scores
    // 0.5 : 0.5. Reason 9 has no reason text, so the line starts with the newline. In each case
    // with a missing player both name slots stay blank.
    const Case cases[] = {
        {"draw", 6, 0, kTwo, 0xFFFF, 2, u"双方和棋,对局结束.\n[黑]黑子 - [白]白子  0.5 : 0.5"},
        {"black won", 6, 0, kTwo, 0, 0, u"系统判定,对局结束.\n[黑]黑子 - [白]白子  1 : 0"},
        {"white won", 6, 0, kTwo, 1, 1, u"用户离开,对局结束.\n[黑]黑子 - [白]白子  0 : 1"},
        {"white won, black at 1", 6, 1, kTwo, 0, 5, u"选手超时,对局结束.\n[黑]白子 - [白]黑子  0 : 1"},
        {"teams", 7, 1, kFour, 3, 6, u"选手认输,对局结束.\n[黑]乙 丁 - [白]丙 甲  1 : 0"},
        {"teams, one absent", 7, 0, kTwo, 2, 6, u"选手认输,对局结束.\n[黑] - [白]  1 : 0"},
        {"absent white", 6, 0, {{0, u"黑子"}}, 1, 4, u"黑方禁手,对局结束.\n[黑] - [白]  0 : 1"},
        {"absent, draw", 5, 0, {{1, u"白子"}}, 0xFFFF, 2, u"双方和棋,对局结束.\n[黑] - [白]  0.5 : 0.5"},
        {"unknown reason", 6, 0, kTwo, 0, 9, u"\n[黑]黑子 - [白]白子  1 : 0"},
    };
    for (const Case& c : cases) {
        RulesRoom room;
        RulesWindow window(room, kEndTable);
        seatPlayers(window, 0xFFFF, c.players);
        startGame(window, c.mode, c.black);
        EndFields end;
        end.winner = c.winner;
        end.reason = c.reason;
        ASSERT_TRUE(window.server(200, 118, gameEnd(end))) << c.what;
        EXPECT_EQ(chatOf(window.view, u"system"), std::vector<std::u16string>{c.line}) << c.what;
    }
}

TEST(TableGameEnd, RewardLinesFollowTheirOrderAndSkipUnknownCards)
{
    RulesRoom room;
    RulesWindow window(room, kEndTable);
    seatPlayers(window, 0xFFFF, {{0, u"黑子", 1, u"棋社甲"}, {1, u"白子"}});
    // The catalogue maps sub id 77 to 0x04010077 and every other id to 0.
    window.model.gameEnd().setCardCatalogue([](uint16_t subId) { return subId == 77 ? 0x04010077u : 0u; });
    startGame(window, 6);
    EndFields end;
    end.winner = 0;
    end.trophies[0] = 12;
    end.trophies[1] = -8;
    end.arena[0] = 30;
    end.silver[0] = 500;
    end.silver[1] = 100;
    end.honour[0] = 5;
    end.match[0] = 2000;
    end.match[1] = 1000;
    end.matchKind = 3;
    end.cards[0] = 77;
    end.cards[1] = 99; // not in the catalogue
    // For each player the lines come in the order trophies, arena, silver, honour, match and card,
    // and zero values are skipped. Only the member's silver line carries the extra suffix. The
    // card line shows 0x04010077 in decimal, 67174519, and card 99 gives white no card line.
    ASSERT_TRUE(window.server(200, 118, gameEnd(end)));
    EXPECT_EQ(window.view.chat,
              (std::vector<std::u16string>{
                  u"system 选手认输,对局结束.\n[黑]黑子 - [白]白子  1 : 0",
                  u"plain 黑子奖杯+12",
                  u"plain 黑子竞技积分+30",
                  u"plain 黑子银两+500(会员加成中)",
                  u"plain 黑子为棋社[棋社甲]获得5点荣誉.",
                  u"plain 黑子获得挑战赛对局奖励2000银两！",
                  u"card 黑子 67174519",
                  u"plain 白子奖杯-8",
                  u"plain 白子银两+100",
                  u"plain 白子获得挑战赛对局奖励1000银两！",
                  u"prompt [复盘状态] 对局者可以自由摆放棋子.",
              }));

    // Match kind 5 has no line; mode 7 keeps only silver and cards.
    struct Case {
        uint8_t mode, matchKind;
        std::vector<std::u16string> plain;
    };
    const Case cases[] = {
        {6, 5, {u"甲奖杯+12", u"甲银两+500"}},
        {6, 1, {u"甲奖杯+12", u"甲银两+500", u"甲获得青枰之巅对局奖励2000银两！"}},
        {7, 1, {u"甲银两+500"}},
    };
    for (const Case& c : cases) {
        RulesRoom fourRoom;
        RulesWindow four(fourRoom, kEndTable);
        seatPlayers(four, 0xFFFF, kFour);
        startGame(four, c.mode);
        EndFields reward;
        reward.winner = 0;
        reward.trophies[0] = 12;
        reward.silver[0] = 500;
        reward.honour[0] = 3;
        reward.match[0] = 2000;
        reward.matchKind = c.matchKind;
        ASSERT_TRUE(four.server(200, 118, gameEnd(reward)));
        std::vector<std::u16string> plain = chatOf(four.view, u"plain");
        // In mode 6 a player without a society still gets an honour line with empty brackets. It
        // is removed so that each case compares only the other lines.
        if (c.mode == 6) plain.erase(std::remove(plain.begin(), plain.end(), u"甲为棋社[]获得3点荣誉."), plain.end());
        EXPECT_EQ(plain, c.plain) << +c.mode << " " << +c.matchKind;
    }
}

TEST(TableGameEnd, StakeLinesAndReviewHintsByOutcomeModeAndRoom)
{
    struct Case {
        const char* what;
        uint8_t mode;
        uint16_t roomKind, ownChair, winner;
        uint8_t wagerKind, outcome;
        std::vector<std::u16string> plain, prompt;
    };
    const std::u16string newGame =
        u"[复盘状态] 对局者可以自由摆放棋子,使用'回退'按钮可任意回退多步. \n使用'开始'按钮可以新开一局.";
    const std::u16string rematch =
        u"[复盘状态] 对局者可以自由摆放棋子,使用'回退'按钮可任意回退多步. \n重新申请系统匹配可继续进行计分对局.";
    const std::u16string watcher = u"[复盘状态] 对局者可以自由摆放棋子.";
    // Wager kind 1 is the one that yields stake lines. For outcome 2, a winner of 0xFFFF gives the
    // returned-on-draw line and winner 1 gives the short-game line. Wager kind 2 gives none. Mode
    // 5 shows the new-game hint in room kinds 1 and 2 and the rematch hint elsewhere, mode 3 shows
    // no hint, and an onlooker gets the short hint.
    const Case cases[] = {
        {"stake taken", 6, 3, 0, 0, 1, 1, {u"获胜方赢得彩头"}, {newGame}},
        {"draw returns", 6, 3, 0, 0xFFFF, 1, 2, {u"无人获胜,彩头退还."}, {newGame}},
        {"short game returns", 6, 3, 0xFFFF, 1, 1, 2, {u"对局不足10手棋,彩头退还."}, {watcher}},
        {"no stake", 6, 3, 0, 0, 2, 1, {}, {newGame}},
        {"scoring, arena room", 5, 1, 0, 0, 0, 0, {}, {newGame}},
        {"scoring, wealth room", 5, 2, 1, 0, 0, 0, {}, {newGame}},
        {"scoring, other room", 5, 3, 0, 0, 0, 0, {}, {rematch}},
        {"match", 3, 3, 0, 0, 0, 0, {}, {}},
    };
    for (const Case& c : cases) {
        RulesRoom room;
        room.kind = c.roomKind;
        RulesWindow window(room, kEndTable);
        seatPlayers(window, c.ownChair, kTwo);
        // Every case stakes 100, so only the wager kind, outcome, mode and room change the lines.
        startGame(window, c.mode, 0, c.wagerKind, 100);
        EndFields end;
        end.winner = c.winner;
        end.outcome = c.outcome;
        ASSERT_TRUE(window.server(200, 118, gameEnd(end))) << c.what;
        EXPECT_EQ(chatOf(window.view, u"plain"), c.plain) << c.what;
        EXPECT_EQ(chatOf(window.view, u"prompt"), c.prompt) << c.what;
    }
    // Four players present: no stake line and no hint.
    RulesRoom room;
    RulesWindow window(room, kEndTable);
    seatPlayers(window, 0, kFour);
    startGame(window, 7, 0, 1, 100);
    EndFields end;
    end.winner = 0;
    end.outcome = 1;
    ASSERT_TRUE(window.server(200, 118, gameEnd(end)));
    EXPECT_TRUE(chatOf(window.view, u"plain").empty());
    EXPECT_TRUE(chatOf(window.view, u"prompt").empty());
}

TEST(TableGameEnd, TheResultPopupListsTheOwnChairsItemsAndTheStakeWinnings)
{
    RulesRoom room;
    RulesWindow window(room, kEndTable);
    seatPlayers(window, 1, {{0, u"黑子"}, {1, u"白子"}});
    window.model.gameEnd().setCardCatalogue([](uint16_t subId) { return subId == 77 ? 0x04010077u : 0u; });
    startGame(window, 6, 0, 1, 101);
    EndFields end;
    end.winner = 1;
    end.outcome = 1;
    end.trophies[1] = -3;
    end.arena[1] = 7;
    end.silver[1] = 40;
    end.cards[1] = 77;
    end.honour[1] = 2;
    end.trophies[0] = 99;
    ASSERT_TRUE(window.server(200, 118, gameEnd(end)));
    // The entries cover only the own chair, 1, in the order trophies -3, arena 7, silver 40, the
    // known card (count 1), honour 2, then the stake winnings 196 for a non-member's 101. Chair
    // 0's 99 trophies are not shown.
    EXPECT_EQ(window.view.only("popup"),
              Lines{"popup 4 02010002:-3 02010003:7 01010002:40 04010077:1 06010001:2 01010002:196"});

    // Members win twice the stake; a returned stake is the wager itself; the
    // loser of a taken stake gets none; an unknown card is no item.
    struct Case {
        uint16_t ownChair;
        uint8_t member, outcome;
        uint16_t winner, card;
        std::string popup;
    };
    // A member winning 101 gets 202. A loser of a taken stake gets popup 5 with no stake. A draw
    // returns 101 with popup 6. Card 99 adds nothing, because this catalogue returns 0 for every
    // id.
    const Case cases[] = {
        {0, 1, 1, 0, 0, "popup 4 01010002:202"},
        {0, 0, 2, 1, 0, "popup 5 01010002:101"},
        {0, 0, 1, 1, 99, "popup 5"},
        {1, 0, 2, 0xFFFF, 0, "popup 6 01010002:101"},
    };
    for (const Case& c : cases) {
        RulesRoom caseRoom;
        RulesWindow seated(caseRoom, kEndTable);
        std::vector<Player> players = {{0, u"黑子"}, {1, u"白子"}};
        players[c.ownChair].member = c.member;
        seatPlayers(seated, c.ownChair, players);
        seated.model.gameEnd().setCardCatalogue([](uint16_t) { return 0u; });
        startGame(seated, 6, 0, 1, 101);
        EndFields e;
        e.winner = c.winner;
        e.outcome = c.outcome;
        e.cards[c.ownChair] = c.card;
        ASSERT_TRUE(seated.server(200, 118, gameEnd(e)));
        EXPECT_EQ(seated.view.only("popup"), Lines{c.popup}) << c.ownChair << " " << +c.member;
        // A card that the catalogue does not know gives no card chat line either.
        EXPECT_TRUE(chatOf(seated.view, u"card").empty());
    }
}

// The collection keeps the seated player's won card, known to the catalogue
// or not; the popup lists only a known one; nobody else's card is his.
TEST(TableGameEnd, TheSeatedPlayersWonCardGoesToTheCollectionThroughTheHost)
{
    // Records each id passed to addCollectionCard, in order.
    struct CardHost : qptest::RecordingInventory {
        void addCollectionCard(uint32_t cardId) override { cards.push_back(cardId); }
        std::vector<uint32_t> cards;
    };
    struct Case {
        uint16_t ownChair, card;
        std::vector<uint32_t> collected;
        std::string popup;
    };
    const Case cases[] = {
        {1, 77, {77}, "popup 4 04010077:1"},
        {1, 99, {99}, "popup 4"}, // not in the catalogue
        {1, 0, {}, "popup 4"},
        {0xFFFF, 77, {}, ""}, // an onlooker gets no popup and no card
    };
    for (const Case& c : cases) {
        RulesRoom room;
        RulesWindow window(room, kEndTable);
        CardHost host;
        // The inventory is set before seating and starting, so the end finds it when it hands over
        // the card.
        window.model.setInventory(&host);
        seatPlayers(window, c.ownChair, kTwo);
        window.model.gameEnd().setCardCatalogue([](uint16_t subId) { return subId == 77 ? 0x04010077u : 0u; });
        startGame(window, 6);
        EndFields end;
        end.winner = 1;
        end.cards[1] = c.card;
        // Chair 0's card 78 is never collected: the own user is at chair 1 or is an onlooker.
        end.cards[0] = 78;
        ASSERT_TRUE(window.server(200, 118, gameEnd(end)));
        EXPECT_EQ(host.cards, c.collected) << c.card;
        EXPECT_EQ(window.view.only("popup"), c.popup.empty() ? Lines{} : Lines{c.popup}) << c.card;
    }
}

TEST(TableGameEnd, InAFourPlayerGameBothMembersOfTheWinningTeamSeeAWin)
{
    for (uint16_t chair = 0; chair < 4; ++chair) {
        RulesRoom room;
        RulesWindow window(room, kEndTable);
        seatPlayers(window, chair, kFour);
        startGame(window, 7, 0, 1, 101);
        EndFields end;
        end.winner = 2;
        end.outcome = 1;
        ASSERT_TRUE(window.server(200, 118, gameEnd(end)));
        // Black is at chair 0 and winner 2 shares its team, so chairs 0 and 2 see popup 4 with the
        // 196 stake and chairs 1 and 3 see popup 5.
        EXPECT_EQ(window.view.only("popup"), Lines{chair % 2 == 0 ? "popup 4 01010002:196" : "popup 5"}) << chair;
    }
}

TEST(TableGameEnd, AnOnlookerGetsTheLinesButNoPopupAndNoStart)
{
    RulesRoom room;
    RulesWindow window(room, kEndTable);
    seatPlayers(window, 0xFFFF, kTwo);
    startGame(window, 6);
    EndFields end;
    end.winner = 0;
    end.silver[0] = 10;
    ASSERT_TRUE(window.server(200, 118, gameEnd(end)));
    EXPECT_TRUE(window.view.only("popup").empty());
    // The onlooker's start button is switched off and the click mask set to 0, the opposite of
    // what the seated winner gets.
    EXPECT_TRUE(window.view.has("button 1 off"));
    EXPECT_TRUE(window.view.has("mask 0"));
    EXPECT_FALSE(window.view.has("button 1 on"));
    EXPECT_EQ(chatOf(window.view, u"plain"), std::vector<std::u16string>{u"黑子银两+10"});
}

TEST(TableStakeWinnings, AreExactInWholeNumbers)
{
    // The expected results are twice the wager for a member and 1.95 times the wager rounded down
    // otherwise, for example 101 × 1.95 = 196.95 → 196. The largest int32 wager gives results
    // beyond int32, so they are compared as int64.
    const std::tuple<int32_t, bool, int64_t> cases[] = {
        {101, false, 196},
        {101, true, 202},
        {393221, false, 766780},
        {2147483647, true, 4294967294LL},
        {2147483647, false, 4187593111LL},
        {0, false, 0},
    };
    for (const auto& [wager, member, winnings] : cases)
        EXPECT_EQ(TableGameEnd::stakeWinnings(wager, member), winnings) << wager << " " << member;
}

TEST(TableGameCancelled, ReturnsTheTableToNoGameFromAnyState)
{
    struct Case {
        const char* what;
        uint8_t mode, wagerKind;
        uint16_t ownChair;
        bool running;
        std::vector<std::u16string> chat;
    };
    const Case cases[] = {
        {"lecture", 4, 0, 0, true, {u"system 讲解结束.", u"notice 讲解结束."}},
        {"stake", 6, 1, 0, true, {u"system 对局已取消.", u"notice 对局已取消.", u"orange 本局彩头退还."}},
        {"fee", 6, 2, 0xFFFF, true, {u"system 对局已取消.", u"notice 对局已取消.", u"plain 本局指导费退还."}},
        {"scoring stake", 5, 1, 0, true, {u"system 对局已取消.", u"notice 对局已取消."}},
        {"no game", 6, 1, 0, false, {u"system 对局已取消.", u"notice 对局已取消.", u"orange 本局彩头退还."}},
    };
    for (const Case& c : cases) {
        RulesRoom room;
        RulesWindow window(room, kEndTable);
        seatPlayers(window, c.ownChair, kTwo);
        if (c.running) {
            startGame(window, c.mode, 0, c.wagerKind, 100);
        } else {
            // Without a running game, the rules and black side are set by hand so the cancel still
            // knows the mode and wager kind.
            window.model._rules.gameMode = c.mode;
            window.model._rules.wagerKind = c.wagerKind;
            window.model._blackSide = 0;
            window.view.calls.clear();
        }
        // The window is hidden before cancelling. Seated cases still expect the room to activate
        // it once, and onlookers expect no activation.
        window.view.shown = false;
        Bytes cancel;
        // The cancel body is the table id followed by a zero u16.
        put16(cancel, kEndTable);
        put16(cancel, 0);
        ASSERT_TRUE(window.server(200, 122, cancel)) << c.what;
        EXPECT_EQ(+window.model.gameState(), 4) << c.what;
        EXPECT_EQ(window.model.turnChair(), 0xFFFF) << c.what;
        // The "scoring stake" case, mode 5 with wager kind 1, expects no refund line. Wager kind 1
        // in mode 6 gives the orange stake line, and wager kind 2 gives the plain fee line.
        EXPECT_EQ(window.view.chat, c.chat) << c.what;
        EXPECT_EQ(window.view.only("mark"), (Lines{"mark 0 status_black_draw.png", "mark 1 status_white_draw.png"}))
            << c.what;
        EXPECT_EQ(window.view.only("sound"), Lines{"sound 15"}) << c.what;
        EXPECT_TRUE(window.view.has("step back off"));
        EXPECT_TRUE(window.view.has("button 5 off"));
        const bool seated = c.ownChair != 0xFFFF;
        EXPECT_EQ(window.view.has("button 1 on"), seated) << c.what;
        EXPECT_EQ(room.activations, seated ? 1 : 0) << c.what;
    }
}
