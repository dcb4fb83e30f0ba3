#pragma once
// What the room's fuzz targets share: the room's catalogue, a table window
// that copies whatever it is given, a room that sends nothing, and a
// populated room around an own user set by flag bits.

#include "common/CClientUserItem.h"
#include "common/CGlobalUserInfo.h"
#include "common/ITableRoom.h"
#include "common/ITableWindow.h"
#include "common/IUserRelationLookup.h"
#include "common/RoomTableRecords.h"
#include "common/WireRead.h"
#include "engine/platform/FileUtils.h"
#include "net/PacketHeader.h"
#include "screens/room/RoomLayer.h"
#include "tests/screens-room/QuietRoomHost.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/QuietRooms.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestFrames.h"

#include <cstring>
#include <vector>

namespace roomfuzz {

constexpr uint16_t kFromWindow = 0xFFFF;

constexpr uint32_t kCommands[] = {
    makeCommand(1, 100),
    makeCommand(1, 101),
    makeCommand(1, 102),
    makeCommand(1, 200),
    makeCommand(1, 210),
    makeCommand(2, 101),
    makeCommand(2, 105),
    makeCommand(3, 6),
    makeCommand(3, 14),
    makeCommand(3, 100),
    makeCommand(3, 101),
    makeCommand(3, 103),
    makeCommand(3, 104),
    makeCommand(3, 105),
    makeCommand(3, 110),
    makeCommand(3, 115),
    makeCommand(3, 120),
    makeCommand(3, 122),
    makeCommand(3, 123),
    makeCommand(3, 201),
    makeCommand(3, 203),
    makeCommand(3, 204),
    makeCommand(3, 221),
    makeCommand(3, 223),
    makeCommand(3, 1305),
    makeCommand(3, 1310),
    makeCommand(4, 100),
    makeCommand(4, 101),
    makeCommand(4, 102),
    makeCommand(4, 103),
    makeCommand(4, 104),
    makeCommand(4, 105),
    makeCommand(4, 150),
    makeCommand(4, 160),
    makeCommand(7, 100),
    makeCommand(7, 101),
    makeCommand(8, 331),
    makeCommand(9, 1),
    makeCommand(10, 1),
    makeCommand(10, 2),
    makeCommand(10, 3),
    makeCommand(10, 4),
    makeCommand(100, 1),
    makeCommand(200, 1),
    makeCommand(1000, 1),
    makeCommand(1000, 2),
    makeCommand(5, 1),
    makeCommand(100, 130),
    makeCommand(200, 2),
    // Not from the server: what an open window hands the room to send
    // ((1, 1) and (4, 105)).
    makeCommand(kFromWindow, 1),
    makeCommand(kFromWindow, 105),
};

// Copies whatever it is given, so that a body shorter than its size shows.
class FuzzWindow : public cocos2d::Node, public ITableWindow {
public:
    static FuzzWindow* make()
    {
        auto* window = new FuzzWindow();
        window->init();
        window->autorelease();
        return window;
    }
    cocos2d::Node* windowNode() override { return this; }
    void setRoom(ITableRoom* room) override { _room = room; }
    void setTableId(uint16_t tableId) override { _tableId = tableId; }
    uint16_t getTableId() const override { return _tableId; }
    void setTitle(const std::u16string&, const std::u16string&) override {}
    void setRoomRules(const TableRuleBlock&) override {}
    bool onRoomMessage(uint16_t, uint16_t main, uint16_t, const uint8_t* body, size_t size) override
    {
        if (size) _last.assign(body, body + size);
        // A message the window refuses makes it ask the room to close it,
        // from inside this handler.
        if (main == 1 && size > 6 && body[6] == 0xCC && _room) _room->closeTable(_tableId);
        return true;
    }
    bool onTableMessage(uint16_t tableId, uint16_t tableClass, uint16_t sub, const uint8_t* payload,
                        size_t size) override
    {
        const std::vector<uint8_t> wrapped = qptest::wrapTableMessage(tableClass, sub, payload, size);
        return onRoomMessage(tableId, tablemsg::kMainWrapped, tablemsg::kSubWrapped, wrapped.data(), wrapped.size());
    }
    bool sendTableMessage(uint16_t, uint16_t, const void* data, size_t size) override
    {
        if (size) _last.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        return true;
    }
    void hideSlidePanels() override {}
    void refreshUserRelation(uint32_t) override {}
    void setVoiceState(const uint8_t* block) override { _last.assign(block, block + kVoiceBlockSize); }
    // No board for the room's settings.
    ChessBoard* boardView() override { return nullptr; }
    // The voice engine's reports come from the plaza, never from the fuzzed room.
    void onVoiceMembersSpeaking(const uint32_t*, uint32_t) override {}
    ITableRoom* room() const { return _room; }

private:
    ITableRoom* _room = nullptr;
    uint16_t _tableId = 0xFFFF;
    std::vector<uint8_t> _last;
};

class QuietHost : public QuietRoomHost {
public:
    ITableWindow* createTableWindow() override { return FuzzWindow::make(); }
};

class FuzzRoom : public RoomLayer {
public:
    static FuzzRoom* make()
    {
        auto* room = new FuzzRoom();
        room->init();
        return room;
    }
    void sendRequest(uint16_t, uint16_t, const void*, size_t) override {}
    void enterStage(RoomStage stage)
    {
        // Through the operations that set it, as the connection would.
        if (stage == kStageClosed) session().onConnectFailed(5);
    }
};

class FuzzRelations : public IUserRelationLookup {
public:
    bool isFriend(uint32_t userId) const override { return userId == 2002; }
    bool isBlacklisted(uint32_t userId) const override { return userId == 2001; }
};

struct FuzzOther {
    uint32_t id;
    uint16_t table, chair, watched;
    uint8_t status, rank;
};
constexpr FuzzOther kOthers[] = {
    {2001, 3, 1, 0xFFFF, 2, 0},
    {2002, 0xFFFF, 0xFFFF, 3, 1, 0},
    {2003, 7, 0, 5, 4, 1},
    {2004, 0xFFFF, 0xFFFF, 0xFFFF, 1, 0},
};

inline void populateRoom(RoomLayer& room)
{
    for (const FuzzOther& other : kOthers) {
        if (room.getUserManager().FindUserById(other.id)) continue;
        tagUserData record;
        std::memset(&record, 0, sizeof record);
        record.userId = other.id;
        record.tableId = other.table;
        record.chairId = other.chair;
        for (int i = 0; i < 5; ++i) {
            record.watchedTables[i] = i == 0 ? other.watched : kInvalidTableId;
            record.watchedChairs[i] = i == 0 && other.watched != kInvalidTableId ? 1 : kInvalidChairId;
        }
        record.userStatus = other.status;
        record.privilegeRank = other.rank;
        room.getUserManager().AddOrUpdateUser(&record);
    }
    if (room.session().userMenus().askedToLeaveList().empty())
        room.session().userMenus().askedToLeaveList().push_back(2001);
}

// Flags: 1 an own user, 2 playing, 4 seated at table 3 with its window, 8
// watching tables 6 and 8 (and 3 with 0x80).
inline void setOwnUser(RoomLayer& room, uint8_t flags)
{
    if (!(flags & 1)) {
        room.getUserManager().RemoveAllSilently();
        room.session().setOwnUserItem(nullptr);
        return;
    }
    if (!room.getOwnUserItem()) {
        tagUserData record;
        std::memset(&record, 0, sizeof record);
        record.userId = 1001;
        room.getUserManager().AddOrUpdateUser(&record);
    }
    CClientUserItem* own = room.getOwnUserItem();
    if (!own) return;
    tagUserData& user = *own->UserData();
    user.userStatus = (flags & 2) ? RoomLayer::kStatusPlaying : 1;
    user.memberLevel = (flags & 2) ? 2 : 0;
    user.tableId = (flags & 4) ? 3 : kInvalidTableId;
    for (int i = 0; i < 5; ++i) user.watchedTables[i] = (flags & 8) && i % 2 ? uint16_t(5 + i) : kInvalidTableId;
    populateRoom(room);
    // The windows of those tables (and the own one twice among them now and then).
    if (flags & 4) room.tableWindows().openTable(3);
    if (flags & 8) {
        room.tableWindows().openTable(6);
        room.tableWindows().openTable(8);
        if (flags & 0x80) user.watchedTables[0] = 3;
    }
}

// A window's two ways out, as a table takes them: sub 1 a table message
// {u16 class, u16 sub, data}, sub 105 a kick {u32 user id, u16 table id}.
inline void sendFromWindow(RoomLayer& room, ITableWindow* window, uint16_t sub, const uint8_t* body, size_t size)
{
    ITableRoom& live = room;
    const uint16_t tableId = window ? window->getTableId() : kInvalidTableId;
    if (sub == 1 && size >= 4)
        live.sendTableMessage(
            window, TableOutMessage{readAt<uint16_t>(body, 0), readAt<uint16_t>(body, 2), tableId, body + 4, size - 4});
    else if (sub == 105 && size >= 6)
        live.askUserToLeave(window, readAt<uint32_t>(body, 0), readAt<uint16_t>(body, 4));
}

// What every room fuzz target starts from: the engine (for the process), the
// frames the room's popups ask for, files in the run's own folder, and the
// player 1001 with the relations above.
struct RoomFuzzWorld {
    explicit RoomFuzzWorld(const char* folderName) : folder(scratchFolder(folderName))
    {
        engine = new qptest::EngineHarness();
        if (folder.ok()) cocos2d::FileUtils::getInstance()->setWritablePath(folder.path() + "/");
        for (const char* frame : {"scale9_panel_bg2.png", "scale9_text_bg3.png", "scale9_bg3.png", "popup_menu_bg.png",
                                  "std_button_yes.png", "std_button_yes_selected.png"})
            qptest::addFrame(frame, 40, 40, cocos2d::Color4B(200, 200, 200, 255));
        CGlobalUserInfo::instance = &userInfo;
        userInfo.user().userId = 1001;
        CClientUserItem::setRelationLookup(&relations);
    }
    // Removed when the run ends (the fixture itself lives for the process).
    static const qptest::ScratchFolder& scratchFolder(const char* name)
    {
        static const qptest::ScratchFolder folder(name);
        return folder;
    }
    const qptest::ScratchFolder& folder;
    qptest::EngineHarness* engine = nullptr; // lives for the process
    CGlobalUserInfo userInfo;
    FuzzRelations relations;
    QuietHost host;
};

} // namespace roomfuzz
