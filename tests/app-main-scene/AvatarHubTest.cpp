// The avatar and the settings in the plaza against the loopback plaza
// server: a picture picked through the injected open dialog goes out as one
// full-size 3/202 on a later frame and the server's 3/200 gives it a version,
// a stock face goes out as 3/201 and comes back as the face; the settings
// panel turns the music off and lays out its buttons for the game scene.

#include "PlazaHubFixture.h"
#include "tests/widgets-award/BuiltResources.h"

#include "common/PathHelpers.h"
#include "engine/2d/RenderTexture.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICheckBox.h"
#include "features/profile/AvatarChooser.h"
#include "features/profile/GameSettingPanel.h"
#include "features/profile/UserInfoPanel.h"
#include "platform/IOpenFileChooser.h"
#include "tests/server/AvatarBehaviours.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace plazahub;

namespace {

struct HubInjectedChooser : IOpenFileChooser {
    std::optional<std::string> path;
    void chooseOpenFile(const OpenFileRequest&, Answer answer) override { answer(path); }
};

class AvatarHub : public PlazaHubTest {
protected:
    void SetUp() override
    {
        PlazaHubTest::SetUp();
        ASSERT_TRUE(restest::useBuiltResources());
        for (unsigned set = 0; set < ResourceManager::kAtlasCount; ++set)
            ResourceManager::getInstance()->loadAtlas(set);
        // As at start-up: the engine saves where the sender looks.
        dataFolder = getUserDataPath();
        ASSERT_FALSE(dataFolder.empty());
        cocos2d::FileUtils::getInstance()->setWritablePath(dataFolder);
        ASSERT_NE(makePlaza(), nullptr);
        ASSERT_TRUE(plazaServer.waitForMessage(17, 109));
        engine->step(125);
        profile = plaza->getUserInfoPanel();
        ASSERT_NE(profile, nullptr);
        profile->fileChooser = &chooser;
    }
    std::string dataFolder;
    HubInjectedChooser chooser;
    UserInfoPanel* profile = nullptr;
};

// Points of the petals' deep pink on a 4-unit grid over the 300 x 300 around
// a design point; the light panel, the grey avatar and the frames have none.
int petalPoints(const qptest::EngineHarness& engine, const cocos2d::Vec2& centre)
{
    int points = 0;
    for (float dx = -150; dx <= 150; dx += 4)
        for (float dy = -150; dy <= 150; dy += 4) {
            const cocos2d::Color4B c = engine.pixelAt(centre + cocos2d::Vec2(dx, dy));
            if (c.r >= 200 && c.r - c.g >= 70 && c.b - c.g >= 10) ++points;
        }
    return points;
}

// Main 3's avatar messages in both directions.
Lines avatarTranscript(const TestServer& server)
{
    Lines lines;
    for (const std::string& line : server.transcript())
        if (line.find(" 3/20") != std::string::npos) lines.push_back(line);
    return lines;
}

} // namespace

TEST_F(AvatarHub, APickedPictureIsUploadedOnceAtFullSizeAndAStockFaceIsRequested)
{
    global->globalUserInfo.user().memberLevel = 2;
    // As the plaza's profile button opens it.
    plaza->switchPanel(PlazaPanelId::UserInfo);
    profile->setUserData(true, nullptr);
    ASSERT_TRUE(profile->isVisible());
    engine->step(2);
    const cocos2d::Vec2 avatarAt = profile->widgets().infoPage->convertToWorldSpace(cocos2d::Vec2(245, 400));
    const int pinkBefore = petalPoints(*engine, avatarAt);
    profile->showAvatarChooser();
    ASSERT_TRUE(profile->widgets().avatarChooser->isVisible());

    cocos2d::RenderTexture* source = cocos2d::RenderTexture::create(200, 50);
    source->clear(0.1f, 0.5f, 0.9f, 1);
    ASSERT_TRUE(source->saveToFile("wide face.png"));
    struct stat info {};
    const std::string picked = dataFolder + "wide face.png";
    ASSERT_TRUE(settle([&] { return ::stat(picked.c_str(), &info) == 0; }));

    avatar::serveAvatar(plazaServer, 5);
    chooser.path = picked;
    profile->onAvatarUpload();
    ASSERT_TRUE(profile->pendingAvatarUpload().isPending());
    // The engine writes the picture during a later frame; the panel's
    // every-frame check sends it then.
    for (int frame = 0; frame < 50 && profile->pendingAvatarUpload().isPending(); ++frame) engine->step(1, 0.02f);
    ASSERT_FALSE(profile->pendingAvatarUpload().isPending());
    EXPECT_FALSE(profile->widgets().avatarChooser->isVisible());
    // The server checks the upload (its size, the picture, the zero tail)
    // before it answers with the new version; the petals play at the avatar.
    ASSERT_TRUE(settle([&] { return global->globalUserInfo.user().customFaceVersion == 5; }));
    settleFor(std::chrono::milliseconds(200));
    EXPECT_EQ(avatarTranscript(plazaServer), (Lines{"C>S 3/202 (65033)", "S>C 3/200 (6)"}));
    const auto uploads = plazaServer.received(3, 202);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].payload[0], kOwnId);
    EXPECT_EQ(uploads[0].payload[4], 2);
    engine->step(3, 0.05f);
    EXPECT_FALSE(engine->screenshot("avatar_petals").empty());
    // Clearly there: a good part of the square is petals, and gone once they have fallen.
    EXPECT_GE(petalPoints(*engine, avatarAt) - pinkBefore, 150) << "before " << pinkBefore;
    engine->step(20, 0.05f);
    EXPECT_LE(petalPoints(*engine, avatarAt), pinkBefore + 5);

    profile->showAvatarChooser();
    engine->step(2);
    EXPECT_FALSE(engine->screenshot("avatar_chooser").empty());
    profile->onAvatarStockFace(7);
    EXPECT_FALSE(profile->widgets().avatarChooser->isVisible());
    // A stock face ends the custom picture: version 0 and face 7.
    ASSERT_TRUE(settle([&] { return global->globalUserInfo.user().customFaceVersion == 0; }));
    EXPECT_EQ(global->globalUserInfo.user().faceId, 7);
    EXPECT_EQ(avatarTranscript(plazaServer),
              (Lines{"C>S 3/202 (65033)", "S>C 3/200 (6)", "C>S 3/201 (6)", "S>C 3/200 (6)"}));
    EXPECT_EQ(plazaServer.received(3, 201)[0].payload, (Bytes{7, 0, kOwnId, 0, 0, 0}));
}

TEST_F(AvatarHub, ThePlazasSettingsPanelStopsTheMusicAndWritesTheKey)
{
    GameSettingPanel* settings = plaza->getGameSettingPanel();
    ASSERT_NE(settings, nullptr);
    settings->show(true);
    engine->step(2);
    EXPECT_TRUE(settings->getSwitchAccountButton()->isVisible());
    EXPECT_FLOAT_EQ(settings->getSwitchAccountButton()->getPositionX(), 640);
    EXPECT_FALSE(engine->screenshot("settings_plaza_options").empty());

    ASSERT_FALSE(music.started.empty()) << "the plaza plays its track";
    cocos2d::ui::CheckBox* box = settings->getOptionBox(settings::kMusic);
    ASSERT_TRUE(box->isSelected());
    const cocos2d::Size size = box->getContentSize();
    engine->click(box->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    EXPECT_FALSE(box->isSelected());
    EXPECT_TRUE(cocos2d::UserDefault::getInstance()->getBoolForKey("ShutDownSoundBG", false));
    EXPECT_EQ(currentBackgroundMusic(), kNoMusic);
}
