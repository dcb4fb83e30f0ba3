#pragma once
// The arena (plaza panel 6): a scrolling map of the ten levels with the
// player standing at his dan, the card of the shown level, the season and
// the opening hours counted down in server time, and the enter button. It
// keeps the last arena state with the time it arrived (whole seconds of
// the plaza's clock, 0 before the first state); the room chooser reads the
// server's time of day from it too.

#include "common/ICustomFaceObserver.h"
#include "common/PlazaRequestSender.h"
#include "engine/base/Ref.h"
#include "features/competitions/ArenaRules.h"
#include "features/competitions/ArenaState.h"
#include "widgets/DelayInitLayer.h"

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace cocos2d {
class ClippingNode;
class Label;
class Sprite;
namespace ui {
class Button;
class Scale9Sprite;
class ScrollView;
} // namespace ui
} // namespace cocos2d

class ArenaPanel : public DelayInitLayer, public PlazaRequestSender, public ICustomFaceObserver {
public:
    static constexpr uint16_t kButtonSound = 8;
    static constexpr uint16_t kEnterSound = 42;

    CREATE_FUNC(ArenaPanel)
    ArenaPanel();
    ~ArenaPanel() override;
    bool init() override;

    // Plaza main 11 sub 100 without a body.
    void queryArenaState();

    void setArenaState(const ArenaState& state, int64_t receivedAt);
    const ArenaState& getArenaState() const { return _state; }
    int64_t getArenaReceiveTime() const { return _receivedAt; }
    bool hasArenaState() const { return _receivedAt != 0; }
    // The plaza's clock, whole seconds; the receive time is on the same clock.
    std::function<int64_t()> clock;
    // The server's seconds since its midnight now.
    int64_t serverTimeNow() const;

    void show(bool visible) override;
    void onTimer(float seconds) override;
    // The card of the shown level and the marker at the player's dan.
    void refreshLevelMap();
    void onCustomFaceArrived(uint32_t userId, uint32_t version, bool ownFace) override;
    void onButton(cocos2d::Ref* sender);

    int getShownLevel() const { return _shownLevel; }
    const std::vector<arena::ArenaInfo>& levels() const { return _levels; }
    cocos2d::ui::Button* getLevelButton(int level) const
    {
        return level >= 1 && level <= arena::kLevelCount ? _levelButtons[level - 1] : nullptr;
    }
    cocos2d::ui::Button* getEnterButton() const { return _enterButton; }
    cocos2d::ui::Button* getHelpButton(int i) const { return i == 0 ? _helpButton : _levelHelpButton; }
    cocos2d::ui::Button* getCloseButton() const { return _closeButton; }
    cocos2d::ui::ScrollView* getMapScroll() const { return _mapScroll; }
    cocos2d::Label* getSeasonLabel() const { return _seasonLabel; }
    cocos2d::Label* getOpeningLabel() const { return _openingLabel; }
    cocos2d::Label* getOpeningCountdown() const { return _openingCountdown; }
    cocos2d::Label* getLevelName() const { return _levelName; }
    cocos2d::Label* getLevelScore() const { return _levelScore; }
    cocos2d::Node* getScoreBar() const { return _scoreBar; }
    cocos2d::Sprite* getLevelTag() const { return _levelTag; }
    cocos2d::Node* getMarker() const { return _markerBack; }

protected:
    void initUI() override;

private:
    void jumpToOwnLevel();
    void animateLevelPicture();
    void animateMapOpening();
    void addLanterns();
    void enterArena();
    void arenaToast(const std::u16string& text);
    cocos2d::ui::Button* wireArenaButton(cocos2d::ui::Button* button);

    ArenaState _state{};
    int64_t _receivedAt = 0;
    int _shownLevel = 1;
    std::vector<arena::ArenaInfo> _levels;

    cocos2d::ui::Button* _closeButton = nullptr;
    cocos2d::ui::Button* _helpButton = nullptr;
    cocos2d::ui::Button* _levelHelpButton = nullptr;
    cocos2d::ui::Button* _enterButton = nullptr;
    cocos2d::ui::Button* _levelButtons[arena::kLevelCount] = {};
    cocos2d::ClippingNode* _mapClip = nullptr;
    cocos2d::ui::ScrollView* _mapScroll = nullptr;
    cocos2d::Sprite* _shine = nullptr;
    cocos2d::Node* _markerBack = nullptr;
    cocos2d::Sprite* _markerAvatar = nullptr;
    cocos2d::Sprite* _markerFrame = nullptr;
    cocos2d::Sprite* _markerIcon = nullptr;
    cocos2d::Label* _markerScore = nullptr;
    cocos2d::Sprite* _levelPicture = nullptr;
    cocos2d::Node* _scoreBar = nullptr;
    cocos2d::Sprite* _scoreIcon = nullptr;
    cocos2d::Label* _levelScore = nullptr;
    cocos2d::Sprite* _levelTag = nullptr;
    cocos2d::Label* _levelName = nullptr;
    cocos2d::Label* _levelDescription = nullptr;
    cocos2d::Label* _seasonLabel = nullptr;
    cocos2d::Label* _openingLabel = nullptr;
    cocos2d::Label* _openingCountdown = nullptr;
};
