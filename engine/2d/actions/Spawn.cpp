/*
 * Runs all child actions at once on one target. Every child starts when the spawn starts. Each
 * update turns the spawn's progress into seconds and gives every unfinished child its own
 * fraction. A child whose length has passed gets its final update and is stopped once. _finished
 * holds one flag per child, so a finished child is neither updated nor stopped again.
 */
#include "engine/2d/actions/Spawn.h"

#include "engine/2d/Node.h"

#include <algorithm>

namespace cocos2d {

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& actions)
{
    auto* spawn = new (std::nothrow) Spawn();
    if (!spawn) return nullptr;
    spawn->initWithActions(actions);
    spawn->autorelease();
    return spawn;
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    return create(first, second, nullptr);
}

bool Spawn::initWithActions(const Vector<FiniteTimeAction*>& actions)
{
    _actions = actions;
    float longest = 0;
    // The spawn lasts as long as its longest child; an empty list gives a duration of 0.
    for (FiniteTimeAction* action : _actions) longest = std::max(longest, action->getDuration());
    ActionInterval::initWithDuration(longest);
    _finished.assign(_actions.size(), 0);
    return true;
}

Spawn* Spawn::clone() const
{
    return Spawn::create(cloneAll(_actions));
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    std::fill(_finished.begin(), _finished.end(), 0);
    for (FiniteTimeAction* action : _actions) action->startWithTarget(target);
}

void Spawn::stop()
{
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (!_finished[i]) _actions.at(i)->stop();
        _finished[i] = 1;
    }
    ActionInterval::stop();
}

void Spawn::update(float t)
{
    if (!_target) return;
    const double now = static_cast<double>(t) * _duration;
    retain();
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* action = _actions.at(i);
        const double length = action->getDuration();
        // Shorter children finish early; e.g. in a 2 s spawn, a 1 s child finishes at t = 0.5.
        // Zero-length children finish on the first update.
        if (t >= 1 || now + ActionInterval::TIME_EPSILON >= length) {
            _finished[i] = 1;
            action->update(1);
            action->stop();
        } else {
            // The child's length is positive here, because a zero length always takes the branch
            // above.
            action->update(static_cast<float>(now / length));
        }
    }
    release();
}

} // namespace cocos2d
