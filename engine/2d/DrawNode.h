#pragma once
// Filled shapes and lines kept as coloured triangles in node space and drawn
// in one call. Colours are straight alpha.

#include "engine/2d/Node.h"
#include "engine/base/Ref.h"

#include <new>
#include <vector>

namespace cocos2d {

class DrawNode : public Node {
public:
    CREATE_FUNC(DrawNode)

    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // Outline of the rectangle, line width = setLineWidth.
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // Convex polygon (fan); borderWidth > 0 adds an outline of that width.
    void drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawSolidPoly(const Vec2* points, unsigned int count, const Color4F& color);
    // A line radius wide on each side, with round ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    void drawDot(const Vec2& position, float radius, const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, unsigned int segments, const Color4F& color);

    void clear();
    void setLineWidth(float width) { _lineWidth = width > 0 ? width : 1; }
    float getLineWidth() const { return _lineWidth; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    // Triangles in node space, three vertices each.
    const std::vector<V2F_C4B_T2F>& getTriangles() const { return _triangles; }

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;
    std::string getDescription() const override;

private:
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color);
    void addQuadLine(const Vec2& from, const Vec2& to, float halfWidth, const Color4B& color);

    std::vector<V2F_C4B_T2F> _triangles;
    std::vector<V2F_C4B_T2F> _scratch;
    float _lineWidth = 1;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

} // namespace cocos2d
