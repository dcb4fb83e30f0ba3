#include "widgets/RichTextUI.h"

#include "widgets/BlinkNode.h"
#include "widgets/CacheGif.h"
#include "widgets/LinkLable.h"
#include "widgets/RichItemCustom.h"
#include "widgets/RichItemImage.h"
#include "widgets/RichItemText.h"
#include "widgets/RichTextLayout.h"

#include "engine/2d/LayerColor.h"
#include "engine/2d/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/UIButton.h"

#include <new>

namespace cocos2d {
namespace ui {

namespace {
const char* const kAvatarFrameName = "AvatarFrame";
const char* const kBlinkBadgeName = "BlinkNode";
const char* const kBadgeName = "Badge";

const char* chatAvatarFrame(uint8_t level)
{
    if (level == 0) return "avatar_frame.png";
    return level == 1 ? "avatar_frame_vip1.png" : "avatar_frame_vip2.png";
}
} // namespace

// Makes the engine nodes of one layout; pieces are kept by handle until placed.
class RichTextUI::LayoutHost : public IRichLayoutHost {
public:
    explicit LayoutHost(RichTextUI* view) : _view(view) {}

    int itemCount() const override { return int(_view->_items.size()); }
    int itemType(int i) const override { return _view->_items.at(size_t(i))->getType(); }
    const std::string& itemText(int i) const override
    {
        static const std::string empty;
        auto* item = dynamic_cast<RichItemText*>(_view->_items.at(size_t(i)));
        return item ? item->getText() : empty;
    }

    int makeText(int i, const std::string& utf8) override
    {
        auto* item = static_cast<RichItemText*>(_view->_items.at(size_t(i)));
        if (item->underlineWidth == 0) {
            auto found = _view->_labelCache.find(LabelKey(item, utf8));
            if (found != _view->_labelCache.end()) {
                auto* label = static_cast<LinkLable*>(found->second);
                _view->_labelCache.erase(found);
                _made.emplace(LabelKey(item, utf8), label); // keeps the cache's reference
                label->setColor(item->getColor());
                label->setOpacity(item->getOpacity());
                label->setUserObject(item);
                return add(label);
            }
        }
        LinkLable* label = LinkLable::create(utf8, item->getFontFile(), item->getFontSize(), Size::ZERO);
        if (!label) return -1;
        if (item->underlineWidth == 0) {
            label->retain();
            _made.emplace(LabelKey(item, utf8), label);
        }
        if (item->underlineWidth > 0) {
            label->underlineColor = item->underlineColor;
            label->underlineWidth = item->underlineWidth;
            label->enableLink();
        }
        label->setLableDelegate(_view);
        label->setColor(item->getColor());
        label->setOpacity(item->getOpacity());
        label->setUserObject(item);
        return add(label);
    }

    int makeImage(int i) override
    {
        auto* item = static_cast<RichItemImage*>(_view->_items.at(size_t(i)));
        Sprite* sprite = nullptr;
        if (item->isGif()) {
            std::string path = FileUtils::getInstance()->fullPathForFilename(item->getImage());
            if (!path.empty()) sprite = CacheGif::create(path);
        } else {
            sprite = Sprite::createWithSpriteFrameName(item->getImage());
        }
        if (!sprite) return -1;
        sprite->setScale(item->getScale());
        Size size = sprite->getContentSize();
        sprite->setContentSize(Size(size.width * item->getScale(), size.height * item->getScale()));
        return add(sprite);
    }

    int makeCustom(int i) override
    {
        auto* item = static_cast<RichItemCustom*>(_view->_items.at(size_t(i)));
        Node* node = item->getNode();
        if (!node) return -1;
        if (!item->getBadgeFrame().empty()) {
            if (Node* old = node->getChildByName(kBlinkBadgeName)) node->removeChild(old, true);
            if (Node* old = node->getChildByName(kBadgeName)) node->removeChild(old, true);
            if (Sprite* badge = Sprite::createWithSpriteFrameName(item->getBadgeFrame())) {
                badge->setAnchorPoint(Vec2::ZERO);
                badge->setScale(0.6f);
                Node* shown = badge;
                badge->setName(kBadgeName);
                if (item->badgeBlinks()) {
                    if (BlinkNode* blink = BlinkNode::create(badge)) {
                        blink->setName(kBlinkBadgeName);
                        blink->setAnchorPoint(Vec2::ZERO);
                        shown = blink;
                    }
                }
                shown->setPosition(item->getBadgeOffset());
                node->addChild(shown);
            }
        }
        if (Node* old = node->getChildByName(kAvatarFrameName)) {
            int tag = old->getTag();
            node->removeChild(old, true);
            uint8_t level = item->getFrameLevel();
            Button* frame = Button::create(chatAvatarFrame(level), "", "", Widget::TextureResType::PLIST);
            if (frame) {
                frame->setName(kAvatarFrameName);
                frame->setTag(tag);
                frame->addTouchEventListener(
                    [view = _view](Ref* sender, Widget::TouchEventType type) { view->onAvatarTouched(sender, type); });
                frame->setScale(0.5f);
                frame->setAnchorPoint(Vec2(1, 1));
                frame->setPosition(level != 0 ? Vec2(-5, 30) : Vec2(-15, 30));
                node->addChild(frame);
            }
        }
        node->removeFromParentAndCleanup(false);
        return add(node);
    }

    float pieceWidth(int h) const override { return _pieces.at(size_t(h))->getContentSize().width; }
    float pieceHeight(int h) const override { return _pieces.at(size_t(h))->getContentSize().height; }
    void dropPiece(int) override {}

    Node* piece(int h) const { return _pieces.at(size_t(h)); }
    // The plain labels this layout used, for the next one.
    std::multimap<LabelKey, Node*> takeLabels() { return std::move(_made); }

private:
    int add(Node* node)
    {
        _pieces.pushBack(node);
        return int(_pieces.size()) - 1;
    }

    RichTextUI* _view;
    Vector<Node*> _pieces;
    std::multimap<LabelKey, Node*> _made; // retained
};

RichTextUI::~RichTextUI()
{
    releaseLabelCache(_labelCache);
}

void RichTextUI::releaseLabelCache(std::multimap<LabelKey, Node*>& cache)
{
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
    if (!isEnabled()) return;
    formatText();
    ScrollView::visit(renderer, parentTransform, parentFlags);
}

void RichTextUI::formatText()
{
    if (!_dirty) return;
    removeAllChildren();
    LayoutHost host(this);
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
    if (node && node->getTag() > 0) delegate->onChatLinkClicked(node->getTag());
}

} // namespace ui
} // namespace cocos2d
