/*
 * Lists manual records as touchable button rows. Each item is copied onto the heap into _items,
 * which owns the copies: the destructor and clear delete every one. addItem builds the row: two or
 * four player names depending on the game mode, the date and a result picture. A released touch on
 * a row reports its index through onRowPicked when that callback is set.
 */
#include "features/records/ManualListControl.h"

#include "common/BoundedText.h"
#include "common/SpriteHelpers.h"
#include "common/TextHelpers.h"
#include "engine/2d/Label.h"
#include "engine/2d/Sprite.h"
#include "engine/ui/UIButton.h"
#include "widgets/WidgetParts.h"

using namespace cocos2d;

namespace {
const Color4B kNameColour(108, 49, 10, 255);
const Color4B kDateColour(141, 93, 44, 255);

Label* rowLabel(const std::u16string& text, float size, const Color4B& colour, const Vec2& at)
{
    Label* label = createWidgetLabel(toUtf8String(text), size);
    label->setTextColor(colour);
    label->setPosition(at);
    return label;
}
} // namespace

ManualListControl::~ManualListControl()
{
    // _items holds owning pointers, so each copy must be deleted here.
    for (int i = 0; i < _items.GetSize(); ++i) delete _items.GetData()[i];
}

const tagManualListItem* ManualListControl::getItem(int index) const
{
    if (index < 0 || index >= _items.GetSize()) return nullptr;
    return _items.GetData()[index];
}

void ManualListControl::addItem(const tagManualListItem& item)
{
    // The size before Add is the new item's position. With three items stored, the new row reports
    // index 2.
    const int index = _items.GetSize();
    _items.Add(new tagManualListItem(item));

    // Rows alternate stripes by counter parity: even rows use button1, odd rows button2. Any
    // pressed row shows the deep frame.
    ui::Button* row =
        ui::Button::create(getFrameName(rowCounter % 2 == 0 ? "scale9_button1.png" : "scale9_button2.png"),
                           getFrameName("scale9_button_deep.png"), "", ui::Widget::TextureResType::PLIST);
    row->setScale9Enabled(true);
    row->setContentSize(Size(kRowWidth, kRowHeight));
    row->setName("Button");
    row->addTouchEventListener([this, index](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED && onRowPicked) onRowPicked(index);
    });
    const float h = kRowHeight;
    // Names sit 22 bytes apart from the names field, each read as 11 units. name(2) starts 44
    // bytes past it.
    auto name = [&](int which) { return fieldText(item, offsetof(tagManualListItem, names) + which * 22, 11); };
    // Four-player rows fit four names in two lines at 16 points. Other modes show two names at 20
    // points, at x 120 and 400.
    if (item.gameMode == ManualRecords::kFourPlayerMode) {
        row->addChild(rowLabel(name(0), 16, kNameColour, Vec2(120, 0.75f * h)), 1);
        row->addChild(rowLabel(name(1), 16, kNameColour, Vec2(400, 0.75f * h)), 1);
        row->addChild(rowLabel(name(2), 16, kNameColour, Vec2(120, 0.55f * h)), 1);
        row->addChild(rowLabel(name(3), 16, kNameColour, Vec2(400, 0.55f * h)), 1);
    } else {
        row->addChild(rowLabel(name(0), 20, kNameColour, Vec2(120, 0.65f * h)), 1);
        row->addChild(rowLabel(name(1), 20, kNameColour, Vec2(400, 0.65f * h)), 1);
    }
    // The date goes at x 260, under the result picture at the same x.
    row->addChild(
        rowLabel(fieldText(item, offsetof(tagManualListItem, date), 20), 16, kDateColour, Vec2(260, 0.25f * h)), 1);
    Sprite* result = createFrameSprite("game_result_none.png");
    result->setPosition(Vec2(260, 0.65f * h));
    row->addChild(result, 1);
    pushBackCustomItem(row);
    ++rowCounter;
}

void ManualListControl::clear()
{
    for (int i = 0; i < _items.GetSize(); ++i) delete _items.GetData()[i];
    // After the deletes, the stale pointers are dropped. Resetting the counter makes the next row
    // start on the button1 stripe again.
    _items.RemoveAll();
    removeAllItems();
    rowCounter = 0;
    selectedRow = kNoSelection;
}
