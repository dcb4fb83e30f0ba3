#pragma once
// The pairing popup of the arena and the wealth room: idle it offers to pair
// the player with an opponent of his level; pairing, two stones turn until
// the server seats him or he cancels. A visible panel swallows every touch.
// The requests themselves are the room's (onRequest, onCancel).

#include "engine/base/Ref.h"
#include "widgets/DelayInitLayer.h"

#include <functional>
#include <new>

namespace cocos2d {
class Label;
class ParticleSystem;
namespace ui {
class Button;
}
} // namespace cocos2d

class RatedGamePanel : public DelayInitLayer {
public:
    static constexpr float kWidth = 600, kHeight = 400;
    static constexpr float kTurnSeconds = 4;

    CREATE_FUNC(RatedGamePanel)
    ~RatedGamePanel() override;

    std::function<void()> onRequest;
    std::function<void()> onCancel;

    // Builds on the first show with true; a shown panel redraws its state.
    void show(bool visible) override;
    // Nothing while pairing; otherwise pairing with the stones shown, and
    // the room asked for an opponent.
    void startPairing();
    // Pairing ended by the server, closed hours or the logon reset: idle, the
    // stones hidden (they show again only by startPairing).
    void endPairing();
    // The idle or the pairing look.
    void refreshState();

    // The two buttons, on the end of a touch.
    void onMainButton();
    void onCloseButton();

    bool isPairing() const { return _pairing; }
    cocos2d::Label* getTextLabel() const { return _textLabel; }
    cocos2d::ui::Button* getMainButton() const { return _mainButton; }
    cocos2d::ui::Button* getCloseButton() const { return _closeButton; }
    cocos2d::Node* getStoneGroup() const { return _stoneGroup; }

protected:
    void initUI() override;

private:
    cocos2d::Label* _textLabel = nullptr;
    cocos2d::ui::Button* _closeButton = nullptr;
    cocos2d::ui::Button* _mainButton = nullptr;
    bool _pairing = false;
    bool _stonesShown = true;
    cocos2d::Node* _stoneGroup = nullptr;
    cocos2d::ParticleSystem* _blackEffect = nullptr; // retained
    cocos2d::ParticleSystem* _whiteEffect = nullptr; // retained
};
