/*
 * Builds a preset swirling emitter on top of ParticleSystemQuad. Creation allocates without
 * throwing, runs the base initialisation for the particle count, then sets every emitter property
 * to fixed values. The object is autoreleased on success and deleted on failure, so callers get
 * either a usable node or null.
 */
#include "engine/2d/ParticleGalaxy.h"

#include <new>

namespace cocos2d {

ParticleGalaxy* ParticleGalaxy::create()
{
    return createWithTotalParticles(kDefaultTotal);
}

ParticleGalaxy* ParticleGalaxy::createWithTotalParticles(int numberOfParticles)
{
    // A failed allocation gives null, and the delete below is then a no-op.
    auto* system = new (std::nothrow) ParticleGalaxy();
    if (system && system->initWithTotalParticles(numberOfParticles)) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

bool ParticleGalaxy::initWithTotalParticles(int numberOfParticles)
{
    // The base initialisation must run first: it resets the pool and counters, and the settings
    // below build on it.
    if (!ParticleSystemQuad::initWithTotalParticles(numberOfParticles)) return false;
    setDuration(DURATION_INFINITY);
    setEmitterMode(Mode::GRAVITY);
    setGravity(Vec2::ZERO);
    setSpeed(60);
    setSpeedVar(10);
    setRadialAccel(-40);
    setRadialAccelVar(0);
    setTangentialAccel(80);
    setTangentialAccelVar(10);
    setAngle(90);
    setAngleVar(360);
    setPosVar(Vec2::ZERO);
    // This must come before setEmissionRate, which reads getLife(); with the default 120 particles
    // that gives 120 / 2.5 = 48 particles per second.
    setLife(2.5f);
    setLifeVar(0.5f);
    setStartSize(24);
    setStartSizeVar(6);
    setEndSize(8);
    setEndSizeVar(2);
    setStartSpin(0);
    setEndSpin(0);
    setStartColor(Color4F(0.3f, 0.45f, 1.f, 1.f));
    setStartColorVar(Color4F(0.f, 0.f, 0.f, 0.f));
    setEndColor(Color4F(0.1f, 0.1f, 0.4f, 0.f));
    setEndColorVar(Color4F(0.f, 0.f, 0.f, 0.f));
    // A full ring at any moment: the pool refills as fast as particles die.
    setEmissionRate(float(getTotalParticles()) / getLife());
    setBlendAdditive(true);
    return true;
}

} // namespace cocos2d
