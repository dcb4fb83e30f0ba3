// The arena and the rankings on the generated resources: the countdowns
// with a fake clock, the enter button and the level card, a level table
// that is missing or short, the ranking rows and the player's own figures;
// then both panels in the plaza against the loopback plaza server. The run
// keeps screenshots of the arena map and of a filled ranking.

#include "tests/app-main-scene/PlazaHubFixture.h"
#include "tests/server/RankingBehaviours.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "common/ItemManager.h"
#include "common/KeySettings.h"
#include "common/XXTEA.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollView.h"
#include "features/competitions/ArenaPanel.h"
#include "features/competitions/RankListPanel.h"
#include "features/competitions/UserRankListControl.h"
#include "tests/support/RecordingPlaza.h"
#include "widgets/QuickMessageLayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace cocos2d;
namespace rb = RankingBehaviours;

namespace {

// ArenaPlaza records requests as "main/sub size" and other calls as short words, so tests assert
// on the exact sequence in log.
struct ArenaPlaza : RecordingPlaza {
    std::vector<std::string> log;
    // This flag toggles whether findGameServerOfKind finds a server, so tests can simulate a list
    // without an arena server.
    bool arenaServerListed = true;
    void sendPlazaRequest(uint16_t mainCommand, uint16_t subCommand, const void*, size_t size) override
    {
        log.push_back(std::to_string(mainCommand) + "/" + std::to_string(subCommand) + " " + std::to_string(size));
    }
    bool findGameServerOfKind(uint16_t kind, tagGameServer& server) override
    {
        // A server is found only for kind 1, and only while the flag is set. Any other call
        // returns false.
        if (!arenaServerListed || kind != 1) return false;
        // The struct is zeroed before the two fields are set. The id 31 is what later appears as
        // "enter 31 ...".
        std::memset(&server, 0, sizeof server);
        server.serverId = 31;
        server.serverKind = 1;
        return true;
    }
    bool enterGameServer(const tagGameServer* server, uint16_t table) override
    {
        log.push_back("enter " + std::to_string(server->serverId) + " " + std::to_string(table));
        return true;
    }
    void openChampionshipList() override { log.push_back("championship"); }
    void switchPanel(PlazaPanelId id) override { log.push_back("panel " + std::to_string(int(id))); }
    void showIntroductionPage(int page) override { log.push_back("page " + std::to_string(page)); }
    void queryUserInfo(uint32_t id) override { log.push_back("profile " + std::to_string(id)); }
};

// The first argument becomes seconds remaining in the season. The second becomes the server's time
// of day in seconds.
ArenaState arenaStateOf(int32_t season, int32_t serverSeconds)
{
    ArenaState state{};
    state.secondsRemaining = uint32_t(season);
    state.serverTimeOfDay = uint32_t(serverSeconds);
    return state;
}

// The fixture installs its own userInfo as the global instance (user 77, dan 4, 321 trophies). It
// drives the panel with a fake clock that returns now, and records requests in plaza.
class ArenaPanelTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        qptest::EngineTest::SetUp();
        applyDesignSpace(1280, 720);
        ASSERT_TRUE(restest::useBuiltResources());
        // userInfo is a fixture member, so TearDown resets the global pointer before the member is
        // destroyed.
        CGlobalUserInfo::instance = &userInfo;
        userInfo.user().userId = 77;
        userInfo.user().dan = 4;
        userInfo.user().trophies = 321;
        scene = Scene::create();
        engine->show(scene);
        panel = ArenaPanel::create();
        panel->setRequester(&plaza);
        // The panel reads the time only through this lambda, so tick() alone decides how much time
        // passes.
        panel->clock = [this] { return now; };
        scene->addChild(panel);
    }
    void TearDown() override
    {
        CGlobalUserInfo::instance = nullptr;
        qptest::EngineTest::TearDown();
    }
    // The state arriving now with the server at that time of day.
    void serverAt(int32_t serverSeconds, int32_t season = 90000)
    {
        // The state is stamped with the current fake time, so later ticks count down from this
        // moment.
        panel->setArenaState(arenaStateOf(season, serverSeconds), now);
    }
    // Shown, with the countdowns as the first tick leaves them.
    void open()
    {
        panel->show(true);
        engine->step(20);
        // A zero-length timer call makes the labels show their first-tick values. The log is then
        // cleared, so tests see only requests caused by their own steps.
        panel->onTimer(0);
        plaza.log.clear();
    }
    // One second on the fake clock and the panel's one-second tick.
    void tick()
    {
        ++now;
        // now is advanced before the timer call, so the tick sees one more second on the fake
        // clock.
        panel->onTimer(1.0f);
    }
    std::string toast() const
    {
        // Only direct children of the panel are searched. If no QuickMessageLayer is found, the
        // result is empty.
        for (Node* child : panel->getChildren())
            if (auto* layer = dynamic_cast<QuickMessageLayer*>(child)) return layer->getLabel()->getString();
        return {};
    }

    int64_t now = 1000000;
    CGlobalUserInfo userInfo;
    ArenaPlaza plaza;
    Scene* scene = nullptr;
    ArenaPanel* panel = nullptr;
};

TEST_F(ArenaPanelTest, TheCountdownsRunOnTheServersClock)
{
    // 35998 s is 2 s before 10:00 (36000), and 86400 s of season shows as "1天". Two ticks later it
    // is 36000: the arena opens and the countdown then reads 12:59:59, one tick in, toward 82800
    // (23:00).
    serverAt(36000 - 2, 86400);
    open();
    EXPECT_EQ(panel->getOpeningLabel()->getString(), "闭馆中");
    EXPECT_EQ(panel->getOpeningCountdown()->getString(), "00:00:02");
    EXPECT_EQ(panel->getSeasonLabel()->getString(), "1天");
    tick();
    EXPECT_EQ(panel->getOpeningCountdown()->getString(), "00:00:01");
    EXPECT_EQ(panel->getSeasonLabel()->getString(), "23:59:59");
    tick();
    tick();
    EXPECT_EQ(panel->getOpeningLabel()->getString(), "开放中");
    EXPECT_EQ(panel->getOpeningCountdown()->getString(), "12:59:59");

    // Past midnight without a fresh state: closed, and asked again every tick.
    serverAt(86400, 0);
    tick();
    EXPECT_EQ(panel->getOpeningLabel()->getString(), "闭馆中");
    EXPECT_EQ(panel->getSeasonLabel()->getString(), "00:00:00");
    tick();
    EXPECT_EQ(plaza.log, (std::vector<std::string>{"11/100 0", "11/100 0"}));
    // The fresh state is applied before the log is cleared, so only requests from the next tick
    // are checked.
    serverAt(100);
    plaza.log.clear();
    tick();
    EXPECT_TRUE(plaza.log.empty()) << "a fresh state stops the asking";
}

TEST_F(ArenaPanelTest, TheEnterButtonAndTheLevelCard)
{
    serverAt(83400); // 23:10
    open();
    // The shown level starts at the player's dan, 4. levels() is zero-based, so its card data is
    // levels().at(3).
    EXPECT_EQ(panel->getShownLevel(), 4);
    EXPECT_EQ(panel->getEnterButton()->getTitleText(), "进入竞技场");
    EXPECT_EQ(panel->getLevelName()->getString(), panel->levels().at(3).name);
    EXPECT_EQ(panel->getLevelScore()->getString(), panel->levels().at(3).score);
    EXPECT_FALSE(panel->getHelpButton(1)->isVisible());

    // Level 10 switches the card: the title becomes "查看比赛", help button 1 shows, and the score
    // bar, tag and score text are cleared.
    panel->onButton(panel->getLevelButton(10));
    EXPECT_EQ(panel->getEnterButton()->getTitleText(), "查看比赛");
    EXPECT_TRUE(panel->getHelpButton(1)->isVisible());
    EXPECT_FALSE(panel->getScoreBar()->isVisible());
    EXPECT_FALSE(panel->getLevelTag()->isVisible());
    EXPECT_EQ(panel->getLevelScore()->getString(), "");
    panel->onButton(panel->getHelpButton(1));
    panel->onButton(panel->getEnterButton());
    // The help button asks for introduction page 9, and the enter button opens the championship
    // list instead of a server.
    EXPECT_EQ(plaza.log, (std::vector<std::string>{"page 9", "championship"}));

    plaza.log.clear();
    // For any other level than the player's, the enter button says "我的竞技场". Pressing it only
    // returns to the player's level, with no request.
    panel->onButton(panel->getLevelButton(7));
    EXPECT_EQ(panel->getEnterButton()->getTitleText(), "我的竞技场");
    EXPECT_TRUE(panel->getScoreBar()->isVisible());
    panel->onButton(panel->getEnterButton());
    EXPECT_EQ(panel->getShownLevel(), 4) << "back to the player's level";
    EXPECT_TRUE(plaza.log.empty());

    panel->onButton(panel->getEnterButton());
    // Entering sends the listed server id 31 and table 65535, then hides the panel.
    EXPECT_EQ(plaza.log, (std::vector<std::string>{"enter 31 65535"})) << "23:10 still enters";
    EXPECT_FALSE(panel->isVisible());

    // 23:30, and a list without an arena server: the toast, nothing else.
    plaza.log.clear();
    // open() shows the panel again after the enter hid it, and clears the log.
    open();
    // 84600 s is 23:30, where the press gives the "not open" toast instead of entering.
    serverAt(84600);
    panel->onButton(panel->getEnterButton());
    EXPECT_EQ(toast(), "竞技场暂未开放！");
    // 40000 s is within the open hours. Without a listed arena server the same toast appears and
    // no request is sent.
    serverAt(40000);
    plaza.arenaServerListed = false;
    engine->step(30);
    panel->onButton(panel->getEnterButton());
    EXPECT_EQ(toast(), "竞技场暂未开放！");
    EXPECT_TRUE(plaza.log.empty());
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(ArenaPanelTest, TheMapStandsAtTheDanAndTheScreenDraws)
{
    struct Case {
        uint8_t dan;
        float percent;
    };
    // Dan 2 scrolls to 100 %, dan 5 to 50 % and dan 8 to 0 %, so higher dans show higher on the
    // map.
    for (const Case& c : {Case{2, 100}, Case{5, 50}, Case{8, 0}}) {
        userInfo.user().dan = c.dan;
        panel->show(true);
        const float inner = panel->getMapScroll()->getInnerContainerSize().height;
        const float shown = panel->getMapScroll()->getContentSize().height;
        const float y = panel->getMapScroll()->getInnerContainerPosition().y;
        // 0 % shows the top of the map (inner container lowest), 100 % its bottom.
        EXPECT_NEAR(100.0f * (y - (shown - inner)) / (inner - shown), c.percent, 0.5f) << +c.dan;
        // The marker stands 45 pixels above the level button of the player's dan.
        EXPECT_EQ(panel->getMarker()->getPosition(), panel->getLevelButton(c.dan)->getPosition() + Vec2(0, 45));
    }
    serverAt(40000);
    userInfo.user().dan = 3;
    panel->show(true);
    // Forty frames are stepped so the pixel checks read a fully drawn screen.
    engine->step(40);
    EXPECT_TRUE(qptest::textDrawn(*engine, panel->getLevelName()));
    {
        // The level's name stands on its plate, not over the plate's ends.
        const qptest::PixelBox name = qptest::drawnBox(*engine, panel->getLevelName());
        // The plate is the panel child named "LevelNameBack". The name's drawn box must fit
        // between its left and right ends.
        const qptest::PixelBox plate = qptest::drawnBox(*engine, panel->getChildByName("LevelNameBack"));
        ASSERT_FALSE(name.empty());
        EXPECT_GE(name.x0, plate.x0) << panel->getLevelName()->getString();
        EXPECT_LE(name.x1, plate.x1) << panel->getLevelName()->getString();
    }
    EXPECT_TRUE(qptest::textDrawn(*engine, panel->getOpeningLabel()));
    EXPECT_NE(panel->getChildByName("lantern1"), nullptr);
    EXPECT_NE(panel->getChildByName("lantern2"), nullptr);
    Node* marker = panel->getMarker();
    EXPECT_TRUE(qptest::visibleOnTopAt(*engine, marker,
                                       marker->getParent()->convertToWorldSpace(marker->getPosition()) / uiScale));
    EXPECT_FALSE(engine->screenshot("arena_map").empty());
}

// A level table that is missing or short, and dans outside the ten.
class ArenaTableTest : public ArenaPanelTest {
protected:
    // The scratch folder is added to the front of the search paths, so the arena_info.csv written
    // there is found before the built resources.
    void SetUp() override
    {
        ArenaPanelTest::SetUp();
        ASSERT_TRUE(folder.ok());
        FileUtils::getInstance()->addSearchPath(folder.path(), true);
    }
    void writeTable(int rows)
    {
        // Each row is "i,层i,说明,信息,i*100" with CRLF endings, so row 2 is named "层2" with score 200.
        std::string text = "Index,Name,Description,Info,Score\r\n";
        for (int i = 1; i <= rows; ++i)
            text += std::to_string(i) + ",层" + std::to_string(i) + ",说明,信息," + std::to_string(i * 100) + "\r\n";
        // The text is encrypted with the data-file key from KeySettings, the same key object the
        // panel's data loading can reach.
        const std::string& key = KeySettings::getInstance()->getDataFileKey();
        size_t length = 0;
        // xxteaEncrypt returns a buffer that the test releases with std::free once it has been
        // written.
        unsigned char* cipher =
            xxteaEncrypt(reinterpret_cast<const unsigned char*>(text.data()), text.size(), key, &length);
        std::ofstream(folder / "arena_info.csv", std::ios::binary)
            .write(reinterpret_cast<const char*>(cipher), std::streamsize(length));
        std::free(cipher);
    }
    qptest::ScratchFolder folder{"qp-arena-table"};
};

TEST_F(ArenaTableTest, AShortTableAndDansOutsideTheTenDrawWithoutAnException)
{
    writeTable(3);
    // Dans 0 and 12 lie outside 1..10. With only three rows in the table, levels 4 and up have no
    // card text.
    for (uint8_t dan : {0, 12, 3, 9}) {
        userInfo.user().dan = dan;
        panel->show(true);
        engine->step(5);
        // The dan is clamped: 0 shows level 1, above 10 shows level 10, and anything else shows
        // itself.
        const int level = dan == 0 ? 1 : dan > 10 ? 10 : dan;
        EXPECT_EQ(panel->getShownLevel(), level) << +dan;
        EXPECT_EQ(panel->getMarker()->getPosition(), panel->getLevelButton(level)->getPosition() + Vec2(0, 45));
        EXPECT_EQ(panel->getLevelName()->getString(), level <= 3 ? "层" + std::to_string(level) : "") << +dan;
        EXPECT_EQ(panel->getLevelScore()->getString(), level <= 3 ? std::to_string(level * 100) : "") << +dan;
    }
    ASSERT_EQ(panel->levels().size(), 3u);
}

// This test builds its own harness with neither built resources nor a table file, so levels() is
// empty. It resets the global instance by hand at the end.
TEST(ArenaWithoutTable, AMissingTableLeavesTheCardEmpty)
{
    qptest::EngineHarness engine;
    CGlobalUserInfo user;
    CGlobalUserInfo::instance = &user;
    user.user().dan = 5;
    Scene* scene = Scene::create();
    engine.show(scene);
    ArenaPanel* panel = ArenaPanel::create();
    scene->addChild(panel);
    panel->show(true);
    engine.step(5);
    EXPECT_TRUE(panel->levels().empty());
    EXPECT_EQ(panel->getLevelName()->getString(), "");
    panel->onButton(panel->getLevelButton(9));
    EXPECT_EQ(panel->getLevelScore()->getString(), "");
    CGlobalUserInfo::instance = nullptr;
}

// The rankings.

class RankListTest : public ArenaPanelTest {
protected:
    // The fixture sets silver 8800 and dan 6, then shows and hides the panel once, so it is built
    // but hidden until a test shows it.
    void SetUp() override
    {
        ArenaPanelTest::SetUp();
        userInfo.user().silver = 8800;
        userInfo.user().dan = 6;
        ranks = RankListPanel::create();
        ranks->setRequester(&plaza);
        scene->addChild(ranks);
        ranks->show(true);
        ranks->show(false);
    }
    bool reply(uint16_t sub, const Bytes& body)
    {
        // The body length is narrowed to uint16_t, as the message handler takes it.
        return ranks->onRankMessage(sub, body.data(), uint16_t(body.size()));
    }
    Node* rowChild(int row, const std::string& name) const
    {
        // at() throws if the list holds fewer rows than asked for.
        return ranks->getRankList()->getItems().at(size_t(row))->getChildByName(name);
    }
    const SpriteFrame* frameOf(Node* node) const
    {
        auto* sprite = dynamic_cast<Sprite*>(node);
        return sprite ? sprite->getSpriteFrame() : nullptr;
    }
    const SpriteFrame* frameNamed(const std::string& name) const
    {
        return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    }
    RankListPanel* ranks = nullptr;
};

TEST_F(RankListTest, RepliesKeepEmptyOrFillTheList)
{
    UserRankListControl* list = ranks->getRankList();
    // The arguments are type 0, ranks 1 to 50, and 50 rows, so the list fills with 50 items.
    ASSERT_TRUE(reply(200, rb::ranking(0, 1, 50, rb::rows(1, 50))));
    EXPECT_EQ(list->getItemCount(), 50);
    ASSERT_TRUE(reply(200, rb::ranking(0, 1, 50, {})));
    EXPECT_EQ(list->getItemCount(), 50) << "a reply without rows keeps the list";
    // Rows are 71 bytes each (see the 4 * 71 offset below), so 70 trailing bytes are less than one
    // row.
    Bytes trailing = rb::ranking(4, 1, 2, rb::rows(1, 2));
    trailing.insert(trailing.end(), 70, 0xEE);
    ASSERT_TRUE(reply(200, trailing));
    EXPECT_EQ(list->getItemCount(), 2) << "bytes after the last whole row are ignored";
    EXPECT_EQ(list->rankType, 4);
    // 49 rows for ranks 1..50 empty the list, but the rank type is still taken from the reply.
    ASSERT_TRUE(reply(200, rb::ranking(5, 1, 50, rb::rows(1, 49))));
    EXPECT_EQ(list->getItemCount(), 0) << "49 rows for ranks 1..50";
    EXPECT_EQ(list->rankType, 5);
    // An 8-byte body is rejected and leaves rankType at 5.
    EXPECT_FALSE(reply(200, Bytes(8, 0)));
    EXPECT_EQ(list->rankType, 5);

    EXPECT_FALSE(reply(201, Bytes(27, 1)));
    EXPECT_FALSE(reply(201, Bytes(29, 1)));
    EXPECT_EQ(ranks->ownFigures().myRank[1], 0);
    // The second figure, 22, lands in myRank[1].
    ASSERT_TRUE(reply(201, rb::myRank({11, 22, 33, 44, 55, 66, 77})));
    EXPECT_EQ(ranks->ownFigures().myRank[1], 22);
    // An unknown sub still returns true.
    EXPECT_TRUE(reply(202, {})) << "other subs are nobody's";
}

TEST_F(RankListTest, TypeButtonsAskTheirRankingAndMyDataFollows)
{
    ranks->show(true);
    // A disabled type button marks the chosen type, and button 0 starts disabled although no type
    // is chosen yet.
    EXPECT_FALSE(ranks->getTypeButton(0)->isEnabled()) << "button 0 looks chosen";
    EXPECT_EQ(ranks->getCurrentRankType(), RankListPanel::kNoRankType);
    EXPECT_EQ(ranks->getMyValue()->getString(), "321") << "the score as for types 0..2";
    EXPECT_EQ(frameOf(ranks->getMyPicture()), frameNamed(ResourceManager::getDanImageName(6)));

    ranks->onButton(ranks->getTypeButton(4));
    // The request for type 4 is logged as 5/200 with a 9-byte body.
    EXPECT_EQ(plaza.log, (std::vector<std::string>{"5/200 9"}));
    EXPECT_EQ(ranks->getMyValue()->getString(), "8800") << "the own silver at once";
    EXPECT_FALSE(ranks->getTypeButton(4)->isEnabled());
    EXPECT_TRUE(ranks->getTypeButton(0)->isEnabled());
    EXPECT_FALSE(ranks->getDescriptionLabel()->getString().empty());
    ranks->onButton(ranks->getTypeButton(5));
    // Type 5 shows "0" until a 5/201 reply arrives, then myRank[1]: 22 here, and "2" in the hub
    // test.
    EXPECT_EQ(ranks->getMyValue()->getString(), "0") << "until a 5/201 arrives";
    ASSERT_TRUE(reply(201, rb::myRank({11, 22})));
    EXPECT_EQ(ranks->getMyValue()->getString(), "22");
}

TEST_F(RankListTest, RowsShowMedalsBadgesTheOwnRowAndTheirAvatars)
{
    ranks->show(true);
    // This builds 12 rows with user 77 at rank 2, so row index 1 is the player's own row.
    Bytes body = rb::rows(1, 12, 77, 2);
    // Rank 5 earns nothing in the arena ranking: its value is 0.
    const Bytes zero = rb::row(5, 1005, u"零分", 0, 0);
    // Offset 4 * 71 overwrites the fifth row (rank 5) with a zero-value row.
    std::copy(zero.begin(), zero.end(), body.begin() + 4 * 71);
    ASSERT_TRUE(reply(200, rb::ranking(3, 1, 12, body)));
    for (int row = 0; row < 12; ++row) {
        EXPECT_EQ(rowChild(row, "Medal") != nullptr, row < 3) << row;
        EXPECT_NE(rowChild(row, "ArenaScore"), nullptr) << row;
        // Badges go to the top ten except rank 5, whose value is 0.
        EXPECT_EQ(rowChild(row, "Badge") != nullptr, row < 10 && row != 4) << row;
        EXPECT_EQ(rowChild(row, "Dan"), nullptr);
    }
    // The own row stands out, and the others alternate counting it.
    auto background = [&](int row) -> const SpriteFrame* {
        auto* button = dynamic_cast<ui::Button*>(rowChild(row, "Button"));
        return button ? button->getRendererNormal()->getSpriteFrame() : nullptr;
    };
    EXPECT_EQ(background(0), frameNamed("scale9_button1.png"));
    EXPECT_EQ(background(1), frameNamed("scale9_button6.png"));
    EXPECT_EQ(background(2), frameNamed("scale9_button1.png")) << "the own row counts";
    EXPECT_EQ(background(3), frameNamed("scale9_button2.png"));

    // Type 0 is a score ranking: its rows carry GameScore and Dan but no Badge.
    ASSERT_TRUE(reply(200, rb::ranking(0, 1, 2, rb::rows(1, 2))));
    EXPECT_NE(rowChild(0, "GameScore"), nullptr);
    EXPECT_NE(rowChild(0, "Dan"), nullptr);
    EXPECT_EQ(rowChild(0, "Badge"), nullptr) << "score rankings show no badge";

    // Two rows of one player: an arrived face without a cache keeps each row's own stock picture.
    Bytes twice = rb::row(1, 900, u"甲", 10, 10);
    Bytes second = rb::row(2, 900, u"甲", 9, 9);
    twice.insert(twice.end(), second.begin(), second.end());
    ASSERT_TRUE(reply(200, rb::ranking(6, 1, 2, twice)));
    const SpriteFrame* before[2] = {frameOf(rowChild(0, "Avatar")), frameOf(rowChild(1, "Avatar"))};
    // User 12345 is in no row, so the update leaves every avatar unchanged.
    ranks->getRankList()->updateAvatar(12345, 0, 3);
    EXPECT_EQ(frameOf(rowChild(0, "Avatar")), before[0]) << "an absent user changes nothing";
    ranks->getRankList()->updateAvatar(900, 0, 0);
    EXPECT_EQ(frameOf(rowChild(0, "Avatar")), frameNamed(ResourceManager::getAvatarImageName(1)));
    EXPECT_EQ(frameOf(rowChild(1, "Avatar")), frameNamed(ResourceManager::getAvatarImageName(2)));
    (void)before;
}

// The badge a ranking gives its top ten is the title of that ranking: the
// catalogue names it after the ranking the player sees it in.
TEST_F(RankListTest, EachRankingsBadgeIsTheTitleNamedAfterIt)
{
    // For every type from 3 to kLastType, the badge title must be nonzero, used by no other type,
    // and a catalogue item whose name contains that ranking's name.
    std::map<uint8_t, ranking::RankTypeInfo> types;
    ASSERT_TRUE(ranking::loadRankTypes(types));
    ItemManager catalogue;
    ASSERT_TRUE(catalogue.loadUniqueItems());
    std::set<int> titles;
    for (uint8_t type = 3; type <= ranking::kLastType; ++type) {
        SCOPED_TRACE(int(type));
        const int title = ranking::rowLook(type).badgeTitle;
        ASSERT_NE(title, 0);
        // set::insert reports false for a title already seen, which flags a duplicate.
        EXPECT_TRUE(titles.insert(title).second) << "one title, one ranking";
        const tagUniqueItemInfo* item = catalogue.findGameTitleItem(uint16_t(title));
        ASSERT_NE(item, nullptr) << title;
        ASSERT_EQ(types.count(type), 1u);
        EXPECT_NE(item->itemName.find(types[type].name), std::string::npos)
            << "title " << title << " is \"" << item->itemName << "\", given in " << types[type].name;
    }
}

TEST_F(RankListTest, AFilledRankingDrawsWithTheOwnRow)
{
    ranks->show(true);
    ranks->onButton(ranks->getTypeButton(4));
    // 50 rows with user 77 at rank 3, followed by own figures, so both the own row and the value
    // label are filled before drawing.
    ASSERT_TRUE(reply(200, rb::ranking(4, 1, 50, rb::rows(1, 50, 77, 3))));
    ASSERT_TRUE(reply(201, rb::myRank({120, 3400, 5, 6, 7, 8, 9})));
    // Sixty frames are stepped before the legibility and screenshot checks read the screen.
    engine->step(60);
    EXPECT_TRUE(qptest::textDrawn(*engine, ranks->getMyValue()));
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, ranks));
    EXPECT_FALSE(engine->screenshot("ranking_silver").empty());
}

// Both panels in the plaza against the loopback plaza server.
class ArenaRankingHubTest : public plazahub::PlazaHubTest {
protected:
    // The loopback server's replies come from world, and tests set rankings and arena state on it
    // before making the plaza.
    void SetUp() override
    {
        PlazaHubTest::SetUp();
        world = rb::serve(plazaServer);
    }
    plazahub::Lines lines(uint16_t main) const
    {
        // Only lines that start with "main/" are kept; rfind with position 0 acts as a starts-with
        // test.
        plazahub::Lines out;
        const std::string prefix = std::to_string(main) + "/";
        for (const std::string& line : plazahub::requests(plazaServer))
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }
    // A press on the plaza's menu button with that tag.
    void pressPlazaButton(int tag)
    {
        // The menu buttons are scanned by tag, and each match gets an ENDED touch, as a real tap
        // would end.
        for (int i = 0; i < PlazaLayer::kPlazaMenuCount; ++i)
            if (plaza->map().getPlazaMenuButton(i)->getTag() == tag)
                plaza->onMenuButton(plaza->map().getPlazaMenuButton(i), ui::Widget::TouchEventType::ENDED);
    }
    std::shared_ptr<rb::RankingWorld> world;
};

TEST_F(ArenaRankingHubTest, TheArenaAsksForItsStateAndCountsDownFromIt)
{
    // 82799 s is one second before the 23:00 close, so the first tick shows "开放中" with 00:00:01
    // left.
    world->setArena(90000, 82799);
    ASSERT_NE(makePlaza(), nullptr);
    // The test waits for the 17/109 message before it switches panels.
    ASSERT_TRUE(plazaServer.waitForMessage(17, 109));
    ArenaPanel* arena = plaza->getArenaPanel();
    plaza->switchPanel(PlazaPanelId::Arena);
    arena->queryArenaState();
    ASSERT_TRUE(settle([&] { return arena->hasArenaState(); }));
    // Real time passes here, letting the panel's one-second timer fire once.
    wait(1.05f);
    EXPECT_EQ(arena->getOpeningLabel()->getString(), "开放中");
    EXPECT_EQ(arena->getOpeningCountdown()->getString(), "00:00:01");
    EXPECT_EQ(arena->getSeasonLabel()->getString(), "1天");
    // The fake clock is advanced by a second, so the next timer call crosses 23:00.
    clock += 1;
    wait(1.1f);
    EXPECT_EQ(arena->getOpeningLabel()->getString(), "闭馆中");
    // From 23:00, the next opening at 10:00 is 11 hours away.
    EXPECT_EQ(arena->getOpeningCountdown()->getString(), "11:00:00");
    EXPECT_EQ(lines(11).at(0), "11/100");
}

TEST_F(ArenaRankingHubTest, TheRankingsAskOnceForTheListAndThenOnlyForTheOwnFigures)
{
    world->setRanking(0, 1, 50, rb::rows(1, 50, kOwnId, 7));
    world->setRanking(5, 1, 50, rb::rows(1, 49));
    world->setMyRank(rb::myRank({1, 2, 3, 4, 5, 6, 7}));
    ASSERT_NE(makePlaza(), nullptr);
    ASSERT_TRUE(plazaServer.waitForMessage(17, 109));
    pressPlazaButton(PlazaLayer::kRankingsButton);
    RankListPanel* ranks = plaza->getRankListPanel();
    ASSERT_TRUE(settle([&] { return ranks->getRankList()->getItemCount() == 50; }))
        << ::testing::PrintToString(plazahub::requests(plazaServer));
    // The unary plus makes the id print as a number if the check fails.
    EXPECT_EQ(+ranks->getRankList()->getItem(6)->userId, kOwnId);
    // Type 5's 49 rows for ranks 1..50 leave the list empty, while its own figure "2" still
    // arrives through a 5/201.
    ranks->onButton(ranks->getTypeButton(5));
    ASSERT_TRUE(settle([&] { return ranks->getRankList()->getItemCount() == 0; }))
        << "49 rows for 1..50; asked: " << ::testing::PrintToString(lines(5));
    ASSERT_TRUE(settle([&] { return ranks->getMyValue()->getString() == "2"; }));
    plaza->switchPanel(PlazaPanelId::None);
    pressPlazaButton(PlazaLayer::kRankingsButton);
    // The test waits for the second 5/201, the one sent when the panel opens again, then settles
    // briefly so any extra request would also be logged.
    ASSERT_TRUE(plazaServer.waitForMessage(5, 201, 2));
    settleFor(std::chrono::milliseconds(200));
    const std::string own = "4d000000";
    // On the second opening only the own figures are asked for again; the two lists are not asked
    // for again.
    EXPECT_EQ(
        lines(5),
        (plazahub::Lines{"5/201 " + own, "5/200 000100000032000000", "5/200 050100000032000000", "5/201 " + own}));
}

} // namespace
