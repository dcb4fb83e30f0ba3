// Program states select CPU sprite effects: the grey program greys a sprite,
// the sprite's own state comes back exactly, and reference counts balance
// the way effect sprites rely on.

#include "tests/engine-extras/ExtrasFixtures.h"
#include "tests/support/EngineHarness.h"

#include "engine/2d/LayerColor.h"
#include "engine/2d/Scene.h"
#include "engine/2d/Sprite.h"
#include "engine/base/Ref.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"

#include <gtest/gtest.h>

using namespace cocos2d;
using qptest::colorNear;

namespace {

// The test expects a program built from this source to report the GREY effect.
const char* kGreySource = "// effectgrey.fsh\nvoid main() { float g = dot(c.rgb, vec3(0.299, 0.587, 0.114)); }\n";
const char* kOutlineSource = "uniform vec3 u_outlineColor;\nuniform float u_radius;\nvoid main() {}\n";

// Each case pairs a fragment source with the effect its program must report; the empty source
// still builds a program, with NORMAL.
TEST(GLProgramIdentity, FragmentSourceNamesTheEffect)
{
    struct Case {
        const char* source;
        SpriteEffect effect;
    } cases[] = {
        {kGreySource, SpriteEffect::GREY},
        {kOutlineSource, SpriteEffect::OUTLINE},
        {"effectoutline.fsh", SpriteEffect::OUTLINE},
        {"void main() { float Gray = dot(c.rgb, w); }", SpriteEffect::GREY},
        {"void main() { gl_FragColor = texture2D(CC_Texture0, v); }", SpriteEffect::NORMAL},
        {"", SpriteEffect::NORMAL},
    };
    for (const Case& c : cases) {
        GLProgram* program = GLProgram::createWithByteArrays(ccPositionTextureColor_noMVP_vert, c.source);
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(program->getEffect(), c.effect) << c.source;
    }
    // A null fragment source makes creation fail outright rather than fall back to NORMAL.
    EXPECT_EQ(GLProgram::createWithByteArrays(ccPositionTextureColor_noMVP_vert, nullptr), nullptr);
}

class ProgramScene : public qptest::EngineTest {};

TEST_F(ProgramScene, GreyStateGreysTheSpriteAndTheSavedStateRestores)
{
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255), 1280, 720));
    Sprite* avatar = extrastest::solidSprite(60, 60, Color4B(200, 40, 30, 255), Vec2(200, 200));
    scene->addChild(avatar);
    engine->show(scene);
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(200, 200)), Color4B(200, 40, 30, 255)));

    // The effect sprite's sequence: save the own state, switch to grey, switch back.
    GLProgramState* saved = avatar->getGLProgramState();
    ASSERT_NE(saved, nullptr);
    // The test keeps its own reference so the saved state stays valid while the sprite points at
    // the grey one; it is released only after being handed back.
    saved->retain();
    GLProgram* program = GLProgram::createWithByteArrays(ccPositionTextureColor_noMVP_vert, kGreySource);
    GLProgramState* grey = GLProgramState::getOrCreateWithGLProgram(program);
    // Asking again with the same program returns the same state object, not a new one.
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgram(program), grey);
    avatar->setGLProgramState(grey);
    engine->step(1); // drains the autorelease pool too
    EXPECT_EQ(avatar->getGLProgramState(), grey);
    // The step emptied the autorelease pool, so only the owning references remain.
    EXPECT_EQ(grey->getReferenceCount(), 1u); // held by the sprite
    EXPECT_EQ(program->getReferenceCount(), 1u); // held by its state
    Color4B shown = engine->pixelAt(Vec2(200, 200));
    // A grey pixel has near-equal channels; (200, 40, 30) weighted 0.299/0.587/0.114 gives about
    // 87, so a result above 40 rules out plain black.
    EXPECT_NEAR(shown.r, shown.g, 2);
    EXPECT_NEAR(shown.g, shown.b, 2);
    EXPECT_GT(shown.r, 40);
    engine->screenshot("program_grey");

    avatar->setGLProgramState(saved);
    saved->release();
    EXPECT_EQ(avatar->getGLProgramState(), saved);
    EXPECT_EQ(avatar->getEffect(), SpriteEffect::NORMAL);
    engine->step(1);
    EXPECT_TRUE(colorNear(engine->pixelAt(Vec2(200, 200)), Color4B(200, 40, 30, 255)));
}

TEST_F(ProgramScene, OutlineUniformsReachTheSprite)
{
    Sprite* sprite = extrastest::solidSprite(100, 50, Color4B::WHITE, Vec2(100, 100));
    GLProgram* program = GLProgram::createWithByteArrays(ccPositionTextureColor_noMVP_vert, kOutlineSource);
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgram(program);
    state->setUniformVec3("u_outlineColor", Vec3(1.0f, 0.2f, 0.3f));
    state->setUniformFloat("u_radius", 0.04f);
    // u_threshold is not declared in the outline source, yet the value set here can still be read
    // back.
    state->setUniformFloat("u_threshold", 1.75f);
    sprite->setGLProgramState(state);
    EXPECT_EQ(sprite->getEffect(), SpriteEffect::OUTLINE);
    EXPECT_FLOAT_EQ(state->getUniformFloat("u_threshold"), 1.75f);
    // Clearing the state returns the sprite to its normal look.
    sprite->setGLProgramState(nullptr);
    EXPECT_EQ(sprite->getEffect(), SpriteEffect::NORMAL);
}

} // namespace
