/*
 * Turns the particle list into one batch of textured, tinted quads on each draw. create only picks
 * a default capacity. draw rebuilds the member vertex and index buffers from each particle's
 * position, size, spin and colour, then sends them to the renderer in a single triangle call. The
 * buffers are reused from frame to frame, so only their sizes change.
 */
#include "engine/2d/ParticleSystemQuad.h"

#include "engine/base/Macros.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"

#include <cmath>
#include <new>

namespace cocos2d {

ParticleSystemQuad* ParticleSystemQuad::create()
{
    return createWithTotalParticles(150);
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int numberOfParticles)
{
    // With nothrow new, a failed allocation gives null, and deleting null does nothing. A system
    // whose init fails is deleted rather than autoreleased.
    auto* system = new (std::nothrow) ParticleSystemQuad();
    if (system && system->initWithTotalParticles(numberOfParticles)) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

void ParticleSystemQuad::draw(Renderer* renderer, const AffineTransform& transform, uint32_t)
{
    // With no particles the buffers keep their previous size and contents, and nothing is sent to
    // the renderer.
    if (!renderer || _particles.empty()) return;
    // Each particle gets four corners and six indices for two triangles. For example, 10 particles
    // give 40 vertices and 60 indices.
    _vertices.resize(_particles.size() * 4);
    _indices.resize(_particles.size() * 6);
    // Particle channels are multiplied by the 0..255 tint and by opacity. For example, red 0.5
    // under tint red 200 rounds to 100.
    const float opacity = _displayedOpacity / 255.f;
    const Color3B tint = _displayedColor;
    // Linear part only: directions and sizes follow the node's scale and rotation.
    const AffineTransform linear{transform.a, transform.b, transform.c, transform.d, 0, 0};
    // These are the corners of a unit square centred on the particle, in the order bottom-left,
    // bottom-right, top-left, top-right. The v coordinates run opposite to y, so the top corners
    // get v = 0.
    static const float kCornerX[4] = {-0.5f, 0.5f, -0.5f, 0.5f};
    static const float kCornerY[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
    static const Tex2F kUV[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (size_t i = 0; i < _particles.size(); ++i) {
        const Particle& p = _particles[i];
        // FREE particles stay where they were born when the emitter moves on.
        Vec2 centre = _positionType == PositionType::FREE ? p.startPos + linear.apply(p.pos) : transform.apply(p.pos);
        Color4B color(uint8_t(std::lround(p.color.r * tint.r)), uint8_t(std::lround(p.color.g * tint.g)),
                      uint8_t(std::lround(p.color.b * tint.b)), uint8_t(std::lround(p.color.a * opacity * 255.f)));
        float angle = -CC_DEGREES_TO_RADIANS(p.rotation); // spin is clockwise
        float cs = std::cos(angle), sn = std::sin(angle);
        for (int k = 0; k < 4; ++k) {
            Vec2 corner(kCornerX[k] * p.size, kCornerY[k] * p.size);
            Vec2 turned(corner.x * cs - corner.y * sn, corner.x * sn + corner.y * cs);
            V2F_C4B_T2F& v = _vertices[i * 4 + size_t(k)];
            v.vertices = centre + linear.apply(turned);
            v.colors = color;
            v.texCoords = kUV[k];
        }
        // The triangles (0,1,2) and (2,1,3) share the 1-2 diagonal and together cover the square.
        int base = int(i * 4);
        int* idx = &_indices[i * 6];
        idx[0] = base;
        idx[1] = base + 1;
        idx[2] = base + 2;
        idx[3] = base + 2;
        idx[4] = base + 1;
        idx[5] = base + 3;
    }
    // A missing or invalid texture still draws the quads, just without a texture.
    Texture2D* texture = _texture && _texture->isValid() ? _texture : nullptr;
    renderer->drawTriangles(texture, _vertices.data(), int(_vertices.size()), _indices.data(), int(_indices.size()),
                            _blendFunc);
}

std::string ParticleSystemQuad::getDescription() const
{
    return "<ParticleSystemQuad | Tag = " + std::to_string(_tag) +
        ", Particles = " + std::to_string(_particles.size()) + ">";
}

} // namespace cocos2d
