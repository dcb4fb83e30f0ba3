/*
 * Builds a node whose target's silhouette is the clipping stencil over a moving spark sprite.
 */
#include "widgets/BlinkNode.h"

#include "engine/2d/ClippingNode.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/actions/Actions.h"

using namespace cocos2d;

BlinkNode* BlinkNode::create(Node* target)
{
    if (!target) return nullptr;
    auto* node = new BlinkNode();
    if (!node->init(target)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool BlinkNode::init(Node* target)
{
    if (!target || !Node::init()) return false;
    ClippingNode* clip = ClippingNode::create(target);
    // Only stencil pixels with alpha above 0.5 let the spark show.
    clip->setAlphaThreshold(0.5f);
    clip->addChild(target);
    Sprite* spark = Sprite::create("spark.png");
    if (!spark) spark = Sprite::create(); // no picture: nothing shines
    clip->addChild(spark);
    addChild(clip);

    const float w = target->getContentSize().width;
    spark->setPosition(Vec2(-w, 0));
    // The spark starts at -w, travels to 6w in 6 s, then jumps to -6w in 0.01 s. Every later pass
    // runs from -6w to 6w.
    spark->runAction(RepeatForever::create(
        Sequence::create(MoveTo::create(6.0f, Vec2(6 * w, 0)), MoveTo::create(0.01f, Vec2(-6 * w, 0)), nullptr)));
    return true;
}
