#pragma once
// An action with a known duration in seconds.

#include "engine/2d/actions/Action.h"
#include "engine/base/Vector.h"

#include <cstddef>
#include <type_traits>

namespace cocos2d {

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    FiniteTimeAction* clone() const override = 0;

    // Items of a nullptr- (or NULL-) terminated action list.
    static FiniteTimeAction* fromListItem(FiniteTimeAction* action) { return action; }
    static FiniteTimeAction* fromListItem(std::nullptr_t) { return nullptr; }
    template <class Integer, std::enable_if_t<std::is_integral<Integer>::value, int> = 0>
    static FiniteTimeAction* fromListItem(Integer)
    {
        return nullptr;
    }

    // The actions of such a list, up to its first null.
    template <class... Rest>
    static Vector<FiniteTimeAction*> listOf(FiniteTimeAction* first, Rest... rest)
    {
        Vector<FiniteTimeAction*> actions;
        for (FiniteTimeAction* action : {first, fromListItem(rest)...}) {
            if (!action) break;
            actions.pushBack(action);
        }
        return actions;
    }

    // A clone of each action, in order (for composite actions' clone()).
    static Vector<FiniteTimeAction*> cloneAll(const Vector<FiniteTimeAction*>& actions)
    {
        Vector<FiniteTimeAction*> copies(actions.size());
        for (FiniteTimeAction* action : actions) copies.pushBack(action->clone());
        return copies;
    }

protected:
    float _duration = 0;
};

} // namespace cocos2d
