/*
 * Drives one popup that shows rewards, a floating notice or a game result. showAward resets the
 * panel and picks the title, result text, shine and size from the type. Each addAwardItem call
 * then appends a button, icon and count to a horizontal strip and relays out all items. show(true)
 * plays the sound, fireworks or burst that effectsFor picks for the stored type and item count.
 * layout positions everything from the panel's top and bottom, so it is rerun after every
 * setPanelSize.
 */
#include "widgets/AwardPanel.h"

#include "common/CParameterGlobal.h"
#include "common/DesignSpace.h"
#include "common/ResourceManager.h"
#include "common/SoundPlayer.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Scale9Sprite.h"
#include "engine/2d/Sprite.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/actions/Actions.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScrollView.h"
#include "widgets/FrameAnimation.h"
#include "widgets/IPanelHost.h"
#include "widgets/WidgetParts.h"

#include <algorithm>
#include <cstdlib>

using namespace cocos2d;

namespace {

constexpr uint16_t kSoundAward = 40;
constexpr uint16_t kSoundFireworks = 41;
constexpr uint16_t kSoundDrumBeat = 42;
constexpr uint16_t kSoundLevelUp = 43;
constexpr uint16_t kSoundLose = 44;
constexpr const char* kFireworksSheet = "fireworks1.plist";
constexpr const char* kFireworksPrefix = "fireworks1";
constexpr float kStripHeight = 140.f;

const char* titleFrameOf(uint32_t type)
{
    // Indexed directly by type. Type 0 and any type above 8 give "", and the notice type shows
    // "blank.png".
    static const char* const kTitles[9] = {"",
                                           "award_title.png",
                                           "got_items_title.png",
                                           "blank.png",
                                           "game_result_title_win.png",
                                           "game_result_title_lose.png",
                                           "game_result_title_draw.png",
                                           "game_result_title_success.png",
                                           "game_result_title_lose.png"};
    return type <= 8 ? kTitles[type] : "";
}

std::string winText()
{
    static const char* const kTexts[3] = {"game_result_text_win1.png", "game_result_text_win2.png",
                                          "game_result_text_win3.png"};
    // Picks by std::rand, so which text appears depends on the process's random state.
    return kTexts[std::rand() % 3];
}

std::string loseText()
{
    return std::rand() % 2 == 0 ? "game_result_text_lose1.png" : "game_result_text_lose2.png";
}

std::string resultTextOf(uint32_t type)
{
    switch (type) {
    case AwardPanel::kGameWon:
    case AwardPanel::kSuccess: return winText();
    case AwardPanel::kGameLost:
    case AwardPanel::kFailure: return loseText();
    case AwardPanel::kDraw: return "game_result_text_draw.png";
    default: return "";
    }
}

bool shineTurns(uint32_t type)
{
    return type == AwardPanel::kRewards || type == AwardPanel::kItemsObtained || type == AwardPanel::kGameWon ||
        type == AwardPanel::kSuccess;
}

void setFrame(Sprite* sprite, const std::string& frameName)
{
    // If the frame is not in the cache, the sprite keeps the frame it already had.
    if (SpriteFrame* frame =
            SpriteFrameCache::getInstance()->getSpriteFrameByName(ResourceManager::getFrameName(frameName)))
        sprite->setSpriteFrame(frame);
}

PanelChrome awardChrome()
{
    return smallPopupChrome("scale9_panel_bg3.png", Vec2(30, 30));
}

void stopAndRestore(Node* node)
{
    node->stopAllActions();
    node->setOpacity(255);
}

} // namespace

AwardPanel::ShowEffects AwardPanel::effectsFor(uint32_t type, size_t itemCount)
{
    switch (type) {
    case 0:
    case kNotice:
    // A lost game plays nothing, while a failed puzzle plays the lose sound.
    case kGameLost: return {};
    case kFailure: return {kSoundLose, false, false};
    case kGameWon:
    case kSuccess: return {kSoundFireworks, true, false};
    case kRewards:
    case kItemsObtained: return {kSoundAward, false, true};
    case kDraw:
        // A draw with items celebrates like a reward, with the award sound and a burst. A draw
        // without items plays only the drum beat.
        return itemCount == 0 ? ShowEffects{kSoundDrumBeat, false, false} : ShowEffects{kSoundAward, false, true};
    // Types above 8 play no sound but still get the burst.
    default: return {-1, false, true};
    }
}

Size AwardPanel::panelSizeFor(uint32_t type, bool withItems)
{
    // Reward, item and notice types get 600x220 without items, and every other type gets 600x320.
    if (!withItems) return type >= 1 && type <= 3 ? Size(600, 220) : Size(600, 320);
    if (type == kRewards || type == kItemsObtained) return Size(560, 220);
    if (type == kNotice) return Size(360, 220);
    return Size(560, 400);
}

bool AwardPanel::init()
{
    return DelayInitLayer::init();
}

void AwardPanel::initUI()
{
    setPanelSize(Size(560, 220));

    // Children of the effect node are cleared by each showAward, so the level-up banner and burst
    // never outlive a reshow.
    _effectNode = Node::create();
    addChild(_effectNode, 90);

    _shineSprite = createFrameSprite("shine.png");
    // The shine sits at z 0, below the title and strip, and is doubled in size.
    _shineSprite->setScale(2.0f);
    addChild(_shineSprite, 0);

    // The title goes in before the chrome, whose close button covers it, and
    // the chrome after the shine, which its frame covers.
    _titleSprite = createFrameSprite("blank.png");
    addChild(_titleSprite, 5);
    _chrome = buildChrome(awardChrome());

    _itemStrip = ui::ScrollView::create();
    _itemStrip->setDirection(ui::ScrollView::Direction::HORIZONTAL);
    _itemStrip->setBounceEnabled(false);
    _itemStrip->setScrollBarEnabled(false);
    _itemStrip->setContentSize(Size(500, kStripHeight));
    _itemStrip->setInnerContainerSize(Size(500, kStripHeight));
    // Anchored at its bottom centre, so a strip narrowed for few items stays centred over x 640.
    _itemStrip->setAnchorPoint(Vec2(0.5f, 0));
    addChild(_itemStrip, 3);

    layout();
}

void AwardPanel::layout()
{
    // Positions depend on panelTop and panelBottom, which come from the current panel size.
    placeChrome(_chrome, awardChrome());
    _titleSprite->setPosition(Vec2(640, panelTop()));
    _shineSprite->setPosition(Vec2(640, panelTop() - 100));
    _itemStrip->setPosition(Vec2(640, panelBottom() + 30));
}

void AwardPanel::showAward(uint32_t type, uint32_t levelUp)
{
    // Calling show(true) gets the widgets built, and the layer is then hidden again until the
    // caller shows it.
    if (!isBuilt()) {
        show(true);
        setVisible(false);
    }
    layout();
    _effectNode->removeAllChildren();
    _effectNode->setPosition(Vec2::ZERO);
    // The notice animation fades every child to 0 and moves it, so opacity is restored and actions
    // are stopped on the panel and on all its children before reuse.
    stopAndRestore(this);
    for (Node* child : getChildren()) stopAndRestore(child);

    _awardType = type;
    _levelUp = levelUp;
    _shineSprite->stopAllActions();
    // An unknown type returns here, and the previous title, text and items are left as they were.
    if (type < 1 || type > 8) return;

    _titleFrame = titleFrameOf(type);
    if (shineTurns(type)) {
        _shineSprite->setVisible(true);
        _shineSprite->runAction(RepeatForever::create(RotateBy::create(10.0f, 360.0f)));
    } else {
        _shineSprite->setVisible(false);
    }
    if (type == kNotice) startNoticeAnimation();
    setFrame(_titleSprite, _titleFrame);
    setResultText(resultTextOf(type));

    _itemStrip->removeAllChildren();
    _itemStrip->setBounceEnabled(false);
    _awardItems.clear();

    // Size without items; addAwardItem resizes again once items arrive.
    setPanelSize(panelSizeFor(type, false));
    layout();
    // The result text is centred for a bare result, and addAwardItem moves it back up 50 to make
    // room for the strip.
    if (_resultTextSprite) _resultTextSprite->setPosition(Vec2(designCenterX, designCenterY));
}

void AwardPanel::startNoticeAnimation()
{
    // Each child fades in over 0.3 s, holds for 0.7 s, then rises 100 while fading for 0.4 s
    // before the panel hides itself, 1.4 s in all.
    setOpacity(0);
    for (Node* child : getChildren()) {
        child->setOpacity(0);
        child->runAction(
            Sequence::create(FadeIn::create(0.3f), DelayTime::create(0.7f),
                             Spawn::create(MoveBy::create(0.4f, Vec2(0, 100)), FadeOut::create(0.4f), nullptr),
                             CallFunc::create([this] { show(false); }), nullptr));
    }
}

void AwardPanel::setResultText(const std::string& frame)
{
    _resultTextFrame = frame;
    if (frame.empty()) {
        for (Sprite* s : {_resultTextSprite, _resultDecorLeft, _resultDecorRight})
            if (s) s->setVisible(false);
        return;
    }
    // The result sprites are created once and are afterwards only reshown and given a new frame.
    if (_resultTextSprite) {
        for (Sprite* s : {_resultTextSprite, _resultDecorLeft, _resultDecorRight}) s->setVisible(true);
        setFrame(_resultTextSprite, frame);
        return;
    }
    _resultTextSprite = createFrameSprite(frame);
    _resultTextSprite->setPosition(Vec2(designCenterX, designCenterY + 50));
    addChild(_resultTextSprite, 2);
    // Two copies of one frame, one of them mirrored, flank the text 200 units either side of
    // centre.
    _resultDecorLeft = createFrameSprite("panel_bg6.png");
    _resultDecorLeft->setFlippedX(true);
    _resultDecorLeft->setPosition(Vec2(designCenterX - 200, designCenterY));
    addChild(_resultDecorLeft, 1);
    _resultDecorRight = createFrameSprite("panel_bg6.png");
    _resultDecorRight->setPosition(Vec2(designCenterX + 200, designCenterY));
    addChild(_resultDecorRight, 1);
}

void AwardPanel::addAwardItem(uint32_t itemId, int32_t count, uint32_t flags)
{
    // Items added before any showAward build the panel with the stored type and level-up values.
    if (!isBuilt()) showAward(_awardType, _levelUp);

    AwardListItem item;
    item.button =
        ui::Button::create(ResourceManager::getFrameName("item_frame.png"), "", "", ui::Widget::TextureResType::PLIST);
    item.button->setPressedActionEnabled(true);
    item.button->setZoomScale(-0.02f);
    // The tag carries the item id back to onButton, which ignores tags of zero or less, so item id
    // 0 opens no details.
    item.button->setTag(static_cast<int>(itemId));
    item.button->addTouchEventListener(
        [this](Ref* sender, ui::Widget::TouchEventType type) { onButton(sender, int(type)); });
    _itemStrip->addChild(item.button);

    // An id without a picture still shows that something was given.
    item.icon = createItemIcon(itemId);
    _itemStrip->addChild(item.icon);

    const bool gain = count > 0;
    // A positive count shows as green "+5". Zero and negative counts show as red "0" or "-3". A
    // plain label is used if the bitmap font fails to load.
    item.count = Label::createWithBMFont("num.fnt", (gain ? "+" : "") + intToString(count));
    if (!item.count) item.count = createWidgetLabel((gain ? "+" : "") + intToString(count), 20);
    item.count->setAlignment(TextHAlignment::LEFT);
    item.count->setScale(0.75f);
    item.count->setColor(gain ? Color3B(0, 255, 0) : Color3B(255, 0, 0));
    _itemStrip->addChild(item.count);
    _awardItems.push_back(item);

    // Either of the two low flag bits adds the 2x badge in the button's top-right corner.
    if (flags & 3) {
        Sprite* doubled = createFrameSprite("times_flag_2x.png");
        doubled->setAnchorPoint(Vec2(1, 1));
        doubled->setPosition(Vec2(100, 100));
        item.button->addChild(doubled);
    }

    // Every item is repositioned each time: item i sits at 50 + 110 * i, so the third one is at
    // 270.
    for (size_t i = 0; i < _awardItems.size(); ++i) {
        const float x = 50 + kItemPitch * float(i);
        _awardItems[i].button->setPosition(Vec2(x, 80));
        _awardItems[i].icon->setPosition(Vec2(x, 80));
        _awardItems[i].count->setPosition(Vec2(x, 15));
    }

    setPanelSize(panelSizeFor(_awardType, true));
    // For 5 items inner is 540, and in a 560-wide reward panel visible is min(500, 540) = 500. The
    // strip scrolls and bounce is enabled. With 4 items, visible and inner are both 430, so it
    // does not bounce.
    const float inner = kItemPitch * float(_awardItems.size()) - 10;
    const float visible = std::min(getPanelSize().width - 60, inner);
    _itemStrip->setContentSize(Size(visible, kStripHeight));
    _itemStrip->setInnerContainerSize(Size(inner, kStripHeight));
    _itemStrip->jumpToLeft();
    layout();
    if (_resultTextSprite) _resultTextSprite->setPosition(Vec2(designCenterX, designCenterY + 50));
    _itemStrip->setBounceEnabled(visible < inner);
}

void AwardPanel::show(bool on)
{
    DelayInitLayer::show(on);
    if (!on) return;
    // Only a level-up value of exactly 1 shows the banner.
    if (_levelUp == 1) showLevelUp();
    const ShowEffects effects = effectsFor(_awardType, _awardItems.size());
    if (effects.sound >= 0) playSoundEffect(static_cast<uint16_t>(effects.sound));
    if (effects.fireworks) playFireworks();
    if (effects.burst) playBurst();
}

void AwardPanel::playFireworks()
{
    // An earlier fireworks sprite is removed by name, so only one plays at a time.
    if (Node* old = getChildByName(kFireworksName)) old->removeFromParent();
    Sprite* fireworks = playFrameAnimation(kFireworksSheet, kFireworksPrefix, 1, 0.1f);
    if (!fireworks) return;
    fireworks->setName(kFireworksName);
    fireworks->setPosition(Vec2(designCenterX, designCenterY + 100));
    fireworks->setScale(2.0f);
    addChild(fireworks, 1000);
}

void AwardPanel::playBurst()
{
    Sprite* burst = playFrameAnimation(kFireworksSheet, kFireworksPrefix, 1, 0.05f);
    if (!burst) return;
    burst->setAnchorPoint(Vec2(0.5f, 0));
    burst->setPosition(Vec2(designCenterX, designCenterY + 40));
    burst->setScale(1.5f);
    // Added to the effect node, so the next showAward removes it.
    _effectNode->addChild(burst, 90);
}

void AwardPanel::showLevelUp()
{
    playSoundEffect(kSoundLevelUp); // gated by the sound-effects switch
    Sprite* banner = createFrameSprite("level_up.png");
    banner->setScale(0);
    banner->setPosition(Vec2(designCenterX, designCenterY + 100));
    _effectNode->addChild(banner, 91);
    // The banner waits 1 s, pops to 2.5x in 0.2 s, settles to 1x in 0.6 s, then rises 100 while
    // fading and removes itself, 2.2 s in all.
    banner->runAction(
        Sequence::create(DelayTime::create(1.0f), ScaleTo::create(0.2f, 2.5f), ScaleTo::create(0.6f, 1.0f),
                         Spawn::create(MoveBy::create(0.4f, Vec2(0, 100)), FadeOut::create(0.4f), nullptr),
                         RemoveSelf::create(), nullptr));
}

void AwardPanel::onButton(Ref* sender, int touchType)
{
    if (touchType != int(ui::Widget::TouchEventType::ENDED)) return;
    auto* button = dynamic_cast<ui::Button*>(sender);
    if (!button || button->getTag() <= 0) return;
    // Details open only on touch end, for a positive tag, when the host reports that the main
    // scene is up and an opener has been set.
    const bool mainSceneUp = panelHost() && panelHost()->isMainSceneUp();
    if (mainSceneUp && itemDetailOpener) itemDetailOpener(static_cast<uint32_t>(button->getTag()));
}
