/*
 * Sets a list view to scroll vertically, maps its scroll position to a 0 .. 100 percent, and marks
 * the selected row by disabling its "Button" child. It also builds rows whose stretched background
 * button is that child.
 */
#include "widgets/ListControlBase.h"

#include "common/SpriteHelpers.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UISlider.h"

#include <cmath>

using namespace cocos2d;
using namespace cocos2d::ui;

bool ListControlBase::init()
{
    if (!ListView::init()) return false;
    setDirection(Direction::VERTICAL);
    return true;
}

int ListControlBase::getScrollPercent() const
{
    float travel = getInnerContainerSize().height - getContentSize().height;
    // A near-zero travel means there is nothing to scroll; the early return also avoids dividing
    // by it.
    if (travel > -0.00001f && travel < 0.00001f) return 0;
    float y = getInnerContainerPosition().y;
    // At the top the inner container sits at -travel, which gives 0. Example: inner height 1000
    // and content height 400 give a travel of 600, and y = -300 gives 50.
    return int((1.0f - (-y) / travel) * 100.0f);
}

void ListControlBase::scrollToPercent(int percent, cocos2d::ui::Slider* slider)
{
    if (percent < 0) return;
    // The layout is forced first, so the jump uses the row sizes as they are now.
    forceDoLayout();
    jumpToPercentVertical(float(percent));
    if (slider) slider->setPercent(percent);
}

void ListControlBase::selectRow(int row)
{
    if (row < 0 || row >= int(getItems().size())) return;
    int index = 0;
    for (Widget* item : getItems()) {
        // Rows without a child named "Button" are skipped but still counted, so row numbers stay
        // aligned with getItems.
        if (auto* button = dynamic_cast<Widget*>(item->getChildByName("Button"))) button->setEnabled(index != row);
        ++index;
    }
    selectedRow = row;
}

void ListControlBase::clearSelection()
{
    for (Widget* item : getItems()) {
        if (auto* button = dynamic_cast<Widget*>(item->getChildByName("Button"))) button->setEnabled(true);
    }
    selectedRow = kNoSelection;
}

// The button fills the row and is centred in it. The second picture is the pressed look; there is
// no disabled picture.
Layout* ListControlBase::createRow(const cocos2d::Size& size, const std::string& background)
{
    auto* row = Layout::create();
    row->setContentSize(size);
    Button* button = createButton(background, "scale9_button_deep.png", "");
    button->setScale9Enabled(true);
    button->setContentSize(size);
    button->setName("Button");
    button->setPosition(cocos2d::Vec2(size.width / 2, size.height / 2));
    row->addChild(button);
    return row;
}
