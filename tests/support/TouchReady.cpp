/*
 * Holds a test's press until the screen can take it. sceneTakesTouches requires that no next scene
 * is queued, that the running scene is not a transition and that the dispatcher is enabled.
 * waitUntilTouchable checks that, and with a target also pressKeptFrom, once before any frame and
 * again after each stepped frame until the ceiling.
 */
#include "tests/support/TouchReady.h"

#include "engine/2d/Node.h"
#include "engine/2d/TransitionScene.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "tests/support/Settle.h"
#include "tests/support/TouchCover.h"

#include <chrono>
#include <string>

using namespace cocos2d;

namespace qptest {

bool sceneTakesTouches()
{
    Director* director = Director::getInstance();
    return director->getNextScene() == nullptr &&
        dynamic_cast<TransitionScene*>(director->getRunningScene()) == nullptr &&
        director->getEventDispatcher()->isEnabled();
}

bool waitUntilTouchable(const Vec2& design, Node* target, const WaitSite& site)
{
    std::string kept;
    const auto takes = [&] {
        if (!sceneTakesTouches()) {
            kept = "a scene switch still runs";
            return false;
        }
        kept = target ? pressKeptFrom(target, design) : std::string();
        return kept.empty();
    };
    // Checked once a frame: each check of a target is a press taken back.
    const auto end = std::chrono::steady_clock::now() + kAnswerCeiling;
    // The first check comes before any frame, so a screen that is ready now keeps its timing.
    if (takes()) return true;
    do {
        if (std::chrono::steady_clock::now() > end) {
            // The description of what was awaited is built only when the caller gave none; kept
            // carries the last reason the press was refused.
            WaitSite named = site;
            if (named.what.empty()) {
                named.what = "the screen to take a press at (" + std::to_string(int(design.x)) + ", " +
                    std::to_string(int(design.y)) + ")";
                if (target) named.what += " for " + describeNode(target);
            }
            reportCeiling(named, kAnswerCeiling, kept);
            return false;
        }
        // 20 ms of real time comes first, then a frame of 0.04 s, so fades advance while the other
        // threads keep pace.
        settleFor(std::chrono::milliseconds(20));
        Director::getInstance()->mainLoop(0.04f);
    } while (!takes());
    return true;
}

} // namespace qptest
