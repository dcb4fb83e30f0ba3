#pragma once
// The table window as a whole as its model sees it: whether it shows, its
// log of refusals and its sounds.

#include <cstddef>
#include <cstdint>

class ITableWindowView {
public:
    virtual ~ITableWindowView() = default;

    // The window is on screen (the room shows one window at a time).
    virtual bool isWindowShown() const = 0;
    // A room message was refused; once per refusal, never the body.
    virtual void logRefusal(uint16_t main, uint16_t sub, size_t size) = 0;
    virtual void playSound(uint16_t index) = 0;
};
