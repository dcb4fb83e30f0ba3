#pragma once
// The notice banner across the top of the window: plaza notices,
// loudspeakers, gifts and flowers queue here and scroll one after another.
// Any caller may queue; the queue has its own mutex.

#include "engine/base/Ref.h"
#include "widgets/DelayInitLayer.h"

#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <vector>

class ScrollNoticeLayer : public DelayInitLayer {
public:
    struct noticeData {
        int type = 0; // 0..6, picks the icon
        std::string text; // UTF-8
        int count = 0; // passes
    };

    CREATE_FUNC(ScrollNoticeLayer)

    void pushNotice(int type, const std::string& text, int count);
    // Drops every queued notice and hides the banner.
    void takePending();
    std::vector<noticeData> pendingNotices();

protected:
    void initUI() override {}

private:
    std::mutex _mutex;
    std::deque<noticeData> _notices;
    bool _busy = false;
};
