#pragma once
// The popup queue for a table window shown without the main scene: each
// popup goes on the window itself, above everything on it, where the
// window's tests look for it. It is a child of the window, so it lives as
// long as the window does.

#include "engine/2d/Node.h"
#include "screens/table/TableLayer.h"
#include "widgets/IPopupQueue.h"
#include "widgets/PopupLayer.h"

namespace qptest {

class WindowPopupQueue : public cocos2d::Node, public IPopupQueue {
public:
    static constexpr int kPopupZ = 200;

    static void attach(TableLayer* window)
    {
        if (!window) return;
        auto* queue = new WindowPopupQueue();
        queue->init();
        queue->autorelease();
        window->addChild(queue);
        window->setPopupQueue(queue);
    }

    void addPopup(PopupLayer* popup) override
    {
        if (cocos2d::Node* window = getParent()) window->addChild(popup, kPopupZ);
    }
};

} // namespace qptest
