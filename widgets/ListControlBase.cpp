#include "widgets/ListControlBase.h"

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
    if (travel > -0.00001f && travel < 0.00001f) return 0;
    float y = getInnerContainerPosition().y;
    return int((1.0f - (-y) / travel) * 100.0f);
}

void ListControlBase::selectRow(int row)
{
    if (row < 0 || row >= int(getItems().size())) return;
    int index = 0;
    for (Widget* item : getItems()) {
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
