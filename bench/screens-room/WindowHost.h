#pragma once
// A room host that makes real table windows, each with a popup queue of its
// own, for the benches that open them.

#include "screens/table/TableLayer.h"
#include "tests/screens-room/QuietRoomHost.h"
#include "tests/support/WindowPopupQueue.h"

namespace benchroom {

class WindowHost : public QuietRoomHost {
public:
    ITableWindow* createTableWindow() override
    {
        TableLayer* window = TableLayer::create();
        qptest::WindowPopupQueue::attach(window);
        return window;
    }
};

} // namespace benchroom
