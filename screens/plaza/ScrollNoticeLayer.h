#pragma once
// The notice banner across the top of the window: plaza notices,
// loudspeakers, gifts and flowers queue here and scroll one after another.
// Any caller may queue; the queue has its own mutex. The banner's own
// one-second timer starts the front notice, which stays queued until its
// passes end; the timer hides the banner once the queue is empty.

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "widgets/DelayInitLayer.h"

#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace cocos2d {
class ClippingNode;
class Label;
class Node;
class Sprite;
} // namespace cocos2d

class ScrollNoticeLayer : public DelayInitLayer {
public:
    struct noticeData {
        int type = 0; // 0..6, picks the icon
        std::string text; // UTF-8
        int count = 0; // passes
    };

    static constexpr float kSpeed = 60.0f; // units per second
    static constexpr float kWindowWidth = 600.0f;
    static constexpr float kTimerSeconds = 1.0f;
    static constexpr int kScrollTag = 0x5C01;

    CREATE_FUNC(ScrollNoticeLayer)

    void onEnter() override;
    void onExit() override;
    void onTimer(float seconds) override;

    void pushNotice(int type, const std::string& text, int count);
    // Drops every queued notice, stops the one on its way and hides the banner.
    void takePending();
    std::vector<noticeData> pendingNotices();
    bool isBusy();

    // The item sub id whose picture marks a notice type; unknown types take type 0's.
    static int iconItemFor(int type);
    // Where a text of width w ends, and how long one pass of it takes.
    static float endXFor(float width) { return 650.0f - (width + kWindowWidth); }
    static float passSecondsFor(float width) { return (width + 650.0f) / kSpeed; }

    cocos2d::Label* getTextLabel() const { return _label; }
    const cocos2d::Vec2& getStartPosition() const { return _startPosition; }

protected:
    void initUI() override;

private:
    void onNoticeFinished(cocos2d::Node* node);

    cocos2d::Vec2 _startPosition;
    cocos2d::Vec2 _endPosition;
    cocos2d::Node* _background = nullptr;
    cocos2d::ClippingNode* _window = nullptr;
    cocos2d::Sprite* _icon = nullptr;
    cocos2d::Label* _label = nullptr;

    std::mutex _mutex;
    std::deque<noticeData> _notices;
    bool _busy = false;
};
