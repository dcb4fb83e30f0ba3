#pragma once
// The layer of the login scene: the login picture with falling leaves and
// the version label, and three forms of which one is shown at a time: the
// registration form (0), the login form (1) and the offline game (2). It
// also holds the login scene's settings panel.

#include "engine/2d/Layer.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <new>

namespace cocos2d {
class Label;
class Scene;
} // namespace cocos2d
class DelayInitLayer;
class GameSettingPanel;
class LoginLayer;
class RegisterLayer;
class SingleLayer;

class LoginMainLayer : public cocos2d::Layer {
public:
    static constexpr const char* kVersionText = "1.0.43.2";
    static constexpr const char* kBackgroundFile = "login.jpg";
    static constexpr int kRegisterForm = 0;
    static constexpr int kLoginForm = 1;
    static constexpr int kOfflineForm = 2;
    static constexpr uint16_t kLoginMusic = 0;
    // The forms and the falling leaves; the leaves come last.
    static constexpr int kFormZ = 2;
    static constexpr int kLeavesZ = kFormZ;

    static cocos2d::Scene* createScene();
    CREATE_FUNC(LoginMainLayer)

    ~LoginMainLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    virtual RegisterLayer* getRegisterLayer() const { return _registerLayer; }
    virtual void setRegisterLayer(RegisterLayer* layer) { _registerLayer = layer; }
    virtual LoginLayer* getLoginLayer() const { return _loginLayer; }
    virtual void setLoginLayer(LoginLayer* layer) { _loginLayer = layer; }
    virtual SingleLayer* getSingleLayer() const { return _singleLayer; }
    virtual void setSingleLayer(SingleLayer* layer) { _singleLayer = layer; }
    virtual GameSettingPanel* getGameSettingPanel() const { return _settingPanel; }
    virtual void setGameSettingPanel(GameSettingPanel* panel) { _settingPanel = panel; }

    // 0 registration, 1 login, 2 offline game; anything else, a missing form
    // or the form already shown changes nothing.
    void switchForm(int form);
    // The logon buttons of the visible login or registration form.
    void enableFormButtons();
    // After the login server accepted the client version.
    void showVersionLabel();

    // Where message boxes and panels of the login scene go, in design units.
    cocos2d::Node* getContentNode() const { return _contentNode; }
    cocos2d::Label* getVersionLabel() const { return _versionLabel; }
    DelayInitLayer* getCurrentForm() const { return _currentForm; }

private:
    DelayInitLayer* formByNumber(int form) const;
    void createOfflineForm();
    void addBackground();

    RegisterLayer* _registerLayer = nullptr;
    LoginLayer* _loginLayer = nullptr;
    SingleLayer* _singleLayer = nullptr;
    GameSettingPanel* _settingPanel = nullptr;
    cocos2d::Node* _contentNode = nullptr;
    cocos2d::Label* _versionLabel = nullptr;
    DelayInitLayer* _currentForm = nullptr;
};
