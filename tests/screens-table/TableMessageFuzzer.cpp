// The table model's message entry (onRoomMessage) with random room messages
// and random wrapped table messages, in several states. Input: one state
// byte, then records [kind][main or class: 2][sub: 2][length: 2][body].
// State: 0 no own user item, 1 seated, 2 watching, 3 playing in a running
// game; bit 2 puts another player in the other chair. Kind bit 0 wraps the
// body as a server table message (main 1 sub 2); bit 1 writes the window's
// table id in front of the payload, so handlers go past their table check.
// Later table issues add seeds for their messages. After the messages the
// player ticks, clicks and browses, and answers the opening inputs.

#include "common/IClientUserItem.h"
#include "common/ITableRoom.h"
#include "game/rules/BoardDefs.h"
#include "screens/table/ITableClock.h"
#include "screens/table/ITableView.h"
#include "screens/table/TableClocks.h"
#include "screens/table/TableModel.h"
#include "tests/support/FuzzBody.h"
#include "tests/support/QuietRooms.h"
#include "tests/support/QuietTableView.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint16_t kFuzzTable = 6;
constexpr uint32_t kFuzzOwnId = 501;

class QuietRoom : public qptest::QuietTableRoom {
public:
    bool sendFromTable(ITableWindow*, uint16_t, uint16_t, const void* body, size_t size) override
    {
        // Whatever goes out is read whole.
        const auto* bytes = static_cast<const uint8_t*>(body);
        for (size_t i = 0; i < size; ++i) checksum += bytes[i];
        return true;
    }
    void closeTable(uint16_t) override { ++closings; }
    bool activateTable(ITableWindow*) override { return true; }
    bool standUp(uint16_t, uint16_t) override { return true; }
    bool promptTablePassword(uint16_t) override { return true; }
    bool isSeatedAtTable(uint16_t) const override { return false; }
    void setTableTabsShown(bool) override {}
    bool isRoomShown() const override { return true; }
    int roomStage() const override { return 4; }
    uint16_t roomKind() const override { return 3; }
    const tagGameServer& gameServer() const override { return server; }
    uint8_t requestedTableMode() const override { return 127; }

    tagGameServer server{};
    unsigned checksum = 0;
    int closings = 0;
};

class QuietView : public qptest::QuietTableView {
public:
    void addSystemLine(const std::u16string& text) override { units += text.size(); }
    void addBigTrumpet(const std::u16string& name, const std::u16string& text) override
    {
        units += name.size() + text.size();
    }
    void addUserEntered(IClientUserItem* user) override { read(user); }
    void addUserLeft(IClientUserItem* user) override { read(user); }
    void addUserOffline(IClientUserItem* user) override { read(user); }
    void addUserBack(IClientUserItem* user) override { read(user); }
    void showToast(const std::u16string& text) override { units += text.size(); }
    void addUserRow(IClientUserItem* user) override { read(user); }
    void removeUserRow(IClientUserItem* user) override { read(user); }
    void updateUserRow(IClientUserItem* user) override { read(user); }
    // moves and clocks
    void boardPlaceStone(uint8_t x, uint8_t y, uint8_t, uint8_t) override { cells += x * 15 + y; }
    void boardSetCell(uint8_t x, uint8_t y, uint8_t, uint8_t) override { cells += x * 15 + y; }
    void boardRebuild(const TableBoardCells& board) override { cells += board.shownMoves; }
    void setStatusMark(int, const char* frameName) override { units += frameName[0]; }
    void refreshClocks(const TableClockDisplay& display) override { units += display.clockText[0].size(); }
    // rules, scene and game end
    void boardSetOffers(const tagAlterationInfo* points, size_t count) override
    {
        for (size_t i = 0; i < count; ++i) cells += points[i].x * 15 + points[i].y;
    }
    void askAnswer(TableQuestion, uint8_t, const std::u16string& text) override { units += text.size(); }
    void addPlainLine(const std::u16string& text) override { units += text.size(); }
    void addPromptLine(const std::u16string& text) override { units += text.size(); }
    void addCardLine(const std::u16string& nickname, uint32_t) override { units += nickname.size(); }
    void boardShowFiveLine(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) override { cells += x1 + y1 + x2 + y2; }
    void boardShowForbiddenPoint(uint8_t x, uint8_t y) override { cells += x * 15 + y; }
    void showResultPopup(uint32_t kind, const std::vector<TableAwardItem>& items) override
    {
        units += kind + items.size();
    }
    void showNotice(const std::u16string& text) override { units += text.size(); }

    size_t units = 0;
    size_t cells = 0;

private:
    // A stale item would show here under the address sanitizer.
    void read(IClientUserItem* user) { units += user->Nickname().size() + user->SocietyName().size(); }
};

class FixedClock : public ITableClock {
public:
    uint32_t wallSeconds() const override { return 1700000000u; }
    uint32_t nowMilliseconds() const override { return 123456u; }
};

void putFuzzU16(std::vector<uint8_t>& bytes, uint16_t value)
{
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}

// 4/100 for one user: relation, the 46-byte user-entered layout, a nickname.
std::vector<uint8_t> fuzzUserRecord(uint32_t id, uint16_t table, uint16_t chair, uint8_t status, uint16_t watched)
{
    std::vector<uint8_t> bytes(47, 0);
    std::memcpy(&bytes[1], &id, 4);
    std::memcpy(&bytes[27], &table, 2);
    std::memcpy(&bytes[29], &chair, 2);
    for (int slot = 0; slot < 5; ++slot) {
        const uint16_t value = slot == 0 ? watched : 0xFFFF;
        std::memcpy(&bytes[31 + 2 * slot], &value, 2);
    }
    bytes[41] = status;
    putFuzzU16(bytes, 4);
    putFuzzU16(bytes, 10);
    putFuzzU16(bytes, u'N');
    putFuzzU16(bytes, 0);
    return bytes;
}

void openWindow(TableModel& model, uint8_t state)
{
    std::vector<uint8_t> info(100, 0);
    std::memcpy(&info[4], &kFuzzOwnId, 4);
    model.onRoomMessage(kFuzzTable, 3, 102, info.data(), info.size());
    const uint8_t seat = state & 3;
    if (seat != 0) {
        const bool seated = seat != 2;
        const std::vector<uint8_t> own = fuzzUserRecord(kFuzzOwnId, seated ? kFuzzTable : 9, seated ? 0 : 1,
                                                        seat == 3 ? 4 : 2, seated ? 0xFFFF : kFuzzTable);
        model.onRoomMessage(kFuzzTable, 4, 100, own.data(), own.size());
    }
    if (state & 4) {
        const std::vector<uint8_t> other = fuzzUserRecord(777, kFuzzTable, 1, 2, 0xFFFF);
        model.onRoomMessage(kFuzzTable, 4, 100, other.data(), other.size());
    }
    model.onRoomMessage(kFuzzTable, 3, 104, nullptr, 0);
    if (seat == 3) {
        const uint8_t wrapped[8] = {100, 0, 100, 0, kFuzzTable, 0, 1, 1}; // game status: running
        model.onRoomMessage(kFuzzTable, 1, 2, wrapped, sizeof wrapped);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    QuietRoom room;
    QuietView view;
    FixedClock clock;
    TableModel model(nullptr, view, clock);
    model.setRoom(&room);
    model.setTableId(kFuzzTable);
    openWindow(model, data[0]);

    size_t at = 1;
    for (int messages = 0; messages < 16 && at + 7 <= size; ++messages) {
        const uint8_t kind = data[at];
        const uint16_t main = uint16_t(data[at + 1] | data[at + 2] << 8);
        const uint16_t sub = uint16_t(data[at + 3] | data[at + 4] << 8);
        size_t length = size_t(data[at + 5] | data[at + 6] << 8);
        at += 7;
        if (length > size - at) length = size - at;
        std::vector<uint8_t> body;
        if (kind & 1) {
            putFuzzU16(body, main);
            putFuzzU16(body, sub);
        }
        body.insert(body.end(), data + at, data + at + length);
        at += length;
        const size_t idAt = (kind & 1) ? 4 : 0;
        if ((kind & 2) && body.size() >= idAt + 2) {
            body[idAt] = uint8_t(kFuzzTable);
            body[idAt + 1] = 0;
        }
        // An exact-size heap copy: a read past the body is caught.
        const qptest::FuzzBody exact(body.data(), body.size());
        if (kind & 1)
            model.onRoomMessage(kFuzzTable, 1, 2, exact.data(), exact.size());
        else
            model.onRoomMessage(kFuzzTable, main, sub, exact.data(), exact.size());
    }
    // The player's side of the game on whatever the messages left.
    model.onTick(1.0f);
    model.onBoardClick(7, 7);
    model.onBoardRightClick(0, 0);
    model.gameModel().viewBackFive(model.openingHoldsReview());
    model.gameModel().viewLast();
    model.onTick(0.5f);
    model.getMyChairId();
    model.isLookerOn();
    // Openings: the opening steps and the inputs' answers on whatever state.
    model.onBoardClick(8, 8);
    model.onBoardClick(9, 6);
    model.openingFlow().onThreeStonesDeclared(data[0] % 22u);
    model.openingFlow().onFourthDeclaredAnswer(data[0] % 10u);
    model.openingFlow().onOpeningChoiceAnswer((data[0] & 8) != 0);
    model.openingFlow().onLetterEntered(1, 1, (data[0] & 16) != 0, u"q");
    model.openingFlow().onSwapButton();
    model.openingFlow().onSubmitButton();
    // The commentary bar on whatever mode the messages set.
    if (model.commentaryBarActs()) model.sendCommentaryStepBack(data[0]);
    model.setPlacementMode(data[0] % 5u);
    model.onBoardClick(3, 3);
    // Game requests and player commands on the same state.
    model.requests().onUndoButton();
    model.requests().numberChosen(TableNumberEntry::UndoTo, 1, data[0]);
    model.requests().numberChosen(TableNumberEntry::StepBack, 1, data[0]);
    model.requests().onSkipButton();
    model.requests().onResignButton();
    model.requests().confirmCommand(TableConfirm::Cancel, 6);
    return 0;
}
