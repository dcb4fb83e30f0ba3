#pragma once
// The item detail popup: picture with a star animation, name, category and a
// scrolling description and, for collection cards and usable items, a button
// that leads to the collection or the bag.

#include "engine/base/Ref.h"
#include "widgets/DelayInitLayer.h"

#include <cstdint>
#include <functional>
#include <new>

struct tagUniqueItemInfo;

namespace cocos2d {
class Label;
class Sprite;
namespace ui {
class Button;
class ScrollView;
} // namespace ui
} // namespace cocos2d

class ItemInfoPanel : public DelayInitLayer {
public:
    static constexpr float kDescriptionHeight = 140;

    CREATE_FUNC(ItemInfoPanel)

    // Each showing starts at the description's top with the action button hidden.
    void show(bool visible) override;
    // Shows the catalogue item and gives its entry; null when nothing was
    // shown (an id not in the catalogue, or an item without a picture).
    const tagUniqueItemInfo* showItem(uint32_t itemId);

    // Where the "查看收藏" / "查看包裹" button leads (set by the plaza).
    std::function<void(uint32_t itemId)> openCollection;
    std::function<void(uint32_t itemId)> openBag;

    uint32_t getShownItem() const { return _itemId; }
    cocos2d::Label* getNameLabel() const { return _nameLabel; }
    cocos2d::Label* getCategoryLabel() const { return _categoryLabel; }
    cocos2d::Label* getDescriptionLabel() const { return _descriptionLabel; }
    cocos2d::ui::ScrollView* getDescriptionView() const { return _descriptionView; }
    cocos2d::ui::Button* getLinkButton() const { return _linkButton; }
    cocos2d::Sprite* getPicture() const { return _picture; }
    cocos2d::Sprite* getStars() const { return _stars; }

protected:
    void initUI() override;

private:
    void onLink();

    cocos2d::Sprite* _picture = nullptr;
    cocos2d::Sprite* _stars = nullptr;
    cocos2d::Label* _nameLabel = nullptr;
    cocos2d::Label* _categoryLabel = nullptr;
    cocos2d::Label* _descriptionLabel = nullptr;
    cocos2d::ui::ScrollView* _descriptionView = nullptr;
    cocos2d::ui::Button* _linkButton = nullptr;
    uint32_t _itemId = 0;
};
