#pragma once
// A swirling emitter: particles leave the centre in every direction and are
// pulled back and turned around it (negative radial, positive tangential
// acceleration), fading out. Additive blending; runs for ever.

#include "engine/2d/ParticleSystemQuad.h"

namespace cocos2d {

class ParticleGalaxy : public ParticleSystemQuad {
public:
    static ParticleGalaxy* create();
    static ParticleGalaxy* createWithTotalParticles(int numberOfParticles);

    bool init() override { return initWithTotalParticles(kDefaultTotal); }
    bool initWithTotalParticles(int numberOfParticles) override;

    static constexpr int kDefaultTotal = 120;
};

} // namespace cocos2d
