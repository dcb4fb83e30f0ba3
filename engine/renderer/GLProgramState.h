#pragma once
// The uniforms a sprite draws its program with. A program has at most one
// state at a time (getOrCreateWithGLProgram hands out the same one while it
// lives); the state retains its program. The named default state of normal
// sprites lives for the whole process.

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

#include <map>
#include <string>

namespace cocos2d {

class GLProgram;

class GLProgramState : public Ref {
public:
    // Null for a null program. Autoreleased when newly made.
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
    // The shared state of a built-in program (every name draws normally).
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& name);
    static GLProgramState* create(GLProgram* program) { return getOrCreateWithGLProgram(program); }

    GLProgram* getGLProgram() const { return _program; }

    void setUniformFloat(const std::string& name, float value) { _floats[name] = value; }
    void setUniformVec2(const std::string& name, const Vec2& value) { _vec3s[name] = Vec3(value.x, value.y, 0); }
    void setUniformVec3(const std::string& name, const Vec3& value) { _vec3s[name] = value; }
    void setUniformInt(const std::string& name, int value) { _floats[name] = float(value); }
    // fallback when the uniform was never set
    float getUniformFloat(const std::string& name, float fallback = 0) const;
    Vec3 getUniformVec3(const std::string& name, const Vec3& fallback = Vec3()) const;

    ~GLProgramState() override;

private:
    friend class GLProgram;
    GLProgramState() = default;

    GLProgram* _program = nullptr; // retained
    std::map<std::string, float> _floats;
    std::map<std::string, Vec3> _vec3s;
};

} // namespace cocos2d
