#pragma once
// A scene that is a popup queue, as the main scene is: a panel placed in it
// finds it as its ancestor and queues its boxes here, the way it queues them
// in the program. Unless the test takes them itself, each popup goes on the
// scene at kPopupZ.

#include "engine/2d/Scene.h"
#include "widgets/IPopupQueue.h"
#include "widgets/PopupLayer.h"

#include <functional>
#include <vector>

namespace qptest {

class PopupQueueScene : public cocos2d::Scene, public IPopupQueue {
public:
    static constexpr int kPopupZ = 2000;

    static PopupQueueScene* create()
    {
        auto* scene = new PopupQueueScene();
        scene->init();
        scene->autorelease();
        return scene;
    }

    void addPopup(PopupLayer* popup) override
    {
        if (!popup) return;
        queued.push_back(popup);
        if (take) {
            take(popup);
        } else {
            addChild(popup, kPopupZ);
        }
    }

    // What the test does with each popup instead of showing it.
    std::function<void(PopupLayer*)> take;
    // Every popup queued, in order.
    std::vector<PopupLayer*> queued;
};

} // namespace qptest
