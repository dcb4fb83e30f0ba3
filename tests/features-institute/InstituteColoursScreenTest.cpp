// The institute in the plaza as the main scene holds it, at 1280 x 720 and
// 1600 x 900, walked by clicks where its tabs and buttons are drawn, each
// server reply arriving after the request that asks for it: the head's slot
// reads "虚席以待" until the sect's reply names its holders, and every
// coloured text of the journey, the sect, the election and the collective
// view is drawn in its own colour and legible on our art.

#include "InstituteInPlaza.h"

#include "engine/2d/Label.h"
#include "engine/ui/UIButton.h"
#include "features/institute/InstituteCandidateListControl.h"
#include "features/institute/InstituteGameListControl.h"
#include "features/institute/InstituteRecords.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace cocos2d;

namespace {

using Body = std::vector<uint8_t>;

template <typename Record>
Body bytesOf(const Record& record)
{
    Body body(sizeof record);
    std::memcpy(body.data(), &record, sizeof record);
    return body;
}

class InstituteColoursScreenTest : public instituteinplaza::InstituteInPlaza {
protected:
    bool journey(uint16_t sub, const Body& body)
    {
        return panel->onJourneyMessage(sub, body.data(), uint16_t(body.size()));
    }
    bool sect(uint16_t sub, const Body& body) { return panel->onSectMessage(sub, body.data(), uint16_t(body.size())); }
    void clickWhereDrawn(Node* node, float seconds = 0.2f, const qptest::WaitSite& site = {})
    {
        ASSERT_NE(node, nullptr);
        engine->clickOn(node, centreOf(node), site);
        engine->step(int(seconds / 0.04f) + 1);
    }
    // A label's own colour: the text colour of a font label, the tint of a bitmap one.
    static Color3B colourOf(Label* label)
    {
        if (!label->getBMFontFilePath().empty()) return label->getColor();
        const Color4B text = label->getTextColor();
        return Color3B(text.r, text.g, text.b);
    }
    struct Coloured {
        const char* what;
        std::function<Label*()> label;
        Color3B colour;
    };
    // Each label in its colour, and everything shown under the root legible.
    void expectColouredAndLegible(Node* root, const std::vector<Coloured>& labels)
    {
        engine->step(2);
        for (const Coloured& entry : labels) {
            Label* label = entry.label();
            ASSERT_NE(label, nullptr) << entry.what;
            EXPECT_TRUE(colourOf(label) == entry.colour) << entry.what << " " << at();
            EXPECT_TRUE(qptest::isShown(label)) << entry.what;
        }
        for (const qptest::LegibilityFault& fault : qptest::illegibleLabels(*engine, root))
            ADD_FAILURE() << at() << ": " << qptest::describe(fault);
    }
};

const Color3B kDarkBrown(108, 49, 10);
const Color3B kInformation(141, 93, 44);
const Color3B kGreen(7, 148, 0);

TEST_P(InstituteColoursScreenTest, TheHeadsSlotWaitsAndEveryColouredTextKeepsItsColourLegibly)
{
    // Shown: 10/500, 10/510 and 16/100 asked, answered in that order.
    Body info(120, 0);
    for (int chapter = 0; chapter < 12; ++chapter) info[size_t(chapter) * 2] = 25;
    info[24 + 2 * 4] = 40;
    info[72 + 2 * 4] = 7;
    ASSERT_TRUE(journey(500, info));
    ASSERT_TRUE(journey(510, {3, 4, 0}));
    ASSERT_TRUE(sect(100, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    engine->step(60); // the journey has faded in
    const InstituteJourneyWidgets& path = panel->journeyWidgets();
    expectColouredAndLegible(panel->getJourneyView(),
                             {{"chapter title", [&] { return path.chapterTitle; }, Color3B::YELLOW},
                              {"chapter figures", [&] { return path.chapterInfo; }, kInformation},
                              {"有禁手模式", [&] { return qptest::findLabel(panel, "有禁手模式"); }, kDarkBrown}});
    EXPECT_FALSE(engine->screenshot("institute_colours_journey_" + at()).empty());

    // The map, then institute 3: the sect is asked for.
    clickWhereDrawn(panel->getTab(InstitutePanel::kSectsTab), 1.5f);
    clickWhereDrawn(panel->sectWidgets().instituteButtons[3 - 1]);
    ASSERT_TRUE(panel->getSectView()->isVisible());
    const InstituteSectWidgets& sectView = panel->sectWidgets();
    EXPECT_EQ(sectView.officeNames[0]->getString(), "虚席以待") << "the head's slot before the reply";
    EXPECT_TRUE(qptest::textDrawn(*engine, sectView.officeNames[0])) << at();
    for (int elder = 1; elder < 5; ++elder) EXPECT_EQ(sectView.officeNames[elder]->getString(), "虚位以待");

    tagSectInfo sectInfo{};
    sectInfo.sectId = 3;
    sectInfo.stage = 2;
    sectInfo.secondsLeft = 90000;
    sectInfo.officeUserIds[2] = 55;
    sectInfo.officeNames[2][0] = u'甲';
    sectInfo.dailyValues[0] = 30;
    sectInfo.dailyValues[1] = 5;
    ASSERT_TRUE(sect(101, bytesOf(sectInfo)));
    engine->step(2);
    EXPECT_EQ(sectView.officeNames[0]->getString(), "虚位以待") << "a vacant head, as the reply names it";
    expectColouredAndLegible(panel->getSectView(),
                             {{"掌门", [&] { return qptest::findLabel(panel, "掌门"); }, kDarkBrown},
                              {"长老", [&] { return qptest::findLabel(panel, "长老"); }, kDarkBrown},
                              {"first daily value", [&] { return sectView.dailyLabels[0]; }, kGreen},
                              {"second daily value", [&] { return sectView.dailyLabels[1]; }, kGreen}});
    EXPECT_FALSE(engine->screenshot("institute_colours_sect_" + at()).empty());

    // The election window: the candidates are asked for.
    clickWhereDrawn(qptest::findLabel(panel->getSectView(), "门派选举"));
    ASSERT_TRUE(sectView.electionOverlay->isVisible());
    Body candidates;
    for (uint16_t rank = 1; rank <= 3; ++rank) {
        tagInstituteCandidateItem item{};
        item.sectId = 3;
        item.rank = rank;
        item.userId = 100u + rank;
        item.faceId = rank;
        item.dan = 3;
        item.votes = 30u / rank;
        item.nickname[0] = char16_t(u'甲' + rank);
        std::memcpy(item.societyName, u"棋社", 3 * sizeof(char16_t));
        const Body row = bytesOf(item);
        candidates.insert(candidates.end(), row.begin(), row.end());
    }
    ASSERT_TRUE(sect(104, candidates));
    InstituteCandidateListControl* list = panel->getCandidateList();
    ASSERT_EQ(list->getItemCount(), 3);
    auto rank = [list](int row) {
        return static_cast<Label*>(list->getItems().at(size_t(row))->getChildByName("Index"));
    };
    expectColouredAndLegible(list,
                             {{"rank 1", [&] { return rank(0); }, Color3B(255, 127, 0)},
                              {"rank 2", [&] { return rank(1); }, Color3B::YELLOW}});
    EXPECT_FALSE(engine->screenshot("institute_colours_election_" + at()).empty());

    // The collective view: the games are asked for.
    clickWhereDrawn(panel->getTab(InstitutePanel::kCollectiveTab));
    ASSERT_TRUE(panel->getCollectiveView()->isVisible());
    tagInstituteGameItem game{};
    game.gameId = 1;
    game.sectA = 3;
    game.sectB = 5;
    game.state = 4;
    game.openMove = 8;
    game.participantsA = 26;
    game.participantsB = 31;
    ASSERT_TRUE(sect(110, bytesOf(game)));
    InstituteGameListControl* games = panel->getGameList();
    ASSERT_EQ(games->getItemCount(), 1);
    expectColouredAndLegible(games, {{"行棋方", [&] { return qptest::findLabel(games, "行棋方"); }, kGreen}});
    EXPECT_FALSE(engine->screenshot("institute_colours_collective_" + at()).empty());
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, InstituteColoursScreenTest,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(1600, 900)));

} // namespace
