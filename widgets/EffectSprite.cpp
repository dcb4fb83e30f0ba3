/*
 * A sprite that swaps its GL program state for a grey or an outline shader built from a fragment
 * file. It keeps its own state retained, so switching back to kOwn can restore it.
 */
#include "widgets/EffectSprite.h"

#include "common/ResourceManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"

using namespace cocos2d;

EffectSprite* EffectSprite::createWithSpriteFrameName(const std::string& frameName)
{
    // Uses the engine's create pattern: a failed init deletes the sprite, and a successful one
    // autoreleases it.
    auto* sprite = new EffectSprite();
    if (!sprite->initWithSpriteFrameName(ResourceManager::getFrameName(frameName))) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

EffectSprite::~EffectSprite()
{
    // Balances the retain taken in setEffect.
    if (_savedState) _savedState->release();
}

GLProgramState* EffectSprite::stateFromShaderFile(const std::string& fragmentFile)
{
    FileUtils* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(fragmentFile);
    if (path.empty()) return nullptr;
    std::string source = files->getStringFromFile(path);
    // The program pairs the file's fragment source with the engine's built-in
    // position-texture-colour vertex shader.
    GLProgram* program = GLProgram::createWithByteArrays(ccPositionTextureColor_noMVP_vert, source.c_str());
    return GLProgramState::getOrCreateWithGLProgram(program);
}

void EffectSprite::setEffect(int type)
{
    // While the sprite is on its own shader, every call retains the current state into _savedState
    // before the early return. A later switch to kOwn therefore restores the state the sprite last
    // had.
    if (_effectType == kOwn) {
        GLProgramState* own = getGLProgramState();
        if (own) own->retain();
        if (_savedState) _savedState->release();
        _savedState = own;
    }
    if (type == _effectType) return;

    switch (type) {
    case kOwn:
        setGLProgramState(_savedState);
        _effectState = nullptr;
        _effectType = kOwn;
        break;
    case kGrey:
        // If the shader file is missing, the effect and its type stay unchanged.
        if (GLProgramState* state = stateFromShaderFile("effectgrey.fsh")) {
            _effectState = state;
            setGLProgramState(state);
            _effectType = kGrey;
        }
        break;
    case kOutline:
        if (GLProgramState* state = stateFromShaderFile("effectoutline.fsh")) {
            state->setUniformVec3("u_outlineColor", Vec3(1.0f, 0.2f, 0.3f));
            state->setUniformFloat("u_radius", 0.01f);
            state->setUniformFloat("u_threshold", 1.75f);
            _effectState = state;
            setGLProgramState(state);
            _effectType = kOutline;
        }
        break;
    default: break;
    }
}
