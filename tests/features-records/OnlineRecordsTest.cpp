// The online records without a server: the move-text and mark readers as
// tables, the query dialog's decisions, and the panel's main-6 handler with
// a requester that keeps every request whole.

#include "tests/support/EngineHarness.h"
#include "tests/support/PopupQueueScene.h"
#include "tests/support/RecordingPlaza.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/BoundedText.h"
#include "common/CGlobalUserInfo.h"
#include "common/IPlazaRequester.h"
#include "common/ItemManager.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIListView.h"
#include "features/records/ManualPanel.h"
#include "features/records/ManualRecords.h"
#include "game/board/ChessBoard.h"
#include "widgets/AwardPanel.h"
#include "widgets/PopupMessage.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace cocos2d;
using ManualRecords::QueryStep;

namespace {

using Bytes = std::vector<uint8_t>;

using Request = SentRequest;

// Packs each value as four bytes, low byte first. For example, 12 becomes 0C 00 00 00. This
// matches how the panel's request bodies are compared.
Bytes u32s(std::initializer_list<uint32_t> values)
{
    Bytes bytes;
    for (uint32_t v : values)
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
    return bytes;
}

// Builds a list row with four player names and a date. Each name is written at its own offset of
// 22 bytes, which is 11 UTF-16 units, so the rows match what the panel reads.
tagManualListItem listRow(uint32_t id, uint32_t key, uint8_t mode)
{
    tagManualListItem row{};
    row.recordId = id;
    row.recordKey = key;
    row.gameMode = mode;
    const char16_t* names[] = {u"甲方", u"乙方", u"丙方", u"丁方"};
    for (int i = 0; i < 4; ++i) storeFieldText(row, offsetof(tagManualListItem, names) + i * 22, 11, names[i]);
    storeFieldText(row, offsetof(tagManualListItem, date), 20, u"2026-12-13 20:00");
    return row;
}

// The body is the whole zeroed record struct. Longer texts are cut at 128 info units and 460 move
// units.
Bytes recordBody(const std::u16string& info, const std::u16string& moves)
{
    tagManualRecord record{};
    // Written without the zero padding, so a field filled to the brim has no terminator.
    std::memcpy(record.info, info.data(), std::min<size_t>(info.size(), 128) * 2);
    std::memcpy(record.moves, moves.data(), std::min<size_t>(moves.size(), 460) * 2);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    return Bytes(bytes, bytes + sizeof record);
}

// Each move is two letters: the column, counted from 'A', then the row, counted from 'a'. For
// example, "Hh" gives (7, 7) and "Oo" gives (14, 14). "Px" is a white pass at (0, 0). Colours
// follow the order of play, starting with black. A refused text is not checked any further.
TEST(ManualRecordsText, MoveTextsReplayWholeOrNotAtAll)
{
    struct Case {
        std::u16string text;
        bool accepted;
        std::vector<tagStoneInfo> moves;
    };
    const Case cases[] = {
        {u"HhPxIi", true, {{7, 7, kStoneBlack}, {0, 0, kPassWhite}, {8, 8, kStoneBlack}}},
        {u"", true, {}},
        {u"Oo", true, {{14, 14, kStoneBlack}}},
        {u"HhP", false, {}}, // an odd number of characters
        {u"Zz", false, {}}, // column beyond the board
        {u"H0", false, {}}, // '0' - 'a' would wrap to a huge row
        {u"HhHh", false, {}}, // a stone on a taken cell
        {u"A`", false, {}}, // a row letter below 'a'
        {u"Hp", false, {}}, // row 15
        {u"0h", false, {}},
    };
    for (const Case& c : cases) {
        CGameLogic::MoveList moves;
        EXPECT_EQ(ManualRecords::parseMoveText(c.text, moves), c.accepted) << toUtf8String(c.text);
        if (!c.accepted) continue;
        ASSERT_EQ(size_t(moves.GetSize()), c.moves.size());
        for (size_t i = 0; i < c.moves.size(); ++i) {
            EXPECT_EQ(moves.GetAt(int(i))->x, c.moves[i].x);
            EXPECT_EQ(moves.GetAt(int(i))->y, c.moves[i].y);
            EXPECT_EQ(moves.GetAt(int(i))->colour, c.moves[i].colour);
        }
    }
}

// Marks follow "5A=" as a comma list. Each mark is a column letter from 'A' and a row number
// turned upside down: H8 gives (7, 15 - 8) = (7, 7), J9 gives (9, 6), and A1 gives (0, 14).
// Entries off the board or badly formed are dropped and the others kept.
TEST(ManualRecordsText, FifthMoveMarksKeepTheGoodPoints)
{
    using Points = std::vector<std::pair<int, int>>;
    struct Case {
        std::u16string info;
        Points marks;
    };
    const Case cases[] = {
        {u"黑胜 5A=H8;", {{7, 7}}},
        {u"5A=H10,J9;", {{7, 5}, {9, 6}}},
        {u"5A=Z3,H16,H8", {{7, 7}}},
        {u"5A=H8;I9", {{7, 7}}}, // the list ends at ";"
        {u"5A=A1,O15", {{0, 14}, {14, 0}}},
        {u"5A=H0,Hx,H,,H123", {}},
        {u"no marks", {}},
    };
    for (const Case& c : cases) {
        Points got;
        for (const tagAlterationInfo& m : ManualRecords::parseAlterations(c.info)) got.emplace_back(m.x, m.y);
        EXPECT_EQ(got, c.marks) << toUtf8String(c.info);
    }
    std::u16string many = u"5A=";
    for (int i = 0; i < 40; ++i) many += u"H8,";
    EXPECT_EQ(ManualRecords::parseAlterations(many).size(), 26u) << "lettered A..Z only";
}

// The user is 77. Asking for one's own records sends at once. A member with no silver is still
// asked the free question, so membership is checked before silver. Otherwise fewer than 200
// silver, negatives included, is too short, and exactly 200 leads to the paid question.
TEST(ManualRecordsText, QueryDecisions)
{
    struct Case {
        uint32_t asked;
        uint8_t member;
        int32_t silver;
        QueryStep step;
    };
    const Case cases[] = {
        {77, 0, 0, QueryStep::SendNow},     {5, 2, 0, QueryStep::AskFree},   {5, 0, 199, QueryStep::SilverShort},
        {5, 0, -5, QueryStep::SilverShort}, {5, 0, 200, QueryStep::AskPaid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ManualRecords::decideQuery(77, c.asked, c.member, c.silver), c.step) << c.asked << " " << c.silver;
    EXPECT_EQ(toUtf8String(ManualRecords::questionText(QueryStep::SilverShort)),
              "查询他人棋谱需要花费200银两, 您的银两不足");
}

// PopupQueueScene keeps each popup in queued, so a test can read its text and press its buttons.
// The award panel sits above the records panel. The user is id 77 with 1000 silver.
class OnlineRecordsTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        qptest::EngineTest::SetUp();
        ASSERT_TRUE(restest::useBuiltResources());
        UserDefault::destroyInstance();
        FileUtils::getInstance()->setWritablePath(folder.path());
        previousUser = CGlobalUserInfo::instance;
        CGlobalUserInfo::instance = &user;
        user.user().userId = 77;
        user.user().silver = 1000;
        queueScene = qptest::PopupQueueScene::create();
        scene = queueScene;
        engine->show(scene);
        panel = ManualPanel::create();
        panel->setRequester(&plaza);
        award = AwardPanel::create();
        panel->setAwardPanel(award);
        scene->addChild(panel, 91);
        scene->addChild(award, 1000);
    }
    void TearDown() override
    {
        CGlobalUserInfo::instance = previousUser;
        UserDefault::destroyInstance();
        qptest::EngineTest::TearDown();
    }

    bool deliver(uint16_t sub, const Bytes& body)
    {
        // The body is handed over as a main-6 message with the given sub. One frame is stepped,
        // and the handler's acceptance is returned.
        const bool result = panel->onManualMessage(sub, body.data(), uint16_t(body.size()));
        engine->step();
        return result;
    }
    bool deliverRows(const std::vector<tagManualListItem>& rows, size_t extra = 0)
    {
        // Rows are packed back to back, then the given number of zero bytes is appended, so a body
        // that is not a whole number of rows can be built.
        Bytes body(rows.size() * sizeof(tagManualListItem) + extra, 0);
        if (!rows.empty()) std::memcpy(body.data(), rows.data(), rows.size() * sizeof(tagManualListItem));
        return deliver(101, body);
    }
    std::string boxText(size_t i) const
    {
        Label* label = queueScene->queued.at(i)->getContentLabel();
        // An empty string stands for a popup without a content label, so the comparison fails
        // rather than crashing.
        return label ? label->getString() : "";
    }
    void answer(size_t i, int result)
    {
        // The popup must finish scaling in before its buttons are clicked. The button is found by
        // its result tag and clicked at its world position.
        engine->step(13); // the scale-in
        Node* button = queueScene->queued.at(i)->getButtonMenu()->getChildByTag(result);
        ASSERT_NE(button, nullptr);
        engine->click(button->getParent()->convertToWorldSpace(button->getPosition()));
        engine->step(5);
    }
    // Every stone on the board view, as (x, y, colour).
    std::vector<std::tuple<int, int, int>> boardStones() const
    {
        std::vector<std::tuple<int, int, int>> stones;
        const ChessBoardModel& model = panel->getBoard()->model();
        // The stones are listed column by column (x outer, y inner), so the expected lists must
        // use the same order.
        for (int x = 0; x < 15; ++x)
            for (int y = 0; y < 15; ++y)
                if (model.cells[boardIndex(x, y)].colour != 0)
                    stones.emplace_back(x, y, model.cells[boardIndex(x, y)].colour);
        return stones;
    }

    qptest::ScratchFolder folder;
    CGlobalUserInfo user;
    CGlobalUserInfo* previousUser = nullptr;
    RecordingPlaza plaza;
    cocos2d::Scene* scene = nullptr;
    qptest::PopupQueueScene* queueScene = nullptr;
    ManualPanel* panel = nullptr;
    AwardPanel* award = nullptr;
};

TEST_F(OnlineRecordsTest, ListRepliesAddRowsAndRefuseRaggedBodies)
{
    // An empty list is accepted but leaves the panel hidden.
    EXPECT_TRUE(deliverRows({}));
    EXPECT_FALSE(panel->isVisible()) << "an empty list shows nothing";

    ASSERT_TRUE(deliverRows({listRow(11, 111, 1), listRow(12, 122, 7)}));
    EXPECT_TRUE(panel->isVisible()) << "a list shows the panel";
    ASSERT_EQ(panel->getOnlineList()->getItemCount(), 2);
    EXPECT_EQ(panel->getOnlineList()->getItems().size(), 2u);
    // A body two bytes longer than two rows is refused whole and adds no row.
    EXPECT_FALSE(deliverRows({listRow(13, 1, 1), listRow(14, 1, 1)}, 2)) << "280 bytes";
    EXPECT_EQ(panel->getOnlineList()->getItemCount(), 2);
    ASSERT_TRUE(deliverRows({listRow(15, 155, 1)}));
    EXPECT_EQ(panel->getOnlineList()->getItemCount(), 3) << "rows add to the list";

    // The four-player row names all four; the others two.
    Node* fourRow = panel->getOnlineList()->getItems().at(1);
    EXPECT_NE(qptest::findLabel(fourRow, "丙方"), nullptr);
    EXPECT_NE(qptest::findLabel(fourRow, "丁方"), nullptr);
    EXPECT_EQ(qptest::findLabel(panel->getOnlineList()->getItems().at(0), "丙方"), nullptr);

    // Only index 1 is inside the three-row list. Selecting it sends sub 104 with that row's record
    // id and key, and makes 12 the selected record.
    panel->onRecordSelected(1);
    panel->onRecordSelected(3);
    panel->onRecordSelected(-1);
    ASSERT_EQ(plaza.sent.size(), 1u) << "rows outside the list send nothing";
    EXPECT_EQ(plaza.sent[0], (Request{6, 104, u32s({12, 122})}));
    EXPECT_EQ(panel->getSelectedRecord(), 12u);

    // resetView also zeroes the row counter, so the alternating row pictures restart with the next
    // list.
    panel->resetView();
    EXPECT_EQ(panel->getOnlineList()->getItemCount(), 0);
    EXPECT_EQ(panel->getOnlineList()->getRowCounter(), 0) << "row pictures alternate anew";
}

TEST_F(OnlineRecordsTest, BrimFullFieldsAreReadWithinThemselves)
{
    tagManualListItem row = listRow(1, 1, 7);
    std::fill(std::begin(row.names[0]), std::end(row.names[0]), u'名');
    std::fill(std::begin(row.names[3]), std::end(row.names[3]), u'丁');
    std::fill(std::begin(row.date), std::end(row.date), u'9');
    row.recordKey = 0x00410041; // would read as more text past the date
    ASSERT_TRUE(deliverRows({row}));
    Node* item = panel->getOnlineList()->getItems().at(0);
    // The names fill all 11 units and the date all 20, and each label holds exactly that text with
    // nothing read past the field.
    EXPECT_NE(qptest::findLabel(item, toUtf8String(std::u16string(11, u'名'))), nullptr);
    EXPECT_NE(qptest::findLabel(item, toUtf8String(std::u16string(11, u'丁'))), nullptr);
    EXPECT_NE(qptest::findLabel(item, std::string(20, '9')), nullptr);

    // 230 passes fill the move text, 128 units the info text; nothing follows either.
    std::u16string passes;
    // 230 "Px" pairs are 460 units, exactly the move field's size.
    for (int i = 0; i < 230; ++i) passes += u"Px";
    ASSERT_TRUE(deliver(104, recordBody(std::u16string(128, u'注'), passes)));
    EXPECT_EQ(panel->getInfoText(), toUtf8String(std::u16string(128, u'注')));
    EXPECT_EQ(panel->getGame().GetMoveCount(), 230);

    // The failure text ends with the body.
    Bytes failure = {0, 0, 0, 0, 0x31, 0, 0x32, 0, 0x33};
    ASSERT_TRUE(deliver(106, failure));
    ASSERT_EQ(queueScene->queued.size(), 1u);
    EXPECT_EQ(boxText(0), "12");
}

// Refused texts leave the board as it was.
TEST_F(OnlineRecordsTest, RecordsReplayOrLeaveTheBoardAlone)
{
    // Each case first replays "HhPxIi", which leaves stones at (7, 7) and (8, 8) with a pass
    // between, then sends its own record. A refused record must leave those stones and the shown
    // count of 3.
    struct Case {
        std::u16string info, moves;
        bool accepted;
        std::vector<std::tuple<int, int, int>> stones; // after the reply
        uint8_t shown;
        std::vector<std::pair<int, int>> marks;
    };
    const std::vector<std::tuple<int, int, int>> previous = {{7, 7, 1}, {8, 8, 1}};
    const Case cases[] = {
        {u"对局", u"HhPxIi", true, {{7, 7, 1}, {8, 8, 1}}, 3, {}},
        {u"黑胜 5A=H8;", u"Hh", true, {{7, 7, 1}}, 1, {{7, 7}}},
        {u"5A=H10,J9;", u"Hh", true, {{7, 7, 1}}, 1, {{7, 5}, {9, 6}}},
        {u"5A=Z3,H16,H8", u"Hh", true, {{7, 7, 1}}, 1, {{7, 7}}},
        {u"", u"HhI", false, previous, 3, {}},
        {u"", u"Zz", false, previous, 3, {}},
        {u"", u"H0", false, previous, 3, {}},
        {u"", u"HhHh", false, previous, 3, {}},
        {u"", u"A\u0040", false, previous, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8String(c.moves));
        ASSERT_TRUE(deliver(104, recordBody(u"对局", u"HhPxIi")));
        EXPECT_EQ(deliver(104, recordBody(c.info, c.moves)), c.accepted);
        EXPECT_EQ(boardStones(), c.stones);
        // The shown count includes the pass, so "HhPxIi" gives 3 with two stones.
        EXPECT_EQ(panel->getBoard()->model().moveCount, c.shown);
        std::vector<std::pair<int, int>> marks;
        const auto& shownMarks = panel->getBoard()->model().alterations;
        for (int i = 0; i < shownMarks.GetSize(); ++i)
            marks.emplace_back(shownMarks.GetAt(i)->x, shownMarks.GetAt(i)->y);
        // Marks are only compared for accepted records.
        if (c.accepted) {
            EXPECT_EQ(marks, c.marks);
        }
    }
    // A body one record short is refused outright.
    EXPECT_FALSE(deliver(104, Bytes(1294, 0))) << "shorter than a record";
}

TEST_F(OnlineRecordsTest, TheQueryDialog)
{
    struct Case {
        const char* name;
        uint8_t member;
        uint32_t silver;
        uint32_t asked;
        int answer; // 0: no box expected
        const char* text;
        bool sends;
    };
    const Case cases[] = {
        {"own records", 0, 0, 77, 0, nullptr, true},
        {"member", 1, 0, 5, PopupLayer::kResultYes, "会员可免费查询他人棋谱。", true},
        {"199 silver", 0, 199, 5, PopupLayer::kResultOk, "查询他人棋谱需要花费200银两, 您的银两不足", false},
        {"200 silver, yes", 0, 200, 5, PopupLayer::kResultYes,
         "查询他人棋谱需要花费200银两（会员免费），若无记录则不收费。您确定要查询吗？", true},
        {"200 silver, no", 0, 200, 5, PopupLayer::kResultNo,
         "查询他人棋谱需要花费200银两（会员免费），若无记录则不收费。您确定要查询吗？", false},
        {"time-out", 0, 200, 5, -1, "查询他人棋谱需要花费200银两（会员免费），若无记录则不收费。您确定要查询吗？",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plaza.sent.clear();
        queueScene->queued.clear();
        user.user().memberLevel = c.member;
        user.user().silver = c.silver;
        // Each case starts with a one-row list, so a sent query can be seen to clear it and an
        // unsent one to keep it.
        ASSERT_TRUE(deliverRows({listRow(1, 1, 1)}));
        panel->queryUserManuals(c.asked);
        engine->step(3);
        if (c.text) {
            ASSERT_EQ(queueScene->queued.size(), 1u);
            EXPECT_EQ(boxText(0), c.text);
            // Every question closes by itself after 30 seconds.
            EXPECT_EQ(queueScene->queued[0]->getAutoCloseSeconds(), 30u);
            EXPECT_TRUE(plaza.sent.empty()) << "nothing before the answer";
            // An answer above 0 clicks that button. Otherwise 800 frames pass, beyond the
            // 30-second close, and a closed box sends nothing.
            if (c.answer > 0)
                answer(0, c.answer);
            else
                engine->step(800); // 32 s of frames
        } else {
            EXPECT_TRUE(queueScene->queued.empty());
        }
        if (c.sends) {
            ASSERT_EQ(plaza.sent.size(), 1u);
            // The expected body is the user id (4 bytes), then the member level (1 byte), then the
            // asked id (4 bytes).
            Bytes body = u32s({77});
            body.push_back(c.member);
            const Bytes asked = u32s({c.asked});
            body.insert(body.end(), asked.begin(), asked.end());
            EXPECT_EQ(plaza.sent[0], (Request{6, 101, body}));
            EXPECT_EQ(panel->getOnlineList()->getItemCount(), 0) << "a new list starts empty";
        } else {
            EXPECT_TRUE(plaza.sent.empty());
            EXPECT_EQ(panel->getOnlineList()->getItemCount(), 1);
        }
        panel->resetView();
    }
}

TEST_F(OnlineRecordsTest, TheQuestionAboutAnotherPlayersRecordsFitsItsBox)
{
    // The common atlas is loaded so the popup's box frame is drawn and the text's ink can be
    // measured against it.
    for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set)
        if (std::string(ResourceManager::getAtlasName(set)) == "common") ResourceManager::getInstance()->loadAtlas(set);
    user.user().silver = 200;
    panel->queryUserManuals(5);
    engine->step(20); // scaled in and laid out
    ASSERT_EQ(queueScene->queued.size(), 1u);
    Label* text = queueScene->queued[0]->getContentLabel();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, text));
    // The ink must keep 10 pixels from each side of the content background, and it must stay
    // within its top and bottom.
    const qptest::PixelBox ink = qptest::drawnBox(*engine, text, 0);
    const qptest::PixelBox box = qptest::windowBox(*engine, queueScene->queued[0]->getContentBackground());
    ASSERT_FALSE(ink.empty());
    // Clear of the box's frame on both sides.
    EXPECT_GE(ink.x0, box.x0 + 10) << "the text runs into the box's left side";
    EXPECT_LE(ink.x1, box.x1 - 10) << "the text runs into the box's right side";
    EXPECT_GE(ink.y0, box.y0) << "the text runs over the box's top";
    EXPECT_LE(ink.y1, box.y1) << "the text runs over the box's bottom";
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, queueScene->queued[0]));
    EXPECT_FALSE(engine->screenshot("records_paid_query_1280x720").empty());
}

// Another player's records are asked from the room or his profile, with
// the records panel hidden: a search that finds none still says so where
// the player looks.
TEST_F(OnlineRecordsTest, NoRecordsFoundIsSaidWhileThePanelIsHidden)
{
    panel->show(true);
    panel->show(false);
    // Six zero bytes are a found count of 0 and a charge of 0, so the "none found" toast must
    // appear on the scene although the panel is hidden.
    ASSERT_TRUE(deliver(103, {0, 0, 0, 0, 0, 0}));
    Label* said = qptest::findLabel(scene, "没有查询到棋谱记录哦！");
    ASSERT_NE(said, nullptr) << "the toast is drawn";
    EXPECT_FALSE(panel->isVisible());
    qptest::redraw(*engine);
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, said->getParent()));
}

TEST_F(OnlineRecordsTest, QueryResultsAndFailureTexts)
{
    tagUserData roomUser{};
    roomUser.silver = 1000;
    plaza.roomUser = &roomUser;
    // A query result is a two-byte found count, low byte first, then a four-byte charge, six bytes
    // in all. That is why the 5- and 7-byte bodies are refused.
    auto result = [](uint16_t found, uint32_t charge) {
        Bytes body = {uint8_t(found), uint8_t(found >> 8)};
        const Bytes c = u32s({charge});
        body.insert(body.end(), c.begin(), c.end());
        return body;
    };
    // Found with a charge of 200 takes 1000 down to 800, both in the user and in the room's user.
    // The panel opens, with an award notice showing "-200".
    ASSERT_TRUE(deliver(103, result(1, 200)));
    EXPECT_EQ(user.user().silver, 800u);
    EXPECT_EQ(+roomUser.silver, 800u) << "the room's own record follows";
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(award->isVisible());
    EXPECT_EQ(award->getAwardType(), uint32_t(AwardPanel::kNotice));
    ASSERT_EQ(award->getAwardItems().size(), 1u);
    EXPECT_EQ(award->getAwardItems()[0].count->getString(), "-200");

    award->show(false);
    panel->show(false);
    // A free result opens the panel without a notice and leaves the silver alone.
    ASSERT_TRUE(deliver(103, result(1, 0)));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(award->isVisible());
    EXPECT_EQ(user.user().silver, 800u);

    // When nothing is found, no silver is taken even if a charge is given.
    ASSERT_TRUE(deliver(103, result(0, 200)));
    EXPECT_NE(qptest::findLabel(panel, "没有查询到棋谱记录哦！"), nullptr);
    EXPECT_EQ(user.user().silver, 800u);
    EXPECT_FALSE(deliver(103, Bytes(5, 1)));
    EXPECT_FALSE(deliver(103, Bytes(7, 1)));
    EXPECT_EQ(user.user().silver, 800u);

    user.user().silver = 150;
    // A charge above the balance clamps at 0: 150 minus 200 gives 0.
    ASSERT_TRUE(deliver(103, result(1, 200)));
    EXPECT_EQ(user.user().silver, 0u) << "no wrap round below zero";
    user.user().silver = 800;

    // Four zero bytes carry no text, so the box shows the default failure message. A body shorter
    // than the four-byte head is refused.
    ASSERT_TRUE(deliver(106, Bytes(4, 0)));
    ASSERT_TRUE(deliver(106, {0, 0, 0, 0, 0x2D, 0x4E})); // 中
    EXPECT_FALSE(deliver(106, Bytes(3, 0)));
    ASSERT_EQ(queueScene->queued.size(), 2u);
    EXPECT_EQ(boxText(0), "操作失败!");
    EXPECT_EQ(boxText(1), "中");

    // These subs are accepted but do nothing visible, so no popup is added.
    for (uint16_t sub : {102, 105, 107, 0}) EXPECT_TRUE(deliver(sub, Bytes(9, 1))) << sub;
    EXPECT_EQ(queueScene->queued.size(), 2u);
}

TEST_F(OnlineRecordsTest, TournamentAndSocietyQueries)
{
    // Society id 0 sends nothing. A real id builds the panel but keeps it hidden until the record
    // reply arrives.
    panel->querySocietyManuals(0);
    EXPECT_TRUE(plaza.sent.empty());
    panel->querySocietyManuals(4321);
    EXPECT_TRUE(panel->isBuilt());
    EXPECT_FALSE(panel->isVisible()) << "built hidden until the record comes";
    ASSERT_EQ(plaza.sent.size(), 1u);
    // The society query is a sub-104 request with the society id and a key of 0.
    EXPECT_EQ(plaza.sent[0], (Request{6, 104, u32s({4321, 0})}));
    ASSERT_TRUE(deliver(104, recordBody(u"", u"HhIi")));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->getSelectedRecord(), 0u) << "a linked record cannot be saved or shared";

    ASSERT_TRUE(deliverRows({listRow(1, 1, 1)}));
    // A match query resets the view before sending sub 102 with the match id. The round query
    // sends sub 105 with the match id and the round.
    panel->queryMatchManuals(9);
    EXPECT_EQ(panel->getOnlineList()->getItemCount(), 0) << "the view is reset first";
    EXPECT_EQ(panel->getGame().GetMoveCount(), 0);
    panel->queryMatchRoundManuals(9, 3);
    ASSERT_EQ(plaza.sent.size(), 3u);
    EXPECT_EQ(plaza.sent[1], (Request{6, 102, u32s({9})}));
    EXPECT_EQ(plaza.sent[2], (Request{6, 105, u32s({9, 3})}));
}

} // namespace
