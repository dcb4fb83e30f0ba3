/*
 * Applies an orthographic view of an orbiting camera to a sprite. projection places the eye on a
 * unit sphere from two angles, builds the camera's side and up axes, and keeps their x and y parts
 * as the linear part of a transform. update interpolates both angles by progress and applies that
 * transform about the sprite's anchor.
 */
#include "engine/2d/actions/OrbitCamera.h"

#include "engine/2d/Sprite.h"
#include "engine/base/Macros.h"

#include <cmath>
#include <new>

namespace cocos2d {

namespace {

struct V3 {
    float x, y, z;
};

V3 cross(const V3& a, const V3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

V3 normalized(const V3& v)
{
    float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Near-zero vectors become zero, which projection takes to mean forward is parallel to the
    // trial up axis.
    return n > 1e-6f ? V3{v.x / n, v.y / n, v.z / n} : V3{0, 0, 0};
}

} // namespace

OrbitCamera* OrbitCamera::create(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                 float angleX, float deltaAngleX)
{
    auto* action = new (std::nothrow) OrbitCamera();
    if (!action) return nullptr;
    action->initWithDuration(duration);
    action->_radius = radius;
    action->_deltaRadius = deltaRadius;
    action->_angleZ = angleZ;
    action->_deltaAngleZ = deltaAngleZ;
    action->_angleX = angleX;
    action->_deltaAngleX = deltaAngleX;
    action->autorelease();
    return action;
}

OrbitCamera* OrbitCamera::clone() const
{
    return create(_duration, _radius, _deltaRadius, _angleZ, _deltaAngleZ, _angleX, _deltaAngleX);
}

void OrbitCamera::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
}

AffineTransform OrbitCamera::projection(float angleZ, float angleX)
{
    float za = CC_DEGREES_TO_RADIANS(angleZ), xa = CC_DEGREES_TO_RADIANS(angleX);
    // Example: angleZ 90, angleX 0 gives eye (1,0,0), side (0,0,-1) and up (0,1,0), so a = b = c =
    // 0 and d = 1: the sprite shrinks to a vertical line, seen edge-on.
    V3 eye{std::sin(za) * std::cos(xa), std::sin(za) * std::sin(xa), std::cos(za)};
    // Look at the origin with y up; the camera's right and up axes become screen x and y.
    V3 forward{-eye.x, -eye.y, -eye.z};
    V3 side = normalized(cross(forward, V3{0, 1, 0}));
    // With the eye on the y axis the first cross product vanishes, so z serves as up instead.
    if (side.x == 0 && side.y == 0 && side.z == 0) side = normalized(cross(forward, V3{0, 0, 1}));
    V3 up = cross(side, forward);
    AffineTransform t;
    t.a = side.x;
    t.c = side.y;
    t.b = up.x;
    t.d = up.y;
    return t;
}

void OrbitCamera::update(float time)
{
    auto* sprite = dynamic_cast<Sprite*>(_target);
    // Only sprites take the extra transform; other targets are left unchanged.
    if (!sprite) return;
    AffineTransform spin = projection(_angleZ + _deltaAngleZ * time, _angleX + _deltaAngleX * time);
    // Turn about the anchor point: move it to the origin, spin, move back.
    Vec2 anchor = sprite->getAnchorPointInPoints();
    AffineTransform toOrigin{1, 0, 0, 1, -anchor.x, -anchor.y};
    AffineTransform back{1, 0, 0, 1, anchor.x, anchor.y};
    AffineTransform full = back.concat(spin.concat(toOrigin));
    sprite->setAdditionalTransform(&full);
}

} // namespace cocos2d
