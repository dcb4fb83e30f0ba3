/*
 * A popup that the DelayInitLayer base builds through initUI on its first visible show. Its look
 * follows _pairing alone: refreshState swaps the text, the button picture and title, the close
 * button and the stones' rotation. The room drives it through startPairing and endPairing, and
 * touches drive it through onMainButton and onCloseButton. The two particle effects are retained
 * at build time and released in the destructor.
 */
#include "screens/room/RatedGamePanel.h"

#include "common/DesignSpace.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/ParticleGalaxy.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/actions/Actions.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/UIButton.h"
#include "widgets/WidgetParts.h"

using namespace cocos2d;

namespace {

constexpr uint16_t kRatedButtonSound = 8;
const Color4B kRatedTextColour(108, 49, 10, 255);
const char* const kRatedIdleButton = "std_btn_4x.png";
const char* const kRatedPairingButton = "std_btn_4x_deep.png";

// The end colour is the start colour with zero alpha, so each particle fades out over its
// one-second life. The fire texture is applied only if the image loads.
ParticleSystem* ratedPairingEffect(const Color4F& colour)
{
    ParticleGalaxy* effect = ParticleGalaxy::create();
    if (!effect) return nullptr;
    effect->setLife(1.0f);
    if (Texture2D* fire = TextureCache::getInstance()->addImage("particle_fire.png")) effect->setTexture(fire);
    effect->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
    effect->setStartColor(colour);
    effect->setEndColor(Color4F(colour.r, colour.g, colour.b, 0));
    return effect;
}

} // namespace

RatedGamePanel::~RatedGamePanel()
{
    if (_blackEffect) _blackEffect->release();
    if (_whiteEffect) _whiteEffect->release();
}

void RatedGamePanel::show(bool visible)
{
    // The base call comes first, because on the first visible show it builds the panel, and
    // refreshState does nothing before that.
    DelayInitLayer::show(visible);
    if (visible) refreshState();
}

void RatedGamePanel::initUI()
{
    setPanelSize(Size(kWidth, kHeight));
    const float top = panelTop(), bottom = panelBottom();

    Sprite* emblem = createFrameSprite("auto_pairing_bg.png");
    emblem->setPosition(Vec2(designCenterX, bottom + 210));
    addChild(emblem, 1);

    _textLabel = createWidgetLabel("", 30);
    _textLabel->setTextColor(kRatedTextColour);
    _textLabel->setPosition(Vec2(designCenterX, top - 50));
    addChild(_textLabel, 2);

    // Built after the text, which it stands over; the frame alone lies below.
    PanelChrome chrome = smallPopupChrome("scale9_panel_bg3.png", Vec2(50, 50));
    // The close button uses one picture for normal, pressed and disabled.
    chrome.closePressed = chrome.closeDisabled = chrome.closePicture;
    chrome.closeZ = 2;
    chrome.onClose = [this] { onCloseButton(); };
    chrome.outside = OutsideTouch::Ignored;
    _closeButton = buildChrome(chrome).close;

    _mainButton = createFramedButton(kRatedIdleButton);
    _mainButton->setPressedActionEnabled(true);
    _mainButton->setPosition(Vec2(designCenterX, bottom + 60));
    _mainButton->setTitleFontSize(30);
    _mainButton->setTitleText("对  弈");
    if (Label* title = _mainButton->getTitleRenderer()) title->enableOutline(kRatedTextColour, 2);
    _mainButton->addClickEventListener([this](Ref*) { onMainButton(); });
    addChild(_mainButton, 2);

    _stoneGroup = Node::create();
    _stoneGroup->setPosition(Vec2(designCenterX, bottom + 210));
    // endPairing may run before the build. In that case the group starts hidden.
    _stoneGroup->setVisible(_stonesShown);
    addChild(_stoneGroup, 3);
    const struct {
        const char* frame;
        float x;
        Color4F colour;
        ParticleSystem** effect;
    } stones[] = {{"black_stone.png", -60, Color4F(0, 0, 0, 1), &_blackEffect},
                  {"white_stone.png", 60, Color4F(1, 1, 1, 1), &_whiteEffect}};
    // Each stone is drawn at z 4 over its particle effect at z 3. The group spins about its
    // centre, so the two stones, 60 to either side, circle each other.
    for (const auto& stone : stones) {
        Sprite* sprite = createFrameSprite(stone.frame);
        sprite->setScale(0.75f);
        sprite->setPosition(Vec2(stone.x, 0));
        _stoneGroup->addChild(sprite, 4);
        if (ParticleSystem* effect = ratedPairingEffect(stone.colour)) {
            effect->setPosition(Vec2(stone.x, 0));
            _stoneGroup->addChild(effect, 3);
            effect->retain();
            *stone.effect = effect;
        }
    }

    refreshState();
}

void RatedGamePanel::refreshState()
{
    if (!_stoneGroup) return; // not built: drawn on the first show
    // Stopping first keeps repeated calls from stacking rotations. In the idle state the stones
    // stop wherever the last turn left them.
    _stoneGroup->stopAllActions();
    const char* picture = _pairing ? kRatedPairingButton : kRatedIdleButton;
    _mainButton->loadTextureNormal(getFrameName(picture), ui::Widget::TextureResType::PLIST);
    _mainButton->loadTexturePressed(getFrameName(picture), ui::Widget::TextureResType::PLIST);
    if (_pairing) {
        _textLabel->setString("正在匹配对手...");
        _mainButton->setTitleText("取  消");
        _stoneGroup->runAction(RepeatForever::create(RotateBy::create(kTurnSeconds, 360)));
        // While pairing, the close button is hidden, so the panel can be left only by cancelling.
        _closeButton->setVisible(false);
    } else {
        _textLabel->setString("自动为您匹配水平相近的对手。");
        _mainButton->setTitleText("对  弈");
        _closeButton->setVisible(true);
    }
}

void RatedGamePanel::startPairing()
{
    if (_pairing) return;
    _pairing = true;
    refreshState();
    // refreshState never touches the stones' visibility, so the visibility is set here on its own.
    _stonesShown = true;
    if (_stoneGroup) _stoneGroup->setVisible(true);
    if (onRequest) onRequest();
}

void RatedGamePanel::endPairing()
{
    _pairing = false;
    _stonesShown = false;
    if (_stoneGroup) _stoneGroup->setVisible(false);
    refreshState();
}

void RatedGamePanel::onMainButton()
{
    playSoundEffect(kRatedButtonSound);
    if (_pairing) {
        _pairing = false;
        // Cancelling hides the panel without calling refreshState. The next show(true) redraws it
        // idle.
        show(false);
        if (onCancel) onCancel();
    } else {
        // Unlike startPairing, this leaves the stones' visibility as it was.
        _pairing = true;
        refreshState();
        if (onRequest) onRequest();
    }
}

void RatedGamePanel::onCloseButton()
{
    playSoundEffect(kRatedButtonSound);
    // Ignored while pairing, when the button is hidden anyway.
    if (!_pairing) show(false);
}
