// The notice banner and the online-present panel on the generated art: the
// banner's queue driven by its own one-second timer with the harness's
// frames as the only clock, and the present panel's rules, countdown and
// badge. Screenshots show a notice in mid-scroll and the panel's two faces.

#include "PlazaFixture.h"

#include "common/CGlobalUserInfo.h"
#include "common/KeySettings.h"
#include "common/ResourceManager.h"
#include "common/tagUserData.h"
#include "engine/2d/ClippingNode.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "screens/plaza/PresentPanel.h"
#include "screens/plaza/ScrollNoticeLayer.h"
#include "tests/support/ScreenAssertions.h"

#include <cmath>

using namespace cocos2d;

namespace {

// One harness frame, 25 to the second; the timing tolerances below are counted in these frames.
constexpr float kBannerFrame = 0.04f;

class GeneratedArtTest : public plazatest::PlazaTest {
protected:
    // Every test here runs as user 5001, through a CGlobalUserInfo the fixture owns.
    void SetUp() override
    {
        PlazaTest::SetUp();
        own.user().userId = 5001;
        CGlobalUserInfo::instance = &own;
    }
    void TearDown() override
    {
        // Cleared before the fixture member is destroyed, so a later test cannot reach a dangling
        // pointer.
        CGlobalUserInfo::instance = nullptr;
        PlazaTest::TearDown();
    }
    void addFrames() override
    {
        auto* files = FileUtils::getInstance();
        // Art is read from the built resource folder named by QP_BUILT_RESOURCES, and every atlas
        // index below kAtlasCount is loaded.
        files->setDefaultResourceRootPath(std::string(QP_BUILT_RESOURCES) + "/");
        for (const char* folder : {"imagesets", "config", "fonts", "ui/animation"}) files->addSearchPath(folder);
        KeySettings::getInstance()->loadFromFile("keys.ini");
        for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set)
            ResourceManager::getInstance()->loadAtlas(set);
    }
    CGlobalUserInfo own;
};

// ---- the banner ----

struct BannerShown {
    std::string text;
    // A value of -1 means the start or end has not been seen yet; lowestX starts at 1e9 so that
    // the first real position replaces it.
    float start = -1, end = -1;
    float width = 0;
    float lowestX = 1e9f;
    int rewinds = 0; // jumps back to the start within the notice
};

class Banner : public GeneratedArtTest {
protected:
    void SetUp() override
    {
        GeneratedArtTest::SetUp();
        makePlaza();
        banner = plaza->getScrollNoticeLayer();
        ASSERT_NE(banner, nullptr);
    }

    // One frame; the banner's start and end of a notice are noted.
    void frame()
    {
        // The banner's busy state is read before and after each frame. A rise opens a record with
        // the label's text and measured width, a fall stamps its end, and x0 is taken before the
        // step so a jump of more than 100 units to the right counts as a rewind. At 60 units a
        // second a frame moves the label only 2.4 units, so only a restart passes 100.
        const bool wasBusy = banner->isBusy();
        const float x0 = banner->isBuilt() ? banner->getTextLabel()->getPositionX() : 0;
        engine->step(1, kBannerFrame);
        now += kBannerFrame;
        const bool busy = banner->isBusy();
        if (!wasBusy && busy) {
            BannerShown notice;
            notice.text = banner->getTextLabel()->getString();
            notice.start = now;
            notice.width = banner->getTextLabel()->getContentSize().width;
            shown.push_back(notice);
        }
        if (busy && !shown.empty()) {
            const float x = banner->getTextLabel()->getPositionX();
            shown.back().lowestX = std::min(shown.back().lowestX, x);
            if (x > x0 + 100) ++shown.back().rewinds;
        }
        if (wasBusy && !busy && !shown.empty()) shown.back().end = now;
    }
    void runFor(float seconds)
    {
        // Rounds to whole frames: 3 seconds is 75 frames.
        for (int i = 0; i < int(seconds / kBannerFrame + 0.5f); ++i) frame();
    }
    bool runUntil(const std::function<bool()>& done, float limit = 120)
    {
        // done is checked before each frame; limit is in simulated seconds, so the default 120
        // allows 3000 frames.
        for (float t = 0; t < limit; t += kBannerFrame) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    static float scrollSeconds(const BannerShown& notice, int passes)
    {
        // Each pass takes passSecondsFor(width) plus 0.01 s, and the passes run back to back.
        return float(passes) * (0.01f + ScrollNoticeLayer::passSecondsFor(notice.width));
    }

    ScrollNoticeLayer* banner = nullptr;
    std::vector<BannerShown> shown;
    float now = 0;
};

TEST_F(Banner, NoticesTakeTurnsOnTheTimerAndACountOfTwoPassesTwice)
{
    plaza->pushScrollNotice(0, u"系统公告：今晚八点维护", 2);
    plaza->pushScrollNotice(1, u"甲用大喇叭说：来下棋", 1);
    plaza->pushScrollNotice(6, u"乙送给丙 1 个臭鸡蛋", 1);
    EXPECT_TRUE(banner->isVisible()) << "a push shows the banner at once";
    // Waits for the third notice to end; a notice's end stays -1 until then.
    ASSERT_TRUE(runUntil([&] { return shown.size() == 3 && shown[2].end >= 0; }));

    EXPECT_EQ(shown[0].text, "系统公告：今晚八点维护");
    EXPECT_EQ(shown[1].text, "甲用大喇叭说：来下棋");
    EXPECT_EQ(shown[2].text, "乙送给丙 1 个臭鸡蛋");
    const int passes[] = {2, 1, 1};
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(shown[i].text);
        ASSERT_GT(shown[i].width, 100.f) << "the text is measured";
        // One pass moves it from 650 to 50 - w at 60 units a second.
        EXPECT_NEAR(shown[i].lowestX, 50 - shown[i].width, 3.0f);
        // The first notice, with a count of 2, must last 2 × (0.01 + pass time), within two
        // frames.
        EXPECT_NEAR(shown[i].end - shown[i].start, scrollSeconds(shown[i], passes[i]), 2 * kBannerFrame);
        EXPECT_EQ(shown[i].rewinds, passes[i] - 1) << "the second pass starts again at once";
        // Ticks fall on whole seconds of the banner's timer.
        const float sinceFirst = shown[i].start - shown[0].start;
        // Notices start only on the banner's one-second timer, so every start lies a whole number
        // of seconds after the first.
        EXPECT_NEAR(sinceFirst, std::round(sinceFirst), kBannerFrame + 0.001f);
        if (i > 0) {
            const float gap = shown[i].start - shown[i - 1].end;
            EXPECT_GT(gap, 0.f);
            EXPECT_LE(gap, 1.0f + kBannerFrame + 0.001f) << "the first tick after the previous one ended";
        }
    }
    EXPECT_TRUE(banner->pendingNotices().empty());
}

TEST_F(Banner, HidesOnTheFirstTickAfterTheLastAndAnEmptyTextStillTakesItsTime)
{
    plaza->pushScrollNotice(2, u"", 1);
    ASSERT_TRUE(runUntil([&] { return shown.size() == 1 && shown[0].end >= 0; }));
    // An empty text still takes a full pass: 0.01 + 650/60, about 10.84 s.
    EXPECT_NEAR(shown[0].end - shown[0].start, 0.01f + 650.f / 60.f, 2 * kBannerFrame);
    // The banner stays up when a notice ends and hides only on a later tick, within one second and
    // one frame.
    EXPECT_TRUE(banner->isVisible());
    const float ended = shown[0].end;
    ASSERT_TRUE(runUntil([&] { return !banner->isVisible(); }, 3));
    EXPECT_LE(now - ended, 1.0f + kBannerFrame + 0.001f);

    plaza->pushScrollNotice(0, u"再来一条", 1);
    EXPECT_TRUE(banner->isVisible());
}

TEST_F(Banner, TakingThePendingNoticesStopsTheOneOnItsWay)
{
    plaza->pushScrollNotice(0, u"一条很长很长的公告正在滚动", 1);
    plaza->pushScrollNotice(0, u"排在后面的公告", 1);
    ASSERT_TRUE(runUntil([&] { return shown.size() == 1; }));
    // Three seconds leaves the first notice mid-scroll when its queue is taken.
    runFor(3);
    banner->takePending();
    EXPECT_FALSE(banner->isVisible());
    EXPECT_FALSE(banner->isBusy());
    EXPECT_TRUE(banner->pendingNotices().empty());
    EXPECT_EQ(banner->getTextLabel()->getNumberOfRunningActions(), 0u);
    // The label's scroll actions are stopped and it is put back at its start.
    EXPECT_EQ(banner->getTextLabel()->getPosition(), banner->getStartPosition());

    // The next notice is shown in full: the stopped scroll's end removes nothing.
    plaza->pushScrollNotice(1, u"之后推送的公告", 1);
    EXPECT_TRUE(banner->isVisible());
    ASSERT_TRUE(runUntil([&] { return shown.size() == 2 && shown[1].end >= 0; }));
    EXPECT_EQ(shown[1].text, "之后推送的公告");
    EXPECT_NEAR(shown[1].end - shown[1].start, scrollSeconds(shown[1], 1), 2 * kBannerFrame);
    EXPECT_NEAR(shown[1].lowestX, 50 - shown[1].width, 3.0f);
    // Two more seconds bring no third notice, and the banner has hidden again.
    runFor(2);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_FALSE(banner->isVisible());
}

TEST_F(Banner, IconsByTypeAndCountsBelowOne)
{
    struct Case {
        int type, item;
    } cases[] = {{0, 21}, {1, 22}, {2, 61}, {3, 62}, {4, 63}, {5, 64}, {6, 65}, {7, 21}, {-1, 21}};
    for (const Case& c : cases) EXPECT_EQ(ScrollNoticeLayer::iconItemFor(c.type), c.item) << c.type;

    // A count of 0 still scrolls the notice once.
    plaza->pushScrollNotice(1, u"零次也滚一遍", 0);
    ASSERT_TRUE(runUntil([&] { return shown.size() == 1 && shown[0].end >= 0; }));
    EXPECT_NEAR(shown[0].end - shown[0].start, scrollSeconds(shown[0], 1), 2 * kBannerFrame);
}

TEST_F(Banner, AMidScrollNoticeIsClippedToItsWindow)
{
    plaza->pushScrollNotice(0, u"欢迎来到棋苑，今晚八点举行新人赛，报名请到赛场，祝大家下棋愉快，多多交流", 1);
    ASSERT_TRUE(runUntil([&] { return shown.size() == 1; }));
    // 12.5 seconds in, the long text reaches past both ends of the window.
    runFor(12.5f);
    const float h = float(designHeight);
    Label* label = banner->getTextLabel();
    // The text runs past both ends of the 600-unit window (x 340 to 940).
    const Rect box = label->getBoundingBox();
    ASSERT_LT(box.getMinX(), -10.f);
    ASSERT_GT(box.getMaxX(), 610.f);
    engine->screenshot("banner_mid_scroll");

    // Samples 11 pixels, from 50 to 30 units below the top in steps of 2, in one column.
    auto column = [&](float x) {
        std::vector<Color4B> pixels;
        for (float y = h - 50; y <= h - 30; y += 2) pixels.push_back(engine->pixelAt(Vec2(x, y)));
        return pixels;
    };
    qptest::redraw(*engine);
    // x 333 lies just left of the window and x 500 inside it; each is drawn once with the label
    // shown and once with it hidden.
    const auto outsideWith = column(333), insideWith = column(500);
    label->setVisible(false);
    qptest::redraw(*engine);
    const auto outsideWithout = column(333), insideWithout = column(500);
    label->setVisible(true);
    // Compares red, green and blue only; alpha is not checked.
    auto same = [](const std::vector<Color4B>& a, const std::vector<Color4B>& b) {
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b) return false;
        return true;
    };
    EXPECT_TRUE(same(outsideWith, outsideWithout)) << "no text left of the window";
    EXPECT_FALSE(same(insideWith, insideWithout)) << "the text inside it";
}

TEST_F(Banner, TheOnlinePresentBadgeBesideTheToggleAndAtThePresentsButton)
{
    host.room.shown = true;
    plaza->setOnlinePresentNoticeFlag(true);
    Node* badges = plaza->map().getOnlinePresentBadgeNode();
    ASSERT_EQ(badges->getChildrenCount(), 1u);
    // On the map, the single badge sits at (1250, 30 below the top).
    EXPECT_EQ(badges->getChildren().at(0)->getPosition(), Vec2(1250, float(designHeight) - 30));
    engine->step(3);
    engine->screenshot("online_present_badge_map");

    // In a room the menu is out: the badge sits on the presents button.
    plaza->setPlazaShown(false);
    plaza->setPlazaUiShown(true);
    runFor(1);
    plaza->setOnlinePresentNoticeFlag(true);
    ui::Button* presents = nullptr;
    // The presents button is found by its tag among the room menu buttons, whatever its slot.
    for (int i = 0; i < PlazaLayer::kRoomMenuCount; ++i)
        if (plaza->map().getRoomMenuButton(i)->getTag() == PlazaLayer::kPresentsButton)
            presents = plaza->map().getRoomMenuButton(i);
    ASSERT_NE(presents, nullptr);
    EXPECT_EQ(badges->getChildren().at(0)->getPosition(), presents->getPosition());
    engine->step(3);
    engine->screenshot("online_present_badge_room_menu");
    // Turning the flag off removes the badge node itself.
    plaza->setOnlinePresentNoticeFlag(false);
    EXPECT_EQ(badges->getChildrenCount(), 0u);
}

// ---- the present panel ----

TEST(PresentRules, RewardsCountdownsCurrentPresentAndMemberFlags)
{
    struct Reward {
        uint32_t experience;
        uint8_t member;
        uint32_t reward;
    } rewards[] = {{0, 0, 55}, {0, 1, 155}, {4500, 2, 300}, {4500, 3, 300}, {4500, 0, 100}};
    for (const Reward& r : rewards)
        EXPECT_EQ(PresentPanel::rewardFor(100, r.experience, r.member), r.reward) << r.experience << " " << +r.member;

    struct Countdown {
        uint32_t seconds;
        const char* text;
    } countdowns[] = {{600, "10:00"}, {545, "9:05"}, {3600, "60:00"}, {1, "0:01"}};
    for (const Countdown& c : countdowns) EXPECT_EQ(PresentPanel::countdownText(c.seconds), c.text);

    struct Current {
        uint8_t states[4];
        uint32_t current;
    } currents[] = {{{3, 3, 1, 1}, 2}, {{3, 1, 3, 1}, 1}, {{1, 3, 3, 3}, 0}, {{3, 3, 3, 3}, 4}};
    for (const Current& c : currents) EXPECT_EQ(PresentPanel::currentPresentFor(c.states), c.current);

    EXPECT_EQ(PresentPanel::memberMultiplierText(0), "");
    EXPECT_EQ(PresentPanel::memberMultiplierText(1), "2X");
    EXPECT_EQ(PresentPanel::memberMultiplierText(2), "3X");
    EXPECT_EQ(PresentPanel::memberMultiplierText(3), "3X");
}

class RoomUserRequester : public plazatest::RecordingRequester {
public:
    // Returns the room user only while inRoom is set, so a test can take the panel out of the
    // room.
    tagUserData* roomOwnUserData() override { return inRoom ? &user : nullptr; }
    tagUserData user{};
    bool inRoom = true;
};

class Presents : public GeneratedArtTest {
protected:
    void SetUp() override
    {
        GeneratedArtTest::SetUp();
        panel = PresentPanel::create();
        ASSERT_NE(panel, nullptr);
        panel->setRequester(&requester);
        // Every badge report and every claim is recorded, so a test can check both their count and
        // their order.
        panel->setBadgeHandler([this](bool shown) { badges.push_back(shown); });
        panel->setClaimHandler([this](uint8_t index) { claims.push_back(index); });
        showInScene(panel);
        // The schedule is reset before the panel is shown, so each test starts at the first
        // present with a 10:00 countdown.
        panel->resetOnlinePresents();
        panel->show(true);
        engine->step(1);
    }
    void tick(int times, bool roomShown = true)
    {
        // Each call is one second of the present timer; roomShown decides whether a ready present
        // shows the badge.
        for (int i = 0; i < times; ++i) panel->tickOnlinePresent(roomShown);
    }
    // Sends a touch end straight to the claim button, so the press counts even while the button is
    // hidden.
    void pressClaim() { panel->onButton(panel->getClaimButton(), ui::Widget::TouchEventType::ENDED); }

    PresentPanel* panel = nullptr;
    RoomUserRequester requester;
    std::vector<bool> badges;
    std::vector<uint8_t> claims;
};

TEST_F(Presents, TheFirstPresentCountsDownToTheClaimAndTheBadge)
{
    EXPECT_EQ(panel->getAmountLabel()->getString(), "x55");
    EXPECT_EQ(panel->getCountdownLabel()->getString(), "10:00");
    EXPECT_FALSE(panel->getClaimButton()->isVisible());
    ASSERT_NE(panel->getStars(), nullptr);
    EXPECT_TRUE(panel->getStars()->isVisible());
    // 599 ticks leave one second; each tick reports the badge once, 599 false reports in all.
    tick(599);
    EXPECT_EQ(panel->getCountdownLabel()->getString(), "0:01");
    EXPECT_FALSE(panel->canClaim());
    pressClaim();
    EXPECT_TRUE(claims.empty()) << "no claim while the countdown runs";
    EXPECT_EQ(badges, std::vector<bool>(599, false));
    engine->screenshot("present_panel_counting");

    // The 600th tick makes the present ready: the countdown hides and the claim button shows.
    tick(1);
    EXPECT_TRUE(panel->getClaimButton()->isVisible());
    EXPECT_FALSE(panel->getCountdownLabel()->isVisible());
    EXPECT_TRUE(panel->canClaim());
    EXPECT_TRUE(badges.back()) << "ready with the room shown";
    engine->step(3);
    engine->screenshot("present_panel_ready");
    EXPECT_TRUE(qptest::illegibleLabels(*engine, panel).empty());

    // A tick with the room hidden reports the badge as false, even with a present ready.
    tick(1, false);
    EXPECT_FALSE(badges.back()) << "the room hidden clears it";

    pressClaim();
    // The claim reports slot 0 and hides the button at once.
    EXPECT_EQ(claims, std::vector<uint8_t>{0});
    EXPECT_FALSE(panel->getClaimButton()->isVisible());
}

TEST_F(Presents, AllClaimedShowsTheReceivedPictureAndClearsTheBadgeEveryTick)
{
    OnlinePresentState state{};
    for (int i = 0; i < 4; ++i) {
        state.state[i] = PresentPanel::kClaimed;
        state.silver[i] = 100;
    }
    // All four slots claimed, so the current present is 4, past the last slot.
    panel->applySchedule(state);
    panel->refresh();
    EXPECT_EQ(panel->getCurrentPresent(), 4u);
    EXPECT_EQ(panel->getAmountLabel()->getString(), "");
    EXPECT_FALSE(panel->getHintLabel()->isVisible());
    EXPECT_FALSE(panel->getStars()->isVisible());
    EXPECT_FALSE(panel->canClaim());
    tick(3);
    // Even with nothing left, every tick still reports the badge, as false.
    EXPECT_EQ(badges, std::vector<bool>(3, false));
    pressClaim();
    EXPECT_TRUE(claims.empty());
    // An index past the four slots changes nothing.
    panel->markClaimed(9); // out of range: nothing
    EXPECT_EQ(panel->getCurrentPresent(), 4u);
}

TEST_F(Presents, MembersSeeTheirFlagAndMultiplier)
{
    struct Case {
        uint8_t member;
        const char* text;
    } cases[] = {{1, "2X"}, {2, "3X"}, {3, "3X"}};
    for (const Case& c : cases) {
        // Both the global user and the room user get the same level, and a refresh redraws the
        // flag and the multiplier.
        own.user().memberLevel = c.member;
        requester.user.memberLevel = c.member;
        panel->refresh();
        ASSERT_NE(panel->getMemberFlag(), nullptr);
        EXPECT_TRUE(panel->getMemberFlag()->isVisible());
        EXPECT_EQ(panel->getMultiplierLabel()->getString(), c.text);
    }
    // Only the global user's level is reset here, the room user's stays at 3, and the flag and the
    // multiplier both hide.
    own.user().memberLevel = 0;
    panel->refresh();
    EXPECT_FALSE(panel->getMemberFlag()->isVisible());
    EXPECT_FALSE(panel->getMultiplierLabel()->isVisible());

    // Out of the room the panel keeps its last drawing.
    requester.inRoom = false;
    // With the room user gone, the refresh leaves the flag hidden, as it was last drawn, even
    // though both levels are now 2.
    requester.user.memberLevel = 2;
    own.user().memberLevel = 2;
    panel->refresh();
    EXPECT_FALSE(panel->getMemberFlag()->isVisible());
}

} // namespace
