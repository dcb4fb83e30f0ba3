// The guide's lectures: the 13/383 request, the handler's sizes, the rows'
// icons, backgrounds and lines read within their fields, against a
// recording requester and then the loopback plaza server; the run keeps a
// screenshot of the list.

#include "tests/app-main-scene/PlazaHubFixture.h"
#include "tests/server/Behaviour.h"
#include "tests/server/PlazaBehaviours.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/CGlobalUserInfo.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "features/records/GuidePanel.h"
#include "features/records/LectureListControl.h"
#include "screens/plaza/ScrollNoticeLayer.h"
#include "tests/support/RecordingPlaza.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace cocos2d;

namespace {

using LectureBytes = std::vector<uint8_t>;

// Writes at most units UTF-16 units little-endian from at; a longer text is cut off, and a shorter
// one leaves the zeros after it as its end.
void putLectureText(LectureBytes& bytes, size_t at, size_t units, const std::u16string& text)
{
    for (size_t i = 0; i < units && i < text.size(); ++i) {
        bytes[at + 2 * i] = uint8_t(text[i]);
        bytes[at + 2 * i + 1] = uint8_t(text[i] >> 8);
    }
}

// One 226-byte lecture laid out byte by byte; texts longer than their field fill it to the brim.
LectureBytes lecture(uint8_t state, const std::u16string& teacher, const std::u16string& title,
                     const std::u16string& line2, const std::u16string& line3)
{
    // Zeroed 226 bytes: state at 5, teacher at 12 (11 units), title at 34 (32), line3 at 98 (32),
    // line2 at 162 (31), ending at 224.
    LectureBytes bytes(226, 0);
    bytes[5] = state;
    putLectureText(bytes, 12, 11, teacher);
    putLectureText(bytes, 34, 32, title);
    putLectureText(bytes, 98, 32, line3);
    putLectureText(bytes, 162, 31, line2);
    // Non-zero tail bytes check that the parser does not read past the last field.
    bytes[224] = 0xAB; // the unread tail
    bytes[225] = 0xCD;
    return bytes;
}

// Takes the left side by value so concatenating in a chain appends to a copy.
LectureBytes operator+(LectureBytes a, const LectureBytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct LecturePlaza : RecordingPlaza {
    std::vector<std::pair<std::string, LectureBytes>> sent;
    // Records each request as "main/sub" together with a copy of its payload bytes.
    void sendPlazaRequest(uint16_t main, uint16_t sub, const void* payload, size_t size) override
    {
        const auto* bytes = static_cast<const uint8_t*>(payload);
        sent.emplace_back(std::to_string(main) + "/" + std::to_string(sub), LectureBytes(bytes, bytes + size));
    }
};

class LectureListTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        qptest::EngineTest::SetUp();
        ASSERT_TRUE(restest::useBuiltResources());
        ASSERT_TRUE(folder.ok());
        FileUtils::getInstance()->setWritablePath(folder.path() + "/");
        UserDefault::destroyInstance();
        CGlobalUserInfo::instance = &user;
        // An id of four distinct bytes shows the byte order of the request; it is sent as 04 03 02
        // 01.
        user.user().userId = 0x01020304;
        scene = Scene::create();
        engine->show(scene);
        guide = GuidePanel::create();
        guide->setRequester(&plaza);
        scene->addChild(guide);
        guide->show(true);
    }
    void TearDown() override
    {
        CGlobalUserInfo::instance = nullptr;
        UserDefault::destroyInstance();
        qptest::EngineTest::TearDown();
    }
    // The body size is passed as uint16_t, as the handler takes it.
    bool reply(const LectureBytes& body) { return guide->onLectureList(body.data(), uint16_t(body.size())); }
    Node* rowChild(int row, const std::string& name) const
    {
        return guide->getLectureList()->getItems().at(size_t(row))->getChildByName(name);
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

    qptest::ScratchFolder folder{"qp-guide-lectures"};
    CGlobalUserInfo user;
    LecturePlaza plaza;
    Scene* scene = nullptr;
    GuidePanel* guide = nullptr;
};

TEST_F(LectureListTest, TheRequestAndTheReplySizes)
{
    guide->requestLectures();
    ASSERT_EQ(plaza.sent.size(), 1u);
    EXPECT_EQ(plaza.sent[0].first, "13/383");
    // The payload is the user id, little-endian, followed by a 16-bit 10.
    EXPECT_EQ(plaza.sent[0].second, (LectureBytes{0x04, 0x03, 0x02, 0x01, 10, 0}));

    LectureListControl* list = guide->getLectureList();
    const LectureBytes two = lecture(0, u"王老师", u"开局要点", u"周六晚八点", u"新手入门") +
        lecture(1, u"李老师", u"残局精讲", u"周日下午", u"进阶");
    ASSERT_TRUE(reply(two));
    ASSERT_EQ(list->getItemCount(), 2);
    auto background = [&](int row) {
        return static_cast<ui::Button*>(rowChild(row, "Button"))->getRendererNormal()->getSpriteFrame();
    };
    // Row backgrounds alternate, starting with scale9_button1.png on the first row.
    EXPECT_EQ(background(0), frameNamed("scale9_button1.png"));
    EXPECT_EQ(background(1), frameNamed("scale9_button2.png"));
    // An empty reply is accepted and leaves the current rows alone.
    EXPECT_TRUE(reply({})) << "no lecture";
    EXPECT_EQ(list->getItemCount(), 2) << "keeps the rows";
    // Bodies of 227 and 225 bytes are not whole multiples of 226, so both are rejected and the
    // rows stay.
    EXPECT_FALSE(reply(LectureBytes(227, 0)));
    EXPECT_FALSE(reply(LectureBytes(225, 0)));
    EXPECT_EQ(list->getItemCount(), 2);
    // A valid reply replaces the whole list and the alternation starts again from the first
    // background.
    ASSERT_TRUE(reply(lecture(3, u"赵", u"停课", u"", u"")));
    EXPECT_EQ(list->getItemCount(), 1);
    EXPECT_EQ(background(0), frameNamed("scale9_button1.png")) << "a new list alternates from the start";
}

TEST_F(LectureListTest, StatesLinesAndBrimfulFields)
{
    struct Case {
        uint8_t state;
        const char* icon;
    };
    // An unknown state such as 7 shows the same icon as state 2.
    const Case cases[] = {{0, "status_preparing.png"},
                          {1, "status_ongoing.png"},
                          {2, "status_over.png"},
                          {3, "status_cancelled.png"},
                          {7, "status_over.png"}};
    LectureBytes body;
    for (const Case& c : cases) body = body + lecture(c.state, u"师", u"课", u"时", u"类");
    ASSERT_TRUE(reply(body));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(frameOf(rowChild(int(i), "LectureStatus")), frameNamed(cases[i].icon)) << +cases[i].state;

    // Every field filled to its last unit, with no terminator before the next one.
    const std::u16string full(40, u'字');
    ASSERT_TRUE(
        reply(lecture(1, u"王老师", u"开局要点", u"周六晚八点", u"新手入门") + lecture(1, full, full, full, full)));
    EXPECT_EQ(static_cast<Label*>(rowChild(0, "Line1"))->getString(), "王老师 开局要点");
    EXPECT_EQ(static_cast<Label*>(rowChild(0, "Line2"))->getString(), "周六晚八点");
    EXPECT_EQ(static_cast<Label*>(rowChild(0, "Line3"))->getString(), "新手入门");
    auto units = [](const std::string& utf8) { return utf8.size() / 3; }; // 字 is three bytes
    const lectures::LectureLines lines = lectures::lectureLines(*guide->getLectureList()->getItem(1));
    EXPECT_EQ(units(lines.line1.substr(0, 33)), 11u);
    EXPECT_EQ(lines.line1.size(), 33u + 1 + 96) << "11 units, a blank, 32 units";
    EXPECT_EQ(units(lines.line2), 31u);
    EXPECT_EQ(units(lines.line3), 32u);

    // The lectures are the advanced page, open once the tutorial is done.
    UserDefault::getInstance()->setBoolForKey("GuideDone", true);
    guide->show(true);
    guide->onButton(guide->getTab(GuidePanel::kAdvancedTab));
    engine->step(5);
    EXPECT_TRUE(qptest::textDrawn(*engine, static_cast<Label*>(rowChild(0, "Line1"))));
    EXPECT_FALSE(engine->screenshot("guide_lectures").empty());
}

class LectureHubTest : public plazahub::PlazaHubTest {};

TEST_F(LectureHubTest, TheLecturesComeFromThePlazaServer)
{
    const LectureBytes two = lecture(1, u"王老师", u"开局要点", u"周六晚八点", u"新手入门") +
        lecture(2, u"李老师", u"残局精讲", u"周日下午", u"进阶");
    // The loopback server answers 13/383 with the two lectures.
    plazaServer.on(13, 383, Behaviour().reply(13, 383, two));
    ASSERT_NE(makePlaza(), nullptr);
    // Waits until the server has seen 17/109 before requesting, so the lecture request follows it.
    ASSERT_TRUE(plazaServer.waitForMessage(17, 109));
    GuidePanel* guide = plaza->getGuidePanel();
    guide->requestLectures();
    // settle polls until the reply has arrived over the connection and built two rows.
    ASSERT_TRUE(settle([&] { return guide->getLectureList() && guide->getLectureList()->getItemCount() == 2; }));
    // The payload is shown in hex: a four-byte little-endian user id, then 0a00.
    EXPECT_EQ(plazahub::requests(plazaServer).back(), "13/383 4d0000000a00");
}

TEST_F(LectureHubTest, TheAdvancedTabAsksAndTheReplyAfterTheListIsIgnored)
{
    // 13/384 carries what would pass for one lecture: were it taken as a
    // list, the two rows would go.
    PlazaBehaviours::answerLectures(plazaServer,
                                    lecture(1, u"王老师", u"开局要点", u"周六晚八点", u"新手入门") +
                                        lecture(2, u"李老师", u"残局精讲", u"周日下午", u"进阶"),
                                    lecture(3, u"赵", u"不是讲座", u"", u""));
    ASSERT_NE(makePlaza(), nullptr);
    ASSERT_TRUE(plazaServer.waitForMessage(17, 109));
    // Notices queued at login are taken first, so the check below sees only the notice this test
    // sends.
    plaza->getScrollNoticeLayer()->takePending();
    GuidePanel* guide = plaza->getGuidePanel();
    guide->show(true); // a returning player: the tutorial is done
    guide->onButton(guide->getTab(GuidePanel::kAdvancedTab));
    ASSERT_TRUE(settle([&] { return guide->getLectureList()->getItemCount() == 2; }));
    EXPECT_EQ(plazahub::requests(plazaServer).back(), "13/383 4d0000000a00");

    // A notice after the 13/384 tells when the plaza has read it.
    plazaServer.send(2, 10, PlazaBehaviours::notice(u"#"));
    ASSERT_TRUE(settle([&] {
        const auto queued = plaza->getScrollNoticeLayer()->pendingNotices();
        return !queued.empty() && queued.back().text == "#";
    }));
    // The 13/384 lecture did not replace the list; its two rows and their first line remain.
    ASSERT_EQ(guide->getLectureList()->getItemCount(), 2);
    EXPECT_EQ(lectures::lectureLines(*guide->getLectureList()->getItem(0)).line1, "王老师 开局要点");
    // One session that is still open: the unexpected reply did not drop the connection.
    EXPECT_EQ(plazaServer.sessionCount(), 1);
    EXPECT_TRUE(plazaServer.isSessionOpen(1)) << "the connection stays";
}

} // namespace
