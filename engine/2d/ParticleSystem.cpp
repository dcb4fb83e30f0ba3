/*
 * Runs the CPU emitter once per frame while the node is in the running scene. update turns time
 * into whole emissions and spawns each through addParticle until the pool is full. It ends
 * emission after the duration, then ages and moves every live particle through updateParticle.
 * Dead particles are dropped, and with auto-remove set the finished system takes itself out of the
 * tree. addParticle draws all spreads from the system's own generator and precomputes per-second
 * deltas, so each frame only adds delta times dt.
 */
#include "engine/2d/ParticleSystem.h"

#include "engine/base/Macros.h"
#include "engine/renderer/Texture2D.h"

#include <cmath>

namespace cocos2d {

namespace {

// Keeps each channel in [0, 1]; spawned colours and every stepped colour pass through here, so
// deltas never carry a channel out of range.
Color4F clamped(const Color4F& c)
{
    return Color4F(std::clamp(c.r, 0.f, 1.f), std::clamp(c.g, 0.f, 1.f), std::clamp(c.b, 0.f, 1.f),
                   std::clamp(c.a, 0.f, 1.f));
}

// Frame steps never sum exactly; a tiny slack keeps whole emissions whole.
constexpr float kEmitSlack = 1e-4f;

} // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem()
{
    CC_SAFE_RELEASE(_texture);
}

bool ParticleSystem::init()
{
    return initWithTotalParticles(150);
}

bool ParticleSystem::initWithTotalParticles(int numberOfParticles)
{
    if (!Node::init()) return false;
    // A negative count is treated as zero; reserving the full total means push_back up to the
    // total never reallocates.
    _totalParticles = std::max(0, numberOfParticles);
    _particles.clear();
    _particles.reserve(size_t(_totalParticles));
    _isActive = true;
    _elapsed = 0;
    _emitCounter = 0;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

void ParticleSystem::onEnter()
{
    Node::onEnter();
    // Updates run only while the node is running; onExit unschedules before the base exit.
    scheduleUpdate();
}

void ParticleSystem::onExit()
{
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::setTotalParticles(int total)
{
    _totalParticles = std::max(0, total);
    // Removal swaps particles around, so the ones dropped from the end are not necessarily the
    // oldest.
    if (int(_particles.size()) > _totalParticles) _particles.resize(size_t(_totalParticles));
}

void ParticleSystem::setTexture(Texture2D* texture)
{
    if (texture == _texture) return;
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(_texture);
    _texture = texture;
}

void ParticleSystem::setBlendAdditive(bool additive)
{
    _blendFunc = additive ? BlendFunc::ADDITIVE : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

void ParticleSystem::stopSystem()
{
    _isActive = false;
    // Emission stops, but live particles keep ageing in update until they die; resetSystem, unlike
    // this, also clears them.
    _elapsed = _duration;
    _emitCounter = 0;
}

void ParticleSystem::resetSystem()
{
    _isActive = true;
    _elapsed = 0;
    _emitCounter = 0;
    _particles.clear();
}

float ParticleSystem::randomMinus1To1()
{
    // Every draw comes from _random, so a given seed repeats the same particles.
    return std::uniform_real_distribution<float>(-1.f, 1.f)(_random);
}

void ParticleSystem::addParticle()
{
    Particle p;
    // Life is clamped at zero; such a particle is removed on its first update.
    p.timeToLive = std::max(0.f, _life + _lifeVar * randomMinus1To1());
    p.pos = Vec2(_sourcePosition.x + _posVar.x * randomMinus1To1(), _sourcePosition.y + _posVar.y * randomMinus1To1());

    Color4F start(
        _startColor.r + _startColorVar.r * randomMinus1To1(), _startColor.g + _startColorVar.g * randomMinus1To1(),
        _startColor.b + _startColorVar.b * randomMinus1To1(), _startColor.a + _startColorVar.a * randomMinus1To1());
    Color4F end(_endColor.r + _endColorVar.r * randomMinus1To1(), _endColor.g + _endColorVar.g * randomMinus1To1(),
                _endColor.b + _endColorVar.b * randomMinus1To1(), _endColor.a + _endColorVar.a * randomMinus1To1());
    start = clamped(start);
    end = clamped(end);
    // A fallback of 1 avoids dividing by zero for a zero-life particle. For example, alpha going
    // from 1 to 0 over 2.5 s gives a delta of -0.4 per second.
    float life = p.timeToLive > 0 ? p.timeToLive : 1.f;
    p.color = start;
    p.deltaColor =
        Color4F((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life, (end.a - start.a) / life);

    float startSize = std::max(0.f, _startSize + _startSizeVar * randomMinus1To1());
    p.size = startSize;
    // The -1 marker keeps the size constant; for example, 24 to 8 over 2.5 s gives -6.4 per
    // second.
    if (_endSize == START_SIZE_EQUAL_TO_END_SIZE) {
        p.deltaSize = 0;
    } else {
        float endSize = std::max(0.f, _endSize + _endSizeVar * randomMinus1To1());
        p.deltaSize = (endSize - startSize) / life;
    }
    float startSpin = _startSpin + _startSpinVar * randomMinus1To1();
    float endSpin = _endSpin + _endSpinVar * randomMinus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;

    // Emitter origin in design space, for particles that stay put in the world.
    p.startPos = getNodeToWorldTransform().apply(Vec2::ZERO);

    // dir is the velocity in units per second; an angle of 90 with speed 60 gives (0, 60).
    float angle = CC_DEGREES_TO_RADIANS(_angle + _angleVar * randomMinus1To1());
    float speed = _speed + _speedVar * randomMinus1To1();
    p.dir = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
    p.radialAccel = _radialAccel + _radialAccelVar * randomMinus1To1();
    p.tangentialAccel = _tangentialAccel + _tangentialAccelVar * randomMinus1To1();
    _particles.push_back(p);
}

void ParticleSystem::updateParticle(Particle& p, float dt)
{
    // Radial pushes away from the source, tangential turns around it.
    Vec2 offset = p.pos - _sourcePosition;
    float length = offset.length();
    // At the source itself both the radial and tangential directions are zero, so only gravity
    // acts.
    Vec2 radial = length > 1e-6f ? offset / length : Vec2::ZERO;
    // The radial direction turned 90 degrees counter-clockwise: (1, 0) becomes (0, 1).
    Vec2 tangential(-radial.y, radial.x);
    Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + _gravity;
    // Velocity is updated before position, so this frame's acceleration already moves the
    // particle.
    p.dir += accel * dt;
    p.pos += p.dir * dt;
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.color = clamped(p.color);
    p.size = std::max(0.f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::update(float dt)
{
    if (_isActive && _emissionRate > 0) {
        // At 48 per second and dt 1/60, the counter grows by 0.8: the first frame emits nothing,
        // the next reaches 1.6, emits one and keeps 0.6. When the pool is full the counter is
        // still spent, so skipped emissions are lost, not queued.
        _emitCounter += dt * _emissionRate;
        while (_emitCounter + kEmitSlack >= 1.f) {
            _emitCounter -= 1.f;
            if (int(_particles.size()) < _totalParticles) addParticle();
        }
        // The slack can leave a tiny negative remainder, such as 0.99995 - 1; it is reset to zero.
        if (_emitCounter < 0) _emitCounter = 0;
    }
    if (_isActive) {
        _elapsed += dt;
        // A negative duration (for ever) never stops the system.
        if (_duration >= 0 && _elapsed >= _duration) stopSystem();
    }
    // The index is not advanced on removal, so the particle swapped in is still processed this
    // frame.
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            updateParticle(p, dt);
            ++i;
        } else {
            // Order does not matter for drawing: swap with the last one.
            p = _particles.back();
            _particles.pop_back();
        }
    }
    // The update is unscheduled before removal so that it does not run again for a node leaving
    // the tree.
    if (!_isActive && _particles.empty() && _autoRemoveOnFinish) {
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    }
}

} // namespace cocos2d
