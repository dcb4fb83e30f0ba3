#include "screens/plaza/ScrollNoticeLayer.h"

void ScrollNoticeLayer::pushNotice(int type, const std::string& text, int count)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _notices.push_back(noticeData{type, text, count});
}

void ScrollNoticeLayer::takePending()
{
    std::deque<noticeData> taken;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        taken.swap(_notices);
        _busy = false;
    }
    show(false);
}

std::vector<ScrollNoticeLayer::noticeData> ScrollNoticeLayer::pendingNotices()
{
    std::lock_guard<std::mutex> lock(_mutex);
    return {_notices.begin(), _notices.end()};
}
