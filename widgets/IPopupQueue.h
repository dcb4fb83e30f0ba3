#pragma once
// A scene that shows popups one at a time: the main scene. Panels find it
// among their ancestors (DelayInitLayer::queuePopup), so none can be left
// out of it by a missing hand-off.

class PopupLayer;

class IPopupQueue {
public:
    virtual ~IPopupQueue() = default;
    // Shows the popup once the ones queued before it have closed; the queue
    // takes its close callback.
    virtual void addPopup(PopupLayer* popup) = 0;
};
