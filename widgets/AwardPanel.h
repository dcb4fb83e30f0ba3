#pragma once
// The reward and result popup: items won or lost, a floating notice, or the
// end of a game or puzzle with title, result text, shine, sounds and
// fireworks. Fill it with showAward, one addAwardItem per item, then show(true).

#include "engine/base/Ref.h"
#include "widgets/DelayInitLayer.h"

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace cocos2d {
class Label;
class Sprite;
namespace ui {
class Button;
class Scale9Sprite;
class ScrollView;
} // namespace ui
} // namespace cocos2d

class AwardPanel : public DelayInitLayer {
public:
    enum Type : uint32_t {
        kRewards = 1,
        kItemsObtained = 2,
        kNotice = 3,
        kGameWon = 4,
        kGameLost = 5,
        kDraw = 6,
        kSuccess = 7,
        kFailure = 8,
    };
    static constexpr float kItemPitch = 110.f;
    static constexpr const char* kFireworksName = "Fireworks";

    struct AwardListItem {
        cocos2d::ui::Button* button = nullptr;
        cocos2d::Sprite* icon = nullptr;
        cocos2d::Label* count = nullptr;
    };

    // What show(true) plays for a type: a sound index (-1 none), fireworks, burst.
    struct ShowEffects {
        int sound = -1;
        bool fireworks = false;
        bool burst = false;
    };
    static ShowEffects effectsFor(uint32_t type, size_t itemCount);
    // Panel size of a type without and with items.
    static cocos2d::Size panelSizeFor(uint32_t type, bool withItems);

    CREATE_FUNC(AwardPanel)
    bool init() override;

    void showAward(uint32_t type, uint32_t levelUp);
    void addAwardItem(uint32_t itemId, int32_t count, uint32_t flags);
    void show(bool on) override;
    void showLevelUp();

    // Opens an item's details while the main scene is up; the plaza sets it.
    std::function<void(uint32_t itemId)> itemDetailOpener;

    uint32_t getAwardType() const { return _awardType; }
    const std::vector<AwardListItem>& getAwardItems() const { return _awardItems; }
    cocos2d::ui::ScrollView* getItemStrip() const { return _itemStrip; }
    cocos2d::Sprite* getTitleSprite() const { return _titleSprite; }
    cocos2d::Sprite* getResultTextSprite() const { return _resultTextSprite; }
    cocos2d::Sprite* getShineSprite() const { return _shineSprite; }
    cocos2d::Node* getEffectNode() const { return _effectNode; }
    cocos2d::ui::Button* getCloseButton() const { return _chrome.close; }
    cocos2d::ui::Scale9Sprite* getBackgroundPanel() const { return _chrome.frame; }
    // Frame names last given to the title and the result text ("" none).
    const std::string& getTitleFrame() const { return _titleFrame; }
    const std::string& getResultTextFrame() const { return _resultTextFrame; }

protected:
    void initUI() override;

private:
    void layout();
    void setResultText(const std::string& frame);
    void startNoticeAnimation();
    void playFireworks();
    void playBurst();
    void onButton(cocos2d::Ref* sender, int touchType);

    PanelChromeNodes _chrome;
    cocos2d::Sprite* _titleSprite = nullptr;
    cocos2d::Sprite* _resultTextSprite = nullptr;
    cocos2d::Sprite* _resultDecorLeft = nullptr;
    cocos2d::Sprite* _resultDecorRight = nullptr;
    cocos2d::Sprite* _shineSprite = nullptr;
    cocos2d::ui::ScrollView* _itemStrip = nullptr;
    cocos2d::Node* _effectNode = nullptr;
    std::vector<AwardListItem> _awardItems;
    uint32_t _awardType = 0;
    uint32_t _levelUp = 0;
    std::string _titleFrame;
    std::string _resultTextFrame;
};
