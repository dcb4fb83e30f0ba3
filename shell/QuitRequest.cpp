#include "shell/QuitRequest.h"

#include "shell/GameGlobal.h"
#include "shell/GameLayer.h"
#include "engine/base/EventKeyboard.h"

void requestQuit()
{
    // With the main scene up, closing the window asks first, like Escape.
    GameGlobal* global = GameGlobal::hasInstance() ? GameGlobal::getInstance() : nullptr;
    GameLayer* game = global ? global->getGameLayer() : nullptr;
    if (game && global->inGameScene && game->getParent()) {
        game->onKeyReleased(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE, nullptr);
        return;
    }
    GameGlobal::exitGame();
}
