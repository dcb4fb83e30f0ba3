#pragma once
// Stand-in for a GL shader program. There is no GLSL here: a program only
// tells which CPU-made sprite effect it stands for, judged from the fragment
// source (any case): one that mentions "outline" (its file name
// "effectoutline.fsh", u_outlineColor) is the outline effect, one that
// mentions "grey" or "gray" ("effectgrey.fsh", a grey variable) is the grey
// effect, anything else draws normally.

#include "engine/base/Ref.h"

#include <string>

namespace cocos2d {

class GLProgramState;
enum class SpriteEffect;

// Vertex sources kept by name for code written against GL; their text is never compiled.
extern const char* ccPositionTextureColor_vert;
extern const char* ccPositionTextureColor_noMVP_vert;
extern const char* ccPositionTextureColor_frag;

class GLProgram : public Ref {
public:
    static const char* SHADER_NAME_POSITION_TEXTURE_COLOR;
    static const char* SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;

    // Null for a null fragment source.
    static GLProgram* createWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray);
    // Reads both files through FileUtils; the fragment file's name counts as well as its text.
    static GLProgram* createWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename);
    bool initWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray);

    SpriteEffect getEffect() const { return _effect; }
    // Kept for GL-style call sequences; both always succeed.
    bool link() { return true; }
    void updateUniforms() {}
    void use() {}

    // Judges a fragment source (or file name) as described above.
    static SpriteEffect effectForSource(const std::string& fragmentSource);

    GLProgram();
    ~GLProgram() override;

private:
    friend class GLProgramState;
    SpriteEffect _effect;
    GLProgramState* _state = nullptr; // not retained: the state retains this program
};

} // namespace cocos2d
