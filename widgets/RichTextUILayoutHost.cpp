// The nodes of one rich-text layout.

#include "widgets/RichTextUILayoutHost.h"

#include "widgets/BlinkNode.h"
#include "widgets/CacheGif.h"
#include "widgets/LinkLable.h"
#include "widgets/RichItemCustom.h"
#include "widgets/RichItemImage.h"
#include "widgets/RichItemText.h"

#include "common/TextHelpers.h"

#include "engine/2d/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/UIButton.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace cocos2d {
namespace ui {

namespace {
const char* const kAvatarFrameName = "AvatarFrame";
const char* const kBlinkBadgeName = "BlinkNode";
const char* const kBadgeName = "Badge";

// Level 0 gives the plain frame, 1 the first VIP frame, and every level from 2 up the second.
const char* chatAvatarFrame(uint8_t level)
{
    if (level == 0) return "avatar_frame.png";
    return level == 1 ? "avatar_frame_vip1.png" : "avatar_frame_vip2.png";
}
} // namespace

int RichTextUILayoutHost::itemCount() const
{
    return int(_view->_items.size());
}

int RichTextUILayoutHost::itemType(int i) const
{
    return _view->_items.at(size_t(i))->getType();
}

const std::string& RichTextUILayoutHost::itemText(int i) const
{
    static const std::string empty;
    // A non-text item gets a function-local static empty string, so the returned reference
    // outlives the call.
    auto* item = dynamic_cast<RichItemText*>(_view->_items.at(size_t(i)));
    return item ? item->getText() : empty;
}

const MeasuredText* RichTextUILayoutHost::measureText(int i)
{
    auto* item = static_cast<RichItemText*>(_view->_items.at(size_t(i)));
    // The measurement lives on the item and is reused while the outline width it was made with
    // still holds; any other outline width measures again.
    if (item->measured && item->measuredOutline == item->outlineWidth) return item->measured.get();
    // A label as makeText makes it, never laid out: it only lends its fonts.
    LinkLable* label = LinkLable::create(item->getText(), item->getFontFile(), item->getFontSize(), Size::ZERO);
    if (!label) return nullptr;
    if (item->outlineWidth > 0) label->enableOutline(item->outlineColor, item->outlineWidth);
    const std::vector<float> byCodePoint = label->tailWidths();
    std::u16string units = toWideString(item->getText());
    // tails has one entry per UTF-16 unit plus a final one, which stays at 0.
    std::vector<float> tails(units.size() + 1, 0.f);
    size_t point = 0;
    // Both units of a surrogate pair get the same code point's width. For a, high, low, b the code
    // points run 0, 1, 1, 2, so tails is w0, w1, w1, w2, 0. Past the label's last width, the last
    // width repeats.
    for (size_t u = 0; u < units.size(); ++u) {
        tails[u] = byCodePoint[std::min(point, byCodePoint.size() - 1)];
        const bool pair = units[u] >= 0xD800 && units[u] <= 0xDBFF && u + 1 < units.size() && units[u + 1] >= 0xDC00 &&
            units[u + 1] <= 0xDFFF;
        if (!pair) ++point;
    }
    item->measured = std::make_shared<const MeasuredText>(std::move(units), std::move(tails));
    item->measuredOutline = item->outlineWidth;
    return item->measured.get();
}

int RichTextUILayoutHost::makeText(int i, const std::string& utf8)
{
    auto* item = static_cast<RichItemText*>(_view->_items.at(size_t(i)));
    // Only labels without an underline are cached; link labels are made fresh on each layout.
    if (item->underlineWidth == 0) {
        auto found = _view->_labelCache.find(LabelKey(item, utf8));
        if (found != _view->_labelCache.end()) {
            auto* label = static_cast<LinkLable*>(found->second);
            // Moving the entry from the view's cache to _made keeps its one reference. A second
            // piece with the same item and text then finds the next duplicate or makes a new
            // label.
            _view->_labelCache.erase(found);
            _made.emplace(LabelKey(item, utf8), label); // keeps the cache's reference
            // A reused label takes the item's current colour, opacity and user object.
            label->setColor(item->getColor());
            label->setOpacity(item->getOpacity());
            label->setUserObject(item);
            return add(label);
        }
    }
    LinkLable* label = LinkLable::create(utf8, item->getFontFile(), item->getFontSize(), Size::ZERO);
    // -1 tells the layout that no piece was made; makeImage and makeCustom answer the same way.
    if (!label) return -1;
    if (item->underlineWidth == 0) {
        // This retain is the reference _made holds; takeLabels passes it on to the view's cache.
        label->retain();
        _made.emplace(LabelKey(item, utf8), label);
    }
    if (item->underlineWidth > 0) {
        label->underlineColor = item->underlineColor;
        label->underlineWidth = item->underlineWidth;
        label->enableLink();
    }
    if (item->outlineWidth > 0) label->enableOutline(item->outlineColor, item->outlineWidth);
    label->setLableDelegate(_view);
    label->setColor(item->getColor());
    label->setOpacity(item->getOpacity());
    // onLinkClicked reads the item back from the user object to get its link tag.
    label->setUserObject(item);
    return add(label);
}

int RichTextUILayoutHost::makeImage(int i)
{
    auto* item = static_cast<RichItemImage*>(_view->_items.at(size_t(i)));
    Sprite* sprite = nullptr;
    if (item->isGif()) {
        // A GIF loads from its full file path; an empty path leaves no sprite and so no piece.
        std::string path = FileUtils::getInstance()->fullPathForFilename(item->getImage());
        if (!path.empty()) sprite = CacheGif::create(path);
    } else {
        sprite = Sprite::createWithSpriteFrameName(item->getImage());
    }
    if (!sprite) return -1;
    sprite->setScale(item->getScale());
    Size size = sprite->getContentSize();
    // The content size is scaled too, so pieceWidth and pieceHeight report the drawn size: a 40 by
    // 20 frame at scale 0.5 reports 20 by 10.
    sprite->setContentSize(Size(size.width * item->getScale(), size.height * item->getScale()));
    return add(sprite);
}

int RichTextUILayoutHost::makeCustom(int i)
{
    auto* item = static_cast<RichItemCustom*>(_view->_items.at(size_t(i)));
    Node* node = item->getNode();
    if (!node) return -1;
    // Any badge an earlier layout added, blinking or bare, is removed first so badges don't pile
    // up on the reused node.
    if (!item->getBadgeFrame().empty()) {
        if (Node* old = node->getChildByName(kBlinkBadgeName)) node->removeChild(old, true);
        if (Node* old = node->getChildByName(kBadgeName)) node->removeChild(old, true);
        if (Sprite* badge = Sprite::createWithSpriteFrameName(item->getBadgeFrame())) {
            badge->setAnchorPoint(Vec2::ZERO);
            badge->setScale(RichItemCustom::kBadgeScale);
            Node* shown = badge;
            badge->setName(kBadgeName);
            if (item->badgeBlinks()) {
                // If the blink node can't be made, the bare badge is shown.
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
    // The avatar frame is replaced only when the node already has one; the new button keeps the
    // old tag, which onAvatarTouched reports.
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
            // Non-plain frames sit 10 further right than the plain one.
            frame->setPosition(level != 0 ? Vec2(-5, 30) : Vec2(-15, 30));
            node->addChild(frame);
        }
    }
    // The node leaves any earlier parent without cleanup, so formatText can add it to the view.
    node->removeFromParentAndCleanup(false);
    return add(node);
}

float RichTextUILayoutHost::pieceWidth(int h) const
{
    return _pieces.at(size_t(h))->getContentSize().width;
}

float RichTextUILayoutHost::pieceHeight(int h) const
{
    return _pieces.at(size_t(h))->getContentSize().height;
}

Node* RichTextUILayoutHost::piece(int h) const
{
    return _pieces.at(size_t(h));
}

std::multimap<RichTextUI::LabelKey, Node*> RichTextUILayoutHost::takeLabels()
{
    return std::move(_made);
}

int RichTextUILayoutHost::add(Node* node)
{
    // Handles are indices into _pieces, counting from 0 in creation order.
    _pieces.pushBack(node);
    return int(_pieces.size()) - 1;
}

} // namespace ui
} // namespace cocos2d
