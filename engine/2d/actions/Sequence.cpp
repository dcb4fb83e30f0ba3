/*
 * Runs its child actions one after another on one target. initWithActions records each child's
 * start offset and sums the durations into the sequence's own duration. update turns progress into
 * seconds, then starts, steps and finishes children in order from _current. A child is started
 * only when its offset is reached, and stop halts only a child that was started and has not
 * finished.
 */
#include "engine/2d/actions/Sequence.h"

#include "engine/2d/Node.h"

#include <algorithm>

namespace cocos2d {

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions)
{
    auto* sequence = new (std::nothrow) Sequence();
    if (!sequence) return nullptr;
    sequence->initWithActions(actions);
    sequence->autorelease();
    return sequence;
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    return create(first, second, nullptr);
}

bool Sequence::initWithActions(const Vector<FiniteTimeAction*>& actions)
{
    _actions = actions;
    _startTimes.clear();
    float total = 0;
    // Offsets are measured from the sequence start; e.g. durations 1, 0 and 2 give starts 0, 1 and
    // 1 and a total of 3.
    for (FiniteTimeAction* action : _actions) {
        _startTimes.push_back(total);
        total += action->getDuration();
    }
    ActionInterval::initWithDuration(total);
    return true;
}

Sequence* Sequence::clone() const
{
    return Sequence::create(cloneAll(_actions));
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

void Sequence::stop()
{
    if (_currentStarted && _current < _actions.size()) _actions.at(_current)->stop();
    _currentStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float t)
{
    // The target is kept locally: a step may stop this sequence (RemoveSelf,
    // a callback that stops all actions) and the rest still runs as scheduled.
    Node* target = _target;
    if (!target) return;
    // With a 3 s sequence, t = 0.5 gives now = 1.5 seconds.
    const double now = static_cast<double>(t) * _duration;
    // Retained: a callback inside may release the last outside reference.
    retain();
    while (_current < _actions.size()) {
        FiniteTimeAction* action = _actions.at(_current);
        const double start = _startTimes[_current];
        const double end = start + action->getDuration();
        // Wait for a child whose start is still ahead, except on the final update, which runs
        // every remaining child to its end.
        if (t < 1 && now + ActionInterval::TIME_EPSILON < start) break;
        if (!_currentStarted) {
            action->startWithTarget(target);
            _currentStarted = true;
        }
        // A child that has ended gets its final update and is stopped, and the loop goes on, so
        // several short or zero-length children can finish in one frame.
        if (t >= 1 || now + ActionInterval::TIME_EPSILON >= end) {
            action->update(1);
            action->stop();
            ++_current;
            _currentStarted = false;
            continue;
        }
        // Reached only while the child is still running, so its duration is positive here; e.g.
        // start 1, duration 2 and now 1.5 give 0.25.
        action->update(static_cast<float>(std::clamp((now - start) / action->getDuration(), 0.0, 1.0)));
        break;
    }
    release();
}

} // namespace cocos2d
