#pragma once
// A scrolling rich-text view: an ordered list of items (at most 300) laid
// out lazily, on the first draw after a change, into wrapped lines stacked
// from the bottom, the newest in view. Links report clicks to the link
// handler; avatar frame buttons report user ids to the delegate. A disabled
// view neither lays out nor draws.

#include "widgets/IRichTextUIDelegate.h"
#include "widgets/LableDelegate.h"
#include "widgets/RichItem.h"

#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "engine/ui/UIScrollView.h"

#include <cstdint>
#include <map>
#include <new>
#include <string>
#include <utility>

namespace cocos2d {
namespace ui {

class RichTextUILayoutHost;

class RichTextUI : public ScrollView, public LableDelegate {
public:
    using LinkHandler = void (Ref::*)(RichTextUI* view, int32_t kind, int32_t linkTag);

    CREATE_FUNC(RichTextUI)
    ~RichTextUI() override;

    std::string getDescription() const override { return "RichTextUI"; }
    void setAnchorPoint(const Vec2& anchorPoint) override { Node::setAnchorPoint(anchorPoint); }
    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;

    void pushBackElement(RichItem* item);
    void formatText();
    bool isDirty() const { return _dirty; }
    const Vector<RichItem*>& getItems() const { return _items; }

    void onLinkClicked(LinkLable* label) override;
    void onAvatarTouched(Ref* sender, Widget::TouchEventType type);

    // Written directly by the owner.
    IRichTextUIDelegate* delegate = nullptr;
    Ref* linkTarget = nullptr;
    LinkHandler linkHandler = nullptr;

    static constexpr int16_t kMaxLines = 200;
    static constexpr int16_t kLineSpacing = 2;
    static constexpr int32_t kMaxItems = 300;

protected:
    RichTextUI() = default;
    bool init() override;
    void initRenderer() override;

private:
    friend class RichTextUILayoutHost;

    int16_t _maxLines = kMaxLines;
    int16_t _lineSpacing = kLineSpacing;
    bool _dirty = true;
    Vector<RichItem*> _items;
    int32_t _maxItems = kMaxItems;
    // Plain labels of the last layout by item and text: laying a label out
    // again gives the same label, so the next layout takes it back.
    using LabelKey = std::pair<const RichItem*, std::string>;
    std::multimap<LabelKey, Node*> _labelCache; // retained
    void releaseLabelCache(std::multimap<LabelKey, Node*>& cache);
};

} // namespace ui
} // namespace cocos2d
