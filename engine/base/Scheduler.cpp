/*
 * Runs per-frame update callbacks and interval timers from one update call per frame. Both kinds
 * of item are owned through unique_ptr vectors. Unscheduling only marks an item dead and sets
 * _hasDead, and removeDead erases marked items when the outermost update ends, so the vectors
 * never shrink while update walks them. Update entries stay sorted by priority; entries added
 * during update wait in _pendingUpdates and are merged afterward. Pauses are kept per item and in
 * _pausedTargets, so items scheduled later on a paused target start paused. Functions posted from
 * other threads are queued under a mutex and run at the start of each update.
 */
#include "engine/base/Scheduler.h"

#include <algorithm>

namespace cocos2d {

namespace {
// Frame steps that sum to the interval up to float rounding count as reaching it
// (25 steps of 0.04f fall short of 1.0f by a few ulps).
constexpr double kTimeEpsilon = 1e-4;
} // namespace

// One scheduled callback, identified by target plus either a string key or a selector; a null
// selector marks a keyed timer.
struct Scheduler::Timer {
    const void* target = nullptr;
    std::string key; // keyed callbacks
    SEL_SCHEDULE selector = nullptr; // selector timers
    ccSchedulerFunc callback;
    double interval = 0;
    double delay = 0;
    // Time accumulated since the last firing, or since scheduling while the delay is pending.
    double elapsed = 0;
    // Counts firings after the first: repeat 0 fires once, and repeat 2 fires three times, the
    // third time marking the timer dead.
    unsigned int repeat = CC_REPEAT_FOREVER;
    unsigned int timesExecuted = 0;
    // True only until the delay has passed once; addTimer sets it from delay > 0.
    bool useDelay = false;
    bool paused = false;
    // Marked for removal: lookups and stepping skip it until removeDead erases it.
    bool dead = false;
};

// A per-frame callback; schedulePerFrame keeps at most one live entry per target.
struct Scheduler::UpdateEntry {
    const void* target = nullptr;
    int priority = 0;
    ccSchedulerFunc callback;
    bool paused = false;
    bool dead = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::Timer* Scheduler::findTimer(const void* target, const std::string& key) const
{
    for (auto& timer : _timers) {
        // Requires a null selector, so a keyed timer never matches a selector timer on the same
        // target.
        if (!timer->dead && timer->target == target && !timer->selector && timer->key == key) return timer.get();
    }
    return nullptr;
}

Scheduler::Timer* Scheduler::findTimer(const Ref* target, SEL_SCHEDULE selector) const
{
    for (auto& timer : _timers) {
        if (!timer->dead && timer->target == target && timer->selector == selector) return timer.get();
    }
    return nullptr;
}

bool Scheduler::targetPausedFlag(const void* target) const
{
    return _pausedTargets.count(target) != 0;
}

void Scheduler::addTimer(std::unique_ptr<Timer> timer)
{
    // With a zero delay the delay phase is skipped and the first firing waits a full interval.
    timer->useDelay = timer->delay > 0;
    _timers.push_back(std::move(timer));
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key)
{
    if (!callback || !target) return;
    // Scheduling an existing key again only updates its interval; repeat, delay, callback and
    // elapsed time stay as they were.
    if (Timer* existing = findTimer(target, key)) {
        existing->interval = std::max(interval, 0.f);
        return;
    }
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->key = key;
    timer->callback = callback;
    timer->interval = std::max(interval, 0.f);
    timer->delay = std::max(delay, 0.f);
    timer->repeat = repeat;
    // Picks up an earlier pauseTarget, so timers added later to a paused target also wait.
    timer->paused = paused || targetPausedFlag(target);
    addTimer(std::move(timer));
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused,
                         const std::string& key)
{
    schedule(callback, target, interval, CC_REPEAT_FOREVER, 0.f, paused, key);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused)
{
    if (!selector || !target) return;
    if (Timer* existing = findTimer(target, selector)) {
        existing->interval = std::max(interval, 0.f);
        return;
    }
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->selector = selector;
    // The target is captured as a raw pointer and called through the member-function pointer on
    // each firing.
    timer->callback = [target, selector](float dt) { (target->*selector)(dt); };
    timer->interval = std::max(interval, 0.f);
    timer->delay = std::max(delay, 0.f);
    timer->repeat = repeat;
    timer->paused = paused || targetPausedFlag(target);
    addTimer(std::move(timer));
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused)
{
    schedule(selector, target, interval, CC_REPEAT_FOREVER, 0.f, paused);
}

void Scheduler::unschedule(const std::string& key, void* target)
{
    if (Timer* timer = findTimer(target, key)) {
        timer->dead = true;
        _hasDead = true;
    }
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target)
{
    if (Timer* timer = findTimer(target, selector)) {
        timer->dead = true;
        _hasDead = true;
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const
{
    return findTimer(target, key) != nullptr;
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const
{
    return findTimer(target, selector) != nullptr;
}

void Scheduler::schedulePerFrame(const ccSchedulerFunc& callback, void* target, int priority, bool paused)
{
    if (!callback || !target) return;
    // One update per target: a second call replaces the priority.
    unscheduleUpdate(target);
    auto entry = std::make_unique<UpdateEntry>();
    entry->target = target;
    entry->priority = priority;
    entry->callback = callback;
    entry->paused = paused || targetPausedFlag(target);
    // Inserting during update could shift entries that update is iterating, so new entries wait in
    // _pendingUpdates until the outermost update ends.
    if (_updateDepth > 0) {
        _pendingUpdates.push_back(std::move(entry));
        return;
    }
    // upper_bound places the entry after all entries of equal priority, so lower priority values
    // run first and, among equals, earlier registration runs first. Example: priorities 0, 0, 5
    // plus a new 0 puts it at index 2.
    auto at = std::upper_bound(_updates.begin(), _updates.end(), priority,
                               [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
    _updates.insert(at, std::move(entry));
}

void Scheduler::unscheduleUpdate(void* target)
{
    // Pending entries are covered too, so an entry added and removed within one frame never runs.
    for (auto* list : {&_updates, &_pendingUpdates}) {
        for (auto& entry : *list) {
            if (entry->target == target && !entry->dead) {
                entry->dead = true;
                _hasDead = true;
            }
        }
    }
}

void Scheduler::unscheduleAllForTarget(void* target)
{
    for (auto& timer : _timers) {
        if (timer->target == target && !timer->dead) {
            timer->dead = true;
            _hasDead = true;
        }
    }
    unscheduleUpdate(target);
    _pausedTargets.erase(target);
}

void Scheduler::unscheduleAll()
{
    for (auto& timer : _timers) timer->dead = true;
    for (auto* list : {&_updates, &_pendingUpdates}) {
        for (auto& entry : *list) {
            // Entries at PRIORITY_SYSTEM survive; every timer and every other update entry is
            // marked dead.
            if (entry->priority != PRIORITY_SYSTEM) entry->dead = true;
        }
    }
    _pausedTargets.clear();
    _hasDead = true;
}

void Scheduler::pauseTarget(void* target)
{
    // Recorded so that later schedule calls on this target start paused.
    _pausedTargets.insert(target);
    for (auto& timer : _timers) {
        if (timer->target == target) timer->paused = true;
    }
    for (auto* list : {&_updates, &_pendingUpdates}) {
        for (auto& entry : *list) {
            if (entry->target == target) entry->paused = true;
        }
    }
}

void Scheduler::resumeTarget(void* target)
{
    _pausedTargets.erase(target);
    for (auto& timer : _timers) {
        if (timer->target == target) timer->paused = false;
    }
    for (auto* list : {&_updates, &_pendingUpdates}) {
        for (auto& entry : *list) {
            if (entry->target == target) entry->paused = false;
        }
    }
}

bool Scheduler::isTargetPaused(void* target) const
{
    if (targetPausedFlag(target)) return true;
    // A target scheduled paused without an explicit pauseTarget.
    bool any = false;
    // The target counts as paused only if it has at least one live timer or update entry and all
    // of them are paused; a target with nothing live reports false.
    for (auto& timer : _timers) {
        if (timer->target == target && !timer->dead) {
            if (!timer->paused) return false;
            any = true;
        }
    }
    for (auto& entry : _updates) {
        if (entry->target == target && !entry->dead) {
            if (!entry->paused) return false;
            any = true;
        }
    }
    return any;
}

void Scheduler::performFunctionInCocosThread(std::function<void()> function)
{
    std::lock_guard<std::mutex> lock(_functionsMutex);
    _functionsToPerform.push_back(std::move(function));
}

void Scheduler::removeAllFunctionsToBePerformedInCocosThread()
{
    std::lock_guard<std::mutex> lock(_functionsMutex);
    _functionsToPerform.clear();
}

void Scheduler::runPendingFunctions()
{
    {
        std::lock_guard<std::mutex> lock(_functionsMutex);
        if (_functionsToPerform.empty()) return;
        // Swapping under the lock empties the queue quickly and lets the functions run without
        // holding the mutex, so they can post more.
        _functionsRunning.swap(_functionsToPerform);
    }
    // Functions posted while these run wait for the next frame.
    for (auto& function : _functionsRunning) {
        if (function) function();
    }
    _functionsRunning.clear();
}

void Scheduler::stepTimer(Timer& timer, float dt)
{
    // Example: interval 1.0 with dt 0.4 gives elapsed 0.4, 0.8, 1.2. The third step fires with
    // passed 1.2 and elapsed resets to 0, so the 0.2 overshoot is not carried into the next
    // interval.
    timer.elapsed += dt;
    bool fire = false;
    float passed = 0;
    if (timer.useDelay) {
        // The delay firing takes the place of the first interval firing; later firings each wait a
        // full interval.
        if (timer.elapsed + kTimeEpsilon >= timer.delay) {
            fire = true;
            passed = static_cast<float>(timer.elapsed);
            timer.useDelay = false;
        }
    } else if (timer.elapsed + kTimeEpsilon >= timer.interval) {
        fire = true;
        passed = static_cast<float>(timer.elapsed);
    }
    if (!fire) return;
    timer.elapsed = 0;
    ++timer.timesExecuted;
    // A repeat of CC_REPEAT_FOREVER never ends the timer.
    const bool last = timer.repeat != CC_REPEAT_FOREVER && timer.timesExecuted > timer.repeat;
    if (last) {
        // Marked first so the callback may schedule the same key again.
        timer.dead = true;
        _hasDead = true;
    }
    // The callback receives the time since the last firing, not the frame's dt.
    timer.callback(passed);
}

void Scheduler::update(float dt)
{
    // _timeScale scales dt for updates and timers alike; 0.5 halves the time that passes for both.
    dt *= _timeScale;
    // While _updateDepth is above zero, schedulePerFrame defers inserts and cleanup waits; only
    // the outermost update cleans up.
    ++_updateDepth;

    runPendingFunctions();

    // size() is read on each turn, but no entry is inserted during the loop because new ones are
    // deferred.
    for (size_t i = 0; i < _updates.size(); ++i) {
        UpdateEntry& entry = *_updates[i];
        if (!entry.dead && !entry.paused) entry.callback(dt);
    }

    // Timers added by callbacks start counting next frame.
    const size_t count = _timers.size();
    for (size_t i = 0; i < count; ++i) {
        // A callback may add timers and reallocate _timers, so the element is fetched by index
        // each turn; the Timer objects stay where they are behind their unique_ptrs.
        Timer& timer = *_timers[i];
        if (!timer.dead && !timer.paused) stepTimer(timer, dt);
    }

    --_updateDepth;
    if (_updateDepth == 0) {
        // Dead items are erased before the pending entries merge, which is why pending entries
        // check dead themselves.
        removeDead();
        for (auto& entry : _pendingUpdates) {
            if (entry->dead) continue;
            auto at = std::upper_bound(_updates.begin(), _updates.end(), entry->priority,
                                       [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
            _updates.insert(at, std::move(entry));
        }
        _pendingUpdates.clear();
    }
}

void Scheduler::removeDead()
{
    if (!_hasDead) return;
    _hasDead = false;
    // Erase-remove keeps the remaining items in order, so update priority order survives cleanup.
    _timers.erase(
        std::remove_if(_timers.begin(), _timers.end(), [](const std::unique_ptr<Timer>& t) { return t->dead; }),
        _timers.end());
    _updates.erase(
        std::remove_if(_updates.begin(), _updates.end(), [](const std::unique_ptr<UpdateEntry>& e) { return e->dead; }),
        _updates.end());
}

} // namespace cocos2d
