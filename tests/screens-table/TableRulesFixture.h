/*
 * Extends the moves fixture with a room whose requested table mode a test sets, a view that
 * records rule-panel, management-button, offer, question, chat and popup calls as text, and a
 * window wrapper that feeds server messages into a TestModel. A test builds a RulesWindow, calls
 * open to place the own user, then feeds bodies through server. The bodies come from the byte
 * builders here: namedRuleBytes lays out the 111-byte rule block with a name and opening flag,
 * rulesMessage prefixes a table id, and sceneBytes lays out a game scene field by field. Because
 * open clears the recorded calls, later checks see only what followed it.
 */
#pragma once
// A window whose screen also records the rule panel and the management
// buttons, in a room whose kind and four-player hint a test chooses.

#include "tests/screens-table/TableMovesFixture.h"

#include "common/TableRuleBlock.h"

#include <cstdio>
#include <cstring>

namespace tabletest {

// requestedTableMode returns modeHint, which defaults to 127; the rules tests set 7 when they want
// the four-player hint.
class RulesRoom : public FakeRoom {
public:
    uint8_t requestedTableMode() const override { return modeHint; }
    uint8_t modeHint = 127;
};

// Each override appends one text line: actions go to calls, chat lines go to chat prefixed by
// their kind, and question texts go to questions.
class RulesView : public RecordingView {
public:
    void showRulePanel(const TableRuleBlock& rules, bool userMatchRoom) override
    {
        // The rule number is printed in decimal and " match" is added only for a user-match room,
        // so rule 3 there records "rule panel 3 match".
        calls.push_back("rule panel " + std::to_string(rules.rule) + (userMatchRoom ? " match" : ""));
    }
    void setManageButtons(bool on) override { calls.push_back(std::string("manage ") + (on ? "on" : "off")); }
    void boardSetOffers(const tagAlterationInfo* points, size_t count) override
    {
        // Each point is appended as " x,y"; with a count of 0 the line is just "offers".
        std::string line = "offers";
        for (size_t i = 0; i < count; ++i)
            line += " " + std::to_string(points[i].x) + "," + std::to_string(points[i].y);
        calls.push_back(line);
    }
    void askAnswer(TableQuestion question, uint8_t moveNumber, const std::u16string& text) override
    {
        // The question enum is printed as its integer, and its text is kept apart in questions so
        // that calls stays narrow text.
        calls.push_back("ask " + std::to_string(int(question)) + " " + std::to_string(moveNumber));
        questions.push_back(text);
    }
    // The chat lines by kind ("system", "plain", "prompt", "card", "orange"), in order.
    void addSystemLine(const std::u16string& text) override
    {
        // The base call runs first so that whatever RecordingView records still happens; the line
        // is then also kept in chat.
        RecordingView::addSystemLine(text);
        chat.push_back(u"system " + text);
    }
    void addPlainLine(const std::u16string& text) override { chat.push_back(u"plain " + text); }
    void addPromptLine(const std::u16string& text) override { chat.push_back(u"prompt " + text); }
    // Orange text on the line in progress.
    void addColouredText(const std::u16string& text, uint32_t colour) override
    {
        // Only the colour 0x0080FF is tagged "orange"; any other colour is tagged "coloured".
        chat.push_back((colour == 0x0080FF ? u"orange " : u"coloured ") + text);
    }
    void addCardLine(const std::u16string& nickname, uint32_t itemId) override
    {
        chat.push_back(u"card " + nickname + u" " + toWide(std::to_string(itemId)));
    }
    void boardShowFiveLine(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) override
    {
        calls.push_back("five " + std::to_string(x1) + "," + std::to_string(y1) + " " + std::to_string(x2) + "," +
                        std::to_string(y2));
    }
    void boardShowForbiddenPoint(uint8_t x, uint8_t y) override
    {
        calls.push_back("forbidden " + std::to_string(x) + "," + std::to_string(y));
    }
    // Each item id is printed as eight upper-case hex digits, zero-padded, followed by ':' and the
    // amount in decimal, so id 0x1A with amount 3 gives " 0000001A:3".
    void showResultPopup(uint32_t kind, const std::vector<TableAwardItem>& items) override
    {
        std::string line = "popup " + std::to_string(kind);
        // Sixteen bytes hold the eight digits and the NUL, and snprintf never writes past sizeof
        // id.
        char id[16];
        for (const TableAwardItem& item : items) {
            std::snprintf(id, sizeof id, "%08X", unsigned(item.itemId));
            line += std::string(" ") + id + ":" + std::to_string(item.amount);
        }
        calls.push_back(line);
    }
    void showNotice(const std::u16string& text) override { chat.push_back(u"notice " + text); }
    // Copies each char into one unit, which keeps the value only for ASCII, such as the digits
    // from std::to_string.
    static std::u16string toWide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

    std::vector<std::u16string> questions;
    std::vector<std::u16string> chat;
};

// The members are declared view, clock, model, so the view and clock are already built when the
// model's constructor receives them.
struct RulesWindow {
    RulesWindow(RulesRoom& room, uint16_t table) : model(nullptr, view, clock)
    {
        model.setRoom(&room);
        model.setTableId(table);
    }
    // Wraps the body with its class and subclass and delivers it as a room message for this
    // window's table; the model's return value is passed through, and tests expect false on a
    // misfit.
    bool server(uint16_t cls, uint16_t sub, const Bytes& body)
    {
        const Bytes wrapped = wrap(cls, sub, body);
        return model.onRoomMessage(model.getTableId(), 1, 2, wrapped.data(), wrapped.size());
    }
    // The own user at `chair` of this table (0xFFFF: watching from outside).
    void open(uint16_t chair, uint8_t status = 2, uint8_t rank = 0)
    {
        // The table info, then the own user's record, then an empty message are delivered in this
        // order; each must be accepted or the test stops here.
        ASSERT_TRUE(model.onRoomMessage(model.getTableId(), 3, 102, tableInfo(kOwnId).data(), 100));
        UserFields own;
        own.userId = kOwnId;
        // An onlooker (chair 0xFFFF) also gets table 0xFFFF, so the user is not at this window's
        // table.
        own.table = chair == 0xFFFF ? 0xFFFF : model.getTableId();
        own.chair = chair;
        own.status = status;
        own.rank = rank;
        const Bytes record = userRecord(own);
        ASSERT_TRUE(model.onRoomMessage(model.getTableId(), 4, 100, record.data(), record.size()));
        ASSERT_TRUE(model.onRoomMessage(model.getTableId(), 3, 104, nullptr, 0));
        view.calls.clear();
    }

    RulesView view;
    FakeClock clock;
    TestModel model;
};

// A rule block with a table name and an opening flag.
inline Bytes namedRuleBytes(const RuleFields& fields, const std::u16string& name, uint8_t openingFlag = 0)
{
    // Name units are written low byte first from offset 0, at most 40 units and with no terminator
    // at 40; u'A' becomes 0x41, 0x00. Byte 83 is the opening flag, as the layout test checks.
    Bytes bytes = ruleBytes(fields);
    for (size_t i = 0; i < name.size() && i < 40; ++i) {
        bytes[2 * i] = uint8_t(name[i]);
        bytes[2 * i + 1] = uint8_t(name[i] >> 8);
    }
    bytes[83] = openingFlag;
    return bytes;
}

// Frame 101 and game 123: {table, block}, 113 bytes.
inline Bytes rulesMessage(uint16_t table, const Bytes& block)
{
    Bytes bytes;
    put16(bytes, table);
    return bytes + block;
}

inline TableRuleBlock ruleBlockOf(const Bytes& bytes)
{
    // Copies the first sizeof block bytes, so the vector must hold at least the 111-byte block.
    TableRuleBlock block;
    std::memcpy(&block, bytes.data(), sizeof block);
    return block;
}

} // namespace tabletest

namespace tabletest {

// The fields of a game scene; the defaults are a running game, black at
// chair 0 and chair 0 to move.
struct SceneFields {
    uint16_t table = 0;
    RuleFields rules;
    std::u16string tableName = u"一号桌";
    uint16_t blackSide = 0;
    uint32_t sideClocks[2] = {300000, 240000};
    uint32_t moveClocks[2] = {30000, 20000};
    uint8_t phases[2] = {1, 2};
    uint16_t byoyomiLeft[2] = {0, 4};
    uint16_t pending[2] = {0, 0};
    uint8_t openingStates[2] = {0, 0};
    uint8_t maySwap[2] = {0, 0};
    uint8_t offerCount = 0;
    uint8_t announced = 0;
    uint8_t undoMove = 0;
    uint16_t turnChair = 0;
    uint8_t state = 1;
    uint8_t swapped[2] = {0, 0};
    uint8_t decisions[6] = {9, 9, 9, 9, 9, 9};
    uint16_t series[2] = {3, 1};
    uint8_t betStage = 4;
    std::u16string seatNames[4];
    bool seatNamesFull = false; // 11 units without a NUL
    uint8_t dans[4] = {0, 0, 0, 0};
    uint8_t result = 4;
    std::vector<std::pair<uint8_t, uint8_t>> offers;
};

// Frame 102 laid out field by field: 337 bytes and two per offer.
inline Bytes sceneBytes(const SceneFields& s)
{
    // The order of these calls is the wire layout. With two-byte and four-byte puts it adds up to
    // 113 for table and block, 8 + 8 for clocks, 88 for the four 22-byte seat names and 80 for the
    // table name, 337 in all before the offers.
    Bytes bytes;
    put16(bytes, s.table);
    bytes = bytes + namedRuleBytes(s.rules, u"规则名");
    put16(bytes, s.blackSide);
    for (uint32_t clock : s.sideClocks) put32(bytes, clock);
    for (uint32_t clock : s.moveClocks) put32(bytes, clock);
    for (uint8_t phase : s.phases) bytes.push_back(phase);
    for (uint16_t left : s.byoyomiLeft) put16(bytes, left);
    for (uint16_t flags : s.pending) put16(bytes, flags);
    for (uint8_t state : s.openingStates) bytes.push_back(state);
    for (uint8_t swap : s.maySwap) bytes.push_back(swap);
    // offerCount is written as set, independent of the offers list appended at the end.
    bytes.push_back(s.offerCount);
    bytes.push_back(s.announced);
    bytes.push_back(s.undoMove);
    put16(bytes, s.turnChair);
    bytes.push_back(s.state);
    for (uint8_t swapped : s.swapped) bytes.push_back(swapped);
    for (uint8_t decision : s.decisions) bytes.push_back(decision);
    for (uint16_t score : s.series) put16(bytes, score);
    bytes.push_back(s.betStage);
    for (const std::u16string& name : s.seatNames) {
        Bytes field(22, 0);
        // With seatNamesFull every unit first holds 'A', and the given name then overwrites its
        // units, so "B" gives B followed by ten A units and no NUL.
        for (size_t i = 0; s.seatNamesFull && i < 11; ++i) field[2 * i] = 'A';
        for (size_t i = 0; i < name.size() && i < 11; ++i) {
            field[2 * i] = uint8_t(name[i]);
            field[2 * i + 1] = uint8_t(name[i] >> 8);
        }
        bytes = bytes + field;
    }
    for (uint8_t dan : s.dans) bytes.push_back(dan);
    bytes.push_back(s.result);
    // This table-name field is separate from the name inside the rule block written above.
    Bytes name(80, 0);
    for (size_t i = 0; i < s.tableName.size() && i < 40; ++i) {
        name[2 * i] = uint8_t(s.tableName[i]);
        name[2 * i + 1] = uint8_t(s.tableName[i] >> 8);
    }
    bytes = bytes + name;
    for (auto [x, y] : s.offers) {
        bytes.push_back(x);
        bytes.push_back(y);
    }
    return bytes;
}

} // namespace tabletest
