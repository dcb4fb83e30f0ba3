#pragma once
// A director without a window, a running scene, and fixed 25 fps frames.

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/Ref.h"

#include <gtest/gtest.h>

namespace graphtest {

constexpr float kFrame = 0.04f;

class GraphFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        director = cocos2d::Director::getInstance();
        scene = cocos2d::Scene::create();
        director->runWithScene(scene);
    }
    void TearDown() override
    {
        // The next frame tears the scene down and clears timers and listeners.
        director->end();
        director->mainLoop(0);
    }
    void frames(int count, float dt = kFrame)
    {
        for (int i = 0; i < count; ++i) director->mainLoop(dt);
    }

    cocos2d::Director* director = nullptr;
    cocos2d::Scene* scene = nullptr;
};

// Sets a flag when destroyed, to observe exact reference counting.
template <class Base>
class Watched : public Base {
public:
    explicit Watched(bool* destroyed) : _destroyed(destroyed) {}
    ~Watched() override
    {
        if (_destroyed) *_destroyed = true;
    }
    static Watched* create(bool* destroyed)
    {
        auto* object = new Watched(destroyed);
        object->init();
        object->autorelease();
        return object;
    }

private:
    bool* _destroyed;
};

} // namespace graphtest
