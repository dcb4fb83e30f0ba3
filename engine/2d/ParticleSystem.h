#pragma once
// CPU particle emitter in gravity mode: particles start at the source
// position (plus variance) with a direction and speed, are pushed by gravity
// and by radial (away from the source) and tangential (around it)
// acceleration, and move from start to end colour, size and spin over their
// life. Every "Var" value spreads its property uniformly by +-Var. Emission
// runs at the emission rate (particles per second) up to the total, for the
// duration (DURATION_INFINITY = for ever). The random sequence is per system
// and repeatable (setRandomSeed); the C library's rand() is left alone.
// ParticleSystemQuad draws the particles.

#include "engine/2d/Node.h"

#include <cstdint>
#include <random>
#include <vector>

namespace cocos2d {

class Texture2D;

class ParticleSystem : public Node {
public:
    enum class Mode { GRAVITY, RADIUS };
    // FREE: emitted particles stay where they are in the world when the emitter moves;
    // RELATIVE and GROUPED: they move with it.
    enum class PositionType { FREE, RELATIVE, GROUPED };
    static constexpr float DURATION_INFINITY = -1;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1;

    struct Particle {
        Vec2 pos; // from the source, node units
        Vec2 startPos; // emitter origin in design space at birth (FREE)
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
    };

    bool init() override;
    virtual bool initWithTotalParticles(int numberOfParticles);

    // --- running ---------------------------------------------------------------
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void stopSystem();
    void resetSystem();
    bool isActive() const { return _isActive; }
    bool isFull() const { return int(_particles.size()) >= _totalParticles; }
    int getParticleCount() const { return int(_particles.size()); }
    const std::vector<Particle>& getParticles() const { return _particles; }
    void setAutoRemoveOnFinish(bool remove) { _autoRemoveOnFinish = remove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
    void setRandomSeed(uint32_t seed) { _random.seed(seed); }

    // --- emitter -----------------------------------------------------------------
    void setEmitterMode(Mode mode) { _emitterMode = mode; }
    Mode getEmitterMode() const { return _emitterMode; }
    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }
    void setDuration(float duration) { _duration = duration; }
    float getDuration() const { return _duration; }
    // Existing particles beyond a smaller total are dropped.
    virtual void setTotalParticles(int total);
    int getTotalParticles() const { return _totalParticles; }
    void setEmissionRate(float rate) { _emissionRate = rate; }
    float getEmissionRate() const { return _emissionRate; }
    void setSourcePosition(const Vec2& position) { _sourcePosition = position; }
    const Vec2& getSourcePosition() const { return _sourcePosition; }
    void setPosVar(const Vec2& variance) { _posVar = variance; }
    const Vec2& getPosVar() const { return _posVar; }

    // --- particles ---------------------------------------------------------------
    void setLife(float life) { _life = life; }
    float getLife() const { return _life; }
    void setLifeVar(float var) { _lifeVar = var; }
    float getLifeVar() const { return _lifeVar; }
    // Degrees, counter-clockwise from +x.
    void setAngle(float angle) { _angle = angle; }
    float getAngle() const { return _angle; }
    void setAngleVar(float var) { _angleVar = var; }
    float getAngleVar() const { return _angleVar; }
    void setSpeed(float speed) { _speed = speed; }
    float getSpeed() const { return _speed; }
    void setSpeedVar(float var) { _speedVar = var; }
    float getSpeedVar() const { return _speedVar; }
    void setGravity(const Vec2& gravity) { _gravity = gravity; }
    const Vec2& getGravity() const { return _gravity; }
    void setRadialAccel(float accel) { _radialAccel = accel; }
    float getRadialAccel() const { return _radialAccel; }
    void setRadialAccelVar(float var) { _radialAccelVar = var; }
    float getRadialAccelVar() const { return _radialAccelVar; }
    void setTangentialAccel(float accel) { _tangentialAccel = accel; }
    float getTangentialAccel() const { return _tangentialAccel; }
    void setTangentialAccelVar(float var) { _tangentialAccelVar = var; }
    float getTangentialAccelVar() const { return _tangentialAccelVar; }
    void setStartSize(float size) { _startSize = size; }
    float getStartSize() const { return _startSize; }
    void setStartSizeVar(float var) { _startSizeVar = var; }
    float getStartSizeVar() const { return _startSizeVar; }
    void setEndSize(float size) { _endSize = size; }
    float getEndSize() const { return _endSize; }
    void setEndSizeVar(float var) { _endSizeVar = var; }
    float getEndSizeVar() const { return _endSizeVar; }
    void setStartSpin(float spin) { _startSpin = spin; }
    float getStartSpin() const { return _startSpin; }
    void setStartSpinVar(float var) { _startSpinVar = var; }
    void setEndSpin(float spin) { _endSpin = spin; }
    float getEndSpin() const { return _endSpin; }
    void setEndSpinVar(float var) { _endSpinVar = var; }
    void setStartColor(const Color4F& color) { _startColor = color; }
    const Color4F& getStartColor() const { return _startColor; }
    void setStartColorVar(const Color4F& var) { _startColorVar = var; }
    const Color4F& getStartColorVar() const { return _startColorVar; }
    void setEndColor(const Color4F& color) { _endColor = color; }
    const Color4F& getEndColor() const { return _endColor; }
    void setEndColorVar(const Color4F& var) { _endColorVar = var; }
    const Color4F& getEndColorVar() const { return _endColorVar; }

    // --- look ----------------------------------------------------------------------
    // Retained; null draws plain coloured squares.
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendAdditive(bool additive);
    bool isBlendAdditive() const { return _blendFunc == BlendFunc::ADDITIVE; }

    ParticleSystem();
    ~ParticleSystem() override;

protected:
    // Uniform in [-1, 1].
    float randomMinus1To1();
    void addParticle();
    void updateParticle(Particle& p, float dt);

    std::vector<Particle> _particles;
    int _totalParticles = 0;
    float _emissionRate = 0;
    float _emitCounter = 0;
    float _elapsed = 0;
    bool _isActive = true;
    bool _autoRemoveOnFinish = false;
    Mode _emitterMode = Mode::GRAVITY;
    PositionType _positionType = PositionType::FREE;
    float _duration = DURATION_INFINITY;
    Vec2 _sourcePosition, _posVar;
    float _life = 1, _lifeVar = 0;
    float _angle = 0, _angleVar = 0;
    float _speed = 0, _speedVar = 0;
    Vec2 _gravity;
    float _radialAccel = 0, _radialAccelVar = 0;
    float _tangentialAccel = 0, _tangentialAccelVar = 0;
    float _startSize = 0, _startSizeVar = 0, _endSize = 0, _endSizeVar = 0;
    float _startSpin = 0, _startSpinVar = 0, _endSpin = 0, _endSpinVar = 0;
    Color4F _startColor{1, 1, 1, 1}, _startColorVar, _endColor{1, 1, 1, 0}, _endColorVar;
    Texture2D* _texture = nullptr; // retained
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    std::minstd_rand _random{12345u};
};

} // namespace cocos2d
