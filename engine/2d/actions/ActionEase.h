#pragma once
// Wraps an action and reshapes its progress curve.

#include "engine/2d/actions/ActionInterval.h"

#include <new>

namespace cocos2d {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;
    ActionInterval* getInnerAction() const { return _inner; }
    ActionEase* clone() const override = 0;

protected:
    // The shared body of every ease's create(): a new, autoreleased T wrapping
    // action, or nullptr when there is no action to wrap.
    template <class T>
    static T* createWrapping(ActionInterval* action)
    {
        auto* ease = new (std::nothrow) T();
        if (!ease) return nullptr;
        if (!ease->initWithAction(action)) {
            delete ease;
            return nullptr;
        }
        ease->autorelease();
        return ease;
    }

    bool initWithAction(ActionInterval* action);
    // Maps linear progress to eased progress.
    virtual float ease(float time) const = 0;

    ActionInterval* _inner = nullptr;
};

} // namespace cocos2d
