/*
 * Clips its children to the axis-aligned bounds of a retained stencil node, which need not be one
 * of its children. Each visit measures the stencil's visible subtree in view space and pushes that
 * rectangle as a renderer clip around the children and the node's own draw. When the alpha
 * threshold is below 1 and the stencil is a textured sprite, childless textured sprite children
 * are instead baked into cached per-child textures that keep only texels where the stencil is
 * opaque enough. Entries no visit used are released. Enter and exit events are forwarded to a
 * stencil that is not a child.
 */
#include "engine/2d/ClippingNode.h"

#include "engine/2d/DrawNode.h"
#include "engine/2d/Sprite.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TexCoords.h"
#include "engine/renderer/Texture2D.h"

#include <cmath>
#include <new>

namespace cocos2d {

namespace {

struct Bounds {
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    void add(const Vec2& p)
    {
        if (!any) {
            minX = maxX = p.x;
            minY = maxY = p.y;
            any = true;
            return;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
};

// Every shape of the stencil's subtree, in design space.
void accumulate(const Node* node, const AffineTransform& toWorld, Bounds& bounds)
{
    // An invisible node hides its whole subtree, so none of its descendants count.
    if (!node->isVisible()) return;
    if (auto* draw = dynamic_cast<const DrawNode*>(node)) {
        for (const V2F_C4B_T2F& v : draw->getTriangles()) bounds.add(toWorld.apply(v.vertices));
    } else if (auto* sprite = dynamic_cast<const Sprite*>(node)) {
        const Vec2& o = sprite->getOffsetPosition();
        const Size& s = sprite->getTextureRect().size;
        if (s.width > 0 && s.height > 0) {
            bounds.add(toWorld.apply(o));
            bounds.add(toWorld.apply(Vec2(o.x + s.width, o.y)));
            bounds.add(toWorld.apply(Vec2(o.x, o.y + s.height)));
            bounds.add(toWorld.apply(Vec2(o.x + s.width, o.y + s.height)));
        }
    } else {
        const Size& s = node->getContentSize();
        // Nodes other than draw nodes and sprites count as their content box; a zero-size box adds
        // nothing, but its children are still walked.
        if (s.width > 0 && s.height > 0) {
            bounds.add(toWorld.apply(Vec2(0, 0)));
            bounds.add(toWorld.apply(Vec2(s.width, 0)));
            bounds.add(toWorld.apply(Vec2(0, s.height)));
            bounds.add(toWorld.apply(Vec2(s.width, s.height)));
        }
    }
    for (const Node* child : node->getChildren()) {
        // Each child's node-to-parent transform is composed onto the running one, so deep shapes
        // land in the same space as the root.
        accumulate(child, toWorld.concat(child->getNodeToParentTransform()), bounds);
    }
}

// Texel of a sprite's picture at a point of its upright quad (origin bottom-left), flips applied.
Color4B sampleSprite(const Sprite* sprite, float ux, float uy)
{
    const Rect& rect = sprite->getTextureRect();
    // Points off the quad read as fully transparent, so they never pass the threshold or show a
    // child texel.
    if (ux < 0 || uy < 0 || ux >= rect.size.width || uy >= rect.size.height) return Color4B(0, 0, 0, 0);
    if (sprite->isFlippedX()) ux = rect.size.width - ux;
    if (sprite->isFlippedY()) uy = rect.size.height - uy;
    Tex2F texel = frameTexCoord(rect, sprite->isTextureRectRotated(), ux, uy, 1.f, 1.f);
    return sprite->getTexture()->pixelAt(int(std::floor(texel.u)), int(std::floor(texel.v)));
}

void pushTransform(std::vector<float>& key, const AffineTransform& t)
{
    key.insert(key.end(), {t.a, t.b, t.c, t.d, t.tx, t.ty});
}

void pushSprite(std::vector<float>& key, const Sprite* s)
{
    const Rect& r = s->getTextureRect();
    const Color3B& c = s->getDisplayedColor();
    key.insert(key.end(),
               {r.origin.x, r.origin.y, r.size.width, r.size.height, float(s->isTextureRectRotated()),
                float(s->isFlippedX()), float(s->isFlippedY()), s->getOffsetPosition().x, s->getOffsetPosition().y,
                float(c.r), float(c.g), float(c.b), float(s->getDisplayedOpacity())});
}

} // namespace

ClippingNode::ClippingNode() = default;

ClippingNode::~ClippingNode()
{
    for (Composite& c : _composites) CC_SAFE_RELEASE(c.texture);
    CC_SAFE_RELEASE(_stencil);
}

ClippingNode* ClippingNode::create()
{
    return create(nullptr);
}

ClippingNode* ClippingNode::create(Node* stencil)
{
    auto* node = new (std::nothrow) ClippingNode();
    if (node && node->init(stencil)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool ClippingNode::init()
{
    return init(nullptr);
}

bool ClippingNode::init(Node* stencil)
{
    if (!Node::init()) return false;
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil)
{
    // Setting the same stencil again does nothing, so it is never released while still in use.
    if (stencil == _stencil) return;
    // A stencil that is also a child keeps running through the child list, so only a separate one
    // is told it left.
    if (_stencil && !stencilIsChild() && _stencil->isRunning()) {
        _stencil->onExitTransitionDidStart();
        _stencil->onExit();
    }
    CC_SAFE_RETAIN(stencil);
    CC_SAFE_RELEASE(_stencil);
    _stencil = stencil;
    // A stencil set while this node runs is entered at once, and told the transition finished only
    // if this node's has.
    if (_stencil && _running && !_stencil->isRunning()) {
        _stencil->onEnter();
        if (_isTransitionFinished) _stencil->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onEnter()
{
    Node::onEnter();
    // Base first: a stencil that is a child is then already running, and the check keeps it from
    // being entered twice.
    if (_stencil && !_stencil->isRunning()) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish()
{
    Node::onEnterTransitionDidFinish();
    if (_stencil && !stencilIsChild()) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart()
{
    // Exit events reach the stencil before the base, the reverse of the enter order.
    if (_stencil && !stencilIsChild()) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit()
{
    if (_stencil && !stencilIsChild() && _stencil->isRunning()) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup()
{
    if (_stencil && !stencilIsChild()) _stencil->cleanup();
    Node::cleanup();
}

bool ClippingNode::stencilBounds(const AffineTransform& clipToWorld, Rect& rect) const
{
    Bounds bounds;
    accumulate(_stencil, clipToWorld.concat(_stencil->getNodeToParentTransform()), bounds);
    // A flat or empty outline, such as one of zero width, counts as no clip area.
    if (!bounds.any || bounds.maxX <= bounds.minX || bounds.maxY <= bounds.minY) {
        rect = Rect::ZERO;
        return false;
    }
    rect = Rect(bounds.minX, bounds.minY, bounds.maxX - bounds.minX, bounds.maxY - bounds.minY);
    return true;
}

bool ClippingNode::getClippingRect(Rect& rect) const
{
    if (!_stencil) {
        rect = Rect::ZERO;
        return false;
    }
    return stencilBounds(getNodeToWorldTransform(), rect);
}

bool ClippingNode::containsWorldPoint(const Vec2& worldPoint) const
{
    if (!_stencil) return true;
    Rect rect;
    // Without a stencil every point is inside; with one whose bounds are empty, none is.
    return getClippingRect(rect) && rect.containsPoint(worldPoint);
}

Sprite* ClippingNode::compositeStencil() const
{
    // A threshold of 1 or more turns compositing off and leaves plain rectangular clipping.
    if (_alphaThreshold >= 1) return nullptr;
    auto* sprite = dynamic_cast<Sprite*>(_stencil);
    if (!sprite || !sprite->getTexture() || !sprite->getTexture()->isValid()) return nullptr;
    return sprite;
}

bool ClippingNode::canComposite(Node* child) const
{
    auto* sprite = dynamic_cast<Sprite*>(child);
    // A sprite with children is drawn normally, because baking would take only its own picture.
    return sprite && sprite->getChildrenCount() == 0 && sprite->getTexture() && sprite->getTexture()->isValid();
}

void ClippingNode::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags)
{
    if (!_stencil) {
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // An invisible node returns before dropUnusedComposites, so its cached textures survive until
    // it is shown again.
    if (!_visible) return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);

    // Flags are cleared per visit; only children composited in this pass mark theirs again.
    for (Composite& c : _composites) c.used = false;
    Rect clip;
    // With an invisible or empty stencil, nothing of this node or its children is drawn, and every
    // composite is dropped below.
    if (_stencil->isVisible() && stencilBounds(_modelViewTransform, clip)) {
        Sprite* stencilSprite = compositeStencil();
        renderer->pushClipRect(clip);
        sortAllChildren();
        size_t i = 0;
        auto visitChild = [&](Node* child) {
            if (child->isCulled()) return;
            if (stencilSprite && child->isVisible() && canComposite(child)) {
                drawComposite(renderer, stencilSprite, static_cast<Sprite*>(child));
            } else {
                child->visit(renderer, _modelViewTransform, flags);
            }
        };
        // Children with negative z go before this node's own draw and the rest after it, all
        // inside one clip rectangle.
        for (; i < _children.size() && _children[i]->getLocalZOrder() < 0; ++i) visitChild(_children[i]);
        draw(renderer, _modelViewTransform, flags);
        for (; i < _children.size(); ++i) visitChild(_children[i]);
        renderer->popClipRect();
    }
    dropUnusedComposites();
}

ClippingNode::Composite& ClippingNode::compositeFor(const Node* child)
{
    for (Composite& c : _composites) {
        if (c.child == child) return c;
    }
    // A new entry starts with no texture, which marks it stale in drawComposite.
    _composites.emplace_back();
    _composites.back().child = child;
    return _composites.back();
}

void ClippingNode::dropUnusedComposites()
{
    for (size_t i = 0; i < _composites.size();) {
        if (_composites[i].used) {
            ++i;
            continue;
        }
        CC_SAFE_RELEASE(_composites[i].texture);
        _composites.erase(_composites.begin() + long(i));
    }
}

void ClippingNode::drawComposite(Renderer* renderer, Sprite* stencil, Sprite* child)
{
    const Size& stencilSize = stencil->getTextureRect().size;
    // The baked texture is as large as the stencil's rect, rounded: 63.6 by 40.2 gives 64 by 40
    // pixels.
    int w = int(std::lround(stencilSize.width)), h = int(std::lround(stencilSize.height));
    if (w <= 0 || h <= 0) return;
    // Both sprites live in this node's space, so the mapping between them is all that matters.
    AffineTransform stencilLocal = stencil->getNodeToParentTransform();
    // Maps a point of the stencil's local space into the child's, through the parent space both
    // share.
    AffineTransform stencilToChild = child->getParentToNodeTransform().concat(stencilLocal);

    Composite& entry = compositeFor(child);
    entry.used = true;
    std::vector<float> key;
    // Each transform adds 6 floats and each sprite 13, so a key is 6 + 13 + 13 + 1 = 33 floats,
    // within the 48 reserved.
    key.reserve(48);
    pushTransform(key, stencilToChild);
    pushSprite(key, stencil);
    pushSprite(key, child);
    key.push_back(_alphaThreshold);
    // Pixels are rebuilt only when the key or either texture changed; otherwise the cached texture
    // is drawn again.
    bool stale = !entry.texture || key != entry.key || entry.keyTextures[0] != stencil->getTexture() ||
        entry.keyTextures[1] != child->getTexture();
    if (stale) {
        const Vec2 stencilOffset = stencil->getOffsetPosition(), childOffset = child->getOffsetPosition();
        const Color3B tint = child->getDisplayedColor();
        const int opacity = child->getDisplayedOpacity(), stencilOpacity = stencil->getDisplayedOpacity();
        // Alpha times opacity is compared with threshold * 65025. At 0.5 the limit is 32512.5, so
        // an opaque stencil texel passes at opacity 128 (32640) and fails at 127 (32385).
        const float limit = _alphaThreshold * 255.f * 255.f;
        _scratch.assign(size_t(w) * h * 4, 0);
        for (int row = 0; row < h; ++row) {
            for (int col = 0; col < w; ++col) {
                // Pixel centres, with row 0 at the top of the quad (uy = h - 0.5), since sprite
                // sampling puts its origin bottom-left.
                float ux = col + 0.5f, uy = h - (row + 0.5f);
                if (float(sampleSprite(stencil, ux, uy).a) * float(stencilOpacity) < limit) continue;
                // Subtracting the child's offset gives a point in the child's upright quad, as
                // sampleSprite expects.
                Vec2 p = stencilToChild.apply(Vec2(stencilOffset.x + ux, stencilOffset.y + uy)) - childOffset;
                Color4B c = sampleSprite(child, p.x, p.y);
                if (c.a == 0) continue;
                unsigned char* out = &_scratch[(size_t(row) * w + col) * 4];
                // Tint and opacity are baked in, so 200 under a red tint of 128 stores 200 * 128 /
                // 255 = 100.
                out[0] = uint8_t(c.r * tint.r / 255);
                out[1] = uint8_t(c.g * tint.g / 255);
                out[2] = uint8_t(c.b * tint.b / 255);
                out[3] = uint8_t(c.a * opacity / 255);
            }
        }
        // A texture of the same size is refilled in place; any other size is replaced.
        if (entry.texture && entry.texture->getPixelsWide() == w && entry.texture->getPixelsHigh() == h) {
            entry.texture->updateWithData(_scratch.data(), 0, 0, w, h);
        } else {
            CC_SAFE_RELEASE(entry.texture);
            entry.texture = new (std::nothrow) Texture2D();
            if (entry.texture && !entry.texture->initWithData(_scratch.data(), w, h))
                CC_SAFE_RELEASE_NULL(entry.texture);
        }
        // The key is stored even when creation failed; the null texture alone makes the next visit
        // rebuild.
        entry.key = std::move(key);
        entry.keyTextures[0] = stencil->getTexture();
        entry.keyTextures[1] = child->getTexture();
    }
    if (!entry.texture) return;

    AffineTransform toWorld = _modelViewTransform.concat(stencilLocal);
    const Vec2 o = stencil->getOffsetPosition();
    const float cx[4] = {0, float(w), 0, float(w)}, cy[4] = {0, 0, float(h), float(h)};
    V2F_C4B_T2F quad[4];
    for (int i = 0; i < 4; ++i) {
        quad[i].vertices = toWorld.apply(Vec2(o.x + cx[i], o.y + cy[i]));
        quad[i].colors = Color4B(255, 255, 255, 255);
        // v = 1 - cy / h puts row 0 of the scratch buffer at the quad's top edge.
        quad[i].texCoords = Tex2F{cx[i] / w, 1.f - cy[i] / h};
    }
    renderer->drawQuad(entry.texture, quad, child->getBlendFunc());
}

std::string ClippingNode::getDescription() const
{
    return "<ClippingNode | Tag = " + std::to_string(_tag) + ">";
}

} // namespace cocos2d
