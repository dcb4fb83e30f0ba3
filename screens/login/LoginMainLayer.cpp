/*
 * Builds the login scene's layer and switches between its forms. A content node scaled by uiScale
 * holds everything in design units: the login, registration and offline forms, the hidden settings
 * panel, the version label, the background and the leaves. `_currentForm` is the one form shown;
 * `switchForm` and `onEnter` show the new form before hiding the old. The layer registers itself
 * with the login shell when the scene is built and unregisters on destruction. On exit it also
 * clears the login manager's form pointers.
 */
#include "screens/login/LoginMainLayer.h"

#include "common/DesignSpace.h"
#include "common/ResourceManager.h"
#include "common/SoundPlayer.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/renderer/TextureCache.h"
#include "features/profile/GameSettingPanel.h"
#include "screens/login/ILoginShell.h"
#include "screens/login/LoginLayer.h"
#include "screens/login/LoginManager.h"
#include "screens/login/RegisterLayer.h"
#include "screens/offline/SingleLayer.h"
#include "widgets/Leaves.h"

using namespace cocos2d;

namespace {

constexpr const char* kFontFile = "zhunyuan.ttf";
constexpr float kVersionFontSize = 16;

Label* createVersionLabel()
{
    Label* label = Label::createWithTTF("", kFontFile, kVersionFontSize);
    // When the TTF file cannot be loaded, a system font of that name is tried; if both fail the
    // caller adds no label.
    if (!label) label = Label::createWithSystemFont("", kFontFile, kVersionFontSize);
    if (!label) return nullptr;
    label->setTextColor(Color4B::WHITE);
    label->enableShadow(Color4B::BLACK, Size(2, -2));
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(20, 20);
    return label;
}

} // namespace

Scene* LoginMainLayer::createScene()
{
    Scene* scene = Scene::create();
    LoginMainLayer* layer = create();
    // When either creation fails, the scene, possibly null, is returned without the layer and the
    // shell is not told of it.
    if (!scene || !layer) return scene;
    if (ILoginShell* shell = loginShell()) shell->setLoginMainLayer(layer);
    scene->addChild(layer);
    return scene;
}

LoginMainLayer::~LoginMainLayer()
{
    ILoginShell* shell = loginShell();
    // Cleared only while the shell still points here, so a layer registered by a newer login scene
    // stays registered.
    if (shell && shell->getLoginMainLayer() == this) {
        shell->setLoginMainLayer(nullptr);
    }
}

bool LoginMainLayer::init()
{
    if (!Layer::init()) return false;
    _contentNode = Node::create();
    // Children are placed in design coordinates and scaled together.
    _contentNode->setScale(uiScale);
    addChild(_contentNode, 0);

    _loginLayer = LoginLayer::create();
    if (_loginLayer) {
        _loginLayer->setMainLayer(this);
        // Both forms sit at kFormZ, and `onEnter` decides which one is visible.
        _contentNode->addChild(_loginLayer, kFormZ);
    }
    _registerLayer = RegisterLayer::create();
    if (_registerLayer) {
        _registerLayer->setMainLayer(this);
        _contentNode->addChild(_registerLayer, kFormZ);
    }
    createOfflineForm();
    _settingPanel = GameSettingPanel::create();
    if (_settingPanel) {
        // Stays hidden until the offline game's `openSettings` shows it.
        _settingPanel->show(false);
        _settingPanel->onSaved = [this] {
            // Saved settings reach the offline game only when it was created.
            if (_singleLayer) _singleLayer->applySettings();
        };
        // Avatar and settings.
        _settingPanel->downloadGameNotice = [] {
            if (ILoginShell* shell = loginShell())
                if (LoginManager* manager = shell->getLoginManager()) manager->downloadGameNotice();
        };
        _contentNode->addChild(_settingPanel, 90);
    }

    _versionLabel = createVersionLabel();
    if (_versionLabel) _contentNode->addChild(_versionLabel, 2);
    addBackground();
    // At the forms' z-order and added after them: the leaves fall in front of
    // the forms, beneath the login service's boxes (z 90).
    if (Leaves* leaves = Leaves::create()) _contentNode->addChild(leaves, kLeavesZ);
    return true;
}

void LoginMainLayer::createOfflineForm()
{
    _singleLayer = SingleLayer::create();
    if (!_singleLayer) return;
    _singleLayer->setVisible(false);
    // Leaving the offline game always returns to the login form.
    _singleLayer->onLeave = [this] { switchForm(kLoginForm); };
    _singleLayer->openSettings = [this] {
        if (_settingPanel) _settingPanel->show(true);
    };
    _contentNode->addChild(_singleLayer, 5);
}

void LoginMainLayer::addBackground()
{
    // Shown where the picture does not cover, and in its place when it is missing.
    auto* backdrop = LayerColor::create(Color4B(34, 58, 52, 255), float(kDesignWidth), float(designHeight));
    // At z -1, below the picture at z 0.
    _contentNode->addChild(backdrop, -1);
    Sprite* background = Sprite::create();
    if (background && ResourceManager::getInstance()->loadEncryptedImage(background, kBackgroundFile)) {
        background->setAnchorPoint(Vec2(0, 0));
        background->setPosition(0, 0);
        _contentNode->addChild(background, 0);
        // Only the sprite keeps the picture.
        TextureCache::getInstance()->removeTextureForKey(kBackgroundFile);
    }
}

void LoginMainLayer::onEnter()
{
    Layer::onEnter();
    // Each entry to the scene brings back the login form, whichever form was shown before.
    if (_loginLayer && _currentForm != _loginLayer) {
        _loginLayer->show(true);
        if (_currentForm) _currentForm->show(false);
        _currentForm = _loginLayer;
    }
    playBackgroundMusic(kLoginMusic, false);
}

void LoginMainLayer::onExit()
{
    Layer::onExit();
    // Clearing the manager's layers also clears its form interfaces, so its tick returns at once
    // until a form is set again.
    TextureCache::getInstance()->removeUnusedTextures();
    if (ILoginShell* shell = loginShell()) {
        if (LoginManager* manager = shell->getLoginManager()) {
            manager->setLoginLayer(nullptr);
            manager->setRegisterLayer(nullptr);
        }
    }
}

DelayInitLayer* LoginMainLayer::formByNumber(int form) const
{
    switch (form) {
    case kRegisterForm: return _registerLayer;
    case kLoginForm: return _loginLayer;
    case kOfflineForm: return _singleLayer;
    default: return nullptr;
    }
}

void LoginMainLayer::switchForm(int form)
{
    DelayInitLayer* picked = formByNumber(form);
    // For example, `switchForm(3)` gets null from `formByNumber` and changes nothing, as does
    // asking for the form already shown.
    if (!picked || picked == _currentForm) return;
    picked->show(true);
    if (_currentForm) _currentForm->show(false);
    _currentForm = picked;
}

void LoginMainLayer::enableFormButtons()
{
    if (_loginLayer && _currentForm == _loginLayer) {
        // The offline form has no logon buttons, so while it is shown nothing is enabled.
        _loginLayer->setLogonButtonsEnabled(true);
    } else if (_registerLayer && _currentForm == _registerLayer) {
        _registerLayer->setSubmitButtonsEnabled(true);
    }
}

void LoginMainLayer::showVersionLabel()
{
    // The label reads the UTF-8 prefix followed by kVersionText and stays empty until this is
    // called.
    if (_versionLabel) _versionLabel->setString(toUtf8String(u"当前版本号：") + kVersionText);
}
