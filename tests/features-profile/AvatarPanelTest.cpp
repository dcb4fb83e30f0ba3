// The own profile's avatar chooser: stock faces, the member offer, and a
// picked picture rendered, saved and sent on a later frame, with the open
// dialog injected.

#include "ProfileFixture.h"

#include "common/PathHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/RenderTexture.h"
#include "engine/platform/Image.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/UIButton.h"
#include "features/profile/AvatarChooser.h"
#include "features/profile/AvatarUpload.h"
#include "platform/IOpenFileChooser.h"
#include "tests/support/BlackPng.h"
#include "widgets/PopupMessage.h"
#include "widgets/QuickMessageLayer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

using namespace cocos2d;
using namespace profiletest;

namespace {

// Answers at once with the path it was given (or a cancel), and counts asks.
struct InjectedChooser : IOpenFileChooser {
    std::optional<std::string> path;
    int asked = 0;
    void chooseOpenFile(const OpenFileRequest&, Answer answer) override
    {
        ++asked;
        answer(path);
    }
};

bool fileThere(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

int popupsUnder(Node* node)
{
    int count = 0;
    for (Node* child : node->getChildren()) count += dynamic_cast<PopupMessage*>(child) ? 1 : 0;
    return count;
}

class AvatarPanelTest : public ProfileTest {
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        panel->fileChooser = &chooser;
        panel->unixClock = [] { return int64_t(1700000000); };
        // As at start-up: the engine saves where the sender looks.
        dataFolder = getUserDataPath();
        ASSERT_FALSE(dataFolder.empty());
        FileUtils::getInstance()->setWritablePath(dataFolder);
    }
    // A 60 x 30 PNG in the writable folder, written by the engine.
    std::string makePicture()
    {
        RenderTexture* source = RenderTexture::create(60, 30);
        source->clear(0.8f, 0.2f, 0.1f, 1);
        EXPECT_TRUE(source->saveToFile("picked face.png"));
        const std::string path = dataFolder + "picked face.png";
        for (int i = 0; i < 100 && !fileThere(path); ++i) engine->step(1, 0.02f);
        return path;
    }
    InjectedChooser chooser;
    std::string dataFolder;
    // The "cannot be read" toasts on the panel (each stays until frames pass).
    int unreadableToasts()
    {
        int count = 0;
        for (Node* child : panel->getChildren()) {
            auto* toast = dynamic_cast<QuickMessageLayer*>(child);
            if (toast && toast->getLabel()->getString() == toUtf8String(profile::kPickedImageUnreadable)) ++count;
        }
        return count;
    }
};

} // namespace

TEST_F(AvatarPanelTest, StockFacesSitInTwoRowsAndFaceSevenSendsTheRequest)
{
    panel->showAvatarChooser();
    AvatarChooser* avatars = panel->widgets().avatarChooser;
    ASSERT_NE(avatars, nullptr);
    EXPECT_TRUE(avatars->isVisible());
    EXPECT_EQ(avatars->getStockButton(0)->getPosition(), Vec2(140, 320));
    EXPECT_EQ(avatars->getStockButton(11)->getPosition(), Vec2(740, 200));

    panel->onAvatarStockFace(7);
    ASSERT_EQ(plaza.sent.size(), 1u);
    EXPECT_EQ(plaza.sent[0].mainCommand, 3);
    EXPECT_EQ(plaza.sent[0].subCommand, 201);
    EXPECT_EQ(plaza.sent[0].body, (std::vector<uint8_t>{7, 0, 0x89, 0x13, 0, 0}));
    EXPECT_FALSE(avatars->isVisible());

    // Hiding the panel hides the chooser with it.
    panel->showAvatarChooser();
    panel->show(false);
    EXPECT_FALSE(avatars->isVisible());
}

TEST_F(AvatarPanelTest, LevelOneGetsTheMemberOfferAndNoDialog)
{
    user.user().memberLevel = 1;
    panel->showAvatarChooser();
    panel->onAvatarUpload();
    EXPECT_EQ(chooser.asked, 0);
    EXPECT_EQ(popupsUnder(panel), 1);
    panel->onAvatarMemberOffer(PopupLayer::kResultNo);
    EXPECT_EQ(plaza.storesOpened, 0);
    panel->onAvatarMemberOffer(PopupLayer::kResultYes);
    EXPECT_EQ(plaza.storesOpened, 1);
    EXPECT_FALSE(panel->pendingAvatarUpload().isPending());
}

TEST_F(AvatarPanelTest, APickedPictureIsSentOnceOnALaterFrameAndCancelsLeaveNothing)
{
    user.user().memberLevel = 2;
    panel->showAvatarChooser();

    // Cancel, a missing file, and a file that is no picture: nothing waits,
    // and the player hears why unless he cancelled.
    std::ofstream(scratch / "notes.png") << "not a picture";
    struct Pick {
        std::optional<std::string> path;
        int toasts;
    } picks[] = {{std::nullopt, 0}, {std::string(scratch / "gone.png"), 1}, {std::string(scratch / "notes.png"), 2}};
    for (const Pick& pick : picks) {
        chooser.path = pick.path;
        panel->onAvatarUpload();
        EXPECT_FALSE(panel->pendingAvatarUpload().isPending());
        EXPECT_EQ(unreadableToasts(), pick.toasts);
    }
    chooser.path = makePicture();
    panel->onAvatarUpload();
    ASSERT_TRUE(panel->pendingAvatarUpload().isPending());
    const std::string saved = dataFolder + panel->pendingAvatarUpload().pending();
    for (int i = 0; i < 100 && panel->pendingAvatarUpload().isPending(); ++i) {
        engine->step(1, 0.02f);
        panel->sendPendingAvatar();
    }
    ASSERT_EQ(plaza.sent.size(), 1u);
    EXPECT_EQ(plaza.sent[0].subCommand, 202);
    ASSERT_EQ(plaza.sent[0].body.size(), 65033u);
    EXPECT_EQ(plaza.sent[0].body[4], 2) << "member level";
    EXPECT_FALSE(panel->widgets().avatarChooser->isVisible());
    // The rendered picture is a 96 x 96 JPEG.
    Image image;
    ASSERT_TRUE(image.initWithImageFile(saved));
    EXPECT_EQ(image.getWidth(), 96);
    EXPECT_EQ(image.getHeight(), 96);
    panel->sendPendingAvatar();
    EXPECT_EQ(plaza.sent.size(), 1u);

    // A pick the plaza left before it was sent is dropped on the next entry.
    panel->onAvatarUpload();
    ASSERT_TRUE(panel->pendingAvatarUpload().isPending());
    panel->onEnter();
    panel->onExit();
    EXPECT_FALSE(panel->pendingAvatarUpload().isPending());
}

// A picked file is read apart from the texture cache, straight to the
// avatar's size: nothing of it stays, the same file changed and picked again
// shows its new picture, and a file of more pixels than an avatar could use
// is refused before it is decoded.
TEST_F(AvatarPanelTest, APickedFileIsReadAfreshAndNothingOfItIsKept)
{
    user.user().memberLevel = 2;
    panel->showAvatarChooser();
    const std::string path = scratch / "face.png";
    // Writes a 300 x 200 picture of one colour there, picks it and returns
    // the centre of the picture that was sent.
    auto sentCentre = [&](const Color4B& colour) {
        std::vector<unsigned char> rgba;
        for (int i = 0; i < 300 * 200; ++i) rgba.insert(rgba.end(), {colour.r, colour.g, colour.b, colour.a});
        Image picture;
        EXPECT_TRUE(picture.initWithRawData(rgba.data(), ssize_t(rgba.size()), 300, 200, 8));
        EXPECT_TRUE(picture.saveToFile(path));
        chooser.path = path;
        const size_t sent = plaza.sent.size();
        panel->onAvatarUpload();
        if (!panel->pendingAvatarUpload().isPending()) return Color4B();
        const std::string saved = dataFolder + panel->pendingAvatarUpload().pending();
        for (int i = 0; i < 100 && panel->pendingAvatarUpload().isPending(); ++i) {
            engine->step(1, 0.02f);
            panel->sendPendingAvatar();
        }
        EXPECT_EQ(plaza.sent.size(), sent + 1);
        Image image;
        if (!image.initWithImageFile(saved) || image.getWidth() != 96) return Color4B();
        const unsigned char* p = image.getData() + (48 * 96 + 48) * 4;
        return Color4B(p[0], p[1], p[2], p[3]);
    };

    const Color4B first = sentCentre(Color4B(200, 30, 20, 255));
    EXPECT_NEAR(first.r, 200, 16);
    EXPECT_NEAR(first.b, 20, 16);
    auto* cache = TextureCache::getInstance();
    EXPECT_EQ(cache->getTextureForKey(path), nullptr);
    EXPECT_EQ(cache->getTextureForKey(FileUtils::getInstance()->fullPathForFilename(path)), nullptr);
    const Color4B second = sentCentre(Color4B(20, 40, 200, 255));
    EXPECT_NEAR(second.r, 20, 16) << "the changed file, not the first picture";
    EXPECT_NEAR(second.b, 200, 16);

    // Any camera's photo becomes the avatar: 4097 x 4096 black pixels in a
    // few kilobytes are read to 96 x 96. Beyond what any camera makes (144
    // megapixels here) the player hears that it cannot be read.
    const std::vector<unsigned char> large = qptest::blackPng(4097, 4096);
    std::ofstream(scratch / "large.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(large.data()), std::streamsize(large.size()));
    chooser.path = scratch / "large.png";
    panel->onAvatarUpload();
    EXPECT_TRUE(panel->pendingAvatarUpload().isPending());
    panel->onEnter(); // drops the pending upload
    panel->onExit();

    const std::vector<unsigned char> huge = qptest::blackPng(12000, 12000);
    std::ofstream(scratch / "huge.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(huge.data()), std::streamsize(huge.size()));
    chooser.path = scratch / "huge.png";
    const int toasts = unreadableToasts();
    panel->onAvatarUpload();
    EXPECT_FALSE(panel->pendingAvatarUpload().isPending());
    EXPECT_EQ(unreadableToasts(), toasts + 1);
}
