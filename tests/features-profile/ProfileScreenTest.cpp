// The information page on screen: a public profile's name, id, level,
// progress and counters drawn legibly; the player's own buttons only on his
// own page.

#include "ProfileFixture.h"
#include "tests/support/ScreenAssertions.h"
#include "tests/support/Settle.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/CParameterGlobal.h"
#include "common/PathHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/Image.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEditBox.h"
#include "features/profile/AvatarChooser.h"
#include "features/profile/AvatarUpload.h"
#include "features/profile/RelationshipListControl.h"
#include "platform/IOpenFileChooser.h"
#include "widgets/PopupStringEdit.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

using namespace profiletest;
using namespace cocos2d;

namespace {

// Where the info page draws the avatar frame and the records button.
const Vec2 kAvatarFrameAt(245, 400);
const Vec2 kRecordsButtonAt(735, 80);

class ProfileScreenTest : public ProfileTest {
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        ASSERT_TRUE(restest::useBuiltResources());
        for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set)
            if (std::string(ResourceManager::getAtlasName(set)) == "user")
                ResourceManager::getInstance()->loadAtlas(set);
        // Built again now that the pictures are there.
        rebuildPanel();
        panel->show(false);
        scene = Scene::create();
        engine->show(scene);
        scene->addChild(panel);
    }

    std::vector<uint8_t> publicProfile(uint32_t userId, const std::u16string& name)
    {
        tagUserData record{};
        record.userId = userId;
        storeBoundedText(record.nickname, 11, name);
        storeBoundedText(record.signature, 32, u"下棋使我快乐");
        record.memberLevel = 1;
        record.experience = 1250;
        record.dan = 3;
        record.trophies = 4;
        record.arenaScore = 1500;
        record.prestige = 88;
        record.charm = 66;
        record.wealth = 77;
        record.wins = 12;
        record.losses = 3;
        record.draws = 1;
        record.betWins = 4;
        record.betLosses = 5;
        record.betEarnings = uint32_t(-20);
        record.gold = 321;
        record.silver = 654;
        const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
        std::vector<uint8_t> reply(bytes, bytes + kPublicProfileHead);
        reply.insert(reply.end(), bytes + kPublicProfileHead + 1, bytes + kPublicProfileSize + 1);
        return reply;
    }

    void expectDrawn(const std::string& text)
    {
        Label* label = qptest::findLabel(scene, text);
        ASSERT_NE(label, nullptr) << text;
        EXPECT_TRUE(qptest::textDrawn(*engine, label)) << text;
    }

    Vec2 centreOf(Node* node) const
    {
        const Size size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }

    // The path entry the panel shows when no desktop dialog answers.
    PopupStringEdit* pathEntry() const
    {
        for (Node* child : panel->getChildren())
            if (auto* prompt = dynamic_cast<PopupStringEdit*>(child); prompt && prompt->isVisible()) return prompt;
        return nullptr;
    }

    // The own page shown, nothing sent yet, and the avatar chooser opened by
    // a click on the face; null when it does not show.
    AvatarChooser* openAvatarChooser()
    {
        panel->show(true);
        engine->step(2);
        plaza.sent.clear();
        engine->click(kAvatarFrameAt);
        AvatarChooser* avatars = panel->widgets().avatarChooser;
        if (!avatars || !avatars->isVisible()) return nullptr;
        engine->step(2);
        return avatars;
    }

    // A green 120 x 80 picture the upload takes.
    static void writePicture(const std::string& path)
    {
        std::vector<unsigned char> rgba;
        for (int i = 0; i < 120 * 80; ++i) rgba.insert(rgba.end(), {40, 160, 90, 255});
        Image picture;
        ASSERT_TRUE(picture.initWithRawData(rgba.data(), ssize_t(rgba.size()), 120, 80, 8));
        ASSERT_TRUE(picture.saveToFile(path));
    }

    Scene* scene = nullptr;
};

// Counts the asks and answers with a cancel.
struct CancellingChooser : IOpenFileChooser {
    int asked = 0;
    void chooseOpenFile(const OpenFileRequest&, Answer answer) override
    {
        ++asked;
        answer(std::nullopt);
    }
};

// An environment variable set for one test and put back after it.
class EnvFor {
public:
    EnvFor(const char* name, const std::string& value) : _name(name)
    {
        if (const char* old = std::getenv(name)) _old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvFor()
    {
        if (_old)
            ::setenv(_name, _old->c_str(), 1);
        else
            ::unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

} // namespace

TEST_F(ProfileScreenTest, AnotherUsersProfileShowsHisCountersWithoutTheOwnButtons)
{
    ASSERT_TRUE(relationReply(101, bytesOf(relation(77, kOwnId, 1))));
    ASSERT_TRUE(relationReply(109, {1}));
    ASSERT_TRUE(userReply(355, publicProfile(4321, u"棋友甲")));
    engine->step(2);
    ASSERT_TRUE(panel->isVisible());

    for (const char* text : {"棋友甲", "ID: 4321", "5", "250/500", "12胜 3负 1和", "4胜 5败", "-20银两", "1500", "88",
                             "66", "77", "未加入", "下棋使我快乐", "玩家信息"})
        expectDrawn(text);
    EXPECT_EQ(qptest::findLabel(scene, "654"), nullptr) << "no balances of another user";
    EXPECT_EQ(qptest::findLabel(scene, "321"), nullptr);
    EXPECT_FALSE(plaza.friendNotice);
    EXPECT_FALSE(plaza.presentNotice);
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    {
        // The split line ends below the title bar (64 high, centred 3 above the title).
        Label* title = qptest::findLabel(scene, "玩家信息");
        const Vec2 at = title->getPosition();
        const qptest::PixelBox bar =
            qptest::windowBox(*engine, title->getParent(), Rect(at.x - 180, at.y + 3 - 32, 360, 64));
        const qptest::PixelBox line = qptest::drawnBox(*engine, panel->widgets().infoPage->getChildByName("Split"));
        ASSERT_FALSE(line.empty());
        EXPECT_GE(line.y0, bar.y1) << "the line runs into the title bar";
    }
    EXPECT_FALSE(engine->screenshot("profile_other_user").empty());
}

TEST_F(ProfileScreenTest, TheOwnProfileShowsTheBalancesAndABalanceReplyChangesThem)
{
    user.user().gold = 100;
    user.user().silver = 200;
    ASSERT_TRUE(userReply(355, publicProfile(kOwnId, u"我自己")));
    engine->step(2);
    EXPECT_TRUE(panel->isShowingSelf());
    expectDrawn("我自己");
    expectDrawn("ID: 5001");

    std::vector<uint8_t> balances;
    put32(balances, 4444);
    put32(balances, 5555);
    ASSERT_TRUE(userReply(400, balances));
    engine->step(1);
    expectDrawn("4444");
    expectDrawn("5555");
    EXPECT_TRUE(qptest::allLabelsLegible(*engine));
    EXPECT_FALSE(engine->screenshot("profile_own").empty());
}

TEST_F(ProfileScreenTest, BeforeItsReplyTheOwnProfileShowsAndUsesThePlayerOfTheLogon)
{
    storeBoundedText(user.user().nickname, 11, u"登录者");
    user.user().wins = 7;
    user.user().losses = 2;
    user.user().draws = 1;
    user.user().silver = 900;
    user.user().gold = 30;
    // Opened by the plaza, its query still under way.
    panel->show(true);
    engine->step(2);
    EXPECT_TRUE(panel->isShowingSelf());
    for (const char* text : {"登录者", "ID: 5001", "7胜 2负 1和", "900", "30"}) expectDrawn(text);
    engine->click(kRecordsButtonAt);
    EXPECT_EQ(plaza.manualQueries, (std::vector<uint32_t>{kOwnId})) << "the own records, not a paid query";

    // Another player's profile, closed; the own one opened again before its reply.
    ASSERT_TRUE(userReply(355, publicProfile(4321, u"棋友甲")));
    engine->step(2);
    panel->show(false);
    panel->show(true);
    engine->step(2);
    expectDrawn("登录者");
    EXPECT_EQ(qptest::findLabel(scene, "棋友甲"), nullptr);
    engine->click(kRecordsButtonAt);
    EXPECT_EQ(plaza.manualQueries, (std::vector<uint32_t>{kOwnId, kOwnId}));
}

TEST_F(ProfileScreenTest, TheAvatarFrameOpensTheChooserWhoseFacesAndUploadButtonAct)
{
    user.user().memberLevel = 2;
    CancellingChooser files;
    panel->fileChooser = &files;
    panel->show(true);
    engine->step(2);
    plaza.sent.clear();

    // The face is one of the panel's buttons: its press clicks like theirs.
    CParameterGlobal sounds;
    CParameterGlobal::instance = &sounds;
    const bool audible = AudioEngine::lazyInit();
    AudioEngine::stopAll();
    engine->click(kAvatarFrameAt);
    if (audible) EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 1) << "the button sound";
    AudioEngine::stopAll();
    CParameterGlobal::instance = nullptr;
    AvatarChooser* avatars = panel->widgets().avatarChooser;
    ASSERT_NE(avatars, nullptr);
    ASSERT_TRUE(avatars->isVisible());
    engine->step(2);
    Label* upload = qptest::findLabel(scene, "上传头像");
    ASSERT_NE(upload, nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, upload));

    // The stock face's request: the face id, then the own id at an odd offset.
    engine->click(centreOf(avatars->getStockButton(7)));
    ASSERT_EQ(plaza.sent.size(), 1u);
    EXPECT_EQ(plaza.sent[0].mainCommand, 3);
    EXPECT_EQ(plaza.sent[0].subCommand, 201);
    EXPECT_EQ(plaza.sent[0].body, (std::vector<uint8_t>{7, 0, 0x89, 0x13, 0, 0}));
    EXPECT_FALSE(avatars->isVisible());

    engine->click(kAvatarFrameAt);
    ASSERT_TRUE(avatars->isVisible());
    engine->step(2);
    engine->click(centreOf(avatars->getUploadButton()));
    EXPECT_EQ(files.asked, 1);
    EXPECT_FALSE(panel->pendingAvatarUpload().isPending());
}

// A desktop without the portal and without zenity or kdialog: 上传头像 opens
// the path entry on the panel, offering the home folder. A picture's path
// uploads the picture; a path of no file, of another kind of file or of a
// file that is no picture is refused in words and sends nothing.
TEST_F(ProfileScreenTest, WithoutADesktopDialogTheUploadButtonAsksForAPathOnThePanel)
{
    user.user().memberLevel = 2;
    const std::string home = scratch.path();
    EnvFor bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home + "/no-bus");
    EnvFor programs("PATH", home + "/no-programs");
    EnvFor homeFolder("HOME", home);
    ASSERT_EQ(panel->fileChooser, nullptr) << "the program's own chooser";
    // As at start-up: the engine saves where the sender looks.
    FileUtils::getInstance()->setWritablePath(getUserDataPath());
    ASSERT_NO_FATAL_FAILURE(writePicture(home + "/my face.png"));
    std::ofstream(home + "/notes.txt") << "not a picture";
    std::ofstream(home + "/notes.png") << "not a picture either";

    AvatarChooser* avatars = openAvatarChooser();
    ASSERT_NE(avatars, nullptr);
    // The press asks the desktop first; its answer (none) comes on a frame.
    auto pressUpload = [&] {
        engine->click(centreOf(avatars->getUploadButton()));
        ASSERT_TRUE(qptest::settle([&] { return pathEntry() != nullptr; }));
        engine->step(12); // opened, the keyboard in its box
    };

    const struct {
        const char* typed;
        const char* refusal;
    } refused[] = {
        {"missing.png", "找不到这个文件！"},
        {"notes.txt", "只能打开图像文件(*.bmp,*.jpg,*.png)！"},
        {"notes.png", "图片无法读取，请换一张！"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.typed);
        ASSERT_NO_FATAL_FAILURE(pressUpload());
        EXPECT_EQ(std::string(pathEntry()->getEditBox()->getText()), home + "/");
        engine->typeText(c.typed);
        engine->tapKey(SDLK_RETURN);
        engine->step(2);
        EXPECT_EQ(pathEntry(), nullptr);
        Label* said = qptest::findLabel(panel, c.refusal);
        ASSERT_NE(said, nullptr);
        EXPECT_TRUE(qptest::textDrawn(*engine, said));
        EXPECT_FALSE(panel->pendingAvatarUpload().isPending());
        engine->step(100); // the toast fades
    }

    ASSERT_NO_FATAL_FAILURE(pressUpload());
    ASSERT_NE(pathEntry()->getTitleLabel(), nullptr);
    EXPECT_EQ(pathEntry()->getTitleLabel()->getString(), "打开  图像文件(*.bmp,*.jpg,*.png)");
    EXPECT_TRUE(qptest::textDrawn(*engine, pathEntry()->getTitleLabel()));
    EXPECT_FALSE(engine->screenshot("profile_avatar_path_entry").empty());
    engine->typeText("my face.png");
    engine->tapKey(SDLK_RETURN);
    // Rendered to the avatar's size and saved on a frame, sent on a later one.
    for (int frame = 0; frame < 100 && plaza.sent.empty(); ++frame) engine->step(1, 0.02f);
    EXPECT_FALSE(panel->pendingAvatarUpload().isPending());
    ASSERT_EQ(plaza.sent.size(), 1u);
    EXPECT_EQ(plaza.sent[0].mainCommand, 3);
    EXPECT_EQ(plaza.sent[0].subCommand, 202);
    EXPECT_FALSE(avatars->isVisible());
}

// zenity installed on a desktop it cannot show a window on (DISPLAY unset
// under Wayland, or naming no server): GTK says so and exits with 1, the
// code of a cancel. 上传头像 then opens the path entry on the panel, while
// the player's own cancel in zenity stays a cancel that opens nothing.
TEST_F(ProfileScreenTest, AZenityThatCannotOpenAWindowLeavesThePickToThePanelWhileACancelStaysOne)
{
    user.user().memberLevel = 2;
    const std::string home = scratch.path();
    const std::string programs = home + "/programs";
    ASSERT_EQ(::mkdir(programs.c_str(), 0755), 0);
    EnvFor bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home + "/no-bus");
    EnvFor path("PATH", programs);
    EnvFor homeFolder("HOME", home);
    ASSERT_EQ(panel->fileChooser, nullptr) << "the program's own chooser";
    FileUtils::getInstance()->setWritablePath(getUserDataPath());
    ASSERT_NO_FATAL_FAILURE(writePicture(home + "/my face.png"));
    // The fake zenity notes each start, says on its error output what GTK
    // says, then ends as given.
    auto zenity = [&](const std::string& says, const char* ending) {
        std::ofstream script(programs + "/zenity");
        script << "#!/bin/sh\necho started >> '" << home << "/zenity-ran'\nprintf '%s\\n' '" << says << "' >&2\n"
               << ending << "\n";
        script.close();
        ::chmod((programs + "/zenity").c_str(), 0755);
    };
    auto starts = [&] {
        std::ifstream ran(home + "/zenity-ran");
        return int(std::count(std::istreambuf_iterator<char>(ran), {}, '\n'));
    };

    AvatarChooser* avatars = openAvatarChooser();
    ASSERT_NE(avatars, nullptr);

    // The cancel: the panel, kept while the dialog is up, is let go with no
    // path, and nothing else is asked.
    zenity("(zenity:4242): dconf-WARNING **: failed to commit changes to dconf", "exit 1");
    const unsigned held = panel->getReferenceCount();
    engine->click(centreOf(avatars->getUploadButton()));
    ASSERT_TRUE(qptest::settle([&] { return starts() == 1 && panel->getReferenceCount() == held; }));
    engine->step(12);
    EXPECT_EQ(pathEntry(), nullptr);
    EXPECT_TRUE(plaza.sent.empty());
    EXPECT_TRUE(avatars->isVisible());

    // No display: the path entry comes up drawn, and the typed picture is sent.
    zenity("(zenity:4243): Gtk-WARNING **: 13:04:33.291: cannot open display: ", "exit 1");
    engine->click(centreOf(avatars->getUploadButton()));
    ASSERT_TRUE(qptest::settle([&] { return pathEntry() != nullptr; }));
    engine->step(12); // opened, the keyboard in its box
    EXPECT_EQ(starts(), 2);
    PopupStringEdit* entry = pathEntry();
    ASSERT_NE(entry->getTitleLabel(), nullptr);
    EXPECT_TRUE(qptest::textDrawn(*engine, entry->getTitleLabel()));
    EXPECT_EQ(std::string(entry->getEditBox()->getText()), home + "/");
    EXPECT_FALSE(engine->screenshot("profile_avatar_no_display_path_entry").empty());
    engine->typeText("my face.png");
    engine->tapKey(SDLK_RETURN);
    for (int frame = 0; frame < 100 && plaza.sent.empty(); ++frame) engine->step(1, 0.02f);
    ASSERT_EQ(plaza.sent.size(), 1u);
    EXPECT_EQ(plaza.sent[0].subCommand, 202);
    EXPECT_FALSE(avatars->isVisible());
}
