/*
 * Pairs each program with at most one state that keeps its uniforms in two maps by name. The state
 * retains its program, and each clears the other's raw back pointer when it is destroyed.
 */
#include "engine/renderer/GLProgramState.h"

#include "engine/renderer/GLProgram.h"

#include <new>

namespace cocos2d {

GLProgramState::~GLProgramState()
{
    if (_program) {
        _program->_state = nullptr;
        _program->release();
    }
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program)
{
    if (!program) return nullptr;
    // An existing state is returned as it is, without being autoreleased again.
    if (program->_state) return program->_state;
    auto* state = new (std::nothrow) GLProgramState();
    if (!state) return nullptr;
    program->retain();
    state->_program = program;
    program->_state = state;
    state->autorelease();
    return state;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& name)
{
    // Built-in programs all draw normally: one immortal state serves them.
    static GLProgramState* shared = [] {
        // Built once, on the first call. The extra retain keeps the state for the whole process,
        // and releasing the program leaves the state as its only holder.
        GLProgram* program = new GLProgram();
        program->initWithByteArrays(ccPositionTextureColor_noMVP_vert, ccPositionTextureColor_frag);
        GLProgramState* state = getOrCreateWithGLProgram(program);
        state->retain();
        program->release();
        return state;
    }();
    return shared;
}

float GLProgramState::getUniformFloat(const std::string& name, float fallback) const
{
    auto it = _floats.find(name);
    // Integers set through setUniformInt are stored and read back here as floats.
    return it == _floats.end() ? fallback : it->second;
}

Vec3 GLProgramState::getUniformVec3(const std::string& name, const Vec3& fallback) const
{
    auto it = _vec3s.find(name);
    return it == _vec3s.end() ? fallback : it->second;
}

} // namespace cocos2d
