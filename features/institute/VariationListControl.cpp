/*
 * Adds one proposal as a list row. Under listMutex the record is copied into storage from newItem,
 * then a 580 x 60 row is built with the point label, a bar and the share label, and record and row
 * go to ItemListControl::addItem together. The first row gets its own background and later rows
 * take stripeBackground.
 */
#include "features/institute/VariationListControl.h"

#include "common/SpriteHelpers.h"
#include "engine/2d/Label.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UISlider.h"
#include "features/institute/InstituteRules.h"
#include "widgets/WidgetParts.h"

#include <cstring>
#include <mutex>

using namespace cocos2d;
using namespace cocos2d::ui;

namespace {

// Falls back to a 24-point widget label when the bitmap font cannot be created; both are scaled to
// 0.8.
Label* variationNumber(const std::string& text)
{
    Label* label = Label::createWithBMFont("num.fnt", text);
    if (!label) label = createWidgetLabel(text, 24);
    label->setScale(0.8f);
    return label;
}

} // namespace

void VariationListControl::addItem(const tagVariationInfo& info)
{
    // The lock is held through the base addItem, so the copy and its row enter the list as one
    // step.
    std::lock_guard<std::mutex> lock(listMutex);
    tagVariationInfo* copy = newItem();
    // If no storage is available, nothing is added and no row is built.
    if (!copy) return;
    std::memcpy(static_cast<void*>(copy), &info, sizeof info);
    const float middle = kRowHeight / 2;

    Layout* row =
        createRow(Size(kRowWidth, kRowHeight), getItemCount() > 0 ? stripeBackground() : "scale9_button6.png");

    Label* point = nullptr;
    const std::string text = institute::pointText(copy->x, copy->y);
    // An empty point text means no board point: kind 1 reads "放弃一手" and any other kind reads "其他".
    if (!text.empty()) {
        point = variationNumber(text);
    } else {
        point = createWidgetLabel(copy->kind == 1 ? "放弃一手" : "其他", 20);
        point->setTextColor(Color4B(108, 49, 10, 255));
    }
    point->setName("Point");
    point->setPosition(Vec2(80, middle));
    row->addChild(point);

    Slider* bar = Slider::create();
    bar->setName("Bar");
    bar->loadBarTexture(getFrameName("progress_bar_bg.png"), Widget::TextureResType::PLIST);
    bar->loadProgressBarTexture(getFrameName("progress_bar_green.png"), Widget::TextureResType::PLIST);
    bar->setScale9Enabled(true);
    bar->setContentSize(Size(240, 26));
    // Disabled, the slider only shows the percent and cannot be dragged.
    bar->setEnabled(false);
    bar->setPercent(copy->percent);
    bar->setPosition(Vec2(300, middle));
    row->addChild(bar);

    Label* share = variationNumber(institute::shareText(copy->share));
    share->setName("Share");
    share->setPosition(Vec2(500, middle));
    row->addChild(share);

    ItemListControl::addItem(copy, row);
}
