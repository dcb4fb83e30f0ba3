// The emoticon picker in the engine: picks, closes, and asks non-members.
#include "ChatFixture.h"

#include "widgets/PopupExpression.h"
#include "widgets/PopupMessage.h"

#include "common/CGlobalUserInfo.h"
#include "tests/support/RecordingPlaza.h"

using namespace cocos2d;

namespace {

class PopupExpressionTest : public chattest::ChatTest {
protected:
    // Adds a fresh picker to the scene at z 90, records every picked index in picked, and steps
    // the engine once before the caller clicks.
    PopupExpression* open()
    {
        PopupExpression* picker = PopupExpression::create();
        picker->setCallback([this](int index) { picked.push_back(index); });
        scene->addChild(picker, 90);
        engine->step();
        return picker;
    }
    // Counts only direct children that are PopupMessage, so a popup placed on a nested layer is
    // not counted here.
    static int popupsIn(Node* parent)
    {
        int n = 0;
        for (Node* child : parent->getChildren()) n += dynamic_cast<PopupMessage*>(child) != nullptr;
        return n;
    }
    std::vector<int> picked;
};

TEST_F(PopupExpressionTest, PicksACellOrClosesOutsideTheGrid)
{
    PopupExpression* picker = open();
    EXPECT_EQ(picker->getPage(), 0);
    // This spot on the first page picks index 39, and the pick also removes the picker.
    engine->click(Vec2(927, 360 - 179));
    engine->step();
    EXPECT_EQ(picked, std::vector<int>{39});
    EXPECT_FALSE(scene->getChildren().contains(picker));

    picker = open();
    // A click outside the grid picks nothing (picked is still {39}) but still removes the picker.
    engine->click(Vec2(352, 360));
    engine->step();
    EXPECT_EQ(picked, std::vector<int>{39});
    EXPECT_FALSE(scene->getChildren().contains(picker));
}

TEST_F(PopupExpressionTest, MembersPageAsksANonMemberAndServesAMember)
{
    PopupExpression* picker = open();
    engine->click(Vec2(640 - 100, 360 + 187 + 20)); // the members' tab
    engine->step();
    ASSERT_EQ(picker->getPage(), 1);

    // No member is installed yet, so the click picks nothing. It adds one question popup to the
    // scene, and the picker stays open.
    engine->click(Vec2(353, 360 + 179));
    engine->step();
    EXPECT_TRUE(picked.empty());
    EXPECT_EQ(popupsIn(scene), 1);
    EXPECT_TRUE(scene->getChildren().contains(picker));

    // The member lives on the stack, so instance is reset to nullptr right after the touch to
    // avoid leaving a dangling pointer for later tests. With memberLevel 1 the same cell yields
    // index 40.
    CGlobalUserInfo member;
    CGlobalUserInfo::instance = &member;
    member.user().memberLevel = 1;
    picker->touchEndedAt(353, 360 + 179);
    CGlobalUserInfo::instance = nullptr;
    EXPECT_EQ(picked, std::vector<int>{40});
    EXPECT_FALSE(scene->getChildren().contains(picker));
}

// Handed a plaza, the question goes on the plaza's layer and yes opens the
// plaza's store on its goods.
TEST_F(PopupExpressionTest, WithAPlazaTheQuestionGoesOnItsLayerAndYesOpensItsStore)
{
    // The plaza records each call in log. Its layer is attached to the scene so the question can
    // be found there instead of on the scene.
    qptest::RecordingRoomPlaza plaza;
    plaza.layer = Node::create();
    scene->addChild(plaza.layer, 1);
    PopupExpression* picker = open();
    picker->setPlaza(&plaza, &plaza);
    picker->showPage(1);
    engine->click(Vec2(353, 360 + 179));
    engine->step();
    EXPECT_EQ(popupsIn(scene), 0);
    ASSERT_EQ(popupsIn(plaza.layer), 1);
    EXPECT_EQ(plaza.log, std::vector<std::string>{"on the plaza's layer 1000"});
    EXPECT_TRUE(scene->getChildren().contains(picker));

    // Stands for answering yes: the plaza logs "store goods" and the picker is removed.
    picker->openPrivileges();
    EXPECT_EQ(plaza.log.back(), "store goods");
    EXPECT_FALSE(scene->getChildren().contains(picker));
}

} // namespace
