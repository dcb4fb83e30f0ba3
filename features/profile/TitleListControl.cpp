/*
 * Keeps each title's owned copy in _titles at the same index as its row in the list, so row i
 * describes _titles[i]. setRemainDays and getItemData depend on that pairing. removeAllItems
 * clears both sides together and resets the base's row counter and selection.
 */
#include "features/profile/TitleListControl.h"

#include "common/ItemManager.h"
#include "common/ResourceManager.h"
#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "widgets/BlinkNode.h"
#include "widgets/WidgetParts.h"

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {
const Color4B kTitleRowColour(108, 49, 10, 255);
} // namespace

void TitleListControl::addItem(const tagTitleInfo& title)
{
    // A failed allocation adds neither title nor row, so both sides keep the same length.
    auto copy = std::unique_ptr<tagTitleInfo>(new (std::nothrow) tagTitleInfo(title));
    if (!copy) return;
    const float middle = kRowHeight / 2;
    Layout* row = createRow(Size(kRowWidth, kRowHeight), stripeBackground());

    Sprite* picture = createFrameSprite(ItemManager::getItemImageName(titleItemId(copy->kind, copy->id)));
    Node* shown = picture;
    // Limited-time and live-ranking titles (kinds 2 and 3) are wrapped in a blinking node; if that
    // node cannot be made, the plain picture is shown.
    if (copy->kind == 2 || copy->kind == 3) {
        if (BlinkNode* shine = BlinkNode::create(picture)) shown = shine;
    }
    shown->setPosition(Vec2(120, middle));
    row->addChild(shown, 1);

    Label* kind = createWidgetLabel(titleKindText(copy->kind), 24);
    kind->setName("TitleType");
    kind->setTextColor(kTitleRowColour);
    kind->setPosition(Vec2(300, middle));
    row->addChild(kind, 1);
    Label* description = createWidgetLabel(copy->description, 20);
    description->setName("TitleDescription");
    description->setTextColor(kTitleRowColour);
    description->setPosition(Vec2(700, middle));
    row->addChild(description, 1);

    // Title and row are appended together, so their indices stay aligned.
    _titles.push_back(std::move(copy));
    pushBackCustomItem(row);
    ++rowCounter;
}

void TitleListControl::removeAllItems()
{
    _titles.clear();
    cocos2d::ui::ListView::removeAllItems();
    rowCounter = 0;
    selectedRow = kNoSelection;
}

void TitleListControl::setRemainDays(uint8_t titleId, uint16_t days)
{
    for (size_t i = 0; i < _titles.size(); ++i) {
        if (_titles[i]->id != titleId) continue;
        if (i >= getItems().size()) return;
        Widget* row = getItems().at(i);
        auto* label = dynamic_cast<Label*>(row->getChildByName("RemainDays"));
        // The days label is made on the first call for a row and reused afterwards. It sits below
        // the kind text, at a fifth of the row height.
        if (!label) {
            label = createWidgetLabel("", 16);
            label->setName("RemainDays");
            label->setTextColor(kTitleRowColour);
            label->setPosition(Vec2(300, kRowHeight * 0.2f));
            row->addChild(label, 1);
        }
        label->setString(remainDaysText(days));
        return;
    }
}

const tagTitleInfo* TitleListControl::getItemData(int row) const
{
    if (row < 0 || row >= int(_titles.size())) return nullptr;
    return _titles[size_t(row)].get();
}
