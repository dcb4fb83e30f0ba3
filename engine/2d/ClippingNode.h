#pragma once
// Shows its children only where its stencil is. The stencil is a node of its
// own (it may also be one of the children), placed in the clipping node's
// space, and it takes part in enter/exit so its actions run.
//
// With the default alpha threshold (1) the clip is the axis-aligned box
// around the stencil's shapes (DrawNode triangles, other nodes' content
// rectangles), recomputed every frame in design space so it follows the
// stencil's animations, and pushed on the renderer's clip stack (nested clips
// intersect). With a threshold below 1 and a Sprite stencil, child sprites
// are composited on the CPU: a child's pixels are kept only where the
// stencil's alpha reaches the threshold, into a small texture refreshed when
// either sprite moves or changes; other children are clipped to the box.
// No stencil: children draw unclipped. An invisible or empty stencil hides them.

#include "engine/2d/Node.h"

#include <vector>

namespace cocos2d {

class Sprite;
class Texture2D;

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init() override;
    virtual bool init(Node* stencil);

    Node* getStencil() const { return _stencil; }
    // Retained; enters and exits with this node.
    virtual void setStencil(Node* stencil);
    bool hasContent() const { return !_children.empty(); }

    // 0..1; below 1 selects the per-pixel composite for sprite stencils.
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
    // Kept for callers; the inverted clip is not drawn (children show inside as usual).
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }

    // The clip box in design coordinates from the current transforms; false when
    // the stencil covers nothing (or there is no stencil, then rect is empty).
    bool getClippingRect(Rect& rect) const;
    // Whether a design point can show through this node (hit tests of widgets below it).
    bool containsWorldPoint(const Vec2& worldPoint) const;

    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    std::string getDescription() const override;

    ClippingNode();
    ~ClippingNode() override;

private:
    struct Composite {
        const Node* child = nullptr;
        Texture2D* texture = nullptr; // retained
        std::vector<float> key;
        const void* keyTextures[2] = {nullptr, nullptr};
        bool used = false;
    };

    bool stencilBounds(const AffineTransform& clipToWorld, Rect& rect) const;
    Sprite* compositeStencil() const;
    bool canComposite(Node* child) const;
    void drawComposite(Renderer* renderer, Sprite* stencil, Sprite* child);
    Composite& compositeFor(const Node* child);
    void dropUnusedComposites();
    bool stencilIsChild() const { return _stencil && _stencil->getParent() == this; }

    Node* _stencil = nullptr; // retained
    float _alphaThreshold = 1;
    bool _inverted = false;
    std::vector<Composite> _composites;
    std::vector<unsigned char> _scratch;
};

} // namespace cocos2d
