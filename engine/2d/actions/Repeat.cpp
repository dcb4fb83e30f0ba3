/*
 * Runs an inner finite action a set number of times within one interval. step and update turn time
 * into a number of runs, which may be fractional. advanceTo finishes each whole run with start,
 * update(1) and stop, then leaves the next run at its fraction. _innerRunning records whether the
 * inner action has been started and not yet stopped.
 */
#include "engine/2d/actions/Repeat.h"

#include "engine/2d/Node.h"

#include <algorithm>
#include <cmath>

namespace cocos2d {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times)
{
    if (!action) return nullptr;
    auto* repeat = new (std::nothrow) Repeat();
    if (!repeat) return nullptr;
    repeat->initWithAction(action, times);
    repeat->autorelease();
    return repeat;
}

Repeat::~Repeat()
{
    CC_SAFE_RELEASE(_innerAction);
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times)
{
    // Example: a 0.5 s body repeated 3 times lasts 1.5 s.
    ActionInterval::initWithDuration(action->getDuration() * static_cast<float>(times));
    action->retain();
    _innerAction = action;
    _times = times;
    return true;
}

Repeat* Repeat::clone() const
{
    return Repeat::create(_innerAction->clone(), _times);
}

void Repeat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _total = 0;
    _innerRunning = false;
    if (_times > 0) {
        _innerAction->startWithTarget(target);
        _innerRunning = true;
    }
}

void Repeat::stop()
{
    if (_innerRunning) _innerAction->stop();
    _innerRunning = false;
    ActionInterval::stop();
}

bool Repeat::isDone() const
{
    return _total >= _times || ActionInterval::isDone();
}

void Repeat::step(float dt)
{
    // Stepped directly: count runs from the precise elapsed time.
    _elapsed += dt;
    const double inner = _innerAction->getDuration();
    // Example: with a 0.5 s body and 1.2 s elapsed, runs is 2.4: two runs finish and the third
    // sits at 0.4.
    advanceTo(inner > 0 ? _elapsed / inner : double(_times));
}

void Repeat::update(float t)
{
    // Progress at or past 1 means all runs; e.g. t = 0.5 with 4 runs gives 2.
    advanceTo(t >= 1 ? double(_times) : double(t) * _times);
}

void Repeat::advanceTo(double runs)
{
    Node* target = _target;
    if (!target || _total >= _times) return;
    const double inner = _innerAction->getDuration();
    // Kept alive across the inner calls, which can stop this action; a null _target then ends the
    // loops.
    retain();
    if (inner <= 0) {
        // Zero-length body: every run happens at once.
        while (_total < _times) {
            if (!_innerRunning) _innerAction->startWithTarget(target);
            _innerAction->update(1);
            _innerAction->stop();
            _innerRunning = false;
            ++_total;
            if (!_target) break; // stopped from inside: no further runs
        }
        release();
        return;
    }
    runs = std::min(runs, double(_times));
    // Finish every run the time has passed.
    while (_total < _times && runs + ActionInterval::TIME_EPSILON / inner >= _total + 1) {
        if (!_innerRunning) _innerAction->startWithTarget(target);
        _innerAction->update(1);
        _innerAction->stop();
        _innerRunning = false;
        ++_total;
        if (!_target) break;
    }
    if (_total < _times && _target) {
        if (!_innerRunning) {
            _innerAction->startWithTarget(target);
            _innerRunning = true;
        }
        double fraction = runs - _total;
        _innerAction->update(static_cast<float>(std::clamp(fraction, 0.0, 1.0)));
    }
    release();
}

} // namespace cocos2d
