// The in-game save prompt: names typed by the player, refusals, the
// overwrite question and the name offered again by the next save; and the
// paths its twin, the open prompt, takes from what is typed.

#include "tests/game-records/RenLibTestReader.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/widgets-award/BuiltResources.h"

#include "engine/2d/Menu.h"
#include "engine/2d/Scene.h"
#include "engine/ui/UIEditBox.h"
#include "game/records/PromptOpenFileChooser.h"
#include "game/records/PromptSaveFileChooser.h"
#include "game/records/RecordSaving.h"
#include "widgets/PopupMessage.h"
#include "widgets/PopupStringEdit.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace cocos2d;

namespace {

// Each test gets a fresh scene shown by the engine and a save chooser rooted at the scratch
// folder's "records" subfolder, and the helpers below drive its popups by stepping frames and
// clicking.
class PromptChooserTest : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        qptest::EngineTest::SetUp();
        // A fatal failure here ends SetUp before the chooser is made, and gtest then skips the
        // test body, so no test runs with a null chooser.
        ASSERT_TRUE(restest::useBuiltResources());
        scene = Scene::create();
        engine->show(scene);
        // The records folder is not created here; the overwrite test makes it itself when it needs
        // a file there.
        chooser = std::make_unique<PromptSaveFileChooser>(scene, folder / "records");
    }

    // Keeps the last match in child order, so with several popups of type T open it answers the
    // one that comes last; it is null when none is open.
    template <class T>
    T* topPopup()
    {
        T* found = nullptr;
        for (Node* child : scene->getChildren())
            if (auto* popup = dynamic_cast<T*>(child)) found = popup;
        return found;
    }

    // Clicks the popup's button of that result code once it has opened.
    void press(PopupLayer* popup, int result)
    {
        // Twelve frames are what this helper allows for the popup to open before it looks for its
        // buttons.
        engine->step(12);
        for (Node* item : popup->getButtonMenu()->getChildren()) {
            // Buttons are matched by tag, which holds the result code they answer with.
            if (item->getTag() != result) continue;
            // The item's position is in its parent's space, so it is converted to world space for
            // the click.
            engine->clickOn(item, item->getParent()->convertToWorldSpace(item->getPosition()));
            engine->step();
            return;
        }
        // A missing button is a non-fatal failure: the test goes on and the chooser may never
        // answer.
        ADD_FAILURE() << "no button " << result;
    }

    // Types the name into the prompt and answers it; returns what the chooser answered.
    std::optional<std::string> choose(const char* name, int result = PopupLayer::kResultOk,
                                      const std::string& lastName = {})
    {
        std::optional<std::string> answered;
        // Kept apart from the answer because a callback that answers nullopt and a callback never
        // run both leave answered empty.
        bool called = false;
        SaveFileRequest request;
        request.lastName = lastName;
        // The callback writes into locals of this call, so choose needs it to run before
        // returning, which the check at the end asserts.
        chooser->chooseSaveFile(request, [&](std::optional<std::string> path) {
            called = true;
            answered = path;
        });
        PopupStringEdit* prompt = topPopup<PopupStringEdit>();
        EXPECT_NE(prompt, nullptr);
        if (!prompt) return std::nullopt;
        // Records the name the prompt opened with before the typed name replaces it.
        offered = prompt->getEditBox()->getText();
        prompt->getEditBox()->setText(name);
        press(prompt, result);
        // Any message popup open after the press is taken as the overwrite question and answered
        // with overwriteAnswer.
        if (PopupMessage* question = topPopup<PopupMessage>()) {
            asked = true;
            press(question, overwriteAnswer);
        }
        EXPECT_TRUE(called);
        return answered;
    }

    qptest::ScratchFolder folder;
    Scene* scene = nullptr;
    std::unique_ptr<PromptSaveFileChooser> chooser;
    std::string offered;
    bool asked = false;
    // No by default, so a test replaces an existing file only when it sets Yes.
    int overwriteAnswer = PopupLayer::kResultNo;
};

TEST_F(PromptChooserTest, NamesCancelAndRefusals)
{
    EXPECT_EQ(choose("game1", PopupLayer::kResultCancel), std::nullopt) << "cancel";
    // ".lib" is added to a bare name, so "game1" answers records/game1.lib.
    EXPECT_EQ(choose("game1"), folder / "records/game1.lib");
    EXPECT_EQ(choose("keep.lib"), folder / "records/keep.lib") << "no second extension";
    // Parent steps, separators, a leading dot and an empty name are each refused with no answer.
    for (const char* bad : {"../x", "a/b", ".hidden", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(choose(bad), std::nullopt);
    }
    EXPECT_NE(qptest::findLabel(scene, "文件名不可用！"), nullptr);
    // "../x" taken from records would have landed at folder/x.lib, so that file must not exist.
    EXPECT_FALSE(std::filesystem::exists(folder / "x.lib"));
    // None of these names existed, so the overwrite question never came up.
    EXPECT_FALSE(asked);
}

// The name box has the keyboard once the prompt is open: typing goes into
// it, and Enter answers as OK does.
TEST_F(PromptChooserTest, TheNameIsTypedAtOnceAndEnterSaves)
{
    std::optional<std::string> answered;
    bool called = false;
    SaveFileRequest request;
    // The prompt opens with "old" in it, which the three backspaces below erase letter by letter.
    request.lastName = "old";
    chooser->chooseSaveFile(request, [&](std::optional<std::string> path) {
        called = true;
        answered = path;
    });
    engine->step(12); // opened
    for (int i = 0; i < 3; ++i) engine->tapKey(SDLK_BACKSPACE);
    engine->typeText("mine");
    engine->tapKey(SDLK_RETURN);
    // Two frames for Enter to be handled and the prompt to close.
    engine->step(2);
    EXPECT_TRUE(called);
    EXPECT_EQ(answered, folder / "records/mine.lib");
    EXPECT_EQ(topPopup<PopupStringEdit>(), nullptr);
}

TEST_F(PromptChooserTest, AnExistingNameAsksBeforeReplacing)
{
    std::filesystem::create_directories(folder / "records");
    std::ofstream(folder / "records/old.lib") << "old";
    overwriteAnswer = PopupLayer::kResultNo;
    EXPECT_EQ(choose("old"), std::nullopt);
    EXPECT_TRUE(asked);
    // The fixture never resets asked, so it is cleared before the second round.
    asked = false;
    overwriteAnswer = PopupLayer::kResultYes;
    EXPECT_EQ(choose("old"), folder / "records/old.lib");
    EXPECT_TRUE(asked);
}

TEST_F(PromptChooserTest, SavingThroughThePromptAndTheNameOfferedNext)
{
    CGameLogic::MoveList moves;
    moves.Add(tagStoneInfo{7, 7, 1});
    std::string lastName;
    // The first save opens the prompt with an empty name because lastName starts empty.
    saveGameRecord(scene, moves, *chooser, lastName);
    PopupStringEdit* prompt = topPopup<PopupStringEdit>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_STREQ(prompt->getEditBox()->getText(), "");
    prompt->getEditBox()->setText("game1");
    press(prompt, PopupLayer::kResultOk);
    // lastName takes the chosen file name with its extension, not the full path.
    EXPECT_EQ(lastName, "game1.lib");
    std::ifstream in(folder / "records/game1.lib", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The written file must read back as a RenLib record.
    EXPECT_TRUE(qptest::readRenLib(bytes).has_value());

    saveGameRecord(scene, moves, *chooser, lastName);
    prompt = topPopup<PopupStringEdit>();
    ASSERT_NE(prompt, nullptr);
    // The second save offers the name the first one kept.
    EXPECT_STREQ(prompt->getEditBox()->getText(), "game1.lib");
    press(prompt, PopupLayer::kResultCancel);
}

// Typed or pasted, a path is read as it stands: no shell, no expansion but
// "~"; what is not absolute starts from the home folder.
TEST(PromptOpenPaths, TypedTextBecomesOneFullPath)
{
    const struct {
        const char* typed;
        // An empty optional means the typed text is refused.
        std::optional<std::string> path;
    } cases[] = {
        {"/p/a.png", "/p/a.png"},
        {"  '/p/my face.png'\n", "/p/my face.png"},
        {"\"/p/$(rm -rf x).png\"", "/p/$(rm -rf x).png"},
        {"~", "/home/me"},
        {"~/pics/a.png", "/home/me/pics/a.png"},
        {"pics/a.png", "/home/me/pics/a.png"},
        {"~other/a.png", "/home/me/~other/a.png"},
        {"file:///p/b%20c.jpg", "/p/b c.jpg"},
        {"file://host/p.png", std::nullopt},
        {"   ", std::nullopt},
    };
    // The home folder is passed in, so the cases do not depend on the environment running the
    // test.
    for (const auto& c : cases) EXPECT_EQ(PromptOpenFileChooser::fullPath(c.typed, "/home/me"), c.path) << c.typed;

    // A default request matches picture names by extension regardless of case; a name that is only
    // an extension, an extension on a folder, or one with no dot does not match.
    const OpenFileRequest pictures;
    for (const char* name : {"/a/b.PNG", "/a/b.jpg", "/a/.x.bmp"})
        EXPECT_TRUE(PromptOpenFileChooser::matchesPatterns(name, pictures)) << name;
    for (const char* name : {"/a/b.png.txt", "/a.png/b", "/a/.png", "/a/bpng"})
        EXPECT_FALSE(PromptOpenFileChooser::matchesPatterns(name, pictures)) << name;
}

} // namespace
