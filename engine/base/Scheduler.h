#pragma once
// Frame timers. Targets are any Ref (selectors) or any address (keyed
// callbacks). An interval timer fires when the time accumulated since its last
// run reaches the interval, then counts again from zero. `repeat` counts the
// runs after the first one (repeat 1 fires twice). Unscheduling, even the
// running timer itself, is safe from inside a callback.

#include "engine/base/Macros.h"
#include "engine/base/Ref.h"

#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace cocos2d {

typedef void (Ref::*SEL_SCHEDULE)(float);
#define CC_SCHEDULE_SELECTOR(_SELECTOR) static_cast<cocos2d::SEL_SCHEDULE>(&_SELECTOR)
#define schedule_selector(_SELECTOR) static_cast<cocos2d::SEL_SCHEDULE>(&_SELECTOR)

using ccSchedulerFunc = std::function<void(float)>;

class Scheduler : public Ref {
public:
    // Update-selector priority of engine systems (actions run before nodes).
    static const int PRIORITY_SYSTEM = INT_MIN;
    static const int PRIORITY_NON_SYSTEM_MIN = INT_MIN + 1;

    Scheduler();
    ~Scheduler() override;

    // One frame: UI-thread tasks, update selectors by ascending priority,
    // then interval timers.
    void update(float dt);

    // Keyed callbacks. Scheduling an existing (target, key) changes its interval.
    void schedule(const ccSchedulerFunc& callback, void* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused, const std::string& key);
    // Selectors on a Ref target.
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay, bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);

    void unschedule(const std::string& key, void* target);
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    bool isScheduled(const std::string& key, const void* target) const;
    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;

    // Per-frame update: calls target->update(dt) every frame, lower priority first.
    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused)
    {
        schedulePerFrame([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    void schedulePerFrame(const ccSchedulerFunc& callback, void* target, int priority, bool paused);
    void unscheduleUpdate(void* target);

    // Removes every timer and the update of the target.
    void unscheduleAllForTarget(void* target);
    // Removes everything except the engine's system updates.
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Speeds up (> 1) or slows down (< 1) every timer; 1 by default.
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    // Thread-safe: runs the function on the frame loop's thread at the start
    // of the next update.
    void performFunctionInCocosThread(std::function<void()> function);
    void removeAllFunctionsToBePerformedInCocosThread();

private:
    struct Timer;
    struct UpdateEntry;

    Timer* findTimer(const void* target, const std::string& key) const;
    Timer* findTimer(const Ref* target, SEL_SCHEDULE selector) const;
    void addTimer(std::unique_ptr<Timer> timer);
    void stepTimer(Timer& timer, float dt);
    void runPendingFunctions();
    void removeDead();
    bool targetPausedFlag(const void* target) const;

    std::vector<std::unique_ptr<Timer>> _timers;
    std::vector<std::unique_ptr<UpdateEntry>> _updates; // sorted by priority, stable
    std::vector<std::unique_ptr<UpdateEntry>> _pendingUpdates;
    std::unordered_set<const void*> _pausedTargets;
    int _updateDepth = 0;
    bool _hasDead = false;
    float _timeScale = 1.f;

    std::mutex _functionsMutex;
    std::vector<std::function<void()>> _functionsToPerform;
    std::vector<std::function<void()>> _functionsRunning;
};

} // namespace cocos2d
