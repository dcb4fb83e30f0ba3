/*
 * Fades the running scene to a solid colour, then fades the new scene in from it. onEnter places a
 * coloured layer above both scenes and runs one sequence on it. The sequence fades the layer in
 * over half the duration, swaps which scene is visible, fades the layer out over the other half,
 * then calls finish(). onExit removes the layer again.
 */
#include "engine/2d/TransitionFade.h"

#include "engine/2d/LayerColor.h"
#include "engine/2d/actions/CallFunc.h"
#include "engine/2d/actions/FadeIn.h"
#include "engine/2d/actions/FadeOut.h"
#include "engine/2d/actions/Sequence.h"

namespace cocos2d {

namespace {
// Lets onExit find the curtain layer among the transition's children.
const int kFadeLayerTag = 0xFADE;
} // namespace

TransitionFade* TransitionFade::create(float duration, Scene* scene)
{
    // With no colour given, the fade goes through black.
    return create(duration, scene, Color3B::BLACK);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color)
{
    auto* transition = new (std::nothrow) TransitionFade();
    if (transition && transition->initWithDuration(duration, scene, color)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color)
{
    if (!TransitionScene::initWithDuration(duration, scene)) return false;
    // The alpha is 0 here, so the curtain starts fully transparent.
    _color = Color4B(color.r, color.g, color.b, 0);
    return true;
}

void TransitionFade::onEnter()
{
    TransitionScene::onEnter();
    // The new scene stays hidden until the curtain has covered the old one.
    _inScene->setVisible(false);
    LayerColor* curtain = LayerColor::create(_color);
    curtain->setOpacity(0);
    // Z-order 2 draws the curtain above both scenes.
    addChild(curtain, 2, kFadeLayerTag);
    // Example: a 1 s transition fades in for 0.5 s, then out for 0.5 s.
    const float half = _duration / 2;
    curtain->runAction(Sequence::create(FadeIn::create(half), CallFunc::create([this] { hideOutShowIn(); }),
                                        FadeOut::create(half), CallFunc::create([this] { finish(); }), nullptr));
}

void TransitionFade::onExit()
{
    TransitionScene::onExit();
    removeChildByTag(kFadeLayerTag, false);
}

} // namespace cocos2d
