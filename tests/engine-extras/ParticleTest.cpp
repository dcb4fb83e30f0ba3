// Particle systems: emission follows the rate up to the total, particles die
// after their life, a stopped system empties, an empty one draws nothing and
// one system is one draw call; the galaxy preset swirls around its centre.

#include "tests/engine-extras/ExtrasFixtures.h"
#include "tests/support/EngineHarness.h"

#include "engine/2d/ParticleGalaxy.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/renderer/Renderer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cocos2d;

namespace {

// Each test starts with an empty scene already shown, so added systems update on the next step.
class ParticleScene : public qptest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        scene = Scene::create();
        engine->show(scene);
    }
    Scene* scene = nullptr;
};

TEST_F(ParticleScene, EmissionFollowsRateLifeAndTotal)
{
    // A cap of 30 alive particles, 50 emitted per second, each living exactly 1 s.
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(30);
    system->setLife(1);
    system->setLifeVar(0);
    system->setEmissionRate(50);
    system->setSpeed(40);
    system->setStartSize(8);
    system->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    system->setPosition(640, 360);
    scene->addChild(system);
    engine->step(10); // 0.4 s at 50 per second
    EXPECT_EQ(system->getParticleCount(), 20);
    // By now 1.6 s have passed: 50 per second would make more than 30 alive, so the total is the
    // limit.
    engine->step(30);
    EXPECT_EQ(system->getParticleCount(), 30); // capped by the total
    system->stopSystem();
    // 30 steps is 1.2 s, longer than the 1 s life, so every particle has died.
    engine->step(30); // longer than a life
    EXPECT_EQ(system->getParticleCount(), 0);
    EXPECT_FALSE(system->isActive());
}

// Emission lasts 0.4 s, particles live 0.2 s, and a finished system removes itself.
TEST_F(ParticleScene, DurationEndsEmissionAndAutoRemoves)
{
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(100);
    system->setLife(0.2f);
    system->setEmissionRate(25);
    system->setDuration(0.4f);
    system->setAutoRemoveOnFinish(true);
    scene->addChild(system);
    // 12 steps is 0.48 s, past the 0.4 s duration, so emission has stopped.
    engine->step(12);
    EXPECT_FALSE(system->isActive());
    // Another 0.4 s outlives the 0.2 s life, so the system empties and is taken out of the scene.
    engine->step(10);
    EXPECT_EQ(scene->getChildrenCount(), 0);
}

// Both a system created with no room and one shrunk to zero after emitting must end with no
// particles.
TEST_F(ParticleScene, ZeroParticlesIsHarmless)
{
    ParticleGalaxy* galaxy = ParticleGalaxy::createWithTotalParticles(0);
    ASSERT_NE(galaxy, nullptr);
    scene->addChild(galaxy);
    ParticleGalaxy* shrunk = ParticleGalaxy::create();
    scene->addChild(shrunk);
    engine->step(10);
    shrunk->setTotalParticles(0);
    engine->step(5);
    EXPECT_EQ(galaxy->getParticleCount(), 0);
    EXPECT_EQ(shrunk->getParticleCount(), 0);
}

TEST_F(ParticleScene, GalaxyIsRepeatableSwirlsAndDrawsInOneCall)
{
    // A white disc of radius 7 (dx² + dy² < 49) on a clear 16x16 background.
    Texture2D* dot = extrastest::makeTexture(16, 16, [](int x, int y) {
        int dx = x - 8, dy = y - 8;
        return Color4B(255, 255, 255, dx * dx + dy * dy < 49 ? 255 : 0);
    });
    ParticleGalaxy* galaxies[2];
    for (int i = 0; i < 2; ++i) {
        galaxies[i] = ParticleGalaxy::create();
        // The same seed in both systems makes their particles identical, compared one by one
        // below.
        galaxies[i]->setRandomSeed(7);
        galaxies[i]->setTexture(dot);
        galaxies[i]->setLife(1);
        galaxies[i]->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
        galaxies[i]->setStartColor(Color4F(1, 1, 1, 1));
        galaxies[i]->setEndColor(Color4F(1, 1, 1, 0));
        galaxies[i]->setPosition(400 + 400 * i, 360);
        scene->addChild(galaxies[i]);
    }
    engine->step(20);
    ASSERT_GT(galaxies[0]->getParticleCount(), 10);
    ASSERT_EQ(galaxies[0]->getParticleCount(), galaxies[1]->getParticleCount());
    bool turned = false;
    for (int i = 0; i < galaxies[0]->getParticleCount(); ++i) {
        const auto& a = galaxies[0]->getParticles()[size_t(i)];
        const auto& b = galaxies[1]->getParticles()[size_t(i)];
        EXPECT_FLOAT_EQ(a.pos.x, b.pos.x);
        EXPECT_FLOAT_EQ(a.pos.y, b.pos.y);
        // Tangential pull: velocity is no longer along the radius.
        float cross = a.pos.x * a.dir.y - a.pos.y * a.dir.x;
        if (std::fabs(cross) > 1.f) turned = true;
    }
    EXPECT_TRUE(turned);
    engine->screenshot("particles_galaxy");

    galaxies[1]->removeFromParent();
    Renderer* renderer = Director::getInstance()->getRenderer();
    // The first step settles the removal; the stats count only the following frame.
    engine->step(1);
    renderer->resetStats();
    engine->step(1);
    // One system with many particles still makes a single draw call.
    EXPECT_EQ(renderer->drawCallCount(), 1u);
}

} // namespace
