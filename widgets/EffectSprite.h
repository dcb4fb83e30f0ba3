#pragma once
// A sprite whose shader switches between its own (0), grey (1) and an
// outline (2). Switching back to 0 restores the state saved at the last
// switch away from 0.

#include "engine/2d/Sprite.h"

namespace cocos2d {
class GLProgramState;
}

class EffectSprite : public cocos2d::Sprite {
public:
    enum Effect : int { kOwn = 0, kGrey = 1, kOutline = 2 };

    static EffectSprite* createWithSpriteFrameName(const std::string& frameName);
    ~EffectSprite() override;

    void setEffect(int type);
    int getEffectType() const { return _effectType; }

private:
    // The state built from a fragment shader file, or null when unreadable.
    static cocos2d::GLProgramState* stateFromShaderFile(const std::string& fragmentFile);

    cocos2d::GLProgramState* _savedState = nullptr; // retained while saved
    cocos2d::GLProgramState* _effectState = nullptr;
    int _effectType = kOwn;
};
