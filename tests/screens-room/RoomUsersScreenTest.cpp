// The room's table list after a transcript of user records for seated users:
// stock faces and one cached uploaded face, member frames, names (a staff
// name in red) and dan pictures, checked on the drawn frame. The run writes
// a screenshot of the rows.

#include "common/PathHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/Image.h"
#include "screens/room/GameListControl.h"
#include "session/TableState.h"
#include "tests/screens-room/RoomUsersFixture.h"
#include "tests/support/ScreenAssertions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

namespace roomtest {
namespace {

// The row panels' colour. A status with no picture lets it show through, as the new-row check
// expects.
const cocos2d::Color4B kRowColor(236, 222, 196, 255);
// The stock faces avatar_boy_1, avatar_girl_1 and avatar_boy_2, in that order.
const cocos2d::Color4B kFaceColors[3] = {{40, 90, 200, 255}, {40, 170, 70, 255}, {150, 60, 170, 255}};
const cocos2d::Color4B kUploadedColor(230, 20, 20, 255);
// Ring colours for avatar_frame, avatar_frame_vip1 and avatar_frame_vip2; the tests pair member
// levels 0, 1 and 2 with indices 0, 1 and 2.
const cocos2d::Color4B kFrameColors[3] = {{120, 80, 40, 255}, {170, 170, 180, 255}, {230, 180, 30, 255}};
// Colours for dan_3, dan_5 and dan_9.
const cocos2d::Color4B kDanColors[3] = {{20, 20, 20, 255}, {0, 120, 120, 255}, {200, 100, 0, 255}};

// A ring as large as the faces: transparent inside, 12 pixels of colour at the edge.
void addRingFrame(const std::string& name, const cocos2d::Color4B& color)
{
    constexpr int kSide = 100, kRim = 12;
    std::vector<unsigned char> pixels(kSide * kSide * 4, 0);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            // The 76-pixel square from 12 to 87 on both axes stays transparent, so a sample at x 5
            // lands on the rim and the face shows through the middle.
            if (x >= kRim && x < kSide - kRim && y >= kRim && y < kSide - kRim) continue;
            unsigned char* p = &pixels[size_t(y * kSide + x) * 4];
            p[0] = color.r, p[1] = color.g, p[2] = color.b, p[3] = 255;
        }
    qptest::addFrameFromPixels(name, pixels.data(), kSide, kSide);
}

bool near(const cocos2d::Color4B& a, const cocos2d::Color4B& b)
{
    // Each colour channel may differ by up to 12; alpha is not compared.
    return std::abs(a.r - b.r) <= 12 && std::abs(a.g - b.g) <= 12 && std::abs(a.b - b.b) <= 12;
}

// Used only in failure messages, so a mismatch prints the colour actually drawn.
std::string colorText(const cocos2d::Color4B& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

class UsersScreen : public UsersTest {
protected:
    void SetUp() override
    {
        UsersTest::SetUp();
        // All frames are registered before showRoom, so the list's widgets find them when they are
        // built.
        for (const char* frame :
             {"scale9_bg1.png", "scale9_button1.png", "scale9_button2.png", "scale9_button_deep.png", "panel_bg2.png"})
            qptest::addSolidFrame(frame, 64, 64, kRowColor);
        for (const char* frame : {"game_list_table_free.png", "game_list_table_used.png", "game_list_chair.png",
                                  "avatar_bg.png", "players.png", "game_mode_free.png", "game_status_on_going.png"})
            qptest::addFrame(frame, 40, 40, cocos2d::Color4B(180, 150, 110, 255));
        for (const char* frame : {"blank.png", "avatar_none.png", "table_locker.png"})
            qptest::addSolidFrame(frame, 4, 4, cocos2d::Color4B(0, 0, 0, 0));
        qptest::addSolidFrame("avatar_boy_1.png", 100, 100, kFaceColors[0]);
        qptest::addSolidFrame("avatar_girl_1.png", 100, 100, kFaceColors[1]);
        qptest::addSolidFrame("avatar_boy_2.png", 100, 100, kFaceColors[2]);
        // 2003's stock face is grey, so a red pixel can only come from the cached upload.
        qptest::addSolidFrame("avatar_girl_3.png", 100, 100, cocos2d::Color4B(90, 90, 90, 255)); // 2003's stock face
        // The rings are 100 pixels square, the same size as the faces.
        addRingFrame("avatar_frame.png", kFrameColors[0]);
        addRingFrame("avatar_frame_vip1.png", kFrameColors[1]);
        addRingFrame("avatar_frame_vip2.png", kFrameColors[2]);
        qptest::addSolidFrame("dan_3.png", 30, 30, kDanColors[0]);
        qptest::addSolidFrame("dan_5.png", 30, 30, kDanColors[1]);
        qptest::addSolidFrame("dan_9.png", 30, 30, kDanColors[2]);

        room->offline = true;
        scene = cocos2d::Scene::create();
        scene->addChild(room);
        engine->show(scene);
        // Server kind 3, the kind whose configuration the tests then deliver.
        room->setGameServer(server(1, 3));
        room->showRoom();
        ASSERT_NE(room->tableListView().getGameList(), nullptr);
    }

    // The uploaded face of user 2003, version 5, in the face cache: a red picture.
    void cacheUploadedFace()
    {
        const int side = 100;
        std::vector<unsigned char> pixels(size_t(side * side * 4));
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = kUploadedColor.r, pixels[i + 1] = kUploadedColor.g, pixels[i + 2] = kUploadedColor.b;
            pixels[i + 3] = 255;
        }
        cocos2d::Image image;
        // 100 × 100 pixels of RGBA, 8 bits per channel, all set to kUploadedColor.
        ASSERT_TRUE(image.initWithRawData(pixels.data(), ssize_t(pixels.size()), side, side, 8));
        const std::string pngPath = folder / "face.png";
        ASSERT_TRUE(image.saveToFile(pngPath, false));
        std::ifstream png(pngPath, std::ios::binary);
        const Bytes bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty());
        std::filesystem::create_directories(getUserDataPath() + "customface");
        std::ofstream face(getUserDataPath() + "customface/2003.dat", std::ios::binary);
        // The cache file is two uint32 values, version 5 and the PNG's byte count, then the PNG
        // bytes. Version 5 matches the customFaceVersion the test gives user 2003.
        const uint32_t header[2] = {5, uint32_t(bytes.size())};
        face.write(reinterpret_cast<const char*>(header), sizeof header);
        face.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    cocos2d::Node* rowPart(uint16_t table, const std::string& name)
    {
        // Any missing step (no table item, no row, no child of that name) yields null.
        tagGameListItem* item = room->session().tables().findItem(table);
        cocos2d::Node* row = item ? GameListControl::rowWidgets(*item) : nullptr;
        return row ? row->getChildByName(name) : nullptr;
    }
    cocos2d::Color4B colorAt(cocos2d::Node* node, float dx = 0)
    {
        const cocos2d::Size size = node->getContentSize();
        // Samples the node's centre, moved dx to the side, in window pixels.
        return engine->pixelAt(node->convertToWorldSpace(cocos2d::Vec2(size.width / 2 + dx, size.height / 2)));
    }

    cocos2d::Scene* scene = nullptr;
};

TEST_F(UsersScreen, SeatedUsersShowTheirFacesFramesNamesAndDans)
{
    // The face is cached before the records arrive, so user 2003's row finds it when it is first
    // drawn.
    cacheUploadedFace();
    // SetUp already set offline and the server, so only the configuration is delivered here.
    deliver(2, 101, UserWire::of(RoomConfig{10, 2, 3, 0}));
    struct Seated {
        uint32_t id;
        uint16_t table, chair, face;
        uint32_t version;
        uint8_t member, dan, rank;
        std::u16string name;
    };
    // Fields run id, table, chair, face, version, member, dan, rank, name. For example, 2003 with
    // face 9, version 5, member 2 and dan 9 should draw the red upload, the gold vip2 ring and the
    // orange dan_9.
    const Seated seated[] = {
        {2002, 0, 0, 1, 0, 0, 3, 0, u"黑石"},
        {2003, 0, 1, 9, 5, 2, 9, 0, u"传图者"},
        {2004, 1, 0, 2, 0, 1, 5, 1, u"管理员"},
        {2005, 1, 1, 7, 0, 0, 3, 0, u"白石"},
    };
    for (const Seated& s : seated) {
        UserEnteredRecord record = UserWire::entered(s.id, 2, s.table, s.chair);
        record.faceId = s.face;
        record.customFaceVersion = s.version;
        record.memberLevel = s.member;
        record.dan = s.dan;
        record.privilegeRank = s.rank;
        // Status 2 means seated, so each user takes the chair named in the record.
        user(100, UserWire::enteredBody(record, s.name));
    }
    // Two TableStatus blocks sent back to back in one 4/101 body mark tables 0 and 1 as playing
    // with two users each.
    Bytes states;
    for (uint16_t table : {0, 1}) {
        TableStatus status{};
        status.tableId = table;
        status.mode = 6;
        status.status = 1;
        status.userCount = 2;
        UserWire::put(states, &status, sizeof status);
    }
    deliver(4, 101, states);
    // Steps two frames so the rows are drawn before anything is sampled.
    engine->step(2);
    EXPECT_FALSE(engine->screenshot("room_users_seated_rows_1280x720").empty());

    // Faces: stock pictures by face id, the cached upload for 2003.
    const struct {
        uint16_t table;
        int chair;
        cocos2d::Color4B face, frame, dan;
    } chairs[] = {
        {0, 0, kFaceColors[0], kFrameColors[0], kDanColors[0]},
        {0, 1, kUploadedColor, kFrameColors[2], kDanColors[2]},
        {1, 0, kFaceColors[2], kFrameColors[1], kDanColors[1]},
        {1, 1, kFaceColors[1], kFrameColors[0], kDanColors[0]},
    };
    // The expected colours follow each user's face id, upload, member level and dan from the
    // seated list above.
    for (const auto& c : chairs) {
        const std::string n = std::to_string(c.chair);
        SCOPED_TRACE("table " + std::to_string(c.table) + " chair " + n);
        cocos2d::Node* avatar = rowPart(c.table, "Avatar" + n);
        cocos2d::Node* frame = rowPart(c.table, "AvatarFrame" + n);
        cocos2d::Node* dan = rowPart(c.table, "Dan" + n);
        ASSERT_TRUE(avatar && frame && dan);
        EXPECT_TRUE(near(colorAt(avatar), c.face)) << colorText(colorAt(avatar));
        // Also checks that nothing else is drawn over the face's centre.
        EXPECT_TRUE(
            qptest::visibleOnTopAt(*engine, avatar,
                                   avatar->convertToWorldSpace(cocos2d::Vec2(avatar->getContentSize().width / 2,
                                                                             avatar->getContentSize().height / 2))));
        // The frame's rim, around the face.
        const cocos2d::Vec2 rim = frame->convertToWorldSpace(cocos2d::Vec2(5, 50));
        // The point (5, 50) falls inside the ring's 12-pixel rim, left of the face.
        EXPECT_TRUE(near(engine->pixelAt(rim), c.frame)) << colorText(engine->pixelAt(rim));
        const qptest::PixelBox danBox = qptest::drawnBox(*engine, dan);
        ASSERT_FALSE(danBox.empty());
        // The dan is sampled at the centre of its drawn box, not of its node.
        EXPECT_TRUE(near(engine->pixelAtWindow((danBox.x0 + danBox.x1) / 2, (danBox.y0 + danBox.y1) / 2), c.dan));
    }

    // Names, the staff member's in red.
    for (const Seated& s : seated) {
        cocos2d::Label* name = qptest::findLabel(room, toUtf8String(s.name));
        ASSERT_NE(name, nullptr);
        EXPECT_TRUE(qptest::textDrawn(*engine, name));
        const cocos2d::Color4B color = name->getTextColor();
        // A nonzero privilege rank makes the name "234,0,0"; any other name is "108,49,10".
        EXPECT_EQ(colorText(color), s.rank ? "234,0,0" : "108,49,10") << toUtf8String(s.name);
    }
}

// A seated player's full record (the details reply of a user menu) changes
// him silently, but the table list's row shows his players: it is drawn
// again with the new name, dan and member frame. A record for a standing
// user leaves the rows alone.
TEST_F(UsersScreen, AFullRecordOfASeatedPlayerRedrawsHisTableRow)
{
    deliver(2, 101, UserWire::of(RoomConfig{10, 2, 3, 0}));
    // 2002 sits at table 0, chair 0; 2003 stands.
    UserEnteredRecord seated = UserWire::entered(2002, 2, 0, 0);
    seated.faceId = 1;
    user(100, UserWire::enteredBody(seated, u"黑石"));
    user(100, UserWire::enteredBody(UserWire::entered(2003), u"路人"));
    TableStatus status{};
    status.tableId = 0;
    status.mode = 6;
    status.status = 1;
    status.userCount = 1;
    Bytes states;
    UserWire::put(states, &status, sizeof status);
    // Table 0 playing with one user makes 2002's row.
    deliver(4, 101, states);
    engine->step(2);
    ASSERT_NE(qptest::findLabel(room, "黑石"), nullptr);
    ASSERT_NE(rowPart(0, "Dan0"), nullptr);
    EXPECT_TRUE(near(colorAt(rowPart(0, "Dan0")), kDanColors[0]));

    // Sub 101 carries the full record: same seat, but a new name, dan 9 and member level 2.
    UserInfoRecord details = UserWire::info(2002);
    details.faceId = 1;
    details.dan = 9;
    details.memberLevel = 2;
    details.tableId = 0;
    details.chairId = 0;
    details.userStatus = 2;
    user(101, UserWire::infoBody(details, u"白石"));
    // 2003 has no table, so this record must leave the rows as they are.
    UserInfoRecord standing = UserWire::info(2003);
    standing.dan = 5;
    user(101, UserWire::infoBody(standing, u"过客"));
    engine->step(2);
    EXPECT_FALSE(engine->screenshot("room_row_after_full_record_1280x720").empty());
    cocos2d::Label* name = qptest::findLabel(room->tableListView().getGameList(), "白石");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, name));
    // The old name must be gone from the list, not just drawn over.
    EXPECT_EQ(qptest::findLabel(room->tableListView().getGameList(), "黑石"), nullptr);
    EXPECT_TRUE(near(colorAt(rowPart(0, "Dan0")), kDanColors[2])) << colorText(colorAt(rowPart(0, "Dan0")));
    // The gold ring shows that member level 2 reached the frame.
    const cocos2d::Vec2 rim = rowPart(0, "AvatarFrame0")->convertToWorldSpace(cocos2d::Vec2(5, 50));
    EXPECT_TRUE(near(engine->pixelAt(rim), kFrameColors[2])) << colorText(engine->pixelAt(rim));
    // The record updates the same user item in place, so the chair still holds the same pointer.
    EXPECT_EQ(room->session().tables().getChairUser(0, 0), find(2002)) << "the same player, seated as before";
}

// A seated player without a dan shows the first dan's picture; a status the
// list has no picture for (above 4) is blank on a new row and "free" on a
// redrawn one, and a table of status 0 keeps the free table on a new row
// only: what each row shows, read on the drawn frame.
TEST_F(UsersScreen, DanlessPlayersAndUnknownStatusesAsTheRowsDrawThem)
{
    const cocos2d::Color4B firstDan(0, 90, 200, 255), statusFree(40, 200, 90, 255);
    const cocos2d::Color4B tableFree(250, 250, 120, 255), tableUsed(120, 40, 160, 255);
    // Both pictures are unique to this test, so a match on them can only come from a danless
    // player or a redrawn status.
    qptest::addSolidFrame("dan_1.png", 30, 30, firstDan);
    qptest::addSolidFrame("game_status_free.png", 40, 40, statusFree);
    for (const auto& [name, colour] :
         {std::pair{"game_list_table_free.png", tableFree}, std::pair{"game_list_table_used.png", tableUsed}}) {
        // The fixture's frames are removed first so that these distinct shades replace them.
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrameByName(name); // the fixture's one shade
        qptest::addSolidFrame(name, 40, 40, colour);
    }
    deliver(2, 101, UserWire::of(RoomConfig{10, 2, 3, 0}));
    UserEnteredRecord danless = UserWire::entered(2006, 2, 2, 0);
    // Dan 0 is drawn with the first dan's picture.
    danless.dan = 0;
    user(100, UserWire::enteredBody(danless, u"无段"));

    // Table 2: playing, the danless player in chair 0; table 3: status 5;
    // table 4: status 0.
    auto states = [&] {
        Bytes bytes;
        // Indexed by table minus two: table 2 gets 1, table 3 gets 5, table 4 gets 0.
        const uint8_t statuses[] = {1, 5, 0};
        for (uint16_t table : {2, 3, 4}) {
            TableStatus status{};
            status.tableId = table;
            status.mode = 6;
            status.status = statuses[table - 2];
            status.userCount = 1;
            UserWire::put(bytes, &status, sizeof status);
        }
        // Each call delivers the same three blocks and steps two frames.
        deliver(4, 101, bytes);
        engine->step(2);
    };
    auto statusColour = [&](uint16_t table) { return colorAt(rowPart(table, "GameStatus")); };
    auto tableColour = [&](uint16_t table) { return colorAt(rowPart(table, "Table")); };

    // The rows drawn again from the states.
    states();
    ASSERT_NE(rowPart(2, "Dan0"), nullptr);
    EXPECT_TRUE(near(colorAt(rowPart(2, "Dan0")), firstDan)) << colorText(colorAt(rowPart(2, "Dan0")));
    EXPECT_TRUE(near(statusColour(3), statusFree)) << colorText(statusColour(3));
    // On a redrawn row a status-0 table shows the used picture.
    EXPECT_TRUE(near(tableColour(4), tableUsed)) << colorText(tableColour(4));
    EXPECT_FALSE(engine->screenshot("room_rows_redrawn_1280x720").empty());

    // New rows, as the room's timer makes them when it resorts the list.
    room->session().tables().resort();
    // The resorted list builds fresh rows, which are then drawn.
    engine->step(2);
    ASSERT_NE(rowPart(3, "GameStatus"), nullptr);
    EXPECT_TRUE(near(colorAt(rowPart(2, "Dan0")), firstDan)) << colorText(colorAt(rowPart(2, "Dan0")));
    // A new row has no picture for status 5, so the panel colour shows through.
    EXPECT_TRUE(near(statusColour(3), kRowColor)) << colorText(statusColour(3));
    // On a new row a status-0 table keeps the free picture.
    EXPECT_TRUE(near(tableColour(4), tableFree)) << colorText(tableColour(4));
    EXPECT_FALSE(engine->screenshot("room_rows_new_1280x720").empty());

    // The next states draw them again.
    states();
    // The next states turn the rows back to the redrawn appearance.
    EXPECT_TRUE(near(statusColour(3), statusFree)) << colorText(statusColour(3));
    EXPECT_TRUE(near(tableColour(4), tableUsed)) << colorText(tableColour(4));
}

} // namespace
} // namespace roomtest
