// The institute panel through its handlers: which replies it takes at which
// size, the requests it sends, the reward and cost popups, and the failure
// text; then the three lists it fills.

#include "tests/support/EngineHarness.h"
#include "tests/support/PopupQueueScene.h"
#include "tests/support/RecordingPlaza.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/support/TestFrames.h"

#include "common/CGlobalUserInfo.h"
#include "common/ItemManager.h"
#include "common/KeySettings.h"
#include "common/XXTEA.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISlider.h"
#include "features/institute/InstituteCandidateListControl.h"
#include "features/institute/InstituteGameListControl.h"
#include "features/institute/InstitutePanel.h"
#include "features/institute/VariationDetailPanel.h"
#include "features/institute/VariationListControl.h"
#include "widgets/AwardPanel.h"
#include "widgets/PopupMessage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace cocos2d;

namespace {

using Body = std::vector<uint8_t>;
const std::string kKey = "0123456789abcdef";
// The own user id is written into CGlobalUserInfo in SetUp. kOwnIdBytes below is its
// least-significant-first form, as word(kOwnId) would build it, and own-id fields in request
// bodies must hold exactly these bytes.
constexpr uint32_t kOwnId = 0x01020304;
const Body kOwnIdBytes = {0x04, 0x03, 0x02, 0x01};
// 0x04010005 is 67174405, the UniqueID row written by writeCatalogue (MainType 4, SubType 1, SubID
// 5), so card 5 resolves to a catalogue item and another card id, such as 9, does not.
constexpr uint16_t kCataloguedCard = 5; // 0x04010005 in the fixture catalogue

// This requester keeps, besides RecordingPlaza's sent list, every collection card added and every
// user profile queried, in call order, so reward and view cases can check them.
struct InstitutePlaza : RecordingPlaza {
    std::vector<uint32_t> cards;
    std::vector<uint32_t> profiles;
    void addCollectionCard(uint32_t cardId) override { cards.push_back(cardId); }
    void queryUserInfo(uint32_t userId) override { profiles.push_back(userId); }
};

// Implements both row controllers and logs each callback as a short string, so a case compares the
// whole click history with one vector.
struct RowClicks : ICandidateListController, IInstituteGameListController {
    std::vector<std::string> calls;
    void viewCandidate(uint32_t id) override { calls.push_back("view " + std::to_string(id)); }
    void voteCandidate(uint32_t id) override { calls.push_back("vote " + std::to_string(id)); }
    void onPlay(uint32_t tag, int side) override
    {
        calls.push_back("play " + std::to_string(tag) + " " + std::to_string(side));
    }
    void onShowBet(uint32_t tag) override { calls.push_back("bet " + std::to_string(tag)); }
};

// Four bytes, least significant first: word(0x01020304) gives {4, 3, 2, 1}, which equals
// kOwnIdBytes.
Body word(uint32_t value)
{
    return Body{uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

// The left body is taken by value and appended to as a copy, so chains like word(a) + word(b) +
// Body{...} never change their operands.
Body operator+(Body a, const Body& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Builds a 25-byte game record: three words, the five bytes {0, state, 0, toMove, 3}, then words
// 10 and 20. The 110 reply accepts 0 or 50 bytes but not 26, in step with whole records. The 3 is
// the count the move-text checks treat as the game's number of moves.
Body gameRecord(uint32_t id, uint32_t a, uint32_t b, uint8_t state, uint8_t toMove)
{
    return word(id) + word(a) + word(b) + Body{0, state, 0, toMove, 3} + word(10) + word(20);
}

// Builds a 67-byte candidate record: a 17-byte head (word 1, 16-bit rank, user id, {1, 0}, word 0,
// one zero byte), zero padding to 61 bytes, then {3, 0} and the vote word. 134 bytes is two
// records, so the 104 reply takes it while 66 and 68 are refused.
Body candidateRecord(uint16_t rank, uint32_t userId, uint32_t votes)
{
    Body body = word(1) + Body{uint8_t(rank), uint8_t(rank >> 8)} + word(userId) + Body{1, 0} + word(0) + Body{0};
    // Padding to exactly 61 puts the vote word at bytes 63 to 66. Byte 17 is the first padding
    // byte.
    body.resize(61, 0);
    body[17] = 'A';
    return body + Body{3, 0} + word(votes);
}

// Frames come from the shared cache, so comparing pointers checks which named frame a sprite or
// button renders.
const SpriteFrame* frameOf(const std::string& name)
{
    return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

class InstitutePanelTest : public qptest::EngineTest {
protected:
    // Frames are registered before any widget is created, and the catalogue and user singletons
    // are swapped in before the panel reads them. TearDown puts both pointers back.
    void SetUp() override
    {
        qptest::EngineTest::SetUp();
        ASSERT_TRUE(folder.ok());
        // Every frame name the widgets below look up gets a 64x48 frame, so sprite frames can be
        // compared by identity through frameOf.
        for (const char* name :
             {"scale9_button1.png", "scale9_button2.png", "scale9_button6.png", "blank.png", "game_result_none.png",
              "status_over.png", "status_ongoing.png", "status_white_thinking.png", "status_black_normal.png",
              "level_up.png", "std_btn_4x_deep.png", "progress_bar_bg.png", "progress_bar_green.png"})
            qptest::addFrame(name, 64, 48, Color4B(200, 180, 150, 255));
        // The keys must be loaded before writeCatalogue encrypts with kKey and before the progress
        // file is opened with it.
        KeySettings::getInstance()->loadFromText("DataFileKey=" + kKey + "\nProgressKey=" + kKey);
        writeCatalogue();
        previousCatalogue = ItemManager::instance;
        ItemManager::instance = &catalogue;
        previousUser = CGlobalUserInfo::instance;
        CGlobalUserInfo::instance = &user;
        // Set after the swap, so the panel's own-id request bodies carry kOwnIdBytes.
        user.user().userId = kOwnId;
        // The popup-queue scene keeps popups in its queued list, which the failure-text case reads
        // back by index.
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
        // The progress file is kept in the scratch folder and opened with kKey.
        panel->model().setProgressFile(std::make_shared<PuzzleProgressFile>(folder.path() + "/", kKey));
    }
    void TearDown() override
    {
        ItemManager::instance = previousCatalogue;
        CGlobalUserInfo::instance = previousUser;
        // Reloads empty settings after the singletons are restored.
        KeySettings::getInstance()->loadFromText("");
        qptest::EngineTest::TearDown();
    }

    void writeCatalogue()
    {
        // Holds a single catalogue row; 67174405 is the UniqueID that kCataloguedCard resolves to.
        const std::string text = "UniqueID,MainType,SubType,SubID,ItemName\r\n67174405,4,1,5,card five\r\n";
        size_t length = 0;
        unsigned char* cipher =
            xxteaEncrypt(reinterpret_cast<const unsigned char*>(text.data()), text.size(), kKey, &length);
        std::ofstream(folder / "unique_item_info.csv", std::ios::binary)
            .write(reinterpret_cast<const char*>(cipher), std::streamsize(length));
        std::free(cipher);
        // A failing ASSERT in this void helper returns only from writeCatalogue, not from SetUp.
        ASSERT_TRUE(catalogue.loadUniqueItems(folder / "unique_item_info.csv"));
    }

    bool journey(uint16_t sub, const Body& body)
    {
        // The body size is cut to uint16, the width the panel handlers take.
        return panel->onJourneyMessage(sub, body.data(), uint16_t(body.size()));
    }
    bool sect(uint16_t sub, const Body& body) { return panel->onSectMessage(sub, body.data(), uint16_t(body.size())); }
    // The panel shown with its requests forgotten.
    void open()
    {
        panel->show(true);
        plaza.sent.clear();
    }
    // True once any sprite in the award effect node shows level_up.png. The reward case empties
    // that node between passes, so one level-up cannot carry over.
    bool levelUpShown() const
    {
        for (Node* child : award->getEffectNode()->getChildren())
            if (auto* sprite = dynamic_cast<Sprite*>(child))
                if (sprite->getSpriteFrame() == frameOf("level_up.png")) return true;
        return false;
    }
    // Returns the count label texts of the award items in order, such as {"+7", "+20"}.
    std::vector<std::string> awardCounts() const
    {
        std::vector<std::string> counts;
        for (const AwardPanel::AwardListItem& item : award->getAwardItems()) counts.push_back(item.count->getString());
        return counts;
    }

    // Scratch folder holding the encrypted catalogue and the progress file.
    qptest::ScratchFolder folder{"qp-institute-panel"};
    ItemManager catalogue;
    ItemManager* previousCatalogue = nullptr;
    CGlobalUserInfo user;
    CGlobalUserInfo* previousUser = nullptr;
    InstitutePlaza plaza;
    cocos2d::Scene* scene = nullptr;
    qptest::PopupQueueScene* queueScene = nullptr;
    InstitutePanel* panel = nullptr;
    AwardPanel* award = nullptr;
};

// Switching to the sects tab builds the sect view, whose head slot must then hold a child named
// HeadTitlePicture.
TEST_F(InstitutePanelTest, TheSectViewsHeadSlotShowsItsTitlePicture)
{
    open();
    panel->onButton(panel->getTab(InstitutePanel::kSectsTab));
    EXPECT_NE(panel->getSectView()->getChildByName("HeadTitlePicture"), nullptr);
}

TEST_F(InstitutePanelTest, EveryReplyIsTakenAtItsSizeOnly)
{
    open();
    struct Case {
        uint16_t main, sub, size;
    };
    // Each at its size; the same sub one byte shorter and longer is dropped.
    const Case exact[] = {{10, 500, 120}, {10, 510, 3},   {10, 511, 7},  {10, 512, 14}, {10, 513, 8},
                          {16, 100, 11},  {16, 101, 182}, {16, 102, 8},  {16, 106, 8},  {16, 109, 3},
                          {16, 112, 15},  {16, 113, 4},   {16, 114, 39}, {16, 115, 10}, {16, 118, 10}};
    // The 400-byte zero body is longer than the largest size, 182, so every length read stays
    // inside it.
    Body body(400, 0);
    body[0] = 1; // sect 1 where a sect id leads
    for (const Case& c : exact) {
        auto take = [&](uint16_t size) {
            return c.main == 10 ? panel->onJourneyMessage(c.sub, body.data(), size)
                                : panel->onSectMessage(c.sub, body.data(), size);
        };
        EXPECT_FALSE(take(uint16_t(c.size - 1))) << c.main << "/" << c.sub << " short";
        EXPECT_FALSE(take(uint16_t(c.size + 1))) << c.main << "/" << c.sub << " long";
        EXPECT_TRUE(take(c.size)) << c.main << "/" << c.sub;
    }
    // Multiples and open sizes.
    EXPECT_TRUE(sect(104, Body(134, 0)));
    EXPECT_FALSE(sect(104, Body(68, 0)));
    EXPECT_FALSE(sect(104, Body(66, 0)));
    // Sub 110 takes whole 25-byte game records, including none at all; 26 is one record plus a
    // byte.
    EXPECT_TRUE(sect(110, Body(50, 0)));
    EXPECT_TRUE(sect(110, Body(0, 0)));
    EXPECT_FALSE(sect(110, Body(26, 0)));
    // Sub 111 takes UTF-16 text, so an even byte count; five bytes is refused.
    EXPECT_TRUE(sect(111, Body{'H', 0, 'h', 0}));
    EXPECT_FALSE(sect(111, Body{'H', 0, 'h', 0, 0}));
    // Subs 103 and 105 accept any body, whether empty or nine bytes.
    for (uint16_t sub : {103, 105}) {
        EXPECT_TRUE(sect(sub, {}));
        EXPECT_TRUE(sect(sub, Body(9, 1)));
    }
    // Neighbouring and unlisted subs are refused, even with an 8-byte body.
    for (uint16_t sub : {99, 107, 108, 116, 117, 119, 140, 142}) EXPECT_FALSE(sect(sub, Body(8, 0))) << "16/" << sub;
    for (uint16_t sub = 530; sub <= 538; ++sub) EXPECT_FALSE(journey(sub, Body(8, 0))) << "10/" << sub;
    for (uint16_t sub : {499, 501, 509, 514}) EXPECT_FALSE(journey(sub, Body(3, 0))) << "10/" << sub;
}

TEST_F(InstitutePanelTest, FailureTextsNeedTheirCodeAndFallBackToOperationFailed)
{
    open();
    auto text = [&](size_t i) {
        Label* label = queueScene->queued.at(i)->getContentLabel();
        return label ? label->getString() : std::string();
    };
    // Three bytes is shorter than the code word, so nothing is queued.
    EXPECT_FALSE(sect(141, {1, 0, 0}));
    EXPECT_TRUE(queueScene->queued.empty());
    // Code 1 with no text after it queues the fallback message.
    ASSERT_TRUE(sect(141, {1, 0, 0, 0}));
    ASSERT_EQ(queueScene->queued.size(), 1u);
    EXPECT_EQ(text(0), "操作失败");
    // The text after the code is read in 16-bit units: 4 bytes give the two characters expected
    // below, and the trailing fifth byte is dropped.
    ASSERT_TRUE(sect(141, word(2) + Body{0x60, 0x4F, 0x7D, 0x59, 0x21})) << "an odd last byte is no unit";
    ASSERT_EQ(queueScene->queued.size(), 2u);
    EXPECT_EQ(text(1), "你好");
}

TEST_F(InstitutePanelTest, RequestsCarryTheirExactBodies)
{
    panel->show(true);
    EXPECT_EQ(plaza.sent, (std::vector<SentRequest>{{10, 500, {}}, {10, 510, kOwnIdBytes}, {16, 100, kOwnIdBytes}}))
        << "showing the panel asks for the journey, the progress and the sect status";
    plaza.sent.clear();
    // The 112 reply stores game 42 and the value 0xAABBCCDD. claimReward later puts both into its
    // 118 body, and the last byte 0 leaves the reward unclaimed.
    ASSERT_TRUE(sect(112, word(0) + word(0xAABBCCDD) + word(42) + Body{0, 5, 0}));
    // Each helper sends one request. Ids go out least-significant first, the own id follows where
    // the body needs the asker, and a move index such as 6 is one byte.
    panel->requests().querySect(3);
    panel->requests().queryElection(3);
    panel->requests().requestGameList();
    panel->requests().requestGameMoves(42);
    panel->requests().requestProposalStatus(42);
    panel->requests().requestMyProposal(42, 6);
    panel->requests().requestVariations(42, 6);
    panel->requests().claimReward();
    EXPECT_EQ(plaza.sent,
              (std::vector<SentRequest>{
                  {16, 101, word(3)},
                  {16, 104, word(3)},
                  {16, 110, {}},
                  {16, 111, word(42)},
                  {16, 112, word(42) + kOwnIdBytes},
                  {16, 113, word(42) + kOwnIdBytes + Body{6}},
                  {16, 114, word(42) + Body{6}},
                  {16, 118, word(42) + word(0xAABBCCDD) + kOwnIdBytes},
              }));
    plaza.sent.clear();
    // Last byte 1 marks the reward as claimed, so the following claimReward sends nothing.
    ASSERT_TRUE(sect(112, word(0) + word(1) + word(42) + Body{0, 5, 1}));
    panel->requests().claimReward();
    EXPECT_TRUE(plaza.sent.empty()) << "a claimed reward is not asked for again";
}

TEST_F(InstitutePanelTest, RewardsRaiseTheRecordAndFillTheAwardPopup)
{
    struct Case {
        const char* what;
        uint32_t experience;
        uint16_t card;
        uint32_t silver, gain;
        bool levelUp;
        std::vector<uint32_t> cards;
        std::vector<std::string> counts;
    };
    // Each row gives the experience before, the card id, the silver and experience gains, whether
    // level_up.png shows, the cards sent to addCollectionCard, and the award count texts. For
    // example, 990 + 20 = 1010 brings a level-up, while 1010 + 20 does not.
    const Case cases[] = {
        {"990 to 1,010", 990, 0, 0, 20, true, {}, {"+20"}},
        {"no level", 1010, 0, 7, 20, false, {}, {"+7", "+20"}},
        {"uncatalogued card", 0, 9, 0, 0, false, {9}, {}},
        {"catalogued card", 0, kCataloguedCard, 3, 0, false, {kCataloguedCard}, {"+1", "+3"}},
    };
    // Experience and silver are reset on each pass, so the expected sums hold per pass.
    for (const Case& c : cases) {
        user.user().experience = c.experience;
        user.user().silver = 100;
        plaza.cards.clear();
        panel->applyInstituteReward(InstitutePanel::kSectRewardPopup, c.card, c.silver, c.gain);
        engine->step();
        EXPECT_EQ(levelUpShown(), c.levelUp) << c.what;
        EXPECT_EQ(user.user().experience, c.experience + c.gain) << c.what;
        EXPECT_EQ(user.user().silver, 100 + c.silver) << c.what;
        EXPECT_EQ(plaza.cards, c.cards) << c.what;
        EXPECT_EQ(awardCounts(), c.counts) << c.what;
        EXPECT_TRUE(award->isVisible());
        // The popup is hidden and its effect node emptied, so the next pass starts with no
        // leftover level-up sprite.
        award->show(false);
        award->getEffectNode()->removeAllChildren();
    }
    // After the catalogued-card pass the item list is not empty. The first item's button then
    // carries the full UniqueID 0x04010005, not the card id 5.
    if (!award->getAwardItems().empty()) {
        panel->applyInstituteReward(1, kCataloguedCard, 0, 0);
        EXPECT_EQ(award->getAwardItems().front().button->getTag(), int(0x04010005));
    }

    // Costs reuse the award popup with type 3 and a negative count.
    panel->showCost(InstitutePanel::kSilverItem, 100);
    EXPECT_EQ(award->getAwardType(), 3u);
    EXPECT_EQ(awardCounts(), (std::vector<std::string>{"-100"}));
}

TEST_F(InstitutePanelTest, LevelRepliesChangeTheJourneyAndTheBalances)
{
    open();
    user.user().silver = 500;
    user.user().gold = 50;
    // In body {4, 6, 9}, the first byte becomes the current chapter.
    ASSERT_TRUE(journey(510, {4, 6, 9}));
    EXPECT_EQ(panel->model().currentChapter(), 4);
    // A first byte of 0 is success: the word 100 takes silver from 500 to 400, and the cost popup
    // (type 3) opens.
    ASSERT_TRUE(journey(511, Body{0, 0, 6} + word(100)));
    EXPECT_EQ(user.user().silver, 400u);
    EXPECT_EQ(award->getAwardType(), 3u);
    ASSERT_TRUE(journey(511, Body{1, 0, 6} + word(100)));
    EXPECT_EQ(user.user().silver, 400u) << "a refused opening costs nothing";
    // Attempts become 5, and the word 20 takes gold from 50 to 30.
    ASSERT_TRUE(journey(513, Body{5, 0, 0, 0} + word(20)));
    EXPECT_EQ(panel->model().attemptsUsed(), 5);
    EXPECT_EQ(user.user().gold, 30u);
    // Levels passed becomes 7, attempts move from 5 to 6, and the award popup opens with type 7.
    ASSERT_TRUE(journey(512, Body{1, 4, 7, 0, 0, 0} + word(50) + word(20)));
    EXPECT_EQ(panel->model().levelsPassed(), 7);
    EXPECT_EQ(panel->model().attemptsUsed(), 6);
    EXPECT_EQ(award->getAwardType(), 7u);
    // With first byte 2, byte 13 becomes the last unlocked chapter and the congratulation label is
    // shown.
    ASSERT_TRUE(journey(512, Body{2, 4, 0, 13, 0, 0} + word(0) + word(0)));
    EXPECT_EQ(panel->model().lastUnlockedChapter(), 13);
    EXPECT_NE(qptest::findLabel(scene, "恭喜您通关成功！"), nullptr);
}

TEST_F(InstitutePanelTest, CandidatesFillTheListAndAZeroLengthReplyEmptiesIt)
{
    open();
    InstituteCandidateListControl* list = panel->getCandidateList();
    // Max votes follows the highest record, 7 over 3.
    ASSERT_TRUE(sect(104, candidateRecord(1, 10, 7) + candidateRecord(2, 11, 3)));
    EXPECT_EQ(list->getItemCount(), 2);
    EXPECT_EQ(list->getMaxCandidateVotes(), 7u);
    // No 101 reply has set the voting stage, so the rows get no Vote button.
    EXPECT_EQ(list->getItems().at(0)->getChildByName("Vote"), nullptr) << "not in the voting stage";
    // A rejected size leaves the list as it was.
    EXPECT_FALSE(sect(104, Body(68, 0)));
    EXPECT_EQ(list->getItemCount(), 2);
    // An empty reply clears the list and resets max votes to 1, the denominator the rows use.
    ASSERT_TRUE(sect(104, {}));
    EXPECT_EQ(list->getItemCount(), 0);
    EXPECT_EQ(list->getMaxCandidateVotes(), 1u);
}

TEST_F(InstitutePanelTest, SectRepliesMoveTheStatusTheElectionAndTheBalances)
{
    open();
    user.user().gold = 150;
    user.user().silver = 0;
    user.user().experience = 1200;
    // Copies two characters plus the terminator, so the own row can show the nickname.
    std::memcpy(user.user().nickname, u"自己", 3 * sizeof(char16_t));
    auto toastShown = [&](const std::string& text) { return qptest::findLabel(scene, text) != nullptr; };
    // Builds the 182-byte sect info: byte 0 is the sect id and byte 9 the stage, with 2 meaning
    // voting.
    Body info(182, 0);
    info[0] = 3;
    info[9] = 2; // voting
    ASSERT_TRUE(sect(101, info));

    // Before joining, a vote is refused with a toast and no request.
    panel->voteCandidate(10);
    EXPECT_TRUE(toastShown("您不是该门派的成员无法投票！"));
    // The join reply holds sect 3, then word 1.
    ASSERT_TRUE(sect(102, word(3) + word(1)));
    EXPECT_EQ(panel->model().ownSectId(), 3u);
    EXPECT_TRUE(toastShown("您加入了门派！"));
    // Experience 999 is below the voting level, while 1200 is enough.
    user.user().experience = 999;
    panel->voteCandidate(10);
    EXPECT_TRUE(toastShown("达到5级的玩家才有投票权哦！"));
    user.user().experience = 1200;
    // Neither refused vote sent anything.
    EXPECT_TRUE(plaza.sent.empty());

    ASSERT_TRUE(sect(104, candidateRecord(1, 10, 7)));
    InstituteCandidateListControl* list = panel->getCandidateList();
    EXPECT_NE(list->getItems().at(0)->getChildByName("Vote"), nullptr) << "voting stage, not yet voted";
    // The vote body is sect 3, then the own id, then candidate 10.
    panel->voteCandidate(10);
    EXPECT_EQ(plaza.sent, (std::vector<SentRequest>{{16, 106, word(3) + kOwnIdBytes + word(10)}}));
    plaza.sent.clear();
    // The vote reply's gains of 10 silver and 20 experience give 10 and 1220. It also opens award
    // type 1 and sends a fresh 104 query.
    ASSERT_TRUE(sect(106, word(10) + word(20)));
    EXPECT_EQ(panel->model().hasVoted(), 1);
    EXPECT_EQ(user.user().silver, 10u);
    EXPECT_EQ(user.user().experience, 1220u);
    EXPECT_EQ(award->getAwardType(), 1u);
    EXPECT_EQ(plaza.sent, (std::vector<SentRequest>{{16, 104, word(3)}})) << "the new counts are asked for";
    // After a vote the rows no longer offer Vote, though the stage is still voting.
    ASSERT_TRUE(sect(104, candidateRecord(1, 10, 8)));
    EXPECT_EQ(list->getItems().at(0)->getChildByName("Vote"), nullptr) << "no second vote";

    // Becoming a candidate costs 100 gold (150 to 50), shown as "-100". It also appends the own
    // row as rank 2 after the single candidate, with ownRowMark 4 and the nickname.
    ASSERT_TRUE(sect(105, {}));
    EXPECT_EQ(panel->model().isCandidate(), 1);
    EXPECT_EQ(user.user().gold, 50u);
    ASSERT_EQ(list->getItemCount(), 2);
    EXPECT_EQ(+list->getItem(1)->rank, 2);
    EXPECT_EQ(+list->getItem(1)->userId, kOwnId);
    EXPECT_EQ(+list->getItem(1)->ownRowMark, 4);
    EXPECT_NE(qptest::findLabel(list, "自己"), nullptr);
    EXPECT_EQ(awardCounts(), (std::vector<std::string>{"-100"}));

    // Viewing a candidate queries that user's profile.
    panel->viewCandidate(10);
    EXPECT_EQ(plaza.profiles, (std::vector<uint32_t>{10}));
    // Leaving clears the own sect and the candidate flag, and shows a toast.
    ASSERT_TRUE(sect(103, {}));
    EXPECT_EQ(panel->model().ownSectId(), 0u);
    EXPECT_EQ(panel->model().isCandidate(), 0);
    EXPECT_TRUE(toastShown("您退出了门派！"));
}

TEST_F(InstitutePanelTest, TheTimerCountsDownTheOpenMoveAndResetViewForgetsTheSects)
{
    int64_t now = 5000;
    // The model reads time through clock, so moving now by 2 shifts the countdown without real
    // waiting.
    panel->model().clock = [&] { return now; };
    // Before the first show nothing is built, and the call must pass quietly.
    panel->resetView(); // not built: nothing to reset
    open();
    // This status reply makes 4 the own sect.
    ASSERT_TRUE(sect(100, word(0) + word(4) + Body{1, 1, 1}));
    Body info(182, 0);
    info[0] = 4;
    ASSERT_TRUE(sect(101, info));
    // Game 9 becomes the proposal-status game.
    ASSERT_TRUE(sect(112, word(0) + word(1) + word(9) + Body{0, 2, 0}));
    panel->onButton(panel->getTab(InstitutePanel::kCollectiveTab));
    EXPECT_EQ(panel->getTitleLabel()->getString(), "大盘论道");
    EXPECT_EQ(plaza.sent, (std::vector<SentRequest>{{16, 110, {}}}));
    // Game 9 is between sects 4 and 5 and has state 4.
    ASSERT_TRUE(sect(110, gameRecord(9, 4, 5, 4, 0)));
    ASSERT_TRUE(sect(109, {0, 0x10, 0x0E})); // 3,600 s from now
    now += 2;
    // The steps span a little over a second so the countdown refreshes from the clock: 3600 - 2 =
    // 3598 seconds, shown as 59:58.
    engine->step(27); // a little over one second
    auto* timeLeft = static_cast<Label*>(panel->getGameList()->getItems().at(0)->getChildByName("TimeLeft"));
    EXPECT_EQ(timeLeft->getString(), "59:58");

    // resetView returns to the journey tab (disabled as the current tab) and clears the sect id,
    // office, sect info, proposal game and countdown.
    panel->resetView();
    EXPECT_EQ(panel->getCurrentTab(), InstitutePanel::kJourneyTab);
    EXPECT_EQ(panel->getTitleLabel()->getString(), "棋道历练");
    EXPECT_FALSE(panel->getTab(InstitutePanel::kJourneyTab)->isEnabled());
    EXPECT_TRUE(panel->getTab(InstitutePanel::kCollectiveTab)->isEnabled());
    EXPECT_EQ(panel->model().ownSectId(), 0u);
    EXPECT_EQ(panel->model().office(), 0);
    EXPECT_EQ(+panel->model().sectInfo().sectId, 0u);
    EXPECT_EQ(+panel->model().proposalStatus().gameId, 0u);
    EXPECT_EQ(panel->model().gameSecondsLeft(), 0);
}

class InstituteListsTest : public InstitutePanelTest {};

TEST_F(InstituteListsTest, GameRowsShowStatePlayButtonAndTime)
{
    auto* list = InstituteGameListControl::create();
    scene->addChild(list);
    RowClicks clicks;
    list->setController(&clicks);
    tagInstituteGameItem game;
    auto add = [&](const Body& record, bool own, int side) {
        std::memcpy(&game, record.data(), sizeof game);
        list->addItem(game, own, side);
    };
    add(gameRecord(1, 3, 4, 4, 1), true, 1); // own, our turn
    add(gameRecord(2, 3, 5, 4, 1), true, 0); // own, their turn
    add(gameRecord(3, 6, 7, 4, 0), false, 0); // another sect's
    add(gameRecord(4, 3, 8, 0, 0), true, 0); // finished
    add(gameRecord(5, 3, 8, 9, 0), false, 0); // unknown state
    auto row = [&](int i) { return list->getItems().at(size_t(i)); };
    auto sprite = [&](int i, const char* name) {
        return static_cast<Sprite*>(row(i)->getChildByName(name))->getSpriteFrame();
    };
    // Only row 0, own with side 1, gets a Play1 button; its tag 4 is what onPlay receives.
    EXPECT_NE(row(0)->getChildByName("Play1"), nullptr);
    EXPECT_EQ(row(0)->getChildByName("Play1")->getTag(), 4);
    EXPECT_FALSE(row(0)->getChildByName("Play1")->isVisible()) << "hidden until the row is selected";
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(row(i)->getChildByName("Play0"), nullptr) << i;
        EXPECT_EQ(row(i)->getChildByName("Play1"), nullptr) << i;
    }
    // Row 1 has toMove 1, so its ToMove marker sits at x 320.
    EXPECT_EQ(row(1)->getChildByName("ToMove")->getPositionX(), 320) << "white to move";
    EXPECT_EQ(sprite(0, "Stone1"), frameOf("status_white_thinking.png"));
    // The state-9 row shows blank stones, no result and the over corner.
    EXPECT_EQ(sprite(4, "Stone0"), frameOf("blank.png"));
    EXPECT_EQ(sprite(4, "Stone1"), frameOf("blank.png"));
    EXPECT_EQ(sprite(4, "Result"), frameOf("game_result_none.png"));
    EXPECT_EQ(sprite(4, "Corner"), frameOf("status_over.png"));
    EXPECT_EQ(sprite(0, "Corner"), frameOf("status_ongoing.png"));

    auto timeText = [&](int i) { return static_cast<Label*>(row(i)->getChildByName("TimeLeft"))->getString(); };
    // Under an hour prints as m:ss, an hour or more as h:mm:ss, and zero as empty. Finished rows
    // stay empty.
    list->updateTimeLeft(3599);
    EXPECT_EQ(timeText(0), "59:59");
    EXPECT_EQ(timeText(2), "59:59");
    EXPECT_EQ(timeText(3), "") << "a finished game";
    list->updateTimeLeft(3600);
    EXPECT_EQ(timeText(1), "1:00:00");
    list->updateTimeLeft(0);
    EXPECT_EQ(timeText(0), "");

    // Selecting a row shows its play button and disables its row button. Out-of-range indexes keep
    // the current selection.
    list->selectRow(0);
    EXPECT_TRUE(row(0)->getChildByName("Play1")->isVisible());
    EXPECT_FALSE(static_cast<ui::Button*>(row(0)->getChildByName("Button"))->isEnabled());
    for (int bad : {-1, 5, 99}) {
        list->selectRow(bad);
        EXPECT_EQ(list->getSelectedRow(), 0) << bad;
        EXPECT_TRUE(row(0)->getChildByName("Play1")->isVisible()) << bad;
    }
    // Only ENDED reaches the controller, as "play 4 1": tag, then side.
    list->onRowButton(row(0)->getChildByName("Play1"), ui::Widget::TouchEventType::BEGAN);
    list->onRowButton(row(0)->getChildByName("Play1"), ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(clicks.calls, (std::vector<std::string>{"play 4 1"}));
    list->resetSelection();
    EXPECT_FALSE(row(0)->getChildByName("Play1")->isVisible());

    // Row backgrounds alternate starting at row 0, and clearGames restarts the alternation.
    auto background = [&](int i) {
        return static_cast<ui::Button*>(row(i)->getChildByName("Button"))->getRendererNormal()->getSpriteFrame();
    };
    EXPECT_EQ(background(0), frameOf("scale9_button1.png"));
    EXPECT_EQ(background(1), frameOf("scale9_button2.png"));
    EXPECT_EQ(background(2), frameOf("scale9_button1.png"));
    list->clearGames();
    add(gameRecord(6, 1, 2, 3, 0), false, 0);
    EXPECT_EQ(background(0), frameOf("scale9_button1.png"));
}

TEST_F(InstituteListsTest, TheGameListPutsTheOwnSectsGamesFirst)
{
    open();
    // The own sect is 5, so games 2 (4 vs 5) and 3 (5 vs 6) come before game 1 (2 vs 3), each
    // group in reply order.
    ASSERT_TRUE(sect(100, word(0) + word(5) + Body{0, 0, 0}));
    ASSERT_TRUE(sect(110, gameRecord(1, 2, 3, 4, 0) + gameRecord(2, 4, 5, 4, 1) + gameRecord(3, 5, 6, 4, 0)));
    InstituteGameListControl* list = panel->getGameList();
    ASSERT_EQ(list->getItemCount(), 3);
    EXPECT_EQ(+list->getItem(0)->gameId, 2u);
    // Game 2 is own and has toMove 1, so it gets Play1.
    EXPECT_NE(list->getItems().at(0)->getChildByName("Play1"), nullptr);
    EXPECT_EQ(+list->getItem(1)->gameId, 3u);
    EXPECT_EQ(+list->getItem(2)->gameId, 1u);

    // The selected game has 3 moves; a move text of another length means a stale list.
    list->selectRow(0);
    // Each UTF-16 unit becomes two bytes, least significant first, and a move is two units.
    auto text = [](const std::u16string& moves) {
        Body body;
        for (char16_t unit : moves) body = body + Body{uint8_t(unit), uint8_t(unit >> 8)};
        return body;
    };
    plaza.sent.clear();
    // Six units are three moves, matching the game's count of 3, so no refresh is sent.
    ASSERT_TRUE(sect(111, text(u"HhIiJj")));
    EXPECT_TRUE(plaza.sent.empty());
    EXPECT_FALSE(sect(111, text(u"中"))) << "a text that is no whole number of moves is left aside";
    EXPECT_TRUE(plaza.sent.empty());
    EXPECT_EQ(panel->model().moveText(), u"HhIiJj");
    // Two moves differ from three, so the game list is asked for again.
    ASSERT_TRUE(sect(111, text(u"HhIi")));
    EXPECT_EQ(plaza.sent, (std::vector<SentRequest>{{16, 110, {}}}));
}

TEST_F(InstituteListsTest, VariationsShowSharesBarsAndPoints)
{
    open();
    VariationDetailPanel* popup = panel->getVariationPanel();
    // Builds a 39-byte summary body: game 42, the move byte, the total, five vote words and five
    // 16-bit cells.
    auto summary = [](uint8_t move, int32_t total, std::vector<int32_t> votes, std::vector<uint16_t> cells) {
        Body body = word(42) + Body{move} + word(uint32_t(total));
        for (int32_t v : votes) body = body + word(uint32_t(v));
        for (uint16_t c : cells) body = body + Body{uint8_t(c), uint8_t(c >> 8)};
        return body;
    };
    // Move 4 is titled as move 5, and only the three nonzero votes make rows.
    ASSERT_TRUE(sect(114, summary(4, 100, {50, 30, 20, 0, 0}, {0, 224, 14, 0, 0})));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->getTitleLabel()->getString(), "第5手建议详情");
    VariationListControl* list = popup->getList();
    ASSERT_EQ(list->getItemCount(), 3);
    auto text = [&](int row, const char* name) {
        return static_cast<Label*>(list->getItems().at(size_t(row))->getChildByName(name))->getString();
    };
    auto bar = [&](int row) {
        return static_cast<ui::Slider*>(list->getItems().at(size_t(row))->getChildByName("Bar"))->getPercent();
    };
    // Rows follow vote order. Cells map as row * 15 + column, with columns lettered from A and
    // rows counted down from 15. So 0 is A15, 224 = 14 * 15 + 14 is O1, and 14 is O15.
    EXPECT_EQ(text(0, "Point"), "A15");
    EXPECT_EQ(text(1, "Point"), "O1");
    EXPECT_EQ(text(2, "Point"), "O15");
    // Share is votes over total, 50 of 100. Bars are relative to the top vote: 30 of 50 is 60, and
    // 20 of 50 is 40.
    EXPECT_EQ(text(0, "Share"), "50.0%");
    EXPECT_EQ(bar(1), 60);
    EXPECT_EQ(bar(2), 40);
    auto background = [&](int row) {
        return static_cast<ui::Button*>(list->getItems().at(size_t(row))->getChildByName("Button"))
            ->getRendererNormal()
            ->getSpriteFrame();
    };
    // The first row uses a different background from the next.
    EXPECT_EQ(background(0), frameOf("scale9_button6.png"));
    EXPECT_EQ(background(1), frameOf("scale9_button2.png"));

    // Own proposal column 3, row 4 maps to D11; a column of 15 is off the board and is ignored.
    ASSERT_TRUE(sect(113, {0, 3, 4, 0}));
    EXPECT_TRUE(popup->getMyProposalCaption()->isVisible());
    EXPECT_EQ(popup->getMyProposalLabel()->getString(), "D11");
    ASSERT_TRUE(sect(113, {0, 15, 4, 0}));
    EXPECT_EQ(popup->getMyProposalLabel()->getString(), "D11") << "off the board changes nothing";

    // Total 80 with 50 counted leaves 30 for the extra row: 30 / 80 = 37.5%, stored as 300 tenths.
    // Equal votes make every bar 100, and cell 255 gets its own text in row 4.
    ASSERT_TRUE(sect(114, summary(0, 80, {10, 10, 10, 10, 10}, {1, 2, 3, 4, 255})));
    ASSERT_EQ(list->getItemCount(), 6);
    EXPECT_FALSE(popup->getMyProposalCaption()->isVisible()) << "every show forgets the own proposal";
    EXPECT_EQ(text(4, "Point"), "放弃一手");
    EXPECT_EQ(text(5, "Point"), "其他");
    EXPECT_EQ(text(5, "Share"), "37.5%");
    EXPECT_EQ(list->getItem(5)->percent, 300);
    EXPECT_EQ(bar(0), 100);

    // A zero total still shows the popup but lists nothing.
    ASSERT_TRUE(sect(114, summary(1, 0, {10, 0, 0, 0, 0}, {1, 0, 0, 0, 0})));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(list->getItemCount(), 0);
}

TEST_F(InstituteListsTest, ATouchOutsideTheVariationsHidesThemAndGoesOnBeneath)
{
    auto* popup = VariationDetailPanel::create();
    popup->setPosition(Vec2(640, 360));
    int beneath = 0;
    auto* under = ui::Button::create();
    under->setContentSize(Size(1280, 720));
    under->ignoreContentAdaptWithSize(false);
    under->setPosition(Vec2(640, 360));
    under->addTouchEventListener([&](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) ++beneath;
    });
    scene->addChild(under);
    scene->addChild(popup, 5);
    popup->showMyProposal(1, 1);
    EXPECT_FALSE(popup->isBuilt()) << "nothing before the first show";
    popup->show(true);
    engine->step();
    // The point (700, 400) lies inside the popup centred at (640, 360).
    engine->click(Vec2(700, 400));
    engine->step();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(beneath, 0) << "the popup takes touches inside it";
    // A touch outside hides the popup and still reaches the full-screen button beneath.
    engine->click(Vec2(100, 100));
    engine->step();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(beneath, 1);
}

TEST_F(InstituteListsTest, CandidateBarsAndClicks)
{
    auto* list = InstituteCandidateListControl::create();
    scene->addChild(list);
    tagInstituteCandidateItem item;
    auto add = [&](const Body& record) {
        std::memcpy(&item, record.data(), sizeof item);
        list->addItem(item);
    };
    auto bar = [&](int row) {
        return static_cast<ui::Slider*>(list->getItems().at(size_t(row))->getChildByName("VoteBar"))->getPercent();
    };
    // A fresh list uses max votes 1, so zero votes gives 0%.
    add(candidateRecord(1, 10, 0));
    EXPECT_EQ(bar(0), 0) << "no votes against the denominator 1";
    list->clear();
    list->setMaxCandidateVotes(7);
    add(candidateRecord(1, 10, 7));
    EXPECT_EQ(bar(0), 100);
    list->clear();
    // Two billion fits in 32 bits but its product with 100 does not. The expected 100 and 50
    // require a percentage that does not wrap.
    list->setMaxCandidateVotes(2'000'000'000u);
    add(candidateRecord(1, 10, 2'000'000'000u));
    add(candidateRecord(2, 11, 1'000'000'000u));
    EXPECT_EQ(bar(0), 100);
    EXPECT_EQ(bar(1), 50);
    EXPECT_EQ(static_cast<Label*>(list->getItems().at(0)->getChildByName("Votes"))->getString(), "2000000000票");

    // clear resets the max to 1.
    list->clear();
    EXPECT_EQ(list->getMaxCandidateVotes(), 1u);
    // Vote buttons are enabled before the add, so the new row gets a Vote child.
    list->setVoteButtonsEnabled(true);
    add(candidateRecord(1, 10, 1));
    auto background = [&](int row) {
        return static_cast<ui::Button*>(list->getItems().at(size_t(row))->getChildByName("Button"))
            ->getRendererNormal()
            ->getSpriteFrame();
    };
    EXPECT_EQ(background(0), frameOf("scale9_button1.png"));
    Node* frame = list->getItems().at(0)->getChildByName("AvatarFrame");
    Node* vote = list->getItems().at(0)->getChildByName("Vote");
    ASSERT_NE(vote, nullptr);
    // With no controller set, the click is dropped.
    list->onRowButton(frame, ui::Widget::TouchEventType::ENDED); // no controller: ignored
    RowClicks clicks;
    list->setController(&clicks);
    // BEGAN is ignored. ENDED on the avatar frame views the candidate, and ENDED on Vote votes for
    // it.
    list->onRowButton(frame, ui::Widget::TouchEventType::BEGAN);
    list->onRowButton(frame, ui::Widget::TouchEventType::ENDED);
    list->onRowButton(vote, ui::Widget::TouchEventType::ENDED);
    EXPECT_EQ(clicks.calls, (std::vector<std::string>{"view 10", "vote 10"}));
}

} // namespace
