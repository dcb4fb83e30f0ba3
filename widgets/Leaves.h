#pragma once
// Falling leaves of the login scene: 5 "leaf.png" leaves swinging like a
// pendulum (pivot 3 leaf heights above the leaf) as they drift down; each
// landed leaf is replaced by a new one, so there are always 5.

#include "engine/2d/Layer.h"

#include <functional>

namespace cocos2d {
class Sprite;
}

class Leaves : public cocos2d::Layer {
public:
    static constexpr int kLeafCount = 5;

    // Draws are fractions 0..1, taken in a fixed order for every leaf.
    using RandomSource = std::function<float()>;

    static Leaves* create();
    // The same with the draws from source (tests use a seeded one).
    static Leaves* createWithRandom(const RandomSource& source);
    bool init() override;

    void onLeafLanded(cocos2d::Node* leaf);

private:
    float nextDraw();
    cocos2d::Sprite* makeLeaf();
    void startFalling(cocos2d::Sprite* leaf);

    RandomSource _random;
};
