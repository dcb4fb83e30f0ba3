/*
 * Builds shapes as a flat list of coloured triangles in node space and draws them all in one
 * renderer call. Every shape method ends in addTriangle: lines become a two-triangle quad through
 * addQuadLine, circles and polygons become fans, and segments add round caps from small circles.
 * draw copies the list into a scratch buffer, moving each vertex by the node's transform and
 * scaling its alpha by the displayed opacity, while the stored triangles stay untouched. clear
 * empties the list.
 */
#include "engine/2d/DrawNode.h"

#include "engine/renderer/Renderer.h"

#include <cmath>

namespace cocos2d {

namespace {
constexpr float kPi = 3.14159265358979f;
}

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color)
{
    // Three vertices per triangle with texture coordinates left zero, so getTriangles always holds
    // a multiple of three entries.
    _triangles.push_back(V2F_C4B_T2F{a, color, {}});
    _triangles.push_back(V2F_C4B_T2F{b, color, {}});
    _triangles.push_back(V2F_C4B_T2F{c, color, {}});
}

void DrawNode::addQuadLine(const Vec2& from, const Vec2& to, float halfWidth, const Color4B& color)
{
    Vec2 d = to - from;
    float len = d.length();
    // A zero-length line adds nothing, which also keeps the division below from dividing by zero.
    if (len <= 0) return;
    // n is the unit perpendicular of d scaled to halfWidth: from (0,0) to (10,0) with halfWidth 2
    // gives n = (0,2), a quad from y = -2 to y = 2.
    Vec2 n(-d.y / len * halfWidth, d.x / len * halfWidth);
    addTriangle(from + n, from - n, to + n, color);
    addTriangle(to + n, from - n, to - n, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color)
{
    Color4B c(color);
    // The two triangles share the diagonal from d to b.
    Vec2 a = origin, b(destination.x, origin.y), d(origin.x, destination.y), e = destination;
    addTriangle(a, b, d, c);
    addTriangle(d, b, e, c);
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color)
{
    Vec2 corners[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    for (int i = 0; i < 4; ++i) drawLine(corners[i], corners[(i + 1) % 4], color);
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor)
{
    if (!points || count < 3) return;
    if (fillColor.a > 0) {
        Color4B fill(fillColor);
        // A fan from the first point: five points give three triangles, correct only for convex
        // outlines.
        for (int i = 1; i + 1 < count; ++i) addTriangle(points[0], points[i], points[i + 1], fill);
    }
    if (borderWidth > 0 && borderColor.a > 0) {
        // The border width is halved because drawSegment takes a radius on each side; the modulo
        // closes the outline back to the first point.
        for (int i = 0; i < count; ++i) drawSegment(points[i], points[(i + 1) % count], borderWidth / 2, borderColor);
    }
}

void DrawNode::drawSolidPoly(const Vec2* points, unsigned int count, const Color4F& color)
{
    drawPolygon(points, int(count), color, 0, Color4F());
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color)
{
    if (radius <= 0) return;
    Color4B c(color);
    addQuadLine(from, to, radius, c);
    drawSolidCircle(from, radius, 12, color);
    drawSolidCircle(to, radius, 12, color);
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color)
{
    addQuadLine(from, to, _lineWidth / 2, Color4B(color));
}

void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color)
{
    drawSolidCircle(position, radius, 16, color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, unsigned int segments, const Color4F& color)
{
    if (radius <= 0 || segments < 3) return;
    Color4B c(color);
    Vec2 previous(center.x + radius, center.y);
    // i runs up to segments so the last vertex returns to angle 2π: radius 1 at the origin with 4
    // segments visits (1,0), (0,1), (-1,0), (0,-1), (1,0), giving 4 triangles.
    for (unsigned int i = 1; i <= segments; ++i) {
        float angle = 2 * kPi * float(i) / float(segments);
        Vec2 next(center.x + radius * std::cos(angle), center.y + radius * std::sin(angle));
        addTriangle(center, previous, next, c);
        previous = next;
    }
}

void DrawNode::clear()
{
    _triangles.clear();
}

void DrawNode::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags)
{
    if (!renderer || _triangles.empty()) return;
    _scratch.resize(_triangles.size());
    uint8_t opacity = _displayedOpacity;
    for (size_t i = 0; i < _triangles.size(); ++i) {
        _scratch[i] = _triangles[i];
        _scratch[i].vertices = transform.apply(_triangles[i].vertices);
        // Alpha 200 at opacity 128 becomes 200*128/255 = 100, with the fraction dropped.
        _scratch[i].colors.a = uint8_t(_triangles[i].colors.a * opacity / 255);
    }
    renderer->drawTriangles(nullptr, _scratch.data(), int(_scratch.size()), nullptr, 0, _blendFunc);
}

std::string DrawNode::getDescription() const
{
    return "<DrawNode | Tag = " + std::to_string(_tag) + ">";
}

} // namespace cocos2d
