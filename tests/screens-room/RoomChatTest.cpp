// The room chat on the headless engine: the chat input's lines going out
// with their exact bytes, the arena halls' refusals, and the received hall
// lines, whispers, loudspeakers, gifts and match flowers with their sizes,
// filters, unread marks, marquee texts and table-window relays. The run
// writes a screenshot of the chat panel.

#include "common/BoundedText.h"
#include "common/IUserRelationLookup.h"
#include "common/ResourceManager.h"
#include "engine/2d/Scene.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEditBox.h"
#include "session/RoomCatalogue.h"
#include "session/RoomChatRules.h"
#include "tests/net/TestClient.h"
#include "tests/screens-room/RoomFixture.h"
#include "tests/server/TestServer.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/support/Settle.h"
#include "tests/widgets-chat/GifWriter.h"
#include "widgets/AboveLayer.h"
#include "widgets/CExpressionManager.h"
#include "widgets/CRichEditMessage.h"
#include "widgets/PopupMenu.h"
#include "widgets/RichItemText.h"
#include "widgets/UserListControl.h"
#include "widgets/WhisperUserListControl.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>

namespace roomtest {
namespace {

using Bytes = std::vector<uint8_t>;

const std::pair<const char*, cocos2d::Color4B> kChatFrames[] = {
    {"scale9_panel_bg2.png", {236, 222, 196, 255}}, {"scale9_panel_bg3.png", {240, 228, 204, 255}},
    {"scale9_panel_bg1.png", {246, 236, 214, 255}}, {"panel_bg2.png", {200, 180, 150, 255}},
    {"panel_hide.png", {122, 106, 90, 255}},        {"room_tag_normal.png", {233, 207, 152, 255}},
    {"room_tag_checked.png", {246, 168, 58, 255}},  {"room_chat.png", {58, 127, 200, 255}},
    {"room_whisper.png", {240, 192, 64, 255}},      {"button_notice_flag.png", {230, 30, 30, 255}},
    {"std_tag_normal.png", {233, 207, 152, 255}},   {"std_tag_selected.png", {250, 236, 200, 255}},
    {"chat_panel_bg.png", {255, 248, 234, 255}},    {"scale9_text_bg1.png", {255, 253, 246, 255}},
    {"chat_expression.png", {240, 200, 60, 255}},   {"image_trumpet.png", {220, 120, 40, 255}},
    {"std_btn_2x.png", {244, 214, 140, 255}},       {"slider_track.png", {160, 120, 80, 255}},
    {"slider_ball.png", {240, 200, 60, 255}},       {"slider_progress.png", {220, 160, 60, 255}},
    {"avatar_bg.png", {200, 180, 150, 255}},        {"avatar_none.png", {160, 140, 120, 255}},
    {"avatar_frame.png", {120, 80, 40, 255}},
};

class ChatRelations : public IUserRelationLookup {
public:
    bool isFriend(uint32_t id) const override { return friends.count(id) != 0; }
    bool isBlacklisted(uint32_t id) const override { return blacklist.count(id) != 0; }
    std::set<uint32_t> friends, blacklist;
};

class ChatHost : public RecordingHost {
public:
    void pushScrollNotice(int type, const std::u16string& text, int repeat) override
    {
        marquee.push_back({text, uint8_t(type)});
    }
    void consumeItem(uint16_t kind, uint16_t count) override { consumed.push_back(kind * 100 + count); }
    void openLoudspeakerPanel() override { ++loudspeakerPanels; }
    void sendPlazaRequest(uint16_t main, uint16_t sub, const void* body, size_t size) override
    {
        const auto* bytes = static_cast<const uint8_t*>(body);
        plaza.push_back(std::to_string(main) + "/" + std::to_string(sub));
        plazaBodies.emplace_back(bytes, bytes + size);
    }
    void showSociety(uint32_t societyId, bool resetFirst) override
    {
        panels.push_back("society " + std::to_string(societyId) + (resetFirst ? " reset" : ""));
    }
    void queryUserManuals(uint32_t userId) override { panels.push_back("records " + std::to_string(userId)); }
    void openGiftPanel(uint32_t userId) override { panels.push_back("gifts " + std::to_string(userId)); }
    std::vector<std::string> plaza, panels;
    std::vector<Bytes> plazaBodies;
    std::vector<std::pair<std::u16string, uint8_t>> marquee;
    std::vector<int> consumed;
    int loudspeakerPanels = 0;
};

// Requests and window deliveries kept with their bytes.
class ChatRoom : public TestRoom {
public:
    ChatRoom() { setTableWindows(std::make_unique<Windows>(*this)); }
    static ChatRoom* create()
    {
        auto* room = new (std::nothrow) ChatRoom();
        if (room && room->init()) {
            room->autorelease();
            return room;
        }
        delete room;
        return nullptr;
    }
    struct Sent {
        uint16_t main, sub;
        Bytes body;
    };
    void sendRequest(uint16_t main, uint16_t sub, const void* body, size_t size) override
    {
        const auto* bytes = static_cast<const uint8_t*>(body);
        sent.push_back({main, sub, bytes ? Bytes(bytes, bytes + size) : Bytes{}});
        if (wire) RoomLayer::sendRequest(main, sub, body, size);
    }
    bool wire = false; // true: requests go out on the connection as well
    // The deliveries to the table windows, kept; the other hooks recorded.
    class Windows : public TestRoom::Windows {
    public:
        explicit Windows(ChatRoom& room) : TestRoom::Windows(room), _windows(room.windows) {}
        void sendToTableWindow(uint16_t table, uint16_t main, uint16_t sub, const void* body, uint16_t size) override
        {
            const auto* bytes = static_cast<const uint8_t*>(body);
            _windows.push_back({table, uint16_t(main * 100 + sub), Bytes(bytes, bytes + size)});
        }

    private:
        std::vector<Sent>& _windows;
    };
    void onMatchFlower(const uint8_t* body, uint16_t size) override { RoomLayer::onMatchFlower(body, size); }
    // The user records as the room applies them (users leaving, above all).
    void onUserRecordMessage(uint16_t sub, const uint8_t* body, uint16_t size) override
    {
        RoomLayer::onUserRecordMessage(sub, body, size);
    }
    void addSystemLine(const std::u16string& text) override
    {
        TestRoom::addSystemLine(text);
        RoomLayer::addSystemLine(text);
    }
    std::vector<Sent> sent;
    std::vector<Sent> windows; // main: table id, sub: main * 100 + sub
};

Bytes u16Bytes(const std::u16string& text, bool nul)
{
    Bytes bytes;
    for (char16_t unit : text) {
        bytes.push_back(uint8_t(unit));
        bytes.push_back(uint8_t(unit >> 8));
    }
    if (nul) bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

template <typename T>
void put(Bytes& bytes, size_t at, T value)
{
    if (bytes.size() < at + sizeof value) bytes.resize(at + sizeof value);
    std::memcpy(&bytes[at], &value, sizeof value);
}

Bytes hallLine(uint8_t kind, uint32_t sender, uint32_t target, const std::u16string& text)
{
    Bytes body(15);
    body[0] = kind;
    put<uint16_t>(body, 1, uint16_t(text.size() + 1));
    put<uint32_t>(body, 7, sender);
    put<uint32_t>(body, 11, target);
    const Bytes units = u16Bytes(text, true);
    body.insert(body.end(), units.begin(), units.end());
    return body;
}

Bytes whisperLine(uint32_t sender, uint32_t receiver, const std::u16string& text)
{
    Bytes body(14);
    put<uint16_t>(body, 0, uint16_t(text.size() + 1));
    put<uint32_t>(body, 6, sender);
    put<uint32_t>(body, 10, receiver);
    const Bytes units = u16Bytes(text, true);
    body.insert(body.end(), units.begin(), units.end());
    return body;
}

Bytes loudspeaker(uint16_t kind, uint32_t sender, const std::u16string& text)
{
    Bytes body(138, 0);
    put<uint16_t>(body, 0, kind);
    put<uint32_t>(body, 2, sender);
    put<uint32_t>(body, 6, 0x55667788);
    const Bytes units = u16Bytes(text, false);
    std::memcpy(&body[10], units.data(), units.size());
    return body;
}

constexpr uint32_t kFriendId = 2001, kOtherId = 2002, kIgnoredId = 2003;

class RoomChat : public RoomTest {
protected:
    // Offline: the room logs on by a delivered 1/102; online: on the
    // loopback game server.
    virtual bool online() const { return false; }
    void SetUp() override
    {
        RoomTest::SetUp();
        for (const auto& [frame, colour] : kChatFrames) qptest::addFrame(frame, 48, 48, colour);
        // The menu items are wide, as in our art.
        qptest::addFrame("menu_item_3x_normal.png", 180, 48, cocos2d::Color4B(250, 236, 200, 255));
        qptest::addFrame("menu_item_3x_selected.png", 180, 48, cocos2d::Color4B(246, 168, 58, 255));
        room->release();
        room = chat = ChatRoom::create();
        ASSERT_NE(room, nullptr);
        wireRoom(room, chatHost);
        room->clock = [this] { return clockSeconds; };
        CClientUserItem::setRelationLookup(&relations);
        relations.friends = {kFriendId};
        relations.blacklist = {kIgnoredId};
        scene = cocos2d::Scene::create();
        scene->addChild(room);
        engine->show(scene);
        if (online()) {
            chat->wire = true;
            enter(gameServer.port());
            ASSERT_TRUE(gameServer.waitForMessage(1, 1));
            gameServer.send(2, 101, Bytes{0, 0, 2, 0, 3, 0, 0, 0, 0, 0});
            gameServer.send(1, 102); // logged on: the hall interval starts now
            ASSERT_TRUE(settle([&] { return room->getStage() == RoomLayer::kStageInRoom; }));
        } else {
            room->setGameServer(server(1, 3));
            room->showRoom();
            deliver(1, 102, {}); // logged on: the hall interval starts now
        }
        ASSERT_NE(room->chatView().getChatPanel(), nullptr);
        ASSERT_EQ(room->getStage(), RoomLayer::kStageInRoom);
        tagUserData own = userRecord(kOwnUserId, 1);
        own.experience = 5000;
        std::memcpy(own.nickname, u"自己", 4);
        room->getUserManager().AddOrUpdateUser(&own);
        addUser(kFriendId, u"朋友");
        addUser(kOtherId, u"路人");
        addUser(kIgnoredId, u"黑名单");
        chat->sent.clear(); // the logon's own requests
    }
    void TearDown() override
    {
        CClientUserItem::setRelationLookup(nullptr);
        RoomTest::TearDown();
    }
    void addUser(uint32_t id, const std::u16string& name, uint16_t table = kInvalidTableId)
    {
        tagUserData record = userRecord(id, 1, table);
        record.experience = 5000;
        std::memcpy(record.nickname, name.data(), name.size() * 2);
        room->getUserManager().AddOrUpdateUser(&record);
    }
    void setRoomKind(uint16_t kind)
    {
        Bytes config(10, 0);
        put<uint16_t>(config, 4, kind);
        deliver(2, 101, config);
    }
    void type(const std::u16string& text) { room->chatView().getChatInput()->setText(toUtf8String(text).c_str()); }
    std::u16string input() const { return toWideString(room->chatView().getChatInput()->getText()); }
    size_t hallLines() const { return room->chatView().getPublicChatView()->getItems().size(); }
    size_t whisperLines() const { return room->chatView().getWhisperView()->getItems().size(); }

    TestServer gameServer;
    ChatRoom* chat = nullptr;
    ChatHost chatHost;
    ChatRelations relations;
    cocos2d::Scene* scene = nullptr;
};

TEST_F(RoomChat, HallLineGoesOutWithItsBytesAndShowsOnlyOnTheEcho)
{
    type(u"你好");
    room->onSendPressed(); // right after the logon: the interval holds it
    EXPECT_TRUE(chat->sent.empty());
    EXPECT_TRUE(chat->systemLines.back() == u"20秒后您才能在大厅说话！");
    EXPECT_TRUE(input() == u"你好");

    clockSeconds += 21;
    const size_t before = hallLines();
    room->onKeyReleased(35); // keypad Enter
    ASSERT_EQ(chat->sent.size(), 1u);
    EXPECT_EQ(chat->sent[0].main, 3);
    EXPECT_EQ(chat->sent[0].sub, 221);
    Bytes expected = {1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const Bytes text = u16Bytes(u"你好", true);
    expected.insert(expected.end(), text.begin(), text.end());
    EXPECT_EQ(chat->sent[0].body, expected); // 11 + 2n
    EXPECT_TRUE(input().empty());
    EXPECT_EQ(hallLines(), before);
    deliver(3, 221, hallLine(1, kOwnUserId, 0, u"你好"));
    EXPECT_GT(hallLines(), before);
    EXPECT_TRUE(room->session().lastRouting().handled);

    // A member emoticon from a player without membership: a toast, nothing sent.
    clockSeconds += 30;
    type(u"看#045");
    room->onSendPressed();
    EXPECT_EQ(chat->sent.size(), 1u);
    EXPECT_EQ(toasts().back(), "抱歉，您不能使用会员表情。");
    EXPECT_TRUE(input() == u"看#045");
}

TEST_F(RoomChat, ArenaHallsAnswerEnterAndTheSendButtonDifferently)
{
    clockSeconds += 60;
    for (uint16_t kind : {1, 2}) {
        SCOPED_TRACE(kind);
        setRoomKind(kind);
        type(u"hi");
        const size_t before = hallLines();
        room->onKeyReleased(164);
        EXPECT_GT(hallLines(), before); // the orange line
        room->onSendPressed();
        EXPECT_EQ(toasts().back(), kind == 1 ? "不能在竞技场大厅聊天！" : "不能在财富场大厅聊天！");
        room->onLoudspeakerPressed();
        EXPECT_EQ(toasts().back(), kind == 1 ? "不能在竞技场大厅使用喇叭！" : "不能在财富场大厅使用喇叭！");
        EXPECT_TRUE(chat->sent.empty());
        EXPECT_EQ(chatHost.loudspeakerPanels, 0);
    }
    setRoomKind(3);
    room->onLoudspeakerPressed();
    EXPECT_EQ(chatHost.loudspeakerPanels, 1);
}

TEST_F(RoomChat, WhisperGoesToAPresentPartnerOnly)
{
    room->chatView().selectChatChannel(5);
    type(u"悄悄话");
    room->onSendPressed(); // no partner yet
    EXPECT_TRUE(chat->sent.empty());

    deliver(3, 223, whisperLine(kOtherId, kOwnUserId, u"在吗")); // makes him the partner
    ASSERT_EQ(room->session().chat().whisperPartner(), kOtherId);
    const size_t before = whisperLines();
    room->onSendPressed(); // the hall interval does not apply to whispers
    ASSERT_EQ(chat->sent.size(), 1u);
    EXPECT_EQ(chat->sent[0].sub, 223);
    Bytes expected = {4, 0, 0, 0, 0, 0};
    put<uint32_t>(expected, 6, kOtherId);
    const Bytes text = u16Bytes(u"悄悄话", true);
    expected.insert(expected.end(), text.begin(), text.end());
    EXPECT_EQ(chat->sent[0].body, expected); // 10 + 2n
    EXPECT_GT(whisperLines(), before);
    EXPECT_TRUE(input().empty());

    IClientUserItem* partner = room->getUserManager().FindUserById(kOtherId);
    room->getUserManager().RemoveUser(partner);
    type(u"还在吗");
    room->onSendPressed();
    EXPECT_EQ(chat->sent.size(), 1u);
    EXPECT_TRUE(input() == u"还在吗");
}

TEST_F(RoomChat, HallLinesNeedTheirSizeAndPassTheFilters)
{
    room->showSidePanel(0);
    struct {
        const char* name;
        Bytes body;
        bool handled;
        bool line;
        bool badge;
    } const cases[] = {
        {"14 bytes", Bytes(14, 0), false, false, false},
        {"one byte short",
         [] {
             Bytes b = hallLine(1, kOtherId, 0, u"ab");
             b.pop_back();
             return b;
         }(),
         false, false, false},
        {"one unit over",
         [] {
             Bytes b = hallLine(1, kOtherId, 0, u"ab");
             b.insert(b.end(), {0, 0});
             return b;
         }(),
         false, false, false},
        {"unknown sender", hallLine(1, 999, 0, u"ab"), true, false, false},
        {"blacklisted sender", hallLine(1, kIgnoredId, 0, u"ab"), true, false, false},
        {"kind 2", hallLine(2, kOtherId, 0, u"ab"), true, false, true},
        {"absent target", hallLine(1, kOtherId, 999, u"ab"), true, false, true},
        {"to a present user", hallLine(1, kOtherId, kFriendId, u"ab"), true, true, true},
        {"to everyone", hallLine(1, kOtherId, 0, u"ab"), true, true, true},
        {"own line", hallLine(1, kOwnUserId, 0, u"ab"), true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        room->chatView().setChatBadgeShown(false);
        const size_t before = hallLines();
        deliver(3, 221, c.body);
        EXPECT_EQ(room->session().lastRouting().handled, c.handled);
        EXPECT_EQ(hallLines() > before, c.line);
        EXPECT_EQ(room->chatView().getChatBadge()->isVisible(), c.badge);
    }
    // On the whisper channel a hall line marks the hall tab.
    room->chatView().selectChatChannel(5);
    room->chatView().setChannelBadgeShown(1, false);
    deliver(3, 221, hallLine(1, kOtherId, 0, u"ab"));
    EXPECT_TRUE(room->chatView().getChannelBadge(1)->isVisible());
}

TEST_F(RoomChat, WhispersPassTheRefuseFlagsAndRelations)
{
    struct {
        const char* name;
        uint32_t refuse;
        uint32_t sender;
        bool shown;
    } const cases[] = {
        {"stranger", 0, kOtherId, true},
        {"blacklisted", 0, kIgnoredId, false},
        {"refusing, stranger", 2, kOtherId, false},
        {"refusing, friend", 2, kFriendId, true},
        {"own echo", 0, kOwnUserId, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        room->getOwnUserItem()->UserData()->userValue = c.refuse;
        room->chatView().clearChatPanel();
        deliver(3, 223, whisperLine(c.sender, kOwnUserId, u"嗨"));
        EXPECT_TRUE(room->session().lastRouting().handled);
        EXPECT_EQ(whisperLines() > 0, c.shown);
        EXPECT_EQ(room->chatView().getWhisperList()->getItemCount(), c.shown ? 1 : 0);
        EXPECT_EQ(room->getWhisperNotice()->isVisible(), c.shown); // the chat panel is closed
    }
    EXPECT_EQ(room->session().chat().whisperPartner(), kFriendId);
    // Sizes: 13 bytes and a wrong n are refused.
    deliver(3, 223, Bytes(13, 0));
    EXPECT_FALSE(room->session().lastRouting().handled);
    Bytes shortBody = whisperLine(kOtherId, kOwnUserId, u"ab");
    shortBody.pop_back();
    deliver(3, 223, shortBody);
    EXPECT_FALSE(room->session().lastRouting().handled);
    // A second whisper from the same partner keeps one row.
    deliver(3, 223, whisperLine(kFriendId, kOwnUserId, u"再来"));
    EXPECT_EQ(room->chatView().getWhisperList()->getItemCount(), 1);
}

TEST_F(RoomChat, LoudspeakersReachTheHallTheMarqueeAndEveryWindow)
{
    // The own user seated at table 4 and watching tables 7 and 9.
    tagUserData* own = room->getOwnUserItem()->UserData();
    own->tableId = 4;
    own->watchedTables[0] = 7;
    own->watchedTables[2] = 9;
    room->showSidePanel(0);

    size_t before = hallLines();
    deliver(3, 1305, loudspeaker(21, kOtherId, u"小喇叭"));
    EXPECT_GT(hallLines(), before);
    EXPECT_TRUE(chatHost.marquee.empty());
    EXPECT_TRUE(chat->windows.empty());
    EXPECT_TRUE(room->chatView().getChatBadge()->isVisible());

    before = hallLines();
    deliver(3, 1305, loudspeaker(22, kOtherId, u"大喇叭"));
    EXPECT_GT(hallLines(), before);
    ASSERT_EQ(chatHost.marquee.size(), 1u);
    EXPECT_TRUE(chatHost.marquee[0].first == u"路人用大喇叭说：大喇叭");
    EXPECT_EQ(chatHost.marquee[0].second, 1);
    ASSERT_EQ(chat->windows.size(), 3u);
    const uint16_t tables[] = {4, 7, 9};
    for (size_t i = 0; i < 3; ++i) {
        const auto& frame = chat->windows[i];
        EXPECT_EQ(frame.main, tables[i]);
        EXPECT_EQ(frame.sub, 102); // room-to-window 1/2
        ASSERT_EQ(frame.body.size(), 168u);
        EXPECT_EQ(frame.body[0], 100);
        EXPECT_EQ(frame.body[2], 12);
        EXPECT_EQ(frame.body[4], 22);
        EXPECT_TRUE(boundedText(&frame.body[4 + 12], 11) == u"路人");
        EXPECT_TRUE(boundedText(&frame.body[4 + 34], 64) == u"大喇叭");
    }
    EXPECT_TRUE(chatHost.consumed.empty());

    deliver(3, 1305, loudspeaker(21, kOwnUserId, u"我的"));
    EXPECT_EQ(chatHost.consumed, (std::vector<int>{2101}));
    deliver(3, 1305, loudspeaker(22, 999, u"没人")); // absent sender
    EXPECT_EQ(chatHost.marquee.size(), 1u);
    for (size_t size : {size_t(137), size_t(139)}) {
        Bytes body = loudspeaker(22, kOtherId, u"x");
        body.resize(size);
        deliver(3, 1305, body);
        EXPECT_FALSE(room->session().lastRouting().handled) << size;
    }
}

TEST_F(RoomChat, GiftsAndMatchFlowersGoToTheMarquee)
{
    GiftNotice gift;
    std::memset(&gift, 0, sizeof gift);
    gift.receiverId = kOwnUserId;
    gift.kind = 65;
    gift.count = 2;
    gift.reward = 300;
    storeFieldText(gift, offsetof(GiftNotice, senderName), 11, u"甲");
    storeFieldText(gift, offsetof(GiftNotice, receiverName), 11, u"自己");
    Bytes body(sizeof gift);
    std::memcpy(body.data(), &gift, sizeof gift);
    deliver(3, 1310, body);
    ASSERT_EQ(chatHost.marquee.size(), 1u);
    EXPECT_TRUE(chatHost.marquee[0].first == u"从人群中突然飞出2只臭鸡蛋，正巧砸中了自己！");
    EXPECT_EQ(chatHost.marquee[0].second, 6);
    ASSERT_EQ(chatHost.awards.size(), 1u);
    EXPECT_EQ(chatHost.awards[0].type, 1u);
    EXPECT_EQ(chatHost.awards[0].items, (IRoomHost::AwardItems{{0x02010006, 300}}));

    body[8] = 66; // no such gift
    deliver(3, 1310, body);
    EXPECT_FALSE(room->session().lastRouting().handled);
    body[8] = 61;
    put<uint32_t>(body, 4, kOtherId); // someone else's gift: no popup
    deliver(3, 1310, body);
    EXPECT_EQ(chatHost.marquee.size(), 2u);
    EXPECT_EQ(chatHost.awards.size(), 1u);
    deliver(3, 1310, Bytes(59, 0));
    EXPECT_FALSE(room->session().lastRouting().handled);

    MatchFlowerNotice flower;
    std::memset(&flower, 0, sizeof flower);
    storeFieldText(flower, offsetof(MatchFlowerNotice, giverName), 11, u"甲");
    storeFieldText(flower, offsetof(MatchFlowerNotice, playerName), 11, u"乙");
    flower.count = 9;
    Bytes flowerBody(sizeof flower);
    std::memcpy(flowerBody.data(), &flower, sizeof flower);
    deliver(8, 331, flowerBody);
    const std::u16string text = u"甲为比赛选手乙献上了9朵鲜花以表达自己的倾慕之情！";
    EXPECT_TRUE(chat->systemLines.back() == text);
    ASSERT_EQ(chatHost.marquee.size(), 3u);
    EXPECT_TRUE(chatHost.marquee[2].first == text);
    EXPECT_EQ(chatHost.marquee[2].second, 2);
}

TEST_F(RoomChat, UserMenuActions)
{
    IClientUserItem* other = room->getUserManager().FindUserById(kOtherId);
    ASSERT_NE(room->userMenuView().showUserMenu(other), nullptr);
    EXPECT_EQ(room->userMenuView().showUserMenu(other)->getLocalZOrder(), 90);

    room->userMenuView().onUserMenuItem(3000, kOtherId);
    ASSERT_EQ(chat->sent.size(), 1u);
    EXPECT_EQ(chat->sent[0].main, 3);
    EXPECT_EQ(chat->sent[0].sub, 20);
    EXPECT_EQ(chat->sent[0].body, (Bytes{0xD2, 0x07, 0, 0})); // 2002
    EXPECT_TRUE(room->session().userMenus().isShowProfileOnNextRecord());

    // Stale targets: he stands in the room.
    room->userMenuView().onUserMenuItem(3003, kOtherId);
    room->userMenuView().onUserMenuItem(3004, kOtherId);
    EXPECT_EQ(chatHost.popupTexts(),
              (std::vector<std::string>{"消息|该玩家已不在游戏中！", "消息|该玩家已不在桌子上！"}));
    // Waiting at table 2, chair 0 of two: the join takes chair 1.
    deliver(2, 101, Bytes{4, 0, 2, 0, 3, 0, 0, 0, 0, 0});
    other->UserData()->tableId = 2;
    other->UserData()->chairId = 0;
    other->UserData()->userStatus = 2;
    room->session().tables().setChairUser(2, 0, other);
    chat->sent.clear();
    room->userMenuView().onUserMenuItem(3004, kOtherId);
    ASSERT_EQ(chat->sent.size(), 1u);
    EXPECT_EQ(chat->sent[0].sub, 4);
    EXPECT_EQ(chat->sent[0].body[0], 2);
    EXPECT_EQ(chat->sent[0].body[2], 1);
    room->seatingView().clearPendingSeat();
    room->session().tables().setChairUser(2, 1, room->getUserManager().FindUserById(kFriendId));
    room->userMenuView().onUserMenuItem(3004, kOtherId);
    EXPECT_EQ(chatHost.popupTexts().back(), "消息|此游戏桌已经没有空位置了！");
    chat->sent.clear();
    // Playing at table 3: watched at his seat.
    other->UserData()->tableId = 3;
    other->UserData()->chairId = 1;
    other->UserData()->userStatus = 4;
    room->userMenuView().onUserMenuItem(3003, kOtherId);
    EXPECT_EQ(room->hooks.back(), "lookOnTable 3 1");

    // Invitations from the room menu: at most one in 10 s.
    tagUserData* own = room->getOwnUserItem()->UserData();
    own->tableId = 4;
    own->userStatus = 2;
    chat->sent.clear();
    room->userMenuView().onUserMenuItem(3005, kOtherId);
    ASSERT_EQ(chat->sent.size(), 1u);
    EXPECT_EQ(chat->sent[0].sub, 7);
    EXPECT_EQ(chat->sent[0].body, (Bytes{7, 0, 4, 0, 0xD2, 0x07, 0, 0, 0}));
    clockSeconds += 10;
    const size_t before = hallLines();
    room->userMenuView().onUserMenuItem(3005, kOtherId);
    EXPECT_EQ(chat->sent.size(), 1u);
    EXPECT_GT(hallLines(), before); // "操作过快，请歇一歇吧！"
    clockSeconds += 1;
    room->userMenuView().onUserMenuItem(3005, kOtherId);
    EXPECT_EQ(chat->sent.size(), 2u);

    room->userMenuView().onUserMenuItem(3006, kOtherId);
    room->userMenuView().onUserMenuItem(3007, kOtherId);
    // His society on the society panel, reset first; without one the panel
    // still opens on its page but asks for nothing (0).
    other->UserData()->societyId = 31;
    room->userMenuView().onUserMenuItem(3001, kOtherId);
    other->UserData()->societyId = 0;
    room->userMenuView().onUserMenuItem(3001, kOtherId);
    EXPECT_EQ(chatHost.panels,
              (std::vector<std::string>{"records 2002", "gifts 2002", "society 31 reset", "society 0 reset"}));
    room->userMenuView().onUserMenuItem(3100, kOtherId);
    room->userMenuView().onUserMenuItem(3102, kOtherId);
    EXPECT_EQ(chatHost.plaza, (std::vector<std::string>{"17/102", "17/107"}));
    const Bytes pair = {0xE9, 0x03, 0, 0, 0xD2, 0x07, 0, 0};
    EXPECT_EQ(chatHost.plazaBodies, (std::vector<Bytes>{pair, pair}));

    // No menu in anonymous rooms.
    Bytes config(10, 0);
    put<uint16_t>(config, 4, 3);
    put<uint32_t>(config, 6, 0x80);
    deliver(2, 101, config);
    EXPECT_EQ(room->userMenuView().showUserMenu(other), nullptr);
}

TEST_F(RoomChat, ATouchOnAUserRowOpensHisMenu)
{
    room->showSidePanel(2);
    engine->step(20, 0.04f);
    UserListControl* list = room->userListView().getUserList();
    ASSERT_GT(list->getItems().size(), 1u);
    cocos2d::Node* row = list->getItems().at(1);
    const cocos2d::Size size = row->getContentSize();
    engine->click(row->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    engine->step(10, 0.04f); // the menu's opening
    PopupMenu* menu = nullptr;
    for (cocos2d::Node* child : room->getChildren())
        if (auto* found = dynamic_cast<PopupMenu*>(child)) menu = found;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getLocalZOrder(), 90);
    cocos2d::Label* details = qptest::findLabel(menu, "查看信息");
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, details));
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, menu));
    EXPECT_FALSE(engine->screenshot("room_user_menu_1280x720").empty());
}

TEST_F(RoomChat, WhisperPopupSendsItsTextAsTyped)
{
    chat->sent.clear();
    // None of the chat input's rules: a level-1 player, a link and a member emoticon.
    room->getOwnUserItem()->UserData()->experience = 0;
    const std::u16string text = u"http://x #045";
    room->userMenuView().onWhisperInput(0, text, kOtherId); // cancelled
    EXPECT_TRUE(chat->sent.empty());
    room->userMenuView().onWhisperInput(1, text, kOtherId);
    ASSERT_EQ(chat->sent.size(), 1u);
    EXPECT_EQ(chat->sent[0].sub, 223);
    EXPECT_EQ(chat->sent[0].body, roomchat::buildWhisperRequest(kOtherId, text, 0));
    EXPECT_EQ(chat->sent[0].body.size(), 10u + 2 * (text.size() + 1));
    EXPECT_GT(whisperLines(), 0u);
    EXPECT_EQ(room->chatView().getWhisperList()->getItemCount(), 1);
    EXPECT_EQ(room->session().chat().whisperPartner(), kOtherId);
    room->userMenuView().onWhisperInput(1, u"再说", kOtherId);
    EXPECT_EQ(room->chatView().getWhisperList()->getItemCount(), 1);

    // Only the word filter applies.
    const std::string words = "禁语词;";
    cocos2d::Data filter;
    filter.copy(reinterpret_cast<const unsigned char*>(words.data()), ssize_t(words.size()));
    ResourceManager::getInstance()->onWordFilterLoaded(filter);
    chat->sent.clear();
    room->userMenuView().onWhisperInput(1, u"这是禁语词", kOtherId);
    EXPECT_TRUE(chat->sent.empty());
    ResourceManager::getInstance()->onWordFilterLoaded(cocos2d::Data());
}

TEST_F(RoomChat, TheTableMenuReachesTheRoomsConnectionPanelsAndWhisperView)
{
    ITableRoom& forTables = *room;
    chat->sent.clear();
    forTables.requestUserDetails(kOtherId);
    ASSERT_EQ(chat->sent.size(), 1u);
    EXPECT_EQ(chat->sent[0].sub, 20);
    EXPECT_EQ(chat->sent[0].body, (Bytes{0xD2, 0x07, 0, 0}));
    EXPECT_TRUE(room->session().userMenus().isShowProfileOnNextRecord());

    // The table's society entry leaves the panel's state alone.
    forTables.showUserSociety(31);
    forTables.showUserRecords(kOtherId);
    forTables.openUserGifts(kOtherId);
    EXPECT_EQ(chatHost.panels, (std::vector<std::string>{"society 31", "records 2002", "gifts 2002"}));

    forTables.sendUserRelationRequest(102, kOtherId);
    forTables.sendUserRelationRequest(107, kOtherId);
    forTables.sendUserRelationRequest(103, kOtherId); // no such request
    EXPECT_EQ(chatHost.plaza, (std::vector<std::string>{"17/102", "17/107"}));
    const Bytes pair = {0xE9, 0x03, 0, 0, 0xD2, 0x07, 0, 0};
    EXPECT_EQ(chatHost.plazaBodies, (std::vector<Bytes>{pair, pair}));

    // The whisper typed at the table: sent as typed, shown in the room's
    // whisper view with the partner selected.
    chat->sent.clear();
    room->getOwnUserItem()->UserData()->experience = 0;
    forTables.whisperFromMenu(kOtherId, u"http://x");
    ASSERT_EQ(chat->sent.size(), 1u);
    EXPECT_EQ(chat->sent[0].body, roomchat::buildWhisperRequest(kOtherId, u"http://x", 0));
    EXPECT_GT(whisperLines(), 0u);
    EXPECT_EQ(room->session().chat().whisperPartner(), kOtherId);
    forTables.whisperFromMenu(99999, u"gone"); // he has left the room
    EXPECT_EQ(chat->sent.size(), 1u);
}

// Two players on the loopback game server: the room (player A, 1001) and a
// second connection (player B, 2002 in A's room).
class RoomChatTwoPlayers : public RoomChat {
protected:
    bool online() const override { return true; }
};

std::vector<std::string> textsOf(const CRichEditMessage* view)
{
    std::vector<std::string> texts;
    for (cocos2d::ui::RichItem* item : view->getItems())
        if (item->getType() == cocos2d::ui::RichItem::TEXT)
            texts.push_back(static_cast<cocos2d::ui::RichItemText*>(item)->getText());
    return texts;
}

// A flood of hall lines is taken in on its first frame; 3 lines a frame are
// drawn, and lines the view would not keep never get widgets: the view ends
// as if every line had been drawn as it came.
TEST_F(RoomChatTwoPlayers, AHallFloodIsTakenInAtOnceAndDrawnThreeAFrame)
{
    constexpr int kLines = 1000;
    IClientUserItem* sender = room->getUserManager().FindUserById(kOtherId);
    ASSERT_NE(sender, nullptr);
    CRichEditMessage* expected = CRichEditMessage::create();
    expected->retain();
    for (int i = 0; i < kLines; ++i) {
        const std::u16string text = u"第" + toWideString(std::to_string(i)) + u"行";
        gameServer.send(3, 221, hallLine(1, kOtherId, 0, text));
        expected->addUserChat(sender, roomchat::kChannelHall, text);
    }
    qptest::waitWithoutFrames([&] { return room->connection().receiveQueueSize() >= size_t(kLines); });
    ASSERT_EQ(room->connection().receiveQueueSize(), size_t(kLines));

    cocos2d::Director::getInstance()->mainLoop(0);
    EXPECT_EQ(room->connection().receiveQueueSize(), 0u);
    const size_t waiting = room->chatView().pendingChatLines();
    EXPECT_EQ(waiting, 150u) << "half of the 300 lines the view keeps";
    cocos2d::Director::getInstance()->mainLoop(0);
    EXPECT_EQ(room->chatView().pendingChatLines(), waiting - 3);
    for (int frame = 0; frame < 60; ++frame) cocos2d::Director::getInstance()->mainLoop(0);
    EXPECT_EQ(room->chatView().pendingChatLines(), 0u);
    EXPECT_EQ(textsOf(room->chatView().getPublicChatView()), textsOf(expected));
    EXPECT_EQ(textsOf(expected).back(), "第999行");
    expected->release();
}

TEST_F(RoomChatTwoPlayers, HallLineEchoedToBothAndAWhisperFromB)
{
    TestClient playerB;
    playerB.setPort(gameServer.port());
    ASSERT_TRUE(playerB.connect());
    ASSERT_TRUE(playerB.waitForEvent("connected"));
    ASSERT_TRUE(gameServer.waitForSessions(2));
    playerB.send(1, 1); // B's logon: its first packet carries the scrambling seed
    ASSERT_TRUE(gameServer.waitForMessage(1, 1, 2));

    // A's hall line reaches the server as typed, then comes back to both.
    clockSeconds += 21;
    type(u"大家好");
    room->onSendPressed();
    ASSERT_TRUE(gameServer.waitForMessage(3, 221));
    const ReceivedMessage line = gameServer.received(3, 221).front();
    EXPECT_EQ(line.session, 1);
    EXPECT_EQ(line.payload, roomchat::buildHallChatRequest(1, u"大家好", 0));
    const size_t before = hallLines();
    const Bytes echo = hallLine(1, kOwnUserId, 0, u"大家好");
    gameServer.sendToAll(3, 221, echo);
    ASSERT_TRUE(settle([&] { return hallLines() > before; }));
    ASSERT_TRUE(settle([&] {
        playerB.pump();
        return !playerB.delivered().empty();
    })) << ::testing::PrintToString(playerB.events());
    ASSERT_EQ(playerB.delivered().size(), 1u);
    EXPECT_EQ(playerB.delivered()[0].subCommand, 221);
    EXPECT_EQ(playerB.delivered()[0].payload, echo);

    // B whispers to A: the server hands it to A's connection only.
    const Bytes request = roomchat::buildWhisperRequest(kOwnUserId, u"悄悄话", 0);
    playerB.send(3, 223, request.data(), request.size());
    ASSERT_TRUE(gameServer.waitForMessage(3, 223));
    EXPECT_EQ(gameServer.received(3, 223).front().session, 2);
    gameServer.sendTo(1, 3, 223, whisperLine(kOtherId, kOwnUserId, u"悄悄话"));
    ASSERT_TRUE(settle([&] { return whisperLines() > 0; }));
    EXPECT_EQ(room->session().chat().whisperPartner(), kOtherId);
    EXPECT_EQ(room->chatView().getWhisperList()->getItemCount(), 1);
    EXPECT_TRUE(room->getWhisperNotice()->isVisible());
    EXPECT_EQ(playerB.delivered().size(), 1u);
    EXPECT_TRUE(gameServer.errors().empty());
}

// The middle of a widget as drawn, in design units.
cocos2d::Vec2 drawnCentre(cocos2d::Node* node)
{
    const cocos2d::Size size = node->getContentSize();
    return node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2));
}

// 3/104 as the game server sends it when a user leaves the room: his id and
// a status block with status 0.
Bytes leftTheRoom(uint32_t userId)
{
    Bytes body(35, 0);
    put<uint32_t>(body, 0, userId);
    for (size_t at = 5; at < 29; at += 2) put<uint16_t>(body, at, 0xFFFF); // table, chair, watched
    return body;
}

TEST_F(RoomChatTwoPlayers, APartnerWhoLeavesTheRoomLeavesThePartnerListAndIsNoLongerTheTarget)
{
    TestClient playerB;
    playerB.setPort(gameServer.port());
    ASSERT_TRUE(playerB.connect());
    ASSERT_TRUE(playerB.waitForEvent("connected"));
    ASSERT_TRUE(gameServer.waitForSessions(2));
    playerB.send(1, 1);
    ASSERT_TRUE(gameServer.waitForMessage(1, 1, 2));

    // B whispers to A: he becomes A's partner and the receiver of A's whispers.
    const Bytes request = roomchat::buildWhisperRequest(kOwnUserId, u"悄悄话", 0);
    playerB.send(3, 223, request.data(), request.size());
    ASSERT_TRUE(gameServer.waitForMessage(3, 223));
    gameServer.sendTo(1, 3, 223, whisperLine(kOtherId, kOwnUserId, u"悄悄话"));
    ASSERT_TRUE(settle([&] { return room->chatView().getWhisperList()->getItemCount() == 1; }));
    ASSERT_EQ(room->session().chat().whisperPartner(), kOtherId);

    // The player opens the chat panel and its whisper channel: B's row is there.
    engine->click(drawnCentre(room->getScreenButton(1)));
    engine->step(20, 0.04f);
    ASSERT_EQ(room->getShownPanel(), 1);
    engine->click(drawnCentre(room->chatView().getChannelTab(5)));
    ASSERT_EQ(room->session().chat().channel(), 5);
    engine->step();
    cocos2d::Label* row = qptest::findLabel(room->chatView().getWhisperList(), "路人");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, row));

    // B leaves: his connection closes and the server tells A's room.
    ASSERT_TRUE(playerB.closeOrderly());
    ASSERT_TRUE(gameServer.waitForSessionClosed(2));
    gameServer.sendTo(1, 3, 104, leftTheRoom(kOtherId));
    ASSERT_TRUE(settle([&] { return room->getUserManager().FindUserById(kOtherId) == nullptr; }));

    // His row is gone from the partner list, and he is no longer the
    // receiver of what A types.
    engine->step();
    EXPECT_EQ(room->chatView().getWhisperList()->getItemCount(), 0);
    EXPECT_TRUE(room->chatView().getWhisperList()->getItems().empty());
    EXPECT_EQ(qptest::findLabel(room->chatView().getWhisperList(), "路人"), nullptr);
    EXPECT_EQ(room->session().chat().whisperPartner(), 0u);
    EXPECT_FALSE(engine->screenshot("room_whisper_partner_left_1280x720").empty());

    // Typing and pressing send: nothing goes out, the text stays.
    chat->sent.clear();
    type(u"还在吗");
    cocos2d::Node* send = room->chatView().getChatPanel()->getChildByName("ChatSend");
    ASSERT_NE(send, nullptr);
    engine->click(drawnCentre(send));
    EXPECT_TRUE(chat->sent.empty());
    EXPECT_TRUE(input() == u"还在吗");
    EXPECT_EQ(gameServer.received(3, 223).size(), 1u);
    EXPECT_TRUE(gameServer.errors().empty());
}

// An emoticon table of our own in the test's folder: "e<i>x" is emoticon i,
// drawn from <iii>.gif.
void writeEmoticons(const std::string& dir)
{
    std::ofstream ini(dir + "/expression.ini", std::ios::binary);
    for (int i = 0; i < 45; ++i) ini << "NB0001e" << i << "x\r\n";
    ini.close();
    for (int i = 0; i < 45; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "/%03d.gif", i);
        const int side = i < 40 ? 32 : 44;
        chattest::GifFrameDesc face = chattest::solidFrame(side, side, 1, 20);
        const std::vector<GifColorType> palette = {{250, 200, 40}, {255, 220, 90}, {200, 60, 40}, {60, 40, 20}};
        chattest::writeGif(dir + name, side, side, {face}, palette);
    }
    cocos2d::FileUtils::getInstance()->addSearchPath(dir);
    CExpressionManager::getInstance()->clear();
}

TEST_F(RoomChat, EmoticonInsertionAppendsItsCode)
{
    writeEmoticons(folder.path());
    type(u"你好");
    room->chatView().onExpressionChosen(3);
    EXPECT_TRUE(input() == u"你好#e3x");
    // 62 units pass; the emoticon that makes 63 is refused on sending.
    clockSeconds += 30;
    type(std::u16string(58, u'a'));
    room->chatView().onExpressionChosen(1); // "#e1x": 62
    room->onSendPressed();
    EXPECT_EQ(chat->sent.size(), 1u);
    clockSeconds += 30;
    type(std::u16string(58, u'a'));
    room->chatView().onExpressionChosen(10); // "#e10x": 63
    const size_t before = hallLines();
    room->onSendPressed();
    EXPECT_EQ(chat->sent.size(), 1u);
    EXPECT_GT(hallLines(), before); // the orange line
    EXPECT_EQ(input().size(), 63u);
    // Not in the room: nothing is inserted.
    room->show(false);
    room->chatView().onExpressionChosen(3);
    EXPECT_EQ(input().size(), 63u);
    CExpressionManager::getInstance()->clear();
}

// Typed as a player does: the box clicked where it is drawn, Enter sends
// the line as the send button does, twice in a row.
TEST_F(RoomChat, EnterInTheChatBoxSendsTheLine)
{
    clockSeconds += 60;
    room->showSidePanel(1);
    engine->step(20, 0.04f);
    cocos2d::ui::EditBox* box = room->chatView().getChatInput();
    const cocos2d::Size size = box->getContentSize();
    for (const char* line : {"你好", "再来"}) {
        SCOPED_TRACE(line);
        clockSeconds += 30;
        engine->click(box->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
        ASSERT_TRUE(box->isEditing());
        engine->typeText(line);
        const size_t sent = chat->sent.size();
        engine->tapKey(SDLK_RETURN);
        ASSERT_EQ(chat->sent.size(), sent + 1);
        EXPECT_EQ(chat->sent.back().sub, 221);
        EXPECT_TRUE(input().empty());
    }
}

TEST_F(RoomChat, ChatPanelWithHallLinesALoudspeakerAndEmoticons)
{
    writeEmoticons(folder.path());
    room->showSidePanel(1);
    engine->step(20, 0.04f);
    deliver(3, 221, hallLine(1, kOtherId, 0, u"大家好#e1x"));
    deliver(3, 221, hallLine(1, kFriendId, 0, u"下一盘吧#e2x#e3x"));
    deliver(3, 1305, loudspeaker(21, kFriendId, u"喇叭响了"));
    deliver(3, 1305, loudspeaker(22, kOtherId, u"大喇叭来了"));
    engine->step(2, 0.04f);
    EXPECT_GE(hallLines(), 4u);
    // The panel's art is light (see SetUp): the chat colours read on it.
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, room->chatView().getChatPanel()));
    EXPECT_FALSE(engine->screenshot("room_chat_lines_1280x720").empty());
    CExpressionManager::getInstance()->clear();
}

} // namespace
} // namespace roomtest
