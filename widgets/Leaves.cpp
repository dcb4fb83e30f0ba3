/*
 * Animates five falling leaves on a layer. Each leaf gets a placement and three actions that run
 * together: a fall to the bottom edge, a pendulum swing and a repeating camera orbit. When the
 * fall ends, the landed leaf is removed and a new one starts from the top. Every random value
 * comes from one source of fractions, drawn in a fixed order, so a seeded source repeats the same
 * scene.
 */
#include "widgets/Leaves.h"

#include "common/SpriteHelpers.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/actions/Actions.h"

#include <climits>
#include <cmath>
#include <cstdlib>

using namespace cocos2d;

namespace {
// Used as the repeat count so that the swing and the orbit never stop before the leaf is removed.
constexpr unsigned kForever = UINT_MAX; // in effect the leaf's whole life
constexpr float kLeafDepth = 60;

float standardDraw()
{
    return float(std::rand()) / float(RAND_MAX);
}
} // namespace

Leaves* Leaves::create()
{
    return createWithRandom(standardDraw);
}

Leaves* Leaves::createWithRandom(const RandomSource& source)
{
    auto* leaves = new Leaves();
    // An empty source falls back to std::rand, so nextDraw always has something to call.
    leaves->_random = source ? source : RandomSource(standardDraw);
    // A failed init deletes the layer directly, because it has not been autoreleased yet.
    if (!leaves->init()) {
        delete leaves;
        return nullptr;
    }
    leaves->autorelease();
    return leaves;
}

float Leaves::nextDraw()
{
    return _random ? _random() : standardDraw();
}

Sprite* Leaves::makeLeaf()
{
    Sprite* leaf = createFrameSprite("leaf.png");
    // The anchor sits three leaf heights above the sprite, so rotation swings the leaf on a long
    // arm like a pendulum.
    leaf->setAnchorPoint(Vec2(0.5f, 3.0f));
    return leaf;
}

bool Leaves::init()
{
    if (!Layer::init()) return false;
    for (int i = 0; i < kLeafCount; ++i) {
        Sprite* leaf = makeLeaf();
        leaf->setRotation(30 + 20 * nextDraw());
        float y = 500 + 500 * nextDraw();
        // The first leaves start with x in -800 .. 200 and y in 500 .. 1000. Many start off-screen
        // to the left and drift right as they fall.
        float x = -800 + 1000 * nextDraw();
        leaf->setPosition(Vec2(x, y));
        leaf->setScale(0.5f + 0.5f * nextDraw());
        addChild(leaf, 100);
        startFalling(leaf);
    }
    return true;
}

void Leaves::startFalling(Sprite* leaf)
{
    const float fallTime = 5 + 5 * nextDraw();
    const float swingTime = 1.5f + 2 * nextDraw();
    const float firstSwing = -120 + 40 * nextDraw();
    const float secondSwing = 80 + 40 * nextDraw();
    // Leaves land with x in 1031 .. 1280 at y 0. With the two swings of -120 .. -80 and 80 .. 120
    // degrees, each leaf ends a cycle somewhere between 40 degrees back and 40 degrees forward.
    const float landingX = 1280 - std::floor(250 * nextDraw());
    leaf->setPositionZ(kLeafDepth);

    leaf->runAction(Sequence::create(MoveTo::create(fallTime, Vec2(landingX, 0)),
                                     CallFuncN::create([this](Node* landed) { onLeafLanded(landed); }), nullptr));
    leaf->runAction(
        Repeat::create(Sequence::create(EaseInOut::create(RotateBy::create(swingTime, firstSwing), 3),
                                        EaseInOut::create(RotateBy::create(swingTime, secondSwing), 3), nullptr),
                       kForever));
    leaf->runAction(Repeat::create(OrbitCamera::create(8, 1, 0, 0, 360, 45, 0), kForever));
}

void Leaves::onLeafLanded(Node* landed)
{
    // The replacement gets a local z order equal to the landed leaf's depth (60 after
    // startFalling), not the 100 the first leaves had.
    const int z = int(landed->getPositionZ());
    // Cleanup stops the landed leaf's endless swing and orbit along with removing it.
    landed->removeFromParentAndCleanup(true);

    Sprite* leaf = makeLeaf();
    float y = 600 + 200 * nextDraw();
    // Replacements start higher up and nearer the screen than the first leaves: x in -300 .. 200
    // and y in 600 .. 800.
    float x = -300 + 500 * nextDraw();
    leaf->setPosition(Vec2(x, y));
    leaf->setRotation(30 + 20 * nextDraw());
    leaf->setScale(0.5f + 0.5f * nextDraw());
    addChild(leaf, z);
    startFalling(leaf);
}
