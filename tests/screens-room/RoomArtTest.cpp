// The room on the program's own generated art: what the player reads on it
// (the room title, the chat panel with its whisper partners and send button)
// passes the legibility check, and every table number fits its row.

#include "RoomFixture.h"
#include "tests/app-main-scene/MainSceneBuiltArt.h"
#include "tests/support/ArrowDirection.h"
#include "tests/support/ScreenAssertions.h"

#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "screens/room/GameListControl.h"
#include "screens/room/RoomChatView.h"
#include "screens/room/RoomTableListView.h"
#include "screens/room/RoomUserListView.h"

#include <gtest/gtest.h>

namespace roomtest {
namespace {

constexpr uint32_t kPartnerId = 2101;

std::vector<uint8_t> artWhisper(uint32_t sender, const std::u16string& text)
{
    std::vector<uint8_t> body(14, 0);
    const uint16_t units = uint16_t(text.size() + 1);
    std::memcpy(body.data(), &units, 2);
    std::memcpy(body.data() + 6, &sender, 4);
    std::memcpy(body.data() + 10, &kOwnUserId, 4);
    for (char16_t unit : text + u'\0') {
        body.push_back(uint8_t(unit & 0xFF));
        body.push_back(uint8_t(unit >> 8));
    }
    return body;
}

// A hall line as the server relays it (3/221).
std::vector<uint8_t> artHallLine(uint32_t sender, const std::u16string& text)
{
    std::vector<uint8_t> body(15, 0);
    body[0] = 1; // the hall
    const uint16_t units = uint16_t(text.size() + 1);
    std::memcpy(body.data() + 1, &units, 2);
    std::memcpy(body.data() + 7, &sender, 4);
    for (char16_t unit : text + u'\0') {
        body.push_back(uint8_t(unit & 0xFF));
        body.push_back(uint8_t(unit >> 8));
    }
    return body;
}

class RoomArt : public RoomTest {
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        ASSERT_TRUE(art.load(true));
        TestRoom* made = TestRoom::create();
        ASSERT_NE(made, nullptr);
        scene = showOfflineRoom(made);
        deliver(1, 102, {});
        addUser(kOwnUserId, u"新手");
        addUser(kPartnerId, u"棋友小李");
    }
    void TearDown() override
    {
        RoomTest::TearDown();
        art.unload();
    }
    void addUser(uint32_t id, const std::u16string& name, uint8_t wornTitle = 0)
    {
        tagUserData record = userRecord(id, 1);
        record.experience = 5000;
        record.wornTitle = wornTitle;
        std::memcpy(record.nickname, name.data(), name.size() * 2);
        room->getUserManager().AddOrUpdateUser(&record);
    }
    std::string faultsUnder(cocos2d::Node* root)
    {
        std::string text;
        for (const qptest::LegibilityFault& fault : qptest::illegibleLabels(*engine, root))
            text += qptest::describe(fault) + "\n";
        return text;
    }

    MainSceneBuiltArt art;
    cocos2d::Scene* scene = nullptr;
};

TEST_F(RoomArt, TheRoomTitleAndTheChatPanelWithTheChosenWhisperPartnerAreLegible)
{
    engine->step(30, 0.04f);
    cocos2d::Label* title = room->getRoomTitleLabel();
    ASSERT_EQ(title->getString(), "自选场 - 新手一区");
    EXPECT_TRUE(qptest::textDrawn(*engine, title));
    EXPECT_EQ(faultsUnder(title), "");

    deliver(3, 223, artWhisper(kPartnerId, u"来一盘？")); // he becomes the partner
    ASSERT_EQ(room->session().chat().whisperPartner(), kPartnerId);
    room->showSidePanel(1);
    room->chatView().selectChatChannel(5);
    engine->step(30, 0.04f);
    // The chosen partner's row shows the dark picture of a chosen button.
    ASSERT_NE(qptest::findLabel(room->chatView().getWhisperList(), "棋友小李"), nullptr);
    EXPECT_FALSE(engine->screenshot("room_art_whisper").empty());
    // The empty input's hint in its own white, read through its rim.
    cocos2d::Label* hint = qptest::findLabel(room->chatView().getChatPanel(), "输入聊天");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->getTextColor(), cocos2d::Color4B::WHITE);
    EXPECT_EQ(faultsUnder(room->chatView().getChatPanel()), "");
}

// Titles are as wide as their pictures allow: the widest, worn, must still
// leave the first glyph of the name after it uncovered.
TEST_F(RoomArt, AWornTitleStandsBeforeTheNameInTheHallChatWithoutCoveringIt)
{
    for (uint8_t title : {uint8_t(1), uint8_t(24)}) { // still and shining
        addUser(kOwnUserId, u"新手", title);
        deliver(3, 221, artHallLine(kOwnUserId, u"大家好"));
    }
    room->showSidePanel(1);
    engine->step(30, 0.04f);
    EXPECT_FALSE(engine->screenshot("room_art_titled_chat").empty());

    std::vector<cocos2d::Label*> names;
    std::vector<cocos2d::Node*> pending = {room->chatView().getPublicChatView()};
    while (!pending.empty()) {
        cocos2d::Node* node = pending.back();
        pending.pop_back();
        if (auto* label = dynamic_cast<cocos2d::Label*>(node); label && label->getString() == "新手")
            names.push_back(label);
        for (cocos2d::Node* child : node->getChildren()) pending.push_back(child);
    }
    ASSERT_EQ(names.size(), 2u) << "one name a line";
    for (cocos2d::Label* name : names) {
        cocos2d::Node* avatar = name->getParent();
        cocos2d::Node* badge = avatar->getChildByName("BlinkNode");
        if (!badge) badge = avatar->getChildByName("Badge");
        ASSERT_NE(badge, nullptr);
        const qptest::PixelBox badgeInk = qptest::drawnBox(*engine, badge);
        ASSERT_FALSE(badgeInk.empty());
        EXPECT_LE(badgeInk.x1, qptest::windowBox(*engine, name).x0) << "the title reaches into the name";
        EXPECT_TRUE(qptest::textDrawn(*engine, name));
    }
}

// The largest room's numbers, from one digit to five, each drawn whole in
// its row: inside the list's left edge and left of the mode picture.
TEST_F(RoomArt, EveryTableNumberFitsItsRow)
{
    deliver(2, 101, {0xFF, 0xFF, 2, 0, 3, 0, 0, 0, 0, 0}); // 65,535 tables of two chairs, kind 3
    GameListModel& tables = room->session().tables();
    ASSERT_EQ(tables.size(), 65535u);
    const uint16_t ids[] = {0, 9999, 65503, 65534}; // shown as 1, 10000, 65504, 65535
    TableStatusBlock match{};
    match.mode = 3;
    match.status = 1;
    for (uint16_t id : ids) tables.applyTableState(id, &match);
    tables.resort(); // the match tables come first
    engine->step(3, 0.04f);
    GameListControl* list = room->tableListView().getGameList();
    const qptest::PixelBox listBox = qptest::windowBox(*engine, list);
    for (uint16_t id : ids) {
        cocos2d::ui::Layout* row = GameListControl::rowWidgets(*tables.findItem(id));
        ASSERT_NE(row, nullptr) << id;
        auto* number = row->getChildByName<cocos2d::Label*>("Index");
        ASSERT_EQ(number->getString(), std::to_string(id + 1));
        EXPECT_TRUE(qptest::textDrawn(*engine, number));
        const qptest::PixelBox ink = qptest::drawnBox(*engine, number);
        const qptest::PixelBox mode = qptest::drawnBox(*engine, row->getChildByName("GameMode"));
        EXPECT_GT(ink.x0, listBox.x0) << number->getString() << " runs into the list's left edge";
        EXPECT_LT(ink.x1, mode.x0) << number->getString() << " runs into the mode picture";
    }
    EXPECT_FALSE(engine->screenshot("room_art_table_numbers").empty());
}

// Both lists' end buttons show where they take the list: down, to its end.
TEST_F(RoomArt, TheListsEndButtonsPointDownToTheEnd)
{
    deliver(2, 101, {70, 0, 2, 0, 3, 0, 0, 0, 0, 0}); // a free room of 70 tables
    engine->step(3, 0.04f);
    cocos2d::ui::Button* tableEnd = room->tableListView().getEndButton();
    ASSERT_TRUE(qptest::isShown(tableEnd));
    EXPECT_EQ(qptest::arrowDirection(*engine, tableEnd), "down");
    EXPECT_FALSE(engine->screenshot("room_art_table_list_end").empty());

    // The user panel as its round button opens it.
    cocos2d::Node* users = room->getScreenButton(2);
    const cocos2d::Size size = users->getContentSize();
    engine->click(users->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    engine->step(30, 0.04f);
    cocos2d::ui::Button* userEnd = room->userListView().getEndButton();
    ASSERT_TRUE(qptest::isShown(userEnd));
    EXPECT_EQ(qptest::arrowDirection(*engine, userEnd), "down");
    EXPECT_FALSE(engine->screenshot("room_art_user_list_end").empty());
}

} // namespace
} // namespace roomtest
