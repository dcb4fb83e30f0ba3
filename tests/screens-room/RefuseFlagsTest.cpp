// The settings panel's switches in the room: the refuse flags sent to the
// loopback game server one changed bit at a time, and the board options
// set on the boards of the open table windows.

#include "engine/platform/UserDefault.h"
#include "game/board/ChessBoard.h"
#include "tests/screens-room/SeatingFixture.h"
#include "tests/server/PairingBehaviours.h"

#include <gtest/gtest.h>

namespace seatingtest {
namespace {

std::string refuseFlags(uint32_t flags)
{
    return request(3, 110, le({{flags, 4}}));
}

void storeSwitches(bool invitations, bool whispers)
{
    cocos2d::UserDefault::getInstance()->setBoolForKey("RefuseInvitation", invitations);
    cocos2d::UserDefault::getInstance()->setBoolForKey("RefuseChat", whispers);
}

class Settings : public SeatingTest {
protected:
    // What the plaza's settings panel asks of the shown room once it saved.
    void settingsSaved()
    {
        room->syncRefuseFlags();
        room->applyBoardSettings();
    }
};

TEST_F(Settings, RefuseFlagsGoOutOneChangedBitAtATime)
{
    enterRoom(3, 10);
    const struct {
        const char* name;
        uint32_t serverFlags;
        bool invitations, whispers;
        Lines sent;
        uint32_t stored;
    } cases[] = {
        {"nothing changed", 0x4, false, false, {}, 0x4},
        {"only whispers", 0x5, true, true, {refuseFlags(0x7)}, 0x7},
        {"only whispers off", 0x7, true, false, {refuseFlags(0x5)}, 0x5},
        {"both: bit 0 first, then both", 0x4, true, true, {refuseFlags(0x5), refuseFlags(0x7)}, 0x7},
        {"both off", 0x3, false, false, {refuseFlags(0x2), refuseFlags(0x0)}, 0x0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        own->SetUserValue(c.serverFlags);
        storeSwitches(c.invitations, c.whispers);
        const size_t before = room->requests.size();
        settingsSaved();
        EXPECT_EQ(Lines(room->requests.begin() + long(before), room->requests.end()), c.sent);
        EXPECT_EQ(own->UserValue(), c.stored);
    }
    expectWireMatchesRequests();

    // Outside the room (stage 5 after the server closed the connection)
    // nothing goes out.
    server.send(1000, 1, PairingBehaviours::systemMessage(0x0400, 0xFFFF, u"x"));
    ASSERT_TRUE(settle([&] { return room->getStage() == RoomLayer::kStageClosed; }));
    own->SetUserValue(0);
    storeSwitches(true, true);
    const size_t before = room->requests.size();
    settingsSaved();
    EXPECT_EQ(room->requests.size(), before);
    EXPECT_EQ(own->UserValue(), 0u);
}

TEST_F(Settings, BoardOptionsReachTheOpenWindowsBoards)
{
    enterRoom(3, 10);
    seat(own, 2, 0);
    cocos2d::UserDefault::getInstance()->setBoolForKey("HideStoneIndex", false);
    cocos2d::UserDefault::getInstance()->setBoolForKey("DirectClickStone", true);
    // Three windows with boards: one already showing numbers, one not, and
    // one that closes before the settings are saved.
    std::vector<ChessBoard*> boards;
    for (uint16_t table : {2, 5, 6}) {
        if (table != 2) {
            ASSERT_TRUE(room->lookOnTable(table, 0));
        }
        room->seatingView().clearPendingSeat();
        room->tableWindows().openTable(table);
        ASSERT_NE(window(table), nullptr);
        ChessBoard* board = ChessBoard::create();
        board->showNumbers = table == 2;
        board->directClick = false;
        board->retain();
        window(table)->addChild(board);
        window(table)->board = board;
        // A stone written without drawing shows only after a redraw.
        board->model().cells[7 * 15 + 7] = tagBoardCell{1, 1};
        boards.push_back(board);
    }
    room->closeTable(6);
    host.plazaBoardSettings = 0;
    settingsSaved();

    // The matching board is not redrawn, the other is; both click at once.
    EXPECT_TRUE(boards[0]->showNumbers);
    EXPECT_EQ(boards[0]->stoneDisplayAt(7, 7), nullptr);
    EXPECT_TRUE(boards[0]->directClick);
    EXPECT_TRUE(boards[1]->showNumbers);
    EXPECT_NE(boards[1]->stoneDisplayAt(7, 7), nullptr);
    EXPECT_TRUE(boards[1]->directClick);
    // The closed window's board is untouched.
    EXPECT_FALSE(boards[2]->showNumbers);
    EXPECT_FALSE(boards[2]->directClick);
    // The plaza's boards were asked to follow.
    EXPECT_EQ(host.plazaBoardSettings, 1);

    // Numbers hidden again: the boards follow, the click switch off.
    cocos2d::UserDefault::getInstance()->setBoolForKey("HideStoneIndex", true);
    cocos2d::UserDefault::getInstance()->setBoolForKey("DirectClickStone", false);
    settingsSaved();
    EXPECT_FALSE(boards[0]->showNumbers);
    EXPECT_FALSE(boards[0]->directClick);
    EXPECT_FALSE(boards[1]->showNumbers);
    for (ChessBoard* board : boards) board->release();
}

} // namespace
} // namespace seatingtest
