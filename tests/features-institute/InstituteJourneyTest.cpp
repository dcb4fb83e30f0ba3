// The journey: its rules as tables, then the journey view through the panel:
// the chapter from the progress reply, the level flags, the avatar, the
// payment question and its request, the opening and result replies with
// their toasts and popups, the chapter and attempt buttons and the
// forbidden-mode switch. Server bytes that would index past a table are
// refused or kept in range (these run under the sanitizers too).

#include "tests/support/EngineHarness.h"
#include "tests/support/RecordingPlaza.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/support/TestFrames.h"

#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "common/KeySettings.h"
#include "common/XXTEA.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"
#include "features/institute/InstitutePanel.h"
#include "features/institute/InstituteRules.h"
#include "features/institute/JourneyRules.h"
#include "features/institute/PuzzleBoard.h"
#include "game/board/ChessBoard.h"
#include "widgets/AwardPanel.h"
#include "widgets/PopupMessage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace cocos2d;
using namespace institute;

namespace {

using Body = std::vector<uint8_t>;
// One key serves as both DataFileKey, which encrypts the chapter tables, and ProgressKey, which
// encrypts the progress file.
const std::string kJourneyKey = "0123456789abcdef";
// kJourneyOwnBytes must stay equal to le32(kJourneyOwnId), because expected request bodies are
// built from it.
constexpr uint32_t kJourneyOwnId = 0x01020304;
const Body kJourneyOwnBytes = {0x04, 0x03, 0x02, 0x01};

// Least significant byte first: le32(100) gives {100, 0, 0, 0}.
Body le32(uint32_t value)
{
    return Body{uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

// a is taken by value, so the caller's body is never changed. b's bytes follow a's.
Body joined(Body a, const Body& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Rules.

TEST(JourneyRules, LevelsReplayBelowTheUnlockedChapterAndBelowTheLevelsPassed)
{
    // chapter and index name a level. lastUnlocked and passed are the player's progress. open is
    // whether the level can be played.
    struct Case {
        int chapter, index, lastUnlocked, passed;
        bool open;
    };
    // For example, {5, 4, 5, 4} is the next unplayed level, which is closed here. {12, 24, 13, 0}
    // shows that 13 means every chapter is finished. The indices 25 and -1 fall outside the 25
    // levels and are refused.
    const Case cases[] = {
        {3, 0, 5, 0, true},   {3, 24, 5, 0, true}, {5, 3, 5, 4, true},    {5, 4, 5, 4, false},  {5, 0, 5, 0, false},
        {6, 0, 5, 25, false}, {1, 0, 0, 3, false}, {12, 24, 13, 0, true}, {3, 25, 5, 0, false}, {3, -1, 5, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isLevelOpen(c.chapter, c.index, c.lastUnlocked, c.passed), c.open)
            << c.chapter << "/" << c.index << " unlocked " << c.lastUnlocked << " passed " << c.passed;
}

TEST(JourneyRules, FlagsAvatarAndScrollFollowTheLevelsPassed)
{
    // With 4 passed, flag 4 is enabled (the next level) but flag 5 is not.
    EXPECT_TRUE(isFlagEnabled(false, 4, 4));
    EXPECT_FALSE(isFlagEnabled(false, 5, 4));
    EXPECT_TRUE(isFlagEnabled(true, 24, 0)) << "a finished chapter opens every flag";
    // A chapter counts as finished when it lies below the unlocked one, or when it is the unlocked
    // one with all 25 levels passed. 24 passed is not enough.
    EXPECT_TRUE(isChapterFinished(3, 4, 0));
    EXPECT_TRUE(isChapterFinished(4, 4, 25));
    EXPECT_FALSE(isChapterFinished(4, 4, 24));

    // Index 25 has no flag, and the last case checks that no slot is given past the chapter's last
    // level.
    EXPECT_EQ(avatarSlot(false, 4, 25), 4);
    EXPECT_EQ(avatarSlot(true, 4, 25), -1) << "beside the chapter picture";
    EXPECT_EQ(avatarSlot(false, 20, 20), -1) << "no slot past the chapter's last level";

    struct Case {
        bool finished;
        int passed;
        bool scrolls;
        float percent, seconds;
    };
    // At the tested points, 7 passed does not scroll. 8 and 13 scroll to 33 percent in 1.5 s, 14
    // to 66 percent in 2 s, and 19, or a finished chapter, to 100 percent in 2.5 s.
    const Case cases[] = {{false, 7, false, 0, 0},     {false, 8, true, 33, 1.5f},   {false, 13, true, 33, 1.5f},
                          {false, 14, true, 66, 2.0f}, {false, 19, true, 100, 2.5f}, {true, 0, true, 100, 2.5f}};
    for (const Case& c : cases) {
        const PathScroll target = pathScrollTarget(c.finished, c.passed);
        EXPECT_EQ(target.scrolls, c.scrolls) << c.passed;
        EXPECT_FLOAT_EQ(target.percent, c.percent) << c.passed;
        EXPECT_FLOAT_EQ(target.seconds, c.seconds) << c.passed;
    }
}

TEST(JourneyRules, OpeningChaptersAndAttemptsDecide)
{
    // Each case opens a level of chapter 3 or 5 with 5 unlocked. A chapter below the unlocked one
    // replays even with 10 attempts used. In the unlocked chapter, 10 used hits the daily limit,
    // and 9 used asks for payment. The third argument turns the question into a retry. Chapter 0,
    // chapter 13 and index 25 give Nothing.
    EXPECT_EQ(levelOpening(3, 10, false, 5, 0, 10), LevelOpening::Replay) << "a passed chapter ignores the limit";
    EXPECT_EQ(levelOpening(5, 4, false, 5, 4, 10), LevelOpening::DailyLimit);
    EXPECT_EQ(levelOpening(5, 4, false, 5, 4, 9), LevelOpening::AskNew);
    EXPECT_EQ(levelOpening(5, 4, true, 5, 4, 9), LevelOpening::AskRetry);
    EXPECT_EQ(levelOpening(0, 0, false, 5, 4, 0), LevelOpening::Nothing);
    EXPECT_EQ(levelOpening(13, 0, false, 13, 4, 0), LevelOpening::Nothing);
    EXPECT_EQ(levelOpening(5, 25, false, 5, 4, 0), LevelOpening::Nothing);

    // 12 is the last chapter even when 13 is unlocked. Chapter 4 cannot advance while 4 is the
    // last unlocked.
    EXPECT_EQ(nextChapter(12, 13), NextChapter::LastChapter);
    EXPECT_EQ(nextChapter(4, 4), NextChapter::Locked);
    EXPECT_EQ(nextChapter(3, 4), NextChapter::Advance);

    // Buying is refused while attempts remain (9 used). With all 10 used, 19 gold is short and 20
    // gold leads to the question, matching the 20-gold price in the attempt test below.
    EXPECT_EQ(addAttempts(9, 100), AddAttempts::AttemptsLeft);
    EXPECT_EQ(addAttempts(10, 19), AddAttempts::GoldShort);
    EXPECT_EQ(addAttempts(10, 20), AddAttempts::Ask);
    EXPECT_EQ(attemptsLeft(10), 0);
    EXPECT_EQ(attemptsLeft(12), 0);
    EXPECT_TRUE(showsAddAttempts(10));
    EXPECT_FALSE(showsAddAttempts(9));
    // Attempts used are 10 minus those left, and never below zero: 0 left means 10 used, 5 means
    // 5, and 10, 12 or 255 left mean 0.
    const uint8_t left[] = {0, 5, 10, 12, 255};
    const uint8_t used[] = {10, 5, 0, 0, 0};
    for (size_t i = 0; i < sizeof left; ++i) EXPECT_EQ(attemptsUsedFromLeft(left[i]), used[i]) << int(left[i]);

    // The progress byte is clamped into 1 to 12, so 0 shows chapter 1 and 13 shows chapter 12.
    EXPECT_EQ(shownChapter(0), 1);
    EXPECT_EQ(shownChapter(13), 12);
    EXPECT_EQ(shownChapter(7), 7);
    // Difficulties 1 to 5 pick their own star image. Anything outside that range falls back to
    // star1.
    EXPECT_EQ(starFrame(5), "star5.png");
    EXPECT_EQ(starFrame(0), "star1.png");
    EXPECT_EQ(starFrame(9), "star1.png");
    EXPECT_EQ(levelFlagFrame(4), "puzzle_flag_2.png");
    EXPECT_EQ(levelFlagFrame(5), "puzzle_flag_1.png");
}

TEST(JourneyRules, TheElectionCountdownNamesItsPhase)
{
    struct Case {
        int64_t seconds;
        const char* caption;
        const char* time;
        bool shown;
    };
    // The time shown is what is left of the named phase. For example, 200000 s shows 07:33:20,
    // which is 27200 s and so two days less than 200000. 90000 s, over a day, shows in days. At
    // zero or below the countdown is hidden.
    const Case cases[] = {{400000, "距下届选举开始", "15:06:40", true}, {200000, "距报名结束", "07:33:20", true},
                          {90000, "距投票结束", "1天", true},           {59, "距投票结束", "00:00:59", true},
                          {0, "距投票结束", "00:00:00", false},         {-5, "距投票结束", "00:00:00", false}};
    for (const Case& c : cases) {
        const ElectionCountdown countdown = electionCountdown(c.seconds);
        EXPECT_EQ(countdown.caption, c.caption) << c.seconds;
        EXPECT_EQ(countdown.time, c.time) << c.seconds;
        EXPECT_EQ(countdown.shown, c.shown) << c.seconds;
    }
}

// The panel.

struct JourneyPlaza : RecordingPlaza {
    // Records each requested panel id instead of switching, so a test can check what the panel
    // asked the plaza for.
    std::vector<int> panels;
    void switchPanel(PlazaPanelId id) override { panels.push_back(int(id)); }
};

class InstituteJourneyTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        qptest::EngineTest::SetUp();
        ASSERT_TRUE(folder.ok());
        // Plain frames under every image name the panel and its popups look up, so sprites resolve
        // without the real resources.
        for (const char* name : {"blank.png",
                                 "scale9_text_bg5.png",
                                 "puzzle_flag_1.png",
                                 "puzzle_flag_2.png",
                                 "star1.png",
                                 "star2.png",
                                 "star3.png",
                                 "star4.png",
                                 "star5.png",
                                 "avatar_frame.png",
                                 "avatar_frame_vip1.png",
                                 "avatar_frame_vip2.png",
                                 "avatar_none.png",
                                 "puzzle_institute_complete.png",
                                 "puzzle_institute_active.png",
                                 "institute_3.png",
                                 "institute_12.png",
                                 "institute_1.png",
                                 "tag1_normal.png",
                                 "tag1_selected.png",
                                 "std_btn_4x.png",
                                 "std_button_yes.png",
                                 "std_button_no.png",
                                 "scale9_panel_bg1.png",
                                 "level_up.png",
                                 "scale9_button6.png"})
            qptest::addFrame(name, 48, 48, Color4B(200, 180, 150, 255));
        // Both keys are loaded before any table or progress file is read or written.
        KeySettings::getInstance()->loadFromText("DataFileKey=" + kJourneyKey + "\nProgressKey=" + kJourneyKey);
        // The scratch folder is both the search path, where the chapter tables are found, and the
        // writable path, where the progress file and preferences go.
        FileUtils::getInstance()->addSearchPath(folder.path(), true);
        FileUtils::getInstance()->setWritablePath(folder.path() + "/");
        // Dropped here and again in TearDown, so each test starts with a new preferences instance.
        UserDefault::destroyInstance();
        // Only chapter 3, the chapter the progress replies open, has a table unless a test writes
        // another.
        writeChapterTable(3, 25);
        // The global user is swapped for this fixture's user and restored in TearDown, so the
        // panel's silver, gold and id checks use the values set here.
        previousUser = CGlobalUserInfo::instance;
        CGlobalUserInfo::instance = &user;
        user.user().userId = kJourneyOwnId;
        user.user().silver = 1000;
        user.user().gold = 100;
        scene = Scene::create();
        engine->show(scene);
        panel = InstitutePanel::create();
        // A fixed source, so any random choice the panel makes repeats from run to run.
        panel->randomSource = [] { return 2; };
        award = AwardPanel::create();
        scene->addChild(panel);
        scene->addChild(award, 10);
        // Requests go to the recording plaza, and tests compare plaza.sent against the expected
        // bytes.
        panel->setRequester(&plaza);
        panel->setAwardPanel(award);
        // The progress file lives in the scratch folder, under the same key the test uses.
        panel->model().setProgressFile(std::make_shared<PuzzleProgressFile>(folder.path() + "/", kJourneyKey));
    }
    void TearDown() override
    {
        CGlobalUserInfo::instance = previousUser;
        UserDefault::destroyInstance();
        KeySettings::getInstance()->loadFromText("");
        qptest::EngineTest::TearDown();
        // Destroyed after the base TearDown, so the scratch search and writable paths do not carry
        // into the next test.
        FileUtils::destroyInstance();
    }

    void writeChapterTable(int chapter, int rows)
    {
        // The CSV header is followed by one row per level. Difficulty runs 1 to 5, DifficultyFM
        // runs 5 down to 1, x is 80 + 75 * row, and y alternates between 200 and 300. Row 4, for
        // example, is "5,1,380,200".
        std::string text = "Difficulty,DifficultyFM,PositionX,PositionY,Name\r\n";
        for (int row = 0; row < rows; ++row)
            text += std::to_string(row % 5 + 1) + "," + std::to_string(5 - row % 5) + "," +
                std::to_string(80 + row * 75) + "," + std::to_string(row % 2 == 0 ? 200 : 300) + ",第" +
                std::to_string(row + 1) + "关\r\n";
        size_t length = 0;
        // The text is encrypted with the journey key and written as puzzleN.csv. The encrypt call
        // allocates the buffer, and std::free releases it after the write.
        unsigned char* cipher =
            xxteaEncrypt(reinterpret_cast<const unsigned char*>(text.data()), text.size(), kJourneyKey, &length);
        std::ofstream(folder / ("puzzle" + std::to_string(chapter) + ".csv"), std::ios::binary)
            .write(reinterpret_cast<const char*>(cipher), std::streamsize(length));
        std::free(cipher);
    }

    bool journey(uint16_t sub, const Body& body)
    {
        // Feeds the body to the panel as if it were a server reply under main command 10. The
        // returned value reports whether the panel accepted the bytes.
        return panel->onJourneyMessage(sub, body.data(), uint16_t(body.size()));
    }
    // 10/500 with every chapter's level count, 40 training and 7 finished players.
    bool journeyInfo(uint16_t levels)
    {
        // 12 two-byte level counts, then 12 four-byte counts of 40, then 12 four-byte counts of 7:
        // 120 bytes in all.
        Body body;
        for (int i = 0; i < 12; ++i) body = joined(body, Body{uint8_t(levels), uint8_t(levels >> 8)});
        for (int i = 0; i < 12; ++i) body = joined(body, le32(40));
        for (int i = 0; i < 12; ++i) body = joined(body, le32(7));
        return journey(500, body);
    }
    void open(uint16_t levels, const Body& progress)
    {
        // The panel is shown before the replies arrive, as it is in the plaza. sent is cleared
        // afterwards so that each test sees only its own requests.
        panel->show(true);
        ASSERT_TRUE(journeyInfo(levels));
        ASSERT_TRUE(journey(510, progress));
        engine->step(2);
        plaza.sent.clear();
    }
    PopupMessage* question() const
    {
        // The last PopupMessage child wins, so a stale question added earlier does not hide the
        // newest one.
        PopupMessage* found = nullptr;
        for (Node* child : panel->getChildren())
            if (auto* box = dynamic_cast<PopupMessage*>(child)) found = box;
        return found;
    }
    void answerYes()
    {
        PopupMessage* box = question();
        ASSERT_NE(box, nullptr);
        // The ten frames pass before the yes item's position is read and clicked. The click point
        // is the item's world position divided by uiScale.
        engine->step(10);
        Node* yes = box->getButtonMenu()->getChildByTag(PopupLayer::kResultYes);
        ASSERT_NE(yes, nullptr);
        engine->click(yes->getParent()->convertToWorldSpace(yes->getPosition()) / uiScale);
        engine->step(2);
    }
    bool toastShown(const std::string& text) { return qptest::findLabel(scene, text) != nullptr; }
    // This is the node's position, not its box centre, converted to world space and divided by
    // uiScale for the harness's clicks.
    Vec2 centreOf(Node* node) const { return node->getParent()->convertToWorldSpace(node->getPosition()) / uiScale; }

    qptest::ScratchFolder folder{"qp-institute-journey"};
    CGlobalUserInfo user;
    CGlobalUserInfo* previousUser = nullptr;
    JourneyPlaza plaza;
    Scene* scene = nullptr;
    InstitutePanel* panel = nullptr;
    AwardPanel* award = nullptr;
};

TEST_F(InstituteJourneyTest, TheFirstShowEndsOnTheJourneyWithOnlyItsTabDisabled)
{
    panel->show(true);
    engine->step(2);
    EXPECT_EQ(panel->getCurrentTab(), InstitutePanel::kJourneyTab);
    // Tab 0, the journey, is disabled because it is the one shown. The other two tabs stay
    // clickable.
    EXPECT_FALSE(panel->getTab(0)->isEnabled());
    EXPECT_TRUE(panel->getTab(1)->isEnabled());
    EXPECT_TRUE(panel->getTab(2)->isEnabled());
    EXPECT_TRUE(panel->getJourneyView()->isVisible());
    EXPECT_FALSE(panel->getMapView()->isVisible());
    EXPECT_FALSE(panel->getPuzzleBoard()->isVisible());
    EXPECT_EQ(panel->getTitleLabel()->getString(), "棋道历练");

    // A disabled tab takes no touch; an enabled one switches.
    plaza.sent.clear();
    // The click on the disabled tab must leave both the tab and the request list unchanged.
    engine->click(centreOf(panel->getTab(0)));
    engine->step();
    EXPECT_EQ(panel->getCurrentTab(), InstitutePanel::kJourneyTab);
    engine->click(centreOf(panel->getTab(2)));
    engine->step();
    EXPECT_EQ(panel->getCurrentTab(), InstitutePanel::kCollectiveTab);
    EXPECT_TRUE(panel->getCollectiveView()->isVisible());
    ASSERT_EQ(plaza.sent.size(), 1u);
    EXPECT_EQ(plaza.sent[0].subCommand, 110) << "the collective tab asks for the game list";
    engine->click(centreOf(panel->getTab(2)));
    engine->step();
    EXPECT_EQ(plaza.sent.size(), 1u) << "the shown tab is disabled";
}

TEST_F(InstituteJourneyTest, ATouchEndingOutsideTheFrameClosesThePanelThroughThePlaza)
{
    // A taller window leaves a band above and below the 1280 x 720 frame.
    engine = std::make_unique<qptest::EngineHarness>(1280, 800);
    Scene* tall = Scene::create();
    engine->show(tall);
    InstitutePanel* shown = InstitutePanel::create();
    shown->setRequester(&plaza);
    tall->addChild(shown);
    shown->show(true);
    engine->step(2);
    engine->click(Vec2(640, designCenterY));
    engine->step();
    EXPECT_TRUE(plaza.panels.empty()) << "a touch inside changes nothing by itself";
    // 380 above the centre lies past the frame's half-height of 360, so the touch ends in the
    // band.
    engine->click(Vec2(640, designCenterY + 380));
    engine->step();
    // Closing is requested as panel id 0 through the plaza, not done by the panel itself.
    EXPECT_EQ(plaza.panels, std::vector<int>{0});
}

TEST_F(InstituteJourneyTest, TheAvatarFrameFollowsTheMemberLevel)
{
    // Member level 7 gets the vip2 frame, like level 2, so levels above 2 reuse the highest frame.
    const std::pair<uint8_t, const char*> cases[] = {{0, "avatar_frame.png"},
                                                     {1, "avatar_frame_vip1.png"},
                                                     {2, "avatar_frame_vip2.png"},
                                                     {7, "avatar_frame_vip2.png"}};
    panel->show(true);
    EXPECT_FALSE(panel->sectWidgets().marker->isVisible()) << "no sect, no marker";
    // A member of sect 3: the marker stands on its institute.
    const Body status = joined(joined(le32(1), le32(3)), Body{0, 0, 0});
    ASSERT_TRUE(panel->onSectMessage(100, status.data(), uint16_t(status.size())));
    EXPECT_TRUE(panel->sectWidgets().marker->isVisible());
    EXPECT_EQ(panel->sectWidgets().marker->getPosition(),
              panel->sectWidgets().instituteButtons[3 - 1]->getPosition() + Vec2(0, 30));
    for (const auto& c : cases) {
        user.user().memberLevel = c.first;
        // Each progress reply re-reads the member level, so the path avatar and the sect marker
        // both switch frames.
        ASSERT_TRUE(journey(510, {3, 4, 9}));
        const SpriteFrame* expected = SpriteFrameCache::getInstance()->getSpriteFrameByName(c.second);
        EXPECT_EQ(panel->journeyWidgets().pathFrame->getSpriteFrame(), expected) << int(c.first);
        EXPECT_EQ(panel->sectWidgets().markerFrame->getSpriteFrame(), expected) << int(c.first);
    }
}

TEST_F(InstituteJourneyTest, TheElectionWindowCountsDownEverySecondWhileShown)
{
    int64_t now = 1000;
    // An injected clock, so the countdown moves only when the test changes now.
    panel->model().clock = [&] { return now; };
    panel->show(true);
    tagSectInfo info{};
    info.sectId = 3;
    info.stage = 1;
    info.secondsLeft = 200000;
    // Office 2 has a holder and a one-character name. Office 0 is left empty to show the
    // placeholder text.
    info.officeUserIds[2] = 55;
    info.officeNames[2][0] = u'甲';
    info.dailyValues[1] = 30;
    panel->onButton(panel->getTab(InstitutePanel::kSectsTab));
    panel->onButton(panel->sectWidgets().instituteButtons[3 - 1]);
    ASSERT_TRUE(panel->getSectView()->isVisible());
    ASSERT_TRUE(panel->onSectMessage(101, reinterpret_cast<const uint8_t*>(&info), uint16_t(sizeof info)));
    EXPECT_EQ(panel->sectWidgets().officeNames[0]->getString(), "虚位以待");
    EXPECT_EQ(panel->sectWidgets().officeNames[2]->getString(), "甲");
    EXPECT_EQ(panel->sectWidgets().dailyLabels[1]->getString(), "+30/天");
    EXPECT_EQ(panel->sectWidgets().joinButton->getTitleText(), "加入门派");
    now += 10;
    // Ten seconds have passed, but the overlay is hidden, so the timer leaves the label untouched.
    panel->onTimer(1.0f);
    EXPECT_FALSE(panel->sectWidgets().electionOverlay->isVisible());
    EXPECT_EQ(panel->sectWidgets().timeLeftLabel->getString(), "") << "nothing while the window is hidden";
    panel->sectWidgets().electionOverlay->setVisible(true);
    panel->onTimer(1.0f);
    EXPECT_EQ(panel->sectWidgets().stageLabel->getString(), "距报名结束");
    // 200000 - 10 seconds leave 27190 s of the phase, which is 07:33:10.
    EXPECT_EQ(panel->sectWidgets().timeLeftLabel->getString(), "07:33:10");
    // More than the whole 200000 s has now passed, so nothing is left to count and both labels
    // hide.
    now += 200000;
    panel->onTimer(1.0f);
    EXPECT_FALSE(panel->sectWidgets().stageLabel->isVisible()) << "no time left";
    EXPECT_FALSE(panel->sectWidgets().timeLeftLabel->isVisible());
}

TEST_F(InstituteJourneyTest, TheCollectiveBoardStartsWithoutNumbersWhenHidden)
{
    // The preference is read when the panel is shown. It is set before show(true).
    UserDefault::getInstance()->setBoolForKey("HideStoneIndex", true);
    panel->show(true);
    EXPECT_FALSE(panel->getCollectiveBoard()->showNumbers);
}

TEST_F(InstituteJourneyTest, TheUnlockedChapterReplaysPassedLevelsAndPaysForTheNextOne)
{
    open(25, {3, 4, 9});
    EXPECT_EQ(panel->model().currentChapter(), 3);
    EXPECT_EQ(panel->getLevelCount(), 25);
    // With 9 of 10 attempts used, 1 is left, so the add-attempts button stays hidden.
    EXPECT_EQ(panel->journeyWidgets().attemptsLabel->getString(), "1");
    EXPECT_FALSE(panel->journeyWidgets().addAttemptsButton->isVisible());
    EXPECT_EQ(panel->journeyWidgets().chapterInfo->getString(), "已通关7人     当前45人");
    for (int i = 0; i < 25; ++i) EXPECT_EQ(panel->journeyWidgets().levelFlags[i]->isEnabled(), i <= 4) << i;
    // Row 4 of the chapter table sits at x = 80 + 4 * 75 = 380, y = 200. The avatar stands 60
    // above it and the marker 50 left and 30 up.
    const Vec2 level4(80 + 4 * 75, 200);
    EXPECT_EQ(panel->journeyWidgets().pathAvatar->getPosition(), level4 + Vec2(0, 60));
    EXPECT_EQ(panel->journeyWidgets().pathMarker->getPosition(), level4 + Vec2(-50, 30));

    // Passed levels replay at once, without the server.
    panel->onButton(panel->journeyWidgets().levelFlags[2]);
    EXPECT_TRUE(panel->getPuzzleBoard()->isVisible());
    EXPECT_TRUE(panel->getPuzzleBoard()->isReplay());
    EXPECT_EQ(panel->getPuzzleBoard()->level().index, 2);
    EXPECT_TRUE(plaza.sent.empty());
    panel->getPuzzleBoard()->show(false);

    // The next level asks first; "yes" sends 10/511.
    panel->onButton(panel->journeyWidgets().levelFlags[4]);
    ASSERT_NE(question(), nullptr);
    ASSERT_NE(question()->getContentLabel(), nullptr);
    EXPECT_EQ(question()->getContentLabel()->getString(), "消耗100银两开启新的一关吗？");
    EXPECT_EQ(question()->getTitleLabel()->getString(), "开启新关卡");
    EXPECT_EQ(question()->getAutoCloseSeconds(), 60u);
    answerYes();
    ASSERT_EQ(plaza.sent.size(), 1u);
    // The body is the own id, then chapter 3, then level 4.
    EXPECT_EQ(plaza.sent[0], (SentRequest{10, 511, joined(kJourneyOwnBytes, Body{3, 4})}));

    // Result byte 0, level byte 4, then 100. The silver falls by that 100, from 1000 to 900, and
    // the board opens level 4 of chapter 3 as a paid play.
    ASSERT_TRUE(journey(511, joined(Body{0, 0, 4}, le32(100))));
    EXPECT_EQ(user.user().silver, 900u);
    EXPECT_TRUE(panel->getPuzzleBoard()->isVisible());
    EXPECT_FALSE(panel->getPuzzleBoard()->isReplay());
    EXPECT_EQ(panel->getPuzzleBoard()->level().index, 4);
    EXPECT_EQ(panel->getPuzzleBoard()->level().chapter, 3);
    EXPECT_EQ(award->getAwardType(), InstitutePanel::kCostPopup);

    // The won level waits for the next tick, then goes out as 10/512.
    plaza.sent.clear();
    // Winning writes the progress file at once, but no request goes out until the next timer tick.
    panel->getPuzzleBoard()->levelWon();
    EXPECT_TRUE(plaza.sent.empty());
    panel->onTimer(1.0f);
    ASSERT_EQ(plaza.sent.size(), 1u);
    EXPECT_EQ(plaza.sent[0], (SentRequest{10, 512, joined(kJourneyOwnBytes, Body{3, 4})}));
    // The file is named with the player id in decimal: 0x01020304 is 16909060.
    const std::string progress = folder / "userdata/p_r_r_16909060.dat";
    EXPECT_TRUE(std::ifstream(progress).good());

    // A 512 reply whose first byte is 1. The file is deleted, and 5 levels passed opens flag 5.
    ASSERT_TRUE(journey(512, joined(joined(Body{1, 3, 5, 0, 0, 0}, le32(50)), le32(20))));
    EXPECT_FALSE(std::ifstream(progress).good()) << "the confirmed result is deleted";
    EXPECT_EQ(panel->model().levelsPassed(), 5);
    EXPECT_TRUE(panel->journeyWidgets().levelFlags[5]->isEnabled());
    EXPECT_TRUE(panel->getPuzzleBoard()->getNextButton()->isVisible());
    EXPECT_EQ(award->getAwardType(), InstitutePanel::kLevelRewardPopup);
    EXPECT_EQ(panel->journeyWidgets().attemptsLabel->getString(), "0");
    engine->step(2);
    EXPECT_FALSE(engine->screenshot("institute_level_board").empty());
}

TEST_F(InstituteJourneyTest, RepliesShowTheirToastsAndOutOfRangeBytesAreRefused)
{
    open(25, {3, 4, 0});
    const std::pair<uint8_t, const char*> refusals[] = {
        {1, "抱歉，您的银两不足，开启新一关失败！"}, {2, "今日过关数量已达上限！"}, {9, "数据错误！"}};
    for (const auto& c : refusals) {
        // Result bytes 1, 2 and 9 each show their own refusal toast and take no silver.
        ASSERT_TRUE(journey(511, joined(Body{c.first, 0, 4}, le32(100))));
        EXPECT_TRUE(toastShown(c.second)) << c.second;
        EXPECT_EQ(user.user().silver, 1000u);
    }
    EXPECT_FALSE(panel->getPuzzleBoard()->isVisible());

    // A level index past the chapter's 25 is refused like a wrong size.
    EXPECT_FALSE(journey(511, joined(Body{0, 0, 200}, le32(100))));
    EXPECT_FALSE(journey(511, joined(Body{0, 0, 25}, le32(100))));
    EXPECT_EQ(user.user().silver, 1000u);
    EXPECT_FALSE(panel->getPuzzleBoard()->isVisible());

    // Result byte 2 carries 4 as the newly unlocked chapter and shows the unlock toast.
    ASSERT_TRUE(journey(512, joined(joined(Body{2, 3, 0, 4, 0, 0}, le32(0)), le32(0))));
    EXPECT_EQ(panel->model().lastUnlockedChapter(), 4);
    EXPECT_TRUE(toastShown("恭喜您通关成功并解锁了下一个棋院！"));
    EXPECT_EQ(award->getAwardType(), InstitutePanel::kLevelRewardPopup);

    award->show(false);
    const uint32_t before = award->getAwardType();
    // Result byte 0 is an error. It shows the reopen message and leaves the award panel hidden,
    // with its previous type.
    ASSERT_TRUE(journey(512, joined(joined(Body{0, 3, 0, 0, 0, 0}, le32(10)), le32(10))));
    EXPECT_TRUE(toastShown("数据错误，请重新打开界面！"));
    EXPECT_FALSE(award->isVisible()) << "no reward for an error";
    EXPECT_EQ(award->getAwardType(), before);

    // Unlocking 13 after chapter 12 has no next chapter, so the shorter congratulation is shown.
    ASSERT_TRUE(journey(512, joined(joined(Body{2, 12, 0, 13, 0, 0}, le32(0)), le32(0))));
    EXPECT_EQ(panel->model().lastUnlockedChapter(), 13);
    EXPECT_TRUE(toastShown("恭喜您通关成功！"));
}

TEST_F(InstituteJourneyTest, ChapterNumbersOutsideTheTwelveNeverIndexATable)
{
    // 0: nothing passed yet; chapter 1 shows with nothing open.
    open(25, {0, 0, 0});
    EXPECT_EQ(panel->model().currentChapter(), 1);
    EXPECT_EQ(panel->model().lastUnlockedChapter(), 0);
    panel->onButton(panel->journeyWidgets().levelFlags[0]);
    EXPECT_FALSE(panel->getPuzzleBoard()->isVisible()) << "nothing replays";

    // 13: everything finished; chapter 12 shows finished, and stays the last.
    ASSERT_TRUE(journey(510, {13, 0, 0}));
    EXPECT_EQ(panel->model().currentChapter(), 12);
    EXPECT_EQ(panel->model().lastUnlockedChapter(), 13);
    for (int i = 0; i < panel->getLevelCount(); ++i)
        EXPECT_TRUE(panel->journeyWidgets().levelFlags[i]->isEnabled()) << i;
    panel->onButton(panel->journeyWidgets().nextChapterButton);
    EXPECT_TRUE(toastShown("已经是最后一章了"));
    EXPECT_EQ(panel->model().currentChapter(), 12);
}

TEST_F(InstituteJourneyTest, ChapterButtonsAndALevelCountOfTwenty)
{
    // Chapter 2 needs its own table for the previous-chapter button to load it.
    writeChapterTable(2, 25);
    open(20, {3, 4, 0});
    EXPECT_EQ(panel->getLevelCount(), 20);
    // With a count of 20, flags 20 to 24 are never created, so those slots stay null.
    for (int i = 20; i < 25; ++i) EXPECT_EQ(panel->journeyWidgets().levelFlags[i], nullptr) << i;
    EXPECT_NE(panel->journeyWidgets().levelFlags[19], nullptr);

    // Chapter 3 is the last unlocked, so next is refused with a toast.
    panel->onButton(panel->journeyWidgets().nextChapterButton);
    EXPECT_TRUE(toastShown("下一章尚未解锁"));
    EXPECT_EQ(panel->model().currentChapter(), 3);
    panel->onButton(panel->journeyWidgets().prevChapterButton);
    EXPECT_EQ(panel->model().currentChapter(), 2);
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(panel->journeyWidgets().levelFlags[i]->isEnabled()) << "a passed chapter, " << i;
    panel->onButton(panel->journeyWidgets().levelFlags[15]);
    EXPECT_TRUE(panel->getPuzzleBoard()->isVisible()) << "every level of a passed chapter replays";
    panel->getPuzzleBoard()->show(false);
    // The second press on chapter 1 checks that going back stops there.
    panel->onButton(panel->journeyWidgets().prevChapterButton);
    panel->onButton(panel->journeyWidgets().prevChapterButton);
    EXPECT_EQ(panel->model().currentChapter(), 1) << "chapter 1's previous button does nothing";
    panel->onButton(panel->journeyWidgets().nextChapterButton);
    EXPECT_EQ(panel->model().currentChapter(), 2);
}

TEST_F(InstituteJourneyTest, AttemptsAreBoughtOnlyWhenUsedUpAndPaidFor)
{
    open(25, {3, 4, 9});
    // 9 used leaves an attempt, so buying is refused with a toast.
    panel->onButton(panel->journeyWidgets().addAttemptsButton);
    EXPECT_TRUE(toastShown("今日还有剩余历练次数。"));

    ASSERT_TRUE(journey(510, {3, 4, 10}));
    EXPECT_EQ(panel->journeyWidgets().attemptsLabel->getString(), "0");
    EXPECT_TRUE(panel->journeyWidgets().addAttemptsButton->isVisible());
    // With all 10 attempts used, the next level is refused before any question is asked.
    panel->onButton(panel->journeyWidgets().levelFlags[4]);
    EXPECT_TRUE(toastShown("您今日过关次数已用完！棋道的历练贵在持之以恒，请明日再来！"));
    EXPECT_EQ(question(), nullptr);

    // 19 gold is one short of the 20-gold price, so no question opens.
    user.user().gold = 19;
    panel->onButton(panel->journeyWidgets().addAttemptsButton);
    EXPECT_TRUE(toastShown("花费20元宝可增加5次历练次数，您的元宝不足。"));
    EXPECT_EQ(question(), nullptr);

    user.user().gold = 100;
    panel->onButton(panel->journeyWidgets().addAttemptsButton);
    ASSERT_NE(question(), nullptr);
    answerYes();
    ASSERT_EQ(plaza.sent.size(), 1u);
    EXPECT_EQ(plaza.sent[0], (SentRequest{10, 513, kJourneyOwnBytes}));

    // 5 attempts left and 20 gold spent: the label reads 5 and gold falls from 100 to 80.
    ASSERT_TRUE(journey(513, joined(Body{5, 0, 0, 0}, le32(20))));
    EXPECT_TRUE(toastShown("增加成功！"));
    EXPECT_EQ(panel->journeyWidgets().attemptsLabel->getString(), "5");
    EXPECT_FALSE(panel->journeyWidgets().addAttemptsButton->isVisible());
    EXPECT_EQ(user.user().gold, 80u);
    // 12 left counts as 0 used, so the label shows 10 - 0.
    ASSERT_TRUE(journey(513, joined(Body{12, 0, 0, 0}, le32(0))));
    EXPECT_EQ(panel->journeyWidgets().attemptsLabel->getString(), "10") << "more than ten left counts as none used";
}

TEST_F(InstituteJourneyTest, TheForbiddenModeSwitchesStarsAndTheRulesOfTheNextLevel)
{
    open(25, {3, 4, 9});
    const auto frame = [](const char* name) { return SpriteFrameCache::getInstance()->getSpriteFrameByName(name); };
    // Row 0's Difficulty is 1 and its DifficultyFM is 5, so the star changes from star1 to star5
    // in forbidden mode.
    EXPECT_EQ(panel->journeyWidgets().levelStars[0]->getSpriteFrame(), frame("star1.png")) << "Difficulty";
    panel->onForbiddenModeChanged(true);
    // The switch is stored in preferences, and it decides the rules of the next board opened.
    EXPECT_TRUE(UserDefault::getInstance()->getBoolForKey("PuzzleForbiddenMode", false));
    EXPECT_TRUE(toastShown("请注意，有禁模式难度可能会更高！"));
    EXPECT_EQ(panel->journeyWidgets().levelStars[0]->getSpriteFrame(), frame("star5.png")) << "DifficultyFM";
    EXPECT_TRUE(panel->journeyWidgets().forbiddenCheckBox->isSelected());
    panel->onButton(panel->journeyWidgets().levelFlags[1]);
    EXPECT_TRUE(panel->getPuzzleBoard()->forbiddenMode()) << "played under renju rules";

    panel->onForbiddenModeChanged(false);
    EXPECT_FALSE(UserDefault::getInstance()->getBoolForKey("PuzzleForbiddenMode", true));
    EXPECT_EQ(panel->journeyWidgets().levelStars[0]->getSpriteFrame(), frame("star1.png"));
    panel->onButton(panel->journeyWidgets().levelFlags[1]);
    EXPECT_FALSE(panel->getPuzzleBoard()->forbiddenMode());
}

} // namespace
