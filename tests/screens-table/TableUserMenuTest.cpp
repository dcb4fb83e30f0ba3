// The table's user menu on the model: its entries from the window's state,
// and its actions through the room (details, society, records, gifts, plaza
// requests, the whisper popup), the ask-to-leave record and the voice-seat
// invitation with its 60-second guard.

#include "tests/screens-table/TableFixture.h"

#include "screens/table/TableUserMenu.h"

#include <gtest/gtest.h>

namespace tabletest {
namespace {

constexpr uint16_t kMenuTable = 6;
constexpr uint32_t kHisId = 77, kOtherId = 78;

// The room's side of the menu, recorded.
class MenuRoom : public FakeRoom {
public:
    int roomStage() const override { return stage; }
    void requestUserDetails(uint32_t id) override { note("details", id); }
    void showUserSociety(uint32_t id) override { note("society", id); }
    void showUserRecords(uint32_t id) override { note("records", id); }
    void openUserGifts(uint32_t id) override { note("gifts", id); }
    void sendUserRelationRequest(uint16_t sub, uint32_t id) override { note("plaza 17/" + std::to_string(sub), id); }
    void whisperFromMenu(uint32_t id, const std::u16string& text) override
    {
        note("whisper " + std::string(text.begin(), text.end()), id);
    }
    void note(const std::string& what, uint32_t id) { calls.push_back(what + " " + std::to_string(id)); }
    Lines calls;
    int stage = 4;
};

class MenuView : public RecordingView {
public:
    void askWhisperText(uint32_t id) override { calls.push_back("whisper popup " + std::to_string(id)); }
    void showMenuMessage(const std::u16string& text) override { boxes.push_back(text); }
    std::vector<std::u16string> boxes;
};

struct MenuWindow {
    MenuWindow() : model(nullptr, view, clock)
    {
        model.setRoom(&room);
        model.setTableId(kMenuTable);
    }
    // The own user seated here (or watching), and the other users.
    void open(bool ownSeated, std::initializer_list<UserFields> others, uint32_t options = 0)
    {
        ASSERT_TRUE(model.onRoomMessage(kMenuTable, 3, 102, tableInfo(kOwnId, 0, options).data(), 100));
        UserFields own;
        own.userId = kOwnId;
        own.table = ownSeated ? kMenuTable : uint16_t(0xFFFF);
        own.chair = ownSeated ? 0 : uint16_t(0xFFFF);
        own.status = ownSeated ? 2 : 1;
        for (UserFields user : others) {
            const Bytes record = userRecord(user);
            ASSERT_TRUE(model.onRoomMessage(kMenuTable, 4, 100, record.data(), record.size()));
        }
        const Bytes record = userRecord(own);
        ASSERT_TRUE(model.onRoomMessage(kMenuTable, 4, 100, record.data(), record.size()));
        ASSERT_TRUE(model.onRoomMessage(kMenuTable, 3, 104, nullptr, 0));
        room.sent.clear();
    }
    IClientUserItem* user(uint32_t id) { return model.userManager().FindUserById(id); }
    std::vector<int> tags(uint32_t id) { return usermenus::tagsOf(tableusermenu::entriesFor(model, user(id))); }

    MenuRoom room;
    MenuView view;
    FakeClock clock;
    TestModel model;
};

UserFields him(uint32_t id = kHisId, uint8_t status = 2, uint16_t chair = 1)
{
    UserFields fields;
    fields.userId = id;
    fields.table = kMenuTable;
    fields.chair = chair;
    fields.status = status;
    return fields;
}

TEST(TableUserMenu, EntriesFollowTheSeatTheGameStatusAndTheRoom)
{
    MenuWindow seated;
    seated.open(true, {him()});
    seated.model._gameState = 1;
    EXPECT_EQ(seated.tags(kHisId), (std::vector<int>{3000, 3002, 3006, 3007, 3100, 3102, 3009}));
    seated.model._gameState = 4;
    EXPECT_EQ(seated.tags(kHisId), (std::vector<int>{3000, 3002, 3006, 3007, 3100, 3102}));
    EXPECT_TRUE(seated.tags(kOwnId).empty());
    EXPECT_TRUE(tableusermenu::entriesFor(seated.model, nullptr).empty());
    seated.room.stage = 3; // the room is not in the room stage
    EXPECT_TRUE(seated.tags(kHisId).empty());

    // A looker-on is never asked to invite to the voice seat.
    MenuWindow watching;
    watching.open(false, {him()});
    watching.model._gameState = 1;
    EXPECT_EQ(watching.tags(kHisId), (std::vector<int>{3000, 3002, 3006, 3007, 3100, 3102}));

    MenuWindow anonymous;
    anonymous.open(true, {him()}, 0x80);
    EXPECT_TRUE(anonymous.tags(kHisId).empty());
}

TEST(TableUserMenu, ActionsGoThroughTheRoom)
{
    MenuWindow w;
    w.open(true, {him()});
    w.user(kHisId)->UserData()->societyId = 31;
    for (int tag : {3000, 3001, 3006, 3007, 3100, 3102}) w.model.onUserMenuItem(tag, kHisId);
    EXPECT_EQ(w.room.calls,
              (Lines{"details 77", "society 31", "records 77", "gifts 77", "plaza 17/102 77", "plaza 17/107 77"}));

    // The whisper popup: OK sends through the room's whisper, as typed;
    // Cancel sends nothing.
    w.room.calls.clear();
    w.model.onUserMenuItem(3002, kHisId);
    EXPECT_TRUE(w.view.has("whisper popup 77"));
    w.model.onWhisperInput(2, u"no", kHisId);
    w.model.onWhisperInput(1, u"http://x #045", kHisId);
    EXPECT_EQ(w.room.calls, (Lines{"whisper http://x #045 77"}));

    // Someone who has left the table: nothing.
    w.room.calls.clear();
    w.model.onUserMenuItem(3000, 4242);
    EXPECT_TRUE(w.room.calls.empty());
    EXPECT_TRUE(w.room.sent.empty());
}

TEST(TableUserMenu, AskToLeaveSparesAPlayerInTheGameHere)
{
    MenuWindow w;
    UserFields elsewhere = him(kOtherId, 4); // playing, at another table
    elsewhere.table = 2;
    w.open(true, {him(kHisId, 4), elsewhere});
    w.model.onUserMenuItem(3008, kHisId);
    ASSERT_EQ(w.view.boxes.size(), 1u);
    EXPECT_TRUE(w.view.boxes[0] == u"该玩家已在本桌开始游戏，不能请离！");
    EXPECT_TRUE(w.room.sent.empty());

    w.model.onUserMenuItem(3008, kOtherId);
    ASSERT_EQ(w.room.sent.size(), 1u);
    EXPECT_EQ(w.room.sent[0].main, 4);
    EXPECT_EQ(w.room.sent[0].sub, 105);
    EXPECT_EQ(w.room.sent[0].body, (Bytes{78, 0, 0, 0, kMenuTable, 0, 0, 0}));
}

TEST(TableUserMenu, AVoiceSeatInvitationPerPlayerOncePerMinute)
{
    MenuWindow w;
    w.open(true, {him(), him(kOtherId, 2, 2)});
    // Framed 100/132: the table id, then {table, own id, invited id}.
    const Bytes invitation = {100, 0, 132, 0, kMenuTable, 0, kMenuTable, 0, 0xF5, 1, 0, 0, 77, 0, 0, 0};
    w.model.onUserMenuItem(3009, kHisId);
    ASSERT_EQ(w.room.sent.size(), 1u);
    EXPECT_EQ(w.room.sent[0].body, invitation);

    struct Step {
        uint32_t after;
        uint32_t user;
        bool sent;
    };
    const Step steps[] = {
        {59, kHisId, false}, // within the minute: the toast
        {0, kOtherId, true}, // another player has his own minute
        {1, kHisId, true}, // 60 s after the first
        {30, kHisId, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.after);
        w.clock.seconds += step.after;
        const size_t before = w.room.sent.size();
        w.view.texts.clear();
        w.model.onUserMenuItem(3009, step.user);
        EXPECT_EQ(w.room.sent.size(), before + (step.sent ? 1 : 0));
        if (!step.sent) {
            ASSERT_EQ(w.view.texts.size(), 1u);
            EXPECT_TRUE(w.view.texts[0] == u"您在60秒内已经邀请过该玩家了，请稍后再试。");
        }
    }
}

} // namespace
} // namespace tabletest
