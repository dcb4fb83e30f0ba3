#pragma once
// The item detail popup: picture with a star animation, name, category,
// description and, for collection cards and usable items, a button that
// leads to the collection or the bag.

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
}
} // namespace cocos2d

class ItemInfoPanel : public DelayInitLayer {
public:
    CREATE_FUNC(ItemInfoPanel)

    // Shows the catalogue item; null (nothing shown) for an id not in the catalogue.
    const tagUniqueItemInfo* showItem(uint32_t itemId);

    // Where the "查看收藏" / "查看包裹" button leads (set by the plaza).
    std::function<void(uint32_t itemId)> openCollection;
    std::function<void(uint32_t itemId)> openBag;

    cocos2d::Label* getNameLabel() const { return _nameLabel; }
    cocos2d::Label* getCategoryLabel() const { return _categoryLabel; }
    cocos2d::Label* getDescriptionLabel() const { return _descriptionLabel; }
    cocos2d::ui::Button* getLinkButton() const { return _linkButton; }
    cocos2d::Sprite* getPicture() const { return _picture; }

protected:
    void initUI() override;

private:
    void onLink();

    cocos2d::Node* _pictureNode = nullptr;
    cocos2d::Sprite* _picture = nullptr;
    cocos2d::Label* _nameLabel = nullptr;
    cocos2d::Label* _categoryLabel = nullptr;
    cocos2d::Label* _descriptionLabel = nullptr;
    cocos2d::ui::Button* _linkButton = nullptr;
    uint32_t _itemId = 0;
};
