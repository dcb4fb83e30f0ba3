/*
 * Routes a quit request to the screen on show, checked in order: offline game, main scene, login
 * form. When none takes it, the program exits.
 */
#include "shell/QuitRequest.h"

#include "engine/2d/Scene.h"
#include "engine/base/EventKeyboard.h"
#include "screens/login/LoginLayer.h"
#include "screens/login/LoginMainLayer.h"
#include "screens/offline/SingleLayer.h"
#include "shell/GameGlobal.h"
#include "shell/GameLayer.h"

namespace {

// Visible all the way up to a scene (the running one, or one fading in).
bool shownOnScreen(cocos2d::Node* node)
{
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
        // The topmost ancestor must be a Scene, so a node detached from every scene counts as not
        // shown.
        if (!node->getParent()) return dynamic_cast<cocos2d::Scene*>(node) != nullptr;
    }
    return false;
}

} // namespace

void requestQuit()
{
    GameGlobal* global = GameGlobal::hasInstance() ? GameGlobal::getInstance() : nullptr;
    // exitGame never returns, so global is non-null from here on.
    if (!global) GameGlobal::exitGame();

    LoginMainLayer* login = global->getLoginMainLayer();
    SingleLayer* offline = login ? login->getSingleLayer() : nullptr;
    // The offline screen takes the request only when askToGiveUp returns true; otherwise the
    // checks go on.
    if (offline && shownOnScreen(offline) && offline->askToGiveUp()) return;

    GameLayer* game = global->getGameLayer();
    if (game && global->inGameScene && game->getParent()) {
        game->onKeyReleased(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE, nullptr);
        return;
    }
    LoginLayer* form = login ? login->getLoginLayer() : nullptr;
    if (form && shownOnScreen(login)) {
        form->askToQuit();
        return;
    }
    GameGlobal::exitGame();
}
