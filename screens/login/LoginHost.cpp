/*
 * Carries out the login service's host operations through the login shell. With no shell set,
 * these do nothing or answer false or SceneState::None. Message boxes choose their parent by Place
 * and are dropped when that parent is missing. The game notice goes to the plaza's panel in the
 * main scene, and otherwise to a single panel kept on the login scene's content node.
 */
#include "screens/login/LoginHost.h"

#include "common/TextHelpers.h"
#include "engine/platform/UserDefault.h"
#include "features/records/IntroductionPanel.h"
#include "screens/login/ILoginShell.h"
#include "screens/login/LoginMainLayer.h"
#include "widgets/PopupMessage.h"

#include <ctime>

namespace {

constexpr const char* kNoticePanelName = "gameNoticePanel";
constexpr int kNoticePanelZ = 89;
constexpr int kSceneMessageZ = 90;
constexpr int kFormMessageZ = 1000;

bool isWebAddress(const std::string& address)
{
    return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}

} // namespace

int64_t LoginHost::now() const
{
    return int64_t(std::time(nullptr));
}

std::string LoginHost::webHostAddress() const
{
    std::string address = cocos2d::UserDefault::getInstance()->getStringForKey(kWebHostKey, kDefaultWebHost);
    // A stored value without a scheme falls back to the default. Every trailing '/' is then cut,
    // so a value ending in '//' loses both.
    if (!isWebAddress(address)) address = kDefaultWebHost;
    while (!address.empty() && address.back() == '/') address.pop_back();
    return address;
}

void LoginHost::showMessage(Place place, cocos2d::Node* formNode, const std::u16string& text, uint32_t autoCloseSeconds,
                            std::function<void()> onClosed)
{
    cocos2d::Node* parent = nullptr;
    int z = kFormMessageZ;
    switch (place) {
    case Place::LoginScene:
        if (LoginMainLayer* layer = loginShell() ? loginShell()->getLoginMainLayer() : nullptr)
            parent = layer->getContentNode();
        z = kSceneMessageZ;
        break;
    case Place::VisibleForm: parent = formNode; break;
    case Place::Plaza: parent = loginShell() ? loginShell()->plazaNode() : nullptr; break;
    }
    // With no parent, no box is shown and onClosed is never run.
    if (!parent) return;
    PopupMessage* box = PopupMessage::create(u"消息", text, 1, autoCloseSeconds);
    if (!box) return;
    // The box's result is ignored, so every way of closing it runs onClosed.
    box->setCallback([onClosed](int) {
        if (onClosed) onClosed();
    });
    parent->addChild(box, z);
}

void LoginHost::showVersionLabel()
{
    if (LoginMainLayer* layer = loginShell() ? loginShell()->getLoginMainLayer() : nullptr) layer->showVersionLabel();
}

bool LoginHost::inGameScene() const
{
    return loginShell() && loginShell()->isInGameScene();
}

bool LoginHost::hasGameScene() const
{
    return loginShell() && loginShell()->hasGameScene();
}

SceneState LoginHost::sceneState() const
{
    return loginShell() ? loginShell()->getSceneState() : SceneState::None;
}

void LoginHost::buildGameScene()
{
    if (loginShell()) loginShell()->switchScene(SceneState::BuildMain);
}

void LoginHost::exitGame()
{
    if (loginShell()) loginShell()->exitProgram();
}

void LoginHost::showGameNotice()
{
    ILoginShell* shell = loginShell();
    if (!shell) return;
    if (shell->isInGameScene()) {
        // In the main scene the plaza's panel shows it; without a plaza nothing does.
        if (IntroductionPanel* panel = shell->plazaIntroductionPanel())
            panel->showIntroduction(IntroductionPanel::kGameNoticePage);
        return;
    }
    LoginMainLayer* layer = shell->getLoginMainLayer();
    if (!layer || !layer->getContentNode()) return;
    cocos2d::Node* content = layer->getContentNode();
    // The panel is looked up by name so repeated requests reuse one panel instead of stacking new
    // ones.
    auto* panel = dynamic_cast<IntroductionPanel*>(content->getChildByName(kNoticePanelName));
    if (!panel) {
        panel = IntroductionPanel::create();
        if (!panel) return;
        panel->setName(kNoticePanelName);
        content->addChild(panel, kNoticePanelZ);
    }
    panel->showIntroduction(IntroductionPanel::kGameNoticePage);
}

void LoginHost::refreshServerLists()
{
    if (loginShell()) loginShell()->refreshServerLists();
}

void LoginHost::updateOnlineCount(uint16_t serverId, uint32_t onlineCount)
{
    if (loginShell()) loginShell()->updateOnlineCount(serverId, onlineCount);
}

std::mutex& LoginHost::serverListMutex()
{
    // Unlike the other operations, these two need a shell to be set.
    return loginShell()->serverListMutex();
}

LoginHost::ServerList& LoginHost::serverList()
{
    return loginShell()->serverList();
}
