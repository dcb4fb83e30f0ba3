/*
 * Checks the node tree outside any window: draw order by z and insertion, children rebuilt during
 * `visit`, conversions between node and world space, opacity and colour cascading, exact reference
 * counts, lookup by name and tag, layer defaults, and a `LayerColor` drawn onto an SDL software
 * surface. Most tests build trees that no scene holds and finish by draining the autorelease pool
 * to free what they made. The reference-count test instead uses `GraphFixture`, so it has a
 * running scene and real frames. Draw order is observed through `DrawProbe`, which logs its name
 * from `draw` and ignores the renderer.
 */
#include "GraphFixture.h"

#include "engine/2d/Layer.h"
#include "engine/2d/LayerColor.h"
#include "engine/2d/Node.h"
#include "engine/2d/actions/FadeTo.h"
#include "engine/base/Vector.h"

#include <cmath>
#include <string>
#include <vector>

using namespace cocos2d;
using graphtest::GraphFixture;
using graphtest::Watched;

namespace {

// Records the order in which nodes draw.
class DrawProbe : public Node {
public:
    static DrawProbe* create(std::vector<std::string>* log, const std::string& name)
    {
        auto* probe = new DrawProbe();
        probe->init();
        probe->autorelease();
        probe->_log = log;
        probe->setName(name);
        return probe;
    }
    // It logs whenever `draw` is called, even with a null renderer, which is how `drawOrder` can
    // run without one.
    void draw(Renderer*, const AffineTransform&, uint32_t) override { _log->push_back(getName()); }

private:
    std::vector<std::string>* _log = nullptr;
};

void drawOrder(Node* root)
{
    // A null renderer, the identity transform and zero flags are enough, because the probes only
    // log and never render.
    root->visit(nullptr, AffineTransform::IDENTITY, 0);
}

TEST(NodeDrawOrder, AscendingLocalZThenInsertion)
{
    std::vector<std::string> log;
    Node* root = DrawProbe::create(&log, "root");
    struct Child {
        const char* name;
        int z;
    };
    // Trace: z -1 children "b" and "e" draw before "root", in the order they were added; "b.child"
    // at z -3 draws before its parent "b"; "root" comes next, then "a" and "d" at z 0, then "c" at
    // z 1.
    for (Child c : {Child{"a", 0}, Child{"b", -1}, Child{"c", 1}, Child{"d", 0}, Child{"e", -1}}) {
        root->addChild(DrawProbe::create(&log, c.name), c.z);
    }
    root->getChildByName("b")->addChild(DrawProbe::create(&log, "b.child"), -3);
    drawOrder(root);
    EXPECT_EQ(log, (std::vector<std::string>{"b.child", "b", "e", "root", "a", "d", "c"}));

    // A z change moves the node after the others of its new z.
    log.clear();
    // Moving to z 1 places "a" after "c", which already had that z.
    root->getChildByName("a")->setLocalZOrder(1);
    root->getChildByName("e")->setLocalZOrder(-1); // same z: no move
    drawOrder(root);
    EXPECT_EQ(log, (std::vector<std::string>{"b.child", "b", "e", "root", "d", "c", "a"}));

    // Invisible nodes draw nothing, children included.
    log.clear();
    // Hiding "b" also skips "b.child", because an invisible node's subtree is not visited.
    root->getChildByName("b")->setVisible(false);
    drawOrder(root);
    EXPECT_EQ(log, (std::vector<std::string>{"e", "root", "d", "c", "a"}));
    // Nothing retained these nodes, so draining the pool frees the whole tree.
    PoolManager::getInstance()->drain();
}

// A node that lays out its children inside visit, as rich text does.
class LayoutInVisit : public Node {
public:
    static LayoutInVisit* create(std::vector<std::string>* log)
    {
        auto* node = new LayoutInVisit();
        node->init();
        node->autorelease();
        node->_log = log;
        return node;
    }
    // The old children are removed and a new one is added before `Node::visit`, so the base class
    // sorts and draws only the fresh child; `_layouts` gives each visit its own name.
    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override
    {
        removeAllChildren();
        addChild(DrawProbe::create(_log, "line" + std::to_string(++_layouts)));
        Node::visit(renderer, parentTransform, parentFlags);
    }

private:
    std::vector<std::string>* _log = nullptr;
    int _layouts = 0;
};

TEST(NodeDrawOrder, VisitMayRebuildChildrenBeforeTheBase)
{
    std::vector<std::string> log;
    Node* root = LayoutInVisit::create(&log);
    root->retain();
    drawOrder(root);
    drawOrder(root);
    EXPECT_EQ(log, (std::vector<std::string>{"line1", "line2"}));
    // Each visit throws away the previous line, so after two visits exactly one child is left.
    EXPECT_EQ(root->getChildrenCount(), 1);
    root->release();
    PoolManager::getInstance()->drain();
}

TEST(NodeTransform, ConvertsBetweenSpaces)
{
    struct Case {
        const char* what;
        Vec2 position, anchor;
        Size size;
        float scale, rotation;
        bool ignoreAnchor;
        Vec2 local, world;
    };
    // Worked case "scale around the anchor": a 100x50 node with anchor 0.5 has its anchor at local
    // (50, 25); local (100, 50) is (50, 25) from it, which scale 2 makes (100, 50); adding
    // position (100, 100) gives (200, 150), and the parent adds 1000 to x.
    const Case cases[] = {
        {"translation", {10, 20}, {0, 0}, {100, 50}, 1, 0, false, {5, 5}, {15, 25}},
        {"anchor in the middle", {100, 100}, {0.5f, 0.5f}, {100, 50}, 1, 0, false, {50, 25}, {100, 100}},
        {"scale around the anchor", {100, 100}, {0.5f, 0.5f}, {100, 50}, 2, 0, false, {100, 50}, {200, 150}},
        {"90 degrees is clockwise", {0, 0}, {0, 0}, {10, 10}, 1, 90, false, {1, 0}, {0, -1}},
        {"ignored anchor places the corner", {10, 10}, {0.5f, 0.5f}, {100, 50}, 1, 0, true, {0, 0}, {10, 10}},
    };
    for (const Case& c : cases) {
        Node* parent = Node::create();
        // The parent's x offset of 1000 makes every case also check that the parent transform is
        // applied; only the expected x includes it.
        parent->setPosition(1000, 0);
        Node* node = Node::create();
        parent->addChild(node);
        node->setContentSize(c.size);
        node->setAnchorPoint(c.anchor);
        node->setPosition(c.position);
        node->setScale(c.scale);
        node->setRotation(c.rotation);
        node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        Vec2 world = node->convertToWorldSpace(c.local);
        EXPECT_NEAR(world.x, c.world.x + 1000, 1e-3) << c.what;
        EXPECT_NEAR(world.y, c.world.y, 1e-3) << c.what;
        Vec2 back = node->convertToNodeSpace(world);
        EXPECT_NEAR(back.x, c.local.x, 1e-3) << c.what;
        EXPECT_NEAR(back.y, c.local.y, 1e-3) << c.what;
    }
    Node* node = Node::create();
    node->setContentSize(Size(100, 50));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(200, 100);
    node->setScale(0.5f);
    // At scale 0.5, 100x50 shrinks to 50x25, centred on (200, 100), so the origin is (175, 87.5);
    // a 90 degree turn swaps this to 25x50 at (187.5, 75).
    EXPECT_TRUE(node->getBoundingBox().equals(Rect(175, 87.5f, 50, 25)));
    node->setRotation(90);
    EXPECT_TRUE(node->getBoundingBox().equals(Rect(187.5f, 75, 25, 50)));
    // The AR variant measures from the anchor, so the node's own position maps to the origin.
    EXPECT_TRUE(node->convertToNodeSpaceAR(Vec2(200, 100)).equals(Vec2(0, 0)));
    PoolManager::getInstance()->drain();
}

class OpacityProbe : public Node {
public:
    static OpacityProbe* create()
    {
        auto* probe = new OpacityProbe();
        probe->init();
        probe->autorelease();
        return probe;
    }
    int refreshes = 0;

protected:
    // Counts each time the node's displayed colour or opacity is recomputed.
    void updateColor() override { ++refreshes; }
};

TEST(NodeCascade, OpacityAndColourReachChildrenOnlyWhenCascading)
{
    Node* parent = Node::create();
    auto* child = OpacityProbe::create();
    Node* grandChild = Node::create();
    parent->addChild(child);
    child->addChild(grandChild);
    child->setOpacity(128);

    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128) << "plain nodes do not cascade";

    parent->setCascadeOpacityEnabled(true);
    // Displayed = own × parent displayed / 255: 128 × 128 / 255 ≈ 64.25, stored as 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getOpacity(), 128) << "own value kept";
    EXPECT_EQ(grandChild->getDisplayedOpacity(), 255) << "the child itself does not cascade";
    EXPECT_GT(child->refreshes, 0) << "subclasses hear about displayed changes";

    child->setCascadeOpacityEnabled(true);
    // Once the child cascades, 255 × 64 / 255 = 64 reaches the grandchild.
    EXPECT_EQ(grandChild->getDisplayedOpacity(), 64);
    parent->setOpacity(0);
    EXPECT_EQ(grandChild->getDisplayedOpacity(), 0);

    Node* late = Node::create();
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 0) << "a new child takes the cascade at once";

    parent->setCascadeOpacityEnabled(false);
    // When the parent stops cascading, the child falls back to its own 128; the child still
    // cascades, so the grandchild gets 255 × 128 / 255 = 128.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(grandChild->getDisplayedOpacity(), 128);

    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(255, 0, 128));
    child->setColor(Color3B(128, 255, 255));
    // The colour is multiplied per channel: 128 × 255 / 255 = 128, 255 × 0 / 255 = 0, 255 × 128 /
    // 255 = 128.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 0, 128));
    EXPECT_EQ(child->getColor(), Color3B(128, 255, 255));
    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 255, 255));
    PoolManager::getInstance()->drain();
}

class NodeRefCountTest : public GraphFixture {};

TEST_F(NodeRefCountTest, ExactCountsThroughContainersAndTheTree)
{
    bool destroyed = false;
    // The count starts at 1, held by the pending autorelease.
    auto* node = Watched<Node>::create(&destroyed);
    EXPECT_EQ(node->getReferenceCount(), 1u);
    {
        Vector<Node*> list;
        list.pushBack(node);
        EXPECT_EQ(node->getReferenceCount(), 2u);
        Vector<Node*> copy = list;
        EXPECT_EQ(node->getReferenceCount(), 3u);
    }
    // Both vectors are destroyed at the end of the scope, releasing the two references they held.
    EXPECT_EQ(node->getReferenceCount(), 1u);

    scene->addChild(node);
    EXPECT_EQ(node->getReferenceCount(), 2u);
    // Draining removes the autorelease reference, leaving only the scene's.
    PoolManager::getInstance()->drain();
    EXPECT_EQ(node->getReferenceCount(), 1u) << "only the parent holds it after the frame";

    bool userDestroyed = false;
    auto* user = Watched<Node>::create(&userDestroyed);
    // The node holds a reference to its user object, which keeps the object alive after its own
    // autorelease is drained.
    node->setUserObject(user);
    PoolManager::getInstance()->drain();
    EXPECT_FALSE(userDestroyed);
    EXPECT_EQ(user->getReferenceCount(), 1u);

    node->removeFromParent();
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(userDestroyed) << "the user object goes with its node";

    bool unused = false;
    Watched<Node>::create(&unused);
    // A frame drains the pool, which frees an object that no one retained.
    frames(1);
    EXPECT_TRUE(unused) << "an autoreleased node nobody keeps dies at the frame's end";
}

TEST(NodeTree, NamesTagsAndRemoval)
{
    Node* root = Node::create();
    // The retain keeps `root` alive after it loses all its children; the children live only
    // through `root` and the pool.
    root->retain();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    root->addChild(a, 0, 7);
    root->addChild(b, 0, "bee");
    root->addChild(c);
    EXPECT_EQ(root->getChildByTag(7), a);
    EXPECT_EQ(root->getChildByName("bee"), b);
    // A missing name gives null, not an error.
    EXPECT_EQ(root->getChildByName<Node*>("none"), nullptr);
    EXPECT_EQ(b->getParent(), root);
    EXPECT_EQ(root->getChildrenCount(), 3);

    root->removeChildByTag(7);
    root->removeChildByName("bee");
    EXPECT_EQ(root->getChildrenCount(), 1);
    EXPECT_EQ(root->getChildren().at(0), c);
    root->removeAllChildren();
    EXPECT_EQ(root->getChildrenCount(), 0);
    root->release();
    PoolManager::getInstance()->drain();
}

TEST(LayerDefaults, LayerAndTransparentLayerColor)
{
    Layer* layer = Layer::create();
    // Layers ignore the anchor when positioned, so a layer's position is its bottom-left corner.
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    LayerColor* clear = LayerColor::create();
    EXPECT_EQ(clear->getOpacity(), 0) << "transparent by default";
    LayerColor* grey = LayerColor::create(Color4B(100, 100, 100, 125), 300, 200);
    EXPECT_EQ(grey->getOpacity(), 125);
    EXPECT_EQ(grey->getColor(), Color3B(100, 100, 100));
    EXPECT_EQ(grey->getContentSize(), Size(300, 200));
    EXPECT_FALSE(grey->isCascadeOpacityEnabled());
    // Drawing without a renderer is a no-op, not a crash.
    grey->visit(nullptr, AffineTransform::IDENTITY, 0);
    Node* plain = Node::create();
    // A plain node's anchor is (0, 0), so the transform cases above had to set anchors themselves.
    EXPECT_EQ(plain->getAnchorPoint(), Vec2(0, 0));
    PoolManager::getInstance()->drain();
}

} // namespace

#include "engine/renderer/Renderer.h"

#include <SDL.h>

namespace {

TEST(LayerColorDrawing, FillsItsRectangleOnTheSoftwareRenderer)
{
    // The surface is 40x30 with four bytes per pixel, in memory order R, G, B, A, which `pixel`
    // below relies on.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    Renderer renderer;
    renderer.setSDLRenderer(sdl);
    renderer.setViewport(1, 1, 0, 0, 40, 30);
    renderer.clear(Color4B(0, 0, 0, 255));

    Node* root = Node::create();
    LayerColor* clear = LayerColor::create();
    LayerColor* red = LayerColor::create(Color4B(255, 0, 0, 255), 10, 10);
    // The 10x10 square covers design x 20–29 and y 0–9; with y pointing up, those are surface rows
    // 20–29.
    red->setPosition(20, 0); // bottom-left corner at design (20, 0)
    root->addChild(clear);
    root->addChild(red);
    renderer.resetStats();
    root->visit(&renderer, AffineTransform::IDENTITY, 0);
    // Only the red layer costs a draw call; the transparent one is skipped entirely.
    EXPECT_EQ(renderer.drawCallCount(), 1u) << "the transparent layer costs no draw call";
    // Flushing pushes queued drawing into the surface before its bytes are read.
    SDL_RenderFlush(sdl);

    auto pixel = [&](int x, int y) {
        // The row offset uses `pitch`, which can be larger than width × 4, and then adds four
        // bytes per column.
        const uint8_t* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
        return Color4B(p[0], p[1], p[2], p[3]);
    };
    EXPECT_EQ(pixel(25, 25), Color4B(255, 0, 0, 255)) << "design y up: the bottom rows of the surface";
    // Row 5 lies above the square on the surface, and column 5 to its left, so both keep the black
    // clear colour.
    EXPECT_EQ(pixel(25, 5), Color4B(0, 0, 0, 255));
    EXPECT_EQ(pixel(5, 25), Color4B(0, 0, 0, 255));

    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    PoolManager::getInstance()->drain();
}

} // namespace
