#pragma once
// The login service's one-second tick, stepped by a test that waits for what
// the tick sets going.

#include "screens/login/LoginManager.h"
#include "tests/support/Settle.h"

#include <functional>

namespace qptest {

// Ticks until the condition holds. After each tick frames run until what it
// set going (a connection, a download) has come to rest and been handed
// over, as in the second between two ticks of the program. The ticks pass no
// time: these are waits for answers, and the reply clock would give up on
// one a busy machine is slow to bring.
inline bool tickLoginUntil(LoginManager& manager, const std::function<bool()>& done)
{
    const auto atRest = [&] {
        const int state = manager.getState();
        return state != NET_CONNECTING && state != NET_CLOSING && manager.getStage() != LoginManager::kStageDownloading;
    };
    return settle([&] {
        if (done()) return true;
        manager.tick(0.f);
        if (!settle([&] { return done() || atRest(); })) return false;
        cocos2d::Director::getInstance()->mainLoop(0); // what came with the last change
        return done();
    });
}

} // namespace qptest
