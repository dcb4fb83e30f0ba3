#pragma once
// An engine node placed whole on a line, with an optional badge and the
// level of its avatar frame button.

#include "widgets/RichItem.h"

#include <string>

namespace cocos2d {
class Node;
namespace ui {

class RichItemCustom : public RichItem {
public:
    // A badge is drawn at this scale of its picture.
    static constexpr float kBadgeScale = 0.6f;

    static RichItemCustom* create(const Color3B& color, Node* node, bool badgeBlinks, const std::string& badgeFrame,
                                  const Vec2& badgeOffset, uint8_t frameLevel);
    ~RichItemCustom() override;

    Node* getNode() const { return _node; }
    bool badgeBlinks() const { return _badgeBlinks; }
    const std::string& getBadgeFrame() const { return _badgeFrame; }
    const Vec2& getBadgeOffset() const { return _badgeOffset; }
    uint8_t getFrameLevel() const { return _frameLevel; }

private:
    RichItemCustom(const Color3B& color, Node* node, bool badgeBlinks, const std::string& badgeFrame,
                   const Vec2& badgeOffset, uint8_t frameLevel);

    Node* _node; // retained
    bool _badgeBlinks;
    std::string _badgeFrame;
    Vec2 _badgeOffset;
    uint8_t _frameLevel;
};

} // namespace ui
} // namespace cocos2d
