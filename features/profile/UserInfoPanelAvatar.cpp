// The own profile's avatar: the chooser with the stock faces, the member
// offer, the picked picture rendered to 96 x 96 and its upload on a later
// frame.

#include "features/profile/UserInfoPanel.h"

#include "common/CGlobalUserInfo.h"
#include "common/PathHelpers.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Director.h"
#include "engine/platform/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "features/profile/AvatarChooser.h"
#include "features/profile/AvatarUpload.h"
#include "features/profile/ProfileCatalogue.h"
#include "game/records/PromptOpenFileChooser.h"
#include "widgets/PopupMessage.h"

#include <chrono>

using namespace cocos2d;

namespace {
constexpr int kAvatarOfferSeconds = 60;
constexpr int kAvatarSide = 96;
} // namespace

void UserInfoPanel::buildAvatarChooser()
{
    if (_widgets.avatarChooser) return;
    _widgets.avatarChooser = AvatarChooser::create();
    if (!_widgets.avatarChooser) return;
    // 200 right of and 120 above the panel's lower-left corner.
    _widgets.avatarChooser->setPosition(Vec2(panelLeft() + 200, panelBottom() + 120));
    _widgets.avatarChooser->onStockFace = [this](int faceId) { onAvatarStockFace(faceId); };
    _widgets.avatarChooser->onUpload = [this] { onAvatarUpload(); };
    addChild(_widgets.avatarChooser, 90);
}

void UserInfoPanel::showAvatarChooser()
{
    if (!_showsSelf || !isBuilt()) return;
    buildAvatarChooser();
    if (_widgets.avatarChooser) _widgets.avatarChooser->setVisible(true);
}

void UserInfoPanel::onAvatarStockFace(int faceId)
{
    if (!_showsSelf || faceId < 0 || faceId >= AvatarChooser::kStockFaceCount) return;
    if (_widgets.avatarChooser) _widgets.avatarChooser->setVisible(false);
    _requests.chooseStockFace(static_cast<uint16_t>(faceId));
}

void UserInfoPanel::onAvatarUpload()
{
    if (!_showsSelf) return;
    const uint8_t level = CGlobalUserInfo::instance ? CGlobalUserInfo::instance->user().memberLevel : 0;
    if (level < 2) {
        PopupMessage* box = PopupMessage::create(u"消息", u"成为黄金会员可以上传自定义头像。去了解一下会员特权吗？", 2,
                                                 kAvatarOfferSeconds);
        if (!box) return;
        box->setCallback([this](int result) { onAvatarMemberOffer(result); });
        addChild(box, 1000);
        return;
    }
    IOpenFileChooser* chooser = fileChooser;
    if (!chooser) {
        // The desktop's dialog where the session bus has the portal, else a
        // chooser program, else a path typed on the panel.
        if (!_ownFileChooser) _ownFileChooser = makeOpenFileChooser(this);
        chooser = _ownFileChooser.get();
    }
    // The panel may be gone when a desktop dialog answers; it is retained until then.
    retain();
    chooser->chooseOpenFile(OpenFileRequest{}, [this](std::optional<std::string> path) {
        onAvatarPicked(path);
        release();
    });
}

void UserInfoPanel::onAvatarMemberOffer(int result)
{
    if (result != PopupLayer::kResultYes) return;
    if (IPlazaRequester* plaza = getRequester()) plaza->openStoreGoods();
}

void UserInfoPanel::onAvatarPicked(const std::optional<std::string>& path)
{
    if (!path) return;
    // Checked before anything decodes it, then decoded straight to the
    // avatar's size a few rows at a time and apart from the texture cache: a
    // photo of any size costs a few of its rows, and a changed file picked
    // again is read again.
    Image shrunk;
    if (profile::checkPickedImage(*path) != profile::PickedImageCheck::Ok ||
        !shrunk.initWithImageFileResized(*path, kAvatarSide, kAvatarSide, profile::kPickedImageMaxPixels)) {
        showToast(profile::kPickedImageUnreadable);
        return;
    }
    auto* texture = new Texture2D();
    texture->autorelease();
    if (!texture->initWithImage(&shrunk)) return;
    Sprite* picture = Sprite::createWithTexture(texture);
    if (!picture) return;
    RenderTexture* target = RenderTexture::create(kAvatarSide, kAvatarSide);
    if (!target) return;
    picture->setAnchorPoint(Vec2(0, 0));
    picture->setPosition(Vec2(0, 0));
    Renderer* renderer = Director::getInstance()->getRenderer();
    target->beginWithClear(0, 0, 0, 0);
    picture->visit(renderer, AffineTransform::IDENTITY, 0);
    target->end();
    renderer->render();
    const int64_t unixTime = unixClock
        ? unixClock()
        : std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The engine's writable folder is the user data folder, where the sender looks.
    const std::string name = _avatarUpload.begin(unixTime);
    if (!target->saveToFile(name)) _avatarUpload.clear();
}

void UserInfoPanel::sendPendingAvatar()
{
    if (!_avatarUpload.isPending()) return;
    const CGlobalUserInfo* info = CGlobalUserInfo::instance;
    if (!info) return;
    std::vector<uint8_t> message;
    const auto result = _avatarUpload.poll(getUserDataPath(), info->user().userId, info->user().memberLevel, message);
    if (result != profile::PendingAvatarUpload::Poll::Ready) return;
    sendRequest(profilemain::kUser, profile::kCustomFaceUploadSub, message.data(), message.size());
    if (_widgets.avatarChooser) _widgets.avatarChooser->setVisible(false);
}
