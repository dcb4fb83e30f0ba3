// The sects and the collective games through the panel's buttons and
// handlers: the guards before a join, quit, candidacy, vote or proposal,
// the sect view a 16/101 fills, the move text on the collective board with
// its replay buttons and analysis, and the proposal and reward requests.

#include "tests/support/EngineHarness.h"
#include "tests/support/PopupQueueScene.h"
#include "tests/support/RecordingPlaza.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/support/TestFrames.h"

#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "common/ResourceManager.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "features/institute/InstituteGameListControl.h"
#include "features/institute/InstitutePanel.h"
#include "features/institute/SectRules.h"
#include "features/institute/VariationDetailPanel.h"
#include "game/board/ChessBoard.h"
#include "widgets/AwardPanel.h"
#include "widgets/PopupMessage.h"
#include "widgets/QuickMessageLayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace cocos2d;
using namespace institute;

namespace {

using Bytes8 = std::vector<uint8_t>;
// Each of the four bytes of this id differs, so a byte-order slip in any sent body shows in the
// comparisons. kSectsOwnIdBytes is the id in little-endian order.
constexpr uint32_t kSectsOwnId = 0x0A0B0C0D;
const Bytes8 kSectsOwnIdBytes = {0x0D, 0x0C, 0x0B, 0x0A};

Bytes8 le(uint32_t value)
{
    // Low byte first. For example, le(9) is {9, 0, 0, 0}.
    return Bytes8{uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

Bytes8 cat(Bytes8 a, const Bytes8& b)
{
    // The first vector is taken by value, so the caller's copy stays as it was.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes8 utf16(const std::u16string& text)
{
    Bytes8 bytes;
    // Each UTF-16 unit is written low byte first, so text outside ASCII becomes two bytes per
    // unit.
    for (char16_t unit : text) bytes.insert(bytes.end(), {uint8_t(unit), uint8_t(unit >> 8)});
    return bytes;
}

// 16/101: the sect, its stage and seconds, offices (user id, face, name; id 0 vacant), daily values.
struct OfficeRow {
    uint32_t userId;
    uint16_t face;
    std::u16string name;
};
// At most five offices are written, and each name is cut to 11 units with no terminator, filling
// its 22-byte slot. Other bytes stay zero, so missing offices read as user id 0.
Bytes8 sectRecord(uint32_t sect, uint8_t stage, int32_t seconds, const std::vector<OfficeRow>& offices,
                  int32_t daily0 = 30, int32_t daily1 = 5)
{
    Bytes8 body(182, 0);
    std::memcpy(&body[0], &sect, 4);
    body[9] = stage;
    std::memcpy(&body[10], &seconds, 4);
    for (size_t i = 0; i < offices.size() && i < 5; ++i) {
        std::memcpy(&body[14 + 4 * i], &offices[i].userId, 4);
        std::memcpy(&body[34 + 2 * i], &offices[i].face, 2);
        std::u16string name = offices[i].name.substr(0, 11);
        std::memcpy(&body[64 + 22 * i], name.data(), name.size() * 2);
    }
    std::memcpy(&body[174], &daily0, 4);
    std::memcpy(&body[178], &daily1, 4);
    return body;
}

Bytes8 gameRow(uint32_t id, uint32_t a, uint32_t b, uint8_t state, uint8_t toMove, uint8_t moves)
{
    // The 25-byte row is id, sect a and sect b, then the bytes 0, state, 0, side to move, move
    // count, then the words 1 and 2.
    return cat(cat(cat(le(id), le(a)), le(b)), cat(Bytes8{0, state, 0, toMove, moves}, cat(le(1), le(2))));
}

tagInstituteGameItem gameItem(uint32_t a, uint32_t b, uint8_t state, uint8_t toMove, uint8_t moves)
{
    tagInstituteGameItem game{};
    // The game id is always 9, which matches the status ids used in the award checks.
    game.gameId = 9;
    game.sectA = a;
    game.sectB = b;
    game.state = state;
    game.sideToMove = toMove;
    game.openMove = moves;
    return game;
}

// The rules first, as tables.

TEST(SectRules, JoinQuitCandidacyAndVoteGuards)
{
    // own is the player's sect and shown is the sect on screen. A step that asks a question has an
    // empty toast.
    struct JoinCase {
        uint32_t own, shown;
        uint8_t office, dan;
        JoinStep step;
        const char16_t* toast;
    };
    // Sects 9 to 12 need dan 2 and the others need dan 1. A member who looks at another sect is
    // stopped, and an office holder cannot quit.
    const JoinCase joins[] = {
        {0, 9, 0, 1, JoinStep::DanTooLow, u"您尚未达到加入该门派的段位条件！"},
        {0, 8, 0, 1, JoinStep::AskJoin, u""},
        {0, 12, 0, 2, JoinStep::AskJoin, u""},
        {0, 1, 0, 0, JoinStep::DanTooLow, u"您尚未达到加入该门派的段位条件！"},
        {3, 5, 0, 9, JoinStep::OtherSect, u"您已经加入了其他门派！"},
        {3, 3, 1, 9, JoinStep::OfficeHolder, u"您在门派中担任着重要职位，不能退出！"},
        {3, 3, 0, 9, JoinStep::AskQuit, u""},
    };
    for (const JoinCase& c : joins) {
        EXPECT_EQ(joinStep(c.own, c.shown, c.office, c.dan), c.step) << c.own << " at " << c.shown;
        EXPECT_EQ(sectStepText(c.step), c.toast);
    }

    // The candidacy costs 100 gold: 99 is short and 100 is enough. With no sect, or when already
    // standing, the button does nothing.
    EXPECT_EQ(candidacyStep(3, 0, 99), CandidacyStep::GoldShort);
    EXPECT_EQ(candidacyStep(3, 0, 100), CandidacyStep::Ask);
    EXPECT_EQ(candidacyStep(0, 0, 500), CandidacyStep::Nothing) << "no sect";
    EXPECT_EQ(candidacyStep(3, 1, 500), CandidacyStep::Nothing) << "already standing";

    struct VoteCase {
        uint32_t own, shown, experience;
        uint8_t stage;
        VoteStep step;
        const char16_t* toast;
    };
    // Voting needs membership of the shown sect, an experience of at least 1000 (level 5), and
    // stage 2.
    const VoteCase votes[] = {
        {0, 3, 5000, 2, VoteStep::NotMember, u"您不是该门派的成员无法投票！"},
        {4, 3, 5000, 2, VoteStep::NotMember, u"您不是该门派的成员无法投票！"},
        {3, 3, 999, 2, VoteStep::LevelTooLow, u"达到5级的玩家才有投票权哦！"},
        {3, 3, 1000, 1, VoteStep::NotVotingStage, u"现在不是投票阶段！"},
        {3, 3, 1000, 2, VoteStep::Send, u""},
    };
    for (const VoteCase& c : votes) {
        EXPECT_EQ(voteStep(c.own, c.shown, c.experience, c.stage), c.step) << c.experience << " " << +c.stage;
        EXPECT_EQ(sectStepText(c.step), c.toast);
    }
}

TEST(SectRules, ProposalGuardsAndTheAwardButton)
{
    struct Case {
        uint32_t own;
        tagInstituteGameItem game;
        uint8_t lastProposal;
        ProposalStep step;
        const char16_t* toast;
    };
    // With side to move 0 it is sect A's turn, and with 1 it is sect B's. A last proposal equal to
    // the game's move count means this move was already proposed. State 1 counts as game over, and
    // state 4 as running.
    const Case cases[] = {
        {7, gameItem(3, 5, 4, 0, 12), 0, ProposalStep::NotMember, u"您不是该棋院成员，不能献策！"},
        {0, gameItem(0, 5, 4, 0, 12), 0, ProposalStep::NotMember, u"您不是该棋院成员，不能献策！"},
        {3, gameItem(3, 5, 1, 0, 12), 0, ProposalStep::GameOver, u"棋局已经结束！"},
        {3, gameItem(3, 5, 4, 1, 12), 0, ProposalStep::OtherSidesTurn, u"现在该对方行棋！"},
        {5, gameItem(3, 5, 4, 0, 12), 0, ProposalStep::OtherSidesTurn, u"现在该对方行棋！"},
        {3, gameItem(3, 5, 4, 0, 12), 12, ProposalStep::AlreadyProposed, u"您已经提出过本步的建议了！"},
        {3, gameItem(3, 5, 4, 0, 12), 11, ProposalStep::Arm, u""},
        {5, gameItem(3, 5, 4, 1, 13), 12, ProposalStep::Arm, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(proposalStep(c.game, c.own, c.lastProposal), c.step) << c.own << " state " << +c.game.state;
        EXPECT_EQ(sectStepText(c.step), c.toast);
    }

    // The award button needs a finished game whose id matches the status's game id. A null game or
    // another game's status hides it.
    tagProposalStatus status{};
    status.gameId = 9;
    const tagInstituteGameItem over = gameItem(3, 5, 0, 0, 20), running = gameItem(3, 5, 4, 0, 20);
    EXPECT_TRUE(awardButtonShown(&over, status));
    EXPECT_FALSE(awardButtonShown(&running, status));
    EXPECT_FALSE(awardButtonShown(nullptr, status));
    status.gameId = 10;
    EXPECT_FALSE(awardButtonShown(&over, status)) << "the status of another game";
}

TEST(SectRules, ReplayButtonsClampAndOnlyOneBackActsWhileAnalysing)
{
    struct Case {
        CollectiveStep step;
        uint8_t at;
        uint16_t total;
        uint8_t to;
        uint16_t sound;
    };
    // Backward steps stop at 0 and forward steps at the total. For example, BackFive from 3 gives
    // 0, and ForwardFive from 2 with a total of 3 gives 3. Backward steps play sound 17 and
    // forward steps sound 18.
    const Case cases[] = {
        {CollectiveStep::First, 7, 10, 0, 17},        {CollectiveStep::BackFive, 3, 10, 0, 17},
        {CollectiveStep::BackFive, 8, 10, 3, 17},     {CollectiveStep::BackOne, 0, 10, 0, 17},
        {CollectiveStep::ForwardOne, 10, 10, 10, 18}, {CollectiveStep::ForwardFive, 8, 10, 10, 18},
        {CollectiveStep::ForwardFive, 2, 3, 3, 18},   {CollectiveStep::Last, 0, 10, 10, 18},
    };
    for (const Case& c : cases) {
        const StepOutcome out = collectiveStep(c.step, c.at, c.total, false);
        EXPECT_TRUE(out.acts);
        EXPECT_EQ(out.viewPosition, c.to) << int(c.step) << " from " << +c.at;
        EXPECT_EQ(out.sound, c.sound);
    }
    // While analysing, only BackOne acts. It takes back a trial stone and leaves the game's
    // position at 4.
    for (CollectiveStep step : {CollectiveStep::First, CollectiveStep::BackFive, CollectiveStep::ForwardOne,
                                CollectiveStep::ForwardFive, CollectiveStep::Last})
        EXPECT_FALSE(collectiveStep(step, 4, 10, true).acts) << int(step);
    const StepOutcome back = collectiveStep(CollectiveStep::BackOne, 4, 10, true);
    EXPECT_TRUE(back.acts && back.trialBack);
    EXPECT_EQ(back.viewPosition, 4) << "the game's position stays";
}

// The panel.

class InstituteSectsTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        qptest::EngineTest::SetUp();
        // Plain 48×48 frames stand in place of the art, so the panel's sprites resolve without
        // loading any atlas.
        for (const char* name :
             {"blank.png", "avatar_bg.png", "avatar_none.png", "avatar_frame.png", "dan_1.png", "dan_2.png",
              "std_btn_4x.png", "std_button_yes.png", "std_button_no.png", "scale9_panel_bg1.png", "level_up.png",
              "view_view.png", "view_analyse.png", "scale9_button1.png", "scale9_button2.png", "scale9_button6.png"})
            qptest::addFrame(name, 48, 48, Color4B(200, 180, 150, 255));
        // The stored user defaults are dropped before and after each test, so no saved value
        // carries from one test to the next.
        UserDefault::destroyInstance();
        previousUser = CGlobalUserInfo::instance;
        CGlobalUserInfo::instance = &user;
        user.user().userId = kSectsOwnId;
        user.user().dan = 1;
        user.user().gold = 500;
        user.user().experience = 1200;
        queueScene = qptest::PopupQueueScene::create();
        scene = queueScene;
        engine->show(scene);
        panel = InstitutePanel::create();
        award = AwardPanel::create();
        scene->addChild(panel);
        // Z order 10 keeps the award popup above the panel.
        scene->addChild(award, 10);
        panel->setRequester(&plaza);
        panel->setAwardPanel(award);
        panel->show(true);
        // Requests the panel sent while being shown are cleared, so each test compares only its
        // own.
        plaza.sent.clear();
    }
    void TearDown() override
    {
        CGlobalUserInfo::instance = previousUser;
        UserDefault::destroyInstance();
        qptest::EngineTest::TearDown();
    }

    bool sect(uint16_t sub, const Bytes8& body)
    {
        return panel->onSectMessage(sub, body.data(), uint16_t(body.size()));
    }
    bool toastShown(const std::string& text) { return qptest::findLabel(scene, text) != nullptr; }
    // The newest toast on the scene, then cleared away.
    std::string takeToast()
    {
        // Every toast's text is read, and the last one read wins. The layers are removed only
        // after the loop, so the scene's children are not changed while they are being walked.
        std::string text;
        std::vector<Node*> toasts;
        for (Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<QuickMessageLayer*>(child)) {
                text = layer->getLabel()->getString();
                toasts.push_back(layer);
            }
        for (Node* layer : toasts) layer->removeFromParent();
        return text;
    }
    PopupMessage* question() const
    {
        PopupMessage* found = nullptr;
        for (Node* child : panel->getChildren())
            if (auto* box = dynamic_cast<PopupMessage*>(child)) found = box;
        return found;
    }
    void answerYes(PopupLayer* box)
    {
        ASSERT_NE(box, nullptr);
        // Ten frames pass before the click and two after it.
        engine->step(10);
        Node* yes = box->getButtonMenu()->getChildByTag(PopupLayer::kResultYes);
        ASSERT_NE(yes, nullptr);
        engine->click(yes->getParent()->convertToWorldSpace(yes->getPosition()) / uiScale);
        engine->step(2);
    }
    // The collective tab with the player in sect 3 and one game selected.
    void selectGame(uint8_t state, uint8_t toMove, uint8_t moves)
    {
        // The status says the player is in sect 3, and game 9 is played between sects 3 and 5.
        ASSERT_TRUE(sect(100, cat(cat(le(0), le(3)), Bytes8{0, 0, 0})));
        panel->onButton(panel->getTab(InstitutePanel::kCollectiveTab));
        ASSERT_TRUE(sect(110, gameRow(9, 3, 5, state, toMove, moves)));
        InstituteGameListControl* list = panel->getGameList();
        list->selectRow(0);
        // The requests sent while selecting are cleared, so each test sees only what follows.
        plaza.sent.clear();
    }
    // The colour is read from the collective board's model, not from its pixels.
    uint8_t colourAt(int x, int y) const { return panel->getCollectiveBoard()->model().cells[boardIndex(x, y)].colour; }

    CGlobalUserInfo user;
    CGlobalUserInfo* previousUser = nullptr;
    RecordingPlaza plaza;
    cocos2d::Scene* scene = nullptr;
    qptest::PopupQueueScene* queueScene = nullptr;
    InstitutePanel* panel = nullptr;
    AwardPanel* award = nullptr;
};

TEST_F(InstituteSectsTest, TheSectReplyFillsOfficesVacanciesDailyValuesAndTheJoinCondition)
{
    panel->onButton(panel->getTab(InstitutePanel::kSectsTab));
    panel->onButton(panel->sectWidgets().instituteButtons[9 - 1]);
    // Opening institute 9 sends one 16/101 whose body is the sect id.
    EXPECT_EQ(plaza.sent, (std::vector<SentRequest>{{16, 101, le(9)}}));
    // sectRecord already cuts this name to 11 units. That fills the field with no terminator, so
    // the panel has to stop reading at the field's end.
    const std::u16string longName = u"一二三四五六七八九十壹贰"; // 12 units in an 11-unit field
    ASSERT_TRUE(sect(101, sectRecord(9, 1, 400000, {{501, 3, u"掌门人"}, {0, 0, u""}, {503, 2, longName}}, 30, 5)));
    EXPECT_EQ(panel->sectWidgets().officeNames[0]->getString(), "掌门人");
    EXPECT_EQ(panel->sectWidgets().officeNames[1]->getString(), "虚位以待");
    EXPECT_EQ(panel->sectWidgets().officeNames[2]->getString(), "一二三四五六七八九十壹") << "read within the field";
    EXPECT_EQ(panel->sectWidgets().officeNames[4]->getString(), "虚位以待");
    EXPECT_EQ(panel->sectWidgets().dailyLabels[0]->getString(), "+30/天");
    EXPECT_EQ(panel->sectWidgets().dailyLabels[1]->getString(), "+5/天");
    const auto* danFrame = SpriteFrameCache::getInstance()->getSpriteFrameByName("dan_2.png");
    // Institutes 9 to 12 need dan 2, so the dan_2 frame is shown as the join condition.
    EXPECT_EQ(panel->getJoinDanSprite()->getSpriteFrame(), danFrame) << "institutes 9..12 ask dan 2";
    EXPECT_EQ(panel->sectWidgets().joinButton->getTitleText(), "加入门派");

    // An office holder's avatar opens his profile; a vacant one nothing.
    struct ProfilePlaza : RecordingPlaza {
        std::vector<uint32_t> asked;
        // Profile queries are recorded, not sent. The vacant office (id 0) must add nothing.
        void queryUserInfo(uint32_t id) override { asked.push_back(id); }
    } profiles;
    panel->setRequester(&profiles);
    panel->onButton(panel->getOfficeButton(0));
    panel->onButton(panel->getOfficeButton(1));
    EXPECT_EQ(profiles.asked, (std::vector<uint32_t>{501}));
}

TEST_F(InstituteSectsTest, TheJoinButtonAsksOnlyWhenTheGuardsPass)
{
    panel->onButton(panel->getTab(InstitutePanel::kSectsTab));
    // Sect 9 needs dan 2, but the player has only dan 1.
    ASSERT_TRUE(sect(101, sectRecord(9, 0, 0, {})));
    panel->onButton(panel->sectWidgets().joinButton);
    EXPECT_EQ(takeToast(), "您尚未达到加入该门派的段位条件！");
    EXPECT_EQ(question(), nullptr);

    ASSERT_TRUE(sect(101, sectRecord(8, 0, 0, {})));
    panel->onButton(panel->sectWidgets().joinButton);
    PopupMessage* box = question();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getContentLabel()->getString(), "您确定要加入该门派吗？");
    // The join question closes by itself after 20 seconds.
    EXPECT_EQ(box->getAutoCloseSeconds(), 20u);
    answerYes(box);
    // The join body is the sect id followed by the own id.
    EXPECT_EQ(plaza.sent, (std::vector<SentRequest>{{16, 102, cat(le(8), kSectsOwnIdBytes)}}));

    plaza.sent.clear();
    // The 16/102 reply names sect 8 as joined. This switches the button to quitting and places the
    // marker.
    ASSERT_TRUE(sect(102, cat(le(8), le(1))));
    EXPECT_EQ(panel->sectWidgets().joinButton->getTitleText(), "退出门派");
    EXPECT_TRUE(panel->sectWidgets().marker->isVisible());
    EXPECT_EQ(panel->sectWidgets().marker->getPosition(),
              panel->sectWidgets().instituteButtons[8 - 1]->getPosition() + Vec2(0, 30));
    ASSERT_TRUE(sect(101, sectRecord(5, 0, 0, {})));
    panel->onButton(panel->sectWidgets().joinButton);
    // The player is now a member of sect 8 and is looking at sect 5.
    EXPECT_EQ(takeToast(), "您已经加入了其他门派！");

    // The status now says the player is in sect 5 and holds an office (the byte after the sect is
    // 1).
    ASSERT_TRUE(sect(100, cat(cat(le(0), le(5)), Bytes8{1, 0, 0})));
    panel->onButton(panel->sectWidgets().joinButton);
    EXPECT_EQ(takeToast(), "您在门派中担任着重要职位，不能退出！");
    ASSERT_TRUE(sect(100, cat(cat(le(0), le(5)), Bytes8{0, 0, 0})));
    panel->onButton(panel->sectWidgets().joinButton);
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(question()->getContentLabel()->getString(), "您确定要退出当前门派吗？");
    answerYes(question());
    // The quit body is the sect id followed by the own id, as for the join.
    EXPECT_EQ(plaza.sent, (std::vector<SentRequest>{{16, 103, cat(le(5), kSectsOwnIdBytes)}}));
}

TEST_F(InstituteSectsTest, CandidacyNeedsAMemberWithAHundredGold)
{
    ASSERT_TRUE(sect(101, sectRecord(3, 1, 200000, {})));
    // At this point the player is in no sect, so nothing is asked.
    panel->onButton(panel->getCandidacyButton());
    EXPECT_TRUE(queueScene->queued.empty()) << "not a member: nothing";
    ASSERT_TRUE(sect(100, cat(cat(le(0), le(3)), Bytes8{0, 0, 0})));
    // The button shows because the player is a member and record stage 1 is the sign-up stage.
    EXPECT_TRUE(panel->getCandidacyButton()->isVisible()) << "a member in the sign-up stage";
    user.user().gold = 99;
    panel->onButton(panel->getCandidacyButton());
    ASSERT_EQ(queueScene->queued.size(), 1u);
    EXPECT_EQ(queueScene->queued[0]->getContentLabel()->getString(), "参选费用为100元宝, 您的元宝不足");
    // The gold-short notice closes after 30 seconds, and the question after 60.
    EXPECT_EQ(queueScene->queued[0]->getAutoCloseSeconds(), 30u);
    user.user().gold = 100;
    panel->onButton(panel->getCandidacyButton());
    ASSERT_EQ(queueScene->queued.size(), 2u);
    EXPECT_EQ(queueScene->queued[1]->getContentLabel()->getString(), "参选费用为100元宝, 确定要参加选举吗?");
    EXPECT_EQ(queueScene->queued[1]->getAutoCloseSeconds(), 60u);
    EXPECT_TRUE(plaza.sent.empty());
    answerYes(queueScene->queued[1]);
    EXPECT_EQ(plaza.sent, (std::vector<SentRequest>{{16, 105, cat(le(3), kSectsOwnIdBytes)}}));

    ASSERT_TRUE(sect(105, {}));
    EXPECT_EQ(takeToast(), "参选成功！");
    // The 100 gold is taken locally once the 16/105 reply arrives, leaving 0.
    EXPECT_EQ(user.user().gold, 0u);
    // A vote: its toast, and the election asked for again.
    plaza.sent.clear();
    // A 16/106 reply shows the vote toast and makes the panel ask for the candidates again with
    // 16/104.
    ASSERT_TRUE(sect(106, cat(le(300), le(40))));
    EXPECT_EQ(takeToast(), "投票成功！");
    ASSERT_FALSE(plaza.sent.empty());
    EXPECT_EQ(plaza.sent.back().subCommand, 104);
}

TEST_F(InstituteSectsTest, BettingOnACollectiveGameIsNotOpen)
{
    selectGame(4, 0, 3);
    IInstituteGameListController& rows = *panel;
    rows.onShowBet(0);
    EXPECT_EQ(takeToast(), "玩法暂未开放！");
    EXPECT_TRUE(plaza.sent.empty());
}

TEST_F(InstituteSectsTest, AJoinedSectOutsideTheTwelveIsRefusedWhole)
{
    // Status word 7 and own sect 3 are kept through each bad reply.
    ASSERT_TRUE(sect(100, cat(cat(le(7), le(3)), Bytes8{0, 0, 0})));
    for (uint32_t bad : {0u, 13u, 40u, 0xFFFFFFFFu}) {
        // Sects 0, 13, 40 and the largest word are each outside 1 to 12. The reply is refused, and
        // the model, marker and toast stay as they were.
        EXPECT_FALSE(sect(102, cat(le(bad), le(1)))) << bad;
        EXPECT_EQ(panel->model().ownSectId(), 3u);
        EXPECT_EQ(panel->model().sectStatusWord(), 7u);
    }
    EXPECT_TRUE(panel->sectWidgets().marker->isVisible());
    EXPECT_FALSE(toastShown("您加入了门派！"));
}

TEST_F(InstituteSectsTest, TheMoveTextIsReplayedWholeOrNotAtAll)
{
    selectGame(4, 0, 3);
    // Three moves whose count matches the row, so nothing is requested.
    ASSERT_TRUE(sect(111, utf16(u"HhPpIi")));
    EXPECT_EQ(colourAt(7, 7), kStoneBlack);
    EXPECT_EQ(colourAt(8, 8), kStoneBlack);
    EXPECT_EQ(panel->getViewPosition(), 3);
    // The pass by white counts as white's move, though it puts no stone on the board.
    EXPECT_EQ(panel->getCollectiveGame().GetWhiteCount(), 1) << "the white pass counts";
    EXPECT_TRUE(plaza.sent.empty()) << "the row has three moves too";

    // Each bad text is refused as a whole, and the board keeps the previous game.
    for (const std::u16string& bad : {std::u16string(u"Hz"), std::u16string(u"Q1"), std::u16string(u"HhH"),
                                      std::u16string(u"HhHh"), std::u16string(u"Ah\u00e9")}) {
        EXPECT_FALSE(sect(111, utf16(bad))) << "refused";
        EXPECT_EQ(colourAt(7, 7), kStoneBlack) << "the board keeps its game";
        EXPECT_EQ(panel->getViewPosition(), 3);
    }
    EXPECT_FALSE(sect(111, Bytes8{0x48, 0, 0x68})) << "an odd byte count";
    // One UTF-16 unit that is three UTF-8 bytes still counts as one.
    EXPECT_FALSE(sect(111, utf16(u"Hh\u4e2d"))) << "three units are odd";

    // Here the second move is white's, so (8, 8) becomes white. The colour alternates per move,
    // with a pass counted as a move.
    ASSERT_TRUE(sect(111, utf16(u"HhIiJj")));
    EXPECT_EQ(colourAt(8, 8), kStoneWhite);
    EXPECT_EQ(plaza.sent, (std::vector<SentRequest>{})) << "three moves again";
    // Four moves against the row's three make the panel ask for the game list again with an empty
    // 16/110 body.
    ASSERT_TRUE(sect(111, utf16(u"HhIiJjKk")));
    EXPECT_EQ(plaza.sent, (std::vector<SentRequest>{{16, 110, {}}})) << "the row is stale: the list is asked again";
}

TEST_F(InstituteSectsTest, ReplayButtonsStepTheBoardAndAnalysisOnlyTakesBackTrialStones)
{
    selectGame(4, 0, 7);
    ASSERT_TRUE(sect(111, utf16(u"HhIiJjKkLlMmNn")));
    ChessBoard* board = panel->getCollectiveBoard();
    // Button 0 goes to the start, and button 4 moves five forward, from 0 to 5 and then, stopped
    // at 7, no further. Button 2 steps one back, to 6.
    panel->onButton(panel->getReplayButton(0));
    EXPECT_EQ(panel->getViewPosition(), 0);
    EXPECT_EQ(board->model().moveCount, 0);
    panel->onButton(panel->getReplayButton(4));
    EXPECT_EQ(panel->getViewPosition(), 5);
    panel->onButton(panel->getReplayButton(4));
    EXPECT_EQ(panel->getViewPosition(), 7) << "not beyond the game";
    panel->onButton(panel->getReplayButton(2));
    EXPECT_EQ(board->model().moveCount, 6);

    // Button 7 toggles analysis: trial mode on, click mask 1, and every step button except
    // back-one disabled.
    panel->onButton(panel->getReplayButton(7));
    ASSERT_TRUE(panel->isAnalysing());
    EXPECT_TRUE(board->model().trialMode);
    EXPECT_EQ(board->model().clickMask, 1);
    for (int i : {0, 1, 3, 4, 5}) EXPECT_FALSE(panel->getReplayButton(i)->isEnabled()) << i;
    board->editCells([](ChessBoardModel& m) {
        m.placeTrialStone(0, 0);
        m.placeTrialStone(14, 14);
    });
    for (int i : {0, 1, 3, 4, 5}) panel->onButton(panel->getReplayButton(i));
    EXPECT_EQ(panel->getViewPosition(), 6) << "stepping does nothing while analysing";
    // Back-one removes only the last trial stone, (14, 14), and the game's view stays at 6.
    panel->onButton(panel->getReplayButton(2));
    EXPECT_NE(board->model().trialCells[boardIndex(0, 0)].colour, 0);
    EXPECT_EQ(board->model().trialCells[boardIndex(14, 14)].colour, 0) << "the last trial stone went";
    EXPECT_EQ(panel->getViewPosition(), 6);

    panel->onButton(panel->getReplayButton(7));
    EXPECT_FALSE(board->model().trialMode);
    // Toggling analysis off enables the step buttons again.
    EXPECT_TRUE(panel->getReplayButton(5)->isEnabled());
}

TEST_F(InstituteSectsTest, AProposalIsArmedByThePlayButtonAndSentByOneBoardClick)
{
    // The guards, each with the row that trips it.
    struct Guard {
        uint8_t state, toMove, lastProposal;
        const char* toast;
    };
    const Guard guards[] = {
        {1, 0, 0, "棋局已经结束！"}, {4, 1, 0, "现在该对方行棋！"}, {4, 0, 12, "您已经提出过本步的建议了！"}};
    for (const Guard& g : guards) {
        selectGame(g.state, g.toMove, 12);
        // The status names game 9, and its byte at offset 13 is the last move the player proposed.
        ASSERT_TRUE(sect(112, cat(cat(le(0), le(7)), cat(le(9), Bytes8{0, g.lastProposal, 0}))));
        panel->onPlay(0, 0);
        EXPECT_EQ(takeToast(), g.toast);
        EXPECT_FALSE(panel->isAwaitingProposal());
    }
    // Sect 7 is neither side of the selected game, which is played between 3 and 5.
    ASSERT_TRUE(sect(100, cat(cat(le(0), le(7)), Bytes8{0, 0, 0})));
    panel->onPlay(0, 0);
    EXPECT_EQ(takeToast(), "您不是该棋院成员，不能献策！");

    selectGame(4, 0, 12);
    panel->onBoardClick(7, 9);
    EXPECT_TRUE(plaza.sent.empty()) << "a click without arming is no proposal";
    ASSERT_TRUE(sect(112, cat(cat(le(0), le(7)), cat(le(9), Bytes8{0, 11, 0}))));
    // The analysis is switched on first, so the arming below has to end it.
    panel->onButton(panel->getReplayButton(7));
    panel->onPlay(0, 0);
    EXPECT_EQ(takeToast(), "请在棋盘上选择您的落子建议");
    EXPECT_TRUE(panel->isAwaitingProposal());
    EXPECT_FALSE(panel->isAnalysing()) << "a proposal ends the analysis";
    panel->onBoardClick(7, 9);
    // The 16/115 body is game 9, the own id and sect 3, then move 12, cell (7, 9), and 0.
    EXPECT_EQ(
        plaza.sent,
        (std::vector<SentRequest>{{16, 115, cat(cat(le(9), kSectsOwnIdBytes), cat(le(3), Bytes8{12, 7, 9, 0}))}}));
    panel->onBoardClick(7, 9);
    EXPECT_EQ(plaza.sent.size(), 1u) << "one click per arming";

    plaza.sent.clear();
    panel->onPlay(0, 0);
    // Column 15 lies off the 15-cell board (0 to 14). This drops the arming, so the next click
    // sends nothing.
    panel->onBoardClick(15, 3);
    panel->onBoardClick(3, 3);
    EXPECT_TRUE(plaza.sent.empty()) << "a click off the board drops the proposal";

    ASSERT_TRUE(sect(115, cat(Bytes8{0, 0}, cat(le(5), le(10)))));
    EXPECT_EQ(takeToast(), "建议成功!");
    EXPECT_EQ(award->getAwardType(), 1u);
    // The 16/115 reply adds 10 experience: 1200 becomes 1210.
    EXPECT_EQ(user.user().experience, 1210u);
}

TEST_F(InstituteSectsTest, DetailsAskForTheShownMoveAndTheAwardIsClaimedOnce)
{
    // A finished game with no move text: with no move shown, there is nothing to ask about.
    selectGame(0, 0, 3);
    panel->onButton(panel->getProposalDetailsButton());
    EXPECT_TRUE(plaza.sent.empty()) << "no move shown";
    ASSERT_TRUE(sect(111, utf16(u"HhIiJj")));
    panel->onButton(panel->getReplayButton(2));
    panel->onButton(panel->getProposalDetailsButton());
    // The view is at 2, so move index 1 is asked for, both for the summary and for the player's
    // own proposal.
    EXPECT_EQ(plaza.sent,
              (std::vector<SentRequest>{{16, 114, cat(le(9), Bytes8{1})},
                                        {16, 113, cat(cat(le(9), kSectsOwnIdBytes), Bytes8{1})}}));
    // Five vote words (6, 4, 0, 0, 0) add up to the total of 10. The cells are 112 for (7, 7) and
    // 113 for (8, 7).
    const Bytes8 votes = cat(cat(le(6), le(4)), Bytes8(12, 0));
    const Bytes8 cells = {112, 0, 113, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(sect(114, cat(cat(cat(le(9), Bytes8{1}), le(10)), cat(votes, cells))));
    ASSERT_TRUE(sect(113, Bytes8{0, 7, 8, 0}));
    EXPECT_TRUE(panel->getVariationPanel()->isVisible());

    EXPECT_FALSE(panel->getAwardButton()->isVisible());
    // Game 9's status arrives for the finished game, so the award button appears. The word 0x55 in
    // it is sent back with the claim.
    ASSERT_TRUE(sect(112, cat(cat(le(0), le(0x55)), cat(le(9), Bytes8{0, 3, 0}))));
    EXPECT_TRUE(panel->getAwardButton()->isVisible()) << "the game is over";
    EXPECT_TRUE(panel->getAwardButton()->isEnabled());
    plaza.sent.clear();
    panel->onButton(panel->getAwardButton());
    // The claim body is the game, the status's second word and the own id.
    EXPECT_EQ(plaza.sent, (std::vector<SentRequest>{{16, 118, cat(cat(le(9), le(0x55)), kSectsOwnIdBytes)}}));
    // The server answers the claim alone, with no status after it.
    ASSERT_TRUE(sect(118, cat(Bytes8{0, 0}, cat(le(100), le(50)))));
    EXPECT_EQ(award->getAwardType(), 1u);
    // The button is disabled after one claim, so a second press sends nothing.
    EXPECT_FALSE(panel->getAwardButton()->isEnabled()) << "claimed";
    plaza.sent.clear();
    panel->onButton(panel->getAwardButton());
    EXPECT_TRUE(plaza.sent.empty()) << "no second claim";
}

TEST_F(InstituteSectsTest, TheMoveCountdownNeverGoesBelowZero)
{
    int64_t now = 1000;
    // The clock is injected, so the countdown follows the test's value of now rather than real
    // time.
    panel->model().clock = [&] { return now; };
    selectGame(4, 0, 3);
    // The 16/109 reply carries 10 seconds for the move. After 4 seconds the row shows 10 − 4 = 6
    // as "0:06".
    ASSERT_TRUE(sect(109, Bytes8{0, 10, 0}));
    now += 4;
    engine->step(27);
    auto* timeLeft = static_cast<Label*>(panel->getGameList()->getItems().at(0)->getChildByName("TimeLeft"));
    ASSERT_NE(timeLeft, nullptr);
    EXPECT_EQ(timeLeft->getString(), "0:06");
    now += 60;
    engine->step(27);
    // 64 seconds after the reply, 10 − 64 would be negative, so the label is left empty instead of
    // counting below zero.
    EXPECT_EQ(timeLeft->getString(), "");
}

} // namespace
