#pragma once
// The main scene's popup queue as a table window reaches it: the window's
// questions, message boxes and number entries show one at a time with every
// other screen's popups, and a question the program asks later (Escape's)
// waits beneath them instead of covering them.

class PopupLayer;

class ITablePopupQueue {
public:
    virtual ~ITablePopupQueue() = default;
    // Shows the popup once the ones queued before it have closed; the queue
    // takes its close callback.
    virtual void addPopup(PopupLayer* popup) = 0;
};
