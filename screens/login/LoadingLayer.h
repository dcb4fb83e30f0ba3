#pragma once
// The first screen: the loading picture, the team logo, the loading bar and
// the health advisory. It asks the update kit for a newer client; while an
// update check or download runs it shows the kit's progress and the start-up
// steps wait. Then the resource manager's start-up steps run, one every
// tenth frame, and the screen hands over to the login scene. Every update
// failure lets the start-up go on.

#include "common/ILoadingProgress.h"
#include "engine/2d/LayerColor.h"
#include "engine/base/Ref.h"
#include "platform/UpdateKit.h"
#include "screens/login/UpdateKitHelper.h"

#include <new>
#include <string>

namespace cocos2d {
class Label;
class Scene;
class Sprite;
namespace ui {
class LoadingBar;
}
} // namespace cocos2d

class LoadingLayer : public cocos2d::LayerColor, public UpdateKit::IUpdateCallback, public ILoadingProgress {
public:
    static constexpr const char* kAppVersion = "1.0.43.2";
    static constexpr const char* kPackageName = "pcupdate.zip";
    static constexpr const char* kUpdaterName = "PCUpdate.exe";
    static constexpr const char* kUpdaterArgument = "RunByClient";
    static constexpr int kFramesPerStep = 10;

    static cocos2d::Scene* createScene();
    CREATE_FUNC(LoadingLayer)

    ~LoadingLayer() override;
    bool init() override;
    void onEnter() override;
    void update(float delta) override;

    // UpdateKit::IUpdateCallback
    void onNewVersionInfo(const UpdateKit::tagNewVersionInfo& info) override;
    void onUpdateProgress(int stage, int64_t total, int64_t done) override;
    void onUpdateError(int code) override;
    void onUpdateSuccess() override;
    void onFullPackageReady(const std::string& path) override;
    void onFirstExtractSuccess() override;

    // ILoadingProgress
    void setLoadingPercent(int percent) override;
    int getLoadingPercent() const;

    // The status line for a progress notice; dotCounter is advanced (0..29).
    static std::string updateStatusText(int stage, int64_t total, int64_t done, int& dotCounter);
    // Bar percent of a download; 0 when the total is unknown.
    static int downloadPercent(int64_t total, int64_t done);

    cocos2d::Label* getUpdateInfoLabel() const { return _updateInfoLabel; }
    cocos2d::ui::LoadingBar* getLoadingBar() const { return _loadingBar; }

private:
    void startUpdateCheck();
    void releaseUpdater();
    // Moves the package beside itself as pcupdate.zip and starts the updater;
    // false when any of it fails.
    bool installPackage(const std::string& path);

    UpdateKitHelper _updateHelper;
    UpdateKit::IUpdateFacade* _updater = nullptr;
    bool _updating = false;
    bool _updateSucceeded = false;
    bool _confirmPending = false;
    bool _updateFailed = false;
    bool _updateStopped = false;
    cocos2d::Label* _updateInfoLabel = nullptr;
    cocos2d::ui::LoadingBar* _updateBar = nullptr;
    cocos2d::Node* _rootNode = nullptr;
    cocos2d::ui::LoadingBar* _loadingBar = nullptr;
    cocos2d::Sprite* _loadingPicture = nullptr;
    cocos2d::Sprite* _teamLogo = nullptr;
    cocos2d::Label* _healthLabel = nullptr;
    int _frameCounter = 0;
    int _dotCounter = 0;
};
