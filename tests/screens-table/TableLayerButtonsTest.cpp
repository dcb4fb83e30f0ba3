// The table's own buttons on the headless engine: saving the shown game as
// a RenLib record through a chooser the test answers, leaving with and
// without the question, the chat channel and the move numbers.

#include "tests/game-records/RenLibTestReader.h"
#include "tests/screens-table/TableMovesFixture.h"

#include "common/CGlobalUserInfo.h"
#include "engine/2d/Label.h"
#include "engine/2d/MenuItem.h"
#include "engine/2d/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"
#include "engine/ui/UIEditBox.h"
#include "game/board/ChessBoard.h"
#include "game/records/PromptSaveFileChooser.h"
#include "platform/ISaveFileChooser.h"
#include "screens/table/ITableVoice.h"
#include "screens/table/TableLayer.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/QuietTableVoice.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WindowPopupQueue.h"
#include "widgets/AboveLayer.h"
#include "widgets/CExpressionManager.h"
#include "widgets/CRichEditMessage.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupNumberEdit.h"
#include "widgets/PopupStringEdit.h"
#include "widgets/QuickMessageLayer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tabletest {
namespace {

// Answers every request at once with the path it holds (none: a cancel).
class AnsweringChooser : public ISaveFileChooser {
public:
    // The answer runs inside the call, so saveShownGame has its result before it returns and the
    // test can inspect requests right after.
    void chooseSaveFile(const SaveFileRequest& request, Answer answer) override
    {
        requests.push_back(request);
        answer(path);
    }
    std::optional<std::string> path;
    std::vector<SaveFileRequest> requests;
};

// A FakeRoom whose stage, seating and shown state the tests set, and which logs details requests,
// auto-pair starts, password prompts, shares and guide openings instead of acting on them.
class StageRoom : public FakeRoom {
public:
    int roomStage() const override { return stage; }
    bool isSeatedAtTable(uint16_t) const override { return seated; }
    bool isRoomShown() const override { return shown; }
    bool shown = true;
    void requestUserDetails(uint32_t userId) override { detailsAsked.push_back(userId); }
    std::vector<uint32_t> detailsAsked;
    void startAutoPair() override { ++autoPairs; }
    bool promptTablePassword(uint16_t table) override
    {
        passwordPrompts.push_back(table);
        // Always reports the prompt as handled.
        return true;
    }
    std::vector<uint16_t> passwordPrompts;
    void shareTableGame(uint16_t table) override { shared.push_back(table); }
    std::vector<uint16_t> shared;
    void showGuidePanel() override { ++guides; }
    int guides = 0;
    int autoPairs = 0;
    // Stage 4 lets the table act; the emoticon test shows stage 3 blocks it, and the leave test
    // shows stage 5 closes at once.
    int stage = 4;
    bool seated = true;
};

Bytes readBytes(const std::string& path)
{
    // A file that cannot be opened leaves the stream failed, so the result is empty.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test gets a scratch folder as the writable path, a fresh UserDefault, an empty remembered
// record name and one window open on kMovesTable.
class TableButtons : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(folder.ok());
        cocos2d::FileUtils::getInstance()->setWritablePath(folder.path() + "/");
        cocos2d::UserDefault::destroyInstance();
        // The remembered name is static on TableLayer, so it would carry over from one test to the
        // next without this.
        TableLayer::lastRecordName().clear();
        scene = cocos2d::Scene::create();
        engine->show(scene);
        layer = openWindow();
    }
    void TearDown() override
    {
        engine->step(1);
        EngineTest::TearDown();
        // UserDefault is destroyed again after teardown so values a test wrote, such as
        // HideStoneIndex, don't reach the next one.
        cocos2d::UserDefault::destroyInstance();
    }
    // Opens a further window on the same scene, room and chooser: the own user on chair 0 with the
    // given status and rank, user 900 on chair 1 with rank 0. Earlier windows stay in the scene.
    TableLayer* openWindow(uint8_t ownStatus = 2, uint8_t ownRank = 0)
    {
        TableLayer* window = TableLayer::create();
        qptest::WindowPopupQueue::attach(window);
        if (!window) return nullptr;
        scene->addChild(window);
        window->setRoom(&room);
        window->setTableId(kMovesTable);
        window->setSaveFileChooser(&chooser);
        UserFields own;
        own.userId = kOwnId;
        own.table = kMovesTable;
        own.chair = 0;
        own.status = ownStatus;
        own.rank = ownRank;
        UserFields other = own;
        other.rank = 0;
        other.userId = 900;
        other.chair = 1;
        deliver(window, 3, 102, tableInfo(kOwnId));
        deliver(window, 4, 100, userRecord(own));
        deliver(window, 4, 100, userRecord(other));
        // An empty 3/104 completes the join here, where the answer test sends a single 0 byte.
        deliver(window, 3, 104, {});
        return window;
    }
    static bool deliver(TableLayer* window, uint16_t main, uint16_t sub, const Bytes& body)
    {
        // An empty body is passed as a null pointer with size 0.
        return static_cast<ITableWindow*>(window)->onRoomMessage(kMovesTable, main, sub,
                                                                 body.empty() ? nullptr : body.data(), body.size());
    }
    // The game under way with the given move list.
    void play(TableLayer* window, std::initializer_list<std::array<uint8_t, 3>> moves, uint8_t mode = 6)
    {
        RuleFields rules;
        rules.mode = mode;
        // Game start with the rules' mode (6 unless given), then the whole list as 200/119, both
        // wrapped in 1/2; the check requires every move to be held.
        ASSERT_TRUE(deliver(window, 1, 2, wrap(200, 100, gameStart(rules))));
        ASSERT_TRUE(deliver(window, 1, 2, wrap(200, 119, moveList(moves))));
        ASSERT_EQ(window->model().game().GetMoveList().GetSize(), int(moves.size()));
    }
    std::vector<std::string> toasts(TableLayer* window) const
    {
        // Toasts are gathered in child order, so tests compare the whole sequence shown so far.
        std::vector<std::string> texts;
        for (cocos2d::Node* child : window->getChildren())
            if (auto* toast = dynamic_cast<QuickMessageLayer*>(child))
                if (toast->getLabel()) texts.push_back(toast->getLabel()->getString());
        return texts;
    }
    template <class Popup = PopupMessage>
    Popup* question() const
    {
        // Searches the fixture's layer, not a given window, and keeps the last match, so when
        // several are present the one added last is returned.
        Popup* found = nullptr;
        for (cocos2d::Node* child : layer->getChildren())
            if (auto* p = dynamic_cast<Popup*>(child)) found = p;
        return found;
    }
    // What followed {main, sub, table id} in the window's last message.
    Bytes lastData() const
    {
        if (room.sent.empty()) return {};
        const Bytes& body = room.sent.back().body;
        // Six bytes are skipped, two for each of the three leading fields.
        return Bytes(body.begin() + 6, body.end());
    }
    static void press(PopupLayer* popup, int result)
    {
        // Buttons on a popup's menu are tagged with their result code; activating one runs it as a
        // tap would.
        auto* item = dynamic_cast<cocos2d::MenuItem*>(popup->getButtonMenu()->getChildByTag(result));
        ASSERT_NE(item, nullptr) << result;
        item->activate();
    }

    qptest::ScratchFolder folder;
    cocos2d::Scene* scene = nullptr;
    StageRoom room;
    AnsweringChooser chooser;
    TableLayer* layer = nullptr;
};

using Strings = std::vector<std::string>;

TEST_F(TableButtons, SaveWritesRootStonesAndPassAndNoLetter)
{
    // Off-centre first stone, a letter mark, a pass.
    play(layer, {{3, 4, 1}, {5, 5, 65}, {8, 9, 2}, {0, 0, 3}, {10, 2, 2}});
    chooser.path = folder.path() + "/game.lib";
    layer->saveShownGame();

    // Exactly one request, asking for a lib file.
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].pattern, "*.lib");
    EXPECT_EQ(chooser.requests[0].defaultExtension, "lib");
    EXPECT_EQ(toasts(layer), Strings{"棋谱已保存！"});
    const Bytes file = readBytes(*chooser.path);
    ASSERT_GE(file.size(), 22u);
    // The empty root 00 00, then (x + 1) + 16 y for each stone.
    EXPECT_EQ((Bytes{file[20], file[21], file[22], file[23]}), (Bytes{0x00, 0x00, 0x44, 0x00}));
    const Bytes pass = {0x01, 0x18, 0xE6, 0x94, 0xBE, 0xE5, 0xBC, 0x83, 0xE4, 0xB8, 0x80, 0xE6, 0x89, 0x8B, 0x00, 0x00};
    // The pass entry is looked for anywhere in the file rather than at a fixed offset.
    EXPECT_NE(std::search(file.begin(), file.end(), pass.begin(), pass.end()), file.end());
    // Read back, the letter mark (colour 65) is gone and the pass kept with its comment, so five
    // moves become four.
    const auto read = qptest::readRenLib(file);
    ASSERT_TRUE(read.has_value());
    std::vector<qptest::ReadMove> expected(4);
    expected[0].x = 3, expected[0].y = 4;
    expected[1].x = 8, expected[1].y = 9;
    expected[2].pass = true, expected[2].comment = "放弃一手";
    expected[3].x = 10, expected[3].y = 2;
    EXPECT_EQ(*read, expected);

    // A first stone on the centre needs no root.
    TableLayer* second = openWindow();
    play(second, {{7, 7, 1}, {8, 8, 2}});
    chooser.path = folder.path() + "/centre.lib";
    second->saveShownGame();
    const Bytes centre = readBytes(*chooser.path);
    ASSERT_GE(centre.size(), 22u);
    // Centre (7,7): (7 + 1) + 16 × 7 = 120 = 0x78, written at offset 20 with no root before it.
    EXPECT_EQ((Bytes{centre[20], centre[21]}), (Bytes{0x78, 0x00}));
    // The second window offered the name chosen in the first.
    ASSERT_EQ(chooser.requests.size(), 2u);
    // The name is remembered across windows and without its folder.
    EXPECT_EQ(chooser.requests[1].lastName, "game.lib");
}

TEST_F(TableButtons, EmptyListOrCancelWritesNothing)
{
    chooser.path = folder.path() + "/empty.lib";
    // With no moves the chooser is never asked and the empty-board toast shows.
    layer->saveShownGame();
    EXPECT_TRUE(chooser.requests.empty());
    EXPECT_EQ(toasts(layer), Strings{"棋盘上尚无棋子！"});

    play(layer, {{3, 4, 1}});
    chooser.path.reset();
    // A cancel after one move asks once and ends with the same toast as an empty board, writing no
    // file.
    layer->saveShownGame();
    EXPECT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(toasts(layer), Strings{"棋盘上尚无棋子！"});
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()) || !std::filesystem::exists(folder.path() + "/empty.lib"));
}

// The save button clicked where it is drawn opens the name prompt on the
// window; closing the window with the prompt open frees it, since nothing
// else can answer the prompt.
TEST_F(TableButtons, ClosingTheWindowWithItsSaveNamePromptOpenFreesIt)
{
    // The prompt chooser opens its name prompt on the layer, saving under folder/records.
    PromptSaveFileChooser prompt(layer, folder / "records");
    layer->setSaveFileChooser(&prompt);
    play(layer, {{7, 7, 1}, {8, 8, 2}});
    engine->step(2);
    const auto centreOf = [](cocos2d::Node* node) {
        const cocos2d::Size size = node->getContentSize();
        return node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2));
    };
    // The save button sits on the play panel, which slides in first.
    engine->click(centreOf(layer->playButton()));
    // Twelve steps of 0.04 s, about half a second, let the play panel slide in before its button
    // is clicked.
    engine->step(12, 0.04f);
    ASSERT_NE(layer->smallButton(1), nullptr);
    engine->click(centreOf(layer->smallButton(1)));
    engine->step(2);
    ASSERT_NE(question<PopupStringEdit>(), nullptr) << "the name prompt";

    // Retained so the layer outlives removal; a count of 1 afterwards shows neither the scene nor
    // the open prompt still holds it.
    layer->retain();
    layer->removeFromParent();
    EXPECT_EQ(layer->getReferenceCount(), 1u) << "only the test holds the closed window";
    // This release frees the window, so the pointer is dropped.
    layer->release();
    layer = nullptr;
}

TEST_F(TableButtons, AFailedSaveSaysSoAndKeepsAnExistingFile)
{
    play(layer, {{3, 4, 1}, {8, 9, 2}});
    const std::string locked = folder.path() + "/locked";
    std::filesystem::create_directory(locked);
    const Bytes old = {'o', 'l', 'd'};
    {
        std::ofstream out(locked + "/kept.lib", std::ios::binary);
        out.write(reinterpret_cast<const char*>(old.data()), std::streamsize(old.size()));
    }
    ::chmod(locked.c_str(), 0555);
    // A path whose parent folder does not exist.
    std::vector<std::string> paths = {folder.path() + "/missing/game.lib"};
    // Root ignores folder permissions; the read-only case means nothing then.
    if (::geteuid() != 0) paths.push_back(locked + "/kept.lib");
    for (const std::string& path : paths) {
        // Each failed save must add exactly one toast, the failure one.
        const size_t before = toasts(layer).size();
        chooser.path = path;
        layer->saveShownGame();
        const Strings shown = toasts(layer);
        ASSERT_EQ(shown.size(), before + 1) << path;
        EXPECT_EQ(shown.back(), "棋谱保存失败！") << path;
    }
    ::chmod(locked.c_str(), 0755);
    // With permission restored, the old bytes must be unchanged and the missing folder never
    // created.
    EXPECT_EQ(readBytes(locked + "/kept.lib"), old);
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/missing"));
    for (const std::string& text : toasts(layer)) EXPECT_NE(text, "棋谱已保存！");
}

TEST_F(TableButtons, ALongPathIsUsedWhole)
{
    play(layer, {{3, 4, 1}});
    std::string path = folder.path();
    while (path.size() < 200) path += "/" + std::string(40, 'd');
    std::filesystem::create_directories(path);
    // The name fills the path to exactly 300: one slash plus four for ".lib" make the 5
    // subtracted.
    path += "/" + std::string(300 - path.size() - 5, 'n') + ".lib";
    ASSERT_EQ(path.size(), 300u);
    chooser.path = path;
    layer->saveShownGame();
    EXPECT_EQ(toasts(layer), Strings{"棋谱已保存！"});
    EXPECT_TRUE(std::filesystem::exists(path));
    // Only the last component, after the final slash, is remembered.
    EXPECT_EQ(TableLayer::lastRecordName().size(), path.size() - path.rfind('/') - 1);
}

TEST_F(TableButtons, LeaveAsksOnlyWhilePlayingHere)
{
    // Playing (status 4) in an open room: the question; no keeps the table.
    TableLayer* playing = openWindow(4);
    // The fixture's window is removed and replaced, since question() searches only layer.
    layer->removeFromParent();
    layer = playing;
    layer->leaveTable();
    PopupMessage* ask = question();
    ASSERT_NE(ask, nullptr);
    EXPECT_TRUE(room.closed.empty());
    // No keeps the table: nothing closed.
    press(ask, PopupLayer::kResultNo);
    EXPECT_TRUE(room.closed.empty());
    layer->leaveTable();
    ASSERT_NE(question(), nullptr);
    // Yes closes this table once.
    press(question(), PopupLayer::kResultYes);
    EXPECT_EQ(room.closed, std::vector<uint16_t>{kMovesTable});

    // A closed room closes at once.
    room.closed.clear();
    // Stage 5 is a closed room; a frame passes so the window sees it.
    room.stage = 5;
    engine->step(1);
    // The child count before leaving proves no question is added.
    const size_t asked = layer->getChildren().size();
    layer->leaveTable();
    EXPECT_EQ(room.closed, std::vector<uint16_t>{kMovesTable});
    EXPECT_EQ(layer->getChildren().size(), asked);
}

TEST_F(TableButtons, LeaveWithoutPlayingClosesAtOnce)
{
    // The fixture's own status is 2, not playing, so the table closes with no question.
    layer->leaveTable();
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(room.closed, std::vector<uint16_t>{kMovesTable});
}

TEST_F(TableButtons, ChannelAndMoveNumbers)
{
    engine->step(1);
    // Seated: always public.
    layer->switchChatChannel();
    // Unary plus compares the channel as a number; a seated player's switch lands on channel 1.
    EXPECT_EQ(+layer->model().talk().chatChannel(), 1);
    ASSERT_NE(layer->channelButton(), nullptr);
    EXPECT_EQ(layer->channelButton()->getTitleText(), "公");
    // An onlooker toggles, except in arena and wealth rooms.
    room.seated = false;
    layer->switchChatChannel();
    EXPECT_EQ(layer->channelButton()->getTitleText(), "评");
    layer->switchChatChannel();
    EXPECT_EQ(layer->channelButton()->getTitleText(), "公");
    // With kind 2, two switches leave channel 3 instead of returning to the first label.
    room.kind = 2;
    layer->switchChatChannel();
    layer->switchChatChannel();
    EXPECT_EQ(+layer->model().talk().chatChannel(), 3);
    EXPECT_EQ(layer->channelButton()->getTitleText(), "评");

    // "HideStoneIndex" flips and the board follows.
    ASSERT_NE(layer->board(), nullptr);
    // The stored HideStoneIndex ends equal to the board's old showNumbers, the inverse of the new
    // one.
    const bool shown = layer->board()->showNumbers;
    layer->recordBars().toggleStoneNumbers();
    EXPECT_EQ(cocos2d::UserDefault::getInstance()->getBoolForKey("HideStoneIndex"), shown);
    EXPECT_EQ(layer->board()->showNumbers, !shown);
    layer->recordBars().toggleStoneNumbers();
    EXPECT_EQ(layer->board()->showNumbers, shown);
}

TEST_F(TableButtons, CommentaryBarClearsAndStepsBackInLectures)
{
    // Mode 4 is a lecture game, where the commentary bar acts.
    play(layer, {{7, 7, 1}}, 4);
    room.sent.clear();
    // One stone: back to the start without a dialog.
    layer->recordBars().stepCommentaryBack();
    EXPECT_EQ(question<PopupNumberEdit>(), nullptr);
    EXPECT_EQ(room.sentLines(), Lines{"200/13 (4)"});
    EXPECT_EQ(lastData(), (Bytes{0, 1}));
    // Clearing sends the same payload as stepping back to the start.
    layer->recordBars().clearCommentary();
    EXPECT_EQ(lastData(), (Bytes{0, 1}));

    // More stones: the dialog, and the chosen move on OK only.
    ASSERT_TRUE(deliver(layer, 1, 2, wrap(200, 119, moveList({{7, 7, 1}, {8, 8, 2}, {9, 9, 1}}))));
    room.sent.clear();
    layer->recordBars().stepCommentaryBack();
    auto* dialog = question<PopupNumberEdit>();
    ASSERT_NE(dialog, nullptr);
    // Three moves give a range ending at 2, starting at its maximum.
    EXPECT_EQ(dialog->getMax(), 2u);
    EXPECT_EQ(dialog->value, 2u);
    // Cancel sends nothing.
    press(dialog, PopupLayer::kResultCancel);
    EXPECT_TRUE(room.sent.empty());
    engine->step(1);
    layer->recordBars().stepCommentaryBack();
    dialog = question<PopupNumberEdit>();
    ASSERT_NE(dialog, nullptr);
    // Choosing 1 and OK sends 1 as the first payload byte, where the start sent 0.
    dialog->value = 1;
    press(dialog, PopupLayer::kResultOk);
    EXPECT_EQ(room.sentLines(), Lines{"200/13 (4)"});
    EXPECT_EQ(lastData(), (Bytes{1, 1}));
}

TEST_F(TableButtons, CommentaryBarIsDeadOutsideItsModes)
{
    // In mode 6, clearing, stepping back and changing placement mode send, open, change and show
    // nothing.
    play(layer, {{7, 7, 1}, {8, 8, 2}}, 6);
    room.sent.clear();
    layer->recordBars().clearCommentary();
    layer->recordBars().stepCommentaryBack();
    layer->recordBars().onPlacementModeChanged(3);
    EXPECT_TRUE(room.sent.empty());
    EXPECT_EQ(question<PopupNumberEdit>(), nullptr);
    EXPECT_EQ(+layer->model().placementMode(), 0);
    EXPECT_TRUE(toasts(layer).empty());
}

TEST_F(TableButtons, PlacementBoxesSetModeAndNextColour)
{
    engine->step(1);
    // Three moves leave white to play, so box 0 (both colours) gives next colour 2; box 3 gives
    // the mark colour 65.
    play(layer, {{7, 7, 1}, {8, 8, 2}, {9, 9, 1}}, 4);
    struct Case {
        int box;
        uint8_t colour;
        const char* toast;
    } cases[] = {{1, 1, "黑子模式"}, {2, 2, "白子模式"}, {3, 65, "标记模式"}, {0, 2, "黑白模式"}};
    for (const Case& c : cases) {
        layer->recordBars().onPlacementModeChanged(c.box);
        EXPECT_EQ(+layer->model().placementMode(), c.box);
        EXPECT_EQ(+layer->model().nextColour(), +c.colour) << c.box;
        EXPECT_EQ(toasts(layer).back(), c.toast);
        // Boxes that don't exist are skipped; only the chosen one may be selected.
        for (int i = 0; i < 4; ++i)
            if (layer->recordBars().placementBox(i)) {
                EXPECT_EQ(layer->recordBars().placementBox(i)->isSelected(), i == c.box) << c.box;
            }
    }
}

TEST_F(TableButtons, TrialPlayIsForOnlookersAndSwapsTheButton)
{
    engine->step(1);
    cocos2d::ui::Button* analyse = layer->recordBars().analyseButton();
    ASSERT_NE(analyse, nullptr);
    // Seated: nothing.
    layer->recordBars().toggleTrialPlay();
    EXPECT_FALSE(layer->recordBars().inTrialPlay());
    EXPECT_EQ(layer->recordBars().analyseButton(), analyse);

    room.seated = false;
    const cocos2d::Vec2 place = analyse->getPosition();
    // An onlooker enters: the board goes to trial mode, the analyse button is replaced by a new
    // one in the same place on the record bar, and only record button 2 stays enabled.
    layer->recordBars().toggleTrialPlay();
    EXPECT_TRUE(layer->recordBars().inTrialPlay());
    EXPECT_TRUE(layer->board()->model().trialMode);
    ASSERT_NE(layer->recordBars().analyseButton(), analyse);
    EXPECT_EQ(layer->recordBars().analyseButton()->getPosition(), place);
    EXPECT_EQ(layer->recordBars().analyseButton()->getParent(), layer->recordBars().recordBar());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(layer->recordBars().recordButton(i)->isEnabled(), i == 2) << i;
    // Leaving restores all six record buttons.
    layer->recordBars().toggleTrialPlay();
    EXPECT_FALSE(layer->recordBars().inTrialPlay());
    EXPECT_FALSE(layer->board()->model().trialMode);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(layer->recordBars().recordButton(i)->isEnabled()) << i;
}

// Records what the join button asks of the plaza's voice chat.
class RecordingVoice : public qptest::QuietTableVoice {
public:
    bool joinedVoiceRoom(uint16_t& serverId, uint16_t& tableId) const override { return joined; }
    bool isInVoiceRoom(uint16_t, uint16_t) const override { return inThisRoom; }
    void joinTeamVoiceRoom(uint16_t, uint16_t table, uint32_t role, uint16_t seat) override
    {
        // Each join is logged as kind, table, role and seat, so one string checks all arguments.
        calls.push_back("team " + std::to_string(table) + " " + std::to_string(role) + " " + std::to_string(seat));
    }
    void joinNationalVoiceRoom(uint16_t, uint16_t table, uint32_t role, uint16_t seat) override
    {
        calls.push_back("national " + std::to_string(table) + " " + std::to_string(role) + " " + std::to_string(seat));
    }
    void leaveVoiceRoom() override { calls.push_back("leave"); }
    bool isJoiningVoiceRoom() const override { return joining; }
    bool joined = false, inThisRoom = false, joining = false;
    std::vector<std::string> calls;
};

TEST_F(TableButtons, VoiceJoinButtonJoinsLeavesOrRefuses)
{
    struct Case {
        bool inThisRoom, joined, joining, seated;
        uint8_t mode;
        const char* call; // "" for none
        const char* toast; // "" for none
        const char* title;
    } cases[] = {
        {true, true, false, true, 6, "leave", "", "正在退出语音"},
        {false, true, false, true, 6, "", "您已经加入了其他语音组，请先退出。", "加入语音"},
        {false, false, true, true, 6, "", "处理中，请稍后。", "加入语音"},
        {false, false, false, true, 6, "team 5 3 65535", "", "正在加入语音"},
        {false, false, false, true, 4, "national 5 3 65535", "", "正在加入语音"},
        {false, false, false, false, 4, "national 5 1 65535", "", "正在加入语音"},
        {false, false, false, false, 6, "", "受到桌主邀请的旁观者才可加入语言聊天。", "加入语音"},
    };
    engine->step(1);
    // Seated gets role 3 and onlookers 1; mode 6 joins the team room, mode 4 the national one, and
    // an onlooker in mode 6 is refused. Empty strings mean no call or toast.
    for (const Case& c : cases) {
        // A fresh window and voice per case; both are detached and removed at its end.
        TableLayer* window = openWindow();
        RecordingVoice voice;
        voice.inThisRoom = c.inThisRoom;
        voice.joined = c.joined;
        voice.joining = c.joining;
        window->setVoice(&voice);
        RuleFields rules;
        rules.mode = c.mode;
        ASSERT_TRUE(deliver(window, 1, 2, wrap(200, 100, gameStart(rules))));
        room.seated = c.seated;
        ASSERT_NE(window->voiceJoinButton(), nullptr);
        // The title is reset so each case checks only what the handler sets.
        window->voiceJoinButton()->setTitleText("加入语音");
        window->onVoiceJoinButton();
        EXPECT_EQ(voice.calls, *c.call ? Strings{c.call} : Strings{}) << c.call << c.toast;
        EXPECT_EQ(toasts(window), *c.toast ? Strings{c.toast} : Strings{}) << c.toast;
        EXPECT_EQ(window->voiceJoinButton()->getTitleText(), c.title) << c.toast;
        // The voice is detached before the stack object goes out of scope.
        window->setVoice(nullptr);
        window->removeFromParent();
    }
}

TEST_F(TableButtons, GuestSeatsAndAvatars)
{
    engine->step(1);
    ASSERT_NE(layer->voicePanel(), nullptr);
    // This seat's tag holds the guest's user id, -1 when empty.
    cocos2d::Node* seat = layer->voicePanel()->getChildByName("VoiceAvatar5");
    ASSERT_NE(seat, nullptr);
    room.sent.clear();

    // Empty seat: a hint for the seated player, nothing for onlookers.
    seat->setTag(-1);
    layer->onVoiceSeatButton(1);
    EXPECT_EQ(toasts(layer), Strings{"可点击玩家头像邀请上麦"});
    room.seated = false;
    layer->onVoiceSeatButton(1);
    // An onlooker on an empty seat gets no new toast.
    EXPECT_EQ(toasts(layer).size(), 1u);

    // Occupied, onlooker: the guest's details from the room.
    seat->setTag(900);
    // User 900 sits at the table, so an onlooker gets his details and nothing is sent.
    layer->onVoiceSeatButton(1);
    EXPECT_EQ(room.detailsAsked, std::vector<uint32_t>{900});
    EXPECT_TRUE(room.sent.empty());

    // Occupied, seated: the question, and AskOffMic on yes only.
    room.seated = true;
    layer->onVoiceSeatButton(1);
    PopupMessage* ask = question();
    ASSERT_NE(ask, nullptr);
    // No sends nothing.
    press(ask, PopupLayer::kResultNo);
    EXPECT_TRUE(room.sent.empty());
    engine->step(1);
    layer->onVoiceSeatButton(1);
    ASSERT_NE(question(), nullptr);
    press(question(), PopupLayer::kResultYes);
    ASSERT_EQ(room.sentLines(), Lines{"100/133 (12)"});
    const Bytes& body = room.sent.back().body;
    // After the first four bytes: table twice, the own id in little-endian order, then the fixed
    // tail.
    EXPECT_EQ(Bytes(body.begin() + 4, body.end()),
              (Bytes{kMovesTable, 0, kMovesTable, 0, uint8_t(kOwnId), uint8_t(kOwnId >> 8), uint8_t(kOwnId >> 16),
                     uint8_t(kOwnId >> 24), 0x84, 0x03, 0, 0}));
    // A guest who left the table: nothing.
    room.sent.clear();
    engine->step(1);
    // 777 is not at the table, so no question opens.
    seat->setTag(777);
    layer->onVoiceSeatButton(1);
    EXPECT_EQ(question(), nullptr);

    // Avatars: a chair with a user asks for his details; an empty chair nothing.
    room.detailsAsked.clear();
    // Chair 1 holds user 900; chair 2 is empty.
    layer->onAvatarClicked(1);
    layer->onAvatarClicked(2);
    EXPECT_EQ(room.detailsAsked, std::vector<uint32_t>{900});
    EXPECT_TRUE(room.sent.empty());
}

TEST_F(TableButtons, StartPairsInScoringTablesAndElseClosesThePlayPanelFirst)
{
    engine->step(1);
    // Mode 5 is a scoring table: start begins auto-pairing and the play panel stays open.
    play(layer, {{7, 7, 1}}, 5);
    ASSERT_TRUE(layer->openPanel(tablescreen::TablePanel::Play));
    layer->onStartButton();
    EXPECT_EQ(room.autoPairs, 1);
    EXPECT_EQ(layer->openedPanel(), tablescreen::TablePanel::Play);

    TableLayer* free = openWindow();
    engine->step(1);
    play(free, {{7, 7, 1}}, 6);
    ASSERT_TRUE(free->openPanel(tablescreen::TablePanel::Play));
    // In mode 6 nothing is paired, autoPairs stays 1, and the play panel closes.
    free->onStartButton();
    EXPECT_EQ(room.autoPairs, 1);
    EXPECT_EQ(free->openedPanel(), tablescreen::TablePanel::None);
}

TEST_F(TableButtons, AChosenEmoticonAppendsItsCodeOnlyInAShownRoom)
{
    {
        std::ofstream ini(folder.path() + "/expression.ini", std::ios::binary);
        // Five lines written to the ini; index 3 appends "#e3x" to the text.
        for (int i = 0; i < 5; ++i) ini << "NB0001e" << i << "x\r\n";
    }
    cocos2d::FileUtils::getInstance()->addSearchPath(folder.path());
    // Cleared so the manager reloads from this ini, and again at the end so later tests don't see
    // it.
    CExpressionManager::getInstance()->clear();
    engine->step(1);
    ASSERT_NE(layer->chatInput(), nullptr);
    layer->chatInput()->setText("hi");
    layer->onEmoticonChosen(3);
    EXPECT_EQ(std::string(layer->chatInput()->getText()), "hi#e3x");
    // No such emoticon, a hidden room, a room not in stage 4: nothing.
    layer->onEmoticonChosen(99);
    layer->onEmoticonChosen(-1);
    room.shown = false;
    layer->onEmoticonChosen(1);
    room.shown = true;
    room.stage = 3;
    layer->onEmoticonChosen(1);
    EXPECT_EQ(std::string(layer->chatInput()->getText()), "hi#e3x");
    CExpressionManager::getInstance()->clear();
}

TEST_F(TableButtons, LockIsForTheSeatedAndForManagers)
{
    layer->onLockButton();
    room.seated = false;
    layer->onLockButton();
    // After the seated and onlooker calls exactly one prompt exists.
    EXPECT_EQ(room.passwordPrompts, std::vector<uint16_t>{kMovesTable});
    for (uint8_t rank : {2, 3}) {
        TableLayer* window = openWindow(2, rank);
        window->onLockButton();
    }
    // Of the rank 2 and rank 3 onlooker windows, one more prompt in all.
    EXPECT_EQ(room.passwordPrompts, (std::vector<uint16_t>{kMovesTable, kMovesTable}));
}

TEST_F(TableButtons, ChatHeightToggleJumpsToTopThenBottom)
{
    engine->step(1);
    ASSERT_NE(layer->chatView(), nullptr);
    // Forty lines overflow the chat view so it can scroll.
    for (int i = 0; i < 40; ++i) layer->chatView()->addSystemMessage(u"第" + std::u16string(1, u'0' + i % 10) + u"行");
    engine->step(1);
    layer->toggleChatHeight();
    engine->step(1);
    EXPECT_TRUE(layer->isChatExpanded());
    EXPECT_FALSE(layer->chatToggle()->isFlippedY());
    const float top = layer->chatView()->getInnerContainerPosition().y;
    layer->toggleChatHeight();
    engine->step(1);
    EXPECT_FALSE(layer->isChatExpanded());
    EXPECT_TRUE(layer->chatToggle()->isFlippedY());
    // At the bottom the inner container sits at y 0; at the top below it.
    EXPECT_FLOAT_EQ(layer->chatView()->getInnerContainerPosition().y, 0.0f);
    EXPECT_LT(top, 0.0f);
}

TEST_F(TableButtons, ShareNeedsASocietyAndNamesNoTableInArenaRooms)
{
    auto global = std::make_unique<CGlobalUserInfo>();
    // The global user info is installed for this test and reset before it ends.
    CGlobalUserInfo::instance = global.get();
    global->user().societyId = 0;
    layer->onShareButton();
    EXPECT_EQ(toasts(layer), Strings{"您尚未加入棋社"});
    EXPECT_TRUE(room.shared.empty());
    EXPECT_TRUE(room.sent.size() <= 1u); // the game option of the setup only

    global->user().societyId = 12;
    for (uint16_t kind : {3, 1, 2}) {
        room.kind = kind;
        layer->onShareButton();
    }
    // Kind 3 shares the table id; kinds 1 and 2 share 0xFFFF, no table.
    EXPECT_EQ(room.shared, (std::vector<uint16_t>{kMovesTable, 0xFFFF, 0xFFFF}));
    global.reset();
    // The guide button next to it opens the plaza's guide through the room.
    layer->onGuideButton();
    EXPECT_EQ(room.guides, 1);
}

} // namespace
} // namespace tabletest
