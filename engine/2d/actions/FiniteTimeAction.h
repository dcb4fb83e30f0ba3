#pragma once
// An action with a known duration in seconds.

#include "engine/2d/actions/Action.h"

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
    static FiniteTimeAction* fromListItem(Integer) { return nullptr; }

protected:
    float _duration = 0;
};

} // namespace cocos2d
