// The table talk on the headless engine: the player panels of four players
// (one dropped, one with a custom face, member frames, dans and scores), the
// voice panel in a lecture and in a free game, a chat view with every kind of
// line, and Enter in the chat box. The run writes screenshots.

#include "tests/screens-table/TableFixture.h"
#include "tests/screens-table/TableMovesFixture.h"
#include "tests/screens-table/TableScreenFrames.h"

#include "common/DesignSpace.h"
#include "common/ResourceManager.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEditBox.h"
#include "screens/table/ITableVoice.h"
#include "screens/table/TableLayer.h"
#include "tests/game-board/BoardFrames.h"
#include "tests/server/PlazaBehaviours.h"
#include "tests/server/TableBehaviours.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/MissingFrames.h"
#include "tests/support/PlateFace.h"
#include "tests/support/QuietTableVoice.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/support/StartupArt.h"
#include "tests/support/TestFrames.h"
#include "tests/support/WindowPopupQueue.h"
#include "widgets/AboveLayer.h"
#include "widgets/CRichEditMessage.h"
#include "widgets/EffectSprite.h"
#include "widgets/PopupMenu.h"
#include "widgets/PopupStringEdit.h"
#include "widgets/UserListControl.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace tabletest {
namespace {

using cocos2d::Color4B;
using cocos2d::Vec2;

// A FakeRoom that reports the player as seated at exactly one table: seatedTable. It starts at
// 0xFFFF and open() replaces it with the opened table when asked for a seated view.
class TalkSeatingRoom : public FakeRoom {
public:
    bool isSeatedAtTable(uint16_t tableId) const override { return seatedTable == tableId; }
    uint16_t seatedTable = 0xFFFF;
};

// The plaza in the voice room of (5, table) or in none.
class TalkVoice : public qptest::QuietTableVoice {
public:
    uint16_t voiceRoomTable() const override { return table; }
    // The server number 5 matches room.server.serverId set in SetUp. While table holds
    // kNoVoiceTable every query answers false, which is how the free game runs.
    bool isInVoiceRoom(uint16_t s, uint16_t t) const override { return table != kNoVoiceTable && s == 5 && t == table; }
    uint16_t table = kNoVoiceTable;
};

// Maps the bare name through getFrameName before the cache lookup, so the checks below compare the
// views' sprite frames with the very cache entries the layer uses.
cocos2d::SpriteFrame* frameNamed(const std::string& name)
{
    return cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(getFrameName(name));
}

// Bytes 15 (member level), 7 (custom face) and 20 (dan) of a 4/100 record.
Bytes playerRecord(uint32_t id, uint16_t table, uint16_t chair, uint8_t status, uint8_t member, uint8_t dan,
                   uint32_t customFace, const std::u16string& name)
{
    // Builds the common record through userRecord with the nickname as item 10. The raw byte
    // patches come afterwards so they override whatever userRecord put at those offsets; for
    // example, player 603 below gets face 3 in bytes 7 to 10, member 2 in byte 15 and dan 6 in
    // byte 20.
    UserFields fields;
    fields.userId = id;
    fields.table = table;
    fields.chair = chair;
    fields.status = status;
    Bytes bytes = userRecord(fields, item(10, utf16(name)));
    // memcpy copies the face id in host byte order, four bytes starting at offset 7.
    std::memcpy(&bytes[7], &customFace, 4);
    bytes[15] = member;
    bytes[20] = dan;
    return bytes;
}

class TableTalkScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The design space is applied before the harness is built from kDesignWidth and
        // designHeight.
        applyDesignSpace(1280, 720);
        engine = std::make_unique<qptest::EngineHarness>(1280, 720, float(kDesignWidth), float(designHeight));
        ASSERT_TRUE(folder.ok());
        ::setenv("APPDATA", folder.path().c_str(), 1);
        // The trailing slash is added to the scratch folder so the writable path names a
        // directory.
        cocos2d::FileUtils::getInstance()->setWritablePath(folder.path() + "/");
        // Dropping the UserDefault singleton makes the next use create a fresh one against the
        // scratch folder, instead of keeping one from an earlier test.
        cocos2d::UserDefault::destroyInstance();
        // The grey effect's shader from the program's resources.
        const std::string here = __FILE__;
        // The search path is taken from this source file's own directory, cut at the last '/',
        // then two levels up into the resources.
        cocos2d::FileUtils::getInstance()->addSearchPath(here.substr(0, here.rfind('/')) + "/../../resources/effects");
        // Board and table frames are registered first; the frames added below then supply the
        // talk-specific art.
        boardtest::registerBoardFrames();
        registerTableScreenFrames();
        // Member frames let the avatar show through; each dan and face its own colour.
        qptest::addFrame("avatar_frame_vip1.png", 90, 90, Color4B(60, 120, 220, 90));
        qptest::addFrame("avatar_frame_vip2.png", 90, 90, Color4B(230, 180, 30, 90));
        // Each dan from 1 to 9 gets its own colour: dan 1 is (20, 90, 180) and dan 9 is (180, 90,
        // 20), so the badges differ in screenshots.
        for (int dan = 1; dan <= 9; ++dan)
            qptest::addFrame("dan_" + std::to_string(dan) + ".png", 40, 40,
                             Color4B(uint8_t(20 * dan), 90, uint8_t(200 - 20 * dan), 255));
        // Six boy faces are green (70, 140, 90) and six girl faces are pink (200, 110, 150). A
        // green boy face would fail the red check on the custom face below.
        for (int face = 0; face < 6; ++face) {
            qptest::addFrame("avatar_boy_" + std::to_string(face) + ".png", 80, 80, Color4B(70, 140, 90, 255));
            qptest::addFrame("avatar_girl_" + std::to_string(face) + ".png", 80, 80, Color4B(200, 110, 150, 255));
        }
        // This adds ten status frames, one per colour and state: dark for black and light for
        // white.
        for (const char* colour : {"black", "white"})
            for (const char* state : {"normal", "thinking", "win", "lose", "draw"})
                qptest::addFrame(std::string("status_") + colour + "_" + state + ".png", 30, 30,
                                 std::string(colour) == "black" ? Color4B(20, 20, 20, 255)
                                                                : Color4B(245, 245, 245, 255));
        // This is the server id that TalkVoice::isInVoiceRoom expects.
        room.server.serverId = 5;
        scene = cocos2d::Scene::create();
        engine->show(scene);
    }
    void TearDown() override
    {
        // One more frame is painted before the missing-frame check so the last state of the screen
        // counts as drawn.
        engine->step(1);
        // Frames the test never painted must be in the program's sheets.
        qptest::expectShippedFrames(missingFrames, QP_BUILT_RESOURCES, {"room"});
        // The engine goes before UserDefault is destroyed and APPDATA is removed.
        engine.reset();
        cocos2d::UserDefault::destroyInstance();
        ::unsetenv("APPDATA");
    }

    // Builds one TableLayer wired to the fixture's room and voice. Both are fields, so they
    // outlive the layer. When seated is false, seatedTable keeps any value set by an earlier call.
    TableLayer* open(uint16_t table, bool seated)
    {
        if (seated) room.seatedTable = table;
        TableLayer* layer = TableLayer::create();
        // The popup queue is attached before the room and table id are set, so popups raised while
        // those settle have somewhere to go.
        qptest::WindowPopupQueue::attach(layer);
        layer->setRoom(&room);
        layer->setTableId(table);
        layer->setVoice(&voice);
        scene->addChild(layer, 4);
        // The seat's command buttons are reset, then one frame is stepped, so the first checks see
        // a laid-out layer.
        layer->controlsView().resetCommandButtonsForSeat();
        engine->step();
        return layer;
    }
    // Hands a message straight to the layer's room handler. An empty body goes in as a null
    // pointer with size 0, and the return value says whether the layer took it.
    static bool feed(TableLayer* layer, uint16_t main, uint16_t sub, const Bytes& body)
    {
        return layer->onRoomMessage(layer->getTableId(), main, sub, body.empty() ? nullptr : body.data(), body.size());
    }
    // Wraps a server class/sub pair and its body into a main 1, sub 2 message. For example,
    // server(layer, 100, 10, line) becomes feed(layer, 1, 2, wrap(100, 10, line)).
    static bool server(TableLayer* layer, uint16_t cls, uint16_t sub, const Bytes& body)
    {
        return feed(layer, 1, 2, wrap(cls, sub, body));
    }

    // Fields are destroyed in reverse order, so missingFrames, declared first, goes last.
    qptest::MissingFrameCheck missingFrames;
    std::unique_ptr<qptest::EngineHarness> engine;
    qptest::ScratchFolder folder{"qp-table-talk"};
    cocos2d::Scene* scene = nullptr;
    TalkSeatingRoom room;
    TalkVoice voice;
};

// Four players at four chairs: member levels 0 to 3 choose the frames, dans 2, 4, 6 and 9 choose
// the badges, player 602 has status 5, and player 603 points at custom face 3.
TEST_F(TableTalkScreen, FourPlayersAtAFourPlayerTable)
{
    const auto png = PlazaBehaviours::tinyPng();
    // This saves the picture under user 603 and face 3, the same pair that 603's record carries,
    // so chair 2 can load a picture of its own.
    ASSERT_TRUE(ResourceManager::getInstance()->saveCustomFace(603, 3, uint32_t(png.size()), png.data()));
    TableLayer* layer = open(kMovesTable, true);
    // The table info comes first, then the four user records, then the 3/104 message; the checks
    // below depend on that order.
    ASSERT_TRUE(feed(layer, 3, 102, tableInfo(kOwnId)));
    ASSERT_TRUE(feed(layer, 4, 100, playerRecord(kOwnId, kMovesTable, 0, 2, 0, 2, 0, u"东方")));
    ASSERT_TRUE(feed(layer, 4, 100, playerRecord(602, kMovesTable, 1, 5, 1, 4, 0, u"南风")));
    ASSERT_TRUE(feed(layer, 4, 100, playerRecord(603, kMovesTable, 2, 2, 2, 6, 3, u"西岭")));
    ASSERT_TRUE(feed(layer, 4, 100, playerRecord(604, kMovesTable, 3, 2, 3, 9, 0, u"北斗")));
    ASSERT_TRUE(feed(layer, 3, 104, {}));
    RuleFields rules;
    rules.mode = 7;
    ASSERT_TRUE(server(layer, 200, 100, gameStart(rules)));
    engine->step(2);

    const char* names[] = {"东方", "南风", "西岭", "北斗"};
    // Member 0 keeps the plain frame, 1 takes vip1, and both 2 and 3 take vip2.
    const char* frames[] = {"avatar_frame.png", "avatar_frame_vip1.png", "avatar_frame_vip2.png",
                            "avatar_frame_vip2.png"};
    const char* dans[] = {"dan_2.png", "dan_4.png", "dan_6.png", "dan_9.png"};
    for (int c = 0; c < 4; ++c) {
        ASSERT_NE(layer->playersView().nicknameLabel(c), nullptr);
        EXPECT_EQ(layer->playersView().nicknameLabel(c)->getString(), names[c]);
        EXPECT_TRUE(qptest::textDrawn(*engine, layer->playersView().nicknameLabel(c))) << c;
        // c & 1 sends chairs 0 and 2 to plate 0 and chairs 1 and 3 to plate 1.
        EXPECT_TRUE(qptest::onPlateFace(*engine, layer->playersView().nicknameLabel(c), layer->playerPlate(c & 1)))
            << c;
        EXPECT_EQ(layer->playersView().avatarFrame(c)->getRendererNormal()->getSpriteFrame(), frameNamed(frames[c]))
            << c;
        EXPECT_EQ(layer->playersView().danBadge(c)->getSpriteFrame(), frameNamed(dans[c])) << c;
        EXPECT_FLOAT_EQ(layer->playersView().danBadge(c)->getScale(), 0.75f);
    }
    // The dropped player is grey; the custom face shows its own picture (red).
    auto* dropped = dynamic_cast<EffectSprite*>(layer->playersView().avatarSprite(1));
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->getEffectType(), EffectSprite::kGrey);
    EXPECT_EQ(dynamic_cast<EffectSprite*>(layer->playersView().avatarSprite(2))->getEffectType(), EffectSprite::kOwn);
    // The pixel is read at the avatar's position, so it samples the picture actually drawn, not
    // the frame asset.
    const Color4B face = engine->pixelAt(layer->playersView().avatarSprite(2)->getPosition());
    EXPECT_GT(int(face.r), int(face.g) + 60) << int(face.r) << "," << int(face.g) << "," << int(face.b);
    // The series score of half points: 2 and 3.
    ASSERT_NE(layer->playersView().scoreLabel(1), nullptr);
    // Each label shows half the stored value with one decimal place: 2 gives "1.0" and 3 gives
    // "1.5".
    EXPECT_EQ(layer->playersView().scoreLabel(0)->getString(), "1.0");
    EXPECT_EQ(layer->playersView().scoreLabel(1)->getString(), "1.5");
    EXPECT_TRUE(qptest::textDrawn(*engine, layer->playersView().scoreLabel(1)));
    EXPECT_FALSE(engine->screenshot("table_talk_four_players_1280x720").empty());

    // Back from the drop: in colour again.
    ASSERT_TRUE(feed(layer, 4, 102, statusRecord(602, kMovesTable, 1, 4)));
    EXPECT_EQ(dropped->getEffectType(), EffectSprite::kOwn);
    // Scores hide without a game.
    ASSERT_TRUE(server(layer, 100, 100, {uint8_t(kMovesTable), 0, 4, 0}));
    ASSERT_TRUE(feed(layer, 4, 101, [] {
        Bytes score;
        put32(score, 604);
        score.resize(64, 0);
        return score;
    }()));
    EXPECT_FALSE(layer->playersView().scoreLabel(0)->isVisible());
}

// Player 602 sits at chair 0, and the own user watches from table and chair 0xFFFF with status 1.
// A relayed game must still label the seats from the scene, not from the users sitting there.
TEST_F(TableTalkScreen, ARelayShowsTheScenesSeatNames)
{
    TableLayer* layer = open(kMovesTable, false);
    ASSERT_TRUE(feed(layer, 3, 102, tableInfo(kOwnId)));
    ASSERT_TRUE(feed(layer, 4, 100, playerRecord(602, kMovesTable, 0, 2, 2, 8, 0, u"讲解员")));
    ASSERT_TRUE(feed(layer, 4, 100, playerRecord(kOwnId, 0xFFFF, 0xFFFF, 1, 0, 2, 0, u"观众")));
    ASSERT_TRUE(feed(layer, 3, 104, {}));
    // A relayed game (state 3) with the seats "黑方" (dan 2) and "白方" (dan 3).
    Bytes scene = TableBehaviours::gameScene(kMovesTable, TableBehaviours::ruleBlock(0, 0), {});
    // Byte 150 of the scene carries the game state that model().gameState() reports.
    scene[150] = 3;
    ASSERT_TRUE(server(layer, 100, 102, scene));
    ASSERT_EQ(layer->model().gameState(), 3);
    // Only the two named seats carry names and dans; chairs 2 and 3 fall back to empty text and
    // blank.png. Every avatar, even 602's at chair 0, shows avatar_none.png.
    const char* names[] = {"黑方", "白方", "", ""};
    const char* dans[] = {"dan_2.png", "dan_3.png", "blank.png", "blank.png"};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(layer->playersView().nicknameLabel(c)->getString(), names[c]) << c;
        EXPECT_EQ(layer->playersView().danBadge(c)->getSpriteFrame(), frameNamed(dans[c])) << c;
        EXPECT_EQ(layer->playersView().avatarFrame(c)->getRendererNormal()->getSpriteFrame(),
                  frameNamed("avatar_none.png"))
            << c;
        EXPECT_EQ(layer->playersView().avatarSprite(c)->getSpriteFrame(), frameNamed("avatar_none.png")) << c;
    }
}

// Chairs 0 and 1 in the voice room (chair 1 talking), guest 0 a table user,
// guest 1 invited, and listeners.
void putVoiceBlock(TableLayer* layer, uint32_t listeners)
{
    // Builds a 41-byte voice state. The guest id 777 goes in at offset 8 and the listener count at
    // offset 36, both in host byte order. Bytes 4 to 7 and 28 to 31 are filled with 0xFF.
    uint8_t block[41] = {};
    block[0] = 1;
    block[1] = 2;
    std::memset(block + 4, 0xFF, 4);
    std::memset(block + 28, 0xFF, 4);
    const uint32_t guest = 777;
    std::memcpy(block + 8, &guest, 4);
    block[24] = 2;
    block[33] = 1;
    std::memcpy(block + 36, &listeners, 4);
    layer->setVoiceState(block);
}

TEST_F(TableTalkScreen, TheVoicePanelInALectureAndInAFreeGame)
{
    // Each mode gets its own table, 20 + mode, and a view that is seated only in the free game.
    // Each layer is removed at the end of its pass, so the two passes never share the scene.
    for (const uint8_t mode : {kModeLecture, kModeFree}) {
        TableLayer* layer = open(uint16_t(20 + mode), mode == kModeFree);
        ASSERT_TRUE(feed(layer, 3, 102, tableInfo(kOwnId)));
        ASSERT_TRUE(feed(layer, 4, 100, playerRecord(kOwnId, uint16_t(20 + mode), 0, 2, 0, 3, 0, u"讲师")));
        ASSERT_TRUE(feed(layer, 4, 100, playerRecord(602, uint16_t(20 + mode), 1, 2, 1, 5, 0, u"对手")));
        // Player 777 is the guest id that putVoiceBlock writes, so the panel can resolve guest 0
        // to a known user.
        ASSERT_TRUE(feed(layer, 4, 100, playerRecord(777, 0xFFFF, 0xFFFF, 1, 2, 7, 0, u"嘉宾甲")));
        ASSERT_TRUE(feed(layer, 3, 104, {}));
        RuleFields rules;
        rules.mode = mode;
        ASSERT_TRUE(server(layer, 200, 100, gameStart(rules, uint16_t(20 + mode))));
        // Only the lecture puts the player in the voice room, which picks the leave caption on the
        // join button; the free game leaves the button on join.
        voice.table = mode == kModeLecture ? uint16_t(20 + mode) : ITableVoice::kNoVoiceTable;
        putVoiceBlock(layer, mode == kModeLecture ? 150 : 0);
        ASSERT_TRUE(layer->openPanel(tablescreen::TablePanel::Voice));
        engine->step(12, 0.04f);

        cocos2d::Label* badge = layer->voiceBadgeLabel();
        ASSERT_NE(badge, nullptr);
        // With 150 listeners the lecture badge reads "99+". The free game with no listeners reads
        // "3".
        EXPECT_EQ(badge->getString(), mode == kModeLecture ? "99+" : "3");
        EXPECT_TRUE(badge->isVisible());
        EXPECT_TRUE(layer->playersView().voiceMark(0)->isVisible());
        EXPECT_TRUE(layer->playersView().voiceMark(1)->isVisible());
        EXPECT_FALSE(layer->playersView().voiceMark(2)->isVisible());
        EXPECT_EQ(layer->voiceJoinButton()->getTitleText(), mode == kModeLecture ? "退出语音" : "加入语音");
        cocos2d::Node* panel = layer->voicePanel();
        // A missing label and an invisible label both read as "(hidden)", so one expectation
        // covers either case.
        auto text = [panel](const char* name) {
            auto* label = dynamic_cast<cocos2d::Label*>(panel->getChildByName(name));
            return label && label->isVisible() ? label->getString() : std::string("(hidden)");
        };
        EXPECT_EQ(text("VoiceRole0"), mode == kModeLecture ? "主播" : "桌主");
        EXPECT_EQ(text("VoiceRole1"), "嘉宾");
        EXPECT_EQ(text("VoiceRole2"), mode == kModeLecture ? "听众" : "(hidden)");
        EXPECT_EQ(text("VoiceListeners"), mode == kModeLecture ? "150" : "(hidden)");
        EXPECT_EQ(text("VoiceCaption1"), "邀请中");
        // Each avatar slot carries its user id as its tag. An empty slot carries -1, and slot 4
        // carries guest 777.
        EXPECT_EQ(panel->getChildByName("VoiceAvatar0")->getTag(), int(kOwnId));
        EXPECT_EQ(panel->getChildByName("VoiceAvatar2")->getTag(), -1);
        EXPECT_EQ(panel->getChildByName("VoiceAvatar4")->getTag(), 777);
        EXPECT_TRUE(qptest::allLabelsLegible(*engine, panel));
        EXPECT_FALSE(engine
                         ->screenshot(mode == kModeLecture ? "table_talk_voice_lecture_1280x720"
                                                           : "table_talk_voice_free_1280x720")
                         .empty());

        // Nobody in the room: the badge hides.
        putVoiceBlock(layer, 0);
        // Only the two 0xFF runs are kept here, which leaves the room empty. After this block the
        // badge must be hidden and its text cleared.
        uint8_t empty[41] = {};
        std::memset(empty + 4, 0xFF, 4);
        std::memset(empty + 28, 0xFF, 4);
        layer->setVoiceState(empty);
        EXPECT_FALSE(badge->isVisible());
        EXPECT_EQ(badge->getString(), "");
        layer->removeFromParent();
    }
}

// The layout is table, channel, length, four zero bytes, sender, addressee and then the text. The
// length counts one UTF-16 unit for the terminator, so "谢谢" gives 3.
Bytes talkChatLine(uint16_t table, uint32_t sender, uint32_t addressee, uint8_t channel, const std::u16string& text)
{
    Bytes bytes;
    put16(bytes, table);
    bytes.push_back(channel);
    put16(bytes, uint16_t(text.size() + 1));
    put32(bytes, 0);
    put32(bytes, sender);
    put32(bytes, addressee);
    return bytes + utf16(text);
}

TEST_F(TableTalkScreen, AChatViewWithEveryKindOfLine)
{
    TableLayer* layer = open(kMovesTable, false);
    ASSERT_TRUE(feed(layer, 3, 102, tableInfo(kOwnId)));
    ASSERT_TRUE(feed(layer, 4, 100, playerRecord(602, kMovesTable, 0, 2, 1, 4, 0, u"南风")));
    ASSERT_TRUE(feed(layer, 4, 100, playerRecord(kOwnId, 0xFFFF, 0xFFFF, 1, 0, 2, 0, u"观众")));
    ASSERT_TRUE(feed(layer, 3, 104, {}));
    CRichEditMessage* chat = layer->chatView();
    // The checks count only the items added after the table has opened.
    const auto before = chat->getItems().size();

    // Player 603 joins as a spectator first, so the lines from and to 603 have a known user.
    ASSERT_TRUE(feed(layer, 4, 100, playerRecord(603, 0xFFFF, 0xFFFF, 1, 0, 1, 0, u"路人")));
    // Three lines follow: a public line from a seated player, a channel 3 line from a spectator,
    // and a line addressed from 602 to 603.
    ASSERT_TRUE(server(layer, 100, 10, talkChatLine(kMovesTable, 602, 0, 1, u"大家好#001")));
    ASSERT_TRUE(server(layer, 100, 10, talkChatLine(kMovesTable, 603, 0, 3, u"这步妙")));
    ASSERT_TRUE(server(layer, 100, 10, talkChatLine(kMovesTable, 602, 603, 1, u"谢谢")));
    // The 100/15 line carries its sender id 9001 and a nickname padded to 22 bytes, which is 11
    // UTF-16 units. Its length of 4 is "来看看" plus the terminator.
    Bytes ex;
    put16(ex, kMovesTable);
    ex.push_back(1);
    put32(ex, 9001);
    Bytes name = utf16(u"远客", false);
    name.resize(22, 0);
    ex = ex + name;
    put16(ex, 8);
    put32(ex, 0);
    ex.push_back(2);
    ex.push_back(0);
    put16(ex, 4);
    ex = ex + utf16(u"来看看");
    ASSERT_TRUE(server(layer, 100, 15, ex));
    // The 100/12 body is a nickname padded to 22 bytes and a text padded to 130 bytes, after the
    // table payload.
    Bytes trumpet = payload(kMovesTable, 12) +
        [] {
            Bytes n = utf16(u"喇叭", false);
            n.resize(22, 0);
            return n;
        }() +
        [] {
            Bytes t = utf16(u"周末比赛开始了！");
            t.resize(130, 0);
            return t;
        }();
    ASSERT_TRUE(server(layer, 100, 12, trumpet));
    Bytes notice;
    put16(notice, 1);
    put16(notice, 0);
    put16(notice, 0xFFFF);
    put16(notice, 8);
    put16(notice, 0);
    put16(notice, 0);
    notice = notice + utf16(u"服务器维护通知");
    ASSERT_TRUE(server(layer, 100, 200, notice));
    ASSERT_TRUE(server(layer, 100, 103, {uint8_t(kMovesTable), 0, 1}));
    // Player 602's status goes to 5 and back to 4, and then 603's status goes to 0; each change
    // can add its own line to the chat.
    ASSERT_TRUE(feed(layer, 4, 102, statusRecord(602, kMovesTable, 0, 5)));
    ASSERT_TRUE(feed(layer, 4, 102, statusRecord(602, kMovesTable, 0, 4)));
    ASSERT_TRUE(feed(layer, 4, 102, statusRecord(603, 0xFFFF, 0xFFFF, 0)));
    // The long-line check is not asserted here on its own; only the total item count below is.
    layer->model().talk().checkChatText(std::u16string(63, u'长'));
    EXPECT_GT(chat->getItems().size(), before + 20);
    engine->step(2);
    EXPECT_FALSE(engine->screenshot("table_talk_chat_lines_1280x720").empty());
}

TEST_F(TableTalkScreen, EnterInTheChatBoxSendsTheLine)
{
    TableLayer* layer = open(kMovesTable, false);
    ASSERT_TRUE(feed(layer, 3, 102, tableInfo(kOwnId)));
    // A ranked user: no rate limit between the two lines.
    Bytes own = playerRecord(kOwnId, 0xFFFF, 0xFFFF, 1, 0, 2, 0, u"观众");
    // Byte 13 of the own record is what makes the player ranked, and so exempt from the rate
    // limit.
    own[13] = 1;
    ASSERT_TRUE(feed(layer, 4, 100, own));
    ASSERT_TRUE(feed(layer, 3, 104, {}));
    layer->model().talk().setChatIdentity([] { return uint8_t(1); }, [] { return 0x000000FFu; });
    // The sent log is cleared after the table opens, so only the chat sends are counted.
    room.sent.clear();

    cocos2d::ui::EditBox* box = layer->chatInput();
    ASSERT_NE(box, nullptr);
    const cocos2d::Size size = box->getContentSize();
    // Clicking the box's centre gives it focus before the text is typed.
    engine->click(box->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    engine->typeText("你好");
    engine->tapKey(SDLK_RETURN);
    EXPECT_EQ(room.sentLines(), Lines{"100/10 (19)"});
    EXPECT_EQ(box->getText(), std::string());

    // Keypad Enter too; a refused line stays in the box.
    engine->click(box->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    engine->typeText("再来");
    engine->tapKey(SDLK_KP_ENTER);
    // Both typed lines have two characters, so the same log entry is expected twice.
    EXPECT_EQ(room.sentLines(), (Lines{"100/10 (19)", "100/10 (19)"}));
    EXPECT_EQ(box->getText(), std::string());
    // The text is set directly on the box. Return must neither send it nor clear it, so the log
    // stays at two entries.
    box->setText("http://x");
    engine->tapKey(SDLK_RETURN);
    EXPECT_EQ(room.sent.size(), 2u);
    EXPECT_EQ(box->getText(), std::string("http://x"));
}

// ---- User menus ----

TEST_F(TableTalkScreen, AFinishedSelectionInTheUserListOpensTheMenuOnThatPlayer)
{
    // The menu art is added before the layer opens, and the menu is checked against it.
    qptest::addFrame("popup_menu_bg.png", 60, 60, Color4B(250, 236, 200, 255));
    qptest::addFrame("menu_item_3x_normal.png", 180, 48, Color4B(250, 236, 200, 255));
    qptest::addFrame("menu_item_3x_selected.png", 180, 48, Color4B(246, 168, 58, 255));
    TableLayer* layer = open(kMovesTable, true);
    ASSERT_TRUE(feed(layer, 3, 102, tableInfo(kOwnId)));
    ASSERT_TRUE(feed(layer, 4, 100, playerRecord(kOwnId, kMovesTable, 0, 2, 0, 2, 0, u"东方")));
    ASSERT_TRUE(feed(layer, 4, 100, playerRecord(602, kMovesTable, 1, 2, 0, 4, 0, u"南风")));
    ASSERT_TRUE(feed(layer, 3, 104, {}));
    ASSERT_TRUE(layer->openPanel(tablescreen::TablePanel::Users));
    engine->step(20, 0.05f);

    UserListControl* list = layer->userList();
    ASSERT_NE(list, nullptr);
    // Forcing the layout makes the row sizes and positions current before a row is hit.
    list->forceDoLayout();
    cocos2d::Node* row = nullptr;
    // The row is found by user id, not by index, because the list order is not fixed here.
    for (size_t i = 0; i < list->getItems().size(); ++i)
        if (list->getUserAt(int(i)) && list->getUserAt(int(i))->UserId() == 602) row = list->getItems().at(i);
    ASSERT_NE(row, nullptr);
    const cocos2d::Size size = row->getContentSize();
    engine->click(row->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    // The menu's open animation needs these frames before its labels can be checked as drawn.
    engine->step(10, 0.04f); // the menu's opening

    PopupMenu* menu = nullptr;
    // Scans the layer's own children; if there were more than one, the last PopupMenu would win.
    for (cocos2d::Node* child : layer->getChildren())
        if (auto* found = dynamic_cast<PopupMenu*>(child)) menu = found;
    ASSERT_NE(menu, nullptr);
    // The menu must sit at z-order 90, above the layer's other children.
    EXPECT_EQ(menu->getLocalZOrder(), 90);
    for (const char* entry : {"查看信息", "发送私聊", "查看棋谱", "赠送礼物", "申请好友", "加入黑名单"}) {
        cocos2d::Label* label = qptest::findLabel(menu, entry);
        ASSERT_NE(label, nullptr) << entry;
        EXPECT_TRUE(qptest::textDrawn(*engine, label)) << entry;
    }
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, menu));
    EXPECT_FALSE(engine->screenshot("table_user_menu_1280x720").empty());

    // The whisper entry asks for the text on the window.
    cocos2d::Label* whisper = qptest::findLabel(menu, "发送私聊");
    // Clicks the centre of the whisper label. The text prompt must then appear as a
    // PopupStringEdit child of the layer.
    engine->click(
        whisper->convertToWorldSpace(Vec2(whisper->getContentSize().width / 2, whisper->getContentSize().height / 2)));
    engine->step(10, 0.04f);
    bool asked = false;
    for (cocos2d::Node* child : layer->getChildren())
        if (dynamic_cast<PopupStringEdit*>(child)) asked = true;
    EXPECT_TRUE(asked);
}

} // namespace
} // namespace tabletest
