/*
 * Holds a node for a custom rich-text item, retained from construction to destruction, together
 * with its badge settings and frame level.
 */
#include "widgets/RichItemCustom.h"

#include "engine/2d/Node.h"

#include <new>

namespace cocos2d {
namespace ui {

RichItemCustom::RichItemCustom(const Color3B& color, Node* node, bool badgeBlinks, const std::string& badgeFrame,
                               const Vec2& badgeOffset, uint8_t frameLevel)
    : RichItem(CUSTOM, color, 255), _node(node), _badgeBlinks(badgeBlinks), _badgeFrame(badgeFrame),
      _badgeOffset(badgeOffset), _frameLevel(frameLevel)
{
    if (_node) _node->retain();
}

RichItemCustom::~RichItemCustom()
{
    // Balances the retain taken in the constructor.
    if (_node) _node->release();
}

RichItemCustom* RichItemCustom::create(const Color3B& color, Node* node, bool badgeBlinks,
                                       const std::string& badgeFrame, const Vec2& badgeOffset, uint8_t frameLevel)
{
    // A null node yields no item, so every created item holds a node; a failed allocation also
    // returns null.
    if (!node) return nullptr;
    auto* item = new (std::nothrow) RichItemCustom(color, node, badgeBlinks, badgeFrame, badgeOffset, frameLevel);
    if (item) item->autorelease();
    return item;
}

} // namespace ui
} // namespace cocos2d
