/*
 * Builds programs that compile nothing and carry only a sprite effect judged from fragment text.
 * createWithByteArrays makes one through initWithByteArrays and autoreleases it;
 * createWithFilenames reads both files and, when the text alone reads as normal, judges the
 * fragment file name as well. A program and its GLProgramState point at each other through raw
 * pointers, and the state holds the only reference between them.
 */
#include "engine/renderer/GLProgram.h"

#include "engine/2d/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/GLProgramState.h"

#include <algorithm>
#include <cctype>
#include <new>

namespace cocos2d {

const char* ccPositionTextureColor_vert = "ccPositionTextureColor_vert";
const char* ccPositionTextureColor_noMVP_vert = "ccPositionTextureColor_noMVP_vert";
const char* ccPositionTextureColor_frag = "ccPositionTextureColor_frag";

const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";

GLProgram::GLProgram() : _effect(SpriteEffect::NORMAL)
{
}

GLProgram::~GLProgram()
{
    // The state's pointer back to this program is cleared, so the state never calls release on a
    // program that is gone.
    if (_state) _state->_program = nullptr;
}

GLProgram* GLProgram::createWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray)
{
    auto* program = new (std::nothrow) GLProgram();
    if (program && program->initWithByteArrays(vShaderByteArray, fShaderByteArray)) {
        program->autorelease();
        return program;
    }
    delete program;
    return nullptr;
}

GLProgram* GLProgram::createWithFilenames(const std::string& vShaderFilename, const std::string& fShaderFilename)
{
    FileUtils* files = FileUtils::getInstance();
    std::string vertex = files->getStringFromFile(vShaderFilename);
    std::string fragment = files->getStringFromFile(fShaderFilename);
    GLProgram* program = createWithByteArrays(vertex.c_str(), fragment.c_str());
    // Only a normal verdict is revisited: a file named effectgrey.fsh whose text never says grey
    // still becomes GREY from its name.
    if (program && program->_effect == SpriteEffect::NORMAL) program->_effect = effectForSource(fShaderFilename);
    return program;
}

bool GLProgram::initWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray)
{
    if (!fShaderByteArray) return false;
    // The vertex source is ignored; only the fragment text decides the effect.
    _effect = effectForSource(fShaderByteArray);
    return true;
}

SpriteEffect GLProgram::effectForSource(const std::string& source)
{
    std::string lower(source);
    // Lower-cased first, so "Outline" and "OUTLINE" match alike. Outline is tested before grey, so
    // a source mentioning both is OUTLINE.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (lower.find("outline") != std::string::npos) return SpriteEffect::OUTLINE;
    if (lower.find("grey") != std::string::npos || lower.find("gray") != std::string::npos) return SpriteEffect::GREY;
    return SpriteEffect::NORMAL;
}

} // namespace cocos2d
