// The recovery panel on screen: mode switch, toasts and the phone popup on
// the form, and a picture of the panel.

#include "common/CParameterGlobal.h"
#include "common/DesignSpace.h"
#include "common/SoundPlayer.h"
#include "engine/ui/UIEditBox.h"
#include "screens/login/PasswordRecoveryPanel.h"
#include "tests/screens-recovery/RecoveryFakes.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets/WidgetFixture.h"
#include "widgets/PopupStringEdit.h"
#include "widgets/QuickMessageLayer.h"

#include <gtest/gtest.h>

namespace {

using namespace cocos2d;
using recoverytest::FakeConnection;

// Fixture: one PasswordRecoveryPanel on a form node, wired to a FakeConnection; the panel reads
// the fixture's clock field through a lambda, so a test changes the time by assigning clock.
class RecoveryPanel : public widgettest::WidgetTest {
protected:
    void SetUp() override
    {
        widgettest::WidgetTest::SetUp();
        using widgettest::addFrame;
        // Each sprite name the panel asks for is registered as a plain coloured rectangle of the
        // given size, so the panel builds without real art.
        addFrame("scale9_text_bg4.png", 40, 40, Color4B(214, 170, 110, 255));
        addFrame("std_button_close2.png", 50, 50, Color4B(190, 60, 50, 255));
        addFrame("check_box_normal.png", 44, 44, Color4B(255, 250, 235, 255));
        addFrame("check_box_cross.png", 44, 44, Color4B(200, 40, 30, 255));
        addFrame("std_btn_4x.png", 320, 80, Color4B(240, 190, 90, 255));
        addFrame("std_btn_2x.png", 200, 80, Color4B(240, 190, 90, 255));

        // The panel sits on form rather than on the scene, because the tests look for toasts and
        // popups among form's own children at z-order 1000.
        form = Node::create();
        scene->addChild(form);
        panel = PasswordRecoveryPanel::create(connection);
        ASSERT_NE(panel, nullptr);
        // The lambda captures this, so the panel sees any later value of clock, not a copy taken
        // here.
        panel->setClock([this] { return clock; });
        panel->setLogonHostSource([] { return std::string("logon.example"); });
        form->addChild(panel, 10);
        // A new panel starts hidden (see the first test), so it is shown and one frame is stepped
        // before any click.
        panel->setVisible(true);
        engine->step();
    }

    // Returns form's direct children that are of type T and have exactly the given z-order; nodes
    // of other types, other z-orders or deeper levels are skipped.
    template <typename T>
    std::vector<T*> formChildren(int zOrder)
    {
        std::vector<T*> found;
        for (Node* child : form->getChildren())
            if (auto* node = dynamic_cast<T*>(child); node && child->getLocalZOrder() == zOrder) found.push_back(node);
        return found;
    }

    // Turns a point in the panel's own frame into form coordinates; with the panel at
    // (designCenterX - 400, designCenterY - 270), panelPoint(660, 500) is (designCenterX + 260,
    // designCenterY + 230).
    Vec2 panelPoint(float x, float y) const { return panel->getPosition() + Vec2(x, y); }

    int64_t clock = 1'700'000'000;
    FakeConnection connection;
    Node* form = nullptr;
    PasswordRecoveryPanel* panel = nullptr;
};

TEST_F(RecoveryPanel, StartsHiddenAtItsPlaceAndKeepsFieldsWhenClosed)
{
    // This panel is never added to the scene; only its initial size, position and visibility are
    // read.
    auto* fresh = PasswordRecoveryPanel::create(connection);
    EXPECT_FALSE(fresh->isVisible());
    EXPECT_EQ(fresh->getContentSize(), Size(700, 540));
    EXPECT_EQ(fresh->getPosition(), Vec2(designCenterX - 400, designCenterY - 270));

    panel->codeBox()->setText("1234");
    // Closing only hides the panel, so the typed code is still there afterwards.
    engine->click(panelPoint(660, 500)); // close
    EXPECT_FALSE(panel->isVisible());
    EXPECT_STREQ(panel->codeBox()->getText(), "1234");
}

TEST_F(RecoveryPanel, CheckBoxSwitchesModeAndEmptiesOnlyTheNameBoxes)
{
    panel->accountBox()->setText("player01");
    panel->codeBox()->setText("1234");
    panel->newPasswordBox()->setText("secret");
    // The same point toggles the mode both ways; only the name box of the mode being left is
    // emptied.
    engine->click(panelPoint(492, 360));
    ASSERT_TRUE(panel->gameIdCheckBox()->isSelected());
    EXPECT_TRUE(panel->recovery().isGameIdMode());
    EXPECT_TRUE(panel->gameIdBox()->isVisible());
    EXPECT_FALSE(panel->accountBox()->isVisible());
    EXPECT_STREQ(panel->accountBox()->getText(), "");
    EXPECT_STREQ(panel->codeBox()->getText(), "1234");
    EXPECT_STREQ(panel->newPasswordBox()->getText(), "secret");

    panel->gameIdBox()->setText("10086");
    engine->click(panelPoint(492, 360));
    EXPECT_FALSE(panel->recovery().isGameIdMode());
    EXPECT_TRUE(panel->accountBox()->isVisible());
    EXPECT_STREQ(panel->gameIdBox()->getText(), "");
}

TEST_F(RecoveryPanel, RefusedSubmitShowsAHalfSecondToastOnTheForm)
{
    // Submitting with every field empty must be refused before anything reaches the connection.
    engine->click(panelPoint(350, 50));
    auto toasts = formChildren<QuickMessageLayer>(1000);
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_FLOAT_EQ(toasts[0]->getDisplaySeconds(), 0.5f);
    EXPECT_TRUE(connection.sent.empty());
}

// Each of the panel's buttons clicks like every other button of the login
// form; get code comes last, as its phone popup takes the clicks after it.
TEST_F(RecoveryPanel, EveryButtonPlaysTheButtonSound)
{
    // Records each effect index instead of playing it, so the clicks can be compared with
    // kButtonSound.
    struct HeardEffects : IEffectPlayer {
        void play(uint16_t index) override { played.push_back(index); }
        std::vector<uint16_t> played;
    } heard;
    // Effects are switched on through a local CParameterGlobal installed as the instance; the
    // previous pointer is put back at the end.
    CParameterGlobal flags;
    flags.soundEffectsOn = 1;
    CParameterGlobal* previousFlags = CParameterGlobal::instance;
    CParameterGlobal::instance = &flags;
    setEffectPlayer(&heard);
    struct Case {
        const char* button;
        Vec2 at;
    };
    for (const Case& c : {Case{"submit", panelPoint(350, 50)}, Case{"close", panelPoint(660, 500)},
                          Case{"get code", panelPoint(560, 280)}}) {
        heard.played.clear();
        // Close hides the panel, so each case shows it again before its click.
        panel->setVisible(true);
        engine->click(c.at);
        EXPECT_EQ(heard.played, std::vector<uint16_t>{PasswordRecoveryPanel::kButtonSound}) << c.button;
    }
    // Both globals point at locals of this test, so they are reset before those locals go out of
    // scope.
    setEffectPlayer(nullptr);
    CParameterGlobal::instance = previousFlags;
}

TEST_F(RecoveryPanel, PhoneNumberFromThePopupGoesOut)
{
    panel->accountBox()->setText("player01");
    engine->click(panelPoint(560, 280)); // get code
    // The address comes from setLogonHostSource in SetUp; the port is fixed.
    EXPECT_EQ(connection.host, "logon.example");
    EXPECT_EQ(connection.port, 10255);
    auto popups = formChildren<PopupStringEdit>(1000);
    ASSERT_EQ(popups.size(), 1u);
    auto* box = popups[0]->getEditBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getInputMode(), ui::EditBox::InputMode::NUMERIC);
    box->setText("13800138000");
    wait(0.5f); // the pop-in
    // The popup is a child of form, not of the panel, so OK is clicked in design coordinates
    // rather than through panelPoint.
    engine->click(Vec2(760, float(designHeight) / 2 - 150 + 52)); // OK
    ASSERT_EQ(connection.sent.size(), 1u);
    EXPECT_EQ(connection.sent[0].subCommand, 433);
    // The phone is read from the 12-unit field at byte 32, the layout that RecoveryRequestsTest
    // checks for a request by account.
    EXPECT_EQ(recoverytest::fieldAt(connection.sent[0].body, 32, 12), u"13800138000");
    // The request time is the fixture clock cast to 32 bits; 1,700,000,000 fits without loss.
    EXPECT_EQ(panel->recovery().lastCodeRequest(), uint32_t(clock));
}

TEST_F(RecoveryPanel, Picture)
{
    panel->accountBox()->setText("player01");
    panel->codeBox()->setText("482913");
    panel->newPasswordBox()->setText("secret");
    engine->step(2);
    EXPECT_FALSE(engine->screenshot("recovery_panel").empty());
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    for (const char* typed : {"player01", "482913"})
        EXPECT_TRUE(qptest::textDrawn(*engine, qptest::findLabel(panel, typed))) << typed;
}

} // namespace
