// The edit box driven through injected window events: focus by click, SDL
// text input with Chinese text and the length limit, IME composition,
// password masking, digit modes, paste, Enter routing and focus hand-over.

#include "tests/engine-extras/ExtrasFixtures.h"
#include "tests/support/EngineHarness.h"

#include "engine/2d/LayerColor.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Scene.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/StringUtils.h"
#include "engine/platform/GLViewImpl.h"
#include "engine/ui/UIEditBox.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace cocos2d;
using ui::EditBox;
using ui::EditBoxDelegate;

namespace {

// Logs every delegate callback in order, so a test can check both the sequence and how many times
// a callback fired.
struct Recorder : EditBoxDelegate {
    std::vector<std::string> events;
    std::string lastChange;
    void editBoxEditingDidBegin(EditBox*) override { events.push_back("begin"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override
    {
        events.push_back("changed");
        lastChange = text;
    }
    // Any end action other than RETURN is logged as "end-other", so only Enter and return-style
    // ends count as "end-return".
    void editBoxEditingDidEndWithAction(EditBox*, EditBoxEndAction action) override
    {
        events.push_back(action == EditBoxEndAction::RETURN ? "end-return" : "end-other");
    }
    void editBoxEditingDidEnd(EditBox*) override { events.push_back("end"); }
    void editBoxReturn(EditBox*) override { events.push_back("return"); }
    // Counts exact matches in the log.
    int count(const std::string& name) const { return int(std::count(events.begin(), events.end(), name)); }
};

class EditBoxScene : public qptest::EngineTest {
protected:
    // Each test starts with one box at (400, 400) already shown, with the delegate wired to
    // recorder.
    void SetUp() override
    {
        EngineTest::SetUp();
        scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(30, 60, 90, 255), 1280, 720));
        box = makeBox(Vec2(400, 400));
        engine->show(scene);
    }

    // Needs scene to exist already. Every box made here, including a second one, reports to the
    // same recorder, so counts add up across boxes.
    EditBox* makeBox(const Vec2& position)
    {
        Texture2D* texture = extrastest::solidTexture(30, 30, Color4B(240, 230, 200, 255));
        auto* frame = SpriteFrame::createWithTexture(texture, Rect(0, 0, 30, 30));
        EditBox* b = EditBox::create(Size(300, 60), ui::Scale9Sprite::createWithSpriteFrame(frame));
        b->setPosition(position);
        b->setFontSize(32);
        b->setFontColor(Color3B(108, 49, 10));
        b->setPlaceHolder("输入聊天");
        b->setDelegate(&recorder);
        scene->addChild(b);
        return b;
    }

    // Clicks at the box's position, which the tests treat as a point inside the box.
    void focus(EditBox* b) { engine->click(b->getPosition()); }
    void composing(const std::string& utf8) { engine->view()->injectTextEditing(utf8, int(utf8.size())); }

    Scene* scene = nullptr;
    EditBox* box = nullptr;
    Recorder recorder;
};

// The limit is 62 characters, not bytes. Of 63 commits of one CJK character each, the last is
// refused.
TEST_F(EditBoxScene, ClickFocusesAndChineseTextStopsAtTheLimit)
{
    box->setMaxLength(62);
    // Typing before any click must not reach the box.
    engine->typeText("被忽略"); // not focused yet
    EXPECT_STREQ(box->getText(), "");
    focus(box);
    ASSERT_TRUE(box->isEditing());
    EXPECT_TRUE(SDL_IsTextInputActive());
    for (int i = 0; i < 63; ++i) engine->typeText("棋");
    EXPECT_EQ(StringUtils::getCharacterCountInUTF8String(box->getText()), 62);
    EXPECT_EQ(recorder.count("changed"), 62); // the refused 63rd reports no change
    EXPECT_EQ(recorder.events.front(), "begin");

    // Clearing by code leaves the box in editing mode, so typing continues straight into it.
    box->setText("");
    EXPECT_STREQ(box->getText(), "");
    engine->typeText("五子棋abc");
    EXPECT_STREQ(box->getText(), "五子棋abc");
    // lastChange holds the whole text after the change, not just the newly typed part.
    EXPECT_EQ(recorder.lastChange, "五子棋abc");
}

// With a limit of 4 and "ab" already stored, the IME composition shows as extra text but is not
// stored.
TEST_F(EditBoxScene, CompositionIsShownUnderlinedAndNotCounted)
{
    box->setMaxLength(4);
    focus(box);
    engine->typeText("ab");
    composing("zhong");
    EXPECT_STREQ(box->getText(), "ab");
    EXPECT_EQ(box->getDisplayedText(), "abzhong");
    engine->step(1);
    engine->screenshot("editbox_composition");
    // The IME commits three characters: two fit.
    engine->typeText("中文字");
    // The commit is cut to the remaining room: 4 - 2 = 2, so 字 is dropped.
    EXPECT_STREQ(box->getText(), "ab中文");
    EXPECT_EQ(box->getDisplayedText(), "ab中文");
}

// The display masks each character with '*', composition included: 6 for "s3cret" plus 2 for "mi"
// gives 8.
TEST_F(EditBoxScene, PasswordShowsMasksOnly)
{
    box->setInputFlag(EditBox::InputFlag::PASSWORD);
    focus(box);
    engine->typeText("s3cret");
    EXPECT_STREQ(box->getText(), "s3cret");
    EXPECT_EQ(box->getDisplayedText(), "******");
    composing("mi");
    EXPECT_EQ(box->getDisplayedText(), "********");
}

TEST_F(EditBoxScene, DigitModesDropOtherCharacters)
{
    struct Case {
        EditBox::InputMode mode;
        const char* typed;
        const char* kept;
    } cases[] = {
        {EditBox::InputMode::NUMERIC, "a1b2c3", "123"},
        {EditBox::InputMode::PHONE_NUMBER, "138-0013 8000", "13800138000"},
        {EditBox::InputMode::DECIMAL, "1.5kg", "1.5"},
        {EditBox::InputMode::SINGLE_LINE, "a1", "a1"},
    };
    // The box is focused once, and the mode changes while editing. Each case clears the text
    // first.
    focus(box);
    for (const Case& c : cases) {
        box->setText("");
        box->setInputMode(c.mode);
        // PHONE_NUMBER drops the hyphen and the space as well as letters, and DECIMAL keeps the
        // point but drops the unit.
        engine->typeText(c.typed);
        EXPECT_STREQ(box->getText(), c.kept) << c.typed;
    }
}

// Enter ends editing and turns off SDL text input on key-down. The matching key-up must still
// reach other listeners.
TEST_F(EditBoxScene, EnterReturnsAndTheReleaseStillReachesListeners)
{
    std::vector<int> released;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyReleased = [&](EventKeyboard::KeyCode code, Event*) { released.push_back(int(code)); };
    scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);

    focus(box);
    engine->typeText("你好");
    engine->keyDown(SDLK_RETURN);
    EXPECT_FALSE(box->isEditing());
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_EQ(recorder.count("return"), 1);
    EXPECT_EQ(recorder.count("end-return"), 1);
    engine->keyUp(SDLK_RETURN);
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0], 164);
    // The text survives the end of editing.
    EXPECT_STREQ(box->getText(), "你好"); // the listener can still read it
}

// Pasted text goes through the same filter and limit as typing. With a limit of 5 and "9" stored,
// the filtered digits "12345678" are cut to "1234".
TEST_F(EditBoxScene, PasteFollowsTheSameRules)
{
    box->setInputMode(EditBox::InputMode::NUMERIC);
    box->setMaxLength(5);
    focus(box);
    engine->typeText("9");
    ASSERT_EQ(SDL_SetClipboardText("12\n34abc5678"), 0);
    engine->keyDown(SDLK_LCTRL);
    engine->tapKey(SDLK_v);
    engine->keyUp(SDLK_LCTRL);
    EXPECT_STREQ(box->getText(), "91234");
    // V without Ctrl pastes nothing.
    box->setText("");
    // A bare V key produces no paste. Text arrives only through typeText or Ctrl+V.
    engine->tapKey(SDLK_v);
    EXPECT_STREQ(box->getText(), "");
}

// A held Backspace keeps deleting in the box; listeners still see one press.
TEST_F(EditBoxScene, HeldEditingKeysRepeat)
{
    int presses = 0;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&](EventKeyboard::KeyCode, Event*) { ++presses; };
    scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);

    focus(box);
    engine->typeText("abcdef");
    // Key-down plus three repeats deletes four characters from the end of "abcdef", leaving "ab".
    engine->keyDown(SDLK_BACKSPACE);
    for (int i = 0; i < 3; ++i) engine->keyRepeat(SDLK_BACKSPACE);
    engine->keyUp(SDLK_BACKSPACE);
    EXPECT_STREQ(box->getText(), "ab");
    // Repeats edit the box but are not passed on as new presses.
    EXPECT_EQ(presses, 1);
    // Down plus one repeat moves the caret two places, to the start, so "x" lands in front of
    // "ab".
    engine->keyDown(SDLK_LEFT);
    engine->keyRepeat(SDLK_LEFT);
    engine->keyUp(SDLK_LEFT);
    engine->typeText("x");
    EXPECT_STREQ(box->getText(), "xab");
    // Held Enter is not pressed again: one return.
    engine->keyDown(SDLK_RETURN);
    engine->keyRepeat(SDLK_RETURN);
    EXPECT_EQ(recorder.count("return"), 1);
}

TEST_F(EditBoxScene, EditingKeys)
{
    // Trace: typing "abcd" puts the caret at 4, LEFT moves it to 3, and Backspace removes 'c'.
    // HOME then moves to 0, and DELETE removes 'a'.
    focus(box);
    engine->typeText("abcd");
    engine->tapKey(SDLK_LEFT);
    engine->tapKey(SDLK_BACKSPACE); // ab|d
    EXPECT_STREQ(box->getText(), "abd");
    engine->tapKey(SDLK_HOME);
    engine->tapKey(SDLK_DELETE);
    EXPECT_STREQ(box->getText(), "bd");
    // After "e" is added at the end, RIGHT has nowhere to go and changes nothing.
    engine->tapKey(SDLK_END);
    engine->typeText("e");
    engine->tapKey(SDLK_RIGHT);
    EXPECT_STREQ(box->getText(), "bde");
}

TEST_F(EditBoxScene, OneFocusAtATimeAndClicksElsewhereEnd)
{
    // step(1) lets the new box take part in the frame before it is clicked.
    EditBox* other = makeBox(Vec2(400, 250));
    engine->step(1);
    // Focusing the second box takes focus from the first, and only one box can be the static
    // focused one.
    focus(box);
    focus(other);
    EXPECT_FALSE(box->isEditing());
    EXPECT_TRUE(other->isEditing());
    EXPECT_EQ(EditBox::getFocusedEditBox(), other);
    engine->typeText("x");
    EXPECT_STREQ(box->getText(), "");
    EXPECT_STREQ(other->getText(), "x");

    // A click away from both boxes ends editing and clears the focused box, so later typing goes
    // nowhere.
    engine->click(Vec2(1000, 600));
    EXPECT_FALSE(other->isEditing());
    EXPECT_EQ(EditBox::getFocusedEditBox(), nullptr);
    EXPECT_EQ(recorder.count("return"), 2); // every end of editing reports it
    engine->typeText("y");
    EXPECT_STREQ(other->getText(), "x");

    focus(box);
    // Escape also ends editing.
    engine->tapKey(SDLK_ESCAPE);
    EXPECT_FALSE(box->isEditing());
}

TEST_F(EditBoxScene, PlaceholderShowsOnlyWhenEmptyAndIdle)
{
    // The placeholder shows only when the text is empty and the box is not being edited.
    EXPECT_TRUE(box->isPlaceholderShown());
    focus(box);
    EXPECT_FALSE(box->isPlaceholderShown());
    engine->tapKey(SDLK_ESCAPE);
    EXPECT_TRUE(box->isPlaceholderShown());
    box->setText("a");
    EXPECT_FALSE(box->isPlaceholderShown());
}

// Removing the box while it is focused must clear the focus and stop SDL text input. The typing
// and the frame that follow check that nothing still refers to the box.
TEST_F(EditBoxScene, RemovedWhileEditingStopsInput)
{
    focus(box);
    box->removeFromParent();
    EXPECT_EQ(EditBox::getFocusedEditBox(), nullptr);
    EXPECT_FALSE(SDL_IsTextInputActive());
    engine->typeText("z"); // no handler left pointing at the box
    engine->step(1);
}

TEST_F(EditBoxScene, CaretBlinksAndOpacityCascades)
{
    const Vec2 caret(256, 400); // left padding of the box at x 250
    const Color4B paper(240, 230, 200, 255), ink(108, 49, 10, 255);
    focus(box);
    // The caret is drawn after one frame, hidden 13 frames later and shown again 13 frames after
    // that.
    engine->step(1);
    EXPECT_TRUE(qptest::colorNear(engine->pixelAt(caret), ink));
    engine->step(13);
    EXPECT_TRUE(qptest::colorNear(engine->pixelAt(caret), paper));
    engine->step(13);
    EXPECT_TRUE(qptest::colorNear(engine->pixelAt(caret), ink));

    // Escape first, so the caret plays no part in the blended pixel.
    engine->tapKey(SDLK_ESCAPE);
    box->setOpacity(200);
    engine->step(1);
    // The background blends with the scene behind it.
    EXPECT_TRUE(qptest::colorNear(engine->pixelAt(Vec2(540, 400)), Color4B(195, 193, 176, 255), 4));
}

TEST_F(EditBoxScene, CreatedFromAFrameName)
{
    Texture2D* texture = extrastest::solidTexture(30, 30, Color4B::WHITE);
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, 30, 30)),
                                                    "scale9_text_bg1.png");
    // The frame name is looked up in SpriteFrameCache, and the box takes the requested size, not
    // the frame's 30x30.
    EditBox* named = EditBox::create(Size(650, 48), "scale9_text_bg1.png", ui::Widget::TextureResType::PLIST);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->getContentSize().width, 650);
    // An unknown frame name makes create return nullptr.
    EXPECT_EQ(EditBox::create(Size(10, 10), "missing.png", ui::Widget::TextureResType::PLIST), nullptr);
}

} // namespace
