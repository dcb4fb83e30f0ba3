// The records panel's classic tab over fixture tables and one fixture game
// in the test's own folder: the series column, the sets in reverse table
// order, the member question of series 4..8 with the store behind its yes,
// a game replayed with its description, and a game without its file. The
// run keeps a screenshot of the classic game view.

#include "tests/support/EngineHarness.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/CGlobalUserInfo.h"
#include "common/DesignSpace.h"
#include "common/KeySettings.h"
#include "common/XXTEA.h"
#include "engine/2d/Label.h"
#include "engine/2d/Menu.h"
#include "engine/2d/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIListView.h"
#include "features/records/ManualPanel.h"
#include "game/board/ChessBoard.h"
#include "platform/ISaveFileChooser.h"
#include "tests/support/RecordingPlaza.h"
#include "widgets/PopupMessage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace cocos2d;

namespace {

// Counts store openings and shares, so tests can tell which of them a button reached.
struct StorePlaza : RecordingPlaza {
    int storeOpened = 0;
    int shared = 0;
    void openStoreGoods() override { ++storeOpened; }
    void shareGameRecord(uint32_t) override { ++shared; }
};

// Counts save-file questions and never answers them.
struct CountingChooser : ISaveFileChooser {
    int asked = 0;
    void chooseSaveFile(const SaveFileRequest&, Answer) override { ++asked; }
};

class ClassicPanelTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        // Order matters here. The design space and resources come first, then the scratch folder
        // becomes the front search path and the writable path. UserDefault is reset so no stored
        // state leaks in, the tables are written, and finally the panel opens on the classic tab.
        qptest::EngineTest::SetUp();
        applyDesignSpace(1280, 720);
        ASSERT_TRUE(restest::useBuiltResources());
        ASSERT_TRUE(tables.ok());
        FileUtils::getInstance()->addSearchPath(tables.path(), true);
        FileUtils::getInstance()->setWritablePath(tables.path() + "/");
        UserDefault::destroyInstance();
        // The header is shared by both game tables.
        const std::string header =
            "SubIndex,Result,Swap,BlackPlayer,WhitePlayer,Tournament,Round,DateTime,Alterlation\r\n";
        writeClassic("matchtypeinfo.csv",
                     "MatchType,TypeName,MatchTypeInfo\r\n1,名人战,历届名人战\r\n"
                     "5,会员杯,会员才能看的比赛\r\n");
        // Series 1's rows are in table order 3, 4, 5, and the panel lists them reversed. Only set
        // 5 gets a game table below.
        writeClassic("matchmanualset.csv",
                     "MatchType,MainIndex,GameRule,Games,MatchName,MatchInfo\r\n"
                     "1,3,1,2,第一届,甲\r\n5,8,31,1,会员一届,乙\r\n1,4,6,1,第二届,丙\r\n"
                     "1,5,32,1,第三届,丁\r\n");
        writeClassic("manual/matchtype1/gameset5/gameset5.csv",
                     header + "1,0,1,张三,李四,名人战,3,2020-05-01,\r\n2,1,0,王五,赵六,名人战,,2020-05-02,5\r\n");
        writeClassic("manual/matchtype5/gameset8/gameset8.csv", header + "1,2,0,会员甲,会员乙,会员杯,,2021-01-01,\r\n");
        // Game 1 of set 5: five black stones against four white ones.
        std::vector<uint8_t> records;
        // Each move is three bytes: two coordinates and a colour, 1 for black and 2 for white.
        // Black's fifth move, at i = 4, is (7, 7), the cell checked after loading. Nine moves make
        // 27 bytes.
        for (int i = 0; i < 5; ++i) {
            records.insert(records.end(), {uint8_t(3 + i), 7, 1});
            if (i < 4) records.insert(records.end(), {uint8_t(3 + i), 8, 2});
        }
        // An eight-byte header carries the record length, 27, in its third byte, and the records
        // follow.
        std::string game{0, 0, char(records.size()), 0, 0, 0, 0, 0};
        game.append(records.begin(), records.end());
        writeClassic("manual/matchtype1/gameset5/gameset5_game_001.cm", game);

        CGlobalUserInfo::instance = &user;
        user.user().userId = 77;
        scene = Scene::create();
        engine->show(scene);
        // The panel reports to the recording plaza and sits at z-order 91. The classic tab is
        // pressed only after show.
        panel = ManualPanel::create();
        panel->setRequester(&plaza);
        scene->addChild(panel, 91);
        panel->show(true);
        panel->onButton(ManualPanel::kClassicTab);
    }
    void TearDown() override
    {
        // Clearing the key settings and UserDefault keeps them from reaching later tests.
        CGlobalUserInfo::instance = nullptr;
        KeySettings::getInstance()->loadFromText("");
        UserDefault::destroyInstance();
        qptest::EngineTest::TearDown();
    }
    // Encrypts with XXTEA using the configured data-file key, so the panel's loader can decrypt
    // the file. Folders are made with mkdir -p, so the path must not contain a single quote. The
    // cipher buffer is released with std::free.
    void writeClassic(const std::string& relative, const std::string& bytes)
    {
        const std::string path = tables.path() + "/" + relative;
        ASSERT_EQ(std::system(("mkdir -p '" + path.substr(0, path.rfind('/')) + "'").c_str()), 0);
        const std::string& key = KeySettings::getInstance()->getDataFileKey();
        size_t length = 0;
        unsigned char* cipher =
            xxteaEncrypt(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), key, &length);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(cipher), std::streamsize(length));
        std::free(cipher);
    }
    std::vector<std::string> setNames() const
    {
        std::vector<std::string> names;
        for (const classic::MatchSet& set : panel->getShownSets()) names.push_back(set.name);
        return names;
    }
    // Returns the last PopupMessage child of the panel, or nullptr if there is none.
    PopupMessage* question() const
    {
        PopupMessage* found = nullptr;
        for (Node* child : panel->getChildren())
            if (auto* box = dynamic_cast<PopupMessage*>(child)) found = box;
        return found;
    }

    qptest::ScratchFolder tables{"qp-classic-panel"};
    CGlobalUserInfo user;
    StorePlaza plaza;
    Scene* scene = nullptr;
    ManualPanel* panel = nullptr;
};

TEST_F(ClassicPanelTest, SeriesAndSetsWithTheMemberGate)
{
    EXPECT_EQ(setNames(), (std::vector<std::string>{"第三届", "第二届", "第一届"}));
    ui::Button* first = panel->getMatchTypeButton(1);
    ui::Button* members = panel->getMatchTypeButton(5);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(members, nullptr);
    // The chosen series' button is disabled, so it looks selected.
    EXPECT_FALSE(first->isEnabled()) << "the current series looks chosen";
    engine->step(2);
    // Two steps let the labels render before legibility is checked.
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, first)) << "the chosen series";
    EXPECT_TRUE(qptest::allLabelsLegible(*engine, members)) << "a series not chosen";
    EXPECT_EQ(panel->getTypeDescription()->getString(), "历届名人战");
    EXPECT_EQ(first->getChildByName("MembersOnly"), nullptr);
    EXPECT_NE(members->getChildByName("MembersOnly"), nullptr);

    // Switching to series 5 re-enables series 1, disables 5 and shows 5's description.
    panel->showMatchSets(5);
    EXPECT_TRUE(first->isEnabled());
    EXPECT_FALSE(members->isEnabled());
    EXPECT_EQ(panel->getTypeDescription()->getString(), "会员才能看的比赛");
    panel->onMatchSetPicked(0);
    PopupMessage* box = question();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getContentLabel()->getString(), "成为会员可以观看本系列比赛棋谱。去了解一下会员特权吗？");
    // The question closes itself after 60 seconds, and the view stays on the set list.
    EXPECT_EQ(box->getAutoCloseSeconds(), 60u);
    EXPECT_EQ(panel->getViewState(), ManualViewState::ClassicSets) << "stays in the set list";
    engine->step(10);
    Node* yes = box->getButtonMenu()->getChildByTag(PopupLayer::kResultYes);
    // The yes button's position is converted to world space, then divided by uiScale before being
    // passed to click.
    engine->click(yes->getParent()->convertToWorldSpace(yes->getPosition()) / uiScale);
    engine->step(2);
    EXPECT_EQ(plaza.storeOpened, 1) << "yes opens the store";

    // At member level 1, the same pick opens series 5's set straight away.
    user.user().memberLevel = 1;
    panel->onMatchSetPicked(0);
    EXPECT_EQ(panel->getViewState(), ManualViewState::ClassicGame);
    ASSERT_EQ(panel->getShownGames().size(), 1u);
    EXPECT_EQ(panel->getShownGames()[0].black, "会员甲") << "series 5's own set";
}

TEST_F(ClassicPanelTest, AGameReplaysWithItsDescriptionAndAMissingOneLeavesTheBoardEmpty)
{
    panel->onMatchSetPicked(0); // 第三届, set 5
    ASSERT_EQ(panel->getShownGames().size(), 2u);
    EXPECT_EQ(panel->getGameList()->getItems().size(), 2u);
    ASSERT_TRUE(panel->loadMatchGame(panel->getShownGames()[0]));
    // The info text has four lines: the players around the score, the tournament with its round,
    // the rule with the swap mark, and the date.
    EXPECT_EQ(panel->getInfoText(), "张三 1:0 李四\n名人战 R3\n无禁手连换规则 交换\n2020-05-01");
    EXPECT_EQ(panel->getBoard()->model().cells[boardIndex(7, 7)].colour, kStoneBlack);
    // The nine fixture moves are all replayed.
    EXPECT_EQ(panel->getGame().GetMoveCount(), 9);
    EXPECT_EQ(panel->getSelectedRecord(), 0u) << "neither saved nor shared";
    // A society member pressing share and save gets neither.
    user.user().societyId = 9;
    CountingChooser chooser;
    panel->setSaveFileChooser(&chooser);
    panel->onButton(ManualPanel::kShare);
    panel->onButton(ManualPanel::kSave);
    EXPECT_EQ(plaza.shared, 0);
    EXPECT_EQ(chooser.asked, 0);
    // The chooser is detached before it goes out of scope.
    panel->setSaveFileChooser(nullptr);
    engine->step(5);
    EXPECT_FALSE(engine->screenshot("records_classic_game").empty());

    // The second game has no .cm file, so the load fails and clears the text, the board and the
    // move count.
    EXPECT_FALSE(panel->loadMatchGame(panel->getShownGames()[1]));
    EXPECT_EQ(panel->getInfoText(), "");
    EXPECT_EQ(panel->getBoard()->model().cells[boardIndex(7, 7)].colour, 0);
    EXPECT_EQ(panel->getGame().GetMoveCount(), 0);
}

} // namespace
