#pragma once
// Spins the target in 3-D as seen by a camera orbiting it on a sphere:
// angleZ is the camera's angle from the screen normal, angleX its direction
// in the screen plane (degrees; both may change over the action). The picture
// turns about the anchor point and is projected orthographically, so only
// sprites show it (through Sprite::setAdditionalTransform); the radius only
// moves the camera along the view axis and changes nothing on screen.

#include "engine/2d/actions/ActionInterval.h"
#include "engine/base/Types.h"

namespace cocos2d {

class OrbitCamera : public ActionInterval {
public:
    static OrbitCamera* create(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                               float angleX, float deltaAngleX);

    OrbitCamera* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    // The node-space projection for these camera angles (degrees) about the origin.
    static AffineTransform projection(float angleZ, float angleX);

protected:
    float _radius = 1, _deltaRadius = 0;
    float _angleZ = 0, _deltaAngleZ = 0;
    float _angleX = 0, _deltaAngleX = 0;
};

} // namespace cocos2d
