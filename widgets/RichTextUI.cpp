/*
 * Holds a capped list of rich items and lays them out lazily. pushBackElement marks the view
 * dirty, and the next visit runs formatText. formatText rebuilds every child through a
 * RichTextUILayoutHost and a RichTextLayout, sizes the inner container and scrolls to the bottom.
 * Plain labels from one layout stay retained in _labelCache for the next one. Link and avatar
 * touches come back through onLinkClicked and onAvatarTouched.
 */
#include "widgets/RichTextUI.h"

#include "widgets/LinkLable.h"
#include "widgets/RichItemText.h"
#include "widgets/RichTextLayout.h"
#include "widgets/RichTextUILayoutHost.h"

#include "engine/2d/LayerColor.h"

#include <new>

namespace cocos2d {
namespace ui {

RichTextUI::~RichTextUI()
{
    releaseLabelCache(_labelCache);
}

void RichTextUI::releaseLabelCache(std::multimap<LabelKey, Node*>& cache)
{
    // Each cached label holds one reference taken in makeText, and this drops it.
    for (auto& entry : cache) entry.second->release();
    cache.clear();
}

bool RichTextUI::init()
{
    return ScrollView::init();
}

void RichTextUI::initRenderer()
{
    ScrollView::initRenderer();
}

void RichTextUI::pushBackElement(RichItem* item)
{
    if (!item) return;
    _items.pushBack(item);
    while (_items.size() > size_t(_maxItems)) _items.erase(0);
    _dirty = true;
}

void RichTextUI::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags)
{
    // A disabled view stays dirty, so it lays out on its first draw once it is enabled.
    if (!isEnabled()) return;
    formatText();
    ScrollView::visit(renderer, parentTransform, parentFlags);
}

void RichTextUI::formatText()
{
    if (!_dirty) return;
    removeAllChildren();
    RichTextUILayoutHost host(this);
    const Size& size = getContentSize();
    RichTextLayout layout(size.width, size.height, _maxLines, _lineSpacing);
    RichTextLayout::Result result = layout.run(host);
    for (const RichTextLayout::Placement& p : result.placed) {
        Node* node = host.piece(p.handle);
        node->setAnchorPoint(Vec2(0, 0.5f));
        node->setPosition(Vec2(p.x, p.y));
        addChild(node, 1, p.tag);
        if (auto* label = dynamic_cast<LinkLable*>(node)) {
            if (LayerColor* underline = label->getUnderline()) {
                // The underline goes 14 below the label's vertical centre and is added beside the
                // label with the same tag.
                underline->setPosition(Vec2(p.x, p.y - 14));
                addChild(underline, 1, p.tag);
            }
        }
    }
    releaseLabelCache(_labelCache); // labels of items gone or texts cut differently
    _labelCache = host.takeLabels();
    setInnerContainerSize(Size(result.innerWidth, result.innerHeight));
    _dirty = false;
    jumpToBottom();
}

void RichTextUI::onLinkClicked(LinkLable* label)
{
    if (!label) return;
    auto* item = dynamic_cast<RichItemText*>(label->getUserObject());
    if (!item || !linkTarget || !linkHandler) return;
    (linkTarget->*linkHandler)(this, 0, item->getLinkTag());
}

void RichTextUI::onAvatarTouched(Ref* sender, Widget::TouchEventType type)
{
    if (type != Widget::TouchEventType::ENDED || !delegate) return;
    auto* node = dynamic_cast<Node*>(sender);
    // Only a positive tag reaches the delegate; makeCustom copies the tag onto the rebuilt frame
    // button.
    if (node && node->getTag() > 0) delegate->onChatLinkClicked(node->getTag());
}

} // namespace ui
} // namespace cocos2d
