#pragma once
// Draws a particle system as one textured, tinted square per particle (side =
// the particle's size, turned by its spin), all in a single draw call.

#include "engine/2d/ParticleSystem.h"

#include <vector>

namespace cocos2d {

class ParticleSystemQuad : public ParticleSystem {
public:
    static ParticleSystemQuad* create();
    static ParticleSystemQuad* createWithTotalParticles(int numberOfParticles);

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;
    std::string getDescription() const override;

protected:
    std::vector<V2F_C4B_T2F> _vertices;
    std::vector<int> _indices;
};

} // namespace cocos2d
