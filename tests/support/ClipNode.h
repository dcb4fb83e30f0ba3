#pragma once
// A test node that draws its children inside a clip rectangle given in design
// coordinates.

#include "engine/2d/Node.h"
#include "engine/renderer/Renderer.h"

namespace qptest {

class ClipNode : public cocos2d::Node {
public:
    static ClipNode* create(const cocos2d::Rect& clip)
    {
        auto* node = new ClipNode();
        node->init();
        node->_clip = clip;
        node->autorelease();
        return node;
    }
    void visit(cocos2d::Renderer* renderer, const cocos2d::AffineTransform& parent, uint32_t flags) override
    {
        renderer->pushClipRect(_clip);
        Node::visit(renderer, parent, flags);
        renderer->popClipRect();
    }

private:
    cocos2d::Rect _clip;
};

} // namespace qptest
