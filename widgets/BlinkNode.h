#pragma once
// A shine sweeping over a node's silhouette: "spark.png" crosses the target
// once every 6 seconds, showing only over the target's opaque pixels.

#include "engine/2d/Node.h"

class BlinkNode : public cocos2d::Node {
public:
    // Null for a null target. The target becomes the stencil and a child.
    static BlinkNode* create(cocos2d::Node* target);
    using cocos2d::Node::init;
    virtual bool init(cocos2d::Node* target);
};
