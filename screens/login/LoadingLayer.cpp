/*
 * Runs the first screen's two phases from the per-frame update. While _updating is set, each frame
 * polls the update kit, and the kit's callbacks drive the status label and the update bar. Once
 * _updating is cleared, the resource manager's start-up steps run every kFramesPerStep frames
 * until it reports completion, and the shell switches to the login scene. _updateStopped holds
 * both phases while a full package is being installed. createScene registers the layer with the
 * shell and init registers it with the resource manager; the destructor undoes both.
 */
#include "screens/login/LoadingLayer.h"

#include "common/DesignSpace.h"
#include "common/ResourceManager.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Log.h"
#include "engine/ui/UILoadingBar.h"
#include "platform/UpdaterLauncher.h"
#include "screens/login/ILoginShell.h"
#include "screens/login/LogonMessages.h"
#include "screens/login/UpdateSettings.h"
#include "widgets/WidgetParts.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

constexpr const char* kBarFrame = "blue_slider_progress.png";
constexpr const char16_t* kHealthText = u"健康游戏忠告：抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。"
                                        u"适度游戏益脑，沉迷游戏伤身。合理安排时间，享受健康生活。";
// dotCounter runs 0..29, giving one to six dots; each dot count lasts five progress notices.
constexpr int kDotCycle = 30;

LoadingBar* createBar()
{
    // Used for both the start-up bar and the update bar: each is centred at x 640 on the bottom
    // edge, stretched wide and flattened.
    LoadingBar* bar = LoadingBar::create(kBarFrame, Widget::TextureResType::PLIST, 0);
    bar->setPosition(Vec2(640, 0));
    bar->setAnchorPoint(Vec2(0.5f, 0));
    bar->setScaleX(5.9f);
    bar->setScaleY(0.7f);
    return bar;
}

Label* createBlackLabel(const std::string& text, float size)
{
    Label* label = createWidgetLabel(text, size);
    label->setTextColor(Color4B::BLACK);
    return label;
}

} // namespace

Scene* LoadingLayer::createScene()
{
    Scene* scene = Scene::create();
    LoadingLayer* layer = create();
    // If either creation fails, the scene comes back without the layer (or null) and the shell is
    // not told.
    if (!scene || !layer) return scene;
    if (ILoginShell* shell = loginShell()) shell->setLoadingLayer(layer);
    scene->addChild(layer);
    return scene;
}

LoadingLayer::~LoadingLayer()
{
    // Frame callbacks stop and the kit is released first, so no poll or kit callback reaches a
    // layer being destroyed; then the resource manager's progress target, set by init, is dropped.
    unscheduleUpdate();
    releaseUpdater();
    ResourceManager::getInstance()->setLoadingProgress(nullptr);
    ILoginShell* shell = loginShell();
    // The shell's slot is cleared only if it still points here, so a newer loading layer that is
    // already registered stays in place.
    if (shell && shell->getLoadingLayer() == this) {
        shell->setLoadingLayer(nullptr);
    }
}

bool LoadingLayer::init()
{
    if (!LayerColor::initWithColor(Color4B::WHITE)) return false;
    _rootNode = Node::create();
    _rootNode->setScale(uiScale);
    addChild(_rootNode);

    _loadingPicture = createFrameSprite("loading.png");
    _loadingPicture->setPosition(Vec2(designCenterX, designCenterY + 20));
    _rootNode->addChild(_loadingPicture, 0);
    _teamLogo = createFrameSprite("team_logo.png");
    _teamLogo->setPosition(Vec2(designCenterX, designCenterY - 240));
    _rootNode->addChild(_teamLogo, 0);

    _loadingBar = createBar();
    _loadingBar->setName("LoadingBar");
    _rootNode->addChild(_loadingBar, 1);

    _healthLabel = createBlackLabel(toUtf8String(kHealthText), 16);
    _healthLabel->setPosition(Vec2(640, 20));
    _healthLabel->setAnchorPoint(Vec2(0.5f, 0));
    _rootNode->addChild(_healthLabel, 2);

    // The update check runs before the frame update is scheduled; it sets _updating, which holds
    // back the start-up steps until a kit outcome clears it.
    startUpdateCheck();

    ResourceManager::getInstance()->setLoadingProgress(this);
    scheduleUpdate();
    loadingDone = 0;
    loadingTotal = 0;
    setLoadingPercent(0);
    return true;
}

void LoadingLayer::startUpdateCheck()
{
    _updating = false;
    // If the kit cannot start, _updating stays false and the start-up steps run from the first
    // frame with no update UI.
    if (!_updateHelper.initKit(UpdateKitHelper::updateChannelFor(kClientChannel))) return;
    const UpdateSettings& settings = UpdateSettings::current();
    _updateHelper.setHosts(settings.downloadHost, settings.preDownloadHost);
    _updateHelper.setOptions(0, 0, false);
    _updating = true;

    _updateBar = createBar();
    _updateBar->setVisible(false);
    _rootNode->addChild(_updateBar, 2);
    _updateInfoLabel = createBlackLabel("UpdateInfo", 14);
    _updateInfoLabel->setPosition(Vec2(530, 10));
    _updateInfoLabel->setAnchorPoint(Vec2(0, 0.5f));
    // Its first text is a placeholder: shown from the kit's first notice.
    _updateInfoLabel->setVisible(false);
    _rootNode->addChild(_updateInfoLabel, 2);

    // The layer is the kit's callback target; if no updater is created, the check is abandoned and
    // start-up goes on.
    _updater = _updateHelper.createUpdater(kAppVersion, this);
    if (_updater) {
        _updater->CheckAppUpdate();
    } else {
        _updating = false;
    }
}

void LoadingLayer::releaseUpdater()
{
    // The member is cleared before Uninit and release, so a second call, or one made from inside
    // them, finds null and does nothing.
    if (!_updater) return;
    UpdateKit::IUpdateFacade* updater = _updater;
    _updater = nullptr;
    updater->Uninit();
    UpdateKit::ReleaseUpdateFacade(updater);
}

void LoadingLayer::onEnter()
{
    LayerColor::onEnter();
    ILoginShell* shell = loginShell();
    if (shell && shell->isStartupLoading()) ResourceManager::getInstance()->extendLoadingBar();
}

void LoadingLayer::update(float)
{
    if (_updating) {
        // The kit is polled only while no outcome flag is set. A confirmation requested by
        // onNewVersionInfo is answered here, on the next frame, before the poll.
        if (_updater && !_updateSucceeded && !_updateFailed && !_updateStopped) {
            if (_confirmPending) {
                _confirmPending = false;
                _updater->SetNextStage(true);
            }
            _updater->PollCallback();
        }
        // The start-up steps wait for as long as an update runs.
        return;
    }
    if (_updateStopped) return;
    if (_updateInfoLabel) _updateInfoLabel->setVisible(false);
    ILoginShell* shell = loginShell();
    // Without a shell, or once start-up loading has finished, the frame does nothing.
    if (!shell || !shell->isStartupLoading()) return;
    const int frame = _frameCounter++;
    // The counter is read before it is incremented, so steps run on frames 0, 10, 20 and so on,
    // each receiving its frame number.
    if (frame % kFramesPerStep != 0) return;
    // True means the last step is done: the login scene is requested and start-up loading is
    // switched off, so later frames stop at the check above.
    if (ResourceManager::getInstance()->loadNextStep(frame)) {
        shell->switchScene(SceneState::Login);
        shell->setStartupLoading(false);
    }
}

// ---- update kit callbacks ----

void LoadingLayer::onNewVersionInfo(const UpdateKit::tagNewVersionInfo& info)
{
    // A needed update is confirmed from update() on the next frame; when none is needed, the kit
    // is told at once to move on.
    if (info.needUpdate) {
        _confirmPending = true;
    } else if (_updater) {
        _updater->SetNextStage(true);
    }
}

std::string LoadingLayer::updateStatusText(int stage, int64_t total, int64_t done, int& dotCounter)
{
    std::u16string text;
    if (stage == UpdateKit::kStageCheckVersion) {
        text = u"检测游戏版本";
    } else if (stage == UpdateKit::kStageDownload || stage == UpdateKit::kStageVerify) {
        text = u"下载更新文件 " + int64ToWideString(done / 1024) + u"k/" + int64ToWideString(total / 1024) + u"k";
    } else {
        text = u"版本更新中";
    }
    // Example: download stage, total 2097152, done 1048576 and dotCounter 7 give 1024k/2048k with
    // two dots, and dotCounter becomes 8. At 29 the text shows six dots and the counter wraps to
    // 0.
    text.append(size_t(dotCounter / 5 + 1), u'.');
    if (++dotCounter >= kDotCycle) dotCounter = 0;
    return toUtf8String(text);
}

int LoadingLayer::downloadPercent(int64_t total, int64_t done)
{
    // A total of zero or less counts as unknown and avoids a division by zero. Total 400 with done
    // 100 gives 25, and done above total is clamped to 100.
    if (total <= 0) return 0;
    return int(std::clamp<int64_t>(done * 100 / total, 0, 100));
}

void LoadingLayer::onUpdateProgress(int stage, int64_t total, int64_t done)
{
    if (_updateInfoLabel) {
        _updateInfoLabel->setString(updateStatusText(stage, total, done, _dotCounter));
        _updateInfoLabel->setVisible(true);
    }
    if (!_updateBar) return;
    // The bar shows only in the download and verify stages, while the label shows every notice.
    const bool downloading = stage == UpdateKit::kStageDownload || stage == UpdateKit::kStageVerify;
    _updateBar->setVisible(downloading);
    if (downloading) _updateBar->setPercent(float(downloadPercent(total, done)));
}

void LoadingLayer::onUpdateError(int code)
{
    // Any kit error ends the update phase, and the next frame starts the start-up steps with the
    // current files.
    releaseUpdater();
    _updateFailed = true;
    _updating = false;
}

void LoadingLayer::onUpdateSuccess()
{
    // A successful update also hands over to the start-up steps on the next frame.
    releaseUpdater();
    _updating = false;
    _updateSucceeded = true;
}

void LoadingLayer::onFullPackageReady(const std::string& path)
{
    // The kit is told to move on and is released before the package is touched.
    if (_updater) {
        _updater->SetNextStage(true);
        releaseUpdater();
    }
    // _updateStopped keeps update() from starting the start-up steps while the package is being
    // installed.
    _updateStopped = true;
    if (installPackage(path)) {
        // The shell is asked to exit the program only after the updater has launched.
        if (ILoginShell* shell = loginShell()) shell->exitProgram();
    }
    // No updater to hand over to: start as this version.
    _updateStopped = false;
    _updateFailed = true;
    _updating = false;
}

bool LoadingLayer::installPackage(const std::string& path)
{
    // Example: /tmp/dl/full.zip gives the target /tmp/dl/pcupdate.zip; a path with no '/' fails at
    // once.
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return false;
    const std::string target = path.substr(0, slash + 1) + kPackageName;
    ::unlink(target.c_str());
    if (std::rename(path.c_str(), target.c_str()) != 0) return false;
    return UpdaterLauncher::launch(UpdaterLauncher::programFolder(), kUpdaterName, kUpdaterArgument);
}

void LoadingLayer::onFirstExtractSuccess()
{
    cocos2d::log("first extract success");
}

// ---- start-up steps ----

void LoadingLayer::setLoadingPercent(int percent)
{
    // Clamped to 0..100: 130 shows a full bar and -5 an empty one; before init builds the bar, the
    // call does nothing.
    if (_loadingBar) _loadingBar->setPercent(float(std::clamp(percent, 0, 100)));
}

int LoadingLayer::getLoadingPercent() const
{
    // Returns 0 when there is no bar; otherwise the bar's float percent is truncated.
    return _loadingBar ? int(_loadingBar->getPercent()) : 0;
}
